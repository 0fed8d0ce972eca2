// The Window menu's lists of open tool windows.
#include <gtest/gtest.h>

#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/window_lists.h"

namespace {

// Fills g_gui_tools, the table of hooks through which tool windows report their titles and take
// picks, then checks what wlist_items lists and which hook wlist_command calls for an id. Within a
// list, a window's id is a base number plus its position, and the command turns it back into a
// position before calling the hook. The titles are asked for at each call, so a test can change
// the hooks or the titles and list again. The table is global, which is why the fixture replaces
// it after each test.
std::vector<std::string> g_editors;
// No position is negative, so -1 means that nothing was picked yet.
int g_picked = -1;

// Hands over whatever g_editors holds at the time of the call, so clearing that vector makes the
// same hook report no editors.
void two_editors(std::vector<std::string>* out)
{
    *out = g_editors;
}
void pick(int n)
{
    g_picked = n;
}
// Does nothing, as the test that installs it never chooses the New item.
void new_editor(const char*) {}

std::vector<std::string> captions(const std::vector<wlist_item>& items)
{
    std::vector<std::string> out;
    for (const wlist_item& i : items) out.push_back(i.caption);
    return out;
}

class WindowLists : public ::testing::Test {
protected:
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
    EXPECT_EQ(items[2].id, 35402);
    EXPECT_EQ(items[3].id, 38809);
    wlist_command(WLIST_DOEDIT, 35402);
    // The hook gets the position among the editors, counted from 0, not the place in the menu:
    // "analysis.do" is item 2 there because the New item comes first.
    EXPECT_EQ(g_picked, 1);
    g_editors.clear();
    // Without editors the Close All item goes as well.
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

// Every list of windows filled, and what each print and pick entry was asked.
std::vector<std::string> g_calls;
void note(const char* what, int n) { g_calls.push_back(what + std::to_string(n)); }

void all_windows()
{
    g_gui_tools.doedit_titles = [](std::vector<std::string>* out) { *out = {"Do-file Editor - a.do"}; };
    g_gui_tools.viewer_titles = [](std::vector<std::string>* out) { *out = {"help regress", "log.qmrk"}; };
    // One hook fills two lists, graphs first and SEM diagrams second, and each kind has its own
    // print and pick hook.
    g_gui_tools.graph_titles = [](std::vector<std::string>* g, std::vector<std::string>* s) {
        *g = {"Graph"};
        *s = {"Untitled"};
    };
    g_gui_tools.viewer_print_at = [](int n) { note("viewer", n); };
    g_gui_tools.graph_print_at = [](int n) { note("graph", n); };
    g_gui_tools.sem_print_at = [](int n) { note("sem", n); };
    g_gui_tools.doedit_print_at = [](int n) { note("doedit", n); };
    g_gui_tools.graph_pick = [](int n) { note("pick graph", n); };
    g_gui_tools.sem_pick = [](int n) { note("pick sem", n); };
    g_gui_tools.doedit_pick = [](int n) { note("pick doedit", n); };
    g_gui_tools.viewer_pick = [](int n) { note("pick viewer", n); };
    g_gui_tools.doedit_new = [](const char*) { note("new doedit", 0); };
}

TEST_F(WindowLists, PrintListsResultsThenViewersGraphsDiagramsAndEditorsEachPrintedByItsWindow)
{
    using V = std::vector<std::string>;
    all_windows();
    g_calls.clear();
    std::vector<wlist_item> items = wlist_items(WLIST_PRINT);
    EXPECT_EQ(captions(items), (V{"Result Window", "help regress", "log.qmrk", "Graph - Graph",
                                  "SEM Builder - Untitled", "Do-file Editor - a.do"}));
    // Without the Results window's print the first item greys.
    EXPECT_FALSE(items[0].enabled);
    // The ids run on from 36000 across all kinds of window, starting after the Results item, so
    // item 1 is 36000 and item 5 is 36004.
    for (size_t i = 1; i < items.size(); i++) EXPECT_EQ(items[i].id, 36000 + (int)i - 1);
    for (size_t i = 1; i < items.size(); i++) wlist_command(WLIST_PRINT, items[i].id);
    // Each hook gets the position within its own kind: id 36002 is the third window listed but
    // graph 0, and 36003 is diagram 0.
    EXPECT_EQ(g_calls, (V{"viewer0", "viewer1", "graph0", "sem0", "doedit0"}));
    // Only the Results window without other windows.
    g_gui_tools = gui_tool_windows{};
    EXPECT_EQ(captions(wlist_items(WLIST_PRINT)), V{"Result Window"});
}

TEST_F(WindowLists, SplitButtonListsSayNoneWithoutWindowsAndPickTheListedOne)
{
    using V = std::vector<std::string>;
    const int lists[] = {WLIST_TB_DOEDIT, WLIST_TB_VIEWER, WLIST_TB_GRAPH};
    for (int popup : lists) {
        std::vector<wlist_item> items = wlist_items(popup);
        ASSERT_EQ(items.size(), 1u) << popup;
        EXPECT_EQ(items[0].caption, "None");
        EXPECT_FALSE(items[0].enabled);
    }
    all_windows();
    std::vector<wlist_item> graphs = wlist_items(WLIST_TB_GRAPH);
    EXPECT_EQ(captions(graphs), (V{"Graph - Graph", "SEM Builder - Untitled", "Close All Graphs"}));
    EXPECT_EQ(graphs[0].id, 35900);
    // Diagrams continue the numbering of the graphs, so their ids shift with the number of graphs.
    // With one graph, 35901 is position 1, and taking off that graph leaves diagram 0.
    EXPECT_EQ(graphs[1].id, 35901);
    EXPECT_TRUE(graphs[2].group);
    EXPECT_EQ(graphs[2].id, 38808);
    EXPECT_EQ(captions(wlist_items(WLIST_TB_DOEDIT)), (V{"Do-file Editor - a.do", "Close All Do-file Editors"}));
    EXPECT_EQ(wlist_items(WLIST_TB_VIEWER)[1].id, 35701);
    g_calls.clear();
    wlist_command(WLIST_TB_GRAPH, 35901);   // the diagram after the graph
    // The same graph has another id here, since the Window menu's list counts from 35800 and the
    // toolbar's from 35900.
    wlist_command(WLIST_GRAPH, 35800);      // the Window menu's first graph
    wlist_command(WLIST_TB_VIEWER, 35701);
    wlist_command(WLIST_TB_DOEDIT, 35500);
    // The button's own id is one below that of the first editor, 35500.
    wlist_command(WLIST_TB_DOEDIT, 35499);  // the button itself: a new editor
    EXPECT_EQ(g_calls, (V{"pick sem0", "pick graph0", "pick viewer1", "pick doedit0", "new doedit0"}));
}

}  // namespace
