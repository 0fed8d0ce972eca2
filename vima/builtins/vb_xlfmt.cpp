// The Excel built-ins on formats, dates, cell references and sheet scans:
// _xlgetqvformat(), _xlgetxlformat(), orvexdatepack(), numtobase26(),
// _xlformcolrowlbl(), _xlgetcolrowfromlbl(), _xlshcoltype(),
// _xlshrowasvars() and _xlshvarnamesforrow().
#include <array>
#include <cstring>

#include "foreign/excel/xl.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_xl_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {
// Wraps the Excel helpers as built-ins that share one path: vb_enter names the call, xa_take
// checks the arguments against a letter pattern and unpacks them into xa_args, a helper does the
// work, and one return call hands back the result. A failed check leaves at once without returning
// a value. The scan built-ins also test their index arguments before any sheet is read.
enum { XA_LETTERS_CAP = 33 };
}

void vb_xlgetqvformat(int nargs)
{
    vb_enter("_xlgetqvformat()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    char fmt[XL_FMT_BYTES];
    xl_xlfmt_to_dispfmt(a.n[0], nullptr, fmt);
    xa_return_str(nargs, fmt);
}

void vb_xlgetxlformat(int nargs)
{
    vb_enter("_xlgetxlformat()");
    xa_args a;
    if (xa_take(nargs, "s", &a)) return;
    vb_return_real(nargs, xl_dispfmt_to_xlfmt(a.s[0].c_str()));
}

void vb_orvexdatepack(int nargs)
{
    vb_enter("orvexdatepack()");
    xa_args a;
    if (xa_take(nargs, "samm", &a)) return;
    value_object* parts = a.v[1];
    value_object* flag = a.v[2];
    value_object* base = a.v[3];
    // Shape is tested before the values are read: seven columns and at least one row of parts, a 1
    // x 1 flag and exactly three base values in either orientation.
    if (parts->cols != 7 || parts->rows < 1 || flag->eltype != VM_REAL || base->eltype != VM_REAL ||
        (int64_t)base->rows * base->cols != 3 || flag->rows * flag->cols != 1)
        return (void)vm_set_error(VM_E_CONFORM);
    if (parts->eltype != VM_REAL) return (void)vm_set_error(3253);
    const std::string& unit = a.s[0];
    // The unit is passed on as a single character, so an empty or longer string is refused here.
    if (unit.size() != 1) return (void)vm_set_error(XA_E_NEGATIVE);
    int n = parts->rows;
    // Seven doubles per input row and one result per row: 3 rows fill p[0] to p[20] and give a 3 x
    // 1 column.
    std::vector<double> p((size_t)n * 7), out(n);
    for (int64_t i = 0; i < (int64_t)n * 7; ++i) p[i] = xa_real_at(parts, i);
    double b[3] = {xa_real_at(base, 0), xa_real_at(base, 1), xa_real_at(base, 2)};
    if (xl_orvex_date_pack(unit[0], p.data(), n, xa_real_at(flag, 0) != 0, b, out.data()))
        return (void)vm_set_error(XA_E_NEGATIVE);
    xa_return_reals(nargs, out.data(), n, 1);
}

void vb_numtobase26(int nargs)
{
    vb_enter("numtobase26()");
    xa_args a;
    if (xa_take(nargs, "m", &a)) return;
    value_object* v = a.v[0];
    int64_t n = (int64_t)v->rows * v->cols;
    std::vector<std::string> out(n);
    for (int64_t i = 0; i < n; ++i) {
        char buf[XA_LETTERS_CAP];
        int col;
        double x = xa_real_at(v, i);
        // A real may lie outside the int range, so it is clamped before the conversion to letters.
        double_to_int_clamped(&col, x);
        out[i] = xl_col_letters(col, buf, sizeof buf);
    }
    xa_return_strs(nargs, out, v->rows, v->cols);
}

void vb_xlformcolrowlbl(int nargs)
{
    vb_enter("_xlformcolrowlbl()");
    xa_args a;
    if (xa_take(nargs, "rr", &a)) return;
    if (xa_negative({a.n[0], a.n[1]})) return;
    char buf[64];
    xa_return_str(nargs, xl_cell_label(buf, a.n[1], a.n[0]));
}

void vb_xlgetcolrowfromlbl(int nargs)
{
    vb_enter("_xlgetcolrowfromlbl()");
    xa_args a;
    if (xa_take(nargs, "s", &a)) return;
    int row, col;
    // Both results start as missing, so a label that does not parse returns two missings instead
    // of an error.
    double out[2] = {MISSING_DOT, MISSING_DOT};
    if (xl_parse_cell_ref(&row, a.s[0].c_str(), &col) == 0) out[0] = col, out[1] = row;
    xa_return_reals(nargs, out, 2, 1);
}

void vb_xlshcoltype(int nargs)
{
    vb_enter("_xlshcoltype()");
    xa_args a;
    if (xa_take(nargs, "rrrrrrrs", &a)) return;
    // The difference refuses a last index below the first: 4 and 9 give 5 and pass, 9 and 4 give
    // -5 and stop.
    if (xa_negative({a.n[2], a.n[3], a.n[4], a.n[4] - a.n[3]})) return;
    char fmt[XL_FMT_BYTES];
    int t = xl_col_type(a.n[0], a.n[1], fmt, a.n[3], a.n[4], a.n[2], a.x[5] != 0, a.x[6] != 0);
    // A negative type leaves the caller's format argument untouched, yet is still returned as the
    // result.
    if (t >= 0) {
        value_object* v = a.v[7];
        // A view is written through its own setter; otherwise the string is set directly, and a
        // failure there ends the call without a result.
        if (vm_is_view(v))
            vm_view_sput(v, 0, 0, fmt);
        else if (vm_string_set(v, 0, fmt, (int)strlen(fmt)))
            return;
    }
    vb_return_real(nargs, t);
}

void vb_xlshrowasvars(int nargs)
{
    vb_enter("_xlshrowasvars()");
    xa_args a;
    if (xa_take(nargs, "rrrrr", &a)) return;
    if (xa_negative({a.n[2], a.n[3], a.n[4], a.n[4] - a.n[3]})) return;
    vb_return_real(nargs, xl_row_as_varnames(a.n[0], a.n[1], a.n[2], a.n[3], a.n[4]));
}

void vb_xlshvarnamesforrow(int nargs)
{
    vb_enter("_xlshvarnamesforrow()");
    xa_args a;
    if (xa_take(nargs, "rrrrr", &a)) return;
    if (xa_negative({a.n[2], a.n[3], a.n[4], a.n[4] - a.n[3]})) return;
    // Both ends count, so 4 to 9 gives 6 names and equal bounds give 1.
    int n = a.n[4] - a.n[3] + 1;
    std::vector<std::array<char, XL_NAME_BYTES>> names;
    try {
        names.resize(n);
    } catch (...) {
        return (void)vm_set_error(VM_E_NOMEM);
    }
    xl_row_varnames(a.n[0], a.n[1], a.n[2], a.n[3], a.n[4], (char(*)[XL_NAME_BYTES])names.data(), n);
    std::vector<std::string> out(n);
    for (int i = 0; i < n; ++i) out[i] = names[i].data();
    xa_return_strs(nargs, out, n, 1);
}
