// The menu bar: its named menus, user items from window menu and from the
// menu-definition file, Alt+U then Z, the greyed items and the accelerators.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/user_menu.h"
#include "kernel/base/frontend/gui_poll.h"
#include "gui/qt/results/command_window.h"
#include "menus_fixture.h"

namespace {

std::vector<int> g_panes;
void record_pane(int id)
{
    g_panes.push_back(id);
}

QStringList captions(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
}

}  // namespace

TEST_F(MenusFixture, TheBarHoldsTheNamedMenusAndEmptyUserSubmenusSayNone)
{
    QStringList top;
    for (QAction* a : frame_->menuBar()->actions()) top << a->text();
    EXPECT_EQ(top, (QStringList{"&File", "&Edit", "&Data", "&Graphics", "&Statistics", "&User",
                                "&Window", "&Help"}));
    EXPECT_TRUE(qt_menus_named("qvData")->actions().isEmpty());
    QMenu* user = qt_menus_named("qvUser");
    ASSERT_EQ(user->actions().size(), 3);
    // Empty submenus hold a disabled "None" and are grayed when the User menu
    // opens; one given an item is offered again.
    qt_menus_update(user);
    for (QAction* a : user->actions()) {
        ASSERT_NE(a->menu(), nullptr);
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
        ASSERT_EQ(a->menu()->actions().size(), 1);
        EXPECT_EQ(a->menu()->actions()[0]->text(), "None");
        EXPECT_FALSE(a->menu()->actions()[0]->isEnabled());
    }
    ASSERT_EQ(umenu_window_cmd("append item qvUserGraphics \"Mine\" \"display 1\""), 0);
    qt_menus_update(user);
    EXPECT_FALSE(user->actions()[0]->isEnabled());
    EXPECT_TRUE(user->actions()[1]->isEnabled());
    EXPECT_FALSE(user->actions()[2]->isEnabled());
    EXPECT_EQ(captions(qt_menus_named("qvFile")).first(), "&Open...\tCtrl+O");
}

// What README.md's "What Orvex does not include" says of the windows on a
// fresh install (no menu-definition file on the ado-path): the library's
// menus are empty. tests/program/readme_absent.sh names this test for them.
TEST_F(MenusFixture, AFreshInstallHasNoLibraryMenus)
{
    for (const char* name : {"qvData", "qvGraphics", "qvStatistics", "qvImport", "qvExport"}) {
        ASSERT_NE(qt_menus_named(name), nullptr) << name;
        EXPECT_TRUE(qt_menus_named(name)->actions().isEmpty()) << name;
    }
    for (QAction* a : qt_menus_named("qvUser")->actions())
        EXPECT_EQ(captions(a->menu()), QStringList{"None"}) << a->text().toStdString();
}

TEST_F(MenusFixture, AltUThenZRunsTheUserItemWithoutEcho)
{
    ASSERT_EQ(umenu_window_cmd("append item sysmenu \"&Zap\" \"display 40+2\""), 0);
    ASSERT_EQ(umenu_window_cmd("refresh"), 0);
    ASSERT_EQ(umenu_window_cmd("append submenu sysmenu \"&Tools\""), 0);
    QMenu* user = qt_menus_named("qvUser");
    EXPECT_EQ(captions(user).mid(3), (QStringList{"&Zap", "&Tools"}));

    frame_->activateWindow();
    QTest::keyClick(frame_, Qt::Key_U, Qt::AltModifier);
    QApplication::processEvents();
    QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(open, user);
    QTest::keyClick(open, Qt::Key_Z);
    QApplication::processEvents();
    EXPECT_EQ(menus_take_ring(), "\xff" "display 40+2\r");
}

TEST_F(MenusFixture, DefinitionFileItemsAndTheirActions)
{
    write("orvex12.mnu", "\"Stats\" qvStatistics {\n  \"&Linear regression\" \"DB regress\"\n"
                         "  --\n  \"Summary\" \"summarize\"\n}\n");
    ASSERT_EQ(umenu_sysmenu(), 0);
    QMenu* stats = qt_menus_named("qvStatistics");
    EXPECT_EQ(captions(stats), (QStringList{"&Linear regression", "-", "Summary"}));
    stats->actions()[2]->trigger();
    EXPECT_EQ(menus_take_ring(), "\xff" "summarize\r");
}

TEST_F(MenusFixture, SaveIsGreyedWithoutVariablesAndUnbuiltWindowsGrey)
{
    kern_exec_text("clear");
    QMenu* file = qt_menus_named("qvFile");
    qt_menus_update(file);
    EXPECT_FALSE(qt_menus_action(MID_SAVE)->isEnabled());
    EXPECT_FALSE(qt_menus_action(MID_SAVE_AS)->isEnabled());
    EXPECT_TRUE(qt_menus_action(MID_OPEN)->isEnabled());
    kern_exec_text("set obs 1");
    kern_exec_text("generate x = 1");
    qt_menus_update(file);
    EXPECT_TRUE(qt_menus_action(MID_SAVE)->isEnabled());
    kern_exec_text("clear");
    qt_menus_update(qt_menus_named("qvWindow"));
    EXPECT_FALSE(qt_menus_action(MID_DATA_EDITOR)->isEnabled());
}

// While a modal box holds the lock the File menu greys every entry but
// Exit, the entries of its submenus included; they come back with the lock.
TEST_F(MenusFixture, TheLockGreysTheFileMenusSubmenusButNotExit)
{
    QMenu* file = qt_menus_named("qvFile");
    auto submenu_entries = [file] {
        QList<QAction*> out;
        for (QAction* a : file->actions())
            if (a->menu()) out << a;
        return out;
    };
    ASSERT_GE(submenu_entries().size(), 5);  // Log, Import, Export, Print, Recent Datasets
    g_gui_poll.modal_lock = 1;
    qt_menus_update(file);
    for (QAction* a : submenu_entries()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(qt_menus_action(MID_OPEN)->isEnabled());
    EXPECT_TRUE(qt_menus_action(MID_EXIT)->isEnabled());
    g_gui_poll.modal_lock = 0;
    qt_menus_update(file);
    for (QAction* a : submenu_entries()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(MenusFixture, CtrlThreeShowsTheReviewPane)
{
    g_panes.clear();
    g_menu_targets.show_pane = record_pane;
    frame_->activateWindow();
    QTest::keyClick(frame_, Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(frame_, Qt::Key_4, Qt::ControlModifier);
    g_menu_targets.show_pane = nullptr;
    EXPECT_EQ(g_panes, (std::vector<int>{60002, 60003}));
}

// Escape out of the menus gives the keyboard back: a menu opened by a click
// or by Alt and a letter, a submenu opened by pointing at it or by Right,
// one submenu or two deep; as many Escapes as menus shown leave the bar
// without the keyboard, and the widget that had it has it again (the bar
// kept it, and the letters of the next typed line opened its menus).
TEST_F(MenusFixture, EscapeOutOfSubmenusGivesTheKeyboardBack)
{
    QMenuBar* bar = frame_->menuBar();
    auto* typing = new QLineEdit(frame_);
    typing->show();
    // The popup that opens from an item of the open menu.
    auto open_item = [](QMenu* menu, const QString& caption, bool by_mouse) -> QMenu* {
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().remove('&').startsWith(caption)) item = a;
        if (!item || !item->menu()) return nullptr;
        if (by_mouse) {
            QTest::mouseMove(menu, menu->actionGeometry(item).center());
        } else {
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Right);
        }
        QMenu* sub = item->menu();
        return QTest::qWaitFor([sub] { return QApplication::activePopupWidget() == sub; }, 3000) ? sub : nullptr;
    };
    struct path {
        const char* bar_title;
        bool by_mouse;
        std::vector<QString> items;
    };
    const path paths[] = {
        {"qvWindow", true, {"Graph"}},
        {"qvWindow", false, {"Viewer"}},
        {"qvEdit", true, {"Preferences", "Load Preference Set"}},
        {"qvEdit", false, {"Preferences", "Load Preference Set"}},
        {"qvWindow", false, {}},
    };
    for (const path& p : paths) {
        SCOPED_TRACE(std::string(p.bar_title) + (p.by_mouse ? " by the mouse" : " by the keyboard"));
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
        typing->setFocus();
        ASSERT_TRUE(typing->hasFocus());
        QMenu* top = qt_menus_named(p.bar_title);
        if (p.by_mouse) {
            QTest::mousePress(bar, Qt::LeftButton, {}, bar->actionGeometry(top->menuAction()).center());
        } else {
            const QString title = top->title();
            const QChar letter = title.at(title.indexOf('&') + 1);
            QTest::keyClick(frame_, letter.toLower().toLatin1(), Qt::AltModifier);
        }
        ASSERT_TRUE(QTest::qWaitFor([top] { return QApplication::activePopupWidget() == top; }, 3000));
        QMenu* shown = top;
        int menus = 1;
        for (const QString& caption : p.items) {
            shown = open_item(shown, caption, p.by_mouse);
            ASSERT_NE(shown, nullptr) << caption.toStdString();
            menus++;
        }
        for (int i = 0; i < menus; i++) {
            ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Escape " << i + 1 << " closed more than one menu";
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The keyboard is the frame's widget's again, not the bar's (the
        // offscreen platform may leave a closed popup the active window).
        EXPECT_EQ(frame_->focusWidget(), typing);
        EXPECT_FALSE(bar->hasFocus()) << "the bar kept the keyboard";
        EXPECT_EQ(bar->activeAction(), nullptr);
    }
}

TEST_F(MenusFixture, AnItemInAnEmptyUserSubmenuReplacesItsNone)
{
    ASSERT_EQ(umenu_window_cmd("append item qvUserData \"Mine\" \"display 1\""), 0);
    EXPECT_EQ(captions(qt_menus_named("qvUserData")), QStringList{"Mine"});
    // A built-in parent sends the item to the User menu itself.
    ASSERT_EQ(umenu_window_cmd("append item qvData \"Moved\" \"display 1\""), 0);
    EXPECT_EQ(captions(qt_menus_named("qvUser")).last(), "Moved");
    ASSERT_EQ(umenu_window_cmd("append submenu sysmenu \"Sub\""), 0);
    ASSERT_EQ(umenu_window_cmd("append item Sub \"Inner\" \"display 2\""), 0);
    QMenu* sub = qt_menus_named("qvUser")->actions().last()->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(captions(sub), QStringList{"Inner"});
}

TEST_F(MenusFixture, AboutShowsTheTitleLines)
{
    QStringList texts;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->objectName(), "AboutBox");
        for (QLabel* l : box->findChildren<QLabel*>()) texts << l->text();
        static_cast<QDialog*>(box)->accept();
    });
    qt_menus_action(MID_ABOUT)->trigger();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts[0].startsWith("Orvex/XQ 12.1 for Linux")) << texts[0].toStdString();
}

TEST_F(MenusFixture, WindowGraphListShowsTopGraphGreyedWithoutGraphs)
{
    QMenu* graph = frame_->findChild<QMenu*>("list35799");
    ASSERT_NE(graph, nullptr);
    emit graph->aboutToShow();
    ASSERT_EQ(graph->actions().size(), 1);
    EXPECT_EQ(graph->actions()[0]->text(), "Top Graph");
    EXPECT_FALSE(graph->actions()[0]->isEnabled());
}

TEST_F(MenusFixture, CheckItemsFollowTheirMacroAndTrackShowsAPopup)
{
    macro_drop("chk");
    ASSERT_EQ(umenu_window_cmd("append item sysmenu \"Option\" \"CHECK chk\""), 0);
    QAction* opt = qt_menus_named("qvUser")->actions().last();
    EXPECT_TRUE(opt->isCheckable());
    EXPECT_TRUE(opt->isChecked());
    EXPECT_STREQ(macro_find("chk"), "1");
    opt->trigger();
    EXPECT_FALSE(opt->isChecked());
    EXPECT_STREQ(macro_find("chk"), "0");
    macro_drop("chk");

    ASSERT_EQ(umenu_window_cmd("popup Pop"), 0);
    ASSERT_EQ(umenu_window_cmd("append item Pop \"&Run\" \"display 7\""), 0);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shown = menu != nullptr;
        if (menu) QTest::keyClick(menu, Qt::Key_R);
    });
    ASSERT_EQ(umenu_window_cmd("track Pop 100 100 left"), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(menus_take_ring(), "\xff" "display 7\r");
}

TEST_F(MenusFixture, TrackHandlesWhatTheChosenItemPostedBeforeItReturns)
{
    ASSERT_EQ(umenu_window_cmd("popup Pop2"), 0);
    ASSERT_EQ(umenu_window_cmd("append item Pop2 \"&Go\" \"display 8\""), 0);
    bool handled = false, hidden = false;
    qt_command_create(frame_);
    QApplication::processEvents();
    QWidget* cmdwin = qt_cmdwin();
    ASSERT_NE(cmdwin, nullptr);
    ASSERT_TRUE(cmdwin->isVisible());
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        hidden = !cmdwin->isVisible();
        // Work the choice leaves behind, as a posted event.
        QObject::connect(menu->actions().first(), &QAction::triggered, menu, [&] {
            QMetaObject::invokeMethod(qApp, [&] { handled = true; }, Qt::QueuedConnection);
        });
        QTest::keyClick(menu, Qt::Key_G);
    });
    ASSERT_EQ(umenu_window_cmd("track Pop2 100 100 center"), 0);
    EXPECT_TRUE(handled) << "the pump after the popup handles the posted work";
    EXPECT_TRUE(hidden) << "the Command window is hidden while the popup shows";
    EXPECT_TRUE(cmdwin->isVisible()) << "and shown again afterwards";
    EXPECT_EQ(menus_take_ring(), "\xff" "display 8\r");
}

#include "gui/models/viewer/viewer_model.h"
#include "kernel/base/frontend/frontend.h"
#include "platform/prefs.h"

namespace {

std::vector<std::string> g_browsed;
std::string g_told;

// Help > Orvex Website and the About box's links open the addresses of the
// "Sites" preferences; an item whose address is not set says so.
TEST_F(MenusFixture, WebPagesOpenTheAddressesOfTheSitesPreferences)
{
    QMenu* web = nullptr;
    for (QAction* a : qt_menus_named("qvHelp")->actions())
        if (a->menu() && a->text() == "Orvex &Website") web = a->menu();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(captions(web), (QStringList{"&Main Website", "User &Support", "&Frequently Asked Questions", "-",
                                          "&Blog", "&Journal", "&Publishing"}));
    const viewer_front saved_front = g_viewer_front;
    g_viewer_front.browser = [](const char* address) { g_browsed.push_back(address); };
    gui_frontend fe = *gui_frontend_current();
    const gui_frontend* prev = gui_frontend_current();
    fe.task_dialog = [](gui_task* t) -> int {
        g_told = t->content ? t->content : "";
        return GUI_ID_OK;
    };
    gui_frontend_install(&fe);
    g_browsed.clear();
    g_told.clear();
    ASSERT_TRUE(pref_set("Sites", "website", ""));
    ASSERT_TRUE(pref_set("Sites", "support", "https://help.example.test/orvex"));
    ASSERT_TRUE(qt_menus_action(127)->isEnabled());
    qt_menus_action(127)->trigger();
    EXPECT_EQ(g_told, "No site is set for Main Website: its address is the preference \"website\" of the "
                      "section \"Sites\".");
    EXPECT_TRUE(g_browsed.empty());
    qt_menus_action(128)->trigger();
    EXPECT_EQ(g_browsed, std::vector<std::string>{"https://help.example.test/orvex"});
    // The About box's second link is the same page.
    g_browsed.clear();
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        auto* link = box->findChild<QLabel*>("link1112");
        ASSERT_NE(link, nullptr);
        emit link->linkActivated("page");
        static_cast<QDialog*>(box)->accept();
    });
    qt_menus_action(MID_ABOUT)->trigger();
    EXPECT_EQ(g_browsed, std::vector<std::string>{"https://help.example.test/orvex"});
    pref_set("Sites", "support", "");
    gui_frontend_install(prev);
    g_viewer_front = saved_front;
}

}  // namespace

#include <algorithm>
#include <memory>

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "gui/models/menus/cust_sheet.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "tests/qt/cust_sheet_check.h"

namespace {

// The main window's bar as kept, "" when nothing is.
std::string kept_main_bar()
{
    char buf[1024];
    return gui_pref_get(sizeof buf, "OrvexWindow", "ToolbarButtons", "", buf);
}

// The tool bar's context menu offers Customize: a menu command dragged from
// the commands onto the bar's list becomes a button, Delete takes one off,
// OK shows the bar and keeps it for the next start; Reset brings back the
// built-in bar.
TEST_F(MenusFixture, CustomizePutsADraggedCommandOnTheToolbarAndKeepsIt)
{
    gui_pref_delete("ToolbarButtons", "OrvexWindow");
    frame_->set_command_handler([](int id) { mdsp_command(id); });  // as the program wires it
    // With no kept layout the bar holds its built-in buttons.
    const std::vector<int> builtin = cust_check::bar_ids(frame_->toolbar());
    ASSERT_FALSE(builtin.empty());
    QMenu* bars = frame_->createPopupMenu();
    ASSERT_NE(bars, nullptr);
    QAction* customize = nullptr;
    for (QAction* a : bars->actions())
        if (a->text() == "&Customize...") customize = a;
    ASSERT_NE(customize, nullptr);
    std::string seen;
    QTimer::singleShot(0, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->objectName(), "Customize");
        auto* list = dlg->findChild<QTreeWidget*>("customizeToolbar");
        ASSERT_NE(list, nullptr);
        // The About item of the Help category, dragged onto the bar's first
        // button: it goes before it.
        EXPECT_TRUE(cust_check::drag_entry(static_cast<QDialog*>(dlg), "Help", "About Orvex"));
        for (int i = 0; i < list->topLevelItemCount(); i++) seen += list->topLevelItem(i)->text(0).toStdString() + "|";
        // The last button (Break) taken off with Delete.
        list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 1));
        QTest::keyClick(list, Qt::Key_Delete);
        static_cast<QDialog*>(dlg)->accept();
    });
    customize->trigger();
    delete bars;
    EXPECT_EQ(seen.rfind("About Orvex|Open...|", 0), 0u) << seen;
    std::vector<int> want = builtin;
    want.pop_back();
    const std::vector<int> now = cust_check::bar_ids(frame_->toolbar());
    ASSERT_EQ(now.size(), want.size() + 1);
    EXPECT_EQ(std::count(now.begin(), now.end(), MID_ABOUT), 1);
    EXPECT_EQ(std::count(now.begin(), now.end(), (int)QT_CMD_BREAK), 0);
    ASSERT_NE(frame_->toolbar_action(MID_ABOUT), nullptr);
    EXPECT_EQ(frame_->toolbar_action(MID_ABOUT)->text(), "About Orvex");
    std::string kept_text;
    for (size_t i = 0; i < now.size(); i++) kept_text += (i ? "," : "") + std::to_string(now[i]);
    EXPECT_EQ(kept_main_bar(), kept_text);
    // After a restart (a new frame, its menus built) the bar is the one
    // kept, the menu command with its item's caption.
    delete frame_;
    frame_ = new qt_main_frame();
    qt_menus_build(frame_);
    frame_->set_command_handler([](int id) { mdsp_command(id); });
    frame_->show();
    EXPECT_EQ(cust_check::bar_ids(frame_->toolbar()), now);
    ASSERT_NE(frame_->toolbar_action(MID_ABOUT), nullptr);
    EXPECT_EQ(frame_->toolbar_action(MID_ABOUT)->text(), "About Orvex");

    // Reset: the built-in bar again, and nothing kept.
    QTimer::singleShot(0, [] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        dlg->findChild<QPushButton*>("customizeReset")->click();
        static_cast<QDialog*>(dlg)->accept();
    });
    mdsp_command(MID_CUSTOMIZE);
    EXPECT_EQ(cust_check::bar_ids(frame_->toolbar()), builtin);
    EXPECT_EQ(kept_main_bar(), "");
}

// The toolbar's buttons with a list keep their kind however the bar is
// built: at start, after OK with nothing changed, after Reset, and from a
// kept layout that moved them.
TEST_F(MenusFixture, TheToolbarsListButtonsKeepTheirDropDownsAfterCustomize)
{
    gui_pref_delete("ToolbarButtons", "OrvexWindow");
    const struct {
        int id;
        QToolButton::ToolButtonPopupMode mode;
    } kLists[] = {{35999, QToolButton::InstantPopup},
                  {35699, QToolButton::MenuButtonPopup},
                  {35899, QToolButton::MenuButtonPopup},
                  {35499, QToolButton::MenuButtonPopup}};
    const auto check = [&](const char* when) {
        for (const auto& l : kLists) {
            QAction* a = frame_->toolbar_action(l.id);
            ASSERT_NE(a, nullptr) << when << " " << l.id;
            auto* b = qobject_cast<QToolButton*>(frame_->toolbar()->widgetForAction(a));
            ASSERT_NE(b, nullptr) << when << " " << l.id;
            EXPECT_NE(b->menu(), nullptr) << when << " " << l.id;
            EXPECT_EQ(b->popupMode(), l.mode) << when << " " << l.id;
        }
        // every other button is a plain one
        auto* open = qobject_cast<QToolButton*>(frame_->toolbar()->widgetForAction(frame_->toolbar_action(160)));
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->menu(), nullptr) << when;
    };
    check("at start");
    const auto sheet = [](bool reset) {
        QTimer::singleShot(0, [reset] {
            QWidget* dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr);
            if (reset) dlg->findChild<QPushButton*>("customizeReset")->click();
            static_cast<QDialog*>(dlg)->accept();
        });
        mdsp_command(MID_CUSTOMIZE);
    };
    sheet(false);
    check("after OK");
    sheet(true);
    check("after Reset");
    // Print Results put last, kept, and read by a new frame.
    std::vector<int> moved = cust_check::bar_ids(frame_->toolbar());
    moved.erase(std::find(moved.begin(), moved.end(), 35999));
    moved.push_back(35999);
    std::string text;
    for (size_t i = 0; i < moved.size(); i++) text += (i ? "," : "") + std::to_string(moved[i]);
    gui_pref_set(text.c_str(), "OrvexWindow", "ToolbarButtons");
    frame_->load_toolbar_buttons();
    ASSERT_EQ(cust_check::bar_ids(frame_->toolbar()), moved);
    check("rearranged");
    delete frame_;
    frame_ = new qt_main_frame();
    qt_menus_build(frame_);
    frame_->show();
    ASSERT_EQ(cust_check::bar_ids(frame_->toolbar()), moved);
    check("from the kept layout");
    gui_pref_delete("ToolbarButtons", "OrvexWindow");
}

// The sheet's captions, each as it should read.
TEST_F(MenusFixture, TheCustomizeSheetsCaptionsReadOnce)
{
    std::vector<std::pair<std::string, std::string>> seen;
    QTimer::singleShot(0, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        for (QAbstractButton* b : dlg->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("customize")) seen.push_back({b->objectName().toStdString(), b->text().toStdString()});
        auto* tabs = dlg->findChild<QTabWidget*>("customizeTabs");
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); i++) seen.push_back({"tab", tabs->tabText(i).toStdString()});
        static_cast<QDialog*>(dlg)->reject();
    });
    mdsp_command(MID_CUSTOMIZE);
    std::sort(seen.begin(), seen.end());
    std::vector<std::pair<std::string, std::string>> want{
        {"customizeReset", "&Reset"},
        {"customizeTips", "Show Screen&Tips on toolbars"},
        {"customizeTipKeys", "Show shortcut &keys in ScreenTips"},
        {"customizeLarge", "&Large icons"},
        {"tab", "&Commands"},
        {"tab", "&Toolbars"},
        {"tab", "&Options"},
    };
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want);
}

}  // namespace
