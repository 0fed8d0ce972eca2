// A Viewer tab (content pane, find bar, keys, the width check) and the
// Viewer window around the tabs: menus, toolbar, address and search boxes,
// status bar, dropped files and closing.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/models/menus/tool_windows.h"
#include "gui/models/viewer/viewer_link.h"
#include "gui/models/viewer/viewer_prefs.h"
#include "gui/qt/results/results_print.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/menus/qt_menu_mark.h"
#include "gui/qt/shell/lock_indicators.h"
#include "gui/qt/shell/time_notes.h"
#include "gui/qt/viewer/viewer_window.h"

#include "gui/qt/menus/qt_cust_sheet.h"
#include "kernel/base/busy.h"
#include "kernel/system/settings/settings.h"

namespace {

// Read and then raised by each view's constructor, so a number given out is not used again in this
// run, even after its tab has closed.
int g_untitled = 0;  // documents made in this run
// Allocated at the first font choice and overwritten by later ones. The font command hands the new
// font to the open views itself; attach gives it to views made afterwards.
QFont* g_viewer_font = nullptr;  // the font chosen for the Viewers in this run (null: the default)

// The first is the pause after the last resize before the width is checked, the second the wait
// before another try when a page or command is still running.
enum { WIDTH_CHECK_MS = 20, WIDTH_RETRY_MS = 10 };

}  // namespace

// ---- the view ----

qt_viewer_view::qt_viewer_view(qt_viewer_frame* frame) : frame_(frame)
{
    setObjectName(QStringLiteral("ViewerView"));
    // The first view is "Untitled", the second "Untitled1", the third "Untitled2". The count rises
    // even if the page then brings its own title, so the visible numbers can have gaps.
    untitled_ = g_untitled == 0 ? QStringLiteral("Untitled") : QStringLiteral("Untitled%1").arg(g_untitled);
    g_untitled++;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The Quick Bar: a new tab, then the page's Dialog, Also See and Jump To lists.
    auto* quick = new QToolBar(QStringLiteral("Quick Bar"), this);
    quick->setObjectName(QStringLiteral("QuickBar"));
    QAction* open_tab = quick->addAction(QStringLiteral("Open New Tab"));
    connect(open_tab, &QAction::triggered, this, [this] { frame_->run(144); });
    QWidget* spacer = new QWidget(quick);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    quick->addWidget(spacer);
    static const char* const kLists[] = {"Dialog", "Jump To", "Also See"};
    // The numbers are indexes into the pane's link lists, and their order here is the order on the
    // bar: Dialog, Also See, Jump To. quick_ keeps the button under the list's own index, so
    // pane_changed and fill_quick_menu can use the same number.
    for (int list : {0, 2, 1}) {
        auto* b = new QToolButton(quick);
        b->setText(QString::fromUtf8(kLists[list]));
        b->setObjectName(QString::fromUtf8(kLists[list]));
        b->setPopupMode(QToolButton::InstantPopup);
        b->setFocusPolicy(Qt::NoFocus);  // a bar's button, as the bar's own
        auto* menu = new QMenu(b);
        // The menu is built each time it opens, from the links the pane has then. A page change
        // therefore needs to update just the button's enabled state, which pane_changed does.
        connect(menu, &QMenu::aboutToShow, this, [this, menu, list] { fill_quick_menu(menu, list); });
        b->setMenu(menu);
        b->setEnabled(false);
        quick->addWidget(b);
        quick_[list] = b;
    }
    col->addWidget(quick);
    content_ = new qt_viewer_content(this, this);
    find_ = new qt_viewer_findbar(this);
    find_->hide();
    col->addWidget(content_, 1);
    col->addWidget(find_);
    // The tab's keyboard goes to its page: the keys of the view (Space, Page
    // Down, Esc to the Command box ...) work from the moment the tab shows.
    setFocusProxy(content_);
    width_timer_.setSingleShot(true);
    connect(&width_timer_, &QTimer::timeout, this, [this] { check_width(); });
    setWindowTitle(untitled_);
}

qt_viewer_view::~qt_viewer_view()
{
    // The pane's pointer back to the view is cleared before the pane is reported closed, so code
    // reached from there that looks up the view finds null instead of a widget half destroyed. A
    // view that never got a pane has nothing to release.
    if (pane_) {
        pane_->view = nullptr;
        gui_viewer_pane_closed(pane_);
    }
}

QString qt_viewer_view::doc_title() const
{
    // An attached page without a title still shows the untitled name. The tab, the window caption
    // and the tool-window lists take their text from here.
    if (pane_ && !pane_->title.empty()) return QString::fromStdString(pane_->title);
    return untitled_;
}

void qt_viewer_view::attach(viewer_pane* pane)
{
    // The two pointers are set before anything else, as the calls below may look from the pane to
    // its view. The caller hands over a pane for a view that add_view has just made; until then
    // pane_ is null and most methods return at once.
    pane_ = pane;
    pane->view = this;
    gui_viewer_pane_opened(pane);
    // The font is set before the layout, because the lines and columns that fit depend on it. A
    // view opened after a font choice gets that font, any other gets preset 0.
    content_->set_pane_font(g_viewer_font ? *g_viewer_font : qt_results_preset_font(0));
    gui_pane_layout(content_->viewport()->height(), &pane->pane, content_->viewport()->width());
    // Records the width just laid out, so the check that follows the first resize reloads the page
    // just when the viewport has really changed since.
    laid_out_width_ = content_->viewport()->width();
    find_->sync_from_pane();
    pane_changed();
}

void qt_viewer_view::fill_quick_menu(QMenu* menu, int list)
{
    menu->clear();
    if (!pane_) return;
    // A "--" link is not shown; the entry after it starts a new group.
    bool group = false;
    for (const pane_link& l : pane_->pane.links[list]) {
        if (l.target == "--") {
            group = true;
            continue;
        }
        // The separator is drawn when the next shown entry arrives, not at the "--" itself, so
        // leading, trailing and repeated marks leave no stray line. For example "--", A, "--",
        // "--", B gives A, one separator, B.
        if (group && !menu->isEmpty()) menu->addSeparator();
        group = false;
        QAction* a = menu->addAction(QString::fromStdString(l.label));
        a->setStatusTip(QString::fromStdString(l.target));
        // Copied for the lambda: l refers into the pane's link list, which may hold another page's
        // links by the time the action is triggered.
        const std::string target = l.target;
        connect(a, &QAction::triggered, this, [this, target, list] {
            // Jump To and Also See: Shift opens a new window, Ctrl a new tab.
            const Qt::KeyboardModifiers mods = QApplication::keyboardModifiers();
            // The keys are read when the entry is chosen, not when the menu opens. Shift is tested
            // first, so Ctrl+Shift opens a window. List 0, the dialogs, ignores both keys.
            int where = VIEWER_OPEN_HERE;
            if (list != 0 && (mods & Qt::ShiftModifier)) where = VIEWER_OPEN_WINDOW;
            else if (list != 0 && (mods & Qt::ControlModifier)) where = VIEWER_OPEN_TAB;
            follow(VLK_PARSE_HELP, target, where);
        });
    }
}

void qt_viewer_view::pane_changed()
{
    // To be called after anything that changes the page: it brings the buttons, titles, drawing
    // and frame back in step with the pane. Without a pane the buttons are disabled and the title
    // falls back to the untitled name.
    for (int i = 0; i < PANE_LINK_LISTS; i++)
        if (quick_[i]) quick_[i]->setEnabled(pane_ && !pane_->pane.links[i].empty());
    setWindowTitle(doc_title());
    // Once the view is in the area its parent is the QMdiSubWindow, whose title is the text on the
    // tab. Setting the view's own title alone is not relied on.
    if (QWidget* sub = parentWidget()) sub->setWindowTitle(doc_title());
    content_->refresh();
    frame_->sync();
}

void qt_viewer_view::show_find_bar(bool show)
{
    if (!pane_) return;
    if (show) {
        // The pane's flag and the widget are changed together, here and in set_find_state. Text
        // left from an earlier search is selected, so typing replaces it and Enter can reuse it.
        pane_->pane.find_bar_visible = true;
        find_->show();
        find_->field()->setFocus();
        if (!find_->field()->text().isEmpty()) find_->field()->selectAll();
    } else if (find_->isVisible()) {
        // Reached when the bar is really showing. Hiding a bar that is already hidden must not
        // pull the keyboard away from, say, the address box.
        pane_->pane.find_bar_visible = false;
        find_->hide();
        content_->setFocus();
    }
    content_->refresh();
}

void qt_viewer_view::set_find_state(const QString& text, bool show)
{
    if (!pane_) return;
    const QByteArray t = qt_find_text_bytes(text);
    // The text is cut to the pane's fixed array, with its terminating zero, and the field is then
    // filled from the pane, so both hold the same text. Unlike show_find_bar this leaves the
    // keyboard where it is, as a tab switch needs.
    qstrncpy(pane_->pane.find_text, t.constData(), sizeof pane_->pane.find_text);
    find_->sync_from_pane();
    pane_->pane.find_bar_visible = show;
    find_->setVisible(show);
    content_->refresh();
}

void qt_viewer_view::copy(int mode)
{
    // Without a selection the clipboard keeps what it had. The picture mode puts an image there;
    // the other modes, HTML included, put text.
    if (!pane_ || !pane_->pane.has_selection) return;
    if (mode == PANE_COPY_PICTURE) {
        QApplication::clipboard()->setImage(qt_pane_picture(&pane_->pane, &content_->fonts()));
        return;
    }
    QApplication::clipboard()->setText(QString::fromStdString(gui_pane_copy_text(&pane_->pane, mode)));
}

int qt_viewer_view::command(int id)
{
    // The result tells the caller what happened: -1 without a pane, for a cancelled font choice
    // and for the contents tab, otherwise 0 or more. Ids not handled in the switch go on to
    // gui_viewer_command.
    if (!pane_) return -1;
    // Ids 0 to 8 include Back, Forward and Reload (0, 1, 2, as run sends them). They are dropped
    // while a request runs, since they would change the page that request is working on.
    if (id >= 0 && id <= 8 && g_viewer_request_active) return 0;
    switch (id) {
    case 8: case 62464: show_find_bar(true); return id == 8 ? 1 : 0;
    case 12: case 35999: qt_print_pane(&pane_->pane, this); return 0;
    case 136: copy(PANE_COPY_TABLE); return 0;
    case 147: copy(PANE_COPY_TEXT); return 0;
    case 164: copy(PANE_COPY_PICTURE); return 0;
    case 172: copy(PANE_COPY_HTML); return 0;
    case 32881: gui_pane_select_all(&pane_->pane); content_->refresh(); return 0;
    case 185: frame_->request(nullptr, "contents", VLK_HELP, false); return -1;
    case 61952: {
        // The font goes to every Viewer; help pages are laid out for it again.
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, content_->fonts().variant[0], this);
        if (!ok) return -1;
        if (!g_viewer_font) g_viewer_font = new QFont(f);
        else *g_viewer_font = f;
        // Goes over the panes of all windows, not just this frame's tabs. A pane can be listed
        // without a view, hence the test. The font is set before the help page is refreshed, so
        // the new text is laid out with it.
        for (viewer_pane* p : gui_viewer_panes())
            if (auto* v = static_cast<qt_viewer_view*>(p->view)) {
                v->content()->set_pane_font(f);
                gui_viewer_refresh_help(p);
                v->pane_changed();
            }
        return 0;
    }
    case 63488:
        if (g_gui_tools.prefs_general) g_gui_tools.prefs_general();
        return 0;
    default: break;
    }
    const int r = gui_viewer_command(pane_, id);
    // A negative result leaves the display alone; 0 or more may have changed the page, so buttons,
    // titles and text are brought up to date.
    if (r >= 0 && pane_) pane_changed();
    return r;
}

bool qt_viewer_view::handle_key(QKeyEvent* e)
{
    // True means the key is used up, false lets the caller go on with it. Without a pane or during
    // a request keys are swallowed, so nothing scrolls or navigates under a running request.
    if (!pane_ || g_viewer_request_active) return true;
    text_pane* t = &pane_->pane;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Backspace:
        if (pane_->back_enabled) command(0);
        return true;
    case Qt::Key_Space: case Qt::Key_PageDown:
        // The start time is taken before the scroll, so the noted time covers both the scroll and
        // the paint after it.
        qt_time_note_after_paint(content_->viewport(), "viewer page down painted", qt_note_clock::now());
        gui_pane_vscroll(t, PANE_PAGE_DOWN);
        break;
    case Qt::Key_PageUp: gui_pane_vscroll(t, PANE_PAGE_UP); break;
    case Qt::Key_Up: gui_pane_vscroll(t, PANE_LINE_UP); break;
    case Qt::Key_Down: gui_pane_vscroll(t, PANE_LINE_DOWN); break;
    case Qt::Key_Home: gui_pane_scroll_to(0, t); break;
    case Qt::Key_End: {
        int maximum = 0, position = 0;
        gui_pane_scroll_range(t, &maximum, &position);
        // The top line that puts the last line at the bottom of the pane: with 100 lines and 30
        // rows it is 70. A page of 10 lines would give -20, so it is held at 0.
        gui_pane_scroll_to(std::max(0, t->line_count - t->rows), t);
        break;
    }
    case Qt::Key_W:
        // Closes the whole window and needs both Ctrl and Shift. Any other W is passed on, so
        // Ctrl+W can still reach the menu's Close Tab.
        if (!(ctrl && shift)) return false;
        frame_->close();
        return true;
    case Qt::Key_F5:
        if (pane_->refresh_enabled) command(2);
        return true;
    case Qt::Key_Escape:
        frame_->address_box()->setFocus();
        return true;
    default: return false;
    }
    content_->refresh();
    return true;
}

void qt_viewer_view::follow(int kind, const std::string& target, int where)
{
    if (where == VIEWER_OPEN_HERE) {
        // The request gets the address of a local copy, as it may hand back a different pane or
        // null. The view refreshed afterwards is that of the pane handed back, which need not be
        // this one.
        viewer_pane* p = pane_;
        gui_viewer_request(&p, target, kind);
        if (p && p->view) static_cast<qt_viewer_view*>(p->view)->pane_changed();
        return;
    }
    // A null pane makes the frame open a new place for the page: a window when the last argument
    // is true, a tab otherwise.
    frame_->request(nullptr, target, kind, where == VIEWER_OPEN_WINDOW);
}

void qt_viewer_view::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Starting a running timer restarts it, so a drag causes one check after it pauses. Resizes at
    // 0, 10 and 25 ms give a check at about 45 ms.
    width_timer_.start(WIDTH_CHECK_MS);
}

void qt_viewer_view::check_width()
{
    if (!pane_) return;
    // The page must not be laid out again while it is being refreshed or a request or command
    // runs. The check is put off instead of dropped, so the final width is still picked up.
    if (pane_->refreshing || g_viewer_request_active || g_busy.busy) {
        width_timer_.start(WIDTH_RETRY_MS);
        return;
    }
    const int w = content_->viewport()->width();
    // A change of height alone stops here and does not reload the page.
    if (w == laid_out_width_) return;
    // Help pages are laid out for the width: reloaded once the size settles.
    gui_pane_layout(content_->viewport()->height(), &pane_->pane, w);
    // The columns are read after the layout, which has just been given the new width. The laid-out
    // width is recorded before the reload, so a resize arriving meanwhile is compared with the new
    // value.
    set_pref_put_int(pane_->pane.columns, "Viewer", "linewidth");
    laid_out_width_ = w;
    gui_viewer_refresh_help(pane_);
    pane_changed();
}

// ---- the frame ----

qt_viewer_frame::qt_viewer_frame()
{
    setObjectName(QStringLiteral("Viewer"));
    // An accepted close deletes the frame later, from the event loop. The module's list holds
    // QPointers, which then turn null and are pruned.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    area_ = new QMdiArea(this);
    area_->setViewMode(QMdiArea::TabbedView);
    area_->setTabsClosable(true);
    area_->setTabsMovable(true);
    area_->setDocumentMode(true);
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { tab_activated(w); });
    build_menus();
    build_toolbar();
    // The Standard bar as the user arranged it (Customize in its context menu).
    auto* bars = new qt_cust_bars(this, cust_place{"Viewer", ""}, {findChild<QToolBar*>(QStringLiteral("Standard"))});
    bars->install_context_menus();
    bars->restore();
    status_ = new QLabel(QStringLiteral("Ready"), this);
    statusBar()->addWidget(status_, 1);
    qt_lock_indicators_install(this);
    // Must follow setViewMode: the area has a tab bar in tabbed view only. The filter gives
    // eventFilter the double clicks and context menus on the bar.
    if (QTabBar* bar = area_->findChild<QTabBar*>()) bar->installEventFilter(this);
}

qt_viewer_frame::~qt_viewer_frame()
{
    // The tabs go one by one, each with its view and pane, before the area.
    for (QMdiSubWindow* w : area_->subWindowList()) {
        // The filter comes off first, so a dying tab sends no more events to a frame that is
        // itself being destroyed. Deleting the sub-window deletes its view, whose destructor
        // closes the pane.
        w->removeEventFilter(this);
        delete w;
    }
}

qt_viewer_view* qt_viewer_frame::current_view() const
{
    QMdiSubWindow* w = area_->activeSubWindow();
    if (!w) {
        // The area may have tabs and yet no active one. The last in its list, the newest tab, then
        // stands in; null is returned when there are no tabs.
        const auto list = area_->subWindowList();
        if (list.isEmpty()) return nullptr;
        w = list.last();
    }
    return qobject_cast<qt_viewer_view*>(w->widget());
}

viewer_pane* qt_viewer_frame::current_pane() const
{
    qt_viewer_view* v = current_view();
    return v ? v->pane() : nullptr;
}

QList<qt_viewer_view*> qt_viewer_frame::views() const
{
    QList<qt_viewer_view*> out;
    for (QMdiSubWindow* w : area_->subWindowList())
        if (auto* v = qobject_cast<qt_viewer_view*>(w->widget())) out << v;
    return out;
}

qt_viewer_view* qt_viewer_frame::add_view()
{
    auto* view = new qt_viewer_view(this);
    QMdiSubWindow* sub = area_->addSubWindow(view);
    // Closing a tab deletes the sub-window and with it the view and its pane.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The tab's own system menu would claim Ctrl+W (its Close) beside the
    // frame's Close Tab, and a key claimed twice runs neither.
    if (QMenu* m = sub->systemMenu())
        for (QAction* a : m->actions()) a->setShortcut(QKeySequence());
    sub->setWindowTitle(view->doc_title());
    // Lets eventFilter see this tab's Close event, where it can refuse it or close the window
    // after the last tab.
    sub->installEventFilter(this);
    sub->showMaximized();
    area_->setActiveSubWindow(sub);
    // The new tab takes the keyboard, so that a box about its page gives the
    // keyboard back to it rather than to the tab the user left.
    view->content()->setFocus(Qt::OtherFocusReason);
    // The new view has no pane yet, so set_find_state would do nothing and tab_activated has
    // skipped it too. Just the field is filled here; request passes the full find state on after
    // attach.
    if (!find_text.isEmpty() || find_visible) view->find_bar()->field()->setText(find_text);
    return view;
}

void qt_viewer_frame::close_view(qt_viewer_view* view)
{
    // Goes through close(), not delete, so eventFilter can still refuse the tab while a request
    // runs.
    for (QMdiSubWindow* w : area_->subWindowList())
        if (w->widget() == view) w->close();
}

void qt_viewer_frame::request(viewer_pane* pane, const std::string& text, int kind, bool new_window)
{
    // A request can run an event loop, for a dialog for instance, and a menu choice made there
    // would come back in here. Such a nested call is dropped, as is one made during an automatic
    // refresh.
    if (in_request_ || g_viewer_auto_refresh) return;
    in_request_ = true;
    if (pane) {
        gui_viewer_request(&pane, text, kind);
        if (pane && pane->view) static_cast<qt_viewer_view*>(pane->view)->pane_changed();
    } else if (new_window) {
        // No view is made here: the pane is marked for a window, and qt_viewer_open_window builds
        // the frame and attaches the pane when the request asks for it.
        viewer_pane* p = gui_viewer_new_pane();
        p->open_as_window = true;
        gui_viewer_request(&p, text, kind);
    } else {
        qt_viewer_view* view = add_view();
        viewer_pane* p = gui_viewer_new_pane();
        // The pane gets its view before the request, so the page loads into this tab. The find
        // state follows attach because it is stored in the pane.
        view->attach(p);
        view->set_find_state(find_text, find_visible);
        gui_viewer_request(&p, text, kind);
        view->pane_changed();
    }
    in_request_ = false;
    sync();
}

void qt_viewer_frame::set_status(const QString& text)
{
    // Empty text gives "Ready" and longer text is cut to 254 characters. The label is set just
    // when the text differs, which spares repaints.
    const QString t = text.isEmpty() ? QStringLiteral("Ready") : text.left(254);
    if (status_->text() != t) status_->setText(t);
}

void qt_viewer_frame::set_search_scope(int scope)
{
    // 0 is the documentation, 1 the net, 2 both, in the order of the menu entries; the search box
    // turns the number into a suffix. The value is kept even if the button does not exist yet.
    scope_ = scope;
    if (!scope_button_) return;
    const auto acts = scope_button_->menu()->actions();
    for (int i = 0; i < acts.size(); i++) acts[i]->setChecked(i == scope);
}

namespace {

// One entry of a menu or of the toolbar. The id is stored as the action's data and handed to run;
// enabled and sync find the action's state by it. A null keys means no shortcut.
struct menu_item {
    const char* caption;
    int id;
    const char* keys;
};

}  // namespace

void qt_viewer_frame::build_menus()
{
    auto add = [this](QMenu* m, const menu_item& it) {
        QAction* a = m->addAction(QString::fromUtf8(it.caption));
        a->setData(it.id);
        if (it.keys) a->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(it.keys)));
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [this, id = it.id] { run(id); });
        return a;
    };
    static const menu_item kFile[] = {
        {"&New Window", 99, "Ctrl+N"},  {"New &Tab", 144, "Ctrl+T"}, {"&Open...", 57601, "Ctrl+O"},
        {"&Print", 243, "Ctrl+P"},      {"&Close Tab", 57602, "Ctrl+W"},
        {"Close All Viewers", 98, nullptr}, {"&Exit", 32872, "Alt+F4"},
    };
    static const menu_item kEdit[] = {
        {"&Copy", 57634, "Ctrl+C"}, {"Cop&y Table", 136, "Ctrl+Shift+C"},
        {"Copy Table as &HTML", 172, "Ctrl+Alt+Shift+C"}, {"Copy as Picture", 164, nullptr},
        {"&Select All", 57642, "Ctrl+A"}, {"&Find", 57636, "Ctrl+F"},
        {"Find &Next", 57640, "F3, Ctrl+G"}, {"Preferences...", 32839, nullptr},
    };
    static const menu_item kHistory[] = {
        {"&Back", 240, "Alt+Left"}, {"&Forward", 241, "Alt+Right"}, {"&Reload", 242, "Ctrl+R"},
    };
    static const menu_item kHelp[] = {
        {"A&dvice", 119, nullptr}, {"&Contents", 120, nullptr}, {"&Search...", 121, nullptr},
        {"Orvex C&ommand...", 122, nullptr}, {"What's &New?", 123, nullptr},
        {"N&ews", 126, nullptr}, {"OJ and User-written &Programs", 125, nullptr},
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    for (const auto& it : kFile) add(file, it);
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    for (const auto& it : kEdit) add(edit, it);
    QMenu* history = menuBar()->addMenu(QStringLiteral("&History"));
    for (const auto& it : kHistory) add(history, it);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    for (const auto& it : kHelp) add(help, it);
    // The bar's current title stays marked while the bar keeps the keyboard
    // after Alt or after Escape closed one of its menus.
    qt_menu_bar_mark(menuBar());
    // States are worked out as a menu opens, since a selection can change without a call to sync.
    for (QMenu* m : {file, edit, history, help})
        connect(m, &QMenu::aboutToShow, this, [this, m] {
            for (QAction* a : m->actions()) a->setEnabled(enabled(a->data().toInt()));
        });
}

void qt_viewer_frame::build_toolbar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Standard"));
    // The constructor looks the bar up under this name to customize it, so the two must stay the
    // same.
    bar->setObjectName(QStringLiteral("Standard"));
    bar->setMovable(false);
    static const menu_item kButtons[] = {
        {"Back", 240, nullptr}, {"Forward", 241, nullptr}, {"Reload Page", 242, nullptr},
        {"Print", 243, nullptr}, {"Find", 246, nullptr},
    };
    for (const auto& it : kButtons) {
        QAction* a = bar->addAction(QString::fromUtf8(it.caption));
        a->setData(it.id);
        a->setObjectName(QString::fromUtf8(it.caption));
        connect(a, &QAction::triggered, this, [this, id = it.id] { run(id); });
    }
    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("Address"));
    address_->setMaxLength(VLINK_TEXT_MAX);
    bar->addWidget(address_)->setData(33238);
    connect(address_, &QLineEdit::returnPressed, this, [this] {
        if (g_viewer_request_active) return;
        // The typed line replaces the current tab's page. With no tab the pane is null and request
        // opens a new one.
        request(current_pane(), address_->text().toStdString(), VLK_PARSE_HELP, false);
    });
    scope_button_ = new QToolButton(this);
    scope_button_->setText(QStringLiteral("Search"));
    scope_button_->setPopupMode(QToolButton::InstantPopup);
    auto* scope_menu = new QMenu(scope_button_);
    // An action group is exclusive by default, so checking one scope clears the others.
    auto* group = new QActionGroup(scope_menu);
    const char* scopes[] = {"Search documentation and FAQs", "Search net resources", "Search all"};
    for (int i = 0; i < 3; i++) {
        QAction* a = scope_menu->addAction(QString::fromUtf8(scopes[i]));
        a->setCheckable(true);
        a->setChecked(i == 0);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { set_search_scope(i); });
    }
    scope_button_->setMenu(scope_menu);
    bar->addWidget(scope_button_)->setData(260);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("SearchBox"));
    search_->setMaxLength(VLINK_TEXT_MAX);
    search_->setFixedWidth(150);
    bar->addWidget(search_)->setData(33239);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        if (g_viewer_request_active) return;
        std::string text = search_->text().toStdString();
        // With "regress" typed, scope 1 searches for "regress, net", scope 2 for "regress, all",
        // and scope 0 sends the text as it is.
        if (scope_ == 1) text += ", net";
        else if (scope_ == 2) text += ", all";
        request(current_pane(), text, VLK_SEARCH, false);
    });
}

bool qt_viewer_frame::enabled(int id) const
{
    // Without a pane the page commands and the copies are off. Ids not named here, and actions
    // without data (read as 0), count as enabled.
    const viewer_pane* p = current_pane();
    switch (id) {
    case 240: return p && p->back_enabled;
    case 241: return p && p->forward_enabled;
    case 242: return p && p->refresh_enabled && p->history;
    case 57634: case 136: case 172: case 164: return p && p->pane.has_selection;
    default: return true;
    }
}

void qt_viewer_frame::run(int id)
{
    qt_viewer_view* view = current_view();
    viewer_pane* p = view ? view->pane() : nullptr;
    switch (id) {
    case 240: case 241: case 242:
        // Toolbar ids 240, 241 and 242 become the view's commands 0, 1 and 2. The state is tested
        // again, as the action may not have been updated since the page changed.
        if (view && enabled(id)) view->command(id - 240);
        break;
    case 243: if (view) view->command(12); break;
    case 246: case 57636:
        // Remembered in the frame even when there is no view, so the next tab opens with the find
        // bar showing.
        find_visible = true;
        if (view) view->show_find_bar(true);
        break;
    case 57640:
        // With nothing to search for, Find Next opens the bar so the text can be typed.
        if (view && p && p->pane.find_text[0]) view->find_bar()->search(VIEWER_FIND_NEXT);
        else if (view) view->show_find_bar(true);
        break;
    case 99: request(nullptr, "help advice", VLK_PARSE_HELP, true); break;
    case 144: request(nullptr, "help advice", VLK_PARSE_HELP, false); break;
    case 57601: request(p, "", VLK_VIEW_D, false); break;
    case 57602: if (view) close_view(view); break;
    case 98:
        // This window goes too: the menu that holds the choice lets go of it first.
        QTimer::singleShot(0, [] { qt_close_all_viewers(); });
        break;
    // The frame outlives this call, as its deletion waits for the event loop, so the sync after
    // the switch still has a frame to work on.
    case 32872: close(); break;
    case 57634: if (view) view->copy(PANE_COPY_TEXT); break;
    case 136: case 172: case 164: if (view) view->command(id); break;
    case 57642: if (view) view->command(32881); break;
    case 119: request(p, "advice", VLK_HELP, false); break;
    case 120: request(p, "contents", VLK_HELP, false); break;
    case 123: request(p, "whatsnew", VLK_HELP, false); break;
    case 126: request(p, "news", VLK_NEWS, false); break;
    case 125: request(p, "net_mnu", VLK_HELP, false); break;
    case 121: request(p, "", VLK_SEARCH_D, false); break;
    case 122: request(p, "", VLK_HELP_D, false); break;
    default: break;
    }
    sync();
}

void qt_viewer_frame::sync()
{
    const viewer_pane* p = current_pane();
    for (QAction* a : findChildren<QAction*>()) {
        bool ok = false;
        const int id = a->data().toInt(&ok);
        // Menu and toolbar actions share these ids, so one pass updates both. Actions without a
        // number as data fail the conversion and are left alone.
        if (ok && (id >= 240 && id <= 242)) a->setEnabled(enabled(id));
    }
    if (qt_viewer_view* v = current_view()) setWindowTitle(v->doc_title());
    // A box that has the keyboard is not overwritten, or a page finishing in the background would
    // wipe out what the user is typing.
    if (p && address_ && address_->text().toStdString() != p->request_text && !address_->hasFocus())
        address_->setText(QString::fromStdString(p->request_text));
}

void qt_viewer_frame::tab_activated(QMdiSubWindow* w)
{
    // The find state travels with the frame: left by one tab, given to the next.
    if (last_active_ && last_active_->pane()) {
        // The old tab's state must be saved before it is given to the new one. Leaving a tab that
        // searched for "mean" with its bar open shows the bar with "mean" in the next tab.
        find_text = qt_find_text_string(last_active_->pane()->pane.find_text);
        find_visible = last_active_->find_bar()->isVisible();
    }
    auto* view = w ? qobject_cast<qt_viewer_view*>(w->widget()) : nullptr;
    // A tab just made by add_view has no pane yet and is passed over; request sets its find state
    // after attaching one.
    if (view && view != last_active_ && view->pane()) view->set_find_state(find_text, find_visible);
    last_active_ = view;
    sync();
}

void qt_viewer_frame::closeEvent(QCloseEvent* e)
{
    const viewer_pane* p = current_pane();
    // Refusing makes close() return false, which is what stops qt_close_all_viewers from going
    // round again on the same window.
    if (g_viewer_request_active || (p && p->refreshing)) {
        e->ignore();
        return;
    }
    // Moved to the head of the list before saving, because frame_placement reports the first
    // frame's geometry. Otherwise another window's place could be saved for this one.
    qt_viewer_frame_activated(this);
    gui_viewer_pref_manager()->SavePrefs();
    QMainWindow::closeEvent(e);
}

void qt_viewer_frame::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void qt_viewer_frame::dropEvent(QDropEvent* e)
{
    for (const QUrl& u : e->mimeData()->urls()) {
        const std::string path = u.toLocalFile().toStdString();
        // A URL that is not a local file gives an empty path and is skipped, as is a file that
        // vlink_drop_accepts turns down. The others are still opened, one new tab each.
        if (path.empty() || !vlink_drop_accepts(path)) continue;
        // The quotes keep a path with spaces in one piece.
        request(nullptr, "\"" + path + "\"", VLK_VIEW, false);
    }
    e->acceptProposedAction();
}

bool qt_viewer_frame::event(QEvent* e)
{
    // Keeps the module's list in order of use, so commands without a named Viewer go to the window
    // the user was in last.
    if (e->type() == QEvent::WindowActivate) qt_viewer_frame_activated(this);
    return QMainWindow::event(e);
}

bool qt_viewer_frame::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Close) {
        // A tab closing: the window goes with its last tab.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(o)) {
            if (g_viewer_request_active) {
                e->ignore();
                return true;
            }
            // The closing tab is still in the area during its Close event, so the count is put off
            // to the event loop. With this as context, the call is dropped if the frame is deleted
            // first.
            QTimer::singleShot(0, this, [this, guard = QPointer<qt_viewer_frame>(this)] {
                if (guard && views().isEmpty()) close();
            });
            (void)sub;
        }
    } else if (qobject_cast<QTabBar*>(o)) {
        auto* bar = static_cast<QTabBar*>(o);
        if (e->type() == QEvent::MouseButtonDblClick) {
            auto* m = static_cast<QMouseEvent*>(e);
            // A negative index is the empty part of the bar, where a double click opens a contents
            // tab. On a tab it falls through to the usual handling.
            if (bar->tabAt(m->position().toPoint()) < 0) {
                request(nullptr, "contents", VLK_HELP, false);
                return true;
            }
        } else if (e->type() == QEvent::ContextMenu) {
            auto* c = static_cast<QContextMenuEvent*>(e);
            QMenu menu;
            menu.addAction(QStringLiteral("&New Tab"), [this] { run(144); });
            menu.exec(c->globalPos());
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}
