// The Data Editor window, its document and its entry points: opening from
// `edit`/`browse` and the main window's buttons, the mode, the status bar,
// the busy and ready states, and the refresh after every command.
#include "gui/qt/dataeditor/de_frame.h"

// The dataset's header uses "slots" as a field name, which Qt's keyword
// macro would swallow.
#pragma push_macro("slots")
#undef slots
#include "kernel/data/dataset.h"
#pragma pop_macro("slots")

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <cmath>
#include <cstring>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/modal_state.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/qt/shell/time_notes.h"
#include "kernel/base/changes.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/rc.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/macro.h"

namespace {

QPointer<qt_data_editor> g_editor;  // the one Data Editor, or none

const char k_error_text[] =
    "An error occurred while processing a command from the Data Editor. See the Results window for details.";
const char k_busy_text[] = "Busy [Editor Not Accessible]";

// Changes heard since the last refresh (bits of chg_kind).
uint32_t g_heard = 0;
bool g_refresh_queued = false;

constexpr uint32_t bit(int k) { return 1u << k; }
constexpr uint32_t k_replaced = bit(CHG_DATA_LOADED) | bit(CHG_DATA_CLEARED);
constexpr uint32_t k_vars = bit(CHG_VARS_ADDED) | bit(CHG_VARS_DROPPED) | bit(CHG_VAR_RENAMED) |
                            bit(CHG_VARS_ORDER) | bit(CHG_VAR_LABEL) | bit(CHG_VALUE_LABELS) |
                            bit(CHG_VAR_TYPE) | bit(CHG_VAR_FORMAT);
constexpr uint32_t k_data = bit(CHG_CELLS) | bit(CHG_SORT) | bit(CHG_OBS_ADDED) | bit(CHG_OBS_DROPPED);

gui_rect work_area()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {0, 0, 1024, 768};
    const QRect r = s->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QString thousands(long long n) { return QString::fromStdString(gui_format_thousands(n)); }

void run_refresh()
{
    g_refresh_queued = false;
    const uint32_t heard = g_heard;
    g_heard = 0;
    qt_data_editor* w = g_editor.data();
    if (!w) return;
    if (heard & k_replaced) w->refresh(1, 0, 0);
    else w->refresh(0, (heard & k_data) != 0, (heard & k_vars) != 0);
}

void heard(void*, int kind, const chg_detail*)
{
    // Changes before the window opened are in what it reads at creation.
    if (!g_editor) return;
    g_heard |= bit(kind);
    if (g_refresh_queued) return;
    g_refresh_queued = true;
    QMetaObject::invokeMethod(qApp, [] { run_refresh(); }, Qt::QueuedConnection);
}

}  // namespace

// ---- the spinner ----

qt_de_spinner::qt_de_spinner(QWidget* parent) : QWidget(parent)
{
    setFixedSize(16, 16);
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % 8;
        update();
    });
}

void qt_de_spinner::start()
{
    if (!timer_.isActive()) timer_.start();
    show();
}

void qt_de_spinner::stop()
{
    timer_.stop();
    hide();
}

void qt_de_spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 8; i++) {
        // The dot at the frame is darkest; the others fade behind it.
        const int age = (frame_ - i + 8) % 8;
        const int shade = 60 + age * 24;
        p.setBrush(QColor(shade, shade, shade));
        p.setPen(Qt::NoPen);
        const double a = i * M_PI / 4;
        p.drawEllipse(QPointF(c.x() + 5.5 * std::cos(a), c.y() + 5.5 * std::sin(a)), 1.6, 1.6);
    }
}

// ---- the window ----

qt_data_editor::qt_data_editor(int edit_mode, int from_command) : edit_mode_(edit_mode ? 1 : 0)
{
    setObjectName("DataEditor");
    setAttribute(Qt::WA_DeleteOnClose);
    columns_ = dcm_create();
    if (!columns_) {
        create_rc_ = RC_OS_MEMORY;
        return;
    }
    g_.inactive = 1;
    g_.live_filter = 1;
    g_.filter_stale = 0;
    grid_init(&g_, columns_, edit_mode_);
    (void)from_command;
    view_ = new qt_grid_view(&g_, this);
    view_->setObjectName("DataEditorGrid");
    setCentralWidget(view_);
    view_->on_location = [this](const char*) { update_status(); };
    build_toolbar();
    build_status();
    g_.inactive = 0;
    grid_update_vars_hidden(&g_);
    set_title();
    qt_modal_track(this, MODAL_KIND_DATA_EDITOR);

    CDePrefManager* prefs = gui_de_pref_manager();
    const gui_rect wa = work_area();
    prefs->set_screen(wa.right - wa.left, wa.bottom - wa.top);
    gui_window_placement def, got;
    prefs->GetDefaultPlacement(&def);
    prefs->LoadWindowPlacement(def, &got, wa);
    gui_clamp_to_work_area(&got, wa);
    setGeometry(got.left, got.top, std::max(200, got.right - got.left), std::max(150, got.bottom - got.top));
    view_->apply_font();
}

qt_data_editor::~qt_data_editor()
{
    delete view_;
    view_ = nullptr;
    dcm_destroy(&columns_);
}

void qt_data_editor::build_toolbar()
{
    toolbar_ = addToolBar(tr("Standard"));
    toolbar_->setObjectName("Standard");
    edit_action_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_FileDialogListView), tr("Edit Mode"));
    browse_action_ = toolbar_->addAction(style()->standardIcon(QStyle::SP_FileDialogStart), tr("Browse Mode"));
    edit_action_->setCheckable(true);
    browse_action_->setCheckable(true);
    edit_action_->setObjectName("33204");
    browse_action_->setObjectName("33203");
    connect(edit_action_, &QAction::triggered, this, [this] { set_mode(1, 1); });
    connect(browse_action_, &QAction::triggered, this, [this] { set_mode(0, 1); });
}

void qt_data_editor::build_status()
{
    QStatusBar* sb = statusBar();
    message_ = new QLabel(tr("Ready"), sb);
    message_->setObjectName("message");
    spinner_ = new qt_de_spinner(sb);
    spinner_->setObjectName("busy_spinner");
    spinner_->hide();
    vars_ = new QLabel(sb);
    obs_ = new QLabel(sb);
    filter_ = new QLabel(sb);
    mode_ = new QLabel(sb);
    vars_->setObjectName("vars");
    obs_->setObjectName("obs");
    filter_->setObjectName("filter");
    mode_->setObjectName("mode");
    sb->addWidget(message_, 1);
    sb->addWidget(spinner_);
    sb->addPermanentWidget(vars_);
    sb->addPermanentWidget(obs_);
    sb->addPermanentWidget(filter_);
    sb->addPermanentWidget(mode_);
    update_status();
}

void qt_data_editor::set_title()
{
    setWindowTitle(edit_mode_ ? tr("Data Editor (Edit)") : tr("Data Editor (Browse)"));
    if (edit_action_) {
        edit_action_->setChecked(edit_mode_);
        browse_action_->setChecked(!edit_mode_);
    }
}

QString qt_data_editor::message_text() const { return message_->text(); }
QString qt_data_editor::vars_text() const { return vars_->text(); }
QString qt_data_editor::obs_text() const { return obs_->text(); }
QString qt_data_editor::filter_text() const { return filter_->text(); }
QString qt_data_editor::mode_text() const { return mode_->text(); }

void qt_data_editor::update_status()
{
    const int shown = grid_cols_shown(&g_), all = dcm_listable_count();
    QString vars = shown != all ? tr("Vars: %1 of %2").arg(thousands(shown), thousands(all))
                                : tr("Vars: %1").arg(thousands(all));
    vars += dcm_dataset_order(columns_) ? QStringLiteral("  Order: Dataset ") : QStringLiteral("  Order: Modified");
    vars_->setText(vars);
    const long long n = ds_current ? (long long)ds_current->n : 0;
    obs_->setText(g_.row_map_active ? tr("Obs: %1 of %2").arg(thousands(g_.rows_shown), thousands(n))
                                    : tr("Obs: %1").arg(thousands(n)));
    bool error = false;
    if (g_.filtering) {
        filter_->setText(tr("Filter: Building"));
    } else if (g_.filter_text.find_first_not_of(' ') == std::string::npos) {
        filter_->setText(tr("Filter: Off"));
    } else if (!busy_) {
        error = !g_.row_map_active;
        filter_->setText(error ? tr("Filter: Error")
                               : (!g_.live_filter && g_.filter_stale ? tr("Filter: On*") : tr("Filter: On")));
    }
    if (error != filter_error_) {
        filter_error_ = error;
        filter_->setStyleSheet(error ? QStringLiteral("color: rgb(255,0,0)") : QString());
    }
    mode_->setText(edit_mode_ ? tr("Mode: Edit") : tr("Mode: Browse"));
}

void qt_data_editor::set_mode(int edit, int ask)
{
    edit = edit ? 1 : 0;
    if (g_.inactive || edit == edit_mode_) {
        set_title();
        return;
    }
    if (edit && ask && gui_de_ask_leave_browse() != GUI_ID_YES) {
        set_title();
        return;
    }
    edit_mode_ = edit;
    g_.editable = (uint8_t)edit;
    if (!edit && g_.win && g_.win->set_editing) g_.win->set_editing(&g_, 0);
    set_title();
    update_status();
}

int qt_data_editor::apply_command(const char* args)
{
    if (g_.inactive) return 0;
    const int rc = grid_init_from_command(&g_, args ? args : "");
    grid_update_vars_hidden(&g_);
    grid_refresh(&g_, GRID_REFRESH_ALL);
    view_->relayout();
    update_status();
    return rc;
}

void qt_data_editor::refresh(int replaced, int data, int vars)
{
    if (g_.inactive) return;
    if (replaced) {
        grid_reset(&g_);
        grid_refresh(&g_, GRID_REFRESH_ALL);
    } else if (vars) {
        dcm_refresh(columns_);
        grid_update_vars_hidden(&g_);
        grid_refresh(&g_, GRID_REFRESH_ALL);
    } else if (data) {
        grid_refresh(&g_, GRID_REFRESH_CONTENTS);
    }
    if (replaced || vars || data) view_->relayout();
    update_status();
}

void qt_data_editor::set_busy(bool busy)
{
    if (busy == busy_) return;
    busy_ = busy;
    if (busy) {
        message_->setText(tr(k_busy_text));
        spinner_->start();
        setEnabled(false);
        return;
    }
    message_->setText(tr("Ready"));
    spinner_->stop();
    if (!qt_modal_active()) setEnabled(true);
    // A failing command that the editor queued is reported once.
    if (g_.command_pending) {
        g_.command_pending = 0;
        if (kern_last_rc != 0) {
            if (qt_main_frame* main = qt_frame()) main->raise();
            gui_message_box_ask(k_error_text, "Data Editor Error", GUI_BTN_OK, GUI_ICON_ERROR);
        }
    }
    update_status();
}

void qt_data_editor::repaint_grid()
{
    view_->apply_font();
    view_->repaint_all();
}

void qt_data_editor::add_pane(QWidget* pane, const QString& title, Qt::DockWidgetArea area, const char* name)
{
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(name);
    dock->setWidget(pane);
    addDockWidget(area, dock);
}

void qt_data_editor::closeEvent(QCloseEvent* e)
{
    CDePrefManager* prefs = gui_de_pref_manager();
    prefs->SavePrefs();
    const QRect r = geometry();
    gui_window_placement p{};
    p.length = (int32_t)sizeof p;
    p.show_cmd = 1;
    p.left = r.left();
    p.top = r.top();
    p.right = r.left() + r.width();
    p.bottom = r.top() + r.height();
    prefs->WriteBinary("WinPlacement", (const uint8_t*)&p, sizeof p);
    g_.inactive = 1;
    e->accept();
}

void qt_data_editor::moveEvent(QMoveEvent* e) { QMainWindow::moveEvent(e); }

// ---- entry points ----

qt_data_editor* gui_find_data_editor() { return g_editor.data(); }

grid_state* gui_de_grid()
{
    qt_data_editor* w = g_editor.data();
    return w && !w->grid()->inactive ? w->grid() : nullptr;
}

int gui_data_editor_open(int edit_mode, const char* args)
{
    const qt_note_clock::time_point t0 = qt_note_clock::now();
    qt_data_editor* w = g_editor.data();
    if (w) {
        if (edit_mode != w->edit_mode()) {
            const char* text = w->edit_mode()
                                   ? "You are currently in edit mode. Do you want to change to browse mode?"
                                   : "You are currently in browse mode. Do you want to change to edit mode?";
            if (gui_message_box_ask(text, "Request to Change Mode", GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION) !=
                GUI_ID_NO)
                w->set_mode(edit_mode, 0);
        }
        const int rc = args ? w->apply_command(args) : 0;
        w->show();
        w->raise();
        w->activateWindow();
        return rc;
    }
    w = new qt_data_editor(edit_mode, args != nullptr);
    int rc = w->create_rc();
    if (!rc && args) rc = w->apply_command(args);
    if (rc) {
        delete w;
        return rc;
    }
    g_editor = w;
    w->show();
    w->raise();
    w->activateWindow();
    qt_time_note_after_paint(w->view()->viewport(), "edit-first-paint", t0);
    return 0;
}

void gui_data_editor_show()
{
    if (qt_data_editor* w = g_editor.data()) {
        w->show();
        w->raise();
        w->activateWindow();
        return;
    }
    gui_data_editor_open(1, nullptr);
}

void gui_data_editor_refresh(int data_changed, int vars_changed)
{
    if (qt_data_editor* w = g_editor.data()) w->refresh(0, data_changed, vars_changed);
}

void gui_data_editor_set_busy(int busy)
{
    if (qt_data_editor* w = g_editor.data()) w->set_busy(busy != 0);
}

void gui_data_editor_repaint()
{
    if (qt_data_editor* w = g_editor.data()) w->repaint_grid();
}

void gui_data_editor_button(int browse)
{
    qt_data_editor* w = g_editor.data();
    if (!w) {
        kern_type_command(browse ? "browse" : "edit", 0);
        return;
    }
    gui_data_editor_open(browse ? 0 : 1, nullptr);
}

void qt_data_editor_install()
{
    // The grid reads the arguments again and reports its own failures.
    g_gui_hooks.data_editor_open = [](int browse, const char* args) {
        return gui_data_editor_open(browse ? 0 : 1, args ? args : "");
    };
    g_gui_tools.data_editor_open = gui_data_editor_button;
    g_gui_tools.data_editor_repaint = gui_data_editor_repaint;
    static int subscription = 0;
    if (!subscription) subscription = chg_subscribe(heard, nullptr, CHG_DATA_KINDS);
}
