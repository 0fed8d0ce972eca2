// Extended macro functions: `local name : function args` and the reference
// form with a colon. The function word is matched against the table below in
// order (words with a minimum by abbreviation, the others whole); each handler
// reads its arguments through the tokenizer and writes one text of at most
// the macro length limit. On failure the result is empty.
//
// This file holds the dispatcher, the argument readers, and the functions of
// variables, macros, strings and regular expressions; the functions of files,
// directories, programs and stored objects are in macro_fn_sys.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/regex.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/macro_fn.h"
#include "kernel/lang/macro_fn_int.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/tsop.h"
#include "kernel/lang/varlist.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/graph_text.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_directives.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/data/tab_label.h"
#include "kernel/lang/lang_hooks.h"
#include "platform/cp1252.h"


namespace {


// Separators of words that may hold signs, dots and wildcard characters.
const char SEP_WORD[] = " ,";

const char* skip_blanks(const char* p)
{
    while (*p == ' ') p++;
    return p;
}

// The word at ts with the given separators, copied (tokens are cut at TOK_MAX).
std::string next_word(tok_state* ts, const char* seps = TOK_SEP_CMD)
{
    return std::string(tok_next(ts, seps));
}

// Reads `label` (minimum 1) after `value` or `variable`.
bool read_label_word(tok_state* ts)
{
    return name_abbrev_match(tok_next(ts, TOK_SEP_CMD), "label", 1) != 0;
}

// A variable name argument: its 1-based number, or minus a return code after
// the lookup's message.
int read_var(tok_state* ts)
{
    std::string name = next_word(ts, " ,()");
    if (name.empty()) return -rc_required("varname");
    if (!ds_current) return -rc_variable_not_found(name.c_str());
    return var_unab(name.c_str());
}

// ---- variables ----

// type, format, value label, variable label (arg 0 to 3).
int fn_var_attr(tok_state* ts, char* out, int cap, int arg)
{
    if (arg >= 2 && !read_label_word(ts)) return rc_message(RC_SYNTAX);
    int v = read_var(ts);
    if (v < 0) return -v;
    int rc = mfn_end(ts);
    if (rc) return rc;
    const dataset* ds = ds_current;
    switch (arg) {
    case 0: mfn_put(out, cap, std::string(type_name_text(ds->types[v - 1]))); break;
    case 1: mfn_put(out, cap, std::string(ds->formats[v - 1])); break;
    case 2: mfn_put(out, cap, std::string(ds->vlnames[v - 1])); break;
    default: {
        char buf[VAR_LABEL_MAX + 1];
        mfn_put(out, cap, std::string(var_label_get(v, buf)));
    }
    }
    return 0;
}

int fn_sortedby(tok_state* ts, char* out, int cap, int)
{
    int rc = mfn_end(ts);
    if (rc) return rc;
    std::string list;
    const dataset* ds = ds_current;
    for (int i = 0; ds && ds->sortlist && ds->sortlist[i]; i++) {
        const char* name = ds->names[ds->sortlist[i] - 1];
        size_t add = strlen(name) + (list.empty() ? 0 : 1);
        if (list.size() + add >= (size_t)cap) break;
        if (!list.empty()) list += ' ';
        list += name;
    }
    mfn_put(out, cap, list);
    return 0;
}

int fn_data(tok_state* ts, char* out, int cap, int)
{
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "label") != 0) return rc_message(RC_SYNTAX);
    int rc = mfn_end(ts);
    if (rc) return rc;
    mfn_put(out, cap, std::string(ds_current ? ds_current->label : ""));
    return 0;
}

// label lblname|(varname) #|maxlength [length] [, strict]
int fn_label(tok_state* ts, char* out, int cap, int)
{
    std::string lbl;
    const char* p = skip_blanks(ts->pos ? ts->pos : "");
    if (*p == '(') {
        tok_begin(ts, p + 1);
        int v = read_var(ts);
        if (v < 0) return -v;
        if (strcmp(tok_next(ts, TOK_SEP_CMD), ")") != 0) return rc_message(RC_SYNTAX);
        lbl = ds_current->vlnames[v - 1];
    } else {
        lbl = next_word(ts, SEP_WORD);
        if (lbl.empty()) return rc_message(RC_SYNTAX);
    }
    std::string value = next_word(ts, SEP_WORD);
    if (value.empty() || value == ",") return rc_message(RC_SYNTAX);
    if (value == "maxlength") {
        int rc = mfn_end(ts);
        if (rc) return rc;
        vlab_block* b = lbl.empty() ? nullptr : vlab_find(lbl.c_str());
        snprintf(out, (size_t)cap, "%d", b ? vlab_max_len(b) : 0);
        return 0;
    }
    int length = cap - 1;
    std::string w = next_word(ts, SEP_WORD);
    if (!w.empty() && w != ",") {
        int n = 0;
        if (str_to_int(w.c_str(), &n) != 0 || n < 0 || n >= cap) return rc_message(RC_SYNTAX);
        length = n;
    } else if (w == ",") {
        tok_unget(ts);
    }
    bool strict = false;
    const mfn_opt opts[] = {{"strict", 0, &strict, nullptr}};
    int rc = mfn_options(ts, opts, 1);
    if (rc) return rc;
    double x = 0;
    if (str_to_double(value.c_str(), &x, 1)) return rc_message(RC_SYNTAX);
    const std::string as_typed = strict ? std::string() : value;
    if (lbl.empty() || x == MISSING_DOT) {
        mfn_put(out, cap, as_typed);
        return 0;
    }
    std::string text((size_t)length + 1, '\0');
    if (!vlab_has_value(lbl.c_str(), x, text.data(), length + 1)) {
        mfn_put(out, cap, as_typed);
        return 0;
    }
    text.resize(strlen(text.c_str()));
    size_t b = text.find_first_not_of(' ');
    size_t e = text.find_last_not_of(' ');
    mfn_put(out, cap, b == std::string::npos ? std::string() : text.substr(b, e - b + 1));
    return 0;
}

// ---- macros and strings ----

int fn_display(tok_state*, char* out, int, int)
{
    if (!g_lang_hooks.macro_display_run) return mfn_not_built("display");
    return g_lang_hooks.macro_display_run(out);
}

// True when every element of the list text is complete (no quoted element
// lacks its closing quote).
bool list_is_whole(const char* p)
{
    tok_item it;
    while (tok_list_next(&p, &it))
        if (it.open) return false;
    return true;
}

// word count string | word # of string
int fn_word(tok_state* ts, char* out, int cap, int)
{
    std::string w = next_word(ts, SEP_WORD);
    long wanted = 0;
    if (w != "count") {
        int n = 0;
        if (str_to_int(w.c_str(), &n) != 0 || n < 1) return rc_message(RC_SYNTAX);
        if (strcmp(tok_next(ts, TOK_SEP_CMD), "of") != 0) return rc_message(RC_SYNTAX);
        wanted = n;
    }
    const char* p = skip_blanks(ts->pos ? ts->pos : "");
    tok_begin(ts, p + strlen(p));
    std::string text(p);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Quotes around the whole string are removed when what they enclose is
    // itself a list ("a b c d", "a "b c" d"); a list of quoted words such as
    // "a.dta" "b.dta" begins and ends with a quote too, but its inside is no
    // list, so its words are its own.
    const size_t n = text.size();
    std::string inside;
    if (n >= 2 && text[0] == '"' && text[n - 1] == '"') inside = text.substr(1, n - 2);
    else if (n >= 4 && text.compare(0, 2, "`\"") == 0 && text.compare(n - 2, 2, "\"'") == 0)
        inside = text.substr(2, n - 4);
    else inside = text;
    if (inside.size() != n && list_is_whole(inside.c_str())) text = inside;
    p = text.c_str();
    tok_item it;
    long count = 0;
    while (tok_list_next(&p, &it)) {
        if (++count == wanted) {
            mfn_put(out, cap, std::string(it.begin, (size_t)(it.end - it.begin)));
            return 0;
        }
    }
    if (!wanted) snprintf(out, (size_t)cap, "%ld", count);
    return 0;
}

int fn_list(tok_state* ts, char* out, int, int)
{
    return macro_list_fn(ts, out);
}

int fn_char(tok_state* ts, char* out, int cap, int)
{
    return char_macro_fn(ts, out, cap);
}

int fn_set(tok_state* ts, char* out, int cap, int)
{
    return set_macro_fn_value(ts, out, cap);
}

int fn_log(tok_state* ts, char* out, int cap, int)
{
    return macro_fn_log(ts, out, cap);
}

// The value of a macro operand (empty when undefined).
int read_macro_value(tok_state* ts, std::string* value)
{
    char stored[NAME_MAX_LEN + 2];
    int rc = mfn_macro_operand(ts, stored);
    if (rc) return rc;
    const char* v = macro_find(stored);
    value->assign(v ? v : "");
    return 0;
}

// copy (0), length (1), qmrklength (2), graphqmrklength (3).
int fn_macro_text(tok_state* ts, char* out, int cap, int arg)
{
    std::string v;
    int rc = read_macro_value(ts, &v);
    if (!rc) rc = mfn_end(ts);
    if (rc) return rc;
    switch (arg) {
    case 0: mfn_put(out, cap, v); break;
    case 1: snprintf(out, (size_t)cap, "%d", (int)v.size()); break;
    default:
        snprintf(out, (size_t)cap, "%d",
                 out_qmrk_display_length(v.data() + v.size(), v.data(), arg == 3 ? 1 : 0));
    }
    return 0;
}

// subinstr local|global name "from" "to" [, all word count(local|global name)]
int fn_subinstr(tok_state* ts, char* out, int cap, int)
{
    std::string text, from, to, count_arg;
    int rc = read_macro_value(ts, &text);
    if (!rc) rc = mfn_string(ts, &from, nullptr);
    if (!rc) rc = mfn_string(ts, &to, nullptr);
    if (rc) return rc;
    bool all = false, word = false, count = false;
    const mfn_opt opts[] = {{"all", 0, &all, nullptr}, {"word", 0, &word, nullptr},
                            {"count", 0, &count, &count_arg}};
    rc = mfn_options(ts, opts, 3);
    if (rc) return rc;
    if (from.empty()) return rc_message(RC_SYNTAX);
    char count_name[NAME_MAX_LEN + 2] = "";
    if (count) {
        tok_state t;
        tok_begin(&t, count_arg.c_str());
        rc = mfn_macro_operand(&t, count_name);
        if (!rc && tok_next(&t, TOK_SEP_CMD)[0]) rc = rc_message(RC_SYNTAX);
        if (rc) return rc;
    }
    std::string result;
    int n = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t at = text.find(from, pos);
        if (at == std::string::npos) break;
        if (word) {
            size_t after = at + from.size();
            bool starts = at == 0 || text[at - 1] == ' ';
            bool ends = after == text.size() || text[after] == ' ';
            if (!starts || !ends) {
                result.append(text, pos, at + 1 - pos);
                pos = at + 1;
                continue;
            }
        }
        result.append(text, pos, at - pos);
        result += to;
        pos = at + from.size();
        n++;
        if (!all) break;
    }
    if (pos < text.size()) result.append(text, pos, std::string::npos);
    if (result.size() >= (size_t)cap) return rc_message(RC_LIMIT);
    if (count) {
        char num[16];
        snprintf(num, sizeof num, "%d", n);
        rc = macro_set(count_name, num);
        if (rc) return rc;
    }
    mfn_put(out, cap, result);
    return 0;
}

// piece #piece #length of "string" [, nobreak]
int fn_piece(tok_state* ts, char* out, int cap, int)
{
    int piece = 0, width = 0;
    std::string a = next_word(ts, SEP_WORD), b = next_word(ts, SEP_WORD);
    if (str_to_int(a.c_str(), &piece) != 0 || str_to_int(b.c_str(), &width) != 0 || piece < 1 ||
        width < 2 || piece > cap || width > cap)
        return rc_message(RC_SYNTAX);
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "of") != 0) return rc_message(RC_SYNTAX);
    std::string text;
    bool quoted = false;
    int rc = mfn_string(ts, &text, &quoted);
    if (rc) return rc;
    if (!quoted) return rc_message(RC_SYNTAX);
    bool nobreak = false;
    const mfn_opt opts[] = {{"nobreak", 0, &nobreak, nullptr}};
    rc = mfn_options(ts, opts, 1);
    if (rc) return rc;
    if (!nobreak) {
        // A piece of width characters takes up to four bytes for each.
        std::string dest(4 * (size_t)width + 1, '\0');
        int len = tab_label_piece(dest.data(), (int)dest.size(), text.c_str(), piece, width);
        mfn_put(out, cap, dest.data(), len > 0 ? (size_t)len : 0);
        return 0;
    }
    // Whole words only: a word wider than the piece makes a piece of its own.
    const char* p = text.c_str();
    for (int line = 1;; line++) {
        p = skip_blanks(p);
        if (!*p) return 0;
        const char* start = p;
        const char* end = p;
        while (*end && *end != ' ') end++;  // the first word always goes in
        for (;;) {
            const char* w = skip_blanks(end);
            if (!*w) break;
            const char* we = w;
            while (*we && *we != ' ') we++;
            if ((int)cp1252_text_length(start, (size_t)(we - start)) > width) break;
            end = we;
        }
        if (line == piece) {
            mfn_put(out, cap, start, (size_t)(end - start));
            return 0;
        }
        p = end;
    }
}

// ---- regular expressions ----

// The last compiled expression, and what the last regexmatch matched.
struct mfn_regex_state {
    regex_program* prog;      // compiled expression, or null
    std::string source;       // its pattern text
    bool match_run;           // a regexmatch has run
    std::string subject;      // the string it was given
    int start[REGEX_NSUB];    // offsets of the groups in subject, -1 when not set
    int end[REGEX_NSUB];      // ends of the groups
};
mfn_regex_state g_mfn_regex{nullptr, std::string(), false, std::string(), {}, {}};

regex_program* compiled(const std::string& pattern)
{
    mfn_regex_state& st = g_mfn_regex;
    if (st.prog && st.source == pattern) return st.prog;
    regex_free(st.prog);
    st.prog = regex_compile(pattern.c_str());
    st.source = st.prog ? pattern : std::string();
    return st.prog;
}

int fn_regexmatch(tok_state* ts, char* out, int cap, int)
{
    std::string subject, pattern;
    int rc = mfn_string(ts, &subject, nullptr);
    if (!rc) rc = mfn_string(ts, &pattern, nullptr);
    if (!rc) rc = mfn_end(ts);
    if (rc) return rc;
    regex_program* prog = compiled(pattern);
    if (!prog) return rc_message(RC_OS_MEMORY);
    mfn_regex_state& st = g_mfn_regex;
    st.match_run = true;
    st.subject = subject;
    int hit = regex_execute(prog, st.subject.c_str());
    for (int i = 0; i < REGEX_NSUB; i++) {
        bool set = hit && prog->startp[i] && prog->endp[i];
        st.start[i] = set ? (int)(prog->startp[i] - st.subject.c_str()) : -1;
        st.end[i] = set ? (int)(prog->endp[i] - st.subject.c_str()) : -1;
    }
    snprintf(out, (size_t)cap, "%d", hit ? 1 : 0);
    return 0;
}

// regexreplace "string" "regex" "replacement" [count]
int fn_regexreplace(tok_state* ts, char* out, int cap, int)
{
    std::string subject, pattern, repl;
    int rc = mfn_string(ts, &subject, nullptr);
    if (!rc) rc = mfn_string(ts, &pattern, nullptr);
    if (!rc) rc = mfn_string(ts, &repl, nullptr);
    if (rc) return rc;
    double count = 1;
    std::string c = next_word(ts, SEP_WORD);
    if (!c.empty()) {
        if (str_to_double(c.c_str(), &count, 1)) return rc_message(RC_SYNTAX);
        rc = mfn_end(ts);
        if (rc) return rc;
    }
    regex_program* prog = compiled(pattern);
    if (!prog) return rc_message(RC_OS_MEMORY);
    if (count < 1) {
        out_msg_class = OUT_TEXT;
        out_print_text("Setting count to zero prevents all substitutions.  Original string will be returned.");
        out_newline();
        mfn_put(out, cap, subject);
        return 0;
    }
    // count is a whole number of replacements; a missing value sets no limit.
    std::string result;
    const char* s = subject.c_str();
    size_t pos = 0, len = subject.size();
    for (double done = 0; done < count && pos <= len;) {
        if (!regex_execute(prog, s + pos)) break;
        size_t ms = (size_t)(prog->startp[0] - s), me = (size_t)(prog->endp[0] - s);
        result.append(s + pos, ms - pos);
        result += repl;
        done++;
        if (me == ms) {  // an empty match: step over one character
            if (ms < len) result += s[ms];
            pos = ms + 1;
        } else {
            pos = me;
        }
        if (result.size() >= (size_t)cap) return RC_REPLACE_TOO_LONG;
        if (prog->anchored) break;  // later searches would not start at the beginning
    }
    if (pos < len) result.append(s + pos, len - pos);
    if (result.size() >= (size_t)cap) return RC_REPLACE_TOO_LONG;
    mfn_put(out, cap, result);
    return 0;
}

int fn_regexsubexp(tok_state* ts, char* out, int cap, int)
{
    std::string w = next_word(ts, SEP_WORD);
    int rc = mfn_end(ts);
    if (rc) return rc;
    int k = 0;
    if (str_to_int(w.c_str(), &k) != 0) return rc_message(RC_SYNTAX);
    const mfn_regex_state& st = g_mfn_regex;
    if (!st.match_run) {
        out_msg_class = OUT_ERROR;
        out_print_text("a regular expression match function must be executed prior to retrieving a subexpression");
        out_newline();
        return rc_required("regex");
    }
    if (k < 0 || k >= REGEX_NSUB || st.start[k] < 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("subexpression out of range");
        out_newline();
        return rc_numlist_message(k, RC_NUMLIST_RANGE);
    }
    mfn_put(out, cap, st.subject.data() + st.start[k], (size_t)(st.end[k] - st.start[k]));
    return 0;
}

// ---- services this build does not have ----

// rownames, colnames, roweq, coleq, rowfullnames, colfullnames: the matrix
// stripes, read by the matrix store.
int fn_stripe(tok_state* ts, char* out, int cap, int arg)
{
    // arg: 0 rownames, 1 colnames, 2 roweq, 3 coleq, 4 rowfullnames, 5 colfullnames.
    return mfn_stripe_text(ts, out, cap, arg % 2, arg / 2);
}

// _length ["text"]: the graph-text width times 1.05 / 100 by "%18.0g"; no text gives 0.
int fn_length_graph(tok_state* ts, char* out, int cap, int)
{
    const char* p = skip_blanks(ts->pos ? ts->pos : "");
    double width = 0;
    if (*p) {
        std::string text;
        int rc = mfn_string(ts, &text, nullptr);
        if (!rc) rc = mfn_end(ts);
        if (rc) return rc;
        width = out_graph_text_width(text.c_str()) * 1.05 / 100;
    }
    char buf[64];
    macro_fmt_g(width, 18, buf);
    const char* b = skip_blanks(buf);
    mfn_put(out, cap, b, strlen(b));
    return 0;
}

// tsnorm string [, varname]: the operator text, or with varname the operated
// name, in canonical form (ldl gives L2D; ld.gnp with varname gives LD.gnp).
int fn_tsnorm(tok_state* ts, char* out, int cap, int)
{
    std::string text;
    int rc = mfn_string(ts, &text, nullptr);
    if (rc) return rc;
    bool varname = false;
    const mfn_opt opts[] = {{"varname", 0, &varname, nullptr}};
    rc = mfn_options(ts, opts, 1);
    if (rc) return rc;
    if (varname) {
        char ops[TSOP_NAME_BYTES], name[DS_NAME_BYTES];
        rc = tsop_split_name(text.c_str(), ops, name);
        if (rc) return rc;
        mfn_put(out, cap, std::string(ops) + name);
        return 0;
    }
    tsop_rec rec;
    rc = tsop_parse(&rec, text.c_str());
    if (rc) return rc;
    mfn_put(out, cap, std::string(tsop_text(&rec, 0)));
    return 0;
}

int fn_dirsep(tok_state* ts, char* out, int cap, int)
{
    int rc = mfn_end(ts);
    if (!rc) mfn_put(out, cap, std::string("/"));
    return rc;
}

// `: serset ...` is answered by the serset store, a floor above the macros.
int fn_serset(tok_state* ts, char* out, int cap, int)
{
    if (g_lang_hooks.macro_serset) return g_lang_hooks.macro_serset(ts, out, cap);
    out_print_error("no serset in use\n");
    return RC_SYNTAX;
}

// The function table, in matching order. min 0: the word must be whole.
struct mfn_entry {
    const char* name;  // function word
    int min;           // minimum abbreviation, 0 for none
    mfn_handler fn;    // handler
    int arg;           // handler argument
};

const mfn_entry kFunctions[] = {
    {"type", 1, fn_var_attr, 0},
    {"format", 1, fn_var_attr, 1},
    {"value", 3, fn_var_attr, 2},
    {"variable", 3, fn_var_attr, 3},
    {"environment", 3, mfn_environment, 0},
    {"tempvar", 5, mfn_tempname, 0},
    {"tempfile", 5, mfn_tempname, 1},
    {"rownames", 4, fn_stripe, 0},
    {"colnames", 4, fn_stripe, 1},
    {"roweq", 4, fn_stripe, 2},
    {"coleq", 4, fn_stripe, 3},
    {"rowfullnames", 4, fn_stripe, 4},
    {"colfullnames", 4, fn_stripe, 5},
    {"sortedby", 4, fn_sortedby, 0},
    {"display", 2, fn_display, 0},
    {"word", 4, fn_word, 0},
    {"char", 4, fn_char, 0},
    {"label", 3, fn_label, 0},
    {"regexmatch", 5, fn_regexmatch, 0},
    {"regexreplace", 6, fn_regexreplace, 0},
    {"regexsubexp", 6, fn_regexsubexp, 0},
    {"list", 4, fn_list, 0},
    {"set", 3, fn_set, 0},
    {"log", 3, fn_log, 0},
    {"subinstr", 8, fn_subinstr, 0},
    {"sysdir", 6, mfn_sysdir, 0},
    {"piece", 0, fn_piece, 0},
    {"data", 0, fn_data, 0},
    {"dir", 0, mfn_dir, 0},
    {"adosubdir", 0, mfn_adosubdir, 0},
    {"_length", 0, fn_length_graph, 0},
    {"qmrklength", 0, fn_macro_text, 2},
    {"graphqmrklength", 0, fn_macro_text, 3},
    {"properties", 0, mfn_properties, 0},
    {"pwd", 0, mfn_pwd, 0},
    {"dirsep", 0, fn_dirsep, 0},
    {"tsnorm", 0, fn_tsnorm, 0},
    {"e", 0, mfn_results, 'e'},
    {"r", 0, mfn_results, 'r'},
    {"s", 0, mfn_results, 's'},
    {"serset", 0, fn_serset, 0},
    {"length", 0, fn_macro_text, 1},
    {"permname", 0, mfn_permname, 0},
    {"constraint", 0, mfn_constraint, 0},
    {"all", 0, mfn_all, 0},
    {"copy", 0, fn_macro_text, 0},
};

}  // namespace

int mfn_stripe_text(tok_state* ts, char* out, int cap, int cols, int mode)
{
    out[0] = '\0';
    bool paren = false;
    const char* t = tok_next(ts, TOK_SEP_CMD);
    if (strcmp(t, "(") == 0) {
        paren = true;
        t = tok_next(ts, TOK_SEP_CMD);
    }
    char word[MAT_NAME_MAX + 1];
    snprintf(word, sizeof word, "%s", t);
    char q[MAT_QNAME_BYTES];
    if ((strcmp(word, "r") == 0 || strcmp(word, "e") == 0) && ts->pos && *ts->pos == '(') {
        tok_next(ts, TOK_SEP_CMD);
        char name[MAT_NAME_MAX + 1];
        snprintf(name, sizeof name, "%s", tok_next(ts, TOK_SEP_CMD));
        if (strcmp(tok_next(ts, TOK_SEP_CMD), ")") != 0) {
            out_msg_class = OUT_ERROR;
            out_print_text("too few ')'");
            out_newline();
            return RC_UNBALANCED;
        }
        snprintf(q, sizeof q, "%c%.32s", word[0], name);
    } else {
        if (!word[0]) return rc_message(RC_SYNTAX);
        snprintf(q, sizeof q, "m%.32s", word);
    }
    if (paren) {
        const char* c = tok_next(ts, TOK_SEP_CMD);
        if (strcmp(c, ")") != 0 && c[0]) return rc_message(RC_SYNTAX);
    }
    int quoted = 0, slash = 0;
    if (!paren) {
        int rc = parse_options_only(&g_parse, ts, ts->pos ? ts->pos : "");
        if (rc) return rc;
        quoted = parse_opt_flag(ts, &g_parse, "quoted", 1, 0);
        slash = parse_opt_flag(ts, &g_parse, "slash", 5, 0);
        rc = parse_opts_unused(ts, &g_parse);
        if (rc) return rc;
    }
    (void)slash;  // no label carries a slash mark in the matrix store
    return mat_stripe_labels(q, cols, mode, quoted, out, cap);
}

int mfn_end(tok_state* ts)
{
    return tok_next(ts, TOK_SEP_CMD)[0] ? rc_message(RC_SYNTAX) : 0;
}

int mfn_string(tok_state* ts, std::string* out, bool* quoted)
{
    const char* p = skip_blanks(ts->pos ? ts->pos : "");
    bool q = false;
    const char* e = p;
    if (p[0] == '`' && p[1] == '"') {
        int depth = 0;
        e = tok_skip_compound_quote(p, &depth);
        if (depth) return rc_message(RC_SYNTAX);
        out->assign(p + 2, (size_t)(e - p) - 4);
        q = true;
    } else if (*p == '"') {
        int unterminated = 0;
        e = tok_skip_quote(p, &unterminated);
        if (unterminated) return rc_message(RC_SYNTAX);
        out->assign(p + 1, (size_t)(e - p) - 2);
        q = true;
    } else {
        while (*e && *e != ' ' && *e != ',') e++;
        if (e == p) return rc_message(RC_SYNTAX);
        out->assign(p, (size_t)(e - p));
    }
    if (quoted) *quoted = q;
    tok_begin(ts, e);
    return 0;
}

void mfn_put(char* out, int cap, const char* text, size_t len)
{
    if (cap <= 0) return;
    if (len > (size_t)cap - 1) len = (size_t)cap - 1;
    memmove(out, text, len);
    out[len] = '\0';
}

int mfn_options(tok_state* ts, const mfn_opt* opts, int n)
{
    const char* t = tok_next(ts, TOK_SEP_CMD);
    if (!t[0]) return 0;
    if (strcmp(t, ",") != 0) return rc_message(RC_SYNTAX);
    for (;;) {
        std::string w = next_word(ts);
        if (w.empty()) return 0;
        const mfn_opt* o = nullptr;
        for (int i = 0; i < n && !o; i++)
            if (name_abbrev_match(w.c_str(), opts[i].name,
                                 opts[i].min ? opts[i].min : (int)strlen(opts[i].name)))
                o = &opts[i];
        if (!o) {
            out_msg_class = OUT_ERROR;
            out_printf("option %s not allowed", w.c_str());
            out_newline();
            return RC_SYNTAX;
        }
        *o->given = true;
        if (!o->arg) continue;
        // The argument runs to the matching parenthesis.
        const char* p = skip_blanks(ts->pos ? ts->pos : "");
        int unbalanced = 0;
        const char* e = *p == '(' ? tok_skip_group(p, &unbalanced) : p;
        if (*p != '(' || unbalanced) {
            out_msg_class = OUT_ERROR;
            out_printf("option %s() incorrectly specified", o->name);
            out_newline();
            return RC_SYNTAX;
        }
        std::string a(p + 1, (size_t)(e - p) - 2);
        size_t b = a.find_first_not_of(' '), z = a.find_last_not_of(' ');
        *o->arg = b == std::string::npos ? std::string() : a.substr(b, z - b + 1);
        tok_begin(ts, e);
    }
}

int mfn_not_built(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_print_text("extended macro function ");
    out_print_text(name);
    out_print_text(" is not available in this build");
    out_newline();
    return RC_UNRECOGNIZED;
}

void mfn_reset()
{
    regex_free(g_mfn_regex.prog);
    g_mfn_regex.prog = nullptr;
    g_mfn_regex.source.clear();
    g_mfn_regex.match_run = false;
    g_mfn_regex.subject.clear();
}

int macro_extended(char* result)
{
    result[0] = '\0';
    tok_state* ts = &g_tok;
    std::string word = next_word(ts);
    const int cap = mem_macro_limit();
    for (const mfn_entry& f : kFunctions) {
        bool hit = f.min ? name_abbrev_match(word.c_str(), f.name, f.min) != 0 : word == f.name;
        if (!hit) continue;
        int rc = f.fn(ts, result, cap, f.arg);
        if (rc) result[0] = '\0';
        return rc;
    }
    return rc_not_allowed(word.c_str());
}
