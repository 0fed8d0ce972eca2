// Mouse and keyboard handling of the SEM Builder view.
#include "gui/models/sem/sem_interact.h"

#include <algorithm>
#include <cmath>

#include "gui/models/sem/sem_hooks.h"
#include "gui/models/sem/sem_signal.h"


namespace {

bool sem_is_node_tool(int t) { return t == SEM_TOOL_OBSERVED || t == SEM_TOOL_LATENT; }
// Relies on the model tools having consecutive numbers in the enum, from SEM_TOOL_MEASUREMENT to
// SEM_TOOL_SIMULTANEOUS; a tool numbered in between would count as one of them.
bool sem_is_model_tool(int t) { return t >= SEM_TOOL_MEASUREMENT && t <= SEM_TOOL_SIMULTANEOUS; }
bool sem_is_conn_tool(int t) { return t == SEM_TOOL_PATH || t == SEM_TOOL_COV; }
// The tools with which the selection box can be dragged or scaled. Press and release both ask
// this, so a handle taken by one is understood by the other.
bool sem_uses_box(int t)
{
    return t == SEM_TOOL_POINTER || sem_is_node_tool(t) || sem_is_model_tool(t);
}
bool sem_box_empty(const sem_rect& r) { return r.l >= r.r || r.t >= r.b; }

bool sem_selected(const sem_view_model* v, int n) { return v->selection.count(n) > 0; }

// A selected number that is a node or names no object: the selection can move.
bool sem_selection_movable(const sem_view_model* v)
{
    for (int n : v->selection) {
        const gr_sem_object* o = gui_sem_object(v, n);
        if (!o || sem_is_node(o)) return true;
    }
    return false;
}

void sem_invalidate(sem_view_model* v) { v->invalidations++; }

void sem_feedback(sem_view_model* v, int x0, int y0, int x1, int y1)
{
    v->ia.feedback = true;
    v->ia.fb_x0 = x0;
    v->ia.fb_y0 = y0;
    v->ia.fb_x1 = x1;
    v->ia.fb_y1 = y1;
}

// The node's box in client pixels and its kind; false for a missing node.
bool sem_node_box(const sem_view_model* v, int node, sem_rect* box, int* kind)
{
    // A node number of -1 also ends here, because gui_sem_object answers null for it, so callers
    // may pass "no node" without a test of their own.
    const gr_sem_object* o = gui_sem_object(v, node);
    if (!o || !sem_is_node(o) || o->extent.empty) return false;
    *box = sem_object_box(v, o);
    *kind = o->kind;
    return true;
}

// Crossings of the segment p + t (q - p), t in [0, 1], with a node's outline.
void sem_crossings(const sem_rect& b, int kind, double px, double py, double qx, double qy,
                   std::vector<double>* ts)
{
    const double dx = qx - px, dy = qy - py;
    // A sem_rect ends one past its last pixel, so the outline's right and bottom lines lie at r -
    // 1 and b - 1.
    const double l = b.l, t = b.t, r = b.r - 1, bo = b.b - 1;
    if (kind == SEM_OBJ_OVAL) {
        const double cx = (l + r) / 2, cy = (t + bo) / 2, a = (r - l) / 2, e = (bo - t) / 2;
        if (a <= 0 || e <= 0) return;
        // Dividing by the half axes turns the oval into a unit circle, and the crossings are the
        // roots of a quadratic. For a half axis of 10 and a segment from the centre to 20 pixels
        // right, u = 0 and v = 2 give A = 4, B = 0, C = -1, with roots -0.5 and 0.5; only 0.5 lies
        // on the segment, 10 pixels from the centre.
        const double ux = (px - cx) / a, uy = (py - cy) / e, vx = dx / a, vy = dy / e;
        const double A = vx * vx + vy * vy, B = 2 * (ux * vx + uy * vy), C = ux * ux + uy * uy - 1;
        const double D = B * B - 4 * A * C;
        // A is 0 for a segment without length, which would divide by zero; a negative D means the
        // line misses the oval.
        if (A == 0 || D < 0) return;
        for (double s : {(-B - std::sqrt(D)) / (2 * A), (-B + std::sqrt(D)) / (2 * A)})
            if (s >= 0 && s <= 1) ts->push_back(s);
        return;
    }
    if (kind != SEM_OBJ_RECT) return;
    // Takes the place s where the segment's line meets the line through one side, and keeps it
    // only when it lies within both the segment and that side. A corner may be stored twice, which
    // does not matter since callers take only the smallest or largest value.
    auto edge = [&](double s, bool vertical) {
        if (s < 0 || s > 1) return;
        const double x = px + s * dx, y = py + s * dy;
        if (vertical ? (y >= t && y <= bo) : (x >= l && x <= r)) ts->push_back(s);
    };
    // A segment parallel to a pair of sides is not tested against them, which also avoids dividing
    // by zero.
    if (dx != 0) {
        edge((l - px) / dx, true);
        edge((r - px) / dx, true);
    }
    if (dy != 0) {
        edge((t - py) / dy, false);
        edge((bo - py) / dy, false);
    }
}

// With last set, the crossing farthest along the segment is returned, otherwise the nearest to its
// start. False when the node is missing, is neither rectangle nor oval, or is not crossed; *cx and
// *cy are then left alone.
bool sem_segment_cross(const sem_view_model* v, int node, double x0, double y0, double x1,
                       double y1, bool last, int* cx, int* cy)
{
    sem_rect b;
    int kind;
    if (!sem_node_box(v, node, &b, &kind)) return false;
    std::vector<double> ts;
    sem_crossings(b, kind, x0, y0, x1, y1, &ts);
    if (ts.empty()) return false;
    const double s = last ? *std::max_element(ts.begin(), ts.end()) : *std::min_element(ts.begin(), ts.end());
    *cx = (int)std::lround(x0 + s * (x1 - x0));
    *cy = (int)std::lround(y0 + s * (y1 - y0));
    return true;
}

// The ends of the single selected connection and its node numbers.
const gr_sem_object* sem_selected_connection(const sem_view_model* v)
{
    const gr_sem_object* o = gui_sem_single_selected(v);
    return sem_is_connection(o) ? o : nullptr;
}

// The snapped position of a grabbed connection point (Shift).
bool sem_snapped(const sem_view_model* v, int x, int y, int* sx, int* sy)
{
    const gr_sem_object* o = sem_selected_connection(v);
    if (!o) return false;
    const int p = v->ia.conn_point;
    // A control point has no node to snap to, so it is held level with or straight above or below
    // the place where it was pressed.
    if (o->kind == SEM_OBJ_CURVE && (p == 1 || p == 2)) {
        *sx = x;
        *sy = y;
        sem_hv(v->ia.press_x, v->ia.press_y, sx, sy);
        return true;
    }
    int xs[4], ys[4];
    if (sem_connection_points(v, o, xs, ys) < 2) return false;
    const bool start = p == 0;
    const int node = start ? o->first : o->second;
    const int ox = start ? xs[1] : xs[0], oy = start ? ys[1] : ys[0];
    sem_rect b;
    int kind;
    if (!sem_node_box(v, node, &b, &kind)) return false;
    const double cx = (b.l + b.r - 1) / 2.0, cy = (b.t + b.b - 1) / 2.0;
    // The line from the fixed point (ox, oy) is made vertical when that point is nearer to the
    // node's centre in x than in y, otherwise horizontal. From (100, 20) to a centre at (110, 200)
    // the differences are 10 and 180, so it aims at (100, 200). If that line misses the outline
    // the result is false and the caller keeps the unsnapped point.
    const double ex = std::fabs(ox - cx) < std::fabs(oy - cy) ? ox : cx;
    const double ey = std::fabs(ox - cx) < std::fabs(oy - cy) ? cy : oy;
    return sem_segment_cross(v, node, ox, oy, ex, ey, false, sx, sy);
}

// The node at an end of the grabbed point of the selected connection (-1 none),
// and whether the point is an end.
int sem_grabbed_end_node(const sem_view_model* v, const gr_sem_object* o, int* end)
{
    // The same number means different things by kind: point 1 ends a line but is a control point
    // of a curve, whose end is 3. *end becomes 0 for the start, 1 for the end and -1 for a control
    // point.
    const int p = v->ia.conn_point;
    if (p == 0) {
        *end = 0;
        return o->first;
    }
    if ((o->kind == SEM_OBJ_LINE && p == 1) || (o->kind == SEM_OBJ_CURVE && p == 3)) {
        *end = 1;
        return o->second;
    }
    *end = -1;
    return -1;
}

// Replaces the pointer position with the place where the grabbed point would go. Shift snapping is
// tried first, then the nearest direction on the node's outline for an end; a control point
// without Shift simply follows the pointer.
void sem_track_connection_point(sem_view_model* v)
{
    const gr_sem_object* o = sem_selected_connection(v);
    if (!o || o->first < 0 || o->second < 0) return;
    int x = v->ia.cur_x, y = v->ia.cur_y, ax, ay;
    double ang;
    int end;
    const int node = sem_grabbed_end_node(v, o, &end);
    if (v->ia.shift && sem_snapped(v, x, y, &ax, &ay)) x = ax, y = ay;
    else if (end >= 0 && sem_attachment_point(v, node, x, y, &ax, &ay, &ang)) x = ax, y = ay;
    v->ia.cur_x = x;
    v->ia.cur_y = y;
    sem_invalidate(v);
}

// Locks the axis under Shift, then keeps the selection inside the canvas, and stores the result as
// the current point. gui_sem_release repeats both steps in this order, so the move it sends agrees
// with the one being tracked.
void sem_start_move(sem_view_model* v)
{
    v->ia.dragging = true;
    int x = v->ia.cur_x, y = v->ia.cur_y;
    if (v->ia.shift) sem_hv(v->ia.press_x, v->ia.press_y, &x, &y);
    sem_limited_move(v, &x, &y);
    v->ia.cur_x = x;
    v->ia.cur_y = y;
    sem_invalidate(v);
}

int sem_handle_cursor(int h)
{
    switch (h) {
    case 1: case 8: return SEM_CURSOR_SIZE_NWSE;
    case 2: case 7: return SEM_CURSOR_SIZE_NS;
    case 3: case 6: return SEM_CURSOR_SIZE_NESW;
    default: return SEM_CURSOR_SIZE_WE;
    }
}

// Under Shift, a single hit is toggled, several are added and none changes nothing: with 2 and 5
// selected, a rectangle touching only 5 leaves 2. Without Shift the hits replace the selection,
// except that a single hit already selected keeps the whole group.
void sem_release_pointer_select(sem_view_model* v, int rx, int ry, bool shift)
{
    v->ia.feedback = false;
    const std::set<int> hits =
        gui_sem_objects_in_rect(v, {v->ia.press_x, v->ia.press_y, rx, ry});
    std::set<int> sel = v->selection;
    bool removed_last = false;
    if (shift) {
        if (hits.empty()) return;
        if (hits.size() == 1) {
            const int n = *hits.begin();
            if (sel.count(n)) {
                sel.erase(n);
                removed_last = sel.empty();
            } else {
                sel.insert(n);
            }
        } else {
            sel.insert(hits.begin(), hits.end());
        }
    } else {
        if (hits.size() == 1 && sel.count(*hits.begin())) return;
        sel = hits;
    }
    gui_sem_set_selection(v, sel);
    if (!sel.empty()) gui_sem_signal_selection(v, sel);
    else if (removed_last) gui_sem_signal_select_id(v, "");
}

}  // namespace

void sem_into_canvas(const sem_view_model* v, int* x, int* y)
{
    // std::clamp requires that the lower bound is not above the upper one, hence the std::max for
    // a canvas rectangle that is turned over.
    const sem_rect& c = v->canvas.rect;
    *x = std::clamp(*x, c.l, std::max(c.l, c.r));
    *y = std::clamp(*y, c.t, std::max(c.t, c.b));
}

void sem_limited_move(const sem_view_model* v, int* x, int* y)
{
    sem_into_canvas(v, x, y);
    const sem_rect& s = v->sel_rect;
    if (sem_box_empty(s)) return;
    const sem_rect& c = v->canvas.rect;
    // The offset is cut back until the selection box fits. With a canvas from 0 to 400, a box from
    // 350 to 390 and a press at 370, a pointer at 400 asks for 30; the right edge would reach 420,
    // so 10 remains and x becomes 380.
    int dx = *x - v->ia.press_x, dy = *y - v->ia.press_y;
    if (s.l + dx < c.l) dx += c.l - (s.l + dx);
    else if (s.r + dx > c.r) dx -= (s.r + dx) - c.r;
    if (s.t + dy < c.t) dy += c.t - (s.t + dy);
    else if (s.b + dy > c.b) dy -= (s.b + dy) - c.b;
    *x = v->ia.press_x + dx;
    *y = v->ia.press_y + dy;
}

// The axis with the larger movement wins and a tie goes to the horizontal. From a press at (10,
// 10), the point (25, 18) becomes (25, 10).
void sem_hv(int px, int py, int* x, int* y)
{
    if (std::abs(*x - px) >= std::abs(*y - py)) *y = py;
    else *x = px;
}

// Each handle moves the sides it touches and leaves the others in place. With shift the
// proportions are kept: handles 2 and 7 derive the width from the height, the rest derive the
// height from the width.
sem_rect sem_scaled_rect(const sem_rect& r, int dx, int dy, int handle, bool shift)
{
    const int L = r.l, T = r.t, R = r.r, B = r.b, w = R - L, h = B - T;
    sem_rect n = r;
    switch (handle) {
    case 1: n = {L + dx, T + dy, R, B}; break;
    case 2: n = {L, T + dy, R, B}; break;
    case 3: n = {L, T + dy, R + dx, B}; break;
    case 4: n = {L + dx, T, R, B}; break;
    case 5: n = {L, T, R + dx, B}; break;
    case 6: n = {L + dx, T, R, B + dy}; break;
    case 7: n = {L, T, R, B + dy}; break;
    case 8: n = {L, T, R + dx, B + dy}; break;
    case 0: {
        // The growth is shared by both sides. A box 40 wide with dx = 10 becomes 50 wide and
        // starts 5 further left.
        const int nw = w + dx, nh = h + dy;
        n = {L - (nw - w) / 2, T - (nh - h) / 2, 0, 0};
        n.r = n.l + nw;
        n.b = n.t + nh;
        break;
    }
    default: return r;
    }
    // The proportion cannot be computed from a box without width or height, so such a box is
    // scaled freely.
    if (!shift || w == 0 || h == 0) return n;
    const int cx = L + w / 2, cy = T + h / 2;
    if (handle == 2 || handle == 7) {
        // the width follows the height, centred
        const int nh = n.b - n.t, nw = (int)((long long)w * nh / h);
        n.l = cx - nw / 2;
        n.r = n.l + nw;
        return n;
    }
    // For a box of 100 by 50 and handle 8 with dx = 20, the width is 120 and the height 50 * 120 /
    // 100 = 60, whatever dy was. The long long product keeps large boxes from overflowing before
    // the division.
    const int nw = n.r - n.l, nh = (int)((long long)h * nw / w);
    // The corrected height is laid against the side opposite the handle, so the top handles keep
    // the bottom where it was and the bottom handles keep the top.
    switch (handle) {
    case 1: case 3: n.t = B - nh; n.b = B; break;
    case 6: case 8: n.t = T; n.b = T + nh; break;
    default: n.t = cy - nh / 2; n.b = n.t + nh; break;  // 4, 5 and the centre
    }
    return n;
}

// Indexed by the handle, but names the point that stays fixed, which is the opposite one: handle 1
// at the top left gives "se". The order must agree with sem_anchor_point.
const char* sem_anchor_name(int handle)
{
    static const char* const k_names[] = {"center", "se", "s", "sw", "e", "w", "ne", "n", "nw"};
    return handle >= 0 && handle <= 8 ? k_names[handle] : "center";
}

void sem_anchor_point(const sem_rect& r, int handle, double* x, double* y)
{
    const double mx = r.l + (r.r - r.l) / 2, my = r.t + (r.b - r.t) / 2;
    switch (handle) {
    case 1: *x = r.r; *y = r.b; break;
    case 2: *x = mx; *y = r.b; break;
    case 3: *x = r.l; *y = r.b; break;
    case 4: *x = r.r; *y = my; break;
    case 5: *x = r.l; *y = my; break;
    case 6: *x = r.r; *y = r.t; break;
    case 7: *x = mx; *y = r.t; break;
    case 8: *x = r.l; *y = r.t; break;
    default: *x = mx; *y = my; break;
    }
}

// Follows the ray from the node's centre through (x, y) to the outline. The angle is that of the
// ray in degrees from 0 up to 360, 0 pointing right and 90 straight down, since y grows downwards.
bool sem_attachment_point(const sem_view_model* v, int node, int x, int y, int* ax, int* ay,
                          double* angle)
{
    sem_rect b;
    int kind;
    if (!sem_node_box(v, node, &b, &kind) || (kind != SEM_OBJ_RECT && kind != SEM_OBJ_OVAL))
        return false;
    const double cx = (b.l + b.r - 1) / 2.0, cy = (b.t + b.b - 1) / 2.0;
    const double a = (b.r - 1 - b.l) / 2.0, e = (b.b - 1 - b.t) / 2.0;
    double dx = x - cx, dy = y - cy;
    // A pointer exactly on the centre gives no direction, so the ray is taken to point right.
    if (dx == 0 && dy == 0) dx = 1;
    double s;
    if (kind == SEM_OBJ_RECT) {
        // Each factor stretches the ray to one pair of sides, and the smaller one meets the
        // outline first. With half sizes 20 and 10 and an offset of (40, 10) they are 0.5 and 1,
        // giving the point (20, 5) from the centre. 1e300 stands for sides the ray never reaches.
        const double sx = dx != 0 ? a / std::fabs(dx) : 1e300, sy = dy != 0 ? e / std::fabs(dy) : 1e300;
        s = std::min(sx, sy);
    } else {
        // q is the squared length of the offset measured in half axes, so dividing by its root
        // puts the point on the oval. A half axis of zero is left out instead of being divided by.
        const double q = (a > 0 ? dx * dx / (a * a) : 0) + (e > 0 ? dy * dy / (e * e) : 0);
        s = q > 0 ? 1 / std::sqrt(q) : 0;
    }
    *ax = (int)std::lround(cx + s * dx);
    *ay = (int)std::lround(cy + s * dy);
    double deg = std::atan2(dy, dx) * 180 / M_PI;
    if (deg < 0) deg += 360;
    // Adding 360 to a tiny negative angle can round to exactly 360, which is brought back to 0.
    if (deg >= 360) deg -= 360;
    *angle = deg;
    return true;
}

// Clears the state of the previous drag and then decides what was grabbed, in the order handle,
// connection point, object. gui_sem_move and gui_sem_release act on what is recorded here.
void gui_sem_press(sem_view_model* v, int x, int y, bool shift, bool control)
{
    if (!v || !v->rec || !v->rec->graph_complete) return;
    // Returning before button_down is set makes the later moves and the release of this press do
    // nothing in these two tools.
    if (v->tool == SEM_TOOL_ZOOM || v->tool == SEM_TOOL_MOVE) return;
    sem_interaction& ia = v->ia;
    ia.button_down = true;
    sem_into_canvas(v, &x, &y);
    ia.handle = ia.conn_point = -1;
    ia.dragging = false;
    ia.start_node = ia.end_node = ia.hover_node = -1;
    ia.shift = ia.control = false;
    ia.feedback = false;
    ia.autoscroll = true;
    sem_invalidate(v);
    ia.press_x = ia.cur_x = x;
    ia.press_y = ia.cur_y = y;
    // Has to come before the handle test, because every change of the selection leaves the box
    // empty and an empty box has no handles.
    sem_update_selection_rect(v);
    const int t = v->tool;
    if (sem_uses_box(t) && sem_handles_shown(v)) {
        if (const int h = sem_handle_at(v->sel_rect, x, y)) {
            ia.handle = h;
            return;
        }
    }
    if (t == SEM_TOOL_POINTER) {
        // The points are tested before the objects, since they lie on the connection and the
        // object test would otherwise take the press.
        ia.conn_point = sem_connection_point_at(v, x, y);
        if (ia.conn_point >= 0) return;
        const int o = gui_sem_object_at(v, x, y);
        if (!shift) {
            // Pressing an object that is already selected leaves the whole selection alone, so
            // that a group can be dragged by any of its members.
            if (o >= 0 && sem_selected(v, o)) return;
            if (o >= 0) {
                gui_sem_set_selection(v, {o});
                gui_sem_signal_select_id(v, std::to_string(o).c_str());
            } else {
                gui_sem_deselect(v, true);
            }
        } else if (o >= 0 && sem_selected(v, o)) {
            // Marks the drag as begun, so the first move shifts the selection at once instead of
            // waiting for the threshold or drawing a selection rectangle.
            ia.dragging = true;
        }
    } else if (sem_is_node_tool(t) || sem_is_model_tool(t)) {
        const int o = gui_sem_object_at(v, x, y);
        if ((o >= 0 && v->selection.empty()) || (o >= 0 && sem_selected(v, o))) return;
        gui_sem_deselect(v, true);
    } else if (sem_is_conn_tool(t)) {
        ia.conn_point = sem_connection_point_at(v, x, y);
        if (ia.conn_point >= 0) return;
        const int o = gui_sem_object_at(v, x, y);
        // A press beside every node leaves start_node at -1, and the release then sends no
        // connection.
        if (sem_is_node(gui_sem_object(v, o))) ia.start_node = o;
    } else {
        gui_sem_deselect(v, true);
    }
}

void gui_sem_move(sem_view_model* v, int x, int y, bool shift, bool control, bool button)
{
    if (!v || !v->rec) return;
    sem_interaction& ia = v->ia;
    // The button is held but the press was not taken by this view, so there is no drag to
    // continue.
    if (button && !ia.button_down) return;
    if (!button) ia.cursor = gui_sem_cursor_at(v, x, y);
    const int t = v->tool;
    if (t == SEM_TOOL_ZOOM || t == SEM_TOOL_MOVE) return;
    // Must be read before the next line, which brings a point such as the (-1, -1) of
    // gui_sem_leave back into the canvas.
    const bool outside = x < 0 || y < 0;
    sem_into_canvas(v, &x, &y);
    if (!ia.pointer_left && x == ia.cur_x && y == ia.cur_y && shift == ia.shift &&
        control == ia.control)
        return;
    ia.pointer_left = false;
    ia.shift = shift;
    ia.control = control;
    ia.cur_x = x;
    ia.cur_y = y;
    const int dx = x - ia.press_x, dy = y - ia.press_y;
    // Small movements during a click do not start a move. Once ia.dragging is set the distance no
    // longer counts, so the selection can be brought back close to where it began.
    const bool far = std::abs(dx) > SEM_DRAG_THRESHOLD || std::abs(dy) > SEM_DRAG_THRESHOLD;
    if (t == SEM_TOOL_POINTER) {
        if (!button) return;
        // The rectangle is first collapsed onto the press point; only the branch that draws a
        // selection rectangle stretches it again, so none is left over beside a move or a scaling.
        sem_feedback(v, ia.press_x, ia.press_y, ia.press_x, ia.press_y);
        sem_invalidate(v);
        if (ia.handle >= 0) {
            ia.dragging = true;
        } else if (ia.conn_point >= 0) {
            sem_track_connection_point(v);
        } else if (v->selection.empty() || (!ia.dragging && shift)) {
            sem_feedback(v, ia.press_x, ia.press_y, x, y);
        } else if ((ia.dragging || far) && sem_selection_movable(v)) {
            sem_start_move(v);
        }
    } else if (sem_is_node_tool(t) || sem_is_model_tool(t)) {
        if (!button) {
            if (sem_is_node_tool(t)) sem_invalidate(v);
            return;
        }
        sem_feedback(v, ia.press_x, ia.press_y, ia.press_x, ia.press_y);
        if (ia.handle >= 0) {
            ia.dragging = true;
            sem_invalidate(v);
        } else if (!v->selection.empty() && (ia.dragging || far)) {
            sem_start_move(v);
        } else {
            // With nothing to move, the drag spans a rectangle from the press point, the same two
            // points that the release passes to gui_sem_signal_add for a node tool.
            sem_feedback(v, ia.press_x, ia.press_y, x, y);
            sem_invalidate(v);
        }
    } else if (sem_is_conn_tool(t)) {
        if (!button) {
            const int o = outside ? -1 : gui_sem_object_at(v, x, y);
            const bool on_point = sem_connection_point_at(v, x, y) >= 0;
            const int hover = sem_is_node(gui_sem_object(v, o)) ? o : -1;
            ia.cursor = on_point ? SEM_CURSOR_CONNECTION : hover >= 0 ? SEM_CURSOR_CROSS : SEM_CURSOR_ARROW;
            // The view is repainted only when the node under the pointer changes, not for each
            // movement over the same one.
            if (hover != ia.hover_node) {
                ia.hover_node = hover;
                sem_invalidate(v);
            }
            return;
        }
        if (ia.conn_point >= 0) {
            sem_track_connection_point(v);
            return;
        }
        // The lock comes before the search, so under Shift the end node is the one at the
        // straightened line's end, which need not be under the pointer.
        if (shift) sem_hv(ia.press_x, ia.press_y, &ia.cur_x, &ia.cur_y);
        const int o = gui_sem_object_at(v, ia.cur_x, ia.cur_y);
        ia.end_node = sem_is_node(gui_sem_object(v, o)) ? o : -1;
        ia.cursor = ia.end_node >= 0 ? SEM_CURSOR_CROSS : SEM_CURSOR_ARROW;
        sem_feedback(v, ia.press_x, ia.press_y, ia.cur_x, ia.cur_y);
        sem_invalidate(v);
    }
}

// Ends a drag by sending at most one kind of signal, chosen in the order of gui_sem_press: handle,
// connection point, move, and only then what the tool itself does. The diagram's objects are not
// changed here; that is left to whoever receives the signal.
void gui_sem_release(sem_view_model* v, int x, int y, bool shift, bool control)
{
    if (!v || !v->rec) return;
    sem_interaction& ia = v->ia;
    if (!ia.button_down) return;
    ia.button_down = false;
    ia.autoscroll = false;
    sem_into_canvas(v, &x, &y);
    const int t = v->tool;
    const sem_canvas& c = v->canvas;
    if (ia.handle >= 0 && sem_uses_box(t)) {
        // Control scales about the centre. The change has to precede both sem_scaled_rect and
        // sem_anchor_point, which must agree on the fixed point.
        if (control) ia.handle = 0;
        // Copied before v->sel_rect is emptied, because the anchor and the factors are measured
        // from the old box. A width going from 100 to 120 is sent as 1.2.
        const sem_rect old = v->sel_rect;
        const sem_rect n = sem_scaled_rect(old, x - ia.press_x, y - ia.press_y, ia.handle, shift);
        v->sel_rect = {0, 0, 0, 0};
        double ax, ay;
        sem_anchor_point(old, ia.handle, &ax, &ay);
        const double ow = old.r - old.l, oh = old.b - old.t;
        if (ow > 0 && oh > 0)
            gui_sem_signal_scale(v, ia.handle, c.xextent ? sem_px_to_dev_x(c, (int)ax) : 0,
                                 sem_px_to_dev_y(c, (int)ay), (n.r - n.l) / ow, (n.b - n.t) / oh);
    } else if (ia.conn_point >= 0 && (t == SEM_TOOL_POINTER || sem_is_conn_tool(t))) {
        const gr_sem_object* o = sem_selected_connection(v);
        int sx, sy;
        if (o && shift && sem_snapped(v, x, y, &sx, &sy)) x = sx, y = sy;
        int end;
        const int node = o ? sem_grabbed_end_node(v, o, &end) : -1;
        int ax, ay;
        double ang;
        int xs[4], ys[4];
        if (o && o->kind == SEM_OBJ_CURVE && ia.conn_point == 1 &&
            sem_connection_points(v, o, xs, ys) == 4) {
            // the moved control point next to the start, in device units
            xs[1] = x;
            ys[1] = y;
            double dx[4], dy[4];
            for (int i = 0; i < 4; i++) {
                dx[i] = sem_px_to_dev_x(c, xs[i]);
                dy[i] = sem_px_to_dev_y(c, ys[i]);
            }
            gui_sem_signal_edit_bezier(v, dx, dy);
        } else if (o && end >= 0 && sem_attachment_point(v, node, x, y, &ax, &ay, &ang)) {
            // Only the angle is sent, not the pixel position. After snapping it is the direction
            // of the snapped point, since x and y were replaced above.
            gui_sem_signal_move_endpoint(v, end, ang);
        }
    } else if (ia.dragging && sem_uses_box(t)) {
        if (shift) sem_hv(ia.press_x, ia.press_y, &x, &y);
        sem_limited_move(v, &x, &y);
        // The vertical length is taken the other way round, so a move up by 12 pixels is sent as a
        // positive length.
        gui_sem_signal_moved_by(v, sem_px_to_dev_len(c, x - ia.press_x),
                                sem_px_to_dev_len(c, ia.press_y - y));
    } else if (t == SEM_TOOL_POINTER) {
        sem_release_pointer_select(v, x, y, shift);
    } else if (sem_is_node_tool(t)) {
        gui_sem_signal_add(v, ia.press_x, ia.press_y, x, y, -1, -1);
    } else if (sem_is_model_tool(t)) {
        gui_sem_signal_add_composite(v, x, y);
    } else if (sem_is_conn_tool(t)) {
        // Both ends must be nodes and must differ, so a drag that returns to its own node sends
        // nothing. The end node is the one found by the last gui_sem_move.
        if (ia.start_node >= 0 && ia.end_node >= 0 && ia.start_node != ia.end_node) {
            // The path runs from the press point to the release point; Shift
            // makes it horizontal or vertical and moves its ends onto the
            // outlines of the two nodes.
            int sx = ia.press_x, sy = ia.press_y, ex = x, ey = y, cx, cy;
            if (shift) {
                sem_hv(ia.press_x, ia.press_y, &x, &y);
                ex = x, ey = y;
                // The line begins at the press on the start node, so its last crossing is where it
                // leaves that outline; for the end node the first crossing is where it arrives.
                // Without a crossing the end keeps its own position.
                if (sem_segment_cross(v, ia.start_node, ia.press_x, ia.press_y, x, y, true, &cx, &cy))
                    sx = cx, sy = cy;
                if (sem_segment_cross(v, ia.end_node, ia.press_x, ia.press_y, x, y, false, &cx, &cy))
                    ex = cx, ey = cy;
            }
            gui_sem_signal_add(v, sx, sy, ex, ey, ia.start_node, ia.end_node);
        }
    } else if (t == SEM_TOOL_TEXT) {
        if (g_sem_hooks.open_text_dialog)
            g_sem_hooks.open_text_dialog(v->rec, false, (int)sem_px_to_dev_x(c, x), (int)sem_px_to_dev_y(c, y));
    }
    // The drag state is cleared only now because the branches above read it.
    ia.feedback = false;
    ia.dragging = false;
    ia.conn_point = -1;
    ia.start_node = ia.end_node = ia.hover_node = -1;
    ia.shift = ia.control = false;
    ia.cursor = gui_sem_cursor_at(v, x, y);
    sem_invalidate(v);
}

void gui_sem_double_click(sem_view_model* v)
{
    if (!v || !v->rec || v->tool != SEM_TOOL_POINTER) return;
    v->ia.autoscroll = false;
    gui_sem_signal(sem_diagram_id(v->rec), "SelectionsDlg", "", "");
}

// A drag goes on outside the window, so nothing happens while the button is down. Otherwise a move
// to (-1, -1) gives the arrow cursor and lets the connection tools find no node under the pointer.
void gui_sem_leave(sem_view_model* v)
{
    if (!v || !v->rec || v->ia.button_down) return;
    gui_sem_move(v, -1, -1, v->ia.shift, v->ia.control, false);
}

// Turns an arrow key into a drag of one pixel, or ten with Shift, and hands it to gui_sem_release,
// so the canvas limits and the signal are those of the mouse. False means that the key was not
// used.
bool gui_sem_key(sem_view_model* v, int key, bool shift, bool control)
{
    if (!v || !v->rec || v->selection.empty()) return false;
    sem_update_selection_rect(v);
    const sem_rect& s = v->sel_rect;
    // A selection of connections alone has no box, since only nodes count in it, and the key is
    // then left to others.
    if (s.r - s.l == 0 || s.b - s.t == 0) return false;
    const int step = shift ? 10 : 1;
    int dx = 0, dy = 0;
    switch (key) {
    case SEM_KEY_LEFT: dx = -step; break;
    case SEM_KEY_RIGHT: dx = step; break;
    case SEM_KEY_UP: dy = -step; break;
    case SEM_KEY_DOWN: dy = step; break;
    default: return false;
    }
    sem_interaction& ia = v->ia;
    ia.press_x = s.l + (s.r - s.l) / 2;
    ia.press_y = s.t + (s.b - s.t) / 2;
    // Without a handle or connection point, and with dragging set, the release takes its move
    // branch; button_down is needed because it ignores a release without a press.
    ia.handle = ia.conn_point = -1;
    ia.dragging = true;
    ia.button_down = true;
    gui_sem_release(v, ia.press_x + dx, ia.press_y + dy, shift, control);
    return true;
}

// Takes the pointer as it is, not clamped, since only a position outside the client area asks for
// scrolling. Each call scrolls by at most one line in each direction.
bool gui_sem_autoscroll(sem_view_model* v, int raw_x, int raw_y)
{
    if (!v || !v->ia.button_down) return false;
    sem_canvas& c = v->canvas;
    bool moved = false;
    auto line = [&](int bar, int request) {
        const int before = c.pos[bar];
        gui_sem_scroll(&c, bar, request, 0);
        // The distance really scrolled is measured, as it may be zero. Going from 100 to 110 moves
        // the press point 10 pixels back.
        const int d = c.pos[bar] - before;
        if (!d) return;
        // the press point stays on the same point of the canvas
        if (bar == SEM_BAR_HORZ) v->ia.press_x -= d;
        else v->ia.press_y -= d;
        moved = true;
    };
    if (raw_x >= c.client_w) line(SEM_BAR_HORZ, SEM_SCROLL_LINE_DOWN);
    else if (raw_x < 0) line(SEM_BAR_HORZ, SEM_SCROLL_LINE_UP);
    if (raw_y >= c.client_h) line(SEM_BAR_VERT, SEM_SCROLL_LINE_DOWN);
    else if (raw_y < 0) line(SEM_BAR_VERT, SEM_SCROLL_LINE_UP);
    if (moved) v->rebuild = true;
    return moved;
}

int gui_sem_cursor_at(sem_view_model* v, int x, int y)
{
    if (x < 0 || y < 0) return SEM_CURSOR_ARROW;
    const int t = v->tool;
    if (t == SEM_TOOL_ZOOM || t == SEM_TOOL_MOVE) return SEM_CURSOR_ARROW;
    if (t == SEM_TOOL_TEXT) return SEM_CURSOR_IBEAM;
    // With these tools gui_sem_move works out the cursor itself, and this returns the one it
    // stored last.
    if (sem_is_conn_tool(t)) return v->ia.cursor;
    // The tests run in the order of gui_sem_press, so that the cursor shows what a press at this
    // point would grab.
    if (sem_handles_shown(v))
        if (const int h = sem_handle_at(v->sel_rect, x, y)) return sem_handle_cursor(h);
    if (sem_connection_point_at(v, x, y) >= 0) return SEM_CURSOR_CONNECTION;
    const int o = gui_sem_object_at(v, x, y);
    if (o >= 0 && sem_selected(v, o) && sem_selection_movable(v)) return SEM_CURSOR_MOVE;
    if (o >= 0 && !sem_selected(v, o) && !v->selection.empty()) return SEM_CURSOR_ARROW;
    return t == SEM_TOOL_POINTER ? SEM_CURSOR_ARROW : SEM_CURSOR_CROSS;
}
