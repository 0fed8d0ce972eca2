// Text to PostScript: the PostScript device of the paged text engine.
//
// Writes a level 1 document that reproduces rendered lines in Courier with colours,
// bold, italic, underline and drawn line characters. Lines are shown at the current
// point and `nextline` moves down one line; line-drawing characters are paths stroked at
// the end of each page (or before an underline is drawn). Every line the writer ends is
// ended by LF.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/rc.h"
#include "kernel/output/paged.h"
#include "kernel/system/files/files.h"
#include "platform/cp1252.h"
#include "platform/fs.h"

namespace {

const double ps_cell = 0.6;          // width of a character cell, in font sizes
const double ps_line_width = 0.5;    // stroke width set at every event
const char* const ps_tagline = "Statistics and Data Analysis";

// The page number of the document being written.
struct ps_state {
    int page;  // number of the next page, from 1
};
ps_state g_ps = {1};

struct ps_out {
    std::string s;  // text of the event, written at its end
};

}  // namespace

static void ps_line(ps_out& o, const std::string& text)
{
    o.s += text;
    o.s += "\n";
}

static std::string ps_fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
static std::string ps_fmt(const char* fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Writes out the pending text: false when the file took not all of it.
static bool ps_flush(int handle, ps_out& o)
{
    const bool ok = o.s.empty() || plat_write_full(handle, o.s.data(), o.s.size()) == o.s.size();
    o.s.clear();
    return ok;
}

// Text for a PostScript string: '(', ')' and '\' escaped, bytes of 128 or more in octal.
// A PostScript string of the system's text for the fonts re-encoded to ISO Latin
// 1: each character as its Latin-1 byte ('?' when it has none), bytes above 127
// as octal escapes.
static std::string ps_escape(const char* text, int n)
{
    std::string r;
    const std::string bytes = cp1252_text_to_latin1(text, (size_t)n, '?');
    for (char ch : bytes) {
        unsigned char c = (unsigned char)ch;
        if (c == '(' || c == ')' || c == '\\') {
            r += '\\';
            r += (char)c;
        } else if (c >= 128) {
            char oct[8];
            snprintf(oct, sizeof oct, "\\%3o", c);
            r += oct;
        } else {
            r += (char)c;
        }
    }
    return r;
}

static std::string ps_escape(const char* text)
{
    return ps_escape(text, (int)strlen(text));
}

// ---- prolog ----

static void ps_reencode(ps_out& o, const char* font, const char* as)
{
    ps_line(o, ps_fmt("/%s findfont", font));
    ps_line(o, "\t\tdup length dict begin");
    ps_line(o, "\t\t{1 index /FID ne {def} {pop pop} ifelse} forall");
    ps_line(o, "\t\t/Encoding ISOLatin1Encoding def");
    ps_line(o, "\t\tcurrentdict");
    ps_line(o, "end");
    ps_line(o, ps_fmt("/%s exch definefont pop", as));
    ps_line(o, "");
}

// One glyph procedure: the common header, the coordinates it uses and its path.
struct ps_glyph {
    const char* name;   // procedure name
    const char* xa;     // definition of xa, or null
    bool xb, ya, yb;    // uses xb, ya, yb
    const char* ya_def; // definition of ya when it differs from the half cell
    const char* path[3];  // body lines of the path (without the tab)
};

const char* const ps_xa_full = "\t/xa {fsize fwidth mul x0 add} def";
const char* const ps_xa_half = "\t/xa {fsize fwidth mul 2 div x0 add} def";
const char* const ps_ya_half = "\t/ya {fsize fwidth 2 div mul y0 add} def";
const char* const ps_ya_under = "\t/ya {y0 .08 fsize mul sub} def";

const ps_glyph ps_glyphs_before_bs[] = {
    {"dash", ps_xa_full, false, true, false, nullptr,
     {"x0 ya moveto xa ya lineto", "xa y0 moveto", nullptr}},
    {"uldash", ps_xa_full, false, true, false, ps_ya_under,
     {"x0 ya moveto xa ya lineto", "xa y0 moveto", nullptr}},
};
const ps_glyph ps_glyphs_after_bs[] = {
    {"plus", ps_xa_half, true, true, true, nullptr,
     {"x0 ya moveto xb ya lineto", "xa y0 moveto xa yb lineto", "xb y0 moveto"}},
    {"lt", ps_xa_half, true, true, true, nullptr,
     {"xa yb moveto xa y0 lineto", "xa ya moveto xb ya lineto", "xb y0 moveto"}},
    {"rt", ps_xa_half, true, true, true, nullptr,
     {"xa y0 moveto xa yb lineto", "xa ya moveto x0 ya lineto", "xb y0 moveto"}},
    {"bott", ps_xa_half, true, true, true, nullptr,
     {"x0 ya moveto xb ya lineto", "xa ya moveto xa yb lineto", "xb y0 moveto"}},
    {"blc", ps_xa_half, true, true, true, nullptr,
     {"xa yb moveto xa ya lineto xb ya lineto", "xb y0 moveto", nullptr}},
    {"brc", ps_xa_half, true, true, true, nullptr,
     {"xa yb moveto xa ya lineto x0 ya lineto", "xb y0 moveto", nullptr}},
    {"topt", ps_xa_half, true, true, false, nullptr,
     {"x0 ya moveto xb ya lineto", "xa ya moveto xa y0 lineto", "xb y0 moveto"}},
    {"tlc", ps_xa_half, true, true, false, nullptr,
     {"xa y0 moveto xa ya lineto xb ya lineto", "xb y0 moveto", nullptr}},
    {"trc", ps_xa_half, true, true, false, nullptr,
     {"x0 ya moveto xa ya lineto xa y0 lineto", "xb y0 moveto", nullptr}},
    {"bar", ps_xa_half, true, false, true, nullptr,
     {"xa y0 moveto xa yb lineto", "xb y0 moveto", nullptr}},
};

static void ps_glyph_proc(ps_out& o, const ps_glyph& g, int font_size)
{
    // The header carries its own line feeds and tabs.
    o.s += ps_fmt("/%s {\n\tcp\n\t/y0 exch def\n\t/x0 exch def\n\t/fsize %i def\n\t/fwidth %f def\n",
                  g.name, font_size, ps_cell);
    if (g.xa) ps_line(o, g.xa);
    if (g.xb) ps_line(o, "\t/xb {fsize fwidth mul x0 add} def");
    if (g.ya) ps_line(o, g.ya_def ? g.ya_def : ps_ya_half);
    if (g.yb) ps_line(o, "\t/yb {fsize y0 add} def");
    for (const char* p : g.path)
        if (p) ps_line(o, std::string("\t") + p);
    ps_line(o, "\tclear");
    ps_line(o, "} def");
    ps_line(o, "");
}

// The logo procedures: Qbox (x y w h r: a filled rounded box) and Qlogo (x y size),
// which draws the product's mark, the trademark sign in font, and with a page record the
// user and project lines and the tagline.
static void ps_logo_procs(ps_out& o, const char* font, const tr_ps_page* pg)
{
    ps_line(o, "/Qbox {");
    ps_line(o, "\t/br exch def /bh exch def /bw exch def /by exch def /bx exch def");
    ps_line(o, "\tnewpath bx br add by moveto");
    ps_line(o, "\tbx bw add by bx bw add by bh add br arcto 4 {pop} repeat");
    ps_line(o, "\tbx bw add by bh add bx by bh add br arcto 4 {pop} repeat");
    ps_line(o, "\tbx by bh add bx by br arcto 4 {pop} repeat");
    ps_line(o, "\tbx by bx bw add by br arcto 4 {pop} repeat");
    ps_line(o, "\tclosepath fill");
    ps_line(o, "} def");
    ps_line(o, "");
    // Letters O, V and X stroked in cells of 0.7 size, bottom at y0 - 0.05 size.
    ps_line(o, "/Qletters {");
    ps_line(o, "\t/ls exch def /ly exch def /lx exch def");
    ps_line(o, "\tnewpath lx ls .7 mul add ly ls .3 mul add ls .33 mul 0 360 arc closepath");
    ps_line(o, "\tlx ls 1.3 mul add ly ls .65 mul add moveto");
    ps_line(o, "\tlx ls 1.65 mul add ly ls .05 mul sub lineto");
    ps_line(o, "\tlx ls 2.0 mul add ly ls .65 mul add lineto");
    ps_line(o, "\tlx ls 2.25 mul add ly ls .65 mul add moveto");
    ps_line(o, "\tlx ls 2.95 mul add ly ls .05 mul sub lineto");
    ps_line(o, "\tlx ls 2.25 mul add ly ls .05 mul sub moveto");
    ps_line(o, "\tlx ls 2.95 mul add ly ls .65 mul add lineto");
    ps_line(o, "\tstroke");
    ps_line(o, "} def");
    ps_line(o, "");
    ps_line(o, "/Qlogo {");
    ps_line(o, "\t/lsize exch def");
    ps_line(o, "\t/y0 exch def");
    ps_line(o, "\t/x0 exch def");
    ps_line(o, "\tgsave");
    ps_line(o, "\t.3 setgray");
    ps_line(o, "\tx0 y0 lsize .25 mul sub lsize 3.3 mul lsize 1.1 mul lsize .2 mul Qbox");
    ps_line(o, "\t1 setgray lsize .12 mul setlinewidth 1 setlinecap");
    ps_line(o, "\tx0 y0 lsize Qletters");
    ps_line(o, "\t0 setgray");
    ps_line(o, ps_fmt("\t/%s findfont lsize .4 mul scalefont setfont", font));
    ps_line(o, "\tx0 lsize 3.35 mul add y0 lsize .6 mul add moveto (\\256) show");
    ps_line(o, "\tgrestore");
    if (pg) {
        int right = (int)(pg->width * pg->font_size * ps_cell + pg->left_x);
        std::string u = "User: " + ps_escape(pg->user);
        std::string p = "Project: " + ps_escape(pg->project);
        ps_line(o, ps_fmt("\t/Helvetica-Latin1 findfont %i scalefont setfont", pg->font_size));
        if (pg->user[0]) {
            ps_line(o, ps_fmt("\t(%s) stringwidth pop (%s) stringwidth pop", u.c_str(), p.c_str()));
            ps_line(o, ps_fmt("\tgt {%d (%s) stringwidth pop sub y0 moveto} ", right, u.c_str()));
            ps_line(o, ps_fmt("\t{(%s) stringwidth pop (%s) stringwidth pop sub", p.c_str(),
                              u.c_str()));
            ps_line(o, ps_fmt("\t(%s) stringwidth pop add %d exch sub y0 moveto} ifelse",
                              u.c_str(), right));
            ps_line(o, ps_fmt("\t(%s) show", u.c_str()));
        } else {
            ps_line(o, "\tx0 y0 moveto");
        }
        ps_line(o, "\tnextline");
        if (pg->project[0]) {
            ps_line(o, ps_fmt("\t(%s) stringwidth pop (%s) stringwidth pop", p.c_str(), u.c_str()));
            ps_line(o, ps_fmt("\tgt {%d (%s) stringwidth pop sub cp exch pop moveto} ", right,
                              p.c_str()));
            ps_line(o, ps_fmt("\t{(%s) stringwidth pop (%s) stringwidth pop sub", u.c_str(),
                              p.c_str()));
            ps_line(o, ps_fmt("\t(%s) stringwidth pop add %d exch sub cp exch pop moveto} ifelse",
                              p.c_str(), right));
            ps_line(o, ps_fmt("\t(%s) show", p.c_str()));
        }
        ps_line(o, "\tx0 y0 1 line sub moveto");
    } else {
        ps_line(o, "\tx0 y0 lsize sub moveto");
    }
    ps_line(o, ps_fmt("\t/Helvetica-Bold findfont lsize .42 mul scalefont setfont (%s) show",
                      ps_tagline));
    ps_line(o, "} def");
    ps_line(o, "");
}

// The colour procedure of style colour c, written with the entry's components.
static void ps_colour_proc(ps_out& o, const char* name, const tr_style_entry& e)
{
    ps_line(o, ps_fmt("/%s {%f %f %f setrgbcolor} def", name, e.red / 255.0, e.green / 255.0,
                      e.blue / 255.0));
}

static void tr_ps_prolog(tr_ps_page* pg)
{
    ps_out o;
    ps_line(o, "%!PS-Adobe-2.0");
    ps_line(o, "%% This is a Orvex generated postscript file");
    ps_line(o, "%%Pages: (atend)");
    ps_line(o, ps_fmt("%f setlinewidth", pg->line_width));
    ps_line(o, "");
    ps_line(o, "/cp {currentpoint} def");
    ps_line(o, "");
    for (const char* f : {"Helvetica", "Courier", "Courier-Oblique", "Courier-Bold",
                          "Courier-BoldOblique"})
        ps_reencode(o, f, (std::string(f) + "-Latin1").c_str());
    int fs = pg->font_size;
    ps_line(o, ps_fmt("/reg {/Courier-Latin1 findfont %i scalefont setfont } def", fs));
    ps_line(o, ps_fmt("/it {/Courier-Oblique-Latin1 findfont %i scalefont setfont } def", fs));
    ps_line(o, ps_fmt("/bf {/Courier-Bold-Latin1 findfont %i scalefont setfont} def", fs));
    ps_line(o, ps_fmt("/bfit {/Courier-BoldOblique-Latin1 findfont %i scalefont setfont} def", fs));
    ps_line(o, "");
    ps_line(o, ps_fmt("/line {%i mul} def", fs));
    ps_line(o, ps_fmt("/nextline {cp exch pop 1 line sub %i exch moveto clear} def",
                      (int)pg->left_x));
    ps_line(o, "");
    for (const ps_glyph& g : ps_glyphs_before_bs) ps_glyph_proc(o, g, fs);
    ps_line(o, ps_fmt("/bs {clear cp exch %i %f mul sub exch moveto clear} def", fs, ps_cell));
    ps_line(o, "");
    for (const ps_glyph& g : ps_glyphs_after_bs) ps_glyph_proc(o, g, fs);
    if (pg->logo) ps_logo_procs(o, "Helvetica-Latin1", pg);
    ps_colour_proc(o, "error", pg->styles[OUT_COL_ERROR]);
    ps_colour_proc(o, "standard", pg->styles[OUT_COL_TEXT]);
    ps_colour_proc(o, "link", pg->styles[OUT_COL_LINK]);
    ps_colour_proc(o, "results", pg->styles[OUT_COL_RESULT]);
    ps_colour_proc(o, "input", pg->styles[OUT_COL_INPUT]);
    ps_colour_proc(o, "hilite", pg->styles[OUT_COL_HILITE]);
    ps_line(o, "");
    if (!ps_flush(pg->handle, o)) pg->write_failed = 1;
}

int tr_ps_font_prolog(int handle)
{
    ps_out o;
    o.s += "/Helvetica findfont\n\t\tdup length dict begin\n"
           "\t\t{1 index /FID ne {def} {pop pop} ifelse} forall\n"
           "\t\t/Encoding ISOLatin1Encoding def\n\t\tcurrentdict\nend\n";
    ps_line(o, "/Helvetica-Logo exch definefont pop");
    ps_line(o, "");
    ps_logo_procs(o, "Helvetica-Logo", nullptr);
    return ps_flush(handle, o) ? 0 : RC_WRITE;
}

// ---- pages ----

// Top of the text area: lines per page lines above the bottom (60 without paging).
static double ps_top(const tr_ps_page* pg)
{
    int lines = pg->lines_per_page > 0 ? pg->lines_per_page : TR_NO_PAGING_LINES;
    return (double)pg->font_size * lines + pg->bottom_y;
}

static void ps_begin_page(tr_ps_page* pg, const line_record* header, ps_out& o)
{
    ps_line(o, "newpath");
    ps_line(o, ps_fmt("%%%%Page: Page %d", g_ps.page));
    ps_line(o, ps_fmt("%f setlinewidth", pg->line_width));
    ps_line(o, ps_fmt("%i %i 2 line sub moveto", (int)pg->left_x,
                      (int)(ps_top(pg) + pg->header_offset)));
    if (pg->header && header)
        ps_line(o, "reg (" + ps_escape(out_rec_text(header), out_rec_bytes(header)) +
                       ") show");
    ps_line(o, ps_fmt("%i %i 1 line sub moveto", (int)pg->left_x, (int)ps_top(pg)));
    if (pg->logo) {
        ps_line(o, ps_fmt("cp %d Qlogo nextline nextline", pg->font_size));
        pg->line_counter += 3;
        pg->logo = 0;
    }
}

static void ps_end_page(ps_out& o)
{
    ps_line(o, "stroke showpage");
    g_ps.page++;
}

// Procedure name of a line-drawing character, null for codes that draw nothing.
static const char* ps_glyph_name(unsigned char c)
{
    switch (c) {
    case OUT_DRAW_TT: return "topt";
    case OUT_DRAW_BT: return "bott";
    case OUT_DRAW_LT: return "lt";
    case OUT_DRAW_RT: return "rt";
    case OUT_DRAW_BRC: return "brc";
    case OUT_DRAW_BLC: return "blc";
    case OUT_DRAW_TRC: return "trc";
    case OUT_DRAW_TLC: return "tlc";
    case '+': return "plus";
    case '-': return "dash";
    case '|': return "bar";
    default: return nullptr;
    }
}

// One stretch of equal line-drawing codes.
static void tr_ps_glyphs(std::string& s, unsigned char code, int n)
{
    const char* name = ps_glyph_name(code);
    if (!name) return;
    for (int i = 0; i < n; i++) {
        s += name;
        s += ' ';
    }
}

// A line-drawing run, cut into stretches of equal codes.
static void tr_ps_glyph_runs(std::string& s, const char* text, int n)
{
    int i = 0;
    while (i < n) {
        int j = i;
        while (j < n && text[j] == text[i]) j++;
        tr_ps_glyphs(s, (unsigned char)text[i], j - i);
        i = j;
    }
}

static const char* ps_colour_name(int colour)
{
    switch (colour) {
    case OUT_COL_RESULT: return "results ";
    case OUT_COL_TEXT: return "standard ";
    case OUT_COL_ERROR: return "error ";
    case OUT_COL_INPUT: return "input ";
    case OUT_COL_LINK: return "link ";
    case OUT_COL_HILITE: return "hilite ";
    default: return "";
    }
}

static void tr_ps_line(const line_record* rec, tr_ps_page* pg, ps_out& o)
{
    // Without paging the writer keeps its own pages of 60 lines.
    if (pg->lines_per_page == 0) {
        if (pg->line_counter > 0 && pg->line_counter % TR_NO_PAGING_LINES == 0) {
            ps_end_page(o);
            pg->line_counter = 0;
        }
        if (pg->line_counter == 0) ps_begin_page(pg, nullptr, o);
        pg->line_counter++;
    }
    const char* text = out_rec_text(rec);
    const int bytes = out_rec_bytes(rec);
    int runs = out_rec_run_count(rec);
    int end_col = out_u16_at(out_rec_runs(rec) + 2 + 4 * runs);
    std::string s;
    for (int r = 0; r < runs; r++) {
        int from = out_rec_run_col(rec, r);
        int to = r + 1 < runs ? out_rec_run_col(rec, r + 1) : end_col;
        int style = out_rec_run_style(rec, r);
        int n = to - from;  // columns (characters)
        if (n <= 0) continue;
        // The run's bytes: a UTF-8 character is one column.
        const int b_from = out_text_col_offset(text, bytes, from);
        const int b_n = out_text_col_offset(text, bytes, to) - b_from;
        int colour = style & OUT_STY_COLOUR;
        if (style & OUT_STY_DRAW) {
            // Drawn lines are stroked at once in their own colour; left in the path they
            // would take the colour in force when the page ends.
            s += ps_colour_name(colour);
            tr_ps_glyph_runs(s, text + b_from, b_n);
            s += "clear cp stroke moveto ";
            continue;
        }
        const tr_style_entry& e = pg->styles[colour == 0 ? 3 : colour];
        s += ps_colour_name(colour);
        if ((style & OUT_STY_BOLD) || e.bold)
            s += "bf ";
        else if (style & OUT_STY_ITALIC)
            s += "it ";
        else
            s += "reg ";
        s += "(" + ps_escape(text + b_from, b_n) + ") show ";
        if ((style & OUT_STY_UNDERLINE) || e.underline) {
            for (int i = 0; i < n; i++) s += "bs ";
            s += ps_fmt("clear cp stroke moveto cp newpath moveto clear cp %i .05 mul "
                        "setlinewidth moveto ",
                        pg->font_size);
            for (int i = 0; i < n; i++) s += "uldash ";
            s += ps_fmt("clear cp stroke moveto clear cp newpath moveto cp %f setlinewidth "
                        "stroke moveto ",
                        pg->line_width);
        }
    }
    s += " nextline";
    ps_line(o, s);
}

int tr_ps_driver(void* data, const line_record* rec, int event)
{
    tr_ps_page* pg = (tr_ps_page*)data;
    if (!pg) return 0;  // the top-margin question comes without device data
    pg->line_width = ps_line_width;
    ps_out o;
    switch (event) {
    case PRINT_EV_BEGIN_DOC:
        g_ps.page = 1;
        tr_ps_prolog(pg);
        break;
    case PRINT_EV_BEGIN_PAGE:
        ps_begin_page(pg, rec, o);
        break;
    case PRINT_EV_CMD_NUMBER:
        if (pg->cmdnumber && rec)
            ps_line(o, ps_fmt("cp cp exch %i sub exch moveto standard reg (",
                              (int)(1.2 * pg->font_size)) +
                           ps_escape(out_rec_text(rec), out_rec_bytes(rec)) + ") show moveto");
        break;
    case PRINT_EV_END_PAGE:
        ps_end_page(o);
        if (pg->lines_per_page == 0) pg->line_counter = 0;
        break;
    case PRINT_EV_END_DOC:
        // Without paging the engine sends no end of page: the last page ends here.
        if (pg->lines_per_page == 0 && pg->line_counter > 0) {
            ps_end_page(o);
            pg->line_counter = 0;
        }
        ps_line(o, "%%Trailer");
        ps_line(o, ps_fmt("%%%%Pages: %d", g_ps.page - 1));
        ps_line(o, "%%EOF");
        break;
    case PRINT_EV_LINE:
        if (rec) tr_ps_line(rec, pg, o);
        break;
    default:
        break;
    }
    if (!ps_flush(pg->handle, o)) pg->write_failed = 1;
    return 0;
}
