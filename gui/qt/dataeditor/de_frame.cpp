// The Data Editor window, its document and its entry points: opening from
// `edit`/`browse` and the main window's buttons, the mode, the status bar,
// the busy and ready states, and the refresh after every command.
#include "gui/qt/dataeditor/de_frame.h"
#include "gui/qt/menus/qt_cust_sheet.h"

// The dataset's header uses "slots" as a field name, which Qt's keyword
// macro would swallow.
#pragma push_macro("slots")
#undef slots
#include "kernel/data/dataset.h"
#pragma pop_macro("slots")

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/menus/file_commands.h"
#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/shell/recent_list.h"
#include "gui/models/shell/modal_state.h"
#include "gui/models/dataeditor/cell_text.h"
#include "gui/models/dataeditor/clip_binary.h"
#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/paste.h"
#include "gui/qt/dataeditor/cell_editor.h"
#include "gui/qt/dataeditor/de_clipboard.h"
#include "gui/qt/dataeditor/de_drop.h"
#include "gui/qt/dataeditor/de_toolbar.h"
#include "gui/qt/dataeditor/grid_menus.h"
#include "gui/models/dataeditor/de_menus.h"
#include "gui/qt/dataeditor/de_props_pane.h"
#include "gui/qt/dataeditor/de_varpane.h"
#include "gui/qt/dataeditor/filter_dlg.h"
#include "gui/qt/dataeditor/grid_view.h"
#include "gui/qt/dataeditor/paste_special_dlg.h"
#include "gui/qt/dataeditor/snapshots_pane.h"
#include "dialogs/window/dlgw_hooks.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "gui/qt/menus/qt_file_menu.h"
#include "gui/qt/menus/qt_menu_mark.h"
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/prefs/general_prefs.h"
#include "gui/qt/shell/recent_menu.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "gui/qt/shell/time_notes.h"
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

gui_rect work_area()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s) return {0, 0, 1024, 768};
    const QRect r = s->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QString thousands(long long n) { return QString::fromStdString(gui_format_thousands(n)); }

}  // namespace

// ---- the spinner ----

// The preference key of the toolbars' state in the editor's section.
static const char kCommandBarsKey[] = "CommandBars";
static const int kLocationBoxId = 33180;  // the Data bar's boxes, as the bar holds them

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
    // The editor's attachment names the cell in the location box and loads
    // its text; the frame keeps its status bar in step.
    view_->on_location = [this](const char*) { update_status(); };
    view_->on_selection = [this] {
        if (props_) props_->follow_grid();
        update_status();
    };
    editor_ = qt_de_attach_editing(view_, [this](int id) { route(id); });
    // Copy, paste and Paste Special first; other keys start an edit.
    std::function<bool(QKeyEvent*)> typed = view_->on_other_key;
    view_->on_other_key = [this, typed](QKeyEvent* e) {
        if (e->matches(QKeySequence::Copy)) return copy();
        if (e->key() == Qt::Key_V && (e->modifiers() & Qt::ControlModifier) && (e->modifiers() & Qt::AltModifier)) {
            paste_special();
            return true;
        }
        if (e->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        return typed ? typed(e) : false;
    };
    setAcceptDrops(true);
    build_toolbar();
    build_status();
    build_panes();
    build_menus();
    g_.inactive = 0;
    grid_update_vars_hidden(&g_);
    // The stores' notices after this point reach the grid through its rule;
    // what changed before is in what the window reads now.
    de_refresh_watch(&changes_, [](void* self) {
        qt_data_editor* w = static_cast<qt_data_editor*>(self);
        QMetaObject::invokeMethod(w, [w] { w->follow_changes(); }, Qt::QueuedConnection);
    }, this);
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
    // The arrangement as built is the default layout; then the saved one.
    const QByteArray built = saveState();
    prefs->SaveDefaultLayout(std::vector<uint8_t>(built.begin(), built.end()));
    std::vector<uint8_t> layout;
    if (prefs->LoadLayout(&layout)) restoreState(QByteArray((const char*)layout.data(), (int)layout.size()));
    std::vector<uint8_t> bars;
    if (prefs->GetBinary(kCommandBarsKey, &bars)) restore_toolbars(std::string(bars.begin(), bars.end()));
    // The bars' buttons as the user arranged them (Customize in their
    // context menu); after the sheet the menu bar is loaded again.
    cust_bars_ = new qt_cust_bars(this, cust_place{"DataEditor", ""},
                                  {toolbar_, findChild<QToolBar*>("Data", Qt::FindDirectChildrenOnly)});
    cust_bars_->install_context_menus();
    cust_bars_->set_after_sheet([this] { reload_menu_bar(); });
    cust_bars_->restore();
    if (snapshots_) snapshots_->load_state(prefs->GetSection().c_str());
    view_->apply_font();
}

qt_data_editor::~qt_data_editor()
{
    // The panes and the dialog let go of the grid and its column model
    // before the document frees them.
    de_refresh_stop(&changes_);
    g_.inactive = 1;
    if (varpane_) varpane_->attach(nullptr);
    if (props_) props_->detach();
    delete filter_dlg_.data();
    delete varpane_.data();
    delete props_.data();
    delete snapshots_.data();
    delete view_;
    view_ = nullptr;
    dcm_destroy(&columns_);
}

void qt_data_editor::build_toolbar()
{
    toolbar_ = addToolBar(tr("Standard"));
    toolbar_->setObjectName("Standard");
    // The buttons in their order; 0 stands for a separator. The commands'
    // own rules enable them, as they do the menu items of the same ids.
    static const struct {
        int id;
        QStyle::StandardPixmap icon;
        const char* text;
    } k_buttons[] = {
        {DE_ID_OPEN, QStyle::SP_DialogOpenButton, "Open"},
        {DE_ID_SAVE, QStyle::SP_DialogSaveButton, "Save"},
        {0, QStyle::SP_CustomBase, nullptr},
        {DE_ID_BAR_COPY, QStyle::SP_FileDialogDetailedView, "Copy"},
        {DE_ID_BAR_PASTE, QStyle::SP_DialogApplyButton, "Paste"},
        {0, QStyle::SP_CustomBase, nullptr},
        {DE_ID_EDIT_MODE, QStyle::SP_FileDialogListView, "Edit Mode"},
        {DE_ID_BROWSE_MODE, QStyle::SP_FileDialogStart, "Browse Mode"},
        {0, QStyle::SP_CustomBase, nullptr},
        {DE_ID_FILTER, QStyle::SP_FileDialogContentsView, "Filter Observations"},
        {DE_ID_VIEW_VARIABLES, QStyle::SP_CustomBase, "Variables"},
        {DE_ID_VIEW_PROPERTIES, QStyle::SP_CustomBase, "Properties"},
        {DE_ID_VIEW_SNAPSHOTS, QStyle::SP_CustomBase, "Snapshots"},
    };
    for (const auto& b : k_buttons) {
        if (!b.id) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* a = b.icon == QStyle::SP_CustomBase ? toolbar_->addAction(tr(b.text))
                                                     : toolbar_->addAction(style()->standardIcon(b.icon), tr(b.text));
        a->setObjectName(QString::number(b.id));
        a->setData(b.id);
        const int id = b.id;
        if (id == DE_ID_EDIT_MODE || id == DE_ID_BROWSE_MODE) {
            a->setCheckable(true);
            (id == DE_ID_EDIT_MODE ? edit_action_ : browse_action_) = a;
            connect(a, &QAction::triggered, this, [this, id] { set_mode(id == DE_ID_EDIT_MODE, 1); });
        } else {
            connect(a, &QAction::triggered, this, [this, id] { run_menubar(id); });
        }
    }
    // Paste follows what the clipboard holds; the answer is kept, so that
    // moving the cursor never asks the clipboard's owner.
    auto clip_changed = [this] {
        const QMimeData* clip = QApplication::clipboard()->mimeData();
        clip_has_text_ = clip && clip->hasText();
        update_toolbar();
    };
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, clip_changed);
    clip_changed();
    // The "Data" toolbar: the location box, the value box and the masks, on
    // a row of its own: beside "Standard" it squeezed the value box to its
    // last digits and pushed buttons into the overflow.
    addToolBarBreak(Qt::TopToolBarArea);
    QToolBar* data = addToolBar(tr("Data"));
    data->setObjectName("Data");
    boxes_ = new qt_de_toolbar_boxes(data);
    boxes_->set_grid(&g_);
    boxes_->setAccessibleName(tr("Cursor Location and Value"));
    data->addWidget(boxes_)->setData(kLocationBoxId);
}

// The toolbars' state: a line "name area hidden" for each toolbar, in the
// order they stand, area being the Qt toolbar area's number.
std::string qt_data_editor::toolbar_state() const
{
    std::string out;
    for (QToolBar* tb : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (tb->objectName().isEmpty()) continue;
        out += tb->objectName().toStdString() + " " + std::to_string((int)toolBarArea(tb)) + " " +
               (tb->isHidden() ? "1" : "0") + "\n";
    }
    return out;
}

// Puts the named toolbars back in the saved areas and order and shows or
// hides them; unknown names and areas are passed over.
void qt_data_editor::restore_toolbars(const std::string& state)
{
    // Each toolbar put back starts a row of its own when its area already
    // holds one, as the built toolbars do.
    std::vector<int> filled;
    size_t at = 0;
    while (at < state.size()) {
        size_t end = state.find('\n', at);
        if (end == std::string::npos) end = state.size();
        char name[64] = "";
        int area = 0, hidden = 0;
        const std::string line = state.substr(at, end - at);
        at = end + 1;
        if (std::sscanf(line.c_str(), "%63s %d %d", name, &area, &hidden) != 3) continue;
        QToolBar* tb = findChild<QToolBar*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
        // The number is compared before it becomes an area: a number that
        // names no area is no value of the type.
        if (!tb || (area != Qt::TopToolBarArea && area != Qt::BottomToolBarArea && area != Qt::LeftToolBarArea &&
                    area != Qt::RightToolBarArea))
            continue;
        if (std::find(filled.begin(), filled.end(), area) != filled.end()) addToolBarBreak((Qt::ToolBarArea)area);
        filled.push_back(area);
        addToolBar((Qt::ToolBarArea)area, tb);
        tb->setVisible(hidden == 0);
    }
}

void qt_data_editor::route(int id)
{
    if (g_.inactive) return;
    switch (id) {
    case DE_ID_SELECT_ALL:
        grid_select_all(&g_);
        if (props_) props_->follow_grid();
        break;
    case DE_ID_COPY: copy(); break;
    case DE_ID_PASTE: paste(); break;
    case DE_ID_PASTE_SPECIAL: paste_special(); break;
    case DE_ID_SHOW_ALL:
        grid_show_all(&g_);
        refresh(0, 0, 0);
        break;
    case DE_ID_HIDE_SELECTED:
        grid_hide_selected_vars(&g_);
        refresh(0, 0, 0);
        break;
    case DE_ID_SHOW_ONLY_SELECTED:
        grid_show_only_selected_vars(&g_);
        refresh(0, 0, 0);
        break;
    case DE_ID_FONT: {
        // Fixed-pitch fonts only; the choice goes into the preferences'
        // font record.
        // The chooser opens on the font the cells are painted in, named by
        // the family and style it resolved to and sized in points, so that
        // OK without a change keeps it (the widget's own font, or a style
        // name the chooser does not list, selected another face and size).
        QFont current = view_->grid_font();
        const QFontInfo resolved(current);
        current.setFamily(resolved.family());
        current.setStyleName(resolved.styleName());
        current.setPointSizeF(resolved.pointSizeF());
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, current, this, tr("Font"), QFontDialog::MonospacedFonts);
        if (!ok) break;
        uint8_t* rec = gui_de_pref_manager()->font;
        // The height in pixels that the chosen size comes to on this screen.
        const int32_t height = -QFontInfo(f).pixelSize();
        const int32_t weight = f.bold() ? 700 : 400;
        memcpy(rec, &height, 4);
        memcpy(rec + 16, &weight, 4);
        rec[20] = f.italic() ? 1 : 0;
        memset(rec + 28, 0, 32);
        const QByteArray face = f.family().toLatin1().left(31);
        memcpy(rec + 28, face.constData(), (size_t)face.size());
        repaint_grid();
        break;
    }
    case DE_ID_PREFERENCES:
        // The General Preferences sheet at its Data Editor page, owned by
        // the editor.
        gui_run_modal_sheet(this, GPREFS_PAGE_DATA_EDITOR);
        break;
    case DE_ID_VIEW_PROPERTIES: run_menubar(id); break;  // a variable header's double click
    default: qt_de_run_command(&g_, id, this); break;
    }
}

bool qt_data_editor::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress && (o == mode_ || o == filter_)) {
        if (o == mode_) set_mode(!edit_mode_, 1);
        else open_filter_dialog();
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

void qt_data_editor::dragEnterEvent(QDragEnterEvent* e) { qt_de_drag_enter(e); }

void qt_data_editor::dropEvent(QDropEvent* e) { qt_de_drop(e); }

// Fills to with the items of the main window's menu from: the same texts,
// separators and submenus, each item enabled by the dispatcher's rules and
// running its command id through the dispatcher.
static void copy_main_menu(QMenu* from, QMenu* to)
{
    to->clear();
    if (!from) return;
    qt_menus_update(from);
    for (QAction* a : from->actions()) {
        if (a->isSeparator()) {
            to->addSeparator();
        } else if (QMenu* sub = a->menu()) {
            QMenu* copy = to->addMenu(sub->title());
            copy_main_menu(sub, copy);
        } else {
            QAction* c = to->addAction(a->text());
            bool ok = false;
            const int id = a->data().toInt(&ok);
            c->setEnabled(a->isEnabled());
            if (ok && id > 0) {
                c->setData(id);
                QObject::connect(c, &QAction::triggered, to, [id] { mdsp_command(id); });
            }
        }
    }
}

// Adds the menu bar's items to menu: each action named by its command id
// and running it through run; submenus carry their popup id as their name.
static void de_bar_fill(QMenu* menu, const std::vector<de_menu_item>& items, QObject* context,
                        const std::function<void(int)>& run)
{
    for (const de_menu_item& item : items) {
        const QString text = QString::fromStdString(item.text);
        if (item.submenu) {
            QMenu* sub = menu->addMenu(text);
            if (item.id) sub->setObjectName(QString::number(item.id));
            sub->menuAction()->setEnabled(item.enabled);
            de_bar_fill(sub, item.sub, context, run);
            continue;
        }
        if (item.id == 0 && item.text.empty()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(text);
        const int id = item.id;
        a->setObjectName(QString::number(id));
        a->setData(id);
        a->setEnabled(item.enabled);
        a->setCheckable(id == DE_ID_HIDE_LABELS);
        a->setChecked(item.checked);
        QObject::connect(a, &QAction::triggered, context, [run, id] { run(id); });
    }
}

// Takes the items' enabled, checked and text states onto the actions that
// de_bar_fill made from the same list; the recent datasets' popup fills
// itself.
static void de_bar_update(QMenu* menu, const std::vector<de_menu_item>& items)
{
    const QList<QAction*> actions = menu->actions();
    for (size_t i = 0; i < items.size() && i < (size_t)actions.size(); i++) {
        const de_menu_item& item = items[i];
        QAction* a = actions[(qsizetype)i];
        if (a->isSeparator()) continue;
        a->setEnabled(item.enabled);
        if (item.submenu) {
            if (item.id != DE_ID_RECENT && a->menu()) de_bar_update(a->menu(), item.sub);
            continue;
        }
        a->setText(QString::fromStdString(item.text));
        a->setChecked(item.checked);
    }
}

void qt_data_editor::build_menus()
{
    qt_menu_bar_mark(menuBar());
    build_menu_bar();
    // The accelerators; Copy, Paste and Select All are the grid's and the
    // in-cell editor's own keys.
    static const struct {
        const char* keys;
        int id;
    } k_accels[] = {{"Ctrl+O", DE_ID_OPEN},
                    {"Ctrl+S", DE_ID_SAVE},
                    {"Ctrl+Shift+S", DE_ID_SAVE_AS},
                    {"Ctrl+Shift+V", DE_ID_PASTE_SPECIAL}};
    for (const auto& k : k_accels) {
        auto* sc = new QShortcut(QKeySequence(QString::fromLatin1(k.keys)), this);
        sc->setObjectName(QString("accel-") + QString::number(k.id));
        const int id = k.id;
        connect(sc, &QShortcut::activated, this, [this, id] { run_menubar(id); });
    }
}

// The menu bar loaded again as at creation, the main window's Data menu in it.
void qt_data_editor::reload_menu_bar()
{
    for (QAction* a : menuBar()->actions())
        if (QMenu* m = a->menu()) m->deleteLater();
    menuBar()->clear();
    build_menu_bar();
}

void qt_data_editor::build_menu_bar()
{
    static const char* const k_names[DE_BAR_MENUS] = {"file", "edit", "view", "tools"};
    QMenuBar* bar = menuBar();
    const de_menu_context c = menubar_context();
    const std::function<void(int)> run = [this](int id) { run_menubar(id); };
    for (int m = 0; m < DE_BAR_MENUS; m++) {
        if (m == DE_BAR_TOOLS) {
            // The main window's Data menu, copied each time it opens; its
            // items run as the main window's commands.
            QMenu* data = bar->addMenu(tr("&Data"));
            data->setObjectName("data");
            connect(data, &QMenu::aboutToShow, data, [data] { copy_main_menu(qt_menus_named("qvData"), data); });
        }
        QMenu* menu = bar->addMenu(tr(de_menubar_title(m)));
        menu->setObjectName(k_names[m]);
        de_bar_fill(menu, de_menubar_menu(m, c), this, run);
        connect(menu, &QMenu::aboutToShow, this, [this, menu, m] { update_menu(menu, m); });
    }
    // The main window's recent datasets, read each time the popup opens.
    if (QMenu* recent = bar->findChild<QMenu*>(QString::number(DE_ID_RECENT))) {
        connect(recent, &QMenu::aboutToShow, recent, [recent] {
            qt_fill_recent_menu(recent, gui_recent_datasets(), [](int id) { mdsp_command(id); });
        });
    }
}

void qt_data_editor::update_menu(QMenu* menu, int which)
{
    de_bar_update(menu, de_menubar_menu(which, menubar_context()));
}

de_menu_context qt_data_editor::menubar_context() const
{
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    de_menu_context c = de_menu_context_of(&g_, clip && clip->hasText());
    c.editor_focus = editor_ && editor_->hasFocus();
    return c;
}

void qt_data_editor::submit(const std::string& line) { grid_send_command(&g_, line.c_str()); }

void qt_data_editor::run_menubar(int id)
{
    if (g_.inactive || !de_menubar_enabled(id, menubar_context())) return;
    const bool in_editor = editor_ && editor_->hasFocus();
    std::string line;
    switch (id) {
    case DE_ID_NEW:
        if (gui_file_new_dta(this, &line)) submit(line);
        break;
    case DE_ID_OPEN:
        if (gui_file_open_dta(this, &line, chooser_)) submit(line);
        break;
    case DE_ID_SAVE:
        // Without a file name Save As queues its own line, which then does
        // not count as the editor's.
        if (gui_file_save_dta(this, &line, chooser_)) submit(line);
        break;
    case DE_ID_SAVE_AS:
        if (gui_file_save_as_dta(this, &line, chooser_)) submit(line);
        break;
    case DE_ID_EXIT: close(); break;
    case DE_ID_BAR_COPY:
        if (in_editor) editor_->copy();
        else copy();
        break;
    case DE_ID_BAR_PASTE:
        if (in_editor) editor_->paste();
        else paste();
        break;
    case DE_ID_PASTE_SPECIAL: paste_special(); break;
    case DE_ID_BAR_SELECT_ALL:
        if (in_editor) editor_->selectAll();
        else route(DE_ID_SELECT_ALL);
        break;
    case DE_ID_BAR_PREFERENCES: route(DE_ID_PREFERENCES); break;
    case DE_ID_VIEW_VARIABLES:
    case DE_ID_VIEW_PROPERTIES:
    case DE_ID_VIEW_SNAPSHOTS: show_pane(id); break;
    case DE_ID_CHANGE_MODE: set_mode(!edit_mode_, 1); break;
    case DE_ID_VARMANAGE:
        if (g_gui_tools.varmanage_open) g_gui_tools.varmanage_open();
        break;
    case DE_ID_HIDE_LABELS: grid_menu_choose(&g_, id, ""); break;
    case DE_ID_FILTER: open_filter_dialog(); break;
    case DE_ID_SHOW_ALL: route(id); break;
    default: qt_de_run_command(&g_, id, this); break;  // the dialogs and the value-label manager
    }
}

QDockWidget* qt_data_editor::make_pane(int id)
{
    auto grid = [this]() -> grid_state* { return usable_grid(); };
    QWidget* pane = nullptr;
    QString title;
    Qt::DockWidgetArea area = Qt::RightDockWidgetArea;
    switch (id) {
    case DE_ID_VIEW_VARIABLES:
        varpane_ = de_varpane_create(this, grid);
        varpane_->attach(columns_);
        pane = varpane_;
        title = tr("Variables");
        break;
    case DE_ID_VIEW_PROPERTIES:
        props_ = de_props_pane_create(this, grid);
        props_->set_edit_mode(edit_mode_ != 0);
        // The Variables pane lets go of a Properties pane that goes.
        connect(props_, &QObject::destroyed, this, [this] {
            if (varpane_) varpane_->set_properties(nullptr);
        });
        pane = props_;
        title = tr("Properties");
        break;
    default:
        snapshots_ =
            de_snapshots_pane_create(this, [this](const std::string& line) { grid_send_command(&g_, line.c_str()); });
        pane = snapshots_;
        title = tr("Snapshots");
        area = Qt::LeftDockWidgetArea;
        break;
    }
    if (varpane_) varpane_->set_properties(props_);
    return add_pane(pane, title, area, QByteArray::number(id).constData());
}

void qt_data_editor::build_panes()
{
    for (int id : {DE_ID_VIEW_VARIABLES, DE_ID_VIEW_PROPERTIES, DE_ID_VIEW_SNAPSHOTS}) make_pane(id);
    // The Snapshots pane starts collapsed.
    if (QDockWidget* d = findChild<QDockWidget*>("60040")) d->hide();
    props_->follow_grid();
}

void qt_data_editor::show_pane(int id)
{
    QDockWidget* d = findChild<QDockWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
    if (!d) {
        d = make_pane(id);
        resizeDocks({d}, {255}, Qt::Horizontal);
        resizeDocks({d}, {350}, Qt::Vertical);
        d->resize(255, 350);
        if (id == DE_ID_VIEW_PROPERTIES) props_->follow_grid();
    }
    d->show();
    d->raise();
}

qt_filter_dialog* qt_data_editor::filter_dialog()
{
    if (!filter_dlg_)
        filter_dlg_ = de_filter_dialog_create(
            this, de_filter_target_of([this] { return usable_grid(); }, [this] { update_status(); }));
    return filter_dlg_.data();
}

void qt_data_editor::open_filter_dialog()
{
    if (qt_filter_dialog* d = filter_dialog()) d->open_from_grid();
}

bool qt_data_editor::copy()
{
    if (g_.inactive) return false;
    std::vector<int> vars;
    for (int c = 1; c <= grid_cols_shown(&g_); c++) vars.push_back(grid_col_to_var(&g_, c));
    std::vector<int64_t> rows;
    if (g_.row_map_active) rows.assign(g_.row_map.begin(), g_.row_map.end());
    int c1 = g_.cur_col, c2 = g_.cur_col;
    int64_t r1 = g_.cur_row, r2 = g_.cur_row;
    if (g_.sel_mode != GRID_SEL_NONE) {
        c1 = std::min(g_.sel_c1, g_.sel_c2);
        c2 = std::max(g_.sel_c1, g_.sel_c2);
        r1 = std::min(g_.sel_r1, g_.sel_r2);
        r2 = std::max(g_.sel_r1, g_.sel_r2);
    }
    clip_block b;
    clip_block_from_selection(r1 - 1, r2 - 1, c1 - 1, c2 - 1, vars.data(), (int)vars.size(),
                              g_.row_map_active ? rows.data() : nullptr, g_.rows_shown, &b);
    return copy_to_clipboard(this, b);
}

void qt_data_editor::paste_begin(paste_target* t)
{
    paste_vars_.clear();
    for (int c = 1; c <= grid_cols_shown(&g_); c++) paste_vars_.push_back(grid_col_to_var(&g_, c));
    paste_rows_.assign(g_.row_map.begin(), g_.row_map.end());
    *t = paste_target{};
    t->row = g_.cur_row - 1;
    t->col = g_.cur_col - 1;
    t->vars = paste_vars_.data();
    t->nvars = (int)paste_vars_.size();
    t->rowmap = g_.row_map_active ? &paste_rows_ : nullptr;
    t->selection = g_.sel_mode != GRID_SEL_NONE;
    t->filtered = g_.row_map_active != 0;
    t->owner = this;
    t->enter_value = [](void* context, const char* text) {
        grid_enter_value(static_cast<qt_data_editor*>(context)->grid(), text);
    };
    t->context = this;
}

void qt_data_editor::paste_end(paste_target* t)
{
    // New observations a paste added under a filter join the row map.
    if (t->rowmap && paste_rows_.size() > g_.row_map.size()) {
        const int64_t first = paste_rows_[g_.row_map.size()];
        grid_row_map_append(&g_, first, (int64_t)(paste_rows_.size() - g_.row_map.size()));
    }
    refresh(0, 1, 1);
}

int qt_data_editor::paste()
{
    if (g_.inactive) return PASTE_NOTHING;
    paste_target t;
    paste_begin(&t);
    const int rc = de_paste(this, &t, edit_mode_ != 0);
    paste_end(&t);
    return rc;
}

int qt_data_editor::paste_special()
{
    if (g_.inactive) return PASTE_NOTHING;
    paste_target t;
    paste_begin(&t);
    const int rc = qt_paste_special_open(this, &t);
    paste_end(&t);
    return rc;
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
    // A click on the mode pane switches modes, on the filter pane opens the
    // Filter dialog.
    mode_->installEventFilter(this);
    filter_->installEventFilter(this);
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
    update_toolbar();
}

void qt_data_editor::update_toolbar()
{
    if (!toolbar_) return;
    de_menu_context c = de_menu_context_of(&g_, clip_has_text_);
    c.editor_focus = editor_ && editor_->hasFocus();
    for (QAction* a : toolbar_->actions()) {
        bool ok = false;
        const int id = a->objectName().toInt(&ok);
        if (ok && id != DE_ID_EDIT_MODE && id != DE_ID_BROWSE_MODE) a->setEnabled(de_menubar_enabled(id, c));
    }
}

void qt_data_editor::set_mode(int edit, int ask)
{
    edit = edit ? 1 : 0;
    if (g_.inactive || edit == edit_mode_) {
        set_title();
        return;
    }
    if (edit && ask) {
        const int answer = gui_de_ask_leave_browse(this);
        // The keyboard goes back to the grid after the question (it could
        // stay in the menu bar the command was chosen from).
        if (view_) view_->setFocus(Qt::OtherFocusReason);
        if (answer != GUI_ID_YES) {
            set_title();
            return;
        }
    }
    edit_mode_ = edit;
    g_.editable = (uint8_t)edit;
    if (!edit) grid_set_editing(&g_, 0);
    if (props_) props_->set_edit_mode(edit != 0);
    set_title();
    update_status();
}

int qt_data_editor::apply_command(const char* args)
{
    if (g_.inactive) return 0;
    const qt_note_clock::time_point t0 = qt_note_clock::now();
    const int rc = grid_init_from_command(&g_, args ? args : "");
    if (!g_.filter_text.empty()) qt_time_note("dataeditor filter applied", qt_ms_since(t0));
    grid_update_vars_hidden(&g_);
    grid_refresh(&g_, GRID_REFRESH_ALL);
    view_->relayout();
    if (filter_dlg_) filter_dlg_->load_from_grid();
    if (varpane_) varpane_->refresh_after_command();
    if (props_) props_->follow_grid();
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
    follow_panes(replaced != 0);
}

void qt_data_editor::follow_panes(bool replaced)
{
    if (varpane_) varpane_->refresh_after_command();
    if (props_) {
        if (replaced) props_->follow_grid();
        else props_->refresh_after_command();
    }
    if (filter_dlg_ && replaced) filter_dlg_->load_from_grid();
    update_status();
}

void qt_data_editor::follow_changes()
{
    const de_repaint p = de_refresh_take(&changes_, &g_);
    if (g_.inactive) return;
    // Labels live in the pane's rows: they are read again before the panes follow.
    if (p.reread_list) dcm_refresh(columns_);
    if (p.renamed) dcm_reread_names(columns_);
    switch (p.kind) {
    case DE_REPAINT_RESET: refresh(1, 0, 0); return;
    case DE_RELAYOUT_VARS: refresh(0, 0, 1); return;
    case DE_RELAYOUT_ROWS: refresh(0, 1, 0); return;
    case DE_REPAINT_GRID: grid_refresh(&g_, GRID_REFRESH_CONTENTS); break;
    case DE_REPAINT_CELLS:
        grid_refresh_cells(&g_);
        view_->repaint_block(p);
        break;
    default: break;
    }
    follow_panes(false);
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
    command_done(kern_last_rc);
    update_status();
}

// A failing command that the editor queued is reported once, after it ran:
// from the line reader, when the next line is read, or when the busy state
// of a long command ends.
void qt_data_editor::command_done(int rc)
{
    if (!g_.command_pending) return;
    g_.command_pending = 0;
    if (rc == 0) return;
    if (qt_main_frame* main = qt_frame()) main->raise();
    gui_message_box_ask(k_error_text, "Data Editor Error", GUI_BTN_OK, GUI_ICON_ERROR);
}

void qt_data_editor::repaint_grid()
{
    view_->apply_font();
    view_->repaint_all();
}

QDockWidget* qt_data_editor::add_pane(QWidget* pane, const QString& title, Qt::DockWidgetArea area,
                                      const char* name)
{
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(name);
    dock->setWidget(pane);
    addDockWidget(area, dock);
    return dock;
}

void qt_data_editor::closeEvent(QCloseEvent* e)
{
    CDePrefManager* prefs = gui_de_pref_manager();
    const QByteArray layout = saveState();
    prefs->SaveLayout(std::vector<uint8_t>(layout.begin(), layout.end()));
    const std::string bars = toolbar_state();
    prefs->WriteBinary(kCommandBarsKey, (const uint8_t*)bars.data(), bars.size());
    if (snapshots_) snapshots_->save_state(prefs->GetSection().c_str());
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

dlgw_handle gui_data_editor_hwnd()
{
    return qtdlg_tool_window_record(g_editor.data(), "orvex_data_editor");
}

bool gui_is_data_editor_window(dlgw_handle h)
{
    qt_data_editor* w = g_editor.data();
    return h && w && qtdlg_widget(h) == w;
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
            // The question shows over the editor, which owns it.
            gui_task t{"Request to Change Mode", nullptr, text, GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION, 0, 0, w};
            if (gui_task_dialog(&t) != GUI_ID_NO) w->set_mode(edit_mode, 0);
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
    // The keyboard goes to the grid once the window is active (without a
    // focus widget, typed keys went nowhere and the menu bar kept the
    // keyboard after its first use).
    w->view()->setFocus(Qt::OtherFocusReason);
    w->show();
    w->raise();
    w->activateWindow();
    qt_time_note_after_paint(w->view()->viewport(), "dataeditor first paint", t0);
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

void gui_data_editor_mark_pending()
{
    qt_data_editor* w = g_editor.data();
    if (w && !w->grid()->inactive) w->grid()->command_pending = 1;
}

void qt_data_editor_install()
{
    // File names in the File menu's lines are quoted so that macro
    // expansion leaves them as they are.
    g_fcmd_env.quote = gui_quote_file_name;
    // The grid reads the arguments again and reports its own failures.
    g_gui_hooks.data_editor_open = [](int browse, const char* args) {
        return gui_data_editor_open(browse ? 0 : 1, args ? args : "");
    };
    g_gui_tools.data_editor_open = gui_data_editor_button;
    g_gui_tools.data_editor_show = gui_data_editor_show;
    g_gui_tools.data_editor_repaint = gui_data_editor_repaint;
    g_gui_tools.data_editor_line_done = [](int rc) {
        if (qt_data_editor* w = g_editor.data()) w->command_done(rc);
    };
    // A dialog launched without an owner while the editor is in front opens over it.
    g_dlgw_hooks.foreground_owner = [] {
        qt_data_editor* w = g_editor.data();
        if (!w || QApplication::activeWindow() != w) return dlgw_handle(0);
        const dlgw_handle h = gui_data_editor_hwnd();
        return gui_is_data_editor_window(h) ? h : dlgw_handle(0);
    };
    // The dialogs' Variables lists stay shut while the editor is open.
    g_dlgw_hooks.data_editor_open = [] { return g_editor && g_editor->isVisible(); };
    // A command queued by a dialog the editor owns counts as the editor's.
    g_dlgw_hooks.command_queued = [](dlgw_handle owner) {
        if (gui_is_data_editor_window(owner)) gui_data_editor_mark_pending();
    };
}
