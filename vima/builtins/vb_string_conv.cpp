// Conversion, abbreviation and name built-ins of Vima: strofreal(),
// _strtoreal(), fmtwidth(), abbrev(), soundex(), soundex_nara() and
// strtoname(), through the expression language's routines.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_services.h"
#include "kernel/expr/str_ops.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "kernel/expr/expr_hooks.h"

namespace {

enum {
    NUMBER_TEXT_MAX = 500,   // longest trimmed text _strtoreal() reads as a number
    // One byte beyond EXPR_NAME_BYTES; map_codes() takes strlen() of a buffer this size, so each
    // code routine must leave its text terminated within it.
    NAME_OUT = EXPR_NAME_BYTES + 1
};

// The number a text stands for after its blanks are trimmed: false when it
// is empty, too long or not a number ("." and ".a" to ".z" are numbers).
bool text_number(const char* s, int n, double* x)
{
    // The trim edits its text in place, so it works on a private copy and the caller's characters
    // stay as they were.
    std::string t(s, (size_t)n);
    expr_strtrim(t.data(), true, true);
    // Trimming through the raw pointer leaves t.size() at the old length, so the length is
    // measured again. An embedded zero byte also ends the text here.
    const size_t len = strlen(t.c_str());
    if (len == 0 || len > NUMBER_TEXT_MAX) return false;
    if (str_to_double(t.c_str(), x, 1)) return false;
    // The difference is 0 for every finite value. For a NaN both comparisons are false, so it is
    // refused.
    return *x - *x == 0 || *x >= MISSING_DOT;
}

// A string result of the shape of s, element by element through code, which
// writes the new text of one element into out (NAME_OUT bytes).
void map_codes(int nargs, value_object* s, void (*code)(const char*, double, char*), double arg)
{
    value_object* out = vm_new_matrix(VM_STRING, s->rows, s->cols);
    if (!out) return;
    char buf[VB_CELL_TEXT];
    std::string text;
    char res[NAME_OUT];
    // Widened before multiplying: 65536 rows by 65536 columns would overflow a 32-bit product.
    const int64_t n = (int64_t)s->rows * s->cols;
    for (int64_t k = 0; k < n; ++k) {
        int len;
        const char* t = vb_str_at(s, k, buf, &len);
        // The code routines take no length, so each element is copied into a string that is sure
        // to end in a zero byte.
        text.assign(t, (size_t)len);
        code(text.c_str(), arg, res);
        // Until vb_return() takes it, out belongs to this function, so a failed store has to free
        // it.
        if (vm_string_set(out, k, res, (int)strlen(res))) return vm_free_value(out);
    }
    vb_return(nargs, out);
}

// These two adapters give expr_soundex() the signature map_codes() calls; the unnamed number is
// ignored.
void soundex_plain(const char* s, double, char* out) { expr_soundex(s, false, out); }
void soundex_variant(const char* s, double, char* out) { expr_soundex(s, true, out); }

void soundex_entry(const char* tbname, int nargs, void (*code)(const char*, double, char*))
{
    vb_enter(tbname);
    value_object* s = vb_arg(nargs, 0);
    if (vb_need_value(s) || vb_need_string(s)) return;
    map_codes(nargs, s, code, 0);
}

}  // namespace

void vb_strofreal(int nargs)
{
    vb_enter("strofreal()");
    // A null second entry marks an omitted format; the later checks and the loop test for it
    // before using it.
    value_object* a[2] = {vb_arg(nargs, 0), nargs > 1 ? vb_arg(nargs, 1) : nullptr};
    if (vb_need_value(a[0]) || vb_need_real(a[0])) return;
    if (a[1] && (vb_need_value(a[1]) || vb_need_string(a[1]))) return;
    int rows, cols;
    if (vb_rconform(nargs, a, &rows, &cols)) return;
    if (vm_is_view(a[0]) && vm_view_refresh(a[0])) return;
    value_object* out = vm_new_matrix(VM_STRING, rows, cols);
    if (!out) return;
    char fbuf[VB_CELL_TEXT];
    char text[FMT_RESULT_BYTES];
    for (int i = 0; i < rows; ++i) {
        if (vb_poll()) return vm_free_value(out);
        for (int j = 0; j < cols; ++j) {
            // The step maps a result cell to the matching element of each argument, whose shape
            // may differ from the result's.
            const double x = vb_real_at(a[0], vm_conform_step(a[0], i, j));
            const char* fmt = a[1] ? vb_str_at(a[1], vm_conform_step(a[1], i, j), fbuf, nullptr) : "%9.0g";
            // An invalid format raises no error: the cell keeps what vm_new_matrix() put there and
            // the loop goes on.
            if (fmt_parse(fmt, FMT_MODE_NUMERIC, nullptr) != 0) continue;
            const char* t = expr_number_text(x, fmt, text);
            // Cells are numbered row by row: with 3 columns, row 2 and column 1 (from 0) give
            // index 7.
            if (vm_string_set(out, (int64_t)i * cols + j, t, (int)strlen(t))) return vm_free_value(out);
        }
    }
    vb_return(nargs, out);
}

void vb_strtoreal_rc(int nargs)
{
    vb_enter("_strtoreal()");
    value_object* s = vb_arg(nargs, 0);
    value_object* r = vb_arg(nargs, 1);
    if (vb_need_value(s) || vb_need_string(s) || vb_need_value(r)) return;
    // Read every element before r is reshaped: r may be s itself.
    const int64_t n = (int64_t)s->rows * s->cols;
    std::vector<double> x((size_t)n);
    int failures = 0;
    char buf[VB_CELL_TEXT];
    for (int64_t k = 0; k < n; ++k) {
        int len;
        const char* t = vb_str_at(s, k, buf, &len);
        if (!text_number(t, len, &x[(size_t)k])) {
            // Overwrites whatever a refused text left in x. A text of "." is read successfully, so
            // it stores a missing value without counting as a failure.
            x[(size_t)k] = MISSING_DOT;
            ++failures;
        }
    }
    if (vm_reshape(r, VM_REAL, VM_REP_ARRAY, s->rows, s->cols)) return;
    if (n) memcpy(vm_reals(r), x.data(), (size_t)n * sizeof(double));
    // The numbers go back through r and the result is the failure count: "1", "abc" and "." give
    // 1, . and . in r, and return 1.
    vb_return_real(nargs, failures);
}

void vb_fmtwidth(int nargs)
{
    vb_enter("fmtwidth()");
    value_object* f = vb_arg(nargs, 0);
    if (vb_need_value(f) || vb_need_string(f)) return;
    value_object* out = vm_new_matrix(VM_REAL, f->rows, f->cols);
    if (!out) return;
    char buf[VB_CELL_TEXT];
    const int64_t n = (int64_t)f->rows * f->cols;
    for (int64_t k = 0; k < n; ++k) {
        // Cleared for each element, so no width carries over from the format before.
        display_format df{};
        const char* t = vb_str_at(f, k, buf, nullptr);
        const bool ok = fmt_parse(t, FMT_MODE_ALL, &df) == 0 && df.width >= 0;
        vm_reals(out)[k] = ok ? df.width : MISSING_DOT;
    }
    vb_return(nargs, out);
}

void vb_abbrev(int nargs)
{
    vb_enter("abbrev()");
    value_object* a[2] = {vb_arg(nargs, 0), vb_arg(nargs, 1)};
    for (value_object* v : a)
        if (vb_need_array(v)) return;
    if (vb_need_string(a[0]) || vb_need_real(a[1])) return;
    int rows, cols;
    if (vb_rconform(2, a, &rows, &cols)) return;
    value_object* out = vm_new_matrix(VM_STRING, rows, cols);
    if (!out) return;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const vm_string_block* b = vm_strings(a[0])[vm_conform_step(a[0], i, j)];
            const double w = vm_reals(a[1])[vm_conform_step(a[1], i, j)];
            const char* s = vm_str_text(b);
            if (!*s) continue;
            // A missing width is caught before vb_position() sees it; the text then stays whole,
            // as it does when no abbreviation hook is installed.
            const char* t = is_missing(w) || !g_expr_hooks.tsop_abbrev ? s : g_expr_hooks.tsop_abbrev(s, vb_position(w));
            if (vm_string_set(out, (int64_t)i * cols + j, t, (int)strlen(t))) return vm_free_value(out);
        }
    }
    vb_return(nargs, out);
}

void vb_soundex(int nargs) { soundex_entry("soundex()", nargs, soundex_plain); }
void vb_soundex_nara(int nargs) { soundex_entry("soundex_nara()", nargs, soundex_variant); }

void vb_strtoname(int nargs)
{
    vb_enter("strtoname()");
    value_object* s = vb_arg(nargs, 0);
    bool prefix = true;
    if (nargs > 1) {
        value_object* p = vb_arg(nargs, 1);
        if (vb_need_value(p) || vb_need_real(p)) return;
        if (p->rows != 1 || p->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
        // Truncated to 32 bits (out of range, missing included, the lowest
        // value); the rule is on when the low byte is not zero.
        const double x = vb_real_first(p);
        // The range is tested first because converting an out-of-range double to int32_t is
        // undefined in C++; a NaN fails both comparisons and also takes the lowest value.
        const int32_t v = x >= -2147483648.0 && x < 2147483648.0 ? (int32_t)x : INT32_MIN;
        // So 1 and 257 turn the rule on, while 0.5 (truncated to 0), 256 and a missing value turn
        // it off.
        prefix = (v & 0xff) != 0;
    }
    if (vb_need_value(s) || vb_need_string(s)) return;
    map_codes(nargs, s, expr_strtoname, prefix ? 1 : 0);
}
