// Printing built-ins of Vima: display(), displayas(), displayflush(), and
// printf(), errprintf() and sprintf() through one formatter that walks the
// format text in pieces: ordinary text, line ends, "%%", backslash escapes
// and directives (display formats for numbers, %s forms for strings).
#include <cmath>
#include <cstring>
#include <string>

#include "kernel/base/scratch.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum {
    E_NONSTRING = 3254,
    E_NONREAL = 3253,
    E_REAL_OR_STRING = 3255,
    E_BAD_FMT = 3302,
    E_TOO_LONG = 3492,
    DIRECTIVE_MAX = 78   // longest directive text
};

// Where formatted pieces go: the current output context, or a text bounded
// by the macro length.
struct sink {
    std::string* buf;   // null: print
    size_t limit;       // bytes the text must stay below
};

int emit(sink* s, const char* text, size_t n)
{
    if (!s->buf) {
        std::string piece(text, n);
        out_print_qmrk(piece.c_str());
        return 0;
    }
    if (s->buf->size() + n >= s->limit) return vm_set_error(E_TOO_LONG);
    s->buf->append(text, n);
    return 0;
}

int emit_blanks(sink* s, int count)
{
    if (count <= 0) return 0;
    if (!s->buf) {
        out_print_repeat(count, ' ');
        return 0;
    }
    std::string b((size_t)count, ' ');
    return emit(s, b.data(), b.size());
}

// Whether p starts a backslash escape that ends a date directive.
bool escape_stop(const char* p)
{
    if (p[0] != '\\') return false;
    if (p[1] == 't' || p[1] == 'r') return true;
    return p[1] == 'n' && p[2] != 'n';
}

// The directive starting at the "%" at p: its length, or 0 when invalid.
// *is_string tells the kind.
int directive_length(const char* p, bool* is_string)
{
    const char* q = p + 1;
    *is_string = false;
    if (*q == '~') {
        ++q;
        if (!isdigit((unsigned char)*q)) return 0;
        while (isdigit((unsigned char)*q)) ++q;
        if (*q != 's') return 0;
        *is_string = true;
        return (int)(q - p + 1);
    }
    if (*q == '-') ++q;
    if (*q == 'd' || *q == 't') {
        // A date format runs to the next blank, escape or the end.
        while (*q && *q != ' ' && !escape_stop(q)) ++q;
        int n = (int)(q - p);
        return n > DIRECTIVE_MAX ? 0 : n;
    }
    while (isdigit((unsigned char)*q)) ++q;
    if (*q == '.' || *q == ',') {
        ++q;
        while (isdigit((unsigned char)*q)) ++q;
    }
    if (!isalpha((unsigned char)*q)) return 0;
    if (*q == 's') *is_string = true;
    else if (q[1] == 'c') ++q;
    int n = (int)(q - p + 1);
    return n > DIRECTIVE_MAX ? 0 : n;
}

int format_string(sink* s, const std::string& dir, value_object* a)
{
    // "%", then "-", "~" or nothing, then an optional width, then "s".
    size_t i = 1;
    int just = 1;
    if (dir[i] == '-') just = -1, ++i;
    else if (dir[i] == '~') just = 0, ++i;
    int width = 0;
    while (i < dir.size() && isdigit((unsigned char)dir[i])) width = width * 10 + (dir[i++] - '0');
    if (i != dir.size() - 1 || dir[i] != 's') return vm_set_error(E_BAD_FMT);
    if (a->eltype != VM_STRING) return vm_set_error(E_NONSTRING);
    if (a->rows != 1 || a->cols != 1) return vm_set_error(VM_E_SCALAR);
    std::string text;
    if (vm_is_view(a)) {
        char buf[VM_CELL_BUF];
        text = vm_view_sget(a, 0, 0, buf);
    } else {
        const vm_string_block* b = vm_strings(a)[0];
        text.assign(vm_str_text(b), (size_t)vm_str_len(b));
    }
    int d = width - (int)text.size();
    int left = d <= 0 ? 0 : just == 1 ? d : just == -1 ? 0 : (d + 1) / 2;
    int right = d <= 0 ? 0 : d - left;
    if (emit_blanks(s, left) || emit(s, text.data(), text.size())) return g_vm.error;
    return emit_blanks(s, right);
}

int format_number(sink* s, const std::string& dir, value_object* a)
{
    if (a->eltype != VM_REAL) return vm_set_error(E_NONREAL);
    if (a->rows != 1 || a->cols != 1) return vm_set_error(VM_E_SCALAR);
    double x = vb_real_first(a);
    if (g_vm.error) return g_vm.error;
    std::string fmt = dir;
    bool trim = false;
    if (dir == "%f" || dir == "%g") fmt = "%11.0g", trim = true;
    // %e shows eight decimals; the system's formatter keeps a number
    // within its width, so the field is made wide enough for all of them
    // (the blanks are trimmed anyway).
    else if (dir == "%e") fmt = "%16.8e", trim = true;
    else if (fmt_parse(fmt.c_str(), FMT_MODE_NUMERIC, nullptr) != 0) return vm_set_error(E_BAD_FMT);
    char buf[FMT_RESULT_BYTES];
    fmt_number_to_buffer(fmt.c_str(), x, buf);
    const char* text = trim ? fmt_trim_spaces(buf) : buf;
    return emit(s, text, strlen(text));
}

// Formats the arguments after the format (arguments 2 .. nargs) by the
// format text into the sink. 0, or the code in the error slot.
int printf_format(int nargs, const char* fmt, sink* s)
{
    int next = 1;
    const char* p = fmt;
    while (*p) {
        if (*p == '\n') {
            if (emit(s, "\n", 1)) return g_vm.error;
            ++p;
        } else if (*p == '\\') {
            const char* out = nullptr;
            switch (p[1]) {
            case '\\': out = "\\"; break;
            case 'n': out = "\n"; break;
            case 'r': out = "\r"; break;
            case 't': out = "\t"; break;
            default: break;
            }
            if (out) {
                if (emit(s, out, 1)) return g_vm.error;
                p += 2;
            } else {
                if (emit(s, "\\", 1)) return g_vm.error;
                ++p;
            }
        } else if (*p == '%' && p[1] == '%') {
            if (emit(s, "%", 1)) return g_vm.error;
            p += 2;
        } else if (*p == '%') {
            if (next >= nargs) return vm_set_error(VM_E_ARGS);
            bool is_string;
            int n = directive_length(p, &is_string);
            if (n == 0) return vm_set_error(E_BAD_FMT);
            std::string dir(p, (size_t)n);
            value_object* a = vb_arg(nargs, next++);
            if (vb_need_value(a)) return g_vm.error;
            int rc = is_string ? format_string(s, dir, a) : format_number(s, dir, a);
            if (rc) return rc;
            p += n;
        } else {
            size_t n = strcspn(p, "%\\\n");
            if (emit(s, p, n)) return g_vm.error;
            p += n;
        }
    }
    if (next != nargs) return vm_set_error(VM_E_ARGS);
    return 0;
}

// The format argument: a string scalar array.
const char* format_arg(int nargs)
{
    value_object* f = vb_arg(nargs, 0);
    if (vb_need_value(f)) return nullptr;
    if (f->eltype != VM_STRING) return vm_set_error(E_NONSTRING), nullptr;
    if (f->rows != 1 || f->cols != 1) return vm_set_error(VM_E_SCALAR), nullptr;
    if (vm_is_view(f)) return vm_set_error(VM_E_VIEW), nullptr;
    return vm_str_text(vm_strings(f)[0]);
}

void print_formatted(const char* tbname, int nargs, bool error_class)
{
    vb_enter(tbname);
    const char* fmt = format_arg(nargs);
    if (!fmt) return;
    if (error_class) {
        out_msg_class = OUT_ERROR;
        out_set_class_color();
    }
    sink s{nullptr, 0};
    if (printf_format(nargs, fmt, &s)) return;
    if (vb_poll()) return;
    vb_return_void(nargs);
}

// Whether text is an abbreviation of word at least min characters long.
bool abbrev_of(const char* text, const char* word, size_t min)
{
    size_t n = strlen(text);
    return n >= min && n <= strlen(word) && strncmp(text, word, n) == 0;
}

}  // namespace

void vb_printf(int nargs) { print_formatted("printf()", nargs, false); }
void vb_errprintf(int nargs) { print_formatted("errprintf()", nargs, true); }

void vb_sprintf(int nargs)
{
    vb_enter("sprintf()");
    const char* fmt = format_arg(nargs);
    if (!fmt) return;
    std::string text;
    sink s{&text, (size_t)mem_macro_limit_for(g_set.maxvar)};
    if (printf_format(nargs, fmt, &s)) return;
    qv_return_string(nargs, text.c_str());
}

void vb_displayas(int nargs)
{
    vb_enter("displayas()");
    value_object* c = vb_arg(nargs, 0);
    if (vb_need_array(c)) return;
    if (c->rows != 1 || c->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    static const uint8_t class_of_number[] = {OUT_RESULT, OUT_TEXT, OUT_ERROR, OUT_COMMAND};
    int cls;
    if (c->eltype == VM_REAL) {
        double v = std::trunc(vm_reals(c)[0]);
        if (!(v >= 1 && v <= 4)) return (void)vm_set_error(VM_E_RANGE);
        cls = class_of_number[(int)v - 1];
    } else if (c->eltype == VM_STRING) {
        const char* t = vm_str_text(vm_strings(c)[0]);
        if (abbrev_of(t, "result", 3)) cls = OUT_RESULT;
        else if (strcmp(t, "text") == 0 || strcmp(t, "txt") == 0) cls = OUT_TEXT;
        else if (abbrev_of(t, "error", 3)) cls = OUT_ERROR;
        else if (abbrev_of(t, "input", 3)) cls = OUT_COMMAND;
        else return (void)vm_set_error(VM_E_RANGE);
    } else {
        return (void)vm_set_error(E_REAL_OR_STRING);
    }
    out_msg_class = (uint8_t)cls;
    if (out_msg_class >= out_threshold) out_set_class_color();
    vb_return_void(nargs);
}

void vb_displayflush(int nargs)
{
    vb_enter("displayflush()");
    out_flush_if_visible();
    vb_return_void(nargs);
}

void vb_display(int nargs)
{
    vb_enter("display()");
    value_object* s = vb_arg(nargs, 0);
    if (vb_need_value(s)) return;
    if (s->cols != 1) return (void)vm_set_error(VM_E_COLVEC);
    if (s->eltype != VM_STRING) return (void)vm_set_error(E_NONSTRING);
    bool asis = false;
    if (nargs > 1) {
        value_object* a = vb_arg(nargs, 1);
        if (vb_need_value(a)) return;
        if (a->rows != 1 || a->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
        if (a->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
        asis = vb_real_first(a) != 0.0;
        if (g_vm.error) return;
    }
    char buf[VM_CELL_BUF];
    for (int i = 0; i < s->rows; ++i) {
        std::string text = vm_is_view(s) ? std::string(vm_view_sget(s, i, 0, buf))
                                         : std::string(vm_str_text(vm_strings(s)[i]));
        if (asis) out_print_text(text.c_str());
        else out_print_qmrk(text.c_str());
        out_print_qmrk("\n");
        if (vb_poll()) return;
    }
    vb_return_void(nargs);
}
