// The Excel built-ins on workbooks, sheets, formats, fonts, pictures and
// dates: _xlbk*() and the sheet-level _xlsh*() queries, over the slot layer.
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

// Connects the workbook built-ins to numbered slots, each of which can hold one open book.
// Creating or loading a book yields a slot number, the other calls take that number as their first
// argument, and releasing gives the slot back. The usual path is xa_take, perhaps a check on text
// or negative numbers, one call into the slot layer, and a return. Failures surface in two ways:
// some calls set an error, while others return a marker such as -1, -2 or 0 that the caller must
// test.
constexpr int XA_E_TOO_LARGE = 3612;

// Return codes of _xlbkloadex() and _xlbksaveex().
enum { LOADEX_OK = 0, LOADEX_ARGS = 1, LOADEX_NO_SLOT = 2, LOADEX_TOO_LARGE = 4, LOADEX_FAILED = 5 };
enum { SAVEX_OK = 0, SAVEX_ARGS = 1, SAVEX_BIFF5 = 2, SAVEX_FAILED = 3 };

// Sets the error itself, so callers just return on false. The length is counted in bytes: 1024
// pass, 1025 do not.
bool text_ok(const std::string& s)
{
    if (!s.empty() && s.size() <= XA_TEXT_MAX) return true;
    vm_set_error(XA_E_TEXT);
    return false;
}

bool is_xlsx_name(const std::string& f)
{
    // The size test keeps the pointer from starting before the text. For "a.XLSX", 6 bytes long,
    // the comparison starts at byte 1 and ignores case, so it matches.
    return f.size() >= 5 && strcasecmp(f.c_str() + f.size() - 5, ".xlsx") == 0;
}

// Opens a slot and loads the file into it: the slot, or -1 with *rc.
int load_into_slot(int xlsx, const std::string& file, int* rc)
{
    // The slot is taken before the file is looked at, so each failure below has to release it
    // again or it would stay occupied.
    int slot = xl_slot_open(xlsx);
    if (slot < 0) {
        *rc = LOADEX_NO_SLOT;
        return -1;
    }
    // The size is tested before loading, and just when both the requested kind and the file name
    // say xlsx.
    if (xlsx && is_xlsx_name(file) && xl_file_too_large(file.c_str())) {
        xl_slot_release(slot);
        *rc = LOADEX_TOO_LARGE;
        return -1;
    }
    if (xl_book_load(slot, file.c_str())) {
        xl_slot_release(slot);
        *rc = LOADEX_FAILED;
        return -1;
    }
    *rc = LOADEX_OK;
    return slot;
}

// The rc argument of the ...ex() forms must be a real 1 x 1 value before
// anything is written into it.
bool rc_arg_ok(value_object* v)
{
    // The shape and type are read after the function test. Passing all three tests is what
    // xa_put_real needs to write into element 0.
    if (vm_is_function(v)) return vm_set_error(VM_E_MAT_REQ), false;
    if (v->eltype != VM_REAL) return vm_set_error(3253), false;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), false;
    return true;
}

// Whatever op returns goes back to the caller as a number, including any code it uses for failure;
// no error is raised here for it.
void slot_query(int nargs, const char* tb, int (*op)(int, int))
{
    vb_enter(tb);
    xa_args a;
    if (xa_take(nargs, "rr", &a)) return;
    vb_return_real(nargs, op(a.n[0], a.n[1]));
}

}  // namespace

void vb_xlbkcreate(int nargs)
{
    vb_enter("_xlbkcreate()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    // The flag is read from x and not from n, so 0.5 counts as non-zero although it truncates to
    // 0.
    int slot = xl_slot_open(a.x[0] != 0);
    if (slot < 0) return (void)vm_set_error(XA_E_LAYER);
    vb_return_real(nargs, slot);
}

void vb_xlbkload(int nargs)
{
    vb_enter("_xlbkload()");
    xa_args a;
    if (xa_take(nargs, "rs", &a)) return;
    int rc;
    int slot = load_into_slot(a.x[0] != 0, a.s[1], &rc);
    // The code from load_into_slot decides between two errors: a file that is too large has its
    // own, and the remaining failures share the layer's.
    if (slot < 0) return (void)vm_set_error(rc == LOADEX_TOO_LARGE ? XA_E_TOO_LARGE : XA_E_LAYER);
    vb_return_real(nargs, slot);
}

void vb_xlbkloadex(int nargs)
{
    vb_enter("_xlbkloadex()");
    // This argument is checked first and loudly, because it is the place where the later failures
    // are reported.
    if (!rc_arg_ok(vb_arg(nargs, 2))) return;
    xa_args a;
    int slot = -1, rc = LOADEX_ARGS;
    // The quiet mode keeps bad arguments out of the error slot. They leave rc at LOADEX_ARGS and
    // slot at -1, so the caller sees 1 in the rc argument and -1 as the result.
    if (xa_take(nargs, "rs", &a, true) == 0) slot = load_into_slot(a.x[0] != 0, a.s[1], &rc);
    xa_put_real(vb_arg(nargs, 2), rc);
    vb_return_real(nargs, slot);
}

void vb_xlbksave(int nargs)
{
    vb_enter("_xlbksave()");
    xa_args a;
    if (xa_take(nargs, "rs", &a)) return;
    // Any failure, of the book or of its file, is the layer's: the virtual
    // machine reports it, and _xlbksaveex() tells the kinds apart.
    int biff5 = 0;
    if (xl_book_save(a.n[0], a.s[1].c_str(), &biff5)) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlbksaveex(int nargs)
{
    vb_enter("_xlbksaveex()");
    if (!rc_arg_ok(vb_arg(nargs, 2))) return;
    xa_args a;
    int rc = SAVEX_ARGS;
    if (xa_take(nargs, "rs", &a, true) == 0) {
        int biff5 = 0;
        // A save that succeeds gives 0. A failed one gives 2 when the layer has set biff5, and 3
        // otherwise; bad arguments never get here and keep the 1 set above.
        rc = xl_book_save(a.n[0], a.s[1].c_str(), &biff5) == 0 ? SAVEX_OK : biff5 ? SAVEX_BIFF5 : SAVEX_FAILED;
    }
    xa_put_real(vb_arg(nargs, 2), rc);
    vb_return_void(nargs);
}

void vb_xlbkrelease(int nargs)
{
    vb_enter("_xlbkrelease()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    if (xl_slot_release(a.n[0])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlbkauth(int nargs)
{
    vb_enter("_xlbkauth()");
    bool any = false;
    // Looks through the slots for an open book and takes no arguments: the result is 1 if at least
    // one slot holds a book, else 0.
    for (auto& s : g_xl_slots) any |= s.book != nullptr;
    vb_return_real(nargs, any ? 1 : 0);
}

void vb_xlbksetlocale(int nargs)
{
    vb_enter("_xlbksetlocale()");
    xa_args a;
    if (xa_take(nargs, "rs", &a)) return;
    // A slot without a book is answered with 0 instead of an error, and nothing is stored.
    ss_book* b = xl_slot_book(a.n[0]);
    if (b) b->locale = a.s[1];
    vb_return_real(nargs, b ? 1 : 0);
}

void vb_xlbkis1904(int nargs)
{
    vb_enter("_xlbkis1904()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    vb_return_real(nargs, xl_is_1904(a.n[0]));
}

void vb_xlbkaddsheet(int nargs)
{
    vb_enter("_xlbkaddsheet()");
    xa_args a;
    if (xa_take(nargs, "rs", &a)) return;
    if (!text_ok(a.s[1])) return;
    if (xl_add_sheet(a.n[0], a.s[1].c_str())) return (void)vm_set_error(XA_E_LAYER);
    // The new sheet's position is not kept from the add; it is found again by name.
    vb_return_real(nargs, xl_sheet_index_by_name(a.n[0], a.s[1].c_str()));
}

void vb_xlbksheetcount(int nargs)
{
    vb_enter("_xlbksheetcount()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    int slot = a.n[0];
    // The range is tested before the slot is used: a number outside 0 to XL_SLOTS - 1 gives -2, a
    // slot in range without a book gives -1, and an open book gives its sheet count.
    double r = slot < 0 || slot >= XL_SLOTS ? -2 : !xl_slot_book(slot) ? -1 : ss_sheet_count(xl_slot_book(slot));
    vb_return_real(nargs, r);
}

void vb_xlbksheetlist(int nargs)
{
    vb_enter("_xlbksheetlist()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    ss_book* b = xl_slot_book(a.n[0]);
    if (!b) return (void)vm_set_error(VM_E_NOMEM);
    std::vector<std::string> names;
    char buf[XL_TEXT_CAP];
    for (int i = 0; i < ss_sheet_count(b); ++i) {
        // buf is reused for each sheet, so the name is copied into the vector at once. A name that
        // cannot be read becomes an empty text, which keeps row i of the result matched to sheet
        // i.
        const char* n = xl_sheet_name(a.n[0], i, buf);
        names.push_back(n ? n : "");
    }
    xa_return_strs(nargs, names, (int)names.size(), 1);
}

void vb_xlbkgetactivesheet(int nargs)
{
    vb_enter("_xlbkgetactivesheet()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    vb_return_real(nargs, xl_active_sheet(a.n[0]));
}

void vb_xlshname(int nargs)
{
    vb_enter("_xlshname()");
    xa_args a;
    if (xa_take(nargs, "rr", &a)) return;
    char buf[XL_TEXT_CAP];
    if (!xl_sheet_name(a.n[0], a.n[1], buf)) return (void)vm_set_error(XA_E_LAYER);
    xa_return_str(nargs, buf);
}

// These four share slot_query and differ in the layer function they hand over and in the name
// given to vb_enter.
void vb_xlshfirstrow(int nargs) { slot_query(nargs, "_xlshfirstrow()", xl_first_row); }
void vb_xlshlastrow(int nargs) { slot_query(nargs, "_xlshlastrow()", xl_last_row); }
void vb_xlshfirstcol(int nargs) { slot_query(nargs, "_xlshfirstcol()", xl_first_col); }
void vb_xlshlastcol(int nargs) { slot_query(nargs, "_xlshlastcol()", xl_last_col); }

void vb_xlbkaddformat(int nargs) { slot_query(nargs, "_xlbkaddformat()", xl_add_format); }
void vb_xlbkaddfont(int nargs) { slot_query(nargs, "_xlbkaddfont()", xl_add_font); }

void vb_xlbkfmtcount(int nargs)
{
    vb_enter("_xlbkfmtcount()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    ss_book* b = xl_slot_book(a.n[0]);
    // The cast makes both branches double. Without it, -1 would be converted to the unsigned size
    // type and come out as a huge number. An open book with no formats gives 0, which differs from
    // the -1 for no book.
    vb_return_real(nargs, b ? (double)b->formats.size() : -1);
}

void vb_xlbkfontcount(int nargs)
{
    vb_enter("_xlbkfontcount()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    ss_book* b = xl_slot_book(a.n[0]);
    vb_return_real(nargs, b ? (double)b->fonts.size() : -1);
}

void vb_xlbkgetfont(int nargs)
{
    vb_enter("_xlbkgetfont()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    vb_return_real(nargs, xl_current_font_index(a.n[0]));
}

void vb_xlbkactivefmt(int nargs)
{
    vb_enter("_xlbkactivefmt()");
    xa_args a;
    if (xa_take(nargs, "rr", &a)) return;
    if (xl_set_current_format(a.n[0], a.n[1])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlshcellfmt(int nargs)
{
    vb_enter("_xlshcellfmt()");
    xa_args a;
    if (xa_take(nargs, "rrrr", &a)) return;
    if (xl_cell_format(a.n[0], a.n[1], a.n[2], a.n[3])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlshsetcellfmt(int nargs)
{
    vb_enter("_xlshsetcellfmt()");
    xa_args a;
    if (xa_take(nargs, "rrrrr", &a)) return;
    if (xa_negative({a.n[2], a.n[3]})) return;
    // The order changes here: the caller passes the format fifth, but the layer takes it third,
    // ahead of row and column.
    if (xl_set_cell_format(a.n[0], a.n[1], a.n[4], a.n[2], a.n[3])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlbksetnumfmt(int nargs)
{
    vb_enter("_xlbksetnumfmt()");
    xa_args a;
    if (xa_take(nargs, "rr", &a)) return;
    if (xl_set_numfmt(a.n[0], a.n[1])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlbkgetnumfmt(int nargs)
{
    vb_enter("_xlbkgetnumfmt()");
    xa_args a;
    if (xa_take(nargs, "r", &a)) return;
    // The book is tested before the slot number is used as an index. No book and no current format
    // both end as -1.
    const ss_format* f = xl_slot_book(a.n[0]) ? g_xl_slots[a.n[0]].format : nullptr;
    vb_return_real(nargs, f ? f->numfmt : -1);
}

void vb_xlbkaddcustomnumformat(int nargs)
{
    vb_enter("_xlbkaddcustomnumformat()");
    xa_args a;
    if (xa_take(nargs, "rs", &a)) return;
    if (!text_ok(a.s[1])) return;
    ss_book* b = xl_slot_book(a.n[0]);
    // Here 0 stands for a slot without a book, unlike the -1 of the count queries.
    vb_return_real(nargs, b ? ss_add_custom_numfmt(b, a.s[1].c_str()) : 0);
}

void vb_xlcustomnumformat(int nargs)
{
    vb_enter("_xlcustomnumformat()");
    xa_args a;
    if (xa_take(nargs, "rr", &a)) return;
    char buf[XL_TEXT_CAP];
    if (!xl_custom_numfmt(a.n[0], a.n[1], buf)) return (void)vm_set_error(XA_E_LAYER);
    xa_return_str(nargs, buf);
}

void vb_xlbksetdefaultfont(int nargs)
{
    vb_enter("_xlbksetdefaultfont()");
    xa_args a;
    if (xa_take(nargs, "rsr", &a)) return;
    if (!text_ok(a.s[1])) return;
    ss_book* b = xl_slot_book(a.n[0]);
    if (!b) return (void)vm_set_error(XA_E_LAYER);
    // The kit keeps the size as an unsigned 16-bit value.
    ss_set_default_font(b, a.s[1].c_str(), (uint16_t)a.n[2]);
    vb_return_void(nargs);
}

void vb_xlbkgetdefaultfont(int nargs)
{
    vb_enter("_xlbkgetdefaultfont()");
    xa_args a;
    if (xa_take(nargs, "rr", &a)) return;
    int size = 0;
    char buf[XL_TEXT_CAP];
    const char* name = xl_default_font(a.n[0], &size, buf);
    // The second argument is overwritten with the size. The 'r' in the pattern has already made
    // sure that it is a real 1 x 1 value. When no font is found the caller gets size 0 and an
    // empty name, not an error.
    xa_put_real(a.v[1], name ? size : 0);
    xa_return_str(nargs, name ? name : "");
}

void vb_xlbkaddpicture(int nargs)
{
    vb_enter("_xlbkaddpicture()");
    xa_args a;
    if (xa_take(nargs, "rs", &a)) return;
    if (!text_ok(a.s[1])) return;
    ss_book* b = xl_slot_book(a.n[0]);
    vb_return_real(nargs, b ? ss_add_picture(b, a.s[1].c_str()) : -1);
}

void vb_xlshsetpicture(int nargs)
{
    vb_enter("_xlshsetpicture()");
    xa_args a;
    if (xa_take(nargs, "rrrrrr", &a)) return;
    if (xa_negative({a.n[2], a.n[3]})) return;
    // The last argument is passed from x and keeps its fraction, while the others go in truncated.
    if (xl_set_picture(a.n[0], a.n[1], a.n[2], a.n[3], a.n[4], a.x[5])) return (void)vm_set_error(XA_E_LAYER);
    vb_return_void(nargs);
}

void vb_xlbkdatepack(int nargs)
{
    vb_enter("_xlbkdatepack()");
    xa_args a;
    if (xa_take(nargs, "rm", &a)) return;
    value_object* p = a.v[1];
    // A 1 x 7 row and a 7 x 1 column are both accepted. A 2 x 2 matrix fails here, and a 1 x 6 row
    // passes this test but fails the next one.
    if (p->rows != 1 && p->cols != 1) return (void)vm_set_error(VM_E_VECTOR);
    if ((int64_t)p->rows * p->cols != 7) return (void)vm_set_error(VM_E_CONFORM);
    int parts[7];
    // Each part is cut to an int on its own, so a fraction in one part is dropped and not carried
    // into the next.
    for (int i = 0; i < 7; ++i) double_to_int_clamped(&parts[i], xa_real_at(p, i));
    vb_return_real(nargs, xl_date_pack(a.n[0], parts[0], parts[1], parts[2], parts[3], parts[4], parts[5],
                                       parts[6]));
}

void vb_xlbkdateunpack(int nargs)
{
    vb_enter("_xlbkdateunpack()");
    xa_args a;
    if (xa_take(nargs, "rr", &a)) return;
    // The zeros are the answer when there is no book or the date cannot be unpacked, so the result
    // is 1 x 7 in those cases too.
    double out[7] = {0, 0, 0, 0, 0, 0, 0};
    ss_book* b = xl_slot_book(a.n[0]);
    int parts[7];
    // parts is copied just after a successful unpack, since it holds nothing before that. The date
    // goes in from x because truncating it would lose the fraction.
    if (b && ss_date_unpack(b, a.x[1], parts))
        for (int i = 0; i < 7; ++i) out[i] = parts[i];
    xa_return_reals(nargs, out, 1, 7);
}
