// The gdi command: dispatch, argument conventions, graph and register
// subcommands, and the drawing subcommands.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/commands/commands.h"
#include "graphics/commands/gdi.h"
#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_transform.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// ---- argument readers (the gdi conventions) ----

const char* next_word() { return tok_next(&g_tok, TOK_SEP_CMD); }

// A number token: 0 and the value (missing values only when allowed), 198.
int read_number(double* out, bool missing_ok)
{
    // Numbers are split with a separator set of their own, not the one next_word uses, so the two
    // readers are not interchangeable.
    const char* t = tok_next(&g_tok, PARSE_SEP_WORD);
    // A string token keeps its opening quote as its first character, which is how text is told
    // from a number here.
    if (!t[0] || t[0] == '"') return RC_SYNTAX;
    if (str_to_double(t, out, missing_ok ? 1 : 0)) return RC_SYNTAX;
    return 0;
}

// Reads an integer with an optional sign. Since the sign arrives as a separate token, -5 comes in
// as "-" and then "5", and the two are joined in buf before conversion.
int read_int(int* out)
{
    const char* t = next_word();
    char buf[64];
    if (!t[0]) return RC_SYNTAX;
    int i = 0;
    if (t[0] == '-' || t[0] == '+') {  // a sign is a token of its own
        buf[i++] = t[0];
        t = next_word();
    }
    std::snprintf(buf + i, sizeof buf - (size_t)i, "%s", t);
    // Both the integer check and the conversion must return 0; if either does not, the word is a
    // syntax error and is not rounded to fit.
    if (num_check_integer(buf) != 0 || str_to_int(buf, out)) return RC_SYNTAX;
    return 0;
}

// Prints the error and hands back its code, so a caller can reject a word with a single return
// statement.
int not_allowed(const char* word)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s not allowed\n", word);
    return RC_NOT_ALLOWED;
}

// Nothing may follow: 0, or 101 after the message.
int check_rest()
{
    const char* t = next_word();
    // For a quoted token the opening quote is skipped, so the message shows just the text.
    return t[0] ? not_allowed(t[0] == '"' ? t + 1 : t) : 0;
}

// The token is consumed whether or not it matches. That is harmless because callers give up with a
// syntax error on failure, so nothing needs to be pushed back.
int expect_equals()
{
    return std::strcmp(next_word(), "=") == 0 ? 0 : RC_SYNTAX;
}

// = exp: the rest of the line evaluated once.
int read_exp(double* out)
{
    if (expect_equals()) return RC_SYNTAX;
    // The expression is taken as raw text from the tokenizer's position instead of token by token,
    // so its blanks and operators reach the evaluator unchanged.
    const char* rest = g_tok.pos;
    while (*rest == ' ') rest++;
    if (!*rest) return rc_message(RC_SYNTAX);
    char buf[256];
    int is_string = 0;
    // The evaluator returns its result as text in buf, with is_string telling the type; a string
    // result is refused below before any conversion.
    const int rc = expr_eval_text(rest, buf, sizeof buf, &is_string);
    if (rc) return rc;
    if (is_string) return rc_message(RC_TYPE_MISMATCH);
    // Moves the tokenizer to the end of the line, because the expression used up everything. A
    // check_rest after read_exp would therefore find nothing.
    g_tok.pos += std::strlen(g_tok.pos);
    // A numeric result that does not convert becomes the missing value instead of an error, so
    // callers must be ready for missing here.
    if (str_to_double(buf, out, 1)) *out = MISSING_DOT;
    return 0;
}

// = word checked against a list (exact words); the code of the match.
struct word_code {
    const char* word;
    int code;
};
// Matches whole words, so an abbreviation needs a list entry of its own. The code is stored before
// the rest of the line is checked; callers must use it only when the return value is 0.
int read_choice(const word_code* list, int n, int* code, bool exact_rest)
{
    if (expect_equals()) return RC_SYNTAX;
    const char* w = next_word();
    if (!w[0]) return RC_SYNTAX;
    for (int i = 0; i < n; i++) {
        if (std::strcmp(w, list[i].word) == 0) {
            *code = list[i].code;
            if (exact_rest) return check_rest();
            return check_rest();
        }
    }
    // A word outside the list is reported by name, while an absent word above is a plain syntax
    // error.
    return not_allowed(w);
}

// Takes lo before hi, but parse_check_int_range wants hi before lo. The real-number checker below
// takes its bounds as lo, hi and its name last, so do not copy one call into the other.
int range_int(int v, const char* name, int lo, int hi) { return parse_check_int_range(v, name, hi, lo); }
int range_real(double v, const char* name, double lo, double hi)
{
    return parse_check_real_range(v, lo, hi, name);
}

// Null when no graph is open. The register handlers dereference it without a test and rely on
// gdi_cmd having refused them in that case.
graph_device_context* ctx() { return gr_current_context; }

// ---- register subcommands ----

int sub_pen()
{
    int v;
    // The || chain runs left to right and stops at the first failure, so the equals sign is
    // consumed before the number. The other handlers depend on the same order.
    if (expect_equals() || read_int(&v)) return RC_SYNTAX;
    if (const int rc = range_int(v, "pen", 1, 9)) return rc;
    gr_set_byte(ctx(), GS_PEN, v);
    return 0;
}

// Shared by the line, shade and text colours; subop picks the register. Syntax, trailing words and
// all three ranges are checked before the store, so "= 255 0 300" fails on the blue value and
// leaves the old colour whole.
int sub_rgb(int subop)
{
    int r, g, b;
    if (expect_equals() || read_int(&r) || read_int(&g) || read_int(&b)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    if (const int rc = range_int(r, "red value", 0, 255)) return rc;
    if (const int rc = range_int(g, "green value", 0, 255)) return rc;
    if (const int rc = range_int(b, "blue value", 0, 255)) return rc;
    gr_set_rgb(ctx(), subop, r, g, b);
    return 0;
}

// = exp with an optional range; the value stored by subop after scaling.
int sub_exp_double(int subop, const char* name, double lo, double hi, double scale)
{
    double v;
    if (const int rc = read_exp(&v)) return rc;
    // A null name means the register has no range, and lo and hi are then ignored.
    if (name)
        if (const int rc = range_real(v, name, lo, hi)) return rc;
    // Scaling comes after the range check, so the limits apply to the number as typed. With gbeta
    // 2, a gm_linewidth of 10000 passes and is stored as 20000.
    gr_set_double(ctx(), subop, v * scale);
    return 0;
}

// Turns a list of dash lengths into cumulative device positions. With a larger extent of 6.5 and
// gbeta 1, "= 1 2" gives running sums 10000 and 30000, stored as v = {0, 10000, 30000, 0} with
// count 3.
int sub_linedash()
{
    if (expect_equals()) return RC_SYNTAX;
    graph_device_context* c = ctx();
    // Lengths are scaled against the larger side of the graph, so the result does not depend on
    // its orientation.
    const double E = std::max(c->st.xextent, c->st.yextent);
    gr_dash d{};
    double sum = 0;
    int k = 0;
    for (;;) {
        const char* t = tok_next(&g_tok, PARSE_SEP_WORD);
        if (!t[0]) break;
        double v;
        if (t[0] == '"' || str_to_double(t, &v, 0)) return RC_SYNTAX;
        // Eighteen lengths are the limit. Slot 0 is reserved and a closing zero follows the last
        // length, so the highest index written is 19.
        if (k == 18) return not_allowed(t);
        // The sum is kept unrounded, and a zero extent is replaced by 1 to avoid dividing by zero.
        sum += v * 65000 / (E ? E : 1);
        // Rounding the running sum instead of each length keeps rounding errors from adding up
        // along the pattern.
        d.v[++k] = (int32_t)std::floor(sum * c->st.gbeta + 0.5);
    }
    // An equals sign with nothing after it is valid and stores an empty pattern with count 0.
    if (k == 0) {
        d.count = 0;
        d.v[0] = 0;
    } else {
        d.count = k + 1;
        d.v[0] = 0;
        d.v[k + 1] = 0;
    }
    gr_set_linedash(c, &d);
    return 0;
}

// Runs one of the pen, shade or text change calls on the current context. These subcommands take
// no arguments, so trailing words are refused before the call.
int sub_commit(void (*fn)(graph_device_context*))
{
    if (const int rc = check_rest()) return rc;
    fn(ctx());
    return 0;
}

// Stores the code of the matched word in the byte register subop; on any error the register keeps
// its value.
int sub_choice_byte(int subop, const word_code* list, int n)
{
    int code;
    if (const int rc = read_choice(list, n, &code, true)) return rc;
    gr_set_byte(ctx(), subop, code);
    return 0;
}

// Writes to target only after the whole line has been accepted, so a caller's default survives an
// error. A null target just checks the syntax.
int sub_yesno(uint8_t* target, bool invert)
{
    static const word_code yn[] = {{"yes", 1}, {"no", 0}};
    int code;
    if (const int rc = read_choice(yn, 2, &code, true)) return rc;
    if (target) *target = (uint8_t)(invert ? !code : code);
    return 0;
}

// Unlike read_choice, this accepts abbreviations, each symbol with its own minimum length. "dia"
// gives diamond, code 8, but "di" is too short and is not allowed; "smci" gives smcircle, code 14.
int sub_symbol()
{
    struct sym {
        const char* word;
        int min;
        int code;
    };
    static const sym syms[] = {
        {"none", 2, 255},       {"point", 2, 0},         {"circle", 2, 1},       {"square", 2, 2},
        {"diamond", 3, 8},      {"triangle", 3, 9},      {"plus", 2, 10},        {"x", 1, 11},
        {"smdiamond", 5, 12},   {"smsquare", 4, 13},     {"smcircle", 4, 14},    {"smtriangle", 5, 15},
        {"smplus", 4, 16},      {"smx", 3, 17},          {"lgx", 3, 18},         {"oldtriangle", 5, 3},
        {"oldsmcircle", 6, 4},  {"olddiamond", 5, 5},    {"oldplus", 5, 6},      {"oldcross", 5, 7}};
    if (expect_equals()) return RC_SYNTAX;
    const char* w = next_word();
    if (!w[0]) return RC_SYNTAX;
    for (const sym& s : syms) {
        if (name_abbrev_match(w, s.word, s.min)) {
            if (const int rc = check_rest()) return rc;
            gr_set_byte(ctx(), GS_SYMBOL, s.code);
            return 0;
        }
    }
    return not_allowed(w);
}

int sub_textfont()
{
    if (expect_equals()) return RC_SYNTAX;
    // Splits on blanks alone, so punctuation inside a font name does not break it up.
    const char* w = tok_next(&g_tok, " ");
    if (!w[0]) return RC_SYNTAX;
    char font[TOK_MAX + 1];
    // The name is copied before check_rest asks the tokenizer for another token, so it does not
    // depend on the token text staying in place. The opening quote is dropped.
    std::snprintf(font, sizeof font, "%s", w[0] == '"' ? w + 1 : w);
    if (const int rc = check_rest()) return rc;
    gr_set_textfont(ctx(), font);
    return 0;
}

int sub_bounds(int subop)
{
    double lo, hi;
    // Missing values are not accepted as a bound; either one makes the line a syntax error.
    if (expect_equals() || read_number(&lo, false) || read_number(&hi, false)) return RC_SYNTAX;
    if (const int rc = check_rest()) return rc;
    gr_set_bounds(ctx(), subop, lo, hi);
    return 0;
}

int sub_transform(int subop)
{
    static const word_code t[] = {{"linear", 1}, {"ln", 2}};
    return sub_choice_byte(subop, t, 2);
}

// arrowfill, arrowcurve, arrowline: one number, truncated; "." does nothing.
int sub_number_short(int subop, bool flag)
{
    double v;
    if (read_number(&v, true)) return RC_SYNTAX;
    if (!flag)
        if (const int rc = check_rest()) return rc;
    if (is_missing(v)) return 0;
    // With flag set any nonzero number becomes 1, otherwise the fraction is cut off: 2.9 is stored
    // as 1 for texttangent and as 2 for arrowfill.
    gr_set_short(ctx(), subop, flag ? (v != 0) : (int)v);
    return 0;
}

int sub_symbolsize(bool gm)
{
    double v;
    if (const int rc = read_exp(&v)) return rc;
    graph_device_context* c = ctx();
    // The gm form halves the value and scales it by gbeta, while the other form goes through the
    // user-to-device distance conversion. With gbeta 1, gm_symbolsize = 5 gives 2.5, which is
    // rounded up to 3 below.
    const double z = gm ? v * 0.5 * c->st.gbeta : gr_user_to_device_dist(v);
    gr_set_symbolsize(c, (int)std::floor(z + 0.5));
    return 0;
}

int sub_textangle()
{
    double v;
    if (const int rc = read_exp(&v)) return rc;
    if (const int rc = range_real(v, "textangle", -360, 360)) return rc;
    // The angle is stored in tenths, rounded to the nearest: 45.25 becomes 453 and -30 becomes
    // -300.
    gr_set_short(ctx(), GS_TEXTANGLE, (int)std::floor(v * 10 + 0.5));
    return 0;
}

int sub_gm_textsize()
{
    double v;
    if (const int rc = read_exp(&v)) return rc;
    graph_device_context* c = ctx();
    // Device height per unit of the vertical extent. A zero extent yields a text size of 0 instead
    // of a division by zero.
    const double ys = c->st.yextent ? c->st.height / c->st.yextent : 0;
    gr_set_double(c, GS_TEXTSIZE, ys * c->st.gbeta * v * 72);
    return 0;
}

// ---- init, end ----

int sub_init()
{
    // The five numbers are positional, with no equals sign: xsize, ysize, then red, green and
    // blue. Options may follow after a comma.
    double xs, ys;
    int r, g, b;
    if (read_number(&xs, false) || read_number(&ys, false) || read_int(&r) || read_int(&g) ||
        read_int(&b))
        return RC_SYNTAX;
    int usepens = 0, live = 0, sem = 0;
    char name[GR_NAME_BYTES] = "";
    const char* rest = g_tok.pos;
    while (*rest == ' ') rest++;
    if (*rest) {
        // Anything left after the numbers must start with a comma, so a sixth number is a syntax
        // error.
        if (*rest != ',') return rc_message(RC_SYNTAX);
        if (const int rc = parse_options_only(&g_parse, &g_tok, rest)) return rc;
        usepens = parse_opt_flag(&g_tok, &g_parse, "usepens", 7, 0);
        live = parse_opt_flag(&g_tok, &g_parse, "live", 4, 0);
        sem = parse_opt_flag(&g_tok, &g_parse, "sem", 3, 0);
        if (sem) {
            char buf[64];
            parse_opt_text_short(4, "name", &g_tok, &g_parse, buf, 34);
            // A name longer than 32 characters is not copied; name then stays empty and the graph
            // is still opened.
            if (std::strlen(buf) <= 32) std::snprintf(name, sizeof name, "%s", buf);
        }
        // Must come after all the option reads, since it rejects whatever they have not claimed.
        // As name is read only under sem, giving it without sem is left for this check.
        if (const int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;
        // Each of the two selects a different mode, so they cannot be combined.
        if (live && sem) return RC_SYNTAX;
    }
    if (const int rc = range_real(xs, "xsize", 1, 20)) return rc;
    if (const int rc = range_real(ys, "ysize", 1, 20)) return rc;
    // The mode numbers are those of gdi_open_graph: 3 for sem, 2 for live and 1 for a plain graph.
    const int mode = sem ? 3 : live ? 2 : 1;
    return gdi_open_graph(r, g, b, usepens, mode, xs, ys, name);
}

// Reachable with no graph open, because gdi_end_graph does nothing in that case.
int sub_end()
{
    if (const int rc = check_rest()) return rc;
    gdi_end_graph();
    return 0;
}

int sub_update()
{
    if (const int rc = check_rest()) return rc;
    gr_update(ctx());
    return 0;
}

int sub_resetregs()
{
    if (const int rc = check_rest()) return rc;
    gdi_resetregs();
    return 0;
}

// Handles both record and maybedraw, which are allowed with no graph open. The word is still
// checked then, so a bad one is an error, but a valid one has no effect.
int sub_switch(bool record)
{
    uint8_t v = 1;
    if (const int rc = sub_yesno(&v, false)) return rc;
    graph_device_context* c = ctx();
    if (!c) return 0;
    // The context holds the opposite sense for recording: "record = yes" clears no_record and
    // "record = no" sets it. The call_device switch is stored as given.
    if (record) c->st.no_record = !v;
    else c->st.call_device = v;
    return 0;
}

int sub_connect_type()
{
    static const word_code t[] = {{"direct", 1}, {"stairstep", 2}, {"stairstep_up", 3}, {"ascending", 4}};
    return sub_choice_byte(GS_CONNECT_TYPE, t, 4);
}

// Uses the byte-register path and not sub_yesno, because this value must go through gr_set_byte
// instead of straight into a field.
int sub_connect_missing()
{
    static const word_code t[] = {{"yes", 1}, {"no", 0}};
    return sub_choice_byte(GS_CONNECT_MISSING, t, 2);
}

int sub_shadepattern()
{
    // A numbered pattern is stored as its number less one, so pattern10 is 9. The order of entries
    // does not matter because the match is exact.
    static const word_code t[] = {{"pattern10", 9}, {"pattern1", 0}, {"pattern2", 1}, {"pattern3", 2},
                                  {"pattern4", 3},  {"pattern5", 4}, {"pattern6", 5}, {"pattern7", 6},
                                  {"pattern8", 7},  {"pattern9", 8}, {"none", 99},    {"background", 100}};
    return sub_choice_byte(GS_SHADEPATTERN, t, 12);
}

int sub_halign()
{
    static const word_code t[] = {{"left", 0}, {"center", 1}, {"right", 2}};
    return sub_choice_byte(GS_TEXTHALIGN, t, 3);
}

int sub_valign()
{
    static const word_code t[] = {{"top", 0}, {"middle", 1}, {"baseline", 2}, {"bottom", 3}};
    return sub_choice_byte(GS_TEXTVALIGN, t, 4);
}

int sub_textorient()
{
    // "simpl" has an entry of its own because read_choice does not accept shortened words.
    static const word_code t[] = {{"left", 1}, {"right", 2}, {"above", 3}, {"below", 4}, {"simple", 0}, {"simpl", 0}};
    return sub_choice_byte(GS_TEXTORIENT, t, 6);
}

// ---- dispatch ----

enum { NEEDS_NONE = 0, NEEDS_GRAPH = 1 };

// One row of the dispatch table. By the time run is called, the subcommand word has been consumed,
// so a handler starts reading at the token after it.
struct gdi_sub {
    const char* name;   // subcommand word
    int min;            // minimum abbreviation, 0: the whole word
    int needs;          // NEEDS_GRAPH: refused with no graph open
    int (*run)();       // handler
};

// Wraps the call in a captureless lambda, which converts to a plain function pointer. Arguments
// such as ctx()->st.gbeta are thus evaluated when the subcommand runs; evaluated while the table
// is built, they would need a context that does not exist yet.
#define SUB(n, m, f) {n, m, NEEDS_GRAPH, [] { return f; }}
// Searched from the top, and the first match wins, so new names need minimum lengths that keep
// them apart. "scatterl" reaches scatterline (minimum 8) but not scatterlabel (minimum 10), and
// the scatterline_connect names have minimum 0, so they match only in full.
const gdi_sub k_subs[] = {
    {"init", 4, NEEDS_NONE, sub_init},
    SUB("resetregs", 0, sub_resetregs()),
    SUB("update", 6, sub_update()),
    {"end", 3, NEEDS_NONE, sub_end},
    SUB("pen", 3, sub_pen()),
    SUB("linergb", 7, sub_rgb(GS_LINERGB)),
    SUB("gm_linewidth", 0, sub_exp_double(GS_LINEWIDTH, "gm_linewidth", 0, 10000, ctx()->st.gbeta)),
    SUB("linedash", 8, sub_linedash()),
    SUB("penchange", 9, sub_commit(gr_pen_change)),
    SUB("scatterline_connect_type", 0, sub_connect_type()),
    SUB("scatterline_connect_missing", 0, sub_connect_missing()),
    {"record", 0, NEEDS_NONE, [] { return sub_switch(true); }},
    {"maybedraw", 0, NEEDS_NONE, [] { return sub_switch(false); }},
    SUB("shadergb", 8, sub_rgb(GS_SHADERGB)),
    SUB("shadelevel", 10, sub_exp_double(GS_SHADELEVEL, "level", 0, 100, 1)),
    SUB("shadepattern", 12, sub_shadepattern()),
    SUB("shadechange", 11, sub_commit(gr_shade_change)),
    SUB("textrgb", 0, sub_rgb(GS_TEXTRGB)),
    SUB("textsize", 0, sub_exp_double(GS_TEXTSIZE, nullptr, 0, 0, 1)),
    SUB("gm_textsize", 0, sub_gm_textsize()),
    SUB("textangle", 0, sub_textangle()),
    SUB("texthalign", 0, sub_halign()),
    SUB("textvalign", 0, sub_valign()),
    SUB("textfont", 0, sub_textfont()),
    SUB("textchange", 0, sub_commit(gr_text_change)),
    SUB("xalpha", 6, sub_exp_double(GS_XALPHA, nullptr, 0, 0, 1)),
    SUB("xbeta", 5, sub_exp_double(GS_XBETA, nullptr, 0, 0, 1)),
    SUB("yalpha", 6, sub_exp_double(GS_YALPHA, nullptr, 0, 0, 1)),
    SUB("ybeta", 5, sub_exp_double(GS_YBETA, nullptr, 0, 0, 1)),
    SUB("gbeta", 5, sub_exp_double(GS_GBETA, nullptr, 0, 0, 1)),
    SUB("xtransform", 0, sub_transform(GS_XTRANSFORM)),
    SUB("ytransform", 0, sub_transform(GS_YTRANSFORM)),
    SUB("gm_jitter", 0, sub_exp_double(GS_JITTER, nullptr, 0, 0, ctx()->st.gbeta)),
    SUB("jitterseed", 0, sub_exp_double(GS_JITTERSEED, nullptr, 0, 0, 1)),
    SUB("xbounds", 0, sub_bounds(GS_XBOUNDS)),
    SUB("ybounds", 0, sub_bounds(GS_YBOUNDS)),
    SUB("moveto", 0, gdi_draw_sub(GD_MOVETO)),
    SUB("lineto", 0, gdi_draw_sub(GD_LINETO)),
    SUB("rmoveto", 0, gdi_draw_sub(GD_RMOVETO)),
    SUB("rlineto", 0, gdi_draw_sub(GD_RLINETO)),
    SUB("gm_rmoveto", 0, gdi_draw_sub(GD_GM_RMOVETO)),
    SUB("gm_rlineto", 0, gdi_draw_sub(GD_GM_RLINETO)),
    SUB("line", 4, gdi_draw_sub(GD_LINE)),
    SUB("curveto", 7, gdi_draw_sub(GD_CURVETO)),
    SUB("rcurveto", 8, gdi_draw_sub(GD_RCURVETO)),
    SUB("curve", 5, gdi_draw_sub(GD_CURVE)),
    SUB("rectangle", 9, gdi_draw_sub(GD_RECTANGLE)),
    SUB("oval", 4, gdi_draw_sub(GD_OVAL)),
    SUB("point", 5, gdi_draw_sub(GD_POINT)),
    SUB("cpoint", 6, gdi_draw_sub(GD_CPOINT)),
    SUB("sleep", 5, gdi_draw_sub(GD_SLEEP)),
    SUB("text", 4, gdi_draw_sub(GD_TEXT)),
    SUB("ctext", 5, gdi_draw_sub(GD_CTEXT)),
    SUB("exttext", 7, gdi_draw_sub(GD_EXTTEXT)),
    SUB("extctext", 8, gdi_draw_sub(GD_EXTCTEXT)),
    SUB("symbol", 6, sub_symbol()),
    SUB("symbolsize", 0, sub_symbolsize(false)),
    SUB("gm_symbolsize", 0, sub_symbolsize(true)),
    SUB("pointcloud", 0, gdi_draw_sub(GD_POINTCLOUD)),
    SUB("scatter", 0, gdi_draw_sub(GD_SCATTER)),
    SUB("scattervalue", 8, gdi_draw_sub(GD_SCATTERVALUE)),
    SUB("scatterlabel", 10, gdi_draw_sub(GD_SCATTERLABEL)),
    SUB("extscattervalue", 11, gdi_draw_sub(GD_EXTSCATTERVALUE)),
    SUB("extscatterlabel", 13, gdi_draw_sub(GD_EXTSCATTERLABEL)),
    SUB("scatterweight", 10, gdi_draw_sub(GD_SCATTERWEIGHT)),
    SUB("scatterline", 8, gdi_draw_sub(GD_SCATTERLINE)),
    SUB("pieslice", 0, gdi_draw_sub(GD_PIESLICE)),
    SUB("polybegin", 0, gdi_draw_sub(GD_POLYBEGIN)),
    SUB("polyend", 0, gdi_draw_sub(GD_POLYEND)),
    SUB("objectbgn", 0, gdi_draw_sub(GD_OBJECTBGN)),
    SUB("objectend", 0, gdi_draw_sub(GD_OBJECTEND)),
    SUB("natscale", 0, gdi_draw_sub(GD_NATSCALE)),
    SUB("tsnatscale", 0, gdi_draw_sub(GD_TSNATSCALE)),
    SUB("cshadeclear", 11, gdi_draw_sub(GD_CSHADECLEAR)),
    SUB("cshadeset", 9, gdi_draw_sub(GD_CSHADESET)),
    SUB("clinepenclear", 13, gdi_draw_sub(GD_CLINEPENCLEAR)),
    SUB("clinepenset", 11, gdi_draw_sub(GD_CLINEPENSET)),
    SUB("clinepenwidth", 13, gdi_draw_sub(GD_CLINEPENWIDTH)),
    SUB("filledcontour", 0, gdi_draw_sub(GD_FILLEDCONTOUR)),
    SUB("linecontour", 0, gdi_draw_sub(GD_LINECONTOUR)),
    SUB("linetext", 8, gdi_draw_sub(GD_LINETEXT)),
    SUB("curvetext", 9, gdi_draw_sub(GD_CURVETEXT)),
    SUB("beziertext", 10, gdi_draw_sub(GD_BEZIERTEXT)),
    SUB("curvemove", 9, gdi_draw_sub(GD_CURVEMOVE)),
    SUB("curvescale", 10, gdi_draw_sub(GD_CURVESCALE)),
    SUB("curverotate", 11, gdi_draw_sub(GD_CURVEROTATE)),
    SUB("curvetrans", 10, gdi_draw_sub(GD_CURVETRANS)),
    SUB("bezier", 6, gdi_draw_sub(GD_BEZIER)),
    SUB("beziertrans", 11, gdi_draw_sub(GD_BEZIERTRANS)),
    SUB("texttangent", 11, sub_number_short(GS_TEXTTANGENT, true)),
    SUB("textorient", 10, sub_textorient()),
    SUB("arrowlength", 11, sub_exp_double(GS_ARROWLENGTH, "arrowlength", 0, 30000, ctx()->st.gbeta)),
    SUB("arrowblength", 12, sub_exp_double(GS_ARROWBLENGTH, "arrowblength", 0, 30000, ctx()->st.gbeta)),
    SUB("arrowwidth", 10, sub_exp_double(GS_ARROWWIDTH, "arrowwidth", 0, 30000, ctx()->st.gbeta)),
    SUB("arrowfill", 9, sub_number_short(GS_ARROWFILL, false)),
    SUB("arrowcurve", 10, sub_number_short(GS_ARROWCURVE, false)),
    SUB("arrowline", 9, sub_number_short(GS_ARROWLINE, false)),
    SUB("linewitharrow", 13, gdi_draw_sub(GD_LINEWITHARROW)),
    SUB("bezierwitharrow", 15, gdi_draw_sub(GD_BEZIERWITHARROW)),
    SUB("areas", 5, gdi_draw_sub(GD_AREAS)),
};
#undef SUB

}  // namespace

// Reads the subcommand word, finds its table row and returns the handler's code as its own. An
// empty word and an unknown word give the same unrecognized code.
int gdi_cmd(int)
{
    const char* w = next_word();
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%s", w);
    if (!word[0]) return RC_UNRECOGNIZED;
    for (const gdi_sub& s : k_subs) {
        // A minimum of 0 is turned into the full length of the name, which rules out abbreviation.
        const int min = s.min ? s.min : (int)std::strlen(s.name);
        if (!name_abbrev_match(word, s.name, min)) continue;
        // With no graph open a register or drawing subcommand would act on no
        // context: it is refused and draws nothing.
        if (s.needs == NEEDS_GRAPH && !gr_current_context) {
            // natscale and tsnatscale are let through with no graph open although SUB marks them
            // as needing one. They are recognized by table name, so abbreviation rules do not
            // affect the test, and a renamed row must be changed here too.
            const int natscales = std::strcmp(s.name, "natscale") == 0 || std::strcmp(s.name, "tsnatscale") == 0;
            if (!natscales) return RC_SYNTAX;
        }
        return s.run();
    }
    return RC_UNRECOGNIZED;
}
