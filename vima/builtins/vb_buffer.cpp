// Binary buffer built-ins: bufput() and bufget() copy numbers and strings
// into and out of a string used as a byte buffer, in a chosen binary format
// and byte order; bufbfmtlen() and bufbfmtisnum() describe a format. The
// integer forms with missing values and the binary32 form are the dataset's
// own storage codings.
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_bufio.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// bufput() and bufget() both pass through check_head(), which validates the shared arguments and
// fills a buffer_call, and then check_room(), which must succeed before any byte is touched.
// Elements then go one by one through vb_buf_encode() or vb_buf_decode() if the format is numeric,
// or are copied as bytes if it is a string format. Both coders work in the machine's byte order
// and reverse the bytes when the requested order differs. The two format queries need just the
// parser.
enum {
    E_COLVEC = 3203,
    E_REAL_OR_STRING = 3255,
    E_BAD_FORMAT = 3302,
    VERSION_MIN = 100,
    VERSION_MAX = 1210
};

const int machine_order = std::endian::native == std::endian::little ? BF_ORDER_LOHI : BF_ORDER_HILO;

void reverse(uint8_t* p, int n)
{
    for (int i = 0, j = n - 1; i < j; ++i, --j) std::swap(p[i], p[j]);
}

// The dataset storage type of the formats coded like dataset cells.
int storage_type(const vb_bfmt* f)
{
    // Valid for BF_Z8, BF_Z4 and BF_B alone; the other kinds are not coded like dataset cells.
    if (f->kind == BF_Z8) return ST_DOUBLE;
    if (f->kind == BF_Z4) return ST_FLOAT;
    return f->width == 4 ? ST_LONG : f->width == 2 ? ST_INT : ST_BYTE;
}

// The argument checks of one scalar argument: value, element type, 1 x 1,
// not a view.
int scalar_arg(value_object* v, int eltype)
{
    if (vb_need_value(v)) return 1;
    if (eltype == VM_STRING ? vb_need_string(v) : vb_need_real(v)) return 1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    // With views refused, callers can read element 0 straight from the value's own storage.
    if (vm_is_view(v)) return vm_set_error(VM_E_VIEW);
    return 0;
}

// Everything bufput() and bufget() share: the checks of C, B, offset and
// bfmt, then C's content, the format and the offset.
struct buffer_call {
    int order;            // byte order of C[1]
    // Can be null for an empty buffer, so test it before reading text.
    vm_string_block* b;   // the buffer's string
    int64_t offset;       // byte offset
    vb_bfmt fmt;          // the format
};

// Types and shapes of all arguments are checked before any content is read. Arguments from
// nextra_first on must be real scalars: bufget() passes 4 for its dimensions, and bufput() passes
// nargs so that none are checked this way. extra is the value bufput() stores, or null.
int check_head(int nargs, int nextra_first, buffer_call* out, value_object* extra)
{
    value_object* c = vb_arg(nargs, 0);
    if (vb_need_value(c) || vb_need_real(c)) return 1;
    if (c->cols != 1) return vm_set_error(E_COLVEC);
    if (vm_is_view(c)) return vm_set_error(VM_E_VIEW);
    if (scalar_arg(vb_arg(nargs, 1), VM_STRING) || scalar_arg(vb_arg(nargs, 2), VM_REAL) ||
        scalar_arg(vb_arg(nargs, 3), VM_STRING))
        return 1;
    if (extra) {
        if (vb_need_value(extra)) return 1;
        if (extra->eltype != VM_REAL && extra->eltype != VM_STRING) return vm_set_error(E_REAL_OR_STRING);
    }
    for (int k = nextra_first; k < nargs; ++k)
        if (scalar_arg(vb_arg(nargs, k), VM_REAL)) return 1;
    const double* cv = vm_reals(c);
    // The row test comes first so that an empty column is refused before cv[0] is read.
    if (c->rows != 2 || (cv[0] != 1.0 && cv[0] != 2.0)) return vm_set_error(VM_E_RANGE);
    const int version = mathf_round_to_int(cv[1]);
    // The version is checked for range and not kept.
    if (version < VERSION_MIN || version > VERSION_MAX) return vm_set_error(VM_E_RANGE);
    out->order = (int)cv[0];
    if (vb_bfmt_parse(vm_str_text(vm_strings(vb_arg(nargs, 3))[0]), &out->fmt)) return vm_set_error(E_BAD_FORMAT);
    const int off = mathf_round_to_int(vm_reals(vb_arg(nargs, 2))[0]);
    if (off < 0) return vm_set_error(VM_E_RANGE);
    out->offset = off;
    out->b = vm_strings(vb_arg(nargs, 1))[0];
    return 0;
}

// offset + n elements of the format fit in the buffer.
int check_room(const buffer_call& bc, int64_t n)
{
    // Offset 4 with three 2-byte elements needs 10 bytes. An offset equal to the buffer's length
    // still passes when no bytes are wanted.
    const int64_t need = bc.offset + n * bc.fmt.width;
    return need <= vm_str_len(bc.b) ? 0 : vm_set_error(VM_E_RANGE);
}

int format_arg(int nargs, vb_bfmt* f)
{
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_value(v) || vb_need_string(v)) return 1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    if (vm_is_view(v)) return vm_set_error(VM_E_VIEW);
    return vb_bfmt_parse(vm_str_text(vm_strings(v)[0]), f) ? vm_set_error(E_BAD_FORMAT) : 0;
}

}  // namespace

// Returns the code without setting the error slot, which is left to the callers. "%12s" is a
// string of width 12; "%4bs" also ends in s, but "4b" is not all digits, so it falls through to
// the integer forms.
int vb_bfmt_parse(const char* text, vb_bfmt* out)
{
    const size_t n = strlen(text);
    if (n < 2 || n > BF_TEXT_MAX || text[0] != '%') return E_BAD_FORMAT;
    const char last = text[n - 1];
    if (last == 's' || last == 'S') {
        // %#s and %#S: the width must read as a nonnegative integer
        const std::string digits(text + 1, n - 2);
        int w = 0;
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos) {
            // Digits too large for an int are refused here; "%0s" is accepted, with width 0.
            if (str_to_int_range(digits.c_str(), &w) || w < 0) return E_BAD_FORMAT;
            out->kind = last == 's' ? BF_STR : BF_STRALL;
            out->width = w;
            return 0;
        }
        // otherwise it may still be one of the %#bs forms
    }
    const char d = text[1];
    const std::string rest(text + 2);
    if (rest == "z" && (d == '8' || d == '4')) {
        *out = {d == '8' ? BF_Z8 : BF_Z4, d - '0'};
        return 0;
    }
    if (d != '4' && d != '2' && d != '1') return E_BAD_FORMAT;
    if (rest == "b") *out = {BF_B, d - '0'};
    else if (rest == "bs") *out = {BF_BS, d - '0'};
    else if (rest == "bu") *out = {BF_BU, d - '0'};
    else return E_BAD_FORMAT;
    return 0;
}

void vb_buf_encode(uint8_t* p, const vb_bfmt* f, int order, double x)
{
    const int w = f->width;
    if (f->kind == BF_Z8 || f->kind == BF_Z4 || f->kind == BF_B) {
        ds_put_at(p, storage_type(f), x);
    } else {
        // The limit of the signed range: 128 for one byte, 32768 for two.
        const double half = std::ldexp(1.0, 8 * w - 1);
        uint64_t v;
        if (f->kind == BF_BS) {
            const int64_t top = (int64_t)half - 1;
            // Truncates toward zero, then saturates symmetrically: in one byte -127.9 gives -127,
            // 300 gives 127 and -300 gives -127, so -128 is not written. NaN fails the comparison
            // and gives the top value. Testing before the cast keeps the conversion in range.
            const int64_t s = std::fabs(x) < half ? (int64_t)x : x < 0 ? -top : top;
            v = (uint64_t)s;
        } else {
            const double full = 2 * half;
            v = std::fabs(x) < full ? (x < 0 ? 0 : (uint64_t)x) : (uint64_t)full - 1;
        }
        // the low w bytes in the machine's order
        if (machine_order == BF_ORDER_LOHI) {
            // On a little-endian machine the low bytes of v come first in memory; otherwise they
            // are placed one at a time from the end.
            memcpy(p, &v, (size_t)w);
        } else {
            for (int i = 0; i < w; ++i) p[w - 1 - i] = (uint8_t)(v >> (8 * i));
        }
    }
    if (order != machine_order) reverse(p, w);
}

double vb_buf_decode(const uint8_t* p, const vb_bfmt* f, int order)
{
    const int w = f->width;
    // Reversing works on this copy, which leaves the buffer unchanged. Eight bytes hold the widest
    // numeric format.
    uint8_t b[8];
    memcpy(b, p, (size_t)w);
    if (order != machine_order) reverse(b, w);
    if (f->kind == BF_Z8 || f->kind == BF_Z4 || f->kind == BF_B) return ds_num_at(b, storage_type(f));
    uint64_t v = 0;
    for (int i = 0; i < w; ++i) {
        const int at = machine_order == BF_ORDER_LOHI ? i : w - 1 - i;
        v |= (uint64_t)b[at] << (8 * i);
    }
    if (f->kind == BF_BU) return (double)v;
    const uint64_t sign = 1ull << (8 * w - 1);
    // Sets the bits above the element's sign bit: the one-byte value 0xFE becomes -2. A stored
    // 0x80 reads as -128, although the encoder does not write it.
    return (v & sign) ? (double)(int64_t)(v | ~(sign | (sign - 1))) : (double)v;
}

void vb_bufput(int nargs)
{
    vb_enter("bufput()");
    value_object* x = vb_arg(nargs, 4);
    buffer_call bc;
    if (check_head(nargs, nargs, &bc, x)) return;
    const bool numeric = vb_bfmt_numeric(&bc.fmt);
    if (numeric ? vb_need_real(x) : vb_need_string(x)) return;
    const int64_t n = (int64_t)x->rows * x->cols;
    // Checked before the first write, so a value that does not fit leaves the buffer unchanged.
    if (check_room(bc, n)) return;
    if (numeric && vm_is_view(x) && vm_view_refresh(x)) return;
    // Past this line at least one byte is to be written, and check_room() has found space for it.
    if (n == 0 || bc.fmt.width == 0) return vb_return_void(nargs);
    uint8_t* at = (uint8_t*)bc.b->text + bc.offset;
    char buf[VB_CELL_TEXT];
    for (int64_t k = 0; k < n; ++k, at += bc.fmt.width) {
        if (numeric) {
            vb_buf_encode(at, &bc.fmt, bc.order, vb_real_at(x, k));
        } else {
            int len;
            const char* t = vb_str_at(x, k, buf, &len);
            // With "%5s", "abc" is stored with two NUL bytes after it, while "abcdefg" is cut to
            // "abcde" with no terminator.
            const int take = len < bc.fmt.width ? len : bc.fmt.width;
            memcpy(at, t, (size_t)take);
            memset(at + take, 0, (size_t)(bc.fmt.width - take));
        }
    }
    vb_return_void(nargs);
}

void vb_bufget(int nargs)
{
    vb_enter("bufget()");
    buffer_call bc;
    if (check_head(nargs, 4, &bc, nullptr)) return;
    int rows = 1, cols = 1;
    // A lone fifth argument is the column count of a single row; with six arguments the rows come
    // first.
    if (nargs == 5) {
        cols = mathf_round_to_int(vm_reals(vb_arg(nargs, 4))[0]);
    } else if (nargs == 6) {
        rows = mathf_round_to_int(vm_reals(vb_arg(nargs, 4))[0]);
        cols = mathf_round_to_int(vm_reals(vb_arg(nargs, 5))[0]);
    }
    // The product is formed in 64 bits so that two large dimensions cannot wrap past the limit.
    if (rows < 0 || cols < 0 || (int64_t)rows * cols > INT32_MAX) return (void)vm_set_error(VM_E_RANGE);
    const int64_t n = (int64_t)rows * cols;
    if (check_room(bc, n)) return;
    const bool numeric = vb_bfmt_numeric(&bc.fmt);
    value_object* out = vm_new_matrix(numeric ? VM_REAL : VM_STRING, rows, cols);
    if (!out) return;
    // an empty buffer has no bytes: only elements of width 0 are read from it
    static const uint8_t none[1] = {0};
    const uint8_t* at = bc.b ? (const uint8_t*)bc.b->text + bc.offset : none;
    for (int64_t k = 0; k < n; ++k, at += bc.fmt.width) {
        if (numeric) {
            vm_reals(out)[k] = vb_buf_decode(at, &bc.fmt, bc.order);
            continue;
        }
        int len = bc.fmt.width;
        // BF_STR stops at the first NUL but never reads past the width; BF_STRALL keeps all the
        // bytes, NULs included.
        if (bc.fmt.kind == BF_STR) len = (int)strnlen((const char*)at, (size_t)len);
        // The result is not on the stack yet, so it has to be freed here on failure.
        if (vm_string_set(out, k, (const char*)at, len)) return vm_free_value(out);
    }
    vb_return(nargs, out);
}

void vb_bufbfmtlen(int nargs)
{
    vb_enter("bufbfmtlen()");
    vb_bfmt f;
    if (!format_arg(nargs, &f)) vb_return_real(nargs, f.width);
}

void vb_bufbfmtisnum(int nargs)
{
    vb_enter("bufbfmtisnum()");
    vb_bfmt f;
    if (!format_arg(nargs, &f)) vb_return_real(nargs, vb_bfmt_numeric(&f) ? 1 : 0);
}
