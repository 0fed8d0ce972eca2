// Stored results r(), e() and s(), the results held for a program level, the
// lookups behind r(name) and friends, and the end of a program level.
#include "kernel/system/results.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/base/names.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/matrix.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/sys_hooks.h"

// Keeps named results in four stores: r() and e(), each with a table of scalars that overflows
// into named objects, s(), which holds macros alone, and the results of the current program level,
// kept under object kinds counted from res_level_kind. Setters fill a store; a res_lookup function
// records its hit in the shared res_found, and the res_found functions read that slot, so they
// describe the latest lookup. At the end of a program of class 1, res_level_end hands the level's
// results on as r().
res_scalar_table r_scalar_table;
res_scalar_table e_scalar_table;
// RES_R_TABLE_IN_USE says that the r() table is being filled, RES_R_OBJECTS that r() kinds may
// hold objects. res_clear_r frees objects only under the second flag, so code that creates r()
// objects has to raise it.
uint8_t r_state_flags = 0;
// A table hit keeps an index and an object hit a pointer. Neither outlives a change to its store:
// table_drop shifts later entries, and freeing the object leaves the pointer dangling.
res_found_slot res_found = {RES_FT_NONE, 0, nullptr};
double res_legacy[RES_LEGACY_SLOTS];

static const char k_prefix_e[] = "S_E_";
enum { PREFIX_E_LEN = 4 };

// ---- helpers ----

static void* make_scalar(const char* name, int kind, double value, int category)
{
    return nobj_create_copy(name, kind, 0, (int)sizeof value, -1, category, &value);
}

static void* make_macro(const char* name, int kind, const char* text, int category)
{
    // The size counts the terminating zero, so "abc" is stored as 4 bytes.
    int size = (int)strlen(text) + 1;
    return nobj_create_copy(name, kind, size, size, -1, category, text);
}

static double obj_double(const void* obj)
{
    double v;
    memcpy(&v, obj, sizeof v);
    return v;
}

static int obj_category(void* obj)
{
    return nobj_head(obj)->tag2;
}

static void drop_named(const char* name, int kind)
{
    nobj_free(nobj_find_quiet(name, kind));
}

// Drops a matrix object of the name and its two stripes.
static void drop_matrix(const char* name, int kind, int row_kind, int col_kind)
{
    void* m = nobj_find_quiet(name, kind);
    // Without a matrix of this name the stripes are left alone, even if some exist under it.
    if (!m) return;
    nobj_free(m);
    stripe_delete(name, row_kind);
    stripe_delete(name, col_kind);
}

// Every object of a kind whose name begins with the estimation prefix.
static void drop_prefixed(int kind, bool matrix)
{
    // Names are collected first and dropped after the walk, because nobj_next continues from the
    // current object and could not do so once that object was freed.
    std::vector<std::string> names;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, kind, nullptr); o; o = nobj_next(o, name, kind, nullptr))
        if (strncmp(name, k_prefix_e, PREFIX_E_LEN) == 0) names.push_back(name);
    for (const std::string& n : names) {
        if (matrix) drop_matrix(n.c_str(), kind, NK_MATRIX_ROWS, NK_MATRIX_COLS);
        else drop_named(n.c_str(), kind);
    }
}

static void table_drop(res_scalar_table* t, int i)
{
    // Later entries move down one slot, which keeps the order of storing. Dropping slot 1 of 4
    // moves slot 2 to 1 and slot 3 to 2 and leaves a count of 3.
    for (int j = i + 1; j < t->count; j++) {
        memcpy(t->name[j - 1], t->name[j], RES_NAME_BYTES);
        t->value[j - 1] = t->value[j];
        t->category[j - 1] = t->category[j];
    }
    t->count--;
}

static int table_find(const res_scalar_table* t, const char* name)
{
    // The first match wins. The table setters append without looking for the name, so of two
    // entries with one name the older is found until it is dropped.
    for (int i = 0; i < t->count; i++)
        if (strcmp(t->name[i], name) == 0) return i;
    return -1;
}

// Writing slot i also makes it the last one, since the count becomes i + 1. Callers pass the
// current count to append, or 0 to start the table afresh, and i must be below RES_TABLE_SLOTS. A
// name longer than RES_NAME_BYTES - 1 is cut.
static void table_put(res_scalar_table* t, int i, const char* name, double value, int category)
{
    snprintf(t->name[i], RES_NAME_BYTES, "%s", name);
    t->value[i] = value;
    t->category[i] = category;
    t->count = i + 1;
}

// Turns a table into objects of a kind; 950 (table unchanged) when one cannot be made.
static int table_to_objects(res_scalar_table* t, int kind)
{
    std::vector<void*> made;
    for (int i = 0; i < t->count; i++) {
        void* o = make_scalar(t->name[i], kind, t->value[i], t->category[i]);
        if (!o) {
            // The table is emptied only after every object exists. If the third of five cannot be
            // made, the first two are freed again and all five entries stay in the table.
            for (size_t j = made.size(); j-- > 0;) nobj_free(made[j]);
            return RC_NO_MEMORY;
        }
        made.push_back(o);
    }
    t->count = 0;
    return 0;
}

void res_reset_all()
{
    // The forced clear frees r() objects whatever r_state_flags says. The memsets then wipe the
    // names and values that an ordinary clear leaves behind beyond the count, and resetting
    // res_found drops a pointer that may lead to a freed object.
    res_clear_r_force();
    res_clear_e();
    res_clear_s();
    memset(&r_scalar_table, 0, sizeof r_scalar_table);
    memset(&e_scalar_table, 0, sizeof e_scalar_table);
    r_state_flags = 0;
    res_found = res_found_slot{RES_FT_NONE, 0, nullptr};
}

// ---- r() ----

static void free_r_kinds()
{
    static const int kinds[] = {NK_R_SCALAR, NK_R_MACRO, NK_R_MATRIX, NK_R_ROWS,
                                NK_R_COLS,   NK_R_ROW_PARTS, NK_R_COL_PARTS};
    for (int k : kinds) nobj_free_kind(k);
}

void res_clear_r()
{
    chg_mark(CHG_R_RESULTS);
    // Results that fitted the table need no walk through the object kinds, which keeps the common
    // clear cheap.
    if (r_state_flags & RES_R_OBJECTS) free_r_kinds();
    r_scalar_table.count = 0;
    // With the in-use flag gone, the next res_set_r_scalar starts again at slot 0.
    r_state_flags = 0;
}

// Frees the r() kinds without consulting RES_R_OBJECTS, for callers that cannot rely on the flag.
// The price is a pass over all seven kinds each time.
void res_clear_r_force()
{
    chg_mark(CHG_R_RESULTS);
    free_r_kinds();
    r_scalar_table.count = 0;
    r_state_flags = 0;
}

void res_clear_r_all()
{
    res_clear_r();
    for (double& slot : res_legacy) slot = MISSING_DOT;
}

int res_set_r_scalar(double value, const char* name, int category)
{
    chg_mark(CHG_R_RESULTS);
    int i;
    // There are three cases: the first scalar after a clear takes slot 0, later ones append, and
    // once RES_TABLE_SLOTS entries are stored the rest become NK_R_SCALAR objects. The lookups
    // search both places, so callers need not know where a scalar went.
    if (!(r_state_flags & RES_R_TABLE_IN_USE)) {
        r_state_flags |= RES_R_TABLE_IN_USE;
        i = 0;
    } else if (r_scalar_table.count < RES_TABLE_SLOTS) {
        i = r_scalar_table.count;
    } else {
        r_state_flags |= RES_R_OBJECTS;
        return make_scalar(name, NK_R_SCALAR, value, category) ? 0 : RC_NO_MEMORY;
    }
    table_put(&r_scalar_table, i, name, value, category);
    return 0;
}

int res_set_r_macro(const char* name, const char* text, int category)
{
    chg_mark(CHG_R_RESULTS);
    // An empty text stores nothing and still succeeds; a macro already held under the name is not
    // removed here.
    if (!text || !*text) return 0;
    r_state_flags |= RES_R_OBJECTS;
    return make_macro(name, NK_R_MACRO, text, category) ? 0 : RC_NO_MEMORY;
}

void res_drop_r_scalar(const char* name)
{
    chg_mark(CHG_R_RESULTS);
    // A table entry ends the search. Only when the table has none are the objects tried, and then
    // a macro or matrix of the name goes as well as a scalar.
    if (r_state_flags & RES_R_TABLE_IN_USE) {
        int i = table_find(&r_scalar_table, name);
        if (i >= 0) {
            table_drop(&r_scalar_table, i);
            return;
        }
    }
    drop_named(name, NK_R_SCALAR);
    drop_named(name, NK_R_MACRO);
    drop_matrix(name, NK_R_MATRIX, NK_R_ROWS, NK_R_COLS);
}

int res_r_table_to_objects()
{
    return table_to_objects(&r_scalar_table, NK_R_SCALAR);
}

void res_debug_dump()
{
    out_printf("retval_flag = %d  local_retval_n = %d\n", r_state_flags, r_scalar_table.count);
    for (int i = 0; i < r_scalar_table.count; i++) {
        char num[48];
        fmt_g_best(r_scalar_table.value[i], 18, num, RES_NUMBER_TEXT_BYTES);
        out_printf("%d. (%d)  |%s| %18s\n", i, r_scalar_table.category[i], r_scalar_table.name[i], num);
    }
}

// ---- e() ----

void res_clear_e()
{
    chg_mark(CHG_E_RESULTS);
    est_kind_code = 0;
    est_flag = 0;
    e_scalar_table.count = 0;
    static const int kinds[] = {NK_EST_RESULT, NK_EST_STRIPES, NK_EST_PARTS,   NK_EST_VALUE_LABEL,
                                NK_E_SCALAR,   NK_E_MACRO,     NK_E_MATRIX,    NK_E_ROWS,
                                NK_E_ROW_PARTS, NK_E_COLS,     NK_E_COL_PARTS};
    // Unlike r(), e() has no flag telling whether objects exist, so its kinds are freed on every
    // clear.
    for (int k : kinds) nobj_free_kind(k);
    // Estimation results also live outside the e() kinds, as globals, scalars and matrices named
    // S_E_ and something more. They go too, or old estimates would still be visible under those
    // names.
    drop_prefixed(NK_GLOBAL, false);
    drop_prefixed(NK_SCALAR, false);
    drop_prefixed(NK_MATRIX, true);
}

// Matrices, the estimation internals and the S_E_ objects survive this narrower clear.
void res_clear_e_scalars_macros()
{
    chg_mark(CHG_E_RESULTS);
    e_scalar_table.count = 0;
    nobj_free_kind(NK_E_SCALAR);
    nobj_free_kind(NK_E_MACRO);
}

// Touches only the internal estimation objects and their two state variables; what res_lookup_e
// can find is unchanged.
void res_clear_e_internals()
{
    chg_mark(CHG_E_RESULTS);
    est_kind_code = 0;
    est_flag = 0;
    nobj_free_kind(NK_EST_RESULT);
    nobj_free_kind(NK_EST_STRIPES);
    nobj_free_kind(NK_EST_PARTS);
}

int res_set_e_scalar(const char* name, double value, int category)
{
    chg_mark(CHG_E_RESULTS);
    // The count alone decides here, since the e() table has no in-use flag: a count of 0 simply
    // means that the next scalar goes to slot 0.
    if (e_scalar_table.count < RES_TABLE_SLOTS) {
        table_put(&e_scalar_table, e_scalar_table.count, name, value, category);
        return 0;
    }
    return make_scalar(name, NK_E_SCALAR, value, category) ? 0 : RC_NO_MEMORY;
}

int res_set_e_macro(const char* name, const char* text, int category)
{
    chg_mark(CHG_E_RESULTS);
    if (!text || !*text) return 0;
    return make_macro(name, NK_E_MACRO, text, category) ? 0 : RC_NO_MEMORY;
}

void res_drop_e_scalar(const char* name)
{
    chg_mark(CHG_E_RESULTS);
    int i = table_find(&e_scalar_table, name);
    if (i >= 0) {
        table_drop(&e_scalar_table, i);
        return;
    }
    drop_named(name, NK_E_SCALAR);
    drop_named(name, NK_E_MACRO);
    drop_matrix(name, NK_E_MATRIX, NK_E_ROWS, NK_E_COLS);
}

int res_replace_e_scalar(const char* name, double value, int category)
{
    // Dropping first prevents a second entry of the same name, whose older value table_find would
    // return. The replaced scalar therefore moves to the end of the table. If storing then fails,
    // the old value is already gone.
    res_drop_e_scalar(name);
    return res_set_e_scalar(name, value, category);
}

int res_e_table_to_objects()
{
    return table_to_objects(&e_scalar_table, NK_E_SCALAR);
}

char* res_e_macro_text(const char* name, int n, char* buf)
{
    // With no room even for the terminating zero, buf is returned unwritten. Otherwise it always
    // ends in a zero: a missing macro gives an empty text, and a long one is cut to n - 1 bytes.
    if (n <= 0) return buf;
    const char* t = (const char*)nobj_find_quiet(name, NK_E_MACRO);
    snprintf(buf, (size_t)n, "%s", t ? t : "");
    return buf;
}

double res_e_scalar_value(const char* name)
{
    // Searches in the order of res_lookup_e but leaves res_found alone, so a lookup made earlier
    // by the caller stays valid.
    int i = table_find(&e_scalar_table, name);
    if (i >= 0) return e_scalar_table.value[i];
    void* o = nobj_find_quiet(name, NK_E_SCALAR);
    return o ? obj_double(o) : MISSING_DOT;
}

// ---- the globals S_E_vce, S_E_cvn and S_E_cn ----

// Estimation results keep these global macros beside e(); they are stored as
// the macro module stores globals: a named object of kind NK_GLOBAL holding
// the text.

static void drop_global(const char* name)
{
    void* obj = nobj_find_quiet(name, NK_GLOBAL);
    if (obj) nobj_free(obj);
}

// Sets a global (an empty text drops it): 0 or 950.
static int set_global(const char* name, const char* text)
{
    const std::string copy = text;  // the text may be the old value, which storing frees
    if (copy.empty()) {
        drop_global(name);
        return 0;
    }
    const int bytes = (int)copy.size() + 1;
    void* obj = nobj_reuse(name, NK_GLOBAL, bytes, bytes, -1, -1);
    if (!obj) return RC_NO_MEMORY;
    memcpy(obj, copy.c_str(), (size_t)bytes);
    return 0;
}

// Adds a global without looking for one of that name (an empty text adds
// nothing): 0 or 950.
static int add_global(const char* name, const char* text)
{
    const int bytes = (int)strlen(text) + 1;
    // One byte is just the terminating zero, that is, an empty text.
    if (bytes == 1) return 0;
    void* obj = nobj_create(name, NK_GLOBAL, bytes, bytes);
    if (!obj) return RC_NO_MEMORY;
    memcpy(obj, text, (size_t)bytes);
    return 0;
}

int res_set_e_vcetype(const char* text)
{
    chg_mark(CHG_E_RESULTS);
    // The global is stored first, so running out of memory here leaves e(vcetype) as it was. An
    // empty text removes both copies: set_global drops the global, and res_set_e_macro stores
    // nothing after the drop.
    int rc = set_global("S_E_vce", text);
    if (rc) return rc;
    res_drop_e_scalar("vcetype");
    return res_set_e_macro("vcetype", text, RES_VISIBLE);
}

void res_drop_e_clustvar()
{
    chg_mark(CHG_E_RESULTS);
    drop_global("S_E_cvn");
    res_drop_e_scalar("clustvar");
}

// Neither store removes an earlier value, so res_drop_e_clustvar has to come first when one may
// exist.
int res_set_e_clustvar(const char* text)
{
    chg_mark(CHG_E_RESULTS);
    int rc = add_global("S_E_cvn", text);
    if (rc) return rc;
    return res_set_e_macro("clustvar", text, RES_VISIBLE);
}

void res_drop_e_n_clust()
{
    chg_mark(CHG_E_RESULTS);
    res_drop_e_scalar("N_clust");
    drop_global("S_E_cn");
}

// Keeps the count twice: for n = 25, e(N_clust) holds the number 25 and S_E_cn the text "25". Both
// are appended, so an earlier pair is removed with res_drop_e_n_clust beforehand. When only the
// global fails, the scalar stays set.
int res_set_e_n_clust(int n)
{
    chg_mark(CHG_E_RESULTS);
    int rc = res_set_e_scalar("N_clust", (double)n, RES_VISIBLE);
    if (rc) return rc;
    char text[16];
    snprintf(text, sizeof text, "%d", n);
    return add_global("S_E_cn", text);
}

// ---- s() ----

void res_clear_s()
{
    nobj_free_kind(NK_S_MACRO);
}

int res_set_s_macro(const char* name, const char* text)
{
    // The drop precedes the test for an empty text, so setting a name to nothing deletes it, which
    // the r() and e() macro setters do not do.
    drop_named(name, NK_S_MACRO);
    if (!text || !*text) return 0;
    return make_macro(name, NK_S_MACRO, text, RES_VISIBLE) ? 0 : RC_NO_MEMORY;
}

// ---- level results ----


int res_level_kind()
{
    // The hook supplies the base kind of the current level; without one, NK_LOCAL_BASE serves. The
    // level functions ask anew on each call, so the same name leads to other objects once the
    // level changes.
    return g_sys_hooks.res_local_kind ? g_sys_hooks.res_local_kind() : NK_LOCAL_BASE;
}

void res_clear_level()
{
    int L = res_level_kind();
    for (int off : {RES_LEVEL_SCALAR, RES_LEVEL_MACRO, RES_LEVEL_MATRIX, RES_LEVEL_COLS,
                    RES_LEVEL_COL_PARTS, RES_LEVEL_ROWS, RES_LEVEL_ROW_PARTS})
        nobj_free_kind(L + off);
}

void res_drop_level(const char* name)
{
    int L = res_level_kind();
    drop_named(name, L + RES_LEVEL_SCALAR);
    drop_named(name, L + RES_LEVEL_MACRO);
    drop_named(name, L + RES_LEVEL_MATRIX);
    // The stripes go whether or not a matrix was found, unlike in drop_matrix.
    stripe_delete(name, L + RES_LEVEL_ROWS);
    stripe_delete(name, L + RES_LEVEL_COLS);
}

int res_set_level_scalar(const char* name, int category, double value)
{
    // A name stands for one thing per level: storing a scalar removes a macro or matrix of that
    // name, so the search order of the lookup cannot hide the new value.
    res_drop_level(name);
    return make_scalar(name, res_level_kind() + RES_LEVEL_SCALAR, value, category) ? 0 : RC_NO_MEMORY;
}

int res_set_level_macro(const char* name, const char* text, int category)
{
    // Since the drop comes first, an empty text leaves the level with nothing under this name.
    res_drop_level(name);
    if (!text || !*text) return 0;
    return make_macro(name, res_level_kind() + RES_LEVEL_MACRO, text, category) ? 0 : RC_NO_MEMORY;
}

int res_add_r_to_level()
{
    int L = res_level_kind();
    if (r_state_flags & RES_R_TABLE_IN_USE) {
        for (int i = 0; i < r_scalar_table.count; i++) {
            // A value the level already has wins over r(). With N = 5 at the level and N = 8, mean
            // = 2 in the r() table, the level ends with N = 5 and mean = 2. The test goes through
            // res_lookup_level and so overwrites res_found.
            if (res_lookup_level(r_scalar_table.name[i]) != RES_FOUND_NONE) continue;
            if (res_set_level_scalar(r_scalar_table.name[i], r_scalar_table.category[i],
                                     r_scalar_table.value[i]))
                return RC_NO_MEMORY;
        }
    }
    // Objects change store by whole kinds. The stripes and their parts are kinds of their own and
    // must move along, or a matrix would lose its row and column names.
    if (r_state_flags & RES_R_OBJECTS) {
        nobj_move_kind(NK_R_SCALAR, L + RES_LEVEL_SCALAR);
        nobj_move_kind(NK_R_MACRO, L + RES_LEVEL_MACRO);
        nobj_move_kind(NK_R_MATRIX, L + RES_LEVEL_MATRIX);
        nobj_move_kind(NK_R_COLS, L + RES_LEVEL_COLS);
        nobj_move_kind(NK_R_ROWS, L + RES_LEVEL_ROWS);
        nobj_move_kind(NK_R_COL_PARTS, L + RES_LEVEL_COL_PARTS);
        nobj_move_kind(NK_R_ROW_PARTS, L + RES_LEVEL_ROW_PARTS);
    }
    res_clear_r();
    poll_step();
    // The transfer is complete by now; a nonzero result here means a pending break.
    return g_break.pending;
}

// ---- lookups ----

int res_lookup_kinds(const char* name, int scalar_kind, int macro_kind, int matrix_kind)
{
    // Resetting first keeps a failed lookup from leaving the previous hit for the res_found
    // functions to read.
    res_found = res_found_slot{RES_FT_NONE, 0, nullptr};
    const struct {
        int kind, type, code;
    } order[] = {{scalar_kind, RES_FT_SCALAR, RES_FOUND_SCALAR},
                 {macro_kind, RES_FT_MACRO, RES_FOUND_MACRO},
                 {matrix_kind, RES_FT_MATRIX, RES_FOUND_MATRIX}};
    // The first match decides, in the order scalar, macro, matrix. A negative kind is skipped,
    // which is how res_lookup_s limits the search to macros.
    for (const auto& o : order) {
        if (o.kind < 0) continue;
        void* obj = nobj_find(name, o.kind, nullptr);
        if (!obj) continue;
        res_found = res_found_slot{o.type, 0, obj};
        return o.code;
    }
    return RES_FOUND_NONE;
}

int res_lookup_r(const char* name)
{
    // The table comes before the objects because scalars go there first. A hit in it is reported
    // as RES_FOUND_SCALAR, the same code as for a scalar object; only res_found.type tells them
    // apart.
    if (r_state_flags & RES_R_TABLE_IN_USE) {
        int i = table_find(&r_scalar_table, name);
        if (i >= 0) {
            res_found = res_found_slot{RES_FT_R_TABLE, i, nullptr};
            return RES_FOUND_SCALAR;
        }
    }
    return res_lookup_kinds(name, NK_R_SCALAR, NK_R_MACRO, NK_R_MATRIX);
}

int res_lookup_e(const char* name)
{
    int i = table_find(&e_scalar_table, name);
    if (i >= 0) {
        res_found = res_found_slot{RES_FT_E_TABLE, i, nullptr};
        return RES_FOUND_SCALAR;
    }
    return res_lookup_kinds(name, NK_E_SCALAR, NK_E_MACRO, NK_E_MATRIX);
}

int res_lookup_s(const char* name)
{
    return res_lookup_kinds(name, -2, NK_S_MACRO, -2);
}

int res_lookup_level(const char* name)
{
    int L = res_level_kind();
    return res_lookup_kinds(name, L + RES_LEVEL_SCALAR, L + RES_LEVEL_MACRO, L + RES_LEVEL_MATRIX);
}

int res_lookup_by_type(int type, const char* name)
{
    switch (type) {
    case RES_TYPE_R: return res_lookup_r(name);
    case RES_TYPE_RETURN: return res_lookup_level(name);
    case RES_TYPE_E: return res_lookup_e(name);
    case RES_TYPE_S: return res_lookup_s(name);
    default: break;
    }
    // An unknown type counts as a failed lookup, so res_found must not keep an older hit.
    res_found = res_found_slot{RES_FT_NONE, 0, nullptr};
    return RES_FOUND_NONE;
}

// The value of a scalar found last; false for any other type.
static bool found_value(double* out)
{
    switch (res_found.type) {
    case RES_FT_R_TABLE: *out = r_scalar_table.value[res_found.index]; return true;
    case RES_FT_E_TABLE: *out = e_scalar_table.value[res_found.index]; return true;
    case RES_FT_SCALAR: *out = obj_double(res_found.obj); return true;
    default: return false;
    }
}

void res_found_as_text(char* buf, int cap)
{
    if (cap <= 0) return;
    buf[0] = '\0';
    double v;
    if (found_value(&v)) {
        char num[48];
        res_number_text(v, num);
        snprintf(buf, (size_t)cap, "%s", num);
    } else if (res_found.type == RES_FT_MACRO) {
        // The length includes the terminating zero. For "abc" n is 4 and the whole text is copied;
        // with cap 3, n becomes 3 and the last byte is overwritten by a zero, which gives "ab".
        int n = nobj_head(res_found.obj)->value;
        if (n > cap) n = cap;
        if (n > 0) {
            memcpy(buf, res_found.obj, (size_t)n);
            buf[n - 1] = '\0';
        }
    } else if (res_found.type == RES_FT_MATRIX) {
        snprintf(buf, (size_t)cap, "matrix");
    }
}

double res_found_as_number()
{
    double v;
    return found_value(&v) ? v : MISSING_DOT;
}

// Returns 0 on success and 1 on failure, the reverse of found_value. A macro counts as a number
// when its text converts, so "12.5" gives 12.5; a matrix or an empty res_found fails.
int res_found_to_double(double* out)
{
    if (found_value(out)) return 0;
    if (res_found.type != RES_FT_MACRO) return 1;
    char text[244];
    snprintf(text, sizeof text, "%s", (const char*)res_found.obj);
    return str_to_double(text, out, 0) ? 1 : 0;
}

int res_found_category()
{
    switch (res_found.type) {
    case RES_FT_R_TABLE: return r_scalar_table.category[res_found.index];
    case RES_FT_E_TABLE: return e_scalar_table.category[res_found.index];
    case RES_FT_SCALAR:
    case RES_FT_MACRO: return obj_category(res_found.obj);
    // Matrices end here too, as does a lookup that found nothing.
    default: return RES_NO_CATEGORY;
    }
}

// buf must hold at least RES_NUMBER_TEXT_BYTES bytes.
char* res_number_text(double value, char* buf)
{
    return fmt_g_best(value, 18, buf, RES_NUMBER_TEXT_BYTES);
}

// ---- program levels ----

void res_level_drop_tempvars(int32_t start_counter)
{
    dataset* ds = ds_current;
    // An unchanged counter means that no temporary name was given out since start_counter, so the
    // scan over all variables can be skipped.
    if (g_tempname.name_counter == start_counter || !ds || ds->k <= 0) return;
    std::vector<uint8_t> marks((size_t)ds->k, 0);
    bool any = false;
    for (int v = 0; v < ds->k; v++) {
        if (file_is_tempname(ds->names[v], start_counter)) {
            marks[(size_t)v] = 1;
            any = true;
        }
    }
    // Variables are marked first and dropped in one call, so the indices stay valid during the
    // scan.
    if (any) ds_drop_marked_vars(ds, marks.data(), 1);
}

void res_level_drop_tempobjs(int32_t start_counter, int kind)
{
    // Matches are gathered before anything is freed, because the walk needs each object to reach
    // the next one.
    std::vector<void*> drop;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, kind, nullptr); o; o = nobj_next(o, name, kind, nullptr))
        if (file_is_tempname(name, start_counter)) drop.push_back(o);
    for (void* o : drop) nobj_free(o);
}

// Moves a level kind to an r() kind when it holds objects; true when it did.
static bool move_if_any(int from, int to)
{
    // The walk is asked only for a first object; its name is not needed, hence the null buffer.
    if (!nobj_next(nullptr, nullptr, from, nullptr)) return false;
    nobj_move_kind(from, to);
    return true;
}

namespace {

// What an r-class program returned at level kind L becomes r().
[[gnu::noinline]] void level_returns_to_r(int L)
{
    // r() takes what the program returned (res_clear_r_force marks it).
    res_clear_r_force();
    bool moved = move_if_any(L + RES_LEVEL_SCALAR, NK_R_SCALAR);
    // The call stands left of the ||. The other way round, a scalar moved earlier would
    // short-circuit the expression and leave the macros behind.
    moved = move_if_any(L + RES_LEVEL_MACRO, NK_R_MACRO) || moved;
    if (move_if_any(L + RES_LEVEL_MATRIX, NK_R_MATRIX)) {
        moved = true;
        nobj_move_kind(L + RES_LEVEL_ROWS, NK_R_ROWS);
        nobj_move_kind(L + RES_LEVEL_COLS, NK_R_COLS);
        nobj_move_kind(L + RES_LEVEL_ROW_PARTS, NK_R_ROW_PARTS);
        nobj_move_kind(L + RES_LEVEL_COL_PARTS, NK_R_COL_PARTS);
    }
    // The moved results are all objects, so the table stays out of use. Without RES_R_OBJECTS the
    // next res_clear_r would leave them in place.
    r_state_flags = moved ? RES_R_OBJECTS : 0;
}

// The objects under the temporary names a frame gave from start_counter.
[[gnu::noinline]] void level_drops_tempobjs(int32_t start_counter)
{
    // Stripes and their parts are kinds of their own, so each is searched for temporary names
    // separately from the matrices.
    for (int k : {(int)NK_PODAZAZO, (int)NK_MATRIX, (int)NK_MATRIX_COLS, (int)NK_MATRIX_ROWS,
                  (int)NK_MATRIX_COL_PARTS, (int)NK_MATRIX_ROW_PARTS, (int)NK_SCALAR,
                  (int)NK_VALUE_LABEL})
        res_level_drop_tempobjs(start_counter, k);
}

}  // namespace

[[gnu::hot]] void res_level_end(int32_t start_counter, int prog_class)
{
    int L = res_level_kind();
    // A parked kind holds the argument locals kept for the next frame at
    // this level (frames.cpp); the level's end leaves them.
    if (!nobj_kind_parked(L)) nobj_free_kind(L);
    // The results must move to r() before the sweep below, which frees whatever is still stored
    // under the level's kinds. For any other class, r() stays as it is and the level's results are
    // freed.
    if (prog_class == 1) level_returns_to_r(L);
    // Whatever the level still holds ends with it, so that no later program
    // at this level sees it.
    nobj_free_kinds_stepped(L + RES_LEVEL_SCALAR, RES_LEVEL_STEP, RES_LEVEL_KINDS);
    // Saves a walk over eight kinds for a program that used no temporary names. Temporary
    // variables are not handled here but in res_level_drop_tempvars.
    if (g_tempname.name_counter != start_counter) level_drops_tempobjs(start_counter);
}

// ---- categories ----

int res_parse_version(const char* text, int* dest, int quiet)
{
    // A version becomes major * 100 plus a two-digit minor: "9" gives 900, "11.5" gives 1150 and
    // "11.05" gives 1105. On failure *dest is not written; quiet returns the code without going
    // through rc_message.
    auto fail = [quiet]() { return quiet ? RC_SYNTAX : rc_message(RC_SYNTAX); };
    while (*text == ' ') text++;
    size_t len = strlen(text);
    while (len > 0 && text[len - 1] == ' ') len--;
    // The length test also protects buf, which has room for RES_VERSION_TEXT_MAX characters and
    // the zero.
    if (len == 0 || len > RES_VERSION_TEXT_MAX) return fail();
    char buf[RES_VERSION_TEXT_MAX + 1];
    memcpy(buf, text, len);
    buf[len] = '\0';
    char* dot = strchr(buf, '.');
    const char* minor = "";
    if (dot) {
        *dot = '\0';
        minor = dot + 1;
    }
    int major = 0;
    if (str_to_int(buf, &major) != 0 || major < 1 || major > 12) return fail();
    int result = major * 100;
    size_t ml = strlen(minor);
    if (ml > 0) {
        int m = 0;
        if (ml > 2 || str_to_int(minor, &m) != 0) return fail();
        // A single digit means tenths, so "5" becomes 50 while "05" stays 5.
        if (ml == 1) m *= 10;
        // Two characters may still be a sign and a digit, such as "-5", so the range is tested as
        // well.
        if (m < 0 || m > 99) return fail();
        result += m;
    }
    *dest = result;
    return 0;
}

char* res_category_text(int category, char* buf)
{
    // buf needs 16 bytes. A category that is neither a named one nor within 100 to 9999 leaves the
    // text empty.
    buf[0] = '\0';
    if (category == RES_VISIBLE) strcpy(buf, "visible");
    else if (category == RES_HIDDEN) strcpy(buf, "hidden");
    else if (category == RES_HISTORICAL) strcpy(buf, "historical");
    else if (category >= 100 && category <= 9999) {
        int minor = category % 100;
        // Two digits unless the minor number is whole tenths, so the text reads
        // back as the same version (1105 is "11.05", 1150 "11.5").
        if (minor == 0) snprintf(buf, 16, "%d", category / 100);
        else if (minor % 10 == 0) snprintf(buf, 16, "%d.%d", category / 100, minor / 10);
        else snprintf(buf, 16, "%d.%02d", category / 100, minor);
    }
    return buf;
}
