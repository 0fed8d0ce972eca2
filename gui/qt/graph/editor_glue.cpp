// Joins the Graph Editor's edit mode to the graph windows: every graph view
// gets its edit-mode editor through the view's hooks, the graph frame gets
// the editor's bars, menus, object browser and Open dialog, and the frame's
// edit-mode notification switches the editor's.
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>

#include "gui/models/graph/editor_calls.h"
#include "gui/qt/graph/browser_pane.h"
#include "gui/qt/graph/ctxbar_bar.h"
#include "gui/qt/graph/editor_bars.h"
#include "gui/qt/graph/editor_view.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/menus/qt_cust_sheet.h"

namespace {

void attach_view(qt_graph_view* view)
{
    graph_device_context* rec = view->graph();
    if (!rec || qt_ge_view_editor::of(rec)) return;
    auto* ed = new qt_ge_view_editor(view, rec, false);
    // Each hook checks that the view still shows the editor's record.
    auto live = [view, ed] { return view->graph() && view->graph() == ed->record(); };
    view->on_mouse_press = [=](QMouseEvent* e) { return live() && ed->mouse_press(e); };
    view->on_mouse_release = [=](QMouseEvent* e) { return live() && ed->mouse_release(e); };
    view->on_mouse_move = [=](QMouseEvent* e) { return live() && ed->mouse_move(e); };
    view->on_mouse_double = [=](QMouseEvent* e) { return live() && ed->mouse_double(e); };
    view->on_key_press = [=](QKeyEvent* e) { return live() && ed->key_press(e); };
    view->on_key_release = [=](QKeyEvent* e) { return live() && ed->key_release(e); };
    view->on_edit_right_click = [=](const QPoint& client, const QPoint& screen) {
        if (live()) ed->right_click(client, screen);
    };
    view->paint_overlay = [=](QPainter& p) {
        if (live()) ed->paint(p);
    };
    ed->base_menu = [view] { return view->base_menu(true); };
}

class qt_ge_glue : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Polish:
            if (auto* v = qobject_cast<qt_graph_view*>(o)) attach_view(v);
            else if (auto* f = qobject_cast<qt_graph_frame*>(o)) attach_frame(f);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void attach_frame(qt_graph_frame* f)
    {
        if (qt_ge_frame_editor::of(f)) return;
        auto* fe = new qt_ge_frame_editor(f, f->tool_modes_bar());
        fe->active = [f]() -> graph_device_context* {
            qt_graph_view* v = f->active_view();
            return v ? v->graph() : nullptr;
        };
        // Another graph's tab made active while editing: the editor moves
        // to that graph, and the browser shows it.
        QObject::connect(f->area(), &QMdiArea::subWindowActivated, fe, [fe] {
            if (fe->editing()) {
                if (graph_device_context* g = fe->active()) gedi_follow_graph(g, gedi_echo());
                fe->browser()->reopen();
            }
            fe->update_actions();
        });
        QObject::connect(f, &qt_graph_frame::edit_mode_changed, fe,
                         [fe](bool editing) { fe->set_editing(editing); });
        // the frame's Open takes several files through the editor's dialog
        f->open_graphs = [ed = QPointer<qt_ge_frame_editor>(fe)] {
            if (ed) ed->open_dialog();
        };
        fe->set_editing(f->editing());
        qt_ctxbar_attach(fe, f->properties_bar());
        // The Standard and Tool Modes bars as the user arranged them
        // (Customize in their context menu); the tools show while editing.
        auto* bars = new qt_cust_bars(f, cust_place{"GraphEditor", ""}, {f->standard_bar(), f->tool_modes_bar()});
        bars->keep_shown_state(f->tool_modes_bar());
        bars->install_context_menus();
        bars->restore();
    }
};

}  // namespace

// Called by qt_graph_editor_install: watches for graph views and frames.
void qt_graph_editor_glue_install()
{
    static qt_ge_glue* glue = nullptr;
    if (glue) return;
    glue = new qt_ge_glue;
    qApp->installEventFilter(glue);
}
