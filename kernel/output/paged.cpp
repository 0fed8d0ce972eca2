// Paged text engine: lays rendered lines out on pages for a device (see paged.h).
//
// With paging, the last PRINT_LOOKAHEAD lines of a page are held back so that the page
// can end at a better place: before a command echo, else after a blank line.
#include "kernel/output/paged.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "kernel/output/out_hooks.h"
#include "platform/fs.h"

namespace {

enum { PRINT_MIN_WIDTH = 20, PRINT_MAX_WIDTH = 255, PRINT_DEFAULT_WIDTH = 79,
       PRINT_CTX_MIN_WIDTH = 40, PRINT_BANNER_MIN_WIDTH = 40, PRINT_BANNER_FIELD = 22,
       PRINT_NO_MEMORY = 909, PRINT_HEADER_BUF = 512 };

// The look-ahead buffer, shared by all jobs (one job runs at a time).
struct print_lookahead {
    line_record lines[PRINT_LOOKAHEAD];  // held lines, in order
};
print_lookahead g_print_held;

const char* const print_weekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
const char* const print_months[] = {"January", "February", "March", "April", "May", "June",
                                    "July", "August", "September", "October", "November",
                                    "December"};

// The text banner of the first page: the product's mark in drawing characters and its
// tagline, each right-aligned.
const char* const print_banner_lines[] = {
    "{right:{c TLC}{hline 11}{c TRC}}\n",
    "{right:{c |}  O R V E X  {c |}}\n",
    "{right:{c BLC}{hline 11}{c BRC}}\n",
    "{right:Statistics and Data Analysis}\n",
    "\n"};

}  // namespace

// 0 Sunday .. 6 Saturday for a Gregorian date; -1 for an invalid one.
static int print_weekday_of(int year, int month, int day)
{
    if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
    static const int offs[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = month < 3 ? year - 1 : year;
    int w = (y + y / 4 - y / 100 + y / 400 + offs[month - 1] + day) % 7;
    return w < 0 ? w + 7 : w;
}

static void print_local_time(print_time* t)
{
    plat_local_time(&t->hour, &t->minute, &t->second, &t->month, &t->day, &t->year);
    t->weekday = print_weekday_of(t->year, t->month, t->day);
}


// ---- the header context ----

// Sink of the header context: keeps the last rendered line.
static int32_t print_copy_line(void* data, const line_record* rec, int event)
{
    print_context* ctx = (print_context*)data;
    if (event == OUT_EV_LINE && rec) memcpy(&ctx->line, rec, rec->total_length);
    return 0;
}

// Renders QMRK text (or plain text when plain) through the header context; true when
// a line came out.
static bool print_render(print_context* ctx, const char* text, bool plain)
{
    if (!ctx->header_ctx) return false;
    ctx->line.total_length = 0;
    if (plain)
        out_ctx_write_text((int)strlen(text), text, ctx->header_ctx);
    else
        out_ctx_write_qmrk(ctx->header_ctx, text, (int)strlen(text));
    return ctx->line.total_length != 0;
}

// Escapes braces so that a user's text shows as typed inside QMRK.
static void print_escape_braces(const char* text, char* out, size_t size)
{
    size_t n = 0;
    for (const char* p = text; *p && n + 8 < size; p++) {
        const char* rep = *p == '{' ? "{c -(}" : *p == '}' ? "{c )-}" : nullptr;
        if (rep) {
            memcpy(out + n, rep, strlen(rep));
            n += strlen(rep);
        } else {
            out[n++] = *p;
        }
    }
    out[n] = '\0';
}

// ---- sending to the device ----

static int print_send(print_context* ctx, const line_record* rec, int event)
{
    return ctx->device(ctx->device_data, rec, event);
}

static void print_end_document(print_context* ctx);

static void print_send_finish(print_context* ctx)
{
    if (ctx->finish_sent || ctx->state == PRINT_ST_REFUSED) return;
    ctx->finish_sent = 1;
    print_send(ctx, nullptr, PRINT_EV_FINISH);
}

// A refusal ends the job: the document ends, finish is sent, later lines are ignored.
static void print_abort(print_context* ctx)
{
    print_end_document(ctx);
    print_send_finish(ctx);
}

static bool print_live(const print_context* ctx)
{
    return ctx->state >= PRINT_ST_OPEN && ctx->state <= PRINT_ST_PAGE;
}

static void print_end_page(print_context* ctx)
{
    if (print_send(ctx, nullptr, PRINT_EV_END_PAGE) == PRINT_REFUSED) {
        ctx->state = PRINT_ST_DOC;  // the page is gone either way
        print_abort(ctx);
        return;
    }
    ctx->lines_on_page = 0;
    ctx->state = PRINT_ST_DOC;
}

static void print_end_document(print_context* ctx)
{
    switch (ctx->state) {
    case PRINT_ST_PAGE:
        print_end_page(ctx);
        if (ctx->state != PRINT_ST_DOC) return;  // aborted inside: already ended
        [[fallthrough]];
    case PRINT_ST_DOC:
        ctx->state = PRINT_ST_ENDED;
        print_send(ctx, nullptr, PRINT_EV_END_DOC);
        break;
    case PRINT_ST_OPEN:
        ctx->state = PRINT_ST_ENDED;
        break;
    case PRINT_ST_NEW:
    case PRINT_ST_REFUSED:
        ctx->state = PRINT_ST_REFUSED;
        break;
    default:
        break;
    }
}

// The page header line: title, date, time and page number, in the widest form that fits.
static void print_header_text(const print_context* ctx, char* out, size_t size)
{
    print_time t;
    (g_out_hooks.print_time_source ? g_out_hooks.print_time_source : print_local_time)(&t);
    const char* wday = t.weekday >= 0 && t.weekday <= 6 ? print_weekdays[t.weekday] : "";
    const char* month = t.month >= 1 && t.month <= 12 ? print_months[t.month - 1]
                                                      : "Illegal month";
    int page = ctx->page_count + 1;
    int n = -1;
    if (strlen(ctx->title) < 80)
        n = snprintf(out, size, "%s  %s %s %i %02i:%02i:%02i %i   Page %i\n", ctx->title, wday,
                     month, t.day, t.hour, t.minute, t.second, t.year, page);
    if (n < 0 || n - 1 > ctx->width)
        n = snprintf(out, size, "%s %s %i %02i:%02i:%02i %i   Page %i\n", wday, month, t.day,
                     t.hour, t.minute, t.second, t.year, page);
    if (n - 1 > ctx->width) n = snprintf(out, size, "Page %i\n", page);
    if (n - 1 > ctx->width) snprintf(out, size, "\n");
}

// Begins a page: the document first when nothing was sent; with paging the header.
static void tr_print_page_header(print_context* ctx)
{
    if (ctx->state == PRINT_ST_OPEN) {
        ctx->state = PRINT_ST_DOC;
        if (print_send(ctx, nullptr, PRINT_EV_BEGIN_DOC) == PRINT_REFUSED) {
            print_abort(ctx);
            return;
        }
    }
    if (ctx->page_length > 0) {
        char header[PRINT_HEADER_BUF];
        print_header_text(ctx, header, sizeof header);
        print_render(ctx, header, true);
        ctx->state = PRINT_ST_PAGE;
        if (print_send(ctx, &ctx->line, PRINT_EV_BEGIN_PAGE) == PRINT_REFUSED) {
            print_abort(ctx);
            return;
        }
    }
    ctx->page_count++;
}

// Sends one banner text, rendered, as a line that does not count on the page.
static bool print_banner_line(print_context* ctx, const char* qmrk)
{
    if (!print_render(ctx, qmrk, false)) return true;
    if (print_send(ctx, &ctx->line, PRINT_EV_LINE) == PRINT_REFUSED) {
        print_abort(ctx);
        return false;
    }
    return true;
}

static bool print_banner_text_line(print_context* ctx, const char* label, const char* text)
{
    int len = (int)strlen(text);
    if (len == 0 || len + 10 >= ctx->width) return true;
    char esc[PRINT_TEXT_MAX * 7];
    print_escape_braces(text, esc, sizeof esc);
    char buf[sizeof esc + 64];
    int pad = PRINT_BANNER_FIELD - len;
    if (pad > 0)
        snprintf(buf, sizeof buf, "{right:%s%s{space %i}}\n", label, esc, pad);
    else  // a text of the field's width or longer ends at the right edge
        snprintf(buf, sizeof buf, "{right:%s%s}\n", label, esc);
    return print_banner_line(ctx, buf);
}

// Begins a page and, on the first page of a job with a banner, sends the banner.
static void tr_print_logo_header(print_context* ctx)
{
    bool first = ctx->page_count == 0;
    tr_print_page_header(ctx);
    if (!print_live(ctx) || !first) return;
    if (ctx->width <= PRINT_BANNER_MIN_WIDTH || !ctx->banner) return;
    for (const char* l : print_banner_lines)
        if (!print_banner_line(ctx, l)) return;
    if (!print_banner_text_line(ctx, "    User: ", ctx->user)) return;
    print_banner_text_line(ctx, " Project: ", ctx->project);
}

static bool print_is_command(const line_record* rec)
{
    const char* t = out_rec_text(rec);
    return out_rec_length(rec) >= 2 && t[0] == '.' && t[1] == ' ';
}

static void print_command_number(print_context* ctx)
{
    if (ctx->left_margin >= PRINT_NUMBER_MARGIN) {
        char buf[32];
        snprintf(buf, sizeof buf, "{txt}%i\n", ctx->command_counter);
        print_render(ctx, buf, false);
        if (print_send(ctx, &ctx->line, PRINT_EV_CMD_NUMBER) == PRINT_REFUSED) {
            ctx->command_counter++;
            print_abort(ctx);
            return;
        }
    }
    ctx->command_counter++;
}

static void print_emit_line(print_context* ctx, const line_record* rec)
{
    if (!rec || !print_live(ctx)) return;
    // A page-break marker ends the page; a page with no line yet is not ended again.
    if (out_markers_has_newpage(out_rec_markers(rec)) && ctx->lines_on_page > 0) {
        print_end_page(ctx);
        if (!print_live(ctx)) return;
    }
    if (ctx->lines_on_page == 0) {
        tr_print_logo_header(ctx);
        if (!print_live(ctx)) return;
    }
    if (print_is_command(rec)) {
        print_command_number(ctx);
        if (!print_live(ctx)) return;
    }
    if (print_send(ctx, rec, PRINT_EV_LINE) == PRINT_REFUSED) {
        print_abort(ctx);
        return;
    }
    ctx->lines_on_page++;
}

// Emits held lines from..to-1.
static void print_emit_held(print_context* ctx, int from, int to)
{
    for (int i = from; i < to; i++) print_emit_line(ctx, &g_print_held.lines[i]);
}

static bool print_break_before_command(print_context* ctx)
{
    for (int i = 0; i < ctx->buffered; i++) {
        if (!print_is_command(&g_print_held.lines[i])) continue;
        print_emit_held(ctx, 0, i);
        if (print_live(ctx) && ctx->lines_on_page > 0) print_end_page(ctx);
        print_emit_held(ctx, i, ctx->buffered);
        return true;
    }
    return false;
}

static bool print_break_after_blank(print_context* ctx)
{
    for (int i = ctx->buffered - 1; i >= 0; i--) {
        if (out_rec_length(&g_print_held.lines[i]) != 0) continue;
        print_emit_held(ctx, 0, i + 1);
        if (print_live(ctx) && ctx->lines_on_page > 0) print_end_page(ctx);
        print_emit_held(ctx, i + 1, ctx->buffered);
        return true;
    }
    return false;
}

static void print_place_break(print_context* ctx)
{
    if (!print_break_before_command(ctx) && !print_break_after_blank(ctx)) {
        print_emit_held(ctx, 0, ctx->buffered);
        if (print_live(ctx) && ctx->lines_on_page > 0) print_end_page(ctx);
    }
    ctx->buffered = 0;
}

// Emits whatever is held without forcing a page end (end of input).
static void print_flush_held(print_context* ctx)
{
    print_emit_held(ctx, 0, ctx->buffered);
    ctx->buffered = 0;
}

// ---- entry points ----

static int print_clamp_width(int w)
{
    return w < PRINT_MIN_WIDTH || w > PRINT_MAX_WIDTH ? PRINT_DEFAULT_WIDTH : w;
}

static int print_ctx_width(int w)
{
    return w < PRINT_CTX_MIN_WIDTH ? PRINT_CTX_MIN_WIDTH : w > PRINT_MAX_WIDTH ? PRINT_MAX_WIDTH : w;
}

int print_begin(int banner, int width, print_context* ctx, print_device_fn device,
                output_context* hooked, void* device_data, int page_length, int left_margin,
                int top_margin)
{
    memset(ctx, 0, offsetof(print_context, line));
    ctx->line.total_length = 0;
    ctx->state = PRINT_ST_NEW;
    ctx->device = device;
    ctx->device_data = device_data;
    ctx->banner = banner ? 1 : 0;
    if (device(device_data, nullptr, PRINT_EV_OPEN) == PRINT_REFUSED) {
        ctx->state = PRINT_ST_REFUSED;
        return PRINT_REFUSED;
    }
    ctx->state = PRINT_ST_OPEN;
    if (width == -1) width = device(device_data, nullptr, PRINT_EV_WIDTH);
    if (page_length == -1) page_length = device(device_data, nullptr, PRINT_EV_PAGE_LENGTH);
    if (left_margin == -1) left_margin = device(device_data, nullptr, PRINT_EV_LEFT_MARGIN);
    if (top_margin == -1) top_margin = device(nullptr, nullptr, PRINT_EV_TOP_MARGIN);
    ctx->width = print_clamp_width(width);
    ctx->page_length = page_length <= PRINT_MIN_PAGING ? 0 : page_length;
    ctx->left_margin = left_margin < 0 ? 0 : left_margin;
    ctx->top_margin = top_margin < 0 ? 0 : top_margin;
    ctx->command_counter = 1;
    ctx->buffered = 0;
    int cw = print_ctx_width(ctx->width);
    ctx->header_ctx = out_ctx_create(0);
    if (!ctx->header_ctx) {
        print_abort(ctx);
        return PRINT_NO_MEMORY;
    }
    ctx->header_ctx->width = cw;
    ctx->header_ctx->sink = print_copy_line;
    ctx->header_ctx->sink_data = ctx;
    if (hooked) {
        hooked->sink = print_sink;
        hooked->sink_data = ctx;
        hooked->width = cw;
    }
    return 0;
}

int32_t print_sink(void* data, const line_record* rec, int event)
{
    print_context* ctx = (print_context*)data;
    if (event == PRINT_EV_LINE) {
        if (!rec || !print_live(ctx)) return 0;
        if (ctx->page_length > 0 &&
            ctx->lines_on_page >= ctx->page_length - PRINT_LOOKAHEAD) {
            if (out_markers_has_newpage(out_rec_markers(rec))) {
                print_place_break(ctx);
                print_emit_line(ctx, rec);
            } else {
                memcpy(&g_print_held.lines[ctx->buffered++], rec, rec->total_length);
                // Short pages can hold fewer lines than the look-ahead after a break.
                if (ctx->buffered == PRINT_LOOKAHEAD ||
                    ctx->lines_on_page + ctx->buffered >= ctx->page_length)
                    print_place_break(ctx);
            }
        } else {
            print_emit_line(ctx, rec);
        }
    } else if (event == OUT_EV_CLOSE || event == PRINT_EV_END_DOC) {
        if (print_live(ctx)) print_flush_held(ctx);
        print_end_document(ctx);
        print_send_finish(ctx);
    }
    return 0;
}

static void print_copy_text(char* dst, const char* src)
{
    snprintf(dst, PRINT_TEXT_MAX, "%s", src ? src : "");
}

void print_set_texts(print_context* ctx, const char* title, const char* user,
                     const char* project)
{
    print_copy_text(ctx->title, title);
    print_copy_text(ctx->user, user);
    print_copy_text(ctx->project, project);
}

void print_finish(print_context* ctx)
{
    if (print_live(ctx)) print_flush_held(ctx);
    print_end_document(ctx);
    print_send_finish(ctx);
    if (ctx->header_ctx) {
        out_ctx_close(ctx->header_ctx);
        ctx->header_ctx = nullptr;
    }
}

// ---- the window printing names ----

int tr_pager_open(int banner, int width, print_context* ctx, print_device_fn device,
                  output_context* hooked, void* device_data, int page_length, int left_margin,
                  int top_margin)
{
    return print_begin(banner, width, ctx, device, hooked, device_data, page_length,
                       left_margin, top_margin);
}

int32_t tr_pager_put(print_context* ctx, const line_record* rec, int event)
{
    return print_sink(ctx, rec, event);
}

void tr_pager_close(print_context* ctx)
{
    print_finish(ctx);
}

void tr_pager_end(print_context* ctx)
{
    if (!print_live(ctx)) return;
    print_flush_held(ctx);
    if (print_live(ctx) && ctx->state == PRINT_ST_PAGE && ctx->lines_on_page > 0)
        print_end_page(ctx);
}
