// The old help format: lines with "^highlight^" spans, "@target!text@" links and
// "." rule lines. Text is assembled into whole lines (in the carry buffer) and each
// complete line is formatted, emitted and a new line begun.
#include <cstring>
#include <string>

#include "kernel/output/qmrk_render.h"

enum { OLDHELP_LINE_MAX = OUT_CARRY_MAX - 1, PREFIX_MAX = 14, TAB_STOP = 8 };

// Link prefixes of "@prefix:target!text@" and their kinds.
struct oldhelp_prefix {
    const char* name;   // the prefix before ":"
    uint8_t kind;       // link kind
    uint8_t no_target;  // 1: "!" must follow the ":" at once
};

static const oldhelp_prefix PREFIXES[] = {
    {"http", OUT_LINK_BROWSE, 0},      {"browser", OUT_LINK_BROWSE, 0},
    {"web", OUT_LINK_BROWSE, 0},       {"search", OUT_LINK_SEARCH, 0},
    {"back", OUT_LINK_BACK, 1},        {"net", OUT_LINK_NET, 0},
    {"netfrom", OUT_LINK_NETFROM_D, 1}, {"nsdialog", OUT_LINK_NET_D, 1},
    {"sdialog", OUT_LINK_SEARCH_D, 1}, {"ado", OUT_LINK_ADO, 0},
    {"adosearch", OUT_LINK_ADO_D, 1},  {"cdialog", OUT_LINK_HELP_D, 1},
    {"vdialog", OUT_LINK_VIEW_D, 1},   {"update", OUT_LINK_UPDATE, 0},
    {"adorm", OUT_LINK_ADORM, 0},      {"rnethelp", OUT_LINK_RNETHELP, 0},
    {"updatebox", OUT_LINK_UPDATE_D, 1},
};

// Plain text with tabs expanded to the next multiple of 8 columns.
static void oh_plain(output_context* ctx, const char* s, int n)
{
    while (n > 0) {
        const char* tab = (const char*)memchr(s, '\t', (size_t)n);
        int k = tab ? (int)(tab - s) : n;
        out_place_text(ctx, s, k);
        if (!tab) return;
        out_place_repeat(ctx, ' ', TAB_STOP - ctx->column % TAB_STOP, ctx->style);
        s += k + 1;
        n -= k + 1;
    }
}

static void oh_format(output_context* ctx, const char* s, int n);

static std::string skip_blanks(const std::string& s)
{
    size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

// An "@...@" span; false when it must show literally.
static bool oh_link(output_context* ctx, const char* s, int n)
{
    if (ctx->link_state == 2) return false;
    std::string span(s, (size_t)n), target, shown;
    int kind = OUT_LINK_HELP;
    bool need_target = true;
    size_t bang = span.find('!');
    if (bang == std::string::npos) {
        target = shown = span;
        if (span.compare(0, 5, "http:") == 0) kind = OUT_LINK_BROWSE;
    } else {
        std::string left = span.substr(0, bang);
        shown = span.substr(bang + 1);
        size_t colon = left.find(':');
        if (colon != std::string::npos && colon <= PREFIX_MAX) {
            std::string prefix = left.substr(0, colon);
            const oldhelp_prefix* found = nullptr;
            for (const oldhelp_prefix& p : PREFIXES)
                if (prefix == p.name) found = &p;
            if (!found) return false;
            kind = found->kind;
            target = prefix == "http" ? left : left.substr(colon + 1);
            if (found->no_target) {
                if (colon + 1 != left.size()) return false;
                need_target = false;
            }
        } else {
            target = left;
        }
    }
    target = skip_blanks(target);
    shown = skip_blanks(shown);
    if (shown.empty() || (need_target && target.empty()) || target.size() > 254) return false;
    if (out_link_begin(ctx, kind, target.c_str())) return false;
    ctx->link_state = 2;
    uint16_t saved = ctx->style;
    ctx->style = (uint16_t)((ctx->style & ~OUT_STY_COLOUR) | OUT_COL_LINK);
    oh_format(ctx, shown.data(), (int)shown.size());
    ctx->style = saved;
    out_link_end(ctx);
    return true;
}

// Text of a line (or a span): "^" and "@" spans, each closed by the next single
// (not doubled) delimiter of the same kind; a doubled delimiter shows one.
static void oh_format(output_context* ctx, const char* s, int n)
{
    int i = 0;
    while (i < n) {
        int p = i;
        while (p < n - 1 && s[p] != '^' && s[p] != '@') p++;
        if (p >= n - 1) {
            oh_plain(ctx, s + i, n - i);
            return;
        }
        oh_plain(ctx, s + i, p - i);
        char c = s[p];
        if (s[p + 1] == c) {
            oh_plain(ctx, &c, 1);
            i = p + 2;
            continue;
        }
        int q = p + 1;
        while (q < n) {
            if (s[q] == c) {
                if (q + 1 < n && s[q + 1] == c) {
                    q += 2;
                    continue;
                }
                break;
            }
            q++;
        }
        if (q >= n) {
            oh_plain(ctx, &c, 1);  // never closed: the delimiter shows as typed
            i = p + 1;
            continue;
        }
        if (c == '^') {
            uint16_t saved = ctx->style;
            ctx->style = (uint16_t)((ctx->style & ~OUT_STY_COLOUR) | OUT_COL_HILITE);
            oh_format(ctx, s + p + 1, q - p - 1);
            ctx->style = saved;
        } else if (!oh_link(ctx, s + p + 1, q - p - 1)) {
            oh_plain(ctx, s + p, q - p + 1);
        }
        i = q + 1;
    }
}

static bool only_blanks(const char* s, int n)
{
    for (int i = 0; i < n; i++)
        if (s[i] != ' ' && s[i] != '\t') return false;
    return true;
}

// One complete line (without its line feed): formatted, emitted, a new line begun.
static void oh_line(output_context* ctx, const char* s, int n)
{
    if (n > 0 && s[0] == '.') {
        int i = 1;
        while (i < n && (s[i] == ' ' || s[i] == '\t')) i++;
        if (i == n) {
            out_emit_line(ctx);
            out_line_begin(ctx, 0);
            return;
        }
        if (s[i] == '-' && only_blanks(s + i + 1, n - i - 1)) {
            out_place_repeat(ctx, '-', ctx->width, (uint16_t)(ctx->style | OUT_STY_DRAW));
            out_emit_line(ctx);
            out_line_begin(ctx, 0);
            return;
        }
    }
    oh_format(ctx, s, n);
    out_emit_line(ctx);
    out_line_begin(ctx, 0);
}

void out_render_oldhelp(output_context* ctx, const char* text, int len)
{
    if (ctx->drop_first_lf) {
        ctx->drop_first_lf = 0;
        if (text[0] == '\n') {
            text++;
            len--;
        }
    }
    while (len > 0) {
        const char* nl = (const char*)memchr(text, '\n', (size_t)len);
        int seg = nl ? (int)(nl - text) : len;
        // Lines longer than the carry buffer are cut into lines of their own.
        while (ctx->carry_len + seg > OLDHELP_LINE_MAX) {
            int k = OLDHELP_LINE_MAX - ctx->carry_len;
            memcpy(ctx->carry + ctx->carry_len, text, (size_t)k);
            oh_line(ctx, ctx->carry, OLDHELP_LINE_MAX);
            ctx->carry_len = 0;
            text += k;
            len -= k;
            seg -= k;
        }
        memcpy(ctx->carry + ctx->carry_len, text, (size_t)seg);
        ctx->carry_len += seg;
        text += seg;
        len -= seg;
        if (!nl) return;
        int n = ctx->carry_len;
        ctx->carry_len = 0;
        oh_line(ctx, ctx->carry, n);
        text++;
        len--;
    }
}
