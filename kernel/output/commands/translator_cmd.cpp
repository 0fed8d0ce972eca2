// The `translator` command (query, set and reset of the translators' stored
// settings) and the `transmap` command (the extension map).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/commands/commands.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/output/translator.h"
#include "kernel/output/commands/translator_cmd.h"
#include "kernel/system/results.h"
#include "kernel/system/set_cmd.h"

namespace {

// These widths and the rule lengths written out in frame() describe one table and must change
// together: 22 name columns plus a blank lie under the first 23-column rule, so each bar falls
// under a joint.
enum {
    RES_VISIBLE = -1,       // category of the r() values stored by query
    NAME_COLS = 22,         // a setting name is right-aligned in 22 columns
    SECOND_NAME_END = 33,   // the second name ends 33 columns after the first value starts
    LIST_NAME_COLS = 15,    // translator query: name column
    LIST_INPUT_COLS = 30,   // translator query: input column
    MAP_COLS = 18,          // transmap query: extension column after the dot
};

// Separators of setting values: '-' and '.' stay inside numbers.
const char VALUE_SEPS[] = " \",";

// Zero and negative counts print nothing, so callers pass a width minus a text length without
// checking it. The name cust1_hilite_underline fills all 22 name columns and gives pad(0); a
// longer name would push its bar to the right.
void pad(int n)
{
    if (n > 0) out_print_repeat(n, ' ');
}

// The class stays selected afterwards and callers rely on it: transmap prints a dot through here,
// then the extension with a bare out_print_text in the same class.
void print_in(int cls, const char* text)
{
    out_msg_class = (uint8_t)cls;
    out_set_class_color();
    out_print_text(text);
}

void error_line(const std::string& text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text.c_str());
    out_newline();
}

// ---- query ----

struct table_look {
    bool two_columns;  // frames with the second column's joint
};

// joint is the QMRK line-drawing code where rules and bars meet: TT on the top edge, + between
// sections, BT on the bottom edge. Both layouts come to 73 columns, 23+1+35+1+13 or 23+1+49, so
// the edges agree.
void frame(const table_look& t, const char* joint)
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    std::string s = std::string("{hline 23}{c ") + joint + "}";
    if (t.two_columns) s += std::string("{hline 35}{c ") + joint + "}{hline 13}";
    else s += "{hline 49}";
    out_print_qmrk(s.c_str());
    out_newline();
}

// What is stored is the text as displayed, so a number read back from r() carries the display's
// rounding and a switch reads on or off.
void store_r(const char* name, const std::string& value)
{
    if (name[0]) res_set_r_macro(name, value.c_str(), RES_VISIBLE);
}

}  // namespace

// Printing a setting and returning it in r() happen together here, so the two cannot drift apart.
// Each name doubles as the r() name and should be unique within one query. A null n2 makes a
// one-setting row and v2 is ignored.
void tr_print_setting_row(const char* n1, const std::string& v1, const char* n2, const std::string& v2)
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    pad(NAME_COLS - (int)strlen(n1));
    out_print_text(n1);
    out_print_qmrk(" {c |} ");
    print_in(OUT_RESULT, v1.c_str());
    store_r(n1, v1);
    if (n2) {
        out_msg_class = OUT_TEXT;
        out_set_class_color();
        // Works back from where the second name must end. With fontsize 9 and lmargin the gap is
        // 33 - 1 - 7 = 25, which puts the second bar in column 60, under the second joint. When
        // the first value is too long, one blank is kept and the rest of the row shifts right.
        int gap = SECOND_NAME_END - (int)v1.size() - (int)strlen(n2);
        pad(gap < 1 ? 1 : gap);
        out_print_text(n2);
        out_print_qmrk(" {c |} ");
        print_in(OUT_RESULT, v2.c_str());
        store_r(n2, v2);
    }
    out_newline();
}

namespace {

std::string on_off(int v) { return v ? "on" : "off"; }
// Rounds for display only: a margin stored as 0.333 shows as 0.33 while the record keeps the full
// value.
std::string real2(double v)
{
    char b[64];
    snprintf(b, sizeof b, "%.2f", v);
    return b;
}
std::string int_text(int v) { return std::to_string(v); }
// Parts of 0 to 255 always give 11 characters, so 255, 0 and 10 become "255   0  10". Beside the
// 20-character cust2_standard_color this still leaves a gap of 33 - 11 - 20 = 2.
std::string colour_text(const tr_style_entry& e)
{
    char b[32];
    snprintf(b, sizeof b, "%3d %3d %3d", e.red, e.green, e.blue);
    return b;
}

// The style entries that have custom-colour settings, with their names.
struct custom_style {
    const char* name;  // result, standard, ...
    int entry;         // style entry
    int min;           // minimum abbreviation of cust1_<name>_color / _bold
};
// Each minimum reaches one letter past the last underscore, which is what tells color from bold:
// cust1_result_ has 13 characters, so 14 admits cust1_result_c and cust1_result_b. A new row needs
// 6 + the name's length + 2.
const custom_style CUSTOM_STYLES[] = {
    {"result", 1, 14}, {"standard", 2, 16}, {"error", 4, 13},
    {"input", 5, 13},  {"link", 6, 12},     {"hilite", 7, 14},
};

// The queries call this between blocks of rows, so a break ends the output at a block's edge. The
// r() values of the rows already printed stay set.
int break_check()
{
    return g_break.pending ? RC_BREAK : 0;
}

// Custom scheme 1 fills the left column and custom scheme 2 the right. Both are shown whichever
// scheme is selected; only the scheme row tells which one is in use.
int query_schemes(const translator_settings* r)
{
    tr_print_setting_row("scheme", tr_text_scheme_word(r->scheme));
    const tr_scheme& c1 = r->schemes[TR_SCHEME_CUSTOM1];
    const tr_scheme& c2 = r->schemes[TR_SCHEME_CUSTOM2];
    for (const custom_style& s : CUSTOM_STYLES) {
        std::string a = std::string("cust1_") + s.name + "_color";
        std::string b = std::string("cust2_") + s.name + "_color";
        tr_print_setting_row(a.c_str(), colour_text(c1.e[s.entry]), b.c_str(),
                             colour_text(c2.e[s.entry]));
    }
    if (break_check()) return RC_BREAK;
    for (const custom_style& s : CUSTOM_STYLES) {
        std::string a = std::string("cust1_") + s.name + "_bold";
        std::string b = std::string("cust2_") + s.name + "_bold";
        tr_print_setting_row(a.c_str(), on_off(c1.e[s.entry].bold), b.c_str(),
                             on_off(c2.e[s.entry].bold));
    }
    // Underlining is a setting of the link and hilite entries alone; set_custom() accepts it for
    // the same two, so the lists have to stay equal.
    for (int entry : {6, 7}) {
        const char* n = entry == 6 ? "link" : "hilite";
        std::string a = std::string("cust1_") + n + "_underline";
        std::string b = std::string("cust2_") + n + "_underline";
        tr_print_setting_row(a.c_str(), on_off(c1.e[entry].underline), b.c_str(),
                             on_off(c2.e[entry].underline));
    }
    return break_check();
}

// Covers the text, page and printer kinds. It reads the stored record itself, whereas translate
// works on a copy, so options given to a single translate run never show up here.
int query_record(const tr_entry* e)
{
    const translator_settings* r = tr_settings_of(e);
    table_look t{e->kind != TR_KIND_TEXT};
    out_newline();
    frame(t, "TT");
    tr_print_setting_row("header", on_off(r->header));
    tr_print_setting_row("headertext", r->headertext);
    tr_print_setting_row("logo", on_off(r->logo));
    tr_print_setting_row("user", r->user);
    tr_print_setting_row("projecttext", r->projecttext);
    tr_print_setting_row("cmdnumber", on_off(r->cmdnumber));
    if (break_check()) return RC_BREAK;
    frame(t, "+");
    if (e->kind == TR_KIND_TEXT) {
        tr_print_setting_row("lmargin", int_text(r->lmargin_chars));
        tr_print_setting_row("linesize", int_text(r->linesize));
        tr_print_setting_row("pagelines", int_text(r->pagelines));
    } else if (e->kind == TR_KIND_PAGE) {
        double w, h;
        // The width and height shown come from the page size together with the stored custom
        // dimensions. translate makes the same call before it lays out a page, so the query shows
        // the size a run starts from.
        tr_page_dims(r->pagesize, r->pagewidth, r->pageheight, &w, &h);
        tr_print_setting_row("fontsize", int_text(r->fontsize), "lmargin", real2(r->lmargin));
        tr_print_setting_row("pagesize", tr_pagesize_word(r->pagesize), "rmargin",
                             real2(r->rmargin));
        tr_print_setting_row("pagewidth", real2(w), "tmargin", real2(r->tmargin));
        tr_print_setting_row("pageheight", real2(h), "bmargin", real2(r->bmargin));
    } else {
        tr_print_setting_row("fontsize", int_text(r->fontsize));
        tr_print_setting_row("lmargin", real2(r->lmargin), "rmargin", real2(r->rmargin));
        tr_print_setting_row("tmargin", real2(r->tmargin), "bmargin", real2(r->bmargin));
    }
    if (break_check()) return RC_BREAK;
    if (r->has_schemes) {
        frame(t, "+");
        int rc = query_schemes(r);
        if (rc) return rc;
    }
    frame(t, "BT");
    return g_break.pending;
}

// The meta kind has a record of its own, reached through tr_meta(), with resolution rows the
// others lack, so its branch draws the whole table and returns. The other graph kinds share the
// code below it, where prn and eps choose the rows.
int query_graph(const tr_entry* e)
{
    table_look t{true};
    bool prn = e->kind == TR_KIND_GRAPH && e->record == TR_GREC_PRN;
    bool eps = e->kind == TR_KIND_GRAPH && e->record == TR_GREC_EPS;
    out_newline();
    frame(t, "TT");
    if (e->kind == TR_KIND_META) {
        const tr_meta_settings* m = tr_meta();
        tr_print_setting_row("scheme", tr_graph_scheme_word(m->scheme));
        frame(t, "+");
        tr_print_setting_row("usegphsize", on_off(m->usegphsize), "mag", int_text(m->mag));
        tr_print_setting_row("xsize", real2(m->xsize), "xmag", int_text(m->xmag));
        tr_print_setting_row("ysize", real2(m->ysize), "ymag", int_text(m->ymag));
        if (break_check()) return RC_BREAK;
        frame(t, "+");
        tr_print_setting_row("resx", int_text(m->resx), "resy", int_text(m->resy));
        frame(t, "BT");
        return g_break.pending;
    }
    const tr_graph_settings* g = tr_graph_of(e);
    if (prn) tr_print_setting_row("scheme", tr_graph_scheme_word(g->scheme));
    else tr_print_setting_row("scheme", tr_graph_scheme_word(g->scheme), "cmyk", on_off(g->cmyk));
    if (prn) {
        tr_print_setting_row("logo", on_off(g->logo));
    } else {
        tr_print_setting_row("fontface", g->faces[0], "logo", on_off(g->logo));
        tr_print_setting_row("fontfacesans", g->faces[1]);
        tr_print_setting_row("fontfaceserif", g->faces[2]);
        tr_print_setting_row("fontfacemono", g->faces[3]);
        tr_print_setting_row("fontfacesymbol", g->faces[4]);
        if (eps) tr_print_setting_row("preview", on_off(g->preview));
    }
    if (break_check()) return RC_BREAK;
    frame(t, "+");
    tr_print_setting_row("usegphsize", on_off(g->usegphsize), "mag", int_text(g->mag));
    tr_print_setting_row("xsize", real2(g->xsize), "xmag", int_text(g->xmag));
    tr_print_setting_row("ysize", real2(g->ysize), "ymag", int_text(g->ymag));
    if (break_check()) return RC_BREAK;
    frame(t, "+");
    const char* orient = g->landscape ? "landscape" : "portrait";
    // The rows from here on mirror what set_graph() accepts: EPS has an orientation but no margins
    // or page size, the printer has margins but neither of the others, and the remaining graph
    // translators have all of them.
    if (!eps) tr_print_setting_row("lmargin", real2(g->lmargin), "tmargin", real2(g->tmargin));
    if (eps) tr_print_setting_row("orientation", orient);
    if (!eps && !prn) {
        double w, h;
        tr_page_dims(g->pagesize, g->pagewidth, g->pageheight, &w, &h);
        tr_print_setting_row("orientation", orient, "pagesize", tr_pagesize_word(g->pagesize));
        tr_print_setting_row("pagewidth", real2(w), "pageheight", real2(h));
    }
    frame(t, "BT");
    return g_break.pending;
}

void list_row(const tr_entry& e)
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    // The name is printed as a link that runs the query for that translator. Only the name is
    // visible, so the padding below counts the name and not the whole directive.
    std::string link = std::string("{orvex translator query ") + e.name + ":" + e.name + "}";
    out_print_qmrk(link.c_str());
    pad(LIST_NAME_COLS - (int)strlen(e.name));
    out_print_text(e.input);
    pad(LIST_INPUT_COLS - (int)strlen(e.input));
    out_print_text(e.output);
    out_newline();
}

int tr_query()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_newline();
    out_print_text("tname");
    // The 5 here and below is the length of the headings tname and input, which lines them up with
    // the columns of list_row().
    pad(LIST_NAME_COLS - 5);
    out_print_text("input");
    pad(LIST_INPUT_COLS - 5);
    out_print_text("output");
    out_newline();
    out_print_qmrk("{hline 75}\n");
    // Groups end after these rows.
    static const char* const GROUP_END[] = {"qmrk2prn", "log2prn", "txt2prn", "Graph2pdf",
                                            "Viewer2prn", "Results2prn"};
    // Rules are drawn by exact name, so a translator added after the last row of a group needs its
    // name in GROUP_END. Rows of kind NONE are skipped before that test, so a group must end on a
    // listed row.
    for (const tr_entry& e : tr_table) {
        if (e.kind == TR_KIND_NONE) continue;
        list_row(e);
        for (const char* g : GROUP_END)
            if (strcmp(g, e.name) == 0) {
                out_msg_class = OUT_TEXT;
                out_print_qmrk("{hline 75}\n");
                if (break_check()) return RC_BREAK;
            }
    }
    return g_break.pending;
}

// Reads the translator name after a subcommand: its row, or null after the message.
const tr_entry* read_translator(int* rc)
{
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    // A missing name is a syntax error, while a name not in the table is reported as not found.
    // Either way the result is null with *rc set, so callers test the pointer and then return rc.
    if (!name[0]) {
        *rc = rc_message(RC_SYNTAX);
        return nullptr;
    }
    const tr_entry* e = tr_translator_table(name);
    if (!e) {
        out_msg_class = OUT_ERROR;
        out_printf("translator %s not found\n", name);
        *rc = RC_NOT_FOUND;
        return nullptr;
    }
    *rc = 0;
    return e;
}

// ---- value parsers of `set` ----

// The next value token; a missing one gives the standard message of 198.
int value_token(char* out)
{
    // out must hold TOK_MAX + 1 bytes. The parsers take a leading quote in out[0] as the mark of a
    // quoted value and the text after it as its content, so an empty quoted value counts as
    // present and not as missing.
    snprintf(out, TOK_MAX + 1, "%s", tok_next(&g_tok, VALUE_SEPS));
    if (!out[0]) return rc_message(RC_SYNTAX);
    return 0;
}

// Whatever integer fits is stored, without a range check, so code that uses the setting must cope
// with zero or negative values, as the page conversion does by refusing a fontsize of 0.
int tr_parse_int_opt(int32_t* dest)
{
    char w[TOK_MAX + 1];
    int rc = value_token(w);
    if (rc) return rc;
    int v = 0;
    // The quote is tested first, so a quoted 12 is refused although its digits are valid. The
    // message then skips the quote, since it adds its own.
    if (w[0] == '"' || num_check_integer(w) != NUM_INT_OK || str_to_int(w, &v) != 0) {
        error_line(std::string("\"") + (w[0] == '"' ? w + 1 : w) + "\" found where integer expected");
        return RC_SYNTAX;
    }
    // Words after the value are refused before the store; in the other order a rejected command
    // would still have changed the setting.
    rc = set_rest_empty();
    if (rc) return rc;
    *dest = v;
    return 0;
}

int tr_parse_real_opt(double* dest, const char* name, double lo, double hi)
{
    char w[TOK_MAX + 1];
    int rc = value_token(w);
    if (rc) return rc;
    double v = 0;
    if (w[0] == '"' || !tr_read_number(w, &v)) {
        error_line(std::string(w[0] == '"' ? w + 1 : w) + " found where number expected");
        return RC_SYNTAX;
    }
    rc = set_rest_empty();
    if (rc) return rc;
    // The range comes last, so a malformed number or extra words are reported before a value out
    // of bounds. The name is only used in that message.
    rc = parse_check_real_range(v, lo, hi, name);
    if (rc) return rc;
    *dest = v;
    return 0;
}

// Accepts quoted text only. Text longer than the field is cut to size - 1 characters without a
// message, so size must be the real size of dest.
int tr_parse_text_opt(char* dest, int size, const char* dflt)
{
    char w[TOK_MAX + 1];
    int rc = value_token(w);
    if (rc) return rc;
    if (w[0] != '"') {
        error_line("\"\" required");
        return RC_SYNTAX;
    }
    const char* text = w + 1;
    // The word default is special only where the caller supplies a default, as the font settings
    // do. For a header or user text dflt is null and "default" is stored as ordinary text.
    if (dflt && strcmp(text, "default") == 0) text = dflt;
    snprintf(dest, (size_t)size, "%.*s", size - 1, text);
    return 0;
}

int invalid_word(const char* what, const char* word)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s \"%s\" invalid\n", what, word);
    return RC_SYNTAX;
}

int parse_text_scheme(int32_t* dest)
{
    char w[TOK_MAX + 1];
    int rc = value_token(w);
    if (rc) return rc;
    int code = tr_text_scheme_code(w);
    if (code < 0) return invalid_word("scheme", w);
    rc = set_rest_empty();
    if (rc) return rc;
    *dest = code;
    return 0;
}

int tr_parse_scheme(int32_t* dest)
{
    char w[TOK_MAX + 1];
    int rc = value_token(w);
    if (rc) return rc;
    const int code = tr_graph_scheme_code(w);
    if (code < 0) return invalid_word("scheme", w);
    rc = set_rest_empty();
    if (rc) return rc;
    *dest = code;
    return 0;
}

// The three parts are collected in v first, so a bad blue value cannot leave a colour with only
// red and green changed.
int parse_colour(tr_style_entry* dest, const char* name)
{
    static const char* const PARTS[] = {"r value", "g value", "b value"};
    int v[3];
    for (int i = 0; i < 3; i++) {
        char w[TOK_MAX + 1];
        int rc = value_token(w);
        if (rc) return rc;
        if (w[0] == '"' || num_check_integer(w) != NUM_INT_OK || str_to_int(w, &v[i]) != 0) {
            error_line(std::string("invalid rgb value in ") + name + "()");
            return RC_SYNTAX;
        }
        // This check takes the upper bound before the lower one, the reverse of
        // parse_check_real_range. Keeping each part in 0 to 255 is what makes the narrowing to
        // uint8_t below lossless.
        rc = parse_check_int_range(v[i], PARTS[i], 255, 0);
        if (rc) return rc;
    }
    int rc = set_rest_empty();
    if (rc) return rc;
    dest->red = (uint8_t)v[0];
    dest->green = (uint8_t)v[1];
    dest->blue = (uint8_t)v[2];
    return 0;
}

int parse_orientation(uint8_t* landscape)
{
    char w[TOK_MAX + 1];
    int rc = value_token(w);
    if (rc) return rc;
    // One letter is enough because the two words start differently: p gives 0, l gives 1, and
    // anything that abbreviates neither gives -1 and is refused.
    int v = name_abbrev_match(w, "portrait", 1) ? 0 : name_abbrev_match(w, "landscape", 1) ? 1 : -1;
    if (v < 0) return invalid_word("orientation", w);
    rc = set_rest_empty();
    if (rc) return rc;
    *landscape = (uint8_t)v;
    return 0;
}

int parse_pagesize(int32_t* dest)
{
    char w[TOK_MAX + 1];
    int rc = value_token(w);
    if (rc) return rc;
    int code = tr_pagesize_code(w);
    if (code < 0) return invalid_word("pagesize", w);
    rc = set_rest_empty();
    if (rc) return rc;
    *dest = code;
    return 0;
}

int onoff(uint8_t* dest)
{
    return set_parse_onoff(dest, 1);
}

// Width and height can be set only while the page size is custom, so pagesize has to be set in an
// earlier command.
int custom_first()
{
    error_line("please set pagesize to custom first");
    return RC_SYNTAX;
}

int invalid_option(const char* word)
{
    error_line(std::string("\"") + word + "\" invalid option");
    return RC_SYNTAX;
}

// min is the shortest abbreviation accepted. With header at 6 and headertext at 7, the word header
// picks the first and headert the second, whichever is tested first.
bool is(const char* w, const char* name, int min) { return name_abbrev_match(w, name, min) != 0; }

// The custom-colour settings (cust1_ and cust2_): -1 when the word is none of them.
int set_custom(translator_settings* r, const char* w)
{
    for (int c = 0; c < 2; c++) {
        // Counts on TR_SCHEME_CUSTOM2 following directly after TR_SCHEME_CUSTOM1, since c = 1 has
        // to reach the record that query_schemes() shows as cust2.
        tr_scheme& s = r->schemes[TR_SCHEME_CUSTOM1 + c];
        for (const custom_style& cs : CUSTOM_STYLES) {
            char name[48];
            snprintf(name, sizeof name, "cust%d_%s_color", c + 1, cs.name);
            if (is(w, name, cs.min)) return parse_colour(&s.e[cs.entry], name);
            snprintf(name, sizeof name, "cust%d_%s_bold", c + 1, cs.name);
            if (is(w, name, cs.min)) return onoff(&s.e[cs.entry].bold);
        }
        for (int entry : {6, 7}) {
            char name[48];
            snprintf(name, sizeof name, "cust%d_%s_underline", c + 1, entry == 6 ? "link" : "hilite");
            // The minimum is the full length, so the underline settings take no abbreviation,
            // unlike color and bold.
            if (is(w, name, (int)strlen(name))) return onoff(&s.e[entry].underline);
        }
    }
    return -1;
}

// Writes straight into the stored record, so a change holds for later translate runs. Settings
// common to all three kinds are tried first, then those of the kind.
int set_record(const tr_entry* e, const char* w)
{
    translator_settings* r = tr_settings_of(e);
    if (is(w, "cmdnumber", 4)) return onoff(&r->cmdnumber);
    if (is(w, "header", 6)) return onoff(&r->header);
    if (is(w, "logo", 4)) return onoff(&r->logo);
    if (is(w, "headertext", 7)) return tr_parse_text_opt(r->headertext, TR_TEXT_BYTES, nullptr);
    if (is(w, "user", 4)) return tr_parse_text_opt(r->user, TR_TEXT_BYTES, nullptr);
    if (is(w, "projecttext", 7)) return tr_parse_text_opt(r->projecttext, TR_TEXT_BYTES, nullptr);
    if (e->kind == TR_KIND_TEXT) {
        // For text output the margin is a whole number of characters in a field of its own. The
        // lmargin further down, for pages and the printer, is a real number of inches, so this
        // block must return before reaching it.
        if (is(w, "lmargin", 2)) return tr_parse_int_opt(&r->lmargin_chars);
        if (is(w, "linesize", 4)) return tr_parse_int_opt(&r->linesize);
        if (is(w, "pagelines", 4)) return tr_parse_int_opt(&r->pagelines);
        return invalid_option(w);
    }
    if (is(w, "fontsize", 4)) return tr_parse_int_opt(&r->fontsize);
    if (is(w, "lmargin", 2)) return tr_parse_real_opt(&r->lmargin, "lmargin", 0, 20);
    if (is(w, "rmargin", 2)) return tr_parse_real_opt(&r->rmargin, "rmargin", 0, 20);
    if (is(w, "tmargin", 2)) return tr_parse_real_opt(&r->tmargin, "tmargin", 0, 20);
    if (is(w, "bmargin", 2)) return tr_parse_real_opt(&r->bmargin, "bmargin", 0, 20);
    if (e->kind == TR_KIND_PAGE) {
        if (is(w, "pagesize", 8)) return parse_pagesize(&r->pagesize);
        if (is(w, "pagewidth", 5)) {
            if (r->pagesize != TR_PAGE_CUSTOM) return custom_first();
            return tr_parse_real_opt(&r->pagewidth, "pagewidth", 1, 20);
        }
        if (is(w, "pageheight", 5)) {
            if (r->pagesize != TR_PAGE_CUSTOM) return custom_first();
            return tr_parse_real_opt(&r->pageheight, "pageheight", 1, 20);
        }
    }
    if (r->has_schemes) {
        if (is(w, "scheme", 5)) return parse_text_scheme(&r->scheme);
        int rc = set_custom(r, w);
        // A result of 0 or more means the word was a custom-colour setting and this is its
        // outcome; -1 means no match. A parser called from set_custom() therefore must not return
        // a negative code.
        if (rc >= 0) return rc;
    }
    return invalid_option(w);
}

// The tests run from shared settings to narrower ones, and the printer and EPS leave at fixed
// points on the way. Where a new setting is placed decides which translators accept it.
int set_graph(const tr_entry* e, const char* w)
{
    tr_graph_settings* g = tr_graph_of(e);
    bool prn = e->record == TR_GREC_PRN;
    bool eps = e->record == TR_GREC_EPS;
    if (is(w, "scheme", 5)) return tr_parse_scheme(&g->scheme);
    if (prn) {
        if (is(w, "fontface", 8)) {
            // For the printer a fontface is checked for form and then dropped: a quoted name
            // succeeds and changes nothing.
            char ignored[TR_FONT_BYTES];
            return tr_parse_text_opt(ignored, sizeof ignored, nullptr);
        }
    } else {
        // The font directory is one value for all translators, since tr_fontdir() takes no entry;
        // setting it through one translator changes it for the others.
        if (is(w, "fontdir", 7)) return tr_parse_text_opt(tr_fontdir(), TR_FONT_BYTES, tr_fontdir_default());
        // Rows are in the order of the faces array, the same order query_graph() prints, and there
        // must be at least TR_GRAPH_FACES of them. Apart from fontface, names must be typed in
        // full: fontfaces matches nothing.
        static const struct { const char* name; int min; const char* dflt; } FACES[] = {
            {"fontface", 8, "Helvetica"}, {"fontfacesans", 12, "Helvetica"},
            {"fontfaceserif", 13, "Times"}, {"fontfacemono", 12, "Courier"},
            {"fontfacesymbol", 14, "Symbol"}};
        for (int i = 0; i < TR_GRAPH_FACES; i++)
            if (is(w, FACES[i].name, FACES[i].min))
                return tr_parse_text_opt(g->faces[i], TR_FONT_BYTES, FACES[i].dflt);
    }
    if (is(w, "usegphsize", 7)) return onoff(&g->usegphsize);
    if (is(w, "logo", 4)) return onoff(&g->logo);
    if (is(w, "orvexfonts", 6)) return onoff(&g->orvexfonts);
    if (!eps) {
        if (is(w, "lmargin", 2)) return tr_parse_real_opt(&g->lmargin, "lmargin", 0, 20);
        if (is(w, "tmargin", 2)) return tr_parse_real_opt(&g->tmargin, "tmargin", 0, 20);
    } else if (is(w, "preview", 3)) {
        return onoff(&g->preview);
    }
    if (is(w, "xsize", 2)) return tr_parse_real_opt(&g->xsize, "xsize", 0.5, 20);
    if (is(w, "ysize", 2)) return tr_parse_real_opt(&g->ysize, "ysize", 0.5, 20);
    if (is(w, "mag", 3)) return tr_parse_int_opt(&g->mag);
    if (is(w, "xmag", 4)) return tr_parse_int_opt(&g->xmag);
    if (is(w, "ymag", 4)) return tr_parse_int_opt(&g->ymag);
    // The printer's settings end here, so cmyk, orientation and the page size are invalid options
    // for it.
    if (prn) return invalid_option(w);
    if (is(w, "cmyk", 4)) return onoff(&g->cmyk);
    if (is(w, "orientation", 3)) return parse_orientation(&g->landscape);
    // EPS stops here, which keeps the page size and its dimensions for graph translators that lay
    // out a page.
    if (eps) return invalid_option(w);
    if (is(w, "pagesize", 8)) return parse_pagesize(&g->pagesize);
    if (is(w, "pagewidth", 5)) {
        if (g->pagesize != TR_PAGE_CUSTOM) return custom_first();
        return tr_parse_real_opt(&g->pagewidth, "pagewidth", 1, 20);
    }
    if (is(w, "pageheight", 5)) {
        if (g->pagesize != TR_PAGE_CUSTOM) return custom_first();
        return tr_parse_real_opt(&g->pageheight, "pageheight", 1, 20);
    }
    return invalid_option(w);
}

// No entry is passed because there is a single meta record; translators of this kind all share its
// settings.
int set_meta(const char* w)
{
    tr_meta_settings* m = tr_meta();
    if (is(w, "scheme", 5)) return tr_parse_scheme(&m->scheme);
    if (is(w, "fontface", 8)) {
        char ignored[TR_FONT_BYTES];
        return tr_parse_text_opt(ignored, sizeof ignored, nullptr);
    }
    if (is(w, "usegphsize", 7)) return onoff(&m->usegphsize);
    if (is(w, "orvexfonts", 6)) return onoff(&m->orvexfonts);
    if (is(w, "resx", 4)) return tr_parse_int_opt(&m->resx);
    if (is(w, "resy", 4)) return tr_parse_int_opt(&m->resy);
    if (is(w, "xsize", 2)) return tr_parse_real_opt(&m->xsize, "xsize", 0.5, 20);
    if (is(w, "ysize", 2)) return tr_parse_real_opt(&m->ysize, "ysize", 0.5, 20);
    if (is(w, "mag", 3)) return tr_parse_int_opt(&m->mag);
    if (is(w, "xmag", 4)) return tr_parse_int_opt(&m->xmag);
    if (is(w, "ymag", 4)) return tr_parse_int_opt(&m->ymag);
    return invalid_option(w);
}

int translator_set()
{
    int rc = 0;
    const tr_entry* e = read_translator(&rc);
    if (!e) return rc;
    // These rows are in the table but have nothing to set, so the command succeeds without reading
    // the setting or its value, even a misspelt one.
    if (e->kind == TR_KIND_NONE || strcmp(e->name, "gph2pdf") == 0) return 0;
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return rc_message(RC_SYNTAX);
    // A failing parser leaves the setting as it was: each writes only on success.
    switch (e->kind) {
    case TR_KIND_GRAPH: return set_graph(e, w);
    case TR_KIND_META: return set_meta(w);
    default: return set_record(e, w);
    }
}

int translator_query()
{
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!name[0]) return tr_query();
    // The first read only tells a bare query from a named one. The token is put back so that
    // read_translator() can read it again and give its own messages.
    tok_unget(&g_tok);
    int rc = 0;
    const tr_entry* e = read_translator(&rc);
    if (!e) return rc;
    if (e->kind == TR_KIND_NONE) return rc_message(RC_SYNTAX);
    // Old results are cleared only once the translator is known to be valid, so a mistyped name
    // leaves the earlier r() values in place. The plain list does not touch r() at all.
    res_clear_r();
    if (e->kind == TR_KIND_GRAPH || e->kind == TR_KIND_META) return query_graph(e);
    return query_record(e);
}

// ---- transmap ----

// Reads an extension; its leading dot dropped. 0, or 198 after the message when it is
// longer than an entry holds.
int read_extension(char* out)
{
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, " ,"));
    // One leading dot is dropped, so .log and log name the same entry. A missing word gives an
    // empty string and 0, and the callers give that its meaning: remove, list everything, or a
    // syntax error.
    const char* p = w[0] == '.' ? w + 1 : w;
    // The length is tested without the dot, and an extension of exactly TR_EXT_BYTES characters is
    // refused too, because the entry needs a byte for the terminator.
    if (strlen(p) >= TR_EXT_BYTES) {
        out_msg_class = OUT_ERROR;
        out_printf("extension %s too long\n", p);
        return RC_SYNTAX;
    }
    snprintf(out, TR_EXT_BYTES, "%s", p);
    return 0;
}

// Lets a range-for walk the fixed table. It visits unused entries as well, so each loop has to
// test in_use before reading an entry's names.
struct map_span {
    tr_map_entry* b;  // first entry
    tr_map_entry* begin() { return b; }
    tr_map_entry* end() { return b + TR_MAP_ENTRIES; }
};
map_span tr_map_span() { return map_span{tr_map_table()}; }

// Both extensions and the end of the command are checked before the table is touched, so a command
// with extra words changes no mapping.
int transmap_define()
{
    char a[TR_EXT_BYTES], b[TR_EXT_BYTES];
    int rc = read_extension(a);
    if (rc) return rc;
    if (!a[0]) return rc_message(RC_SYNTAX);
    rc = read_extension(b);
    if (rc) return rc;
    rc = set_rest_empty();
    if (rc) return rc;
    // Without a second extension the mapping is removed. Clearing in_use is enough to free the
    // entry, and removing an extension that has no mapping succeeds silently.
    if (!b[0]) {
        for (tr_map_entry& m : tr_map_span())
            if (m.in_use && strcmp(m.from, a) == 0) {
                m.in_use = 0;
                break;
            }
        return 0;
    }
    for (tr_map_entry& m : tr_map_span()) {
        if (m.in_use) {
            if (strcmp(m.from, a) == 0) {
                snprintf(m.to, TR_EXT_BYTES, "%s", b);
                return 0;
            }
            continue;
        }
        m.in_use = 1;
        snprintf(m.from, TR_EXT_BYTES, "%s", a);
        snprintf(m.to, TR_EXT_BYTES, "%s", b);
        return 0;
    }
    // Reached only when every entry is in use and none of them maps this extension.
    error_line("too many mapping defined");
    return RC_TOO_MANY_VALUES;
}

void map_header()
{
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_newline();
    out_print_text("extension          maps to");
    out_newline();
    out_print_qmrk("{hline 30}\n");
}

void map_from(const char* ext)
{
    print_in(OUT_TEXT, ".");
    out_print_text(ext);
    // The dot and 18 columns make 19, the same as the word extension and its ten blanks in the
    // header, so the second extension starts under "maps to".
    pad(MAP_COLS - (int)strlen(ext));
}

// Without an extension the whole map is listed and r() is left alone. With one, its target is
// shown and returned in r(suffix).
int transmap_query()
{
    char ext[TR_EXT_BYTES];
    int rc = read_extension(ext);
    if (rc) return rc;
    rc = set_rest_empty();
    if (rc) return rc;
    tr_map_entry* map = tr_map_table();
    if (!ext[0]) {
        bool any = false;
        for (int i = 0; i < TR_MAP_ENTRIES; i++) any = any || map[i].in_use;
        if (!any) {
            error_line("no mapping defined");
            return RC_NOT_FOUND;
        }
        map_header();
        for (int i = 0; i < TR_MAP_ENTRIES; i++) {
            if (!map[i].in_use) continue;
            map_from(map[i].from);
            print_in(OUT_RESULT, ".");
            out_print_text(map[i].to);
            out_newline();
        }
        return g_break.pending;
    }
    res_clear_r();
    map_header();
    map_from(ext);
    for (int i = 0; i < TR_MAP_ENTRIES; i++) {
        // Extensions are compared exactly as typed, upper and lower case being different, and the
        // first entry in use that matches gives the answer.
        if (!map[i].in_use || strcmp(map[i].from, ext) != 0) continue;
        print_in(OUT_RESULT, ".");
        out_print_text(map[i].to);
        out_newline();
        res_set_r_macro("suffix", map[i].to, RES_VISIBLE);
        return g_break.pending;
    }
    print_in(OUT_RESULT, "not mapped");
    out_newline();
    // An unmapped extension is not an error: r(suffix) returns the extension itself, so a program
    // can use the result without asking whether a mapping exists.
    res_set_r_macro("suffix", ext, RES_VISIBLE);
    return g_break.pending;
}

}  // namespace

// Only query may be shortened, down to q; set and reset must be typed in full. Any other word is
// refused with the standard message.
int out_cmd_translator(int)
{
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (is(w, "query", 1)) return translator_query();
    if (is(w, "set", 3)) return translator_set();
    if (is(w, "reset", 5)) {
        int rc = 0;
        const tr_entry* e = read_translator(&rc);
        if (!e) return rc;
        tr_reset_translator(e);
        return 0;
    }
    return rc_not_allowed(w);
}

// query may be shortened to q and define to def. Unlike translator, there is no reset; mappings
// are removed one at a time through define.
int out_cmd_transmap(int)
{
    char w[TOK_MAX + 1];
    snprintf(w, sizeof w, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (is(w, "query", 1)) return transmap_query();
    if (is(w, "define", 3)) return transmap_define();
    return rc_not_allowed(w);
}
