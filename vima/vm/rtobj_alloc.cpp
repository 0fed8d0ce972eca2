// Run-time object interface: allocation of matrices, buffers and views, the
// shape and conformability checks, reshaping, missing fills, and the string
// and pointer slots of arrays.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "platform/fs.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_regs.h"

namespace {

// Creates, checks and reshapes value objects and manages the string and pointer slots inside them.
// Block sizes are worked out first in 64 bits by vm_array_bytes or view_bytes, so an oversized
// request fails before the allocator is called. String, pointer, struct and class arrays hold one
// pointer per element, and those slots are zeroed on creation and reshaping because later code
// frees or releases whatever a slot holds. Allocation failures print their own message through
// vm_error_msg and leave VM_ERR_REPORTED in the error slot, while failed checks just store a code
// for later reporting.
bool has_slots(int eltype)
{
    return eltype == VM_STRING || eltype == VM_POINTER || eltype == VM_STRUCT ||
           eltype == VM_CLASS;
}

// Widened before multiplying, so the product of two large 32-bit dimensions doesn't overflow.
int64_t count_of(const value_object* v) { return (int64_t)v->rows * v->cols; }

// Data-block bytes of a view representation (at least 8).
int64_t view_bytes(int rep, int rows, int cols)
{
    // A range view's size doesn't depend on its rows, while a list view needs a 4-byte entry for
    // each row and column. For 100 rows and 3 columns that is 16 bytes against 412; the op.var
    // forms add 8 to each.
    int64_t n = 8;
    switch (rep) {
    case VM_REP_RANGE: n = (int64_t)cols * 4 + 4; break;
    case VM_REP_LIST: n = ((int64_t)rows + cols) * 4; break;
    case VM_REP_OPRANGE: n = (int64_t)cols * 4 + 4 + VM_OPVAR_REF_BYTES; break;
    case VM_REP_OPLIST: n = ((int64_t)rows + cols) * 4 + VM_OPVAR_REF_BYTES; break;
    default: break;
    }
    return n < 8 ? 8 : n;
}

void clear_block(value_object* v)
{
    if (v->data && v->size > 0) memset(v->data, 0, (size_t)v->size);
}

}  // namespace

// ---- allocation and construction ----

const char* vm_eltype_name(int eltype)
{
    switch (eltype) {
    case VM_REAL: return "real";
    case VM_COMPLEX: return "complex";
    case VM_STRING: return "string";
    case VM_POINTER: return "pointer";
    case VM_STRUCT: return "struct";
    case VM_CLASS: return "class";
    default: return "unknown";
    }
}

int64_t vm_array_bytes(int eltype, int rows, int cols)
{
    // Negative dimensions must be caught before the casts to unsigned below. -1 means impossible
    // and 0 means empty, so callers have to tell them apart.
    if (rows < 0 || cols < 0) return -1;
    if (rows == 0 || cols == 0) return 0;
    // A complex element takes 16 bytes, 8 in each plane. A real 16384 x 16384 matrix needs
    // 2147483648 bytes, one more than INT_MAX, and gives -1.
    uint64_t n = (uint64_t)(eltype == VM_COMPLEX ? 16 : 8) * (uint64_t)rows * (uint64_t)cols;
    // The size is kept in a signed 32-bit field.
    return n > (uint64_t)INT_MAX ? -1 : (int64_t)n;
}

value_object* vm_alloc_failed(const char* name, int rows, int cols, int eltype)
{
    // Returns null so that a constructor can report and fail in one statement. A real 20000 x
    // 20000 temporary gives "unable to allocate real <tmp>[20000,20000]".
    char text[128];
    snprintf(text, sizeof text, "unable to allocate %s %s[%d,%d]", vm_eltype_name(eltype),
             name && name[0] ? name : "<tmp>", rows, cols);
    vm_error_msg(VM_E_NOMEM, text);
    return nullptr;
}

bool vm_room_for_strings(int rows, int cols, double chars)
{
    // Each element: its slot, the block's allocator header, length word and NUL.
    constexpr double EACH = sizeof(vm_string_block*) + 8 + 5;
    // A result of up to 64 MB is simply allocated (a refused block is still
    // reported by the allocator): asking the system for its free memory on
    // every small string result made loops over J(0, 0, "") four times slower.
    constexpr double SMALL = 64.0 * 1024 * 1024;
    // Computed in double, so huge dimensions cannot wrap. With 8-byte pointers EACH is 21: a
    // million elements holding ten million characters need about 31 million bytes, below SMALL,
    // and pass without asking the system.
    const double need = (double)rows * cols * EACH + chars;
    if (need <= SMALL) return true;
    unsigned long total = 0, avail = 0;
    // Zero available memory is taken as an unknown amount, not as a full system.
    if (!plat_memory_kb(&total, &avail) || avail == 0) return true;
    if (need <= (double)avail * 1024.0) return true;
    vm_alloc_failed(nullptr, rows, cols, VM_STRING);
    return false;
}

value_object* vm_new_matrix(int eltype, int rows, int cols)
{
    int64_t n = vm_array_bytes(eltype, rows, cols);
    // An empty matrix still gets a one-byte block, so it differs from a failed allocation, which
    // returns null.
    value_object* v = n < 0 ? nullptr : vm_new_value(n == 0 ? 1 : (int)n, g_vm.depth);
    if (!v) return vm_alloc_failed(nullptr, rows, cols, eltype);
    v->rows = rows;
    v->cols = cols;
    v->eltype = (int16_t)eltype;
    v->rep = VM_REP_ARRAY;
    // Numeric elements are not cleared here; the caller has to fill them.
    if (has_slots(eltype)) clear_block(v);
    return v;
}

value_object* vm_new_named_matrix(int rows, const char* name, int eltype, int cols)
{
    if (!name || !name[0]) return vm_new_matrix(eltype, rows, cols);
    int64_t n = vm_array_bytes(eltype, rows, cols);
    value_object* v = n < 0 ? nullptr : vm_new_named_value(name, -1, n == 0 ? 1 : (int)n);
    if (!v) return vm_alloc_failed(name, rows, cols, eltype);
    // A named matrix made at depth 0 starts with one link, and one made inside a call starts with
    // none.
    v->links = g_vm.depth == 0 ? 1 : 0;
    v->rows = rows;
    v->cols = cols;
    v->eltype = (int16_t)eltype;
    v->rep = VM_REP_ARRAY;
    if (has_slots(eltype)) clear_block(v);
    return v;
}

value_object* vm_new_view(int rep, int cols, int eltype, int rows)
{
    int64_t n = view_bytes(rep, rows, cols);
    value_object* v = n > INT_MAX ? nullptr : vm_new_value((int)n, g_vm.depth);
    if (!v) return vm_alloc_failed(nullptr, rows, cols, eltype);
    // The whole block is zeroed, so an op.var view starts with an empty record reference.
    clear_block(v);
    v->rows = rows;
    v->cols = cols;
    v->eltype = (int16_t)eltype;
    v->rep = (uint8_t)rep;
    return v;
}

value_object* vm_new_real_scalar() { return vm_new_matrix(VM_REAL, 1, 1); }

value_object* vm_new_real_scalar_val(double x)
{
    value_object* v = vm_new_matrix(VM_REAL, 1, 1);
    if (v) vm_reals(v)[0] = x;
    return v;
}

value_object* vm_copy_value(value_object* v)
{
    // The copy is an array even when v is a view; its cells are then read into the new block.
    value_object* c = vm_new_matrix(v->eltype, v->rows, v->cols);
    if (!c) return nullptr;
    if (v->rows > 0 && v->cols > 0 && vm_copy_elements(c, 0, 0, v, 0, 0, v->rows, v->cols) != 0) {
        vm_free_value(c);
        return nullptr;
    }
    return c;
}

void* vm_work_alloc(int n)
{
    // A request for zero or fewer bytes still asks for 8, so null means failure and not an empty
    // buffer.
    void* p = mem_alloc((size_t)(n > 0 ? n : 8));
    if (!p) vm_error_msg(VM_E_NOMEM, "unable to allocate working space");
    return p;
}

// ---- checks ----

int vm_check_same_dims(const value_object* a, const value_object* b)
{
    if (a->rows == b->rows && a->cols == b->cols) return 0;
    return vm_set_error(VM_E_CONFORM);
}

bool vm_rconformable(const value_object* v, int r, int c)
{
    // Accepts the full shape, a scalar, a column of r or a row of c. For r = 3 and c = 4 a 3x1 or
    // 1x4 value passes and a 4x1 value does not.
    return (v->rows == r && v->cols == c) || (v->rows == 1 && v->cols == 1) ||
           (v->rows == r && v->cols == 1) || (v->rows == 1 && v->cols == c);
}

int64_t vm_conform_step(const value_object* v, int i, int j)
{
    // Gives the element to combine with result cell (i, j), for a value that passed
    // vm_rconformable. For cell (2, 3), a scalar gives 0, a 3x1 column 2, a 1x4 row 3 and a full
    // 3x4 matrix 2 * 4 + 3 = 11.
    if (v->rows == 1 && v->cols == 1) return 0;
    if (v->cols == 1 && v->rows != 1) return i;
    if (v->rows == 1 && v->cols != 1) return j;
    return (int64_t)i * v->cols + j;
}

int vm_check_scalar_or_void(const value_object* v)
{
    if ((v->rows == 1 && v->cols == 1) || (v->rows == 0 && v->cols == 0)) return 0;
    return vm_set_error(VM_E_SCALAR);
}

bool vm_has_missing(value_object* v, int accept_empty)
{
    // Nonnumeric values count as having missings, and so do empty ones unless accept_empty is set.
    if (v->eltype != VM_REAL && v->eltype != VM_COMPLEX) return true;
    int64_t n = count_of(v);
    if (n == 0) return !accept_empty;
    if (vm_is_view(v)) {
        // A failed refresh also answers true, with its code in the error slot.
        if (vm_view_refresh(v) != 0) return true;
        for (int64_t k = 0; k < n; ++k)
            if (vm_view_get_linear(v, k) >= MISSING_DOT) return true;
        return false;
    }
    const double* x = vm_reals(v);
    // For a complex array the first n doubles are the real plane, so the imaginary parts are not
    // examined.
    for (int64_t k = 0; k < n; ++k)
        if (x[k] >= MISSING_DOT) return true;
    return false;
}

int vm_check_opvar_view(const value_object* v)
{
    if (v->eltype == VM_REAL && (v->rep == VM_REP_OPRANGE || v->rep == VM_REP_OPLIST))
        return vm_set_error(VM_E_OPVAR);
    return 0;
}

bool vm_real_to_int(double x, int32_t* out)
{
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
    double r = std::floor(x + 0.5);
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return true;
    *out = (int32_t)r;
    return false;
}

// ---- shape ----

int vm_reshape(value_object* v, int eltype, int rep, int rows, int cols)
{
    int64_t n = rep == VM_REP_ARRAY ? vm_array_bytes(eltype, rows, cols) : view_bytes(rep, rows, cols);
    if (rep == VM_REP_ARRAY && n == 0) n = 1;
    // Must run while v still has its op.var representation and the block with the record
    // reference.
    if (v->rep == VM_REP_OPRANGE || v->rep == VM_REP_OPLIST) vm_view_release_opvars(v);
    if (n < 0 || n > INT_MAX || vm_realloc_data(v, (int)n) != 0) {
        if (n < 0 || n > INT_MAX) {
            vm_realloc_data(v, v->size);  // releases the contents, keeps the block
            vm_free_block(v->data);
            v->data = nullptr;
            v->size = 0;
        }
        // After a failure v is a valid 0x0 value, not one whose shape promises elements it doesn't
        // have.
        v->rows = v->cols = 0;
        vm_alloc_failed(vm_name(v), rows, cols, eltype);
        return VM_E_NOMEM;
    }
    // The new shape is stored after the reallocation, so vm_realloc_data still sees the old shape
    // and element code. Old elements are not carried over.
    v->rows = rows;
    v->cols = cols;
    v->eltype = (int16_t)eltype;
    v->rep = (uint8_t)rep;
    if (has_slots(eltype) || rep != VM_REP_ARRAY) clear_block(v);
    return 0;
}

int vm_fill_missing(value_object* v)
{
    if (vm_is_view(v)) return vm_set_error(VM_E_VIEW);
    int64_t n = count_of(v);
    switch (v->eltype) {
    case VM_REAL:
    case VM_COMPLEX: {
        double* x = vm_reals(v);
        // Both planes of a complex matrix are filled, hence twice the element count.
        int64_t m = v->eltype == VM_COMPLEX ? 2 * n : n;
        for (int64_t k = 0; k < m; ++k) x[k] = MISSING_DOT;
        return 0;
    }
    case VM_STRING: vm_free_strings(v); return 0;
    case VM_POINTER:
    case VM_STRUCT:
    case VM_CLASS: vm_release_elements(v); return 0;
    default: return vm_set_error(VM_E_ASSERT);
    }
}

void vm_swap_contents(value_object* a, value_object* b)
{
    // Data, shape, codes and state change places, while each object keeps its own name and link
    // count, so references to either stay valid.
    value_object t = *a;
    a->data = b->data;
    a->size = b->size;
    a->rows = b->rows;
    a->cols = b->cols;
    a->rep = b->rep;
    a->eltype = b->eltype;
    a->state = b->state;
    b->data = t.data;
    b->size = t.size;
    b->rows = t.rows;
    b->cols = t.cols;
    b->rep = t.rep;
    b->eltype = t.eltype;
    b->state = t.state;
}

// ---- slots ----

void vm_free_strings(value_object* v)
{
    if (v->eltype != VM_STRING || vm_is_view(v) || !v->data) return;
    vm_string_block** s = vm_strings(v);
    for (int64_t k = 0, n = count_of(v); k < n; ++k) {
        if (s[k]) mem_free(s[k]);
        // Nulling the slot keeps a second call from freeing the block again.
        s[k] = nullptr;
    }
}

int vm_string_alloc(value_object* v, int64_t i, int n)
{
    vm_string_block** slot = vm_strings(v) + i;
    // An empty string is stored as a null slot, not as a block of length zero.
    if (n <= 0) {
        if (*slot) mem_free(*slot);
        *slot = nullptr;
        return 0;
    }
    // A block of the right length is reused with its old text, which the caller must overwrite.
    // len1 counts the NUL, so "abc" has len1 4.
    if (*slot && (*slot)->len1 == n + 1) return 0;
    if (*slot) mem_free(*slot);
    *slot = (vm_string_block*)mem_alloc((size_t)n + 5);
    if (!*slot) {
        vm_error_msg(VM_E_NOMEM, "unable to allocate string");
        return VM_E_NOMEM;
    }
    // The size is a 4-byte length word, n characters and the NUL: 8 bytes for "abc".
    memset(*slot, 0, (size_t)n + 5);
    (*slot)->len1 = n + 1;
    return 0;
}

int vm_string_set(value_object* v, int64_t i, const char* bytes, int n)
{
    if (!bytes || n <= 0) return vm_string_alloc(v, i, 0);
    // The old block may be freed here before the copy, so bytes must not point into the string
    // being replaced.
    int rc = vm_string_alloc(v, i, n);
    if (rc) return rc;
    vm_string_block* b = vm_strings(v)[i];
    memcpy(b->text, bytes, (size_t)n);
    b->text[n] = '\0';
    return 0;
}

int vm_string_compare(const vm_string_block* a, const vm_string_block* b)
{
    int na = vm_str_len(a), nb = vm_str_len(b);
    const auto* pa = (const unsigned char*)vm_str_text(a);
    const auto* pb = (const unsigned char*)vm_str_text(b);
    int n = na < nb ? na : nb;
    // The sign is the reverse of strcmp: 1 means b is the greater. "abc" against "abd" gives 1,
    // and so does "ab" against "abc" by length. Bytes compare as unsigned, and lengths, not NULs,
    // end the text.
    for (int k = 0; k < n; ++k)
        if (pa[k] != pb[k]) return pb[k] > pa[k] ? 1 : -1;
    if (na == nb) return 0;
    return nb > na ? 1 : -1;
}

void vm_set_pointer_slot(value_object* v, int64_t i, value_object* obj)
{
    value_object** slot = vm_slots(v) + i;
    value_object* old = *slot;
    // The new object is linked before the old one is released, so storing the object already in
    // the slot cannot free it.
    vm_link(obj);
    *slot = obj;
    if (old) vm_release(old);
}

int64_t vm_value_bytes(const value_object* v)
{
    int64_t n = v->size;
    if (v->eltype == VM_STRING && !vm_is_view(v) && v->data) {
        vm_string_block** s = vm_strings(v);
        // Adds the characters alone, without the length words and NULs of the string blocks.
        for (int64_t k = 0, m = count_of(v); k < m; ++k) n += vm_str_len(s[k]);
    }
    return n;
}

double vm_ginv_edit_val(double dflt)
{
    // The external value overrides the default only if it is a real 1x1 array; anything else is
    // ignored.
    value_object* v = vm_find_external("_ginvEditVal");
    if (v && v->eltype == VM_REAL && v->rep == VM_REP_ARRAY && v->rows == 1 && v->cols == 1)
        return vm_reals(v)[0];
    return dflt;
}
