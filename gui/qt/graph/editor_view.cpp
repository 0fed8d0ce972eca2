// Edit mode on one graph view.
#include "gui/qt/graph/editor_view.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "graphics/editor/ge_frame.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/models/graph/editor_commands.h"
#include "gui/qt/graph/overlay_paint.h"
#include "kernel/base/busy.h"

namespace {

// Feeds a graph view's mouse and key events in edit mode to the ge_ model functions and shows what
// they leave in v_. The events come from handlers the view calls itself or, when the editor owns
// an overlay, through the event filter. After a model call, GE_AFTER brings the drag timer,
// picture and cursor into line with v_ and emits state_changed. A right click takes two steps:
// right_click reports it, and show_object_menu later pops up the menu. The table here finds an
// editor from its record, and detach takes the entry out again.
QHash<const graph_device_context*, qt_ge_view_editor*>& editors()
{
    static QHash<const graph_device_context*, qt_ge_view_editor*> map;
    return map;
}

// A child over the whole view that paints the overlay and lets every mouse
// event through to the view.
class qt_ge_overlay : public QWidget {
public:
    qt_ge_overlay(QWidget* view, qt_ge_view_editor* ed) : QWidget(view), ed_(ed)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(view->rect());
        // A child added to a view that is already visible stays hidden until it is shown.
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        ed_->paint(p);
    }

private:
    qt_ge_view_editor* ed_;
};

// Answers 0 for a key that is no arrow; key_press and key_release test for that and leave such
// keys to the view.
int arrow_key(int key)
{
    switch (key) {
    case Qt::Key_Left: return GE_KEY_LEFT;
    case Qt::Key_Right: return GE_KEY_RIGHT;
    case Qt::Key_Up: return GE_KEY_UP;
    case Qt::Key_Down: return GE_KEY_DOWN;
    default: return 0;
    }
}

bool shift_of(const QInputEvent* e) { return e->modifiers() & Qt::ShiftModifier; }

}  // namespace

qt_ge_view_editor::qt_ge_view_editor(QWidget* view, graph_device_context* rec, bool own_overlay)
    : QObject(view), view_(view), rec_(rec)
{
    ge_view_reset(&v_);
    // Replaces the entry of an earlier editor of the same record.
    editors().insert(rec, this);
    drag_timer_.setInterval(GE_DRAG_TIMER_MS);
    watchdog_.setInterval(GE_BUSY_TIMER_MS);
    connect(&drag_timer_, &QTimer::timeout, this, &qt_ge_view_editor::on_drag_timer);
    connect(&watchdog_, &QTimer::timeout, this, &qt_ge_view_editor::on_watchdog);
    if (own_overlay) {
        overlay_ = new qt_ge_overlay(view, this);
        view->installEventFilter(this);
        // Without tracking, moves arrive only while a button is held, and hovering would go
        // unseen.
        view->setMouseTracking(true);
    }
}

qt_ge_view_editor::~qt_ge_view_editor() { detach(); }

qt_ge_view_editor* qt_ge_view_editor::of(const graph_device_context* rec)
{
    return editors().value(rec, nullptr);
}

void qt_ge_view_editor::detach()
{
    // Removes only its own entry: if editor B was made for the record after editor A, A's detach
    // leaves B registered.
    if (rec_ && editors().value(rec_) == this) editors().remove(rec_);
    // With no record, editing() is false, so the handlers decline their events from here on.
    rec_ = nullptr;
    drag_timer_.stop();
    watchdog_.stop();
}

bool qt_ge_view_editor::editing() const
{
    // Read from the frame on each call, so a mode switch takes effect with the next event.
    return rec_ && rec_->frame && rec_->frame->editing;
}

void qt_ge_view_editor::repaint_view()
{
    if (!view_) return;
    view_->update();
    if (overlay_) overlay_->update();
}

void qt_ge_view_editor::sync_timers()
{
    // Starting a running timer would restart its interval, and a steady stream of mouse moves
    // could hold off the tick indefinitely.
    if (v_.drag_timer && !drag_timer_.isActive()) drag_timer_.start();
    if (!v_.drag_timer) drag_timer_.stop();
}

// Runs a model event and shows what it asks for.
#define GE_AFTER()                  \
    do {                            \
        sync_timers();              \
        if (v_.repaints != before)  \
            repaint_view();         \
        update_cursor();            \
        emit state_changed();       \
    } while (0)

bool qt_ge_view_editor::mouse_press(QMouseEvent* e)
{
    if (!editing()) return false;
    if (e->button() == Qt::RightButton) {
        // a view with hooks of its own reports the right click from its menu event
        if (!overlay_) return false;
        right_click(e->position().toPoint(), e->globalPosition().toPoint());
        return true;
    }
    // Other buttons are taken without a report, so the view does not act on them in edit mode.
    if (e->button() != Qt::LeftButton) return true;
    // Must be read before the model call, as GE_AFTER compares it: 4 before and 5 after repaints,
    // 4 and 4 does not.
    const int before = v_.repaints;
    ge_mouse_down(&v_, rec_, 1, at(e->position().toPoint()), shift_of(e));
    GE_AFTER();
    return true;
}

bool qt_ge_view_editor::mouse_move(QMouseEvent* e)
{
    if (!rec_ || !editing()) return false;
    const int before = v_.repaints;
    ge_mouse_move(&v_, rec_, 1, at(e->position().toPoint()), shift_of(e));
    GE_AFTER();
    return true;
}

bool qt_ge_view_editor::mouse_release(QMouseEvent* e)
{
    if (!editing()) return false;
    if (e->button() != Qt::LeftButton) return true;
    const int before = v_.repaints;
    ge_mouse_up(&v_, rec_, 1, at(e->position().toPoint()), shift_of(e));
    GE_AFTER();
    return true;
}

bool qt_ge_view_editor::mouse_double(QMouseEvent* e)
{
    if (!editing()) return false;
    if (e->button() != Qt::LeftButton) return true;
    const int before = v_.repaints;
    ge_double_click(&v_, rec_, 1);
    GE_AFTER();
    return true;
}

bool qt_ge_view_editor::key_press(QKeyEvent* e)
{
    if (!editing()) return false;
    const int k = arrow_key(e->key());
    if (!k || !rec_->ge_dragable) return false;
    const int before = v_.repaints;
    ge_key_move(&v_, rec_, k, shift_of(e));
    GE_AFTER();
    return true;
}

bool qt_ge_view_editor::key_release(QKeyEvent* e)
{
    // A held key sends auto-repeat releases too; only the real one ends the move, while repeated
    // presses still go to key_press.
    if (!editing() || e->isAutoRepeat()) return false;
    if (!arrow_key(e->key()) || !rec_->ge_dragable) return false;
    const int before = v_.repaints;
    ge_key_release(&v_, rec_);
    GE_AFTER();
    return true;
}

void qt_ge_view_editor::right_click(const QPoint& client, const QPoint& screen)
{
    if (!editing() || menu_pending_) return;
    // Set before the report goes out, so an answer arriving during the call finds the click
    // pending; further clicks are ignored until the menu is shown.
    menu_pending_ = true;
    menu_point_ = screen;
    ge_menu_click(rec_, client.x(), client.y());
    gedi_send_right_click(rec_, client.x(), client.y());
}

void qt_ge_view_editor::show_object_menu()
{
    ge_frame* f = rec_ ? rec_->frame : nullptr;
    // A menu request with no right click waiting is dropped.
    if (!f || !menu_pending_) return;
    menu_pending_ = false;
    QMenu* menu = base_menu ? base_menu() : new QMenu;
    // Taken before the object's items are added, so that a chosen action can be told apart as base
    // or object item.
    QList<QAction*> base = menu->actions();
    if (!f->popped.empty()) menu->addSeparator();
    for (size_t k = 0; k < f->popped.size(); k++) {
        QAction* a = menu->addAction(QString::fromStdString(f->popped[k].label));
        // The item's index in popped: choosing the second of the object's items hands 1 to
        // gec_run_menu_item.
        a->setData((int)k);
    }
    // The base items run their commands themselves, when chosen.
    QAction* chosen = menu->exec(menu_point_);
    // A dismissed menu gives null and runs nothing.
    if (chosen && !base.contains(chosen)) gec_run_menu_item(rec_, chosen->data().toInt());
    delete menu;
    emit state_changed();
}

void qt_ge_view_editor::busy_changed()
{
    if (rec_ && rec_->ge_busy) {
        if (!watchdog_.isActive()) watchdog_.start();
    } else {
        watchdog_.stop();
    }
    update_cursor();
}

void qt_ge_view_editor::update_cursor()
{
    if (!view_ || !rec_) return;
    int shape;
    // Busy wins over everything, then being outside edit mode; modes 1 and 2 show the cursor the
    // model keeps in v_, other modes the tool's own.
    if (rec_->ge_busy) shape = GE_SHAPE_WAIT;
    else if (!editing()) shape = GE_SHAPE_ARROW;
    else if (rec_->ge_mode == 1 || rec_->ge_mode == 2) shape = v_.cursor;
    else shape = ge_tool_cursor(rec_->ge_mode, 1);
    view_->setCursor(qt_ge_cursor_shape(shape));
}

void qt_ge_view_editor::paint(QPainter& p)
{
    if (!rec_ || !editing()) return;
    ov_paint out;
    ov_compose(rec_, &v_, 1, &grid_, &out);
    qt_overlay_paint(p, out);
}

void qt_ge_view_editor::on_drag_timer()
{
    if (!view_ || !rec_) return;
    const int before = v_.repaints;
    // A tick carries no event, so the pointer and Shift are asked for directly.
    const QPoint p = view_->mapFromGlobal(QCursor::pos());
    const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    // Ticks also reach the model outside edit mode, with 0; the timer stops once v_.drag_timer is
    // clear.
    ge_drag_timer_tick(&v_, rec_, editing() ? 1 : 0, at(p), shift);
    GE_AFTER();
}

void qt_ge_view_editor::on_watchdog()
{
    if (!rec_) return;
    // busy_changed reads ge_busy again and stops this timer if the object is no longer busy.
    if (gedi_watchdog_tick(rec_, g_busy.busy)) busy_changed();
}

bool qt_ge_view_editor::eventFilter(QObject* o, QEvent* e)
{
    if (o != view_) return false;
    switch (e->type()) {
    // True keeps the event from the view; false lets the view handle it as usual.
    case QEvent::MouseButtonPress: return mouse_press(static_cast<QMouseEvent*>(e));
    case QEvent::MouseMove: return mouse_move(static_cast<QMouseEvent*>(e));
    case QEvent::MouseButtonRelease: return mouse_release(static_cast<QMouseEvent*>(e));
    case QEvent::MouseButtonDblClick: return mouse_double(static_cast<QMouseEvent*>(e));
    case QEvent::KeyPress: return key_press(static_cast<QKeyEvent*>(e));
    case QEvent::KeyRelease: return key_release(static_cast<QKeyEvent*>(e));
    case QEvent::Resize:
        // No layout manages the overlay, so it has to follow the view's size here.
        if (overlay_) overlay_->setGeometry(view_->rect());
        return false;
    default: return false;
    }
}
