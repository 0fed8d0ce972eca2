// The `translate` command's shared steps, for the conversions of windows and graphs.
#pragma once

#include <cstdint>

struct tr_entry;
struct translator_settings;

// What a conversion receives besides its translator.
struct tr_run {
    int input;              // open input file, -1 for a window
    const char* window;     // the window word after '@' (Results, Viewer, Graph), or ""
    const char* name;       // name() of the Viewer or Graph window, or ""
    const char* output;     // output file name; "" for the printer
    int replace;            // 1: an existing output file is replaced
};

// "(file NAME written in FORMAT format)" in the text class; 0.
int tr_note_written(const char* output, const char* format);
// The message of an export error code in the current class (the caller selects the
// error class); its return code.
int tr_error(int code);

// Option readers of one run, for the graph conversions: on/off (0, or 100
// after "on or off" required); a number within bounds (0, or 198 after
// the message); a word as typed, unquoted and trimmed (TOK_ARG_BYTES); the
// message "WHAT \"WORD\" invalid" with 198.
int tr_opt_onoff(const char* name, int min, uint8_t* dest);
int tr_opt_real(const char* name, int min, double* dest, double lo, double hi);
int tr_opt_word(const char* name, int min, char* buf);
int tr_invalid_word(const char* what, const char* word);

// Page geometry of a page translator's settings: characters per line, lines per page,
// left margin in characters and top margin in lines (character width 0.6 x font size).
void tr_page_geometry(const translator_settings* s, int* linesize, int* pagelines,
                      int* lmargin, int* tmargin);
