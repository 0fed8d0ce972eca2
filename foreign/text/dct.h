// Dictionaries: the description of a text data file's variables and where
// their values lie (free or fixed columns, several lines per observation,
// fixed-length records, EBCDIC), the line reader that reads dictionary and
// data lines, and the data reader that fills the dataset from it. infile
// with a dictionary fills the record from a .dct file; infix fills it from
// its column specifications.
#pragma once

#include <cstdint>
#include <vector>

#include "foreign/text/txt_field.h"

struct parse_ctx;
struct tok_state;

enum {
    DCT_BUF = 524287,          // bytes of the read buffer and of the line buffer
    DCT_NAME_BYTES = 500,      // a file name kept for messages
    DCT_LINE_MAX = 524277,     // longest text line; longer is "record too long"
    DCT_FREE_MAX = 262,        // characters kept of a free-format field, quote marker included
    DCT_LINE_NO_MAX = 32000,   // highest line of an observation
    DCT_COLUMN_MAX = 524287,   // highest column and skip
    DCT_LRECL_MAX = 524285,    // longest fixed record
    DCT_CONTINUE = -1          // column: the field starts where the previous one ended
};

// One variable of a dictionary.
struct dct_entry {
    char letter;        // 'f' numeric text, 's' string trimmed, 'S' string untrimmed
    uint8_t ebcdic;     // translate the field from EBCDIC
    int32_t width;      // columns of the field; 0 for a free-format field
    int32_t decimals;   // implied decimals of a numeric fixed field
    int32_t line;       // line of the observation, from 1
    int32_t column;     // 0-based column, or DCT_CONTINUE
    int32_t skip;       // columns skipped before the field
    int32_t var;        // variable number
};

// The dictionary record.
struct dct_dictionary {
    std::vector<dct_entry> entries;  // variables, in line order once parsed
    uint8_t automatic;               // add unreadable texts to value labels
    uint8_t ebcdic;                  // the data is EBCDIC
    int32_t lrecl;                   // fixed record length; 0: lines end at line ends
    int32_t lines;                   // lines per observation as given (0: not given)
    int32_t obs_lines;               // lines per observation in effect
    int32_t first_skip;              // lines skipped at the start of the data
    char data_name[500];             // data file named by the dictionary, or empty
};

// The line reader of one command.
struct dct_reader {
    int fd;              // the open file, -1 once used up or closed
    uint8_t failed;      // a read of the file failed: its lines end there
    char name[DCT_NAME_BYTES];  // the file's name, for the message of a failed read
    unsigned char* buf;  // read buffer (DCT_BUF bytes)
    int count;           // unread bytes in buf
    int pos;             // next byte in buf
    int pending;         // a byte looked ahead after a carriage return, or -1
    char* line;          // the current line (DCT_BUF + 1 bytes)
    int len;             // its length
    int echo;            // print every line read (dictionary lines)
    int lines_read;      // lines read so far (dictionary lines: for messages)
    tok_state* tok;      // scanner over the current line
    uint8_t pushed;      // the next token request returns the current token again
};

// Opens a reader over fd, the file name (which it owns from now on): 0 or 909.
int dct_reader_open(dct_reader* r, int fd, const char* name);
void dct_reader_close(dct_reader* r);
// Reads the next line (record of lrecl bytes when lrecl > 0; EBCDIC line
// ends and tabs with ebcdic): 0, -1 at the end of the data, or 611 after its
// message when a line is too long, 692 after its message when a read of the
// file failed.
int dct_read_line(dct_reader* r, int ebcdic, int lrecl);

// Reads a dictionary from r (positioned at its first line): with infix set
// the file must begin "infix dictionary", else "[infile] dictionary". Creates
// the variables. 0 or a code after its messages.
int dct_parse(dct_reader* r, dct_dictionary* d, int infix);
// Opens the dictionary file given (".dct" added when it has no extension)
// on r and reads it with dct_parse. On failure r is closed and the dataset
// cleared. 0 or a code after its messages.
int dct_open_and_parse(const char* given, dct_reader* r, dct_dictionary* d, int infix);
// Reads infix column specifications from the command line under tok up to a
// reserved word or a comma (left unread). 0 or a code after its messages.
int infix_parse_line(tok_state* tok, dct_dictionary* d);

// What one data read works on.
struct dct_job {
    dct_reader* r;        // reader positioned at the data
    dct_dictionary* d;    // the dictionary
    txt_vartab* vt;       // variables per entry, with their labels
    int64_t first;        // first observation read
    int64_t last;         // last observation read
    parse_ctx* if_ctx;    // context holding the if-condition, or null
};
// Reads the data into the current dataset. 0 (also when the data ends inside
// an observation, after the message of 612), 1 after Break, 611 for a line
// too long, or the store's code; the observations read stay.
int dct_read_data(dct_job* job);

// Reads the data of a parsed dictionary: from the file using_name when it is
// not empty, else from the data file the dictionary names, else from the
// lines after the dictionary in r. Prints the count note; keeps what was
// read. 0 or a code after its message (614 when the dictionary's data file
// cannot be opened). A data file that cannot be opened clears the dataset.
int dct_load(dct_reader* r, dct_dictionary* d, const char* using_name, int64_t first,
             int64_t last, parse_ctx* if_ctx);
