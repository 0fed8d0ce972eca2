// Built-in contents lists: the word of a contents specification decides what
// the list holds; the lists are string arrays of the dialog object, and the
// specifications are rewritten with their names.
#include "dialogs/dlg_lists.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "classes/cls_access.h"
#include "dialogs/dlg_manager.h"
#include "graphics/stypop.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/chars.h"
#include "kernel/estimation/est_hold.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_fvspec.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/settings/settings.h"

namespace {

// The order matters: writes_values tests the range W_MATRIX to W_SQUARE, so the five matrix shapes
// must stay together and no other kind may be put between them.
enum {
    W_NONE, W_LIST, W_MATRIX, W_VECTOR, W_COLUMN, W_ROW, W_SQUARE, W_SCALAR, W_GLOBAL,
    W_CONSTRAINT, W_ESTIMATES, W_VALUELABELS, W_STYLE, W_SCHEMES, W_GRAPHS, W_CHAR, W_ERETURN,
    W_MARGINS, W_BCALENDARS, W_EQNAMES, W_IVARS, W_EQNAMES_IVARS
};
enum {
    UNIQUE_MAX = 300,         // _dclst_0 ... _dclst_299
    ELEMENT_TEXT_MAX = 5400,  // a characteristic or e() text taken
    CONSTRAINT_MAX = 1999,    // constraints looked at
    CONSTRAINT_SHOWN = 128,   // characters of a constraint's text shown
    EQ_NAME_MAX = 32,         // characters of an e() name kept
    REFILL_SPEC_MAX = 64      // characters of a specification a refill takes
};

// One word a specification may begin with. For W_STYLE and W_SCHEMES, detail completes the path of
// the catalogue arrays; for W_MARGINS it is a single digit that dlg_builtin_list turns into a
// number.
struct word_rule {
    const char* word;
    int min;             // minimum abbreviation; 0: written in full
    int kind;            // W_*
    const char* detail;  // style class, or the margins list
};

// Searched from the top, and the first match wins, so a new word that may be abbreviated must not
// take a short form of a word further down.
const word_rule k_words[] = {
    {"list", 4, W_LIST, nullptr},
    {"matrix", 3, W_MATRIX, nullptr},
    {"vector", 3, W_VECTOR, nullptr},
    {"column", 3, W_COLUMN, nullptr},
    {"row", 3, W_ROW, nullptr},
    {"square", 2, W_SQUARE, nullptr},
    {"scalar", 3, W_SCALAR, nullptr},
    {"global", 3, W_GLOBAL, nullptr},
    {"constraint", 6, W_CONSTRAINT, nullptr},
    {"estimates", 3, W_ESTIMATES, nullptr},
    {"valuelabels", 8, W_VALUELABELS, nullptr},
    {"symbols", 0, W_STYLE, "symbol"},
    {"symbolsizes", 0, W_STYLE, "symbolsize"},
    {"linepatterns", 0, W_STYLE, "linepattern"},
    {"linewidths", 0, W_STYLE, "linewidth"},
    {"connecttypes", 0, W_STYLE, "connectstyle"},
    {"textsizes", 0, W_STYLE, "gsize"},
    {"justification", 0, W_STYLE, "horizontal"},
    {"alignment", 0, W_STYLE, "vertical_text"},
    {"margin", 0, W_STYLE, "margin"},
    {"clockpos", 0, W_STYLE, "clockdir"},
    {"tickposition", 7, W_STYLE, "tickposition"},
    {"yesno", 0, W_STYLE, "yesno"},
    {"angles", 0, W_STYLE, "anglestyle"},
    {"compass", 0, W_STYLE, "compass2dir"},
    {"bygraph", 0, W_STYLE, "bygraphstyle"},
    {"colors", 0, W_STYLE, "color"},
    {"intensity", 0, W_STYLE, "intensity"},
    {"zyx2rule", 0, W_STYLE, "zyx2rule"},
    {"schemes", 0, W_SCHEMES, "scheme"},
    {"graphs", 0, W_GRAPHS, nullptr},
    {"char", 4, W_CHAR, nullptr},
    {"ereturn", 4, W_ERETURN, nullptr},
    {"margins_flist", 0, W_MARGINS, "0"},
    {"margins_clist", 0, W_MARGINS, "1"},
    {"margins_atlist", 0, W_MARGINS, "2"},
    {"margins_mlist", 0, W_MARGINS, "3"},
    {"bcalendars", 4, W_BCALENDARS, nullptr},
    {"eqnames", 0, W_EQNAMES, nullptr},
    {"ivars", 0, W_IVARS, nullptr},
    {"eqnames_ivars", 0, W_EQNAMES_IVARS, nullptr},
};

// Words whose list is shared by the dialog's controls from version 9 on.
bool shared_word(int kind)
{
    // For these kinds the array name is made from the word itself, so two controls that both ask
    // for "colors" read one array, which is emptied and filled again at each request.
    return kind == W_STYLE || kind == W_SCHEMES || kind == W_GRAPHS || kind == W_MARGINS ||
           kind == W_BCALENDARS || kind == W_EQNAMES || kind == W_IVARS || kind == W_EQNAMES_IVARS;
}

// Words with a values list (made, and for some left empty).
bool has_values(int kind)
{
    // The margins, calendar, equation and ivars kinds pass this test although nothing is gathered
    // for their values: they get an empty array, and writes_values keeps its name out of the
    // specification.
    return !(kind == W_SCALAR || kind == W_GLOBAL || kind == W_ESTIMATES || kind == W_GRAPHS ||
             kind == W_CHAR || kind == W_ERETURN || kind == W_VALUELABELS);
}

// Words whose values list name replaces the values specification.
bool writes_values(int kind, const std::string& values_spec)
{
    if (kind >= W_MATRIX && kind <= W_SQUARE) return true;
    if (kind == W_CONSTRAINT) return true;
    // A style list supplies its own values only when the dialog named none; a values specification
    // already given is kept.
    if (kind == W_STYLE || kind == W_SCHEMES) return values_spec.empty();
    return false;
}

// The names are copied before the caller works on them, so lookups made later do not walk the
// chain of stored objects. They come in chain order, unsorted.
std::vector<std::string> names_of_kind(int kind)
{
    std::vector<std::string> out;
    for (nobj_header* h = nobj_kind_first(kind); h; h = h->knext) out.push_back(h->name);
    return out;
}

// A text cut at every blank: two blanks in a row give an empty element.
std::vector<std::string> split_blanks(const std::string& text)
{
    // For example, "a b  c" gives "a", "b", "" and "c", and a leading blank gives an empty first
    // element.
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
    // Only a nonempty last piece is added, so one trailing blank adds no element and an empty text
    // gives an empty list.
    if (!piece.empty()) out.push_back(piece);
    return out;
}

// The array member name of the dialog, emptied; added when absent.
int empty_array(cls_node* dialog, const std::string& name, cls_node** out)
{
    // An existing array is reused under its name and popped down to nothing, because fill only
    // writes from index 0 upwards and a shorter new list would otherwise keep the old tail.
    cls_node* a = cls_follow(cls_member_node(dialog, name.c_str()));
    if (!a) {
        int rc = cls_add_array_member(dialog, name.c_str());
        if (rc) return rc;
        a = cls_follow(cls_member_node(dialog, name.c_str()));
    }
    // A member of this name that is not an array is refused and left as it was.
    if (!a || cls_type(a) != CLS_T_ARRAY) return RC_CLS_NOT_ARRAY;
    while (cls_array_maxdex(a) >= 0) cls_array_pop(a);
    *out = a;
    return 0;
}

// The list a request fills: the caller's (repopulating), the shared one, or a new one.
int take_list(cls_node* dialog, bool reuse, const char* caller_name, const std::string& shared,
              const char* unique_prefix, std::string* name, cls_node** arr)
{
    int rc;
    // The shared name also serves a repopulating caller that passes no name or an empty one.
    if (reuse) {
        *name = caller_name && *caller_name ? caller_name : shared;
        rc = empty_array(dialog, *name, arr);
    } else {
        // This call both picks the name and adds the array, which is therefore new and needs no
        // emptying.
        rc = dlg_list_unique_name(dialog, unique_prefix, name);
        if (!rc) *arr = cls_follow(cls_member_node(dialog, name->c_str()));
    }
    return rc;
}

// Expects an array already emptied by take_list. It stops at the first element that cannot be set,
// and the elements before it stay.
int fill(cls_node* arr, const std::vector<std::string>& items)
{
    for (size_t i = 0; i < items.size(); ++i) {
        int rc = cls_array_set_string(arr, (int)i, items[i].c_str());
        if (rc) return rc;
    }
    return 0;
}

// Matrices of the word's shape, as "name[r,c]" with the names as values.
void matrix_items(int kind, std::vector<std::string>* contents, std::vector<std::string>* values)
{
    // The current matrix kind is global state, set here for the lookups and put back after the
    // loop. A return added inside the loop would have to restore it too.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_MATRIX;
    for (const std::string& name : names_of_kind(NK_MATRIX)) {
        matrix_handle h = {};
        if (!mat_lookup(name.c_str(), &h)) continue;
        // The shapes overlap: a 3 by 1 matrix counts as vector and column, and a 1 by 1 matrix
        // fits all the words.
        bool keep = kind == W_MATRIX || (kind == W_VECTOR && (h.rows == 1 || h.cols == 1)) ||
                    (kind == W_COLUMN && h.cols == 1) || (kind == W_ROW && h.rows == 1) ||
                    (kind == W_SQUARE && h.rows == h.cols);
        if (!keep) continue;
        char buf[NOBJ_NAME_MAX + 48];
        snprintf(buf, sizeof buf, "%s[%d,%d]", name.c_str(), h.rows, h.cols);
        contents->push_back(buf);
        values->push_back(name);
    }
    mat_cur_kind = saved;
}

// Constraints are looked up by number rather than by walking their chain, so the list is in
// numeric order, with 2 before 10, and unused numbers are skipped.
void constraint_items(std::vector<std::string>* contents, std::vector<std::string>* values)
{
    for (int n = 1; n <= CONSTRAINT_MAX; ++n) {
        std::string key = std::to_string(n);
        int size = 0;
        const char* text = (const char*)nobj_find(key.c_str(), NK_CONSTRAINT, &size);
        if (!text) continue;
        std::string t = text;
        // A text of 130 characters shows its first 128 followed by "..."; one of exactly 128 is
        // shown whole. The value is the bare number.
        std::string shown = key + ": " + t.substr(0, CONSTRAINT_SHOWN);
        if (t.size() > CONSTRAINT_SHOWN) shown += "...";
        contents->push_back(shown);
        values->push_back(key);
    }
}

// The style catalogue of a class with the leading "Default" and "Custom" rows.
int style_items(const word_rule& w, bool underscore, std::vector<std::string>* contents,
                std::vector<std::string>* values)
{
    const std::string cls = w.detail;
    // The catalogue call has to come before the two lookups below, which fail with
    // RC_CLS_NAME_NOT_FOUND if either array is absent.
    if (w.kind == W_SCHEMES) stypop_schemes();
    else stypop_styles(cls.c_str());
    cls_node* names = cls_follow(cls_find_path(("__STYLES." + cls).c_str()));
    cls_node* labels = cls_follow(cls_find_path(("__STYLES_LABEL." + cls).c_str()));
    if (!names || !labels) return RC_CLS_NAME_NOT_FOUND;
    const bool custom = cls == "color" || cls == "margin";
    // A leading underscore on the word drops only the "Default" row, whose value is empty.
    // "colors" starts with Default and Custom, "_colors" with Custom.
    if (!underscore) {
        contents->push_back("Default");
        values->push_back("");
    }
    if (custom) {
        contents->push_back("Custom");
        values->push_back("custom");
    }
    // The label array sets the count and the name array is read at the same index, so the two must
    // run parallel for each shown label to keep its own value.
    for (int i = 0; i <= cls_array_maxdex(labels); ++i) {
        char buf[ELEMENT_TEXT_MAX];
        cls_element_text(i, labels, buf, sizeof buf);
        contents->push_back(buf);
        cls_element_text(i, names, buf, sizeof buf);
        values->push_back(buf);
    }
    return 0;
}

// The elements of the stored column stripe "colnames".
void stripe_items(int kind, std::vector<std::string>* contents)
{
    // Without a stored stripe the list stays empty, and this is not an error.
    matrix_stripe* s = stripe_find(NK_EST_STRIPES, "colnames");
    if (!s) return;
    std::string last;
    for (int i = 0; i < s->nel; ++i) {
        char buf[ELEMENT_TEXT_MAX];
        if (kind == W_EQNAMES) {
            if (stripe_element_eqname(s, i, buf)) break;
            // Only neighbouring repeats are dropped: equations a, a, b, a give a, b, a. The test
            // on i lets an empty name through as the first element, since last also starts empty.
            if (i > 0 && last == buf) continue;
            last = buf;
        } else if (stripe_element_text(s, i, 0, 0, sizeof buf, kind == W_IVARS ? 1 : 3, 0, buf)) {
            break;
        }
        contents->push_back(buf);
    }
}

}  // namespace

// Adds an array member under the lowest free number and returns its name, so with 0 and 2 taken it
// makes 1. The name is set only on success; when all 300 are taken the result is RC_LIMIT_VALUES.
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

// Works in three steps: it reads the word and its argument, gathers the items in memory, then
// takes and fills the arrays. The specifications are replaced only at the end, so an error leaves
// both as they were, though arrays added by then remain.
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
    // The version is checked first, so a dialog without one fails even when there is no list to
    // build.
    if (contents->empty()) return 0;
    const std::string spec = *contents;
    const word_rule* rule = nullptr;
    static const word_rule k_ereturn = {"ereturn", 4, W_ERETURN, nullptr};
    std::string word, arg;
    bool underscore = false;
    if (spec.size() > 1 && spec[1] == '(') {
        // e(name): the e() macro of that name.
        if (spec[0] != 'e') return RC_UNKNOWN_FUNCTION;
        rule = &k_ereturn;
        word = "ereturn";
        size_t close = spec.find(')', 2);
        // "e(cmd)" gives "cmd"; with no closing parenthesis the rest of the text is taken. The
        // name is then cut to 32 characters.
        arg = spec.substr(2, close == std::string::npos ? std::string::npos : close - 2);
        if (arg.size() > EQ_NAME_MAX) arg.resize(EQ_NAME_MAX);
    } else {
        // The underscore is skipped for matching but stays in word, so "_colors" fills
        // "_dc__colors" and does not overwrite the "_dc_colors" list that has the Default row.
        underscore = spec[0] == '_';
        tok_state tok;
        tok_begin(&tok, spec.c_str());
        word = tok_next(&tok, TOK_SEP_CMD);
        const char* cmp = word.c_str();
        if (*cmp == '_') ++cmp;
        for (const word_rule& w : k_words) {
            bool match = w.min ? name_abbrev_match(cmp, w.word, w.min) != 0 : strcmp(cmp, w.word) == 0;
            if (match) {
                rule = &w;
                break;
            }
        }
        if (!rule) return 0;  // a list name: nothing is built
        // This word names an array the dialog already has: "list foo" becomes "foo", no array is
        // made and values is not touched.
        if (rule->kind == W_LIST) {
            *contents = tok_next(&tok, TOK_SEP_CMD);
            return 0;
        }
        if (rule->kind == W_CHAR) {
            char owner[NOBJ_NAME_MAX + 1], name[CHAR_NAME_BYTES];
            int rc = char_parse_ref(owner, &tok, name, 0, 0);
            if (rc) return rc;
            char text[ELEMENT_TEXT_MAX + 1];
            char_get(name, text, sizeof text, owner);
            arg = text;
        }
        if (rule->kind == W_ERETURN) {
            arg = tok_next(&tok, TOK_SEP_CMD);
            int rc = name_check(arg.c_str(), 1);
            if (rc) return rc;
        }
    }
    const int kind = rule->kind;

    // No array is touched until gathering has succeeded, so a failure up to the check after the
    // switch leaves a shared list with its earlier contents.
    std::vector<std::string> items, vals;
    int rc = 0;
    switch (kind) {
    case W_MATRIX: case W_VECTOR: case W_COLUMN: case W_ROW: case W_SQUARE:
        matrix_items(kind, &items, &vals);
        break;
    case W_SCALAR: items = names_of_kind(NK_SCALAR); break;
    case W_GLOBAL: items = names_of_kind(NK_GLOBAL); break;
    case W_VALUELABELS: items = names_of_kind(NK_VALUE_LABEL); break;
    case W_CONSTRAINT: constraint_items(&items, &vals); break;
    case W_ESTIMATES:
        for (int s = 0; s < EST_HOLD_SLOTS; ++s)
            if (est_hold_name[s][0]) items.push_back(est_hold_name[s]);
        break;
    case W_STYLE: case W_SCHEMES: rc = style_items(*rule, underscore, &items, &vals); break;
    case W_GRAPHS: {
        cls_node* g = cls_follow(cls_find_path("_Gr_Global.graphlist"));
        if (g && cls_type(g) == CLS_T_STRING) items = split_blanks(cls_get_string(g));
        break;
    }
    case W_CHAR: items = split_blanks(arg); break;
    case W_ERETURN:
        // The text call below takes no name and relies on the result of this lookup, so no other
        // lookup may come between them. Anything but a macro gives an empty list.
        if (res_lookup_by_type(RES_TYPE_E, arg.c_str()) == RES_FOUND_MACRO) {
            std::string buf(ELEMENT_TEXT_MAX + 1, '\0');
            res_found_as_text(&buf[0], ELEMENT_TEXT_MAX + 1);
            // Cuts the buffer at its terminator; otherwise the zero padding would become part of
            // the last element.
            buf.resize(strlen(buf.c_str()));
            items = split_blanks(buf);
        }
        break;
    case W_MARGINS: {
        char** list = nullptr;
        int count = 0;
        rc = stripe_fv_name_lists(&count, rule->detail[0] - '0', &list);
        for (int i = 0; !rc && i < count; ++i) items.push_back(list[i] ? list[i] : "");
        // Reached on failure as well, which is why list and count start as null and zero.
        stripe_string_list_free(list, count);
        break;
    }
    case W_BCALENDARS: {
        std::unique_ptr<char[][PATH_BCAL_NAME]> names(new char[PATH_BCAL_MAX][PATH_BCAL_NAME]);
        int n = path_find_bcal_files(names.get());
        for (int i = 0; i < n; ++i) items.push_back(names[i]);
        break;
    }
    case W_EQNAMES: case W_IVARS: case W_EQNAMES_IVARS: stripe_items(kind, &items); break;
    }
    if (rc) return rc;

    // Repopulating reuses a list whatever the word or version. Otherwise only shared words from
    // version 900 on do so, and the rest get a new numbered array at each call.
    const bool reuse = repopulate || (version >= 900 && shared_word(kind));
    std::string cname, vname;
    cls_node* carr = nullptr;
    rc = take_list(dialog, reuse, repopulate ? contents_name : nullptr, "_dc_" + word, "_dclst_",
                   &cname, &carr);
    if (rc) return rc;
    if (has_values(kind)) {
        cls_node* varr = nullptr;
        rc = take_list(dialog, reuse, repopulate ? values_name : nullptr, "_dv_" + word, "_dvlst_",
                       &vname, &varr);
        // For kinds without gathered values this writes nothing and leaves the array empty.
        if (!rc) rc = fill(varr, vals);
        if (rc) return rc;
    }
    rc = fill(carr, items);
    if (rc) return rc;
    // Both names are written only after both arrays are filled, so a specification never points to
    // a list whose filling failed.
    if (has_values(kind) && writes_values(kind, *values)) *values = vname;
    *contents = cname;
    return 0;
}

// Works on copies cut to 64 characters, so the caller's specifications keep their text and the
// rewritten names are dropped. Both specifications must be non-null; an empty string stands for
// none.
int dlg_list_refill(const char* contents_spec, const char* values_spec, cls_node* dialog,
                    const char* contents_name, const char* values_name)
{
    std::string contents = std::string(contents_spec).substr(0, REFILL_SPEC_MAX);
    std::string values = std::string(values_spec).substr(0, REFILL_SPEC_MAX);
    return dlg_builtin_list(dialog, &contents, &values, 1, contents_name, values_name);
}

// The first build of a list: the caller's own strings are rewritten with the array names. The
// dialog stands between the two specifications here, unlike in dlg_builtin_list.
int dlg_list_fill(std::string* contents, cls_node* dialog, std::string* values)
{
    return dlg_builtin_list(dialog, contents, values, 0, nullptr, nullptr);
}
