// gprefs: queries and changes the graph preference schemes and the screen
// settings of graph windows. Changes are kept in the preference store at once.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/commands/commands.h"
#include "graphics/render/gprefs.h"
#include "kernel/base/convert.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/commands/translator_cmd.h"
#include "kernel/system/results.h"

namespace {

// Reads a verb, then a target, then the option words, all from the shared tokenizer g_tok, so each
// helper goes on where the last one stopped and the order of calls is the grammar. Queries print
// from g_gr_screen and g_gr_schemes; set and reset change those same records in memory and then
// pass them to the save calls. Window and none are negative, so a target of zero or more indexes
// g_gr_schemes directly. A nonzero return code is handed straight up to the caller.
enum { TARGET_NONE = -2, TARGET_WINDOW = -1 };

// True when w is a prefix of full with at least min characters: with "xsize" and 2, "xs" passes,
// while "x" and "xsizes" fail. Case counts here.
bool abbrev(const char* w, const char* full, int min)
{
    size_t n = strlen(w);
    return n >= (size_t)min && n <= strlen(full) && strncmp(w, full, n) == 0;
}

// Only w is lowered, so full must be given in lower case.
bool abbrev_nocase(const char* w, const char* full, int min)
{
    size_t n = strlen(w);
    if (n < (size_t)min || n > strlen(full)) return false;
    // The cast matters: tolower is undefined for a negative char other than EOF.
    for (size_t i = 0; i < n; i++)
        if (tolower((unsigned char)w[i]) != full[i]) return false;
    return true;
}

// The scheme word as a number (GR_SCHEME_*), or -1.
int scheme_of_word(const char* w, bool nocase)
{
    auto match = nocase ? abbrev_nocase : abbrev;
    if (match(w, "blackbg", 5)) return GR_SCHEME_BLACKBG;
    if (match(w, "whitebg", 5)) return GR_SCHEME_WHITEBG;
    if (match(w, "monochrome", 4)) return GR_SCHEME_MONOCHROME;
    // The custom names need their digit, so they take no abbreviation: "custom2" matches at i = 1
    // and gives GR_SCHEME_CUSTOM1 + 1.
    for (int i = 0; i < 3; i++) {
        std::string c = "custom" + std::to_string(i + 1);
        if (nocase ? abbrev_nocase(w, c.c_str(), (int)c.size()) : c == w) return GR_SCHEME_CUSTOM1 + i;
    }
    return -1;
}

// Folds "no word" and "empty word" into one null result, so callers need a single test.
const char* next_word()
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    return w && *w ? w : nullptr;
}

// Returns the bare code, since the message has already been printed here with the refused word in
// it.
int invalid_option(const char* word)
{
    std::string msg = std::string("\"") + word + "\" invalid option\n";
    out_print_error(msg.c_str());
    return RC_SYNTAX;
}

// Turns the result of a save call into the command's return code. The record in memory has been
// changed before this runs.
int saved(bool ok)
{
    return ok ? 0 : rc_message(RC_WRITE);
}

// ---- query ----

void rule(const char* text)
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_qmrk(text);
    out_newline();
}

// The three rules share the column widths 23, 35 and 13 so that their joints line up; change a
// width in all of them together.
const char* const TOP = "{hline 23}{c TT}{hline 35}{c TT}{hline 13}";
const char* const MIDDLE = "{hline 23}{c +}{hline 35}{c +}{hline 13}";
const char* const BOTTOM = "{hline 23}{c BT}{hline 35}{c BT}{hline 13}";

std::string on_off(int v)
{
    return v ? "on" : "off";
}

std::string fixed2(double v)
{
    char b[64];
    snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// Pads to three places so that columns line up: 7 gives two spaces and the digit. A longer number
// is printed whole, not cut.
std::string int3(int v)
{
    char b[24];
    snprintf(b, sizeof b, "%3d", v);
    return b;
}

// Three ints of at most 11 characters and two spaces need 35 characters, which fits the buffer.
std::string rgb(const gr_scheme_colour& c)
{
    char b[48];
    snprintf(b, sizeof b, "%3d %3d %3d", c.red, c.green, c.blue);
    return b;
}

int query_window()
{
    res_clear_r();
    const gr_screen_prefs& p = g_gr_screen;
    rule(TOP);
    tr_print_setting_row("scheme", gr_scheme_word(p.scheme));
    tr_print_setting_row("fontface", p.fontface);
    tr_print_setting_row("fontfacesans", p.fontfacesans);
    tr_print_setting_row("fontfaceserif", p.fontfaceserif);
    tr_print_setting_row("fontfacemono", p.fontfacemono);
    tr_print_setting_row("fontfacesymbol", p.fontfacesymbol);
    rule(MIDDLE);
    tr_print_setting_row("usegphsize", on_off(p.usegphsize), "xsize", fixed2(p.xsize));
    tr_print_setting_row("displaythick", on_off(p.dithick), "ysize", fixed2(p.ysize));
    rule(BOTTOM);
    return 0;
}

// The number is used as an index unchecked, so it must come from read_target.
int query_scheme(int number)
{
    res_clear_r();
    const gr_scheme& s = g_gr_schemes[number];
    rule(TOP);
    tr_print_setting_row("background_color", rgb(s.colour[0]));
    // Entry 0 is the background, printed above without a thickness; pens start at 1. set_custom
    // uses the same numbering.
    for (int i = 1; i < GR_SCHEME_COLOURS; i++) {
        std::string c = "pen" + std::to_string(i) + "_color", t = "pen" + std::to_string(i) + "_thick";
        tr_print_setting_row(c.c_str(), rgb(s.colour[i]), t.c_str(), int3(s.colour[i].thick));
    }
    rule(MIDDLE);
    tr_print_setting_row("symmag_all", int3(s.symmag[GR_SYMMAG_ALL]), "symmag_x", int3(s.symmag[GR_SYMMAG_x]));
    tr_print_setting_row("symmag_O", int3(s.symmag[GR_SYMMAG_O]), "symmag_o", int3(s.symmag[GR_SYMMAG_o]));
    tr_print_setting_row("symmag_S", int3(s.symmag[GR_SYMMAG_S]), "symmag_d", int3(s.symmag[GR_SYMMAG_d]));
    tr_print_setting_row("symmag_T", int3(s.symmag[GR_SYMMAG_T]), "symmag_p", int3(s.symmag[GR_SYMMAG_p]));
    rule(BOTTOM);
    return 0;
}

// Answers a query that names no target with links to click. It returns 0, as this is a normal
// reply and not a syntax error.
int query_links()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_text("please query one of the following:\n");
    out_print_qmrk("{p 4 4}{orvex gprefs query window:window}, {orvex gprefs query blackbg:blackbg}, "
                   "{orvex gprefs query whitebg:whitebg}, {orvex gprefs query monochrome:monochrome}, "
                   "{orvex gprefs query custom1:custom1}, {orvex gprefs query custom2:custom2}, "
                   "{orvex gprefs query custom3:custom3}{p_end}\n");
    return 0;
}

// ---- set ----

// An on/off value: 0 with *out, or 198.
int read_on_off(int32_t* out)
{
    const char* w = next_word();
    if (!w) return rc_message(RC_SYNTAX);
    // Only the full lower-case words count; "ON" or "of" is refused.
    if (strcmp(w, "on") == 0) *out = 1;
    else if (strcmp(w, "off") == 0) *out = 0;
    else return rc_message(RC_SYNTAX);
    return 0;
}

int read_integer(int32_t* out)
{
    const char* w = next_word();
    if (!w) return rc_message(RC_SYNTAX);
    int v;
    // str_to_int reports failure with a nonzero result, and *out is then left as it was.
    if (str_to_int(w, &v)) {
        std::string msg = std::string("\"") + w + "\" found where integer expected\n";
        out_print_error(msg.c_str());
        return RC_SYNTAX;
    }
    *out = v;
    return 0;
}

// Called after the last expected word, so that a line with extra words is refused. It consumes the
// word it finds.
int rest_empty()
{
    return next_word() ? rc_message(RC_SYNTAX) : 0;
}

// A font face: a quoted text, or the word default (quoted or not) for the
// option's own default face.
int set_font(char* face, const char* dflt)
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!w || !*w) return rc_message(RC_SYNTAX);
    std::string text = w;
    if (text[0] == '"') text = text.substr(1);  // the tokenizer marks quoted text with a leading '"'
    else if (text != "default") {
        out_print_error("\"\" required\n");
        return RC_SYNTAX;
    }
    // Tested after the quote mark is stripped, so both the quoted and the bare word end up here.
    if (text == "default") text = dflt;
    if (text.size() > GR_FONT_MAX) return rc_message(RC_SYNTAX);
    // The rest of the line is checked before the face is written, so a refused line leaves the old
    // face in place.
    int rc = rest_empty();
    if (rc) return rc;
    // The face buffer must hold GR_FONT_MAX characters and the closing null.
    snprintf(face, GR_FONT_MAX + 1, "%s", text.c_str());
    return 0;
}

int set_window()
{
    const char* o = next_word();
    if (!o) return rc_message(RC_SYNTAX);
    // The word is copied because w is still used after further words have been read from the
    // tokenizer; opt must outlive w.
    std::string opt = o;
    const char* w = opt.c_str();
    gr_screen_prefs& p = g_gr_screen;
    int rc;
    if (opt == "scheme") {
        const char* v = next_word();
        if (!v) return rc_message(RC_SYNTAX);
        // The scheme value ignores case, so "WhiteBG" is accepted here, unlike a scheme word given
        // as the target.
        int s = scheme_of_word(v, true);
        if (s < 0) return tr_invalid_word("scheme", v);
        if ((rc = rest_empty())) return rc;
        p.scheme = s;
    } else if (abbrev(w, "fontfacesymbol", 14)) {
        // For the four longer font options the minimum equals the full length, so they cannot be
        // shortened. Only fontface can, down to "fontf".
        if ((rc = set_font(p.fontfacesymbol, "Symbol"))) return rc;
    } else if (abbrev(w, "fontfaceserif", 13)) {
        if ((rc = set_font(p.fontfaceserif, "Times New Roman"))) return rc;
    } else if (abbrev(w, "fontfacesans", 12)) {
        if ((rc = set_font(p.fontfacesans, "Arial"))) return rc;
    } else if (abbrev(w, "fontfacemono", 12)) {
        if ((rc = set_font(p.fontfacemono, "Courier New"))) return rc;
    } else if (abbrev(w, "fontface", 5)) {
        if ((rc = set_font(p.fontface, "Arial"))) return rc;
    } else if (abbrev(w, "xsize", 2) || abbrev(w, "ysize", 2)) {
        // One branch serves both sizes; the first letter of the option tells them apart.
        const char* v = next_word();
        double x;
        if (!v || str_to_double(v, &x, 0)) return rc_message(RC_SYNTAX);
        if ((rc = rest_empty())) return rc;
        // The range is tested before the field is written: 25 is refused and the old size stays.
        if ((rc = parse_check_real_range(x, 0.5, 20, w[0] == 'x' ? "xsize" : "ysize"))) return rc;
        (w[0] == 'x' ? p.xsize : p.ysize) = x;
    } else if (abbrev(w, "usegphsize", 6)) {
        if ((rc = read_on_off(&p.usegphsize)) || (rc = rest_empty())) return rc;
    } else if (abbrev(w, "orvexfonts", 6)) {
        if ((rc = read_on_off(&p.orvexfonts)) || (rc = rest_empty())) return rc;
    } else if (abbrev(w, "displaythick", 7)) {
        if ((rc = read_on_off(&p.dithick)) || (rc = rest_empty())) return rc;
    } else if (opt == "update") {
        // No graph window exists in the console program: nothing to redraw.
        return rest_empty();
    } else {
        return invalid_option(w);
    }
    // Reached only by branches that have set a field; update and the error paths return earlier
    // and store nothing.
    return saved(gr_screen_save(&p));
}

// The pen number of penN_color / penN_thick words (at least six characters).
int pen_word(const char* w, const char* suffix)
{
    // The comparison with "pen" comes first, so reading w[3] cannot run past the end of a shorter
    // word.
    if (strncmp(w, "pen", 3) != 0 || w[3] < '1' || w[3] > '9') return 0;
    std::string full = std::string("pen") + w[3] + suffix;
    // Six characters are the first that tell the two suffixes apart: "pen3_c" gives 3 for the
    // colour, while "pen3_" matches neither. Zero can mean no match because pens start at 1.
    return abbrev(w, full.c_str(), 6) ? w[3] - '0' : 0;
}

// Reached only for the custom schemes, as read_target refuses the fixed ones for set.
int set_custom(int number)
{
    const char* o = next_word();
    if (!o) return rc_message(RC_SYNTAX);
    std::string opt = o;
    const char* w = opt.c_str();
    gr_scheme& s = g_gr_schemes[number];
    // The position in this table is the index into s.symmag, so the order must agree with the
    // GR_SYMMAG_* constants that query_scheme uses.
    static const char* const SYMMAG_WORDS[GR_SYMMAGS] = {"symmag_all", "symmag_O", "symmag_o", "symmag_S",
                                                         "symmag_T",   "symmag_d", "symmag_p", "symmag_x"};
    int rc;
    int entry = abbrev(w, "background_color", 12) ? 0 : pen_word(w, "_color");
    // The background word is tested again because entry 0 stands both for the background and for
    // "no pen matched".
    if (entry > 0 || abbrev(w, "background_color", 12)) {
        // The three parts are gathered here first, so "pen2_color 255 0" is refused without
        // changing the colour.
        int32_t v[3];
        for (int32_t& x : v)
            if ((rc = read_integer(&x))) return rc;
        if ((rc = rest_empty())) return rc;
        s.colour[entry].red = v[0];
        s.colour[entry].green = v[1];
        s.colour[entry].blue = v[2];
        return saved(gr_scheme_save(&s));
    }
    if (int pen = pen_word(w, "_thick")) {
        int32_t v;
        if ((rc = read_integer(&v)) || (rc = rest_empty())) return rc;
        s.colour[pen].thick = v;
        return saved(gr_scheme_save(&s));
    }
    // These words must match exactly, case included, since symmag_O and symmag_o are different
    // settings.
    for (int i = 0; i < GR_SYMMAGS; i++)
        if (opt == SYMMAG_WORDS[i]) {
            int32_t v;
            if ((rc = read_integer(&v)) || (rc = rest_empty())) return rc;
            s.symmag[i] = v;
            return saved(gr_scheme_save(&s));
        }
    if (opt == "usepens") {
        if ((rc = read_on_off(&s.usepens)) || (rc = rest_empty())) return rc;
        return saved(gr_scheme_save(&s));
    }
    return invalid_option(w);
}

// The target word after reset, query or set: TARGET_WINDOW, a scheme number,
// TARGET_NONE when there is none; -3 after refusing the word.
int read_target(bool fixed_ok, int* rc)
{
    const char* w = next_word();
    // No word is not an error at this point; the caller decides, and *rc is left alone.
    if (!w) return TARGET_NONE;
    if (abbrev(w, "window", 3)) return TARGET_WINDOW;
    int s = scheme_of_word(w, false);
    // Relies on the custom schemes being numbered above the fixed ones. With fixed_ok false,
    // "blackbg" is recognised but still refused.
    if (s >= GR_SCHEME_CUSTOM1 || (fixed_ok && s >= 0)) return s;
    *rc = rc_not_allowed(w);
    return -3;
}

}  // namespace

int gph_cmd_gprefs(int)
{
    const char* w = next_word();
    if (!w) return rc_message(RC_SYNTAX);
    // Kept as a copy, because the verb is compared again after read_target has moved the tokenizer
    // on.
    std::string verb = w;
    int rc = 0;
    if (verb == "query") {
        int t = read_target(true, &rc);
        if (t == -3) return rc;
        if (t == TARGET_NONE) return query_links();
        if ((rc = rest_empty())) return rc;
        return t == TARGET_WINDOW ? query_window() : query_scheme(t);
    }
    if (verb == "reset" || verb == "set") {
        int t = read_target(false, &rc);
        if (t == -3) return rc;
        if (t == TARGET_NONE) return rc_message(RC_SYNTAX);
        // The set handlers read their own words and check the end of the line themselves, so this
        // must come before rest_empty.
        if (verb == "set") return t == TARGET_WINDOW ? set_window() : set_custom(t);
        if ((rc = rest_empty())) return rc;
        if (t == TARGET_WINDOW) {
            gr_screen_defaults(&g_gr_screen);
            return saved(gr_screen_save(&g_gr_screen));
        }
        gr_scheme_defaults(&g_gr_schemes[t], t);
        return saved(gr_scheme_save(&g_gr_schemes[t]));
    }
    // No further word has been read on this path, so w is still the refused verb.
    return rc_not_allowed(w);
}
