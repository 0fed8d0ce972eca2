// Output contexts, message classes and the print entry points every subsystem calls.
//
// Every print goes through an output context: text arrives in pieces as QMRK markup or
// plain text, is rendered line by line into line records (qmrk_render.h) and handed to
// the context's sink; the context copies the markup to its QMRK logs and the rendered
// lines to its text logs.
#pragma once

#include <cstdint>

#include "kernel/output/line_record.h"

// Message classes.
enum { OUT_RESULT = 0, OUT_TEXT = 1, OUT_INPUT = 2, OUT_ERROR = 3, OUT_COMMAND = 4 };
// Context modes.
enum { OUT_MODE_RAW = 1, OUT_MODE_QMRK = 2, OUT_MODE_PARAGRAPH = 3, OUT_MODE_OLDHELP = 4 };
// Sink events.
enum { OUT_EV_LINE = 1, OUT_EV_PARTIAL = 2, OUT_EV_END = 3, OUT_EV_CLOSE = 4, OUT_EV_MORE = 5,
       OUT_EV_VIEWER_DIALOG = 13, OUT_EV_VIEWER_JUMPTO = 14, OUT_EV_VIEWER_ALSOSEE = 15 };
// Style colours (bits 0-2 of a style word).
enum { OUT_COL_RESULT = 1, OUT_COL_TEXT = 2, OUT_COL_ERROR = 4, OUT_COL_INPUT = 5,
       OUT_COL_LINK = 6, OUT_COL_HILITE = 7 };
enum { OUT_MAX_LOGS = 5, OUT_LOG_BUF = 512, OUT_CARRY_MAX = 1024, OUT_WORD_MAX = 256,
       OUT_WORD_BYTES = 4 * OUT_WORD_MAX,  // bytes of the paragraph word buffer
       OUT_NAME_MAX = 255, OUT_TARGET_MAX = 256, OUT_NOTIFY_MAX = 516,
       OUT_DEPTH_MAX = 64 };  // renderer nesting at which directives are no longer applied

// Receives lines and events. For events 1, 2 and 5 rec is a line record; for events
// 13-15 it points at two NUL-separated strings (read it as const char*); otherwise null.
// The result matters only for event 5: the key pressed.
typedef int32_t (*out_sink_fn)(void* data, const line_record* rec, int event);

// The attached log files of one type.
struct out_log_list {
    int32_t count;                 // attached logs, 0-5, packed in attachment order
    int32_t fd[OUT_MAX_LOGS];      // their file descriptors
    uint8_t active[OUT_MAX_LOGS];  // 1: receives output
};

// Bytes waiting to be written to every log of one list.
struct out_log_buffer {
    int32_t used;               // bytes held
    char data[OUT_LOG_BUF];     // bytes not yet written
};

struct output_context {
    int32_t mode;               // OUT_MODE_*, 0 only while being reset
    out_sink_fn sink;           // receives lines and events; null sends them nowhere
    void* sink_data;            // first argument of every sink call
    int32_t width;              // line width, 40-255 (254 in scratch contexts)
    int32_t header_matched;     // bytes of "{qmrk}" and LF that ended the previous write
    uint16_t style;             // current style word
    uint8_t lf_ends_line;       // 0: the next line feed is swallowed once
    uint8_t drop_first_lf;      // 1: raw and old-help mode drop the first line feed
    uint8_t underline_mode;     // 1: {title} and {cmdab} underline
    uint8_t orvex_link_kind;    // link kind of {orvex} links (21, or 22 in Viewer help)
    uint8_t vimacmd_link_kind;  // link kind of {vimacmd} links (23, or 24 in Viewer help)
    int32_t page_length;        // --more-- page length in lines, 0 for none
    int32_t page_count;         // lines handed to the sink since the last pause
    uint8_t more_on;            // 1: the pager may pause
    uint8_t graph_text;         // 1: renders graph text (symbols, fonts)
    int32_t depth;              // renderer nesting, 1 inside a top-level write
    uint8_t drop_lf_after_par;  // a paragraph ended by {p_end}: drop one leading LF
    uint8_t par_line_ended;     // paragraph mode: the previous top-level write ended with LF
    int32_t par_indent1;        // paragraph indent of the next line
    int32_t par_indent2;        // paragraph indent of the lines after it
    int32_t par_lines;          // lines emitted in the current paragraph
    int32_t par_saved_width;    // width before the paragraph began
    uint8_t par_blank_after;    // 1: ending the paragraph emits one empty line
    out_log_list qmrk_logs;     // QMRK logs (receive the markup)
    out_log_list text_logs;     // text logs (receive rendered lines)
    out_log_buffer* qmrk_log_buf;  // buffer of the QMRK logs
    out_log_buffer* text_log_buf;  // buffer of the text logs
    int32_t carry_len;          // unfinished directive carried to the next write
    char carry[OUT_CARRY_MAX];  // its bytes
    int32_t word_len;           // bytes in the paragraph word buffer
    char word[OUT_WORD_BYTES];  // the pending word of paragraph mode
    uint16_t word_style[OUT_WORD_BYTES];  // style of each of its bytes
    uint8_t end_link_after_word;  // the open link ends when the pending word is laid out
    int32_t p2_first;           // two-column layout: column of the first column
    int32_t p2_second;          // column where the second column starts
    int32_t p2_cont;            // column where continuation lines start
    int32_t p2_right;           // right margin
    int32_t p2_dent;            // extra indent of indented entries
    uint8_t sentence_state;     // 0 in a sentence, 1 after ". ! ? :", 2 at a line start
    int32_t pending_blanks;     // blanks seen before the next word
    uint16_t pending_blank_style;  // the style they were written in
    int32_t marker_end;         // bytes used in markers (before the final NUL)
    int32_t face_end;           // bytes used in faces (before the final NUL)
    char face[OUT_NAME_MAX];    // the current font face name
    char face_prev[OUT_NAME_MAX];  // the face last recorded in the line
    uint8_t face_busy;          // a font-face directive's text is being rendered
    uint8_t face_changed;       // the face changed since the last character
    int32_t link_state;         // 1 no link, 2 open on this line, 3 to reopen on the next
    int32_t link_end;           // bytes used in links (count byte included)
    int32_t link_entry;         // offset of the open link's entry in links, -1 for none
    uint8_t link_kind;          // kind of the open link
    char link_target[OUT_TARGET_MAX];  // its target, held to reopen it on the next line
    char target_buf[OUT_TARGET_MAX];   // the parsed link target
    int32_t column;             // characters (display columns) on the current line, 0-255
    int32_t text_len;           // bytes of those characters in text
    uint8_t line_empty;         // 1 until a character is laid out on the line
    uint8_t bind_blanks;        // {bind:}: blanks laid out in paragraph mode bind
    uint32_t mode_serial;       // counts mode switches (the renderer restarts on a change)
    uint8_t links[1 + OUT_LINK_LIST_MAX + 2];  // the line's link list (record format)
    char markers[OUT_MARKER_LIST_MAX];   // the line's marker names
    char faces[OUT_FACE_LIST_MAX];       // the line's font-face names
    int32_t run_count;          // style runs of the line, at least 1
    uint16_t run_col[OUT_RUN_MAX + 1];   // start column of each run; [run_count] the end
    uint16_t run_style[OUT_RUN_MAX + 1]; // style of each run
    char text[OUT_LINE_BYTES + 1];       // the line's characters
};

extern output_context* out_current_ctx;
extern output_context* out_main_ctx;
// The `more` setting's effect: stores the code in g_set.more and switches the
// pager of the current output context (off only for code 1). Nothing when unchanged.
void set_more_flag(int code);
extern uint8_t out_msg_class;   // class of the next prints
extern uint8_t out_threshold;   // prints of a class below this are dropped

// Levels of out_threshold that the prefixes set.
enum {
    OUT_LEVEL_ALL = 0,      // output level that shows everything
    OUT_LEVEL_QUIET = 3,    // `quietly`: errors and echoed commands still show
    OUT_LEVEL_CAPTURE = 5   // `capture`: nothing shows
};

// ---- contexts ----

output_context* out_ctx_create(uint8_t graph_text);
void out_ctx_reset(output_context* ctx);
void out_ctx_close(output_context* ctx);
// Ends the mode in force (its pending line, paragraph or carried text) and enters mode.
void out_ctx_set_mode(output_context* ctx, int mode);
void out_ctx_end_mode(output_context* ctx);
void out_ctx_write_qmrk(output_context* ctx, const char* text, int len);
void out_ctx_write_text(int len, const char* text, output_context* ctx);
// Header watch, then the renderer.
void out_ctx_feed(output_context* ctx, const char* text, int len);
// Text whose lines end in CR, LF or CR LF; *cr_state carries a CR that ended a piece.
void out_ctx_write_lines(const char* text, int len, uint8_t* cr_state, output_context* ctx);
void out_ctx_write_text_lines(int len, const char* text, uint8_t* cr_state, output_context* ctx);
void out_ctx_flush(output_context* ctx);
// Calls the sink with text_a, a NUL and text_b; the sink's result, 0 without a sink.
int out_ctx_notify(const char* text_b, const char* text_a, output_context* ctx, int event);
void out_ctx_qmrk_header(output_context* ctx);
void out_set_style_color(int colour);
void out_begin_command_echo();

// ---- logs ----

// Attaches (op 1) or detaches (op 2; op 3 without writing the buffer out first) a QMRK
// log on the main context; the file then receives the QMRK preamble. Nonzero on failure
// (a sixth log, a file that is not attached, or a preamble that could not be written).
int log_qmrk_start(int fd, int op);
// The same on the text log list of ctx, without a preamble.
int log_text_start(output_context* ctx, int op, int fd);
// Op 1 adds fd as active (also when present; fails when five are attached); op 2 removes it.
int log_list_update(int fd, int op, out_log_list* list);
void log_buffer_put(out_log_list* list, out_log_buffer* buf, int len, const char* data);
// Puts a piece of rendered text; its lines end with LF, as text files do here.
void log_text_put_line(int len, out_log_buffer* buf, const char* data, out_log_list* list);
// Writes to every active log of the list. A log whose write fails is detached from the
// list; a log of the main context is reported once (see g_out_hooks.log_failed), one of
// another context is left to that context's owner, who finds it gone from the list.
void log_write_all(out_log_list* list, const char* data, int len);

// g_out_hooks.log_failed is called once for each log detached because a write to it failed, at a point where no
// write is in progress (the end of a print entry point, out_ctx_flush, or
// log_qmrk_start/log_text_start for another log than the one they change); qmrk is 1
// for a QMRK log. The logs module sets it to close the file and forget the log. It is
// not called for the log being attached (the attach fails instead) or detached (its
// owner is closing it). After each failure the engine prints OUT_LOG_FAILED_MSG in the
// error class, whatever the output level.
extern const char OUT_LOG_FAILED_MSG[];
// Reports the logs detached by failed writes (the hook, then the message); the print
// entry points and out_ctx_flush call it.
void out_report_log_failures();

// ---- print entry points (on the current context) ----

int out_print_text(const char* text);
int out_print_qmrk(const char* text);
int out_print_plain_raw(const char* text);
int out_print_error(const char* text);
// Sets the error class and prints text as plain text (the printer of base_error).
void out_error_text(const char* text);
int out_ensure_qmrk();
int out_set_class_color();
int out_flush_if_visible();
int out_putc(int c);
int out_newline();
int out_print_repeat(int count, int c);
int out_print_reset_more(const char* text);
int out_echo_command(const char* text);
// The kernel's shared text buffer.
enum { OUT_MSG_BUFFER = 1024 };
extern char out_msg_buffer[OUT_MSG_BUFFER];
// Status-bar texts (progress of long operations). null shows the working
// directory; with `set netdebug` or `set debug` on and the output level below
// 3, the texts are also printed.
int out_status_text(const char* text);
// A progress line: "Percent complete: 0" begins it, each piece is appended to
// the status-bar text (and printed without a line end under the same
// condition), and the end shows the working directory again and ends the
// printed line.
int out_status_percent();
int out_status_piece(const char* text);
int out_status_end();
// printf-style conveniences over out_print_text and out_print_qmrk.
int out_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int out_qmrkf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The note of commands that make values: "(n missing value(s) generated)" in
// the text class; nothing for 0.
void cmd_note_missing_generated(long long n);

// Character set of {c} accented letters: 0 latin1 (Windows-1252), 1 mac (Mac OS Roman).
void out_set_charset(int mac);
int out_charset();

// ---- text trimming ----

const char* fmt_skip_spaces(const char* text);
char* fmt_trim_spaces(char* text);
