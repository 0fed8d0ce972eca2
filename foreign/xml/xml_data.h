// Datasets as XML: the system's own dataset XML form ("dta") and Excel 2003
// XML spreadsheets ("excel"), written by xmlsave and read by xmluse.
#pragma once

#include <cstdint>
#include <initializer_list>

enum {
    XML_VALUE_MAX = 511,          // bytes of one written value
    XML_VALUE_CAP = 3584,         // buffer a value is escaped in (7 bytes per byte at most)
    XML_LABEL_CAP = 567,          // buffer of an escaped dataset or variable label
    XML_DEPTH_FLAT = -100,        // depth base without legible: no line is indented
    XML_OUT_BUF = 1 << 16         // bytes gathered before one write
};

// Buffered output of one XML file. A failed write is sticky: later writes do nothing.
struct xml_out {
    int fd;            // destination
    int failed;        // a write failed (693 reported)
    long used;         // bytes held in buf
    char buf[XML_OUT_BUF];  // bytes not yet written
};

// One piece of output: depth tabs (none below 1), then text. 0, or 693 after
// "I/O error on write".
int xml_write_line(int depth, xml_out* out, const char* text);
// Writes out what is held; 0 or 693 after its message.
int xml_out_flush(xml_out* out);

// What xmlsave writes: the variables in order and the observations in order.
struct xml_selection {
    const int32_t* vars;   // 1-based variable numbers
    int nvars;             // how many
    const int64_t* obs;    // observation numbers written (those that pass if and in)
    int64_t nobs;          // how many
    int legible;           // indent, and number the observations and name the values
    int dtd;               // write the document type declaration (dta)
};

// The dataset XML form and the spreadsheet: 0, the first failure's code, or 1 on Break.
int xml_write_dta(xml_out* out, const xml_selection* sel);
int xml_write_excel(xml_out* out, const xml_selection* sel);

// A value as written: strings as stored, integers whole, floats and doubles
// in the fewest digits that read back to the same bits, missing values as
// ".", ".a" .. ".z". buf holds XML_VALUE_CAP bytes.
void xml_value_text(int64_t obs, int var, char* buf, int trim_strings);

// Reads a dataset XML file into the (empty) current dataset: 0 or a code
// after its message. On success the file becomes the dataset's file.
int xml_read_dta(const char* path);

// Options of a spreadsheet read.
struct xml_excel_opts {
    char sheet[33];      // worksheet name; empty for the first one with a row
    char cells[33];      // cell range; empty for the whole sheet
    int firstrow;        // the first row taken names the variables
    int missing;         // cells that do not fit their column become missing
    int allstring;       // every column is a string
    int datestring;      // DateTime cells are kept as text
    int nocompress;      // leave the storage types as read
};
// Reads one worksheet of a workbook into the (empty) current dataset.
int xml_read_excel(const char* path, const xml_excel_opts* opts);

// The document kind of a file: 0 and "excel" or "dta" in kind (6 bytes), or
// 603 / 198 after the message.
int xml_detect_doctype(const char* path, char* kind);
// Column letters to a number (A 1, Z 26, AA 27): 0, 1 for a byte that is
// not a letter, 950 for missing arguments.
int xml_column_number(const char* letters, int* out);

// Prints "malformed XML document", text and the file message; 610.
int xml_malformed(const char* text);
// Prints "could not find ATTR attribute in tag ELEMENT" and the file message; 610.
int xml_missing_attr(const char* attr, const char* element);
// The file message that follows the reader's complaints ("not Orvex format"); 610.
int xml_not_format();
// Prints a note whose pieces alternate between the text class (the first,
// third ...) and the result class (the names and words it quotes).
void xml_note(std::initializer_list<const char*> pieces);
// The file becomes the dataset's file: S_FN, the title, the kept-variable mark.
void xml_became_file(const char* path);
