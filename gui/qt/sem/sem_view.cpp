// The SEM Builder's diagram view on Qt.
#include "gui/qt/sem/sem_view.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "gui/models/sem/sem_hooks.h"
#include "gui/models/sem/sem_signal.h"
#include "gui/qt/sem/sem_text_dialog.h"
#include "gui/qt/shell/time_notes.h"

namespace {

const QColor k_sem_window_bg(248, 248, 248);
const QColor k_sem_minor(230, 230, 255);
const QColor k_sem_major(191, 191, 255);
const QColor k_sem_blue(79, 128, 255);
const QColor k_sem_light_blue(175, 203, 255);
const QColor k_sem_green(0, 255, 0);

std::vector<SemView*>& sem_views()
{
    static std::vector<SemView*> views;
    return views;
}

// Grid lines into the white of the canvas raster, so that they lie under
// everything the diagram drew.
void sem_grid_into_raster(gr_raster* r, const sem_canvas& c)
{
    if (!r || r->w == 0) return;
    sem_canvas at0 = c;
    at0.rect = {0, 0, r->w, r->h};
    at0.client_w = r->w;
    at0.client_h = r->h;
    sem_grid_lines g;
    sem_grid_compute(at0, &g);
    const uint32_t white = 0xFFFFFF;
    auto vline = [&](int x, uint32_t rgb) {
        for (int y = 0; y < r->h; y++)
            if (gr_raster_get(r, x, y) == white) gr_raster_set(r, x, y, rgb);
    };
    auto hline = [&](int y, uint32_t rgb) {
        for (int x = 0; x < r->w; x++)
            if (gr_raster_get(r, x, y) == white) gr_raster_set(r, x, y, rgb);
    };
    const uint32_t minor = gr_rgb_pack(230, 230, 255), major = gr_rgb_pack(191, 191, 255);
    // the major lines first: a minor line where a major one runs is not drawn
    for (int x : g.major_x) vline(x, major);
    for (int y : g.major_y) hline(y, major);
    for (int x : g.minor_x) vline(x, minor);
    for (int y : g.minor_y) hline(y, minor);
}

Qt::CursorShape sem_qt_cursor(int c)
{
    switch (c) {
    case SEM_CURSOR_CROSS: return Qt::CrossCursor;
    case SEM_CURSOR_IBEAM: return Qt::IBeamCursor;
    case SEM_CURSOR_MOVE: return Qt::SizeAllCursor;
    case SEM_CURSOR_SIZE_NWSE: return Qt::SizeFDiagCursor;
    case SEM_CURSOR_SIZE_NS: return Qt::SizeVerCursor;
    case SEM_CURSOR_SIZE_NESW: return Qt::SizeBDiagCursor;
    case SEM_CURSOR_SIZE_WE: return Qt::SizeHorCursor;
    case SEM_CURSOR_CONNECTION: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

void sem_open_text_dialog(graph_device_context* rec, bool modify, int x, int y)
{
    SemView* v = gui_sem_find_view(rec);
    gui_sem_text_dialog(rec, modify, x, y, v);
}

}  // namespace

SemView::SemView(graph_device_context* rec, QWidget* parent) : QAbstractScrollArea(parent)
{
    model_ = gui_sem_model_new(rec);
    sem_views().push_back(this);
    setFrameShape(QFrame::NoFrame);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    autoscroll_.setInterval(SEM_AUTOSCROLL_MS);
    connect(&autoscroll_, &QTimer::timeout, this, &SemView::onAutoScroll);
    sem_refresh_watch(&changes_, [](void* self) { static_cast<SemView*>(self)->pictureChanged(); }, this);
}

SemView::~SemView()
{
    gui_notice_watch_stop(&changes_);
    auto& v = sem_views();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (model_->rec) gr_screen_set_canvas(model_->rec, 0, 0);
    gui_sem_model_free(model_);
}

void SemView::setTool(int tool)
{
    model_->tool = tool;
    model_->ia.cursor = gui_sem_cursor_at(model_, -1, -1);
    viewport()->update();
}

bool SemView::setZoom(int request)
{
    sem_canvas& c = model_->canvas;
    if (request == SEM_ZOOM_FIT) {
        // The fit is for the window without scroll bars: both are hidden
        // first, and the client is the whole area they would take.
        syncing_ = true;
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        syncing_ = false;
        const QSize whole = maximumViewportSize();
        c.client_w = whole.width();
        c.client_h = whole.height();
    } else {
        c.client_w = viewport()->width();
        c.client_h = viewport()->height();
    }
    if (gui_sem_set_zoom(&c, request)) {
        emit zoomShown(c.zoom);
        return false;
    }
    rebuild();
    return true;
}

void SemView::setGridShown(bool on)
{
    model_->canvas.show_grid = on;
    rebuild();
}

void SemView::pictureChanged()
{
    regrid_ = true;
    viewport()->update();
}

void SemView::rebuild()
{
    model_->rebuild = true;
    viewport()->update();
}

void SemView::selectionChanged()
{
    if (sem_selection_from_frame(model_)) model_->invalidations++;
    viewport()->update();
}

void SemView::viewCommand(int command)
{
    if (command == SEM_VIEW_CMD_COPY && model_->rec) gr_copy_clipboard(model_->rec, true);
}

void SemView::replay()
{
    graph_device_context* rec = model_->rec;
    sem_canvas& c = model_->canvas;
    c.width_in = rec->st.width > 0 ? rec->st.width : c.width_in;
    c.height_in = rec->st.height > 0 ? rec->st.height : c.height_in;
    c.xextent = rec->st.xextent > 0 ? rec->st.xextent : c.xextent;
    c.yextent = rec->st.yextent > 0 ? rec->st.yextent : c.yextent;
    // After a fit the canvas is laid out for the window without scroll bars.
    const QSize client = c.bars_hidden ? maximumViewportSize() : viewport()->size();
    sem_canvas_layout(&c, client.width(), client.height());
    gr_screen_set_canvas(rec, c.rect.r - c.rect.l, c.rect.b - c.rect.t);
    gui_sem_clear_objects(model_);
    gr_replay(rec, nullptr, nullptr);
    sem_grid_into_raster(rec->back, c);
    model_->rebuild = false;
    syncScrollBars();
    emit zoomShown(c.zoom);
}

void SemView::syncScrollBars()
{
    const sem_canvas& c = model_->canvas;
    syncing_ = true;
    int max, page;
    sem_scroll_range(c, SEM_BAR_HORZ, &max, &page);
    horizontalScrollBar()->setRange(0, std::max(0, max - page));
    horizontalScrollBar()->setPageStep(page);
    horizontalScrollBar()->setSingleStep(std::max(1, sem_scroll_line(c)));
    horizontalScrollBar()->setValue(c.pos[SEM_BAR_HORZ]);
    sem_scroll_range(c, SEM_BAR_VERT, &max, &page);
    verticalScrollBar()->setRange(0, std::max(0, max - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(std::max(1, sem_scroll_line(c)));
    verticalScrollBar()->setValue(c.pos[SEM_BAR_VERT]);
    syncing_ = false;
}

void SemView::scrollContentsBy(int, int)
{
    if (syncing_) return;
    sem_canvas& c = model_->canvas;
    c.pos[SEM_BAR_HORZ] = horizontalScrollBar()->value();
    c.pos[SEM_BAR_VERT] = verticalScrollBar()->value();
    gui_sem_apply_scroll(&c, SEM_BAR_HORZ);
    gui_sem_apply_scroll(&c, SEM_BAR_VERT);
    viewport()->update();
}

void SemView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    model_->rebuild = true;
}

void SemView::paintEvent(QPaintEvent*)
{
    graph_device_context* rec = model_->rec;
    QPainter p(viewport());
    if (!rec || !rec->graph_complete || viewport()->width() < 3 || viewport()->height() < 3) {
        // a picture still being drawn is shown once it is whole
        if (rec && !rec->graph_complete) QTimer::singleShot(50, viewport(), [this] { viewport()->update(); });
        return;
    }
    const bool canvas_changed =
        rec->back && (rec->back->w != model_->canvas.rect.r - model_->canvas.rect.l ||
                      rec->back->h != model_->canvas.rect.b - model_->canvas.rect.t);
    if (model_->rebuild || !rec->back || canvas_changed) replay();
    else if (regrid_) sem_grid_into_raster(rec->back, model_->canvas);
    regrid_ = false;
    if (sem_selection_from_frame(model_)) model_->invalidations++;
    const sem_canvas& c = model_->canvas;
    p.fillRect(viewport()->rect(), k_sem_window_bg);
    if (rec->back && rec->back->w > 0) {
        const QImage img(rec->back->px.data(), rec->back->w, rec->back->h, rec->back->w * 3,
                         QImage::Format_RGB888);
        p.drawImage(QPoint(c.rect.l, c.rect.t), img);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(c.rect.l - 1, c.rect.t - 1, c.rect.r - c.rect.l + 1, c.rect.b - c.rect.t + 1);
    drawOverlay(p);
    painted_invalidations_ = model_->invalidations;
}

void SemView::drawObjectAlone(QPainter& p, int number, int mode)
{
    const gr_sem_object* o = gui_sem_object(model_, number);
    if (!o || o->extent.empty) return;
    const gr_pixel_rect& g = o->outer.empty ? o->extent : o->outer;
    const int w = g.r - g.l + 1, h = g.b - g.t + 1;
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
    gr_raster r;
    gr_raster_init(&r, w, h, 0, 0, 0);
    if (gr_screen_draw_object(model_->rec, o->offset, &o->state, mode, &r, g.l, g.t)) {
        QApplication::beep();
        return;
    }
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint32_t v = gr_raster_get(&r, x, y);
            if (v) img.setPixel(x, y, 0xFF000000u | v);
        }
    p.drawImage(QPoint(g.l + model_->canvas.rect.l, g.t + model_->canvas.rect.t), img);
}

void SemView::drawSelectionBox(QPainter& p, const sem_rect& r, bool handles)
{
    if (r.l >= r.r || r.t >= r.b) return;
    p.setPen(QPen(k_sem_blue, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.l, r.t, r.r - r.l - 1, r.b - r.t - 1);
    if (!handles) return;
    p.setBrush(Qt::white);
    for (int h = 1; h <= 8; h++) {
        const sem_rect s = sem_handle_square(r, h);
        p.drawRect(s.l, s.t, 4, 4);
    }
}

void SemView::drawOverlay(QPainter& p)
{
    sem_view_model* v = model_;
    const sem_interaction& ia = v->ia;
    const int t = v->tool;
    const bool box_tool = t == SEM_TOOL_POINTER || t == SEM_TOOL_OBSERVED || t == SEM_TOOL_LATENT ||
                          (t >= SEM_TOOL_MEASUREMENT && t <= SEM_TOOL_SIMULTANEOUS);
    if (v->objects.empty()) {
        if (!v->selection.empty()) gui_sem_set_selection(v, {});
        return;
    }
    const bool moving = ia.button_down && ia.dragging && box_tool;
    // selected objects in the selection blue, moved with a drag
    p.save();
    if (moving && ia.handle < 0) p.translate(ia.cur_x - ia.press_x, ia.cur_y - ia.press_y);
    for (int n : v->selection) {
        const gr_sem_object* o = gui_sem_object(v, n);
        if (!o) continue;
        if (moving && (sem_is_connection(o) || ia.handle >= 0)) continue;
        drawObjectAlone(p, n, moving ? GR_HIGHLIGHT_HOVER : GR_HIGHLIGHT_SELECTED);
    }
    p.restore();
    if (box_tool) sem_update_selection_rect(v);
    // the handles of a single selected connection
    const gr_sem_object* one = gui_sem_single_selected(v);
    if (sem_is_connection(one) && (t == SEM_TOOL_POINTER || t == SEM_TOOL_PATH || t == SEM_TOOL_COV) &&
        !moving) {
        int xs[4], ys[4];
        const int n = sem_connection_points(v, one, xs, ys);
        const bool grabbed = ia.conn_point >= 0 && ia.button_down;
        auto square = [&](int x, int y, bool filled) {
            p.setBrush(filled ? QBrush(k_sem_blue) : QBrush(Qt::white));
            p.drawRect(x - 2, y - 2, 4, 4);
        };
        p.setPen(QPen(k_sem_blue, 1));
        if (n == 4) {
            // a curve: the grabbed point at the pointer, its arm and three squares
            if (grabbed) {
                xs[ia.conn_point] = ia.cur_x;
                ys[ia.conn_point] = ia.cur_y;
            }
            QPainterPath curve(QPointF(xs[0], ys[0]));
            curve.cubicTo(xs[1], ys[1], xs[2], ys[2], xs[3], ys[3]);
            p.setBrush(Qt::NoBrush);
            p.drawPath(curve);
            p.drawLine(xs[0], ys[0], xs[1], ys[1]);
            for (int i : {0, 1, 3}) square(xs[i], ys[i], grabbed && ia.conn_point == i);
        } else if (n == 2 && grabbed) {
            // the grabbed end's preview: a line from the new point to the fixed end
            const int fixed = ia.conn_point == 0 ? 1 : 0;
            p.drawLine(ia.cur_x, ia.cur_y, xs[fixed], ys[fixed]);
            square(ia.cur_x, ia.cur_y, true);
            square(xs[fixed], ys[fixed], false);
        } else if (n == 2) {
            p.drawLine(xs[0], ys[0], xs[1], ys[1]);
            for (int i = 0; i < n; i++) square(xs[i], ys[i], false);
        }
    }
    if (t == SEM_TOOL_PATH || t == SEM_TOOL_COV) {
        for (int n : {ia.end_node, ia.start_node, ia.hover_node})
            if (n >= 0) drawObjectAlone(p, n, GR_HIGHLIGHT_GREEN);
    }
    const QRect fb = QRect(QPoint(ia.fb_x0, ia.fb_y0), QPoint(ia.fb_x1, ia.fb_y1)).normalized();
    if (box_tool) {
        if (moving && ia.handle >= 0) {
            const sem_rect s = sem_scaled_rect(v->sel_rect, ia.cur_x - ia.press_x, ia.cur_y - ia.press_y,
                                               ia.control ? 0 : ia.handle, ia.shift);
            drawSelectionBox(p, s, sem_handles_shown(v));
        } else if (moving) {
            sem_rect s = v->sel_rect;
            const int dx = ia.cur_x - ia.press_x, dy = ia.cur_y - ia.press_y;
            s = {s.l + dx, s.t + dy, s.r + dx, s.b + dy};
            drawSelectionBox(p, s, sem_handles_shown(v));
        } else {
            drawSelectionBox(p, v->sel_rect, sem_handles_shown(v));
            if (ia.button_down && ia.feedback && fb.width() > 0 && fb.height() > 0) {
                if (t == SEM_TOOL_POINTER) {
                    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(fb);
                } else if (t == SEM_TOOL_OBSERVED || t == SEM_TOOL_LATENT) {
                    p.setPen(QPen(k_sem_blue, 1));
                    p.setBrush(Qt::NoBrush);
                    if (t == SEM_TOOL_OBSERVED) p.drawRect(fb);
                    else p.drawEllipse(fb);
                }
            }
        }
        // the outline of a node a click would place
        if ((t == SEM_TOOL_OBSERVED || t == SEM_TOOL_LATENT) && !ia.button_down && cursor_in_) {
            int x1, y1, x2, y2;
            sem_add_node_points(v, ia.cur_x, ia.cur_y, ia.cur_x, ia.cur_y, &x1, &y1, &x2, &y2);
            const graph_device_context* r = v->rec;
            const bool latent = t == SEM_TOOL_LATENT;
            const int w = sem_dev_to_px_len(v->canvas, std::trunc(latent ? r->sem_latent_width : r->sem_observed_width));
            const int h = sem_dev_to_px_len(v->canvas, std::trunc(latent ? r->sem_latent_height : r->sem_observed_height));
            const QRect node(x1, y1 - h, w, h);
            const sem_rect& s = v->sel_rect;
            const bool in_sel = ia.cur_x >= s.l && ia.cur_x < s.r && ia.cur_y >= s.t && ia.cur_y < s.b;
            if (w > 0 && h > 0 && !in_sel && (ia.cur_x > 0 || ia.cur_y > 0)) {
                p.setPen(QPen(k_sem_light_blue, 1));
                p.setBrush(Qt::NoBrush);
                if (latent) p.drawEllipse(node);
                else p.drawRect(node);
            }
        }
    }
    if ((t == SEM_TOOL_PATH || t == SEM_TOOL_COV) && ia.button_down && ia.conn_point < 0 &&
        ia.start_node >= 0) {
        // the rubber line of a new path with its arrowheads
        const QPointF a(ia.press_x, ia.press_y), b(ia.cur_x, ia.cur_y);
        p.setPen(QPen(k_sem_green, 2));
        p.drawLine(a, b);
        const double len = 5.0 * v->canvas.zoom / 100, half = 1.5 * v->canvas.zoom / 100;
        auto head = [&](QPointF tip, QPointF from) {
            const QPointF d = tip - from;
            const double n = std::hypot(d.x(), d.y());
            if (n <= 0) return;
            const QPointF u = d / n, q(-u.y(), u.x()), base = tip - u * len;
            QPainterPath path;
            path.moveTo(tip);
            path.lineTo(base + q * half);
            path.lineTo(base - q * half);
            path.closeSubpath();
            p.fillPath(path, k_sem_green);
        };
        head(b, a);
        if (t == SEM_TOOL_COV) head(a, b);
    }
}

void SemView::afterInput()
{
    if (model_->invalidations != painted_invalidations_) viewport()->update();
    applyCursor();
    if (model_->ia.autoscroll && !autoscroll_.isActive()) autoscroll_.start();
    if (!model_->ia.autoscroll) autoscroll_.stop();
}

void SemView::applyCursor()
{
    viewport()->setCursor(sem_qt_cursor(model_->ia.cursor));
}

void SemView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    const qt_note_clock::time_point t0 = qt_note_clock::now();
    gui_sem_press(model_, pt.x(), pt.y(), e->modifiers() & Qt::ShiftModifier,
                  e->modifiers() & Qt::ControlModifier);
    // the press's hit test and selection, for the window benchmarks
    if (qt_time_notes_on())
        qt_time_note("sem press", std::chrono::duration<double, std::milli>(qt_note_clock::now() - t0).count());
    afterInput();
}

void SemView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    cursor_in_ = true;
    const bool button = e->buttons() & Qt::LeftButton;
    gui_sem_move(model_, pt.x(), pt.y(), e->modifiers() & Qt::ShiftModifier,
                 e->modifiers() & Qt::ControlModifier, button);
    if (button && gui_sem_autoscroll(model_, pt.x(), pt.y())) syncScrollBars();
    afterInput();
}

void SemView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const QPoint pt = e->position().toPoint();
    gui_sem_release(model_, pt.x(), pt.y(), e->modifiers() & Qt::ShiftModifier,
                    e->modifiers() & Qt::ControlModifier);
    afterInput();
}

void SemView::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    gui_sem_double_click(model_);
    afterInput();
}

void SemView::leaveEvent(QEvent* e)
{
    cursor_in_ = false;
    gui_sem_leave(model_);
    afterInput();
    QAbstractScrollArea::leaveEvent(e);
}

void SemView::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    if (e->modifiers() & Qt::ControlModifier) {
        if (delta < 0) setZoom(SEM_ZOOM_OUT);
        else if (delta > 0) setZoom(SEM_ZOOM_IN);
        return;
    }
    if (sem_wheel_scroll(&model_->canvas, delta)) {
        syncScrollBars();
        viewport()->update();
    }
}

void SemView::keyPressEvent(QKeyEvent* e)
{
    int key = 0;
    switch (e->key()) {
    case Qt::Key_Left: key = SEM_KEY_LEFT; break;
    case Qt::Key_Right: key = SEM_KEY_RIGHT; break;
    case Qt::Key_Up: key = SEM_KEY_UP; break;
    case Qt::Key_Down: key = SEM_KEY_DOWN; break;
    default: e->ignore(); return;
    }
    if (gui_sem_key(model_, key, e->modifiers() & Qt::ShiftModifier,
                    e->modifiers() & Qt::ControlModifier))
        afterInput();
}

void SemView::onAutoScroll()
{
    if (!model_->ia.button_down) {
        autoscroll_.stop();
        return;
    }
    const QPoint pt = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(pt)) model_->ia.pointer_left = true;
    const Qt::KeyboardModifiers m = QApplication::keyboardModifiers();
    gui_sem_move(model_, pt.x(), pt.y(), m & Qt::ShiftModifier, m & Qt::ControlModifier, true);
    if (gui_sem_autoscroll(model_, pt.x(), pt.y())) syncScrollBars();
    afterInput();
}

SemView* gui_sem_find_view(const graph_device_context* rec)
{
    for (SemView* v : sem_views())
        if (v->record() == rec) return v;
    return nullptr;
}

void gui_sem_view_install()
{
    g_gr_hooks.gui_sem_add_object = gui_sem_add_object;
    g_sem_hooks.open_text_dialog = sem_open_text_dialog;
    g_gr_hooks.gui_sem_text_dialog = [](graph_device_context* rec) { sem_open_text_dialog(rec, true, 0, 0); };
}
