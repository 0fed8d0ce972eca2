// The setting table of the `set` command and the routines its files share
// (set_cmd.cpp, set_table_cmd.cpp, set_output_cmd.cpp, set_memory_cmd.cpp, set_trace_cmd.cpp);
// no other module includes this header.
#pragma once

#include <cstdint>

// How a row's value is read, stored and recorded.
enum set_kind : uint8_t {
    SK_SPECIAL,         // the row's handler does everything
    SK_ONOFF_PERM,      // on/off, option `permanently`
    SK_ONOFF_RECORDED,  // on/off, always recorded, nothing else read
    SK_ONOFF_ONLY,      // on/off, nothing after
    SK_ONOFF_WINDOW,    // on/off of the window settings (see set_run_window_onoff)
    SK_NUMBER_PERM,     // number, option `permanently`, range
    SK_NUMBER_ALWAYS,   // number, range, always recorded
    SK_NUMBER_ONLY,     // number, nothing after, range
    SK_INT_ONLY,        // set_parse_int with the row's flags (nothing after), range
    SK_WORDS_PERM,      // one of the row's words, option `permanently`
    SK_TEXT_ONLY,       // the text word, nothing after
    SK_OBSOLETE,        // "(-set NAME- is irrelvant nowadays)"
    SK_IRRELEVANT,      // "(-set NAME- irrelevant in this version of Orvex)"
    SK_NO_LONGER        // "This feature is no longer available."
};

// When a row exists.
enum set_cond : uint8_t {
    SETC_ALWAYS,
    SETC_VERSION_BELOW,  // version in force below the row's version
    SETC_VERSION_FROM,   // version in force at or above the row's version
    SETC_DEBUG           // only while the debug setting is on
};

// Row flags.
enum : uint16_t {
    SF_ECHO = 1,         // the value is saved on every change (window and network settings)
    SF_PERM = 2,         // window rows: `permanently` records
    SF_ALWAYS = 4,       // window rows: recorded at once, nothing else read
    SF_PERM_REQUIRED = 8,  // window rows: refused without `permanently` (xptheme)
    SF_NETWORK = 16,     // the value lives in the Network section
    SF_BAD_FOUND = 32,   // a bad word gives the found-where message with the row's text
    SF_BAD_REQUIRED = 64,  // a bad or missing word gives "<text> required" (100)
    SF_ECHO_RECORDED = 128   // window rows: the echo only when recorded (doublebuffer)
};

// One word of a word-choice row.
struct set_word {
    const char* word;  // the word; null ends the list
    int8_t min;        // minimum abbreviation, 0 exact
    int8_t code;       // the stored code
};

struct set_row;
typedef int (*set_handler)(const set_row* row, const char* typed);

// One setting of the table.
struct set_row {
    const char* name = nullptr;     // the setting's name as matched and shown
    int8_t min = 0;                 // minimum abbreviation; 0 exact
    uint8_t cond = 0;               // set_cond
    int16_t version = 0;            // version bound of the condition (times 100)
    uint8_t kind = 0;               // set_kind
    uint16_t flags = 0;             // SF_* and, for SK_INT_ONLY, SET_INT_* in the high byte
    void* field = nullptr;          // the variable: uint8_t* (on/off, words), int* (numbers), char* (text)
    int lo = 0, hi = 0;             // range (text rows: hi is the capacity)
    const set_word* words = nullptr;  // word choices of SK_WORDS_PERM
    const char* text = nullptr;     // expected text of the bad-word message
    set_handler handler = nullptr;  // SK_SPECIAL handler
    void (*apply)() = nullptr;      // called after the value is stored (and after start-up loading)
};

// The table, in test order, ending with a row whose name is null.
extern const set_row set_rows[];
// The first row the typed word selects, or null.
const set_row* set_find_row(const char* word);

// ---- shared helpers (set_cmd.cpp) ----

struct parse_ctx;
struct tok_state;
// Reads the rest of the line as a comma and options into ctx (tok is the
// options' reader) and moves to the end of the line: 0, or 198 after the
// parser's message (a word before the comma included).
int set_rest_options(parse_ctx* ctx, tok_state* tok);

// The rest of the command line, as the next read would see it.
const char* set_rest_text();
// Moves the tokenizer to the end of the line.
void set_consume_rest();
// "(-set " NAME "- ...)" family and the echo after a window setting.
void set_echo_line(const char* qmrk_text);
// Integer text to int, the checks of set_parse_int applied: 0, or the code after its message.
int set_int_from_word(const char* word, int* dest, int flags, int* value);
// Prints an error-class QMRK text.
void set_error_qmrk(const char* text);

// ---- row handlers ----

// Output, interface and graphics (set_output_cmd.cpp).
int set_h_more(const set_row* row, const char* typed);
int set_h_linepage(const set_row* row, const char* typed);
int set_h_display_log(const set_row* row, const char* typed);
int set_h_level(const set_row* row, const char* typed);
int set_h_fv_display(const set_row* row, const char* typed);
int set_h_format(const set_row* row, const char* typed);
int set_h_logtype(const set_row* row, const char* typed);
int set_h_output(const set_row* row, const char* typed);
int set_h_scrollbufsize(const set_row* row, const char* typed);
int set_h_reventries(const set_row* row, const char* typed);
int set_h_maxdb(const set_row* row, const char* typed);
int set_h_scheme(const set_row* row, const char* typed);
int set_h_color(const set_row* row, const char* typed);
int set_h_curscm(const set_row* row, const char* typed);

// Memory, network and update (set_memory_cmd.cpp).
int set_h_maxvar(const set_row* row, const char* typed);
int set_h_matsize(const set_row* row, const char* typed);
int set_h_tuning(const set_row* row, const char* typed);
int set_h_obs(const set_row* row, const char* typed);
int set_h_memory(const set_row* row, const char* typed);
int set_h_maxobs(const set_row* row, const char* typed);
int set_h_virtual(const set_row* row, const char* typed);
int set_h_httpproxy(const set_row* row, const char* typed);

// Trace, Vima, data, debug and legacy (set_trace_cmd.cpp).
int set_h_trace(const set_row* row, const char* typed);
int set_h_tracedepth(const set_row* row, const char* typed);
int set_h_tracehilite(const set_row* row, const char* typed);
int set_h_vofirst(const set_row* row, const char* typed);
int set_h_vimalibs(const set_row* row, const char* typed);
int set_h_type(const set_row* row, const char* typed);
int set_h_charset(const set_row* row, const char* typed);
int set_h_emptycells(const set_row* row, const char* typed);
int set_h_seed(const set_row* row, const char* typed);
int set_h_seed0(const set_row* row, const char* typed);
int set_h_sortseed(const set_row* row, const char* typed);
int set_h_profiling(const set_row* row, const char* typed);
int set_h_tol(const set_row* row, const char* typed);
int set_h_pollrate(const set_row* row, const char* typed);
int set_h_prefix(const set_row* row, const char* typed);
int set_h_haver(const set_row* row, const char* typed);
