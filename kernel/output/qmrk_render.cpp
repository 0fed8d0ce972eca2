// QMRK renderer: splits pieces at directives and tabs, lays text out on the current
// line, wraps long lines with "> ", fills paragraphs word by word, and hands each
// finished line to the text logs, the sink and the --more-- pager.
#include "kernel/output/qmrk_render.h"

#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/output/qmrk_directives.h"
#include "platform/cp1252.h"

enum { CONT_WIDTH = 2 };  // columns of the continuation mark "> "

// ---- placing characters on the line ----

// Records a pending font-face change in the line (graph text): the face list gets the
// name and style bit 6 flips, so that a new run starts at the next character.
static void record_face_change(output_context* ctx)
{
    ctx->face_changed = 0;
    if (strcmp(ctx->face, ctx->face_prev) == 0) return;
    int n = (int)strlen(ctx->face);
    if (ctx->face_end + n + 2 > OUT_FACE_LIST_MAX) return;
    memcpy(ctx->faces + ctx->face_end, ctx->face, (size_t)n + 1);
    ctx->face_end += n + 1;
    ctx->faces[ctx->face_end] = '\0';
    strcpy(ctx->face_prev, ctx->face);
    ctx->style ^= OUT_STY_FACE;
}

// Makes the last run carry style: it grows when it has that style, an empty last run
// takes it (or merges into an equal run before it), otherwise a run starts.
static inline void run_for_style(output_context* ctx, uint16_t style)
{
    int last = ctx->run_count - 1;
    if (ctx->run_style[last] == style) return;
    if (ctx->run_col[last] == ctx->column) {
        if (last > 0 && ctx->run_style[last - 1] == style) ctx->run_count--;
        else ctx->run_style[last] = style;
        return;
    }
    if (ctx->run_count >= OUT_RUN_MAX) return;  // the last run keeps growing
    ctx->run_col[ctx->run_count] = (uint16_t)ctx->column;
    ctx->run_style[ctx->run_count] = style;
    ctx->run_count++;
}

// The display columns of n bytes of text: a UTF-8 character is one column.
static inline int text_cols(const char* text, int n)
{
    return (int)cp1252_text_length(text, (size_t)n);
}

// Appends the n bytes of text, cols characters, in style without wrapping (the
// caller checked the room).
static void place_chars(output_context* ctx, const char* text, int n, int cols, uint16_t style)
{
    if (n <= 0) return;
    // The face bit is the line's own: it flips only where the font face changes.
    if (ctx->face_changed) record_face_change(ctx);
    style = (uint16_t)((style & ~OUT_STY_FACE) | (ctx->style & OUT_STY_FACE));
    run_for_style(ctx, style);
    char* dst = ctx->text + ctx->text_len;
    memcpy(dst, text, (size_t)n);
    if (ctx->mode == OUT_MODE_PARAGRAPH) {
        for (int i = 0; i < n; i++)
            if (dst[i] == OUT_BINDING_BLANK) dst[i] = ' ';
    }
    ctx->text_len += n;
    ctx->column += cols;
    ctx->line_empty = 0;
}

static inline int line_width(const output_context* ctx)
{
    int w = ctx->width;
    return w > OUT_LINE_MAX ? OUT_LINE_MAX : w < CONT_WIDTH + 1 ? CONT_WIDTH + 1 : w;
}

// Places n bytes of text, wrapping at the width counted in characters: a line
// is never broken inside a character.
static void place_styled(output_context* ctx, const char* text, int n, uint16_t style)
{
    int w = line_width(ctx);
    int cols = text_cols(text, n);
    while (ctx->column + cols > w) {
        int k = w - ctx->column;
        if (k > 0) {
            int b = (int)cp1252_text_offset(text, (size_t)n, (size_t)k);
            place_chars(ctx, text, b, k, style);
            text += b;
            n -= b;
            cols -= k;
        }
        out_emit_line(ctx);
        out_line_begin(ctx, 1);
    }
    place_chars(ctx, text, n, cols, style);
}

void out_place_text(output_context* ctx, const char* text, int n)
{
    place_styled(ctx, text, n, ctx->style);
}

void out_place_repeat(output_context* ctx, char c, int n, uint16_t style)
{
    char buf[OUT_LINE_MAX];
    while (n > 0) {
        int k = n > OUT_LINE_MAX ? OUT_LINE_MAX : n;
        memset(buf, c, (size_t)k);
        place_styled(ctx, buf, k, style);
        n -= k;
    }
}

void out_tab(output_context* ctx)
{
    if (ctx->mode != OUT_MODE_QMRK) return;
    out_place_repeat(ctx, ' ', 8 - ctx->column % 8, ctx->style);
}

bool out_line_has_chars(const output_context* ctx)
{
    return ctx->mode == OUT_MODE_PARAGRAPH ? !ctx->line_empty : ctx->column > 0;
}

// ---- links ----

static int link_append(output_context* ctx, int kind, const char* target)
{
    int tl = (int)strlen(target);
    if (tl + 1 >= OUT_TARGET_MAX) return 1;
    int need = 4 + tl + 1;
    if (ctx->link_end - 1 + need + 2 > OUT_LINK_LIST_MAX) return 1;
    uint8_t* e = ctx->links + ctx->link_end;
    e[0] = (uint8_t)ctx->column;
    e[1] = 0;
    e[2] = (uint8_t)kind;
    e[3] = (uint8_t)(tl + 1);
    memcpy(e + 4, target, (size_t)tl + 1);
    ctx->link_entry = ctx->link_end;
    ctx->link_end += need;
    ctx->links[ctx->link_end] = ctx->links[ctx->link_end + 1] = 0;
    ctx->links[0]++;
    return 0;
}

int out_link_begin(output_context* ctx, int kind, const char* target)
{
    if (link_append(ctx, kind, target)) return 1;
    ctx->link_kind = (uint8_t)kind;
    if (target != ctx->link_target) strcpy(ctx->link_target, target);
    return 0;
}

// Closes the open entry at the current column; an entry with no characters goes.
static void link_close(output_context* ctx)
{
    if (ctx->link_entry < 0) return;
    uint8_t* e = ctx->links + ctx->link_entry;
    if (e[0] < ctx->column) {
        e[1] = (uint8_t)ctx->column;
    } else {
        ctx->link_end = ctx->link_entry;
        ctx->links[ctx->link_end] = ctx->links[ctx->link_end + 1] = 0;
        ctx->links[0]--;
    }
    ctx->link_entry = -1;
}

void out_link_resume(output_context* ctx)
{
    if (ctx->link_state != 3) return;
    if (ctx->link_entry >= 0) {
        ctx->links[ctx->link_entry + 1] = 0;
    } else if (link_append(ctx, ctx->link_kind, ctx->link_target)) {
        out_link_end(ctx);
        return;
    }
    ctx->link_state = 2;
}

void out_link_end(output_context* ctx)
{
    if (ctx->link_state == 2) link_close(ctx);
    ctx->link_state = 1;
    ctx->link_entry = -1;
    ctx->link_kind = 0;
    ctx->end_link_after_word = 0;
}

// ---- lines ----

void out_line_begin(output_context* ctx, int continuation)
{
    if (ctx->link_state == 2) {
        ctx->link_state = 3;
        ctx->link_entry = -1;
    }
    ctx->column = 0;
    ctx->text_len = 0;
    ctx->run_count = 1;
    ctx->run_col[0] = 0;
    ctx->run_style[0] = ctx->style;
    if (ctx->mode == OUT_MODE_PARAGRAPH) {
        int ind = ctx->par_indent1;
        if (ind > 0 && ind < ctx->width - 5) {
            ctx->run_style[0] = OUT_COL_TEXT;
            memset(ctx->text, ' ', (size_t)ind);
            ctx->column = ctx->text_len = ind;
        }
        ctx->par_indent1 = ctx->par_indent2;
    }
    ctx->face_changed = 0;
    if (continuation) place_chars(ctx, "> ", CONT_WIDTH, CONT_WIDTH, ctx->style);
    ctx->links[0] = ctx->links[1] = ctx->links[2] = 0;
    ctx->link_end = 1;
    ctx->link_entry = -1;
    out_link_resume(ctx);
    ctx->marker_end = 0;
    ctx->markers[0] = '\0';
    ctx->face_end = 0;
    ctx->faces[0] = '\0';
    strcpy(ctx->face, "default");
    ctx->face_prev[0] = '\0';
    ctx->line_empty = 1;
}

static bool runs_have_drawing(const output_context* ctx)
{
    for (int i = 0; i < ctx->run_count; i++)
        if (ctx->run_style[i] & OUT_STY_DRAW) return true;
    return false;
}

// The line's characters and a line feed for the text logs, drawing turned into ASCII.
static void log_line(output_context* ctx)
{
    char buf[OUT_LINE_BYTES + 2];
    int n = ctx->text_len;
    memcpy(buf, ctx->text, (size_t)n);
    if (runs_have_drawing(ctx)) {
        for (int r = 0; r < ctx->run_count; r++) {
            if (!(ctx->run_style[r] & OUT_STY_DRAW)) continue;
            int from = out_text_col_offset(buf, n, ctx->run_col[r]);
            int to = r + 1 < ctx->run_count ? out_text_col_offset(buf, n, ctx->run_col[r + 1]) : n;
            for (int i = from; i < to; i++) {
                unsigned char c = (unsigned char)buf[i];
                if (c == 1 || c == 2) buf[i] = '-';
                else if (c == 3 || c == 4) buf[i] = '|';
                else if (c >= 5 && c <= 8) buf[i] = '+';
            }
        }
    }
    buf[n] = '\n';
    log_text_put_line(n + 1, ctx->text_log_buf, buf, &ctx->text_logs);
}

static void count_line_and_pause(output_context* ctx)
{
    if (ctx->page_length != 0 && ctx->more_on) {
        ctx->page_count++;
        if (ctx->page_count >= ctx->page_length) out_more_prompt(ctx);
    }
}

void out_emit_line(output_context* ctx)
{
    if (ctx->link_state == 2) {
        link_close(ctx);
        ctx->link_state = 3;
    }
    if (ctx->text_logs.count > 0) log_line(ctx);
    if (!ctx->sink) return;
    if (ctx->mode == OUT_MODE_PARAGRAPH) ctx->par_lines++;
    line_record rec;
    out_build_line_record(ctx, &rec);
    ctx->sink(ctx->sink_data, &rec, OUT_EV_LINE);
    count_line_and_pause(ctx);
}

void out_ctx_sync_line(output_context* ctx)
{
    if (!ctx->sink) return;
    if (ctx->column > 0) {
        // The record shows an open link as ending here (or, before its first
        // character, not at all); it stays open on the line.
        int entry = ctx->link_state == 2 ? ctx->link_entry : -1;
        line_record rec;
        if (entry >= 0 && ctx->links[entry] < ctx->column) {
            ctx->links[entry + 1] = (uint8_t)ctx->column;
            out_build_line_record(ctx, &rec);
            ctx->links[entry + 1] = 0;
        } else if (entry >= 0) {
            uint8_t saved[2] = {ctx->links[entry], ctx->links[entry + 1]};
            int saved_end = ctx->link_end;
            ctx->links[0]--;
            ctx->link_end = entry;
            ctx->links[entry] = ctx->links[entry + 1] = 0;
            out_build_line_record(ctx, &rec);
            ctx->links[0]++;
            ctx->link_end = saved_end;
            ctx->links[entry] = saved[0];
            ctx->links[entry + 1] = saved[1];
        } else {
            out_build_line_record(ctx, &rec);
        }
        ctx->sink(ctx->sink_data, &rec, OUT_EV_PARTIAL);
    }
    ctx->sink(ctx->sink_data, nullptr, OUT_EV_END);
}

int out_more_prompt(output_context* ctx)
{
    if (!ctx->sink || !ctx->more_on || !out_more_prompt_ready) return 0;
    int key = ctx->sink(ctx->sink_data, &out_more_prompt_rec, OUT_EV_MORE);
    if (key == 3 || key == 'q') {
        gui_signal_break();
        ctx->page_count = 0;
        return 'q';
    }
    if (key == '\n' || key == '\r' || key == 'l') ctx->page_count = ctx->page_length;
    else ctx->page_count = 0;
    return key;
}

int out_emit_record(output_context* ctx, const line_record* rec, int log_it)
{
    if (log_it && ctx->text_logs.count > 0) {
        char buf[OUT_LINE_BYTES + 2];
        int n = out_rec_bytes(rec);
        memcpy(buf, out_rec_text(rec), (size_t)n);
        buf[n] = '\0';
        if (out_line_has_drawing(out_rec_runs(rec))) out_line_ascii_glyphs(out_rec_runs(rec), buf, n);
        buf[n] = '\n';
        log_text_put_line(n + 1, ctx->text_log_buf, buf, &ctx->text_logs);
    }
    if (!ctx->sink) return 0;
    ctx->sink(ctx->sink_data, rec, OUT_EV_LINE);
    if (ctx->page_length != 0 && ctx->more_on) {
        ctx->page_count++;
        if (ctx->page_count >= ctx->page_length) return out_more_prompt(ctx);
    }
    return 0;
}

// ---- paragraph mode ----

static inline bool ends_sentence(char c)
{
    return c == '.' || c == '!' || c == '?' || c == ':';
}

void out_para_make_room(output_context* ctx, int n)
{
    if (ctx->line_empty) {
        ctx->pending_blanks = 0;
        return;
    }
    int b;
    if (ctx->sentence_state == 2 || ctx->pending_blanks == 0) b = ctx->pending_blanks > 0 ? 1 : 0;
    else if (ctx->sentence_state == 1 && ctx->pending_blanks >= 2) b = 2;
    else b = 1;
    ctx->pending_blanks = 0;
    if (ctx->column + b + n > ctx->width) {
        out_emit_line(ctx);
        out_line_begin(ctx, 0);
    } else if (b > 0) {
        place_chars(ctx, "  ", b, b, ctx->pending_blank_style);
    }
}

void out_para_lay_word(output_context* ctx)
{
    uint16_t saved = ctx->style;
    int i = 0;
    while (i < ctx->word_len) {
        uint16_t st = ctx->word_style[i];
        int j = i + 1;
        while (j < ctx->word_len && ctx->word_style[j] == st) j++;
        if (ctx->end_link_after_word && (st & OUT_STY_COLOUR) != OUT_COL_LINK) out_link_end(ctx);
        ctx->style = st;
        out_place_text(ctx, ctx->word + i, j - i);
        i = j;
    }
    if (ctx->end_link_after_word) out_link_end(ctx);
    if (ctx->word_len > 0) ctx->sentence_state = ends_sentence(ctx->word[ctx->word_len - 1]) ? 1 : 0;
    ctx->word_len = 0;
    ctx->style = (uint16_t)((saved & ~OUT_STY_FACE) | (ctx->style & OUT_STY_FACE));
}

int out_para_word_cols(const output_context* ctx)
{
    return text_cols(ctx->word, ctx->word_len);
}

void out_para_flush_word(output_context* ctx)
{
    if (ctx->word_len == 0) return;
    out_para_make_room(ctx, out_para_word_cols(ctx));
    out_para_lay_word(ctx);
    ctx->pending_blanks = 0;
}

// Appends to the pending word; a word that would reach 256 characters goes out at once
// on a line of its own.
static void word_append(output_context* ctx, const char* s, int n)
{
    if (ctx->word_len + n >= OUT_WORD_BYTES ||
        out_para_word_cols(ctx) + text_cols(s, n) >= OUT_WORD_MAX) {
        if (!ctx->line_empty) {
            out_emit_line(ctx);
            out_line_begin(ctx, 0);
        }
        out_para_lay_word(ctx);
        out_place_text(ctx, s, n);
        ctx->sentence_state = 2;
        ctx->pending_blanks = 0;
        return;
    }
    memcpy(ctx->word + ctx->word_len, s, (size_t)n);
    for (int i = 0; i < n; i++) ctx->word_style[ctx->word_len + i] = ctx->style;
    ctx->word_len += n;
}

// One run of paragraph text without line feeds: words are placed as they complete, the
// last word waits in the word buffer (it may continue after a directive).
static void para_run(output_context* ctx, const char* s, int n)
{
    if (n <= 0) return;
    int i = 0;
    if (ctx->word_len > 0) {
        if (s[0] != ' ') {
            const char* b = (const char*)memchr(s, ' ', (size_t)n);
            if (!b) {
                word_append(ctx, s, n);
                return;
            }
            int k = (int)(b - s);
            out_para_make_room(ctx, out_para_word_cols(ctx) + text_cols(s, k));
            out_para_lay_word(ctx);
            out_place_text(ctx, s, k);
            ctx->sentence_state = ends_sentence(s[k - 1]) ? 1 : 0;
            ctx->pending_blanks = 0;
            i = k;
        } else {
            out_para_flush_word(ctx);
        }
    }
    while (i < n) {
        int nb = 0;
        while (i + nb < n && s[i + nb] == ' ') nb++;
        if (nb > 0) {
            ctx->pending_blanks += nb;
            ctx->pending_blank_style = ctx->style;
            i += nb;
            if (i >= n) return;
        }
        const char* b = (const char*)memchr(s + i, ' ', (size_t)(n - i));
        if (!b) {
            word_append(ctx, s + i, n - i);
            return;
        }
        int k = (int)(b - (s + i));
        out_para_make_room(ctx, text_cols(s + i, k));
        out_place_text(ctx, s + i, k);
        ctx->sentence_state = ends_sentence(s[i + k - 1]) ? 1 : 0;
        ctx->pending_blanks = 0;
        i += k;
    }
}

static void para_layout(output_context* ctx, const char* s, int n)
{
    bool lf = s[n - 1] == '\n';
    if (lf) n--;
    if (ctx->bind_blanks && memchr(s, ' ', (size_t)n)) {
        // {bind:}: blanks become binding blanks, so the text is never broken.
        char buf[512];
        while (n > 0) {
            int k = n > (int)sizeof buf ? (int)sizeof buf : n;
            for (int i = 0; i < k; i++) buf[i] = s[i] == ' ' ? (char)OUT_BINDING_BLANK : s[i];
            para_run(ctx, buf, k);
            s += k;
            n -= k;
        }
    } else {
        para_run(ctx, s, n);
    }
    if (lf) para_run(ctx, "  ", 2);  // a source line end counts as two blanks
}

// ---- laying out and rendering pieces ----

void out_layout_text(const char* start, output_context* ctx, const char* end)
{
    int n = (int)(end - start);
    if (n <= 0) return;
    if (ctx->mode == OUT_MODE_PARAGRAPH) {
        para_layout(ctx, start, n);
        return;
    }
    bool lf = start[n - 1] == '\n';
    if (lf) n--;
    out_place_text(ctx, start, n);
    if (!lf) return;
    if (ctx->lf_ends_line) {
        out_emit_line(ctx);
        out_line_begin(ctx, 0);
    } else {
        ctx->lf_ends_line = 1;
    }
}

// Plain text between directives, split at tabs.
static void layout_with_tabs(output_context* ctx, const char* p, const char* stop)
{
    while (p < stop) {
        const char* tab = (const char*)memchr(p, '\t', (size_t)(stop - p));
        if (!tab) {
            out_layout_text(p, ctx, stop);
            return;
        }
        out_layout_text(p, ctx, tab);
        if (ctx->mode == OUT_MODE_PARAGRAPH) para_run(ctx, "  ", 2);
        else out_tab(ctx);
        p = tab + 1;
    }
}

// The brace closing the one at open, by counting nested braces; null when none.
static const char* matching_brace(const char* open, const char* end)
{
    int depth = 0;
    for (const char* p = open; p < end; p++) {
        if (*p == '{') depth++;
        else if (*p == '}' && --depth == 0) return p;
    }
    return nullptr;
}

static void render_raw(output_context* ctx, const char* text, int len)
{
    if (ctx->drop_first_lf) {
        ctx->drop_first_lf = 0;
        if (text[0] == '\n') {
            text++;
            len--;
            if (len == 0) return;
        }
    }
    bool lf = text[len - 1] == '\n';
    out_place_text(ctx, text, lf ? len - 1 : len);
    if (lf) {
        out_emit_line(ctx);
        out_line_begin(ctx, 0);
    }
}

static void join_carry(output_context* ctx, const char* text, int len)
{
    // A carry is always shorter than OUT_CARRY_MAX (see render_once), so the work
    // buffer has room for at least one new byte.
    char work[OUT_CARRY_MAX];
    while (ctx->carry_len > 0 && len > 0) {
        int n = ctx->carry_len;
        memcpy(work, ctx->carry, (size_t)n);
        ctx->carry_len = 0;
        int m = OUT_CARRY_MAX - n < len ? OUT_CARRY_MAX - n : len;
        memcpy(work + n, text, (size_t)m);
        text += m;
        len -= m;
        out_render_buffer(ctx, work, n + m);
    }
    if (len > 0) out_render_buffer(ctx, text, len);
}

static bool all_blank(const char* s, int n)
{
    for (int i = 0; i < n; i++)
        if (s[i] != ' ' && s[i] != '\t') return false;
    return true;
}

// Renders a piece until it ends or a directive changes the mode; returns the bytes
// consumed (the caller renders the rest in the new mode).
static int render_once(output_context* ctx, const char* text, int len)
{
    if (ctx->mode == OUT_MODE_RAW) {
        render_raw(ctx, text, len);
        return len;
    }
    if (ctx->mode == OUT_MODE_OLDHELP) {
        out_render_oldhelp(ctx, text, len);
        return len;
    }
    if (ctx->carry_len > 0) {
        join_carry(ctx, text, len);
        return len;
    }
    ctx->drop_first_lf = 0;
    int saved_depth = ctx->depth++;
    const char* p = text;
    const char* end = text + len;
    bool ends_lf = end[-1] == '\n';
    if (ctx->mode == OUT_MODE_PARAGRAPH && saved_depth == 0) {
        if (ends_lf && ctx->par_line_ended && all_blank(text, len - 1)) {
            // A blank line ends the paragraph.
            ctx->depth = saved_depth;
            out_ctx_set_mode(ctx, OUT_MODE_QMRK);
            ctx->depth = saved_depth;
            return len;
        }
        ctx->par_line_ended = ends_lf;
    } else if (ctx->mode == OUT_MODE_QMRK && ctx->drop_lf_after_par) {
        ctx->drop_lf_after_par = 0;
        if (*p == '\n' && ++p == end) {
            ctx->depth = saved_depth;
            return len;
        }
    }
    uint32_t serial = ctx->mode_serial;
    while (p < end) {
        const char* brace = (const char*)memchr(p, '{', (size_t)(end - p));
        if (!brace) {
            layout_with_tabs(ctx, p, end);
            break;
        }
        layout_with_tabs(ctx, p, brace);
        const char* close = matching_brace(brace, end);
        if (!close) {
            if (!ends_lf && end - brace < OUT_CARRY_MAX) {
                ctx->carry_len = (int)(end - brace);
                memcpy(ctx->carry, brace, (size_t)ctx->carry_len);
                break;
            }
            out_layout_text(brace, ctx, brace + 1);
            p = brace + 1;
            continue;
        }
        // Each directive renders its text one level deeper: past the nesting
        // limit a directive is shown literally, like one that is malformed,
        // before the levels can exhaust the stack. The directives inside it
        // would be deeper still, so the whole of it is shown as typed.
        if (ctx->depth > OUT_DEPTH_MAX) {
            layout_with_tabs(ctx, brace, close + 1);
            p = close + 1;
            continue;
        }
        if (out_apply_directive(brace + 1, close, ctx) != 0) {
            out_layout_text(brace, ctx, brace + 1);  // not a directive: shown as typed
            p = brace + 1;
            continue;
        }
        p = close + 1;
        if (ctx->mode_serial != serial) {
            ctx->depth = saved_depth;
            return (int)(p - text);
        }
    }
    ctx->depth = saved_depth;
    return len;
}

void out_render_buffer(output_context* ctx, const char* text, int len)
{
    while (len > 0) {
        int used = render_once(ctx, text, len);
        text += used;
        len -= used;
    }
}

// ---- modes ----

void out_break_line(output_context* ctx)
{
    if (ctx->mode == OUT_MODE_PARAGRAPH) out_para_flush_word(ctx);
    if (out_line_has_chars(ctx)) out_emit_line(ctx);
    out_line_begin(ctx, 0);
    if (ctx->mode == OUT_MODE_PARAGRAPH) {
        ctx->par_lines = 0;
        ctx->sentence_state = 2;
        ctx->pending_blanks = 0;
    }
}

// Carried text is forced out by a line feed (an unclosed brace then shows literally).
static void force_carry_out(output_context* ctx)
{
    if (ctx->carry_len == 0) return;
    ctx->depth++;
    out_render_buffer(ctx, "\n", 1);
    ctx->depth--;
}

void out_ctx_end_mode(output_context* ctx)
{
    switch (ctx->mode) {
    case OUT_MODE_RAW:
        if (ctx->column > 0) out_emit_line(ctx);
        break;
    case OUT_MODE_QMRK:
    case OUT_MODE_OLDHELP:
        force_carry_out(ctx);
        if (ctx->column > 0) out_emit_line(ctx);
        break;
    case OUT_MODE_PARAGRAPH:
        force_carry_out(ctx);
        out_para_flush_word(ctx);
        if (!ctx->line_empty) out_emit_line(ctx);
        if (ctx->par_blank_after) {
            ctx->par_indent1 = ctx->par_indent2 = 0;
            out_line_begin(ctx, 0);
            out_emit_line(ctx);
        }
        ctx->width = ctx->par_saved_width;
        break;
    default:
        break;
    }
}

void out_ctx_set_mode(output_context* ctx, int mode)
{
    int old = ctx->mode;
    if (old) {
        out_ctx_end_mode(ctx);
        out_link_end(ctx);
    }
    ctx->lf_ends_line = 1;
    ctx->header_matched = 0;
    if (mode == OUT_MODE_QMRK) {
        ctx->depth = 0;
        ctx->drop_lf_after_par = old == OUT_MODE_PARAGRAPH && !ctx->par_blank_after;
    } else if (mode == OUT_MODE_PARAGRAPH) {
        ctx->depth = 0;
        ctx->pending_blank_style = ctx->style;
        ctx->word_len = 0;
        ctx->sentence_state = 1;
        ctx->pending_blanks = 2;
        ctx->par_line_ended = 0;
        ctx->par_lines = 0;
        ctx->par_blank_after = 1;
        ctx->par_saved_width = ctx->width;
        ctx->end_link_after_word = 0;
    } else if (mode == OUT_MODE_OLDHELP) {
        ctx->style = OUT_COL_TEXT;
    }
    ctx->mode = mode;
    ctx->drop_first_lf = 1;
    ctx->mode_serial++;
    out_line_begin(ctx, 0);
}
