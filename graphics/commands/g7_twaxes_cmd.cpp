// The key options of twoway old-style graphs, their default keys, and the
// whole-graph and cell decorations.
#include "graphics/commands/g7_twaxes_cmd.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/render/oldgraph/g7_points.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"

namespace {

// Gives the record of an absent key: present is 0, the pen is 1, and the pattern "X" is the one
// g7_tw_key_text also writes for a connect code of none.
void key_clear(g7_key* key)
{
    std::memset(key, 0, sizeof *key);
    key->symbol = G7_KEY_NO_SYMBOL;
    key->pen = 1;
    std::snprintf(key->pattern, sizeof key->pattern, "X");
}

// The text inside the parentheses that open at *p (moved past the close);
// nested parentheses are kept: 0, or -1 when they do not close.
int paren_body(const char** p, char* out, int size)
{
    if (**p != '(') return -1;
    const char* s = *p + 1;
    int depth = 1;
    const char* q = s;
    for (; *q; q++) {
        // For "(a(b)c) x" the depth goes 1, 2, 1, 0 and q stops at the second close, which leaves
        // "a(b)c" as the text.
        if (*q == '(') depth++;
        else if (*q == ')' && --depth == 0) break;
    }
    // On failure *p stays where it was.
    if (!*q) return -1;
    const int len = (int)(q - s);
    // A text that does not fit with its closing zero is refused, not cut.
    if (len >= size) return -1;
    std::memcpy(out, s, (size_t)len);
    out[len] = 0;
    *p = q + 1;
    return 0;
}

// Whether variable i shows a marker, a text or a connecting line. Spike and capped connections do
// not count as lines here, so such a variable needs a marker to get a default key.
int drawn(const g7_twoway_opts* opts, int i)
{
    const int code = opts->connects[i].code;
    return opts->symbols[i].code != G7_KEY_NO_SYMBOL || opts->symbols[i].is_text ||
           (code != G7_CONNECT_NONE && code != G7_CONNECT_SPIKE && code != G7_CONNECT_CAPPED);
}

}  // namespace

// The message class is global, so the old one is put back after printing. Callers return the
// result directly.
int g7_option_error(const char* name)
{
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_printf("error in option %s()\n", name);
    out_msg_class = saved;
    return RC_SYNTAX;
}

// Takes one item per turn, either a quoted text or a word with its parentheses. The first letter
// of the word decides, so s(), sym() and symbol() are read alike. The record is cleared first and
// present is left at 0; on an error the items already read stay in it.
int g7_tw_key_text(g7_key* key, const char* text, const char* name)
{
    key_clear(key);
    int seen_c = 0, seen_s = 0, seen_p = 0, seen_text = 0;
    const char* p = text;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        if (*p == '"') {
            const char* close = std::strchr(p + 1, '"');
            // The counter is tested before it goes up, so the first text passes and a second one
            // fails, as does a missing close quote.
            if (!close || seen_text++) return g7_option_error(name);
            int len = (int)(close - p - 1);
            if (len > G7_KEY_TEXT_CHARS) len = G7_KEY_TEXT_CHARS;
            std::memcpy(key->text, p + 1, (size_t)len);
            key->text[len] = 0;
            p = close + 1;
            continue;
        }
        const char letter = *p;
        if (!std::isalpha((unsigned char)letter)) return g7_option_error(name);
        while (std::isalnum((unsigned char)*p) || *p == '_') p++;
        char body[200];
        // The parenthesis must follow the word at once; a blank between them is an error.
        if (paren_body(&p, body, sizeof body)) return g7_option_error(name);
        if (letter == 'c') {
            if (seen_c++) return g7_option_error(name);
            g7_connect c;
            int bands = 0;
            if (g7_connect_codes(&c, body, 1, 1, &bands)) return g7_option_error(name);
            std::snprintf(key->pattern, sizeof key->pattern, "%s", c.code == G7_CONNECT_NONE ? "X" : c.pattern);
        } else if (letter == 's') {
            if (seen_s++) return g7_option_error(name);
            g7_symbol s;
            if (g7_symbol_codes(&s, body, 1, 1)) return g7_option_error(name);
            // A text marker has no symbol code to show, so the key stays without a symbol.
            key->symbol = s.is_text ? G7_KEY_NO_SYMBOL : s.code;
        } else if (letter == 'p') {
            // Exactly one digit is taken: "3" gives pen 3, while "12" and an empty p() are errors.
            if (seen_p++ || !std::isdigit((unsigned char)body[0]) || body[1]) return g7_option_error(name);
            key->pen = body[0] - '0';
        } else {
            return g7_option_error(name);
        }
    }
    return 0;
}

int g7_tw_key_option(g7_key* key, const char* name)
{
    char text[200];
    text[0] = 0;
    parse_opt_text_short(4, name, &g_tok, &g_parse, text, sizeof text);
    // Cleared before the test for blanks, so that an absent option still leaves a complete, absent
    // key.
    key_clear(key);
    const char* p = text;
    while (*p == ' ') p++;
    if (!*p) return 0;
    if (const int rc = g7_tw_key_text(key, text, name)) return rc;
    // Set last, because g7_tw_key_text clears the whole record.
    key->present = 1;
    return 0;
}

void g7_tw_default_keys(g7_twoway_opts* opts)
{
    // One key given by option suppresses all the defaults.
    for (const g7_key& k : opts->keys)
        if (k.present) return;
    int n = 0;
    for (int i = 0; i < opts->ny && i < G7_TW_VARS && n < G7_TW_KEYS; i++) {
        if (opts->pens[i] == 0 || !drawn(opts, i)) continue;
        char text[G7_KEY_TEXT_CHARS + 1];
        g7_var_label_ts(i, G7_KEY_TEXT_CHARS, text);
        if (text[0] == '_' && text[1] == '_') continue;
        // n moves on only for a variable that gets a key, so the entries stay contiguous: when
        // variable 0 is skipped, variable 1 takes keys[0].
        g7_key& key = opts->keys[n++];
        key_clear(&key);
        key.present = 1;
        key.pen = opts->pens[i];
        if (!opts->symbols[i].is_text) key.symbol = opts->symbols[i].code;
        const int code = opts->connects[i].code;
        // Otherwise the pattern "X" from key_clear stands.
        if (code != G7_CONNECT_NONE && code != G7_CONNECT_SPIKE && code != G7_CONNECT_CAPPED)
            std::snprintf(key.pattern, sizeof key.pattern, "%s", opts->connects[i].pattern);
        std::snprintf(key.text, sizeof key.text, "%s", text);
    }
}

// With whole set this prepares and draws titles and keys before the axes; for a by() cell only the
// axes remain. The scales in opts must already suit the range being drawn, except for the whole
// graph under Rescale, whose scales are computed cell by cell later.
int g7_tw_decorate(g7_twoway_opts* opts, const g7_layout* layout, int whole)
{
    int mode;
    if (whole) {
        // One group counts as a single graph even when Rescale is set.
        mode = opts->groups <= 1 ? G7_TW_SINGLE : opts->Rescale ? G7_TW_WHOLE_RESCALE : G7_TW_WHOLE;
        char* b1 = opts->titles.text[g7_title_index(G7_BOTTOM, 0)];
        if (opts->by_var && !b1[0]) {
            char label[51];
            g7_var_label(opts->by_var, label, 50);
            std::snprintf(b1, G7_TITLE_BYTES, "Graphs by %s", label);
        }
        g7_place_titles(&opts->titles, layout);
        // A top title stops the default keys only; keys given by option are still drawn by
        // g7_tw_keys.
        if (!opts->single && !opts->titles.text[g7_title_index(G7_TOP, 0)][0] &&
            !opts->titles.text[g7_title_index(G7_TOP, 1)][0])
            g7_tw_default_keys(opts);
        g7_tw_keys(opts, layout);
        if (mode == G7_TW_SINGLE) std::memset(opts->outside, 1, sizeof opts->outside);
    } else {
        mode = opts->Rescale ? G7_TW_CELL_RESCALE : G7_TW_CELL;
    }
    // With a border, an unused top or right side is handed to the bottom or left axis as its
    // mirror side; -1 means no mirror. The rug turns this off.
    const int mirror = opts->axis_mode == G7_AXIS_BORDER && !opts->rug;
    g7_tw_axis(opts, layout, G7_BOTTOM, mirror && !opts->axes[G7_TOP].used ? G7_TOP : -1, mode);
    g7_tw_axis(opts, layout, G7_TOP, -1, mode);
    // With more than two y scales neither side axis is drawn.
    if (opts->nscales <= 2) {
        g7_tw_axis(opts, layout, G7_LEFT, mirror && !opts->axes[G7_RIGHT].used ? G7_RIGHT : -1, mode);
        g7_tw_axis(opts, layout, G7_RIGHT, -1, mode);
    }
    return g_break.pending;
}
