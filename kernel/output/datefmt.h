// Date and time display formats: printing a value by a %t format (or the old
// %d form) whose layout of detail codes fmt_parse_format has read. Every
// value gets a text: one that is not a date prints as a number or missing
// value in the layout's counted width.
#pragma once

struct date_format_desc;

enum {
    DATEFMT_DEST_BYTES = 512,  // destinations hold at least this many bytes
    DATEFMT_MISSING_MIN = 4,   // width of the number format of a non-date value ...
    DATEFMT_MISSING_MAX = 12   // ... held to 4..12
};

// Prints x by the format text into dest (DATEFMT_DEST_BYTES); a format that
// does not parse prints x by %9.0g.
void date_format_t(double x, const char* fmt, char* dest);
// The formatter proper, on a parsed descriptor.
void date_format_value(char* dest, const date_format_desc* desc, double x);
// The text of a value that cannot be shown as a date.
void date_format_missing(double x, char* dest, const date_format_desc* desc);
// Trims text and pads it to width: after it for justification < 0, before it
// for > 0, around it for 0 (the odd blank before). Nothing changes for widths
// of DATEFMT_DEST_BYTES or more. Returns text.
char* date_justify(char* text, int width, int justification);
// As date_justify, but a text longer than width is cut to width characters
// ending in "..". Returns text.
char* date_fixed_width(int width, char* text, int justification);
// Prints x by a numeric format into dest (DATEFMT_DEST_BYTES); the shared
// result buffer of the number formatter keeps its content unless it is dest.
void fmt_number_into(double x, const char* fmt, char* dest);
