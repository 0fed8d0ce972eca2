// hash1(): the one-at-a-time hash of the contents of a Vima value, fed
// element by element in row-major order, optionally mapped onto 1..n; and
// the byte-string form that stamps compiled class definitions.
#include "vima/builtins/vb_hash.h"

#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/vm/rterror.h"

namespace {

constexpr double HASH_MAX_N = 2147483647.0;   // largest n accepted
constexpr double HASH_RANGE = 4294967295.0;   // largest 32-bit hash

// Feeds the n bytes of one item, in reverse order when `reverse` is set.
uint32_t feed_item(uint32_t h, const void* bytes, int n, bool reverse)
{
    if (!reverse) return vb_hash_feed(h, bytes, n);
    unsigned char r[8];
    for (int i = 0; i < n; ++i) r[i] = ((const unsigned char*)bytes)[n - 1 - i];
    return vb_hash_feed(h, r, n);
}

// An optional real scalar argument: false with the code in the error slot
// when it is not one; *absent when it is missing.
bool optional_real(value_object* v, double* x, bool* absent)
{
    if (v->eltype != VM_REAL) return vm_set_error(3253), false;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), false;
    *x = vb_real_first(v);
    if (g_vm.error) return false;
    *absent = is_missing(*x);
    return true;
}

// The hash of every element of x, or false after an error (Break included).
bool hash_value(value_object* x, bool reverse, uint32_t* out)
{
    uint32_t h = 0;
    int64_t n = (int64_t)x->rows * x->cols;
    bool view = vm_is_view(x);
    if (view && vm_view_refresh(x)) return false;
    for (int64_t k = 0; k < n; ++k) {
        if ((k & 0xffff) == 0xffff && vb_poll()) return false;
        switch (x->eltype) {
        case VM_REAL: {
            double d = view ? vm_view_get_linear(x, k) : vm_reals(x)[k];
            h = feed_item(h, &d, 8, reverse);
            break;
        }
        case VM_COMPLEX:
            h = feed_item(h, vm_reals(x) + k, 8, reverse);
            h = feed_item(h, vm_imags(x) + k, 8, reverse);
            break;
        case VM_STRING:
            if (view) {
                char buf[VM_CELL_BUF];
                const char* t = vm_view_sget_linear(x, k, buf);
                h = vb_hash_feed(h, t, (int64_t)strlen(t));
            } else {
                const vm_string_block* b = vm_strings(x)[k];
                h = vb_hash_feed(h, vm_str_text(b), vm_str_len(b));
            }
            break;
        case VM_POINTER: {
            // the 8 bytes of the reference on this 64-bit system
            value_object* p = vm_slots(x)[k];
            h = feed_item(h, &p, (int)sizeof p, reverse);
            break;
        }
        default: vm_set_error(VM_E_TYPE); return false;
        }
    }
    *out = h;
    return true;
}

}  // namespace

uint32_t vb_hash_feed(uint32_t h, const void* bytes, int64_t n)
{
    const unsigned char* b = (const unsigned char*)bytes;
    for (int64_t i = 0; i < n; ++i) {
        h += b[i];
        h += h << 10;
        h ^= h >> 6;
    }
    return h;
}

uint32_t vb_hash_finish(uint32_t h, int64_t n)
{
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    if (n <= 0) return h;
    if (h == 4294967295u) return (uint32_t)(n - 1);
    return (uint32_t)std::floor((double)n / HASH_RANGE * (double)h);
}

uint32_t vb_hash_bytes(int64_t n, const void* bytes) { return vb_hash_finish(vb_hash_feed(0, bytes, n), 0); }

void vb_hash1(int nargs)
{
    vb_enter("hash1()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_value(x)) return;
    if (x->eltype != VM_REAL && x->eltype != VM_COMPLEX && x->eltype != VM_STRING && x->eltype != VM_POINTER) {
        vm_set_error(VM_E_TYPE);
        return;
    }
    // views with operator variables are refused before any other check
    for (int i = 1; i < nargs; ++i) {
        value_object* a = vb_arg(nargs, i);
        if (vb_need_value(a) || vm_check_opvar_view(a)) return;
    }
    double n = 0, order = 2;
    bool no_n = true, no_order = true;
    if (nargs >= 2) {
        if (!optional_real(vb_arg(nargs, 1), &n, &no_n)) return;
        if (!no_n && (n < 1 || n > HASH_MAX_N)) {
            vm_set_error(VM_E_RANGE);
            return;
        }
    }
    if (nargs >= 3) {
        if (!optional_real(vb_arg(nargs, 2), &order, &no_order)) return;
        if (!no_order && order != 1 && order != 2) {
            vm_set_error(VM_E_RANGE);
            return;
        }
    }
    uint32_t h;
    // byte order 1 is most significant byte first: reversed on this machine
    // when it stores the least significant byte first
    bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    bool high_first = !no_order && order == 1;
    if (!hash_value(x, high_first == little, &h)) return;
    double result = no_n ? (double)vb_hash_finish(h, 0) + 1.0
                         : (double)vb_hash_finish(h, (int64_t)std::trunc(n)) + 1.0;
    vb_return_real(nargs, result);
}
