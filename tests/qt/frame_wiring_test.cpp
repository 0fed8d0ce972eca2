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

#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/shell/layout_sets.h"
#include "gui/models/shell/pref_manager.h"
#include "gui/qt/menus/qt_menus.h"
#include "gui/qt/panes/panes_parts.h"
#include "gui/qt/panes/properties_pane.h"
#include "gui/qt/panes/review_pane.h"
#include "gui/qt/results/command_window.h"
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

}  // namespace
