// Objects, selection and hit tests of the SEM Builder view.
#include "gui/models/sem/sem_hit.h"

#include <algorithm>
#include <new>

#include "graphics/editor/ge_frame.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "gui/models/sem/sem_signal.h"
#include "kernel/base/frontend/bridge.h"

namespace {

// The vector is built on first use, so it is ready whatever order the program's static objects
// start in. It lists the models; gui_sem_model_new adds each one and gui_sem_model_free removes it
// before deleting it.
std::vector<sem_view_model*>& sem_registry()
{
    static std::vector<sem_view_model*> views;
    return views;
}

bool sem_rect_empty(const sem_rect& r) { return r.l >= r.r || r.t >= r.b; }

// Copies the view's selection and object count into the record's editor frame;
// sem_selection_from_frame is the way back. A record without such a frame is passed over.
void sem_frame_mirror(sem_view_model* v)
{
    if (ge_frame* f = ge_frame_of(v->rec)) {
        f->selection.assign(v->selection.begin(), v->selection.end());
        f->object_count = (int)v->objects.size();
    }
}

}  // namespace

sem_view_model* gui_sem_model_new(graph_device_context* rec)
{
    auto* v = new (std::nothrow) sem_view_model{};
    if (!v) return nullptr;
    v->rec = rec;
    v->tool = SEM_TOOL_POINTER;
    v->rebuild = true;
    v->sel_rect = {0, 0, 0, 0};
    // These fields need -1 for "none", because 0 is a real value for each: handle 0 scales about
    // the centre, connection point 0 is the start, and object 0 is the first of the picture.
    v->ia.handle = v->ia.conn_point = -1;
    v->ia.start_node = v->ia.end_node = v->ia.hover_node = -1;
    sem_canvas_init(&v->canvas, rec ? rec->st.width : 6, rec ? rec->st.height : 4,
                    rec ? rec->st.xextent : 1, rec ? rec->st.yextent : 1);
    sem_registry().push_back(v);
    return v;
}

void gui_sem_model_free(sem_view_model* v)
{
    if (!v) return;
    auto& r = sem_registry();
    // Unregistering comes before the delete, or gui_sem_model_of could hand out a pointer to the
    // freed model.
    r.erase(std::remove(r.begin(), r.end(), v), r.end());
    delete v;
}

sem_view_model* gui_sem_model_of(const graph_device_context* rec)
{
    if (!rec) return nullptr;
    for (sem_view_model* v : sem_registry())
        if (v->rec == rec) return v;
    return nullptr;
}

// Keeps an object's index equal to its number while the numbers arrive in sequence. With five
// objects held, number 0 empties the list first, and number 3 keeps 0 to 2 and lands at index 3.
void gui_sem_add_object(graph_device_context* rec, const gr_sem_object* obj)
{
    sem_view_model* v = gui_sem_model_of(rec);
    if (!v || !obj) return;
    // objects are numbered from 0 at every begin of the picture: a number
    // already held starts the list again
    if (obj->id >= 0 && obj->id < (int)v->objects.size()) v->objects.resize(obj->id);
    v->objects.push_back(*obj);
    if (ge_frame* f = ge_frame_of(rec)) f->object_count = (int)v->objects.size();
}

// The selection stays as it is, so until the picture is drawn again its numbers may name no object
// and gui_sem_object answers null for them.
void gui_sem_clear_objects(sem_view_model* v)
{
    v->objects.clear();
}

const gr_sem_object* gui_sem_object(const sem_view_model* v, int number)
{
    if (!v || number < 0 || number >= (int)v->objects.size()) return nullptr;
    // The pointer leads into the vector, so it must not be kept across an add or a clear.
    return &v->objects[number];
}

bool sem_is_node(const gr_sem_object* o)
{
    return o && o->kind != SEM_OBJ_LINE && o->kind != SEM_OBJ_CURVE;
}

bool sem_is_connection(const gr_sem_object* o)
{
    return o && (o->kind == SEM_OBJ_LINE || o->kind == SEM_OBJ_CURVE);
}

const gr_sem_object* gui_sem_single_selected(const sem_view_model* v)
{
    if (v->objects.empty() || v->selection.size() != 1) return nullptr;
    return gui_sem_object(v, *v->selection.begin());
}

void gui_sem_set_selection(sem_view_model* v, const std::set<int>& sel)
{
    // The box belonged to the old selection. It stays empty until sem_update_selection_rect
    // computes it again, which a press or an arrow key does before using it.
    v->sel_rect = {0, 0, 0, 0};
    v->selection = sel;
    sem_frame_mirror(v);
    v->invalidations++;
}

void gui_sem_deselect(sem_view_model* v, bool tell)
{
    if (tell && !v->selection.empty()) gui_sem_signal_select_id(v, "");
    gui_sem_set_selection(v, {});
}

bool gui_sem_many_nodes_selected(const sem_view_model* v)
{
    int nodes = 0;
    for (int n : v->selection) {
        const gr_sem_object* o = gui_sem_object(v, n);
        // A number that names no object counts as a node. A rectangle and a line together give 1
        // and so false; a rectangle and an unknown number give 2 and so true.
        if (!o || sem_is_node(o)) nodes++;
    }
    return nodes > 1;
}

bool sem_selection_from_frame(sem_view_model* v)
{
    ge_frame* f = v->rec ? ge_frame_of(v->rec) : nullptr;
    if (!f) return false;
    // Comparing as sets makes the order and any repeats in the frame's list irrelevant. Nothing is
    // mirrored back, since the frame is the source here, and the caller decides on a repaint from
    // the result.
    const std::set<int> theirs(f->selection.begin(), f->selection.end());
    if (theirs == v->selection) return false;
    v->selection = theirs;
    v->sel_rect = {0, 0, 0, 0};
    return true;
}

sem_rect sem_object_box(const sem_view_model* v, const gr_sem_object* o)
{
    if (o->extent.empty) return {0, 0, 0, 0};
    const int dx = v->canvas.rect.l, dy = v->canvas.rect.t;
    // The extent includes its last pixel while a sem_rect ends one past it, hence the + 1. An
    // extent from 10 to 19 on a canvas whose left is 5 becomes 15 to 25, ten pixels wide.
    return {o->extent.l + dx, o->extent.t + dy, o->extent.r + 1 + dx, o->extent.b + 1 + dy};
}

void sem_update_selection_rect(sem_view_model* v)
{
    sem_rect u{0, 0, 0, 0};
    for (int n : v->selection) {
        const gr_sem_object* o = gui_sem_object(v, n);
        if (!o || !sem_is_node(o) || o->extent.empty) continue;
        const sem_rect b = sem_object_box(v, o);
        // The first box replaces the empty union instead of being merged with it, which would
        // stretch the result to the point (0, 0).
        if (sem_rect_empty(u)) u = b;
        else u = {std::min(u.l, b.l), std::min(u.t, b.t), std::max(u.r, b.r), std::max(u.b, b.b)};
    }
    v->sel_rect = u;
}

// Works from the topmost object down. An object wholly inside the rectangle is a hit by its extent
// alone; one that only overlaps it is drawn alone into a raster of the rectangle's size and hits
// when it leaves a nonzero pixel there.
std::set<int> gui_sem_objects_in_rect(sem_view_model* v, sem_rect q)
{
    std::set<int> hits;
    if (q.l > q.r) std::swap(q.l, q.r);
    if (q.t > q.b) std::swap(q.t, q.b);
    // a rectangle without area (a click, a drag along one axis) becomes a
    // square around the pointer and takes the topmost hit alone
    const bool point = q.l == q.r || q.t == q.b;
    if (point) {
        if (q.l == q.r) q.r++;
        if (q.t == q.b) q.b++;
        // A click at x = 50 has become 50 to 51 by now and ends as 49 to 52, which covers the
        // pixels 49, 50 and 51.
        q = {q.l - 1, q.t - 1, q.r + 1, q.b + 1};
    }
    if (!v->rec || v->objects.empty()) return hits;
    if (v->rec->list.mode == GL_MODE_UNAVAILABLE) {
        gui_beep();
        return hits;
    }
    // canvas pixels, as the renderer drew the objects
    const int cx = v->canvas.rect.l, cy = v->canvas.rect.t;
    const int ql = q.l - cx, qt = q.t - cy, qr = q.r - cx, qb = q.b - cy;  // qr, qb exclusive
    gr_raster bitmap;
    for (int i = (int)v->objects.size() - 1; i >= 0; i--) {
        const gr_sem_object& o = v->objects[i];
        if (o.extent.empty) continue;
        const gr_pixel_rect& e = o.extent;
        if (e.l >= ql && e.r < qr && e.t >= qt && e.b < qb) {
            hits.insert(i);
            if (point) break;
            continue;
        }
        const gr_pixel_rect& g = o.outer.empty ? o.extent : o.outer;
        const int ol = std::max(g.l, ql), ot = std::max(g.t, qt);
        const int orr = std::min(g.r + 1, qr), ob = std::min(g.b + 1, qb);
        if (ol >= orr || ot >= ob) continue;
        // The raster is made only when the first overlapping object needs it, then wiped for each
        // later one, so that pixels left by one object cannot count as a hit on the next.
        if (bitmap.w == 0) gr_raster_init(&bitmap, qr - ql, qb - qt, 0, 0, 0);
        else gr_raster_fill_rect(&bitmap, 0, 0, bitmap.w, bitmap.h, 0);
        if (gr_screen_draw_object(v->rec, o.offset, &o.state, GR_HIGHLIGHT_ERASE, &bitmap, ql, qt)) {
            gui_beep();
            return hits;
        }
        bool hit = false;
        // The scan covers just the overlap of the object's bounds with the rectangle. Its
        // coordinates are canvas pixels, so the raster's origin (ql, qt) is taken off.
        for (int y = ot; y < ob && !hit; y++)
            for (int x = ol; x < orr && !hit; x++) hit = gr_raster_get(&bitmap, x - ql, y - qt) != 0;
        if (hit) {
            hits.insert(i);
            if (point) break;
        }
    }
    return hits;
}

int gui_sem_object_at(sem_view_model* v, int x, int y)
{
    const std::set<int> h = gui_sem_objects_in_rect(v, {x, y, x, y});
    return h.empty() ? -1 : *h.begin();
}

sem_rect sem_handle_square(const sem_rect& b, int handle)
{
    // squares: 2 pixels either side of a left or top edge, 3 before and 1
    // after a right or bottom edge (which lie one past the box)
    const int mx = b.l + (b.r - b.l) / 2, my = b.t + (b.b - b.t) / 2;
    int x0 = 0, y0 = 0;
    // Handles are numbered row by row, the middle row having no centre: 1 2 3, then 4 5, then 6 7
    // 8. This switch picks the column and the next one the row.
    switch (handle) {
    case 1: case 4: case 6: x0 = b.l - 2; break;
    case 2: case 7: x0 = mx - 2; break;
    default: x0 = b.r - 3; break;
    }
    switch (handle) {
    case 1: case 2: case 3: y0 = b.t - 2; break;
    case 4: case 5: y0 = my - 2; break;
    default: y0 = b.b - 3; break;
    }
    return {x0, y0, x0 + 5, y0 + 5};
}

int sem_handle_at(const sem_rect& b, int x, int y)
{
    if (sem_rect_empty(b)) return 0;
    // In a small box the squares overlap and the lowest number wins.
    for (int h = 1; h <= 8; h++) {
        const sem_rect s = sem_handle_square(b, h);
        if (x >= s.l && x < s.r && y >= s.t && y < s.b) return h;
    }
    return 0;
}

int sem_connection_points(const sem_view_model* v, const gr_sem_object* o, int* xs, int* ys)
{
    if (!sem_is_connection(o) || !o->seg_set) return 0;
    const int dx = v->canvas.rect.l, dy = v->canvas.rect.t;
    int32_t b[8];
    // The call fills b with four x, y pairs and returns 0 on success. Otherwise the curve is
    // treated as a straight line between its ends. The caller's arrays need room for four points.
    if (o->kind == SEM_OBJ_CURVE && v->rec && gr_screen_object_bezier(v->rec, o, b) == 0) {
        for (int i = 0; i < 4; i++) {
            xs[i] = b[2 * i] + dx;
            ys[i] = b[2 * i + 1] + dy;
        }
        return 4;
    }
    xs[0] = o->seg[0] + dx;
    ys[0] = o->seg[1] + dy;
    xs[1] = o->seg[2] + dx;
    ys[1] = o->seg[3] + dy;
    return 2;
}

int sem_connection_point_at(const sem_view_model* v, int x, int y)
{
    const gr_sem_object* o = gui_sem_single_selected(v);
    int xs[4], ys[4];
    const int n = sem_connection_points(v, o, xs, ys);
    for (int i = 0; i < n; i++)
        if (x >= xs[i] - 3 && x <= xs[i] + 3 && y >= ys[i] - 3 && y <= ys[i] + 3) {
            // the second control point has no handle
            if (n == 4) return i == 2 ? -1 : i;
            // A curve known only by its two ends has its end at index 1. It is reported as 3, the
            // number an end of a curve has elsewhere, so that it is not taken for a control point.
            return i == 1 && o->kind == SEM_OBJ_CURVE ? 3 : i;
        }
    return -1;
}
