// Views onto the dataset: qv_view() and qv_sview() make them, qv_subview()
// takes part of a view (or copies part of an array), qv_viewvars() and
// qv_viewobs() say what a view covers, isview() and vima_representation()
// name a value's representation. A view's block holds variable (or column)
// numbers and observation numbers, never cells, so it costs the same
// whatever the number of observations of a range.
#include <cmath>
#include <cstring>
#include <utility>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_data.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum { OPVAR_LEVEL = 20 };

// These two representations start their block with a reference to the record of an op.var list;
// the others start directly with the column entries.
bool opvar_rep(int rep) { return rep == VM_REP_OPRANGE || rep == VM_REP_OPLIST; }
bool range_rep(int rep) { return rep == VM_REP_RANGE || rep == VM_REP_OPRANGE; }

// The numbers of a view's block: column entries, then the first observation
// or the observation list.
int32_t* view_ints(const value_object* v)
{
    // After the optional reference come v->cols column entries and then the observations. A range
    // view of variables 3 and 7 from observation 10 on holds 3, 7, 10; a list view of observations
    // 4 and 9 holds 3, 7, 4, 9.
    return (int32_t*)((char*)v->data + (opvar_rep(v->rep) ? VM_OPVAR_REF_BYTES : 0));
}

// The observations kept over the rows of i.
std::vector<int64_t> kept_obs(value_object* i, int sel, const std::vector<int>& vars, int strings)
{
    // Observations are collected in the order of the rows of i and are not made unique, so an
    // observation named twice becomes two rows of the view.
    std::vector<int64_t> obs;
    int64_t n = ds_current ? ds_current->n : 0;
    for (int r = 0; r < i->rows; ++r) {
        int64_t first, last;
        vb_obs_range(i, r, n, &first, &last);
        for (int64_t o = first; o <= last; ++o)
            if (sel == VB_SEL_NONE || vb_obs_kept(o, sel, vars, strings)) obs.push_back(o);
    }
    return obs;
}

// Lays out V as a view over the columns cols (variable numbers, or column
// numbers of an op.var list) and the observations of i.
int lay_out(value_object* v, int eltype, bool op, value_object* i, int sel,
            const std::vector<int>& cols, const std::vector<int>& check_vars, int strings,
            fv_varlist* list)
{
    // Only a single row of i without a selection can be stored as a range. Several rows or a
    // selection may leave gaps, so the observations have to be listed one by one.
    bool listed = i->rows > 1 || sel != VB_SEL_NONE;
    int rep = op ? (listed ? VM_REP_OPLIST : VM_REP_OPRANGE) : (listed ? VM_REP_LIST : VM_REP_RANGE);
    int64_t n = ds_current ? ds_current->n : 0;
    std::vector<int64_t> obs;
    int64_t rows = 0, first = 1;
    if (listed) {
        // The count itself is not used. The call is there for its negative result, which stops the
        // work before kept_obs, where the return value of vb_obs_range is not tested.
        if (vb_count_kept(i, VB_SEL_NONE, check_vars, strings) < 0) return 1;
        obs = kept_obs(i, sel, check_vars, strings);
        rows = (int64_t)obs.size();
    } else if (i->rows == 1) {
        int64_t last;
        if (vb_obs_range(i, 0, n, &first, &last)) return 1;
        rows = last - first + 1;
    }
    // Tested while the count is still 64-bit, because the next line narrows it to int.
    if (rows > INT32_MAX) return vm_set_error(VM_E_NOMEM);
    if (vm_reshape(v, eltype, rep, (int)rows, (int)cols.size())) return 1;
    if (op && vm_view_attach_opvars(v, list)) return 1;
    // The pointer is taken only after the reshape, since both the block and the representation
    // that fixes the offset are set there.
    int32_t* ints = view_ints(v);
    for (size_t c = 0; c < cols.size(); ++c) ints[c] = cols[c];
    if (listed)
        for (size_t r = 0; r < obs.size(); ++r) ints[cols.size() + r] = (int32_t)obs[r];
    else
        ints[cols.size()] = (int32_t)first;
    return 0;
}

// Numeric j gives variable numbers directly, and text j is parsed as a variable list. Lists of
// plain variables go through lay_out; a list with at least one operated or factor column is laid
// out here, because its selection depends on computed values.
void make_view(int nargs, const char* tbname, int strings)
{
    vb_enter(tbname);
    value_object* v = vb_arg(nargs, 0);
    value_object* i = vb_arg(nargs, 1);
    value_object* j = vb_arg(nargs, 2);
    value_object* s = nargs >= 4 ? vb_arg(nargs, 3) : nullptr;
    if (vb_check_index_args(i, j, s)) return;
    const int eltype = strings ? VM_STRING : VM_REAL;
    int sel = VB_SEL_NONE;
    if (j->eltype == VM_REAL) {
        std::vector<int> vars;
        if (vb_real_vars(j, &vars) || vb_select_arg(s, 1, &sel)) return;
        if (lay_out(v, eltype, false, i, sel, vars, vars, strings, nullptr)) return;
        vb_return_void(nargs);
        return;
    }
    if (vb_select_arg(s, 1, &sel)) return;
    if (vb_parse_varlist_text(j, !strings, !strings, 0, sel)) return;
    fv_varlist* list = g_parse.fv;
    std::vector<int> plain;
    bool op = false;
    for (int c = 0; c < list->ncols; ++c) {
        plain.push_back(vb_plain_column_var(c));
        // A result of 0 marks a column that is not a plain variable. One such column turns the
        // whole view into an op.var view.
        op = op || plain.back() == 0;
    }
    if (!op) {
        // The variable numbers are already copied to plain, so the parsed list can be given up
        // before the view is laid out.
        vb_varlist_done();
        if (lay_out(v, eltype, false, i, sel, plain, plain, strings, nullptr)) return;
        vb_return_void(nargs);
        return;
    }
    // Operated or factor columns: complete cases are judged over the
    // computed column values, so the selection becomes a list here.
    std::vector<int> cols;
    // The entries of an op.var view are 0-based positions in its list, not variable numbers: three
    // columns give 0, 1, 2.
    for (int c = 0; c < list->ncols; ++c) cols.push_back(c);
    int64_t n = ds_current ? ds_current->n : 0;
    bool listed = i->rows > 1 || sel != VB_SEL_NONE;
    std::vector<int64_t> obs;
    int64_t first = 1, rows = 0;
    for (int r = 0; r < i->rows; ++r) {
        int64_t a, b;
        if (vb_obs_range(i, r, n, &a, &b)) {
            vb_varlist_done();
            return;
        }
        // Without a selection and with a single row of i, only the ends of the range matter, so no
        // observation is visited.
        if (!listed) {
            first = a;
            rows = b - a + 1;
            break;
        }
        for (int64_t o = a; o <= b; ++o) {
            bool keep = true;
            // A positive sel is the number of a selection variable, and observations where it is
            // nonzero are kept. Complete-case selection instead drops an observation at its first
            // missing column value.
            if (sel >= 1) keep = ds_get_num(o, ds_current, sel) != 0;
            for (int c = 0; sel == VB_SEL_COMPLETE && keep && c < list->ncols; ++c)
                keep = !is_missing(fv_column_value_ts(c, list, o));
            if (keep) obs.push_back(o);
        }
    }
    if (listed) rows = (int64_t)obs.size();
    int rep = listed ? VM_REP_OPLIST : VM_REP_OPRANGE;
    if (rows > INT32_MAX || vm_reshape(v, eltype, rep, (int)rows, list->ncols)) {
        vb_varlist_done();
        return;
    }
    // The view keeps the list beyond this command, at its own level.
    g_parse.fv = nullptr;
    fv_varlist_set_level(list, OPVAR_LEVEL);
    // On failure the list has no owner, so it is freed here, and v becomes an empty real array
    // instead of an op.var view without its record.
    if (vm_view_attach_opvars(v, list)) {
        fv_varlist_free(list, 1);
        vm_reshape(v, VM_REAL, VM_REP_ARRAY, 0, 0);
        return;
    }
    int32_t* ints = view_ints(v);
    for (int c = 0; c < list->ncols; ++c) ints[c] = c;
    if (listed)
        for (size_t r = 0; r < obs.size(); ++r) ints[list->ncols + r] = (int32_t)obs[r];
    else
        ints[list->ncols] = (int32_t)first;
    vb_varlist_done();
    vb_return_void(nargs);
}

// Element (r, c) of an index argument of qv_subview(), array or plain view.
double index_elem(value_object* a, int r, int c)
{
    return vm_is_view(a) ? vm_view_get(a, r, c) : vm_reals(a)[(int64_t)r * a->cols + c];
}

// Rounds to the nearest integer, saturating at the 32-bit range.
int64_t round_sat(double x)
{
    // Halves round upward: 2.5 gives 3 and -2.5 gives -2. The limits are tested before the cast
    // because converting a double outside the integer range is undefined.
    double r = std::floor(x + 0.5);
    if (r > 2147483647.0) return 2147483647;
    if (r < -2147483647.0) return -2147483647;
    return (int64_t)r;
}

// A (first, last) pair of qv_subview() over 1..bound; 0 or 3300.
int subview_pair(double a, double b, int64_t bound, std::vector<std::pair<int64_t, int64_t>>* out)
{
    // A missing end means the last row or column. With bound 10, (3, .) gives 3 to 10 and (., .)
    // gives only 10.
    int64_t first = is_missing(a) ? bound : round_sat(a);
    int64_t last = is_missing(b) ? bound : round_sat(b);
    // A last that is one below first is an empty range, so (5, 4) selects nothing instead of
    // failing. Otherwise both ends must lie in 1..bound in ascending order, and (0, 3) is refused.
    bool ok = last == first - 1 ? last >= 0 && last <= bound + 1
                                : first >= 1 && first <= last && last <= bound;
    if (!ok) return vm_set_error(VM_E_RANGE);
    out->push_back({first, last});
    return 0;
}

// One index per element: a missing element means 1..bound.
int subview_single(double x, int64_t bound, std::vector<std::pair<int64_t, int64_t>>* out)
{
    if (is_missing(x)) {
        // With a bound of 0 this is the pair (1, 0), which the counting and copying loops treat as
        // empty.
        out->push_back({1, bound});
        return 0;
    }
    int64_t k = round_sat(x);
    if (k < 1 || k > bound) return vm_set_error(VM_E_RANGE);
    out->push_back({k, k});
    return 0;
}

int check_index_of_subview(value_object* a, bool rows_form)
{
    if (vb_need_value(a)) return 1;
    if (a->eltype != VM_REAL) return vm_set_error(3253);
    // Rows are chosen by an i with one column of indexes or two columns of range ends; for
    // columns, j is laid out the other way round, with one or two rows.
    int n = rows_form ? a->cols : a->rows;
    if (n != 1 && n != 2) return vm_set_error(VM_E_CONFORM);
    return vm_check_opvar_view(a);
}

void fill_array_copy(value_object* x, value_object* v,
                     const std::vector<std::pair<int64_t, int64_t>>& rr,
                     const std::vector<std::pair<int64_t, int64_t>>& cc, int64_t cols)
{
    int64_t row = 0;
    for (auto [r0, r1] : rr)
        for (int64_t r = r0; r <= r1; ++r, ++row) {
            int64_t col = 0;
            for (auto [c0, c1] : cc)
                for (int64_t c = c0; c <= c1; ++c, ++col) {
                    // The source offset uses the width of v and the destination offset the width
                    // of the result. Taking columns 2 and 4 of row 3 from a five-column v reads
                    // elements 11 and 13.
                    int64_t src = (r - 1) * v->cols + (c - 1), dst = row * cols + col;
                    if (v->eltype == VM_REAL) {
                        vm_reals(x)[dst] = vm_reals(v)[src];
                    } else if (vm_strings(v)[src]) {
                        const vm_string_block* b = vm_strings(v)[src];
                        vm_string_set(x, dst, b->text, vm_str_len(b));
                    }
                }
        }
}

}  // namespace

void vb_qv_view(int nargs) { make_view(nargs, "qv_view()", 0); }
void vb_qv_sview(int nargs) { make_view(nargs, "qv_sview()", 1); }

void vb_qv_subview(int nargs)
{
    vb_enter("qv_subview()");
    value_object* x = vb_arg(nargs, 0);
    value_object* v = vb_arg(nargs, 1);
    value_object* i = vb_arg(nargs, 2);
    value_object* j = vb_arg(nargs, 3);
    if (vb_need_value(x) || vb_need_value(v)) return;
    if (v->eltype != VM_REAL && v->eltype != VM_STRING) {
        vm_set_error(3255);
        return;
    }
    if (check_index_of_subview(i, true) || check_index_of_subview(j, false)) return;
    std::vector<std::pair<int64_t, int64_t>> rr, cc;
    // All indexes are turned into 1-based pairs before x is reshaped, so x may be the same object
    // as i or j.
    for (int r = 0; r < i->rows; ++r) {
        int bad = i->cols == 1 ? subview_single(index_elem(i, r, 0), v->rows, &rr)
                               : subview_pair(index_elem(i, r, 0), index_elem(i, r, 1), v->rows, &rr);
        if (bad) return;
    }
    for (int c = 0; c < j->cols; ++c) {
        int bad = j->rows == 1 ? subview_single(index_elem(j, 0, c), v->cols, &cc)
                               : subview_pair(index_elem(j, 0, c), index_elem(j, 1, c), v->cols, &cc);
        if (bad) return;
    }
    int64_t rows = 0, cols = 0;
    // Each pair is inclusive, hence the + 1; an empty pair such as (5, 4) adds 0.
    for (auto [a, b] : rr) rows += b - a + 1;
    for (auto [a, b] : cc) cols += b - a + 1;
    if (rows > INT32_MAX || cols > INT32_MAX) {
        vm_set_error(VM_E_NOMEM);
        return;
    }
    if (!vm_is_view(v)) {
        // An independent copy; taken from a snapshot when X is V itself.
        value_object* src = x == v ? vm_copy_value(v) : v;
        if (!src) return;
        if (vm_reshape(x, v->eltype, VM_REP_ARRAY, (int)rows, (int)cols) == 0)
            fill_array_copy(x, src, rr, cc, cols);
        if (src != v) vm_free_value(src);
        // Catches both a failed reshape and a failed string copy, since fill_array_copy does not
        // return a status.
        if (g_vm.error) return;
        vb_return_void(nargs);
        return;
    }
    const int rep = v->rep;
    const bool op = opvar_rep(rep);
    // The result stays a range only if the source is one and i has a single row. Two rows give a
    // list even when they are adjacent, such as 1 to 3 and 4 to 6.
    const bool range = range_rep(rep) && i->rows == 1;
    int32_t* vi = view_ints(v);
    std::vector<int32_t> colent, obs;
    // The entries are copied out of v's block before the reshape, because x may be v itself and vi
    // would then point to a block that has been replaced.
    for (auto [a, b] : cc)
        for (int64_t c = a; c <= b; ++c) colent.push_back(vi[c - 1]);
    auto obs_of = [&](int64_t r) {
        // A range stores only its first observation, so row 3 of a range from observation 10 on is
        // 12. A list is looked up directly.
        return range_rep(rep) ? vi[v->cols] + (int32_t)(r - 1) : vi[v->cols + r - 1];
    };
    if (range) obs.push_back(obs_of(rr[0].first));
    else
        for (auto [a, b] : rr)
            for (int64_t r = a; r <= b; ++r) obs.push_back(obs_of(r));
    vm_opvar* rec = op ? vm_view_opvar(v) : nullptr;
    if (rec) ++rec->uses;  // X shares V's record (held across X's reshape)
    int new_rep = op ? (range ? VM_REP_OPRANGE : VM_REP_OPLIST) : (range ? VM_REP_RANGE : VM_REP_LIST);
    int eltype = v->eltype;
    if (vm_reshape(x, eltype, new_rep, (int)rows, (int)cols)) {
        // Takes back the use counted above, since x did not become a holder of the record.
        if (rec) --rec->uses;
        return;
    }
    // The block of an op.var view begins with the pointer to its record, so the bytes of the
    // pointer are copied there, ahead of the entries that view_ints reaches.
    if (op) memcpy(x->data, &rec, sizeof rec);
    int32_t* xi = view_ints(x);
    for (size_t c = 0; c < colent.size(); ++c) xi[c] = colent[c];
    for (size_t r = 0; r < obs.size(); ++r) xi[colent.size() + r] = obs[r];
    vb_return_void(nargs);
}

void vb_qv_viewvars(int nargs)
{
    vb_enter("qv_viewvars()");
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_value(v)) return;
    if (!vm_is_view(v)) {
        vm_set_error(VM_E_NOTVIEW);
        return;
    }
    value_object* out = vm_new_matrix(VM_REAL, 1, v->cols);
    if (!out) return;
    const int32_t* ints = view_ints(v);
    vm_opvar* rec = vm_view_opvar(v);
    for (int c = 0; c < v->cols; ++c) {
        double x = ints[c];
        if (opvar_rep(v->rep)) {
            // A column of an op.var view is reported as missing unless it is a single continuous
            // variable without operators and not flagged as omitted; only then does one variable
            // number describe it.
            x = MISSING_DOT;
            fv_varlist* list = rec ? rec->list : nullptr;
            if (list && ints[c] >= 0 && ints[c] < list->ncols) {
                const fv_term* t = list->cols[ints[c]]->term;
                const fv_svar* s = t->kind == FV_TERM_CONT ? (const fv_svar*)t->rec : nullptr;
                if (s && !t->o_flag && !s->has_ops && s->var >= 1) x = s->var;
            }
        }
        vm_reals(out)[c] = x;
    }
    vb_return(nargs, out);
}

void vb_qv_viewobs(int nargs)
{
    vb_enter("qv_viewobs()");
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_value(v)) return;
    if (!vm_is_view(v)) {
        vm_set_error(VM_E_NOTVIEW);
        return;
    }
    const int32_t* ints = view_ints(v);
    value_object* out;
    // A range with rows is reported as 1 x 2, first and last: five rows from observation 10 on
    // give 10 and 14. Lists give one row per observation, and an empty range gives a 0 x 1 result.
    if (range_rep(v->rep) && v->rows >= 1) {
        out = vm_new_matrix(VM_REAL, 1, 2);
        if (!out) return;
        vm_reals(out)[0] = ints[v->cols];
        // The cast makes the sum a double, so it cannot overflow a 32-bit integer.
        vm_reals(out)[1] = (double)ints[v->cols] + v->rows - 1;
    } else {
        out = vm_new_matrix(VM_REAL, v->rows, 1);
        if (!out) return;
        for (int r = 0; r < v->rows; ++r) vm_reals(out)[r] = ints[v->cols + r];
    }
    vb_return(nargs, out);
}

void vb_isview(int nargs)
{
    vb_enter("isview()");
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_value(v)) return;
    vb_return_real(nargs, vm_is_view(v) ? 1.0 : 0.0);
}

void vb_vima_representation(int nargs)
{
    vb_enter("vima_representation()");
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_value(v)) return;
    static const char* const names[] = {"Array", "View1", "View2", "View3", "View4"};
    // The representation code is itself the index, so the table must follow the numeric order of
    // the VM_REP_ constants, with VM_REP_OPLIST last.
    const char* text = v->rep <= VM_REP_OPLIST ? names[v->rep] : "unknown";
    value_object* out = vm_new_matrix(VM_STRING, 1, 1);
    // A nonzero result means that the text could not be stored; the new matrix has not been handed
    // over yet, so it is freed here.
    if (out && vm_string_set(out, 0, text, (int)strlen(text))) {
        vm_free_value(out);
        return;
    }
    vb_return(nargs, out);
}
