// The Excel built-ins that read and write cells: single cells, the column
// readers and writers, and clearing and removing rows and columns.
#include <cstring>

#include "foreign/excel/xl.h"
#include "kernel/base/missing.h"
#include "kernel/output/numfmt.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_xl_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Moves cell contents between the slot layer and matrices. Readers check the position and count,
// have the layer fill a local vector, and return it as a matrix; writers walk down a one-column
// argument and make one layer call per row. Single-cell readers answer an unreadable cell with an
// empty text or a missing value, whereas column readers set an error. Column writers stop at the
// first row that fails and do not undo the rows before it.
enum { XA_STR_COL_MAX = 244 };

// The first four arguments (slot, sheet, row, col) with the rest of the pattern.
bool cell_args(int nargs, const char* pattern, xa_args* a)
{
    // The sense is reversed from xa_take: true means go on. The pattern must start with four real
    // scalars, because n[2] and n[3] are read afterwards.
    if (xa_take(nargs, pattern, a)) return false;
    return !xa_negative({a->n[2], a->n[3]});
}

// The column readers share slot, sheet, row, col, n: n must be positive.
bool col_args(int nargs, const char* pattern, xa_args* a)
{
    if (!cell_args(nargs, pattern, a)) return false;
    // Subtracting 1 makes the negative test refuse zero as well: n = 0 gives -1 and fails, n = 1
    // gives 0 and passes. The readers size their vectors from n after this.
    return !xa_negative({a->n[4] - 1});
}

bool column_value(value_object* v)
{
    if (v->cols != 1) {
        vm_set_error(VM_E_COLVEC);
        return false;
    }
    return true;
}

std::string trimmed(const char* s)
{
    std::string t = s;
    // Only spaces are cut. In "  12.5 " the first other character is at 2 and the last at 5, so 4
    // characters are kept. A text of nothing but spaces has no such position and returns empty
    // before substr is reached.
    size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

std::string formatted(const std::string& fmt, double x)
{
    char buf[FMT_RESULT_BYTES];
    // trimmed makes its own copy, so the result outlives buf.
    return trimmed(fmt_number_to_buffer(fmt.c_str(), x, buf));
}

}  // namespace

void vb_xlshcelltype(int nargs)
{
    vb_enter("_xlshcelltype()");
    xa_args a;
    if (!cell_args(nargs, "rrrr", &a)) return;
    vb_return_real(nargs, xl_cell_type(a.n[0], a.n[1], a.n[2], a.n[3]));
}

void vb_xlshisdate(int nargs)
{
    vb_enter("_xlshisdate()");
    xa_args a;
    if (!cell_args(nargs, "rrrr", &a)) return;
    vb_return_real(nargs, xl_cell_is_date(a.n[0], a.n[1], a.n[2], a.n[3]));
}

void vb_xlshreadstr(int nargs)
{
    vb_enter("_xlshreadstr()");
    xa_args a;
    if (!cell_args(nargs, "rrrr", &a)) return;
    char buf[XL_TEXT_CAP];
    // A failed read ends as an empty text, so the caller cannot tell it from an empty cell by the
    // result alone.
    if (xl_read_str(a.n[0], a.n[1], a.n[2], a.n[3], buf)) buf[0] = '\0';
    xa_return_str(nargs, buf);
}

void vb_xlshreadnum(int nargs)
{
    vb_enter("_xlshreadnum()");
    xa_args a;
    if (!cell_args(nargs, "rrrr", &a)) return;
    double x;
    // A failed read gives missing, and x is never returned without a value.
    if (xl_read_num(a.n[0], a.n[1], a.n[2], a.n[3], &x)) x = MISSING_DOT;
    vb_return_real(nargs, x);
}

void vb_xlshreadnumcol(int nargs)
{
    vb_enter("_xlshreadnumcol()");
    xa_args a;
    if (!col_args(nargs, "rrrrr", &a)) return;
    std::vector<double> out(a.n[4]);
    if (xl_read_num_col(a.n[0], a.n[1], out.data(), a.n[4], a.n[2], a.n[3])) return (void)vm_set_error(XA_E_LAYER);
    xa_return_reals(nargs, out.data(), a.n[4], 1);
}

void vb_xlshreadnumcolforce(int nargs)
{
    vb_enter("_xlshreadnumcolforce()");
    xa_args a;
    if (!col_args(nargs, "rrrrrrrr", &a)) return;
    std::vector<double> out(a.n[4]);
    // Arguments six and seven are used as flags, where non-zero means on. The eighth is passed
    // with its fraction.
    if (xl_read_num_col_force(a.n[0], a.n[1], a.n[2], a.n[3], a.n[4], a.x[5] != 0, a.x[6] != 0, a.x[7], out.data()))
        return (void)vm_set_error(XA_E_LAYER);
    xa_return_reals(nargs, out.data(), a.n[4], 1);
}

void vb_xlshreadstringcolforce(int nargs)
{
    vb_enter("_xlshreadstringcolforce()");
    xa_args a;
    // The count is tested below and not by col_args, so that a count or width of zero or less
    // gives a conformity error instead of the negative-number one.
    if (!cell_args(nargs, "rrrrrr", &a)) return;
    int n = a.n[4], width = a.n[5];
    if (n <= 0 || width <= 0) return (void)vm_set_error(VM_E_CONFORM);
    if (width > XA_STR_COL_MAX) return (void)vm_set_error(XA_E_LAYER);
    // One block holds n texts of equal room, each with a byte for its terminator. With n = 3 and
    // width = 10 that is 33 bytes, and the third text starts at 2 * 11 = 22. The same stride has
    // to be used in the read call and in the loop that takes the texts out.
    std::vector<char> buf((size_t)n * (width + 1));
    if (xl_read_text_col(a.n[0], n, a.n[1], a.n[2], a.n[3], width + 1, buf.data()))
        return (void)vm_set_error(XA_E_LAYER);
    std::vector<std::string> out(n);
    for (int i = 0; i < n; ++i) out[i] = &buf[(size_t)i * (width + 1)];
    xa_return_strs(nargs, out, n, 1);
}

void vb_xlshreaddtcol(int nargs)
{
    vb_enter("_xlshreaddtcol()");
    xa_args a;
    if (!col_args(nargs, "rrrrr", &a)) return;
    // Seven numbers per row, in row order, which is how the n x 7 result is laid out below.
    std::vector<double> out((size_t)a.n[4] * 7);
    if (xl_read_datetime_parts_col(out.data(), a.n[0], a.n[1], a.n[2], a.n[3], a.n[4]))
        return (void)vm_set_error(XA_E_LAYER);
    xa_return_reals(nargs, out.data(), a.n[4], 7);
}

void vb_xlshreadcolasdate(int nargs)
{
    vb_enter("_xlshreadcolasdate()");
    xa_args a;
    if (!col_args(nargs, "rrrrr", &a)) return;
    std::vector<double> out(a.n[4]);
    // The book's own date system is looked up and passed along with the column.
    if (xl_read_col_as_date(a.n[0], a.n[1], a.n[2], a.n[3], a.n[4], xl_is_1904(a.n[0]), out.data()))
        return (void)vm_set_error(XA_E_LAYER);
    xa_return_reals(nargs, out.data(), a.n[4], 1);
}

void vb_xlshreadcolqvfmt(int nargs)
{
    vb_enter("_xlshreadcolqvfmt()");
    xa_args a;
    if (!col_args(nargs, "rrrrr", &a)) return;
    std::vector<int> codes(a.n[4]);
    if (xl_read_numfmt_col(a.n[0], a.n[1], a.n[2], a.n[3], a.n[4], codes.data()))
        return (void)vm_set_error(XA_E_LAYER);
    // The codes arrive as ints and are widened, since the result matrix holds doubles.
    std::vector<double> out(codes.begin(), codes.end());
    xa_return_reals(nargs, out.data(), a.n[4], 1);
}

void vb_xlshwritestr(int nargs)
{
    vb_enter("_xlshwritestr()");
    xa_args a;
    if (!cell_args(nargs, "rrrrs", &a)) return;
    if (xl_write_str(a.n[0], a.n[1], a.n[2], a.n[3], a.s[4].c_str())) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlshwritestrcol(int nargs)
{
    vb_enter("_xlshwritestrcol()");
    xa_args a;
    if (xa_take(nargs, "rrrrc", &a)) return;
    // Checked after xa_take, so a text argument with several columns is reported before a negative
    // row or column.
    if (!column_value(a.v[4]) || xa_negative({a.n[2], a.n[3]})) return;
    // Element i goes to row + i. A column without rows writes nothing and succeeds.
    for (int i = 0; i < a.v[4]->rows; ++i)
        if (xl_write_str(a.n[0], a.n[1], a.n[2] + i, a.n[3], xa_str_at(a.v[4], i).c_str()))
            return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlshwritenum(int nargs)
{
    vb_enter("_xlshwritenum()");
    xa_args a;
    // The sixth argument is optional, and the pattern grows with nargs so that it is checked when
    // present. When absent, n[5] has no value, so the code becomes -1.
    if (!cell_args(nargs, nargs > 5 ? "rrrrrr" : "rrrrr", &a)) return;
    int code = nargs > 5 ? a.n[5] : -1;
    if (xl_write_num(a.n[0], a.n[1], a.n[2], a.n[3], a.x[4], code)) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlshwritenumcol(int nargs)
{
    vb_enter("_xlshwritenumcol()");
    xa_args a;
    if (xa_take(nargs, "rrrrmrrsr", &a)) return;
    if (!column_value(a.v[4]) || xa_negative({a.n[2], a.n[3]})) return;
    int slot = a.n[0], sheet = a.n[1], row = a.n[2], col = a.n[3], mode = a.n[6];
    // An ordinary number is written as it is. For a missing one the mode decides: 0 writes a blank
    // cell, 1 writes the text from argument eight, and any other mode writes the number from
    // argument nine.
    for (int i = 0; i < a.v[4]->rows; ++i) {
        double x = xa_real_at(a.v[4], i);
        int rc;
        if (!is_missing(x))
            rc = xl_write_num(slot, sheet, row + i, col, x, 0);
        else if (mode == 0)
            rc = xl_write_blank(slot, sheet, row + i, col);
        else if (mode == 1)
            rc = xl_write_str(slot, sheet, row + i, col, a.s[7].c_str());
        else
            rc = xl_write_num(slot, sheet, row + i, col, a.x[8], 0);
        if (rc) return (void)vm_set_error(XA_E_LAYER);
    }
    vb_return_void(nargs);
}

void vb_xlshwritedatecol(int nargs)
{
    vb_enter("_xlshwritedatecol()");
    xa_args a;
    if (xa_take(nargs, "rrrrmrrsrsr", &a)) return;
    if (!column_value(a.v[4]) || xa_negative({a.n[2], a.n[3]})) return;
    int slot = a.n[0], sheet = a.n[1], row = a.n[2], col = a.n[3], code = a.n[5], mode = a.n[8];
    bool as_text = a.x[6] != 0;
    int is1904 = xl_is_1904(slot);
    double miss_value = a.x[10];
    // The replacement for missing values is the same in each row, so its serial number and its
    // text are worked out once before the loop. The text is needed just when dates are written as
    // text.
    double miss_serial = xl_orvex_to_serial(is1904, code, miss_value);
    std::string miss_text = as_text ? formatted(a.s[7], miss_value) : "";
    for (int i = 0; i < a.v[4]->rows; ++i) {
        double x = xa_real_at(a.v[4], i);
        int rc;
        // Modes 0 and 1 write a blank or the given text whatever as_text says. Other modes write
        // the replacement in the same form as the ordinary dates around it, as text or as a serial
        // number with the format code.
        if (is_missing(x)) {
            if (mode == 0)
                rc = xl_write_blank(slot, sheet, row + i, col);
            else if (mode == 1)
                rc = xl_write_str(slot, sheet, row + i, col, a.s[9].c_str());
            else if (as_text)
                rc = xl_write_str(slot, sheet, row + i, col, miss_text.c_str());
            else
                rc = xl_write_num(slot, sheet, row + i, col, miss_serial, code);
        } else if (as_text) {
            // Text dates are formatted with the caller's format and lose the spaces around them;
            // no format code goes with them.
            rc = xl_write_str(slot, sheet, row + i, col, formatted(a.s[7], x).c_str());
        } else {
            rc = xl_write_num(slot, sheet, row + i, col, xl_orvex_to_serial(is1904, code, x), code);
        }
        if (rc) return (void)vm_set_error(XA_E_LAYER);
    }
    vb_return_void(nargs);
}

void vb_xlshclear(int nargs)
{
    vb_enter("_xlshclear()");
    xa_args a;
    if (xa_take(nargs, "rrrrrr", &a)) return;
    // Both corners of the range are checked, so a negative number in any of the four stops the
    // call before a cell is cleared.
    if (xa_negative({a.n[2], a.n[3], a.n[4], a.n[5]})) return;
    if (xl_clear_range(a.n[0], a.n[1], a.n[2], a.n[3], a.n[4], a.n[5])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlshremoverow(int nargs)
{
    vb_enter("_xlshremoverow()");
    xa_args a;
    // cell_args is used for its check: the third and fourth numbers must not be negative, and they
    // go to the layer in the order given.
    if (!cell_args(nargs, "rrrr", &a)) return;
    if (xl_remove_rows(a.n[0], a.n[1], a.n[2], a.n[3])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlshremovecol(int nargs)
{
    vb_enter("_xlshremovecol()");
    xa_args a;
    if (!cell_args(nargs, "rrrr", &a)) return;
    if (xl_remove_cols(a.n[0], a.n[1], a.n[2], a.n[3])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}
