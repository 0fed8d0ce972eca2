// The Excel layer: the table of 50 workbook slots over the spreadsheet kit
// with one operation per kit call (xl_slots.cpp), the conversions between
// Excel number formats and serials and the system's display formats and
// %td/%tc values with the column readers (xl_formats.cpp), and cell
// references, column-type scans and names from a row (xl_scan.cpp).
// Nothing here prints; failures come back as the values listed.
#pragma once

#include <cstdint>

#include "platform/spreadsheet/ss_book.h"

enum {
    XL_SLOTS = 50,                   // workbook slots, 0 to 49
    XL_TEXT_CAP = 1024,              // texts copied out of the kit keep 1023 characters
    XL_LARGE_FILE = 41943040,        // .xlsx files above this are too large unless excelxlsxlargefile
    XL_FMT_BYTES = 49,               // a display format: 48 characters
    XL_NAME_BYTES = 33               // a derived variable name: 32 characters
};

// One slot of the table.
struct xl_book_slot {
    ss_book* book;        // the open workbook, null when the slot is free
    ss_format* format;    // current format of that book, null none
    ss_font* font;        // current font, null none
};
extern xl_book_slot g_xl_slots[XL_SLOTS];

// ---- slots (Part of the kit adaptor) ----
int xl_slot_open(int xlsx);
void xl_slot_clear(int slot);
int xl_slot_release(int slot);
// The book of a slot, or null for an index outside 0-49 or a free slot.
ss_book* xl_slot_book(int slot);
int xl_book_load(int slot, const char* path);
// 1 when the .xlsx file is too large to load while large-file mode is off.
int xl_file_too_large(const char* path);
// Saves the slot's book as path: 0; the return code of a file that could not
// be written (699 no room on the device, 603 not created, 693 any other
// failed write); or 1 when the book itself could not be written (*biff5 1
// for a book read from a BIFF5 file).
int xl_book_save(int slot, const char* path, int* biff5);
int xl_add_sheet(int slot, const char* name);
int xl_active_sheet(int slot);
int xl_sheet_index_by_name(int slot, const char* name);
char* xl_sheet_name(int slot, int sheet, char* buf);
ss_sheet* xl_get_sheet(int slot, int sheet);
int xl_cell_type(int slot, int sheet, int row, int col);
int xl_write_str(int slot, int sheet, int row, int col, const char* text);
int xl_write_num(int slot, int sheet, int row, int col, double x, int code);
int xl_write_blank(int slot, int sheet, int row, int col);
int xl_read_str(int slot, int sheet, int row, int col, char* buf);
int xl_read_num(int slot, int sheet, int row, int col, double* out);
int xl_read_num_col(int slot, int sheet, double* out, int n, int row, int col);
int xl_cell_format(int slot, int sheet, int row, int col);
int xl_set_cell_format(int slot, int sheet, int format, int row, int col);
int xl_add_format(int slot, int tmpl);
int xl_set_current_format(int slot, int format);
int xl_set_numfmt(int slot, int code);
char* xl_custom_numfmt(int slot, int code, char* buf);
int xl_add_font(int slot, int tmpl);
int xl_current_font_index(int slot);
int xl_set_picture(int slot, int sheet, int row, int col, int id, double scale);
char* xl_default_font(int slot, int* size, char* buf);
int xl_first_row(int slot, int sheet);
int xl_last_row(int slot, int sheet);
int xl_first_col(int slot, int sheet);
int xl_last_col(int slot, int sheet);
int xl_clear_range(int slot, int sheet, int row0, int row1, int col0, int col1);
int xl_remove_rows(int slot, int sheet, int first, int last);
int xl_remove_cols(int slot, int sheet, int first, int last);
double xl_date_pack(int slot, int y, int mo, int d, int h, int mi, int s, int ms);
int xl_is_1904(int slot);

// ---- number formats, dates and cell values ----
// Format kinds: 0 number, 1 date, 2 time of day, 3 date with time.
int xl_xlfmt_to_dispfmt(int code, const ss_book* b, char* fmt);
int xl_custom_fmt_to_dispfmt(const char* text, int len, char* fmt);
bool xl_custom_fmt_has_datetime(const char* text, int len);
int xl_sheet_cell_is_date(int row, const ss_sheet* s, int col, const ss_book* b);
int xl_cell_is_date(int slot, int sheet, int row, int col);
int xl_dispfmt_to_xlfmt(const char* fmt);
int xl_book_is_1904(const ss_book* b);
int xl_serial_to_ms(const ss_sheet* s, int col, int row, double* out, int is1904);
double xl_orvex_to_serial(int is1904, int code, double x);
char* xl_cell_text(int col, int row, const ss_book* b, const ss_sheet* s, char* out, int cap);
double xl_cell_value(int col, const ss_sheet* s, int row, const ss_book* b, const char* fmt);
int xl_read_num_col_force(int slot, int sheet, int row, int col, int n, int str_to_num, int fill_empty,
                          double fill, double* out);
// out holds n texts of cap bytes each.
int xl_read_text_col(int slot, int n, int sheet, int row, int col, int cap, char* out);
int xl_read_datetime_parts_col(double* out, int slot, int sheet, int row, int col, int n);
int xl_read_col_as_date(int slot, int sheet, int row, int col, int n, int is1904, double* out);
int xl_read_numfmt_col(int slot, int sheet, int row, int col, int n, int* out);
// orvexdatepack(): unit 'c', 'C' or 'd'; parts n x 7 row-major; base y, m, d.
// 0, or 1 for a bad unit letter.
int xl_orvex_date_pack(char unit, const double* parts, int n, int use_base, const double* base, double* out);

// ---- references, column scans and names ----
char* xl_col_letters(int col, char* out, int cap);
char* xl_cell_label(char* out, int row, int col);
int xl_parse_cell_ref(int* row, const char* text, int* col);
int xl_parse_col_letters(int* col, const char* text);
int xl_scan_col_type(int last_row, int first_row, const ss_book* b, const ss_sheet* s, int col, int force_str,
                     int examine_all, char* fmt);
int xl_col_type(int slot, int sheet, char* fmt, int first_row, int last_row, int col, int force_str,
                int examine_all);
int xl_make_varnames(int n, int first_col, int last_col, const ss_book* b, const ss_sheet* s, int row,
                     char (*names)[XL_NAME_BYTES]);
int xl_sheet_varnames(int last_col, int first_col, const ss_book* b, const ss_sheet* s, int row);
int xl_row_as_varnames(int slot, int sheet, int row, int first_col, int last_col);
int xl_row_varnames(int slot, int sheet, int row, int first_col, int last_col, char (*names)[XL_NAME_BYTES], int n);

// ---- the import preview (xl_preview.cpp) ----
struct dataset;
// Empties ds and fills it with at most 50 rows of the range (0-based rows and
// columns, narrowed to the used part of the sheet): "_n" with each row's
// Excel number, then one variable per column. 0, or 1 when the dataset
// cannot grow.
int xl_import_range(dataset* ds, int last_col, const ss_book* b, const ss_sheet* s, int first_row, int last_row,
                    int first_col, int force_str, int names_row);
