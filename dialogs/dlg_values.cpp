// The value-text language of dialog defaults and arguments.
#include "dialogs/dlg_values.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_control_values.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/chars.h"
#include "kernel/lang/macro.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/results_lookup.h"

namespace {

// Path words keep dots and brackets.
const char k_sep_path[] = " \\\"'`:;,={}";

// A number by the display format %18.0g ("." for missing), blanks dropped.
std::string number_text(double v)
{
    char buf[FMT_RESULT_BYTES];
    fmt_number_to_buffer("%18.0g", v, buf);
    const char* p = buf;
    while (*p == ' ') ++p;
    return p;
}

// A reference written k(name) at the start of text: true with kind and name.
bool result_ref(const char* text, char* kind, std::string* name)
{
    if (!text[0] || text[1] != '(') return false;
    *kind = text[0];
    const char* close = strchr(text + 2, ')');
    *name = close ? std::string(text + 2, (size_t)(close - text - 2)) : std::string(text + 2);
    return true;
}

// A word with a leading `" or " removed (and their closing quotes).
std::string unquoted(const char* w)
{
    std::string s = w;
    if (s.size() >= 2 && s[0] == '`' && s[1] == '"') {
        s = s.substr(2);
        if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\"'") == 0) s.resize(s.size() - 2);
    } else if (!s.empty() && s[0] == '"') {
        s = s.substr(1);
        if (!s.empty() && s.back() == '"') s.pop_back();
    }
    return s;
}

// The next word of a text, a quoted string kept with its quotes.
std::string next_word(const char** p)
{
    while (**p == ' ') ++*p;
    const char* s = *p;
    const char* e = s;
    if (s[0] == '`' && s[1] == '"') {
        int depth = 0;
        e = tok_skip_compound_quote(s, &depth);
    } else if (s[0] == '"') {
        int open = 0;
        e = tok_skip_quote(s, &open);
    } else {
        while (*e && *e != ' ') ++e;
    }
    *p = e;
    return std::string(s, (size_t)(e - s));
}

// The value of a class object named by path, relative to the dialog of the
// object running first, as the number form finds it.
std::string class_value(const char* path)
{
    cls_node* n = cls_follow(dlg_find_object(path));
    if (!n) return "";
    if (cls_type(n) == CLS_T_DOUBLE) {
        double v = cls_get_double(n);
        if (is_missing(v)) return "";
        char buf[64];
        snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    if (cls_type(n) == CLS_T_STRING) return cls_get_string(n);
    return "";
}

std::string path_word(const char* rest)
{
    tok_state t;
    tok_begin(&t, rest);
    return tok_next(&t, k_sep_path);
}

}  // namespace

std::string dlg_result_text(char kind, const char* name)
{
    if (kind == 'c') {
        double number = 0;
        const char* text = nullptr;
        int got = cret_lookup(name, &number, &text);
        if (got == CVALUE_NUMBER) return number_text(number);
        if (got == CVALUE_TEXT) return text ? text : "";
        return "";
    }
    int type = kind == 'e' ? RES_TYPE_E : kind == 'r' ? RES_TYPE_R : kind == 's' ? RES_TYPE_S : 0;
    if (!type) return "";
    switch (res_lookup_by_type(type, name)) {
    case RES_FOUND_SCALAR: return number_text(res_found_as_number());
    case RES_FOUND_MACRO: {
        std::string buf(DLG_VALUE_TEXT_MAX + 1, '\0');
        res_found_as_text(&buf[0], DLG_VALUE_TEXT_MAX + 1);
        buf.resize(strlen(buf.c_str()));
        return buf;
    }
    case RES_FOUND_MATRIX: return "matrix";
    }
    return "";
}

std::string dlg_value_text(const char* text)
{
    std::string out;
    char kind;
    std::string name;
    const char* p = text;
    while (*p == ' ') ++p;
    if (result_ref(p, &kind, &name)) {
        out = dlg_result_text(kind, name.c_str());
    } else {
        std::string w = next_word(&p);
        if (w == "global") {
            std::string m = next_word(&p);
            const char* v = macro_find(m.c_str());
            out = v ? v : "";
        } else if (w == "char") {
            while (*p == ' ') ++p;
            std::string ref = next_word(&p);
            size_t lb = ref.find('['), rb = ref.find(']');
            if (lb != std::string::npos && rb != std::string::npos && rb > lb) {
                std::string owner = ref.substr(0, lb), cname = ref.substr(lb + 1, rb - lb - 1);
                const char* t = char_text(cname.c_str(), owner.c_str());
                out = t ? t : "";
            }
        } else if (w == "class") {
            out = class_value(path_word(p).c_str());
        } else if (w == "literal") {
            out = unquoted(next_word(&p).c_str());
        } else {
            out = unquoted(w.c_str());
        }
    }
    if (out.size() > DLG_VALUE_TEXT_MAX) out.resize(DLG_VALUE_TEXT_MAX);
    return out;
}

double dlg_numeric_text(const char* text, std::string* shown)
{
    double v = MISSING_DOT;
    std::string t;
    char kind;
    std::string name;
    const char* p = text;
    while (*p == ' ') ++p;
    if (result_ref(p, &kind, &name)) {
        t = dlg_result_text(kind, name.c_str());
    } else {
        std::string w = next_word(&p);
        if (w == "global") {
            const char* m = macro_find(next_word(&p).c_str());
            t = m ? m : "";
        } else if (w == "class") {
            t = class_value(path_word(p).c_str());
        } else if (w == "literal") {
            t = unquoted(next_word(&p).c_str());
        } else {
            t = w;
        }
    }
    double d;
    if (!t.empty() && !str_to_double(t.c_str(), &d, 0)) {
        v = d;
        char buf[64];
        snprintf(buf, sizeof buf, "%g", v);
        t = buf;
    }
    if (shown) *shown = t;
    return v;
}
