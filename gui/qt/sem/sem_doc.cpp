// The SEM Builder frames: opening one per diagram, finding them, closing
// with the save question, busy and ready, dropped files, and the hooks
// through which the graph layer, _sedi and the rest of the program reach them.
#include "gui/qt/sem/sem_doc.h"
#include "gui/qt/menus/qt_cust_sheet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "dialogs/window/dlg_window.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/gdi/gr_raster.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/sem/sem_hit.h"
#include "gui/models/sem/sem_prefs.h"
#include "gui/models/shell/dock_rules.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/qt/sem/sem_context_bar.h"
#include "gui/qt/sem/sem_props.h"
#include "gui/qt/sem/sem_view.h"
#include "gui/qt/shell/dock_guard.h"
#include "gui/qt/shell/qt_front.h"

void qt_sem_prefs_install();  // sem_prefs.cpp

namespace {

std::vector<qt_sem_frame*> g_sem_frames;  // open frames, the most recently activated first

}  // namespace

// ---- the frame ----

qt_sem_frame::qt_sem_frame(graph_device_context* record)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("SEM_Builder");
    doc_ = semdoc_new(record);
    doc_->window = this;
    view_ = new SemView(record, this);
    setCentralWidget(view_);
    build_menus();
    build_toolbars();
    cust_bars_->restore();
    build_status_bar();
    build_props_pane();
    // Shown after every layout, when the view holds its objects anew: the
    // commands that depend on them (Select All) follow.
    connect(view_, &SemView::zoomShown, this, [this](int percent) {
        zoom_box_->setEditText(QString::fromStdString(semcmd_zoom_text(percent)));
        update_ui();
    });
    setAcceptDrops(true);
    // Moving or resizing saves the preferences when the user has stopped, so
    // that the stored placement follows the frame (the window system tells
    // no end of a move).
    prefs_timer_ = new QTimer(this);
    prefs_timer_->setSingleShot(true);
    prefs_timer_->setInterval(500);
    connect(prefs_timer_, &QTimer::timeout, this, [] { gui_sem_pref_manager()->SavePrefs(); });
    // The layout as built is the default one; a stored layout then applies.
    CSEM_BuilderPrefManager* m = gui_sem_pref_manager();
    const QByteArray state = saveState();
    m->SaveDefaultLayout(std::vector<uint8_t>(state.begin(), state.end()));
    std::vector<uint8_t> stored;
    if (m->LoadLayout(&stored)) restoreState(QByteArray((const char*)stored.data(), (int)stored.size()));
    gui_sem_build_context_bar(this, context_bar_);
    g_sem_frames.insert(g_sem_frames.begin(), this);
    update_ui();
}

// A frame made active goes to the front of the list: the preferences take
// the frame in front's placement and layout.
void qt_sem_frame::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    auto it = std::find(g_sem_frames.begin(), g_sem_frames.end(), this);
    if (it != g_sem_frames.end()) std::rotate(g_sem_frames.begin(), it, it + 1);
}

qt_sem_frame::~qt_sem_frame()
{
    auto it = std::find(g_sem_frames.begin(), g_sem_frames.end(), this);
    if (it != g_sem_frames.end()) g_sem_frames.erase(it);
    if (doc_) semdoc_free(doc_);
}

QAction* qt_sem_frame::action(int id) const
{
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

uint64_t qt_sem_frame::dialog_owner() const
{
    // One stand-in record per frame, marked as a SEM Builder's.
    const QByteArray name = "orvex_sem_builder_" + QByteArray::number((qulonglong)(quintptr)this);
    const dlgw_handle h = qtdlg_tool_window_record(const_cast<qt_sem_frame*>(this), name.constData());
    if (h) dlgw_set_prop(h, "sembuilder", 1);
    return h;
}

semcmd_ctx qt_sem_frame::command_context() const
{
    // The dialogs the commands launch belong to this frame.
    semcmd_ctx c{doc_, record(), 0, 0, 0, (void*)(uintptr_t)dialog_owner()};
    if (!c.record) {
        c.doc = nullptr;
        return c;
    }
    // The view's model holds the objects, the selection and the tool.
    if (sem_view_model* v = gui_sem_model_of(c.record)) {
        c.objects = (int)v->objects.size();
        c.selected = (int)v->selection.size();
        c.many_nodes = gui_sem_many_nodes_selected(v) ? 1 : 0;
        doc_->tool = v->tool;
    }
    return c;
}

void qt_sem_frame::build_status_bar()
{
    message_pane_ = new QLabel("Ready", this);
    message_pane_->setObjectName("sem_message");
    statusBar()->addWidget(message_pane_, 1);
    estimates_pane_ = new QLabel(this);
    estimates_pane_->setObjectName("sem_estimates");
    estimates_pane_->setContentsMargins(2, 0, 2, 0);
    estimates_pane_->hide();
    statusBar()->addPermanentWidget(estimates_pane_);
}

void qt_sem_frame::build_props_pane()
{
    props_dock_ = new QDockWidget("Properties", this);
    props_dock_->setObjectName(QString::number(QT_SEM_PROPS_PANE));
    props_ = new qt_sem_props_pane(props_dock_);
    props_dock_->setWidget(props_);
    props_dock_->resize(200, 500);
    addDockWidget(Qt::RightDockWidgetArea, props_dock_);
    // The rows are taken from the pane's first showing on.
    connect(props_dock_, &QDockWidget::visibilityChanged, props_, [this](bool shown) {
        if (shown) props_->window_made();
    });
    // With dockable off the pane docks and joins other panes only while hidden.
    new qt_dock_guard(props_dock_, [this](int action, bool) {
        return gui_tool_dock_allowed(action, g_gui_switches.dockable, !props_dock_->isVisible());
    });
    apply_dockable();
}

void qt_sem_frame::apply_dockable()
{
    // A pane that may not move is moved, floating, only as a window: a drag
    // does not dock it.
    QDockWidget::DockWidgetFeatures f = QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable;
    if (g_gui_switches.dockable) f |= QDockWidget::DockWidgetMovable;
    if (props_dock_->features() != f) props_dock_->setFeatures(f);
}

void qt_sem_frame::update_ui()
{
    apply_dockable();
    graph_device_context* r = record();
    if (r) semdoc_update_title(doc_);
    setWindowTitle("SEM Builder - " + QString::fromStdString(doc_->title));
    const semcmd_ctx ctx = command_context();
    for (auto& [id, act] : actions_) {
        const semcmd_state s = semcmd_update(id, ctx);
        if (s.leave) continue;
        act->setEnabled(s.enabled);
        if (act->isCheckable()) act->setChecked(s.checked);
        if (!s.text.empty()) act->setText(QString::fromStdString(s.text));
        if (!s.tip.empty()) act->setToolTip(QString::fromStdString(s.tip));
    }
    if (group_action_) group_action_->setEnabled(semcmd_update(SEMCMD_GROUP_BOX, ctx).enabled);
    if (!r) return;  // the estimates pane keeps its state without a diagram
    const semdoc_estimates e = semdoc_estimates_pane(r);
    estimates_pane_->setVisible(e.shown);
    if (e.icon) {
        estimates_pane_->setText(QString());
        estimates_pane_->setPixmap(QPixmap());
        QPixmap pm(estimates_pane_->fontMetrics().horizontalAdvance(QString::fromStdString(e.text)) + 22, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.drawPixmap(0, 0, qt_sem_icon(319, 16, 16).pixmap(16, 16));
        p.drawText(QRect(20, 0, pm.width() - 20, 16), Qt::AlignVCenter, QString::fromStdString(e.text));
        p.end();
        estimates_pane_->setPixmap(pm);
        estimates_pane_->setProperty("text_shown", QString::fromStdString(e.text));
    } else {
        estimates_pane_->setText(QString::fromStdString(e.text));
        estimates_pane_->setProperty("text_shown", QString::fromStdString(e.text));
    }
    estimates_pane_->setProperty("icon_shown", e.icon);
}

void qt_sem_frame::set_busy(bool busy)
{
    // The message pane's text replaces whatever prompt the bar still shows.
    statusBar()->clearMessage();
    message_pane_->setText(busy ? "Busy" : "Ready");
    if (busy && !busy_) {
        busy_anim_ = new QProgressBar(this);
        busy_anim_->setObjectName("sem_busy");
        busy_anim_->setRange(0, 0);  // runs without end
        busy_anim_->setFixedWidth(40);
        busy_anim_->setTextVisible(false);
        // The first permanent place: after the message pane, the bar's one
        // normal widget (index 0), before the estimates pane.
        statusBar()->insertPermanentWidget(1, busy_anim_);
        busy_ = true;
    } else if (!busy && busy_) {
        statusBar()->removeWidget(busy_anim_);
        delete busy_anim_;
        busy_anim_ = nullptr;
        busy_ = false;
    }
}

void qt_sem_frame::build_context_bar() { gui_sem_build_context_bar(this, context_bar_); }

void qt_sem_frame::fill_groups()
{
    std::vector<std::string> entries;
    if (!group_box_ || !semcmd_group_entries(&entries)) return;
    const QSignalBlocker quiet(group_box_);
    group_box_->clear();
    for (const std::string& e : entries) group_box_->addItem(QString::fromStdString(e));
    graph_device_context* r = record();
    // Without a group in the list no entry shows (the box would show its first).
    const bool listed = r && r->sem_group >= 0 && r->sem_group < group_box_->count();
    group_box_->setCurrentIndex(listed ? r->sem_group : -1);
}

void qt_sem_frame::model_changed(int what)
{
    graph_device_context* r = record();
    switch (what) {
    case GE_SEM_CHANGED_TOOLBAR: build_context_bar(); break;
    case GE_SEM_CHANGED_PROPS_ADD:
        if (r && r->frame && !r->frame->props.empty()) {
            const ge_prop_item& p = r->frame->props.back();
            props_->add(p.category.c_str(), p.caption.c_str(), p.value.c_str(), p.text4.c_str());
        }
        break;
    case GE_SEM_CHANGED_PROPS_CLEAR: props_->clear(); break;
    case GE_SEM_CHANGED_PROPS_RESET: props_->reset(); break;
    case GE_SEM_CHANGED_GROUP: fill_groups(); break;
    case GE_SEM_CHANGED_SELECTION:
        if (view_) view_->selectionChanged();
        break;
    default: break;
    }
    update_ui();
}

void qt_sem_frame::apply_placement(const gui_window_placement& p)
{
    setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

gui_window_placement qt_sem_frame::read_placement() const
{
    gui_window_placement p = gui_sem_pref_manager()->stored();
    const QRect g = geometry();
    p.left = g.left();
    p.top = g.top();
    p.right = g.left() + g.width();
    p.bottom = g.top() + g.height();
    return p;
}

int qt_sem_frame::save(int save_as) { return gui_sem_doc_save(doc_, save_as); }

void qt_sem_frame::close_silently()
{
    closing_silently_ = true;
    close();
}

void qt_sem_frame::closeEvent(QCloseEvent* e)
{
    if (!closing_silently_ && record() && !gui_sem_doc_save_modified(doc_)) {
        e->ignore();
        return;
    }
    // A silent close is asked for by a caller that has sent "Exit" already
    // (close all, discard) or by the graph layer, whose diagram is going.
    if (!closing_silently_) semdoc_send_exit(doc_);
    gui_sem_pref_manager()->SavePrefs();
    semdoc_free(doc_);
    doc_ = nullptr;
    auto it = std::find(g_sem_frames.begin(), g_sem_frames.end(), this);
    if (it != g_sem_frames.end()) g_sem_frames.erase(it);
    e->accept();
}

void qt_sem_frame::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    if (e->spontaneous() && isVisible()) prefs_timer_->start();
}

void qt_sem_frame::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    if (e->spontaneous() && isVisible()) prefs_timer_->start();
}

void qt_sem_frame::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void qt_sem_frame::dropEvent(QDropEvent* e)
{
    std::vector<std::string> paths;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile()) paths.push_back(u.toLocalFile().toStdString());
    semdoc_queue_drops(paths);
    e->acceptProposedAction();
}

// ---- opening and finding ----

QWidget* gui_sem_open_window(graph_device_context* record)
{
    CSEM_BuilderPrefManager* m = gui_sem_pref_manager();
    if (qt_sem_frame* f = gui_sem_find_frame(record)) {
        f->update_ui();
        f->show();
        return f->view();
    }
    const gui_window_placement p = m->NextFramePlacement();
    auto* f = new qt_sem_frame(record);
    f->apply_placement(p);
    f->update_ui();
    f->show();
    f->raise();
    return f->view();
}

qt_sem_frame* gui_sem_find_frame(const graph_device_context* record)
{
    if (!record) return nullptr;
    for (qt_sem_frame* f : g_sem_frames)
        if (f->doc() && f->doc()->record == record) return f;
    return nullptr;
}

std::vector<qt_sem_frame*> qt_sem_frames() { return g_sem_frames; }

void qt_sem_update_all()
{
    for (qt_sem_frame* f : g_sem_frames) f->update_ui();
}

// ---- the hooks ----

namespace {

qt_sem_frame* sem_frame_of_doc(sem_doc* d)
{
    for (qt_sem_frame* f : g_sem_frames)
        if (f->doc() == d) return f;
    return nullptr;
}

bool sem_choose_save_path(sem_doc* d, const std::string& proposed, std::string* out)
{
    qt_sem_frame* f = sem_frame_of_doc(d);
    const QString name = QFileDialog::getSaveFileName(f, "Save SEM Path Diagram", QString::fromStdString(proposed),
                                                      "SEM Path Diagram (*.qvsem)");
    if (name.isEmpty()) return false;
    *out = name.toStdString();
    return true;
}

void sem_close_window(sem_doc* d)
{
    if (qt_sem_frame* f = sem_frame_of_doc(d)) {
        f->close_silently();
        // The frame is deleted later; its document goes now.
    }
}

void sem_show_busy(int busy)
{
    for (qt_sem_frame* f : g_sem_frames) f->set_busy(busy != 0);
    if (!busy) qt_sem_update_all();
}

int sem_idle(int counter)
{
    if (counter == 0) qt_sem_update_all();
    return 0;
}

// The frame of the n-th document of the lists (semdoc_titles' order), or null.
qt_sem_frame* listed_frame(int n)
{
    sem_doc* d = n >= 0 && n < semdoc_count() ? semdoc_at(n) : nullptr;
    return d ? sem_frame_of_doc(d) : nullptr;
}

void sem_pick(int n)
{
    qt_sem_frame* f = listed_frame(n);
    if (!f) return;
    if (f->isMinimized()) f->showNormal();
    f->show();
    f->raise();
    f->activateWindow();
}

void sem_print_at(int n)
{
    if (qt_sem_frame* f = listed_frame(n)) f->run_command(SEMCMD_PRINT);
}

void sem_window_titles(std::vector<std::string>* graphs, std::vector<std::string>* sems)
{
    graphs->clear();
    semdoc_titles(sems);
}

}  // namespace

void qt_sem_install()
{
    semdoc_install_hooks();
    g_gr_hooks.gui_sem_open_window = [](graph_device_context* c) { gui_sem_open_window(c); };
    g_gr_hooks.gui_sem_window_closed = [](graph_device_context* c) {
        if (qt_sem_frame* f = gui_sem_find_frame(c)) f->close_silently();
        // The graph layer frees the window's record once this returns, while
        // the frame and its view are deleted later: the view lets go of it.
        if (SemView* v = gui_sem_find_view(c)) v->model()->rec = nullptr;
    };
    g_gr_hooks.gui_sem_discard_all = gui_sem_discard_all;
    g_gr_hooks.gui_sem_frame_changed = [](graph_device_context* c, int what) {
        if (qt_sem_frame* f = gui_sem_find_frame(c)) f->model_changed(what);
    };
    g_gr_hooks.gui_sem_frame_window = [](graph_device_context* c) -> uint64_t {
        qt_sem_frame* f = gui_sem_find_frame(c);
        return f ? f->dialog_owner() : 0;
    };
    g_semdoc_view.choose_save_path = sem_choose_save_path;
    g_semdoc_view.close_window = sem_close_window;
    g_semdoc_view.show_busy = sem_show_busy;
    // The graph windows' module lists the graphs with the diagrams' titles
    // (g_gui_tools.sem_titles); until it fills its entry the Window menu
    // lists the diagrams alone.
    if (!g_gui_tools.graph_titles) g_gui_tools.graph_titles = sem_window_titles;
    g_gui_tools.sem_pick = sem_pick;
    g_gui_tools.sem_print_at = sem_print_at;
    qt_sem_prefs_install();
    static bool idle_added = false;  // the idle work is added once
    if (!idle_added) qt_front_add_idle(sem_idle);
    idle_added = true;
}
