// Box-plot marks on the old-graph grid.
#include "graphics/render/oldgraph/g7_boxmarks.h"

#include <cmath>

#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/missing.h"

namespace {

// Maps five-value summaries to grid rows and columns and draws them as box plots. g7_positions
// takes logs where the axis is logarithmic, then places each value through g7_box_row or
// g7_box_col, which take the logs of the axis ends themselves. Each value carries an ok flag, and
// the two drawing functions leave out the marks whose values have no place.
double g7_ln(double v) { return v > 0 && !is_missing(v) ? std::log(v) : MISSING_DOT; }

// The position lo_pos + (v - lo)(lo_pos - hi_pos)/(lo - hi), truncated.
bool g7_place(double v, double lo, double hi, int lo_pos, int hi_pos, int* out)
{
    if (is_missing(v) || is_missing(lo) || is_missing(hi) || lo == hi) return false;
    // Linear between the two ends: with lo 0 at row 500 and hi 10 at row 100, v = 2.5 lands on row
    // 400. A value outside lo..hi is not clamped and lands beyond the region.
    const double p = lo_pos + (v - lo) * (lo_pos - hi_pos) / (lo - hi);
    // Converting a double that does not fit an int is undefined, so such a position is refused;
    // the negated test refuses NaN as well.
    if (!(std::fabs(p) < 2147483647.0)) return false;
    *out = (int)p;
    return true;
}

// A summary transformed on a log axis and placed: ok[i] when value i has a place.
void g7_positions(const g7_plot* plot, bool along_x, const double in[G7_SUMMARY_VALUES],
                  int pos[G7_SUMMARY_VALUES], bool ok[G7_SUMMARY_VALUES])
{
    double v[G7_SUMMARY_VALUES];
    for (int i = 0; i < G7_SUMMARY_VALUES; i++) v[i] = in[i];
    if (along_x ? plot->x_log : plot->y_log) g7_log_values(v);
    for (int i = 0; i < G7_SUMMARY_VALUES; i++)
        ok[i] = along_x ? g7_box_col(plot, v[i], &pos[i]) : g7_box_row(plot, v[i], &pos[i]);
}

// A line from (column a, row b) to (column c, row d).
void g7_cr_line(int a, int b, int c, int d) { gr_graph7_line(b, a, d, c); }

}  // namespace

void g7_axis_range(double lo, bool log, double hi, double* lo_out, double* hi_out)
{
    *lo_out = log ? g7_ln(lo) : lo;
    *hi_out = log ? g7_ln(hi) : hi;
}

void g7_log_values(double v[G7_SUMMARY_VALUES])
{
    for (int i = 0; i < G7_SUMMARY_VALUES; i++) v[i] = g7_ln(v[i]);
}

// v must already be on the axis scale: on a log axis the caller passes the logarithm, as only the
// axis ends are transformed here. The bottom row r1 belongs to ymin.
bool g7_box_row(const g7_plot* plot, double v, int* row)
{
    double lo, hi;
    g7_axis_range(plot->ymin, plot->y_log, plot->ymax, &lo, &hi);
    return g7_place(v, lo, hi, plot->region.r1, plot->region.r0, row);
}

bool g7_box_col(const g7_plot* plot, double u, int* col)
{
    double lo, hi;
    g7_axis_range(plot->xmin, plot->x_log, plot->xmax, &lo, &hi);
    return g7_place(u, lo, hi, plot->region.c0, plot->region.c1, col);
}

void g7_draw_axis_boxplot(const g7_plot* plot, int across, const double summary[G7_SUMMARY_VALUES])
{
    int p[G7_SUMMARY_VALUES];
    bool ok[G7_SUMMARY_VALUES];
    g7_positions(plot, across == 1, summary, p, ok);
    const g7_region& g = plot->region;
    if (across == 1) {
        // With r0 = 100 and r1 = 500, mid is 300 and qtr is -100, so the end caps run from row 400
        // to 200. The sign of qtr only swaps the two ends of the line.
        const int mid = g.r1 / 2 + g.r0 / 2, qtr = (g.r0 - g.r1) / 4;
        if (ok[0]) g7_cr_line(p[0], mid - qtr, p[0], mid + qtr);
        if (ok[0] && ok[1]) g7_cr_line(p[0], mid, p[1], mid);
        // The box needs both values 1 and 3; without either, all four sides are left out, while
        // the line at value 2 and the caps can still appear.
        if (ok[1] && ok[3]) {
            g7_cr_line(p[1], g.r0, p[3], g.r0);
            g7_cr_line(p[3], g.r0, p[3], g.r1);
            g7_cr_line(p[3], g.r1, p[1], g.r1);
            g7_cr_line(p[1], g.r1, p[1], g.r0);
        }
        if (ok[2]) g7_cr_line(p[2], g.r1, p[2], g.r0);
        if (ok[3] && ok[4]) g7_cr_line(p[3], mid, p[4], mid);
        if (ok[4]) g7_cr_line(p[4], mid - qtr, p[4], mid + qtr);
        return;
    }
    // The upright form mirrors the one above, with rows and columns exchanged: columns 100 to 300
    // give mid 200 and caps from 150 to 250.
    const int mid = g.c0 / 2 + g.c1 / 2, qtr = (g.c1 - g.c0) / 4;
    if (ok[0]) g7_cr_line(mid - qtr, p[0], mid + qtr, p[0]);
    if (ok[0] && ok[1]) g7_cr_line(mid, p[0], mid, p[1]);
    if (ok[1] && ok[3]) {
        g7_cr_line(g.c1, p[1], g.c1, p[3]);
        g7_cr_line(g.c1, p[3], g.c0, p[3]);
        g7_cr_line(g.c0, p[3], g.c0, p[1]);
        g7_cr_line(g.c0, p[1], g.c1, p[1]);
    }
    if (ok[2]) g7_cr_line(g.c0, p[2], g.c1, p[2]);
    if (ok[3] && ok[4]) g7_cr_line(mid, p[3], mid, p[4]);
    if (ok[4]) g7_cr_line(mid - qtr, p[4], mid + qtr, p[4]);
}

void g7_draw_cross_boxplot(const g7_plot* plot, const double ysummary[G7_SUMMARY_VALUES],
                           const double xsummary[G7_SUMMARY_VALUES])
{
    int R[G7_SUMMARY_VALUES], C[G7_SUMMARY_VALUES];
    bool rok[G7_SUMMARY_VALUES], cok[G7_SUMMARY_VALUES];
    g7_positions(plot, false, ysummary, R, rok);
    g7_positions(plot, true, xsummary, C, cok);
    // Values 1 and 3 of one axis set the length of the lines, and values 0, 2 and 4 of the other
    // axis set where they lie. A line therefore needs both ends from one summary and its own value
    // from the other, so a missing x value 1 drops all the horizontal lines but none of the
    // vertical ones.
    const bool xiqr = cok[1] && cok[3], yiqr = rok[1] && rok[3];
    if (xiqr && rok[2]) g7_cr_line(C[1], R[2], C[3], R[2]);
    if (yiqr && cok[2]) g7_cr_line(C[2], R[1], C[2], R[3]);
    if (xiqr && rok[4]) g7_cr_line(C[1], R[4], C[3], R[4]);
    if (yiqr && cok[4]) g7_cr_line(C[4], R[1], C[4], R[3]);
    if (xiqr && rok[0]) g7_cr_line(C[1], R[0], C[3], R[0]);
    if (yiqr && cok[0]) g7_cr_line(C[0], R[1], C[0], R[3]);
}
