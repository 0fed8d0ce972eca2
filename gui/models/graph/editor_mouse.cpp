// Mouse and keyboard interaction of a graph view in edit mode.
#include "gui/models/graph/editor_mouse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/editor/ge_frame.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/graph/editor_calls.h"

namespace {

// Turns mouse and arrow-key input in a graph view into clicks and releases sent to the graph
// object, and keeps the cursor and drag overlay that the view draws. A press stores its point in
// the view state, moves compare against it, and the release sends the final point. The record
// holds the selection extent, tool mode and dragging flag; the view state holds capture, grabbed
// corner and overlay. Arrow keys imitate the same sequence, with the selection's centre as the
// press point.
int client_w(const graph_device_context* w) { return w->rect_r - w->rect_l; }
int client_h(const graph_device_context* w) { return w->rect_b - w->rect_t; }

// Works in window pixels with the edges included; without a valid extent no point is inside.
bool inside_selection(const graph_device_context* w, ge_point p)
{
    if (!w->ge_extent_valid) return false;
    int l, t, r, b;
    ge_selection_box(w, &l, &t, &r, &b);
    return p.x >= l && p.x <= r && p.y >= t && p.y <= b;
}

// Reports a left click at once, telling the frame where the pointer is (in
// device units) so that the graph object can pick the nearer extent corner;
// a corner picked in answer becomes the grabbed corner.
void report_click(ge_view_state* v, graph_device_context* w, ge_point p)
{
    if (ge_frame* f = ge_frame_of(w)) {
        // The pointer place must be set and picked cleared before the click is sent, since the
        // answer is read right after it. An old pick would otherwise be taken for a new one.
        f->mouse_x = (int)gr_window_to_device_x(w, p.x);
        f->mouse_y = (int)gr_window_to_device(w, p.y);
        f->picked = 0;
    }
    gedi_send_left_click_at(p.x, p.y, w);
    if (ge_frame* f = ge_frame_of(w)) {
        // grabbed is 1 for the extent's first corner and 2 for the other; ge_limit_point and
        // ge_mouse_up treat a grabbed corner differently from a whole object.
        if (f->picked)
            v->grabbed = (f->picked_x == w->ge_extent[0] && f->picked_y == w->ge_extent[1]) ? 1 : 2;
    }
}

void ask_repaint(ge_view_state* v) { v->repaints++; }

void set_cursor(ge_view_state* v, int shape, bool repaint_on_change)
{
    if (v->cursor != shape && repaint_on_change) ask_repaint(v);
    v->cursor = shape;
}

int drag_shape(int dragable)
{
    return dragable == 2 ? GE_SHAPE_WE : dragable == 3 ? GE_SHAPE_NS : GE_SHAPE_MOVE;
}

void segment_ends(const graph_device_context* w, ge_point* a, ge_point* b)
{
    a->x = gr_device_to_window_x(w, w->ge_extent[0]);
    a->y = gr_device_to_window_y(w, w->ge_extent[1]);
    b->x = gr_device_to_window_x(w, w->ge_extent[2]);
    b->y = gr_device_to_window_y(w, w->ge_extent[3]);
}

// Picks the cursor for a pointer at rest over the selection. Codes 1, 10 and 17 are tested along
// the line between the extent's ends, code 8 over its whole box; code 17 shows an arrow unless
// ge_dragable names a direction.
int hover_shape(const graph_device_context* w, ge_point p)
{
    ge_point a, b;
    segment_ends(w, &a, &b);
    switch (w->ge_extent_code) {
    case 1:
    case 10:
        if (ge_on_segment(p, a, b)) return GE_SHAPE_MOVE;
        break;
    case 8:
        if (inside_selection(w, p)) return GE_SHAPE_MOVE;
        break;
    case 17:
        if (ge_on_segment(p, a, b)) {
            if (w->ge_dragable == 2) return GE_SHAPE_WE;
            if (w->ge_dragable == 3) return GE_SHAPE_NS;
        }
        break;
    default:
        break;
    }
    return GE_SHAPE_ARROW;
}

ge_point clamp_client(const graph_device_context* w, ge_point p)
{
    // The inner max keeps the upper bound from falling below 0, because std::clamp requires
    // ordered bounds. The far edge itself is allowed.
    p.x = std::clamp(p.x, 0, std::max(0, client_w(w)));
    p.y = std::clamp(p.y, 0, std::max(0, client_h(w)));
    return p;
}

}  // namespace

// Puts back the defaults of all fields, the repaint counter included.
void ge_view_reset(ge_view_state* v) { *v = ge_view_state{}; }

void ge_constrain(ge_point* p, ge_point anchor, bool eight_way)
{
    const int dx = anchor.x - p->x, dy = anchor.y - p->y;
    const int adx = std::abs(dx), ady = std::abs(dy);
    if (!eight_way) {
        // Keeps the longer direction and flattens the other; a tie stays horizontal. With the
        // anchor at (100,100), the point (130,110) becomes (130,100).
        if (adx < ady) p->x = anchor.x;
        else p->y = anchor.y;
        return;
    }
    if (adx < ady / 4) {
        p->x = anchor.x;
    } else if (ady < adx / 4) {
        p->y = anchor.y;
    } else {
        // The sign keeps the diagonal in the pointer's quadrant, and the longer side sets its
        // length: from (100,100), (130,120) becomes (130,130) and (130,80) becomes (130,70). The
        // product is taken in long long so that it cannot overflow int.
        const int e = ((long long)dx * dy < 0) ? 1 : -1;
        if (adx >= ady) p->y = anchor.y + e * dx;
        else p->x = anchor.x + e * dy;
    }
}

// Sorts the converted corners, since the extent's ends may lie in either order on each axis.
void ge_selection_box(const graph_device_context* w, int* l, int* t, int* r, int* b)
{
    const int x0 = gr_device_to_window_x(w, w->ge_extent[0]);
    const int y0 = gr_device_to_window_y(w, w->ge_extent[1]);
    const int x1 = gr_device_to_window_x(w, w->ge_extent[2]);
    const int y1 = gr_device_to_window_y(w, w->ge_extent[3]);
    *l = std::min(x0, x1);
    *r = std::max(x0, x1);
    *t = std::min(y0, y1);
    *b = std::max(y0, y1);
}

bool ge_on_segment(ge_point p, ge_point a, ge_point b)
{
    if (p.x < std::min(a.x, b.x) || p.x > std::max(a.x, b.x)) return false;
    if (p.y < std::min(a.y, b.y) || p.y > std::max(a.y, b.y)) return false;
    if (a.y == b.y) return p.y == a.y;
    // Vertical segments must leave here, before the slope divides by the difference in x.
    if (a.x == b.x) return p.x == a.x;
    const double s = (double)(a.y - b.y) / (double)(a.x - b.x);
    if (s > 1) {
        const double x = a.x + (p.y - a.y) / s;
        return p.x == (int)std::floor(x) || p.x == (int)std::ceil(x);
    }
    const double y = a.y + s * (p.x - a.x);
    // Accepts the pixels on both sides of the exact height. On the segment from (0,0) to (10,5), x
    // = 3 gives 1.5, so y = 1 and y = 2 both hit.
    return p.y == (int)std::floor(y) || p.y == (int)std::ceil(y);
}

ge_point ge_limit_point(const ge_view_state* v, const graph_device_context* w, ge_point p)
{
    p = clamp_client(w, p);
    if (w->ge_mode != 1 || v->grabbed || !w->ge_extent_valid) return p;
    // A whole object moves: keep its moved box inside the client area.
    int l, t, r, b;
    ge_selection_box(w, &l, &t, &r, &b);
    int dx = p.x - v->down.x, dy = p.y - v->down.y;
    // The move is limited, not the pointer, so the box keeps its offset from the press point. With
    // a client width of 400, a box from 50 to 120 and a press at 60, a pointer at 390 asks for 330
    // but gets 280, giving x = 340.
    dx = std::max(dx, -l);
    dx = std::min(dx, client_w(w) - r);
    dy = std::max(dy, -t);
    dy = std::min(dy, client_h(w) - b);
    p.x = v->down.x + dx;
    p.y = v->down.y + dy;
    return p;
}

void ge_mouse_down(ge_view_state* v, graph_device_context* w, int editing, ge_point p, int shift)
{
    if (!w || !editing) return;
    w->ge_dragging = 0;
    v->grabbed = 0;
    if (p.x < 0 || p.y < 0 || p.x > client_w(w) || p.y > client_h(w)) {
        // Marks the press as outside, so the matching release sends nothing.
        v->down_inside = 0;
        return;
    }
    v->down_inside = 1;
    v->button_down = 1;
    if (w->ge_mode == 1 || w->ge_mode == 3) {
        v->constrained = shift ? 1 : 0;
        v->drag_timer = GE_DRAG_TIMER_ID;
    }
    v->down = p;
    v->captured = 1;
    // A press inside the selection is held back, as it may start a drag; ge_mouse_move reports it
    // once the drag begins, or ge_mouse_up if none does. Elsewhere the click goes out at once.
    if (inside_selection(w, p)) {
        v->click_in_sel = 1;
    } else {
        v->click_in_sel = 0;
        report_click(v, w, p);
    }
}

void ge_mouse_move(ge_view_state* v, graph_device_context* w, int editing, ge_point p, int shift)
{
    if (!w) return;
    if (!v->captured) {
        p = clamp_client(w, p);
        // Without capture only the cursor follows the pointer; nothing is sent.
        if (editing && w->ge_dragable && w->ge_mode == 1) v->cursor = hover_shape(w, p);
        return;
    }
    p = ge_limit_point(v, w, p);
    if (!w->ge_dragging) {
        const double dist = std::hypot((double)(p.x - v->down.x), (double)(p.y - v->down.y));
        // Once the threshold is passed the drag stays on, even if the pointer returns to the press
        // point.
        if (dist >= GE_DRAG_THRESHOLD) {
            w->ge_dragging = 1;
            if (v->click_in_sel) {
                v->click_in_sel = 0;
                // The held-back click goes out at the press point, not the present one. Drawing
                // waits for the next move.
                report_click(v, w, v->down);
                return;
            }
        }
    }
    switch (w->ge_mode) {
    case 1:
        if (!w->ge_dragable) {
            v->cursor = GE_SHAPE_ARROW;
            ask_repaint(v);
            break;
        }
        set_cursor(v, drag_shape(w->ge_dragable), true);
        if (w->ge_dragging) {
            if (shift) ge_constrain(&p, v->down, false);
            v->drag = p;
            v->drag_shift = shift ? 1 : 0;
            v->overlay = GE_OVERLAY_DRAG;
            ask_repaint(v);
        }
        break;
    case 2:
        v->cursor = GE_SHAPE_MOVE;
        v->drag = p;
        v->overlay = GE_OVERLAY_CELL;
        ask_repaint(v);
        break;
    case 3:
        if (shift) ge_constrain(&p, v->down, true);
        v->drag = p;
        v->overlay = GE_OVERLAY_LINE;
        ask_repaint(v);
        break;
    default:
        break;
    }
}

void ge_mouse_up(ge_view_state* v, graph_device_context* w, int editing, ge_point p, int shift)
{
    if (!w || !editing) return;
    if (!v->down_inside) {
        v->captured = 0;
        return;
    }
    if (!v->button_down) return;
    v->button_down = 0;
    v->drag_timer = 0;
    if (!v->captured) {
        ge_capture_lost(v, w, p);
        return;
    }
    // Must run before grabbed is cleared below, because a grabbed corner is limited by the pointer
    // and a whole object by its box.
    p = ge_limit_point(v, w, p);
    v->current = p;
    v->captured = 0;
    if (shift) {
        // A grabbed corner follows one axis only; otherwise line mode also allows diagonals.
        if (v->grabbed) ge_constrain(&v->current, v->down, false);
        else ge_constrain(&v->current, v->down, w->ge_mode == 3);
    }
    v->grabbed = 0;
    v->overlay = GE_OVERLAY_NONE;
    // A drag ends at the limited, possibly constrained point. A held-back click is sent now as a
    // plain click. Otherwise the click went out on the press, and its release repeats the press
    // point.
    if (w->ge_dragging) {
        gedi_send_button_up(w, v->current.x, v->current.y, 0);
        w->ge_dragging = 0;
    } else if (v->click_in_sel) {
        v->click_in_sel = 0;
        report_click(v, w, v->down);
    } else {
        gedi_send_button_up(w, v->down.x, v->down.y, 0);
    }
    ask_repaint(v);
}

// Ends the drag at p as given, without limiting or constraining it, and takes down the overlay.
void ge_capture_lost(ge_view_state* v, graph_device_context* w, ge_point p)
{
    if (!w) return;
    v->captured = 0;
    v->grabbed = 0;
    v->overlay = GE_OVERLAY_NONE;
    gedi_send_button_up(w, p.x, p.y, 0);
    w->ge_dragging = 0;
}

void ge_double_click(ge_view_state* v, graph_device_context* w, int editing)
{
    if (!w || !editing) return;
    v->drag_timer = 0;
    if (w->ge_mode == 1) gedi_send_double_click(w);
}

bool ge_key_move(ge_view_state* v, graph_device_context* w, int key, int shift)
{
    if (!w || !w->ge_dragable || !w->ge_extent_valid) return false;
    const int step = shift ? GE_KEY_STEP_SHIFT : GE_KEY_STEP;
    // Only the first key press sets the start point: a box from 100 to 200 by 50 to 90 starts at
    // (150,70). Later presses add their steps to current until the release.
    if (!w->ge_dragging) {
        int l, t, r, b;
        ge_selection_box(w, &l, &t, &r, &b);
        v->down = ge_point{(l + r) / 2, (t + b) / 2};
        v->current = v->down;
        v->grabbed = 0;
    }
    switch (key) {
    case GE_KEY_LEFT: v->current.x -= step; break;
    case GE_KEY_RIGHT: v->current.x += step; break;
    case GE_KEY_UP: v->current.y -= step; break;
    case GE_KEY_DOWN: v->current.y += step; break;
    default: return false;
    }
    v->current = ge_limit_point(v, w, v->current);
    // Every step reports the click at the unchanged start point, so the total distance is the gap
    // between down and current.
    report_click(v, w, v->down);
    w->ge_dragging = 1;
    v->drag = v->current;
    v->drag_shift = 0;
    v->overlay = GE_OVERLAY_DRAG;
    ask_repaint(v);
    return true;
}

bool ge_key_release(ge_view_state* v, graph_device_context* w)
{
    if (!w || !w->ge_dragable || !w->ge_dragging) return false;
    // Sent with run_now set, unlike the mouse releases, which pass 0.
    gedi_send_button_up(w, v->current.x, v->current.y, 1);
    w->ge_dragging = 0;
    v->overlay = GE_OVERLAY_NONE;
    ask_repaint(v);
    return true;
}

bool ge_drag_timer_tick(ge_view_state* v, graph_device_context* w, int editing, ge_point p,
                        int shift)
{
    if (!w || !v->drag_timer) return false;
    // Acts only when Shift has changed since the last tick or press; replaying the move then
    // redraws the constraint while the pointer stands still.
    if ((shift ? 1 : 0) == v->constrained) return false;
    v->constrained = shift ? 1 : 0;
    ge_mouse_move(v, w, editing, p, shift);
    return true;
}

// Grid mode, 2, keeps the arrow here; its move shape comes from ge_mouse_move once the button is
// down.
int ge_tool_cursor(int mode, int editing)
{
    if (!editing) return GE_SHAPE_ARROW;
    if (mode == 3 || mode == 6) return GE_SHAPE_CROSS;
    if (mode == 4) return GE_SHAPE_IBEAM;
    return GE_SHAPE_ARROW;
}
