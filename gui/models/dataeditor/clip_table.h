// The clipboard text read as a table: rows and cells split by a delimiter,
// the number of columns, each column's widest cell and whether it holds text,
// whether the first row can give variable names, and the cells handed out one
// by one with a classification of each as number or text. The Data Editor's
// text paste and the Paste Special dialog with its preview use it.
//
// The reader is a plain record with a table of operations; clip_table_create
// makes one over a clipboard text (8-bit text, as the dataset keeps it) and
// its destroy operation frees it. The text stays the caller's and must
// outlive the reader.
#pragma once

#include <cstdint>

enum {
    CLIP_MAX_COLS = 32767,   // columns a table can have (the most variables of a dataset)
    CLIP_CELL_MAX = 245,     // characters of a cell read or classified
    CLIP_NAME_BYTES = 33     // one stored first-row name: 32 characters and a NUL
};

// Result codes of the operations.
enum {
    CLIP_OK = 0,       // success
    CLIP_NO_TEXT = 2,  // no text on the clipboard
    CLIP_INVALID = 3,  // the text cannot be read as a table (more columns than a dataset holds)
    CLIP_EMPTY = 4     // the text is empty: nothing to read
};

// How cells are delimited.
struct clip_delim {
    char ch;            // delimiter character (unused in whitespace mode)
    uint8_t white;      // 1: blanks and tabs delimit
    uint8_t each;       // 1: every delimiter separates (two in a row give an empty cell); 0: a run counts as one
    uint8_t automatic;  // 1: the analysis chooses the delimiter from the first line
};

struct clip_table;

// The operations, in slot order.
struct clip_table_ops {
    void (*destroy)(clip_table* t);                      // frees the names and the record
    int (*open_text)(clip_table* t);                     // takes the text; resets reading; CLIP_NO_TEXT without one
    int (*analyse)(clip_table* t);                       // opens the text and analyses the first row
    bool (*first_row_can_be_names)(const clip_table* t); // the analysis result
    int (*set_first_row_is_names)(clip_table* t, bool on);  // sets the flag and rescans
    int (*rescan)(clip_table* t);                        // columns, widths, text columns and rows
    int (*read_cell)(clip_table* t, char* buf);          // the next cell into buf (CLIP_CELL_MAX + 1 bytes)
    void (*rewind)(clip_table* t);                       // reading starts again at the first line
    int (*column_count)(const clip_table* t);
    int (*row_count)(const clip_table* t);               // rows, less the names row when it is used
    const char* (*column_name)(const clip_table* t, int col);  // the first row's cell of a column (0-based)
    bool (*column_is_text)(const clip_table* t, int col);
    int (*column_width)(const clip_table* t, int col);
    clip_delim (*get_delimiter)(const clip_table* t);
    void (*set_delimiter)(clip_table* t, clip_delim d);
    void (*set_scan_limit)(clip_table* t, uint32_t lines);  // most lines the scans look at (0xFFFFFFFF: all)
    void (*set_quotes_group)(clip_table* t, bool on);
    void (*set_strip_quotes)(clip_table* t, bool on);
    // True when the text is a number, with its value in *value ("." for an
    // empty text); *len receives the text's length. A text cell loses its
    // double quotes when strip quotes is on (text is changed in place).
    bool (*classify)(const clip_table* t, char* text, double* value, int* len);
    bool (*is_valid_name)(const char* text);             // could the text be a variable name
};

struct clip_table {
    uint8_t col_text[CLIP_MAX_COLS];    // 1 when a data cell of the column is not a number
    int32_t col_width[CLIP_MAX_COLS];   // length of the column's longest cell
    uint8_t can_names;                  // the first row can be names (set by analyse)
    uint8_t is_names;                   // the first row is used as names: skipped by read_cell, not counted as a row
    uint8_t quotes_group;               // a double quote toggles a state in which delimiters and line ends do not split
    uint8_t strip_quotes;               // classify removes every double quote from text cells
    int32_t columns;                    // most cells found in a row
    int32_t rows;                       // lines scanned
    char (*names)[CLIP_NAME_BYTES];     // the first row's cells, one per column
    const char* text;                   // the opened text, or null
    int32_t text_size;                  // its length
    clip_delim delim;                   // the delimiter record
    const char* pos;                    // where the next cell is read; null before the first read
    int32_t cell_in_row;                // cells read from the current row
    uint32_t scan_limit;                // most lines the scans look at, compared unsigned
    const char* source;                 // the clipboard's text, or null when it has none
    int32_t source_size;                // its length
    const clip_table_ops* op;           // the operations
};

// A reader over the clipboard text source (size bytes; null when the
// clipboard holds no text), or null when memory is short. New readers detect
// the delimiter, keep empty cells, and treat quotes as ordinary characters.
clip_table* clip_table_create(const char* source, int32_t size);
// The classify operation without a reader: strip_quotes as the reader's flag.
bool clip_table_classify(bool strip_quotes, char* text, double* value, int* len);
// The is_valid_name operation without a reader.
bool clip_table_valid_name(const char* text);
