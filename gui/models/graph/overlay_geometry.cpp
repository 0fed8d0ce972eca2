// The Graph Editor's selection overlay as pen strokes in client pixels.
#include "gui/models/graph/overlay_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "graphics/commands/serset.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/missing.h"

namespace {

bool ov_ser_open(int id) { return ser_open(id); }
int ov_ser_nobs() { return g_ser.inuse ? ser_nobs() : -1; }
double ov_ser_value(int64_t i, int j) { return ser_value(i, j); }

// Marks per highlight: every step-th observation, at most about this many.
constexpr int kOvMaxMarks = 300;

void add(ov_paint* out, int kind, int x0, int y0, int x1, int y1, int width, uint32_t rgb)
{
    out->prims.push_back(ov_prim{kind, x0, y0, x1, y1, width, rgb});
}

void add_line(ov_paint* out, int x0, int y0, int x1, int y1, int width = 1)
{
    add(out, OV_LINE, x0, y0, x1, y1, width, OV_RED);
}

void add_rect(ov_paint* out, int x0, int y0, int x1, int y1, int width = 1)
{
    add(out, OV_RECT, x0, y0, x1, y1, width, OV_RED);
}

// A line with a 4 by 4 square around each end (arrows, reference lines).
void add_ended_line(ov_paint* out, int x0, int y0, int x1, int y1)
{
    add_line(out, x0, y0, x1, y1);
    add_rect(out, x0 - 2, y0 - 2, x0 + 2, y0 + 2);
    add_rect(out, x1 - 2, y1 - 2, x1 + 2, y1 + 2);
}

struct ov_corners {
    int X0, Y0, X1, Y1;
};

ov_corners corners(const graph_device_context* w)
{
    return ov_corners{gr_device_to_window_x(w, w->ge_extent[0]),
                      gr_device_to_window_y(w, w->ge_extent[1]),
                      gr_device_to_window_x(w, w->ge_extent[2]),
                      gr_device_to_window_y(w, w->ge_extent[3])};
}

int pen_width(const graph_device_context* w)
{
    return std::max(1, gr_screen_pen_width(const_cast<graph_device_context*>(w)));
}

// The marks of a plot or marker-label highlight; c is the half-size, and
// shift moves each cross from its point (the marker labels).
using ov_shift = void (*)(const graph_device_context* w, int64_t obs, int* dx, int* dy);

void marks(const graph_device_context* w, int c, bool with_rect, ov_shift shift, ov_paint* out)
{
    if (!g_ov_data.open || !g_ov_data.open(w->ge_plot_serset)) return;
    const int n = g_ov_data.nobs();
    if (n <= 0) return;
    const int step = (n + kOvMaxMarks - 1) / kOvMaxMarks;
    const int pen = pen_width(w);
    const int pairs[2][2] = {{w->ge_plot_xvar, w->ge_plot_yvar}, {w->ge_plot_xvar2, w->ge_plot_yvar2}};
    int minx = 32000, miny = 32000, maxx = -1, maxy = -1;
    auto mark = [&](int64_t i) {
        bool any = false;
        for (const auto& pr : pairs) {
            if (pr[0] < 0 || pr[1] < 0) continue;
            const double vx = g_ov_data.value(i, pr[0]), vy = g_ov_data.value(i, pr[1]);
            if (is_missing(vx) || is_missing(vy)) continue;
            int X = gr_device_to_window_x(w, (int)(vx * w->ge_plot_xscale + w->ge_plot_xoffset));
            int Y = gr_device_to_window_y(w, (int)(vy * w->ge_plot_yscale + w->ge_plot_yoffset));
            if (shift) {
                int dx = 0, dy = 0;
                shift(w, i, &dx, &dy);
                X += dx;
                Y += dy;
            }
            add(out, OV_LINE, X - c, Y, X + c, Y, pen, OV_RED);
            add(out, OV_LINE, X, Y - c, X, Y + c, pen, OV_RED);
            minx = std::min(minx, X);
            miny = std::min(miny, Y);
            maxx = std::max(maxx, X);
            maxy = std::max(maxy, Y);
            any = true;
        }
        if (any) out->marked.push_back(i);
    };
    if (w->ge_plot_obs == -1) {
        for (int64_t i = 0; i < n; i += step) mark(i);
    } else if (w->ge_plot_obs >= 0 && w->ge_plot_obs < n) {
        mark(w->ge_plot_obs);
    }
    if (with_rect && w->ge_plot_obs == -1 && maxx >= 0)
        add_rect(out, minx - c, miny - c, maxx + c, maxy + c);
}

// The displacement of a marker label's cross: by the clock position of the
// label (3 right, 12 up, 6 down, 9 left), by the two fixed offsets, or none.
void mlabel_shift(const graph_device_context* w, int64_t obs, int* dx, int* dy)
{
    if (w->ge_mlabel_posvar > 0) {
        const double pos = g_ov_data.value(obs, w->ge_mlabel_posvar);
        if (is_missing(pos)) return;
        const int p = (int)pos;
        if (p == 0) return;
        const int q = p <= 8 ? p + 3 : p - 9;
        const double a = q * M_PI / 6;
        const int ddx = (int)(std::cos(a) * w->ge_mlabel_size1);
        const int ddy = (int)(std::sin(a) * w->ge_mlabel_size1);
        *dx = -gr_device_to_window_dx(w, ddx);
        *dy = -gr_device_to_window_dy(w, ddy);
    } else if (w->ge_mlabel_posvar < 0) {
        *dx = gr_device_to_window_dx(w, (int)w->ge_mlabel_size1);
        *dy = -gr_device_to_window_dy(w, (int)w->ge_mlabel_size2);
    }
}

bool load_positions(const char* path, bool rows, const graph_device_context* w,
                    std::vector<int>* out)
{
    cls_node* arr = cls_find_path(path);
    if (!arr) return false;
    arr = cls_follow(arr);
    int type = 0;
    cls_node_type(arr, &type);
    if (type != CLS_T_ARRAY) return false;
    out->clear();
    const int maxdex = cls_array_maxdex(arr);
    for (int i = 0; i <= maxdex; i++) {
        cls_node* e = cls_follow(cls_array_element(arr, i));
        if (!e) continue;
        int et = 0;
        cls_node_type(e, &et);
        if (et != CLS_T_DOUBLE) continue;
        const double d = cls_get_double(e);
        if (is_missing(d)) continue;
        out->push_back(rows ? gr_device_to_window_y(w, (int)d) : gr_device_to_window_x(w, (int)d));
    }
    return true;
}

}  // namespace

ov_data g_ov_data = {ov_ser_open, ov_ser_nobs, ov_ser_value};
void ov_data_reset() { g_ov_data = {ov_ser_open, ov_ser_nobs, ov_ser_value}; }

void ov_grid_load(const graph_device_context* w, ov_grid* g)
{
    std::vector<int> rows;
    if (!load_positions("._Gr_Global.grid_rowpos", true, w, &rows)) return;
    g->rows = rows;
    std::vector<int> cols;
    if (load_positions("._Gr_Global.grid_colpos", false, w, &cols)) g->cols = cols;
}

void ov_plot_highlight(const graph_device_context* w, bool with_rect, ov_paint* out)
{
    const long long W = w->rect_r - w->rect_l;
    const long long X = w->st.xextent ? w->st.xextent : 1;
    int c = (int)(((W - 1) * (long long)w->ge_plot_marker_size * 2 / X + 1) / 2);
    if (c == 0) c = 4;
    marks(w, c, with_rect, nullptr, out);
}

void ov_mlabel_highlight(const graph_device_context* w, ov_paint* out)
{
    marks(w, 4, true, mlabel_shift, out);
}

bool ov_grid_draw(const graph_device_context* w, const ov_grid* g, ov_paint* out)
{
    if (g->rows.empty() || g->cols.empty()) return false;
    int colmin = w->rect_r, colmax = w->rect_l, rowmin = w->rect_b, rowmax = w->rect_t;
    for (int x : g->cols) colmin = std::min(colmin, x), colmax = std::max(colmax, x);
    for (int y : g->rows) rowmin = std::min(rowmin, y), rowmax = std::max(rowmax, y);
    for (int y : g->rows) add(out, OV_LINE, colmin, y, colmax, y, 1, OV_PINK);
    for (int x : g->cols) add(out, OV_LINE, x, rowmin, x, rowmax, 1, OV_PINK);
    const ov_corners k = corners(w);
    const int l = std::min(k.X0, k.X1), r = std::max(k.X0, k.X1);
    const int t = std::min(k.Y0, k.Y1), b = std::max(k.Y0, k.Y1);
    add_rect(out, l, t, r, b);
    add_rect(out, l, t, l + 3, t + 3);
    add_rect(out, r - 3, t, r, t + 3);
    add_rect(out, l, b - 3, l + 3, b);
    add_rect(out, r - 3, b - 3, r, b);
    return true;
}

void ov_selection(const graph_device_context* w, ov_grid* g, ov_paint* out)
{
    if (w->ge_mode == 2) {
        if (w->ge_extent_valid && w->ge_dragable) {
            ov_grid_load(w, g);
            ov_grid_draw(w, g, out);
        }
        return;
    }
    if (w->ge_mode != 1 || w->ge_dragging || !w->ge_extent_valid) return;
    int code = w->ge_extent_code;
    if (code < 0 && std::strcmp(w->ge_extent_type, "dot") == 0) code = 27;
    const ov_corners k = corners(w);
    switch (code) {
    case 1: case 2: case 6: case 16: case 19: case 27:
        ov_plot_highlight(w, true, out);
        break;
    case 3: case 4: case 5: case 18:
        ov_plot_highlight(w, false, out);
        break;
    case 7:
        ov_mlabel_highlight(w, out);
        break;
    case 10: case 17:
        add_ended_line(out, k.X0, k.Y0, k.X1, k.Y1);
        break;
    case 22:
        add_line(out, k.X0, k.Y0, k.X1, k.Y1);
        break;
    default:
        add_rect(out, k.X0, k.Y0, k.X1, k.Y1);
        break;
    }
}

bool ov_grid_cell(const ov_grid* g, ge_point p, ov_cell* cell)
{
    if (g->rows.empty() || g->cols.empty()) return false;
    // The lines around v: the nearest below and above, or the nearest on the
    // other side when there is none; a line exactly at v is both.
    auto around = [](const std::vector<int>& lines, int v, int* lo, int* hi) {
        bool below = false, above = false, on = false;
        int b = 0, a = 0, lowest_above = 0, highest_below = 0;
        for (int x : lines) {
            if (x == v) on = true;
            if (x < v && (!below || x > b)) b = x, below = true;
            if (x > v && (!above || x < a)) a = x, above = true;
        }
        if (on) {
            *lo = *hi = v;
            return;
        }
        lowest_above = a;
        highest_below = b;
        *lo = below ? b : lowest_above;
        *hi = above ? a : highest_below;
    };
    around(g->cols, p.x, &cell->left, &cell->right);
    around(g->rows, p.y, &cell->top, &cell->bottom);
    const int w = cell->right - cell->left, h = cell->bottom - cell->top;
    int best = std::max(w, h);
    cell->part = OV_CELL_WHOLE;
    int d = std::abs(cell->bottom - p.y);
    if ((d < best && d < h / 4) || cell->top == cell->bottom) cell->part = OV_CELL_BOTTOM, best = d;
    d = std::abs(cell->top - p.y);
    if (d < best && d < h / 4) cell->part = OV_CELL_TOP, best = d;
    d = std::abs(cell->left - p.x);
    if ((d < best && d < w / 4) || cell->left == cell->right) cell->part = OV_CELL_LEFT, best = d;
    d = std::abs(cell->right - p.x);
    if (d < best && d < w / 4) cell->part = OV_CELL_RIGHT, best = d;
    return true;
}

void ov_cell_highlight(const graph_device_context* w, ov_grid* g, ge_point p, ov_paint* out)
{
    if (!w->ge_dragable) {
        g->rows.clear();
        g->cols.clear();
        return;
    }
    ov_grid_load(w, g);
    ov_cell c;
    if (!ov_grid_cell(g, p, &c)) return;
    switch (c.part) {
    case OV_CELL_BOTTOM: add_line(out, c.left, c.bottom, c.right, c.bottom, 3); break;
    case OV_CELL_TOP: add_line(out, c.left, c.top, c.right, c.top, 3); break;
    case OV_CELL_LEFT: add_line(out, c.left, c.top, c.left, c.bottom, 3); break;
    case OV_CELL_RIGHT: add_line(out, c.right, c.top, c.right, c.bottom, 3); break;
    default:
        add_rect(out, c.left, c.top, c.right, c.bottom, 2);
        add(out, OV_FILL, c.left, c.top, c.left + 5, c.top + 5, 1, OV_RED);
        add(out, OV_FILL, c.right - 5, c.top, c.right, c.top + 5, 1, OV_RED);
        add(out, OV_FILL, c.left, c.bottom - 5, c.left + 5, c.bottom, 1, OV_RED);
        add(out, OV_FILL, c.right - 5, c.bottom - 5, c.right, c.bottom, 1, OV_RED);
        break;
    }
}

void ov_drag_preview(const graph_device_context* w, const ge_view_state* v, ov_paint* out)
{
    int dx = v->drag.x - v->down.x, dy = v->drag.y - v->down.y;
    ov_corners k = corners(w);
    switch (w->ge_extent_code) {
    case 1:
    case 10:
        if (!v->grabbed) {
            add_ended_line(out, k.X0 + dx, k.Y0 + dy, k.X1 + dx, k.Y1 + dy);
        } else {
            ge_point p = v->drag;
            if (v->drag_shift) ge_constrain(&p, v->down, false);
            if (v->grabbed == 1) k.X0 = p.x, k.Y0 = p.y;
            else k.X1 = p.x, k.Y1 = p.y;
            add_ended_line(out, k.X0, k.Y0, k.X1, k.Y1);
        }
        break;
    case 17:
        if (w->ge_dragable == 2) dy = 0;
        if (w->ge_dragable == 3) dx = 0;
        add_ended_line(out, k.X0 + dx, k.Y0 + dy, k.X1 + dx, k.Y1 + dy);
        break;
    default:
        add_rect(out, k.X0 + dx, k.Y0 + dy, k.X1 + dx, k.Y1 + dy);
        break;
    }
}

void ov_line_preview(const ge_view_state* v, ov_paint* out)
{
    add_ended_line(out, v->down.x, v->down.y, v->drag.x, v->drag.y);
}

void ov_compose(const graph_device_context* w, const ge_view_state* v, int editing, ov_grid* g,
                ov_paint* out)
{
    if (!w || !editing) return;
    ov_selection(w, g, out);
    switch (v->overlay) {
    case GE_OVERLAY_CELL: ov_cell_highlight(w, g, v->drag, out); break;
    case GE_OVERLAY_DRAG: ov_drag_preview(w, v, out); break;
    case GE_OVERLAY_LINE: ov_line_preview(v, out); break;
    default: break;
    }
}
