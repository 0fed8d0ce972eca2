// Views onto the dataset: reading and writing their cells, the op.var records
// of views with time-series operated columns, renumbering after a variable is
// dropped, and variable numbers by name.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/expr/expr_services.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/view_rows.h"
#include "vima/vm/vm_regs.h"
#include "kernel/expr/expr_hooks.h"

namespace {

// Cell access translates a row and column, through the 32-bit numbers in the view's data block,
// into an observation and a variable of ds_current, and does so on each call, so a view follows
// the current dataset. The helpers return 0 for a position outside it; reads then give missing or
// an empty string, and writes do nothing. Views with operated columns also keep, ahead of those
// numbers, a pointer to a counted record that several views can share. Such a record is attached,
// refreshed while stale, and freed when its last use is released. The functions that walk all
// values keep stored numbers and records consistent when the dataset changes.
bool is_opvar(const value_object* v) { return v->rep == VM_REP_OPRANGE || v->rep == VM_REP_OPLIST; }

// The 32-bit numbers of a view: cols variable (or column) numbers, then the
// first observation or the observation list.
int32_t* view_ints(const value_object* v)
{
    // Operated views start with the record pointer, so their numbers begin VM_OPVAR_REF_BYTES
    // further on.
    return (int32_t*)((char*)v->data + (is_opvar(v) ? VM_OPVAR_REF_BYTES : 0));
}

// The observation of row i, or 0 when outside the current dataset.
int64_t view_obs(const value_object* v, int i)
{
    const dataset* ds = ds_current;
    if (!ds || !v->data) return 0;
    const int32_t* n = view_ints(v);
    // A range stores only its first observation: with cols 2 and numbers 3, 5, 10, row 4 is
    // observation 10 + 4 = 14. A list stores one number per row after the columns. The sum is
    // widened first so that it cannot overflow 32 bits.
    int64_t obs = (v->rep == VM_REP_RANGE || v->rep == VM_REP_OPRANGE) ? (int64_t)n[v->cols] + i
                                                                          : (int64_t)n[v->cols + i];
    return obs >= 1 && obs <= ds->n ? obs : 0;
}

// The variable of column j of a range or list view, or 0 when outside the dataset.
int view_var(const value_object* v, int j)
{
    const dataset* ds = ds_current;
    // Operated views are refused because their numbers index columns of the record's list, not
    // dataset variables.
    if (!ds || !v->data || is_opvar(v)) return 0;
    int var = view_ints(v)[j];
    return var >= 1 && var <= ds->k ? var : 0;
}

}  // namespace

vm_opvar* vm_view_opvar(const value_object* v)
{
    if (!is_opvar(v) || !v->data) return nullptr;
    vm_opvar* rec;
    // The pointer is stored as raw bytes at the start of the data block, so it is copied out
    // rather than read through a cast.
    memcpy(&rec, v->data, sizeof rec);
    return rec;
}

int64_t vm_view_obs(const value_object* v, int64_t i)
{
    if (!vm_is_view(v) || i < 0 || i >= v->rows) return 0;
    return view_obs(v, (int)i);
}

// True only when the view shows each column of its list once and in order: for a list of 3
// columns, numbers 0, 1, 2 pass and 0, 2, 1 do not.
bool vm_view_whole_opvars(const value_object* v)
{
    const vm_opvar* rec = vm_view_opvar(v);
    if (!rec || !rec->list || rec->list->ncols != v->cols) return false;
    const int32_t* n = view_ints(v);
    for (int j = 0; j < v->cols; ++j)
        if (n[j] != j) return false;
    return true;
}

static void set_opvar(value_object* v, vm_opvar* rec) { memcpy(v->data, &rec, sizeof rec); }

// The data block must already exist, since the record pointer is written into it. On allocation
// failure the view is unchanged and the list is not freed here.
int vm_view_attach_opvars(value_object* v, fv_varlist* list)
{
    auto* rec = (vm_opvar*)mem_alloc(sizeof(vm_opvar));
    if (!rec) return vm_set_error(VM_E_NOMEM);
    rec->list = list;
    rec->uses = 1;
    // Only time-series operators need the dataset's time settings: a view of
    // factor columns alone reads without a time variable being set.
    rec->stale = list && list->has_ts ? 1 : 0;
    set_opvar(v, rec);
    return 0;
}

double vm_view_get(value_object* v, int i, int j)
{
    int64_t obs = view_obs(v, i);
    if (!obs) return MISSING_DOT;
    if (is_opvar(v)) {
        vm_opvar* rec = vm_view_opvar(v);
        int col = view_ints(v)[j];
        // Column numbers count from 0, so 0 is valid here, unlike a variable number.
        if (!rec || !rec->list || col < 0 || col >= rec->list->ncols) return MISSING_DOT;
        return fv_column_value_ts(col, rec->list, obs);
    }
    int var = view_var(v, j);
    return var ? ds_get_num(obs, ds_current, var) : MISSING_DOT;
}

void vm_view_get_col(value_object* v, int j, int64_t i0, int64_t count, double* out)
{
    const dataset* ds = ds_current;
    // Only a plain range with a valid variable can use the block read; other views go cell by
    // cell, where each cell gets its own checks.
    const int var = v->rep == VM_REP_RANGE ? view_var(v, j) : 0;
    if (!var) {
        for (int64_t k = 0; k < count; ++k) out[k] = vm_view_get(v, (int)(i0 + k), j);
        return;
    }
    // A range view of a plain variable: consecutive observations, read as
    // one block when all lie in the dataset; rows outside it read as missing.
    const int64_t lo = (int64_t)view_ints(v)[v->cols] + i0;
    // With first observation 5, i0 2 and count 4, the rows are observations 7 to 10: a dataset of
    // 10 is read as one block, one of 9 takes the loop and its last cell is missing.
    if (lo >= 1 && lo + count - 1 <= ds->n) {
        ds_get_num_block(lo, count, ds_current, var, out);
        return;
    }
    for (int64_t k = 0; k < count; ++k) out[k] = vm_view_get(v, (int)(i0 + k), j);
}

double vm_view_get_linear(value_object* v, int64_t k)
{
    // Linear positions run along rows: with 3 columns, k = 7 is row 2, column 1. The column count
    // must not be zero.
    return vm_view_get(v, (int)(k / v->cols), (int)(k % v->cols));
}

void vm_view_put(value_object* v, int i, int j, double x)
{
    // Operated columns are computed from their list, so there is no cell to store into.
    if (is_opvar(v)) return;
    int64_t obs = view_obs(v, i);
    int var = view_var(v, j);
    if (obs && var) ds_put_num(x, obs, ds_current, var);
}

void vm_view_put_linear(value_object* v, int64_t k, double x)
{
    vm_view_put(v, (int)(k / v->cols), (int)(k % v->cols), x);
}

char* vm_view_sget(value_object* v, int i, int j, char* buf)
{
    int64_t obs = view_obs(v, i);
    int var = view_var(v, j);
    if (obs && var)
        ds_get_str(obs, ds_current, buf, var);
    else
        buf[0] = '\0';
    return buf;
}

char* vm_view_sget_linear(value_object* v, int64_t k, char* buf)
{
    return vm_view_sget(v, (int)(k / v->cols), (int)(k % v->cols), buf);
}

vm_string_block* vm_view_sget_block(value_object* v, int i, int j)
{
    char buf[VM_CELL_BUF];
    vm_view_sget(v, i, j, buf);
    int n = (int)strlen(buf);
    // The 5 extra bytes are the 4-byte length and the terminating NUL: "abc" takes 8 bytes and
    // gets len1 4. Empty text still gets a block, with len1 0.
    auto* b = (vm_string_block*)mem_alloc((size_t)n + 5);
    if (!b) return nullptr;
    b->len1 = n ? n + 1 : 0;
    memcpy(b->text, buf, (size_t)n + 1);
    return b;
}

void vm_view_sput(value_object* v, int i, int j, const char* text)
{
    int64_t obs = view_obs(v, i);
    int var = view_var(v, j);
    if (obs && var) ds_put_str(ds_current, obs, var, text);
}

int vm_view_refresh(value_object* v)
{
    vm_opvar* rec = vm_view_opvar(v);
    if (!rec || !rec->stale) return 0;
    if (!g_expr_hooks.tsop_load || g_expr_hooks.tsop_load() != 0) return vm_set_error(VM_E_TSOP);
    // Cleared only after a successful load, so a failed one is tried again at the next refresh.
    // The flag sits in the record, so one refresh serves all views sharing it.
    rec->stale = 0;
    return 0;
}

void vm_view_release_opvars(value_object* v)
{
    vm_opvar* rec = vm_view_opvar(v);
    if (!rec) return;
    // The view is detached before the count drops, so it never points at a freed record and a
    // second release does nothing.
    set_opvar(v, nullptr);
    if (--rec->uses > 0) return;
    if (rec->list) fv_varlist_free(rec->list, 1);
    mem_free(rec);
}

// Unlike vm_view_release_opvars, this detaches all views at once and leaves the lists alone.
void vm_views_clear_opvars()
{
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v)) {
        vm_opvar* rec = vm_view_opvar(v);
        if (!rec) continue;
        set_opvar(v, nullptr);
        if (--rec->uses <= 0) mem_free(rec);  // the record's list is freed by its owner
    }
}

void vm_views_drop_var(int var)
{
    std::vector<vm_opvar*> seen;
    for (value_object* v = vm_next_value(nullptr); v; v = vm_next_value(v)) {
        if (!vm_is_view(v) || !v->data) continue;
        if (!is_opvar(v)) {
            int32_t* n = view_ints(v);
            // A column of the removed variable reads missing from now on.
            for (int j = 0; j < v->cols; ++j)
                if (n[j] == var) n[j] = 0;
                else if (n[j] > var) --n[j];
            continue;
        }
        vm_opvar* rec = vm_view_opvar(v);
        if (!rec || !rec->list) continue;
        bool done = false;
        // A shared record is met once per view but must be renumbered once: dropping variable 3
        // turns 5 into 4, and a second pass would wrongly make it 3.
        for (vm_opvar* r : seen) done = done || r == rec;
        if (done) continue;
        seen.push_back(rec);
        fv_varlist* list = rec->list;
        for (int k = 0; k < list->nsvars; ++k) {
            fv_svar* s = list->svars[k];
            if (s->var > var) --s->var;
            if (s->src_var > var) --s->src_var;
        }
    }
}

// The caller owns the returned list. Null means there is nothing to build from or that a step
// failed, in which case the partial list has been freed.
fv_varlist* vm_view_build_opvars(const value_object* v)
{
    if (is_opvar(v)) {
        vm_opvar* rec = vm_view_opvar(v);
        // A copy, so the caller can free it without touching the record that views still use.
        return rec && rec->list ? fv_varlist_copy(rec->list) : nullptr;
    }
    const dataset* ds = ds_current;
    if (!ds || !vm_is_view(v) || !v->data) return nullptr;
    fv_varlist* list = fv_varlist_new();
    if (!list) return nullptr;
    const int32_t* n = view_ints(v);
    for (int j = 0; j < v->cols; ++j) {
        int var = n[j];
        const char* name = var >= 1 && var <= ds->k ? ds->names[var - 1] : "";
        if (fv_add_continuous_term(list, name, var, nullptr, 0) != 0) {
            fv_varlist_free(list, 1);
            return nullptr;
        }
    }
    // Continuous terms only: there are no factor levels to find over a sample.
    if (list->state < FV_STATE_LEVELS) list->state = FV_STATE_LEVELS;
    if (fv_terms_expand(list) != 0) {
        fv_varlist_free(list, 1);
        return nullptr;
    }
    return list;
}

int vm_varindex(const char* name, int abbrev, int report)
{
    const dataset* ds = ds_current;
    int found = 0;
    if (ds) {
        // Exact names are tried first, so "price" finds price even when price2 also exists.
        for (int v = 1; v <= ds->k && !found; ++v)
            if (strcmp(ds->names[v - 1], name) == 0) found = v;
        size_t len = strlen(name);
        // An empty name must not get here, because a zero-length comparison matches every
        // variable.
        if (!found && abbrev && len > 0) {
            for (int v = 1; v <= ds->k; ++v) {
                if (strncmp(ds->names[v - 1], name, len) != 0) continue;
                // A second match makes the abbreviation useless: with price and pressure, "pr"
                // yields 0, while "pri" yields price.
                if (found) {  // ambiguous
                    found = 0;
                    break;
                }
                found = v;
            }
        }
    }
    if (!found && report) vm_set_error(VM_E_VARNAME);
    return found;
}
