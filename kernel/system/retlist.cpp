// The listings of r(), e() and s() (`return list` and friends), the labels
// of listed results, and the names lists of the extended macro functions.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/version.h"
#include "kernel/matrix/matrix.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

// Prints the results stored in r(), e() and s(), either by name or grouped by category, and builds
// blank-separated lists of their names. A descriptor from kinds_of says which object kinds and
// which fixed table make up a class, so the same loops can serve different classes. The listing by
// category first collects the categories present and sorts them, then walks the class again for
// each one it prints. The listing by name works through the shared res_found slot, so a find must
// be used before the next lookup. Text goes out in the class held by out_msg_class, which stays in
// force until something sets it again.
enum {
    LABEL_SHORT_MAX = 17,    // names up to this length fit the label's line
    LABEL_COLUMN = 23,       // columns before the separator
    MACRO_WIDTH_LESS = 29,   // the macro text's width is linesize less this
    MACRO_WIDTH_MIN = 10, MACRO_WIDTH_MAX = 246,
    NAMES_CNS_VERSION = 1100 // e(Cns) is named from version 11 on
};

// What one listed class is made of.
struct class_kinds {
    char letter;      // r, e or s
    // The kinds of -1 belong to s() alone; callers branch on the class before walking scalars or
    // matrices, so -1 is not handed to nobj_next.
    int scalar_kind;  // scalar objects (-1: none)
    int macro_kind;   // macro objects
    int matrix_kind;  // matrix objects (-1: none)
    // The table's scalars are separate from the objects of scalar_kind, so a full walk has to
    // visit both.
    const res_scalar_table* table;  // the fixed scalar table, or null
};

static class_kinds kinds_of(int result_class)
{
    switch (result_class) {
    case RES_TYPE_E: return {'e', NK_E_SCALAR, NK_E_MACRO, NK_E_MATRIX, &e_scalar_table};
    case RES_TYPE_S: return {'s', -1, NK_S_MACRO, -1, nullptr};
    default: break;
    }
    // The r() table counts only while its in-use flag is set; otherwise the null pointer makes
    // callers skip it and read the objects alone. The e() table has no such flag and is always
    // handed out, its count saying how much of it is filled.
    const res_scalar_table* t = (r_state_flags & RES_R_TABLE_IN_USE) ? &r_scalar_table : nullptr;
    return {'r', NK_R_SCALAR, NK_R_MACRO, NK_R_MATRIX, t};
}

static int lookup_in(int result_class, const char* name)
{
    // Each of these lookups overwrites res_found, which is how the caller gets at the value
    // afterwards.
    switch (result_class) {
    case RES_TYPE_E: return res_lookup_e(name);
    case RES_TYPE_S: return res_lookup_s(name);
    default: return res_lookup_r(name);
    }
}

// True when the estimation-sample marker "(e)" is a variable of the data.
static bool esample_exists()
{
    dataset* ds = ds_current;
    // Without a current dataset there is no marker, hence no e(sample).
    if (!ds) return false;
    for (int v = 0; v < ds->k; v++)
        if (strcmp(ds->names[v], "(e)") == 0) return true;
    return false;
}

static bool has_functions()
{
    // Both conditions are needed: a marker variable without current estimates does not make
    // e(sample) a result, nor do estimates whose marker is gone from the data.
    return est_kind_code != 0 && esample_exists();
}

static int print_in(uint8_t cls, const char* text)
{
    // The class is left set afterwards, so later output that names no class of its own inherits
    // it.
    out_msg_class = cls;
    return out_print_text(text);
}

// ---- labels and values ----

void res_list_label(char letter, const char* name, const char* sep)
{
    out_msg_class = OUT_TEXT;
    int len = (int)strlen(name);
    // Worked example: r(N) has a name of 1 character, so 18 blanks, the 4 characters of r(N) and
    // one blank fill 23 columns, and the separator lands in column 24.
    if (len <= LABEL_SHORT_MAX) {
        out_print_repeat(LABEL_SHORT_MAX + 2 - len, ' ');
        out_printf("%c(%s) %s ", letter, name, sep);
        return;
    }
    out_printf("  %c(%.*s\n", letter, LABEL_SHORT_MAX, name);
    out_printf("    %s)", name + LABEL_SHORT_MAX);
    // Counts the columns used on the second line: 4 blanks, the rest of the name and the closing
    // parenthesis. A name of 20 characters uses 4 + 3 + 1 = 8, so 15 blanks follow and the
    // separator again stands in column 24. When the rest already reaches that column, no padding
    // is added.
    int used = 4 + (len - LABEL_SHORT_MAX) + 1;
    if (used < LABEL_COLUMN) out_print_repeat(LABEL_COLUMN - used, ' ');
    out_printf("%s ", sep);
}

static int print_number(double v)
{
    // Must hold at least RES_NUMBER_TEXT_BYTES, the size res_number_text asks for.
    char num[48];
    res_number_text(v, num);
    print_in(OUT_RESULT, num);
    return out_newline();
}

static int print_macro_value(const char* text)
{
    // With a linesize of 80 the width is 51. The clamp keeps it between 10 and 246, so a very
    // narrow line still shows some text and w - 1 below stays positive.
    int w = g_set.linesize - MACRO_WIDTH_LESS;
    w = std::clamp(w, (int)MACRO_WIDTH_MIN, (int)MACRO_WIDTH_MAX);
    print_in(OUT_TEXT, "\"");
    int len = (int)strlen(text);
    out_msg_class = OUT_RESULT;
    if (len <= w) {
        out_print_text(text);
        print_in(OUT_TEXT, "\"");
    } else {
        // Text that is too long keeps its first w - 1 characters and ends in two dots before the
        // closing quote. At width 51, a text of 51 characters is shown whole and one of 52 is cut
        // to 50.
        std::string head(text, (size_t)(w - 1));
        out_print_text(head.c_str());
        print_in(OUT_TEXT, "..\"");
    }
    return out_newline();
}

// ---- listing by name ----

static std::string display_name(char letter, const char* name)
{
    // Gives the form the user types, such as r(mean), for messages and for the listing.
    return std::string(1, letter) + "(" + name + ")";
}

int res_list_named(int result_class, const std::vector<std::string>& names)
{
    const char letter = kinds_of(result_class).letter;
    // A first pass checks the names before anything is printed, so one bad name gives an error and
    // no partial listing. The syntax check comes before the lookup, so a malformed name is
    // reported as such and not as missing.
    for (const std::string& n : names) {
        int rc = name_check(n.c_str(), 1);
        if (rc) return rc;
        if (lookup_in(result_class, n.c_str()) == RES_FOUND_NONE)
            return rc_not_found(display_name(letter, n.c_str()).c_str());
    }
    for (const std::string& n : names) {
        if (g_break.pending) return g_break.pending;
        // The lookup is repeated because the first pass left res_found at the last name in the
        // list; the value read below must belong to this one.
        int found = lookup_in(result_class, n.c_str());
        std::string shown = display_name(letter, n.c_str());
        // Pads names shorter than 9 characters so that the signs line up. For r(N) that is 8
        // blanks; from 9 characters on there are none.
        int pad = 9 - (int)n.size();
        out_msg_class = OUT_TEXT;
        if (found == RES_FOUND_MATRIX) {
            out_printf("matrix %s\n", shown.c_str());
        } else if (found == RES_FOUND_SCALAR) {
            out_printf("scalar %s", shown.c_str());
            if (pad > 0) out_print_repeat(pad, ' ');
            out_print_text("=  ");
            print_number(res_found_as_number());
        } else {
            out_printf("local %s", shown.c_str());
            if (pad > 0) out_print_repeat(pad, ' ');
            out_print_text(": \"");
            // Since the first pass found every name, what is neither matrix nor scalar here is a
            // macro, and the found object's data is its text. It is printed whole, unlike in the
            // listing by category.
            print_in(OUT_RESULT, (const char*)res_found.obj);
            print_in(OUT_TEXT, "\"\n");
        }
    }
    return g_break.pending;
}

// ---- listing by category ----

// One category present in a listed class.
struct category_group {
    int category;       // the category
    bool scalars;       // the class has scalars of the category
    bool macros;        // ... macros
    bool matrices;      // ... matrices
    bool functions;     // ... functions (e(sample))
};

static category_group& group_of(std::vector<category_group>& groups, int category)
{
    // A linear search keeps one entry per category. The reference returned points into the vector,
    // so it is good only until the next category is added; callers set a flag through it at once.
    for (category_group& g : groups)
        if (g.category == category) return g;
    groups.push_back(category_group{category, false, false, false, false});
    return groups.back();
}

static std::vector<category_group> collect_groups(int result_class, const class_kinds& ck)
{
    std::vector<category_group> groups;
    if (result_class == RES_TYPE_S) {
        // One object is enough to know that the class is not empty, since s() has no categories to
        // tell apart.
        if (nobj_next(nullptr, nullptr, NK_S_MACRO, nullptr)) group_of(groups, RES_VISIBLE).macros = true;
        return groups;
    }
    if (ck.table)
        for (int i = 0; i < ck.table->count; i++) group_of(groups, ck.table->category[i]).scalars = true;
    // A walk starts with a null object and then passes the last one found. The second tag of each
    // object is its category.
    for (void* o = nobj_next(nullptr, nullptr, ck.scalar_kind, nullptr); o;
         o = nobj_next(o, nullptr, ck.scalar_kind, nullptr))
        group_of(groups, nobj_head(o)->tag2).scalars = true;
    for (void* o = nobj_next(nullptr, nullptr, ck.macro_kind, nullptr); o;
         o = nobj_next(o, nullptr, ck.macro_kind, nullptr))
        group_of(groups, nobj_head(o)->tag2).macros = true;
    for (void* o = nobj_next(nullptr, nullptr, ck.matrix_kind, nullptr); o;
         o = nobj_next(o, nullptr, ck.matrix_kind, nullptr))
        group_of(groups, nobj_head(o)->tag2).matrices = true;
    if (result_class == RES_TYPE_E) {
        // The estimation matrices are found through mat_est_find, not by the walk above. They
        // count as visible, so a class holding nothing else still gets a group and is listed.
        if (mat_est_find('b') || mat_est_find('V') || mat_est_find('C'))
            group_of(groups, RES_VISIBLE).matrices = true;
        if (has_functions()) group_of(groups, RES_VISIBLE).functions = true;
    }
    // Ascending order puts RES_VISIBLE (-1) in front, which res_list_class relies on. Categories
    // -1, 98, 1120 and 10000 would be printed in that order.
    std::sort(groups.begin(), groups.end(),
              [](const category_group& a, const category_group& b) { return a.category < b.category; });
    return groups;
}

static void print_title(int category)
{
    char title[160];
    char ver[16];
    switch (category) {
    // Visible results carry no heading.
    case RES_VISIBLE: return;
    case RES_HIDDEN:
        snprintf(title, sizeof title, "{title:Hidden; names and contents could change in future versions of Orvex}");
        break;
    case RES_HISTORICAL:
        snprintf(title, sizeof title, "{title:Historical; may exist only under version control}");
        break;
    default:
        // Categories in this range are versions times 100, so 1120 is shown as 11.2. Other numbers
        // without a case of their own are printed as they are.
        if (category >= 100 && category <= 9999)
            snprintf(title, sizeof title,
                     "{title:Historical; used before Orvex %s, may exist only under version control}",
                     res_category_text(category, ver));
        else
            snprintf(title, sizeof title, "{title:Category %d}", category);
        break;
    }
    out_msg_class = OUT_RESULT;
    out_newline();
    out_print_qmrk(title);
    out_newline();
}

static int print_group(int result_class, const class_kinds& ck, const category_group& g)
{
    print_title(g.category);
    if (g.scalars) {
        out_newline();
        print_in(OUT_TEXT, "scalars:\n");
        if (ck.table) {
            for (int i = 0; i < ck.table->count; i++) {
                // The table is in storing order with categories mixed, so each group passes over
                // the entries of the others.
                if (ck.table->category[i] != g.category) continue;
                res_list_label(ck.letter, ck.table->name[i], "=");
                out_print_text(" ");
                print_number(ck.table->value[i]);
            }
        }
        char name[NOBJ_NAME_MAX + 1];
        for (void* o = nobj_next(nullptr, name, ck.scalar_kind, nullptr); o;
             o = nobj_next(o, name, ck.scalar_kind, nullptr)) {
            if (nobj_head(o)->tag2 != g.category) continue;
            double v;
            // The object's data is the raw bytes of a double; copying them out avoids reading
            // through a cast pointer.
            memcpy(&v, o, sizeof v);
            res_list_label(ck.letter, name, "=");
            out_print_text(" ");
            print_number(v);
        }
        // A break is looked at only once the scalars are done, while the macro loop below tests
        // after every object.
        if (g_break.pending) return g_break.pending;
    }
    if (g.macros) {
        out_newline();
        print_in(OUT_TEXT, "macros:\n");
        char name[NOBJ_NAME_MAX + 1];
        for (void* o = nobj_next(nullptr, name, ck.macro_kind, nullptr); o;
             o = nobj_next(o, name, ck.macro_kind, nullptr)) {
            if (nobj_head(o)->tag2 == g.category) {
                res_list_label(ck.letter, name, ":");
                print_macro_value((const char*)o);
            }
            // Stands outside the category test, so a long run of macros from other categories can
            // still be interrupted.
            poll_step();
            if (g_break.pending) return g_break.pending;
        }
    }
    if (g.matrices) {
        // Matrices are listed by the matrix code, which gets the kind and the category; its return
        // code ends the whole listing.
        int rc = mat_list_results(ck.matrix_kind, g.category);
        if (rc) return rc;
    }
    if (g.functions && result_class == RES_TYPE_E && g.category == RES_VISIBLE) {
        out_newline();
        print_in(OUT_TEXT, "functions:\n");
        // e(sample) has no value to show, so a blank takes the separator's place.
        res_list_label(ck.letter, "sample", " ");
        out_newline();
    }
    return g_break.pending;
}

int res_list_class(int result_class, bool all)
{
    class_kinds ck = kinds_of(result_class);
    if (result_class == RES_TYPE_S) all = false;
    std::vector<category_group> groups = collect_groups(result_class, ck);
    if (groups.empty()) return 0;
    // Without all, only the front group can be the visible one. If the class holds only hidden or
    // historical results, nothing is printed and the return is still 0.
    if (!all) return groups.front().category == RES_VISIBLE ? print_group(result_class, ck, groups.front()) : 0;
    for (const category_group& g : groups) {
        int rc = print_group(result_class, ck, g);
        if (rc) return rc;
    }
    return 0;
}

// ---- names lists ----

// Appends a name; 1000 after its message when the list would reach the limit.
static int append_name(std::string* out, const char* name, size_t limit)
{
    // Counts the blank that goes before every name but the first. The test uses >= to leave room
    // for the closing NUL: with a limit of 10, a list of 5 characters takes a further name of 3
    // (total 9) but not one of 4.
    size_t add = strlen(name) + (out->empty() ? 0 : 1);
    if (out->size() + add >= limit) return rc_message(1000);
    if (!out->empty()) *out += ' ';
    *out += name;
    return 0;
}

int res_list_names(int item_type, int result_class, char* out)
{
    out[0] = '\0';
    size_t limit = (size_t)mem_macro_limit();
    std::string list;
    int rc = 0;
    class_kinds ck = kinds_of(result_class);
    bool re = result_class == RES_TYPE_R || result_class == RES_TYPE_E;
    char name[NOBJ_NAME_MAX + 1];
    // Adds the names of one kind and stops at the first that does not fit. nobj_next writes each
    // name into the shared buffer, and append_name copies it before the next step overwrites it.
    auto add_kind = [&](int kind) {
        for (void* o = nobj_next(nullptr, name, kind, nullptr); o && !rc; o = nobj_next(o, name, kind, nullptr))
            rc = append_name(&list, name, limit);
    };
    if (item_type == 1 && re) {
        if (ck.table)
            for (int i = 0; i < ck.table->count && !rc; i++) rc = append_name(&list, ck.table->name[i], limit);
        if (!rc) add_kind(ck.scalar_kind);
    } else if (item_type == 2 && (re || result_class == RES_TYPE_S)) {
        add_kind(ck.macro_kind);
    } else if (item_type == 3 && re) {
        if (result_class == RES_TYPE_E) {
            if (mat_est_find('b')) rc = append_name(&list, "b", limit);
            if (!rc && mat_est_find('V')) rc = append_name(&list, "V", limit);
            // Below version 11 the constraint matrix is left out of the list, so programs run
            // under an older version do not see Cns.
            if (!rc && kern_version >= NAMES_CNS_VERSION && mat_est_find('C')) rc = append_name(&list, "Cns", limit);
        }
        if (!rc) add_kind(ck.matrix_kind);
    } else if (item_type == 4 && result_class == RES_TYPE_E) {
        if (has_functions()) rc = append_name(&list, "sample", limit);
    }
    // Also runs after an error, so out then holds the names that did fit. append_name keeps the
    // list below the limit, so the NUL fits too.
    memcpy(out, list.c_str(), list.size() + 1);
    return rc;
}
