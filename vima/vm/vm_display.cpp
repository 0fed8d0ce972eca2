// Display of Vima results (see vm_display.h).
#include "vima/vm/vm_display.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_regs.h"

namespace {

int digits(int n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// n right-aligned in w columns.
std::string padded(int n, int w)
{
    std::string t = std::to_string(n);
    if ((int)t.size() < w) t.insert(0, (size_t)(w - (int)t.size()), ' ');
    return t;
}

std::string number_text(const char* fmt, double x)
{
    char buf[FMT_RESULT_BYTES];
    fmt_number_to_buffer(fmt, x, buf);
    const char* s = buf;
    while (*s == ' ') ++s;
    size_t n = strlen(s);
    while (n > 0 && s[n - 1] == ' ') --n;
    return std::string(s, n);
}

std::string complex_text(double re, double im)
{
    if (im == 0.0 || (is_missing(re) && im == re)) return number_text("%11.0g", re);
    if (re != 0.0) {
        bool neg = im < 0.0;
        return number_text("%11.0g", re) + (neg ? " - " : " + ") +
               number_text("%11.0g", neg ? -im : im) + "i";
    }
    return number_text("%11.0g", im) + "i";
}

// The string element (i, j) as bytes.
std::string string_elem(value_object* v, int i, int j)
{
    bool owned;
    const vm_string_block* b = vm_elem_str(v, i, j, &owned);
    std::string s(vm_str_text(b), (size_t)vm_str_len(b));
    if (owned) vm_free_block((void*)b);
    return s;
}

inline bool printable(unsigned char c) { return (c >= 32 && c <= 127) || (c >= 161 && c <= 254); }

bool break_pending()
{
    if (!g_break.pending) return false;
    vm_set_error(VM_ERR_BREAK);
    return true;
}

void print_class(int cls, const std::string& text)
{
    out_msg_class = (uint8_t)cls;
    out_print_text(text.c_str());
}

void print_qmrk(int cls, const char* text)
{
    out_msg_class = (uint8_t)cls;
    out_print_qmrk(text);
}

// String bytes with each non-printable run in italics as hexadecimal digits.
void print_string_bytes(const char* p, size_t n)
{
    size_t k = 0;
    while (k < n) {
        size_t e = k;
        if (printable((unsigned char)p[k])) {
            while (e < n && printable((unsigned char)p[e])) ++e;
            out_print_text(std::string(p + k, e - k).c_str());
        } else {
            std::string hex = "{it}";
            char two[3];
            while (e < n && !printable((unsigned char)p[e])) {
                snprintf(two, sizeof two, "%02x", (unsigned char)p[e]);
                hex += two;
                ++e;
            }
            hex += "{rm}";
            out_print_qmrk(hex.c_str());
        }
        k = e;
    }
}

// Element (i, j) right-aligned in w columns, in the current class.
void print_cell(value_object* v, int i, int j, int w)
{
    if (v->eltype != VM_STRING) {
        std::string t = vm_element_text(v, i, j);
        if ((int)t.size() < w) t.insert(0, (size_t)w - t.size(), ' ');
        out_print_text(t.c_str());
        return;
    }
    std::string s = string_elem(v, i, j);
    int width = vm_element_width(v, i, j);
    if (width < w) out_print_repeat(w - width, ' ');
    if (vm_is_printable((int)s.size(), s.data())) {
        if ((int)s.size() > VM_DISPLAY_WIDTH_MAX) s = s.substr(0, VM_DISPLAY_WIDTH_MAX - 2) + "..";
        out_print_text(s.c_str());
        return;
    }
    // Cut so that the shown bytes take at most the laid-out width.
    size_t n = 0;
    int used = 0;
    while (n < s.size()) {
        int cw = printable((unsigned char)s[n]) ? 1 : 2;
        if (used + cw > VM_DISPLAY_WIDTH_MAX) break;
        used += cw;
        ++n;
    }
    print_string_bytes(s.data(), n);
}

// Equality of elements (i, j) and (j, i); conj: the conjugate of the second.
bool mirror_equal(value_object* v, int i, int j, bool conj)
{
    switch (v->eltype) {
    case VM_REAL: return vm_elem_re(v, i, j) == vm_elem_re(v, j, i);
    case VM_COMPLEX: {
        if (vm_elem_re(v, i, j) != vm_elem_re(v, j, i)) return false;
        double a = vm_elem_im(v, i, j), b = vm_elem_im(v, j, i);
        return conj ? a == (is_missing(b) ? b : -b) : a == b;
    }
    case VM_STRING: return string_elem(v, i, j) == string_elem(v, j, i);
    case VM_POINTER:
    case VM_STRUCT:
    case VM_CLASS:
        return vm_slots(v)[(int64_t)i * v->cols + j] == vm_slots(v)[(int64_t)j * v->cols + i];
    default: return false;
    }
}

bool equals_transpose(value_object* v, bool conj)
{
    if (v->rows != v->cols) return false;
    for (int i = 0; i < v->rows; ++i)
        for (int j = conj ? i : i + 1; j < v->cols; ++j)
            if (!mirror_equal(v, i, j, conj)) return false;
    return true;
}

// The symmetry heading of a matrix, or null.
const char* symmetry_heading(value_object* v)
{
    if (v->rows != v->cols || v->eltype == VM_BUFFER) return nullptr;
    if ((vm_is_view(v)) && vm_view_refresh(v)) return nullptr;
    if (v->eltype == VM_COMPLEX) {
        if (equals_transpose(v, true)) return "[Hermitian]\n";
        if (equals_transpose(v, false)) return "[symmetriconly]\n";
        return nullptr;
    }
    return equals_transpose(v, false) ? "[symmetric]\n" : nullptr;
}

int line_size() { return out_current_ctx ? out_current_ctx->width : g_set.linesize; }

}  // namespace

bool vm_is_printable(int n, const char* text)
{
    for (int k = 0; k < n; ++k)
        if (!printable((unsigned char)text[k])) return false;
    return true;
}

int vm_printable_width(int n, const char* text)
{
    int w = 0;
    for (int k = 0; k < n; ++k) w += printable((unsigned char)text[k]) ? 1 : 2;
    return w;
}

std::string vm_element_text(value_object* v, int i, int j)
{
    switch (v->eltype) {
    case VM_REAL: return number_text("%12.0g", vm_elem_re(v, i, j));
    case VM_COMPLEX: return complex_text(vm_elem_re(v, i, j), vm_elem_im(v, i, j));
    case VM_STRING: return string_elem(v, i, j);
    default: {
        char buf[32];
        snprintf(buf, sizeof buf, "0x%lx",
                 (unsigned long)(uintptr_t)vm_slots(v)[(int64_t)i * v->cols + j]);
        return buf;
    }
    }
}

int vm_element_width(value_object* v, int i, int j)
{
    std::string t = vm_element_text(v, i, j);
    int w = v->eltype == VM_STRING && !vm_is_printable((int)t.size(), t.data())
                ? vm_printable_width((int)t.size(), t.data())
                : (int)t.size();
    return w > VM_DISPLAY_WIDTH_MAX ? VM_DISPLAY_WIDTH_MAX : w;
}

void vm_display_element(value_object* v, int i, int j)
{
    std::string t = vm_element_text(v, i, j);
    if (v->eltype == VM_STRING) {
        for (size_t k = 0; k < t.size(); k += VM_DISPLAY_CHUNK) {
            if (break_pending()) return;
            size_t n = t.size() - k < (size_t)VM_DISPLAY_CHUNK ? t.size() - k : (size_t)VM_DISPLAY_CHUNK;
            print_string_bytes(t.data() + k, n);
        }
    } else {
        out_print_text(t.c_str());
    }
    out_print_text("\n");
    break_pending();
}

void vm_display_scalar(value_object* v)
{
    uint8_t saved = out_msg_class;
    if (vm_is_view(v) && vm_view_refresh(v)) return;
    out_msg_class = OUT_RESULT;
    out_print_text("  ");
    vm_display_element(v, 0, 0);
    out_msg_class = saved;
}

void vm_display_list(value_object* v, bool symmetric)
{
    uint8_t saved = out_msg_class;
    int dr = digits(v->rows), dc = digits(v->cols);
    for (int i = 0; i < v->rows && !g_vm.error; ++i)
        for (int j = 0; j < (symmetric ? i + 1 : v->cols); ++j) {
            if (break_pending()) break;
            print_class(OUT_RESULT, "  [" + padded(i + 1, dr) + ", " + padded(j + 1, dc) + "] = ");
            vm_display_element(v, i, j);
            if (g_vm.error) break;
        }
    out_msg_class = saved;
}

void vm_display_matrix(value_object* v)
{
    uint8_t saved = out_msg_class;
    if (vm_is_view(v) && vm_view_refresh(v)) return;
    int r = v->rows, c = v->cols;
    const char* heading = symmetry_heading(v);
    bool sym = heading != nullptr;
    if (heading) print_class(OUT_TEXT, heading);
    int f = digits(r) + 2;
    int w = digits(c);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < (sym ? i + 1 : c); ++j) {
            int ew = vm_element_width(v, i, j);
            if (ew > w) w = ew;
        }
    int p = (line_size() - f - 4) / (w + 3);
    if (p <= 0) {
        vm_display_list(v, sym);
        out_msg_class = saved;
        return;
    }
    char buf[96];
    for (int s = 0; s < c;) {
        int e = s + p < c ? s + p : c;
        // Column numbers.
        std::string line(f + 4, ' ');
        for (int j = s; j < e; ++j) line += (j > s ? "   " : "") + padded(j + 1, w);
        print_class(OUT_TEXT, line + "\n");
        // Top rule.
        std::string rule = std::string(f + 1, ' ') + (s == 0 ? "{c TLC}" : " ");
        snprintf(buf, sizeof buf, "{hline %d}", (e - s) * (w + 3) + 1);
        rule += buf;
        if (e == c) rule += "{c TRC}";
        print_qmrk(OUT_TEXT, (rule + "\n").c_str());
        for (int i = sym ? s : 0; i < r; ++i) {
            if (g_break.pending) {
                out_print_text("\n");
                vm_set_error(VM_ERR_BREAK);
                out_msg_class = saved;
                return;
            }
            print_class(OUT_TEXT, padded(i + 1, f) + " ");
            print_qmrk(OUT_TEXT, s == 0 ? "{c |}" : " ");
            print_class(OUT_TEXT, "  ");
            out_msg_class = OUT_RESULT;
            for (int j = s; j < e; ++j) {
                if (j > s) out_print_text("   ");
                if (sym && j > i)
                    out_print_repeat(w, ' ');
                else
                    print_cell(v, i, j, w);
            }
            if (e == c) {
                print_class(OUT_TEXT, "  ");
                print_qmrk(OUT_TEXT, "{c |}");
            }
            out_print_text("\n");
        }
        // Bottom rule.
        rule = std::string(f + 1, ' ') + (s == 0 ? "{c BLC}" : " ");
        snprintf(buf, sizeof buf, "{hline %d}", (e - s) * (w + 3) + 1);
        rule += buf;
        if (e == c) rule += "{c BRC}";
        print_qmrk(OUT_TEXT, (rule + "\n").c_str());
        s = e;
    }
    out_msg_class = saved;
}
