// The serset store: up to 2000 data series sets (sersets), each kept in a
// temporary file of its own, one of them current at a time. The current
// serset's header lives in memory; its rows stream through a 400,000-byte
// window onto its file. Graph code copies data into sersets (`serset`), and
// the renderers open a serset by id, read its header and values, and switch
// back to the serset that was current before (ser_switch).
//
// Ids, observations and variables are 0-based here; the command language
// numbers variables and observations from 1.
#pragma once

#include <cstdint>

struct file_handle;

enum {
    SER_MAX_SETS = 2000,        // ids 0 .. 1999
    SER_MAX_VARS = 100,         // variables of one serset
    SER_NAME_BYTES = 54,        // a name field: 53 characters and a NUL
    SER_FMT_BYTES = 49,         // a display-format field: 48 characters and a NUL
    SER_MAX_ROW = 1600,         // widest row in bytes
    SER_WINDOW = 400000,        // bytes of the row window
    SER_HEADER_BYTES = 12016,   // header image at the start of the temporary file
    SER_STRING_MAX = 244,       // characters of a string value handed out
    SER_FNAME_MAX = 500         // bytes of the temporary file's name
};

// Header of the current serset, in the order of its file image.
struct serset_header {
    int32_t k;                                     // variable count (0 .. 100)
    int32_t N;                                     // observation count
    uint8_t type[SER_MAX_VARS];                    // storage-type codes (1-244 strN, 251 byte ... 255 double)
    char name[SER_MAX_VARS][SER_NAME_BYTES];       // variable names
    char format[SER_MAX_VARS][SER_FMT_BYTES];      // display formats
    double min[SER_MAX_VARS];                      // smallest nonmissing value (. when none)
    double max[SER_MAX_VARS];                      // largest nonmissing value (. when none)
    uint8_t changed;                               // header differs from the file image
};

// The whole store (one per program run).
struct serset_store {
    int32_t seq[SER_MAX_SETS];        // slot sequence numbers; 0 = slot free
    uint8_t created[SER_MAX_SETS];    // the slot's temporary file exists
    int32_t counter;                  // last sequence number given out
    uint8_t inuse;                    // a serset is current
    int32_t id;                       // current id, -1 when none
    serset_header h;                  // header of the current serset
    int32_t offset[SER_MAX_VARS];     // field offsets within a row
    int32_t width;                    // row width in bytes
    int32_t fobs;                     // first row held in the window
    uint8_t window_changed;           // the window holds rows not yet written
    int fd;                           // open temporary file, -1 when none
    char fname[SER_FNAME_MAX];        // its name
    int io_rc;                        // pending I/O failure (691 read, 693 write), 0 when none
};
extern serset_store g_ser;

// ---- types ----

// Field width in bytes of a storage-type code (0 for an unknown code).
int ser_type_width(int type);
// True for numeric type codes (245 and above).
inline bool ser_type_numeric(int type) { return type >= 245; }

// ---- making a serset current ----

// Makes serset id current: false on success (also when already current);
// true when the id is out of range, the slot free, or its file unreadable
// (the slot is then freed and its file erased). Prints nothing.
bool ser_open(int id);
// Writes back and closes the current serset; none is current afterwards.
void ser_close();
// -1: ser_close; another id: ser_close then ser_open; the current id: nothing.
void ser_switch(int id);
// The current id, or -1.
inline int ser_current_id() { return g_ser.inuse ? g_ser.id : -1; }

// ---- reading the current serset ----

inline int ser_nobs() { return g_ser.inuse ? g_ser.h.N : 0; }
inline int ser_nvars() { return g_ser.inuse ? g_ser.h.k : 0; }
// Type code of variable j; 0 when none is current or j is out of range.
int ser_type(int j);
// Name, display format, minimum and maximum of variable j (j < k, a serset current).
inline const char* ser_name(int j) { return g_ser.h.name[j]; }
inline double ser_min(int j) { return g_ser.h.min[j]; }
inline double ser_max(int j) { return g_ser.h.max[j]; }
// Value of variable j at observation i; . when out of range, a string, or none current.
double ser_value(int64_t i, int j);
// Text of string variable j at observation i into buf (SER_STRING_MAX + 1
// bytes); the empty text when out of range, numeric, or none current.
char* ser_string(int64_t i, int j, char* buf);
// Address of row i in the window, or null (out of range, none current, or a
// failed read, which leaves 691 in g_ser.io_rc). Valid until the next call
// that may move the window or switch the serset.
unsigned char* ser_row(int64_t i);
// Takes the pending I/O failure of the store (0 when none) and clears it.
int ser_take_io_rc();

// ---- building a serset ----

// Closes the current serset and starts an empty header.
void ser_reset();
// Appends a variable to the header being built; true (nothing added) when
// 100 variables are already there. Names are cut to 53 characters and
// formats to 48.
bool ser_add_var(const char* name, int type, const char* format);
// Stores the header being built as a new current serset in the lowest free
// slot: 0, or 102 (no variables), 1001 (store full) or 103 (row too wide)
// after the message.
int ser_new();
// Appends a row and returns its address (null after a failed write-back,
// with 693 in g_ser.io_rc). The caller fills every field.
unsigned char* ser_append_row();
// Stores x into field j of row, narrowed to the field's type; updates min and max.
void ser_put(unsigned char* row, int j, double x);
// Copies a field already in the field's storage form (a dataset cell of the
// same type) into field j of row; value is the field's value as a double,
// which updates min and max when it is not missing.
void ser_put_stored(unsigned char* row, int j, const void* cell, double value);
// Sets to . the maxima of numeric variables that received no value.
void ser_finish_minmax();
// Posts r(N), r(k) and r(id) (only r(id) = -1 when none is current).
void ser_post_results();
// Ends the building of a new serset after its rows, rc being the code of
// that work: on a failure (or a failed write-back) the serset is discarded
// and the code returned, an I/O failure with its message; else the minima
// and maxima are finished and r(N), r(k), r(id) posted: 0.
int ser_finish_new(int rc);
// Writes back the window, and the header as well when header is set: 0 or 693.
int ser_flush(bool header);

// ---- finding variables ----

// 0-based index of the variable named by text (a 1-based number or an exact
// name, operators canonicalised); else a negative return code after its message.
int ser_varnum(const char* text);

// ---- discarding ----

// Discards the current serset (file erased, slot freed).
void ser_discard_current();
// Discards serset id: true when the id is out of range or its slot free.
bool ser_discard(int id);
// Discards every serset.
void ser_clear_all();
// Moves the current serset to the free slot newid (reset_id): 0, or 111 after its message.
int ser_move_current(int newid);

// ---- the serset file block inside files of the `file` command ----

// Writes the current serset as a block at the handle's position: 0, or 693
// when the handle's error flag is set afterwards. Nothing is written when no
// serset is current.
int ser_write_file(file_handle* h);
// Reads one block at the handle's position into a new current serset and
// posts r(N), r(k), r(id): 0 or a return code after its message.
int ser_read_file(file_handle* h);

// ---- the expression functions serset() and strserset() ----

// Value (or text, into buf of at least SER_STRING_MAX + 1 bytes) of variable
// v at observation i, both 1-based and rounded; . or "" when none is current,
// an argument is missing or out of range.
double ser_expr_value(double v, double i);
void ser_expr_string(double v, double i, char* buf);

// Test support: discards everything and resets the sequence counter.
void ser_store_reset();
