// The `gph` command of old graph programs (versions below 8): open and close
// an old-style graph, and draw lines, boxes, texts, markers and pie slices
// at grid positions or at positions taken from variables.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/commands/commands.h"
#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/render/oldgraph/gph_play.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "graphics/render/stream/gph_list.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/results.h"

namespace {

// Codes of the failing subcommands (they carry no message).
enum {
    // Draws old-style graphs: gph_cmd_gph accepts only open until a graph is open, then sends each
    // line to one subcommand. Grid subcommands read plain numbers from the tokenizer, check them
    // and draw one item. Data subcommands pass the line to the syntax parser, loop over the
    // observations and return counts as results. Any subcommand that returns a nonzero code also
    // ends the graph and closes its recording, so the next line must open a new one.
    GPH_RC_NOT_OPEN = 801, GPH_RC_CLEAR = 803, GPH_RC_PEN = 804, GPH_RC_TEXT = 805,
    GPH_RC_VTEXT = 806, GPH_RC_LINE = 807, GPH_RC_VLINE = 808, GPH_RC_VPOLY = 809,
    GPH_RC_VSEG = 810, GPH_RC_BOX = 811, GPH_RC_POINT = 812, GPH_RC_VPOINT = 813,
    GPH_RC_ARC = 814, GPH_RC_FONT = 815
};
constexpr int GPH_TEXT_MAX = 79;       // characters of a text
constexpr int GPH_MAX_POS = 32000;     // largest grid position
constexpr int GPH_MAX_ANGLE = 32767;   // a full turn

// ---- numbers of the grid subcommands ----

// n numbers: the first by the full reader (also the hexadecimal form), the
// others by the plain one; missing values refused. False on a bad token.
bool gph_numbers(double* v, int n)
{
    for (int i = 0; i < n; i++) {
        const char* t = tok_next(&g_tok, PARSE_SEP_WORD);
        if (!t[0] || t[0] == '"') return false;
        double x = 0;
        bool ok = !str_to_double(t, &x, 0);
        // The hexadecimal form is tried only after the plain reader has failed on the first token.
        if (!ok && i == 0) ok = num_parse_hexfloat(t, &x);
        if (!ok || is_missing(x)) return false;
        v[i] = x;
    }
    return true;
}

// A position: the value truncated, within lo..hi.
bool gph_in(double v, double lo, double hi)
{
    // The fraction is dropped before the comparison, so 32000.9 passes as 32000 and -0.5 passes as
    // 0.
    const double t = std::trunc(v);
    return t >= lo && t <= hi;
}
bool gph_pos(double v) { return gph_in(v, 0, GPH_MAX_POS); }
// Unlike gph_pos this refuses a fraction. The bound keeps the value inside int, which the cast in
// gph_i needs.
bool gph_integer(double v) { return v == std::trunc(v) && std::fabs(v) < 2147483647.0; }
// Callers check the range first, since casting a double that does not fit an int is undefined.
int gph_i(double v) { return (int)std::trunc(v); }

int gph_clear()
{
    double v[4];
    if (!gph_numbers(v, 4)) return GPH_RC_CLEAR;
    const double r0 = std::trunc(v[0]), c0 = std::trunc(v[1]), r1 = std::trunc(v[2]), c1 = std::trunc(v[3]);
    // The corners must come in ascending order. Equal rows or columns pass, and only the lower
    // right corner needs the upper limit, because the other one cannot exceed it.
    if (!(r0 >= 0 && r0 <= r1 && r1 <= GPH_MAX_POS && c0 >= 0 && c0 <= c1 && c1 <= GPH_MAX_POS))
        return GPH_RC_CLEAR;
    gr_graph7_erase_box(gph_i(r0), gph_i(c0), gph_i(r1), gph_i(c1));
    return 0;
}

int gph_pen()
{
    double v;
    if (!gph_numbers(&v, 1) || !gph_integer(v) || v < 0 || v > 9) return GPH_RC_PEN;
    gr_graph7_pen(gph_i(v));
    return 0;
}

int gph_text()
{
    double v[4];
    if (!gph_numbers(v, 4) || !gph_pos(v[0]) || !gph_pos(v[1]) || !gph_integer(v[2]) ||
        !gph_integer(v[3]))
        return GPH_RC_TEXT;
    // The text is the rest of the line as typed, not a series of tokens, so inner blanks and
    // quotes are kept. It is cut to 79 characters.
    const char* rest = g_tok.pos;
    while (*rest == ' ') rest++;
    char text[GPH_TEXT_MAX + 1];
    std::snprintf(text, sizeof text, "%s", rest);
    // Consumes what was taken directly from the line, including any part that was cut off.
    g_tok.pos += std::strlen(g_tok.pos);
    // The style has to be set before the text is drawn. Both calls take their pairs in the reverse
    // of the order on the line.
    gr_graph7_text_style(gph_i(v[3]), gph_i(v[2]));
    gdi_text_user(text, gph_i(v[1]), gph_i(v[0]));
    return 0;
}

// line (807) and box (811): four positions, and a shade 0-4 for the box.
int gph_line_box(bool box)
{
    double v[5];
    const int rc = box ? GPH_RC_BOX : GPH_RC_LINE;
    // A line fills only the first four elements; v[4] has no value then and may be read only when
    // box is true.
    if (!gph_numbers(v, box ? 5 : 4)) return rc;
    for (int i = 0; i < 4; i++)
        if (!gph_pos(v[i])) return rc;
    if (box && (!gph_integer(v[4]) || v[4] < 0 || v[4] > 4)) return rc;
    // The shade stands last on the line but goes first in the call.
    if (box) gr_graph7_box(gph_i(v[4]), gph_i(v[0]), gph_i(v[1]), gph_i(v[2]), gph_i(v[3]));
    else gr_graph7_line(gph_i(v[0]), gph_i(v[1]), gph_i(v[2]), gph_i(v[3]));
    return 0;
}

int gph_point()
{
    double v[4];
    // The third number is held to the range of a position, and the fourth must be a whole number
    // from 0 to 7.
    if (!gph_numbers(v, 4) || !gph_pos(v[0]) || !gph_pos(v[1]) || !gph_pos(v[2]) ||
        !gph_integer(v[3]) || v[3] < 0 || v[3] > 7)
        return GPH_RC_POINT;
    gr_graph7_marker(gph_i(v[0]), gph_i(v[1]), gph_i(v[2]), gph_i(v[3]));
    return 0;
}

int gph_arc()
{
    double v[6];
    if (!gph_numbers(v, 6)) return GPH_RC_ARC;
    const double a1 = std::trunc(v[3]), a2 = std::trunc(v[4]);
    // The second angle may not be below the first, so 30000 to 1000 is refused. With 32767 as a
    // full turn, a quarter is about 8192.
    if (!gph_pos(v[0]) || !gph_pos(v[1]) || !gph_pos(v[2]) || !(a1 >= 0 && a1 <= GPH_MAX_ANGLE) ||
        !(a2 >= a1 && a2 <= GPH_MAX_ANGLE) || !gph_integer(v[5]))
        return GPH_RC_ARC;
    gr_graph7_arc(gph_i(v[5]), gph_i(v[0]), gph_i(v[1]), gph_i(v[2]), gph_i(a1), gph_i(a2));
    return 0;
}

int gph_font()
{
    double v[2];
    if (!gph_numbers(v, 2) || !gph_pos(v[0]) || !gph_pos(v[1])) return GPH_RC_FONT;
    // Nothing is drawn; the sizes stay in the shared graph state.
    g_graph7.text_height = gph_i(v[0]);
    g_graph7.text_width = gph_i(v[1]);
    return 0;
}

// ---- the data subcommands ----

// A cell as a grid position: rounded to the nearest integer; -1 when it is
// missing, negative, beyond 2147483647 or not numeric.
int gph_value(int64_t obs, int var)
{
    // Type codes up to ST_STR_MAX are strings. Variables count from 1 and the type array from 0.
    if (ds_current->types[var - 1] <= ST_STR_MAX) return -1;
    const double x = ds_get_num(obs, ds_current, var);
    if (is_missing(x)) return -1;
    // 2.5 becomes 3 and -0.4 becomes 0, while -0.6 becomes -1 and is refused below.
    const double r = std::floor(x + 0.5);
    if (r < 0 || r > 2147483647.0) return -1;
    return (int)r;
}

// Narrower than the grid subcommands, which also take 0 and 32000. It also sorts out the -1 that
// gph_value returns for a cell without a position.
bool gph_usable(int v) { return v >= 1 && v <= 31999; }

// Reads varlist, if and in (options for vpoint only): 0, or the subcommand's
// code after the parser's message.
int gph_data_parse(int code, bool options)
{
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REQUIRED;
    g_parse.existing_vars = 1;
    g_parse.ts_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.options_elem = options ? ELEM_OPTIONAL : ELEM_REFUSED;
    return parse_command_line(&g_parse, &g_tok) ? code : 0;
}

// The order must match the codes array in gph_data, which is indexed by these values.
enum gph_data_kind { GPH_VTEXT, GPH_VLINE, GPH_VPOLY, GPH_VSEG, GPH_VPOINT };

int gph_data(gph_data_kind kind)
{
    static const int codes[] = {GPH_RC_VTEXT, GPH_RC_VLINE, GPH_RC_VPOLY, GPH_RC_VSEG, GPH_RC_VPOINT};
    const int code = codes[kind];
    if (gph_data_parse(code, kind == GPH_VPOINT)) return code;
    const int nv = g_parse.nvars;
    const int32_t* vars = g_parse.vars;
    bool count_ok = false;
    // Each kind needs at least two variables, so the loop below can read vars[0] and vars[1]
    // without a further test.
    switch (kind) {
    case GPH_VTEXT: count_ok = nv == 3; break;
    case GPH_VLINE: count_ok = nv == 2; break;
    case GPH_VPOLY: count_ok = nv >= 2 && nv % 2 == 0; break;
    case GPH_VSEG: count_ok = nv == 4; break;
    case GPH_VPOINT: count_ok = nv >= 2 && nv <= 4; break;
    }
    if (!count_ok) return code;
    int symbol = 1, size = 100;
    if (kind == GPH_VPOINT) {
        // An option is read only where no variable supplies the same value. With four variables
        // symbol() stays unread, and the check for unused options then refuses it.
        if (nv <= 3) symbol = parse_opt_int(&g_tok, &g_parse, "symbol", 6, 1);
        if (nv == 2) size = parse_opt_int(&g_tok, &g_parse, "size", 4, 100);
        if (parse_opts_unused(&g_tok, &g_parse)) return code;
    }
    const int64_t first = g_parse.first_obs, last = g_parse.last_obs;
    int64_t drawn = 0;
    bool have_prev = false;
    int prev_y = 0, prev_x = 0;
    char text[ST_STR_MAX + 1];
    for (int64_t obs = first; obs <= last; obs++) {
        // A break stops the drawing but not the function: the results for what was drawn are still
        // stored, and the pending code is returned at the end.
        if (obs > first && poll_step()) break;
        if (!parse_obs_if_ok(obs)) continue;
        const int y = gph_value(obs, vars[0]), x = gph_value(obs, vars[1]);
        // Tests the first pair only. The vpoly case ignores it and tests each pair itself.
        const bool ok = gph_usable(y) && gph_usable(x);
        switch (kind) {
        case GPH_VTEXT:
            if (!ok) break;
            gr_graph7_text(0, ds_get_str(obs, ds_current, text, vars[2]), y, x, 0);
            drawn++;
            break;
        case GPH_VLINE:
            // Leaves the switch but keeps the previous point, so an unusable observation is
            // bridged by a line between its neighbours. Five usable points count as 4 lines drawn.
            if (!ok) break;
            if (have_prev) {
                gr_graph7_line(prev_y, prev_x, y, x);
                drawn++;
            }
            prev_y = y;
            prev_x = x;
            have_prev = true;
            break;
        case GPH_VPOLY: {
            // Starts afresh for each observation, so lines never run from one to the next. The
            // shape is not closed: three usable pairs give two lines. An unusable pair is skipped
            // and its neighbours are joined.
            bool started = false;
            int py = 0, px = 0;
            for (int i = 0; i + 1 < nv; i += 2) {
                const int vy = gph_value(obs, vars[i]), vx = gph_value(obs, vars[i + 1]);
                if (!gph_usable(vy) || !gph_usable(vx)) continue;
                if (started) {
                    gr_graph7_line(py, px, vy, vx);
                    drawn++;
                }
                py = vy;
                px = vx;
                started = true;
            }
            break;
        }
        case GPH_VSEG: {
            const int y1 = gph_value(obs, vars[2]), x1 = gph_value(obs, vars[3]);
            // All four cells must be usable, or the segment is left out and not counted.
            if (!ok || !gph_usable(y1) || !gph_usable(x1)) break;
            gr_graph7_line(y, x, y1, x1);
            drawn++;
            break;
        }
        case GPH_VPOINT: {
            if (!ok) break;
            // A variable takes the place of the option: the third one gives the size and the
            // fourth the symbol for each observation.
            const int s = nv >= 3 ? gph_value(obs, vars[2]) : size;
            const int m = nv == 4 ? gph_value(obs, vars[3]) : symbol;
            gr_graph7_marker(y, x, s, m);
            drawn++;
            break;
        }
        }
    }
    res_clear_r_all();
    // The first two results are the bounds of the observation range, not counts. The third counts
    // drawn items, which for vline and vpoly are line segments.
    res_legacy[1] = (double)first;
    res_legacy[2] = (double)last;
    res_legacy[3] = (double)drawn;
    if (const int rc = res_set_r_scalar((double)first, "parinfo.nobs1", RES_VISIBLE)) return rc;
    if (const int rc = res_set_r_scalar((double)last, "parinfo.nobs2", RES_VISIBLE)) return rc;
    if (const int rc = res_set_r_scalar((double)drawn, "N", RES_VISIBLE)) return rc;
    return g_break.pending;
}

// ---- open ----

int gph_open()
{
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    if (const int rc = parse_command_line(&g_parse, &g_tok)) return rc;
    // Refused outside a running program. The test follows the parse, so a syntax error in the line
    // is reported first.
    if (!prog_running) return RC_SYNTAX;
    char name[FILE_NAME_BYTES];
    const int saving = parse_opt_saving(6, &g_tok, &g_parse, name, 1);
    double ysize = 4, xsize = 6;
    if (const int rc = graph7_parse_size_opt("ysize", &ysize)) return rc;
    if (const int rc = graph7_parse_size_opt("xsize", &xsize)) return rc;
    // All options are settled before the recording file is opened, so a bad one leaves no file
    // behind.
    if (const int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;
    if (saving) {
        gph_add_ext(name, sizeof name);
        // Opened before the graph begins; if that start fails, the file is aborted below.
        if (const int rc = gr_rec_open_file(name, saving == 2, 0)) return rc;
    }
    if (const int rc = gr_graph7_begin(xsize, ysize)) {
        if (saving) gr_rec_abort_file();
        return rc;
    }
    gr_graph7_pen(1);
    return 0;
}

}  // namespace

int gph_cmd_gph(int arg)
{
    (void)arg;
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    // With no open graph any word but open gives 801. With one open, the word open is not in the
    // table and ends at the bottom: the graph is closed and a syntax error returned.
    if (!g_graph7.open) {
        if (std::strcmp(word, "open") != 0) return GPH_RC_NOT_OPEN;
        return rc_message(gph_open());
    }
    if (std::strcmp(word, "close") == 0) return gr_graph_end();
    struct gph_sub {
        const char* word;
        int (*run)();
    };
    static const gph_sub subs[] = {
        {"clear", gph_clear},
        {"pen", gph_pen},
        {"text", gph_text},
        {"vtext", [] { return gph_data(GPH_VTEXT); }},
        {"line", [] { return gph_line_box(false); }},
        {"vpoly", [] { return gph_data(GPH_VPOLY); }},
        {"vline", [] { return gph_data(GPH_VLINE); }},
        {"vseg", [] { return gph_data(GPH_VSEG); }},
        {"box", [] { return gph_line_box(true); }},
        {"point", gph_point},
        {"vpoint", [] { return gph_data(GPH_VPOINT); }},
        {"arc", gph_arc},
        {"font", gph_font},
    };
    for (const gph_sub& s : subs) {
        if (std::strcmp(word, s.word) != 0) continue;
        const int rc = s.run();
        // The subcommand's own code is returned and that of closing the file is dropped. A pending
        // break from gph_data is nonzero too, so it also ends the graph.
        if (rc) gr_graph_end();
        return rc;
    }
    gr_graph_end();
    return RC_SYNTAX;
}
