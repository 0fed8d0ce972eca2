// The Graph Editor's commands, menus and browser pane on a graph frame.
#include "gui/qt/graph/editor_bars.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "dialogs/dlg_launch.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_hooks.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/models/graph/editor_commands.h"
#include "gui/models/graph/recorder_model.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/placement.h"
#include "gui/qt/graph/browser_pane.h"
#include "gui/qt/graph/editor_view.h"
#include "gui/qt/graph/graph_frame.h"
#include "gui/qt/graph/recorder_ui.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/screen_fit.h"
#include "gui/qt/shell/x_place.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"

namespace {

// The frame editors alive now, as plain pointers. They stay valid because the constructor adds
// each editor and the destructor removes it; frame_changed and qt_ge_frame_editor::of both search
// here.
QList<qt_ge_frame_editor*>& frames()
{
    static QList<qt_ge_frame_editor*> list;
    return list;
}

// The Object menu's commands, forwarded to the object's menu items.
const int k_object_commands[] = {33087, 33088, 33124, 33125, 33092, 33127, 33126, 33095};

// Turns a stored side into Qt's dock area; side_of is its inverse. Both take a value they do not
// know as the right side.
Qt::DockWidgetArea area_of(int side)
{
    switch (side) {
    case GEL_LEFT: return Qt::LeftDockWidgetArea;
    case GEL_TOP: return Qt::TopDockWidgetArea;
    case GEL_BOTTOM: return Qt::BottomDockWidgetArea;
    default: return Qt::RightDockWidgetArea;
    }
}

int side_of(Qt::DockWidgetArea a)
{
    switch (a) {
    case Qt::LeftDockWidgetArea: return GEL_LEFT;
    case Qt::TopDockWidgetArea: return GEL_TOP;
    case Qt::BottomDockWidgetArea: return GEL_BOTTOM;
    default: return GEL_RIGHT;
    }
}

// The model's change hook. It first tells the frames, where only those showing w touch their
// browser and commands, and then the view of w if it has one.
void frame_changed(graph_device_context* w, int what)
{
    qt_ge_view_editor* v = qt_ge_view_editor::of(w);
    for (qt_ge_frame_editor* f : frames()) {
        const bool shown = f->active && f->active() == w;
        switch (what) {
        case GE_CHANGE_BROWSER:
            if (shown) f->browser()->rebuild();
            break;
        case GE_CHANGE_BROWSER_SELECT:
            if (shown) f->browser()->select_from_program();
            break;
        case GE_CHANGE_BROWSER_REINIT:
            // Asking the graph to fill the browser is for edit mode only; outside it the request
            // is dropped.
            if (shown && f->editing()) f->browser()->reopen();
            break;
        case GE_CHANGE_MENU:
            // The browser and the view each keep a pending flag, set by their own right click, so
            // the menu opens in the one that asked for it.
            if (shown && f->browser()->menu_pending()) f->browser()->show_object_menu();
            break;
        case GE_CHANGE_CURSOR:
            // Sent to every frame, because busy_changed looks at the frame's own active graph.
            f->busy_changed();
            break;
        default:
            break;
        }
        // Comes after the switch, so the commands see the browser as the change left it.
        if (shown) f->update_actions();
    }
    if (!v) return;
    switch (what) {
    case GE_CHANGE_COMMAND:
        // Only the newest command counts, and the list must not be empty when back() is called.
        if (w->frame && !w->frame->commands.empty() && w->frame->commands.back() == 32916)
            v->repaint_view();
        break;
    case GE_CHANGE_INVALIDATE: v->repaint_view(); break;
    case GE_CHANGE_MENU:
        if (v->menu_pending()) v->show_object_menu();
        break;
    case GE_CHANGE_CURSOR: v->busy_changed(); break;
    default: break;
    }
}

// Qt stacks override cursors, so each call with on set needs one later call with 0, or the wait
// cursor stays.
void wait_cursor(int on)
{
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

}  // namespace

// The order matters: build() puts actions on bar_, and update_actions() reads the browser's
// visibility, so both widgets must exist before these calls.
qt_ge_frame_editor::qt_ge_frame_editor(QMainWindow* frame, QToolBar* tools_bar)
    : QObject(frame), frame_(frame), bar_(tools_bar)
{
    frames().append(this);
    if (!bar_) {
        bar_ = new QToolBar(QStringLiteral("Graph Editor"), frame);
        bar_->setObjectName(QStringLiteral("GraphEditorTools"));
        frame->addToolBar(Qt::LeftToolBarArea, bar_);
        bar_->hide();
        own_bar_ = true;
    }
    browser_ = new qt_ge_browser(frame);
    // The two functions read active and editing_ when called, so the browser follows whatever the
    // owner sets after construction.
    browser_->active = [this] { return active ? active() : nullptr; };
    browser_->editing = [this] { return editing_; };
    frame->addDockWidget(Qt::RightDockWidgetArea, browser_);
    browser_->hide();
    // The user can also close the pane by its own title button; this keeps the command's text and
    // mark right in that case too.
    connect(browser_, &QDockWidget::visibilityChanged, this, [this] { update_actions(); });
    build();
    update_actions();
    save_placement();
}

qt_ge_frame_editor::~qt_ge_frame_editor() { frames().removeAll(this); }

qt_ge_frame_editor* qt_ge_frame_editor::of(const QMainWindow* frame)
{
    for (qt_ge_frame_editor* f : frames())
        if (f->frame_ == frame) return f;
    return nullptr;
}

// Makes the action for one command and files it under its number, where update_actions and
// add_keys find it. The menu may be null, for a command that is on the bar only. Any key after a
// tab in the text is just shown; add_keys makes the keys work.
QAction* qt_ge_frame_editor::add(int id, const QString& text, QMenu* menu, bool on_bar, bool checkable)
{
    QAction* a = new QAction(text, this);
    a->setCheckable(checkable);
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { run(id); });
    actions_.insert(id, a);
    if (menu) menu->addAction(a);
    if (on_bar) bar_->addAction(a);
    return a;
}

void qt_ge_frame_editor::build()
{
    QMenuBar* mb = frame_->menuBar();
    graph_menu_ = mb->addMenu(QStringLiteral("&Graph"));
    object_menu_ = mb->addMenu(QStringLiteral("&Object"));
    tools_menu_ = mb->addMenu(QStringLiteral("&Tools"));
    QMenu* help = mb->addMenu(QStringLiteral("&Help"));
    // States are worked out again each time one of these menus opens, so they need not be exact in
    // between.
    for (QMenu* m : {graph_menu_, object_menu_, tools_menu_})
        connect(m, &QMenu::aboutToShow, this, [this] { update_actions(); });

    add(GEC_UNDO, QStringLiteral("&Undo\tCtrl-Z"), nullptr, true);
    add(GEC_REDO, QStringLiteral("&Redo\tCtrl-Y"), nullptr, true);
    bar_->addSeparator();
    add(GEC_TOOL_SELECT, QStringLiteral("&Select Tool"), tools_menu_, true, true);
    add(GEC_TOOL_TEXT, QStringLiteral("Add &Text Tool"), tools_menu_, true, true);
    add(GEC_TOOL_LINE, QStringLiteral("Add &Line Tool"), tools_menu_, true, true);
    add(GEC_TOOL_MARKER, QStringLiteral("Add &Marker Tool"), tools_menu_, true, true);
    add(GEC_TOOL_GRID, QStringLiteral("&Grid Edit Tool"), tools_menu_, true, true);
    bar_->addSeparator();
    QMenu* recorder = tools_menu_->addMenu(QStringLiteral("&Recorder"));
    add(REC_CMD_BEGIN, QStringLiteral("&Begin"), recorder, false);
    add(REC_CMD_END, QStringLiteral("&End"), recorder, false);
    add(REC_CMD_PAUSE, QStringLiteral("&Pause"), recorder, false);
    add(REC_CMD_UNPAUSE, QStringLiteral("&Unpause"), recorder, false);
    // The play lists play onto this frame's active graph.
    const auto own_active = [this]() -> graph_device_context* { return active ? active() : nullptr; };
    play_menu_ = new QMenu(QStringLiteral("Play"), frame_);
    QAction* play_item = recorder->addMenu(play_menu_);
    // This item opens a submenu and is not made by add(), so it is entered by hand for
    // update_actions to enable or disable it; it never reaches run().
    actions_.insert(REC_CMD_PLAY, play_item);
    // Filled at each opening, so the list shows the recordings of that moment and plays onto the
    // graph active then.
    connect(play_menu_, &QMenu::aboutToShow, this,
            [this, own_active] { qt_ge_fill_play_menu(play_menu_, own_active); });
    add(REC_CMD_TOGGLE, QStringLiteral("Start Recording"), nullptr, true, true);
    add(REC_CMD_PAUSE_TOGGLE, QStringLiteral("Pause Recording"), nullptr, true, true);
    QAction* play = add(REC_CMD_PLAY_LAST, QStringLiteral("Play Recording"), nullptr, true);
    // The bar's button has a menu of its own, filled by the same call as the one in the Tools
    // menu.
    auto* play_bar_menu = new QMenu(frame_);
    connect(play_bar_menu, &QMenu::aboutToShow, this,
            [play_bar_menu, own_active] { qt_ge_fill_play_menu(play_bar_menu, own_active); });
    play->setMenu(play_bar_menu);
    // A click on the button plays the last recording; its arrow opens the list.
    if (auto* b = qobject_cast<QToolButton*>(bar_->widgetForAction(play))) b->setPopupMode(QToolButton::MenuButtonPopup);
    bar_->addSeparator();
    add(GEC_BROWSER, QStringLiteral("&Hide Object Browser"), tools_menu_, true, true);

    add(GEC_TITLES, QStringLiteral("&Titles"), graph_menu_, false);
    add(GEC_SIZE, QStringLiteral("Graph &Size"), graph_menu_, false);
    add(GEC_ASPECT, QStringLiteral("Aspect &Ratio"), graph_menu_, false);
    add(GEC_REGION, QStringLiteral("&Graph Region Properties"), graph_menu_, false);
    add(GEC_ORGANIZATION, QStringLiteral("&By/Combine Organization"), graph_menu_, false);
    graph_menu_->addSeparator();
    add(GEC_PLOTREGION, QStringLiteral("&Plot Region Properties"), graph_menu_, false);
    add(GEC_REFLINES, QStringLiteral("&Add Reference Lines"), graph_menu_, false);
    add(GEC_LEGEND, QStringLiteral("&Legend Properties"), graph_menu_, false);
    add(GEC_XAXIS, QStringLiteral("&X Axis Properties"), graph_menu_, false);
    add(GEC_YAXIS, QStringLiteral("&Y Axis Properties"), graph_menu_, false);
    graph_menu_->addSeparator();
    add(GEC_RENAME, QStringLiteral("R&ename Graph..."), graph_menu_, false);
    add(GEC_SCHEME, QStringLiteral("&Apply New Scheme..."), graph_menu_, false);

    static const char* const object_texts[] = {"&Hide/Show", "D&elete\tDel", "&Lock/Unlock Object",
                                               "L&ock/Unlock position", "O&bject Properties",
                                               "Ob&servation Properties", "&Tick/Label Properties",
                                               "&Add Tick"};
    // Texts and numbers are paired by position, so both tables need the same order and length:
    // entry 1 joins 33088 with "D&elete\tDel". These texts last until update_actions puts in the
    // object's own labels.
    for (size_t i = 0; i < sizeof k_object_commands / sizeof k_object_commands[0]; i++)
        add(k_object_commands[i], QString::fromUtf8(object_texts[i]), object_menu_, false);
    object_menu_->addSeparator();
    add(GEC_UNLOCK_ALL, QStringLiteral("&Unlock All Objects"), object_menu_, false);
    add(GEC_DESELECT, QStringLiteral("&Deselect\tCtrl-D"), object_menu_, false);

    add(GEC_HELP_EDITOR, QStringLiteral("&Graph Editor"), help, false);
    help->addSeparator();
    add(GEC_HELP_ADVICE, QStringLiteral("A&dvice"), help, false);
    add(GEC_HELP_CONTENTS, QStringLiteral("&Contents"), help, false);
    add(GEC_HELP_SEARCH, QStringLiteral("&Search..."), help, false);
    add(GEC_HELP_COMMAND, QStringLiteral("Orvex C&ommand..."), help, false);
    add_keys();
}

void qt_ge_frame_editor::add_keys()
{
    // The editor's keys act on the frame whatever part of it has the
    // keyboard; each command's state is worked out afresh when its key
    // comes, as a menu works it out when it opens.
    struct accel {
        const char* keys;
        int id;
    };
    static const accel table[] = {{"Ctrl+Z", GEC_UNDO},        {"Ctrl+Y", GEC_REDO},
                                  {"Ctrl+L", GEC_TOOL_LINE},   {"Ctrl+M", GEC_TOOL_MARKER},
                                  {"Ctrl+T", GEC_TOOL_TEXT},   {"Ctrl+G", GEC_TOOL_GRID},
                                  {"Ctrl+K", GEC_TOOL_SELECT}, {"Del", 33088},
                                  {"Ctrl+D", GEC_DESELECT}};
    // The keys sit on separate actions of the frame, not on the menu items, because a shortcut on
    // a disabled item would not fire and its state may be out of date.
    for (const accel& k : table) {
        auto* a = new QAction(frame_);
        a->setShortcut(QKeySequence(QString::fromUtf8(k.keys)));
        a->setShortcutContext(Qt::WindowShortcut);
        const int id = k.id;
        connect(a, &QAction::triggered, this, [this, id] {
            update_actions();
            QAction* item = actions_.value(id);
            // A key whose command is disabled after the update does nothing.
            if (item && item->isEnabled()) run(id);
        });
        frame_->addAction(a);
    }
}

// Brings enabling, marks and texts in line with the active graph, which may be null, and the edit
// mode. Recorder, Help, object, undo and browser commands each have a branch ending in continue;
// the remaining ones go by gec_enabled and gec_checked at the bottom.
void qt_ge_frame_editor::update_actions()
{
    graph_device_context* w = active ? active() : nullptr;
    const int ed = editing_ ? 1 : 0;
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const int id = it.key();
        QAction* a = it.value();
        if (id == REC_CMD_TOGGLE || id == REC_CMD_PAUSE_TOGGLE || id == REC_CMD_BEGIN ||
            id == REC_CMD_END || id == REC_CMD_PAUSE || id == REC_CMD_UNPAUSE || id == REC_CMD_PLAY ||
            id == REC_CMD_PLAY_LAST) {
            const rec_state s = rec_update(w, ed, id);
            a->setEnabled(s.enabled);
            if (a->isCheckable()) a->setChecked(s.checked);
            if (s.tip && s.tip[0]) a->setToolTip(QString::fromUtf8(s.tip));
            // The recording button's tip doubles as its text.
            if (id == REC_CMD_TOGGLE) a->setText(QString::fromUtf8(s.tip));
            continue;
        }
        if (gec_main_help_command(id)) continue;  // always enabled
        bool object_command = false;
        for (int c : k_object_commands) object_command |= c == id;
        if (object_command) {
            std::string label;
            // Outside edit mode the object is not asked at all. A negative index means that its
            // menu lacks the item; the action is then disabled and keeps its last text.
            const bool has = ed && gec_object_item(w, id, &label) >= 0;
            a->setEnabled(has);
            if (has) a->setText(QString::fromStdString(label));
            continue;
        }
        if (id == GEC_UNDO || id == GEC_REDO) {
            a->setEnabled(gec_enabled(w, ed, id));
            a->setText(QString::fromStdString(gec_undo_text(w, id == GEC_REDO)));
            a->setToolTip(QString::fromStdString(gec_undo_tip(w, id == GEC_REDO)));
            continue;
        }
        if (id == GEC_BROWSER) {
            const bool open = browser_->isVisible();
            // The browser command depends on the edit mode alone, not on there being a graph.
            a->setEnabled(ed);
            a->setChecked(open);
            a->setText(open ? QStringLiteral("&Hide Object Browser") : QStringLiteral("&Show Object Browser"));
            continue;
        }
        a->setEnabled(gec_enabled(w, ed, id));
        // The mark is set only while the tool is enabled, so a disabled tool keeps the mark it
        // had.
        if (gec_tool_mode(id) && gec_enabled(w, ed, id)) a->setChecked(gec_checked(w, ed, id));
    }
}

// Carries out one command, from a menu, the bar or a key. Help and browser commands come before
// the test of w because they work without a graph; all others are dropped when there is none.
void qt_ge_frame_editor::run(int id)
{
    graph_device_context* w = active ? active() : nullptr;
    // The Help items are the main window's: it opens the Viewer on them.
    if (const int main_id = gec_main_help_command(id)) {
        if (g_gui_tools.help_command) g_gui_tools.help_command(main_id);
        return;
    }
    if (id == GEC_BROWSER) {
        if (!editing_) return;
        if (browser_->isVisible()) {
            browser_->hide();
        } else {
            // Shown first and then emptied and asked for again, so the tree does not show items
            // left from before it was hidden.
            browser_->show();
            browser_->reopen();
        }
        update_actions();
        return;
    }
    if (!w) return;
    // Recorder commands are recognized here by a range of numbers but named one by one in
    // update_actions, so a new one has to fit both places.
    if (id >= REC_CMD_TOGGLE && id <= REC_CMD_END) {
        rec_command(w, editing_ ? 1 : 0, id);
    } else if (std::find(std::begin(k_object_commands), std::end(k_object_commands), id) !=
               std::end(k_object_commands)) {
        const int k = gec_object_item(w, id, nullptr);
        if (editing_ && k >= 0 && w->frame) {
            // The menu is copied to popped before item k is run, as the browser does before it
            // opens its menu, so k counts in the list just looked up.
            w->frame->popped = w->frame->menu;
            gec_run_menu_item(w, k);
        }
    } else {
        // A name in the result asks for a dialog to be opened, with the frame's record handed over
        // as its owner; an empty name means there is none to open.
        const gec_dialog d = gec_run(w, editing_ ? 1 : 0, id);
        if (!d.name.empty())
            dlg_launch_reported(d.name.c_str(), d.name.c_str(), d.arg.c_str(),
                                (void*)(uintptr_t)qt_graph_frame_record(qobject_cast<qt_graph_frame*>(frame_.data())), 0);
        // A change of tool changes the pointer's shape over the graph, so the view is updated at
        // once and does not wait for the next mouse move.
        if (gec_tool_mode(id)) {
            if (qt_ge_view_editor* v = qt_ge_view_editor::of(w)) {
                v->update_cursor();
                v->repaint_view();
            }
        }
    }
    update_actions();
}

// Describes the browser as it stands, in the form that gel_save takes and apply_layout reads back.
gel_layout qt_ge_frame_editor::current_layout() const
{
    gel_layout l;
    l.stored = true;
    l.shown = browser_->isVisible();
    l.floating = browser_->isFloating();
    l.side = side_of(frame_->dockWidgetArea(browser_));
    // A floating browser's place is the server's (Qt's own can be stale).
    QPoint at = browser_->geometry().topLeft();
    if (l.floating) qt_x_window_origin(browser_, &at);
    l.x = at.x(), l.y = at.y();
    // Width and height are kept at 1 or more, so a browser never laid out is not stored with an
    // empty size.
    l.width = std::max(1, browser_->width());
    l.height = std::max(1, browser_->height());
    return l;
}

// Puts the browser where l says. For a hidden one nothing but the hiding is done, so its place and
// size stay as they were.
void qt_ge_frame_editor::apply_layout(const gel_layout& l)
{
    if (!l.shown) {
        browser_->hide();
        return;
    }
    // Must come before the size is set: a floating browser takes a geometry of its own, while a
    // docked one is sized by the frame.
    browser_->setFloating(l.floating);
    if (l.floating) {
        browser_->setGeometry(l.x, l.y, l.width, l.height);
    } else {
        frame_->addDockWidget(area_of(l.side), browser_);
        // Only one size counts for a docked browser: one kept as 200 by 600 gets width 200 at the
        // left, but height 600 at the bottom.
        const bool across = l.side == GEL_LEFT || l.side == GEL_RIGHT;
        frame_->resizeDocks({browser_}, {across ? l.width : l.height},
                            across ? Qt::Horizontal : Qt::Vertical);
    }
    browser_->show();
}

// Stores the place under the current mode, so the value of editing_ at the call decides which
// record is written. A maximized frame gives its normal geometry, the one it returns to, when Qt
// has a valid one.
void qt_ge_frame_editor::save_placement()
{
    const QRect r = frame_->normalGeometry().isValid() ? frame_->normalGeometry() : frame_->geometry();
    gedi_save_editor_placement(r.x(), r.y(), r.width(), r.height(), editing_ ? 1 : 0);
}

// Switches the frame between viewing and editing; a call for the mode already in force does
// nothing. The steps depend on order: what belongs to the old mode is saved before editing_
// changes, and what belongs to the new one is loaded after.
void qt_ge_frame_editor::set_editing(bool on)
{
    if (on == editing_) return;
    // Only the layout of edit mode is saved, and it has to be read here, before apply_layout below
    // moves or hides the browser.
    if (editing_) gel_save(true, current_layout());
    save_placement();
    editing_ = on;
    // The frame takes the normal position and size kept for the mode it
    // enters: "GphWin" while editing, "GphBroWin" while not.
    const gui_placement p = gui_placement_get(on ? GUI_PLACE_GPH : GUI_PLACE_GPHBRO);
    // A width or height of zero or less is not applied, and a maximized or full screen frame is
    // left alone; the frame then keeps its present geometry.
    if (p.width > 0 && p.height > 0 && !frame_->isMaximized() && !frame_->isFullScreen()) {
        frame_->setGeometry(p.x, p.y, p.width, p.height);
        // Whole on the screen, its title bar and edges included (an
        // automation run keeps its graphs off the screen on purpose).
        if (!g_gui_win.automation) qt_fit_on_screen(frame_);
    }
    if (on) rec_load_last();
    // The second save stores the geometry just taken, now under the new mode.
    save_placement();
    // A bar handed in by the caller is the caller's to show. Showing or hiding the editor's own
    // bar also carries along an "Object properties" bar that qt_ctxbar made for itself, through
    // its event filter.
    if (own_bar_) bar_->setVisible(on);
    apply_layout(gel_load(on));
    // Comes after editing_ is set and the layout applied, so the graph is asked to fill the
    // browser in its final place.
    if (on) browser_->reopen();
    update_actions();
}

// Sets the pointer from the active graph's state and not from the change reported, so it gives the
// right result for any frame at any time.
void qt_ge_frame_editor::busy_changed()
{
    bool busy = false;
    graph_device_context* w = active ? active() : nullptr;
    if (w && w->ge_busy) busy = true;
    if (busy) frame_->setCursor(Qt::WaitCursor);
    else frame_->unsetCursor();
}

void qt_ge_frame_editor::open_graphs(const QStringList& paths)
{
    std::vector<std::string> list;
    for (const QString& p : paths) list.push_back(p.toStdString());
    std::vector<std::string> refused;
    // The refused paths are needed before any are queued. Each window takes the next path in the
    // queue, so a path with no window would shift the later ones: with a, b and c, and b refused,
    // only a and c are queued.
    const std::vector<std::string> lines = gec_open_lines(list, &refused);
    // The graph window each `graph use` opens takes its file's path from the
    // main window's queue, in the order the lines are typed.
    if (qt_main_frame* m = qt_frame())
        for (const std::string& p : list)
            if (!p.empty() && std::find(refused.begin(), refused.end(), p) == refused.end())
                m->push_pending_path(QString::fromStdString(p));
    // Typed only after all the paths are queued, since a window may open while its line is
    // running.
    for (const std::string& line : lines)
        if (g_gedi_io.type_command) g_gedi_io.type_command(line.c_str(), 1);
    // One message is shown, for the first refused path, however many there are.
    if (!refused.empty()) gui_message_box(0, gui_quote_refusal_text(refused[0], "file name").c_str(), 0);
}

void qt_ge_frame_editor::open_dialog()
{
    // No graph is opened from here in edit mode. A cancelled dialog returns an empty list, which
    // queues no path.
    if (editing_) return;
    const QStringList paths = QFileDialog::getOpenFileNames(
        frame_, QStringLiteral("Open Orvex File"), QString(),
        QStringLiteral("Graph files (*.gph);;All Files (*)"));
    open_graphs(paths);
}

void qt_graph_editor_glue_install();

// Connects the model's hooks to the code here. frame_changed is assigned outright, without keeping
// the hook before it, so this has to run before qt_ctxbar_attach, which chains its own hook in
// front.
void qt_graph_editor_install()
{
    qt_graph_editor_glue_install();
    g_ge_hooks.frame_changed = frame_changed;
    g_gedi_io.wait_cursor = wait_cursor;
    qt_ge_recorder_ui_install(nullptr);
}
