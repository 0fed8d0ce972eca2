// The table of 50 workbook slots and one thin operation per kit call. Every
// slot-addressed operation checks the index, the slot and the sheet before
// it calls the kit, and fails with its listed value otherwise.
#include <cstring>

#include "foreign/excel/xl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/data/fileutil.h"
#include "kernel/system/settings/settings.h"
#include "platform/os.h"

// Lets callers work on open workbooks through small numbers instead of pointers. xl_slot_open puts
// a new book in the first free slot and returns its number, later calls reach the book through
// xl_slot_book or xl_get_sheet, and xl_slot_release frees it. Beside the book a slot keeps a
// current format, which number writes with a code, blank writes and several format calls replace
// and xl_set_numfmt then edits, so the order of those calls matters.
xl_book_slot g_xl_slots[XL_SLOTS];

namespace {

// Codes up to this one are made on demand when no format of the book uses them.
constexpr int XL_ON_DEMAND_CODE_MAX = 24;
// The save error text is examined in this many characters for the BIFF5 mark.
constexpr size_t XL_SAVE_ERROR_SCAN = 100;

// The buffer must hold XL_TEXT_CAP bytes: a longer text is cut to one less, which leaves room for
// the NUL.
void copy_text(char* buf, const char* text)
{
    size_t n = strnlen(text, XL_TEXT_CAP - 1);
    memcpy(buf, text, n);
    buf[n] = '\0';
}

// The format of the book for a number-format code, made for codes up to 24.
ss_format* format_for_code(ss_book* b, int code)
{
    for (auto& f : b->formats)
        if (f->numfmt == code) return f.get();
    // Code 14 with no match goes on to a new format without a template, while code 30 with no
    // match gives null and leaves the book unchanged.
    if (code > XL_ON_DEMAND_CODE_MAX) return nullptr;
    ss_format* f = ss_add_format(b, nullptr);
    f->numfmt = code;
    return f;
}

}  // namespace

// The range is tested before the table is read, so callers may index g_xl_slots[slot] once this
// has returned a book. Null stands for a bad number and for an empty slot alike.
ss_book* xl_slot_book(int slot) { return slot >= 0 && slot < XL_SLOTS ? g_xl_slots[slot].book : nullptr; }

ss_sheet* xl_get_sheet(int slot, int sheet)
{
    ss_book* b = xl_slot_book(slot);
    return b ? ss_get_sheet(b, sheet) : nullptr;
}

int xl_slot_open(int xlsx)
{
    for (int i = 0; i < XL_SLOTS; ++i) {
        if (g_xl_slots[i].book) continue;
        // Pointers left from the slot's last use are wiped before the new book goes in. If the kit
        // makes no book, the slot stays free and the loop tries the next one.
        xl_slot_clear(i);
        g_xl_slots[i].book = ss_book_new(xlsx ? SS_BOOK_XLSX : SS_BOOK_XLS);
        if (g_xl_slots[i].book) return i;
    }
    return -1;
}

void xl_slot_clear(int slot)
{
    if (slot < 0 || slot >= XL_SLOTS) return;
    g_xl_slots[slot] = {nullptr, nullptr, nullptr};
}

int xl_slot_release(int slot)
{
    if (slot < 0 || slot >= XL_SLOTS) return 1;
    // The book is freed first because xl_slot_clear only forgets the pointers. An empty slot
    // counts as released and gives 0.
    if (g_xl_slots[slot].book) ss_book_free(g_xl_slots[slot].book);
    xl_slot_clear(slot);
    return 0;
}

int xl_book_load(int slot, const char* path)
{
    ss_book* b = xl_slot_book(slot);
    if (!b) return 1;
    // The current format is dropped before the load is tried, so after a failed load xl_set_numfmt
    // has no format to edit and returns 1.
    g_xl_slots[slot].format = nullptr;
    return ss_book_load(b, path) ? 0 : 1;
}

int xl_file_too_large(const char* path)
{
    if (g_set.excelxlsxlargefile) return 0;
    int64_t size = futil_file_size(path);
    return size > XL_LARGE_FILE ? 1 : 0;
}

int xl_book_save(int slot, const char* path, int* biff5)
{
    ss_book* b = xl_slot_book(slot);
    if (!b) return 1;
    if (ss_book_save(b, path)) return 0;
    // Two system errors have codes of their own and any other value from 0 up gives 693. Only a
    // negative file_error leads on to the error text, so *biff5 is written on that last path alone
    // and keeps the caller's value otherwise.
    if (b->file_error == PLAT_ERR_NOSPACE) return RC_DISK;
    if (b->file_error == PLAT_ERR_ACCESS) return 603;
    if (b->file_error >= 0) return 693;
    // A mark starting at position 95 still lies wholly within the 100 characters; one starting at
    // 96 is cut and not found.
    std::string head = b->error.substr(0, XL_SAVE_ERROR_SCAN);
    *biff5 = head.find("BIFF5") != std::string::npos ? 1 : 0;
    return 1;
}

int xl_add_sheet(int slot, const char* name)
{
    ss_book* b = xl_slot_book(slot);
    return b && ss_add_sheet(b, name) ? 0 : 1;
}

int xl_active_sheet(int slot)
{
    ss_book* b = xl_slot_book(slot);
    if (!b) return -1;
    // Only the low 16 bits number the sheet, so 0x10002 selects sheet 2. A number with no sheet
    // behind it ends as -1.
    ss_sheet* s = ss_get_sheet(b, b->active & 0xFFFF);
    return s ? ss_sheet_index(b, s) : -1;
}

int xl_sheet_index_by_name(int slot, const char* name)
{
    ss_book* b = xl_slot_book(slot);
    if (!b) return -1;
    for (int i = 0; i < ss_sheet_count(b); ++i)
        if (b->sheets[i]->name == name) return i;
    return -1;
}

char* xl_sheet_name(int slot, int sheet, char* buf)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s) return nullptr;
    copy_text(buf, s->name.c_str());
    return buf;
}

int xl_cell_type(int slot, int sheet, int row, int col)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    return s ? ss_cell_type(s, row, col) : SS_CELL_ERROR;
}

int xl_write_str(int slot, int sheet, int row, int col, const char* text)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    return s && ss_write_str(s, row, col, text, nullptr) ? 0 : 1;
}

int xl_write_num(int slot, int sheet, int row, int col, double x, int code)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s) return 1;
    ss_format* f = nullptr;
    // A negative code writes without a format and leaves the slot's current format alone.
    // Otherwise the current format is replaced even when none was found; it is then null and no
    // cell is written.
    if (code >= 0) {
        f = format_for_code(s->book, code);
        g_xl_slots[slot].format = f;
        if (!f) return 1;
    }
    return ss_write_num(s, row, col, x, f) ? 0 : 1;
}

int xl_write_blank(int slot, int sheet, int row, int col)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s) return 1;
    ss_format* f = format_for_code(s->book, 0);
    g_xl_slots[slot].format = f;
    if (!f) return 1;
    return ss_write_blank(s, row, col, f) ? 0 : 1;
}

int xl_read_str(int slot, int sheet, int row, int col, char* buf)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    const char* t = s ? ss_read_str(s, row, col, nullptr) : nullptr;
    if (!t) return 1;
    copy_text(buf, t);
    return 0;
}

int xl_read_num(int slot, int sheet, int row, int col, double* out)
{
    *out = MISSING_DOT;
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s) return 1;
    *out = ss_read_num(s, row, col, nullptr);
    return 0;
}

int xl_read_num_col(int slot, int sheet, double* out, int n, int row, int col)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    // Values run down one column: row 5 with n of 3 reads rows 5, 6 and 7. Unlike xl_read_num, a
    // failed call leaves out untouched.
    if (!s || n <= 0) return 1;
    for (int i = 0; i < n; ++i) {
        // A cell read without a format (a book without a styles part) is a
        // General cell: missing only where there is no cell.
        const bool none = ss_cell_type(s, row + i, col) == SS_CELL_EMPTY;
        out[i] = none ? MISSING_DOT : ss_read_num(s, row + i, col, nullptr);
    }
    return 0;
}

int xl_cell_format(int slot, int sheet, int row, int col)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s) return 1;
    g_xl_slots[slot].format = ss_cell_format(s, row, col);
    return 0;
}

int xl_set_cell_format(int slot, int sheet, int format, int row, int col)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    // format is a position in the book's list, not a number-format code. It becomes current before
    // the kit is called, and stays so if the kit call fails.
    if (!s || format < 0 || format >= (int)s->book->formats.size()) return 1;
    ss_format* f = s->book->formats[format].get();
    g_xl_slots[slot].format = f;
    return ss_set_cell_format(s, row, col, f) ? 0 : 1;
}

int xl_add_format(int slot, int tmpl)
{
    ss_book* b = xl_slot_book(slot);
    if (!b) return -1;
    // A template number outside the list, such as -1, is no error: the format is then added
    // without a template. It does not become the current one.
    const ss_format* t = tmpl >= 0 && tmpl < (int)b->formats.size() ? b->formats[tmpl].get() : nullptr;
    return ss_format_index(b, ss_add_format(b, t));
}

int xl_set_current_format(int slot, int format)
{
    ss_book* b = xl_slot_book(slot);
    if (!b || format < 0 || format >= (int)b->formats.size()) return 1;
    g_xl_slots[slot].format = b->formats[format].get();
    return 0;
}

int xl_set_numfmt(int slot, int code)
{
    // The slot is checked first because the second test indexes the table. The format object is
    // edited in place, so later lookups by code find it under the new code.
    if (!xl_slot_book(slot) || !g_xl_slots[slot].format) return 1;
    g_xl_slots[slot].format->numfmt = code;
    return 0;
}

char* xl_custom_numfmt(int slot, int code, char* buf)
{
    ss_book* b = xl_slot_book(slot);
    const char* t = b ? ss_custom_numfmt(b, code) : nullptr;
    if (!t) return nullptr;
    copy_text(buf, t);
    return buf;
}

int xl_add_font(int slot, int tmpl)
{
    ss_book* b = xl_slot_book(slot);
    if (!b) return -1;
    const ss_font* t = tmpl >= 0 && tmpl < (int)b->fonts.size() ? b->fonts[tmpl].get() : nullptr;
    return ss_font_index(b, ss_add_font(b, t));
}

int xl_current_font_index(int slot)
{
    ss_book* b = xl_slot_book(slot);
    return b && g_xl_slots[slot].font ? ss_font_index(b, g_xl_slots[slot].font) : -1;
}

int xl_set_picture(int slot, int sheet, int row, int col, int id, double scale)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    return s && ss_set_picture(s, row, col, id, scale) ? 0 : 1;
}

char* xl_default_font(int slot, int* size, char* buf)
{
    ss_book* b = xl_slot_book(slot);
    if (!b) return nullptr;
    copy_text(buf, ss_default_font(b, size));
    return buf;
}

namespace {

// The four calls below differ only in the kit function they pass, so the sheet check and its -1
// stand in one place.
int sheet_bound(int slot, int sheet, int (*bound)(const ss_sheet*))
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    return s ? bound(s) : -1;
}

}  // namespace

int xl_first_row(int slot, int sheet) { return sheet_bound(slot, sheet, ss_first_row); }
int xl_last_row(int slot, int sheet) { return sheet_bound(slot, sheet, ss_last_row); }
int xl_first_col(int slot, int sheet) { return sheet_bound(slot, sheet, ss_first_col); }
int xl_last_col(int slot, int sheet) { return sheet_bound(slot, sheet, ss_last_col); }

int xl_clear_range(int slot, int sheet, int row0, int row1, int col0, int col1)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s) return 1;
    ss_clear(s, row0, row1, col0, col1);
    return 0;
}

int xl_remove_rows(int slot, int sheet, int first, int last)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    return s && ss_remove_rows(s, first, last) ? 0 : 1;
}

int xl_remove_cols(int slot, int sheet, int first, int last)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    return s && ss_remove_cols(s, first, last) ? 0 : 1;
}

double xl_date_pack(int slot, int y, int mo, int d, int h, int mi, int s, int ms)
{
    ss_book* b = xl_slot_book(slot);
    return b ? ss_date_pack(b, y, mo, d, h, mi, s, ms) : MISSING_DOT;
}

int xl_is_1904(int slot)
{
    ss_book* b = xl_slot_book(slot);
    return b ? xl_book_is_1904(b) : 0;
}
