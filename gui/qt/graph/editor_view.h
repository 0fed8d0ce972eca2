// Edit mode on one graph view: the view's mouse and keys go to the Graph
// Editor's interaction model, which reports them to the graph's object; the
// selection overlay is painted over the graph; the pointer follows the tool,
// the hovered selection and the object's busy state; the Shift-tracking and
// busy-watchdog timers run here. The view itself (raster painting, menus
// outside edit mode) is the graph window's.
#pragma once

#include <QObject>
#include <functional>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "gui/models/graph/editor_mouse.h"
#include "gui/models/graph/overlay_geometry.h"

struct graph_device_context;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class QPainter;

class qt_ge_view_editor : public QObject {
    Q_OBJECT
public:
    // Edits the graph of rec shown by view. With own_overlay set the editor
    // paints the overlay in a transparent child of the view and reads the
    // view's events itself; otherwise the view calls the handlers below.
    qt_ge_view_editor(QWidget* view, graph_device_context* rec, bool own_overlay);
    ~qt_ge_view_editor() override;

    // The editor of a record, null when it has none.
    static qt_ge_view_editor* of(const graph_device_context* rec);

    graph_device_context* record() const { return rec_; }
    QWidget* view() const;
    bool editing() const;
    const ge_view_state& state() const;
    // The record is being freed: the editor forgets it.
    void detach();

    // The handlers; each returns true when it took the event (edit mode).
    bool mouse_press(QMouseEvent* e);
    bool mouse_move(QMouseEvent* e);
    bool mouse_release(QMouseEvent* e);
    bool mouse_double(QMouseEvent* e);
    bool key_press(QKeyEvent* e);
    bool key_release(QKeyEvent* e);
    // A right click in edit mode: reported to the object, whose answer pops
    // the menu up at the screen point.
    void right_click(const QPoint& client, const QPoint& screen);
    // Paints the overlay (nothing outside edit mode).
    void paint(QPainter& p);
    // The menu the graph object asked for (`_gedi rightmenu show`).
    void show_object_menu();
    // The busy state of the object changed: cursors and watchdog.
    void busy_changed();
    // The pointer over the view for the current state.
    void update_cursor();
    // Repaints the view (and the overlay).
    void repaint_view();

    // Whether a menu is pending, and the menu's base entries' builder (the
    // graph window's; null: no base entries).
    bool menu_pending() const { return menu_pending_; }
    std::function<QMenu*()> base_menu;

signals:
    // A menu item was chosen or a report sent that may change the frame's state.
    void state_changed();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sync_timers();
    void on_drag_timer();
    void on_watchdog();
    ge_point at(const QPoint& p) const { return ge_point{p.x(), p.y()}; }

    QPointer<QWidget> view_;
    QWidget* overlay_ = nullptr;
    graph_device_context* rec_;
    ge_view_state v_{};
    ov_grid grid_;
    QTimer drag_timer_, watchdog_;
    QPoint menu_point_;
    bool menu_pending_ = false;
};
