// The PDF graph device: page set-up, colours, line widths, shapes, markers
// and dashes. Circles, ellipses and pie slices are built from our own Bezier
// arcs (pdf_arc), never from the writer's arc, whose angles run clockwise
// from the top.
#include "graphics/render/pdf/gr_pdf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/render/device/gr_coord.h"
#include "graphics/render/device/gr_stroke.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gprefs.h"
#include "kernel/output/output.h"
#include "kernel/output/pdf_doc.h"
#include "kernel/output/translator.h"
#include "kernel/system/settings/settings.h"

namespace {

int round_half_up(double v) { return (int)std::floor(v + 0.5); }

// The canvas calls with points and lengths in device units.
constexpr double CU = GR_PDF_CANVAS_UNIT;
void cv_move(pdf_canvas* c, double x, double y) { pdf_move_to(c, x / CU, y / CU); }
void cv_line(pdf_canvas* c, double x, double y) { pdf_line_to(c, x / CU, y / CU); }
void cv_rectangle(pdf_canvas* c, double x, double y, double w, double h)
{
    pdf_rectangle(c, x / CU, y / CU, w / CU, h / CU);
}
void cv_arc(pdf_canvas* c, double cx, double cy, double rx, double ry, double start, double sweep)
{
    pdf_arc(c, cx / CU, cy / CU, rx / CU, ry / CU, start, sweep);
}
void cv_bezier(pdf_canvas* c, double x1, double y1, double x2, double y2, double x3, double y3)
{
    pdf_bezier_to(c, x1 / CU, y1 / CU, x2 / CU, y2 / CU, x3 / CU, y3 / CU);
}

// Line width in points of the state's width and the current pen.
double line_width_points(const gr_pdf_device* d)
{
    const graph_device_context* c = d->context;
    const int pen = c->st.pen;
    if (c->st.oldpens && pen >= 0 && pen < 10) return (d->opt.thickness[pen] - 1) * 0.05 + 0.1;
    const double yext = c->st.yextent > 0 ? c->st.yextent : 1;
    const double w = c->st.linewidth * 72 * c->st.height / yext;
    return w < 0.12 ? 0.12 : w;
}

}  // namespace

// A state colour (0..1 each) through the pens or the colour mode.
void gr_pdf_colour(const gr_pdf_device* d, gr_rgb col, double out[3])
{
    const graph_device_context* c = d->context;
    int r = col.r, g = col.g, b = col.b;
    if (c->st.oldpens && c->st.pen >= 0 && c->st.pen < 10) {
        r = d->opt.pens[c->st.pen].r;
        g = d->opt.pens[c->st.pen].g;
        b = d->opt.pens[c->st.pen].b;
    } else {
        gr_colour_mode(g_set.printcolor, c, &r, &g, &b);
    }
    const int v[3] = {r, g, b};
    for (int i = 0; i < 3; i++) out[i] = std::clamp(v[i], 0, 255) / 255.0;
}

pdf_canvas* gr_pdf_canvas(gr_pdf_device* d)
{
    if (d->dots_len > 0 && d->canvas) {
        // dots are painted by one stroke at the end; circles each paint
        // themselves and move the origin, which the block's save restores
        const char* end = d->dots_kind == 2 ? "Q\n" : "S\n";
        std::memcpy(d->dots + d->dots_len, end, 2);
        pdf_raw_block(d->canvas, d->dots, (unsigned long)d->dots_len + 2);
    }
    d->dots_len = 0;
    d->dots_kind = 0;
    return d->canvas;
}

namespace {

// Room for n more bytes of gathered subpaths (and the paint operator that
// ends a block): false when there is no memory for them.
bool dots_room(gr_pdf_device* d, size_t n, int kind)
{
    if (d->dots_kind != kind) gr_pdf_canvas(d);
    if (d->dots_len + n + 4 <= d->dots_cap) return true;
    if (d->dots_cap >= GR_PDF_DOT_BYTES) {
        gr_pdf_canvas(d);
        return d->dots_len + n + 4 <= d->dots_cap;
    }
    size_t cap = d->dots_cap ? 2 * d->dots_cap : 65536;
    while (cap < n + 4) cap *= 2;
    char* grown = (char*)std::realloc(d->dots, cap);
    if (!grown) return false;
    d->dots = grown;
    d->dots_cap = cap;
    return true;
}

// One whole number of a gathered subpath and a blank.
char* put_number(char* p, long v)
{
    p = std::to_chars(p, p + 16, v).ptr;
    *p++ = ' ';
    return p;
}

// A whole number of device units in canvas units (a half shows as ".5") and a blank.
char* put_coord(char* p, long v)
{
    static_assert(GR_PDF_CANVAS_UNIT == 2, "a canvas unit is two device units");
    if (v < 0) {
        *p++ = '-';
        v = -v;
    }
    p = std::to_chars(p, p + 16, v / 2).ptr;
    if (v % 2) {
        *p++ = '.';
        *p++ = '5';
    }
    *p++ = ' ';
    return p;
}

// Adds a round dot at (x, y) to the gathered stroke: a subpath of no length,
// which the round line ends of the current width paint as a disc.
void add_dot(gr_pdf_device* d, int x, int y)
{
    if (!dots_room(d, 96, 1)) {
        pdf_canvas* c = gr_pdf_canvas(d);
        cv_move(c, x, y);
        cv_line(c, x, y);
        pdf_path_paint(c, "s");
        return;
    }
    d->dots_kind = 1;
    char* p = d->dots + d->dots_len;
    char* const start = p;
    p = put_coord(put_coord(p, x), y);
    *p++ = 'm';
    *p++ = ' ';
    p = put_coord(put_coord(p, x), y);
    *p++ = 'l';
    *p++ = '\n';
    d->dots_len += (size_t)(p - start);
}

// Adds the outline of a circle about (x, y) to the gathered markers: the
// origin moves to the centre, then the four quarter-turn Bezier arcs that
// pdf_arc draws from angle 0 are stroked about it, with their control points
// rounded to whole device units (a device unit is about a seventieth of a
// point, far below what any output shows). Every circle of one radius has
// the same path text, which the block's deflate stores almost for nothing.
void add_circle(gr_pdf_device* d, int x, int y, int r)
{
    if (!dots_room(d, 480, 2)) {
        pdf_canvas* c = gr_pdf_canvas(d);
        cv_arc(c, x, y, r, r, 0, 2 * M_PI);
        pdf_path_paint(c, "s");
        return;
    }
    char* p = d->dots + d->dots_len;
    char* const start = p;
    if (d->dots_kind != 2) {  // a new block: its own origin, given back at its end
        d->dots_kind = 2;
        d->circle_x = d->circle_y = 0;
        *p++ = 'q';
        *p++ = '\n';
    }
    p = put_number(put_number(p, 1), 0);
    p = put_number(put_number(p, 0), 1);
    p = put_coord(put_coord(p, (long)x - d->circle_x), (long)y - d->circle_y);
    *p++ = 'c';
    *p++ = 'm';
    *p++ = ' ';
    d->circle_x = x;
    d->circle_y = y;
    const long k = std::lround(4.0 / 3.0 * std::tan(M_PI / 8) * r);
    const long R = r;
    const long pts[13][2] = {{R, 0}, {R, k}, {k, R}, {0, R}, {-k, R}, {-R, k}, {-R, 0},
                             {-R, -k}, {-k, -R}, {0, -R}, {k, -R}, {R, -k}, {R, 0}};
    for (int i = 0; i < 13; i++) {
        p = put_coord(put_coord(p, pts[i][0]), pts[i][1]);
        if (i % 3 == 0) {
            *p++ = i == 0 ? 'm' : 'c';
            *p++ = ' ';
        }
    }
    *p++ = 'S';
    *p++ = '\n';
    d->dots_len += (size_t)(p - start);
}

bool same_rgb(const double a[3], const double b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

void set_colour(gr_pdf_device* d, const char* which, const double rgb[3])
{
    // Colours not committed yet draw black.
    const double k[3] = {std::max(0.0, rgb[0]), std::max(0.0, rgb[1]), std::max(0.0, rgb[2])};
    const bool fill = which[0] == 'f', stroke = std::strchr(which, 's') != nullptr;
    if (fill && !same_rgb(k, d->canvas_fill)) {
        pdf_color(gr_pdf_canvas(d), "f", k[0], k[1], k[2]);
        std::copy(k, k + 3, d->canvas_fill);
    }
    if (stroke && !same_rgb(k, d->canvas_stroke)) {
        pdf_color(gr_pdf_canvas(d), "s", k[0], k[1], k[2]);
        std::copy(k, k + 3, d->canvas_stroke);
    }
}

void set_width(gr_pdf_device* d, double w)
{
    if (w == d->canvas_width) return;
    pdf_line_width(gr_pdf_canvas(d), w / CU);
    d->canvas_width = w;
}

void set_cap(gr_pdf_device* d, int cap)
{
    if (cap == d->canvas_cap) return;
    pdf_line_cap(gr_pdf_canvas(d), cap);
    d->canvas_cap = cap;
}

// The line width of the last line commit, with butt ends, for lines and outlines.
void line_pen(gr_pdf_device* d)
{
    set_width(d, d->yscale > 0 ? d->line_width / d->yscale : d->line_width);
    set_cap(d, 0);
}

void forget_canvas_state(gr_pdf_device* d)
{
    for (int i = 0; i < 3; i++) d->canvas_fill[i] = d->canvas_stroke[i] = -2;
    d->canvas_width = -2;
    d->canvas_cap = -2;
}

void fill_commit(gr_pdf_device* d)
{
    const graph_device_context* c = d->context;
    const int pat = c->st.shadepattern;
    const double density = gr_shade_density(pat, &d->fill);
    d->shade_pattern = (uint8_t)pat;
    double col[3];
    gr_pdf_colour(d, c->st.shadergb, col);
    const double level = c->st.shadelevel < 0 ? 100 : c->st.shadelevel;
    for (int i = 0; i < 3; i++)
        d->fill_rgb[i] = std::clamp(1 - density * (1 - col[i]) * level / 100, 0.0, 1.0);
}

// Paints a closed shape whose path the caller builds between the two halves.
void shape_start(gr_pdf_device* d)
{
    line_pen(d);
    if (d->fill) set_colour(d, "f", d->fill_rgb);
    set_colour(d, "s", d->line_rgb);
}
void shape_paint(gr_pdf_device* d) { pdf_path_paint(gr_pdf_canvas(d), d->fill ? "fs" : "s"); }

void stroke_segment(gr_pdf_device* d, int x1, int y1, int x2, int y2)
{
    line_pen(d);
    set_colour(d, "s", d->line_rgb);
    cv_move(gr_pdf_canvas(d), x1, y1);
    cv_line(gr_pdf_canvas(d), x2, y2);
    pdf_path_paint(gr_pdf_canvas(d), "s");
}

// The solid operations the dashed-line walker calls back.
void solid_move(gr_pdf_device* d, int x, int y)
{
    if (d->path_open) cv_move(gr_pdf_canvas(d), x, y);
    d->prev_x = d->cur_x = x;
    d->prev_y = d->cur_y = y;
}
void solid_lineto(gr_pdf_device* d, int x, int y)
{
    if (d->path_open) cv_line(gr_pdf_canvas(d), x, y);
    else stroke_segment(d, d->prev_x, d->prev_y, x, y);
    d->prev_x = d->cur_x = x;
    d->prev_y = d->cur_y = y;
}
void dash_move_cb(void* data, int x, int y) { solid_move((gr_pdf_device*)data, x, y); }
void dash_draw_cb(void* data, int x, int y) { solid_lineto((gr_pdf_device*)data, x, y); }
void dash_line_cb(void* data, int x1, int y1, int x2, int y2)
{
    auto* d = (gr_pdf_device*)data;
    stroke_segment(d, x1, y1, x2, y2);
    d->prev_x = d->cur_x = x2;
    d->prev_y = d->cur_y = y2;
}

bool dashed(const gr_pdf_device* d) { return d->dash.count > 0 && !d->path_open; }

void dash_start(gr_pdf_device* d, int x, int y)
{
    const graph_device_context* c = d->context;
    gr_dash_start(&d->dash_state, std::max(c->st.xextent, c->st.yextent), &d->dash, dash_move_cb,
                  dash_draw_cb, dash_line_cb, d, x, y);
    d->prev_x = d->cur_x = x;
    d->prev_y = d->cur_y = y;
}

void page_setup(gr_pdf_device* d)
{
    graph_device_context* c = d->context;
    for (int i = 0; i < 3; i++) d->line_rgb[i] = d->fill_rgb[i] = d->text_rgb[i] = -1;
    d->path_open = 0;
    d->fill = 1;
    d->dash.count = 0;
    d->width_in = d->opt.usegphsize ? c->st.width : d->opt.xsize;
    d->height_in = d->opt.usegphsize ? c->st.height : d->opt.ysize;
    d->line_width = line_width_points(d);
    const double xext = c->st.xextent > 0 ? c->st.xextent : 1;
    const double yext = c->st.yextent > 0 ? c->st.yextent : 1;
    d->xscale = d->opt.mag * 0.01 * (d->width_in * 72 / xext) * d->opt.xmag * 0.01;
    d->yscale = d->opt.mag * 0.01 * (d->height_in * 72 / yext) * d->opt.ymag * 0.01;
    // A later graph of the same replay never draws on the page of an earlier one.
    gr_pdf_canvas(d);
    d->canvas = nullptr;
    const double w = d->width_in * 72, h = d->height_in * 72;
    const bool landscape = d->opt.orientation == 1;
    if (pdf_page_start(d->document, landscape ? h : w, landscape ? w : h)) return;
    d->canvas = pdf_page_canvas(d->document);
    if (!d->canvas) return;
    if (landscape) {
        pdf_concat(gr_pdf_canvas(d), 1, 0, 0, 1, 0, w);  // translate by (0, width)
        pdf_concat(gr_pdf_canvas(d), 0, -1, 1, 0, 0, 0); // a quarter turn clockwise
    }
    if (d->xscale > 0 && d->yscale > 0)
        pdf_concat(gr_pdf_canvas(d), d->xscale * CU, 0, 0, d->yscale * CU, 0, 0);
    pdf_color_space(gr_pdf_canvas(d), "fs", PDF_CS_RGB);
    forget_canvas_state(d);
    line_pen(d);
    if (d->opt.orvexfonts)  // text before the first text commit
        gr_stroke_setup(c, c->st.textangle, c->st.texthalign, c->st.textvalign, c->st.textsize);
}

// Radii of the marker table: s is the size after the minimum, mag the percentage.
int mag_size(int s, int pct) { return round_half_up(s * pct / 100.0); }
int half_diag(int s) { return round_half_up(s * M_SQRT2 * 0.5); }

void circle(gr_pdf_device* d, double cx, double cy, double rx, double ry)
{
    cv_arc(gr_pdf_canvas(d), cx, cy, rx, ry, 0, 2 * M_PI);
}

void polygon(gr_pdf_device* d, const double* xy, int n)
{
    shape_start(d);
    cv_move(gr_pdf_canvas(d), xy[0], xy[1]);
    for (int i = 1; i < n; i++) cv_line(gr_pdf_canvas(d), xy[2 * i], xy[2 * i + 1]);
    cv_line(gr_pdf_canvas(d), xy[0], xy[1]);
    shape_paint(d);
}

void square(gr_pdf_device* d, int x, int y, int r)
{
    shape_start(d);
    cv_rectangle(gr_pdf_canvas(d), x - r, y - r, 2 * r, 2 * r);
    shape_paint(d);
}

void plus(gr_pdf_device* d, int x, int y, int r)
{
    stroke_segment(d, x - r, y, x + r, y);
    stroke_segment(d, x, y - r, x, y + r);
}

void cross(gr_pdf_device* d, int x, int y, int r)
{
    stroke_segment(d, x - r, y - r, x + r, y + r);
    stroke_segment(d, x + r, y - r, x - r, y + r);
}

void triangle(gr_pdf_device* d, int x, int y, int r)
{
    const double h = r * std::sqrt(3.0) / 2;
    const double xy[6] = {(double)x, (double)(y + r), x - h, y - r / 2.0, x + h, y - r / 2.0};
    polygon(d, xy, 3);
}

void diamond(gr_pdf_device* d, int x, int y, int r)
{
    const double xy[8] = {(double)(x - r), (double)y, (double)x, (double)(y - r),
                          (double)(x + r), (double)y, (double)x, (double)(y + r)};
    polygon(d, xy, 4);
}

// A filled and outlined circle. Markers come by the million, so a filled one
// is drawn as round-ended dots of no length, which cover the same area as the
// outlined disc: one of diameter 2r plus the line width in the line colour,
// then, where the fill shows, one of 2r less the line width in the fill colour.
void disc(gr_pdf_device* d, int x, int y, int r)
{
    const double lw = d->yscale > 0 ? d->line_width / d->yscale : d->line_width;
    // Outline only, or not round on the page (the extents are whole units, so the
    // two scales of an unstretched graph differ in the fifth digit).
    const bool round = std::fabs(d->xscale - d->yscale) <= 1e-3 * d->yscale;
    if (!d->fill && round) {  // outlines of one width and colour are gathered
        shape_start(d);
        add_circle(d, x, y, r);
        return;
    }
    if (!d->fill || !round) {
        shape_start(d);
        circle(d, x, y, r, r);
        shape_paint(d);
        return;
    }
    set_cap(d, 1);
    set_width(d, 2.0 * r + lw);
    set_colour(d, "s", d->line_rgb);
    const double inner = 2.0 * r - lw;
    const double line_k[3] = {std::max(0.0, d->line_rgb[0]), std::max(0.0, d->line_rgb[1]),
                              std::max(0.0, d->line_rgb[2])};
    const double fill_k[3] = {std::max(0.0, d->fill_rgb[0]), std::max(0.0, d->fill_rgb[1]),
                              std::max(0.0, d->fill_rgb[2])};
    if (inner <= 0 || same_rgb(line_k, fill_k)) {
        // one dot in one colour: dots of the same width and colour overlap
        // as they would one by one, so they are gathered into one stroke
        add_dot(d, x, y);
        return;
    }
    cv_move(gr_pdf_canvas(d), x, y);
    cv_line(gr_pdf_canvas(d), x, y);
    pdf_path_paint(gr_pdf_canvas(d), "s");
    set_width(d, inner);
    set_colour(d, "s", d->fill_rgb);
    cv_move(gr_pdf_canvas(d), x, y);
    cv_line(gr_pdf_canvas(d), x, y);
    pdf_path_paint(gr_pdf_canvas(d), "s");
}

void rectangle_record(gr_pdf_device* d, const gr_record& r)
{
    shape_start(d);
    cv_rectangle(gr_pdf_canvas(d), std::min(r.x1, r.x2), std::min(r.y1, r.y2), std::abs(r.x2 - r.x1),
                  std::abs(r.y2 - r.y1));
    shape_paint(d);
    d->cur_x = r.x2;
    d->cur_y = r.y2;
}

void oval_record(gr_pdf_device* d, const gr_record& r)
{
    const int rx = (std::max(r.x1, r.x2) - std::min(r.x1, r.x2)) / 2;
    const int ry = (std::max(r.y1, r.y2) - std::min(r.y1, r.y2)) / 2;
    shape_start(d);
    circle(d, std::min(r.x1, r.x2) + rx, std::min(r.y1, r.y2) + ry, rx, ry);
    shape_paint(d);
    d->cur_x = r.x2;
    d->cur_y = r.y2;
}

double whole_degrees_mod(double a) { return std::fmod((double)round_half_up(a), 360.0); }

void pie_record(gr_pdf_device* d, const gr_record& r)
{
    const double a0 = whole_degrees_mod(r.angle1) * M_PI / 180;
    const double a1 = whole_degrees_mod(r.angle2) * M_PI / 180;
    const double rad = r.size;
    shape_start(d);
    cv_move(gr_pdf_canvas(d), r.x1, r.y1);
    cv_line(gr_pdf_canvas(d), r.x1 + rad * std::cos(a0), r.y1 + rad * std::sin(a0));
    cv_arc(gr_pdf_canvas(d), r.x1, r.y1, rad, rad, a0, a1 - a0);
    cv_line(gr_pdf_canvas(d), r.x1, r.y1);
    shape_paint(d);
}

void bezier_stroke(gr_pdf_device* d, int x0, int y0, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!d->path_open) line_pen(d);
    set_colour(d, "s", d->line_rgb);
    if (!d->path_open) cv_move(gr_pdf_canvas(d), x0, y0);
    cv_bezier(gr_pdf_canvas(d), x2, y2, x3, y3, x4, y4);
    if (!d->path_open) pdf_path_paint(gr_pdf_canvas(d), "s");
    d->prev_x = d->cur_x = x4;
    d->prev_y = d->cur_y = y4;
}

void poly_begin(gr_pdf_device* d)
{
    line_pen(d);
    d->path_open = 1;
    if (d->fill) set_colour(d, "f", d->fill_rgb);
    set_colour(d, "s", d->line_rgb);
    cv_move(gr_pdf_canvas(d), d->prev_x, d->prev_y);
}

void poly_end(gr_pdf_device* d)
{
    if (d->path_open) pdf_path_paint(gr_pdf_canvas(d), d->fill ? "fs" : "s");
    d->path_open = 0;
}

void state_record(gr_pdf_device* d, int subop)
{
    if (subop == GS_PENCHANGE) gr_pdf_line_commit(d);
    else if (subop == GS_SHADECHANGE) fill_commit(d);
    else if (subop == GS_TEXTCHANGE) gr_pdf_text_commit(d);
}

}  // namespace

void gr_pdf_line_commit(gr_pdf_device* d)
{
    graph_device_context* c = d->context;
    d->dash = c->st.linedash;
    const double w = line_width_points(d);
    d->line_width = w;  // given to the canvas by the next line drawn
    gr_pdf_colour(d, c->st.linergb, d->line_rgb);
}

void gr_pdf_moveto(gr_pdf_device* d, int x, int y)
{
    if (dashed(d)) dash_start(d, x, y);
    else solid_move(d, x, y);
}

void gr_pdf_lineto(gr_pdf_device* d, int x, int y)
{
    if (dashed(d)) {
        if (d->dash_state.pen == 0) dash_start(d, d->prev_x, d->prev_y);
        gr_dashed_line_to(&d->dash_state, y, x);
        d->prev_x = d->cur_x = x;
        d->prev_y = d->cur_y = y;
    } else {
        solid_lineto(d, x, y);
    }
}

void gr_pdf_marker(gr_pdf_device* d, int x, int y, int symbol, int size)
{
    d->prev_x = d->cur_x = x;
    d->prev_y = d->cur_y = y;
    if (!d->canvas) return;
    int s = size;
    if (symbol >= 4 && symbol <= 7) s = 2 * s / 3;
    if (s < 2) s = 2;
    const int* m = d->opt.symmag;  // 'O' 'o' 'S' 'T' 'd' 'p' 'x'
    switch (symbol) {
    case 0: {  // a stroked circle of the symbol's size, never filled
        line_pen(d);
        set_colour(d, "s", d->line_rgb);
        if (std::fabs(d->xscale - d->yscale) <= 1e-3 * d->yscale) {
            add_circle(d, x, y, s);
        } else {
            circle(d, x, y, s, s);
            pdf_path_paint(gr_pdf_canvas(d), "s");
        }
        break;
    }
    case 1: disc(d, x, y, mag_size(s, m[0])); break;
    case 2: square(d, x, y, mag_size(s, m[2])); break;
    case 3: {
        const int r = mag_size(s, m[3]);
        const double xy[6] = {(double)(x - r), (double)(y - r), (double)(x + r), (double)(y - r),
                              (double)x, (double)(y + r)};
        polygon(d, xy, 3);
        break;
    }
    case 4: disc(d, x, y, mag_size(s, m[1])); break;
    case 5: diamond(d, x, y, mag_size(s, m[4])); break;
    case 6: plus(d, x, y, mag_size(s, m[5])); break;
    case 7: cross(d, x, y, mag_size(s, m[6])); break;
    case 8: diamond(d, x, y, round_half_up(std::sqrt(2.0 * s * s))); break;
    case 9: triangle(d, x, y, ((8 * s) / 3 + 1) / 2); break;
    case 10: plus(d, x, y, s); break;
    case 11: cross(d, x, y, half_diag(s)); break;
    case 12: diamond(d, x, y, s); break;
    case 13: square(d, x, y, half_diag(s)); break;
    case 14: disc(d, x, y, half_diag(s)); break;
    case 15: triangle(d, x, y, s); break;
    case 16: plus(d, x, y, half_diag(s)); break;
    case 17: cross(d, x, y, half_diag(half_diag(s))); break;
    case 18: cross(d, x, y, s); break;
    default: break;
    }
}

void gr_pdf_options_load(gr_pdf_options* o)
{
    std::memset(o, 0, sizeof *o);
    const tr_graph_settings& v = *tr_graph_of(tr_translator_table("Graph2pdf"));
    o->xsize = v.xsize;
    o->ysize = v.ysize;
    o->usegphsize = v.usegphsize;
    o->mag = v.mag;
    o->xmag = v.xmag;
    o->ymag = v.ymag;
    o->orientation = v.landscape;
    o->orvexfonts = v.orvexfonts;
    o->cmyk = v.cmyk;
    o->logo = v.logo;
    std::snprintf(o->fontface, sizeof o->fontface, "%s", v.faces[0]);
    std::snprintf(o->fontfacesans, sizeof o->fontfacesans, "%s", v.faces[1]);
    std::snprintf(o->fontfaceserif, sizeof o->fontfaceserif, "%s", v.faces[2]);
    std::snprintf(o->fontfacemono, sizeof o->fontfacemono, "%s", v.faces[3]);
    std::snprintf(o->fontfacesymbol, sizeof o->fontfacesymbol, "%s", v.faces[4]);
    gr_pdf_options_scheme(o, v.scheme);
}

void gr_pdf_options_scheme(gr_pdf_options* o, int scheme)
{
    const gr_scheme* s = gr_scheme_get(scheme);
    for (int i = 0; i < 10; i++) {
        o->pens[i] = {s->colour[i].red, s->colour[i].green, s->colour[i].blue};
        o->thickness[i] = s->colour[i].thick;
    }
    o->symmag_all = s->symmag[GR_SYMMAG_ALL];
    static const int order[7] = {GR_SYMMAG_O, GR_SYMMAG_o, GR_SYMMAG_S, GR_SYMMAG_T,
                                 GR_SYMMAG_d, GR_SYMMAG_p, GR_SYMMAG_x};
    for (int i = 0; i < 7; i++)
        o->symmag[i] = round_half_up(o->symmag_all * s->symmag[order[i]] / 100.0);
}

void gr_pdf_device_init(gr_pdf_device* d, graph_device_context* ctx, pdf_doc* doc,
                        const gr_pdf_options* opt)
{
    std::memset(d, 0, sizeof *d);
    d->context = ctx;
    d->document = doc;
    d->opt = *opt;
    d->fill = 1;
    for (int i = 0; i < 3; i++) d->line_rgb[i] = d->fill_rgb[i] = d->text_rgb[i] = -1;
}

void gr_pdf_device_free(gr_pdf_device* d)
{
    std::free(d->dots);
    d->dots = nullptr;
    d->dots_len = d->dots_cap = 0;
}

bool gr_pdf_device_callback(void* data, int code)
{
    auto* d = (gr_pdf_device*)data;
    const gr_record& r = d->context->rec;
    switch (code) {
    case GR_CODE_START: d->ended = 0; return false;
    case GR_CODE_FINISH:
        gr_pdf_canvas(d);
        if (!d->ended) {
            d->ended = 1;
            d->path_open = 0;
        }
        return false;
    case GR_BEGIN: page_setup(d); return false;
    case GR_END:
        gr_pdf_canvas(d);
        d->path_open = 0;
        d->ended = 1;
        return true;
    default: break;
    }
    if (!d->canvas) return false;  // no page for this graph: nothing to draw on
    switch (code) {
    case GR_LINE:
        if (dashed(d)) {
            dash_start(d, r.x1, r.y1);
            gr_pdf_lineto(d, r.x2, r.y2);
        } else {
            stroke_segment(d, r.x1, r.y1, r.x2, r.y2);
            d->prev_x = d->cur_x = r.x2;
            d->prev_y = d->cur_y = r.y2;
        }
        break;
    case GR_LINETO: gr_pdf_lineto(d, r.x2, r.y2); break;
    case GR_MOVETO: gr_pdf_moveto(d, r.x1, r.y1); break;
    case GR_RLINETO: gr_pdf_lineto(d, gr_coord_add(d->cur_x, r.x1), gr_coord_add(d->cur_y, r.y1)); break;
    case GR_RMOVETO: gr_pdf_moveto(d, gr_coord_add(d->cur_x, r.x1), gr_coord_add(d->cur_y, r.y1)); break;
    case GR_RECTANGLE: rectangle_record(d, r); break;
    case GR_OVAL: oval_record(d, r); break;
    case GR_BEZIER:
        if (d->path_open) cv_move(gr_pdf_canvas(d), r.x1, r.y1);
        bezier_stroke(d, r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
        break;
    case GR_CURVETO: case GR_RCURVETO: {
        const int ox = code == GR_RCURVETO ? d->cur_x : 0, oy = code == GR_RCURVETO ? d->cur_y : 0;
        bezier_stroke(d, d->prev_x, d->prev_y, gr_coord_add(ox, r.x2), gr_coord_add(oy, r.y2),
                      gr_coord_add(ox, r.x3), gr_coord_add(oy, r.y3), gr_coord_add(ox, r.x4),
                      gr_coord_add(oy, r.y4));
        break;
    }
    case GR_POLYBEGIN: poly_begin(d); break;
    case GR_POLYEND: poly_end(d); break;
    case GR_POINT: gr_pdf_marker(d, r.x1, r.y1, d->context->st.symbol, d->context->st.symbolsize); break;
    case GR_CPOINT:
        gr_pdf_marker(d, d->cur_x, d->cur_y, d->context->st.symbol, d->context->st.symbolsize);
        break;
    case GR_SIZEDPOINT: gr_pdf_marker(d, r.x1, r.y1, d->context->st.symbol, r.size); break;
    case GR_PIESLICE: pie_record(d, r); break;
    case GR_TEXT: gr_pdf_simple_text(d, r.x1, r.y1, r.text); break;
    case GR_CTEXT: gr_pdf_simple_text(d, d->cur_x, d->cur_y, r.text); break;
    case GR_EXTTEXT: gr_pdf_ext_text(d, r.x1, r.y1, r.text); break;
    case GR_EXTCTEXT: gr_pdf_ext_text(d, d->cur_x, d->cur_y, r.text); break;
    case GR_STATE: state_record(d, r.subop); break;
    case GR_POINTCLOUD: case GR_SCATTER: case GR_SCATTERLINE: case GR_SCATTERVALUE:
    case GR_SCATTERLABEL: case GR_SCATTERWEIGHT: case GR_EXTSCATTERVALUE: case GR_EXTSCATTERLABEL:
        gr_pdf_serset_plot(d);
        break;
    default: break;
    }
    return false;
}

int gr_pdf_write_graph(graph_device_context* ctx, const gr_pdf_options* opt, int fd)
{
    pdf_doc* doc = pdf_doc_create(fd);
    if (!doc) {
        out_msg_class = OUT_ERROR;
        out_print_text("unable to save PDF file");
        out_newline();
        return 691;
    }
    gr_pdf_device dev;
    gr_pdf_device_init(&dev, ctx, doc, opt);
    // The context draws on its own screen again once the replay is over.
    const gr_device_callback cb = ctx->callback;
    void* const cb_data = ctx->callback_data;
    int rc = gr_replay(ctx, gr_pdf_device_callback, &dev);
    gr_pdf_canvas(&dev);
    gr_pdf_device_free(&dev);
    ctx->callback = cb;
    ctx->callback_data = cb_data;
    if (rc < 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("could not read from Graph window");
        out_newline();
        rc = 692;
    }
    if (!rc) rc = pdf_doc_finish(doc);
    if (rc == 693) {
        out_msg_class = OUT_ERROR;
        out_print_text("unable to save PDF file");
        out_newline();
    }
    pdf_doc_release(doc);
    return rc;
}
