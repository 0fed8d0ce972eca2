// The in-memory workbook: sheets, cells, formats, fonts, custom number
// formats, dates and the used range. The file back ends are in ss_xlsx_*.cpp
// and ss_xls_*.cpp.
#include "platform/spreadsheet/ss_book.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/os.h"
#include "platform/spreadsheet/ss_files.h"

namespace {

// A cell's key holds the row above the low 20 bits and the column in them, so row 2, column 3 is 2
// * 1048576 + 3 = 2097155. The map is therefore ordered by row, then column, which ss_first_row,
// ss_last_row and ss_clear rely on.
constexpr int SS_COL_BITS = 20;

uint64_t cell_key(int row, int col) { return ((uint64_t)row << SS_COL_BITS) | (uint64_t)col; }
int key_row(uint64_t k) { return (int)(k >> SS_COL_BITS); }
int key_col(uint64_t k) { return (int)(k & ((1u << SS_COL_BITS) - 1)); }

// The limits depend on the kind of the book. A null sheet counts as outside, which lets the
// reading functions accept one.
bool in_grid(const ss_sheet* s, int row, int col)
{
    return s && row >= 0 && col >= 0 && row < ss_max_rows(s->book) && col < ss_max_cols(s->book);
}

const ss_cell* find_cell(const ss_sheet* s, int row, int col)
{
    if (!in_grid(s, row, col)) return nullptr;
    auto it = s->cells.find(cell_key(row, col));
    return it == s->cells.end() ? nullptr : &it->second;
}

ss_format* format_of(const ss_book* b, int xf)
{
    // An xf of -1 marks a cell without a format; it and other indexes out of range give null.
    return xf >= 0 && xf < (int)b->formats.size() ? b->formats[xf].get() : nullptr;
}

// Days from 1 January 1970 of a proleptic Gregorian date (month and day may
// run over; they are carried).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d)
{
    // Months carry into years: month 14 becomes February of the next year. Division truncates
    // towards zero, so month 0 leaves m at 0 here, and the step below makes it December of the
    // year before.
    y += (m - 1) / 12;
    m = (m - 1) % 12 + 1;
    if (m <= 0) {
        m += 12;
        --y;
    }
    // Years are counted from March, which puts the leap day at the end of the year, where it
    // shifts no other month.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Taking 399 off a
    // negative year makes the division round down.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // The day of the year, counted from 1 March as 0: for 1 April the fraction is (153 * 1 + 2) /
    // 5 = 31.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1 January 1970 has era 4 and day 135080 within it; 4 * 146097 + 135080 is 719468, so the
    // result is 0.
    return era * 146097 + doe - 719468;
}

// The inverse of days_from_civil, through the same eras and March-based years.
void civil_from_days(int64_t z, int* y, int* m, int* d)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // The leap days passed so far are taken out before dividing by 365, so that the last day of a
    // leap year does not spill into the next year.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t yy = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp is the month counted from March as 0. Values 10 and 11 are January and February, which
    // belong to the next calendar year, hence the last step.
    int64_t mp = (5 * doy + 2) / 153;
    *d = (int)(doy - (153 * mp + 2) / 5 + 1);
    *m = (int)(mp < 10 ? mp + 3 : mp - 9);
    *y = (int)(yy + (*m <= 2));
}

// Day 0 of each date system, in days from 1970: 31 December 1899 (the 1900
// system, whose serial 60 is the nonexistent 29 February 1900) and
// 1 January 1904.
const int64_t DAY0_1900 = days_from_civil(1899, 12, 31);
const int64_t DAY0_1904 = days_from_civil(1904, 1, 1);

}  // namespace

int ss_max_rows(const ss_book* b) { return b->kind == SS_BOOK_XLSX ? SS_XLSX_ROWS : SS_XLS_ROWS; }
int ss_max_cols(const ss_book* b) { return b->kind == SS_BOOK_XLSX ? SS_XLSX_COLS : SS_XLS_COLS; }

ss_book* ss_book_new(int kind)
{
    ss_book* b = new (std::nothrow) ss_book;
    if (!b) return nullptr;
    // A kind other than SS_BOOK_XLSX counts as SS_BOOK_XLS.
    b->kind = kind == SS_BOOK_XLSX ? SS_BOOK_XLSX : SS_BOOK_XLS;
    ss_font f;
    f.name = b->kind == SS_BOOK_XLSX ? "Calibri" : "Arial";
    f.size = b->kind == SS_BOOK_XLSX ? 11 : 10;
    // The first font is the book's default: ss_default_font reads it, and fonts added without a
    // template take its name and size.
    ss_add_font(b, &f);
    ss_add_format(b, nullptr);
    return b;
}

void ss_book_free(ss_book* b) { delete b; }

// A load that ran out of memory: what it read goes, and the book says so.
static bool load_out_of_memory(ss_book* b)
{
    // The assignment below resets the whole book, so the kind has to be kept aside.
    const int kind = b->kind;
    *b = ss_book();
    b->kind = kind;
    b->error = SS_MEMORY_FAILURE;
    return false;
}

bool ss_book_load(ss_book* b, const char* path)
{
    try {
        std::string data;
        // A file that cannot be read leaves the book's contents as they were, with just the error
        // set, because the clearing happens in ss_book_load_memory. Reading it can itself run out
        // of memory, hence the try around both steps.
        if (!ss_read_file(path, &data, &b->error)) return false;
        return ss_book_load_memory(b, data.data(), data.size());
    } catch (const std::bad_alloc&) {
        return load_out_of_memory(b);
    }
}

bool ss_book_load_memory(ss_book* b, const void* data, size_t n)
{
    // A load replaces the book's contents.
    int kind = b->kind;
    *b = ss_book();
    // The old sheets, fonts and formats are gone from here on, so pointers to them that were
    // handed out before a load must not be used after it.
    b->kind = kind;
    bool ok;
    try {
        ok = kind == SS_BOOK_XLSX ? ss_xlsx_load(b, data, n) : ss_xls_load(b, data, n);
    } catch (const std::bad_alloc&) {
        // A std::length_error is treated likewise below: strings and vectors throw it when asked
        // for a size beyond their maximum.
        return load_out_of_memory(b);
    } catch (const std::length_error&) {
        return load_out_of_memory(b);
    }
    // Other functions take fonts[0] as the default, so a loaded book without fonts or formats gets
    // one of each.
    if (ok && b->fonts.empty()) ss_add_font(b, nullptr);
    if (ok && b->formats.empty()) ss_add_format(b, nullptr);
    // The active sheet must be a valid index; one out of range falls back to the first sheet.
    if (ok && (b->active < 0 || b->active >= (int)b->sheets.size())) b->active = 0;
    return ok;
}

bool ss_book_save(ss_book* b, const char* path)
{
    // Here -1 means that writing the file was not what failed. A PLAT_ERR code replaces it when
    // ss_write_file fails, so a caller can tell a full or locked disk from a book that could not
    // be encoded.
    b->file_error = -1;
    if (b->biff5) {
        b->error = "cannot write a workbook read from a BIFF5 (Excel 5.0/95) file";
        return false;
    }
    // The whole file is built in memory first, so a failure while encoding it leaves whatever is
    // at path untouched.
    std::string out;
    bool ok = b->kind == SS_BOOK_XLSX ? ss_xlsx_write(b, &out) : ss_xls_write(b, &out);
    if (!ok) return false;
    int why = PLAT_ERR_OTHER;
    if (ss_write_file(path, out, &b->error, &why)) return true;
    b->file_error = why;
    return false;
}

ss_sheet* ss_add_sheet(ss_book* b, const char* name)
{
    size_t n = strlen(name);
    if (n == 0 || n > SS_SHEET_NAME_MAX || strpbrk(name, "[]:*?/\\")) {
        b->error = "invalid sheet name";
        return nullptr;
    }
    // Names are compared without regard to case: "Sales" and "SALES" clash.
    for (auto& s : b->sheets)
        if (strcasecmp(s->name.c_str(), name) == 0) {
            b->error = "a sheet of that name exists";
            return nullptr;
        }
    auto s = std::make_unique<ss_sheet>();
    // The link back to the book gives functions that receive just a sheet its limits, formats and
    // error text.
    s->book = b;
    s->name = name;
    b->sheets.push_back(std::move(s));
    // The vector holds pointers, so this address stays valid when more sheets are added. Formats
    // and fonts are held the same way.
    return b->sheets.back().get();
}

ss_sheet* ss_get_sheet(ss_book* b, int index)
{
    return index >= 0 && index < (int)b->sheets.size() ? b->sheets[index].get() : nullptr;
}

int ss_sheet_count(const ss_book* b) { return (int)b->sheets.size(); }

// The template is copied, so changing it afterwards has no effect on the book. The pointer
// returned is what cells are written with; a null template gives a default format.
ss_format* ss_add_format(ss_book* b, const ss_format* tmpl)
{
    auto f = std::make_unique<ss_format>();
    if (tmpl) *f = *tmpl;
    b->formats.push_back(std::move(f));
    return b->formats.back().get();
}

// Without a template the new font takes name and size from the default font, but none of its other
// attributes.
ss_font* ss_add_font(ss_book* b, const ss_font* tmpl)
{
    auto f = std::make_unique<ss_font>();
    if (tmpl)
        *f = *tmpl;
    else if (!b->fonts.empty())
        f->name = b->fonts[0]->name, f->size = b->fonts[0]->size;
    else
        f->name = "Calibri";
    b->fonts.push_back(std::move(f));
    return b->fonts.back().get();
}

int ss_add_custom_numfmt(ss_book* b, const char* text)
{
    // The same text gives the same code again, so repeated calls do not fill the table.
    for (auto& [code, t] : b->custom_numfmts)
        if (t == text) return code;
    int code = SS_FIRST_CUSTOM_NUMFMT;
    // A new code is one above the highest in use, but not below SS_FIRST_CUSTOM_NUMFMT, even when
    // the codes present are all lower.
    if (!b->custom_numfmts.empty()) code = std::max(code, b->custom_numfmts.rbegin()->first + 1);
    b->custom_numfmts[code] = text;
    return code;
}

// Null means that the book holds no text for the code; ss_is_date then goes by the code itself.
const char* ss_custom_numfmt(const ss_book* b, int code)
{
    auto it = b->custom_numfmts.find(code);
    return it == b->custom_numfmts.end() ? nullptr : it->second.c_str();
}

const char* ss_default_font(const ss_book* b, int* size)
{
    if (b->fonts.empty()) {
        *size = 0;
        return "";
    }
    *size = (int)std::lround(b->fonts[0]->size);
    return b->fonts[0]->name.c_str();
}

void ss_set_default_font(ss_book* b, const char* name, int size)
{
    if (b->fonts.empty()) ss_add_font(b, nullptr);
    // The font is changed in place, so formats that refer to it follow, while fonts copied from it
    // earlier keep their name and size.
    b->fonts[0]->name = name;
    b->fonts[0]->size = size;
}

double ss_date_pack(const ss_book* b, int y, int mo, int d, int h, int mi, int s, int ms)
{
    // The time is a fraction of a day: 18:00 is 64800 / 86400 = 0.75.
    double frac = ((h * 60.0 + mi) * 60.0 + s + ms / 1000.0) / 86400.0;
    if (b->date1904) return (double)(days_from_civil(y, mo, d) - DAY0_1904) + frac;
    // This must come before the conversion, which would carry the nonexistent date over to 1 March
    // and give 61.
    if (y == 1900 && mo == 2 && d == 29) return 60 + frac;
    int64_t serial = days_from_civil(y, mo, d) - DAY0_1900;
    // 28 February 1900 is 59 and stays; 1 March is 60 days after day 0 and becomes 61.
    if (serial >= 60) ++serial;  // the 1900 system counts 29 February 1900
    return (double)serial + frac;
}

bool ss_date_unpack(const ss_book* b, double serial, int parts[7])
{
    // NaN and infinities are refused first, as converting them to an integer further down would be
    // undefined.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0) return false;
    double day = std::floor(serial);
    int64_t ms = std::llround((serial - day) * 86400000.0);
    // Rounding to milliseconds can reach a full day: 1.9999999999 gives 86400000 ms. It becomes
    // midnight of day 2 instead of hour 24 of day 1.
    if (ms >= 86400000) {
        ms -= 86400000;
        day += 1;
    }
    int64_t n = (int64_t)day;
    if (b->date1904) {
        civil_from_days(DAY0_1904 + n, &parts[0], &parts[1], &parts[2]);
    } else if (n == 60) {
        parts[0] = 1900, parts[1] = 2, parts[2] = 29;
    } else {
        // Serials after 60 go back by one to undo the extra day: 61 is 60 days after 31 December
        // 1899, which is 1 March 1900.
        civil_from_days(DAY0_1900 + (n > 60 ? n - 1 : n), &parts[0], &parts[1], &parts[2]);
    }
    // The parts are year, month, day, hour, minute, second and millisecond. For a fraction of
    // 0.75, 64800000 ms gives hour 18.
    parts[3] = (int)(ms / 3600000);
    parts[4] = (int)(ms / 60000 % 60);
    parts[5] = (int)(ms / 1000 % 60);
    parts[6] = (int)(ms % 1000);
    return true;
}

int ss_cell_type(const ss_sheet* s, int row, int col)
{
    const ss_cell* c = find_cell(s, row, col);
    // SS_CELL_EMPTY stands for a place with no stored cell, whereas SS_CELL_BLANK is a stored cell
    // without a value.
    return c ? (int)c->type : (int)SS_CELL_EMPTY;
}

double ss_read_num(const ss_sheet* s, int row, int col, ss_format** fmt)
{
    const ss_cell* c = find_cell(s, row, col);
    if (fmt) *fmt = c ? format_of(s->book, c->xf) : nullptr;
    // Booleans read as 1 or 0. Text, errors and missing cells give 0.0, so ss_cell_type is needed
    // to tell them from a real zero.
    return c && (c->type == SS_CELL_NUMBER || c->type == SS_CELL_BOOLEAN) ? c->num : 0.0;
}

const char* ss_read_str(const ss_sheet* s, int row, int col, ss_format** fmt)
{
    const ss_cell* c = find_cell(s, row, col);
    if (fmt) *fmt = c ? format_of(s->book, c->xf) : nullptr;
    // Null tells a cell that is not text from one with empty text. The pointer refers into the
    // cell, so it does not outlast a rewrite or removal of that cell.
    return c && c->type == SS_CELL_STRING ? c->str.c_str() : nullptr;
}

bool ss_read_bool(const ss_sheet* s, int row, int col, ss_format** fmt)
{
    const ss_cell* c = find_cell(s, row, col);
    if (fmt) *fmt = c ? format_of(s->book, c->xf) : nullptr;
    return c && c->type == SS_CELL_BOOLEAN && c->num != 0;
}

ss_format* ss_cell_format(const ss_sheet* s, int row, int col)
{
    const ss_cell* c = find_cell(s, row, col);
    return c ? format_of(s->book, c->xf) : nullptr;
}

bool ss_set_cell_format(ss_sheet* s, int row, int col, ss_format* fmt)
{
    if (!in_grid(s, row, col)) return false;
    ss_cell& c = s->cells[cell_key(row, col)];
    // The lookup above creates a missing cell, which becomes blank here so that it can carry the
    // format. An existing cell keeps its value, unlike with put_cell.
    if (c.type == SS_CELL_EMPTY) c.type = SS_CELL_BLANK;
    c.xf = ss_format_index(s->book, fmt);
    return true;
}

namespace {

// The common part of the ss_write functions: it finds or creates the cell, sets type and format
// and wipes the old value; the caller then fills in the new one.
ss_cell* put_cell(ss_sheet* s, int row, int col, int type, ss_format* fmt)
{
    if (!in_grid(s, row, col)) {
        // Without a sheet there is no book to hold the error text.
        if (s) s->book->error = "cell outside the sheet";
        return nullptr;
    }
    ss_cell& c = s->cells[cell_key(row, col)];
    c.type = (uint8_t)type;
    // The format is replaced too: writing with a null fmt drops the one the cell had.
    c.xf = fmt ? ss_format_index(s->book, fmt) : -1;
    c.str.clear();
    c.num = 0;
    return &c;
}

}  // namespace

bool ss_write_str(ss_sheet* s, int row, int col, const char* text, ss_format* fmt)
{
    ss_cell* c = put_cell(s, row, col, SS_CELL_STRING, fmt);
    if (c) c->str = text;
    return c != nullptr;
}

bool ss_write_num(ss_sheet* s, int row, int col, double x, ss_format* fmt)
{
    // Checked before put_cell, so a refused number leaves the cell as it was.
    if (!std::isfinite(x)) {
        s->book->error = "not a finite number";
        return false;
    }
    ss_cell* c = put_cell(s, row, col, SS_CELL_NUMBER, fmt);
    if (c) c->num = x;
    return c != nullptr;
}

bool ss_write_bool(ss_sheet* s, int row, int col, bool x, ss_format* fmt)
{
    ss_cell* c = put_cell(s, row, col, SS_CELL_BOOLEAN, fmt);
    if (c) c->num = x ? 1 : 0;
    return c != nullptr;
}

bool ss_write_blank(ss_sheet* s, int row, int col, ss_format* fmt)
{
    return put_cell(s, row, col, SS_CELL_BLANK, fmt) != nullptr;
}

bool ss_write_error(ss_sheet* s, int row, int col, int code, ss_format* fmt)
{
    ss_cell* c = put_cell(s, row, col, SS_CELL_ERROR, fmt);
    // The error code is kept in num, but ss_read_num returns 0 for such a cell.
    if (c) c->num = code;
    return c != nullptr;
}

// Looks for a date or time letter outside quotes, escapes and brackets: "yyyy-mm-dd" is a date at
// its first letter, while "0.00" and "[Red]0" are not.
bool ss_numfmt_text_is_date(const char* text)
{
    bool quoted = false;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '[') {
            // Colours and conditions are skipped; elapsed [h] [m] [s] count.
            const char* e = strchr(p, ']');
            if (!e) return false;
            // Setting bit 0x20 turns an ASCII capital into its small letter, so [H] counts like
            // [h].
            char k = (char)(p[1] | 0x20);
            if (k == 'h' || k == 'm' || k == 's') return true;
            p = e;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after one of these is literal, a width or a fill, so it is skipped.
            // The test keeps the loop from stepping past the end of the text.
            if (p[1]) ++p;
        } else {
            char k = (char)(c | 0x20);
            if (k == 'd' || k == 'm' || k == 'y' || k == 'h' || k == 's') return true;
        }
    }
    return false;
}

bool ss_is_date(const ss_sheet* s, int row, int col)
{
    const ss_cell* c = find_cell(s, row, col);
    if (!c || c->type != SS_CELL_NUMBER) return false;
    const ss_format* f = format_of(s->book, c->xf);
    if (!f) return false;
    int code = f->numfmt;
    const char* text = ss_custom_numfmt(s->book, code);
    // Text held by the book decides before the built-in ranges below, whatever its code.
    if (text) return ss_numfmt_text_is_date(text);
    return (code >= 14 && code <= 22) || (code >= 27 && code <= 36) || (code >= 45 && code <= 47) ||
           (code >= 50 && code <= 58);
}

int ss_first_row(const ss_sheet* s) { return s->cells.empty() ? 0 : key_row(s->cells.begin()->first); }
// One past the last used row, so that an empty sheet, with 0 for both ends, gives an empty range.
int ss_last_row(const ss_sheet* s) { return s->cells.empty() ? 0 : key_row(s->cells.rbegin()->first) + 1; }

int ss_first_col(const ss_sheet* s)
{
    if (s->cells.empty()) return 0;
    int c = SS_XLSX_COLS;
    // Keys are ordered by row first, so finding the outermost column takes a walk over all cells.
    for (auto& kv : s->cells) c = std::min(c, key_col(kv.first));
    return c;
}

int ss_last_col(const ss_sheet* s)
{
    // Starting at -1 makes the result 0 for an empty sheet.
    int c = -1;
    for (auto& kv : s->cells) c = std::max(c, key_col(kv.first));
    return c + 1;
}

void ss_clear(ss_sheet* s, int row0, int row1, int col0, int col1)
{
    // A negative row would turn into a huge unsigned key, hence the lower bound of 0. The walk
    // starts at the first cell of row0 or after it.
    for (auto it = s->cells.lower_bound(cell_key(std::max(row0, 0), 0)); it != s->cells.end();) {
        int r = key_row(it->first), c = key_col(it->first);
        // Rows come in ascending order, so nothing further on can be in the range. row1 and col1
        // are themselves included.
        if (r > row1) break;
        if (c >= col0 && c <= col1)
            it = s->cells.erase(it);
        else
            ++it;
    }
}

namespace {

// Removes rows (by_row) or columns first to last and moves the ones after up
// or left.
bool remove_lines(ss_sheet* s, int first, int last, bool by_row)
{
    int limit = by_row ? ss_max_rows(s->book) : ss_max_cols(s->book);
    // A range not wholly inside the grid is refused before anything changes.
    if (first < 0 || last < first || last >= limit) return false;
    std::map<uint64_t, ss_cell> kept;
    int gone = last - first + 1;
    for (auto& [k, c] : s->cells) {
        int r = key_row(k), col = key_col(k);
        // at refers to the coordinate being removed, so changing it changes r or col, from which
        // the new key is made.
        int& at = by_row ? r : col;
        if (at >= first && at <= last) continue;
        if (at > last) at -= gone;
        // The key of a map entry cannot be changed, so the cells are moved into a new map. Lines
        // after the gap all shift by the same amount, so no two cells meet.
        kept.emplace(cell_key(r, col), std::move(c));
    }
    s->cells.swap(kept);
    return true;
}

}  // namespace

bool ss_remove_rows(ss_sheet* s, int first, int last) { return remove_lines(s, first, last, true); }
bool ss_remove_cols(ss_sheet* s, int first, int last) { return remove_lines(s, first, last, false); }

int ss_add_picture(ss_book* b, const char* path)
{
    std::string data;
    if (!ss_read_file(path, &data, &b->error)) return -1;
    const char* type = nullptr;
    // The type is told from the leading bytes of the data, not from the name of the file.
    if (data.size() > 8 && memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        type = "png";
    else if (data.size() > 3 && memcmp(data.data(), "\xff\xd8\xff", 3) == 0)
        type = "jpeg";
    if (!type) {
        b->error = "unknown picture type";
        return -1;
    }
    // Both lists grow together, and the id returned is the index into each.
    b->picture_files.push_back(std::move(data));
    b->picture_types.push_back(type);
    return (int)b->picture_files.size() - 1;
}

bool ss_set_picture(ss_sheet* s, int row, int col, int id, double scale)
{
    ss_book* b = s->book;
    // Written as !(scale > 0) so that NaN is refused as well.
    if (id < 0 || id >= (int)b->picture_files.size() || !in_grid(s, row, col) || !(scale > 0)) return false;
    // The picture is stored once; each placement adds an entry that refers to it by id and to the
    // sheet by index.
    b->picture_uses.push_back({ss_sheet_index(b, s), row, col, id, scale});
    return true;
}

// Compares addresses, not contents, so two equal formats have different indexes. Null or a format
// of another book gives -1, which cells store as no format.
int ss_format_index(const ss_book* b, const ss_format* f)
{
    for (size_t i = 0; i < b->formats.size(); ++i)
        if (b->formats[i].get() == f) return (int)i;
    return -1;
}

int ss_font_index(const ss_book* b, const ss_font* f)
{
    for (size_t i = 0; i < b->fonts.size(); ++i)
        if (b->fonts[i].get() == f) return (int)i;
    return -1;
}

int ss_sheet_index(const ss_book* b, const ss_sheet* s)
{
    for (size_t i = 0; i < b->sheets.size(); ++i)
        if (b->sheets[i].get() == s) return (int)i;
    return -1;
}
