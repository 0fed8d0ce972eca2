// Option readers shared by the old-graph commands.
#include "graphics/commands/g7_opts_cmd.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "graphics/commands/gdi.h"
#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/numfmt.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Puts the same box text into an r() macro and a global macro. If the r() macro fails, the global
// one is left as it was.
int g7_set_box(const g7_region* region, const char* rname, const char* global)
{
    char text[G7_BOX_TEXT_BYTES];
    g7_region_text(region, text, sizeof text);
    if (const int rc = res_set_r_macro(rname, text, RES_VISIBLE)) return rc;
    return macro_set(global, text);
}

}  // namespace

// Without exactly one number for the option the function returns 0 and leaves *value alone, so the
// caller's default stands.
int graph7_parse_size_opt(const char* name, double* value)
{
    double v = 0;
    if (parse_opt_numbers(&g_tok, &g_parse, name, 4, &v, 1, 1) != 1) return 0;
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused as
    // well.
    if (!(v >= .5 && v <= 20)) {
        // The message class is global output state, so it is restored after the error text.
        const uint8_t saved = out_msg_class;
        out_msg_class = OUT_ERROR;
        out_printf("%s() must be between .5 and 20.0\n", name);
        out_msg_class = saved;
        return RC_SYNTAX;
    }
    *value = v;
    return 0;
}

// Returns a syntax error silently and leaves the message to the caller. *given becomes 1 just when
// a full set of numbers was accepted, and callers set up a default region otherwise.
int g7_bbox_option(g7_region* region, g7_region* note, int* given)
{
    *given = 0;
    // The option without numbers is no box: it is accepted, but *given stays 0.
    if (parse_opt_flag(&g_tok, &g_parse, "bbox", 4, -1) != -1) return g_break.pending;
    double v[G7_BOX_VALUES];
    const int n = parse_opt_numbers(&g_tok, &g_parse, "bbox", 4, v, G7_BOX_VALUES, 1);
    if (n == 0) return g_break.pending;  // absent, or malformed (reported later)
    if (n < G7_BOX_VALUES) return RC_SYNTAX;
    if (g7_bbox_split(v, region, note)) return RC_SYNTAX;
    *given = 1;
    return g_break.pending;
}

int g7_set_gbox(const g7_region* region) { return g7_set_box(region, "gbox", "S_G1"); }

int g7_set_dbox(const g7_region* region) { return g7_set_box(region, "dbox", "S_G2"); }

// Shared size state: graph7_parse_sizes sets it and g7_graph_begin_if_closed passes it on when it
// opens a graph.
graph7_size_state g_graph7_size = {6, 4};

int graph7_parse_sizes()
{
    // Reset first, so a size given to an earlier command doesn't carry over to one that names
    // none.
    g_graph7_size.ysize = 4;
    g_graph7_size.xsize = 6;
    if (const int rc = graph7_parse_size_opt("ysize", &g_graph7_size.ysize)) return rc;
    return graph7_parse_size_opt("xsize", &g_graph7_size.xsize);
}

int g7_parse_titles(g7_titles* titles)
{
    // The letters follow the numbering of the G7 side constants, because s serves both as an index
    // here and as the side of the title slot. The names come out as t1title, t2title, l1title and
    // so on.
    static const char sides[] = "tlbr";
    for (int s = 0; s < G7_SIDES; s++) {
        for (int j = 0; j < 2; j++) {
            char name[8];
            std::snprintf(name, sizeof name, "%c%dtitle", sides[s], j + 1);
            parse_opt_text_short(2, name, &g_tok, &g_parse, titles->text[g7_title_index(s, j)],
                                 G7_TITLE_BYTES);
        }
    }
    char title[G7_TITLE_BYTES];
    parse_opt_text_short(2, "title", &g_tok, &g_parse, title, G7_TITLE_BYTES);
    // title() goes to the same slot as b1title() and wins when both are given; an empty one leaves
    // b1title() in place.
    if (title[0]) std::memcpy(titles->text[g7_title_index(G7_BOTTOM, 0)], title, sizeof title);
    return 0;
}

// Fills pens with defaults and then overwrites as many as the option has digits: pen(5) for three
// variables gives 5, 3, 4.
int g7_parse_pen(int32_t* pens, int n, int min)
{
    // The defaults run 2, 3, up to 9, then 1 for the ninth entry, and start again at 2.
    for (int j = 0; j < n; j++) pens[j] = (j + 1) % 9 + 1;
    char text[256];
    if (n > 255) n = 255;
    // The size n + 1 holds the text to n digits, which keeps the loop below inside pens; n was
    // capped to fit the buffer.
    parse_opt_text_short(min, "pen", &g_tok, &g_parse, text, n + 1);
    for (int j = 0; text[j]; j++) {
        if (!std::isdigit((unsigned char)text[j])) return rc_message(RC_SYNTAX);
        pens[j] = text[j] - '0';
    }
    return 0;
}

// Digits 1 to 4 are stored as 0 to 3. Entries beyond the given digits keep what the caller put
// there, as no defaults are set here.
int g7_parse_shading(int32_t* shadings, int n)
{
    char text[256];
    if (n > 255) n = 255;
    parse_opt_text_short(2, "shading", &g_tok, &g_parse, text, n + 1);
    for (int j = 0; text[j]; j++) {
        if (text[j] < '1' || text[j] > '4') return rc_message(RC_SYNTAX);
        shadings[j] = text[j] - '1';
    }
    return 0;
}

int g7_parse_size_pct(char letter, int32_t* out, int32_t base, int min)
{
    char name[8];
    std::snprintf(name, sizeof name, "%csize", letter);
    const int v = parse_opt_int(&g_tok, &g_parse, name, min, 100);
    if (const int rc = parse_check_int_range(v, name, 800, 5)) return rc;
    *out = g7_round((int64_t)v * base, 100);
    return 0;
}

int g7_parse_trim(int32_t* out)
{
    const int v = parse_opt_int(&g_tok, &g_parse, "trim", 2, 8);
    if (const int rc = parse_check_int_range(v, "trim", 32, 1)) return rc;
    *out = v;
    return 0;
}

// Presets the symbols before parsing. The first three keep the caller's codes as defaults, later
// ones fall back to code 0, the dot.
int g7_parse_symbol(g7_symbol* symbols, int n)
{
    for (int j = 0; j < n; j++) {
        symbols[j].is_text = 0;
        if (j >= 3) symbols[j].code = 0;
    }
    char text[200];
    parse_opt_text_short(1, "symbol", &g_tok, &g_parse, text, sizeof text);
    return g7_symbol_codes(symbols, text, n, 0);
}

// Reads one symbol per letter or bracketed name, skipping blanks. "O[_n]i" gives code 1, then a
// text marker with code 0, then code 255. Symbols beyond the text keep their earlier values, or
// 255 when reset is set.
int g7_symbol_codes(g7_symbol* symbols, const char* text, int n, int reset)
{
    static const char letters[] = ".OSTodpx";
    if (reset) {
        for (int j = 0; j < n; j++) {
            symbols[j].code = 255;
            symbols[j].is_text = 0;
        }
    }
    int j = 0;
    for (const char* p = text; *p; p++) {
        if (*p == ' ') continue;
        if (j >= n) return rc_message(RC_SYNTAX);
        g7_symbol* s = &symbols[j++];
        if (*p == 'i') {
            s->code = 255;
            continue;
        }
        if (const char* l = *p == '[' ? nullptr : std::strchr(letters, *p)) {
            // The code is the letter's place in the list: '.' is 0, 'o' is 4, 'x' is 7. Reordering
            // the list would change what the stored codes draw. is_text is not cleared here, so it
            // must be 0 on entry or reset must be set.
            s->code = (int32_t)(l - letters);
            continue;
        }
        if (*p != '[') return rc_message(RC_SYNTAX);
        const char* close = std::strchr(p, ']');
        if (!close) return rc_message(RC_SYNTAX);
        const char* a = p + 1;
        const char* b = close;
        while (a < b && *a == ' ') a++;
        while (b > a && b[-1] == ' ') b--;
        char name[64];
        const int len = (int)(b - a);
        // The name, trimmed of blanks, needs 1 to 63 characters to fit with its closing null.
        if (len <= 0 || len >= (int)sizeof name) return rc_message(RC_SYNTAX);
        std::memcpy(name, a, (size_t)len);
        name[len] = 0;
        s->is_text = 1;
        s->label_object = 0;
        if (std::strcmp(name, "_n") == 0) {
            // Variable numbers start at 1, so code 0 is free to stand for _n among text markers.
            s->code = 0;
        } else {
            const int v = var_lookup_cur(0, name, 1);
            if (v < 0) return -v;
            s->code = v;
            // The label itself is found again through the variable's
            // value-label name when the marker is drawn.
            const char* vl = ds_current->vlnames[v - 1];
            s->label_object = vl[0] && vlab_find(vl) ? 1 : 0;
        }
        // Leaves p on the bracket, and the loop's own step moves past it.
        p = close;
    }
    return 0;
}

// *text must point at the opening bracket and on success ends just past the matching closing one;
// on an error it is not moved. A closer of the other kind is not a pattern character and is
// refused.
int g7_line_pattern(g7_connect* connect, const char** text)
{
    const char* p = *text;
    const char close = *p == '[' ? ']' : ')';
    int k = 0;
    for (p++; *p && *p != close; p++) {
        if (!std::strchr("#-._l", *p) || k >= G7_PATTERN_CHARS) return rc_message(RC_SYNTAX);
        connect->pattern[k++] = *p;
    }
    if (*p != close) return rc_message(RC_SYNTAX);
    connect->pattern[k] = 0;
    *text = p + 1;
    return 0;
}

// Fills connects from the letters, giving entries the text doesn't reach code 0 and pattern "l".
// capacity is the array size, while n is the number of variables a pair may reach into. With three
// variables, "l||[-]" gives code 1 with "l", code 5 with "-", and code 0 with "-".
int g7_connect_codes(g7_connect* connects, const char* text, int capacity, int n, int* has_bands)
{
    *has_bands = 0;
    for (int j = 0; j < capacity; j++) {
        connects[j].code = 0;
        std::snprintf(connects[j].pattern, sizeof connects[j].pattern, "l");
    }
    int j = 0;
    const char* p = text;
    while (*p) {
        if (*p == ' ') {
            p++;
            continue;
        }
        if (j >= capacity) return rc_message(RC_SYNTAX);
        g7_connect* c = &connects[j];
        const char ch = *p++;
        int width = 1;
        switch (ch) {
        case '.': c->code = 0; break;
        case 'l': c->code = 1; break;
        case 'L': c->code = 7; break;
        case 'm': c->code = 2; *has_bands = 1; break;
        case 's': c->code = 3; *has_bands = 1; break;
        case 'J': c->code = 4; break;
        case '|':
        case 'I':
            // A pair takes this variable and the next; never on the last one.
            if (*p != ch || j + 1 >= n || j + 1 >= capacity) return rc_message(RC_SYNTAX);
            p++;
            c->code = ch == '|' ? 5 : 6;
            width = 2;
            break;
        default: return rc_message(RC_SYNTAX);
        }
        // A dot takes no pattern, so a bracket after it is met as the next letter and refused.
        if (ch != '.' && (*p == '[' || *p == '(')) {
            if (const int rc = g7_line_pattern(c, &p)) return rc;
        }
        if (width == 2) {
            // The second half of a pair draws nothing of its own, but gets the same pattern.
            connects[j + 1].code = 0;
            std::memcpy(connects[j + 1].pattern, c->pattern, sizeof c->pattern);
        }
        j += width;
    }
    return 0;
}

int g7_parse_connect(g7_connect* connects, int capacity, int n, int* has_bands)
{
    char text[200];
    parse_opt_text_short(1, "connect", &g_tok, &g_parse, text, sizeof text);
    return g7_connect_codes(connects, text, capacity, n, has_bands);
}

// Takes the variable label, or the name if there is none, cut to n characters; out needs n + 1
// bytes.
void g7_var_label(int v, char* out, int n)
{
    char label[VAR_LABEL_MAX + 1];
    var_label_get(v, label);
    const char* text = label[0] ? label : ds_current->names[v - 1];
    const int len = (int)std::strlen(text);
    const int keep = len < n ? len : n;
    std::memcpy(out, text, (size_t)keep);
    out[keep] = 0;
}

// i is a position in the varlist, because time-series operators belong to the element and not to
// the variable. Without operators this is the plain label; with them the name is used and the
// label ignored.
void g7_var_label_ts(int i, int n, char* out)
{
    const parse_ts_slot* slot = g_parse.ts_slots ? &g_parse.ts_slots[i] : nullptr;
    const int v = g_parse.vars[i];
    if (!slot || !slot->rec || tsop_rec_empty(slot->rec)) {
        g7_var_label(v, out, n);
        return;
    }
    const char* name = ds_current->names[v - 1];
    char ops[64];
    std::snprintf(ops, sizeof ops, "%s", tsop_text(slot->rec, 0));
    const int lname = (int)std::strlen(name), lops = (int)std::strlen(ops);
    if (lops + 1 + lname < n - 1) {
        std::snprintf(out, (size_t)n + 1, "%s.%s", ops, name);
        return;
    }
    // Room for the name, two dots and one spare character. With n = 16 and an 8-letter name, 5
    // characters of the operators stay, as in "L12D2..gdp_real". If not even one would fit, the
    // label is empty.
    const int keep = n - lname - 3;
    if (keep < 1) {
        out[0] = 0;
        return;
    }
    ops[keep < lops ? keep : lops] = 0;
    std::snprintf(out, (size_t)n + 1, "%s..%s", ops, name);
}

// Strings and value_only calls yield the bare value, and out needs 33 bytes; other calls yield
// name==value and need room for the name and "==" as well.
void g7_by_value_text(int v, char* out, int64_t obs, int value_only)
{
    char text[ST_STR_MAX + 1];
    const char* value;
    if (ds_current->types[v - 1] <= ST_STR_MAX) {
        value = ds_get_str(obs, ds_current, text, v);
    } else {
        const char* vl = ds_current->vlnames[v - 1];
        vlab_block* label = vl[0] ? vlab_find(vl) : nullptr;
        value = fmt_number_labeled(ds_get_num(obs, ds_current, v), label, ds_current->formats[v - 1]);
    }
    while (*value == ' ') value++;
    char cut[33];
    std::snprintf(cut, sizeof cut, "%s", value);
    // Trimmed after the cut, since cutting at 32 characters can leave a blank at the end.
    for (int k = (int)std::strlen(cut); k > 0 && cut[k - 1] == ' '; k--) cut[k - 1] = 0;
    if (value_only || ds_current->types[v - 1] <= ST_STR_MAX)
        std::snprintf(out, 33, "%s", cut);
    else
        std::snprintf(out, 33 + DS_NAME_BYTES + 2, "%s==%s", ds_current->names[v - 1], cut);
}

// A side of 1 or -1 draws across the region at row pos, another value draws down it at column pos.
// A null region draws nothing.
void gph_g7_rule(const g7_region* region, int side, int pos)
{
    if (!region) return;
    if (side == -1 || side == 1) gdi_line_user(region->c1, pos, region->c0, pos);
    else gdi_line_user(pos, region->r0, pos, region->r1);
}

// *began tells the caller whether this call tried to open the graph; hand it to g7_graph_finish
// after a successful begin. A graph that was already open is joined and left open.
int g7_graph_begin_if_closed(bool* began)
{
    *began = !g_graph7.open;
    return *began ? gr_graph7_begin(g_graph7_size.xsize, g_graph7_size.ysize) : 0;
}

int g7_graph_finish(bool began, int rc)
{
    if (!began) return rc;
    const int end = gr_graph_end();
    // The drawing error takes precedence over an error from closing.
    return rc ? rc : end;
}
