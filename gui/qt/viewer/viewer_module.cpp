// The Viewer module: the list of Viewer windows, where a pane's first page
// opens (a new window, cascading, or a tab), the link handler's window
// services, the view commands' hook, the tool-window entries, the Help menu,
// the browser and PDF manuals, and the dialog engine's help request.
#include <unistd.h>

#include <cstring>

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "dialogs/dlg_hooks.h"
#include "dialogs/window/dlgw_hooks.h"
#include "graphics/editor/ge_frame.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/prefs/general_prefs_model.h"
#include "gui/models/shell/modal_state.h"
#include "gui/models/shell/placement.h"
#include "gui/models/viewer/pdf_reader.h"
#include "gui/models/viewer/viewer_link.h"
#include "gui/models/viewer/viewer_prefs.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/qt/shell/time_notes.h"
#include "gui/qt/viewer/viewer_window.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/output/logs.h"
#include "kernel/system/files/paths.h"
#include "net/viewer/viewer_hooks.h"
#include "platform/process.h"

namespace {

QList<QPointer<qt_viewer_frame>> g_frames;  // most recently active first
gui_window_placement g_cascade{};           // where the last new window went
bool g_cascade_set = false;

void prune()
{
    for (int i = g_frames.size() - 1; i >= 0; i--)
        if (!g_frames[i]) g_frames.removeAt(i);
}

qt_viewer_view* view_of(viewer_pane* p)
{
    return p ? static_cast<qt_viewer_view*>(p->view) : nullptr;
}

bool frame_placement(gui_window_placement* out)
{
    prune();
    if (g_frames.isEmpty()) return false;
    const QRect r = g_frames.first()->geometry();
    *out = gui_window_placement{};
    out->length = (int32_t)sizeof *out;
    out->show_cmd = 1;
    out->left = r.left(), out->top = r.top(), out->right = r.left() + r.width(), out->bottom = r.top() + r.height();
    return true;
}

void activate(qt_viewer_view* v);

// A page shown in a Viewer brings that Viewer (and the page's tab) to the top
// with the keyboard, a Viewer reused by `view` as well as a new one; while a
// dialog box is up the box keeps the keyboard.
void front_update_frame(viewer_pane* p)
{
    qt_viewer_view* v = view_of(p);
    if (!v) return;
    v->pane_changed();
    if (!QApplication::activeModalWidget() && v->frame()->isVisible()) activate(v);
}

viewer_pane* front_current_pane()
{
    prune();
    return g_frames.isEmpty() ? nullptr : g_frames.first()->current_pane();
}

void front_wait_cursor(int on)
{
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void front_prefs_sheet(viewer_pane*, int)
{
    if (g_gui_tools.prefs_general) g_gui_tools.prefs_general();
}

qt_note_clock::time_point g_request_start;

int hook_request(const char* text, int kind)
{
    g_request_start = qt_note_clock::now();
    viewer_pane* p = gui_viewer_current_pane();
    const bool ok = gui_viewer_request(&p, text, kind);
    if (ok && p && p->view) {
        qt_viewer_view* v = view_of(p);
        v->pane_changed();
        qt_time_note_after_paint(v->content()->viewport(), "viewer first page painted", g_request_start);
    }
    return 0;
}

bool hook_active()
{
    return g_viewer_request_active;
}

// ---- the tool-window entries ----

void tools_titles(std::vector<std::string>* out)
{
    for (viewer_pane* p : gui_viewer_panes())
        if (qt_viewer_view* v = view_of(p)) out->push_back(v->doc_title().toStdString());
}

void activate(qt_viewer_view* v)
{
    qt_viewer_frame* f = v->frame();
    if (f->isMinimized()) f->showNormal();
    f->show();
    f->raise();
    f->activateWindow();
    for (QMdiSubWindow* w : f->area()->subWindowList())
        if (w->widget() == v) f->area()->setActiveSubWindow(w);
}

// The n-th Viewer of the lists (the panes that have their view, as
// tools_titles names them), or null.
qt_viewer_view* listed_view(int n)
{
    for (viewer_pane* p : gui_viewer_panes())
        if (qt_viewer_view* v = view_of(p))
            if (n-- == 0) return v;
    return nullptr;
}

void tools_pick(int n)
{
    if (qt_viewer_view* v = listed_view(n)) activate(v);
}

void tools_print_at(int n)
{
    if (qt_viewer_view* v = listed_view(n)) v->command(12);
}

void tools_new(const char* request)
{
    viewer_pane* p = gui_viewer_new_pane();
    p->open_as_window = true;
    gui_viewer_request(&p, request ? request : "", VLK_PARSE_HELP);
}

qt_viewer_view* named_view(const char* name)
{
    prune();
    if (!name || !name[0]) {
        if (g_frames.isEmpty()) return nullptr;
        return g_frames.first()->current_view();
    }
    return view_of(gui_find_viewer_pane(name));
}

int tools_forward(const char* name)
{
    qt_viewer_view* v = named_view(name);
    if (!v) return 0;
    activate(v);
    return 1;
}

int tools_close(const char* name)
{
    if (name && !strcmp(name, "_all")) {
        const bool any = !gui_viewer_panes().empty();
        qt_close_all_viewers();
        return any ? 1 : 0;
    }
    qt_viewer_view* v = named_view(name);
    if (!v) return 0;
    // The document with that title; its window goes when no tab is left.
    v->frame()->close_view(v);
    return 1;
}

int tools_print(const char* name)
{
    qt_viewer_view* v = named_view(name);
    if (!v) return 0;
    v->command(12);
    return 1;
}

void tools_place(int x, int y, int w, int h)
{
    prune();
    if (g_frames.isEmpty()) return;
    qt_viewer_frame* f = g_frames.first();
    QRect r = f->geometry();
    if (x != -1 || y != -1) r.moveTo(x == -1 ? r.x() : x, y == -1 ? r.y() : y);
    if (w != -1 || h != -1) r.setSize(QSize(w == -1 ? r.width() : w, h == -1 ? r.height() : h));
    f->setGeometry(r);
}

void tools_link(int kind, const char* target, int where)
{
    if (where == VIEWER_OPEN_HERE) {
        viewer_pane* p = gui_viewer_current_pane();
        gui_viewer_request(&p, target, kind);
        if (p && p->view) view_of(p)->pane_changed();
        return;
    }
    viewer_pane* p = gui_viewer_new_pane();
    if (where == VIEWER_OPEN_WINDOW) p->open_as_window = true;
    else p->open_as_tab = true;
    gui_viewer_request(&p, target, kind);
}

int dialog_view_request(const char* text)
{
    return gui_viewer_dialog_help(text) == 0 ? 1 : 0;
}

}  // namespace

void qt_viewer_frame_activated(qt_viewer_frame* frame)
{
    prune();
    for (int i = 0; i < g_frames.size(); i++)
        if (g_frames[i] == frame) {
            g_frames.move(i, 0);
            return;
        }
}

void qt_viewer_open_window(viewer_pane* p)
{
    prune();
    CViewerPrefManager* prefs = gui_viewer_pref_manager();
    const bool new_window = (p->open_as_window && !p->open_as_tab) ||
                            (!prefs->new_window_as_tab() && !p->open_as_tab) || g_frames.isEmpty();
    qt_viewer_frame* frame;
    if (new_window) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            prefs->screen_width = s->size().width();
            prefs->screen_height = s->size().height();
        }
        // The saved placement, and 30 pixels on for each further window.
        if (g_frames.isEmpty() || !g_cascade_set) {
            g_cascade = prefs->next_placement(0);
            g_cascade_set = true;
        }
        if (!g_frames.isEmpty()) {
            g_cascade.left += VIEWER_CASCADE, g_cascade.top += VIEWER_CASCADE;
            g_cascade.right += VIEWER_CASCADE, g_cascade.bottom += VIEWER_CASCADE;
        }
        // Moved into the work area again: a cascade of many windows stops at
        // the screen's edges instead of going on past them.
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect a = s->availableGeometry();
            gui_clamp_to_work_area(&g_cascade, gui_rect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
        }
        frame = new qt_viewer_frame();
        frame->setGeometry(g_cascade.left, g_cascade.top, g_cascade.right - g_cascade.left,
                           g_cascade.bottom - g_cascade.top);
        g_frames.prepend(frame);
        qt_modal_track(frame, MODAL_KIND_VIEWER);
    } else {
        frame = g_frames.first();
    }
    qt_viewer_view* view = frame->add_view();
    view->attach(p);
    frame->show();
    frame->raise();
    frame->activateWindow();
    view->pane_changed();
}

void qt_close_all_viewers()
{
    // Each window is closed as its Exit closes it (its preferences kept; a
    // window whose page is refreshing or whose request runs refuses, and the
    // rest stay open with it), restarting the scan after each close, as a
    // close may change the list.
    for (;;) {
        prune();
        if (g_frames.isEmpty()) return;
        QPointer<qt_viewer_frame> f = g_frames.first();
        if (!f->close()) return;
        g_frames.removeAll(f);
        delete f.data();
    }
}

int qt_viewer_message(viewer_pane* pane, const char* text, int buttons, int icon)
{
    (void)pane;
    gui_task t{"Orvex", nullptr, text, buttons, icon, 0, 0};
    return gui_task_dialog(&t);
}

// A message through the link handler's box (tests replace it).
static void say(viewer_pane* pane, const std::string& text)
{
    if (g_viewer_front.message) g_viewer_front.message(pane, text.c_str(), GUI_BTN_OK, GUI_ICON_ERROR);
    else qt_viewer_message(pane, text.c_str(), GUI_BTN_OK, GUI_ICON_ERROR);
}

// The PDF reader could not be found or started: the failure, what the
// documentation needs and a link to the help on it, in a box of the pane's
// window (the main window's without a pane).
static void say_no_pdf_reader(viewer_pane* pane, const char* failure)
{
    gui_task t{};
    t.title = "Orvex";
    t.instruction = failure;
    t.content = "A PDF reader is required to view Orvex's PDF documentation.\n\nFor help, see";
    t.buttons = GUI_BTN_OK;
    t.icon = GUI_ICON_ERROR;
    t.link_key = "pdfhelp";
    t.link_title = "viewing the PDF documentation";
    if (qt_viewer_view* v = view_of(pane)) t.owner = v->window();
    gui_task_dialog(&t);
}

void qt_launch_browser(const char* address)
{
    int pid = 0, err = 0;
    if (plat_spawn_background({"xdg-open", address ? address : ""}, &pid, &err) != 0)
        say(nullptr, "Could not launch browser.");
}

void qt_open_pdf_manual(viewer_pane* pane, const char* file, const char* dest, int mode)
{
    const char* sys = path_sysdir_get("ORVEX");
    std::string path = std::string(sys ? sys : "") + "docs/" + file;
    if (access(path.c_str(), R_OK) != 0) {
        say(pane, "Manual not found:\n" + path);
        return;
    }
    // Without a destination the desktop opens the file. Otherwise, or when
    // the desktop cannot, the default reader opens it (at the destination
    // when it takes one on its command line).
    int pid = 0, err = 0;
    if (!(dest && *dest) && plat_spawn_background({"xdg-open", path}, &pid, &err) == 0) return;
    const std::string exec = pdf_default_reader_exec();
    if (exec.empty()) {
        say_no_pdf_reader(pane, "Could not find PDF viewer.");
        return;
    }
    if (plat_spawn_background(pdf_reader_argv(exec, path, dest, mode), &pid, &err) != 0)
        say_no_pdf_reader(pane, "Could not start PDF viewer.");
}

void qt_help_menu_command(int id)
{
    if (g_viewer_request_active) return;
    struct entry {
        int id;
        const char* text;
        int kind;
    };
    static const entry kRequests[] = {
        {118, "", VLK_VIEW_D},        {96, "", VLK_VIEW_D},        {119, "advice", VLK_HELP},
        {120, "contents", VLK_HELP},  {121, "", VLK_SEARCH_D},     {122, "", VLK_HELP_D},
        {123, "whatsnew", VLK_HELP},  {124, "", VLK_UPDATE},       {125, "net_mnu", VLK_HELP},
        {126, "news", VLK_NEWS},      {177, "sem", VLK_HELP},      {184, "dta_contents", VLK_HELP},
        {188, "sempath_examples", VLK_HELP}, {33111, "graph_editor", VLK_HELP},
        {35599, "advice", VLK_HELP},
    };
    if (id == 117) {
        qt_open_pdf_manual(nullptr, "i.pdf", "i_contents", 2);
        return;
    }
    if (id == 174) {
        qt_open_pdf_manual(nullptr, "sem.pdf", "sembuilder", 2);
        return;
    }
    for (const entry& e : kRequests)
        if (e.id == id) {
            // The View dialogs offer the open log's name; the text typed last
            // comes back afterwards.
            const std::string typed = g_viewer_dialog_texts.file;
            char log_name[4096] = "";
            const bool offer_log = (id == 96 || id == 118) && log_unnamed_state() != LOG_STATE_NONE &&
                                   log_macro_fn_value("query", log_name, sizeof log_name) == 0 && log_name[0];
            if (offer_log) g_viewer_dialog_texts.file = log_name;
            viewer_pane* p = gui_viewer_new_pane();
            gui_viewer_request(&p, e.text, e.kind);
            if (offer_log) g_viewer_dialog_texts.file = typed;
            return;
        }
}

// The search_dlg dialog: asked from inside a command, it opens when the event
// loop next runs, as the Help menu's Search does, and refuses then if a
// command is running.
static int keyword_search_open()
{
    QMetaObject::invokeMethod(qApp, [] {
        if (g_busy.busy) {
            gui_message_box_ask("The dialog you have requested cannot be used while Orvex is busy.\n"
                                "Please try again when Orvex has finished processing the current command.",
                                nullptr, GUI_BTN_OK, GUI_ICON_INFO);
            return;
        }
        qt_help_menu_command(121);
    }, Qt::QueuedConnection);
    return 0;
}

// The open Viewers take the template pane's colours again (after the
// General Preferences sheet changed them).
static void viewers_restyle()
{
    for (viewer_pane* p : gui_viewer_panes()) {
        gui_viewer_take_colours(&p->pane);
        if (qt_viewer_view* v = view_of(p)) v->content()->restyle();
    }
}

void qt_viewer_create()
{
    g_viewer_front.message = qt_viewer_message;
    g_viewer_front.open_window = qt_viewer_open_window;
    g_viewer_front.update_frame = front_update_frame;
    g_viewer_front.dialog = qt_viewer_dialog;
    g_viewer_front.browser = qt_launch_browser;
    g_viewer_front.pdf_manual = qt_open_pdf_manual;
    g_viewer_front.prefs_sheet = front_prefs_sheet;
    g_viewer_front.current_pane = front_current_pane;
    g_viewer_front.wait_cursor = front_wait_cursor;
    // Requests that change things are refused while a Graph Editor edits.
    g_viewer_front.graph_editor_active = ge_editor_active;
    g_viewer_front.data_editor_open = [] { return g_dlgw_hooks.data_editor_open && g_dlgw_hooks.data_editor_open(); };
    g_viewer_hooks.request = hook_request;
    g_viewer_hooks.active = hook_active;
    g_dlg_hooks.view_request = dialog_view_request;
    gui_viewer_pref_manager()->current_placement = frame_placement;
    gui_tool_windows& t = g_gui_tools;
    t.viewer_titles = tools_titles;
    t.viewer_pick = tools_pick;
    t.viewer_close_all = qt_close_all_viewers;
    t.viewer_new = tools_new;
    t.viewer_forward = tools_forward;
    t.viewer_close = tools_close;
    t.viewer_print = tools_print;
    t.viewer_print_at = tools_print_at;
    t.viewer_place = tools_place;
    t.help_command = qt_help_menu_command;
    t.viewer_link = tools_link;
    g_gui_hooks.keyword_search_open = keyword_search_open;
    t.viewers_restyle = viewers_restyle;
    // The sheet's Viewer Colors page edits the colours new Viewers start from.
    gprefs_set_pane(1, gui_viewer_template_pane());
}
