// The Qt application behind the front-end table: the event loop runs while
// the interpreter waits for input and whenever it pumps during a command;
// message boxes, task dialogs, titles, the status bar, the busy state and the
// main window's visibility answer the interpreter's calls; the automation
// client's connection is served from the event loop.
#include "gui/qt/shell/qt_front.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QSessionManager>
#include <QStyle>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include "gui/models/menus/close_check.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/sem/sem_doc.h"
#include "gui/models/shell/placement.h"
#include "gui/models/shell/pref_manager.h"
#include "gui/models/shell/recent_list.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/prefs/general_prefs.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/open_dialog.h"
#include "gui/qt/panes/panes_parts.h"
#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/shell/focus_keeper.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/qt/shell/screen_fit.h"
#include "gui/qt/shell/qt_parts.h"
#include "gui/qt/shell/update_prompt.h"
#include "gui/qt/varmanager/varmanager_window.h"
#include "gui/shell/line_reader.h"
#include "gui/shell/startup_msgs.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/kernel.h"
#include "kernel/interp/wintitle.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "platform/dl.h"
#include "platform/fs.h"
#include "platform/prefs.h"
#include "platform/terminal.h"

gui_frontend g_qt_frontend = {};

static QApplication* g_app = nullptr;
static bool g_own_app = false;
static QPointer<qt_main_frame> g_main;
static bool g_quit = false;
static QSocketNotifier* g_watch_notifier = nullptr;
static int g_watch_fd = -1;
static std::vector<int (*)(int)> g_idle_handlers;

// ---- the display ----

// The trial connection stays open until Qt has connected: an X server that
// resets when its last client leaves (as a virtual server started for one
// program does) would otherwise be resetting just as Qt connects, and Qt
// would end the process.
static struct {
    void* conn = nullptr;
    void (*disconnect)(void*) = nullptr;
} g_trial_x;

static void close_trial_connection()
{
    if (g_trial_x.conn) g_trial_x.disconnect(g_trial_x.conn);
    g_trial_x.conn = nullptr;
}

// Qt ends the process when its X platform cannot connect, so the connection
// is tried first with the X client library the platform itself loads. Other
// platforms (offscreen, a Wayland plugin named explicitly) are Qt's to open.
static bool display_opens(std::string* why)
{
    const char* platform = plat_getenv("QT_QPA_PLATFORM");
    if (platform && *platform && strncmp(platform, "xcb", 3) != 0) return true;
    const char* display = plat_getenv("DISPLAY");
    if (!display || !*display) {
        *why = "no X display is set (DISPLAY)";
        return false;
    }
    void* lib = plat_dl_open("libxcb.so.1");
    if (!lib) {
        *why = "the X client library cannot be loaded";
        return false;
    }
    using connect_fn = void* (*)(const char*, int*);
    using error_fn = int (*)(void*);
    using disconnect_fn = void (*)(void*);
    auto xconnect = (connect_fn)plat_dl_sym(lib, "xcb_connect");
    auto xerror = (error_fn)plat_dl_sym(lib, "xcb_connection_has_error");
    auto xdisconnect = (disconnect_fn)plat_dl_sym(lib, "xcb_disconnect");
    bool ok = false;
    if (xconnect && xerror && xdisconnect) {
        void* c = xconnect(display, nullptr);
        ok = c && xerror(c) == 0;
        if (ok) g_trial_x = {c, xdisconnect};
        else if (c) xdisconnect(c);
    }
    // The library stays loaded: Qt's X platform uses it too.
    if (!ok) *why = std::string("the display ") + display + " cannot be opened";
    return ok;
}

// ---- events and input ----

// The automation client's connection is served from the event loop while the
// interpreter waits; during a command the poll routine serves it.
static void watch_descriptor(bool waiting)
{
    if (g_gui_input_watch.fd != g_watch_fd) {
        delete g_watch_notifier;
        g_watch_notifier = nullptr;
        g_watch_fd = g_gui_input_watch.fd;
        if (g_watch_fd >= 0) {
            g_watch_notifier = new QSocketNotifier(g_watch_fd, QSocketNotifier::Read);
            QObject::connect(g_watch_notifier, &QSocketNotifier::activated, [] {
                if (g_gui_input_watch.serve) g_gui_input_watch.serve();
            });
        }
    }
    if (g_watch_notifier) g_watch_notifier->setEnabled(waiting);
}

static void qt_pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The interpreter pumps once its main output exists, before its banner:
    // the output takes the Results window's width then.
    qt_results_width_to_output();
}

// Input from the automation client waits to be read.
static bool qt_input_waiting()
{
    int fd = g_gui_input_watch.fd;
    return fd >= 0 && plat_wait_readable(&fd, 1, 0) > 0;
}

// The window settings of `set` (dockable, pinnable ...) reach the frame once
// the command that changed them has ended.
static void sync_window_settings()
{
    gui_window_switches& w = g_gui_switches;
    const int now[] = {g_set.dockable, g_set.dockingguides, g_set.floatresults,
                       g_set.floatwindows, g_set.locksplitters, g_set.pinnable};
    int* held[] = {&w.dockable, &w.dockingguides, &w.floatresults, &w.floatwindows, &w.locksplitters, &w.pinnable};
    bool changed = false;
    const int floatwindows = w.floatwindows;
    for (size_t i = 0; i < sizeof now / sizeof now[0]; i++)
        if (*held[i] != now[i]) {
            *held[i] = now[i];
            changed = true;
        }
    if (changed && g_main) {
        g_main->set_pinnable(w.pinnable);
        g_main->apply_docking_options();
        g_main->set_float_results(w.floatresults != 0);
        if (w.floatwindows != floatwindows) g_main->apply_float_windows();
    }
}

// Idle processing: deferred deletions first, then each part's own idle work
// (the menus and toolbar bring their items up to date).
static int qt_idle(int counter)
{
    if (counter == 0) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sync_window_settings();
        return g_idle_handlers.empty() ? 0 : 1;
    }
    int more = 0;
    for (auto h : g_idle_handlers) more |= h(counter - 1);
    return more;
}

void qt_front_add_idle(int (*handler)(int counter))
{
    g_idle_handlers.push_back(handler);
}

// Milliseconds until the busy or idle state is due, -1 when neither is armed.
static int timer_due_in()
{
    long long due = 0;
    for (long long t : {(long long)g_gui_poll.busy_due_ms, (long long)g_gui_poll.idle_due_ms})
        if (t && (!due || t < due)) due = t;
    if (!due) return -1;
    long long left = due - plat_ticks_ms();
    return left < 0 ? 0 : (int)left;
}

// Runs the event loop until the ring holds input, Break is requested or the
// windows close.
static int qt_wait_input()
{
    // A close whose exit did not end the program (it failed over unsaved
    // data) no longer counts as closing.
    if (wclose_closing() && gui_queue_empty()) wclose_clear_closing();
    const int break_at_start = g_break.pending;
    int result = GUI_INPUT_READY;
    // The interpreter has finished what it was given: the idle work runs once.
    for (int i = 0; qt_idle(i); i++) {
    }
    watch_descriptor(true);
    QTimer wake;
    wake.setSingleShot(true);
    for (;;) {
        gui_timers_check();
        if (!gui_queue_empty()) break;
        if (g_quit || gui_input_ended || plat_end_signalled()) {
            result = GUI_INPUT_END;
            break;
        }
        if (g_break.pending && !break_at_start) {
            result = GUI_INPUT_BREAK;
            break;
        }
        if (g_gui_input_watch.fd >= 0 && g_gui_input_watch.idle) g_gui_input_watch.idle();
        if (!gui_queue_empty()) break;
        // The busy and idle states show on time while nothing else happens.
        int due = timer_due_in();
        if (due >= 0) wake.start(due + 1);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    watch_descriptor(false);
    return result;
}

// ---- Break ----

// Ctrl+Break and Ctrl+K raise Break in every window of the program.
class qt_break_filter : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool ctrl = k->modifiers() & Qt::ControlModifier;
            if (ctrl && (k->key() == Qt::Key_Pause || k->key() == Qt::Key_Cancel || k->key() == Qt::Key_K)) {
                gui_signal_break();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
};

static void qt_on_interrupt()
{
    gui_signal_break();
}

// A hang-up or SIGTERM: the command running stops as on Break, and the
// session then ends as at the end of its input.
static void qt_on_end_signal()
{
    gui_signal_end();
}

// A program started from a terminal still takes Ctrl+C there, and ends on
// SIGHUP and SIGTERM; the wait for events wakes when either of those comes.
static void qt_install_break_handler()
{
    plat_on_interrupt(qt_on_interrupt);
    plat_on_end_signal(qt_on_end_signal);
    const int fd = plat_end_signal_fd();
    if (fd < 0 || !qApp) return;
    auto* wake = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
    // Once is enough: the session ends. A box or dialog waiting for its
    // answer is dismissed as by Escape (its cancel answer), so that the code
    // that opened it goes on to the stop instead of waiting for a user the
    // signal says is gone.
    QObject::connect(wake, &QSocketNotifier::activated, wake, [wake] {
        wake->setEnabled(false);
        for (int i = 0; i < 64; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) break;
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            else modal->close();
            if (modal->isVisible()) break;
        }
    });
}

// ---- the key wait ----

// Waits for one key in any of the program's windows with the text in the
// title, the title flashing until the user comes.
class qt_key_wait : public QObject {
public:
    int key = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (!k->text().isEmpty()) key = (unsigned char)k->text().toLatin1().at(0);
            else if (k->key() == Qt::Key_Escape) key = 27;
            else if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) key = 13;
            if (key >= 0) return true;
        }
        return QObject::eventFilter(o, e);
    }
};

static int qt_wait_key(const char* prompt)
{
    if (!g_main) return ' ';
    const QString text = QString::fromUtf8(prompt ? prompt : "");
    g_main->set_frame_title(text);
    QApplication::alert(g_main, 0);
    qt_key_wait filter;
    g_app->installEventFilter(&filter);
    QTimer flash;
    bool shown = true;
    QObject::connect(&flash, &QTimer::timeout, [&] {
        shown = !shown;
        if (g_main) g_main->set_frame_title(shown ? text : QString(text.size(), ' '));
    });
    flash.start(500);
    const int break_at_start = g_break.pending;
    g_key_wait.wait_interrupted = 0;
    int key = -1;
    while (key < 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (filter.key >= 0) key = filter.key;
        else if (g_break.pending && !break_at_start) key = 7;
        else if (g_key_wait.wait_interrupted || g_quit || !g_main) key = ' ';
    }
    g_app->removeEventFilter(&filter);
    g_key_wait.wait_interrupted = 0;
    return key;
}

// ---- boxes ----

static QMessageBox::Icon box_icon(int icon)
{
    switch (icon) {
    case GUI_ICON_INFO: return QMessageBox::Information;
    case GUI_ICON_WARNING: return QMessageBox::Warning;
    case GUI_ICON_ERROR: return QMessageBox::Critical;
    case GUI_ICON_QUESTION: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// A box owned by the main window (when there is one) inside the modal state.
static void prepare_box(QMessageBox* box, int topmost)
{
    box->setWindowModality(Qt::ApplicationModal);
    if (topmost) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box->setObjectName("OrvexMessageBox");
}

// kinds 0 and 4: error, answer 1; 1 and 2: information, 0; 3 and 5: Yes
// (0) or No (1).
static int qt_message_box(int kind, const char* text, int topmost)
{
    // Callers that did not bracket the box themselves get the modal state
    // here, around the window the box belongs to.
    QWidget* owner = qt_box_owner(nullptr);
    qt_box_modal modal(owner);
    QMessageBox box(owner);
    prepare_box(&box, topmost);
    box.setWindowTitle("Orvex");
    box.setText(QString::fromUtf8(text ? text : ""));
    const bool question = kind == 3 || kind == 5;
    if (kind == 0 || kind == 4) box.setIcon(QMessageBox::Critical);
    else if (question) box.setIcon(QMessageBox::Question);
    else box.setIcon(QMessageBox::Information);
    if (question) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    int r = box.exec();
    if (kind == 0 || kind == 4) return 1;
    if (question) return r == QMessageBox::Yes ? 0 : 1;
    return 0;
}

static int qt_task_dialog(gui_task* t)
{
    // A box asked for by another window belongs to it, so that it shows over
    // that window and gives the keyboard back to it; a window that a modal
    // state has disabled would disable its box too, so the main window then
    // owns it.
    QMessageBox box(qt_box_owner(static_cast<QWidget*>(t->owner)));
    prepare_box(&box, 0);
    box.setWindowTitle(QString::fromUtf8(t->title ? t->title : "Orvex"));
    QString content = QString::fromUtf8(t->content ? t->content : "");
    if (t->link_key && t->link_title) {
        // The content ends with a link to the web page of a "Sites"
        // preference: its address when one is set, else what the page is.
        std::string address;
        const QString words = path_site_address(t->link_key, &address) ? QString::fromStdString(address)
                                                                        : QString::fromUtf8(t->link_title);
        content = content.toHtmlEscaped().replace('\n', "<br>") + " <a href=\"site\">" + words.toHtmlEscaped() +
                  "</a>";
    }
    if (t->instruction) {
        box.setText(QString::fromUtf8(t->instruction));
        box.setInformativeText(content);
    } else {
        box.setText(content);
    }
    if (t->link_key && t->link_title) {
        const char* const label = t->instruction ? "qt_msgbox_informativelabel" : "qt_msgbox_label";
        if (auto* l = box.findChild<QLabel*>(label)) {
            l->setTextFormat(Qt::RichText);
            l->setTextInteractionFlags(Qt::TextBrowserInteraction);
            l->setOpenExternalLinks(false);
            const std::string key = t->link_key, title = t->link_title;
            QObject::connect(l, &QLabel::linkActivated, &box,
                             [key, title] { mdsp_open_site(title.c_str(), key.c_str()); });
        }
    }
    box.setIcon(box_icon(t->icon));
    QMessageBox::StandardButtons b;
    if (t->buttons & GUI_BTN_OK) b |= QMessageBox::Ok;
    if (t->buttons & GUI_BTN_YES) b |= QMessageBox::Yes;
    if (t->buttons & GUI_BTN_NO) b |= QMessageBox::No;
    if (t->buttons & GUI_BTN_CANCEL) b |= QMessageBox::Cancel;
    if (!b) b = QMessageBox::Ok;
    box.setStandardButtons(b);
    switch (t->default_button) {
    case GUI_BTN_OK: box.setDefaultButton(QMessageBox::Ok); break;
    case GUI_BTN_YES: box.setDefaultButton(QMessageBox::Yes); break;
    case GUI_BTN_NO: box.setDefaultButton(QMessageBox::No); break;
    case GUI_BTN_CANCEL: box.setDefaultButton(QMessageBox::Cancel); break;
    default: break;
    }
    QCheckBox* verify = nullptr;
    if (t->verify) {
        verify = new QCheckBox(QObject::tr("Do not show this message in the future"));
        box.setCheckBox(verify);
    }
    int r = box.exec();
    t->verified = verify && verify->isChecked() ? 1 : 0;
    switch (r) {
    case QMessageBox::Ok: return GUI_ID_OK;
    case QMessageBox::Yes: return GUI_ID_YES;
    case QMessageBox::No: return GUI_ID_NO;
    default: return GUI_ID_CANCEL;
    }
}

// ---- titles, status, busy, colours, the main window ----

static void qt_set_main_title(const char* name)
{
    if (g_main) g_main->set_subtitle(name);
    // The dataset's file, as the title now names it (a save changes no data
    // and so sends Properties no notice).
    if (qt_properties_pane* p = qt_properties()) p->refresh_data_node();
}

static void qt_status_text(int pane, const char* text)
{
    if (!g_main) return;
    if (pane == 2) g_main->append_status_text(QString::fromUtf8(text ? text : ""));
    else g_main->set_status_text(QString::fromUtf8(text ? text : ""));
}

static void qt_show_working_dir(const char* text)
{
    if (g_main) g_main->set_status_text(QString::fromUtf8(text ? text : ""));
}

// The modal state around a box: its window is the one the box belongs to
// (asked for, else the window the user is in), kept until the state ends.
static std::vector<QPointer<QWidget>> g_box_windows;

static void qt_frame_set_modal(void* window, int on)
{
    if (on) {
        QWidget* w = qt_box_owner(static_cast<QWidget*>(window));
        g_box_windows.push_back(w);
        qt_modal_set(w, true, true, true);
        return;
    }
    QWidget* w = static_cast<QWidget*>(window);
    if (!g_box_windows.empty()) {
        w = g_box_windows.back();
        g_box_windows.pop_back();
    }
    qt_modal_set(w, false, true, true);
}

static void qt_show_busy(int busy)
{
    if (g_main) g_main->set_busy(busy != 0);
    qt_varmanage_set_busy(busy != 0);
    gui_sem_set_busy_all(busy);
    gui_data_editor_set_busy(busy);
}

static uint32_t qt_system_colour(int which)
{
    QPalette p = QApplication::palette();
    QColor c = which == GUI_COLOUR_TEXT        ? p.color(QPalette::Text)
               : which == GUI_COLOUR_HIGHLIGHT ? p.color(QPalette::Highlight)
                                               : p.color(QPalette::Base);
    return ((uint32_t)c.red() << 16) | ((uint32_t)c.green() << 8) | (uint32_t)c.blue();
}

static void qt_show_main(int how)
{
    if (!g_main) return;
    switch (how) {
    case GUI_SHOW_HIDE: g_main->hide(); break;
    case GUI_SHOW_MINIMISE: g_main->showMinimized(); break;
    case GUI_SHOW_RESTORE: g_main->showNormal(); break;
    default: {
        // The first showing gives back a maximised main window, except to an
        // automation client.
        static bool shown_once = false;
        if (!shown_once && g_gui_win.main_maximised && !g_gui_win.automation) g_main->showMaximized();
        else if (g_main->isMinimized()) g_main->showNormal();
        else g_main->show();
        shown_once = true;
        g_main->raise();
        break;
    }
    }
}

static void qt_beep() { QApplication::beep(); }
// A person at the windows answers key waits and questions.
static bool qt_person_present() { return true; }
static bool qt_no_terminal() { return false; }

// ---- start-up ----

// Start-up messages: on standard error, and in one box once the windows exist.
static void qt_show_startup(const std::string& message)
{
    fprintf(stderr, "Orvex: %s\n", message.c_str());
    if (g_app) {
        QMessageBox box(QMessageBox::Critical, "Orvex", QString::fromUtf8(message.c_str()), QMessageBox::Ok, g_main);
        prepare_box(&box, 0);
        box.exec();
    }
}

static void qt_startup_message(const char* text)
{
    gui_startup_collect(text, qt_show_startup);
}

// Batch jobs run in the console program; a windowed start never asks for them.
static int qt_batch_setup(int, char*, int)
{
    gui_startup_message("batch mode runs without windows: start orvex with -b from a shell");
    gui_startup_message(nullptr);
    return 1;
}
static void qt_batch_close_log() {}

// The first start measures the placements from the screens; the title counts
// the program's running copies.
static void setup_window_state()
{
    std::vector<gui_rect> screens;
    for (QScreen* s : QGuiApplication::screens()) {
        QRect g = s->geometry();
        screens.push_back({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    g_gui_win.screens = gui_virtual_screen(screens);
    const int sw = g_gui_win.screens.right - g_gui_win.screens.left;
    const int sh = g_gui_win.screens.bottom - g_gui_win.screens.top;
    gui_switches_load();
    // The default Results window: 80 columns and 25 lines of the Results
    // font with the scroll bar, the borders and the status bar.
    QFont font("Liberation Mono", 10);
    QFontMetrics fm(font);
    const int scroll = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int status = 22, border = 8;
    const int w = 80 * fm.averageCharWidth() + scroll + border;
    const int h = 25 * (fm.height() + 1) + status + border;
    gui_placement_defaults(w, h, sw, sh);
    gui_placements_load();
}

// Copies of the program this user runs on this desktop, this one included
// (other users' copies and other displays do not count); counted once when
// the main window is made.
static int g_session_copies = 1;

static void make_title()
{
    char base[64];
    snprintf(base, sizeof base, "Orvex/XQ %d.%d", KERN_RELEASE_MAJOR, KERN_RELEASE_MINOR);
    g_session_copies = gui_count_session_instances();
    const int copies = g_session_copies;
    QString title = copies >= 2 ? QString("%1 - %2").arg(copies).arg(base) : QString(base);
    if (g_main) g_main->set_base_title(title);
}

// The main window of a second (third ...) copy is moved down and right by a
// step per copy, as far as the screen allows, so that it does not lie
// exactly over the first copy's window at the same stored placement.
static QRect placed_for_copy(QRect r)
{
    enum { COPY_STEP = 30 };
    const int n = g_session_copies - 1;
    if (n <= 0) return r;
    QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    r.translate(COPY_STEP * n, COPY_STEP * n);
    if (!area.isEmpty()) {
        if (r.right() > area.right()) r.moveRight(std::max(area.right(), area.left() + r.width() - 1));
        if (r.bottom() > area.bottom()) r.moveBottom(std::max(area.bottom(), area.top() + r.height() - 1));
    }
    return r;
}

// With ORVEX_NOTE_FIRST_PAINT set, the first paint of the main window is
// noted on standard error, so that a benchmark sees when the window is up.
class qt_first_paint_note : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            fputs("orvex: main window painted\n", stderr);
            fflush(stderr);
            o->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(o, e);
    }
};

static int qt_startup_step(int step)
{
    switch (step) {
    case GUI_STEP_DOC_KINDS:
        return 0;
    case GUI_STEP_MAIN_FRAME:
        if (!g_main) {
            g_main = new qt_main_frame();
            qt_focus_keeper_install();
            qt_screen_fit_install();
            QObject::connect(g_main, &qt_main_frame::frame_closed, [] { g_quit = true; });
            // A log-out or shut-down of the session is refused while Orvex
            // runs, and the user is told so when the session manager lets
            // the program ask: the user exits Orvex first, with its own
            // questions about unsaved work.
            // (Qt ends the interaction, cancelling, once this returns.)
            QObject::connect(g_app, &QGuiApplication::commitDataRequest, [](QSessionManager& m) {
                if (m.allowsInteraction()) wclose_refuse_session_end();
                m.cancel();
            });
            qt_frame_build_parts(g_main);
            const char* note = plat_getenv("ORVEX_NOTE_FIRST_PAINT");
            if (note && *note) g_main->installEventFilter(new qt_first_paint_note());
            make_title();
            setup_window_state();
        }
        return 0;
    case GUI_STEP_LAYOUT:
        if (!g_main) return GUI_NO_WINDOW;
        g_main->apply_layout("NormalLayout");
        gui_pref_set_active(nullptr);
        if (!g_gui_win.automation) {
            const gui_rect& r = g_gui_win.main_rect;
            if (r.right > r.left)
                g_main->setGeometry(placed_for_copy(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)));
        }
        return 0;
    case GUI_STEP_LOAD_PREFS:
        if (!g_main) return GUI_NO_WINDOW;
        gui_main_pref_manager()->LoadPrefs();
        qt_frame_load_parts_prefs();
        g_main->apply_docking_options();
        // The Results child frame at its stored placement, then floating
        // when floatresults says so.
        g_main->place_results_child(true);
        g_main->set_float_results(g_gui_switches.floatresults != 0);
        g_main->set_status_text(QString::fromStdString(plat_getcwd()));
        qt_modal_rebuild();
        return 0;
    case GUI_STEP_OPEN_DIALOG:
        if (!g_main) return GUI_NO_WINDOW;
        qt_file_open(g_main);
        return 0;
    case GUI_STEP_RECENT_FILES:
        gui_recent_read(gui_recent_dofiles());
        gui_load_recent_files();
        return 0;
    default:
        return GUI_NO_WINDOW;
    }
}

// The system clipboard takes the text as plain text.
static bool qt_clipboard(const char* text)
{
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return false;
    c->setText(QString::fromUtf8(text));
    return true;
}

int qt_front_start(int argc, char** argv)
{
    std::string why;
    if (!display_opens(&why)) {
        fprintf(stderr, "Orvex: %s; the console program runs instead\n", why.c_str());
        return 1;
    }
    static int app_argc;
    app_argc = argc;
    // The window tests bring their own application.
    g_own_app = QApplication::instance() == nullptr;
    g_app = g_own_app ? new QApplication(app_argc, argv) : qApp;
    close_trial_connection();
    g_app->setQuitOnLastWindowClosed(false);
    static qt_break_filter* break_filter = nullptr;
    if (!break_filter) {
        break_filter = new qt_break_filter();
        g_app->installEventFilter(break_filter);
    }
    g_quit = false;
    // A new session of the windows: nothing is closing.
    wclose_clear_closing();
    g_qt_frontend.pump = qt_pump;
    g_qt_frontend.input_waiting = qt_input_waiting;
    g_qt_frontend.idle = qt_idle;
    g_qt_frontend.wait_input = qt_wait_input;
    g_qt_frontend.wait_key = qt_wait_key;
    g_qt_frontend.message_box = qt_message_box;
    g_qt_frontend.task_dialog = qt_task_dialog;
    g_qt_frontend.update_prompt = qt_update_prompt;
    g_qt_frontend.set_main_title = qt_set_main_title;
    g_qt_frontend.status_text = qt_status_text;
    g_qt_frontend.show_working_dir = qt_show_working_dir;
    g_qt_frontend.frame_set_modal = qt_frame_set_modal;
    g_qt_frontend.beep = qt_beep;
    g_qt_frontend.show_busy = qt_show_busy;
    g_qt_frontend.system_colour = qt_system_colour;
    g_qt_frontend.startup_step = qt_startup_step;
    g_qt_frontend.install_break_handler = qt_install_break_handler;
    g_qt_frontend.stdin_is_tty = qt_person_present;
    g_qt_frontend.stdout_is_tty = qt_no_terminal;
    g_qt_frontend.batch_setup = qt_batch_setup;
    g_qt_frontend.batch_close_log = qt_batch_close_log;
    g_qt_frontend.startup_message = qt_startup_message;
    g_qt_frontend.show_main = qt_show_main;
    g_qt_frontend.clipboard = qt_clipboard;
    // The frame and its parts, so that the parts fill their entries before
    // the table is installed.
    qt_startup_step(GUI_STEP_MAIN_FRAME);
    // The shell's line reader comes with the table: without it every read
    // meets the end of input and the interpreter ends at once.
    gui_shell_install(&g_qt_frontend);
    return 0;
}

void qt_front_stop()
{
    // The save of all preferences at exit: the arrangement (unless a close
    // already kept it), then the program counts as exiting, then the rest,
    // all in one write of the file; a failed write is said before the
    // windows go.
    pref_batch batch;
    if (g_main) {
        g_main->save_layout();
        wclose_set_closing();
        g_main->save_window_prefs();
        // The General Preferences sheet's window and network settings
        // (nothing while the main window is minimised).
        gui_prefs_save();
    }
    gui_recent_write(*gui_recent_dofiles());
    gui_save_recent_files();
    if (!batch.end()) {
        const std::string text = "file " + pref_file_path() + " I/O error on write";
        gui_message_box(0, text.c_str(), 0);
    }
    delete g_watch_notifier;
    g_watch_notifier = nullptr;
    g_watch_fd = -1;
    qt_modal_reset();
    delete g_main.data();
    g_main = nullptr;
    gui_shell_install(nullptr);
    if (g_own_app) delete g_app;
    g_app = nullptr;
}
