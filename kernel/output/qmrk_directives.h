// QMRK directive interpreter: the text between a pair of braces is parsed into a
// directive name and arguments and acted on; anything that is not a valid directive is
// reported back so the renderer shows it literally.
#pragma once

#include "kernel/output/output.h"

// A scan over a directive's arguments.
struct out_scan {
    const char* p;    // next character
    const char* end;  // the closing brace
};

// One argument token.
struct out_arg {
    const char* s;   // its characters (after the opening quote of a quoted string)
    int len;         // their count
    bool end;        // no token: the scan is at the end
    bool is_sep;     // the separator character itself
    bool quoted;     // a "..." or compound-quoted string
    bool too_long;   // 255 characters or more: the directive is not a directive
};

// Applies the directive between first and last (the closing brace); 0 done, 1 not a
// directive (the renderer shows the "{" as a character and goes on after it).
int out_apply_directive(const char* first, const char* last, output_context* ctx);

// The next token: the separator (when sep is not 0), a quoted string or a word.
out_arg out_next_arg(char sep, out_scan* sc);
// A link target: a quoted string, or everything up to ":" (at most 254 characters)
// copied into out (OUT_TARGET_MAX bytes); false when too long.
bool out_link_target_arg(out_scan* sc, char* out);
// Non-negative decimal number, or -1.
int out_parse_uint(const char* s, int len);
// Decimal number with an optional sign; *bad set when it is not one.
int out_parse_int(const char* s, int len, bool* bad);
// True when only blanks remain.
bool out_rest_blank(const out_scan* sc);
// Renders what remains of the scan (a directive's text after ":").
void out_render_rest(output_context* ctx, out_scan* sc);
// Renders a NUL-terminated QMRK text.
void out_render_str(output_context* ctx, const char* text);
// Lays n characters out as plain text (no directives) in the given style.
void out_layout_styled(output_context* ctx, const char* text, int n, uint16_t style);
// Lays n line-drawing copies of c out in the current style.
void out_layout_drawing(output_context* ctx, char c, int n);

// Columns a QMRK text occupies when rendered, and the columns of its first word.
int out_qmrk_display_length(const char* end, const char* start, int graph_text);
int out_qmrk_first_word_length(const char* end, const char* start, int graph_text);

// Directives of links, characters, symbols and syntax diagrams (qmrk_links.cpp);
// each returns 0 or 1 like out_apply_directive. arg is the value of its table row.
int out_dir_link(output_context* ctx, out_scan* sc, int arg, const char* name);
int out_dir_viewer(output_context* ctx, out_scan* sc, int arg, const char* name);
int out_dir_char(output_context* ctx, out_scan* sc, int arg, const char* name);
int out_dir_symbol(output_context* ctx, out_scan* sc, int arg, const char* name);
int out_dir_cmdab(output_context* ctx, out_scan* sc, int arg, const char* name);
int out_dir_opt(output_context* ctx, out_scan* sc, int arg, const char* name);
int out_dir_manhelp(output_context* ctx, out_scan* sc, int arg, const char* name);
int out_dir_manlink(output_context* ctx, out_scan* sc, int arg, const char* name);
int out_dir_dlgtab(output_context* ctx, out_scan* sc, int arg, const char* name);

// Link table row values: the kind in the low byte and how the target is taken.
enum { OUT_TARGET_NONE = 0x100, OUT_TARGET_REQUIRED = 0x200, OUT_TARGET_OPTIONAL = 0x400,
       OUT_LINK_BOLD = 0x800, OUT_LINK_KIND_ORVEX = 0x1000, OUT_LINK_KIND_VIMACMD = 0x2000 };

