// Output contexts, message classes, print entry points and log buffering.
//
// Every print of the system goes through the entry points here. Text arrives as
// QMRK markup or plain text (braces escaped), is rendered into line records by
// qmrk_render.cpp and handed to the context's sink; logs receive the markup or the
// rendered lines.
#include "kernel/output/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "gui/shell/bridge.h"
#include "kernel/interp/rc.h"
#include "kernel/output/qmrk_render.h"

output_context* out_current_ctx = nullptr;
output_context* out_main_ctx = nullptr;
uint8_t out_msg_class = OUT_RESULT;
uint8_t out_threshold = 0;
int32_t out_break_rc = 0;

static const char QMRK_HEADER[] = "{qmrk}\n";

// ---- log lists and buffers ----

static void log_write_all(out_log_list* list, const char* data, int len)
{
    for (int i = 0; i < list->count; i++) {
        if (!list->active[i]) continue;
        if (lseek(list->fd[i], 0, SEEK_END) < 0) {
            list->active[i] = 0;
            continue;
        }
        ssize_t w = write(list->fd[i], data, (size_t)len);
        if (w != (ssize_t)len) list->active[i] = 0;
    }
}

static void log_buffer_flush(out_log_list* list, out_log_buffer* buf)
{
    if (buf->used > 0) log_write_all(list, buf->data, buf->used);
    buf->used = 0;
}

static void log_buffer_put(out_log_list* list, out_log_buffer* buf, int len, const char* data)
{
    if (len > OUT_LOG_BUF) {
        log_buffer_flush(list, buf);
        log_write_all(list, data, len);
        return;
    }
    if (buf->used + len > OUT_LOG_BUF) log_buffer_flush(list, buf);
    memcpy(buf->data + buf->used, data, (size_t)len);
    buf->used += len;
}

// A piece that ends with a line feed is logged with CR LF in its place.
static void log_text_put_line(int len, const char* data, out_log_buffer* buf, out_log_list* list)
{
    if (len <= 0 || list->count == 0) return;
    if (data[len - 1] == '\n') {
        if (len > 1) log_buffer_put(list, buf, len - 1, data);
        log_buffer_put(list, buf, 2, "\r\n");
    } else {
        log_buffer_put(list, buf, len, data);
    }
}

static int log_list_update(int fd, int op, out_log_list* list)
{
    if (op == 1) {
        for (int i = 0; i < list->count; i++)
            if (list->fd[i] == fd) { list->active[i] = 1; return 0; }
        if (list->count >= OUT_MAX_LOGS) return 1;
        list->fd[list->count] = fd;
        list->active[list->count] = 1;
        list->count++;
        return 0;
    }
    for (int i = 0; i < list->count; i++) {
        if (list->fd[i] != fd) continue;
        for (int j = i + 1; j < list->count; j++) {
            list->fd[j - 1] = list->fd[j];
            list->active[j - 1] = list->active[j];
        }
        list->count--;
        return 0;
    }
    return 1;
}

int log_qmrk_start(int fd, int op)
{
    output_context* ctx = out_main_ctx;
    if (!ctx) return 1;
    if (op != 3) log_buffer_flush(&ctx->qmrk_logs, ctx->qmrk_log_buf);
    if (log_list_update(fd, op == 1 ? 1 : 2, &ctx->qmrk_logs)) return 1;
    if (op == 1) {
        // A newly attached log starts with the header and the current colour.
        static const char* colours[] = {"{err}", "{res}", "{txt}", "{err}", "{err}", "{com}"};
        int c = ctx->style & 7;
        char pre[64];
        snprintf(pre, sizeof pre, "{qmrk}\r\n%s", c <= 5 ? colours[c] : "{err}");
        if (lseek(fd, 0, SEEK_END) >= 0) {
            ssize_t w = write(fd, pre, strlen(pre));
            (void)w;
        }
    }
    return 0;
}

int log_text_start(output_context* ctx, int op, int fd)
{
    if (!ctx) return 1;
    if (op != 3) log_buffer_flush(&ctx->text_logs, ctx->text_log_buf);
    return log_list_update(fd, op == 1 ? 1 : 2, &ctx->text_logs);
}

// ---- contexts ----

// Hands a finished line to the text logs and the sink, pausing at --more--.
static void out_emit_line(output_context* ctx, int event)
{
    line_record* rec = &ctx->line;
    rec->text[rec->length] = '\0';
    if (event == OUT_EV_LINE && ctx->text_logs.count > 0) {
        log_buffer_put(&ctx->text_logs, ctx->text_log_buf, rec->length, rec->text);
        log_buffer_put(&ctx->text_logs, ctx->text_log_buf, 2, "\r\n");
    }
    if (!ctx->sink) return;
    if (event == OUT_EV_LINE && ctx->more_on && ctx->page_length > 0 &&
        ctx->page_count >= ctx->page_length) {
        line_record prompt;
        memset(&prompt, 0, sizeof prompt);
        strcpy(prompt.text, "--more--");
        prompt.length = 8;
        prompt.run_count = 1;
        prompt.run_style[0] = OUT_COL_LINK;
        int key = ctx->sink(ctx->sink_data, &prompt, OUT_EV_MORE);
        if (key == 3 || key == 'q') {
            gui_signal_break();
        } else if (key == '\n' || key == '\r' || key == 'l') {
            ctx->page_count = ctx->page_length - 1;
        } else {
            ctx->page_count = 0;
        }
    }
    ctx->sink(ctx->sink_data, rec, event);
    if (event == OUT_EV_LINE) ctx->page_count++;
}

void qmrk_emit_line(output_context* ctx)
{
    out_emit_line(ctx, OUT_EV_LINE);
    ctx->line.length = 0;
    ctx->line.run_count = 0;
}

output_context* out_ctx_create(uint8_t graph_text)
{
    output_context* ctx = (output_context*)calloc(1, sizeof(output_context));
    if (!ctx) return nullptr;
    ctx->qmrk_log_buf = (out_log_buffer*)calloc(1, sizeof(out_log_buffer));
    ctx->text_log_buf = (out_log_buffer*)calloc(1, sizeof(out_log_buffer));
    if (!ctx->qmrk_log_buf || !ctx->text_log_buf) {
        free(ctx->qmrk_log_buf);
        free(ctx->text_log_buf);
        free(ctx);
        return nullptr;
    }
    out_ctx_reset(ctx);
    ctx->graph_text = graph_text;
    return ctx;
}

void out_ctx_reset(output_context* ctx)
{
    ctx->mode = OUT_MODE_QMRK;
    ctx->width = 79;
    ctx->style = OUT_COL_TEXT;
    ctx->page_length = 0;
    ctx->page_count = 0;
    ctx->more_on = 1;
    ctx->sink = nullptr;
    ctx->sink_data = nullptr;
    memset(&ctx->qmrk_logs, 0, sizeof ctx->qmrk_logs);
    memset(&ctx->text_logs, 0, sizeof ctx->text_logs);
    if (ctx->qmrk_log_buf) ctx->qmrk_log_buf->used = 0;
    if (ctx->text_log_buf) ctx->text_log_buf->used = 0;
    ctx->carry_len = 0;
    ctx->line.length = 0;
    ctx->line.run_count = 0;
}

void out_ctx_close(output_context* ctx)
{
    if (!ctx) return;
    if (ctx->sink) {
        ctx->sink(ctx->sink_data, nullptr, OUT_EV_END);
        ctx->sink(ctx->sink_data, nullptr, OUT_EV_CLOSE);
    }
    log_buffer_flush(&ctx->qmrk_logs, ctx->qmrk_log_buf);
    log_buffer_flush(&ctx->text_logs, ctx->text_log_buf);
    if (out_current_ctx == ctx) out_current_ctx = out_main_ctx == ctx ? nullptr : out_main_ctx;
    if (out_main_ctx == ctx) out_main_ctx = nullptr;
    free(ctx->qmrk_log_buf);
    free(ctx->text_log_buf);
    free(ctx);
}

void out_ctx_set_mode(output_context* ctx, int mode)
{
    ctx->mode = mode;
}

void out_ctx_write_qmrk(output_context* ctx, const char* text, int len)
{
    if (len <= 0) return;
    log_text_put_line(len, text, ctx->qmrk_log_buf, &ctx->qmrk_logs);
    // The header switches any mode to QMRK.
    if (len >= 7 && memcmp(text, QMRK_HEADER, 7) == 0) {
        ctx->mode = OUT_MODE_QMRK;
        text += 7;
        len -= 7;
    }
    qmrk_render(ctx, text, len);
}

void out_ctx_write_text(int len, const char* text, output_context* ctx)
{
    if (ctx->mode == OUT_MODE_RAW || ctx->mode == OUT_MODE_OLDHELP) {
        out_ctx_write_qmrk(ctx, text, len);
        return;
    }
    int from = 0;
    for (int i = 0; i < len; i++) {
        if (text[i] != '{' && text[i] != '}') continue;
        out_ctx_write_qmrk(ctx, text + from, i - from);
        out_ctx_write_qmrk(ctx, text[i] == '{' ? "{c -(}" : "{c )-}", 6);
        from = i + 1;
    }
    out_ctx_write_qmrk(ctx, text + from, len - from);
}

void out_ctx_flush(output_context* ctx)
{
    if (!ctx) return;
    if (ctx->sink) {
        if (ctx->line.length > 0) out_emit_line(ctx, OUT_EV_PARTIAL);
        ctx->sink(ctx->sink_data, nullptr, OUT_EV_END);
    }
    log_buffer_flush(&ctx->qmrk_logs, ctx->qmrk_log_buf);
    log_buffer_flush(&ctx->text_logs, ctx->text_log_buf);
}

void out_ctx_qmrk_header(output_context* ctx)
{
    if (ctx->mode == OUT_MODE_QMRK && ctx->carry_len == 0) return;
    out_ctx_write_qmrk(ctx, QMRK_HEADER, 7);
}

void out_set_style_color(int colour)
{
    output_context* ctx = out_current_ctx;
    if (!ctx || (ctx->mode != OUT_MODE_QMRK && ctx->mode != OUT_MODE_PARAGRAPH)) return;
    if (ctx->carry_len == 0 && (ctx->style & 7) == colour) return;
    const char* d = colour == OUT_COL_RESULT ? "{res}"
                    : colour == OUT_COL_TEXT ? "{txt}"
                    : colour == OUT_COL_ERROR ? "{err}" : "{com}";
    out_ctx_write_qmrk(ctx, d, 5);
}

void out_begin_command_echo()
{
    output_context* ctx = out_current_ctx;
    if (!ctx) return;
    out_ctx_qmrk_header(ctx);
    if ((ctx->style & 7) != OUT_COL_INPUT) out_ctx_write_qmrk(ctx, "{com}", 5);
}

// ---- print entry points ----

// The print rule: a print below the output level is dropped, counted, and polls
// every fifth time so the windows stay alive while a quiet loop prints.
static bool out_visible()
{
    if (out_current_ctx && out_msg_class >= out_threshold) return true;
    if (++gui_poll_step >= 5) gui_poll_if_input();
    return false;
}

int out_print_text(const char* text)
{
    if (!out_visible()) return out_break_rc;
    out_set_class_color();
    int len = (int)strlen(text);
    if (len > 0) out_ctx_write_text(len, text, out_current_ctx);
    return out_break_rc;
}

int out_print_qmrk(const char* text)
{
    if (!out_visible()) return out_break_rc;
    out_ctx_write_qmrk(out_current_ctx, text, (int)strlen(text));
    return out_break_rc;
}

int out_print_plain_raw(const char* text)
{
    if (!out_visible()) return out_break_rc;
    out_ctx_write_text((int)strlen(text), text, out_current_ctx);
    return out_break_rc;
}

int out_print_error(const char* text)
{
    out_msg_class = OUT_ERROR;
    if (out_threshold <= 3) out_ensure_qmrk();
    return out_print_text(text);
}

int out_ensure_qmrk()
{
    if (out_current_ctx && out_msg_class >= out_threshold) out_ctx_qmrk_header(out_current_ctx);
    return out_msg_class;
}

int out_set_class_color()
{
    static const int colour_of_class[] = {OUT_COL_RESULT, OUT_COL_TEXT, OUT_COL_TEXT,
                                          OUT_COL_ERROR, OUT_COL_INPUT};
    if (out_msg_class <= OUT_COMMAND) out_set_style_color(colour_of_class[out_msg_class]);
    return out_msg_class;
}

int out_flush_if_visible()
{
    if (out_current_ctx && out_msg_class >= out_threshold) out_ctx_flush(out_current_ctx);
    return out_msg_class;
}

int out_putc(int c)
{
    char s[2] = {(char)c, 0};
    return (c == ' ' || c == '\n') ? out_print_qmrk(s) : out_print_text(s);
}

int out_newline()
{
    return out_print_qmrk("\n");
}

int out_print_repeat(int count, int c)
{
    if (count <= 0) return out_break_rc;
    if (count >= 510) {
        char s[2] = {(char)c, 0};
        for (int i = 0; i < count; i++) {
            int rc = out_print_text(s);
            if (rc) return rc;
        }
        return out_break_rc;
    }
    char buf[512];
    memset(buf, c, (size_t)count);
    buf[count] = 0;
    return c == ' ' ? out_print_qmrk(buf) : out_print_text(buf);
}

int out_print_reset_more(const char* text)
{
    if (!out_current_ctx || out_msg_class < out_threshold) return 0;
    out_current_ctx->page_count = 0;
    int rc = out_print_text(text);
    out_current_ctx->page_count = 0;
    return rc;
}

int out_echo_command(const char* text)
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_COMMAND;
    if (!out_current_ctx || out_msg_class < out_threshold) {
        out_msg_class = saved;
        return 0;
    }
    out_current_ctx->page_count = 0;
    int rc = out_print_text(text);
    out_current_ctx->page_count = 0;
    out_msg_class = saved;
    return rc;
}

int out_print_table_msg(int index)
{
    char buf[80];
    rc_legacy_text(buf, index);
    return out_print_text(buf);
}

static int out_vformat(bool qmrk, const char* fmt, va_list ap)
{
    char small[1024];
    va_list ap2;
    va_copy(ap2, ap);
    int n = vsnprintf(small, sizeof small, fmt, ap);
    int rc;
    if (n < (int)sizeof small) {
        rc = qmrk ? out_print_qmrk(small) : out_print_text(small);
    } else {
        char* big = (char*)malloc((size_t)n + 1);
        if (!big) {
            va_end(ap2);
            return out_break_rc;
        }
        vsnprintf(big, (size_t)n + 1, fmt, ap2);
        rc = qmrk ? out_print_qmrk(big) : out_print_text(big);
        free(big);
    }
    va_end(ap2);
    return rc;
}

int out_printf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int rc = out_vformat(false, fmt, ap);
    va_end(ap);
    return rc;
}

int out_qmrkf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int rc = out_vformat(true, fmt, ap);
    va_end(ap);
    return rc;
}

// ---- text trimming ----

const char* fmt_skip_spaces(const char* text)
{
    while (*text == ' ') text++;
    return text;
}

char* fmt_trim_spaces(char* text)
{
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
    while (*text == ' ') text++;
    return text;
}

char* fmt_trim_white(char* text)
{
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t n = strlen(text);
    while (n > 0 && white(text[n - 1])) text[--n] = '\0';
    while (white(*text)) text++;
    return text;
}
