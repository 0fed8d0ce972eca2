// Selection, ordering and collation of Vima: select() and qv_select() keep
// the rows or columns whose selector is not zero, order() gives the
// permutation that sorts the rows by a list of columns, and _collate()
// applies a permutation to the rows of a matrix in place.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

// Picks rows or columns by a selector and sorts or rearranges rows. For both selection built-ins,
// analyse() checks the arguments and turns the selector into a list of kept indices, from which
// selected_copy() builds a new array or selected_view() a narrower view. order() extracts its key
// columns, shuffles the row numbers and quicksorts them, returning a 1-based column that
// _collate() accepts. The shuffle state outlives a call, so rows with equal keys may come out in a
// different order next time. Failures leave a code in the error slot and return early.
enum { E_SAME_OBJECT = 3002, E_NONREAL = 3253, E_KEYTYPE = 3256, E_PERMUTATION = 3303 };

// What a selection vector selects.
struct selection {
    bool rows;                 // rows (else columns)
    std::vector<int> keep;     // the 0-based rows or columns kept, in order
    int full;                  // the dimension selected from
};

// The selection analysis shared by select() and qv_select(): 0, or nonzero
// with the code in the error slot.
int analyse(value_object* x, value_object* v, selection* s)
{
    if (vb_need_value(x) || vb_need_value(v)) return 1;
    if (v->rows != 1 && v->cols != 1) return vm_set_error(VM_E_VECTOR);
    if (v->eltype != VM_REAL) return vm_set_error(E_NONREAL);
    if (vm_is_view(x) && vm_view_refresh(x) != 0) return 1;
    if (vm_check_opvar_view(v) != 0) return 1;
    // Read after the refresh above, so that any change it makes to the dimensions is seen by the
    // tests below.
    int r = x->rows, c = x->cols;
    int64_t nv = (int64_t)v->rows * v->cols;
    // The selector's orientation decides: on a 3 x 3 matrix a 3 x 1 selector picks rows and a 1 x
    // 3 one picks columns. A 1 x 1 selector applies to whichever dimension of x is 1, rows first,
    // so on a 1 x 5 matrix it keeps or drops the only row. An empty selector matches no case and
    // is refused.
    if (v->cols == 1 && v->rows > 1 && nv == r) s->rows = true;
    else if (v->rows == 1 && v->cols > 1 && nv == c) s->rows = false;
    else if (nv == 1 && r == 1) s->rows = true;
    else if (nv == 1 && c == 1) s->rows = false;
    else return vm_set_error(VM_E_CONFORM);
    s->full = s->rows ? r : c;
    s->keep.clear();
    for (int64_t k = 0; k < nv; ++k) {
        double e = vm_is_view(v) ? vm_view_get_linear(v, k) : vm_reals(v)[k];
        // A missing value is not zero, so it selects. Walking k upward keeps the indices ascending
        // and free of duplicates.
        if (e != 0.0) s->keep.push_back((int)k);
    }
    return 0;
}

// A new array holding the selected rows or columns of x.
value_object* selected_copy(value_object* x, const selection& s)
{
    int r = x->rows, c = x->cols, k = (int)s.keep.size();
    // A 1 x 1 matrix with nothing selected has no row and no column left.
    bool empty_scalar = r == 1 && c == 1 && k == 0;
    // The dimension not selected from survives an empty selection: dropping every row of a 4 x 3
    // matrix gives 0 x 3.
    int nr = empty_scalar ? 0 : s.rows ? k : r;
    int nc = empty_scalar ? 0 : s.rows ? c : k;
    if (x->eltype < VM_CLASS || x->eltype > VM_REAL || x->eltype == VM_BUFFER)
        return vm_set_error(VM_E_ASSERT), nullptr;
    value_object* m = vm_new_matrix(x->eltype, nr, nc);
    if (!m) return nullptr;
    for (int t = 0; t < (empty_scalar ? 0 : k); ++t) {
        // One call moves a whole row (1 x c) or a whole column (r x 1) into position t of the
        // result.
        int rc = s.rows ? vm_copy_elements(m, t, 0, x, s.keep[(size_t)t], 0, 1, c)
                        : vm_copy_elements(m, 0, t, x, 0, s.keep[(size_t)t], r, 1);
        if (rc) {
            // The partly filled result is released here because the caller only sees the null
            // pointer.
            vm_release(m);
            return nullptr;
        }
    }
    return m;
}

// The 32-bit numbers of a view after its op.var record reference.
int32_t* view_ints(value_object* v)
{
    bool op = v->rep == VM_REP_OPRANGE || v->rep == VM_REP_OPLIST;
    return (int32_t*)((char*)v->data + (op ? VM_OPVAR_REF_BYTES : 0));
}

// A new view onto the selection of the view x.
value_object* selected_view(value_object* x, const selection& s)
{
    bool op = x->rep == VM_REP_OPRANGE || x->rep == VM_REP_OPLIST;
    bool range = x->rep == VM_REP_RANGE || x->rep == VM_REP_OPRANGE;
    int k = (int)s.keep.size();
    bool all = k == s.full;
    int rep, rows, cols;
    // Dropping rows can leave gaps that a range cannot describe, so the result switches to the
    // list form. Selecting columns, or keeping all rows, leaves the row description as it was.
    if (s.rows && !all) {
        rep = op ? VM_REP_OPLIST : VM_REP_LIST;
        rows = k;
        cols = x->cols;
    } else {
        rep = x->rep;
        rows = x->rows;
        cols = s.rows ? x->cols : k;
    }
    value_object* m = vm_new_view(rep, cols, x->eltype, rows);
    if (!m) return nullptr;
    if (op) {
        std::memcpy(m->data, x->data, VM_OPVAR_REF_BYTES);
        // The reference was copied byte for byte, so the record now has one more view using it and
        // must be counted as such.
        if (vm_opvar* rec = vm_view_opvar(x)) rec->uses++;
    }
    const int32_t* xs = view_ints(x);
    int32_t* ms = view_ints(m);
    for (int j = 0; j < cols; ++j) ms[j] = (s.rows || all) ? xs[j] : xs[s.keep[(size_t)j]];
    if (s.rows && !all) {
        for (int i = 0; i < k; ++i) {
            int row = s.keep[(size_t)i];
            // Positions become the row numbers the view refers to. A range starting at 10 with
            // rows 0 and 2 kept yields the list 10, 12; a list is simply looked up.
            ms[cols + i] = range ? xs[x->cols] + row : xs[x->cols + row];
        }
    } else if (range) {
        ms[cols] = xs[x->cols];
    } else {
        for (int i = 0; i < rows; ++i) ms[cols + i] = xs[x->cols + i];
    }
    return m;
}

// ---- order() ----

// The shuffle generator of order(), shared by all its calls.
uint32_t g_order_state = 1001;

// A multiplicative generator modulo 2 to the 31st. The product may wrap in 32 bits without harm,
// as only the low 31 bits are kept. Seed and multiplier are both odd, so the state stays odd and
// cannot get stuck at zero; an even seed would break that.
uint32_t order_draw()
{
    g_order_state = (uint32_t)(g_order_state * 68969u) & 0x7FFFFFFFu;
    return g_order_state;
}

// One sort key: a column's values as numbers (reals; moduli of complex
// numbers) or texts, and its direction.
struct sort_key {
    std::vector<double> num;
    std::vector<std::string> text;
    // 1 for ascending, -1 for descending; compare_rows() multiplies its result by it.
    int sign;
};

// Keys are compared in the order given and the first difference decides; 0 means the rows tie on
// all of them. Missing numbers are larger than ordinary ones, so they sort last ascending and
// first descending.
int compare_rows(const std::vector<sort_key>& keys, int a, int b)
{
    for (const sort_key& k : keys) {
        int c;
        // An empty text vector marks a numeric key. This works because rows are only compared when
        // there is at least one, which makes the vector of a string key non-empty.
        if (!k.text.empty()) {
            int t = k.text[(size_t)a].compare(k.text[(size_t)b]);
            c = t < 0 ? -1 : t > 0 ? 1 : 0;
        } else {
            double x = k.num[(size_t)a], y = k.num[(size_t)b];
            c = x < y ? -1 : x > y ? 1 : 0;
        }
        if (c) return c * k.sign;
    }
    return 0;
}

// Quicksort of p[lo..hi] by the keys; the larger side is sorted last, in
// the loop, so the recursion stays shallow. 0, or 1 on Break.
int quicksort(std::vector<int>& p, int lo, int hi, const std::vector<sort_key>& keys)
{
    while (lo < hi) {
        if (vb_poll()) return 1;
        int pivot = p[(size_t)hi];
        int i = lo, j = hi - 1;
        // Both scans stop at values equal to the pivot, so runs of ties are split between the
        // sides instead of piling up on one. Keys 3, 1, 2 have pivot 2: 3 and 1 are swapped, the
        // scans cross, and the pivot moves to the middle.
        for (;;) {
            while (i < hi && compare_rows(keys, p[(size_t)i], pivot) < 0) ++i;
            while (j > lo && compare_rows(keys, p[(size_t)j], pivot) > 0) --j;
            if (i >= j) break;
            std::swap(p[(size_t)i], p[(size_t)j]);
            ++i;
            --j;
        }
        // Here i is the first position whose row does not sort before the pivot, so this puts the
        // pivot in its final place and neither side includes it again.
        std::swap(p[(size_t)i], p[(size_t)hi]);
        if (i - lo < hi - i) {
            if (quicksort(p, lo, i - 1, keys)) return 1;
            lo = i + 1;
        } else {
            if (quicksort(p, i + 1, hi, keys)) return 1;
            hi = i - 1;
        }
    }
    return 0;
}

}  // namespace

void vb_select(int nargs)
{
    vb_enter("select()");
    value_object *x = vb_arg(nargs, 0), *v = vb_arg(nargs, 1);
    selection s;
    if (analyse(x, v, &s)) return;
    // When everything is kept, x itself is returned and no copy is made. The test on full leaves
    // an empty dimension to selected_copy().
    if ((int)s.keep.size() == s.full && s.full > 0) return vb_return(nargs, x);
    vb_return(nargs, selected_copy(x, s));
}

void vb_qv_select(int nargs)
{
    vb_enter("qv_select()");
    value_object *y = vb_arg(nargs, 0), *x = vb_arg(nargs, 1), *v = vb_arg(nargs, 2);
    if (vb_need_value(y) || vb_need_value(x)) return;
    // The contents of y are about to be replaced, so it cannot also be the source.
    if (y == x) return (void)vm_set_error(E_SAME_OBJECT);
    selection s;
    if (analyse(x, v, &s)) return;
    value_object* m = vm_is_view(x) ? selected_view(x, s) : selected_copy(x, s);
    if (!m) return;
    // The result is complete before y is touched, so an earlier failure leaves y as it was. After
    // the swap m holds the old contents of y, and releasing it disposes of them.
    vm_swap_contents(y, m);
    vm_release(m);
    vb_return_void(nargs);
}

void vb_order(int nargs)
{
    vb_enter("order()");
    value_object *x = vb_arg(nargs, 0), *idx = vb_arg(nargs, 1);
    if (vb_need_value(x) || vb_need_value(idx)) return;
    if (vm_is_view(idx)) return (void)vm_set_error(VM_E_VIEW);
    if (x->eltype != VM_REAL && x->eltype != VM_STRING && x->eltype != VM_COMPLEX)
        return (void)vm_set_error(E_KEYTYPE);
    if (idx->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (idx->rows != 1) return (void)vm_set_error(VM_E_ROWVEC);
    if (idx->cols > x->cols) return (void)vm_set_error(VM_E_CONFORM);
    int r = x->rows, c = x->cols;
    std::vector<sort_key> keys((size_t)idx->cols);
    for (int t = 0; t < idx->cols; ++t) {
        // Fractions are cut toward zero before the check: -2.7 means column 2 descending, and 0.5
        // becomes 0 and is refused.
        double e = std::trunc(vm_reals(idx)[t]);
        if (is_missing(e) || e == 0 || e < -c || e > c) return (void)vm_set_error(VM_E_RANGE);
        keys[(size_t)t].sign = e < 0 ? -1 : 1;
    }
    if (vm_is_view(x) && vm_view_refresh(x) != 0) return;
    for (int t = 0; t < idx->cols; ++t) {
        int col = (int)std::fabs(std::trunc(vm_reals(idx)[t])) - 1;
        sort_key& k = keys[(size_t)t];
        if (x->eltype == VM_STRING) {
            k.text.resize((size_t)r);
            char buf[VM_CELL_BUF];
            for (int i = 0; i < r; ++i) {
                if (vm_is_view(x)) k.text[(size_t)i] = vm_view_sget(x, i, col, buf);
                else {
                    const vm_string_block* b = vm_strings(x)[(int64_t)i * c + col];
                    k.text[(size_t)i].assign(vm_str_text(b), (size_t)vm_str_len(b));
                }
            }
        } else {
            k.num.resize((size_t)r);
            for (int i = 0; i < r; ++i) {
                int64_t at = (int64_t)i * c + col;
                if (vm_is_view(x)) k.num[(size_t)i] = vm_view_get(x, i, col);
                else if (x->eltype == VM_COMPLEX) {
                    double a = vm_reals(x)[at], b = vm_imags(x)[at];
                    // A complex key sorts by modulus, 3 + 4i as 5, and counts as missing if either
                    // part is.
                    k.num[(size_t)i] = (is_missing(a) || is_missing(b)) ? MISSING_DOT : std::hypot(a, b);
                } else k.num[(size_t)i] = vm_reals(x)[at];
            }
        }
    }
    std::vector<int> p((size_t)r);
    for (int i = 0; i < r; ++i) p[(size_t)i] = i;
    // With no key columns the shuffle is skipped too, so the result is the identity 1, 2, ..., r.
    if (!keys.empty() && r > 0) {
        // Shuffling first keeps input that is already sorted from giving the last-element pivot
        // its worst case. It also means ties do not keep their original order.
        for (int t = 0; t < r; ++t) {
            uint32_t e = order_draw(), f = order_draw();
            // Scales a draw to 0 .. r-1, rounding to the nearest. On the first call of all, with
            // five rows, the draws are 69037969 and 508436345, so b is 0 and a is 1.
            auto a = (size_t)std::trunc(0.5 + (double)(r - 1) * f / 2147483646.0);
            auto b = (size_t)std::trunc(0.5 + (double)(r - 1) * e / 2147483646.0);
            std::swap(p[a], p[b]);
        }
        if (quicksort(p, 0, r - 1, keys)) return;
    }
    value_object* m = vm_new_matrix(VM_REAL, r, 1);
    if (!m) return;
    for (int i = 0; i < r; ++i) vm_reals(m)[i] = p[(size_t)i] + 1;
    vb_return(nargs, m);
}

void vb_collate(int nargs)
{
    vb_enter("_collate()");
    value_object *x = vb_arg(nargs, 0), *pv = vb_arg(nargs, 1);
    if (vb_need_array(x) || vb_need_array(pv)) return;
    if (pv->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (pv->cols != 1) return (void)vm_set_error(VM_E_COLVEC);
    int r = x->rows;
    if (pv->rows != r) return (void)vm_set_error(VM_E_CONFORM);
    std::vector<int> p((size_t)r);
    std::vector<char> seen((size_t)r, 0);
    for (int i = 0; i < r; ++i) {
        double e = vm_reals(pv)[i];
        // Written as a negated test so that a NaN fails as well; missing values fail by being
        // larger than r.
        if (!(e >= 1 && e <= r)) return (void)vm_set_error(VM_E_RANGE);
        p[(size_t)i] = (int)e - 1;
    }
    for (int i = 0; i < r; ++i) {
        // With r numbers all within range, the absence of duplicates is enough to prove a full
        // permutation. It is checked before any row moves, so a bad vector leaves x unchanged.
        if (seen[(size_t)p[(size_t)i]]) return (void)vm_set_error(E_PERMUTATION);
        seen[(size_t)p[(size_t)i]] = 1;
    }
    // Rows move as raw 8-byte elements, so every element code (slots
    // included) is rearranged; complex arrays move both planes.
    int c = x->cols;
    int planes = x->eltype == VM_COMPLEX ? 2 : 1;
    auto* base = (uint64_t*)x->data;
    std::vector<uint64_t> tmp((size_t)c);
    for (int i = 0; i < r; ++i) {
        // Row i should receive original row p[i]. If that lies before i, an earlier swap has moved
        // it, and following p from there finds where it is now. With p = 2, 0, 1 and rows A, B, C,
        // the first swap gives C, B, A; at i = 1 the chain goes 0 to 2, and swapping rows 1 and 2
        // gives C, A, B.
        int k = p[(size_t)i];
        if (k == i) continue;
        if (vb_poll()) return;
        while (k < i) k = p[(size_t)k];
        for (int pl = 0; pl < planes; ++pl) {
            uint64_t* plane = base + (int64_t)pl * r * c;
            std::memcpy(tmp.data(), plane + (int64_t)k * c, (size_t)c * 8);
            std::memcpy(plane + (int64_t)k * c, plane + (int64_t)i * c, (size_t)c * 8);
            std::memcpy(plane + (int64_t)i * c, tmp.data(), (size_t)c * 8);
        }
        // Records where the displaced row i went, which is what the chain above relies on for
        // later positions.
        p[(size_t)i] = k;
    }
    vb_return_void(nargs);
}
