// The Data Editor's menu bar over the main window's menus: File > Recent
// Datasets lists the main window's recent datasets and opens an entry
// through the main menu's dispatcher, and the Data menu is the main
// window's Data menu, its items run as the main window's commands.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "gui/models/menus/menu_dispatch.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/user_menu.h"
#include "gui/qt/dataeditor/de_frame.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/interp/wintitle.h"
#include "menus_fixture.h"

namespace {

std::vector<int> g_opened;
void record_open(int id)
{
    g_opened.push_back(id);
}

QStringList captions(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
}

class DeMenuBar : public MenusFixture {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        saved_hooks_ = g_gui_hooks;
        saved_tools_ = g_gui_tools;
        saved_targets_ = g_menu_targets;
        saved_recent_ = g_recent.count;
        qt_data_editor_install();
    }
    void TearDown() override
    {
        if (qt_data_editor* w = gui_find_data_editor()) {
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        g_recent.count = saved_recent_;
        g_menu_targets = saved_targets_;
        g_gui_hooks = saved_hooks_;
        g_gui_tools = saved_tools_;
        MenusFixture::TearDown();
    }
    qt_data_editor* open_editor()
    {
        EXPECT_EQ(gui_data_editor_open(1, nullptr), 0);
        return gui_find_data_editor();
    }
    static QMenu* opened(qt_data_editor* w, const char* name)
    {
        QMenu* m = w->menuBar()->findChild<QMenu*>(name);
        if (m) emit m->aboutToShow();
        return m;
    }

    gui_hooks saved_hooks_{};
    gui_tool_windows saved_tools_{};
    gui_menu_targets saved_targets_{};
    int saved_recent_ = 0;
};

TEST_F(DeMenuBar, RecentDatasetsListTheMainWindowsEntriesAndOpenThroughTheDispatcher)
{
    g_opened.clear();
    g_menu_targets.open_recent = record_open;
    g_recent.count = 0;
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QMenu* recent = opened(w, "8100");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(captions(recent), QStringList{"None"});
    EXPECT_FALSE(recent->actions().at(0)->isEnabled());

    // Filled anew each time it opens, newest first.
    gui_recent_file_add(-1, "/data/first.dta");
    gui_recent_file_add(-1, "/data/second.dta");
    recent = opened(w, "8100");
    EXPECT_EQ(captions(recent), (QStringList{"&1 /data/second.dta", "&2 /data/first.dta"}));
    recent->actions().at(1)->trigger();
    EXPECT_EQ(g_opened, std::vector<int>{MID_RECENT_FIRST + 1});

    // The File menu: Recent Datasets, a separator, Exit.
    QMenu* file = w->menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(captions(file), (QStringList{"Recent Datasets", "-", "E&xit"}));
}

TEST_F(DeMenuBar, TheDataMenuIsTheMainWindowsAndRunsItsCommands)
{
    write("orvex12.mnu", "\"Data\" qvData {\n  \"&Describe data\" \"describe\"\n  --\n"
                         "  \"Sub\" {\n    \"Summary\" \"summarize\"\n  }\n}\n");
    ASSERT_EQ(umenu_sysmenu(), 0);
    qt_data_editor* w = open_editor();
    ASSERT_NE(w, nullptr);
    QStringList menus;
    for (QAction* a : w->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus.join(","), "&File,&Edit,&View,&Data,&Tools");

    QMenu* data = opened(w, "data");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(captions(data), (QStringList{"&Describe data", "-", "Sub"}));
    menus_take_ring();
    data->actions().at(0)->trigger();
    EXPECT_EQ(menus_take_ring(), "\xff" "describe\r");
    QMenu* sub = data->actions().at(2)->menu();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(captions(sub), QStringList{"Summary"});
    sub->actions().at(0)->trigger();
    EXPECT_EQ(menus_take_ring(), "\xff" "summarize\r");

    // Opened again it holds the same items once.
    data = opened(w, "data");
    EXPECT_EQ(captions(data).size(), 3);
    // Show Entire Dataset stands in Tools.
    EXPECT_NE(w->findChild<QAction*>("33171"), nullptr);
}

}  // namespace
