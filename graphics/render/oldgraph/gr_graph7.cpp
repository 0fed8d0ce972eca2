// The old-graph drawing interface over the drawing primitives.
#include "graphics/render/oldgraph/gr_graph7.h"

#include <cmath>
#include <cstdio>

#include "graphics/commands/gdi.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gprefs.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/graph_text.h"

// Converts old-graph grid positions into device units and passes them to the drawing primitives of
// the current graph context. gr_graph7_begin loads the pen table, opens the graph and stores the
// grid transform that later calls convert through, so it has to come before any drawing. g_graph7
// carries the pen and text sizes between calls, which lets an erase put the pen back. Without a
// current context the drawing calls return having drawn nothing.
gr_graph7_state g_graph7 = {1, G7_TEXT_HEIGHT, G7_TEXT_WIDTH, 0};
gr_rgb gph_pen_table[G7_PENS];

namespace {

graph_device_context* g7_ctx() { return gr_current_context; }
// Halves round upward for negative values too: 2.5 gives 3 and -2.5 gives -2, where a plain cast
// would truncate toward zero.
int g7_round(double v) { return (int)std::floor(v + 0.5); }
int g7_dev_x(graph_device_context* c, int x) { return g7_round(gr_user_to_device_x(x, c)); }
int g7_dev_y(graph_device_context* c, int y) { return g7_round(gr_user_to_device_y(y, c)); }

// The pen table from the scheme the graph windows use.
void g7_load_pens()
{
    gr_scheme fallback;
    const int number = g_gr_screen.scheme;
    const gr_scheme* s = gr_scheme_get(number);
    // A scheme without a name is replaced by the defaults for its number, or for scheme 0 when the
    // number is out of range. The fallback is local, so the loop copies the colours out before
    // returning.
    if (!s->name[0]) {
        gr_scheme_defaults(&fallback, number < 0 || number >= GR_SCHEMES ? 0 : number);
        s = &fallback;
    }
    for (int i = 0; i < G7_PENS; i++)
        gph_pen_table[i] = {s->colour[i].red, s->colour[i].green, s->colour[i].blue};
}

// A pen number outside the table takes pen 1's colour.
const gr_rgb& g7_pen_rgb(int n) { return gph_pen_table[n >= 0 && n < G7_PENS ? n : 1]; }

void g7_rect(graph_device_context* c, int y1, int x1, int y2, int x2)
{
    // A box with no width or height on the grid draws nothing; the test comes before rounding to
    // device units.
    if (x1 == x2 || y1 == y2) return;
    gr_rectangle(c, g7_dev_x(c, x1), g7_dev_y(c, y1), g7_dev_x(c, x2), g7_dev_y(c, y2));
}

void g7_pattern(graph_device_context* c, int kind)
{
    const int p = gr_graph7_shade_pattern(kind);
    // A kind outside 0-4 yields -1 and leaves the pattern as it was, but the shade is still
    // committed.
    if (p >= 0) gr_set_byte(c, GS_SHADEPATTERN, p);
    gr_shade_change(c);
}

}  // namespace

void gr_graph7_reset()
{
    g_graph7 = {1, G7_TEXT_HEIGHT, G7_TEXT_WIDTH, 0};
}

double gr_graph7_text_points(int grid_size, double height_inches)
{
    // Size 570 on a graph 4 inches high gives 570 x 1.2 x 4 x 72 / 23,063, about 8.54 points.
    return grid_size * 1.2 * height_inches * 72 / G7_ROWS;
}

// Larger angles give smaller degrees: 0 gives 450, 8,192 about 360 and 32,767 gives 90.
double gr_graph7_degrees(int angle) { return (32767.0 - angle) * 360 / 32767 + 90; }

int gr_graph7_shade_pattern(int kind)
{
    static const int patterns[5] = {0, 1, 2, 8, 9};
    return kind >= 0 && kind <= 4 ? patterns[kind] : -1;
}

// The divisors leave margins around the grid. With xext 32,640, xbeta is 1 and xalpha 320, so
// alpha + beta x puts column 0 at 320 and column 32,000 at 32,320. ybeta is negative because rows
// count downward.
void gr_graph7_transform(int xext, int yext, double* xalpha, double* xbeta, double* yalpha,
                         double* ybeta)
{
    *xbeta = xext / (1.02 * G7_COLS);
    *xalpha = *xbeta * 0.01 * G7_COLS;
    *ybeta = -yext / (1.01 * G7_ROWS);
    *yalpha = *ybeta * -(double)G7_ROWS;
}

int gr_graph7_begin(double width, double height)
{
    g7_load_pens();
    const gr_rgb& bg = gph_pen_table[0];
    const int rc = gdi_open_graph(bg.r, bg.g, bg.b, 1, 0, width, height, nullptr);
    // On failure the state is not marked open, though the pen table has already been reloaded.
    if (rc) return rc;
    graph_device_context* c = g7_ctx();
    double xa, xb, ya, yb;
    gr_graph7_transform(c->st.xextent, c->st.yextent, &xa, &xb, &ya, &yb);
    gr_set_double(c, GS_XBETA, xb);
    gr_set_double(c, GS_XALPHA, xa);
    gr_set_double(c, GS_YBETA, yb);
    gr_set_double(c, GS_YALPHA, ya);
    gr_set_double(c, GS_SHADELEVEL, 100);
    gr_shade_change(c);
    g_graph7.open = 1;
    return 0;
}

void gr_graph7_closed() { g_graph7.open = 0; }

void gr_graph7_pen(int n)
{
    graph_device_context* c = g7_ctx();
    // Recorded before the context check, so a pen chosen with no graph is still remembered.
    g_graph7.pen = n;
    if (!c) return;
    const gr_rgb& p = g7_pen_rgb(n);
    gr_set_byte(c, GS_PEN, n);
    gr_set_rgb(c, GS_LINERGB, p.r, p.g, p.b);
    gr_pen_change(c);
    gr_set_rgb(c, GS_SHADERGB, p.r, p.g, p.b);
    gr_shade_change(c);
    gr_set_rgb(c, GS_TEXTRGB, p.r, p.g, p.b);
    gr_text_change(c);
}

void gr_graph7_erase_box(int y1, int x1, int y2, int x2)
{
    graph_device_context* c = g7_ctx();
    if (!c) return;
    gr_set_byte(c, GS_SHADEPATTERN, 100);
    gr_shade_change(c);
    // Selecting pen 0 overwrites g_graph7.pen, so the old number is saved first. Only the pen is
    // restored; the shade pattern stays 100.
    const int kept = g_graph7.pen;
    gr_graph7_pen(0);
    g7_rect(c, y1, x1, y2, x2);
    gr_graph7_pen(kept);
}

void gr_graph7_text_style(int align, int orientation)
{
    graph_device_context* c = g7_ctx();
    if (!c) return;
    gr_set_byte(c, GS_TEXTVALIGN, 2);
    // Maps -1, 0, 1 to 0, 1, 2.
    if (align >= -1 && align <= 1) gr_set_byte(c, GS_TEXTHALIGN, align + 1);
    if (orientation == 0 || orientation == 1) {
        const int grid = orientation == 0 ? g_graph7.text_height : g_graph7.text_width;
        gr_set_short(c, GS_TEXTANGLE, orientation == 0 ? 0 : 900);
        gr_set_double(c, GS_TEXTSIZE, gr_graph7_text_points(grid, c->st.height));
    }
    gr_text_change(c);
}

void gr_graph7_text(int align, const char* text, int y, int x, int orientation)
{
    graph_device_context* c = g7_ctx();
    if (!c) return;
    gr_graph7_text_style(align, orientation);
    char cut[G7_TEXT_CHARS + 1];
    // The cut comes before entity conversion, so the limit counts the raw text, entities included.
    std::snprintf(cut, sizeof cut, "%s", text);
    char plain[GT_BUF_BYTES];
    out_qmrk_to_graph_text(cut, plain);
    gr_text(c, g7_dev_x(c, x), g7_dev_y(c, y), plain, false);
}

void gr_graph7_line(int y1, int x1, int y2, int x2)
{
    graph_device_context* c = g7_ctx();
    if (!c) return;
    gr_line(c, g7_dev_x(c, x1), g7_dev_y(c, y1), g7_dev_x(c, x2), g7_dev_y(c, y2));
}

void gr_graph7_box(int kind, int y1, int x1, int y2, int x2)
{
    graph_device_context* c = g7_ctx();
    if (!c) return;
    g7_pattern(c, kind);
    g7_rect(c, y1, x1, y2, x2);
}

void gr_graph7_marker(int y, int x, int size, int symbol)
{
    graph_device_context* c = g7_ctx();
    if (!c) return;
    gr_set_byte(c, GS_SHADEPATTERN, 99);
    gr_shade_change(c);
    gr_set_byte(c, GS_SYMBOL, symbol);
    // A size is a length, so it goes through the distance conversion, without the margin offset of
    // a position.
    gr_set_symbolsize(c, g7_round(gr_user_to_device_dist(size)));
    gr_point(c, g7_dev_x(c, x), g7_dev_y(c, y));
}

void gr_graph7_arc(int kind, int y, int x, int radius, int angle1, int angle2)
{
    graph_device_context* c = g7_ctx();
    if (!c) return;
    g7_pattern(c, kind);
    // The angles are swapped because gr_graph7_degrees reverses their direction.
    gr_pieslice(c, g7_dev_x(c, x), g7_dev_y(c, y), g7_round(gr_user_to_device_dist(radius)),
                gr_graph7_degrees(angle2), gr_graph7_degrees(angle1));
}

int g7_random_int(int lo, int hi)
{
    // Widening hi first keeps the subtraction from overflowing. For 1 to 6, u = 0.5 gives 1 + 3 =
    // 4.
    return lo + (int)(((double)hi - lo + 1) * mathf_uniform0());
}

int32_t g7_grid_trunc(double v)
{
    // Only NaN differs from itself; it must be caught before the integer cast.
    if (!(v == v)) return 0;
    const double t = std::trunc(v);
    if (t > 2147483647.0) return 2147483647;
    if (t < -2147483647.0) return -2147483647;
    return (int32_t)t;
}
