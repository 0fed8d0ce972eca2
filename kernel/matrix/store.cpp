// Matrix store: values objects in the named-object store, their storage
// kinds, element access, dense copies, drops, renames and moves.
#include "kernel/matrix/matrix_store.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/names.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/output/name_report.h"
#include "kernel/output/nobj_listing.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

// Keeps matrices as named objects, each a matrix_block header followed directly by its values,
// stored in full, as a packed lower triangle or as sparse triples. Writers go through obtain,
// which reuses or replaces the object; readers take a matrix_handle from mat_lookup. The shared
// mat_cur_kind picks the namespace for calls given a bare name, so it must be right beforehand,
// and several functions here change it. Qualified names carry the namespace in their first letter
// instead. Row names, column names and same-named scalars are separate objects of related kinds,
// which drops and moves must handle too.
int mat_cur_kind = NK_EST_RESULT;

namespace {

// Matrices of r() and e() are stored results: their listeners hear of them.
// An r() matrix is an r() object, so the next clearing of r() must free the
// r() kinds (else it would outlive the command that replaces r()).
void note_results(int kind)
{
    if (kind == NK_R_MATRIX) {
        chg_mark(CHG_R_RESULTS);
        r_state_flags |= RES_R_OBJECTS;
    } else if (kind == NK_E_MATRIX || kind == NK_EST_RESULT) {
        chg_mark(CHG_E_RESULTS);
    }
}

// Both dimensions share one 32-bit word, rows in the low half and columns in the high half: 3 by 5
// is 5 * 65536 + 3 = 327683. Each half is read back as a signed 16-bit number, so a dimension must
// not exceed 32767.
int dim_rows(const matrix_block* b) { return (int16_t)(b->dims & 0xffff); }
int dim_cols(const matrix_block* b) { return (int16_t)((uint32_t)b->dims >> 16); }
int32_t make_dims(int rows, int cols) { return (int32_t)(((uint32_t)cols << 16) | ((uint32_t)rows & 0xffff)); }

void fill_handle(matrix_handle* h, matrix_block* b, int storage)
{
    if (!h) return;
    // No block gives an empty handle, so callers can test values for null instead of keeping a
    // separate flag.
    if (!b) {
        *h = matrix_handle{nullptr, nullptr, MAT_FULL, 0, 0, 0};
        return;
    }
    h->block = b;
    h->values = (double*)(b + 1);
    h->storage = storage;
    h->triples = b->triples;
    h->rows = dim_rows(b);
    h->cols = dim_cols(b);
}

// Size of the values alone, without the header. A packed 3 by 3 matrix takes 8 * 3 * 4 / 2 = 48
// bytes against 72 in full; only sparse storage depends on triples.
int64_t value_bytes(int storage, int rows, int cols, int triples)
{
    if (storage == MAT_PACKED) return 8LL * cols * (cols + 1) / 2;
    if (storage == MAT_SPARSE) return (int64_t)sizeof(mat_triple) * triples;
    return 8LL * rows * cols;
}

// Finds the values object of the name when its storage and shape (and, with
// compare_triples, its triple count) match; otherwise frees it and makes a new
// one that keeps the old object's second tag.
matrix_block* obtain(const char* name, int storage, int rows, int cols, int triples, bool compare_triples)
{
    note_results(mat_cur_kind);
    int value = 0;
    matrix_block* b = (matrix_block*)nobj_find(name, mat_cur_kind, &value);
    int tag2 = -1;
    if (b) {
        // A matching object is returned with its old numbers still in it; the caller overwrites
        // them.
        if (value == storage && dim_rows(b) == rows && dim_cols(b) == cols &&
            (!compare_triples || b->triples == triples))
            return b;
        // The tag has to be read before the free. The old matrix is gone from here on, so a
        // failure below leaves the name without one.
        tag2 = nobj_head(b)->tag2;
        nobj_free(b);
    }
    int64_t bytes = (int64_t)sizeof(matrix_block) + value_bytes(storage, rows, cols, triples);
    // The object store takes the size as an int, so a larger request is refused before the cast
    // could cut it short.
    if (bytes > 0x7fffffffLL) {
        nobj_report_no_memory(name, mat_cur_kind);
        return nullptr;
    }
    b = (matrix_block*)nobj_create_tagged(name, mat_cur_kind, storage, (int)bytes, MAT_VALUES_TAG, tag2);
    if (!b) return nullptr;
    b->triples = triples;
    b->dims = make_dims(rows, cols);
    return b;
}

}  // namespace

// ---- namespaces ----

int mat_level_kind_held = 0;

namespace {

// The local-macro kind of the program level whose return() namespace is meant.
int level_kind()
{
    // A nonzero held kind overrides the level that res_level_kind reports.
    return mat_level_kind_held ? mat_level_kind_held : res_level_kind();
}

}  // namespace

// The kind under which the row names of a matrix of kind k are kept. Estimation results use one
// kind for both sides; kinds not listed are taken as return() matrices, found by an offset from
// the level's kind.
int mat_row_kind(int k)
{
    if (k == NK_EST_RESULT) return NK_EST_STRIPES;
    if (k == NK_MATRIX) return NK_MATRIX_ROWS;
    if (k == NK_R_MATRIX) return NK_R_ROWS;
    if (k == NK_E_MATRIX) return NK_E_ROWS;
    return level_kind() + RES_LEVEL_ROWS;
}

int mat_col_kind(int k)
{
    if (k == NK_EST_RESULT) return NK_EST_STRIPES;
    if (k == NK_MATRIX) return NK_MATRIX_COLS;
    if (k == NK_R_MATRIX) return NK_R_COLS;
    if (k == NK_E_MATRIX) return NK_E_COLS;
    return level_kind() + RES_LEVEL_COLS;
}

// NK_EST_RESULT has no case here and would fall through to the return() scalars, which is why
// mat_drop_kind returns before asking for it.
int mat_scalar_kind(int k)
{
    if (k == NK_MATRIX) return NK_SCALAR;
    if (k == NK_R_MATRIX) return NK_R_SCALAR;
    if (k == NK_E_MATRIX) return NK_E_SCALAR;
    return level_kind() + RES_LEVEL_SCALAR;
}

int mat_kind_of_letter(char letter)
{
    if (letter == 'e') return NK_E_MATRIX;
    if (letter == 'm') return NK_MATRIX;
    if (letter == 'r') return NK_R_MATRIX;
    return level_kind() + RES_LEVEL_MATRIX;
}

// The buffer must hold 48 bytes. Names are cut at 32 characters, so the longest form, return(...),
// needs 7 + 32 + 1 and the terminator, 41 in all.
char* mat_qualified_form(const char* q, char* out)
{
    const char* n = q + 1;
    switch (q[0]) {
    case 'm': snprintf(out, 48, "%.32s", n); break;
    case 'r': snprintf(out, 48, "r(%.32s)", n); break;
    case 'e': snprintf(out, 48, "e(%.32s)", n); break;
    default: snprintf(out, 48, "return(%.32s)", n); break;
    }
    return out;
}

int mat_not_found_qualified(const char* q)
{
    char form[48];
    return rc_matrix_not_found(mat_qualified_form(q, form));
}

// ---- the store ----

matrix_block* mat_create(const char* name, int rows, int cols, int storage, matrix_handle* h)
{
    // Sparse storage needs its element count up front and mat_put cannot add to it, so an empty
    // matrix to be filled is made full. Packed storage holds only square matrices.
    if (storage == MAT_SPARSE) storage = MAT_FULL;
    if (storage == MAT_PACKED && rows != cols) storage = MAT_FULL;
    matrix_block* b = obtain(name, storage, rows, cols, 0, false);
    if (b) b->triples = 0;
    fill_handle(h, b, storage);
    return b;
}

// Stores the rectangle r0..r1 by c0..c1, both ends included, of a row-major array whose rows lie
// stride apart. An end before its start gives a zero dimension. The array must not lie inside the
// matrix being replaced, since obtain may free that before the copy.
matrix_block* mat_store(const char* name, int storage, const double* a, int stride, int r0, int c0,
                        int r1, int c1)
{
    int rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    if (rows < 0) rows = 0;
    if (cols < 0) cols = 0;
    int count = 0;
    if (storage == MAT_PACKED && rows != cols) storage = MAT_FULL;
    if (storage == MAT_SPARSE) {
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++) {
                double v = a[(int64_t)(r0 + i) * stride + c0 + j];
                // Written so that a NaN counts as nonzero, just as the filling loop below treats
                // it; the two passes must agree, because this count sizes the block.
                if (!(v == 0.0)) count++;
            }
        // Sparse is kept only while it is smaller at 12 bytes an element. For 10 by 10, full takes
        // 800 bytes: 66 nonzeros (792) stay sparse, 67 (804) go full.
        if (12LL * count >= 8LL * rows * cols) {
            storage = MAT_FULL;
            count = 0;
        }
    }
    matrix_block* b = obtain(name, storage, rows, cols, count, true);
    if (!b) return nullptr;
    b->triples = count;
    b->dims = make_dims(rows, cols);
    double* v = (double*)(b + 1);
    if (storage == MAT_FULL) {
        for (int i = 0; i < rows; i++)
            memcpy(v + (int64_t)i * cols, a + (int64_t)(r0 + i) * stride + c0, sizeof(double) * cols);
    } else if (storage == MAT_PACKED) {
        // Row i starts at slot i(i+1)/2 and has i + 1 values, so row 2 fills slots 3 to 5. The
        // source's upper triangle is never read.
        for (int i = 0; i < rows; i++)
            memcpy(v + (int64_t)i * (i + 1) / 2, a + (int64_t)(r0 + i) * stride + c0, sizeof(double) * (i + 1));
    } else {
        char* t = (char*)v;
        // Triples go out by row and then by column; mat_get relies on this order to stop its
        // search early.
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < cols; j++) {
                double x = a[(int64_t)(r0 + i) * stride + c0 + j];
                if (x == 0.0) continue;
                mat_triple tr{x, (int16_t)i, (int16_t)j};
                memcpy(t, &tr, sizeof tr);
                t += sizeof tr;
            }
    }
    return b;
}

matrix_block* mat_store_full(const char* name, const double* a, int rows, int cols)
{
    // The source is a work array with rows g_set.matsize apart, not cols apart; a tightly packed
    // array has to go through mat_store with its own stride.
    return mat_store(name, MAT_FULL, a, g_set.matsize, 0, 0, rows - 1, cols - 1);
}

matrix_block* mat_store_part(const char* name, int storage, const double* a, int r0, int c0, int r1,
                             int c1)
{
    return mat_store(name, storage, a, g_set.matsize, r0, c0, r1, c1);
}

matrix_block* mat_store_symmetric(const char* name, const double* a, int first, int last)
{
    return mat_store(name, MAT_PACKED, a, g_set.matsize, first, first, last, last);
}

double* mat_lookup(const char* name, matrix_handle* h)
{
    // Searches only the namespace in mat_cur_kind. Null means no such matrix, and the handle is
    // then empty.
    int value = 0;
    matrix_block* b = (matrix_block*)nobj_find(name, mat_cur_kind, &value);
    matrix_handle local;
    if (!h) h = &local;
    fill_handle(h, b, value);
    return h->values;
}

double* mat_lookup_qualified(const char* q, matrix_handle* h)
{
    // The kind stays set after the return, so later bare-name calls work in the same namespace.
    mat_cur_kind = mat_kind_of_letter(q[0]);
    return mat_lookup(q + 1, h);
}

double mat_get(const matrix_handle* h, int row, int col)
{
    switch (h->storage) {
    case MAT_PACKED:
        // Only the lower triangle exists, so element (0, 2) is read as (2, 0), at slot 2 * 3 / 2 +
        // 0 = 3.
        if (row < col) std::swap(row, col);
        return h->values[(int64_t)row * (row + 1) / 2 + col];
    case MAT_SPARSE: {
        const char* t = (const char*)h->values;
        for (int k = 0; k < h->triples; k++, t += sizeof(mat_triple)) {
            mat_triple tr;
            memcpy(&tr, t, sizeof tr);
            if (tr.row < row) continue;
            // Past the place where the element would stand, so it was not stored and is zero.
            if (tr.row > row || tr.col > col) return 0.0;
            if (tr.col == col) return tr.value;
        }
        return 0.0;
    }
    default:
        return h->values[(int64_t)row * h->cols + col];
    }
}

void mat_put(matrix_handle* h, int row, int col, double value)
{
    // In a packed matrix one write changes both (row, col) and (col, row). A sparse handle is left
    // as it is.
    if (h->storage == MAT_PACKED) {
        if (row < col) std::swap(row, col);
        h->values[(int64_t)row * (row + 1) / 2 + col] = value;
    } else if (h->storage == MAT_FULL) {
        h->values[(int64_t)row * h->cols + col] = value;
    }
}

// Writes the matrix into rows stride apart, which must be at least the column count; cells beyond
// the last column keep what they held. Packed values are mirrored into both triangles, and sparse
// rows are zeroed before the triples are placed.
static void expand(const matrix_handle* h, int stride, double* a)
{
    int r = h->rows, c = h->cols;
    if (h->storage == MAT_FULL) {
        for (int i = 0; i < r; i++) memcpy(a + (int64_t)i * stride, h->values + (int64_t)i * c, sizeof(double) * c);
    } else if (h->storage == MAT_PACKED) {
        for (int i = 0; i < r; i++)
            for (int j = 0; j <= i; j++) {
                double v = h->values[(int64_t)i * (i + 1) / 2 + j];
                a[(int64_t)i * stride + j] = v;
                a[(int64_t)j * stride + i] = v;
            }
    } else {
        for (int i = 0; i < r; i++) memset(a + (int64_t)i * stride, 0, sizeof(double) * c);
        const char* t = (const char*)h->values;
        for (int k = 0; k < h->triples; k++, t += sizeof(mat_triple)) {
            mat_triple tr;
            memcpy(&tr, t, sizeof tr);
            a[(int64_t)tr.row * stride + tr.col] = tr.value;
        }
    }
}

int mat_get_dense(const char* name, int stride, double* a)
{
    matrix_handle h;
    // A missing matrix also returns 0 and leaves the array untouched; 1 means only that the matrix
    // does not fit the stride.
    if (!mat_lookup(name, &h)) return 0;
    if (h.rows > stride || h.cols > stride) return 1;
    expand(&h, stride, a);
    return 0;
}

int mat_get_work(const char* name, double* a)
{
    return mat_get_dense(name, g_set.matsize, a);
}

void mat_to_array(const matrix_handle* h, double* a)
{
    if (!h->values) return;
    expand(h, h->cols, a);
}

void mat_make_full_1x1(matrix_handle* h)
{
    // A single value lies at the same place in packed and full storage, so changing the code in
    // the object's header and in the handle is enough.
    if (!h->block || h->storage != MAT_PACKED || h->rows != 1 || h->cols != 1) return;
    nobj_head(h->block)->value = MAT_FULL;
    h->storage = MAT_FULL;
}

int mat_rename(const char* old_name, const char* new_name)
{
    // Renames the values object only; row and column names stay under the old name, unlike in
    // mat_replace.
    void* b = nobj_find_quiet(old_name, mat_cur_kind);
    if (!b) return 1;
    nobj_rename(b, new_name);
    return 0;
}

void mat_drop_kind(int k, const char* name)
{
    void* old = nobj_find_quiet(name, k);
    if (old) note_results(k);
    nobj_free(old);
    // The estimation internals and the robust-variance temporaries have no
    // names or scalars of their own.
    if (k == NK_EST_RESULT || k == NK_TEMP_MATRIX) return;
    // Reached even when no matrix was found, so names or a scalar left under this name go as well.
    mat_names_drop(name, k, MAT_ROWS);
    mat_names_drop(name, k, MAT_COLS);
    nobj_free(nobj_find_quiet(name, mat_scalar_kind(k)));
}

void mat_drop(const char* name)
{
    mat_cur_kind = NK_MATRIX;
    mat_drop_kind(NK_MATRIX, name);
}

int mat_post_default_names(matrix_handle* h, const char* name, int storage, int rows, int cols)
{
    // Besides clearing the name, this sets mat_cur_kind to NK_MATRIX, which mat_create below
    // depends on.
    mat_drop(name);
    if (!mat_create(name, rows, cols, storage, h)) return rc_message(RC_NO_MEMORY);
    int rc = mat_names_default(name, NK_MATRIX, MAT_ROWS, rows, "r");
    if (!rc) rc = mat_names_default(name, NK_MATRIX, MAT_COLS, cols, "c");
    if (rc) {
        mat_drop(name);
        // The handle still points into the block just freed, so it is emptied.
        fill_handle(h, nullptr, MAT_FULL);
    }
    return rc;
}

void mat_replace(const char* name, const char* source)
{
    // Without this test the drop below would destroy the source itself.
    if (strcmp(name, source) == 0) return;
    mat_drop(name);
    nobj_rename(nobj_find_quiet(source, NK_MATRIX), name);
    mat_names_move(source, NK_MATRIX, name, NK_MATRIX);
}

int mat_name_check(const char* name, matrix_handle* h)
{
    if (name_check(name, 1)) return RC_SYNTAX;
    if (h && !mat_lookup(name, h)) return rc_matrix_not_found(name);
    return 0;
}

int mat_check_missing(const matrix_handle* h, int lower, const char* msg)
{
    bool tri = lower || h->storage == MAT_PACKED;
    for (int i = 0; i < h->rows; i++) {
        // In the triangular case row i is checked up to its diagonal or the last column: with 4 by
        // 2, row 0 checks one element and the later rows two.
        int last = tri ? (i < h->cols ? i + 1 : h->cols) : h->cols;
        for (int j = 0; j < last; j++) {
            if (mat_get(h, i, j) >= MISSING_DOT) {
                if (msg) {
                    out_msg_class = OUT_ERROR;
                    out_print_text(msg);
                    out_print_text(": ");
                }
                return rc_message(504);
            }
        }
    }
    return 0;
}

int mat_move_qualified(const char* src, const char* dst, int copy)
{
    int sk = mat_kind_of_letter(src[0]), dk = mat_kind_of_letter(dst[0]);
    const char* sn = src + 1;
    const char* dn = dst + 1;
    // Moving a matrix onto itself must not reach the drop below, which would delete it; only its
    // existence is checked.
    if (sk == dk && strcmp(sn, dn) == 0) {
        if (!nobj_find_quiet(sn, sk)) return mat_not_found_qualified(src);
        return 0;
    }
    void* s = nobj_find_quiet(sn, sk);
    if (!s) return mat_not_found_qualified(src);
    // Dropped only once the source is known to exist, so a wrong source name leaves the
    // destination intact.
    mat_drop_kind(dk, dn);
    if (copy) {
        nobj_header* sh = nobj_head(s);
        void* d = nobj_create_copy(dn, dk, sh->value, sh->size, sh->tag1, sh->tag2, s);
        if (!d) return rc_message(RC_NO_MEMORY);
        for (int side = 0; side < 2; side++) {
            // A negative count means this side has no names, so there is nothing to copy.
            if (mat_names_count(sn, sk, side) < 0) continue;
            if (mat_names_copy(sn, sk, side, 0, -1, dn, dk, side)) {
                // A copy with only part of its names is not kept.
                mat_drop_kind(dk, dn);
                return rc_message(RC_NO_MEMORY);
            }
        }
        return 0;
    }
    nobj_rename(s, dn);
    nobj_set_kind(s, dk);
    mat_names_move(sn, sk, dn, dk);
    return 0;
}

// ---- services the rest of the system calls ----

bool mat_user_exists(const char* name)
{
    if (!name || name_check(name, 0)) return false;
    return nobj_find_quiet(name, NK_MATRIX) != nullptr;
}

int mat_store_scalar(double x, const char* entry)
{
    mat_cur_kind = mat_kind_of_letter(entry[0]);
    const char* name = entry + 1;
    // A scalar and a matrix of one name do not coexist in a namespace, so the scalar goes first.
    nobj_free(nobj_find_quiet(name, mat_scalar_kind(mat_cur_kind)));
    matrix_handle h;
    if (!mat_create(name, 1, 1, MAT_FULL, &h)) return rc_message(RC_NO_MEMORY);
    h.values[0] = x;
    int rc = mat_names_default(name, mat_cur_kind, MAT_ROWS, 1, "r");
    if (!rc) rc = mat_names_default(name, mat_cur_kind, MAT_COLS, 1, "c");
    if (rc) mat_drop_kind(mat_cur_kind, name);
    return rc;
}

int mat_expr_store_result(const char* src, const char* target, int scalar_origin)
{
    int tk = mat_kind_of_letter(target[0]);
    // mat_move_qualified drops this scalar too, except when source and target are the same and it
    // returns early.
    nobj_free(nobj_find_quiet(target + 1, mat_scalar_kind(tk)));
    // A temporary of the evaluator (name beginning with a digit) is moved;
    // any other matrix is copied.
    int copy = !(src[0] == 'm' && src[1] >= '0' && src[1] <= '9');
    // For example, a source of m0a is moved and ceases to exist under that name, while mb is
    // copied and stays.
    int rc = mat_move_qualified(src, target, copy);
    if (rc) return rc;
    // A result that began as a scalar is 1 by 1 and may have no names; only a side without any
    // gets a default one, side 0 being the rows.
    if (scalar_origin) {
        for (int side = 0; side < 2; side++)
            if (mat_names_count(target + 1, tk, side) < 0) {
                rc = mat_names_default(target + 1, tk, side, 1, side ? "c" : "r");
                if (rc) return rc;
            }
    }
    return 0;
}
