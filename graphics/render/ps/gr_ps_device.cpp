// The PostScript and EPS device: prolog, records, commits, markers, trailer.
#include "graphics/render/ps/gr_ps.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "graphics/render/device/gr_coord.h"
#include "graphics/render/device/gr_stroke.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gprefs.h"
#include "graphics/render/ps/gr_ttf42.h"
#include "kernel/output/paged.h"
#include "kernel/output/translator.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"

namespace {

// Turns the records of a replayed graph into PostScript text, with gr_ps_device as the callback
// that receives them one by one. The begin record writes the prolog, state records redefine the
// width and colour variables, drawing records become calls of prolog procedures, and the end
// record writes the trailer. Coordinates in those calls are device units that the procedures
// multiply by xratio and yratio. Lines gather in d->buf and reach the descriptor in gr_ps_flush. A
// size that cannot be used sets d->damaged, whose value the callback returns to stop the replay.
int round_half_up(double v) { return (int)std::floor(v + 0.5); }

// The largest size, in points, of a graph and its page (about 3.5 km): the
// sizes a damaged file gives beyond it, or no number at all, are refused
// before anything is rounded to an integer.
constexpr double PS_MAX_POINTS = 1e7;

// Infinity and NaN are refused, and the limit keeps later roundings of a size well inside the
// range of int.
bool size_fits(double points)
{
    return std::isfinite(points) && std::fabs(points) <= PS_MAX_POINTS;
}

// One procedure of the prolog: its name and body lines; a line starting with
// '@' is the colour line, written as "...cmyk setcmykcolor" or "...rgb
// setrgbcolor" with the variable letter after the '@' (l line, s fill, t text).
struct ps_proc {
    const char* name;
    const char* body;  // lines separated by '\n'
};

// Arguments come off the PostScript stack last first: "x y r fill Qcc" pops sfill, r0, y0, then
// x0. Qbgfill alone takes its corners in points and does no scaling. Names inside a body are
// looked up when it runs, so a body may use M, L or S although these are defined after it.
const ps_proc PROCS[] = {
    {"Qbgfill", "\t/y1 exch def\n\t/x1 exch def\n\t/y0 exch def\n\t/x0 exch def\n\tx0 y0 moveto\n"
                "\tx0 y1 lineto x1 y1 lineto x1 y0 lineto x0 y0 lineto\n\tfill"},
    {"Qpt", "\tyratio mul\n\t/yp exch def\n\txratio mul\n\t/xp exch def\n@\tl\n\tnewpath\n"
            "\txp yp moveto\n\txp Qlw add yp\n\tlineto\n\tcurrentlinecap\n\t1 setlinecap\n"
            "\tstroke\n\tsetlinecap"},
    {"Qln", "\tyratio mul\n\t/y1p exch def\n\txratio mul\n\t/x1p exch def\n\tyratio mul\n"
            "\t/y0p exch def\n\txratio mul\n\t/x0p exch def\n\tQlw setlinewidth\n@\tl\n"
            "\tx0p y0p M x1p y1p lineto S"},
    {"Qcrv", "\tyratio mul\n\t/y3p exch def\n\txratio mul\n\t/x3p exch def\n\tyratio mul\n"
             "\t/y2p exch def\n\txratio mul\n\t/x2p exch def\n\tyratio mul\n\t/y1p exch def\n"
             "\txratio mul\n\t/x1p exch def\n\tQlw setlinewidth\n@\tl\n"
             "\tx1p y1p x2p y2p x3p y3p curveto\n\tstroke"},
    {"Qtxtl", "\t/sp exch def\n\tyratio mul\n\t/sizep exch def\n\tdup\n\t/anglep exch def\n"
              "\t0 exch sub\n\t/angle2p exch def\n\tyratio mul\n\t/y0p exch def\n\txratio mul\n"
              "\t/x0p exch def\n@\tt\n"
              "\tx0p y0p M anglep rotate sizep fntsize sp show stroke angle2p rotate"},
    {"Qtxtc", "\t/sp exch def\n\tyratio mul\n\t/sizep exch def\n\tdup\n\t/anglep exch def\n"
              "\t0 exch sub\n\t/angle2p exch def\n\tyratio mul\n\t/y0p exch def\n\txratio mul\n"
              "\t/x0p exch def\n@\tt\n"
              "\tx0p y0p M anglep rotate sizep fntsize sp stringwidth exch -2 div exch rm sp "
              "show stroke angle2p rotate"},
    {"Qtxtr", "\t/sp exch def\n\tyratio mul\n\t/sizep exch def\n\tdup\n\t/anglep exch def\n"
              "\t0 exch sub\n\t/angle2p exch def\n\tyratio mul\n\t/y0p exch def\n\txratio mul\n"
              "\t/x0p exch def\n@\tt\n"
              "\tx0p y0p M anglep rotate sizep fntsize sp stringwidth 1 index -1 mul exch rm pop "
              "sp show stroke angle2p rotate"},
    {"Qrect", "\t/sfill exch def\n\tyratio mul\n\t/y1 exch def\n\txratio mul\n\t/x1 exch def\n"
              "\tyratio mul\n\t/y0 exch def\n\txratio mul\n\t/x0 exch def\n\tsfill 1 eq {\n"
              "@\t\ts\n\t\tx0 y0 moveto\n\t\tx0 y1 lineto x1 y1 lineto x1 y0 lineto x0 y0 lineto\n"
              "\t\tfill\n\t} if\n\tQlw setlinewidth\n@\tl\n\tx0 y0 moveto\n"
              "\tx0 y1 lineto x1 y1 lineto x1 y0 lineto x0 y0 lineto\n\tstroke"},
    {"Qellipse", "\t/sfill exch def\n\tyratio mul\n\t/yrad exch def\n\txratio mul\n"
                 "\t/xrad exch def\n\tyratio mul\n\t/y exch def\n\txratio mul\n\t/x exch def\n"
                 "\tsfill 1 eq {\n@\t\ts\n\t\t/savematrix matrix currentmatrix def\n"
                 "\t\tx y translate\n\t\txrad yrad scale\n\t\t0 0 1 0 360 arc\n"
                 "\t\tsavematrix setmatrix\n\t\tfill\n\t} if\n\tQlw setlinewidth\n@\tl\n"
                 "\t\t/savematrix matrix currentmatrix def\n\t\tx y translate\n"
                 "\t\txrad yrad scale\n\t\t0 0 1 0 360 arc\n\t\tsavematrix setmatrix\n\tstroke"},
    {"Qtri", "\t/sfill exch def\n\txratio mul\n\t/r exch def\n\tyratio mul\n\t/y0 exch def\n"
             "\txratio mul\n\t/x0 exch def\n\t/xcen x0 def\n\ty0 r add\n\t/ytop exch def\n"
             "\tr 2 div\n\ty0 exch sub\n\t/ybot exch def\n\tr 3 sqrt 2 div mul dup\n"
             "\txcen exch sub\n\t/xleft exch def\n\txcen add\n\t/xright exch def\n"
             "\tsfill 1 eq {\n@\t\ts\n"
             "\t\txcen ytop moveto xright ybot lineto xleft ybot lineto xcen ytop lineto fill\n"
             "\t} if\n\tQlw setlinewidth\n@\tl\n"
             "\txcen ytop moveto xright ybot lineto xleft ybot lineto xcen ytop lineto stroke"},
    {"Qoldtri", "\t/sfill exch def\n\txratio mul\n\t/r exch def\n\tyratio mul\n\t/y0 exch def\n"
                "\txratio mul\n\t/x0 exch def\n\tx0 r sub\n\t/x1 exch def\n\ty0 r sub\n"
                "\t/y1 exch def\n\tx0 r add\n\t/x2 exch def\n\ty0 r sub\n\t/y2 exch def\n"
                "\t/x3 x0 def\n\ty0 r add\n\t/y3 exch def\n\tsfill 1 eq {\n@\t\ts\n"
                "\t\tx1 y1 moveto x2 y2 lineto x3 y3 lineto x1 y1 lineto fill\n\t} if\n"
                "\tQlw setlinewidth\n@\tl\n"
                "\tx1 y1 moveto x2 y2 lineto x3 y3 lineto x1 y1 lineto stroke"},
    {"Qdia", "\t/sfill exch def\n\txratio mul\n\t/r exch def\n\tyratio mul\n\t/y exch def\n"
             "\txratio mul\n\t/x exch def\n\tx r sub\n\t/x0 exch def\n\t/y0 y def\n\t/x1 x def\n"
             "\ty r sub\n\t/y1 exch def\n\tx r add\n\t/x2 exch def\n\t/y2 y def\n\t/x3 x def\n"
             "\ty r add\n\t/y3 exch def\n\tsfill 1 eq  {\n@\t\ts\n"
             "\t\tx0 y0 moveto x1 y1 lineto x2 y2 lineto x3 y3 lineto x0 y0 lineto fill\n"
             "\t} if\n\tQlw setlinewidth\n@\tl\n"
             "\tx0 y0 moveto x1 y1 lineto x2 y2 lineto x3 y3 lineto x0 y0 lineto stroke"},
    {"Qcc", "\t/sfill exch def\n\txratio mul\n\t/r0 exch def\n\tyratio mul\n\t/y0 exch def\n"
            "\txratio mul\n\t/x0 exch def\n\tsfill 1 eq {\n@\t\ts\n\t\tx0 y0 r0 0 360 arc fill\n"
            "\t} if\n\tQlw setlinewidth\n@\tl\n\tx0 y0 r0 0 360 arc stroke"},
    {"Qpie", "\t/sfill exch def\n\t/a1 exch def\n\t/a0 exch def\n\txratio mul\n\t/r exch def\n"
             "\tyratio mul\n\t/y exch def\n\txratio mul\n\t/x exch def\n\tsfill 1 eq {\n@\t\ts\n"
             "\t\tnewpath x y moveto x y r a0 a1 arc closepath\n\t\tfill\n\t} if\n"
             "\tQlw setlinewidth\n@\tl\n\tnewpath x y moveto x y r a0 a1 arc closepath\n\tstroke"},
    {"Qplu", "\txratio mul\n\t/r exch def\n\tyratio mul\n\t/y exch def\n\txratio mul\n"
             "\t/x exch def\n\tx r sub\n\t/x0 exch def\n\tx r add\n\t/x1 exch def\n\tx0 y M x1 y L\n"
             "\ty r sub\n\t/y0 exch def\n\ty r add\n\t/y1 exch def\n\tx y0 M x y1 L"},
    {"Qcro", "\txratio mul\n\t/r exch def\n\tyratio mul\n\t/y exch def\n\txratio mul\n"
             "\t/x exch def\n\tx r sub\n\t/x0 exch def\n\ty r sub\n\t/y0 exch def\n\tx r add\n"
             "\t/x1 exch def\n\ty r add\n\t/y1 exch def\n\tx0 y0 M x1 y1 L\n\tx r add\n"
             "\t/x0 exch def\n\ty r sub\n\t/y0 exch def\n\tx r sub\n\t/x1 exch def\n\ty r add\n"
             "\t/y1 exch def\n\tx0 y0 M x1 y1 L"},
    {"Qm", "\tyratio mul\n\t/y exch def\n\txratio mul\n\t/x exch def\n\tx y M"},
    {"Ql", "\tyratio mul\n\t/y exch def\n\txratio mul\n\t/x exch def\n\tx y L"},
    {"QPl", "\tyratio mul\n\t/y exch def\n\txratio mul\n\t/x exch def\n\tx y PL"},
    {"Lcs", "\tcurrentlinecap\n\t1 setlinecap"},
    {"Lcr", "\tsetlinecap"},
    {"Qbp", "\tnewpath"},
    {"Qep", "\t/sfill exch def\n\tclosepath\n\tsfill 1 eq  {\n@\t\ts\n\t\tgsave\n\t\tfill\n"
            "\t\tgrestore\n\t} if\n\tQlw setlinewidth\n@\tl\n\tLcs\n\tstroke\n\tLcr"},
};

// Writes each entry of PROCS as "/name {", its body lines and "} def", choosing the colour
// operator for the whole file from d->cmyk.
void write_procs(gr_ps_device_rec* d)
{
    for (const ps_proc& p : PROCS) {
        gr_ps_linef(d, "/%s {", p.name);
        const char* s = p.body;
        while (*s) {
            const char* e = std::strchr(s, '\n');
            const size_t n = e ? (size_t)(e - s) : std::strlen(s);
            // "@\t\ts" ends with tabs at 3, so the indent is two tabs and the letter s, giving
            // "Qsrgb setrgbcolor" or "Qscmyk setcmykcolor" behind that indent.
            if (s[0] == '@') {
                // "@" then the indent, then the variable letter
                size_t tabs = 1;
                while (tabs < n && s[tabs] == '\t') tabs++;
                const std::string indent(s + 1, tabs - 1);
                const char v = s[tabs];
                gr_ps_linef(d, "%sQ%c%s", indent.c_str(), v,
                            d->cmyk ? "cmyk setcmykcolor" : "rgb setrgbcolor");
            } else {
                gr_ps_line(d, std::string(s, n).c_str());
            }
            s += n;
            // The last body line has no line feed, so the pointer then rests on the terminating
            // zero and the loop ends.
            if (*s == '\n') s++;
        }
        gr_ps_line(d, "} def");
    }
}

// The colour rule: pen colours under oldpens, else the colour mode; 0..1.
void colour_of(gr_ps_device_rec* d, gr_rgb col, double out[3])
{
    const graph_device_context* c = d->context;
    int r = col.r, g = col.g, b = col.b;
    const int pen = c->st.pen;
    // pens has ten entries; a pen number outside 0 to 9 takes the colour mode path even under
    // oldpens.
    if (c->st.oldpens && pen >= 0 && pen < 10) {
        r = d->pens[pen].r;
        g = d->pens[pen].g;
        b = d->pens[pen].b;
    } else {
        gr_colour_mode(g_set.printcolor, c, &r, &g, &b);
    }
    out[0] = r / 255.0;
    out[1] = g / 255.0;
    out[2] = b / 255.0;
}

// Writes a colour definition ("/Qlrgb {...} def") or a setcolor line (var null).
void write_colour(gr_ps_device_rec* d, const char* var, const double c[3])
{
    if (d->cmyk) {
        // Black takes the part common to all three complements. For 0.2 0.4 0.6 these are 0.8, 0.6
        // and 0.4, so k is 0.4 and the inks are 0.4, 0.2 and 0.
        const double k = std::fmin(1 - c[0], std::fmin(1 - c[1], 1 - c[2]));
        const double cc = 1 - c[0] - k, m = 1 - c[1] - k, y = 1 - c[2] - k;
        // The variable is a small procedure that pushes its numbers, which is why the prolog can
        // write "Qlcmyk setcmykcolor". With a null var the colour takes effect at once.
        if (var)
            gr_ps_linef(d, "/Q%ccmyk {%.3f %.3f %.3f %.3f} def", var[0], cc, m, y, k);
        else
            gr_ps_linef(d, "%.3f %.3f %.3f %.3f setcmykcolor", cc, m, y, k);
    } else {
        if (var)
            gr_ps_linef(d, "/Q%crgb {%.3f %.3f %.3f} def", var[0], c[0], c[1], c[2]);
        else
            gr_ps_linef(d, "%.3f %.3f %.3f setrgbcolor", c[0], c[1], c[2]);
    }
}

bool same(const double a[3], const double b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Defines the colour variable var from rgb unless it already holds it.
void commit_colour(gr_ps_device_rec* d, const char* var, const double rgb[3], double last[3])
{
    // last mirrors what the file's variable holds, so it must change only together with a written
    // definition. The -1 set by the prolog matches no colour from colour_of, which forces the
    // first commit out.
    if (same(rgb, last)) return;
    write_colour(d, var, rgb);
    std::memcpy(last, rgb, 3 * sizeof(double));
}

// Gives points. Under oldpens thickness 1 becomes 0.1 and thickness 9 becomes 0.5. Otherwise w is
// scaled by the graph's own height over its extent: 10 units at 4 inches and extent 4000 give
// 0.72, and nothing goes below 0.12.
double line_width_of(gr_ps_device_rec* d, double w, int pen)
{
    const graph_device_context* c = d->context;
    if (c->st.oldpens && pen >= 0 && pen < 10) return (d->thick[pen] - 1) * 0.05 + 0.1;
    const double yext = c->st.yextent ? c->st.yextent : 1;
    return std::fmax(0.12, w * 72 * c->st.height / yext);
}

void line_commit(gr_ps_device_rec* d)
{
    const graph_device_context* c = d->context;
    // The dash pattern is only copied, since it has no PostScript variable: dashes are cut into
    // separate pieces on this side.
    d->dash = c->st.linedash;
    const double w = line_width_of(d, c->st.linewidth, c->st.pen);
    // Qlw is written only on a change, so d->line_width must equal the value the file holds.
    if (w != d->line_width) {
        gr_ps_linef(d, "/Qlw %.3f def", w);
        d->line_width = w;
    }
    double rgb[3];
    colour_of(d, c->st.linergb, rgb);
    commit_colour(d, "l", rgb, d->line_rgb);
}

void fill_commit(gr_ps_device_rec* d)
{
    const graph_device_context* c = d->context;
    const int pat = c->st.shadepattern;
    // The call is handed the address of d->fill, the flag that closed shapes later pass as their
    // sfill argument.
    const double density = gr_shade_density(pat, &d->fill);
    d->shade_pattern = (uint8_t)pat;
    double rgb[3];
    colour_of(d, c->st.shadergb, rgb);
    // A negative shade level counts as 100 percent.
    const double level = c->st.shadelevel < 0 ? 100 : c->st.shadelevel;
    // Mixes the colour with white. A component of 0.2 at density 0.5 and level 100 becomes 1 - 0.5
    // * 0.8 = 0.6; density 0 gives pure white.
    for (double& v : rgb) v = 1 - density * (1 - v) * level / 100;
    commit_colour(d, "s", rgb, d->fill_rgb);
}

void text_commit(gr_ps_device_rec* d)
{
    graph_device_context* c = d->context;
    if (d->orvexfonts) {
        // the stroke font takes the attributes; its strokes are drawn in
        // the text colour, kept here without writing a text variable
        gr_stroke_setup(c, c->st.textangle, c->st.texthalign, c->st.textvalign, c->st.textsize);
        colour_of(d, c->st.textrgb, d->text_rgb);
        return;
    }
    d->text_size = c->st.textsize;
    // The context keeps tenths of a degree: 450 becomes 45, and 3600 becomes 0.
    d->text_angle = (c->st.textangle / 10) % 360;
    d->text_halign = c->st.texthalign;
    d->text_valign = c->st.textvalign;
    double rgb[3];
    colour_of(d, c->st.textrgb, rgb);
    commit_colour(d, "t", rgb, d->text_rgb);
}

// Runs on the begin record and resets everything the device remembers about a file before writing.
// The order matters: sizes are checked before the first line, definitions come before drawing, and
// the page is moved and rotated before the background is painted.
void write_prolog(gr_ps_device_rec* d)
{
    graph_device_context* c = d->context;
    // No component of a colour is -1, so this stands for "nothing written yet".
    for (double* v : {d->text_rgb, d->fill_rgb, d->line_rgb}) v[0] = v[1] = v[2] = -1;
    d->line_width = -1;
    d->path_open = 0;
    d->fill = 1;
    // Font definitions belong to one output file, so a new file starts with none of them present.
    std::memset(d->font_defined, 0, sizeof d->font_defined);
    gr_ttf_index_clear();
    d->cur_x = d->cur_y = d->prev_x = d->prev_y = 0;
    d->dash.count = 0;
    if (d->orvexfonts)  // text before the first text commit
        gr_stroke_setup(c, c->st.textangle, c->st.texthalign, c->st.textvalign, c->st.textsize);

    d->width_in = d->usegphsize ? c->st.width : d->xsize;
    d->height_in = d->usegphsize ? c->st.height : d->ysize;
    // A zero extent becomes 1, which avoids a division by zero below.
    const double xext = c->st.xextent ? c->st.xextent : 1, yext = c->st.yextent ? c->st.yextent : 1;
    const double m = d->mag * 0.01, xm = d->xmag * 0.01, ym = d->ymag * 0.01;
    // Points per device unit: 5 inches over an extent of 5000 at 100 percent give 360 / 5000 =
    // 0.072. The magnifications multiply, so mag 50 with xmag 200 leaves the width as it was.
    d->xratio = d->width_in * 72 / xext * m * xm;
    d->yratio = d->height_in * 72 / yext * m * ym;
    const double bbw = d->width_in * 72 * m * xm, bbh = d->height_in * 72 * m * ym;
    const double bbh_in = bbh / 72;
    // Checked before any line is buffered, so a refused graph gets no header. The trailer is left
    // out as well, because the finish code tests d->damaged.
    if (!size_fits(bbw) || !size_fits(bbh) || !size_fits(d->xratio) || !size_fits(d->yratio)) {
        d->damaged = true;
        return;
    }

    if (d->eps) {
        gr_ps_line(d, "%!PS-Adobe-2.0 EPSF-2.0");
        gr_ps_line(d, "%% This is a Orvex generated postscript file");
        // A landscape EPS is turned by 90 degrees, so its box swaps width and height.
        const double x = d->orientation ? bbh : bbw, y = d->orientation ? bbw : bbh;
        // Whole sizes are kept and others go up so that the box does not cut the drawing: 360
        // stays 360, 360.2 gives 361 and 360.7 gives 362.
        auto box = [](double v) {
            return std::fabs(v - std::floor(v + 0.5)) < 1e-9 ? round_half_up(v) : round_half_up(v + 1);
        };
        // gr_ps_linef formats its text, so four percent signs give the two of a PostScript
        // comment; gr_ps_line copies its text unchanged and needs just two.
        gr_ps_linef(d, "%%%%BoundingBox: %d %d %d %d", 0, 0, box(x), box(y));
        gr_ps_linef(d, "%%%%HiResBoundingBox: %.3f %.3f %.3f %.3f", 0.0, 0.0, x, y);
        gr_ps_linef(d, "%%%%DocumentNeededResources: font %s", d->fontface);
    } else {
        gr_ps_line(d, "%!PS-Adobe-2.0");
        gr_ps_line(d, "%% This is a Orvex generated postscript file");
    }
    if (d->logo && !d->eps) {
        // The font prolog goes straight to the descriptor. Without this flush the header lines,
        // still in the buffer, would end up behind it.
        gr_ps_flush(d);
        if (tr_ps_font_prolog(d->out) != 0) d->write_failed = true;
    }
    gr_ps_linef(d, "/xratio %.6f def", d->xratio);
    gr_ps_linef(d, "/yratio %.6f def", d->yratio);
    write_procs(d);
    gr_ps_line(d, "/cp {currentpoint} def ");
    gr_ps_line(d, "/M {moveto} def ");
    gr_ps_line(d, "/rm {rmoveto} def ");
    gr_ps_line(d, "/S {stroke} def ");
    // L strokes its segment at once with round caps: Lcs leaves the old cap on the stack and Lcr
    // takes it back, so the two must stay paired. PL only extends the path, which Qep later closes
    // and strokes.
    if (d->cmyk) {
        gr_ps_line(d, "/L {Qlw setlinewidth Qlcmyk setcmykcolor lineto Lcs S Lcr} def ");
        gr_ps_line(d, "/PL {Qlw setlinewidth Qlcmyk setcmykcolor lineto} def ");
    } else {
        gr_ps_line(d, "/L {Qlw setlinewidth Qlrgb setrgbcolor lineto Lcs S Lcr} def ");
        gr_ps_line(d, "/PL {Qlw setlinewidth Qlrgb setrgbcolor lineto} def ");
    }
    int idx = gr_ps_font_index(d->fontface, 0);
    // write_trailer falls back to the same index, so the logo text names the font defined here.
    if (idx < 0) idx = 12;
    gr_ps_define_font(d, idx, false);
    // After the turn, x runs down the page and y to the right, so the origin must first move up by
    // the graph's width. A portrait EPS starts at the origin and needs no move.
    if (d->eps && d->orientation) {
        gr_ps_linef(d, "%.4f %.4f translate", 0.0, bbw);
        gr_ps_line(d, "-90 rotate");
    } else if (!d->eps && !d->orientation) {
        // PostScript measures from the bottom of the page. An 11 inch page with a 4 inch graph and
        // a 1 inch top margin puts the lower edge at (11 - 4 - 1) * 72 = 432 points.
        gr_ps_linef(d, "%.4f %.4f translate", d->lmargin * 72,
                    (d->page_height - bbh_in - d->tmargin) * 72);
    } else if (!d->eps) {
        // On a turned page the graph's top faces the right edge, so the top margin is taken from
        // the page width and the left margin from the page height.
        gr_ps_linef(d, "%.4f %.4f translate", (d->page_width - bbh_in - d->tmargin) * 72,
                    (d->page_height - d->lmargin) * 72);
        gr_ps_line(d, "-90 rotate");
    }
    // The width is recorded as well as written, so that the first line commit compares against
    // what the file really holds.
    d->line_width = line_width_of(d, c->st.linewidth, 0);
    gr_ps_linef(d, "/Qlw %.3f def", d->line_width);
    // The colour variables exist from the start (black), so that drawing
    // before the first commit of its kind finds them defined.
    const double black[3] = {0, 0, 0};
    // The remembered colours stay at -1 here, so the first commit of each kind is written even
    // when it is black.
    for (const char* v : {"l", "s", "t"}) write_colour(d, v, black);
    double bg[3];
    const int32_t saved_pen = c->st.pen;
    // Under oldpens colour_of picks the colour by pen number, and entry 0 is the background. The
    // replay's own pen is put back right after.
    c->st.pen = 0;
    colour_of(d, c->st.background, bg);
    c->st.pen = saved_pen;
    write_colour(d, nullptr, bg);
    gr_ps_linef(d, "%d %d %.3f %.3f Qbgfill", 0, 0, bbw, bbh);
}

// Must run once per file; the ended flag, kept by gr_ps_device, prevents a second trailer.
void write_trailer(gr_ps_device_rec* d)
{
    d->path_open = 0;
    if (d->logo && !d->eps) {
        int idx = gr_ps_font_index(d->fontface, 0);
        if (idx < 0) idx = 12;
        gr_ps_linef(d, "/fntsize {/%s-0 findfont exch scalefont setfont } def ", gr_ps_font_name(idx));
        // The logo is scaled by the magnified width in inches, so it grows and shrinks with the
        // graph.
        const double f = d->width_in * d->mag * 0.01 * d->xmag * 0.01;
        gr_ps_linef(d, "%.5f %.5f %.3f Qlogo", f * 72 - f * 4.79 * 7 / 5, -1.96 * f, f);
    }
    // The leading S strokes any path still pending before the page is shown.
    gr_ps_line(d, "S showpage");
    gr_ps_line(d, "%%EOF");
    gr_ps_flush(d);
    gr_ttf_index_clear();
}

// The previous point is where the next line or curve starts, and the current point is the base of
// relative records; after most drawing both are the same place.
void set_points(gr_ps_device_rec* d, int x, int y)
{
    d->cur_x = d->prev_x = x;
    d->cur_y = d->prev_y = y;
}

}  // namespace

// Stroke-font text: the strokes come back through this device's callback as
// move and line records, drawn solid in the text colour; the line colour and
// dashes are as before afterwards.
void gr_ps_stroke_text(gr_ps_device_rec* d, int x, int y, const char* text, bool ext)
{
    const gr_dash dash = d->dash;
    double line[3];
    std::memcpy(line, d->line_rgb, sizeof line);
    double ink[3];
    // Before the first text commit the colour is still -1, which is drawn as black.
    for (int i = 0; i < 3; i++) ink[i] = d->text_rgb[i] < 0 ? 0 : d->text_rgb[i];
    // Dashes are off only while the strokes pass through gr_ps_device; otherwise the letters would
    // be cut into dashes.
    d->dash.count = 0;
    commit_colour(d, "l", ink, d->line_rgb);
    gr_stroke_device_text(d->context, x, y, text, ext, d, gr_ps_device);
    d->dash = dash;
    // the prolog defines the line colour black before any commit
    for (double& v : line) v = v < 0 ? 0 : v;
    // Writes the old line colour back only if the text colour differed from it.
    commit_colour(d, "l", line, d->line_rgb);
    // The strokes have moved the current point, so it returns to where the text was placed.
    set_points(d, x, y);
}

namespace {

// Solid pieces (also the dashed walker's pieces).
void solid_line(gr_ps_device_rec* d, int x1, int y1, int x2, int y2)
{
    gr_ps_linef(d, "%d %d %d %d Qln", x1, y1, x2, y2);
}

// These three are the walker's callbacks, with the device record as data. Each one updates the
// points, because dash_draw starts its piece at the previous point.
void dash_move(void* data, int x, int y) { set_points((gr_ps_device_rec*)data, x, y); }
void dash_draw(void* data, int x, int y)
{
    auto* d = (gr_ps_device_rec*)data;
    // Ql strokes at once and so leaves no current point behind; every piece therefore needs its
    // own Qm.
    gr_ps_linef(d, "%d %d Qm", d->prev_x, d->prev_y);
    gr_ps_linef(d, "%d %d Ql", x, y);
    set_points(d, x, y);
}
void dash_line(void* data, int x1, int y1, int x2, int y2)
{
    auto* d = (gr_ps_device_rec*)data;
    solid_line(d, x1, y1, x2, y2);
    set_points(d, x2, y2);
}

// Inside a polygon the sides form one path that Qep strokes whole, so dashes do not apply there.
bool dashed(const gr_ps_device_rec* d) { return d->dash.count > 0 && !d->path_open; }

// Restarts the pattern at (x, y). The walker is set up with the larger of the two extents.
void dash_start(gr_ps_device_rec* d, int x, int y)
{
    const graph_device_context* c = d->context;
    const int e = c->st.xextent > c->st.yextent ? c->st.xextent : c->st.yextent;
    gr_dash_setup(&d->dash_state, e, &d->dash, 0, e);
    d->dash_state.move = dash_move;
    d->dash_state.draw = dash_draw;
    d->dash_state.line = dash_line;
    d->dash_state.data = d;
    // The walker takes y before x. This first call only gives it the starting point.
    gr_dashed_line_to(&d->dash_state, y, x);
}

// A curve through p2 and p3 to p4; a relative curve's points are offsets
// from (ox, oy).
void curve(gr_ps_device_rec* d, int ox, int oy, const gr_record& r, bool from_prev)
{
    // Outside a polygon the previous drawing has been stroked and its path is gone, so the start
    // is set again. GR_BEZIER passes false because it writes its own start.
    if (from_prev && !d->path_open) gr_ps_linef(d, "%d %d Qm", d->prev_x, d->prev_y);
    const int x4 = gr_coord_add(ox, r.x4), y4 = gr_coord_add(oy, r.y4);
    gr_ps_linef(d, "%d %d %d %d %d %d Qcrv", gr_coord_add(ox, r.x2), gr_coord_add(oy, r.y2),
                gr_coord_add(ox, r.x3), gr_coord_add(oy, r.y3), x4, y4);
    set_points(d, x4, y4);
}

}  // namespace

// A short write is only noted in write_failed. The buffer is emptied in any case, so after a
// failure the replay goes on without memory piling up.
void gr_ps_flush(gr_ps_device_rec* d)
{
    if (!d->buf.empty() && d->out >= 0 &&
        plat_write_full(d->out, d->buf.data(), d->buf.size()) != d->buf.size())
        d->write_failed = true;
    d->buf.clear();
}

void gr_ps_line(gr_ps_device_rec* d, const char* text)
{
    d->buf += text;
    d->buf += '\n';
    // Tested after the line feed is added, so a piece always ends with a complete line.
    if (d->buf.size() >= GR_PS_FLUSH_BYTES) gr_ps_flush(d);
}

void gr_ps_linef(gr_ps_device_rec* d, const char* fmt, ...)
{
    char line[1200];
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    // n leaves out the terminating zero, so a text of exactly 1200 characters no longer fits and
    // takes the longer way.
    if ((size_t)n >= sizeof line) {
        std::string big((size_t)n + 1, '\0');
        // The first vsnprintf has used up the argument list, so it must be started anew.
        va_start(ap, fmt);
        std::vsnprintf(&big[0], big.size(), fmt, ap);
        va_end(ap);
        big.resize((size_t)n);
        gr_ps_line(d, big.c_str());
        return;
    }
    gr_ps_line(d, line);
}

// Copies settings only. The context, the descriptor and the failure flags are not touched and must
// be set apart from this call before a replay.
void gr_ps_options_load(gr_ps_device_rec* d, const tr_graph_settings* s, int eps, const char* fontdir)
{
    d->eps = (uint8_t)(eps ? 1 : 0);
    d->xsize = s->xsize;
    d->ysize = s->ysize;
    d->usegphsize = s->usegphsize;
    d->mag = s->mag;
    d->xmag = s->xmag;
    d->ymag = s->ymag;
    d->orvexfonts = s->orvexfonts;
    d->logo = s->logo;
    d->cmyk = s->cmyk;
    d->orientation = s->landscape ? 1 : 0;
    // The order is that of s->faces; changing one without the other would swap the faces.
    char* const faces[5] = {d->fontface, d->fontfacesans, d->fontfaceserif, d->fontfacemono,
                            d->fontfacesymbol};
    for (int i = 0; i < 5; i++) std::snprintf(faces[i], GR_PS_FONT_BYTES + 1, "%s", s->faces[i]);
    if (eps) {
        d->preview = s->preview;
        // Fixed values for EPS, whose prolog places the graph without using margins or page size.
        d->lmargin = d->tmargin = 1.0;
        d->pagesize = TR_PAGE_LETTER;
        d->page_width = 8.5;
        d->page_height = 11.0;
    } else {
        d->preview = 0;
        d->lmargin = s->lmargin;
        d->tmargin = s->tmargin;
        d->pagesize = s->pagesize;
        tr_page_dims(s->pagesize, s->pagewidth, s->pageheight, &d->page_width, &d->page_height);
    }
    std::snprintf(d->fontdir, sizeof d->fontdir, "%s", fontdir ? fontdir : "");
    const gr_scheme* sc = gr_scheme_get(s->scheme);
    for (int i = 0; i < 10; i++) {
        d->pens[i] = {sc->colour[i].red, sc->colour[i].green, sc->colour[i].blue};
        d->thick[i] = sc->colour[i].thick;
    }
    d->symmag_all = sc->symmag[GR_SYMMAG_ALL];
    // The overall and the single magnification are combined once here: 150 and 80 percent give
    // 120, so gr_ps_marker applies one factor.
    for (int i = 0; i < 7; i++)
        d->symmag[i] = round_half_up(d->symmag_all * sc->symmag[GR_SYMMAG_O + i] / 100.0);
    d->ended = 0;
}

// A solid move outside a polygon writes nothing: the point is kept, and the next gr_ps_lineto
// writes the Qm.
void gr_ps_moveto(gr_ps_device_rec* d, int x, int y)
{
    if (d->path_open) {
        gr_ps_linef(d, "%d %d Qm", x, y);
    } else if (dashed(d)) {
        // The points are set before the walker starts, because its callbacks read them.
        set_points(d, x, y);
        dash_start(d, x, y);
    }
    set_points(d, x, y);
}

void gr_ps_lineto(gr_ps_device_rec* d, int x, int y)
{
    if (d->path_open) {
        gr_ps_linef(d, "%d %d QPl", x, y);
    } else if (dashed(d)) {
        // A dash pattern can be committed after the move, in which case the walker has not begun;
        // it then starts from the previous point.
        if (d->dash_state.pen == 0) dash_start(d, d->prev_x, d->prev_y);
        gr_dashed_line_to(&d->dash_state, y, x);
    } else {
        gr_ps_linef(d, "%d %d Qm", d->prev_x, d->prev_y);
        gr_ps_linef(d, "%d %d Ql", x, y);
    }
    set_points(d, x, y);
}

void gr_ps_marker(gr_ps_device_rec* d, int x, int y, int sym, int s)
{
    // Symbols outside 0 to 18 draw nothing and leave the current point alone.
    if (sym < 0 || sym > 18) return;
    // Symbols 4 to 7 are drawn at two thirds: a size of 30 becomes 20. The minimum of 2 is applied
    // after this step.
    if (sym >= 4 && sym <= 7) s = (2 * s) / 3;
    if (s < 2) s = 2;
    // Applies the magnification of one symbol letter: 20 at 150 percent gives 30. Rounding through
    // gr_ps_round means an absurd product marks the graph as damaged.
    auto size = [&](int which) { return gr_ps_round(d, (double)s * d->symmag[which] / 100.0); };
    // Divides by the square root of 2, so 100 gives 71: the half side of a square whose corners
    // lie on a circle of radius v.
    auto h = [](int v) { return round_half_up(v * M_SQRT2 * 0.5); };
    const int f = d->fill;
    // Indexes into d->symmag, which holds the letters in this same order. Only symbols 1 to 7 use
    // them; the later ones take s directly.
    enum { O = 0, o = 1, S = 2, T = 3, D = 4, P = 5, X = 6 };
    switch (sym) {
    case 0: gr_ps_linef(d, "%d %d Qpt", x, y); break;
    case 1: gr_ps_linef(d, "%d %d %d %d Qcc ", x, y, size(O), f); break;
    case 2: {
        const int z = size(S);
        gr_ps_linef(d, "%d %d %d %d %d Qrect", x - z, y - z, x + z, y + z, f);
        break;
    }
    case 3: gr_ps_linef(d, "%d %d %d %d Qoldtri", x, y, size(T), f); break;
    case 4: gr_ps_linef(d, "%d %d %d %d Qcc ", x, y, size(o), f); break;
    case 5: gr_ps_linef(d, "%d %d %d %d Qdia", x, y, size(D), f); break;
    case 6: gr_ps_linef(d, "%d %d %d Qplu", x, y, size(P)); break;
    case 7: gr_ps_linef(d, "%d %d %d Qcro", x, y, size(X)); break;
    // A diamond reaching s times the square root of 2 has the same sides as a square of half side
    // s; for s = 10 the reach is 14.
    case 8: gr_ps_linef(d, "%d %d %d %d Qdia", x, y, gr_ps_round(d, std::sqrt(2.0 * s * s)), f); break;
    // Four thirds of s in integer steps: for s = 10, 80 / 3 is 26, and (26 + 1) / 2 is 13.
    case 9: gr_ps_linef(d, "%d %d %d %d Qtri", x, y, ((8 * s) / 3 + 1) / 2, f); break;
    case 10: gr_ps_linef(d, "%d %d %d Qplu", x, y, s); break;
    case 11: gr_ps_linef(d, "%d %d %d Qcro", x, y, h(s)); break;
    case 12: gr_ps_linef(d, "%d %d %d %d Qdia", x, y, s, f); break;
    case 13: {
        const int z = h(s);
        gr_ps_linef(d, "%d %d %d %d %d Qrect", x - z, y - z, x + z, y + z, f);
        break;
    }
    case 14: gr_ps_linef(d, "%d %d %d %d Qcc ", x, y, h(s), f); break;
    case 15: gr_ps_linef(d, "%d %d %d %d Qtri", x, y, s, f); break;
    case 16: gr_ps_linef(d, "%d %d %d Qplu", x, y, h(s)); break;
    // Applying h twice halves the size: 100 gives 71, then 50.
    case 17: gr_ps_linef(d, "%d %d %d Qcro", x, y, h(h(s))); break;
    case 18: gr_ps_linef(d, "%d %d %d Qcro", x, y, s); break;
    default: break;
    }
    set_points(d, x, y);
}

int gr_ps_round(gr_ps_device_rec* d, double v)
{
    // NaN needs the finite test, since a comparison with it is false and would let it through to
    // the conversion.
    if (!std::isfinite(v) || std::fabs(v) > GR_PS_INT_MAX) {
        d->damaged = true;
        return 0;
    }
    return round_half_up(v);
}

// True tells the replay to stop, either because the graph has ended or because it is damaged.
// Coordinates come from the context's current record, while symbol and size of plain points come
// from its state.
bool gr_ps_device(void* data, int code)
{
    auto* d = (gr_ps_device_rec*)data;
    graph_device_context* c = d->context;
    const gr_record& r = c->rec;
    switch (code) {
    case GR_CODE_START: d->ended = 0; return false;
    case GR_CODE_FINISH:
        // Covers a graph whose end record never came: the file still gets its trailer. After a
        // normal end the flag is already set.
        if (!d->ended && !d->damaged) write_trailer(d);
        d->ended = 1;
        gr_ps_flush(d);
        return false;
    case GR_BEGIN: write_prolog(d); return d->damaged;
    case GR_END:
        write_trailer(d);
        d->ended = 1;
        return true;
    case GR_LINE:
        if (dashed(d)) {
            // Each single line starts the dash pattern afresh from its first point.
            set_points(d, r.x1, r.y1);
            dash_start(d, r.x1, r.y1);
            gr_dashed_line_to(&d->dash_state, r.y2, r.x2);
        } else {
            solid_line(d, r.x1, r.y1, r.x2, r.y2);
        }
        set_points(d, r.x2, r.y2);
        break;
    case GR_LINETO: gr_ps_lineto(d, r.x2, r.y2); break;
    // Relative records add to the current point, not to the previous one.
    case GR_RLINETO: gr_ps_lineto(d, gr_coord_add(d->cur_x, r.x1), gr_coord_add(d->cur_y, r.y1)); break;
    case GR_MOVETO: gr_ps_moveto(d, r.x1, r.y1); break;
    case GR_RMOVETO: gr_ps_moveto(d, gr_coord_add(d->cur_x, r.x1), gr_coord_add(d->cur_y, r.y1)); break;
    case GR_RECTANGLE:
        // The corners may come in either order, so they are sorted into lower left and upper
        // right.
        gr_ps_linef(d, "%d %d %d %d %d Qrect", std::min(r.x1, r.x2), std::min(r.y1, r.y2),
                    std::max(r.x1, r.x2), std::max(r.y1, r.y2), d->fill);
        d->cur_x = r.x2;
        d->cur_y = r.y2;
        break;
    case GR_OVAL: {
        const int x0 = std::min(r.x1, r.x2), y0 = std::min(r.y1, r.y2);
        // The difference of two ints can exceed an int, so it is taken in 64 bits before halving.
        // A side from 10 to 21 gives radius 5 and centre 15.
        const int rx = (int)(((int64_t)std::max(r.x1, r.x2) - x0) / 2);
        const int ry = (int)(((int64_t)std::max(r.y1, r.y2) - y0) / 2);
        gr_ps_linef(d, "%d %d %d %d %d Qellipse", x0 + rx, y0 + ry, rx, ry, d->fill);
        d->cur_x = r.x2;
        d->cur_y = r.y2;
        break;
    }
    case GR_POINT: gr_ps_marker(d, r.x1, r.y1, c->st.symbol, c->st.symbolsize); break;
    case GR_CPOINT: gr_ps_marker(d, d->cur_x, d->cur_y, c->st.symbol, c->st.symbolsize); break;
    case GR_SIZEDPOINT: gr_ps_marker(d, r.x1, r.y1, c->st.symbol, r.size); break;
    case GR_TEXT: gr_ps_simple_text(d, r.x1, r.y1, r.text); break;
    case GR_CTEXT: gr_ps_simple_text(d, d->cur_x, d->cur_y, r.text); break;
    case GR_EXTTEXT: gr_ps_ext_text(d, r.x1, r.y1, r.text); break;
    case GR_EXTCTEXT: gr_ps_ext_text(d, d->cur_x, d->cur_y, r.text); break;
    case GR_POLYBEGIN:
        gr_ps_line(d, "Qbp");
        gr_ps_linef(d, "%d %d Qm", d->prev_x, d->prev_y);
        // From here gr_ps_lineto writes QPl and dashes are off, until the polygon's end record
        // clears the flag.
        d->path_open = 1;
        break;
    case GR_POLYEND:
        gr_ps_linef(d, "%d Qep", d->fill);
        d->path_open = 0;
        break;
    case GR_BEZIER:
        gr_ps_linef(d, "%d %d Qm", r.x1, r.y1);
        curve(d, 0, 0, r, false);
        break;
    case GR_CURVETO: curve(d, 0, 0, r, true); break;
    case GR_RCURVETO: curve(d, d->cur_x, d->cur_y, r, true); break;
    case GR_PIESLICE:
        // The angles are rounded to whole degrees and brought within one turn: 449.6 becomes 450,
        // then 90. The radius stays in device units and Qpie scales it.
        gr_ps_linef(d, "%d %d %d %.3f %.3f %d Qpie", r.x1, r.y1, r.size,
                    (double)(gr_ps_round(d, r.angle1) % 360), (double)(gr_ps_round(d, r.angle2) % 360),
                    d->fill);
        break;
    case GR_STATE:
        // Only these three state changes write definitions; others need no output because the
        // context already holds the new values.
        if (r.subop == GS_PENCHANGE) line_commit(d);
        else if (r.subop == GS_SHADECHANGE) fill_commit(d);
        else if (r.subop == GS_TEXTCHANGE) text_commit(d);
        break;
    case GR_POINTCLOUD: case GR_SCATTER: case GR_SCATTERLINE: case GR_SCATTERVALUE:
    case GR_SCATTERLABEL: case GR_SCATTERWEIGHT: case GR_EXTSCATTERVALUE: case GR_EXTSCATTERLABEL:
        gr_ps_serset_plot(d);
        break;
    default: break;
    }
    // A size refused while this record was drawn is noticed here, so the replay stops right after
    // it.
    return d->damaged;
}
