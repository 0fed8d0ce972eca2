// The menu bar, its user menus and the accelerators.
//
// Every item's action carries its command id as data; choosing it, or
// pressing an accelerator, hands the id to the dispatcher. The user-menu
// table decides what the user menus hold and asks this module, through its
// view, to create and fill the Qt menus.
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/menus/qt_menu_mark.h"

#include <cstdio>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcut>

#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/mnu_file.h"
#include "gui/models/menus/script_dialog.h"
#include "gui/models/menus/user_menu.h"
#include "gui/models/menus/window_lists.h"
#include "gui/qt/menus/qt_customize.h"
#include "gui/qt/menus/qt_menus_parts.h"
#include "gui/qt/panes/cmdwin_link.h"
#include "gui/qt/panes/panes_parts.h"
#include "gui/qt/panes/variables_pane.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/shell/time_notes.h"
#include "gui/shell/file_assoc.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/interp/kernel.h"
#include "kernel/lang/macro.h"
#include "platform/fs.h"

namespace {

struct qt_menus_state {
    QPointer<QMainWindow> frame;                   // the frame whose bar is built
    std::vector<QPointer<QMenu>> built;            // the menus of the last build
    std::multimap<int, QPointer<QAction>> by_id;   // every item by its command id
    std::map<std::string, QPointer<QMenu>> named;  // the registered popups
};
qt_menus_state g_qm;
// The fillers of the popups other parts own, by object name; they outlive
// the rebuilds of the bar.
std::map<QString, std::function<void(QMenu*)>> g_fillers;

void fill_popup(QMenu* m)
{
    auto it = g_fillers.find(m->objectName());
    if (it != g_fillers.end() && it->second) it->second(m);
}

QString text_of(const char* s)
{
    return QString::fromUtf8(s);
}

void add_item(QMenu* menu, const char* caption, int id)
{
    QAction* a = menu->addAction(text_of(caption));
    a->setData(id);
    QObject::connect(a, &QAction::triggered, [id] { mdsp_command(id); });
    g_qm.by_id.emplace(id, a);
}

QMenu* new_menu(const char* caption, QWidget* parent)
{
    auto* m = new QMenu(text_of(caption), parent);
    g_qm.built.push_back(m);
    QObject::connect(m, &QMenu::aboutToShow, [m] {
        const qt_note_clock::time_point asked = qt_note_clock::now();
        fill_popup(m);
        qt_menus_update(m);
        if (qt_time_notes_on()) {
            const QString note = QStringLiteral("menu %1 with %2 user records painted")
                                     .arg(m->title().remove('&'))
                                     .arg(umenu_count());
            qt_time_note_after_paint(m, note.toUtf8().constData(), asked);
        }
    });
    return m;
}

// A popup registered by name under a parent (the bar or a menu).
QMenu* named_popup(const char* name, const char* caption, QWidget* parent)
{
    QMenu* m = new_menu(caption, g_qm.frame);
    g_qm.named[name] = m;
    umenu_register_popup(m, name, parent, caption);
    return m;
}

// ---- the user-menu table's view over Qt menus ----

QMenu* as_menu(void* h)
{
    return qobject_cast<QMenu*>(static_cast<QObject*>(h));
}

// True when the menu holds no item but the disabled "None" of an empty User
// submenu (or nothing at all).
bool holds_no_items(QMenu* m)
{
    const QList<QAction*> acts = m->actions();
    return acts.isEmpty() || (acts.size() == 1 && !acts[0]->isEnabled() && !acts[0]->data().isValid() &&
                              acts[0]->text() == "None");
}

// The disabled "None" of an empty User submenu goes when something is added.
void drop_placeholder(QMenu* m)
{
    if (holds_no_items(m) && !m->actions().isEmpty()) m->removeAction(m->actions()[0]);
}

void append_action_to(void* parent, QAction* a)
{
    QObject* p = static_cast<QObject*>(parent);
    if (auto* bar = qobject_cast<QMenuBar*>(p)) bar->addAction(a);
    else if (auto* m = qobject_cast<QMenu*>(p)) {
        drop_placeholder(m);
        m->addAction(a);
    }
}

void* view_create(int popup)
{
    (void)popup;
    return new_menu("", g_qm.frame);
}

void view_destroy(void* menu)
{
    if (QMenu* m = as_menu(menu)) delete m;
}

void view_submenu(void* parent, void* menu, const char* caption)
{
    QMenu* m = as_menu(menu);
    if (!m || !parent) return;
    m->setTitle(text_of(caption));
    append_action_to(parent, m->menuAction());
}

void view_item(void* parent, int id, const char* caption)
{
    if (QMenu* m = as_menu(parent)) {
        drop_placeholder(m);
        add_item(m, caption, id);
    }
}

void view_separator(void* parent)
{
    if (QMenu* m = as_menu(parent)) m->addSeparator();
}

void view_checked(int id, int on)
{
    auto range = g_qm.by_id.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second) {
            it->second->setCheckable(true);
            it->second->setChecked(on != 0);
        }
}

void view_track(void* menu, int x, int y, int align)
{
    QMenu* m = as_menu(menu);
    if (!m) return;
    QSize size = m->sizeHint();
    int left = align == UMENU_ALIGN_LEFT ? x : align == UMENU_ALIGN_RIGHT ? x - size.width()
                                                                          : x - size.width() / 2;
    // The Command window is out of sight while the popup shows; what the
    // chosen item left waiting is handled before the command returns.
    QWidget* cmdwin = qt_cmdwin();
    const bool shown = cmdwin && cmdwin->isVisible();
    if (shown) cmdwin->hide();
    m->exec(QPoint(left, y));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (shown && cmdwin == qt_cmdwin()) cmdwin->show();
}

void view_refresh()
{
    if (g_qm.frame) g_qm.frame->menuBar()->update();
}

void view_clear_user_items()
{
    QMenu* user = qt_menus_named("qvUser");
    if (!user) return;
    QList<QAction*> acts = user->actions();
    for (int i = 3; i < acts.size(); i++) user->removeAction(acts[i]);
    for (const char* n : {"qvUserData", "qvUserGraphics", "qvUserStatistics"})
        if (QMenu* m = qt_menus_named(n)) m->clear();
}

// ---- the build ----

QMenu* list_menu(const char* caption, QMenu* parent, int popup);

void build_file(QMenu* file)
{
    add_item(file, "&Open...\tCtrl+O", MID_OPEN);
    file->addSeparator();
    add_item(file, "&Save\tCtrl+S", MID_SAVE);
    add_item(file, "Save &As...\tShift+Ctrl+S", MID_SAVE_AS);
    file->addSeparator();
    add_item(file, "&View...", MID_VIEW);
    add_item(file, "&Do...", MID_DO);
    add_item(file, "&Filename...", MID_FILENAME);
    add_item(file, "Change &Working Directory...", MID_CHDIR);
    file->addSeparator();
    QMenu* log = new_menu("&Log", file);
    file->addMenu(log);
    add_item(log, "&Begin...", MID_LOG_BEGIN);
    log->addSeparator();
    add_item(log, "&Close", MID_LOG_CLOSE);
    add_item(log, "&Suspend", MID_LOG_SUSPEND);
    add_item(log, "&Resume", MID_LOG_RESUME);
    log->addSeparator();
    add_item(log, "&View...", MID_LOG_VIEW);
    add_item(log, "&Translate...", MID_LOG_TRANSLATE);
    file->addSeparator();
    named_popup("qvImport", "&Import", file);
    named_popup("qvExport", "&Export", file);
    file->addSeparator();
    // The Results window and every window that prints ("list35999").
    list_menu("&Print", file, WLIST_PRINT);
    file->addSeparator();
    add_item(file, "Example Datasets...", MID_EXAMPLES);
    file->addSeparator();
    // Filled by the recent-file list (object name "popup8100").
    QMenu* recent = new_menu("Recent Datasets", file);
    recent->setObjectName("popup8100");
    file->addMenu(recent);
    file->addSeparator();
    add_item(file, "E&xit\tAlt+F4", MID_EXIT);
}

void build_edit(QMenu* edit)
{
    add_item(edit, "&Copy\tCtrl+C", MID_COPY);
    add_item(edit, "&Copy Table\tShift+Ctrl+C", MID_COPY_TABLE);
    add_item(edit, "Copy Table as &HTML\tShift+Ctrl+Alt+C", MID_COPY_HTML);
    add_item(edit, "Copy as Picture", MID_COPY_PICTURE);
    add_item(edit, "&Paste\tCtrl+V", MID_PASTE);
    add_item(edit, "&Table Copy Options...", MID_TABLE_OPTIONS);
    edit->addSeparator();
    add_item(edit, "&Find", MID_FIND);
    add_item(edit, "Find &Next", MID_FIND_NEXT);
    edit->addSeparator();
    QMenu* prefs = named_popup("qvPrefs", "&Preferences", edit);
    add_item(prefs, "G&eneral Preferences...", MID_PREFS_GENERAL);
    add_item(prefs, "&Graph Preferences...", MID_PREFS_GRAPH);
    prefs->addSeparator();
    // The preference-set lists are filled by the frame's layouts (object
    // names "popup6998", "popup6999" and "popup6997").
    const struct {
        const char* caption;
        int id;
    } sets[] = {{"&Load Preference Set", 6998}, {"&Save Preference Set", 6999},
                {"&Delete Preference Set", 6997}};
    for (const auto& set : sets) {
        QMenu* m = new_menu(set.caption, prefs);
        m->setObjectName(QString("popup%1").arg(set.id));
        prefs->addMenu(m);
    }
    prefs->addSeparator();
    add_item(prefs, "Reset File &Associations", MID_RESET_ASSOC);
}

// A menu of open tool windows (a WLIST_* popup), filled each time it opens.
QMenu* window_list(const char* caption, QWidget* parent, int popup)
{
    auto* m = new QMenu(text_of(caption), parent);
    m->setObjectName(QString("list%1").arg(popup));
    QObject::connect(m, &QMenu::aboutToShow, [m, popup] {
        m->clear();
        for (const wlist_item& item : wlist_items(popup)) {
            if (item.group && !m->actions().isEmpty()) m->addSeparator();
            QAction* a = m->addAction(QString::fromUtf8(item.caption.c_str()));
            a->setEnabled(item.enabled);
            int id = item.id;
            QObject::connect(a, &QAction::triggered, [popup, id] { wlist_command(popup, id); });
        }
    });
    return m;
}

// A list of the menu bar (the Window menu's, File > Print).
QMenu* list_menu(const char* caption, QMenu* parent, int popup)
{
    QMenu* m = window_list(caption, parent, popup);
    g_qm.built.push_back(m);
    parent->addMenu(m);
    return m;
}

void build_window(QMenu* w)
{
    add_item(w, "&Command", MID_COMMAND);
    add_item(w, "&Results", MID_RESULTS);
    add_item(w, "R&eview", MID_REVIEW);
    add_item(w, "&Variables", MID_VARIABLES);
    add_item(w, "&Properties", MID_PROPERTIES);
    list_menu("&Graph", w, WLIST_GRAPH);
    list_menu("&Viewer", w, WLIST_VIEWER);
    add_item(w, "Data &Editor", MID_DATA_EDITOR);
    list_menu("Do-file Editor", w, WLIST_DOEDIT);
    add_item(w, "Variables &Manager", MID_VARMANAGE);
}

void build_help(QMenu* h)
{
    add_item(h, "&PDF Documentation", 117);
    h->addSeparator();
    add_item(h, "A&dvice", 119);
    add_item(h, "&Contents", 120);
    add_item(h, "&Search...", 121);
    add_item(h, "Orvex C&ommand...", 122);
    h->addSeparator();
    add_item(h, "What's &New?", 123);
    add_item(h, "N&ews", 126);
    h->addSeparator();
    add_item(h, "Check for &Updates", MID_UPDATE_QUERY);
    add_item(h, "OJ and User-written &Programs", 125);
    // The web pages: the addresses of the "Sites" preferences.
    QMenu* web = h->addMenu("Orvex &Website");
    add_item(web, "&Main Website", 127);
    add_item(web, "User &Support", 128);
    add_item(web, "&Frequently Asked Questions", 129);
    web->addSeparator();
    add_item(web, "&Blog", 83);
    add_item(web, "&Journal", 84);
    add_item(web, "&Publishing", 85);
    h->addSeparator();
    add_item(h, "&About Orvex", MID_ABOUT);
}

// Each empty submenu of the User menu shows one disabled "None".
void mark_empty_user_menus()
{
    QMenu* user = qt_menus_named("qvUser");
    if (!user) return;
    for (QAction* a : user->actions())
        if (QMenu* sub = a->menu())
            if (sub->actions().isEmpty()) sub->addAction(QStringLiteral("None"))->setEnabled(false);
}

// The accelerator table: the first entry for a key wins. F3 is also a
// function key: while the global macro F3 is defined, F3 runs it in the
// Command window as F1 to F9 run theirs (the macro's ";" submits), and finds
// the next occurrence only when there is none; Ctrl+G always finds.
struct accel {
    const char* keys;
    int id;
    int fkey;  // the function key whose macro comes first, 0 for none
};
const accel kAccels[] = {
    {"Ctrl+1", MID_COMMAND, 0},        {"Ctrl+2", MID_RESULTS, 0},       {"Ctrl+3", MID_REVIEW, 0},
    {"Ctrl+4", MID_VARIABLES, 0},      {"Ctrl+5", MID_PROPERTIES, 0},    {"Ctrl+6", MID_TOP_GRAPH, 0},
    {"Ctrl+7", MID_NEW_VIEWER, 0},     {"Ctrl+8", MID_DATA_EDITOR, 0},   {"Ctrl+9", MID_NEW_DOEDIT, 0},
    {"Ctrl+Shift+Alt+C", MID_COPY_HTML, 0}, {"Ctrl+Shift+C", MID_COPY_TABLE, 0},
    {"Ctrl+Tab", MID_NEXT_PANE, 0},    {"Ctrl+Shift+Tab", MID_PREV_PANE, 0}, {"Ctrl+S", MID_SAVE, 0},
    {"Ctrl+Shift+S", MID_SAVE_AS, 0},  {"Ctrl+K", MID_BREAK, 0},         {"Ctrl+L", MID_LOG_BUTTON, 0},
    {"Ctrl+O", MID_OPEN, 0},           {"Ctrl+F", MID_FIND, 0},          {"F3", MID_FIND_NEXT, 3},
    {"Ctrl+G", MID_FIND_NEXT, 0},
};

// A function key whose macro is defined: pressed in the Command window.
bool run_fkey_macro(int n)
{
    char name[8];
    snprintf(name, sizeof name, "F%d", n);
    qt_command_window* cw = qt_cmdwin();
    if (!cw || !macro_find(name)) return false;
    gui_focus_command_window();
    cw->function_key(n);
    return true;
}

void install_accelerators(QMainWindow* frame)
{
    for (const accel& a : kAccels) {
        auto* sc = new QShortcut(QKeySequence(QString::fromLatin1(a.keys)), frame);
        sc->setContext(Qt::WindowShortcut);
        const int id = a.id, fkey = a.fkey;
        QObject::connect(sc, &QShortcut::activated, [id, fkey] {
            if (fkey && run_fkey_macro(fkey)) return;
            if (mdsp_enabled(id)) mdsp_command(id);
        });
    }
}

int qt_sysmenu()
{
    return umenu_sysmenu();
}

// window manage update variable: the Variables pane read again and repainted.
void update_variables()
{
    if (qt_variables_pane* v = qt_variables()) v->refresh_keep_selection();
}

// File > Exit: the main window's close, which its close check decides.
void close_main()
{
    if (g_qm.frame) g_qm.frame->close();
}

// Help > About: the title and revision lines and the machine's memory; the
// window that was active before comes back afterwards.
void about_box()
{
    QWidget* before = QApplication::activeWindow();
    QDialog dlg(g_qm.frame);
    dlg.setObjectName("AboutBox");
    dlg.setWindowTitle("About Orvex");
    auto* lay = new QVBoxLayout(&dlg);
    char title[128], revision[128];
    kern_title_lines(title, revision);
    unsigned long total = 0, avail = 0;
    QString mem_total = "not available", mem_avail = "not available";
    if (plat_memory_kb(&total, &avail) && total > 0) {
        mem_total = QString("%1 KB").arg(total);
        mem_avail = QString("%1 KB").arg(avail);
    }
    const QString lines[] = {QString::fromUtf8(title), QString::fromUtf8(revision),
                             "Copyright 1985-2026 Orvex Project", "",
                             "Total Physical Memory: " + mem_total,
                             "Available Physical Memory: " + mem_avail};
    for (const QString& l : lines) lay->addWidget(new QLabel(l, &dlg));
    // Two links to the web pages of the "Sites" preferences.
    for (const auto& [id, text, name] : {std::tuple<int, const char*, const char*>{127, "Main Website", "link1111"},
                                        {128, "User Support", "link1112"}}) {
        auto* link = new QLabel(QString("<a href=\"page\">%1</a>").arg(text), &dlg);
        link->setObjectName(name);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        QObject::connect(link, &QLabel::linkActivated, &dlg, [id = id] { mdsp_command(id); });
        lay->addWidget(link);
    }
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(ok, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    lay->addWidget(ok);
    gui_frame_set_modal(g_qm.frame.data(), 1);
    dlg.exec();
    gui_frame_set_modal(g_qm.frame.data(), 0);
    if (before) {
        before->raise();
        before->activateWindow();
    }
}

}  // namespace

void qt_menus_rebuild_bar()
{
    QMainWindow* frame = g_qm.frame;
    if (!frame) return;
    QMenuBar* bar = frame->menuBar();
    bar->clear();
    for (QPointer<QMenu>& m : g_qm.built)
        if (m) delete m.data();
    g_qm.built.clear();
    g_qm.by_id.clear();
    g_qm.named.clear();

    umenu_reset();
    umenu_register_bar(bar);
    build_file(named_popup("qvFile", "&File", bar));
    build_edit(named_popup("qvEdit", "&Edit", bar));
    named_popup("qvData", "&Data", bar);
    named_popup("qvGraphics", "&Graphics", bar);
    named_popup("qvStatistics", "&Statistics", bar);
    QMenu* user = named_popup("qvUser", "&User", bar);
    named_popup("qvUserData", "&Data", user);
    named_popup("qvUserGraphics", "&Graphics", user);
    named_popup("qvUserStatistics", "&Statistics", user);
    build_window(named_popup("qvWindow", "&Window", bar));
    build_help(named_popup("qvHelp", "&Help", bar));
    mnu_load(nullptr);
    umenu_set_mark();
    mark_empty_user_menus();
}

QMenu* qt_menus_list_popup(int popup, QWidget* parent)
{
    return window_list("", parent, popup);
}

void qt_menus_set_filler(const char* object_name, std::function<void(QMenu*)> fill)
{
    g_fillers[QString::fromUtf8(object_name)] = std::move(fill);
}

QMenu* qt_menus_named(const char* name)
{
    auto it = g_qm.named.find(name);
    return it == g_qm.named.end() ? nullptr : it->second.data();
}

void qt_menus_update(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        bool ok = false;
        int id = a->data().toInt(&ok);
        if (ok && id > 0) a->setEnabled(mdsp_enabled(id));
    }
    // Under the lock the File menu greys every entry but Exit, the entries
    // that open submenus (Log, Import, Export, Print, Recent Datasets) too.
    if (menu == qt_menus_named("qvFile"))
        for (QAction* a : menu->actions())
            if (a->menu()) a->setEnabled(!mdsp_locked());
    // The User menu's Data, Graphics and Statistics are grayed while empty.
    if (menu == qt_menus_named("qvUser")) {
        const QList<QAction*> acts = menu->actions();
        for (int i = 0; i < 3 && i < acts.size(); i++)
            if (QMenu* sub = acts[i]->menu()) acts[i]->setEnabled(!holds_no_items(sub));
    }
}

void qt_menus_build(qt_main_frame* frame)
{
    g_qm.frame = frame;
    g_umenu_view = umenu_view{view_create,    view_destroy,  view_submenu,
                              view_item,      view_separator, view_checked,
                              view_track,     qt_menus_rebuild_bar, view_refresh,
                              view_clear_user_items, view_refresh};
    qt_menu_bar_mark(frame->menuBar());
    qt_menus_rebuild_bar();
    // The tool bar the user kept may hold menu commands, which show their
    // items' captions: they are found now that the menus are built.
    frame->load_toolbar_buttons();
    install_accelerators(frame);
    qt_script_dialog_install(frame);
    qt_file_menu_install(frame);

    g_menu_targets.close_main = close_main;
    g_menu_targets.about = about_box;
    g_menu_targets.customize = qt_customize_open;
    g_menu_targets.update_variables = update_variables;
    g_menu_targets.reset_file_assoc = [] { return gui_reset_file_assoc() ? 0 : 1; };
    g_qt_frontend.window_manage = wmgr_execute;
    g_qt_frontend.window_menu = umenu_window_cmd;
    g_qt_frontend.window_sysmenu = qt_sysmenu;
    g_qt_frontend.window_control = sdlg_control_cmd;
    g_qt_frontend.window_dialog = sdlg_dialog_cmd;
    g_qt_frontend.window_file = sdlg_file_cmd;
}
