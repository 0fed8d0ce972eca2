// Table cells: the display format of a cell built from a requested format and
// the variable's own, string and blank fields as wide as a display format,
// right alignment and printing of one cell, and the business-date kernels of
// the expression functions bofd() and dofb().
//
// Formats that do not parse never make these routines fail: they fall back to
// "%9s", a width of 9 or the requested format.
#pragma once

struct vlab_block;

enum {
    FMT_CELL_LINE = 79,   // a right-aligned cell stays within this many characters
    FMT_STRING_FMT_BYTES = 16  // room for a string format such as "%-244s"
};

// Writes "%" followed by the format's width times its justification and "s"
// (%9s, %-12s, %0s for a centred format) into out; "%9s" when fmt does not
// parse. Returns out.
char* fmt_string_format(const char* fmt, char* out);
// The format of a cell showing a variable in a column whose format was
// requested: the requested width with the variable's decimals, type and
// separators for an f or g variable format, the variable's own %t format,
// otherwise the requested format. out holds FMT_TEXT_BYTES. Returns out.
char* fmt_combine_formats(const char* requested, const char* variable, char* out);
// As fmt_combine_formats, a %t variable format wider than the requested width
// becoming its fixed-width form (%t?0nn, nn the requested width held to 9..79).
char* fmt_combine_formats_date(const char* requested, const char* variable, char* out);
// Right-aligns the text of the shared result buffer to width, within 79 characters.
void fmt_align_right(int width);
// Prints one cell right-aligned to width as plain text in the current class:
// the value label's text (cut to width) when the label has one for x, else x
// by the format. Returns the pending Break code.
int fmt_print_cell(const char* fmt, double x, vlab_block* label, int width);

// Writes the name that stands for no calendar ("null") into out; returns out.
char* bcal_default_name(char* out);
// dofb(): the %td date of business date x under the calendar named by a %tb
// format or a bare name; missing when x is not strictly between -679350 and
// 2936549, the calendar cannot be found or has no such day.
double bcal_dofb(double x, const char* calendar);
// bofd(): the business date of %td date x under the calendar; missing as for
// bcal_dofb, and for a day that is not a business day.
double bcal_bofd(double x, const char* calendar);
