// The graph windows over the headless registry: the registry's notifications
// make and remove the tabs, the screen renderer's progressive-copy hook
// paints long graphs as they are drawn, and the tool-window table's graph
// entries reach the windows for the menus, the window lists, `window
// manage` and `printgr`. A new graph window becomes a tab of the current
// graph frame while `set autotabgraphs` is on, and gets a frame of its own
// while it is off.
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/graph/graph_pacing.h"
#include "gui/models/graph/graph_refresh.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/modal_state.h"
#include "dialogs/window/dlg_window.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_hooks.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/graph/graph_windows.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/qt/shell/time_notes.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/system/settings/settings.h"

namespace {

std::vector<QPointer<qt_graph_frame>> g_frames;  // the graph frames, in the order they were made
QPointer<qt_graph_frame> g_current;              // the one activated last
gph_pacer g_pacer;
gph_pacer g_print_pacer;  // the events handled while a graph prints
int g_copies = 0;
int g_copies_noted = 0;  // progressive copies told by the last timing note
double g_copy_ms = 0;    // time they took since then
bool g_installed = false;  // the windows are shown (the program has started)

int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

graph_device_context* same(graph_device_context* c, void* key)
{
    return c == key ? c : nullptr;
}

graph_device_context* views_of_kind2(graph_device_context* c, void* out)
{
    if (c->kind == 2 && c->has_window) static_cast<std::vector<graph_device_context*>*>(out)->push_back(c);
    return nullptr;
}

// The frames alive, in the order they were made.
const std::vector<QPointer<qt_graph_frame>>& frames()
{
    g_frames.erase(std::remove(g_frames.begin(), g_frames.end(), nullptr), g_frames.end());
    return g_frames;
}

// A frame becomes the current one when it is activated.
class frame_activation : public QObject {
public:
    explicit frame_activation(qt_graph_frame* f) : QObject(f), frame_(f) { f->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == frame_ && e->type() == QEvent::WindowActivate) g_current = frame_;
        return QObject::eventFilter(o, e);
    }

private:
    qt_graph_frame* frame_;
};

qt_graph_frame* new_frame()
{
    auto* f = new qt_graph_frame(nullptr);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    qt_modal_track(f, MODAL_KIND_OTHER);
    new frame_activation(f);
    g_frames.push_back(f);
    return f;
}

// Where a new graph window goes: with autotabgraphs on a tab of the current
// frame; else a frame that holds no graph, else a frame of its own, 30
// pixels right of and below the current one.
qt_graph_frame* frame_for_new_graph()
{
    qt_graph_frame* cur = qt_graph_frame_get(false);
    if (cur && g_set.autotabgraphs) return cur;
    for (const QPointer<qt_graph_frame>& f : frames())
        if (f->views().isEmpty()) return f;
    qt_graph_frame* f = new_frame();
    if (cur && cur->isVisible()) {
        f->resize(cur->size());
        f->move(cur->pos() + QPoint(30, 30));
    }
    return f;
}

// Makes the tab of a view the active one of its frame, which becomes the
// current frame.
void select_tab(qt_graph_view* v)
{
    qt_graph_frame* f = v ? qobject_cast<qt_graph_frame*>(v->window()) : nullptr;
    if (!f) return;
    g_current = f;
    for (QMdiSubWindow* s : f->area()->subWindowList())
        if (s->widget() == v && f->area()->activeSubWindow() != s) f->area()->setActiveSubWindow(s);
}

qt_graph_view* view_of(const graph_device_context* c)
{
    qt_graph_frame* f = qt_graph_frame_of(c);
    return f ? f->view_of(c) : nullptr;
}

// The view of a record, its tab made (and a frame) when missing.
qt_graph_view* ensure_view(graph_device_context* c)
{
    if (qt_graph_view* v = view_of(c)) return v;
    qt_graph_frame* f = frame_for_new_graph();
    if (!f) return nullptr;
    g_current = f;  // the frame a new graph opens in is the current one
    qt_graph_view* v = f->view_of(c);
    if (!v) {
        const bool first = f->views().isEmpty() && !f->isVisible();
        QMdiSubWindow* s = f->add_graph(c);
        v = qobject_cast<qt_graph_view*>(s->widget());
        // A graph drawn by a command appears without taking the keyboard from
        // the window the user types in (the Command window, mostly); the user
        // brings it forward by a click or through the Window menu.
        if (!f->isVisible()) f->setAttribute(Qt::WA_ShowWithoutActivating, true);
        f->show();
        f->setAttribute(Qt::WA_ShowWithoutActivating, false);
        if (first) {
            // the frame is sized so that its graph area is the record's placement
            QCoreApplication::sendPostedEvents();
            f->resize(f->size() + QSize(c->place_w, c->place_h) - v->size());
        }
    }
    return v;
}

// The registry's windows and the tabs brought into agreement.
void sync_windows(const gw_refresh_order& o)
{
    const bool redrawn = o.redrawn;
    std::vector<graph_device_context*> live;
    gr_windows_foreach(views_of_kind2, &live);
    for (const QPointer<qt_graph_frame>& f : frames())
        for (qt_graph_view* v : f->views())
            if (!v->graph() || !qt_graph_alive(v->graph())) f->remove_graph(v->graph());
    for (graph_device_context* c : live) ensure_view(c);
    if (redrawn) {
        // the current graph's tab comes forward and shows its new drawing
        graph_device_context* cur = gr_find_context(2);
        if (qt_graph_view* v = cur ? view_of(cur) : nullptr) {
            select_tab(v);
            v->set_rerender_on_paint(true);
            v->update();
        }
    }
    for (const QPointer<qt_graph_frame>& f : frames()) {
        for (qt_graph_view* v : f->views())
            if (gw_refresh_repaints(o, v->graph() ? v->graph()->name : nullptr)) v->update();
        f->refresh_titles();
        if (f->views().isEmpty()) f->hide();
    }
}

// The registry tells of a window set up, drawn or freed while a command runs.
void on_window(graph_device_context* c, int what)
{
    // the records freed at exit, once the application has gone, have no windows
    if (!g_installed || !QCoreApplication::instance() || !c || c->kind != 2) return;
    qt_graph_frame* f = qt_graph_frame_of(c);
    switch (what) {
    case GR_WINDOW_SETUP: {
        // A new drawing replaces the graph of the file the window named (the
        // Graph Editor's redrawing of its own graph does not): the window
        // names the file it is opened from now, if any.
        const bool replay = c->exporting || c->printing || c->metafile;
        if (qt_graph_view* v = f ? f->view_of(c) : nullptr)
            if (!replay && !ge_editor_active()) {
                qt_main_frame* m = qt_frame();
                v->set_file_path(m ? m->pop_pending_path().toStdString() : std::string());
            }
        if (gr_find_context(2) != c) return;  // only the current graph comes forward
        select_tab(ensure_view(c));
        break;
    }
    case GR_WINDOW_DRAWN:
        gui_graph_blit(c);
        if (qt_time_notes_on()) {
            // the benchmark's count of the copies made while the graph was drawn
            char what[64];
            std::snprintf(what, sizeof what, "graph progressive copies %d, their time",
                          g_copies - g_copies_noted);
            qt_time_note(what, g_copy_ms);
            g_copies_noted = g_copies;
            g_copy_ms = 0;
        }
        if (f) f->refresh_titles();
        break;
    case GR_WINDOW_FREED:
        if (f) {
            f->remove_graph(c);
            if (f->views().isEmpty()) f->hide();
        }
        break;
    default: break;
    }
}

// The registry's notices, as the graph windows' rule reads them.
gw_refresh g_changes{};

void on_change(void*, const gw_refresh_order* o)
{
    if (!QCoreApplication::instance()) return;
    sync_windows(*o);
}

int titles_idle(int counter)
{
    if (counter == 0)
        for (const QPointer<qt_graph_frame>& f : frames()) f->refresh_titles();
    return 0;
}

// The graphs printing while the windows handle events: each is kept from
// being replayed for its window until its print has ended (seen once the
// event loop runs again), and drawn again then when a replay was refused.
std::vector<graph_device_context*> g_printing;

void check_prints()
{
    for (size_t i = 0; i < g_printing.size();) {
        graph_device_context* c = g_printing[i];
        const bool alive = qt_graph_alive(c);
        if (alive && c->printing) {
            i++;
            continue;
        }
        const bool again = gph_replay_end(c);
        g_printing.erase(g_printing.begin() + (long)i);
        if (qt_graph_view* v = alive && again ? view_of(c) : nullptr) {
            v->set_rerender_on_paint(true);
            v->update();
        }
    }
    if (!g_printing.empty()) QTimer::singleShot(20, check_prints);
}

void guard_print(graph_device_context* c)
{
    if (gph_replaying(c)) return;  // held already (the window's own Print)
    if (!gph_replay_begin(c)) return;
    g_printing.push_back(c);
    if (g_printing.size() == 1) QTimer::singleShot(20, check_prints);
}

qt_graph_view* view_named(const char* name)
{
    graph_device_context* c = name && name[0] ? gr_find_named(name, 2) : gr_find_context(2);
    return c ? view_of(c) : nullptr;
}

void activate_view(qt_graph_view* v)
{
    qt_graph_frame* f = v ? qobject_cast<qt_graph_frame*>(v->window()) : nullptr;
    if (!f) return;
    for (QMdiSubWindow* s : f->area()->subWindowList())
        if (s->widget() == v) f->area()->setActiveSubWindow(s);
    g_current = f;
    f->show();
    f->raise();
    f->activateWindow();
    v->setFocus();
}

// ---- the tool-window entries ----

// Every graph window, frame by frame in the order they were made.
QList<qt_graph_view*> all_views()
{
    QList<qt_graph_view*> vs;
    for (const QPointer<qt_graph_frame>& f : frames()) vs += f->views();
    return vs;
}

void tool_titles(std::vector<std::string>* graphs, std::vector<std::string>* sems)
{
    for (qt_graph_view* v : all_views()) graphs->push_back(v->title().toStdString());
    if (g_gui_tools.sem_titles) g_gui_tools.sem_titles(sems);
}

void tool_pick(int n)
{
    const QList<qt_graph_view*> vs = all_views();
    if (n >= 0 && n < vs.size()) activate_view(vs[n]);
}

void tool_close_all()
{
    const std::vector<QPointer<qt_graph_frame>> fs = frames();
    for (const QPointer<qt_graph_frame>& f : fs)
        if (f) f->close();
}

int tool_forward(const char* name)
{
    qt_graph_view* v = view_named(name);
    if (!v) return 0;
    activate_view(v);
    return 1;
}

void tool_print_at(int n)
{
    qt_graph_frame* f = qt_graph_frame_get(false);
    if (!f) return;
    const QList<qt_graph_view*> vs = f->views();
    if (n >= 0 && n < vs.size()) f->print(vs[n]);
}

// File > Save graph (as: Save graph as) on the current graph's window.
void tool_save(int as)
{
    qt_graph_frame* f = qt_graph_frame_get(false);
    if (qt_graph_view* v = f ? view_named(nullptr) : nullptr) f->save(v, as != 0);
}

int tool_print(const char* name)
{
    qt_graph_view* v = view_named(name);
    auto* f = v ? qobject_cast<qt_graph_frame*>(v->window()) : nullptr;
    if (!f) return 0;
    f->print(v);
    return 1;
}

void tool_place(int action, int x, int y, int w, int h)
{
    qt_graph_view* v = view_named(nullptr);
    auto* f = v ? qobject_cast<qt_graph_frame*>(v->window()) : nullptr;
    if (!f) return;
    activate_view(v);
    switch (action) {
    case GUI_WM_POSITION:
        f->move(x == -1 ? f->x() : x, y == -1 ? f->y() : y);
        break;
    case GUI_WM_SIZE:
        f->resize(w == -1 ? f->width() : w, h == -1 ? f->height() : h);
        break;
    case GUI_WM_PLOTAREA: {
        // the frame grows or shrinks by what the graph area lacks (the
        // layout settles in a pass or two)
        const QSize want(w == -1 ? v->width() : w, h == -1 ? v->height() : h);
        for (int pass = 0; pass < 3 && v->size() != want; pass++) {
            f->resize(f->size() + want - v->size());
            QCoreApplication::sendPostedEvents();
        }
        break;
    }
    default: return;
    }
    v->set_rerender_on_paint(true);
    v->update();
}

void tool_prefs() { qt_graph_prefs(nullptr); }

}  // namespace

bool qt_graph_alive(const graph_device_context* c)
{
    return c && gr_windows_foreach(same, const_cast<graph_device_context*>(c)) != nullptr;
}

void gui_graph_progress_blit(graph_device_context* c, int primitives)
{
    if (!c || c->kind != 2 || !c->has_window) return;
    if (c->printing) {
        // a print replays the whole graph: the windows are kept alive while
        // it runs (typed input waits), and a window resized meanwhile is
        // redrawn once the print has ended
        if (g_installed && gph_pacer_tick(&g_print_pacer, now_ms(), true, primitives)) {
            guard_print(c);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return;
    }
    if (!c->back || c->metafile || c->exporting) return;
    if (!gph_pacer_tick(&g_pacer, now_ms(), g_installed, primitives)) return;
    if (qt_graph_view* v = ensure_view(c)) {
        const qt_note_clock::time_point t0 = qt_note_clock::now();
        if (v->blit()) {
            g_copies++;
            g_copy_ms += qt_ms_since(t0);
        }
    }
}

void gui_graph_blit(graph_device_context* c)
{
    if (!c || !c->back || !g_installed) return;
    if (qt_graph_view* v = view_of(c)) v->blit();
    gph_pacer_copied(&g_pacer, now_ms());
}

graph_device_context* gui_graph_windows_foreach(
    int kind, graph_device_context* (*visit)(graph_device_context*, void*, int), void* data)
{
    std::vector<graph_device_context*> all;
    gr_windows_foreach(
        [](graph_device_context* c, void* out) -> graph_device_context* {
            if (c->has_window) static_cast<std::vector<graph_device_context*>*>(out)->push_back(c);
            return nullptr;
        },
        &all);
    // the graph windows first, then the SEM Builder windows
    for (int pass : {2, 3}) {
        if (kind != 1 && kind != pass) continue;
        for (graph_device_context* c : all)
            if (c->kind == pass)
                if (graph_device_context* r = visit(c, data, kind)) return r;
    }
    return nullptr;
}

graph_device_context* gui_graph_prefs_changed(graph_device_context* c, void*, int kind)
{
    if (kind != 1 && kind != c->kind) return nullptr;
    qt_graph_view* v = view_of(c);
    if (v) {
        v->rerender();
        v->update();
    } else if (c->graph_complete && c != gr_current_context) {
        gr_rerender_window(c, c->place_w, c->place_h);
    }
    return nullptr;
}

void qt_graph_view_command(qt_graph_view* v, int id)
{
    auto* f = v ? qobject_cast<qt_graph_frame*>(v->window()) : nullptr;
    if (!f) return;
    switch (id) {
    case QT_GRAPH_SAVE: f->save(v, false); break;
    case QT_GRAPH_SAVE_AS: f->save(v, true); break;
    case QT_GRAPH_COPY: f->copy(v); break;
    case QT_GRAPH_PRINT: f->print(v); break;
    case QT_GRAPH_PREFS: f->preferences(v); break;
    case QT_GRAPH_EDITOR: f->start_stop_editor(); break;
    default: break;
    }
}

void qt_graph_activate_next(qt_graph_view* from, bool forward)
{
    auto* f = from ? qobject_cast<qt_graph_frame*>(from->window()) : nullptr;
    if (!f || f->editing()) return;
    if (forward) f->area()->activateNextSubWindow();
    else f->area()->activatePreviousSubWindow();
    if (qt_graph_view* v = f->active_view()) v->setFocus();
}

void qt_graph_close_view(qt_graph_view* v)
{
    auto* f = v ? qobject_cast<qt_graph_frame*>(v->window()) : nullptr;
    if (!f) return;
    graph_device_context* c = v->graph();
    f->last_graph_closing(v);
    for (QMdiSubWindow* s : f->area()->subWindowList()) {
        if (s->widget() != v) continue;
        v->detach();
        s->setProperty("orvex_removing", true);
        s->close();
    }
    if (c && qt_graph_alive(c)) gr_context_free(c);
    if (f->views().isEmpty()) f->hide();
}

uint64_t qt_graph_frame_record(qt_graph_frame* f)
{
    if (!f) return 0;
    // One stand-in record per frame, marked as a Graph Editor's.
    const QByteArray name = "orvex_graph_editor_" + QByteArray::number((qulonglong)(quintptr)f);
    const dlgw_handle h = qtdlg_tool_window_record(f, name.constData());
    if (h) dlgw_set_prop(h, "grapheditor", 1);
    return h;
}

qt_graph_frame* qt_graph_frame_get(bool create)
{
    const std::vector<QPointer<qt_graph_frame>>& fs = frames();
    if (g_current) return g_current;
    if (!fs.empty()) return fs.back();
    return create ? new_frame() : nullptr;
}

qt_graph_frame* qt_graph_frame_of(const graph_device_context* c)
{
    if (!c) return nullptr;
    for (const QPointer<qt_graph_frame>& f : frames())
        if (f->view_of(c)) return f;
    return nullptr;
}

void qt_graph_windows_install()
{
    if (!g_changes.subscription) gw_refresh_watch(&g_changes, on_change, nullptr);
    g_gr_hooks.progress_blit = gui_graph_progress_blit;
    g_gr_hooks.window_changed = on_window;
    // The dialogs `_gedi showdialog` opens belong to the frame of the graph.
    g_ge_hooks.frame_window = [](graph_device_context* c) -> uint64_t { return qt_graph_frame_record(qt_graph_frame_of(c)); };
    g_installed = true;
    static bool idle = false;
    if (!idle) {
        qt_front_add_idle(titles_idle);
        idle = true;
    }
    gui_tool_windows& w = g_gui_tools;
    w.graph_titles = tool_titles;
    w.graph_pick = tool_pick;
    w.graph_close_all = tool_close_all;
    w.graph_forward = tool_forward;
    w.graph_print = tool_print;
    w.graph_print_at = tool_print_at;
    w.graph_save = tool_save;
    w.graph_place = tool_place;
    w.prefs_graph = tool_prefs;
    g_qt_frontend.graph_prefs_legacy = qt_graph_old_prefs;
    // graphs drawn before the windows existed get their tabs now
    gw_refresh_order every{};
    every.redrawn = true;
    sync_windows(every);
}
