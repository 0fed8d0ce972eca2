// Built-in contents lists.
#include "dialogs/dlg_lists.h"

#include <cstring>
#include <vector>

#include "classes/cls_access.h"
#include "dialogs/dlg_manager.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/settings.h"

namespace {

enum { W_NONE, W_LIST, W_SCALAR, W_GLOBAL, W_EST, W_GRAPHS, W_ERETURN };
enum { UNIQUE_MAX = 300, ELEMENT_TEXT_MAX = 5400 };

struct word_rule {
    const char* word;
    int min;   // minimum abbreviation; 0: written in full
    int kind;
};

const word_rule k_words[] = {
    {"list", 4, W_LIST}, {"scalar", 3, W_SCALAR}, {"global", 3, W_GLOBAL},
    {"graphs", 0, W_GRAPHS}, {"ereturn", 4, W_ERETURN},
};

// Names of the named objects of one kind, in the store's order.
std::vector<std::string> names_of_kind(int kind)
{
    std::vector<std::string> out;
    for (nobj_header* h = nobj_kind_first(kind); h; h = h->knext) out.push_back(h->name);
    return out;
}

// A text cut at every blank: two blanks in a row give an empty element.
std::vector<std::string> split_blanks(const std::string& text)
{
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        if (c == ' ') {
            out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

// The array member name of the dialog, emptied; added when absent.
int empty_array(cls_node* dialog, const std::string& name, cls_node** out)
{
    cls_node* a = cls_follow(cls_member_node(dialog, name.c_str()));
    if (!a) {
        int rc = cls_add_array_member(dialog, name.c_str());
        if (rc) return rc;
        a = cls_follow(cls_member_node(dialog, name.c_str()));
    }
    if (!a || cls_type(a) != CLS_T_ARRAY) return RC_CLS_NOT_ARRAY;
    while (cls_array_maxdex(a) >= 0) cls_array_pop(a);
    *out = a;
    return 0;
}

}  // namespace

int dlg_list_unique_name(cls_node* dialog, const char* prefix, std::string* out)
{
    for (int n = 0; n < UNIQUE_MAX; ++n) {
        std::string name = prefix + std::to_string(n);
        if (cls_member_node(dialog, name.c_str())) continue;
        int rc = cls_add_array_member(dialog, name.c_str());
        if (rc) return rc;
        *out = name;
        return 0;
    }
    return RC_LIMIT_VALUES;
}

int dlg_builtin_list(cls_node* dialog, std::string* contents, std::string* values, int repopulate,
                     const char* contents_name, const char* values_name)
{
    double version = dlg_member_double("_dlg_version", dialog);
    if (is_missing(version)) {
        if (g_set.debug) {
            out_msg_class = OUT_ERROR;
            out_print_text("cr_lists did not get version key\n");
        }
        return RC_NOT_FOUND;
    }
    if (contents->empty()) return 0;
    const std::string spec = *contents;
    int kind = W_NONE;
    std::string word, ename;
    if (spec.size() > 1 && spec[1] == '(') {
        if (spec[0] != 'e') return RC_UNKNOWN_FUNCTION;
        kind = W_ERETURN;
        word = "ereturn";
        size_t close = spec.find(')', 2);
        ename = spec.substr(2, close == std::string::npos ? std::string::npos : close - 2);
        if (ename.size() > 32) ename.resize(32);
    } else {
        tok_state tok;
        tok_begin(&tok, spec.c_str());
        word = tok_next(&tok, TOK_SEP_CMD);
        const char* cmp = word.c_str();
        if (*cmp == '_') ++cmp;
        for (const word_rule& w : k_words) {
            bool match = w.min ? name_abbrev_match(cmp, w.word, w.min) != 0 : strcmp(cmp, w.word) == 0;
            if (match) {
                kind = w.kind;
                break;
            }
        }
        if (kind == W_LIST) {
            *contents = tok_next(&tok, TOK_SEP_CMD);
            return 0;
        }
        if (kind == W_ERETURN) {
            ename = tok_next(&tok, TOK_SEP_CMD);
            int rc = name_check(ename.c_str(), 1);
            if (rc) return rc;
        }
    }
    if (kind == W_NONE) return 0;  // a list name: nothing is built

    // Gather the elements.
    std::vector<std::string> items;
    switch (kind) {
    case W_SCALAR: items = names_of_kind(NK_SCALAR); break;
    case W_GLOBAL: items = names_of_kind(NK_GLOBAL); break;
    case W_GRAPHS: {
        cls_node* g = cls_follow(cls_find_path("_Gr_Global.graphlist"));
        if (g && cls_type(g) == CLS_T_STRING) items = split_blanks(cls_get_string(g));
        break;
    }
    case W_ERETURN:
        if (res_lookup_by_type(RES_TYPE_E, ename.c_str()) == RES_FOUND_MACRO) {
            std::string buf(ELEMENT_TEXT_MAX + 1, '\0');
            res_found_as_text(&buf[0], ELEMENT_TEXT_MAX + 1);
            buf.resize(strlen(buf.c_str()));
            items = split_blanks(buf);
        }
        break;
    }

    // The contents list: shared _dc_<word> lists for the graph list from
    // version 9 on, else a new unique list.
    std::string name;
    cls_node* arr = nullptr;
    int rc;
    bool shared = kind == W_GRAPHS && version >= 900;
    if (repopulate || shared) {
        name = repopulate && contents_name && *contents_name ? contents_name : "_dc_" + word;
        rc = empty_array(dialog, name, &arr);
    } else {
        rc = dlg_list_unique_name(dialog, "_dclst_", &name);
        if (!rc) arr = cls_follow(cls_member_node(dialog, name.c_str()));
    }
    if (rc) return rc;
    for (size_t i = 0; i < items.size(); ++i) {
        rc = cls_array_set_string(arr, (int)i, items[i].c_str());
        if (rc) return rc;
    }
    *contents = name;
    (void)values;
    (void)values_name;
    return 0;
}

int dlg_list_fill(std::string* contents, cls_node* dialog, std::string* values)
{
    return dlg_builtin_list(dialog, contents, values, 0, nullptr, nullptr);
}
