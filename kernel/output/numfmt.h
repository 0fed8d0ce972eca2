// Number formatting: a double turned into text by a display format.
//
// fmt_format_number serves every subsystem. It writes into one process-wide
// result buffer of FMT_RESULT_BYTES that the next call overwrites; the
// wrappers that write into a caller's buffer keep that shared buffer intact.
// Date formats go to the date formatter; missing values print as ".", ".a"
// .. ".z" in the format's width. The decimal-comma setting (g_set.dp) is read
// on every call. Formatting never fails and never prints, except through
// fmt_print_number.
#pragma once

#include <cstdint>

struct vlab_block;

enum {
    FMT_RESULT_BYTES = 512,   // the shared result buffer
    FMT_WORK_WIDTH = 26,      // numbers are laid out in at most this many columns
    FMT_DIGITS = 19,          // significant decimal digits taken of a value
    FMT_LABEL_MAX = 244,      // longest value-label text shown for a number
    FMT_COMMAS_MAX = 80       // fmt_insert_commas leaves texts or widths this long alone
};

// The shared result buffer of the formatter.
extern char fmt_result_buffer[FMT_RESULT_BYTES];

// Formats x by the format text into the shared result buffer and returns it.
char* fmt_format_number(const char* fmt, double x);
// Formats x into out (FMT_RESULT_BYTES at least) and returns it. Numeric
// e, f and g formats touch no shared state, so threads may call it at once;
// date formats go through the date formatter, which may not.
char* fmt_number_text(const char* fmt, double x, char* out);
// The text fmt_number_text gives for x by the format %w.0g (or %-w.0g,
// w <= FMT_WORK_WIDTH) without the blanks around it, into out
// (FMT_RESULT_BYTES at least); its length, or -1 when x is missing or takes
// the scientific form (or the decimal point is set to a comma) and the
// caller must use fmt_number_text. Touches no shared state.
int fmt_g_fit_trimmed(double x, int w, char* out);
// Formats x and prints the text (out_print_text) in the current message class;
// returns the pending Break code.
int fmt_print_number(const char* fmt, double x);
// As fmt_format_number into buf (FMT_RESULT_BYTES at least); the shared
// buffer keeps its content. Returns buf.
char* fmt_number_to_buffer(const char* fmt, double x, char* buf);
// The same, the text cut to size - 1 characters. Returns buf.
char* fmt_number_to_buffer_n(const char* fmt, double x, char* buf, int size);
// The value label's text for x when the label has one and x may carry one,
// in the format's width; else the number. Result in the shared buffer.
char* fmt_number_labeled(double x, vlab_block* label, const char* fmt);
// fmt_number_labeled into buf (FMT_RESULT_BYTES at least), the shared buffer kept.
char* fmt_number_for_gui(double x, const char* fmt, vlab_block* label, char* buf);
// Cuts text after its first chars characters (a UTF-8 character is one).
void fmt_cut_to_chars(char* text, int chars);
// The display columns of a text: its characters (a UTF-8 character is one).
int fmt_text_cols(const char* text);
// Inserts thousands separators into a formatted integer in place and
// right-justifies it in width columns (text holds width + 1 bytes at least).
void fmt_insert_commas(char* text, int width);
// Widens an e, f or g format text in place to width (at most 244); the text
// holds FMT_TEXT_BYTES.
void fmt_set_width(int width, char* fmt);
// Copies at most n - 1 characters of src and terminates dst. Returns the
// character at which the copy stopped: NUL when src fit whole, else the first
// character left out.
char fmt_copy_bounded(char* dst, const char* src, int n);

// The "%w.0g" form of x without leading or trailing blanks, into out (cap
// bytes); the form macros and listings use for numbers ("%18.0g" for macro
// values). Returns out.
char* fmt_g_best(double x, int width, char* out, int cap);

// The date and time formatter (datefmt.cpp): prints x by a %t (or old %d)
// format into dest (FMT_RESULT_BYTES at least); date formats are handed to it.
void date_format_t(double x, const char* fmt, char* dest);
