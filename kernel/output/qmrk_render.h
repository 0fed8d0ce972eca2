// QMRK renderer: lays what a context receives out into lines, wraps and fills
// paragraphs, keeps the line's style runs and links, and hands finished lines to the
// text logs, the sink and the --more-- pager.
#pragma once

#include "kernel/output/output.h"

// Link kinds (the panes act on them when a link is clicked).
enum {
    OUT_LINK_ADO_D = 1, OUT_LINK_HELP_D = 2, OUT_LINK_NET_D = 3, OUT_LINK_NETFROM_D = 4,
    OUT_LINK_SEARCH_D = 5, OUT_LINK_UPDATE_D = 6, OUT_LINK_VIEW_D = 7, OUT_LINK_CLEARMORE = 8,
    OUT_LINK_BROWSE = 9, OUT_LINK_ADORM = 10, OUT_LINK_BACK = 11, OUT_LINK_HELP = 12,
    OUT_LINK_SEARCH = 14, OUT_LINK_NET = 15, OUT_LINK_ADO = 16, OUT_LINK_UPDATE = 17,
    OUT_LINK_RNETHELP = 18, OUT_LINK_VIEW = 19, OUT_LINK_NEWS = 20, OUT_LINK_ORVEX = 21,
    OUT_LINK_ORVEX_VIEWER = 22, OUT_LINK_VIMACMD = 23, OUT_LINK_VIMACMD_VIEWER = 24,
    OUT_LINK_DIALOG = 25, OUT_LINK_NETPREF_D = 26, OUT_LINK_MANPAGE = 28,
    OUT_LINK_MANSECTION = 29
};

// The binding blank of {space} and {bind:} in paragraph mode: a character that lays
// out as a blank but never breaks a line.
enum { OUT_BINDING_BLANK = 19 };

// The rendered pager prompt and whether it is ready (made at the first context creation).
extern line_record out_more_prompt_rec;
extern uint8_t out_more_prompt_ready;

// Renders one piece in the current mode (directives that render a text call it too).
void out_render_buffer(output_context* ctx, const char* text, int len);
// Lays a run of plain text out on the line; a line feed as the last byte ends the line.
void out_layout_text(const char* start, output_context* ctx, const char* end);
// Finishes the current line: text logs, sink event 1, pager. Does not start the next.
void out_emit_line(output_context* ctx);
// Starts a new line; with continuation set it begins with "> ".
void out_line_begin(output_context* ctx, int continuation);
// Event 2 with the current line when it is not empty, then event 3.
void out_ctx_sync_line(output_context* ctx);
// The --more-- pause; returns the key, 0 when no pause is possible.
int out_more_prompt(output_context* ctx);
// Hands a stored record over as if just rendered (text logs when log_it, sink, pager);
// returns the pager's key or 0.
int out_emit_record(output_context* ctx, const line_record* rec, int log_it);

// Link bookkeeping: begin fails (1) when the target is too long or the link list is full.
int out_link_begin(output_context* ctx, int kind, const char* target);
void out_link_resume(output_context* ctx);
void out_link_end(output_context* ctx);

// ---- helpers shared with the directive interpreter ----

// Places the n bytes of text in the current style, wrapping at the width (in
// characters) with "> ".
void out_place_text(output_context* ctx, const char* text, int n);
// Places n copies of c in the given style.
void out_place_repeat(output_context* ctx, char c, int n, uint16_t style);
// Blanks up to the next multiple of 8 columns (QMRK mode; {tab} and tab characters).
void out_tab(output_context* ctx);
// Paragraph mode: blanks before a word of n columns, or a new line when it does not fit.
void out_para_make_room(output_context* ctx, int n);
// Display columns of the pending paragraph word.
int out_para_word_cols(const output_context* ctx);
// Paragraph mode: makes room for the pending word and lays it out.
void out_para_flush_word(output_context* ctx);
// Paragraph mode: lays the pending word out where the line stands.
void out_para_lay_word(output_context* ctx);
// True when the line holds characters (paragraph indent blanks do not count).
bool out_line_has_chars(const output_context* ctx);
// Ends the line as {break} does: pending word, the line when it has characters, a new line.
void out_break_line(output_context* ctx);

// Builds the record of the context's current line (line_record.cpp).
void out_build_line_record(const output_context* ctx, line_record* out);

// Old help format (qmrk_oldhelp.cpp): renders one piece in old-help mode.
void out_render_oldhelp(output_context* ctx, const char* text, int len);
