// The spreadsheet kit: one in-memory workbook model (sheets of typed cells,
// cell formats with number-format codes, fonts, custom number formats, the
// default font, the active sheet, the date system and pictures) with the
// file back ends that load and save it. Cells, formats, fonts and sheets
// are owned by their book; their handles stay valid until ss_book_free.
// Rows and columns are 0-based. Nothing here prints: failures return their
// failure value and leave a text in the book's error message.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Cell types.
enum {
    SS_CELL_EMPTY = 0,
    SS_CELL_NUMBER = 1,
    SS_CELL_STRING = 2,
    SS_CELL_BOOLEAN = 3,
    SS_CELL_BLANK = 4,
    SS_CELL_ERROR = 5
};

// Book kinds and their grid limits.
enum {
    SS_BOOK_XLS = 0,                // BIFF workbook (.xls)
    SS_BOOK_XLSX = 1,               // Office Open XML workbook (.xlsx)
    SS_XLSX_ROWS = 1048576,
    SS_XLSX_COLS = 16384,
    SS_XLS_ROWS = 65536,
    SS_XLS_COLS = 256,
    SS_FIRST_CUSTOM_NUMFMT = 164,   // first code given to an added custom number format
    SS_SHEET_NAME_MAX = 31          // longest sheet name
};

struct ss_book;

struct ss_cell {
    uint8_t type = SS_CELL_EMPTY;   // SS_CELL_*
    int32_t xf = -1;                // index of the cell's format in the book, -1 none
    double num = 0;                 // number, boolean (0/1) or error code
    std::string str;                // text of a string cell
};

struct ss_sheet {
    ss_book* book;                  // the owning book
    std::string name;               // sheet name
    std::map<uint64_t, ss_cell> cells;  // keyed by row * 2^20 + col: row-major order
};

struct ss_format {
    int32_t numfmt = 0;             // number-format code (0-49 built in, larger custom)
    int32_t font = 0;               // font index in the book
};

struct ss_font {
    std::string name;               // typeface
    double size = 11;               // points
    bool bold = false;              // bold face
    bool italic = false;            // italic face
};

struct ss_picture_use {
    int32_t sheet;                  // sheet index
    int32_t row, col;               // top-left cell
    int32_t id;                     // picture id
    double scale;                   // scale factor
};

struct ss_book {
    int kind = SS_BOOK_XLSX;                              // SS_BOOK_*
    bool date1904 = false;                                // dates count from 1 January 1904
    bool biff5 = false;                                   // loaded from a BIFF5 file (cannot be saved)
    int active = 0;                                       // active sheet index
    std::vector<std::unique_ptr<ss_sheet>> sheets;        // sheets in order
    std::vector<std::unique_ptr<ss_format>> formats;      // cell formats (index = xf)
    std::vector<std::unique_ptr<ss_font>> fonts;          // fonts
    std::map<int32_t, std::string> custom_numfmts;        // custom number-format texts by code
    std::vector<std::string> picture_files;               // picture data (file contents) by id
    std::vector<std::string> picture_types;               // their extensions ("png", "jpeg")
    std::vector<ss_picture_use> picture_uses;             // where pictures are placed
    std::string locale;                                   // locale text given by the caller
    std::string error;                                    // text of the last failure
    int file_error = -1;  // PLAT_ERR_* of a save whose file could not be written, -1 when none
};

// A new empty book of a kind, with its default font and the General format.
ss_book* ss_book_new(int kind);
void ss_book_free(ss_book* b);

// The error text of a load that ran out of memory (the book is then empty).
inline constexpr char SS_MEMORY_FAILURE[] = "Memory Allocation Failure";

// Reads a whole file into an empty book of its kind; false with the error
// text on failure (the book may then hold part of the file).
bool ss_book_load(ss_book* b, const char* path);
// Writes the book; false with the error text ("BIFF5" in it for a book that
// came from a BIFF5 file), and file_error set when it was the file's write
// that failed.
bool ss_book_save(ss_book* b, const char* path);
// Reads a workbook held in memory (the fuzz targets' entry); false on failure.
bool ss_book_load_memory(ss_book* b, const void* data, size_t n);

// Sheets.
ss_sheet* ss_add_sheet(ss_book* b, const char* name);
ss_sheet* ss_get_sheet(ss_book* b, int index);
int ss_sheet_count(const ss_book* b);

// Formats and fonts: new ones copy the template (none: defaults).
ss_format* ss_add_format(ss_book* b, const ss_format* tmpl);
ss_font* ss_add_font(ss_book* b, const ss_font* tmpl);
// Adds a custom number format (an equal text already there gives its code).
int ss_add_custom_numfmt(ss_book* b, const char* text);
// The text of a custom number-format code, or null for built-in codes.
const char* ss_custom_numfmt(const ss_book* b, int code);
// Default font: the first font of the book.
const char* ss_default_font(const ss_book* b, int* size);
void ss_set_default_font(ss_book* b, const char* name, int size);

// Dates in the book's date system.
double ss_date_pack(const ss_book* b, int y, int mo, int d, int h, int mi, int s, int ms);
bool ss_date_unpack(const ss_book* b, double serial, int parts[7]);

// Cells. A read of a cell with no format gives *fmt null.
int ss_cell_type(const ss_sheet* s, int row, int col);
double ss_read_num(const ss_sheet* s, int row, int col, ss_format** fmt);
const char* ss_read_str(const ss_sheet* s, int row, int col, ss_format** fmt);
bool ss_read_bool(const ss_sheet* s, int row, int col, ss_format** fmt);
ss_format* ss_cell_format(const ss_sheet* s, int row, int col);
bool ss_set_cell_format(ss_sheet* s, int row, int col, ss_format* fmt);
bool ss_write_str(ss_sheet* s, int row, int col, const char* text, ss_format* fmt);
bool ss_write_num(ss_sheet* s, int row, int col, double x, ss_format* fmt);
bool ss_write_bool(ss_sheet* s, int row, int col, bool x, ss_format* fmt);
bool ss_write_blank(ss_sheet* s, int row, int col, ss_format* fmt);
// An error cell holding the error's code (7 #DIV/0!, 42 #N/A ...).
bool ss_write_error(ss_sheet* s, int row, int col, int code, ss_format* fmt);
// True for a number cell whose number format shows a date or time.
bool ss_is_date(const ss_sheet* s, int row, int col);
// True when a custom number-format text shows a date or time.
bool ss_numfmt_text_is_date(const char* text);

// Used range: the first used row/column and one past the last (0 and 0 for
// an empty sheet).
int ss_first_row(const ss_sheet* s);
int ss_last_row(const ss_sheet* s);
int ss_first_col(const ss_sheet* s);
int ss_last_col(const ss_sheet* s);
void ss_clear(ss_sheet* s, int row0, int row1, int col0, int col1);
bool ss_remove_rows(ss_sheet* s, int first, int last);
bool ss_remove_cols(ss_sheet* s, int first, int last);

// Pictures (.xlsx books only): an id, or -1.
int ss_add_picture(ss_book* b, const char* path);
bool ss_set_picture(ss_sheet* s, int row, int col, int id, double scale);

// Index of a handle among the book's lists, or -1.
int ss_format_index(const ss_book* b, const ss_format* f);
int ss_font_index(const ss_book* b, const ss_font* f);
int ss_sheet_index(const ss_book* b, const ss_sheet* s);

// Grid limits of a book's kind.
int ss_max_rows(const ss_book* b);
int ss_max_cols(const ss_book* b);
