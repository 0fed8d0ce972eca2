// The Graph Editor and SEM Builder as the windows see them: the frame model
// (object browser, right-click menu, frame commands, busy cursor), the type
// tables, the reset of a new window record, and the fields that _gedi and
// _sedi lines leave in the record of the current graph window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "classes/cls_node.h"
#include "graphics/commands/commands.h"
#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_macro.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/queued_bytes.h"

namespace {

// A fresh graph window record of its own.
class GeFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are shared by the whole process, so they are reset before and after a test.
        // An editor left active or a wait cursor left on would otherwise show up in the next test.
        ge_globals_reset();
        w = gr_context_new(2);
        ASSERT_NE(w, nullptr);
        f = ge_frame_of(w);
    }
    void TearDown() override
    {
        gr_context_free(w);
        ge_globals_reset();
    }
    // The append call takes the label and flags but no path: the path travels in the record's
    // ge_browser_path. It stays there after the call, so whatever acts on a path next sees this
    // one until the field is written again.
    void append(const char* label, const char* path, int hidden = 0, int locked = 0)
    {
        std::snprintf(w->ge_browser_path, sizeof w->ge_browser_path, "%s", path);
        ge_browser_append(w, label, hidden, locked);
    }
    // Select, modify and delete take no path argument either. They act on the item whose path
    // stands in this field, so it has to be set before them.
    void on_path(const char* path) { std::snprintf(w->ge_browser_path, sizeof w->ge_browser_path, "%s", path); }
    // Commands leave their results in w, while f, obtained from it, shows what the frame did with
    // them: items, counters of repaints and shows, and the log of commands.
    graph_device_context* w = nullptr;
    ge_frame* f = nullptr;
};

TEST_F(GeFrame, NewRecordHasTheResetValues)
{
    // In the index fields -1 means none, since 0 is a real value there: the plotextent line
    // further down turns observation 7 into 6, so the first observation is stored as 0.
    EXPECT_EQ(w->ge_mode, 1);
    EXPECT_EQ(w->ge_toolbar_index, -1);
    EXPECT_EQ(w->ge_plot_serset, -1);
    EXPECT_EQ(w->ge_plot_obs, -1);
    EXPECT_EQ(w->ge_plot_xvar2, -1);
    EXPECT_EQ(w->ge_xtransform, 1);
    EXPECT_EQ(w->ge_ytransform, 1);
    EXPECT_EQ(w->ge_extent_valid, 0);
    EXPECT_EQ(w->sem_group, -1);
    EXPECT_EQ(w->sem_toolbar_code, 0);
    // the plot scales are not reset
    w->ge_plot_xscale = 7;
    // The extent's code outlives the reset just as the scales do. A code found in the record
    // therefore says nothing about a current extent; ge_extent_valid does.
    w->ge_extent_code = 5;
    gedi_reset_state(w);
    EXPECT_EQ(w->ge_plot_xscale, 7);
    EXPECT_EQ(w->ge_extent_code, 5);
}

TEST_F(GeFrame, TypeTablesDifferWhereTheToolbarsDo)
{
    // Two tables read the same word. A word outside a table gives -1, while "none" and the empty
    // word are known and give 0. Case counts, so "Line" is unknown. A sunflower plot has no object
    // code of its own but shares toolbar 2 with scatter, and "dot" is 27 in one table and 28 in
    // the other.
    struct row {
        const char* word;
        int object, toolbar;
    } rows[] = {{"line", 1, 1},      {"scatter", 2, 2},  {"dotregion", 26, 26}, {"dot", 27, 28},
                {"sunflower", -1, 2}, {"rcap", -1, 4},  {"grid", -1, 15},      {"contourline", -1, 30},
                {"none", 0, 0},      {"", 0, 0},        {"Line", -1, -1},      {"bogus", -1, -1}};
    for (const row& r : rows) {
        EXPECT_EQ(gedi_object_code(r.word), r.object) << r.word;
        EXPECT_EQ(gedi_toolbar_code(r.word), r.toolbar) << r.word;
    }
    EXPECT_EQ(sedi_toolbar_code("sg__properties"), 9);
    EXPECT_EQ(sedi_toolbar_code("sg__latvar"), 1);
    EXPECT_EQ(sedi_toolbar_code("none"), 0);
    EXPECT_EQ(sedi_toolbar_code("sg__bogus"), -1);
}

TEST_F(GeFrame, BrowserBuildsAChainOfItemsAndNamesThem)
{
    // Labels are chains joined by dots that start at the root, here the graph's name. The root
    // exists from the start, which is why one item is counted after the two bare "g" lines.
    std::snprintf(w->name, sizeof w->name, "%s", "g");
    // the first label names the root: alone it adds nothing
    append("g", ".");
    append("g", ".g.t");
    EXPECT_EQ(f->items.size(), 1u);
    append("g.Plot region", ".");
    append("g.Plot region.Axis", ".g.x");
    append("g.Plot region.Axis 2", ".g.y", 1, 1);
    append("g.Title", ".g.t");
    // the shared part of the chain is found, not made again: root + 4 items
    EXPECT_EQ(f->items.size(), 5u);
    // Items stand in the order they were made: 0 root, 1 Plot region, 2 Axis, 3 Axis 2, 4 Title.
    // The parent field is an index into this same list.
    EXPECT_EQ(f->items[1].parent, 0);
    // A name is put together by climbing the parents from the item found by its path, with a dot
    // after the last label too. An unknown path gives an empty string.
    EXPECT_EQ(ge_browser_name(w, ".g.x"), "g.Plot region.Axis.");
    EXPECT_EQ(ge_browser_name(w, ".g.t"), "g.Title.");
    EXPECT_EQ(ge_browser_name(w, ".g.z"), "");
    // "." attaches no object: the Plot region item carries no path
    EXPECT_EQ(ge_browser_name(w, "."), "");
    EXPECT_EQ(ge_browser_name(w, ""), "");
    // empty labels are skipped; a path listed whole adds nothing and
    // attaches nothing
    append("g..Title.", ".g.other", 1, 1);
    EXPECT_EQ(f->items.size(), 5u);
    EXPECT_EQ(ge_browser_name(w, ".g.other"), "");
    EXPECT_EQ(f->items[4].path, ".g.t");
    EXPECT_EQ(f->items[4].hidden, 0);

    // This path belongs to item 2. The value is stored as the number given, so locked becomes 3
    // and not 1, and the two changes cost two repaints.
    on_path(".g.x");
    ge_browser_modify(w, "hide", 1);
    ge_browser_modify(w, "lock", 3);
    EXPECT_EQ(f->items[2].hidden, 1);
    EXPECT_EQ(f->items[2].locked, 3);
    EXPECT_EQ(f->browser_repaints, 2);

    // deleting an item takes the items below it and a selection among them
    on_path(".g.y");
    ge_browser_select(w);
    EXPECT_EQ(f->items[(size_t)f->selected].path, ".g.y");
    // Plot region was listed with "." and so has no path to be found by. It gets one by hand so
    // that the delete can reach it; its children Axis and Axis 2 go with it, and Axis 2 is the
    // selected item.
    f->items[1].path = ".g.p";
    on_path(".g.p");
    ge_browser_delete(w);
    EXPECT_EQ(f->selected, -1);
    EXPECT_EQ(ge_browser_name(w, ".g.x"), "");
    EXPECT_EQ(ge_browser_name(w, ".g.y"), "");
    // Title hangs from the root, outside the deleted branch. Its name has to stay whole although
    // three items in front of it are gone, so its link to the root must still hold.
    EXPECT_EQ(ge_browser_name(w, ".g.t"), "g.Title.");

    // the root carries the graph's own path: found, named, selected and flagged by it
    f->items[0].path = "g";
    EXPECT_EQ(ge_browser_name(w, "g"), "g.");
    on_path("g");
    ge_browser_select(w);
    EXPECT_EQ(f->selected, 0);
    ge_browser_modify(w, "hide", 1);
    EXPECT_EQ(f->items[0].hidden, 1);
}

TEST_F(GeFrame, ReinitRemembersTheSelectionAndRefreshSelectsItAgain)
{
    append("g.Title", ".g.t");
    append("g.Note", ".g.n");
    on_path(".g.n");
    ge_browser_select(w);
    // The selection is remembered as a path, not as an index, because every item but the root is
    // dropped here and an index would have nothing to point to.
    ge_browser_reinit(w);
    EXPECT_EQ(f->remembered, ".g.n");
    EXPECT_EQ(f->items.size(), 1u);  // the editor fills it again
    EXPECT_EQ(f->rebuilds, 1);
    append("g.Title", ".g.t");
    append("g.Note", ".g.n");
    // Refresh looks for the remembered path among the present items, so the list has to be filled
    // again before it is called.
    ge_browser_refresh(w);
    EXPECT_EQ(f->root_expanded, 1);
    ASSERT_GE(f->selected, 0);
    EXPECT_EQ(f->items[(size_t)f->selected].path, ".g.n");
}

TEST_F(GeFrame, MenuPopsUpOnlyAtAPendingRightClick)
{
    ge_menu_add(w, 0, "Hide", "a", "b");
    ge_menu_add(w, 1, "Lock", "", "");
    ge_menu_show(w);
    EXPECT_EQ(f->menu_shows, 0);
    // A click in the browser and a click in the graph are separate flags with separate counters.
    // This one raises browser_menu_shows; the graph's own menu waits for ge_menu_click, and with
    // neither flag set the show does nothing.
    f->browser_menu = 1;
    ge_menu_show(w);
    EXPECT_EQ(f->browser_menu_shows, 1);
    ge_menu_click(w, 10, 20);
    ge_menu_show(w);
    EXPECT_EQ(f->menu_shows, 1);
    ASSERT_EQ(f->popped.size(), 2u);
    EXPECT_EQ(f->popped[0].label, "Hide");
    EXPECT_EQ(f->popped[0].text3, "b");
    EXPECT_EQ(f->click_pending, 0);  // the position is used once
    ge_menu_clear(w);
    EXPECT_TRUE(f->menu.empty());
}

TEST_F(GeFrame, FrameCommands)
{
    EXPECT_FALSE(ge_editor_active());
    // The editor command is a toggle: the first call turns the editor on, the second one off.
    // Whoever sends it has to know the present state.
    ge_frame_command(w, GE_CMD_EDITOR);
    EXPECT_TRUE(ge_editor_active());
    ge_frame_command(w, GE_CMD_EDITOR);
    EXPECT_FALSE(ge_editor_active());

    // The frame keeps its own copy of the toolbar code. Writing the record changes nothing on the
    // frame until the toolbar command carries the value over.
    w->ge_toolbar_code = 14;
    ge_frame_command(w, GE_CMD_TOOLBAR);
    EXPECT_EQ(f->toolbar_code, 14);
    ge_frame_command(w, GE_CMD_SHOW);
    EXPECT_EQ(f->repaints, 1);
    EXPECT_EQ(f->pane_updates, 1);

    // the corner of the extent nearer to the last mouse position
    const int box[4] = {100, 200, 30000, 20000};
    // The extent holds two opposite corners as x, y, x, y. The mouse at 29000, 19000 is 1000 away
    // from the second corner on each axis but 28900 and 18800 away from the first, so the second
    // is picked; from 0, 0 it is the first.
    std::memcpy(w->ge_extent, box, sizeof box);
    f->mouse_x = 29000;
    f->mouse_y = 19000;
    ge_frame_command(w, GE_CMD_POINT);
    EXPECT_EQ(f->picked_x, 30000);
    EXPECT_EQ(f->picked_y, 20000);
    f->mouse_x = 0;
    f->mouse_y = 0;
    ge_frame_command(w, GE_CMD_POINT);
    EXPECT_EQ(f->picked_x, 100);
    // An unknown number is dropped without trace: the log compared below holds the six known
    // commands and no 1234.
    ge_frame_command(w, 1234);  // not a frame command
    EXPECT_EQ(f->commands, (std::vector<int>{GE_CMD_EDITOR, GE_CMD_EDITOR, GE_CMD_TOOLBAR, GE_CMD_SHOW,
                                             GE_CMD_POINT, GE_CMD_POINT}));
}

TEST_F(GeFrame, BusyCursorDisablesTheFrameAndRunsTheTimer)
{
    gedi_set_cursor(1, w);
    EXPECT_EQ(w->ge_busy, 1);
    EXPECT_EQ(f->enabled, 0);
    EXPECT_EQ(w->ge_busy_timer, GE_BUSY_TIMER_ID);
    EXPECT_EQ(f->timer_period, GE_BUSY_TIMER_MS);
    EXPECT_EQ(f->timer_messages, 1);
    EXPECT_EQ(g_ge.cursor, GE_CURSOR_WAIT);
    // A tick count other than 0 is needed here to show that leaving the busy state clears it; it
    // would read 0 in any case otherwise.
    w->ge_busy_ticks = 3;
    gedi_set_cursor(0, w);
    EXPECT_EQ(w->ge_busy, 0);
    EXPECT_EQ(f->enabled, 1);  // it was enabled before the busy phase
    EXPECT_EQ(w->ge_busy_timer, 0);
    EXPECT_EQ(w->ge_busy_ticks, 0);
    EXPECT_EQ(f->timer_id, 0);
    EXPECT_EQ(g_ge.cursor, GE_CURSOR_ARROW);
}

TEST_F(GeFrame, SemSelectionPropertySheetAndGroup)
{
    f->object_count = 3;
    EXPECT_EQ(ge_sem_select(w, {0, 2}), 0);
    EXPECT_EQ(f->selection, (std::vector<int>{0, 2}));
    EXPECT_EQ(ge_sem_select(w, {3}), 125);  // objects are 0 to the count less one
    EXPECT_TRUE(f->selection.empty());      // a refusal empties the selection
    // A selection is made again before the second refusal. Without it the list would already be
    // empty, and the check after -1 would prove nothing.
    ASSERT_EQ(ge_sem_select(w, {1}), 0);
    EXPECT_EQ(ge_sem_select(w, {-1}), 125);
    EXPECT_TRUE(f->selection.empty());
    EXPECT_EQ(ge_sem_select(w, {}), 0);
    EXPECT_TRUE(f->selection.empty());

    ge_sem_propsheet_add(w, "Variable", "Name", "x", "");
    ge_sem_propsheet_add(w, "Variable", "Label", "", "");
    ge_sem_propsheet_add(w, "Results", "Mean", "1", "t4");
    // Categories are gathered from the rows in order of first appearance, without repeats: three
    // rows give two. Clear drops the rows and keeps the categories, so reset is needed to be rid
    // of both.
    EXPECT_EQ(f->categories, (std::vector<std::string>{"Variable", "Results"}));
    ge_sem_propsheet_clear(w);
    EXPECT_TRUE(f->props.empty());
    EXPECT_EQ(f->categories.size(), 2u);
    ge_sem_propsheet_reset(w);
    EXPECT_TRUE(f->categories.empty());
}

// _gedi and _sedi lines run as the interpreter runs them, over a graph
// window of the current graph g1 and a SEM Builder window d1.
class EditorCommands : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ge_globals_reset();
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/geditXXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer; afterwards tmpl holds the real directory name.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        const char* ado = macro_find("S_ADO");
        saved_ado_ = ado ? ado : "";
        // The classes are written as files and found through S_ADO, which must point to this
        // directory before grg.new runs below. The members dirty and filename of mygraph are what
        // the modified mark and file name helpers read.
        std::ofstream(dir_ + "/grg.class") << "class grg {\n    string current_graph\n}\n";
        std::ofstream(dir_ + "/mygraph.class") << "class mygraph {\n    double dirty\n    string filename\n}\n";
        ASSERT_EQ(macro_set("S_ADO", dir_.c_str()), 0);
        ASSERT_EQ(run_line("._Gr_Global = .grg.new"), 0);
        // The name has to be set before gdi init, which is given none here: the new graph takes g1
        // from the current graph, and the lookup below depends on it. The diagram gets its name d1
        // from the option instead.
        ASSERT_EQ(run_line("._Gr_Global.current_graph = \"g1\""), 0);
        ASSERT_EQ(run_line("gdi init 5 4 255 255 255, live"), 0);
        ASSERT_EQ(run_line("gdi end"), 0);
        w = gr_find_named("g1", 2);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->has_window);
        ASSERT_EQ(run_line("gdi init 5 4 255 255 255, sem name(d1)"), 0);
        ASSERT_EQ(run_line("gdi end"), 0);
        d = gr_find_named("d1", 3);
        ASSERT_NE(d, nullptr);
        // Opening the two windows may queue bytes of its own. They are dropped so that queued()
        // shows what the test's lines sent.
        gui_queue_clear();
    }
    void TearDown() override
    {
        gui_queue_clear();
        gr_close_graph("_all");
        cls_drop_global("_Gr_Global", 0);
        cls_drop_global("g1", 0);
        std::filesystem::remove_all(dir_);
        macro_set("S_ADO", saved_ado_.c_str());
        ge_globals_reset();
        SyntaxTest::TearDown();
    }
    static std::string macro(const char* arg)
    {
        char out[600];
        gedi_macro_value(arg, out, sizeof out);
        return out;
    }
    static std::string queued() { return queued_bytes(); }
    std::string dir_, saved_ado_;
    // Both records were found by name and belong to the graph windows, not to the fixture; closing
    // "_all" in TearDown ends them.
    graph_device_context* w = nullptr;
    graph_device_context* d = nullptr;
};

TEST_F(EditorCommands, ToolbarNamesTheLegendKeyAndItsView)
{
    // The key_ prefix is cut off the type word and sets ge_key, leaving "scatter", which gives
    // code 2. The path P is kept as the key's path, and the toolbar is pointed at P.view. The last
    // number is the index, stored as given.
    ASSERT_EQ(run_line("_gedi toolbar key_scatter P 2"), 0);
    EXPECT_EQ(w->ge_key, 1);
    EXPECT_EQ(w->ge_key2, 0);
    EXPECT_STREQ(w->ge_key_path, "P");
    EXPECT_STREQ(w->ge_toolbar_path, "P.view");
    EXPECT_STREQ(w->ge_toolbar_type, "scatter");
    EXPECT_EQ(w->ge_toolbar_code, 2);
    EXPECT_EQ(w->ge_toolbar_index, 2);
    EXPECT_EQ(w->frame->toolbar_code, 2);

    ASSERT_EQ(run_line("_gedi toolbar key_2_line .g.x"), 0);
    EXPECT_EQ(w->ge_key, 0);
    EXPECT_EQ(w->ge_key2, 1);
    EXPECT_STREQ(w->ge_key_path, "P");  // set only with the first prefix
    EXPECT_STREQ(w->ge_toolbar_path, ".g.x");
    EXPECT_EQ(w->ge_toolbar_index, -1);

    ASSERT_EQ(run_line("_gedi toolbar none anything at all"), 0);
    EXPECT_STREQ(w->ge_toolbar_type, "none");
    EXPECT_STREQ(w->ge_toolbar_path, "");
    EXPECT_EQ(w->ge_toolbar_index, -1);
    // One build for each of the three lines accepted so far, the "none" line included.
    EXPECT_EQ(w->frame->toolbar_builds, 3);

    ASSERT_EQ(run_line("_gedi toolbar sunflower .g.s"), 0);
    EXPECT_EQ(w->ge_toolbar_code, 2);
    EXPECT_EQ(run_line("capture _gedi toolbar bogus .g.s"), 0);
    // The table answers -1 for an unlisted word, but the record is left with 0, the same code as
    // "none".
    EXPECT_EQ(w->ge_toolbar_code, 0);
    // a legend key path beyond its 33 characters is refused and nothing is kept
    const std::string long_path(34, 'k');
    EXPECT_EQ(run_line("capture _gedi toolbar key_line " + long_path), 0);
    EXPECT_STREQ(w->ge_key_path, "P");
    EXPECT_EQ(run_line("_gedi toolbar key_line " + long_path), 198);
}

TEST_F(EditorCommands, ExtentSelectsAndTheEmptyFormDeselects)
{
    // Dragging is switched on first so that its return to 0 below shows that a new extent ends it.
    ASSERT_EQ(run_line("_gedi dragging 1"), 0);
    ASSERT_EQ(run_line("_gedi extent sunflower .g.p 1 2.9 -3.9 4"), 0);
    // Unlike the toolbar code, the -1 of a word without an object code is stored as it is, and the
    // extent is valid all the same. Coordinates lose their fraction towards zero: 2.9 becomes 2,
    // and -3.9 becomes -3 rather than -4.
    EXPECT_EQ(w->ge_extent_code, -1);
    EXPECT_STREQ(w->ge_extent_type, "sunflower");
    EXPECT_STREQ(w->ge_object, ".g.p");
    EXPECT_EQ(w->ge_extent[1], 2);
    EXPECT_EQ(w->ge_extent[2], -3);
    EXPECT_EQ(w->ge_extent_valid, 1);
    EXPECT_EQ(w->ge_dragging, 0);
    EXPECT_EQ(w->frame->invalidations, 1);
    EXPECT_EQ(queued(), "");  // no editor is active

    // With both words empty the four numbers are still on the line but are not kept: the corners
    // go to 0 along with the valid flag.
    ASSERT_EQ(run_line("_gedi extent \"\" \"\" 1 2 3 4"), 0);
    EXPECT_EQ(w->ge_extent_valid, 0);
    EXPECT_EQ(w->ge_extent[0], 0);
    EXPECT_EQ(w->ge_extent[3], 0);

    // a type word of 34 characters does not fit its field
    const std::string long_type(34, 't');
    EXPECT_EQ(run_line("_gedi extent " + long_type + " .g.p 1 2 3 4"), 198);
    EXPECT_STREQ(w->ge_extent_type, "");
    ASSERT_EQ(run_line("_gedi extent " + long_type.substr(1) + " .g.p 1 2 3 4"), 0);
    EXPECT_EQ(std::strlen(w->ge_extent_type), 33u);

    // with the editor on, the graph is asked for its right-click menu, hidden
    // below debug level 3 and visibly from it
    ASSERT_EQ(run_line("_gedi starteditor"), 0);
    ASSERT_EQ(run_line("_gedi extent line .g.p 1 2 3 4"), 0);
    // The byte 0xff in front marks the hidden form. The dot after it is no hex digit, so it ends
    // the escape; a letter from a to f there would be read into it.
    EXPECT_EQ(queued(), "\xff.g1.SetRightMenu\r");
    gui_queue_clear();
    ASSERT_EQ(run_line("_gedi debug 3"), 0);
    ASSERT_EQ(run_line("_gedi extent line .g.p 1 2 3 4"), 0);
    EXPECT_EQ(queued(), ".g1.SetRightMenu\r");
}

TEST_F(EditorCommands, PlotAndMarkerLabelDescriptions)
{
    w->ge_plot_marker_size = 0;
    // Variables count from 1 on the line and from 0 in the record: 2 and 3 become xvar 1 and yvar
    // 2. The number before the type word is 1 for one pair of variables; the fields of a second
    // pair and the observation then stay at -1.
    ASSERT_EQ(run_line("_gedi plotextent 1 line 4 2 3 10.5 2 -5 3 40"), 0);
    EXPECT_EQ(w->ge_extent_code, 1);
    EXPECT_STREQ(w->ge_object, "line");
    EXPECT_EQ(w->ge_plot_serset, 4);
    EXPECT_EQ(w->ge_plot_xvar, 1);
    EXPECT_EQ(w->ge_plot_yvar, 2);
    EXPECT_EQ(w->ge_plot_xvar2, -1);
    EXPECT_EQ(w->ge_plot_yvar2, -1);
    EXPECT_EQ(w->ge_plot_obs, -1);
    EXPECT_EQ(w->ge_plot_xoffset, 10.5);
    EXPECT_EQ(w->ge_plot_yoffset, -5);
    EXPECT_EQ(w->ge_plot_marker_size, 40);

    // With 2 in front there are two pairs: 1 2 3 4 become 0 1 2 3, so xvar2 is 2. The closing 7 is
    // the observation, stored as 6.
    ASSERT_EQ(run_line("_gedi plotextent 2 rarea 1 1 2 3 4 0 1 0 1 50 7"), 0);
    EXPECT_EQ(w->ge_extent_code, 2);  // a word outside the table counts as scatter
    EXPECT_EQ(w->ge_plot_xvar2, 2);
    EXPECT_EQ(w->ge_plot_obs, 6);

    // a bad token stores nothing
    EXPECT_EQ(run_line("_gedi plotextent 2 bar 9 1 2 3 4 0 1 0 x 50"), 198);
    EXPECT_EQ(w->ge_plot_serset, 1);

    // In the form that starts with 2, the closing 5 is the position variable, stored as 4. The
    // form that starts with 3 has four variables and two sizes, 12 and 13, and its closing 4 is
    // the observation, stored as 3.
    ASSERT_EQ(run_line("_gedi mlabelextent 2 3 1 2 0 1 0 1 12 5"), 0);
    EXPECT_STREQ(w->ge_object, "markerlabel");
    EXPECT_EQ(w->ge_extent_code, 7);
    EXPECT_EQ(w->ge_plot_serset, 3);
    EXPECT_EQ(w->ge_mlabel_size1, 12);
    EXPECT_EQ(w->ge_mlabel_size2, 0);
    EXPECT_EQ(w->ge_mlabel_posvar, 4);
    EXPECT_EQ(w->ge_plot_obs, -1);
    EXPECT_EQ(w->ge_plot_marker_size, 50);  // left as it was
    ASSERT_EQ(run_line("_gedi mlabelextent 3 3 1 2 5 6 0 1 0 1 12 13 4"), 0);
    EXPECT_EQ(w->ge_plot_yvar2, 5);
    EXPECT_EQ(w->ge_mlabel_size2, 13);
    EXPECT_EQ(w->ge_plot_obs, 3);
}

TEST_F(EditorCommands, MacroValuesOfTheCurrentWindow)
{
    ASSERT_EQ(run_line("_gedi mode 6"), 0);
    EXPECT_EQ(macro(" mode "), "6");
    ASSERT_EQ(run_line("_gedi recording 1"), 0);
    EXPECT_EQ(macro("recording"), "1");
    // A paused recording reads as 0 although the recording itself is still on.
    w->ge_recording_paused = 1;
    EXPECT_EQ(macro("recording"), "0");
    ASSERT_EQ(run_line("_gedi browser append \"Graph.Axis\" ._Gr_Global 0 0"), 0);
    // The first label of the appended chain, "Graph", does not appear in the answer: the root goes
    // by the window's own name. The word nameof has to be written in full, as the next check
    // shows.
    EXPECT_EQ(macro("browser nameof ._Gr_Global"), std::string(w->name) + ".Axis.");
    EXPECT_EQ(macro("browser name ._Gr_Global"), "");
    // a record without a window has no browser
    w->has_window = 0;
    EXPECT_EQ(macro("browser nameof ._Gr_Global"), "");
    EXPECT_EQ(macro("mode"), "6");
    // The window is looked for before the subcommand. Without one even an unknown word succeeds
    // quietly; with it back, the same word gives 199.
    EXPECT_EQ(run_line("_gedi bogus"), 0);  // the command needs the window
    w->has_window = 1;
    EXPECT_EQ(run_line("_gedi bogus"), 199);
}

TEST_F(EditorCommands, CursorAndWindowCommands)
{
    ASSERT_EQ(run_line("_gedi cursor busy"), 0);
    EXPECT_EQ(w->ge_busy, 1);
    EXPECT_EQ(w->frame->enabled, 0);
    ASSERT_EQ(run_line("_gedi cursor standard"), 0);
    EXPECT_EQ(w->frame->enabled, 1);
    ASSERT_EQ(run_line("_gedi show"), 0);
    ASSERT_EQ(run_line("_gedi pointonobject 1 2"), 0);
    ASSERT_EQ(run_line("_gedi starteditor"), 0);
    ASSERT_EQ(run_line("_gedi stopeditor"), 0);
    // The log holds the two editor commands that start and stop the editor. The cursor lines are
    // absent, since they act on the frame without a frame command.
    EXPECT_EQ(w->frame->commands,
              (std::vector<int>{GE_CMD_SHOW, GE_CMD_POINT, GE_CMD_EDITOR, GE_CMD_EDITOR}));
    EXPECT_EQ(w->frame->editing, 0);
    ASSERT_EQ(run_line("_gedi dirtychanged"), 0);
    EXPECT_EQ(w->frame->title, "Graph (g1)");
    ASSERT_EQ(run_line("_gedi rightmenu add 2 Hide t2"), 0);
    ASSERT_EQ(w->frame->menu.size(), 1u);
    // Menu positions count from 1 on the line and from 0 in the list, and a text left out is kept
    // as an empty string.
    EXPECT_EQ(w->frame->menu[0].index, 1);
    EXPECT_EQ(w->frame->menu[0].text2, "t2");
    EXPECT_EQ(w->frame->menu[0].text3, "");
}

TEST_F(EditorCommands, ModifiedMarkAndFileNameOfTheGraphObject)
{
    EXPECT_FALSE(gdi_graph_dirty(w));
    EXPECT_EQ(gedi_graph_filename(w), "");
    gdi_clear_graph_dirty(w);  // no object: nothing to clear
    ASSERT_EQ(run_line(".g1 = .mygraph.new"), 0);
    EXPECT_FALSE(gdi_graph_dirty(w));
    ASSERT_EQ(run_line(".g1.dirty = 1"), 0);
    ASSERT_EQ(run_line(".g1.filename = \"a.gph\""), 0);
    EXPECT_TRUE(gdi_graph_dirty(w));
    EXPECT_EQ(gedi_graph_filename(w), "a.gph");
    ASSERT_EQ(run_line("_gedi dirtychanged"), 0);
    EXPECT_EQ(w->frame->title, "Graph (g1) *");
    // Stopping clears the object's dirty member although no editor was started in this test. The
    // asterisk in the title is composed from that member by the next dirtychanged line.
    ASSERT_EQ(run_line("_gedi stopeditor"), 0);
    EXPECT_FALSE(gdi_graph_dirty(w));
    ASSERT_EQ(run_line("_gedi dirtychanged"), 0);
    EXPECT_EQ(w->frame->title, "Graph (g1)");
    // a record without a graph name has no object
    graph_device_context unnamed_probe = {};
    EXPECT_FALSE(gdi_graph_dirty(&unnamed_probe));
    EXPECT_FALSE(gdi_graph_dirty(nullptr));
}

TEST_F(EditorCommands, SemBuilderFields)
{
    ASSERT_EQ(run_line("_sedi cert 1"), 0);
    EXPECT_EQ(g_ge.sem_cert, 1);
    ASSERT_EQ(run_line("_sedi cert 0"), 0);
    EXPECT_EQ(g_ge.sem_cert, 0);
    ASSERT_EQ(run_line("_sedi toolbar d1 sg__properties"), 0);
    EXPECT_EQ(d->sem_toolbar_code, 9);
    EXPECT_STREQ(d->sem_toolbar_type, "sg__properties");
    EXPECT_EQ(d->frame->sem_toolbar_code, 9);
    ASSERT_EQ(run_line("_sedi toolbar d1 sg__bogus"), 0);
    EXPECT_EQ(d->sem_toolbar_code, 0);
    // A size may come with one number: the height is then 0. The word x in place of a height also
    // counts as 0 and is no error.
    ASSERT_EQ(run_line("_sedi latentsize d1 3"), 0);
    EXPECT_EQ(d->sem_latent_width, 3);
    EXPECT_EQ(d->sem_latent_height, 0);
    ASSERT_EQ(run_line("_sedi observedsize d1 2.5 x"), 0);
    EXPECT_EQ(d->sem_observed_width, 2.5);
    EXPECT_EQ(d->sem_observed_height, 0);
    ASSERT_EQ(run_line("_sedi estimates d1 hide"), 0);
    ASSERT_EQ(run_line("_sedi estimates d1 maybe"), 0);
    EXPECT_EQ(d->sem_estimates, 1);
    // The group loses its fraction, 2.7 becoming 2, and the frame is told at once which group to
    // show.
    ASSERT_EQ(run_line("_sedi group d1 2.7"), 0);
    EXPECT_EQ(d->sem_group, 2);
    EXPECT_EQ(d->frame->shown_group, 2);
    ASSERT_EQ(run_line("_sedi undo d1 1 \"add a path\""), 0);
    EXPECT_EQ(d->sem_undo_ok, 1);
    EXPECT_STREQ(d->sem_undo_text, "add a path");
    // A missing value counts as true here, as it is not 0.
    ASSERT_EQ(run_line("_sedi dirty d1 ."), 0);
    EXPECT_EQ(d->sem_dirty, 1);
    ASSERT_EQ(run_line("_sedi propsheet_add d1 Variable Name x t4"), 0);
    ASSERT_EQ(d->frame->props.size(), 1u);
    EXPECT_EQ(d->frame->props[0].value, "x");
    d->frame->object_count = 5;
    ASSERT_EQ(run_line("_sedi selected d1 0 4"), 0);
    EXPECT_EQ(d->frame->selection, (std::vector<int>{0, 4}));
    // numbers run from 0 to the count less one; one beyond empties the selection
    EXPECT_EQ(run_line("_sedi selected d1 1 5"), 125);
    EXPECT_TRUE(d->frame->selection.empty());
    ASSERT_EQ(run_line("_sedi showdialog d1 sg__textedit x y"), 0);
    EXPECT_EQ(d->frame->text_dialogs, 1);
    // the graph window g1 is no diagram
    ASSERT_EQ(run_line("_sedi toolbar g1 sg__path"), 0);
    EXPECT_EQ(w->sem_toolbar_code, 0);
    // The record itself is renamed, so the pointer d stays good and only its name differs.
    ASSERT_EQ(run_line("_sedi rename d1 d2"), 0);
    EXPECT_STREQ(d->name, "d2");
}

// The model's selection: numbers between any of the separators; a number
// outside the diagram empties the selection with 125 and its message.
TEST_F(EditorCommands, SelectedTakesNumbersBetweenSeparators)
{
    ASSERT_EQ(run_line("_sedi toolbar d1 sg__properties"), 0);  // the diagram's frame
    ASSERT_NE(d->frame, nullptr);
    d->frame->object_count = 6;
    const struct {
        const char* numbers;
        std::vector<int> selection;
    } cases[] = {
        {"1,3", {1, 3}},    {"1;3", {1, 3}},  {"1(3)", {1, 3}},  {"[1]:{3}", {1, 3}},
        {"\"1\" 3", {1, 3}}, {"1|2/3", {1, 2, 3}}, {"<0>=5", {0, 5}}, {"", {}},
    };
    for (const auto& c : cases) {
        // The selection starts as 4, a number none of the cases asks for, so the empty case too
        // must have replaced it.
        d->frame->selection = {4};
        capture_output out;
        EXPECT_EQ(run_line(std::string("_sedi selected d1 ") + c.numbers), 0) << c.numbers;
        EXPECT_EQ(d->frame->selection, c.selection) << c.numbers;
        EXPECT_EQ(out.text(), "") << c.numbers;
    }
    // With six objects the numbers run from 0 to 5. The minus is read as a sign and not as a
    // separator, or "-1" would select object 1. One bad element spoils the whole list: the valid 1
    // in "1 6" is not kept.
    for (const char* bad : {"1 6", "-1", "1,x"}) {
        d->frame->selection = {4};
        capture_output out;
        EXPECT_EQ(run_line(std::string("_sedi selected d1 ") + bad), 125) << bad;
        EXPECT_TRUE(d->frame->selection.empty()) << bad;
        EXPECT_EQ(out.text(), "invalid numlist has elements outside of allowed range\n") << bad;
    }
}

// Outside batch mode the message box answers: a stop or abort box 1, a note
// 0, a question its default Yes (0) when no one is at a terminal.
TEST_F(EditorCommands, StopboxKindsByAbbreviation)
{
    const int saved = gui_batch_mode;
    gui_batch_mode = 0;
    struct row {
        // An abbreviation has to single out one kind: "ab" and "ag" are accepted, but "a" fits
        // both and gives 101, as does the lone "s". No kind at all is a syntax error, 198. The
        // text may be left out.
        const char* line;
        int rc;
    } rows[] = {{"n \"a note\"", 0}, {"c", 0},      {"stop \"no\" two", 1}, {"ab", 1},
                {"rusure \"sure?\"", 0}, {"ag", 0}, {"a", 101},             {"s", 101},
                {"bogus", 101},           {"", 198}};
    for (const row& r : rows) EXPECT_EQ(run(sedi_cmd, std::string("stopbox d1 ") + r.line), r.rc) << r.line;
    gui_batch_mode = saved;
}

// With the certification flag on, text beside a line is placed by the fixed
// height 500 whatever the screen font: a diagonal line puts it half the
// height's sine on each axis away from the anchor.
TEST_F(EditorCommands, CertificationFixesTheTextHeightOfLineText)
{
    ASSERT_EQ(run_line("gdi init 5 4 255 255 255"), 0);
    ASSERT_EQ(run_line("gdi textorient = below"), 0);
    ASSERT_EQ(run_line("_sedi cert 1"), 0);
    int points[2][2];
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(run_line(i ? "gdi textsize = 40" : "gdi textsize = 8"), 0);
        ASSERT_EQ(run_line("gdi linetext 0 0 2000 2000 0.5 0 hello"), 0);
        // The placed point is read from the record just drawn and copied, as the next pass writes
        // over it.
        points[i][0] = gr_current_context->rec.x1;
        points[i][1] = gr_current_context->rec.y1;
    }
    run_line("gdi end");
    EXPECT_EQ(points[0][0], points[1][0]);
    EXPECT_EQ(points[0][1], points[1][1]);
    // Halfway along the line from 0, 0 to 2000, 2000 lies 1000, 1000. Placing the text below a
    // rising line moves it right and down, here by 125, a quarter of the fixed 500; the tolerance
    // of 1 allows for rounding.
    EXPECT_NEAR(points[0][0], 1000 + 125, 1);
    EXPECT_NEAR(points[0][1], 1000 - 125, 1);
}

}  // namespace
