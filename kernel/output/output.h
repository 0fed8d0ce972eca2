// Output contexts, message classes and the print entry points every subsystem calls.
#pragma once

#include <cstdint>

// Message classes.
enum { OUT_RESULT = 0, OUT_TEXT = 1, OUT_INPUT = 2, OUT_ERROR = 3, OUT_COMMAND = 4 };
// Context modes.
enum { OUT_MODE_RAW = 1, OUT_MODE_QMRK = 2, OUT_MODE_PARAGRAPH = 3, OUT_MODE_OLDHELP = 4 };
// Sink events.
enum { OUT_EV_LINE = 1, OUT_EV_PARTIAL = 2, OUT_EV_END = 3, OUT_EV_CLOSE = 4, OUT_EV_MORE = 5 };
// Style colours (bits 0-2 of a style word).
enum { OUT_COL_RESULT = 1, OUT_COL_TEXT = 2, OUT_COL_ERROR = 4, OUT_COL_INPUT = 5,
       OUT_COL_LINK = 6, OUT_COL_HILITE = 7 };
enum { OUT_MAX_LOGS = 5, OUT_LOG_BUF = 512, OUT_LINE_MAX = 255 };

// One rendered output line as sinks receive it.
struct line_record {
    int32_t length;              // characters in text
    int32_t run_count;           // style runs in use
    uint16_t run_col[OUT_LINE_MAX + 1];    // column where each run starts
    uint16_t run_style[OUT_LINE_MAX + 1];  // style word of each run
    char text[OUT_LINE_MAX + 1];           // the characters, NUL-terminated
};

typedef int32_t (*out_sink_fn)(void* data, const line_record* rec, int event);

struct out_log_list {
    int32_t count;                 // attached logs, 0-5, in attachment order
    int32_t fd[OUT_MAX_LOGS];      // their file descriptors
    uint8_t active[OUT_MAX_LOGS];  // cleared after a short write
};

struct out_log_buffer {
    int32_t used;               // bytes held
    char data[OUT_LOG_BUF];     // bytes not yet written
};

struct output_context {
    int32_t mode;               // OUT_MODE_*
    out_sink_fn sink;           // receives lines and events; null sends them nowhere
    void* sink_data;            // first argument of every sink call
    int32_t width;              // line width, 40-255
    uint16_t style;             // current style word
    int32_t page_length;        // --more-- page length, 0 for none
    int32_t page_count;         // lines handed to the sink since the last pause
    uint8_t more_on;            // 1: the pager may pause
    uint8_t graph_text;         // 1: renders graph text
    out_log_list qmrk_logs;     // QMRK logs (receive the markup)
    out_log_list text_logs;     // text logs (receive rendered lines)
    out_log_buffer* qmrk_log_buf;  // buffer of the QMRK logs
    out_log_buffer* text_log_buf;  // buffer of the text logs
    int32_t carry_len;          // unfinished directive carried to the next write
    char carry[1024];           // its bytes
    line_record line;           // the line being built
};

extern output_context* out_current_ctx;
extern output_context* out_main_ctx;
extern uint8_t out_msg_class;   // class of the next prints
extern uint8_t out_threshold;   // prints of a class below this are dropped
extern int32_t out_break_rc;    // pending Break code returned by every print

output_context* out_ctx_create(uint8_t graph_text);
void out_ctx_reset(output_context* ctx);
void out_ctx_close(output_context* ctx);
void out_ctx_set_mode(output_context* ctx, int mode);
void out_ctx_write_qmrk(output_context* ctx, const char* text, int len);
void out_ctx_write_text(int len, const char* text, output_context* ctx);
void out_ctx_flush(output_context* ctx);
void out_ctx_qmrk_header(output_context* ctx);
void out_set_style_color(int colour);
void out_begin_command_echo();

int log_qmrk_start(int fd, int op);
int log_text_start(output_context* ctx, int op, int fd);

int out_print_text(const char* text);
int out_print_qmrk(const char* text);
int out_print_plain_raw(const char* text);
int out_print_error(const char* text);
int out_ensure_qmrk();
int out_set_class_color();
int out_flush_if_visible();
int out_putc(int c);
int out_newline();
int out_print_repeat(int count, int c);
int out_print_reset_more(const char* text);
int out_echo_command(const char* text);
int out_print_table_msg(int index);
// printf-style conveniences over out_print_text and out_print_qmrk.
int out_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int out_qmrkf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

const char* fmt_skip_spaces(const char* text);
char* fmt_trim_spaces(char* text);
char* fmt_trim_white(char* text);
