// Contour and area plots expanded into polygon and line records.
#include "graphics/render/device/gr_contour.h"

#include <cmath>

#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_transform.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"

namespace {

// Turns the observations of a serset into pen, shade, move, line and polygon calls on a graph
// device context. Each plot function makes its serset current, walks the observations in order,
// maps user to device coordinates and puts back the serset that was current before. The two
// contour plots share one walk that splits the observations into runs of equal level; they differ
// in what they do when a run begins. The area plot traces segments of usable points and closes
// them, by way of the base line if there is one.
bool usable(double v) { return v < MISSING_DOT; }
int dev_x(graph_device_context* c, double u) { return (int)gr_user_to_device_x(u, c); }
int dev_y(graph_device_context* c, double u) { return (int)gr_user_to_device_y(u, c); }
// Guards the index into the contour tables. The test is made on the double, before the cast to
// int, because that cast is undefined for a value too large for an int.
bool table_level(double lv) { return lv >= 0 && lv < GR_CONTOUR_LEVELS; }

// Opens serset id for a plot, remembering the current one: false when it cannot be opened.
bool open_serset(int id, int* before)
{
    *before = ser_current_id();
    if (!ser_open(id)) return true;
    // A failed open can leave another serset current, so the earlier one is selected again before
    // the plot gives up.
    if (ser_current_id() != *before) ser_switch(*before);
    return false;
}

void close_serset(int id, int before)
{
    if (before != id) ser_switch(before);
}

}  // namespace

namespace {

// The observations of a contour plot in runs of equal level (the level
// variable truncated): begin_run(first observation, level) at the start of
// each run, then a move to the run's first usable point and a line to every
// usable point of the run.
template <class BeginRun>
int contour_runs(graph_device_context* c, int xvar, int yvar, int levelvar, BeginRun begin_run)
{
    const int N = ser_nobs();
    double cur = 0;
    for (int i = 0; i < N; i++) {
        const double x = ser_value(i, xvar), y = ser_value(i, yvar);
        // Truncation decides the runs: levels 2.0, 2.7 and 3.1 become 2, 2 and 3, which makes two
        // runs.
        const double lv = std::trunc(ser_value(i, levelvar));
        const bool ok = usable(x) && usable(y);
        // The test for i == 0 is needed because cur starts at 0: a first run at level 0 would
        // otherwise never begin.
        if (i == 0 || lv != cur) {
            begin_run(i, lv);
            cur = lv;
            if (ok) gr_moveto(c, dev_x(c, x), dev_y(c, y));
        }
        if (ok) gr_lineto(c, dev_x(c, x), dev_y(c, y));
        if (poll_step()) break;
    }
    // The full count comes back even when polling stopped the walk early. A positive result tells
    // the caller that begin_run was called at least once.
    return N;
}

}  // namespace

void gr_filled_contour(graph_device_context* c, int serset, int xvar, int yvar, int levelvar)
{
    int before;
    if (!open_serset(serset, &before)) return;
    const gr_rgb line = c->st.linergb, shade = c->st.shadergb;
    const int N = contour_runs(c, xvar, yvar, levelvar, [c](int i, double lv) {
        // A new run ends the polygon of the run before it; the first run has none to end. Runs at
        // levels 1, 1, 2 thus give begin, end, begin, and the end after the walk completes the
        // pair.
        if (i > 0) gr_poly_end(c);
        if (table_level(lv)) {
            const gr_contour_shade& e = c->cshades[(int)lv];
            gr_set_rgb(c, GS_LINERGB, e.r, e.g, e.b);
            gr_pen_change(c);
            gr_set_rgb(c, GS_SHADERGB, e.r, e.g, e.b);
            gr_shade_change(c);
        }
        gr_poly_begin(c);
    });
    if (N > 0) gr_poly_end(c);
    // The colours live in the context, so the ones saved at entry go back, each followed by its
    // change call; otherwise the last level's colours would carry into later drawing.
    gr_set_rgb(c, GS_LINERGB, line.r, line.g, line.b);
    gr_pen_change(c);
    gr_set_rgb(c, GS_SHADERGB, shade.r, shade.g, shade.b);
    gr_shade_change(c);
    close_serset(serset, before);
}

void gr_line_contour(graph_device_context* c, int serset, int xvar, int yvar, int levelvar,
                     bool use_colours)
{
    int before;
    if (!open_serset(serset, &before)) return;
    const double width = c->st.linewidth;
    const gr_rgb line = c->st.linergb;
    contour_runs(c, xvar, yvar, levelvar, [&](int, double lv) {
        if (!table_level(lv)) return;
        const gr_contour_pen& p = c->cpens[(int)lv];
        // A negative table width means the width saved at entry, not the current one, which may
        // belong to the previous run's level.
        gr_set_double(c, GS_LINEWIDTH, p.width >= 0 ? p.width : width);
        if (use_colours) {
            if (p.r == -1) gr_set_rgb(c, GS_LINERGB, line.r, line.g, line.b);
            else gr_set_rgb(c, GS_LINERGB, p.r, p.g, p.b);
        }
        gr_pen_change(c);
    });
    gr_set_double(c, GS_LINEWIDTH, width);
    if (use_colours) gr_set_rgb(c, GS_LINERGB, line.r, line.g, line.b);
    gr_pen_change(c);
    close_serset(serset, before);
}

namespace {

struct area_plot {
    graph_device_context* c;
    int avar, bvar;
    bool a_is_x, use_base, outline_only;
    int base;  // the base line in device units
};

// The a variable runs along the plot and b is its height; a_is_x decides which of the two goes to
// the horizontal axis.
void area_point(const area_plot& p, int i, int* x, int* y)
{
    const double a = ser_value(i, p.avar), b = ser_value(i, p.bvar);
    *x = p.a_is_x ? dev_x(p.c, a) : dev_x(p.c, b);
    *y = p.a_is_x ? dev_y(p.c, b) : dev_y(p.c, a);
}

void area_base_point(const area_plot& p, int i, int* x, int* y)
{
    const double a = ser_value(i, p.avar);
    *x = p.a_is_x ? dev_x(p.c, a) : p.base;
    *y = p.a_is_x ? p.base : dev_y(p.c, a);
}

// The move comes before the polygon begins, and the line to the same point makes that point part
// of the outline.
void area_start(const area_plot& p, int i)
{
    int x, y;
    area_point(p, i, &x, &y);
    gr_moveto(p.c, x, y);
    if (!p.outline_only) gr_poly_begin(p.c);
    gr_lineto(p.c, x, y);
}

// Closes the segment from observation f to k: down to the base and back to f.
void area_close(const area_plot& p, int f, int k)
{
    int x, y;
    // With f = 2 and k = 5 the path goes to the base at 5, to the base at 2, then up to point 2.
    // Without a base it runs straight from point 5 to point 2.
    if (p.use_base) {
        area_base_point(p, k, &x, &y);
        gr_lineto(p.c, x, y);
        area_base_point(p, f, &x, &y);
        gr_lineto(p.c, x, y);
    }
    area_point(p, f, &x, &y);
    gr_lineto(p.c, x, y);
}

}  // namespace

void gr_areas(graph_device_context* c, int serset, int first, int last, int avar, int bvar,
              bool a_is_x, bool close_at_gaps, bool use_base, bool outline_only, double base)
{
    int before;
    if (!open_serset(serset, &before)) return;
    const int N = ser_nobs();
    if (first < 0) first = 0;
    if (last > N - 1) last = N - 1;
    area_plot p{c, avar, bvar, a_is_x, use_base, outline_only, 0};
    // The base is a value on the b axis, so it maps through y when a is x and through x otherwise.
    if (use_base) p.base = a_is_x ? dev_y(c, base) : dev_x(c, base);
    auto ok = [&](int i) { return usable(ser_value(i, avar)) && usable(ser_value(i, bvar)); };
    int f = -1, l = -1;
    // Trims missing observations from both ends. If nothing is usable, f stays -1 and nothing is
    // drawn.
    for (int i = first; i <= last; i++)
        if (ok(i)) {
            if (f < 0) f = i;
            l = i;
        }
    if (f >= 0) {
        int seg = f;
        bool open = true;
        area_start(p, f);
        for (int j = f + 1; j <= l; j++) {
            // With usable observations 1, 2 and 4 and close_at_gaps set, j = 3 closes the segment
            // 1 to 2 and j = 4 starts another. Without close_at_gaps, observation 3 is skipped and
            // a line joins 2 to 4.
            if (ok(j)) {
                if (!open) {
                    area_start(p, j);
                    seg = j;
                    open = true;
                }
                int x, y;
                area_point(p, j, &x, &y);
                gr_lineto(c, x, y);
                if (j == l) area_close(p, seg, j);
            } else if (close_at_gaps && open) {
                // Here j - 1 is a usable observation, since the first missing one after it already
                // closes the segment.
                area_close(p, seg, j - 1);
                if (!outline_only) gr_poly_end(c);
                open = false;
            }
            if (poll_step()) break;
        }
        if (!outline_only) gr_poly_end(c);
    }
    close_serset(serset, before);
}
