// The Graph Editor frame holding the graph windows as tabs, and the
// document commands of a graph (save, copy, print, preferences, closing).
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>
#include <QUrl>

#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/device/gr_context.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/output/translator.h"
#include "gui/models/graph/graph_doc.h"
#include "gui/models/graph/editor_layouts.h"
#include "gui/models/graph/graph_pacing.h"
#include "gui/models/graph/recorder_model.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/graph/print_graph.h"
#include "gui/qt/graph/graph_save.h"
#include "gui/qt/graph/graph_toolbars.h"
#include "gui/qt/graph/graph_windows.h"
#include "gui/qt/menus/qt_file_menu.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/models/shell/modal_state.h"
#include "classes/cls_access.h"
#include "classes/cls_node.h"

std::function<QString(QWidget*, const QString&, const QStringList&, const QString&, int*)>
    qt_graph_ask_save_path = [](QWidget* owner, const QString& title, const QStringList& filters,
                                const QString& start, int* filter) {
        const std::string t = title.toStdString(), from = start.toStdString();
        // No default extension: the chosen entry's is added to a bare name.
        return QString::fromStdString(
            qt_file_choose(owner, {true, t.c_str(), filters, nullptr, nullptr, true, from.c_str()}, filter));
    };

namespace {

// Start Graph Editor on a graph that has no graph object behind it.
const char k_not_live[] = "This is not a \"live\" graph and therefore cannot be edited.";

// Writes the picture of the record's back buffer as PNG or TIFF through the
// replace routine: the old file stays whole when it fails.
const char* export_picture(graph_device_context* c, const std::string& path, bool tiff)
{
    return gph_export_picture(c->back, path, tiff);
}

}  // namespace

// A recording nobody saved: the graph records, and its recorder holds steps.
bool qt_graph_unsaved_recording(const graph_device_context* c)
{
    if (!c->ge_recording || !c->name[0]) return false;
    const std::string path = std::string(c->name) + ".recorder";
    cls_node* n = cls_find_path(path.c_str());
    int type = 0;
    if (n) cls_node_type(n, &type);
    return n && type == CLS_T_ARRAY && cls_array_maxdex(n) >= 0;
}

namespace {

// The view inside a tab.
qt_graph_view* view_in(QMdiSubWindow* s) { return s ? qobject_cast<qt_graph_view*>(s->widget()) : nullptr; }

}  // namespace

qt_graph_frame::qt_graph_frame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("graph_frame");
    setWindowTitle("Graph");
    setAcceptDrops(true);
    area_ = new QMdiArea(this);
    area_->setViewMode(QMdiArea::TabbedView);
    area_->setTabsClosable(true);
    area_->setDocumentMode(true);
    setCentralWidget(area_);
    build_bars();
    restore_bars();
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) {
        if (qt_graph_view* v = view_in(s)) {
            if (v->graph() && qt_graph_alive(v->graph())) gr_window_activate(v->graph());
        }
        refresh_titles();
    });
    qApp->installEventFilter(this);
    apply_edit_mode(false);
}

qt_graph_frame::~qt_graph_frame() { qApp->removeEventFilter(this); }

void qt_graph_frame::build_bars()
{
    standard_ = addToolBar("Standard");
    standard_->setObjectName("Standard");
    struct button {
        const char* text;
        int id;
    };
    static const button buttons[] = {{"Open", QT_GRAPH_OPEN},   {"Save", QT_GRAPH_SAVE},
                                     {"Print", QT_GRAPH_PRINT}, {nullptr, 0},
                                     {"Copy", QT_GRAPH_COPY},   {nullptr, 0},
                                     {"Start/Stop Graph Editor", QT_GRAPH_EDITOR}};
    for (const button& b : buttons) {
        if (!b.text) {
            standard_->addSeparator();
            continue;
        }
        QAction* a = standard_->addAction(b.text);
        a->setData(b.id);
        // Start/Stop shows the mode: pressed, with the tip "Stop Graph Editor", while editing
        if (b.id == QT_GRAPH_EDITOR) {
            a->setCheckable(true);
            a->setToolTip(QStringLiteral("Start Graph Editor"));
        }
        const int id = b.id;
        connect(a, &QAction::triggered, this, [this, id]() { on_command(id); });
    }
    tool_modes_ = new qt_ge_toolbar("Tool Modes", this);
    tool_modes_->setObjectName("Tool Modes");
    addToolBar(Qt::LeftToolBarArea, tool_modes_);
    properties_ = new QToolBar("Object properties", this);
    properties_->setObjectName("Object properties");
    addToolBar(Qt::TopToolBarArea, properties_);
    QAction* none = properties_->addAction("Nothing selected");
    none->setEnabled(false);
    // The frame's keys for the commands of its File menu.
    static const struct {
        const char* keys;
        int id;
    } keys[] = {{"Ctrl+O", QT_GRAPH_OPEN},       {"Ctrl+S", QT_GRAPH_SAVE}, {"Ctrl+Shift+S", QT_GRAPH_SAVE_AS},
                {"Ctrl+P", QT_GRAPH_PRINT},      {"Ctrl+W", QT_GRAPH_CLOSE}};
    for (const auto& k : keys) {
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(QString::fromUtf8(k.keys)));
        a->setShortcutContext(Qt::WindowShortcut);
        const int id = k.id;
        connect(a, &QAction::triggered, this, [this, id]() { on_command(id); });
        addAction(a);
    }
}

// The bars stand where the frame closed last left them; the Standard bar
// is hidden when the user hid it (the edit-mode bars show while editing).
void qt_graph_frame::restore_bars()
{
    for (const gel_bar& b : gel_bars_load()) {
        QToolBar* tb = findChild<QToolBar*>(QString::fromStdString(b.name), Qt::FindDirectChildrenOnly);
        // the number is compared before it becomes a side: a number that
        // names no side is no value of the type
        if (!tb || (b.area != Qt::TopToolBarArea && b.area != Qt::BottomToolBarArea &&
                    b.area != Qt::LeftToolBarArea && b.area != Qt::RightToolBarArea))
            continue;
        addToolBar((Qt::ToolBarArea)b.area, tb);
        if (tb == standard_) tb->setVisible(!b.hidden);
    }
}

void qt_graph_frame::save_bars() const
{
    std::vector<gel_bar> bars;
    for (QToolBar* tb : {standard_, tool_modes_, properties_})
        bars.push_back({tb->objectName().toStdString(), (int)toolBarArea(tb), tb->isHidden()});
    gel_bars_save(bars);
}

void qt_graph_frame::on_command(int id)
{
    qt_graph_view* v = active_view();
    switch (id) {
    case QT_GRAPH_OPEN: {
        if (open_graphs) {
            open_graphs();
            break;
        }
        const QString p = QFileDialog::getOpenFileName(this, "Open Graph", QString(),
                                                       "Orvex Graph (*.gph)");
        if (!p.isEmpty()) open_file(p);
        break;
    }
    case QT_GRAPH_EDITOR:
        start_stop_editor();
        show_editor_state();  // a refused start leaves the button as the mode is
        break;
    case QT_GRAPH_CLOSE:
        if (v && save_modified(v)) qt_graph_close_view(v);
        break;
    default:
        if (v) qt_graph_view_command(v, id);
        break;
    }
}

QMdiSubWindow* qt_graph_frame::add_graph(graph_device_context* c)
{
    for (QMdiSubWindow* s : area_->subWindowList())
        if (view_in(s) && view_in(s)->graph() == c) return s;
    auto* v = new qt_graph_view(c);
    // a document opened through the main window takes the path it waits with
    if (qt_main_frame* m = qt_frame()) v->set_file_path(m->pop_pending_path().toStdString());
    QMdiSubWindow* s = area_->addSubWindow(v);
    s->setAttribute(Qt::WA_DeleteOnClose);
    // The tab's system menu would claim Ctrl+W beside the frame's Close,
    // and a key claimed twice runs neither.
    if (QMenu* m = s->systemMenu())
        for (QAction* a : m->actions()) a->setShortcut(QKeySequence());
    s->installEventFilter(this);
    s->setWindowTitle(v->title());
    s->showMaximized();
    return s;
}

qt_graph_view* qt_graph_frame::view_of(const graph_device_context* c) const
{
    for (QMdiSubWindow* s : area_->subWindowList())
        if (view_in(s) && view_in(s)->graph() == c) return view_in(s);
    return nullptr;
}

qt_graph_view* qt_graph_frame::active_view() const
{
    QMdiSubWindow* s = area_->activeSubWindow();
    if (!s) s = area_->currentSubWindow();
    if (s) return view_in(s);
    // the frame is not active: the registry's current graph is the active one
    graph_device_context* cur = gr_find_context(2);
    if (qt_graph_view* v = cur ? view_of(cur) : nullptr) return v;
    const QList<QMdiSubWindow*> all = area_->subWindowList();
    return all.isEmpty() ? nullptr : view_in(all.back());
}

QList<qt_graph_view*> qt_graph_frame::views() const
{
    QList<qt_graph_view*> out;
    for (QMdiSubWindow* s : area_->subWindowList())
        if (qt_graph_view* v = view_in(s)) out.push_back(v);
    return out;
}

void qt_graph_frame::remove_graph(const graph_device_context* c)
{
    for (QMdiSubWindow* s : area_->subWindowList()) {
        qt_graph_view* v = view_in(s);
        if (!v || v->graph() != c) continue;
        v->detach();
        s->setProperty("orvex_removing", true);
        s->close();
    }
}

void qt_graph_frame::show_editor_state()
{
    for (QAction* a : standard_->actions())
        if (a->data().toInt() == QT_GRAPH_EDITOR) {
            a->setChecked(editing_);
            a->setToolTip(editing_ ? QStringLiteral("Stop Graph Editor") : QStringLiteral("Start Graph Editor"));
        }
}

void qt_graph_frame::apply_edit_mode(bool editing)
{
    const bool changed = editing != editing_;
    editing_ = editing;
    show_editor_state();
    if (QTabBar* tabs = area_->findChild<QTabBar*>()) tabs->setVisible(!editing);
    tool_modes_->setVisible(editing);
    properties_->setVisible(editing);
    for (qt_graph_view* v : views())
        if (v->graph() && qt_graph_alive(v->graph()))
            if (ge_frame* f = ge_frame_of(v->graph())) f->editing = editing ? 1 : 0;
    if (changed) emit edit_mode_changed(editing);
}

// A question with Yes, No and Cancel; answers the button's id.
static int ask_yes_no_cancel(const std::string& caption, const char* content)
{
    gui_task t{};
    t.title = caption.c_str();
    t.content = content;
    t.buttons = GUI_BTN_YES | GUI_BTN_NO | GUI_BTN_CANCEL;
    t.icon = GUI_ICON_QUESTION;
    return gui_task_dialog(&t);
}

void qt_graph_frame::start_stop_editor()
{
    qt_graph_view* v = active_view();
    graph_device_context* c = v ? v->graph() : nullptr;
    if (!c || !qt_graph_alive(c) || !c->graph_complete) return;
    if (editing_) {
        // leaving: every graph's unsaved recording, then its unsaved changes,
        // are asked about, beginning with the active graph
        QList<qt_graph_view*> order = views();
        const qsizetype at = order.indexOf(v);
        if (at > 0) std::rotate(order.begin(), order.begin() + at, order.end());
        graph_device_context* last = nullptr;
        for (qt_graph_view* w : order) {
            graph_device_context* g = w->graph();
            if (!g || !qt_graph_alive(g)) continue;
            last = g;
            if (qt_graph_unsaved_recording(g)) {
                const int a = ask_yes_no_cancel(gph_recording_caption(g->name),
                                                "You have not saved the graph recording.\n"
                                                "Do you want to save the recording before leaving edit mode?");
                if (a == GUI_ID_CANCEL) return;
                // the recorder's end answers 0 when the recording goes on
                if (a == GUI_ID_YES && rec_save_recording(g) == 0) return;
                if (a != GUI_ID_YES) g->ge_recording = 0;
            }
            if (!gdi_graph_dirty(g)) continue;
            const int a = ask_yes_no_cancel(gph_changes_caption(g->name),
                                            "You have not saved changes you have made.\n"
                                            "Do you want to save changes before leaving edit mode?");
            if (a == GUI_ID_CANCEL) return;
            if (a == GUI_ID_YES) save(w, false);
            gdi_clear_graph_dirty(g);
        }
        if (last) last->ge_recording = last->ge_recording_paused = 0;
    } else if (!c->name[0]) {
        kern_message_box(this, 0, k_not_live, nullptr, nullptr, nullptr, 0);
        return;
    }
    if (!editing_) {
        // Starting runs the graph's OpenEditor at once, which a busy
        // interpreter refuses; stopping runs nothing at once, so it is
        // not refused (it may come from the object's own menu, while the
        // object's right-click program still runs).
        if (g_busy.busy) {
            kern_message_box(this, 0,
                             "The Graph Editor cannot be started at this time because Orvex is busy.",
                             nullptr, nullptr, nullptr, 0);
            return;
        }
        const std::string line = std::string(".") + c->name + ".OpenEditor";
        int rc = 0;
        if (!kern_run_command_now(line.c_str(), &rc, g_ge.debug >= 3 ? 1 : 0)) {
            kern_message_box(this, 0,
                             "The Graph Editor cannot be started at this time because Orvex is busy.",
                             nullptr, nullptr, nullptr, 0);
            return;
        }
    }
    const bool on = !editing_;
    if (g_ge.debug == 0) qt_modal_set(this, on, true, true);
    apply_edit_mode(on);
    refresh_titles();
}

bool qt_graph_frame::save(qt_graph_view* v, bool ask)
{
    return qt_graph_save_as(this, v, ask, export_picture);
}

void qt_graph_frame::copy(qt_graph_view* v)
{
    graph_device_context* c = v ? v->graph() : nullptr;
    if (!c || !qt_graph_alive(c) || !c->graph_complete) return;
    gr_copy_clipboard(c, tr_meta()->copyasemf != 0);
}

void qt_graph_frame::print(qt_graph_view* v)
{
    graph_device_context* c = v ? v->graph() : nullptr;
    if (!c || !qt_graph_alive(c) || !c->graph_complete) return;
    // while the graph prints it is not replayed for its window; a resize
    // meanwhile is drawn once the print has ended
    const bool guarded = gph_replay_begin(c);
    qt_print_graph(c, this);
    if (guarded && gph_replay_end(c) && qt_graph_alive(c)) {
        if (qt_graph_view* w = view_of(c)) {
            w->set_rerender_on_paint(true);
            w->update();
        }
    }
}

void qt_graph_frame::preferences(qt_graph_view* v) { qt_graph_prefs(v ? v->window() : this); }

bool qt_graph_frame::save_modified(qt_graph_view* v)
{
    graph_device_context* c = v ? v->graph() : nullptr;
    if (!c || !qt_graph_alive(c)) return true;
    if (!c->graph_complete && c == gr_current_context) return false;  // still being drawn
    gph_close_ops ops;
    ops.unsaved_recording = qt_graph_unsaved_recording(c);
    ops.modified = gdi_graph_dirty(c);
    ops.ask = [](int, const std::string& text, const std::string& caption) {
        return ask_yes_no_cancel(caption, text.c_str());
    };
    // Yes ends the recording through the recorder (its name asked for); the
    // window stays open when the recording goes on
    ops.save_recording = [c]() { return rec_save_recording(c) != 0; };
    ops.drop_recording = [c]() { c->ge_recording = 0; };
    ops.save = [this, v]() { return save(v, false); };
    ops.mark_clean = [this, c]() {
        gdi_clear_graph_dirty(c);
        refresh_titles();
    };
    return gph_save_modified(c->name, ops);
}

void qt_graph_frame::open_file(const QString& path)
{
    const std::string file = path.toStdString();
    if (gui_quote_check(file) != GUI_QUOTE_OK) {
        gui_message_box(0, gui_quote_refusal_text(file, "file name").c_str(), 0);
        return;
    }
    gui_queue_push_line(gph_use_line(file, gui_quote_file_name).c_str(), 0);
}

void qt_graph_frame::refresh_titles()
{
    for (QMdiSubWindow* s : area_->subWindowList()) {
        qt_graph_view* v = view_in(s);
        if (!v) continue;
        const QString t = v->title();
        if (s->windowTitle() != t) s->setWindowTitle(t);
    }
    qt_graph_view* v = active_view();
    const QString t = v ? v->title() : QString("Graph");
    if (windowTitle() != t) setWindowTitle(t);
}

void qt_graph_frame::closeEvent(QCloseEvent* e)
{
    for (qt_graph_view* v : views()) {
        if (!save_modified(v)) {
            e->ignore();
            return;
        }
    }
    // the placement of the mode the frame closes in, and the last recording
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    gedi_save_editor_placement(r.x(), r.y(), r.width(), r.height(), editing_ ? 1 : 0);
    save_bars();
    if (editing_) {
        if (g_ge.debug == 0) qt_modal_set(this, false, true, true);
        apply_edit_mode(false);
    }
    for (qt_graph_view* v : views()) qt_graph_close_view(v);
    e->accept();
}

bool qt_graph_frame::eventFilter(QObject* o, QEvent* e)
{
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) &&
        swallows_key(o, static_cast<QKeyEvent*>(e))) {
        e->accept();
        return true;
    }
    if (e->type() == QEvent::Close) {
        auto* s = qobject_cast<QMdiSubWindow*>(o);
        if (s && s->mdiArea() == area_ && !s->property("orvex_removing").toBool()) {
            qt_graph_view* v = view_in(s);
            // a graph being replayed (printed) stays until the replay ends
            if (v && v->graph() && gph_replaying(v->graph())) {
                e->ignore();
                return true;
            }
            if (v && !save_modified(v)) {
                e->ignore();
                return true;
            }
            last_graph_closing(v);
            if (v && v->graph() && qt_graph_alive(v->graph())) {
                graph_device_context* c = v->graph();
                v->detach();
                gr_context_free(c);
            }
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void qt_graph_frame::last_graph_closing(const qt_graph_view* v)
{
    const QList<qt_graph_view*> all = views();
    if (!v || !editing_ || all.size() != 1 || all.front() != v) return;
    if (g_ge.debug == 0) qt_modal_set(this, false, true, true);
    apply_edit_mode(false);
}

bool qt_graph_frame::swallows_key(QObject* target, const QKeyEvent* k) const
{
    if (!editing_ || !(k->modifiers() & Qt::ControlModifier)) return false;
    if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) return false;
    QWidget* w = qobject_cast<QWidget*>(target);
    return w && w->window() == this;
}

void qt_graph_frame::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void qt_graph_frame::dropEvent(QDropEvent* e)
{
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile() && u.toLocalFile().endsWith(".gph", Qt::CaseInsensitive))
            open_file(u.toLocalFile());
    e->acceptProposedAction();
}
