// Output contexts, message classes, print entry points and log buffering.
//
// Every print of the system goes through the entry points here. Text arrives as
// QMRK markup or plain text (braces escaped), passes the header watch and is rendered
// into line records by qmrk_render.cpp; QMRK logs receive the markup as written, text
// logs the rendered lines (written by the renderer through log_text_put_line).
#include "kernel/output/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/secret_mask.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/output/out_hooks.h"
#include "kernel/output/qmrk_render.h"
#include "platform/fs.h"

output_context* out_current_ctx = nullptr;
output_context* out_main_ctx = nullptr;
uint8_t out_msg_class = OUT_RESULT;
uint8_t out_threshold = 0;
line_record out_more_prompt_rec;
uint8_t out_more_prompt_ready = 0;
const char OUT_LOG_FAILED_MSG[] = "log file write failed; the log has been closed";

static const char QMRK_HEADER[] = "{qmrk}\n";
enum { HEADER_LEN = 7, MAX_FAILED = 2 * OUT_MAX_LOGS };

// A log detached because a write to it failed, waiting to be reported.
struct out_failed_log {
    int fd;              // its file descriptor
    uint8_t qmrk;        // 1 for a QMRK log
    uint8_t tell_owner;  // 1: the failure hook learns of it (0 while its owner detaches it)
};

// State of the output module beyond the published globals.
struct out_state {
    int charset_mac;                     // 1: {c} accented letters in Mac OS Roman
    int failed_count;                    // failed logs not yet reported
    out_failed_log failed[MAX_FAILED];   // them, in the order they failed
    bool reporting;                      // out_report_log_failures is running
};
static out_state g_out;

void out_set_charset(int mac)
{
    g_out.charset_mac = mac ? 1 : 0;
}

int out_charset()
{
    return g_out.charset_mac;
}

// ---- log lists and buffers ----

// Writes all bytes at the end of the file; false when the file took fewer.
static bool log_write_fd(int fd, const char* data, int len)
{
    // A log written into a FIFO or a device has no end to seek to.
    if (plat_seek(fd, 0, 2) < 0 && !plat_fd_is_stream(fd)) return false;
    return plat_write_full(fd, data, (unsigned long)len) == (unsigned long)len;
}

// A failed log leaves its list at once; it is reported when no write is in progress.
// A log of a context of its own (a translation's target) is its owner's alone:
// the owner learns of the failure from the list and reports it with the file's
// name, so no log of the user's is said to be closed.
static void log_note_failure(out_log_list* list, int fd)
{
    log_list_update(fd, 2, list);
    const bool main_log = out_main_ctx && (list == &out_main_ctx->text_logs || list == &out_main_ctx->qmrk_logs);
    if (!main_log || g_out.failed_count >= MAX_FAILED) return;
    out_failed_log& f = g_out.failed[g_out.failed_count++];
    f.fd = fd;
    f.qmrk = out_main_ctx && list == &out_main_ctx->qmrk_logs ? 1 : 0;
    f.tell_owner = 1;
}

// The log being attached or detached belongs to the caller, who learns of a failure
// from the result (attach) or is closing it anyway (detach): only the message is due.
static void log_failure_is_callers(int fd)
{
    for (int i = 0; i < g_out.failed_count; i++)
        if (g_out.failed[i].fd == fd) g_out.failed[i].tell_owner = 0;
}

static bool list_has(const out_log_list* list, int fd)
{
    for (int i = 0; i < list->count; i++)
        if (list->fd[i] == fd) return true;
    return false;
}

void log_write_all(out_log_list* list, const char* data, int len)
{
    int failed[OUT_MAX_LOGS];
    int nfailed = 0;
    for (int i = 0; i < list->count; i++) {
        if (!list->active[i]) continue;
        if (!log_write_fd(list->fd[i], data, len)) failed[nfailed++] = list->fd[i];
    }
    for (int i = 0; i < nfailed; i++) log_note_failure(list, failed[i]);
}

static void log_buffer_flush(out_log_list* list, out_log_buffer* buf)
{
    if (buf->used > 0 && list->count > 0) log_write_all(list, buf->data, buf->used);
    buf->used = 0;
}

void log_buffer_put(out_log_list* list, out_log_buffer* buf, int len, const char* data)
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

void log_text_put_line(int len, out_log_buffer* buf, const char* data, out_log_list* list)
{
    if (len <= 0 || list->count == 0) return;
    log_buffer_put(list, buf, len, data);
}

int log_list_update(int fd, int op, out_log_list* list)
{
    if (op == 1) {
        for (int i = 0; i < list->count; i++)
            if (list->fd[i] == fd) {
                list->active[i] = 1;
                return 0;
            }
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

// The QMRK preamble: the header, then directives that restore the colour, font,
// underline and mode in force, so the log reads back as the output looked.
static int qmrk_preamble(const output_context* ctx, char* out, int cap)
{
    uint16_t st = out_line_has_chars(ctx) ? ctx->run_style[0] : ctx->style;
    int c = st & OUT_STY_COLOUR;
    const char* colour = c == OUT_COL_RESULT ? "{res}" : c == OUT_COL_TEXT ? "{txt}"
                         : c == OUT_COL_INPUT ? "{com}" : "{err}";
    int f = st & OUT_STY_FONT;
    const char* font = f == OUT_STY_ITALIC ? "{it}" : f == OUT_STY_BOLD ? "{bf}" : "{sf}";
    const char* ul = (st & OUT_STY_UNDERLINE) ? "{ul on}" : "{ul off}";
    int n = snprintf(out, (size_t)cap, "{qmrk}\n%s%s%s", colour, font, ul);
    if (ctx->mode == OUT_MODE_RAW) {
        n += snprintf(out + n, (size_t)(cap - n), "{asis}\n");
    } else if (ctx->mode == OUT_MODE_PARAGRAPH) {
        n += snprintf(out + n, (size_t)(cap - n), "{p %d %d %d}\n", ctx->par_indent1,
                      ctx->par_indent2, ctx->par_saved_width - ctx->width);
    } else if (ctx->mode == OUT_MODE_OLDHELP) {
        n += snprintf(out + n, (size_t)(cap - n), "{q6hlp}\n");
    }
    return n;
}

// A detach whose buffer flush failed for the log itself has detached it already.
static int list_change(out_log_list* list, int fd, int op, bool was_attached)
{
    if (op != 1 && was_attached && !list_has(list, fd)) return 0;
    return log_list_update(fd, op == 1 ? 1 : 2, list);
}

int log_qmrk_start(int fd, int op)
{
    output_context* ctx = out_main_ctx;
    if (!ctx) return 1;
    bool was_attached = list_has(&ctx->qmrk_logs, fd);
    if (op != 3) log_buffer_flush(&ctx->qmrk_logs, ctx->qmrk_log_buf);
    int rc = list_change(&ctx->qmrk_logs, fd, op, was_attached);
    if (rc == 0) {
        char pre[128];
        int n = qmrk_preamble(ctx, pre, (int)sizeof pre);
        if (!log_write_fd(fd, pre, n)) {
            if (op == 1) {
                log_list_update(fd, 2, &ctx->qmrk_logs);
                rc = 1;
            }
            if (g_out.failed_count < MAX_FAILED) g_out.failed[g_out.failed_count++] = {fd, 1, 0};
        }
    }
    log_failure_is_callers(fd);
    out_report_log_failures();
    return rc;
}

int log_text_start(output_context* ctx, int op, int fd)
{
    if (!ctx) return 1;
    bool was_attached = list_has(&ctx->text_logs, fd);
    if (op != 3) log_buffer_flush(&ctx->text_logs, ctx->text_log_buf);
    int rc = list_change(&ctx->text_logs, fd, op, was_attached);
    log_failure_is_callers(fd);
    out_report_log_failures();
    return rc;
}

void out_report_log_failures()
{
    if (g_out.reporting || g_out.failed_count == 0) return;
    g_out.reporting = true;
    while (g_out.failed_count > 0) {
        out_failed_log f = g_out.failed[0];
        g_out.failed_count--;
        memmove(g_out.failed, g_out.failed + 1, sizeof g_out.failed[0] * (size_t)g_out.failed_count);
        if (f.tell_owner && g_out_hooks.log_failed) g_out_hooks.log_failed(f.fd, f.qmrk);
        // The user must learn that the log is gone, whatever the output level.
        output_context* ctx = out_current_ctx ? out_current_ctx : out_main_ctx;
        if (!ctx) continue;
        uint8_t saved_class = out_msg_class;
        int saved_colour = ctx->style & OUT_STY_COLOUR;
        out_msg_class = OUT_ERROR;
        out_ctx_qmrk_header(ctx);
        output_context* saved_ctx = out_current_ctx;
        out_current_ctx = ctx;
        out_set_class_color();
        out_ctx_write_text((int)strlen(OUT_LOG_FAILED_MSG), OUT_LOG_FAILED_MSG, ctx);
        out_ctx_write_qmrk(ctx, "\n", 1);
        out_set_style_color(saved_colour);
        out_current_ctx = saved_ctx;
        out_msg_class = saved_class;
    }
    g_out.reporting = false;
}

static inline void report_failures_if_any()
{
    if (g_out.failed_count) out_report_log_failures();
}

// ---- contexts ----

// Captures the rendered pager prompt (a short line) into out_more_prompt_rec.
static int32_t prompt_capture_sink(void*, const line_record* rec, int event)
{
    if (event == OUT_EV_LINE && rec && rec->total_length < 80) {
        memcpy(&out_more_prompt_rec, rec, rec->total_length);
        out_more_prompt_ready = 1;
    }
    return 0;
}

static void out_make_more_prompt()
{
    out_more_prompt_ready = 1;  // the scratch context's own creation skips this step
    output_context* s = out_ctx_create(0);
    out_more_prompt_ready = 0;
    if (!s) return;
    s->sink = prompt_capture_sink;
    static const char prompt[] = "{clearmore:{hline 2}more{hline 2}}\n";
    out_ctx_write_qmrk(s, prompt, (int)sizeof prompt - 1);
    out_ctx_close(s);
}

output_context* out_ctx_create(uint8_t graph_text)
{
    output_context* ctx = (output_context*)mem_alloc(sizeof(output_context));
    if (!ctx) return nullptr;
    memset(ctx, 0, sizeof *ctx);
    ctx->qmrk_log_buf = (out_log_buffer*)mem_alloc(sizeof(out_log_buffer));
    ctx->text_log_buf = (out_log_buffer*)mem_alloc(sizeof(out_log_buffer));
    if (!ctx->qmrk_log_buf || !ctx->text_log_buf) {
        if (ctx->qmrk_log_buf) mem_free(ctx->qmrk_log_buf);
        if (ctx->text_log_buf) mem_free(ctx->text_log_buf);
        mem_free(ctx);
        return nullptr;
    }
    out_ctx_reset(ctx);
    ctx->graph_text = graph_text;
    if (!out_more_prompt_ready) out_make_more_prompt();
    return ctx;
}

void out_ctx_reset(output_context* ctx)
{
    ctx->mode = 0;
    ctx->width = 79;
    ctx->style = OUT_COL_TEXT;
    ctx->header_matched = 0;
    ctx->lf_ends_line = 1;
    ctx->drop_first_lf = 1;
    ctx->underline_mode = 0;
    ctx->orvex_link_kind = OUT_LINK_ORVEX;
    ctx->vimacmd_link_kind = OUT_LINK_VIMACMD;
    ctx->page_length = 0;
    ctx->page_count = 0;
    ctx->more_on = 1;
    ctx->depth = 0;
    ctx->drop_lf_after_par = 0;
    ctx->par_line_ended = 0;
    ctx->par_indent1 = ctx->par_indent2 = 0;
    ctx->par_lines = 0;
    ctx->par_saved_width = 79;
    ctx->par_blank_after = 0;
    memset(&ctx->qmrk_logs, 0, sizeof ctx->qmrk_logs);
    memset(&ctx->text_logs, 0, sizeof ctx->text_logs);
    ctx->qmrk_log_buf->used = 0;
    ctx->text_log_buf->used = 0;
    ctx->sink = nullptr;
    ctx->sink_data = nullptr;
    ctx->carry_len = 0;
    ctx->word_len = 0;
    ctx->end_link_after_word = 0;
    ctx->p2_first = 1;
    ctx->p2_second = 31;
    ctx->p2_cont = 35;
    ctx->p2_right = 0;
    ctx->p2_dent = 2;
    ctx->sentence_state = 1;
    ctx->pending_blanks = 2;
    ctx->pending_blank_style = OUT_COL_TEXT;
    strcpy(ctx->face, "default");
    ctx->face_prev[0] = '\0';
    ctx->face_busy = ctx->face_changed = 0;
    ctx->link_state = 1;
    ctx->link_entry = -1;
    ctx->link_kind = 0;
    ctx->link_target[0] = '\0';
    ctx->bind_blanks = 0;
    ctx->links[0] = ctx->links[1] = ctx->links[2] = 0;
    ctx->link_end = 1;
    out_ctx_set_mode(ctx, OUT_MODE_QMRK);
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
    mem_free(ctx->qmrk_log_buf);
    mem_free(ctx->text_log_buf);
    mem_free(ctx);
}

// Header watch: "{qmrk}" and a line feed that end a write (or complete one held
// from the previous write) switch the context to QMRK mode.
void out_ctx_feed(output_context* ctx, const char* text, int len)
{
    if (len <= 0) return;
    int k = ctx->header_matched;
    if (k > 0) {
        int n = HEADER_LEN - k < len ? HEADER_LEN - k : len;
        if (memcmp(text, QMRK_HEADER + k, (size_t)n) != 0) {
            ctx->header_matched = 0;
            out_render_buffer(ctx, QMRK_HEADER, k);
        } else if (k + n == HEADER_LEN) {
            out_ctx_set_mode(ctx, OUT_MODE_QMRK);
            ctx->header_matched = 0;
            text += n;
            len -= n;
            if (len == 0) return;
        } else {
            ctx->header_matched = k + len;
            return;
        }
    }
    // The last byte tells which header prefix the write could end with.
    const char* at = strchr(QMRK_HEADER, text[len - 1]);
    int j = at && text[len - 1] ? (int)(at - QMRK_HEADER) + 1 : 0;
    if (j > len || (j > 1 && memcmp(text + len - j, QMRK_HEADER, (size_t)j) != 0)) j = 0;
    if (j == 0) {
        out_render_buffer(ctx, text, len);
        return;
    }
    if (len > j) out_render_buffer(ctx, text, len - j);
    if (j == HEADER_LEN) {
        out_ctx_set_mode(ctx, OUT_MODE_QMRK);
        ctx->header_matched = 0;
    } else {
        ctx->header_matched = j;
    }
}

void out_ctx_write_qmrk(output_context* ctx, const char* text, int len)
{
    // Each line is logged and rendered as a piece of its own, so that a line
    // feed always ends a piece (as writers that hand over one line at a time do).
    while (len > 0) {
        const char* nl = (const char*)memchr(text, '\n', (size_t)len);
        int n = nl ? (int)(nl - text) + 1 : len;
        if (ctx->qmrk_logs.count > 0) log_text_put_line(n, ctx->qmrk_log_buf, text, &ctx->qmrk_logs);
        out_ctx_feed(ctx, text, n);
        text += n;
        len -= n;
    }
}

void out_ctx_write_text(int len, const char* text, output_context* ctx)
{
    if (ctx->mode == OUT_MODE_RAW || ctx->mode == OUT_MODE_OLDHELP) {
        out_ctx_write_qmrk(ctx, text, len);
        return;
    }
    const char* end = text + len;
    const char* from = text;
    for (const char* p = text; p < end; p++) {
        if (*p != '{' && *p != '}') continue;
        out_ctx_write_qmrk(ctx, from, (int)(p - from));
        out_ctx_write_qmrk(ctx, *p == '{' ? "{c -(}" : "{c )-}", 6);
        from = p + 1;
    }
    out_ctx_write_qmrk(ctx, from, (int)(end - from));
}

// Writes text whose lines end in CR, LF or CR LF, each line with one LF.
static void write_lines(const char* text, int len, uint8_t* cr_state, output_context* ctx,
                        bool plain)
{
    auto put = [&](const char* s, int n) {
        if (plain) out_ctx_write_text(n, s, ctx);
        else out_ctx_write_qmrk(ctx, s, n);
    };
    const char* p = text;
    const char* end = text + len;
    if (*cr_state && p < end && *p == '\n') p++;
    *cr_state = 0;
    while (p < end) {
        const char* e = p;
        while (e < end && *e != '\r' && *e != '\n') e++;
        if (e == end) {
            put(p, (int)(e - p));
            break;
        }
        int n = (int)(e - p);
        char small[1024];
        if (n < (int)sizeof small) {
            memcpy(small, p, (size_t)n);
            small[n] = '\n';
            put(small, n + 1);
        } else {
            put(p, n);
            put("\n", 1);
        }
        if (*e == '\r') {
            if (e + 1 < end && e[1] == '\n') e++;
            else if (e + 1 == end) *cr_state = 1;
        }
        p = e + 1;
    }
}

void out_ctx_write_lines(const char* text, int len, uint8_t* cr_state, output_context* ctx)
{
    write_lines(text, len, cr_state, ctx, false);
}

void out_ctx_write_text_lines(int len, const char* text, uint8_t* cr_state, output_context* ctx)
{
    write_lines(text, len, cr_state, ctx, true);
}

void out_ctx_flush(output_context* ctx)
{
    if (!ctx) return;
    if (ctx->sink) out_ctx_sync_line(ctx);
    log_buffer_flush(&ctx->qmrk_logs, ctx->qmrk_log_buf);
    log_buffer_flush(&ctx->text_logs, ctx->text_log_buf);
    report_failures_if_any();
}

int out_ctx_notify(const char* text_b, const char* text_a, output_context* ctx, int event)
{
    if (!ctx->sink) return 0;
    char buf[OUT_NOTIFY_MAX];
    size_t la = strlen(text_a), lb = strlen(text_b);
    if (la > OUT_NOTIFY_MAX - 2) la = OUT_NOTIFY_MAX - 2;
    if (la + 1 + lb + 1 > OUT_NOTIFY_MAX) lb = OUT_NOTIFY_MAX - la - 2;
    memcpy(buf, text_a, la);
    buf[la] = '\0';
    memcpy(buf + la + 1, text_b, lb);
    buf[la + 1 + lb] = '\0';
    return ctx->sink(ctx->sink_data, reinterpret_cast<const line_record*>(buf), event);
}

void out_ctx_qmrk_header(output_context* ctx)
{
    if (ctx->mode == OUT_MODE_QMRK && ctx->carry_len == 0) return;
    out_ctx_write_qmrk(ctx, QMRK_HEADER, HEADER_LEN);
}

void out_set_style_color(int colour)
{
    output_context* ctx = out_current_ctx;
    if (!ctx || (ctx->mode != OUT_MODE_QMRK && ctx->mode != OUT_MODE_PARAGRAPH)) return;
    bool pending = ctx->carry_len > 0 || (ctx->mode == OUT_MODE_PARAGRAPH && ctx->word_len > 0);
    if (!pending && (ctx->style & OUT_STY_COLOUR) == colour) return;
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
    if ((ctx->style & OUT_STY_COLOUR) != OUT_COL_INPUT) out_ctx_write_qmrk(ctx, "{com}", 5);
    if (ctx->style & OUT_STY_FONT) out_ctx_write_qmrk(ctx, "{sf}", 4);
    if (ctx->style & OUT_STY_UNDERLINE) out_ctx_write_qmrk(ctx, "{ul off}", 8);
}

// ---- print entry points ----

// The print rule: a print below the output level is dropped, counted, and polls
// every fifth time so the windows stay alive while a quiet loop prints.
static inline bool out_visible()
{
    if (out_current_ctx && out_msg_class >= out_threshold) return true;
    if (++g_poll.step >= 5) gui_poll_if_input();
    return false;
}

int out_print_text(const char* text)
{
    if (!out_visible()) return g_break.pending;
    out_set_class_color();
    int len = (int)strlen(text);
    if (len > 0) out_ctx_write_text(len, text, out_current_ctx);
    report_failures_if_any();
    return g_break.pending;
}

int out_print_qmrk(const char* text)
{
    if (!out_visible()) return g_break.pending;
    out_ctx_write_qmrk(out_current_ctx, text, (int)strlen(text));
    report_failures_if_any();
    return g_break.pending;
}

int out_print_plain_raw(const char* text)
{
    if (!out_visible()) return g_break.pending;
    out_ctx_write_text((int)strlen(text), text, out_current_ctx);
    report_failures_if_any();
    return g_break.pending;
}

int out_print_error(const char* text)
{
    out_msg_class = OUT_ERROR;
    if (out_threshold <= 3) out_ensure_qmrk();
    return out_print_text(text);
}

void out_error_text(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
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
    if (count <= 0) return g_break.pending;
    if (count >= 510) {
        char s[2] = {(char)c, 0};
        for (int i = 0; i < count; i++) {
            int rc = out_print_text(s);
            if (rc) return rc;
        }
        return g_break.pending;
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
    // A password typed on the line never reaches the screen or a log.
    int rc = out_print_text(secret_mask_line(text).c_str());
    out_current_ctx->page_count = 0;
    out_msg_class = saved;
    return rc;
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
            return g_break.pending;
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

void cmd_note_missing_generated(long long n)
{
    if (n == 0) return;
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_qmrkf("(%lld missing value%s generated)\n", n, n == 1 ? "" : "s");
    out_msg_class = saved;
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

void set_more_flag(int code)
{
    if (code == g_set.more) return;
    g_set.more = code;
    if (out_current_ctx) out_current_ctx->more_on = code != 1;
}
