// The main frame connected with its parts: the toolbar through the menus'
// dispatcher, the frame's menu targets and popups, the close, and the parts'
// preferences kept through the main window's preference manager.
#include <gtest/gtest.h>

#include "gui/models/menus/tool_windows.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <string>

#include "gui/models/menus/menu_dispatch.h"
#include "kernel/interp/exec.h"
#include "gui/models/shell/layout_sets.h"
#include "gui/models/shell/pref_manager.h"
#include "gui/qt/menus/qt_menus.h"
#include "tests/qt/menu_action.h"
#include "gui/qt/panes/panes_parts.h"
#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/panes/review_pane.h"
#include "gui/qt/panes/variables_pane.h"
#include "gui/qt/results/command_window.h"
#include "gui/qt/results/pane_findbar.h"
#include "gui/qt/results/results_host.h"
#include "gui/qt/results/results_view.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_front.h"
#include "gui/qt/shell/qt_parts.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/wintitle.h"
#include "platform/prefs.h"
#include "tests/qt/menus_fixture.h"
#include "tests/unit/support/capture.h"
#include "classes/cls_access.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "kernel/lang/macro.h"

namespace {

class FrameWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/qtwireXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        gui_pref_set_active(nullptr);
        static char name[] = "orvex";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(qt_front_start(1, argv), 0);
        gui_reader_reset();
        frame_ = qt_frame();
        ASSERT_NE(frame_, nullptr);
        gui_queue_clear();
    }
    void TearDown() override
    {
        gui_queue_clear();
        qt_front_stop();
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    // The popup of an object name, filled as when it opens.
    QMenu* open_popup(const char* name)
    {
        QMenu* m = frame_->menuBar()->findChild<QMenu*>(name);
        if (!m) m = frame_->findChild<QMenu*>(name);
        if (m) emit m->aboutToShow();
        return m;
    }
    // The front end's idle work, as after every command.
    static void run_idle()
    {
        const gui_frontend* fe = gui_frontend_current();
        for (int i = 0; fe->idle(i); i++) {
        }
    }
    static QStringList texts(QMenu* m)
    {
        QStringList out;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    }
    std::string dir_;
    qt_main_frame* frame_ = nullptr;
};

TEST_F(FrameWiring, ToolbarButtonsDoWhatTheirMenuItemsDo)
{
    // Without a Data Editor, Edit and Browse queue their commands; the
    // Variables Manager button queues varmanage, as its menu item does.
    const struct {
        int button;
        const char* queued;
    } cases[] = {{86, "\xff" "edit\r"}, {87, "\xff" "browse\r"}, {33187, "\xff" "varmanage\r"}};
    for (const auto& c : cases) {
        QAction* a = frame_->toolbar_action(c.button);
        ASSERT_NE(a, nullptr) << c.button;
        a->trigger();
        EXPECT_EQ(menus_take_ring(), c.queued) << c.button;
    }
    // The idle work greys the buttons whose windows are not built and keeps
    // Break to the busy state.
    // (the Do-file Editor's entry taken away for the moment: it is built).
    auto* doedit_new = g_gui_tools.doedit_new;
    g_gui_tools.doedit_new = nullptr;
    run_idle();
    EXPECT_FALSE(frame_->toolbar_action(35499)->isEnabled());  // no Do-file Editor
    g_gui_tools.doedit_new = doedit_new;
    EXPECT_TRUE(frame_->toolbar_action(160)->isEnabled());     // Open
    EXPECT_FALSE(frame_->toolbar_action(QT_CMD_BREAK)->isEnabled());
    g_gui_poll.modal_lock = 1;
    run_idle();
    g_gui_poll.modal_lock = 0;
    EXPECT_FALSE(frame_->toolbar_action(160)->isEnabled());
}

TEST_F(FrameWiring, WindowMenuItemsReachThePanesTheyName)
{
    QMenu* w = qt_menus_named("qvWindow");
    ASSERT_NE(w, nullptr);
    qt_menus_update(w);
    for (int id : {MID_COMMAND, MID_REVIEW, MID_VARIABLES, MID_PROPERTIES})
        EXPECT_TRUE(qt_menus_action(id)->isEnabled()) << id;
    frame_->show();
    const struct {
        int item;
        int pane;
    } cases[] = {{MID_REVIEW, QT_PANE_REVIEW}, {MID_VARIABLES, QT_PANE_VARIABLES},
                 {MID_PROPERTIES, QT_PANE_PROPERTIES}};
    for (const auto& c : cases) {
        frame_->pane(c.pane)->hide();
        mdsp_command(c.item);
        EXPECT_FALSE(frame_->pane(c.pane)->isHidden()) << c.item;
    }
    // window manage close variables closes the Variables pane, not Review.
    gui_window_request req{};
    req.action = GUI_WM_CLOSE;
    req.kind = GUI_WK_VARIABLES;
    EXPECT_EQ(wmgr_execute(&req), 0);
    EXPECT_TRUE(frame_->pane(QT_PANE_VARIABLES)->isHidden());
    EXPECT_FALSE(frame_->pane(QT_PANE_REVIEW)->isHidden());
    // maintitle sets the caption; reset gives the program's title back.
    req = {};
    req.action = GUI_WM_MAINTITLE;
    req.text = "abc";
    wmgr_execute(&req);
    EXPECT_EQ(frame_->windowTitle(), "abc");
    req.text = nullptr;
    wmgr_execute(&req);
    EXPECT_TRUE(frame_->windowTitle().startsWith(frame_->base_title()));
}

TEST_F(FrameWiring, PreferenceSetPopupsListTheSetsAndLoadThem)
{
    frame_->save_window_pref_set("Mine");
    QMenu* load = open_popup("popup6998");
    ASSERT_NE(load, nullptr);
    const QStringList items = texts(load);
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0], "&Widescreen Layout (default)");
    EXPECT_EQ(items[6], "Mine");
    for (QAction* a : load->actions())
        if (!a->isSeparator()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    QMenu* save = open_popup("popup6999");
    EXPECT_EQ(texts(save), (QStringList{"&New Preference Set...", "Mine"}));
    QMenu* del = open_popup("popup6997");
    EXPECT_EQ(texts(del), QStringList{"Mine"});

    // Loading the set through its item gives back its arrangement.
    frame_->pane(QT_PANE_PROPERTIES)->hide();
    frame_->save_window_pref_set("NoProps");
    frame_->pane(QT_PANE_PROPERTIES)->show();
    load = open_popup("popup6998");
    QAction* no_props = nullptr;
    for (QAction* a : load->actions())
        if (a->text() == "NoProps") no_props = a;
    ASSERT_NE(no_props, nullptr);
    no_props->trigger();
    EXPECT_TRUE(frame_->pane(QT_PANE_PROPERTIES)->isHidden());
    // window manage prefs load of an unknown set gives 111.
    gui_window_request req{};
    req.action = GUI_WM_PREFS_LOAD;
    req.name = "NoSuchSet";
    EXPECT_EQ(wmgr_execute(&req), 111);
}

// window manage prefs save and load refuse a name the New Preference Set
// dialog refuses: a set "Mine/Home" would be listed as Mine and go with it.
TEST_F(FrameWiring, PrefsSaveAndLoadRefuseANameWithASlash)
{
    frame_->save_window_pref_set("Mine");
    for (int action : {GUI_WM_PREFS_SAVE, GUI_WM_PREFS_LOAD}) {
        gui_window_request req{};
        req.action = action;
        req.name = "Mine/Home";
        capture_output out;
        EXPECT_EQ(wmgr_execute(&req), 198) << action;
        EXPECT_EQ(out.text(), "Name is not valid. Choose a name without a slash (/).\n") << action;
    }
    std::vector<std::string> sections;
    for (const std::string& s : pref_sections())
        if (s.find("Mine/Home") != std::string::npos) sections.push_back(s);
    EXPECT_EQ(sections, std::vector<std::string>{});
    EXPECT_EQ(gui_pref_set_names(), std::vector<std::string>{"Mine"});
}

TEST_F(FrameWiring, RecentDatasetsPopupShowsTheInterpretersListAndOpensAnEntry)
{
    const int saved = g_recent.count;
    g_recent.count = 0;
    QMenu* recent = open_popup("popup8100");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(texts(recent), QStringList{"None"});
    gui_recent_file_add(-1, "/data/first.dta");
    gui_recent_file_add(-1, "/data/x$y.dta");
    recent = open_popup("popup8100");
    EXPECT_EQ(texts(recent), (QStringList{"&1 /data/x$y.dta", "&2 /data/first.dta"}));
    QAction* second = recent->actions().at(1);
    EXPECT_TRUE(second->isEnabled());
    second->trigger();
    EXPECT_EQ(menus_take_ring(), "use \"/data/first.dta\", clear\r");
    // The name's dollar sign is quoted so that it stays part of the name.
    recent->actions().at(0)->trigger();
    EXPECT_EQ(menus_take_ring(), "use `\"/data/x\\$y.dta\"', clear\r");
    g_recent.count = saved;
}

TEST_F(FrameWiring, ThePanesStateAndTheFontsComeBackThroughThePreferences)
{
    frame_->show();
    qt_review_pane* review = qt_review();
    ASSERT_NE(review, nullptr);
    const bool shown = review->filter_bar_shown();
    frame_->toggle_filter_bar(QT_PANE_REVIEW);
    ASSERT_NE(review->filter_bar_shown(), shown);
    qt_command_window* cmd = qt_cmdwin();
    ASSERT_NE(cmd, nullptr);
    QFont f = cmd->font();
    f.setPixelSize(23);
    f.setItalic(true);
    cmd->setFont(f);
    gui_main_pref_manager()->SavePrefs();
    qt_frame_save_parts_prefs();

    frame_->toggle_filter_bar(QT_PANE_REVIEW);
    QFont other = cmd->font();
    other.setPixelSize(9);
    other.setItalic(false);
    cmd->setFont(other);
    gui_main_pref_manager()->LoadPrefs();
    qt_frame_load_parts_prefs();
    EXPECT_NE(review->filter_bar_shown(), shown);
    EXPECT_EQ(cmd->font().pixelSize(), 23);
    EXPECT_TRUE(cmd->font().italic());
    // The pane's values live in the main window's section.
    std::string v;
    EXPECT_TRUE(pref_get("OrvexWindow", "Rev_ShowFilterBar", &v));
    // Inside a preference set every value of a pane, its font too, lives in
    // the set's copy of the section.
    gui_pref_set_active("Talk");
    const std::string in_set = gui_pref_section_path("OrvexWindow");
    gui_main_pref_manager()->SavePrefs();
    gui_pref_set_active(nullptr);
    ASSERT_EQ(in_set, "MultipleWinPrefs/Talk/OrvexWindow");
    for (const char* key : {"Rev_ShowFilterBar", "ReviewViewCtrlFont", "VarViewCtrlFont", "PROPPANE_ExpandDataNode"})
        EXPECT_TRUE(pref_get(in_set.c_str(), key, &v)) << key;
}

// A filter bar shown by its caption's button takes the keyboard; hidden
// again with the keyboard in it, the Command window has the keyboard.
TEST_F(FrameWiring, AFilterBarShownTakesTheKeyboardAndHiddenGivesItBack)
{
    frame_->show();
    for (int pane : {QT_PANE_REVIEW, QT_PANE_VARIABLES}) {
        QLineEdit* edit = pane == QT_PANE_REVIEW ? qt_review()->filter_edit() : qt_variables()->filter_edit();
        auto shown = [&] { return pane == QT_PANE_REVIEW ? qt_review()->filter_bar_shown()
                                                          : qt_variables()->filter_bar_shown(); };
        if (shown()) frame_->toggle_filter_bar(pane);
        ASSERT_FALSE(shown());
        frame_->toggle_filter_bar(pane);
        ASSERT_TRUE(shown());
        EXPECT_EQ(frame_->focusWidget(), edit) << pane;
        frame_->toggle_filter_bar(pane);
        ASSERT_FALSE(shown());
        QWidget* f = frame_->focusWidget();
        EXPECT_TRUE(f && qt_cmdwin()->isAncestorOf(f)) << pane;
    }
}

// Escape in the Properties pane gives the keyboard back to the Command
// window while the pane is unlocked for editing; locked, the key stays with
// the pane (and an open in-place editor takes its own Escape).
TEST_F(FrameWiring, EscapeInTheUnlockedPropertiesPaneGoesToTheCommandWindow)
{
    frame_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    qt_properties_pane* props = qt_properties();
    ASSERT_NE(props, nullptr);
    ASSERT_TRUE(props->locked());
    auto in_command = [&] {
        QWidget* f = frame_->focusWidget();
        return f && qt_cmdwin()->isAncestorOf(f);
    };
    for (bool unlocked : {false, true}) {
        if (unlocked) props->toggle_lock();
        frame_->activate_pane(frame_->pane(QT_PANE_PROPERTIES));
        props->view()->setFocus();
        ASSERT_EQ(frame_->focusWidget(), props->view());
        QTest::keyClick(props->view(), Qt::Key_Escape);
        EXPECT_EQ(in_command(), unlocked) << "unlocked " << unlocked;
    }
}

// A modal child box is the window that keeps the input while it is up: it
// comes up enabled, its parent box and the main window disabled.
TEST_F(FrameWiring, AModalChildBoxComesUpEnabledOverItsDisabledParent)
{
    frame_->show();
    std::ofstream(dir_ + "/kb.dlg") << "VERSION 12\nPOSITION . . 200 100\nOK ok1\nCANCEL can1\n"
                                    << "DIALOG main, label(\"KB box\")\nBEGIN\n  EDIT e 10 10 100 20\nEND\n";
    std::ofstream(dir_ + "/kbkid.dlg") << "VERSION 12\nPOSITION . . 200 100\nOK ok1\nCANCEL can1\n"
                                       << "DIALOG main, label(\"KB child\")\nBEGIN\n  EDIT k 10 10 100 20\nEND\n";
    macro_set("S_ADO", dir_.c_str());
    ASSERT_EQ(kern_exec_text("_dialog show kb"), 0);
    QApplication::processEvents();
    auto box_of = [](const char* name) {
        return qtdlg_widget(dlg_blob_handle("_dlg_hwnd", cls_follow(cls_find_path(name))));
    };
    QWidget* parent = box_of("kb_dlg");
    ASSERT_NE(parent, nullptr);
    parent->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(kern_exec_text(".kb_dlg.create CHILD kbkid"), 0);
    QApplication::processEvents();
    QWidget* child = box_of("kb_c1");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isEnabled());
    EXPECT_FALSE(parent->isEnabled());
    EXPECT_FALSE(frame_->isEnabled());
    ASSERT_EQ(kern_exec_text("_dialog discard"), 0);
    macro_drop("S_ADO");
}

TEST_F(FrameWiring, AClosedWindowKeepsItsArrangementAndTheExitDoesNotOverwriteIt)
{
    frame_->show();
    frame_->pane(QT_PANE_PROPERTIES)->hide();
    g_key_wait.waiting_input = 1;  // no question while the interpreter waits
    frame_->close();
    g_key_wait.waiting_input = 0;
    EXPECT_TRUE(frame_->closing());
    EXPECT_EQ(menus_take_ring(), "\xff" "exit, clear\r");
    // After the close nothing changes the kept arrangement.
    frame_->pane(QT_PANE_PROPERTIES)->show();
    frame_->save_layout();
    gui_layout l;
    ASSERT_TRUE(gui_layout_load(GUI_LAYOUT_NORMAL, &l));
    EXPECT_EQ(l.panes, 3);
}

TEST_F(FrameWiring, PropertiesNamesColumnHoldsItsLongestName)
{
    qt_properties_pane* props = qt_properties();
    ASSERT_NE(props, nullptr);
    QTreeView* v = props->view();
    QFontMetrics fm(v->font());
    const int needed = fm.horizontalAdvance("Observations") + v->indentation();
    EXPECT_GE(v->header()->sectionSize(0), needed);
}


// ---- the lists of windows, the Results window's find bar, status bar and
// menus, File > Filename and the file associations ----

QToolButton* toolbar_button(qt_main_frame* f, int id)
{
    QAction* a = f->toolbar_action(id);
    return a ? qobject_cast<QToolButton*>(f->toolbar()->widgetForAction(a)) : nullptr;
}

QStringList opened_texts(QMenu* m)
{
    emit m->aboutToShow();
    QStringList out;
    for (QAction* a : m->actions())
        if (!a->isSeparator()) out << a->text();
    return out;
}

TEST_F(FrameWiring, PrintAndTheSplitButtonsListTheOpenWindows)
{
    const struct {
        int id;
        QToolButton::ToolButtonPopupMode mode;
    } buttons[] = {{35999, QToolButton::InstantPopup},
                   {35699, QToolButton::MenuButtonPopup},
                   {35899, QToolButton::MenuButtonPopup},
                   {35499, QToolButton::MenuButtonPopup}};
    for (const auto& b : buttons) {
        QToolButton* tb = toolbar_button(frame_, b.id);
        ASSERT_NE(tb, nullptr) << b.id;
        ASSERT_NE(tb->menu(), nullptr) << b.id;
        EXPECT_EQ(tb->popupMode(), b.mode) << b.id;
    }
    EXPECT_EQ(opened_texts(toolbar_button(frame_, 35999)->menu()), QStringList{"Result Window"});
    for (int id : {35499, 35699, 35899}) {
        QMenu* m = toolbar_button(frame_, id)->menu();
        EXPECT_EQ(opened_texts(m), QStringList{"None"}) << id;
        EXPECT_FALSE(m->actions().first()->isEnabled());
    }
    // A Do-file Editor: File > Print and the editors' button list it.
    g_gui_tools.doedit_new(nullptr);
    QApplication::processEvents();
    std::vector<std::string> editors;
    g_gui_tools.doedit_titles(&editors);
    ASSERT_EQ(editors.size(), 1u);
    const QString editor = QString::fromStdString(editors[0]);
    QMenu* print = qt_menus_named("qvFile")->findChild<QMenu*>("list35999");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(opened_texts(print), (QStringList{"Result Window", editor}));
    QMenu* doedits = toolbar_button(frame_, 35499)->menu();
    EXPECT_EQ(opened_texts(doedits), (QStringList{editor, "Close All Do-file Editors"}));
    doedits->actions().last()->trigger();
    QApplication::processEvents();
    editors.clear();
    g_gui_tools.doedit_titles(&editors);
    EXPECT_TRUE(editors.empty());
}

TEST_F(FrameWiring, EditFindShowsTheResultsFindBarAndFindNextSearchesAgain)
{
    frame_->show();
    for (const char* line : {"alpha", "beta needle", "gamma", "delta Needle"})
        ASSERT_EQ(kern_exec_text((std::string("display \"") + line + "\"").c_str()), 0);
    qt_results_host* host = qt_results_host_get();
    ASSERT_NE(host, nullptr);
    text_pane* pane = qt_results()->pane();
    // The lines holding the text, oldest first.
    std::vector<int> found;
    std::string text;
    for (int i = std::max(0, gui_pane_lowest(pane)); i < pane->line_count; i++)
        if (gui_pane_line_text(pane, i, &text) && QString::fromStdString(text).contains("needle", Qt::CaseInsensitive))
            found.push_back(i);
    ASSERT_GE(found.size(), 2u);
    ASSERT_TRUE(mdsp_enabled(MID_FIND));
    ASSERT_TRUE(mdsp_enabled(MID_FIND_NEXT));
    QLineEdit* field = host->find_bar()->field();
    // Find Next with nothing to find shows the bar; Escape hides it.
    EXPECT_FALSE(host->find_bar()->isVisible());
    mdsp_command(MID_FIND_NEXT);
    EXPECT_TRUE(host->find_bar()->isVisible());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(host->find_bar()->isVisible());
    EXPECT_FALSE(pane->find_bar_visible);
    // Find: the bar with its field; typing searches from the oldest line.
    mdsp_command(MID_FIND);
    EXPECT_TRUE(host->find_bar()->isVisible());
    EXPECT_TRUE(pane->find_bar_visible);
    QTest::keyClicks(field, "needle");
    ASSERT_TRUE(pane->has_selection);
    EXPECT_EQ(pane->sel_anchor_line, found[0]);
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_EQ(pane->sel_anchor_line, found[1]);
    QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(pane->sel_anchor_line, found[0]);
    // Find Next searches again with the bar hidden.
    QTest::keyClick(field, Qt::Key_Escape);
    mdsp_command(MID_FIND_NEXT);
    EXPECT_FALSE(host->find_bar()->isVisible());
    EXPECT_EQ(pane->sel_anchor_line, found[1]);
    // A text that is not there: nothing selected.
    mdsp_command(MID_FIND);
    field->clear();
    QTest::keyClicks(field, "absent");
    EXPECT_FALSE(pane->has_selection);
    QTest::keyClick(field, Qt::Key_Escape);
}

// F3 is Find Next and a function key: while the macro F3 is defined, F3 in
// the Command window or the Results runs it there (its ";" submits the
// line) and the find bar stays hidden; without the macro F3 finds again,
// and with nothing to find shows the bar. Ctrl+G always finds.
TEST_F(FrameWiring, F3RunsItsMacroWhileOneIsDefinedAndFindsOtherwise)
{
    frame_->show();
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
    qt_results_host* host = qt_results_host_get();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(qt_cmdwin(), nullptr);
    QWidget* typed_in[] = {qt_cmdwin(), qt_results()};
    // Nothing to find: Find Next shows the find bar.
    host->find_bar()->field()->clear();
    qt_results()->pane()->find_text[0] = 0;
    ASSERT_EQ(macro_set("F3", "display 333;"), 0);
    for (QWidget* w : typed_in) {
        SCOPED_TRACE(w->metaObject()->className());
        gui_queue_clear();
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F3);
        EXPECT_EQ(menus_take_ring(), "display 333\r");
        EXPECT_FALSE(host->find_bar()->isVisible()) << "F3 opened the find bar instead of running its macro";
    }
    QTest::keyClick(qt_cmdwin(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(host->find_bar()->isVisible());
    // In the find bar's field F3 searches again, macro or not.
    ASSERT_EQ(kern_exec_text("display \"a needle\""), 0);
    QTest::keyClicks(host->find_bar()->field(), "needle");
    text_pane* pane = qt_results()->pane();
    ASSERT_TRUE(pane->has_selection);
    pane->has_selection = false;
    QTest::keyClick(host->find_bar()->field(), Qt::Key_F3);
    EXPECT_TRUE(pane->has_selection) << "F3 in the find bar's field did not search";
    EXPECT_EQ(menus_take_ring(), "");
    QTest::keyClick(host->find_bar()->field(), Qt::Key_Escape);
    macro_drop("F3");
    host->find_bar()->field()->clear();
    qt_results()->pane()->find_text[0] = 0;
    qt_cmdwin()->setFocus();
    QTest::keyClick(qt_cmdwin(), Qt::Key_F3);
    EXPECT_TRUE(host->find_bar()->isVisible());
    EXPECT_EQ(menus_take_ring(), "");
    QTest::keyClick(host->find_bar()->field(), Qt::Key_Escape);
}

TEST_F(FrameWiring, TheResultsStatusBarShowsTheLogIndicatorsAndItsMenuThePreferences)
{
    frame_->resize(1000, 700);
    frame_->show();
    QApplication::processEvents();
    qt_results_host* host = qt_results_host_get();
    ASSERT_NE(host, nullptr);
    auto part = [host](int i) { return host->status_part(i)->text().toStdString(); };
    auto run = [this](const std::string& cmd) {
        ASSERT_EQ(kern_exec_text(cmd.c_str()), 0) << cmd;
        run_idle();
    };
    EXPECT_EQ(part(1), "");
    EXPECT_EQ(part(2), "");
    run("log using \"" + dir_ + "/s.log\", text");
    EXPECT_EQ(part(1), "log on (text)");
    run("cmdlog using \"" + dir_ + "/c.txt\"");
    EXPECT_EQ(part(2), "cmdlog on");
    run("log off");
    EXPECT_EQ(part(1), "log off (text)");
    run("log close");
    run("cmdlog close");
    EXPECT_EQ(part(1), "");
    EXPECT_EQ(part(2), "");
    // The parts end at two thirds of the width and half of what remains.
    const int w0 = host->status_part(0)->width(), w1 = host->status_part(1)->width(),
              w2 = host->status_part(2)->width();
    EXPECT_NEAR(w0, 2 * (w1 + w2), 12);
    EXPECT_NEAR(w1, w2, 4);
    // The context menu's Preferences opens the General Preferences.
    QMenu* menu = qt_results()->build_context_menu();
    QAction* prefs = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "P&references...") prefs = a;
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->isEnabled());
    delete menu;
}

TEST_F(FrameWiring, FilenameTypesTheChosenFileQuotedIntoTheCommandWindow)
{
    ASSERT_TRUE(mdsp_enabled(MID_FILENAME));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    std::ofstream(dir_ + "/pick.dta") << "x";
    qt_command_window* cmd = qt_cmdwin();
    ASSERT_NE(cmd, nullptr);
    cmd->replace_text("use");
    QString title;
    int filters = 0;
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "OrvexFileDialog" && w->isVisible()) dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        filters = (int)dlg->nameFilters().size();
        auto* edit = dlg->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText("pick.dta");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    mdsp_command(MID_FILENAME);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(title, "Choose File Name");
    EXPECT_EQ(filters, 5);
    EXPECT_EQ(cmd->toPlainText().toStdString(), "use \"" + dir_ + "/pick.dta\" ");
    EXPECT_EQ(menus_take_ring(), "") << "nothing runs";
}

TEST_F(FrameWiring, ResetFileAssociationsIsReachedAndWindowManageAssociateSaysWhenItFails)
{
    EXPECT_TRUE(mdsp_enabled(MID_RESET_ASSOC));
    const std::string saved = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "/nonexistent", 1);
    const int rc = kern_exec_text("window manage associate");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(rc, 0);
    text_pane* pane = qt_results()->pane();
    std::string last;
    bool said = false;
    for (int i = pane->line_count - 1; i >= std::max(0, pane->line_count - 3); i--)
        if (gui_pane_line_text(pane, i, &last) && last.find("file associations failed to reset") != std::string::npos)
            said = true;
    EXPECT_TRUE(said);
}

}  // namespace
