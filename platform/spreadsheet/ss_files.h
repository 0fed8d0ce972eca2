// Inside the spreadsheet kit: whole-file reading and writing, the back ends'
// entry points and the A1 cell-reference helpers they share.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

struct ss_book;

// The whole file into *data; false with *err set.
bool ss_read_file(const char* path, std::string* data, std::string* err);
// Writes data as the whole new contents of path (plat_replace_whole): on
// failure false with *err set and *why the PLAT_ERR_* class of the failure,
// and any old file is as it was.
bool ss_write_file(const char* path, const std::string& data, std::string* err, int* why);

// Back ends: load from memory into an empty book, write a book to bytes.
bool ss_xlsx_load(ss_book* b, const void* data, size_t n);
bool ss_xlsx_write(ss_book* b, std::string* out);
bool ss_xls_load(ss_book* b, const void* data, size_t n);
bool ss_xls_write(ss_book* b, std::string* out);

// Pixel size of a PNG or JPEG picture's bytes (100 x 100 when unreadable).
void ss_picture_size(const std::string& d, const std::string& type, int* w, int* h);
// The .xls drawing layer: the workbook's drawing group (the stored
// pictures) and a sheet's drawing (where its pictures stand), as records
// appended to out; nothing for a book or sheet without pictures.
void ss_xls_drawing_group(const ss_book* b, std::string* out);
void ss_xls_sheet_drawing(const ss_book* b, int sheet, std::string* out);
// The default row height and column width of a sheet with pictures, the
// grid their anchors are measured on (before the sheet's DIMENSIONS).
void ss_xls_sheet_grid(const ss_book* b, int sheet, std::string* out);

// "B12" into row 11 and column 1 (0-based); false when malformed.
bool ss_parse_a1(const char* text, int* row, int* col);
// Column letters of a 0-based column ("A", "AA" ...).
std::string ss_col_name(int col);

// Zip archives in memory (the .xlsx container).
struct ss_zip_reader;
// Opens an archive held in memory (kept by the caller); null when it is none.
ss_zip_reader* ss_zip_open(const void* data, size_t n);
void ss_zip_close(ss_zip_reader* z);
// Inflates one entry into *out, which grows with the bytes inflated; false
// when it is missing, larger than the kit accepts, claims more than its
// bytes in the archive can inflate to, or its inflated bytes or checksum
// differ from its header; and false ("part too large NAME") for an entry of
// more than 256 MB, which is read piece by piece or not at all.
bool ss_zip_entry(ss_zip_reader* z, const char* name, std::string* out, std::string* err);
// One entry read piece by piece, so that what it holds never needs to be in
// memory at once. Opening makes the checks of ss_zip_entry that its header
// allows (null with *err when it fails them); each read inflates up to cap
// bytes into buf (at most 64 KB) and gives their count, 0 at the end once
// the entry's bytes and checksum were found as its header gives them, -1
// with *err ("corrupt part NAME") when they were not. One entry of an
// archive is open at a time.
struct ss_zip_part;
ss_zip_part* ss_zip_part_open(ss_zip_reader* z, const char* name, std::string* err);
long ss_zip_part_read(ss_zip_part* p, char* buf, size_t cap, std::string* err);
void ss_zip_part_close(ss_zip_part* p);
// Whether the archive holds an entry of that name.
bool ss_zip_has(ss_zip_reader* z, const char* name);
// Writes an archive of (name, contents) entries, deflated, into *out.
bool ss_zip_write(const std::pair<std::string, std::string>* entries, size_t n, std::string* out);

// Compound documents (the container of .xls workbooks): the first stream
// found of the names (case-insensitive) into *out with its position in
// *which; false with *err when the document is damaged or has none.
bool ss_cfb_read_stream(const void* data, size_t n, const char* const* names, int nnames, std::string* out,
                        int* which, std::string* err);
// A document holding one stream.
bool ss_cfb_write_stream(const char* name, const std::string& stream, std::string* out);
