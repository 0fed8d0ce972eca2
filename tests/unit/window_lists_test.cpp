// The Window menu's lists of open tool windows.
#include <gtest/gtest.h>

#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/window_lists.h"

namespace {

// Titles that two_editors hands to the menu code. The test changes this vector between calls to
// wlist_items to open or close editors.
std::vector<std::string> g_editors;
// Holds the argument of the last pick call; -1 means no editor was picked, since 0 is a valid
// position.
int g_picked = -1;

void two_editors(std::vector<std::string>* out)
{
    *out = g_editors;
}
void pick(int n)
{
    g_picked = n;
}
void new_editor(const char*) {}

std::vector<std::string> captions(const std::vector<wlist_item>& items)
{
    std::vector<std::string> out;
    for (const wlist_item& i : items) out.push_back(i.caption);
    return out;
}

class WindowLists : public ::testing::Test {
protected:
    // The hook table is global, so it is emptied after each test; the graph and viewer test relies
    // on finding no hooks set.
    void TearDown() override { g_gui_tools = gui_tool_windows{}; }
};

TEST_F(WindowLists, DoFileEditorsAreListedBetweenNewAndCloseAll)
{
    using V = std::vector<std::string>;
    g_gui_tools.doedit_new = new_editor;
    g_gui_tools.doedit_titles = two_editors;
    g_gui_tools.doedit_pick = pick;
    g_editors = {"Untitled.do", "analysis.do"};
    std::vector<wlist_item> items = wlist_items(WLIST_DOEDIT);
    EXPECT_EQ(captions(items), (V{"New Do-file Editor", "Untitled.do", "analysis.do",
                                  "Close All Do-file Editors"}));
    EXPECT_TRUE(items[1].group);
    // The second title has id 35402, and sending that id back must call pick with its zero-based
    // position, 1.
    EXPECT_EQ(items[2].id, 35402);
    EXPECT_EQ(items[3].id, 38809);
    wlist_command(WLIST_DOEDIT, 35402);
    EXPECT_EQ(g_picked, 1);
    // With no titles left, the close-all item goes too and only the New item stays.
    g_editors.clear();
    EXPECT_EQ(captions(wlist_items(WLIST_DOEDIT)), V{"New Do-file Editor"});
}

TEST_F(WindowLists, WithoutGraphsTopGraphIsGreyedAndThereIsNoCloseAll)
{
    std::vector<wlist_item> items = wlist_items(WLIST_GRAPH);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].caption, "Top Graph");
    EXPECT_FALSE(items[0].enabled);
    // Without a Viewer module the New Viewer item greys.
    std::vector<wlist_item> viewers = wlist_items(WLIST_VIEWER);
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_FALSE(viewers[0].enabled);
}

}  // namespace
