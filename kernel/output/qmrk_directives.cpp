// QMRK directives: name and argument parsing, and the directives of modes,
// paragraphs, layout, two-column tables, styles, graph-text fonts, markers and
// expansions. Links, characters and syntax diagrams are in qmrk_links.cpp.
#include "kernel/output/qmrk_directives.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/output/qmrk_render.h"
#include "kernel/output/out_hooks.h"
#include "platform/cp1252.h"

// Limits on what a directive may hold. A name of NAME_LIMIT characters is already refused, so the
// longest one accepted has 14. A token of TOKEN_LIMIT characters is flagged too long, which lets a
// buffer of TOKEN_LIMIT + 1 bytes hold an accepted token and its NUL.
enum { NAME_LIMIT = 15, TOKEN_LIMIT = 255, MARKER_NAME_MAX = 32, CCL_NAME_MAX = 32,
       ALIAS_MAX = 508, SCRATCH_WIDTH = 254, SCRATCH_POOL = 4 };

// ---- argument scanning ----

static inline bool at_end(const out_scan* sc)
{
    return sc->p >= sc->end;
}

static void skip_blanks(out_scan* sc)
{
    while (sc->p < sc->end && *sc->p == ' ') sc->p++;
}

// Reads the next argument and moves the scanner past it. The result points into the source text:
// it is neither copied nor NUL-terminated, so use it with its length. With sep ':', the text "4
// 8:abc" yields "4", "8", the separator and then "abc". At the end of the text, end is set and the
// scanner stays where it is.
out_arg out_next_arg(char sep, out_scan* sc)
{
    out_arg a{};
    skip_blanks(sc);
    if (at_end(sc)) {
        a.end = true;
        a.s = sc->p;
        return a;
    }
    const char* p = sc->p;
    const char* end = sc->end;
    // A separator is an argument of its own, so callers can tell "{x:}" from "{x}". A sep of 0
    // turns this off, and colons then count as ordinary characters of a word.
    if (sep && *p == sep) {
        a.is_sep = true;
        a.s = p;
        a.len = 1;
        sc->p = p + 1;
        return a;
    }
    if (*p == '"') {
        const char* s = p + 1;
        const char* e = (const char*)memchr(s, '"', (size_t)(end - s));
        // An unclosed quote takes everything up to the end of the directive.
        if (!e) e = end;
        a.s = s;
        a.len = (int)(e - s);
        a.quoted = true;
        sc->p = e < end ? e + 1 : end;
    } else if (*p == '`' && p + 1 < end && p[1] == '"') {
        // Compound quotes nest: `" opens, "' closes.
        const char* s = p + 2;
        const char* q = s;
        // Depth counts the open compound quotes, so inner pairs remain part of the text. When the
        // outermost one closes, q stops on its closing mark: the length leaves the mark out, and
        // the scanner then steps over its two characters.
        int depth = 1;
        while (q < end) {
            if (q + 1 < end && q[0] == '`' && q[1] == '"') {
                depth++;
                q += 2;
            } else if (q + 1 < end && q[0] == '"' && q[1] == '\'') {
                if (--depth == 0) break;
                q += 2;
            } else {
                q++;
            }
        }
        a.s = s;
        a.len = (int)(q - s);
        a.quoted = true;
        sc->p = q < end ? q + 2 : end;
    } else {
        // A bare word ends before a blank or the separator. The separator is not consumed, so the
        // following call reports it.
        const char* q = p;
        while (q < end && *q != ' ' && !(sep && *q == sep)) q++;
        a.s = p;
        a.len = (int)(q - p);
        sc->p = q;
    }
    // The scanner has already moved past a token that is too long. The flag leaves it to the
    // caller to refuse the token before copying it.
    a.too_long = a.len >= TOKEN_LIMIT;
    return a;
}

// Copies a target to out as a NUL-terminated string. An unquoted target runs to the first colon
// and may hold blanks, so "two words :text" gives "two words" and leaves the scanner on the colon.
// Quotes are needed for a target that itself holds a colon. A missing target returns true with an
// empty string, so a caller that needs one must test for it. False means too long.
bool out_link_target_arg(out_scan* sc, char* out)
{
    skip_blanks(sc);
    out[0] = '\0';
    if (at_end(sc)) return true;
    if (*sc->p == '"' || (*sc->p == '`' && sc->p + 1 < sc->end && sc->p[1] == '"')) {
        out_arg a = out_next_arg(':', sc);
        if (a.too_long) return false;
        memcpy(out, a.s, (size_t)a.len);
        out[a.len] = '\0';
        return true;
    }
    const char* s = sc->p;
    const char* e = (const char*)memchr(s, ':', (size_t)(sc->end - s));
    if (!e) e = sc->end;
    // The scanner is set before trailing blanks are trimmed, so the caller's next read starts at
    // the colon whatever was trimmed.
    sc->p = e;
    while (e > s && e[-1] == ' ') e--;
    if (e - s > OUT_TARGET_MAX - 2) return false;
    memcpy(out, s, (size_t)(e - s));
    out[e - s] = '\0';
    return true;
}

// Returns the value of a string of digits, or -1 if it is empty or holds anything else. No sign is
// accepted here.
int out_parse_uint(const char* s, int len)
{
    if (len <= 0) return -1;
    int v = 0;
    for (int i = 0; i < len; i++) {
        if (s[i] < '0' || s[i] > '9') return -1;
        // Digits stop being added once the value has nine of them, so it cannot overflow an int:
        // "12345678901" gives 123456789. The loop still runs on, so a later non-digit is still
        // refused.
        if (v < 100000000) v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Accepts one leading sign and leaves the digits to out_parse_uint. Since 0 is also a valid
// result, failure is told through bad: "-5" gives -5, while "-" and "--5" set bad and return 0.
int out_parse_int(const char* s, int len, bool* bad)
{
    int sign = 1;
    if (len > 0 && (s[0] == '+' || s[0] == '-')) {
        sign = s[0] == '-' ? -1 : 1;
        s++;
        len--;
    }
    int v = out_parse_uint(s, len);
    *bad = v < 0;
    return v < 0 ? 0 : sign * v;
}

// Turns every unusable argument, a missing one included, into -1, so that callers need only one
// test for a negative number. A quoted number is refused too.
static int arg_uint(const out_arg& a)
{
    if (a.end || a.is_sep || a.quoted || a.too_long) return -1;
    return out_parse_uint(a.s, a.len);
}

// Handlers call this after their last argument to refuse trailing text. It looks ahead without
// moving the scanner.
bool out_rest_blank(const out_scan* sc)
{
    for (const char* p = sc->p; p < sc->end; p++)
        if (*p != ' ') return false;
    return true;
}

// Renders what is left of the directive, so directives nested in it take effect, and leaves the
// scanner at the end. A handler that needs the length of this text must measure it before this
// call.
void out_render_rest(output_context* ctx, out_scan* sc)
{
    out_render_buffer(ctx, sc->p, (int)(sc->end - sc->p));
    sc->p = sc->end;
}

void out_render_str(output_context* ctx, const char* text)
{
    out_render_buffer(ctx, text, (int)strlen(text));
}

// Lays out n bytes in the given style and then puts the old style back, except for the
// OUT_STY_FACE bits. Those keep the value the layout step left in them, so a face change made
// while laying out is not undone.
void out_layout_styled(output_context* ctx, const char* text, int n, uint16_t style)
{
    uint16_t saved = ctx->style;
    ctx->style = style;
    out_layout_text(text, ctx, text + n);
    ctx->style = (uint16_t)((saved & ~OUT_STY_FACE) | (ctx->style & OUT_STY_FACE));
}

void out_layout_drawing(output_context* ctx, char c, int n)
{
    char buf[OUT_LINE_MAX];
    while (n > 0) {
        // Long runs go out in pieces of at most OUT_LINE_MAX characters, the size of the buffer.
        int k = n > OUT_LINE_MAX ? OUT_LINE_MAX : n;
        memset(buf, c, (size_t)k);
        out_layout_styled(ctx, buf, k, (uint16_t)(ctx->style | OUT_STY_DRAW));
        n -= k;
    }
}

// Blanks: binding blanks in paragraph mode (they stay with the following word).
static void layout_blanks(output_context* ctx, int n)
{
    char buf[OUT_LINE_MAX];
    // There is no splitting here as there is for drawing, so n must not exceed OUT_LINE_MAX.
    if (n <= 0) return;
    memset(buf, ctx->mode == OUT_MODE_PARAGRAPH ? (int)OUT_BINDING_BLANK : (int)' ', (size_t)n);
    out_layout_text(buf, ctx, buf + n);
}

// ---- display lengths ----

// Scratch contexts are kept for reuse: measuring happens inside layout directives.
struct scratch_pool {
    output_context* free_ctx[SCRATCH_POOL];  // reset contexts ready for a measurement
    int count;                               // how many
};
// Idle contexts shared by all measurements. A context is taken out of the pool while in use, so a
// measurement started inside another one gets a different context.
static scratch_pool g_scratch;

// What a measuring sink adds up.
struct measure {
    int total;        // columns of the lines seen
    bool first_word;  // stop at the first blank
    bool done;        // a blank was found
};

// Receives the scratch context's output and adds up column counts; nothing is printed. Lines are
// summed, so text that comes out as several lines is still counted in full. Events other than a
// line are ignored.
static int32_t measure_sink(void* data, const line_record* rec, int event)
{
    measure* m = (measure*)data;
    if (event != OUT_EV_LINE || !rec || m->done) return 0;
    int n = out_rec_length(rec);
    if (m->first_word) {
        const char* text = out_rec_text(rec);
        const char* b = (const char*)memchr(text, ' ', (size_t)out_rec_bytes(rec));
        // The first word can stretch over more than one line. Lines without a blank count whole,
        // and the first blank found ends the sum for good.
        if (b) {
            n = (int)cp1252_text_length(text, (size_t)(b - text));
            m->done = true;
        }
    }
    m->total += n;
    return 0;
}

// Gives the number of columns the text takes once its directives are applied. Text with braces is
// rendered into a scratch context and its output lines are added up. Note the order of the
// parameters: end comes before start.
static int measure_text(const char* end, const char* start, int graph_text, bool first_word)
{
    int len = (int)(end - start);
    // Without a brace there is no directive to apply, so the characters can be counted directly
    // and no context is needed. For the first word of "abc de" this gives 3.
    if (!memchr(start, '{', (size_t)len)) {
        const char* b = first_word ? (const char*)memchr(start, ' ', (size_t)len) : nullptr;
        return (int)cp1252_text_length(start, (size_t)(b ? b - start : len));
    }
    output_context* s = nullptr;
    if (g_scratch.count > 0) {
        s = g_scratch.free_ctx[--g_scratch.count];
        out_ctx_reset(s);
    } else {
        s = out_ctx_create(0);
    }
    // If no context can be had, the raw text is counted, directives included. The result is then
    // too large rather than missing.
    if (!s) return (int)cp1252_text_length(start, (size_t)len);
    measure m{0, first_word, false};
    // A few directives are refused outside graph text, so the scratch context must have the same
    // setting as the real one to measure the same result.
    s->graph_text = (uint8_t)graph_text;
    s->width = SCRATCH_WIDTH;
    s->sink = measure_sink;
    s->sink_data = &m;
    out_ctx_write_qmrk(s, start, len);
    // The newline ends the last line, so that it reaches the sink and is counted.
    out_ctx_write_qmrk(s, "\n", 1);
    if (g_scratch.count < SCRATCH_POOL) {
        // The sink data points at a local variable of this call, so the sink is detached before
        // the context is kept or closed.
        s->sink = nullptr;
        g_scratch.free_ctx[g_scratch.count++] = s;
    } else {
        s->sink = nullptr;
        out_ctx_close(s);
    }
    return m.total;
}

int out_qmrk_display_length(const char* end, const char* start, int graph_text)
{
    return measure_text(end, start, graph_text, false);
}

int out_qmrk_first_word_length(const char* end, const char* start, int graph_text)
{
    return measure_text(end, start, graph_text, true);
}

static int rest_length(const output_context* ctx, const out_scan* sc)
{
    return out_qmrk_display_length(sc->end, sc->p, ctx->graph_text);
}

// ---- modes and paragraphs ----

// Switches mode from inside a directive; the renderer's depth stays as it was.
static void switch_mode(output_context* ctx, int mode)
{
    int d = ctx->depth;
    out_ctx_set_mode(ctx, mode);
    ctx->depth = d;
}

// Starts a paragraph with the given indents for its first and later lines, a right margin and a
// width, where 0 keeps the current width. Returns 1 for a negative value or an indent above 255,
// before anything has changed. Other excess values are cut down instead of refused.
static int start_paragraph(output_context* ctx, int first, int second, int right, int width)
{
    if (first < 0 || second < 0 || right < 0 || width < 0 || first > 255 || second > 255)
        return 1;
    int w = width ? std::clamp(width, 40, 255) : ctx->width;
    first = std::min(first, w - 20);
    second = std::min(second, w - 20);
    // The right margin gives way so that 20 columns of text remain. With width 80, indents 4 and 8
    // and margin 60, it is cut to 80 - 8 - 20 = 52.
    right = std::min(right, std::max(w - std::max(first, second) - 20, 0));
    // Markers and faces set before the paragraph's first character stay on its line.
    bool keep = ctx->column == 0;
    char markers[OUT_MARKER_LIST_MAX], faces[OUT_FACE_LIST_MAX];
    int marker_end = ctx->marker_end, face_end = ctx->face_end;
    if (keep) {
        // The extra byte copies the NUL that ends the list.
        memcpy(markers, ctx->markers, (size_t)marker_end + 1);
        memcpy(faces, ctx->faces, (size_t)face_end + 1);
    }
    // Going through QMRK mode first closes any open paragraph while its own indents are still set.
    // The new indents are then in place before paragraph mode starts.
    switch_mode(ctx, OUT_MODE_QMRK);
    ctx->par_indent1 = first;
    ctx->par_indent2 = second;
    switch_mode(ctx, OUT_MODE_PARAGRAPH);
    if (width) ctx->width = w;
    ctx->width -= right;
    if (keep) {
        memcpy(ctx->markers, markers, (size_t)marker_end + 1);
        ctx->marker_end = marker_end;
        memcpy(ctx->faces, faces, (size_t)face_end + 1);
        ctx->face_end = face_end;
    }
    return 0;
}

// Goes to raw mode. Like the other directives that change mode, it is refused unless depth is 1,
// so it cannot switch modes in the middle of another directive's text.
static int d_asis(output_context* ctx, out_scan*, int, const char*)
{
    if (ctx->depth != 1) return 1;
    switch_mode(ctx, OUT_MODE_RAW);
    return 0;
}

static int d_q6hlp(output_context* ctx, out_scan* sc, int, const char*)
{
    if (ctx->depth != 1 || !out_rest_blank(sc)) return 1;
    switch_mode(ctx, OUT_MODE_OLDHELP);
    return 0;
}

// Takes up to four numbers: first indent, second indent, right margin and width. Those left out
// are 0, so "{p 4 8 2}" starts a paragraph with indents 4 and 8, margin 2 and the current width. A
// fifth number or any separator is refused.
static int d_p(output_context* ctx, out_scan* sc, int, const char*)
{
    if (ctx->depth != 1) return 1;
    int v[4] = {0, 0, 0, 0};
    int n = 0;
    for (;;) {
        out_arg a = out_next_arg(':', sc);
        if (a.end) break;
        int x = arg_uint(a);
        if (x < 0 || n == 4) return 1;
        v[n++] = x;
    }
    return start_paragraph(ctx, v[0], v[1], v[2], v[3]);
}

// {pstd} and its relatives: arg holds the first indent times 256 plus the second.
static int d_pfixed(output_context* ctx, out_scan*, int arg, const char*)
{
    if (ctx->depth != 1) return 1;
    // Example: {phang} is stored as 4 * 256 + 8 = 1032, which splits back into indents 4 and 8.
    // The right margin is 2 for this whole family.
    return start_paragraph(ctx, arg >> 8, arg & 0xFF, 2, 0);
}

static int d_p_end(output_context* ctx, out_scan*, int, const char*)
{
    if (ctx->depth != 1 || ctx->mode != OUT_MODE_PARAGRAPH) return 1;
    // Cleared before the switch, so that leaving paragraph mode already finds it at zero.
    ctx->par_blank_after = 0;
    switch_mode(ctx, OUT_MODE_QMRK);
    return 0;
}

static int d_break(output_context* ctx, out_scan* sc, int, const char*)
{
    if (ctx->depth != 1 || !out_rest_blank(sc)) return 1;
    out_break_line(ctx);
    return 0;
}

// Clears the flag by which a line feed ends the output line, so the next source line carries on
// the same one. Paragraph mode leaves the flag alone, and the directive is accepted there without
// effect.
static int d_continue(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_rest_blank(sc)) return 1;
    if (ctx->mode != OUT_MODE_PARAGRAPH) ctx->lf_ends_line = 0;
    return 0;
}

// Draws a rule across the free width on a line of its own. Any line under way is broken first,
// because the free width is counted from the new column.
static int d_rule_line(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_rest_blank(sc)) return 1;
    out_break_line(ctx);
    int n = ctx->width - ctx->column;
    if (n <= 0) return 1;
    out_place_repeat(ctx, '-', n, (uint16_t)(ctx->style | OUT_STY_DRAW));
    out_emit_line(ctx);
    out_line_begin(ctx, 0);
    // The rule's line has already been emitted, so the line feed after the directive must not end
    // another one.
    ctx->lf_ends_line = 0;
    return 0;
}

// Accepts any text and ignores it, so nothing inside a comment is checked or rendered.
static int d_comment(output_context*, out_scan*, int, const char*)
{
    return 0;
}

// ---- layout ----

static int d_col(output_context* ctx, out_scan* sc, int, const char*)
{
    if (ctx->mode != OUT_MODE_QMRK) return 1;
    out_arg a = out_next_arg(':', sc);
    if (a.end || a.is_sep || a.quoted || a.too_long) return 1;
    int n;
    // A minus sign followed by digits counts as column 1, which never moves the position. A minus
    // sign followed by anything else is refused.
    if (a.s[0] == '-') n = out_parse_uint(a.s + 1, a.len - 1) >= 0 ? 1 : -1;
    else n = out_parse_uint(a.s, a.len);
    if (n < 1 || n > 255) return 1;
    out_arg b = out_next_arg(':', sc);
    if (b.end) {
        if (ctx->column < n - 1) out_place_repeat(ctx, ' ', n - 1 - ctx->column, ctx->style);
        return 0;
    }
    if (!b.is_sep) return 1;
    const char* text = sc->p;
    int len = (int)(sc->end - sc->p);
    // The filler is repeated whole, so it can go past the target: with "{col 10:abcd}" from column
    // 0, the column goes 4, 8, 12.
    while (ctx->column < n - 1) {
        int before = ctx->column;
        out_render_buffer(ctx, text, len);
        // Filler that does not advance the column, such as empty text, would otherwise loop
        // forever.
        if (ctx->column <= before) break;
    }
    return 0;
}

static int d_space(output_context* ctx, out_scan* sc, int, const char*)
{
    int n = arg_uint(out_next_arg(':', sc));
    if (n < 0 || n > 255 || !out_rest_blank(sc)) return 1;
    layout_blanks(ctx, n);
    return 0;
}

static int d_tab(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_rest_blank(sc)) return 1;
    out_tab(ctx);
    return 0;
}

// Draws a line of n dashes, or without a number one that fills the rest of the line. The form
// without a number needs QMRK mode.
static int d_hline(output_context* ctx, out_scan* sc, int, const char*)
{
    out_arg a = out_next_arg(':', sc);
    int n;
    if (a.end) {
        if (ctx->mode != OUT_MODE_QMRK) return 1;
        n = ctx->width - ctx->column;
    } else {
        if (a.is_sep || a.quoted || a.too_long) return 1;
        bool bad;
        n = out_parse_int(a.s, a.len, &bad);
        if (bad || !out_rest_blank(sc)) return 1;
        // A negative length is counted back from the free width. With width 80 and column 10, -5
        // gives 70 - 5 = 65 dashes. If the result is still negative, the directive is refused.
        if (n < 0) n += ctx->width - ctx->column;
        if (n < 0 || n > 255) return 1;
    }
    if (n > 0) out_layout_drawing(ctx, '-', n);
    return 0;
}

// Renders the text n times. The scanner is not moved between passes, so each pass starts at the
// same place and nested directives are applied anew. A count of 0 is valid and renders nothing.
static int d_dup(output_context* ctx, out_scan* sc, int, const char*)
{
    int n = arg_uint(out_next_arg(':', sc));
    if (n < 0 || n > 999 || !out_next_arg(':', sc).is_sep) return 1;
    for (int i = 0; i < n; i++) out_render_buffer(ctx, sc->p, (int)(sc->end - sc->p));
    return 0;
}

// {center}, {centre} (arg 0) and {rcenter}, {rcentre} (arg 1).
static int d_center(output_context* ctx, out_scan* sc, int arg, const char*)
{
    // A separator straight away means no field width was given, and field stays -1. The text is
    // then centred in the rest of the line.
    out_arg a = out_next_arg(':', sc);
    int field = -1;
    if (!a.is_sep) {
        field = arg_uint(a);
        if (field < 0 || field > 255 || !out_next_arg(':', sc).is_sep) return 1;
    }
    // Outside QMRK mode the text is rendered without padding.
    if (ctx->mode != OUT_MODE_QMRK) {
        out_render_rest(ctx, sc);
        return 0;
    }
    int len = rest_length(ctx, sc);
    int room = field;
    if (field < 0) {
        room = ctx->width - ctx->column;
        // If the text does not fit after what is already on the line, the line is ended and the
        // text is centred on a new one.
        if (len > room && ctx->column > 0) {
            out_emit_line(ctx);
            out_line_begin(ctx, 0);
            room = ctx->width - ctx->column;
        }
    }
    if (len >= room && !(field < 0 && len == room)) {
        out_render_rest(ctx, sc);
        return 0;
    }
    int pad = room - len;
    // An odd blank goes to the right for {center} and to the left for {rcenter}. Text of 3 columns
    // in a field of 10 leaves 7 blanks, split as 3 and 4 or as 4 and 3.
    int left = arg ? (pad + 1) / 2 : pad / 2;
    out_place_repeat(ctx, ' ', left, ctx->style);
    out_render_rest(ctx, sc);
    // Blanks follow the text only when a field was given, since later text must then start after
    // the field.
    if (field >= 0) out_place_repeat(ctx, ' ', pad - left, ctx->style);
    return 0;
}

// Sets text against the right edge of the line. If it would run over, the current line is ended
// first. Width 80, column 10 and text of 5 columns give 65 blanks.
static int d_right(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_next_arg(':', sc).is_sep) return 1;
    if (ctx->mode != OUT_MODE_QMRK) {
        out_render_rest(ctx, sc);
        return 0;
    }
    int len = rest_length(ctx, sc);
    if (ctx->column + len > ctx->width && ctx->column > 0) {
        out_emit_line(ctx);
        out_line_begin(ctx, 0);
    }
    int n = ctx->width - ctx->column - len;
    if (n > 0) out_place_repeat(ctx, ' ', n, ctx->style);
    out_render_rest(ctx, sc);
    return 0;
}

// {ralign n:} (arg 0) and {lalign n:} (arg 1).
static int d_align(output_context* ctx, out_scan* sc, int arg, const char*)
{
    int n = arg_uint(out_next_arg(':', sc));
    if (n < 0 || n > 255 || !out_next_arg(':', sc).is_sep) return 1;
    // Padding stays 0 outside QMRK mode and for text at least n columns wide, which is shown whole
    // and not cut. "{ralign 8:abc}" places 5 blanks before the text, and "{lalign 8:abc}" places
    // them after it.
    int pad = 0;
    if (ctx->mode == OUT_MODE_QMRK) {
        int len = rest_length(ctx, sc);
        if (len < n) pad = n - len;
    }
    if (arg == 0) out_place_repeat(ctx, ' ', pad, ctx->style);
    out_render_rest(ctx, sc);
    if (arg == 1) out_place_repeat(ctx, ' ', pad, ctx->style);
    return 0;
}

static int d_bind(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_next_arg(':', sc).is_sep) return 1;
    if (ctx->mode != OUT_MODE_PARAGRAPH) {
        out_render_rest(ctx, sc);
        return 0;
    }
    // A counter and not a flag, so the end of an inner {bind} does not cancel the outer one.
    ctx->bind_blanks++;
    out_render_rest(ctx, sc);
    ctx->bind_blanks--;
    return 0;
}

// Renders a heading in bold. It is underlined by style if underline_mode is set, and otherwise by
// a row of dashes on the next line. An empty title does nothing.
static int d_title(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_next_arg(':', sc).is_sep) return 1;
    if (ctx->mode != OUT_MODE_QMRK) {
        out_render_rest(ctx, sc);
        return 0;
    }
    if (sc->p >= sc->end) return 0;
    const uint16_t bits = OUT_STY_FONT | OUT_STY_UNDERLINE;
    uint16_t saved = ctx->style;
    int start = ctx->column;
    // The start column and the length are taken before rendering, which moves the column and uses
    // up the scanner. The dashes need both.
    int len = rest_length(ctx, sc);
    ctx->style = (uint16_t)((ctx->style & ~OUT_STY_FONT) | OUT_STY_BOLD);
    if (ctx->underline_mode) ctx->style |= OUT_STY_UNDERLINE;
    out_render_rest(ctx, sc);
    // Only the font and underline bits go back to their old values. A colour set inside the title
    // stays in force after it.
    ctx->style = (uint16_t)((ctx->style & ~bits) | (saved & bits));
    if (ctx->underline_mode) return 0;
    out_emit_line(ctx);
    out_line_begin(ctx, 0);
    out_place_repeat(ctx, ' ', start, ctx->style);
    // The dashes match the displayed length of the title but stop at the right edge.
    int n = std::min(len, ctx->width - start);
    if (n > 0) out_place_repeat(ctx, '-', n, (uint16_t)(saved | OUT_STY_DRAW));
    return 0;
}

// ---- two-column layout ----

static void p2_defaults(output_context* ctx)
{
    ctx->p2_first = 1;
    ctx->p2_second = 31;
    ctx->p2_cont = 35;
    ctx->p2_right = 0;
    ctx->p2_dent = 2;
}

// Reads count non-negative numbers (0 counts as 1 for the first three); false when
// they are not all there or break the column rules.
static bool read_p2_numbers(out_scan* sc, int count, int* v)
{
    for (int i = 0; i < count; i++) {
        v[i] = arg_uint(out_next_arg(':', sc));
        if (v[i] < 0) return false;
        if (i < 3 && v[i] == 0) v[i] = 1;
    }
    // The second column must start after the first. A fourth number is not limited here, so the
    // caller has to check it if it needs a bound.
    return v[0] < 256 && v[1] < 256 && v[2] < 256 && v[0] < v[1];
}

// Sets the columns for the two-column directives that follow. All arguments are read into locals
// and checked first, so a refused directive leaves the old layout intact. A missing fifth number
// keeps the current dent.
static int d_p2colset(output_context* ctx, out_scan* sc, int, const char*)
{
    int v[5];
    if (!read_p2_numbers(sc, 4, v)) return 1;
    out_arg e = out_next_arg(':', sc);
    bool has_dent = !e.end;
    if (has_dent) {
        if (e.is_sep || e.quoted || e.too_long) return 1;
        bool bad;
        v[4] = out_parse_int(e.s, e.len, &bad);
        // A negative dent must not take the row past the left edge. With a first column of 9, a
        // dent of -4 gives an indent of 4, while -9 would give -1 and is refused.
        if (bad || (v[4] < 0 && -v[4] >= v[0])) return 1;
    }
    if (!out_rest_blank(sc)) return 1;
    ctx->p2_first = v[0];
    ctx->p2_second = v[1];
    ctx->p2_cont = v[2];
    ctx->p2_right = v[3];
    if (has_dent) ctx->p2_dent = v[4];
    return 0;
}

static int d_p2colreset(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_rest_blank(sc)) return 1;
    p2_defaults(ctx);
    return 0;
}

// {p2col:}, {synopt:} (arg 0) and {p2coldent:} (arg 1): the first column as a
// paragraph; the rest of the source line is the second column.
static int d_p2col(output_context* ctx, out_scan* sc, int arg, const char*)
{
    if (ctx->depth != 1) return 1;
    int first = ctx->p2_first, second = ctx->p2_second, cont = ctx->p2_cont;
    int right = ctx->p2_right;
    // The look ahead uses a copy of the scanner. If there is no colon straight away, the numbers
    // are read from the original position. They apply to this row only and are not stored in the
    // context.
    out_scan probe = *sc;
    if (!out_next_arg(':', &probe).is_sep) {
        int v[4];
        if (arg != 0 || !read_p2_numbers(sc, 4, v) || v[3] > 255) return 1;
        if (!out_next_arg(':', sc).is_sep) return 1;
        first = v[0];
        second = v[1];
        cont = v[2];
        right = v[3];
    } else {
        *sc = probe;
    }
    int indent = arg ? ctx->p2_dent + first - 1 : first - 1;
    if (indent < 0) return 1;
    if (start_paragraph(ctx, indent, cont - 1, right, 0)) return 1;
    out_render_rest(ctx, sc);
    // The last word of the first column must be placed before ctx->column is read, or the distance
    // to the second column would come out too large.
    out_para_flush_word(ctx);
    // With the default layout, "{p2col:abc}" ends at column 3, so 31 - 1 - 3 = 27 blanks lead to
    // the second column. If the first column already reaches that far, the second starts on a new
    // line.
    int n = second - 1 - ctx->column;
    if (n > 0) layout_blanks(ctx, n);
    else out_break_line(ctx);
    return 0;
}

// {p2line} (arg 0), {p2linedent} and {synoptline} (arg 1).
static int d_p2line(output_context* ctx, out_scan* sc, int arg, const char*)
{
    int l = 0, r = 0;
    if (arg == 0) {
        out_arg a = out_next_arg(':', sc);
        if (!a.end) {
            bool bad1, bad2;
            out_arg b = out_next_arg(':', sc);
            if (a.is_sep || b.end || b.is_sep) return 1;
            l = out_parse_int(a.s, a.len, &bad1);
            r = out_parse_int(b.s, b.len, &bad2);
            if (bad1 || bad2) return 1;
        }
    }
    if (!out_rest_blank(sc)) return 1;
    // Outside QMRK mode a well-formed directive is accepted and draws nothing.
    if (ctx->mode != OUT_MODE_QMRK) return 0;
    int n = arg ? ctx->p2_dent + ctx->p2_first - 1 : l + ctx->p2_first - 1;
    if (n > 255) return 1;
    if (n > 0) out_place_repeat(ctx, ' ', n, ctx->style);
    // The blanks placed above have moved the column, so this is the width left from the start of
    // the rule, less the right margin.
    int k = arg ? ctx->width - ctx->column - ctx->p2_right
                : ctx->width - ctx->column - std::max(r + ctx->p2_right, 0);
    if (k > 0) out_layout_drawing(ctx, '-', k);
    return 0;
}

// Derives the column layout from the width of the option column, 20 if not given. The number and
// the word "tabbed" or "notes" may come in either order, each at most once.
static int d_synoptset(output_context* ctx, out_scan* sc, int, const char*)
{
    int w = 20;
    bool got_num = false;
    int kind = -1;  // -1 none, 0 tabbed, 1 notes
    for (int i = 0; i < 2; i++) {
        out_arg a = out_next_arg(':', sc);
        if (a.end) break;
        if (a.is_sep || a.quoted || a.too_long) return 1;
        int x = out_parse_uint(a.s, a.len);
        if (x >= 0 && !got_num) {
            w = x;
            got_num = true;
        } else if (kind < 0 && a.len == 6 && memcmp(a.s, "tabbed", 6) == 0) {
            kind = 0;
        } else if (kind < 0 && a.len == 5 && memcmp(a.s, "notes", 5) == 0) {
            kind = 1;
        } else {
            return 1;
        }
    }
    if (!out_rest_blank(sc)) return 1;
    // Width 20 puts the columns at 5 and 27, with continuation lines at 29. The dent makes up for
    // the later first column of the other two kinds, so dented rows start at column 5 in all
    // three: 5 + 0, 7 - 2 and 9 - 4.
    int first = 5, second = w + 7, dent = 0;
    if (kind == 0) {
        first = 7;
        dent = -2;
    } else if (kind == 1) {
        first = 9;
        second = w + 9;
        dent = -4;
    }
    ctx->p2_first = first;
    ctx->p2_second = std::min(second, 255);
    ctx->p2_cont = std::min(second + 2, 255);
    ctx->p2_right = 2;
    ctx->p2_dent = dent;
    return 0;
}

// Builds the heading row of an options table as directives and renders it: an italic title,
// "options" unless text is given, then "Description" over the second column.
static int d_synopthdr(output_context* ctx, out_scan* sc, int, const char*)
{
    if (ctx->depth != 1) return 1;
    out_arg a = out_next_arg(':', sc);
    std::string text = "options";
    if (!a.end) {
        if (!a.is_sep) return 1;
        text.assign(sc->p, (size_t)(sc->end - sc->p));
    }
    int len = out_qmrk_display_length(text.data() + text.size(), text.data(), ctx->graph_text);
    int lead = std::max(ctx->p2_first + ctx->p2_dent - 1, 0);
    // The gap is what remains between the title and the second column. With columns 5 and 27, dent
    // 0 and the title "options", the lead is 4 and the gap 27 - 5 - 0 - 7 = 15, so "Description"
    // starts after 26 columns.
    int gap = ctx->p2_second - ctx->p2_first - ctx->p2_dent - len;
    if (gap < 0) gap = 1;
    char head[32], tail[48];
    snprintf(head, sizeof head, "{space %3d}{it}", lead);
    // The gap is capped because {space} refuses more than 255. Blanks that %3d puts before a short
    // number are skipped by the argument scanner.
    snprintf(tail, sizeof tail, "{sf}{space %3d}Description", std::min(gap, 255));
    out_render_str(ctx, head);
    out_render_buffer(ctx, text.data(), (int)text.size());
    out_render_str(ctx, tail);
    return 0;
}

// Sets its text as a complete paragraph at the dented first column, then returns to QMRK mode at
// once. Both indents are the same, so wrapped lines stay under the first.
static int d_syntab(output_context* ctx, out_scan* sc, int, const char*)
{
    if (ctx->depth != 1 || !out_next_arg(':', sc).is_sep) return 1;
    int indent = ctx->p2_dent + ctx->p2_first - 1;
    if (indent < 0) indent = 0;
    if (start_paragraph(ctx, indent, indent, ctx->p2_right, 0)) return 1;
    out_render_rest(ctx, sc);
    ctx->par_blank_after = 0;
    switch_mode(ctx, OUT_MODE_QMRK);
    ctx->lf_ends_line = 0;
    return 0;
}

// ---- styles ----

// arg: the bits to change (high 16 bits) and their new value (low 16 bits).
static int d_style(output_context* ctx, out_scan* sc, int arg, const char*)
{
    uint16_t mask = (uint16_t)(arg >> 16), value = (uint16_t)(arg & 0xFFFF);
    out_arg a = out_next_arg(':', sc);
    if (a.end) {
        // Without a colon the change stays in force after the directive.
        ctx->style = (uint16_t)((ctx->style & ~mask) | value);
        return 0;
    }
    if (!a.is_sep) return 1;
    uint16_t saved = ctx->style;
    ctx->style = (uint16_t)((ctx->style & ~mask) | value);
    out_render_rest(ctx, sc);
    // Only the bits this directive controls are restored. After "{res:a{bf}b}" the colour is back
    // to what it was, but the bold set inside remains.
    ctx->style = (uint16_t)((ctx->style & ~mask) | (saved & mask));
    return 0;
}

static int d_ul(output_context* ctx, out_scan* sc, int, const char* name)
{
    // Only the copy is advanced. For the form with a colon, d_style needs the original scanner,
    // because it reads the separator again itself.
    out_scan probe = *sc;
    out_arg a = out_next_arg(':', &probe);
    if (a.end || a.quoted) return 1;
    if (a.is_sep) return d_style(ctx, sc, (OUT_STY_UNDERLINE << 16) | OUT_STY_UNDERLINE, name);
    bool on = a.len == 2 && memcmp(a.s, "on", 2) == 0;
    bool off = a.len == 3 && memcmp(a.s, "off", 3) == 0;
    if ((!on && !off) || !out_rest_blank(&probe)) return 1;
    if (on) ctx->style |= OUT_STY_UNDERLINE;
    else ctx->style &= (uint16_t)~OUT_STY_UNDERLINE;
    return 0;
}

static int d_reset(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_rest_blank(sc)) return 1;
    // This replaces the whole style, so font, underline and script bits go as well as the colour.
    ctx->style = OUT_COL_TEXT;
    return 0;
}

// ---- graph-text fonts ----

static void set_face(output_context* ctx, const char* name)
{
    if (strcmp(ctx->face, name) == 0) return;
    snprintf(ctx->face, sizeof ctx->face, "%s", name);
    ctx->face_changed = 1;
}

// Without a colon the face stays in force. With one it applies to the text only, and the old name
// is saved in a local because set_face overwrites the one in the context.
static int face_directive(output_context* ctx, out_scan* sc, const char* face)
{
    out_arg a = out_next_arg(':', sc);
    if (a.end) {
        set_face(ctx, face);
        return 0;
    }
    if (!a.is_sep) return 1;
    char saved[OUT_NAME_MAX];
    strcpy(saved, ctx->face);
    // While this is set, both face directives are refused, so faces do not nest inside each
    // other's text.
    ctx->face_busy = 1;
    set_face(ctx, face);
    out_render_rest(ctx, sc);
    set_face(ctx, saved);
    ctx->face_busy = 0;
    return 0;
}

static int d_fontface(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!ctx->graph_text || ctx->face_busy) return 1;
    // The name is read like a link target, so a face name with blanks needs no quotes. An empty
    // name is refused.
    if (!out_link_target_arg(sc, ctx->target_buf) || !ctx->target_buf[0]) return 1;
    char face[OUT_TARGET_MAX];
    strcpy(face, ctx->target_buf);
    return face_directive(ctx, sc, face);
}

// {qvSans}, {qvSerif}, {qvMono}, {qvSymbol}: the face named like the directive.
static int d_face_named(output_context* ctx, out_scan* sc, int, const char* name)
{
    if (!ctx->graph_text || ctx->face_busy) return 1;
    return face_directive(ctx, sc, name);
}

// {sup} family (arg 1) and {sub} family (arg 0).
static int d_script(output_context* ctx, out_scan* sc, int arg, const char*)
{
    if (!ctx->graph_text) return 1;
    // Superscript and subscript exclude each other: turning one on clears the other.
    uint16_t bit = arg ? OUT_STY_SUPER : OUT_STY_SUB;
    uint16_t other = arg ? OUT_STY_SUB : OUT_STY_SUPER;
    out_arg a = out_next_arg(':', sc);
    if (a.is_sep) {
        uint16_t saved = ctx->style;
        ctx->style = (uint16_t)((ctx->style | bit) & ~other);
        out_render_rest(ctx, sc);
        // Both bits are restored, because setting one may have cleared the other. A {sub} inside
        // {sup:...} therefore ends with its own text, and the outer superscript returns.
        ctx->style = (uint16_t)((ctx->style & ~(bit | other)) | (saved & (bit | other)));
        return 0;
    }
    // No argument means the same as "on".
    bool on = a.end || (a.len == 2 && memcmp(a.s, "on", 2) == 0);
    bool off = !a.end && a.len == 3 && memcmp(a.s, "off", 3) == 0;
    if ((!on && !off) || a.quoted || !out_rest_blank(sc)) return 1;
    if (on) ctx->style = (uint16_t)((ctx->style | bit) & ~other);
    else ctx->style &= (uint16_t)~bit;
    return 0;
}

// ---- markers and expansions ----

static bool add_marker(output_context* ctx, const char* name, int n)
{
    if (ctx->marker_end + n + 2 > OUT_MARKER_LIST_MAX) return false;
    memcpy(ctx->markers + ctx->marker_end, name, (size_t)n);
    ctx->marker_end += n;
    ctx->markers[ctx->marker_end++] = '\0';
    ctx->markers[ctx->marker_end] = '\0';
    return true;
}

static int d_marker(output_context* ctx, out_scan* sc, int, const char*)
{
    // With no separator character, a marker name may contain colons. Names over 32 characters are
    // shortened, not refused.
    out_arg a = out_next_arg(0, sc);
    if (a.end || a.too_long || !out_rest_blank(sc) || a.len == 0) return 1;
    return add_marker(ctx, a.s, std::min(a.len, (int)MARKER_NAME_MAX)) ? 0 : 1;
}

static int d_newpage(output_context* ctx, out_scan* sc, int, const char*)
{
    if (!out_rest_blank(sc)) return 1;
    // A page break is kept as a marker whose name is a single form feed, so it shares the marker
    // list and its space limit.
    return add_marker(ctx, "\f", 1) ? 0 : 1;
}


static int d_ccl(output_context* ctx, out_scan* sc, int, const char*)
{
    out_arg a = out_next_arg(0, sc);
    if (a.end || a.len > CCL_NAME_MAX || !out_rest_blank(sc)) return 1;
    char name[CCL_NAME_MAX + 1];
    memcpy(name, a.s, (size_t)a.len);
    name[a.len] = '\0';
    char value[512];
    value[0] = '\0';
    // The value starts out empty, so a missing hook or an empty value shows nothing and is still
    // accepted.
    if (g_out_hooks.ccl_value) g_out_hooks.ccl_value(value, (int)sizeof value, name);
    int n = (int)strlen(value);
    // The value goes straight to layout and not through the renderer, so braces in it are not
    // taken as directives.
    if (n > 0) out_layout_text(value, ctx, value + n);
    return 0;
}

static int d_findalias(output_context* ctx, out_scan* sc, int, const char*)
{
    out_arg a = out_next_arg(0, sc);
    if (a.end || a.too_long || !out_rest_blank(sc)) return 1;
    char name[TOKEN_LIMIT + 1];
    memcpy(name, a.s, (size_t)a.len);
    name[a.len] = '\0';
    char alias[ALIAS_MAX];
    alias[0] = '\0';
    // Unlike {ccl}, a missing hook or a nonzero result makes the directive fail. The text that
    // comes back is rendered, so an alias may contain directives.
    if (!g_out_hooks.qmrk_alias || g_out_hooks.qmrk_alias(name, alias) != 0) return 1;
    alias[ALIAS_MAX - 1] = '\0';
    out_render_str(ctx, alias);
    return 0;
}

// The arg of the table rows for d_expand is an index into this array, so its order must match
// those rows. The strings are QMRK text and are rendered, not printed as they stand.
static const char* const EXPANSIONS[] = {
    "[{it:{help datatypes:type}}]",        // 0 {dtype}
    "[{it:{help if}}] [{it:{help in}}]",   // 1 {ifin}
    "[{it:{help weight}}]",                // 2 {weight}
};

static int d_expand(output_context* ctx, out_scan* sc, int arg, const char*)
{
    if (!out_rest_blank(sc)) return 1;
    out_render_str(ctx, EXPANSIONS[arg]);
    return 0;
}

// Indexed by the arg of the d_vartopic rows, so entries must not be reordered on their own.
static const char* const VAR_TOPICS[] = {"depvar", "depvarlist", "indepvars", "newvar",
                                         "varname", "varlist"};

// {depvar} and its relatives: arg indexes VAR_TOPICS.
static int d_vartopic(output_context* ctx, out_scan* sc, int arg, const char*)
{
    const char* topic = VAR_TOPICS[arg];
    out_arg a = out_next_arg(':', sc);
    std::string s = "{it:{help ";
    s += topic;
    if (a.end) {
        s += "}}";
    } else if (a.is_sep) {
        // Text after the colon is added to the displayed name, while the link still goes to the
        // plain topic. "{varlist:_1}" becomes "{it:{help varlist:varlist_1}}".
        s += ":";
        s += topic;
        s.append(sc->p, (size_t)(sc->end - sc->p));
        s += "}}";
    } else {
        return 1;
    }
    out_render_buffer(ctx, s.data(), (int)s.size());
    return 0;
}

// ---- the directive table ----

typedef int (*directive_fn)(output_context* ctx, out_scan* sc, int arg, const char* name);

// One directive name and its handler.
struct directive_row {
    const char* name;  // the name as typed
    directive_fn fn;   // its handler
    int arg;           // the handler's fixed argument
};

// These pack a handler's settings into the single arg of a row. d_style and d_pfixed take theirs
// apart by shifting. LINK only joins its two parts with a bitwise OR, so their bits must not
// overlap.
#define STYLE(mask, value) (((int)(mask) << 16) | (int)(value))
#define PFIX(a, b) (((int)(a) << 8) | (int)(b))
#define LINK(kind, how) ((int)(kind) | (int)(how))

// Each accepted name and its handler; synonyms are separate rows with the same handler and arg.
// Row order does not matter for lookup, but a name must be shorter than NAME_LIMIT to be
// reachable, and of two equal names the first row would win.
static const directive_row g_directives[] = {
    {"asis", d_asis, 0},
    {"q6hlp", d_q6hlp, 0},
    {"p", d_p, 0},
    {"pstd", d_pfixed, PFIX(4, 4)},
    {"psee", d_pfixed, PFIX(4, 13)},
    {"phang", d_pfixed, PFIX(4, 8)},
    {"pmore", d_pfixed, PFIX(8, 8)},
    {"pin", d_pfixed, PFIX(8, 8)},
    {"phang2", d_pfixed, PFIX(8, 12)},
    {"pmore2", d_pfixed, PFIX(12, 12)},
    {"pin2", d_pfixed, PFIX(12, 12)},
    {"phang3", d_pfixed, PFIX(12, 16)},
    {"pmore3", d_pfixed, PFIX(16, 16)},
    {"pin3", d_pfixed, PFIX(16, 16)},
    {"p_end", d_p_end, 0},
    {"break", d_break, 0},
    {"...", d_continue, 0},
    {".-", d_rule_line, 0},
    {"*", d_comment, 0},
    {"col", d_col, 0},
    {"space", d_space, 0},
    {"tab", d_tab, 0},
    {"hline", d_hline, 0},
    {"dup", d_dup, 0},
    {"center", d_center, 0},
    {"centre", d_center, 0},
    {"rcenter", d_center, 1},
    {"rcentre", d_center, 1},
    {"right", d_right, 0},
    {"ralign", d_align, 0},
    {"lalign", d_align, 1},
    {"bind", d_bind, 0},
    {"title", d_title, 0},
    {"p2colset", d_p2colset, 0},
    {"p2colreset", d_p2colreset, 0},
    {"p2col", d_p2col, 0},
    {"p2coldent", d_p2col, 1},
    {"p2line", d_p2line, 0},
    {"p2linedent", d_p2line, 1},
    {"synoptline", d_p2line, 1},
    {"synoptset", d_synoptset, 0},
    {"synopt", d_p2col, 0},
    {"synopthdr", d_synopthdr, 0},
    {"syntab", d_syntab, 0},
    {"res", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_RESULT)},
    {"result", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_RESULT)},
    {"ye", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_RESULT)},
    {"yellow", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_RESULT)},
    {"txt", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_TEXT)},
    {"text", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_TEXT)},
    {"gr", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_TEXT)},
    {"green", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_TEXT)},
    {"err", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_ERROR)},
    {"error", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_ERROR)},
    {"re", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_ERROR)},
    {"red", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_ERROR)},
    {"inp", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_INPUT)},
    {"input", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_INPUT)},
    {"com", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_INPUT)},
    {"command", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_INPUT)},
    {"wh", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_INPUT)},
    {"white", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_INPUT)},
    {"hi", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_HILITE)},
    {"hilite", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_HILITE)},
    {"cmd", d_style, STYLE(OUT_STY_COLOUR, OUT_COL_HILITE)},
    {"bf", d_style, STYLE(OUT_STY_FONT, OUT_STY_BOLD)},
    {"it", d_style, STYLE(OUT_STY_FONT, OUT_STY_ITALIC)},
    {"sf", d_style, STYLE(OUT_STY_FONT, 0)},
    {"rm", d_style, STYLE(OUT_STY_FONT, 0)},
    {"ul", d_ul, 0},
    {"reset", d_reset, 0},
    {"fontface", d_fontface, 0},
    {"qvSans", d_face_named, 0},
    {"qvSerif", d_face_named, 0},
    {"qvMono", d_face_named, 0},
    {"qvSymbol", d_face_named, 0},
    {"sup", d_script, 1},
    {"super", d_script, 1},
    {"superscript", d_script, 1},
    {"sub", d_script, 0},
    {"subscript", d_script, 0},
    {"marker", d_marker, 0},
    {"newpage", d_newpage, 0},
    {"ccl", d_ccl, 0},
    {"findalias", d_findalias, 0},
    {"dtype", d_expand, 0},
    {"ifin", d_expand, 1},
    {"weight", d_expand, 2},
    {"depvar", d_vartopic, 0},
    {"depvars", d_vartopic, 1},
    {"depvarlist", d_vartopic, 1},
    {"indepvars", d_vartopic, 2},
    {"newvar", d_vartopic, 3},
    {"var", d_vartopic, 4},
    {"varname", d_vartopic, 4},
    {"vars", d_vartopic, 5},
    {"varlist", d_vartopic, 5},
    // Links, notifications, characters and syntax diagrams (qmrk_links.cpp).
    {"ado_d", out_dir_link, LINK(OUT_LINK_ADO_D, OUT_TARGET_NONE)},
    {"asdialog", out_dir_link, LINK(OUT_LINK_ADO_D, OUT_TARGET_NONE)},
    {"cdialog", out_dir_link, LINK(OUT_LINK_HELP_D, OUT_TARGET_NONE)},
    {"help_d", out_dir_link, LINK(OUT_LINK_HELP_D, OUT_TARGET_NONE)},
    {"net_d", out_dir_link, LINK(OUT_LINK_NET_D, OUT_TARGET_NONE)},
    {"nsdialog", out_dir_link, LINK(OUT_LINK_NET_D, OUT_TARGET_NONE)},
    {"netfrom_d", out_dir_link, LINK(OUT_LINK_NETFROM_D, OUT_TARGET_NONE)},
    {"nfdialog", out_dir_link, LINK(OUT_LINK_NETFROM_D, OUT_TARGET_NONE)},
    {"sdialog", out_dir_link, LINK(OUT_LINK_SEARCH_D, OUT_TARGET_NONE)},
    {"search_d", out_dir_link, LINK(OUT_LINK_SEARCH_D, OUT_TARGET_NONE)},
    {"update_d", out_dir_link, LINK(OUT_LINK_UPDATE_D, OUT_TARGET_NONE)},
    {"ufdialog", out_dir_link, LINK(OUT_LINK_UPDATE_D, OUT_TARGET_NONE)},
    {"vdialog", out_dir_link, LINK(OUT_LINK_VIEW_D, OUT_TARGET_NONE)},
    {"view_d", out_dir_link, LINK(OUT_LINK_VIEW_D, OUT_TARGET_NONE)},
    {"clearmore", out_dir_link, LINK(OUT_LINK_CLEARMORE, OUT_TARGET_NONE)},
    {"browse", out_dir_link, LINK(OUT_LINK_BROWSE, OUT_TARGET_REQUIRED)},
    {"adorm", out_dir_link, LINK(OUT_LINK_ADORM, OUT_TARGET_REQUIRED)},
    {"back", out_dir_link, LINK(OUT_LINK_BACK, OUT_TARGET_NONE)},
    {"help", out_dir_link, LINK(OUT_LINK_HELP, OUT_TARGET_REQUIRED)},
    {"helpb", out_dir_link, LINK(OUT_LINK_HELP, OUT_TARGET_REQUIRED | OUT_LINK_BOLD)},
    {"search", out_dir_link, LINK(OUT_LINK_SEARCH, OUT_TARGET_REQUIRED)},
    {"net", out_dir_link, LINK(OUT_LINK_NET, OUT_TARGET_REQUIRED)},
    {"ado", out_dir_link, LINK(OUT_LINK_ADO, OUT_TARGET_REQUIRED)},
    {"update", out_dir_link, LINK(OUT_LINK_UPDATE, OUT_TARGET_OPTIONAL)},
    {"rnethelp", out_dir_link, LINK(OUT_LINK_RNETHELP, OUT_TARGET_REQUIRED)},
    {"view", out_dir_link, LINK(OUT_LINK_VIEW, OUT_TARGET_REQUIRED)},
    {"news", out_dir_link, LINK(OUT_LINK_NEWS, OUT_TARGET_NONE)},
    {"orvex", out_dir_link, LINK(0, OUT_TARGET_REQUIRED | OUT_LINK_KIND_ORVEX)},
    {"vimacmd", out_dir_link, LINK(0, OUT_TARGET_REQUIRED | OUT_LINK_KIND_VIMACMD)},
    {"dialog", out_dir_link, LINK(OUT_LINK_DIALOG, OUT_TARGET_REQUIRED)},
    {"netpref_d", out_dir_link, LINK(OUT_LINK_NETPREF_D, OUT_TARGET_NONE)},
    {"manpage", out_dir_link, LINK(OUT_LINK_MANPAGE, OUT_TARGET_REQUIRED)},
    {"mansection", out_dir_link, LINK(OUT_LINK_MANSECTION, OUT_TARGET_REQUIRED)},
    {"viewerdialog", out_dir_viewer, OUT_EV_VIEWER_DIALOG},
    {"viewerjumpto", out_dir_viewer, OUT_EV_VIEWER_JUMPTO},
    {"vieweralsosee", out_dir_viewer, OUT_EV_VIEWER_ALSOSEE},
    {"c", out_dir_char, 0},
    {"char", out_dir_char, 0},
    {"cmdab", out_dir_cmdab, 0},
    {"opt", out_dir_opt, 0},
    {"opth", out_dir_opt, 1},
    {"manhelp", out_dir_manhelp, 0},
    {"manhelpi", out_dir_manhelp, 1},
    {"manlink", out_dir_manlink, 0},
    {"manlinki", out_dir_manlink, 1},
    {"dlgtab", out_dir_dlgtab, 0},
};

#undef STYLE
#undef PFIX
#undef LINK

// Directive names hashed into an open-addressing table built at the first lookup:
// every brace of every print is looked up, so this stays off string compares.
enum { LOOKUP_SLOTS = 512 };

// This is the 32-bit FNV-1a hash. It takes a length because the name being looked up need not end
// in a NUL, and unsigned arithmetic makes the overflow in the product wrap.
static unsigned name_hash(const char* name, int len)
{
    unsigned h = 2166136261u;
    for (int i = 0; i < len; i++) h = (h ^ (unsigned char)name[i]) * 16777619u;
    return h;
}

// Finds the row for a name of len characters, or returns null. Names are matched exactly, upper
// and lower case included. The slots hold pointers into g_directives, so nothing is copied or
// freed.
static const directive_row* lookup(const char* name, int len)
{
    static const directive_row* slots[LOOKUP_SLOTS];
    static bool built = false;
    if (!built) {
        for (const directive_row& d : g_directives) {
            // A taken slot sends the row on to the next free one, wrapping at the end. The table
            // must stay larger than the number of rows, since both this search and the one below
            // stop only at an empty slot or a match.
            unsigned i = name_hash(d.name, (int)strlen(d.name)) % LOOKUP_SLOTS;
            while (slots[i]) i = (i + 1) % LOOKUP_SLOTS;
            slots[i] = &d;
        }
        built = true;
    }
    for (unsigned i = name_hash(name, len) % LOOKUP_SLOTS; slots[i]; i = (i + 1) % LOOKUP_SLOTS) {
        const char* n = slots[i]->name;
        // The table name's own length is compared first, so no byte past its
        // end is read, whatever bytes (a NUL among them) the candidate holds.
        if (n[0] == name[0] && strnlen(n, (size_t)len + 1) == (size_t)len && memcmp(n, name, (size_t)len) == 0)
            return slots[i];
    }
    return nullptr;
}

// Applies one directive, given the text between its braces. It splits off the name, finds the
// handler and gives it a scanner on the rest. Returns 0 if the directive was applied and 1 if it
// is empty, unknown or badly formed. Handlers use the same two values, so their result is passed
// on unchanged.
int out_apply_directive(const char* first, const char* last, output_context* ctx)
{
    const char* p = first;
    while (p < last && *p == ' ') p++;
    if (p == last) return 1;
    const char* n0 = p;
    while (p < last && *p != ':' && *p != ' ') p++;
    int nlen = (int)(p - n0);
    // This bounds the copy into name below. A leading question mark is still included in the
    // length here, so it uses up one of the 14 characters.
    if (nlen == 0 || nlen >= NAME_LIMIT) return 1;
    // A name holding a NUL byte (read from a damaged file) names no directive.
    if (memchr(n0, '\0', (size_t)nlen)) return 1;
    // A leading question mark makes the directive optional. The mark is dropped, and a known name
    // then runs as usual, with errors from its handler still reported.
    bool optional = *n0 == '?';
    if (optional) {
        n0++;
        nlen--;
        if (nlen == 0) return 1;
    }
    char name[NAME_LIMIT + 1];
    memcpy(name, n0, (size_t)nlen);
    name[nlen] = '\0';
    // The scanner starts on the character that ended the name, so for "{bf:text}" the handler's
    // first argument is the colon.
    out_scan sc{p, last};
    // Names that begin with an ampersand are symbols and go to their own handler without a table
    // lookup.
    if (name[0] == '&') return out_dir_symbol(ctx, &sc, 0, name);
    const directive_row* d = lookup(name, nlen);
    if (d) return d->fn(ctx, &sc, d->arg, name);
    if (!optional) return 1;
    // An optional directive this renderer does not know shows its text, if any.
    for (;;) {
        // Arguments before the colon are skipped. "{?foo 3:text}" shows "text" if foo is unknown,
        // and "{?foo 3}" shows nothing; both count as applied. Each pass takes at least one
        // character or reaches the end, so the loop finishes.
        out_arg a = out_next_arg(':', &sc);
        if (a.end) return 0;
        if (a.is_sep) {
            out_render_rest(ctx, &sc);
            return 0;
        }
    }
}
