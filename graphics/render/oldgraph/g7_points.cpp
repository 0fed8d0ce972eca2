// The point and line plotter of the old-style graphs.
#include "graphics/render/oldgraph/g7_points.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/render/oldgraph/gr_graph7.h"
#include "graphics/render/oldgraph/gr_pline.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/sort.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/numfmt.h"

namespace {

// The old-graph rounding of x / d: (2x/d + 1)/2 in truncating divisions.
int64_t pt_round_div(int64_t x, int64_t d) { return d ? (2 * x / d + 1) / 2 : 0; }

// The same test decides in g7_plot_weight_range, g7_plot_point_ok and g7_plot_points whether
// weights apply, so the three agree.
bool pt_weighted(const parse_ctx* ctx) { return ctx && ctx->weight_type && ctx->weight_prog; }

// Values without a logarithm become MISSING_DOT, which g7_band_medians tests for before it uses
// the limits.
double pt_ln(double v) { return v > 0 && !is_missing(v) ? std::log(v) : MISSING_DOT; }

// The observation visited k-th: k, or the order variable's entry at k; 0
// when that entry names no observation.
int64_t pt_visit(const g7_plot* p, int64_t k)
{
    if (!p->order_var) return k;
    const double obs = ds_get_num(k, ds_current, p->order_var);
    if (is_missing(obs) || obs < 1 || obs > (double)ds_nobs()) return 0;
    return (int64_t)obs;
}

// Fills pt for the k-th visit. False means the point is to be skipped: no such observation, a
// failed condition, or a missing x, y or weight.
bool pt_at(parse_ctx* ctx, const g7_plot* p, int64_t k, g7_point* pt)
{
    pt->obs = pt_visit(p, k);
    return pt->obs && g7_plot_point_ok(ctx, pt, p);
}

// ay, by, ax and bx must have been set by g7_plot_points. v and u are already logged when the axis
// is logarithmic.
int pt_row(const g7_plot* p, double v) { return g7_grid_trunc(p->ay * v + p->by); }
int pt_col(const g7_plot* p, double u) { return g7_grid_trunc(p->ax * u + p->bx); }

// The limits may come in either order.
int pt_clamp(int v, int a, int b)
{
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    return v < lo ? lo : v > hi ? hi : v;
}

// A copy of the point displaced by at most a inside a circle, kept in the plot area.
void pt_jitter(const g7_plot* p, int a, int* row, int* col)
{
    // dx is drawn first and then limits dy to the circle: with a = 5 and dx = 3, dy lies in -4 to
    // 4. Clamping afterwards moves points near the border back to the edge of the plot area.
    const int dx = g7_random_int(-a, a);
    const int s = (int)std::sqrt((double)a * a - (double)dx * dx);
    const int dy = g7_random_int(-s, s);
    *row = pt_clamp(*row + dy, p->region.r0, p->region.r1);
    *col = pt_clamp(*col + dx, p->region.c0, p->region.c1);
}

// What a point is drawn with: the marker size unit of the weights and the
// jitter radius.
struct pt_marks {
    bool weighted;  // the command has a weight
    double unit;    // weight per copy (jitter) or square-root weight per grid unit
    int radius;     // jitter radius, 0 for none
};

// Draws one point in one of three ways: jittered copies, one marker sized by weight, or one plain
// marker. With jitter a weight changes the number of copies and not their size.
void pt_draw_marker(const g7_plot* p, const pt_marks& m, const g7_point& pt)
{
    const g7_symbol& sym = p->symbol;
    char text[G7_MARKER_TEXT_BYTES];
    if (sym.is_text) g7_text_marker_text(p, pt.obs, text, sizeof text);
    if (m.radius) {
        int n = 1;
        if (m.weighted) {
            // The count is truncated but at least 1, so light points still show: weight 7 with
            // unit 2 gives 3 copies, weight 1 gives one.
            const double copies = std::trunc(pt.w / m.unit);
            n = copies > 1 ? (int)copies : 1;
        }
        for (int i = 0; i < n; i++) {
            int row = pt.row, col = pt.col;
            pt_jitter(p, m.radius, &row, &col);
            if (sym.is_text) g7_draw_text_marker(p, text, row, col);
            else gr_graph7_marker(row, col, G7_MARKER_SIZE, sym.code);
        }
        return;
    }
    if (m.weighted) {
        // The size follows the square root of the weight, so the area of a marker grows in
        // proportion to the weight. Weight 16 with unit 0.5 gives 8, and a psize of 150 makes it
        // 12.
        const int64_t raw = g7_grid_trunc(std::sqrt(pt.w) / m.unit);
        const int size = (int)pt_round_div(raw * p->psize, 100);
        if (sym.is_text) g7_draw_weighted_text_marker(p, text, pt.row, pt.col, size);
        else gr_graph7_marker(pt.row, pt.col, size, sym.code);
        return;
    }
    if (sym.is_text) g7_draw_text_marker(p, text, pt.row, pt.col);
    else gr_graph7_marker(pt.row, pt.col, G7_MARKER_SIZE, sym.code);
}

// The lines of codes "l", "L" and "J" through the usable points in order.
int pt_draw_path(parse_ctx* ctx, const g7_plot* p)
{
    const int code = p->connect.code;
    gr_pline line;
    // have_prev tells that a usable point has been seen, drawing that the line is begun and can be
    // continued. Unusable points are passed over, so the line joins their neighbours.
    bool have_prev = false, drawing = false;
    g7_point prev{};
    for (int64_t k = p->first_obs; k <= p->last_obs; k++) {
        if (const int rc = poll_step()) return rc;
        g7_point pt;
        if (!pt_at(ctx, p, k, &pt)) continue;
        if (!have_prev) {
            gr_pline_begin(&line, p->connect.pattern, pt.row, pt.col);
            drawing = true;
        } else if (code == G7_CONNECT_STAIRS) {
            // A step goes along the previous row to the new column and then along that column to
            // the new row.
            gr_pline_to(&line, prev.row, pt.col);
            gr_pline_to(&line, pt.row, pt.col);
        } else if (code == G7_CONNECT_BREAK && pt.x < prev.x) {
            drawing = false;
        } else {
            if (!drawing) gr_pline_begin(&line, p->connect.pattern, prev.row, prev.col);
            drawing = true;
            gr_pline_to(&line, pt.row, pt.col);
        }
        // Also done after a break, because the new line begins at prev.
        prev = pt;
        have_prev = true;
    }
    return 0;
}

// Spikes from each usable point to the next variable's value ("||"), with
// caps at both ends ("II").
int pt_draw_spikes(parse_ctx* ctx, const g7_plot* p)
{
    const int W = p->region.c1 - p->region.c0;
    // Half the length of a cap: 1 percent of the plot width scaled by psize, so a width of 20000
    // at 100 percent gives 200 columns to each side.
    const int h = (int)pt_round_div(pt_round_div(W, 100) * p->psize, 100);
    for (int64_t k = p->first_obs; k <= p->last_obs; k++) {
        if (const int rc = poll_step()) return rc;
        g7_point pt;
        if (!pt_at(ctx, p, k, &pt)) continue;
        double y2;
        // A missing or unusable second value drops the spike; the marker of the point has already
        // been drawn by g7_plot_points.
        if (p->y2_var < 1 || p->y2_var > ds_nvars() || !g7_read_value(&y2, pt.obs, p->y2_var, p->y_log))
            continue;
        // The second value uses the scale and the log setting of y, so both ends are comparable.
        const int row2 = pt_row(p, y2);
        gr_pline_line(p->connect.pattern, pt.row, pt.col, row2, pt.col);
        if (p->connect.code == G7_CONNECT_CAPPED) {
            gr_pline_line(p->connect.pattern, pt.row, pt.col - h, pt.row, pt.col + h);
            gr_pline_line(p->connect.pattern, row2, pt.col - h, row2, pt.col + h);
        }
    }
    return 0;
}

// Ticks on the right strip mark the y values and ticks on the top strip the x values, one of each
// per usable point.
int pt_draw_rug(parse_ctx* ctx, const g7_plot* p)
{
    for (int64_t k = p->first_obs; k <= p->last_obs; k++) {
        if (const int rc = poll_step()) return rc;
        g7_point pt;
        if (!pt_at(ctx, p, k, &pt)) continue;
        gr_graph7_line(pt.row, p->rug_right_c0, pt.row, p->rug_right_c1);
        gr_graph7_line(p->rug_top_r0, pt.col, p->rug_top_r1, pt.col);
    }
    return 0;
}

// The medians of one run of points of a band, whose observations stand at
// positions 1..m of the work variable: appended to the list.
int pt_band_median_pair(parse_ctx* ctx, const g7_plot* p, int work, int64_t m, double W,
                        g7_band_list* out)
{
    std::vector<double> v((size_t)m), w((size_t)m);
    g7_point pt;
    // Pass 0 takes the x median in the listed order, which relies on points visited by rising x.
    // Pass 1 sorts the list by the y variable first, since g7_weighted_median expects ascending
    // values.
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1)
            if (const int rc = sort_observations(p->y_var, work, 1, m)) return rc;
        int n = 0;
        for (int64_t i = 1; i <= m; i++) {
            pt.obs = (int64_t)ds_get_num(i, ds_current, work);
            // The points are read again in both passes, because the work variable holds
            // observation numbers and no values.
            if (!g7_plot_point_ok(ctx, &pt, p)) continue;
            v[(size_t)n] = pass == 0 ? pt.x : pt.y;
            w[(size_t)n] = pt.w;
            n++;
        }
        const double median = g7_weighted_median(v.data(), w.data(), n, W);
        if (pass == 0) out->x[out->n] = median;
        else out->y[out->n] = median;
    }
    // The pair is counted after both medians are in place, so a sort error leaves the list at its
    // old length.
    out->n++;
    return 0;
}

// x and y are in transformed units, as in g7_band_list; first starts a new line in place of
// extending the current one.
void pt_knot_to(gr_pline* line, const g7_plot* p, double x, double y, bool first)
{
    if (first) gr_pline_begin(line, p->connect.pattern, pt_row(p, y), pt_col(p, x));
    else gr_pline_to(line, pt_row(p, y), pt_col(p, x));
}

}  // namespace

int g7_plot_weight_range(parse_ctx* ctx, g7_plot* plot, int64_t first, int64_t last)
{
    // Without weights wmin and wmax are left as they were.
    if (!pt_weighted(ctx)) return 0;
    // If no weight is usable, wmin stays at MISSING_DOT, and g7_plot_points takes that as nothing
    // to draw.
    plot->wmin = MISSING_DOT;
    plot->wmax = -MISSING_DOT;
    for (int64_t obs = first; obs <= last; obs++) {
        if (const int rc = poll_step()) return rc;
        if (!parse_obs_if_ok_ctx(ctx, obs)) continue;
        const double w = expr_eval(ctx, ctx->weight_prog, obs);
        // Negating the whole test also rejects a NaN weight.
        if (!(w > 0 && !is_missing(w))) continue;
        if (w < plot->wmin) plot->wmin = w;
        if (w > plot->wmax) plot->wmax = w;
    }
    return 0;
}

bool g7_read_value(double* v, int64_t obs, int var, bool log)
{
    // The range test comes first because it guards the index into types. String variables have no
    // numeric value.
    if (var < 1 || var > ds_nvars() || ds_current->types[var - 1] <= ST_STR_MAX) return false;
    double x = ds_get_num(obs, ds_current, var);
    if (is_missing(x)) return false;
    if (log) {
        // Zero and negative values have no place on a log axis and count as missing. *v is left
        // untouched whenever the result is false.
        if (!(x > 0)) return false;
        x = std::log(x);
    }
    *v = x;
    return true;
}

bool g7_plot_point_ok(parse_ctx* ctx, g7_point* pt, const g7_plot* plot)
{
    // The bounds are tested before anything is read at this observation.
    if (pt->obs < 1 || pt->obs > ds_nobs()) return false;
    if (ctx && !parse_obs_if_ok_ctx(ctx, pt->obs)) return false;
    if (!g7_read_value(&pt->x, pt->obs, plot->x_var, plot->x_log)) return false;
    if (!g7_read_value(&pt->y, pt->obs, plot->y_var, plot->y_log)) return false;
    // Unweighted points count 1 each, so the median code needs no separate case for them.
    pt->w = 1;
    if (pt_weighted(ctx)) {
        pt->w = expr_eval(ctx, ctx->weight_prog, pt->obs);
        if (!(pt->w > 0 && !is_missing(pt->w))) return false;
    }
    // Row and column are set for accepted points only; after a false result they may hold nothing
    // useful.
    pt->row = pt_row(plot, pt->y);
    pt->col = pt_col(plot, pt->x);
    return true;
}

void g7_text_marker_text(const g7_plot* plot, int64_t obs, char* out, int size)
{
    // For a text marker the code is a variable number. One outside the dataset, such as 0, prints
    // the observation number instead.
    const int var = plot->symbol.code;
    char raw[ST_STR_MAX + 1];
    bool cut = false;
    if (var < 1 || var > ds_nvars()) {
        std::snprintf(raw, sizeof raw, "%lld", (long long)obs);
    } else if (ds_current->types[var - 1] <= ST_STR_MAX) {
        ds_get_str(obs, ds_current, raw, var);
        cut = true;
    } else {
        const char* name = ds_current->vlnames[var - 1];
        vlab_block* label = name[0] ? vlab_find(name) : nullptr;
        std::snprintf(raw, sizeof raw, "%s",
                      fmt_number_labeled(ds_get_num(obs, ds_current, var), label, ds_current->formats[var - 1]));
        // Strings and variables with value labels may be shortened to trim. Plain numbers are not,
        // because 1234 cut to two characters would read as 12.
        cut = label != nullptr;
    }
    const char* s = raw;
    while (*s == ' ') s++;
    int n = (int)std::strlen(s);
    while (n > 0 && s[n - 1] == ' ') n--;
    // A negative trim means no limit. Blanks are removed first, so they do not use up the allowed
    // length.
    if (cut && plot->trim >= 0 && n > plot->trim) n = plot->trim;
    // Last limit, by the buffer: size must be at least 1 to leave room for the terminator.
    if (n > size - 1) n = size - 1;
    std::memcpy(out, s, (size_t)n);
    out[n] = 0;
}

void g7_draw_text_marker(const g7_plot* plot, const char* text, int row, int col)
{
    // The height is set for this one text and then put back; the width stays whatever g_graph7
    // holds.
    const int kept = g_graph7.text_height;
    g_graph7.text_height = plot->region.th;
    gr_graph7_text(0, text, row, col, 0);
    g_graph7.text_height = kept;
}

void g7_draw_weighted_text_marker(const g7_plot* plot, const char* text, int row, int col, int s)
{
    const g7_region& g = plot->region;
    // k is the percentage of the plot's text size at which trim characters span about 1.5 times s.
    // For s 200, a text width of 100 and trim 5 it is 300 * 100 / 500 = 60. With trim 0 the
    // divisor is 0 and pt_round_div returns 0.
    const int64_t k = pt_round_div((int64_t)((3 * s + 1) / 2) * 100, (int64_t)g.tw * plot->trim);
    const int h = (int)pt_round_div(g.th * k, 100);
    const int w = (int)pt_round_div(g.tw * k, 100);
    const int kh = g_graph7.text_height, kw = g_graph7.text_width;
    g_graph7.text_height = h;
    g_graph7.text_width = w;
    // The row moves down by 39 percent of the scaled text height, so the shift follows the
    // marker's size.
    gr_graph7_text(0, text, row + (int)pt_round_div((int64_t)h * 39, 100), col, 0);
    g_graph7.text_height = kh;
    g_graph7.text_width = kw;
}

// v must be ascending, with w in the same order and W the sum of the weights. No values give
// missing.
double g7_weighted_median(const double* v, const double* w, int n, double W)
{
    if (n < 1) return MISSING_DOT;
    const double half = W / 2;
    double C = 0;
    for (int i = 0; i < n; i++) {
        // When the weights so far make exactly half, the median lies between two values and is
        // their weighted mean: 1, 2, 3, 4 with weights of 1 reach 2 of 4 before the 3 and give
        // 2.5.
        if (i > 0 && C == half) return (v[i - 1] * w[i - 1] + v[i] * w[i]) / (w[i - 1] + w[i]);
        C += w[i];
        if (C > half) return v[i];
    }
    // Reached when the running sum does not pass half of W; the largest value then stands in.
    return v[n - 1];
}

int g7_band_medians(parse_ctx* ctx, const g7_plot* plot, g7_band_list* out)
{
    out->n = 0;
    // Bands need at least three positions, an order variable, a real x range and two bands.
    // Otherwise the list stays empty and the result is still 0, so the markers are drawn without a
    // connection.
    if (plot->last_obs - plot->first_obs < 2 || !plot->order_var || plot->xmin == plot->xmax ||
        plot->bands < 2)
        return 0;
    // A reversed axis has xmin above xmax, so the limits are put in order before the bands are
    // laid out.
    double lo = plot->xmin < plot->xmax ? plot->xmin : plot->xmax;
    double hi = plot->xmin < plot->xmax ? plot->xmax : plot->xmin;
    if (plot->x_log) {
        lo = pt_ln(lo);
        hi = pt_ln(hi);
    }
    if (is_missing(lo) || is_missing(hi) || !(hi > lo)) return 0;
    // The list of a band is kept in the second variable after the kept ones, which must already
    // exist and be numeric.
    const int work = ds_kept_vars + 2;
    if (work > ds_nvars() || ds_current->types[work - 1] <= ST_STR_MAX) return 111;
    // Maps lo to 1 and hi to bands + 1. For 0 to 10 in 5 bands, x = 3 gives 2.5 and band 2.
    const double s = plot->bands / (hi - lo), t = 1 - s * lo;
    int band = 0;
    int64_t m = 0;
    double W = 0;
    for (int64_t k = plot->first_obs; k <= plot->last_obs; k++) {
        if (const int rc = poll_step()) return rc;
        g7_point pt;
        if (!pt_at(ctx, plot, k, &pt)) continue;
        // The clamp puts x = hi, which would come out as bands + 1, into the last band, and values
        // outside the axis range into the end bands.
        const int b = pt_clamp(g7_grid_trunc(pt.x * s + t), 1, plot->bands);
        // A change of band closes the run collected so far, and its medians are taken before the
        // work variable is filled again.
        if (m > 0 && b != band) {
            // a visiting order not sorted by x could make more runs than the list holds
            if (out->n < G7_MAX_BANDS)
                if (const int rc = pt_band_median_pair(ctx, plot, work, m, W, out)) return rc;
            m = 0;
            W = 0;
        }
        band = b;
        // Each run writes from position 1 over the previous one, and m counts its entries for
        // pt_band_median_pair.
        ds_put_num((double)pt.obs, ++m, ds_current, work);
        W += pt.w;
    }
    // No later point closes the last run, so it is handled after the loop.
    if (m > 0 && out->n < G7_MAX_BANDS)
        if (const int rc = pt_band_median_pair(ctx, plot, work, m, W, out)) return rc;
    return 0;
}

// Natural cubic spline: between knots i and i + 1 the curve is y + b t + c t^2 + d t^3 with t
// measured from x[i]. Neighbouring x values must differ, since their distances are divisors. b and
// d are set for n - 1 intervals, c for n knots.
void g7_spline_coefficients(const double* x, const double* y, int n, double* b, double* c,
                            double* d)
{
    if (n < 2) return;
    std::vector<double> h((size_t)n), mu((size_t)n, 0.0), z((size_t)n, 0.0);
    for (int i = 0; i + 1 < n; i++) h[(size_t)i] = x[i + 1] - x[i];
    // forward sweep of the tridiagonal system of the interior second-derivative terms
    for (int i = 1; i + 1 < n; i++) {
        // Three times the change of slope at knot i. For the points (0,0), (1,1), (2,0) it is 3 *
        // (-1 - 1) = -6, l is 4, and z becomes -1.5.
        const double rhs = 3 * ((y[i + 1] - y[i]) / h[(size_t)i] - (y[i] - y[i - 1]) / h[(size_t)i - 1]);
        const double l = 2 * (h[(size_t)i - 1] + h[(size_t)i]) - h[(size_t)i - 1] * mu[(size_t)i - 1];
        mu[(size_t)i] = h[(size_t)i] / l;
        z[(size_t)i] = (rhs - h[(size_t)i - 1] * z[(size_t)i - 1]) / l;
    }
    // The curvature is zero at both ends.
    c[n - 1] = 0;
    // Back substitution needs c[j + 1], so it runs from the right. In the example above c is 0,
    // -1.5, 0, and the first interval gets b = 1.5 and d = -0.5, which reaches 1 at t = 1.
    for (int j = n - 2; j >= 0; j--) {
        const double hj = h[(size_t)j];
        c[j] = z[(size_t)j] - mu[(size_t)j] * c[j + 1];  // z and mu are 0 at the first knot
        b[j] = (y[j + 1] - y[j]) / hj - hj * (c[j + 1] + 2 * c[j]) / 3;
        d[j] = (c[j + 1] - c[j]) / (3 * hj);
    }
}

void g7_draw_bands(g7_band_list* bands, const g7_plot* plot)
{
    const int n = bands->n;
    // One median makes no line.
    if (n < 2) return;
    gr_pline line;
    if (plot->connect.code != G7_CONNECT_SPLINE) {
        for (int i = 0; i < n; i++) pt_knot_to(&line, plot, bands->x[i], bands->y[i], i == 0);
        return;
    }
    // The spline is fitted in transformed units, so on a log axis it is smooth in the logarithm.
    g7_spline_coefficients(bands->x, bands->y, n, bands->b, bands->c, bands->d);
    const int density = plot->density > 0 ? plot->density : 1;
    for (int i = 0; i + 1 < n; i++) {
        // Each interval is cut into density equal steps: knots at 0 and 2 with density 4 give t =
        // 0.5, 1, 1.5 and 2.
        const double step = (bands->x[i + 1] - bands->x[i]) / density;
        pt_knot_to(&line, plot, bands->x[i], bands->y[i], true);
        for (int j = 1; j <= density; j++) {
            const double t = j * step;
            const double y = ((bands->d[i] * t + bands->c[i]) * t + bands->b[i]) * t + bands->y[i];
            pt_knot_to(&line, plot, bands->x[i] + t, y, false);
        }
        // Ends the interval on the knot itself, whatever rounding did to the last t.
        pt_knot_to(&line, plot, bands->x[i + 1], bands->y[i + 1], false);
    }
}

int g7_plot_points(parse_ctx* ctx, g7_plot* plot)
{
    const g7_region& g = plot->region;
    double ylo = plot->ymin, yhi = plot->ymax, xlo = plot->xmin, xhi = plot->xmax;
    if (plot->y_log) {
        ylo = pt_ln(ylo);
        yhi = pt_ln(yhi);
    }
    if (plot->x_log) {
        xlo = pt_ln(xlo);
        xhi = pt_ln(xhi);
    }
    // ymin falls on the bottom row r1 and ymax on the top row r0. With y from 0 to 10 on rows 1000
    // to 5000, ay is -400 and by 5000, so 10 lands on row 1000. The two ends must differ, and
    // reversed ones simply flip the axis.
    plot->ay = (g.r1 - g.r0) / (ylo - yhi);
    plot->by = g.r1 - ylo * plot->ay;
    plot->ax = (g.c0 - g.c1) / (xlo - xhi);
    plot->bx = g.c0 - xlo * plot->ax;

    pt_marks m{pt_weighted(ctx), 0, 0};
    const int W = g.c1 - g.c0;
    if (m.weighted) {
        // g7_plot_weight_range must have run before a weighted plot. A wmin still at MISSING_DOT
        // means no usable weight, and nothing is drawn.
        if (!(plot->wmin < MISSING_DOT)) return 0;
        if (plot->jitter) {
            // e bounds the copies per point. With jitter 2 it is 41: a weight ratio of 50 is below
            // 82, so the lightest point gets one copy and the heaviest 50; a ratio of 100 is above
            // it, and the heaviest gets about 41.
            const double e = 10.0 * plot->jitter * plot->jitter + 1;
            m.unit = 2 * e > plot->wmax / plot->wmin ? plot->wmin : plot->wmax / e;
        } else {
            // The lightest point gets a marker of W/120. If the heaviest would then exceed W/20,
            // which happens at a weight ratio above 36, the unit is set from the heaviest instead
            // so that it gets W/20.
            m.unit = std::sqrt(plot->wmin) * 120 / W;
            if (std::sqrt(plot->wmax) / m.unit > W / 20.0) m.unit = std::sqrt(plot->wmax) * 20 / W;
        }
    }
    const int code = plot->connect.code;
    // The radius is jitter percent of the plot width, 1000 for jitter 5 and a width of 20000.
    // Points joined by "l" are not displaced, so the line passes through its markers.
    if (plot->jitter && code != G7_CONNECT_LINE) m.radius = (int)pt_round_div((int64_t)plot->jitter * W, 100);

    g7_band_list bands;
    bands.n = 0;
    // The medians are worked out before the first marker, so an error or a Break here returns with
    // nothing drawn.
    if (code == G7_CONNECT_MEDIAN || code == G7_CONNECT_SPLINE)
        if (const int rc = g7_band_medians(ctx, plot, &bands)) return rc;

    gr_graph7_pen(plot->pen);
    bool any = false;
    for (int64_t k = plot->first_obs; k <= plot->last_obs; k++) {
        if (const int rc = poll_step()) return rc;
        g7_point pt;
        if (!pt_at(ctx, plot, k, &pt)) continue;
        any = true;
        pt_draw_marker(plot, m, pt);
    }
    // Without a usable point there is no connection and no rug to draw.
    if (!any) return 0;
    int rc = 0;
    // Connections are drawn over the markers. The path and spike drawers walk the observations
    // again and use the true positions, not the jittered ones.
    switch (code) {
    case G7_CONNECT_MEDIAN:
    case G7_CONNECT_SPLINE: g7_draw_bands(&bands, plot); break;
    case G7_CONNECT_LINE:
    case G7_CONNECT_BREAK:
    case G7_CONNECT_STAIRS: rc = pt_draw_path(ctx, plot); break;
    case G7_CONNECT_SPIKE:
    case G7_CONNECT_CAPPED: rc = pt_draw_spikes(ctx, plot); break;
    default: break;
    }
    // A Break during the connection also skips the rug.
    if (rc) return rc;
    if (plot->rug) return pt_draw_rug(ctx, plot);
    return 0;
}
