// Cell editing and the editor's commands over a real grid: the commit of
// the current cell through the grid's queue, the deferred move, the
// location box, keep and drop of the grid's selection with the question,
// and the menu choices the grid handles itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <fstream>

#include "classes/cls_access.h"
#include "dialogs/dlg_table.h"
#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/de_menus.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/ring.h"
#include "tests/unit/gui/models/de_grid_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

std::vector<std::string> g_deedit_questions;
// The answer the fake dialog gives. SetUp puts it back to yes, so a test that answers no does not
// affect the next.
int g_deedit_answer = GUI_ID_YES;
std::vector<std::string> g_deedit_grid_messages;

// Stands in for the question dialog: it records the text and answers at once, so no window is
// needed. It is a plain function pointer, which is why the record and the answer are globals.
int deedit_fake_task(gui_task* t)
{
    // A std::string cannot be built from a null pointer, so absent content is recorded as empty
    // text.
    g_deedit_questions.push_back(t->content ? t->content : "");
    return g_deedit_answer;
}

// Runs a real grid with a fake front end around it. Commands are not executed on their own: they
// stay in the queue until queued() reads them, and a test that needs their effect runs the line
// itself.
class DeEditGrid : public DeGridTest {
protected:
    gui_frontend fe{};
    grid_window_ops ops{};

    void SetUp() override
    {
        DeGridTest::SetUp();
        fe = gui_frontend{};
        fe.task_dialog = deedit_fake_task;
        gui_frontend_install(&fe);
        g_deedit_questions.clear();
        g_deedit_grid_messages.clear();
        g_deedit_answer = GUI_ID_YES;
        de_toolbar_reset();
        // Called for its side effect: it empties the ring of anything an earlier test left there.
        queued();
    }
    void TearDown() override
    {
        close();
        // The front end was installed by address and fe is a member, so it must be taken out
        // before the fixture is destroyed.
        gui_frontend_install(nullptr);
        de_toolbar_reset();
        queued();
        DeGridTest::TearDown();
    }
    // The grid, its messages kept.
    void open()
    {
        // A fatal assertion inside the base open() returns from that function alone. The wrapper
        // ends this one too, before g is used below.
        ASSERT_NO_FATAL_FAILURE(DeGridTest::open());
        // Starting from a blank table leaves the window callbacks other than message null.
        ops = grid_window_ops{};
        ops.message = [](grid_state*, const char* text) { g_deedit_grid_messages.push_back(text); };
        g->win = &ops;
    }
    // The queued lines joined by " | " (a hidden line marked "~"), the ring emptied.
    static std::string queued()
    {
        // cur gathers the characters since the last carriage return. A line with no carriage
        // return at its end does not appear in the result.
        std::string all, cur;
        while (!gui_queue_empty()) {
            const int c = gui_queue_take();
            if (c == '\r') {
                all += (all.empty() ? "" : " | ") + cur;
                cur.clear();
            } else {
                // c is still an int here, so the comparison with 0xFF works whether char is signed
                // or not.
                cur += c == 0xFF ? '~' : (char)c;
            }
        }
        return all;
    }
    void at(int col, int64_t row)
    {
        // Writes the cursor fields directly, without the commit or the deferral that a move by key
        // can bring. Both numbers count from 1.
        g->cur_col = col;
        g->cur_row = row;
    }
};

TEST_F(DeEditGrid, EnterQueuesTheCommitAndDefersTheMove)
{
    data({"set obs 4", "generate x = _n", "generate str5 s = \"a\""});
    open();
    at(1, 3);
    grid_enter_value(g, "5");
    EXPECT_EQ(queued(), "replace x = 5 in 3");
    EXPECT_EQ(g->command_pending, 1);
    EXPECT_EQ(g->cur_row, 3);  // the move waits for the command
    // pending_top is the index of the last waiting move, so 0 means that one is stored.
    ASSERT_EQ(g->pending_top, 0);
    EXPECT_EQ(g->pending[0], GRID_MOVE_DOWN);
    // Called by hand here in place of the command's completion. The cursor goes from row 3 to row
    // 4.
    grid_run_pending_moves(g);
    EXPECT_EQ(g->cur_row, 4);

    // The cell's own text queues nothing and moves at once.
    g->command_pending = 0;
    // x equals the row number, so typing 2 in row 2 changes nothing.
    at(1, 2);
    grid_enter_value(g, "2");
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(g->command_pending, 0);
    EXPECT_EQ(g->cur_row, 3);

    // Row N + 1 and a double quote into the string variable.
    at(2, 5);
    // Row 5 does not exist yet with 4 observations, so set obs has to come before the replace. The
    // quotes inside the text call for compound quotes around it.
    grid_enter_value(g, "a \"b\" c");
    EXPECT_EQ(queued(), "set obs 5 | replace s = `\"a \"b\" c\"' in 5");
}

// A typed cell is a queued `replace`: a count of the variable asked again
// (which reads a copy of its column) sees the new value once it ran.
TEST_F(DeEditGrid, CountAfterACellEditSeesIt)
{
    // g is 3 in rows 3, 7, up to 39, which makes ten. Row 5 holds 1, so changing it to 3 brings
    // the count to 11.
    data({"set obs 40", "generate byte g = mod(_n, 4)", "generate double a = 1"});
    open();
    EXPECT_EQ(r_count_after("count if g == 3"), 10);
    // The repeat gives the count a chance to use the column copy from the first call, which the
    // edit must then make stale.
    EXPECT_EQ(r_count_after("count if g == 3"), 10);
    at(1, 5);
    grid_enter_value(g, "3");
    // Reading the queue empties it, so the line is kept both to compare and to run.
    const std::string line = queued();
    ASSERT_EQ(line, "replace g = 3 in 5");
    ASSERT_EQ(run_line(line), 0);
    EXPECT_EQ(r_count_after("count if g == 3"), 11);
    take();
}

TEST_F(DeEditGrid, EmptyColumnsAndRefusals)
{
    data({"set obs 2", "generate v1 = 1", "generate v2 = 1", "generate v3 = 1", "generate v4 = 1",
          "generate v5 = 1"});
    open();
    at(8, 2);  // the third empty column right of five variables
    // Columns 6 and 7 are created as missing so that the value lands in column 8. The range in 2
    // leaves the other row of var8 missing.
    EXPECT_TRUE(grid_commit(g, "5"));
    EXPECT_EQ(queued(), "generate var6 = . | generate var7 = . | generate var8 = 5 in 2");

    g->editing = 1;
    at(1, 1);
    EXPECT_FALSE(grid_commit(g, "word"));
    EXPECT_EQ(queued(), "");
    // Comparing the whole list also shows that the successful commit above raised no message.
    EXPECT_EQ(g_deedit_grid_messages, (std::vector<std::string>{"Type mismatch. v1 is a numeric variable."}));

    g->editable = 0;  // browse mode
    EXPECT_FALSE(grid_commit(g, "7"));
    EXPECT_EQ(queued(), "");
}

TEST_F(DeEditGrid, KeysCommitTheEditorsTextOnlyWhileEditing)
{
    data({"set obs 3", "generate x = _n"});
    open();
    at(1, 1);
    // The text is there but no edit is open, so the first key press must move from row 1 to 2
    // without writing it.
    std::snprintf(g->edit_text, sizeof g->edit_text, "9");
    EXPECT_TRUE(grid_key(g, GRID_KEY_DOWN, 0, 0));
    EXPECT_EQ(queued(), "");
    EXPECT_EQ(g->cur_row, 2);
    // The same text now belongs to an open edit. It is committed to row 2, where the cursor stays
    // until the command has run.
    g->editing = 1;
    EXPECT_TRUE(grid_key(g, GRID_KEY_DOWN, 0, 0));
    EXPECT_EQ(queued(), "replace x = 9 in 2");
    EXPECT_EQ(g->cur_row, 2);  // deferred
}

TEST_F(DeEditGrid, DatesUseTheToolbarsInputMask)
{
    data({"set obs 3", "generate d = 0", "format d %td"});
    open();
    // Reading the cell passes its value and display kind to the toolbar, which picks the mask
    // list. Day 0 of a daily date is 01jan1960.
    grid_read_current_cell(g);  // d is 0 in the first row
    EXPECT_EQ(g_de_toolbar.mask_list, 2);  // daily: DMY, MDY, YMD
    EXPECT_EQ(g_de_toolbar.value, "01jan1960");
    at(1, 3);
    EXPECT_TRUE(grid_commit(g, "1 Jan 2012"));
    // The typed text is not converted here: it goes into a date() call with the toolbar's current
    // mask, DMY after the reset.
    EXPECT_EQ(queued(), "replace d = date(\"1 Jan 2012\",\"DMY\") in 3");
}

TEST_F(DeEditGrid, LocationBoxMovesTheCursor)
{
    data({"set obs 20", "generate a = 1", "generate x = 2", "generate xy = 3"});
    open();
    struct row {
        const char* text;
        int col;
        int64_t row;
    };
    // The rows depend on their order, since each starts where the last one left the cursor. "[5]"
    // stays in column 2, the unknown zz stays in column 3 but still moves to row 4, and a[99]
    // stops at the last observation, 20.
    const row rows[] = {{"x[12]", 2, 12}, {"x 12", 2, 12}, {"x", 2, 1}, {"[5]", 2, 5}, {"xy[3]", 3, 3},
                        {"zz[4]", 3, 4}, {"a[99]", 1, 20}};
    for (const row& r : rows) {
        de_goto_location(g, r.text);
        EXPECT_EQ(g->cur_col, r.col) << r.text;
        EXPECT_EQ(g->cur_row, r.row) << r.text;
    }
}

TEST_F(DeEditGrid, DropOfSelectedObservationsWithAndWithoutAFilter)
{
    data({"set obs 10", "generate x = _n * 10"});
    open();
    // Rows are positions among the shown rows, which differ from observation numbers once a filter
    // is set. A selection of observations spans all columns.
    auto select_obs = [&](int64_t r1, int64_t r2) {
        g->sel_mode = GRID_SEL_OBS;
        g->sel_c1 = 1;
        g->sel_c2 = grid_max_col(g);
        g->sel_r1 = r1;
        g->sel_r2 = r2;
    };
    select_obs(3, 7);
    // The second argument is 0 for drop and 1 for keep.
    de_keep_drop(g, 0);
    EXPECT_EQ(queued(), "drop in 3/7");
    EXPECT_EQ(g_deedit_questions, (std::vector<std::string>{"Are you sure you want to drop 5 observations?"}));
    select_obs(3, 3);
    de_keep_drop(g, 0);
    EXPECT_EQ(queued(), "drop in 3");

    // With the filter if x>20 the shown rows 1..5 are observations 3..7.
    ASSERT_EQ(grid_set_filter(g, "if x>20", ""), 0);
    select_obs(1, 5);
    de_keep_drop(g, 0);
    // Shown rows 1 to 5 were turned into observations 3 to 7. The condition is repeated so that a
    // hidden observation inside the range would not be dropped.
    EXPECT_EQ(queued(), "drop in 3/7 if x>20");

    // The selection is still in place, so the answer no is what keeps the queue empty.
    g_deedit_answer = GUI_ID_NO;
    de_keep_drop(g, 0);
    EXPECT_EQ(queued(), "");
}

TEST_F(DeEditGrid, KeepOfABlockAndOfSixThousandVariables)
{
    data({"set obs 5", "generate a = 1", "generate b = 2", "generate c = 3"});
    open();
    g->sel_mode = GRID_SEL_BLOCK;
    g->sel_c1 = 1;
    g->sel_c2 = 2;
    g->sel_r1 = 2;
    g->sel_r2 = 4;
    de_keep_drop(g, 1);
    EXPECT_EQ(queued(), "keep in 2/4 | keep a b");
    EXPECT_EQ(g_deedit_questions.back(), "Are you sure you want to keep only 2 variables and 3 observations?");
    // The first grid is disposed of by hand because open() is called again below on a new dataset.
    // Clearing g leaves no stale pointer in between.
    delete g;
    g = nullptr;
    dcm_destroy(&cm);

    ASSERT_EQ(run_line("clear"), 0);
    // Both the setting and the current dataset's own limit are raised, after the clear and before
    // the variables are added, to make room for 6000.
    g_set.maxvar = 10000;
    ds_current->K_max = 10000;
    ASSERT_EQ(run_line("set obs 1"), 0);
    std::string all;
    for (int i = 1; i <= 6000; i++) {
        const std::string name = "v" + std::to_string(i);
        ASSERT_EQ(var_add(name.c_str(), ST_BYTE), 0);
        all += (i > 1 ? " " : "") + name;
    }
    // The loop adds variables directly instead of running commands, so the dataset is told of them
    // once, after the last.
    ds_note_vars_added(ds_nvars());
    open();
    g->sel_mode = GRID_SEL_VARS;
    g->sel_c1 = 1;
    g->sel_c2 = 6000;
    g->sel_r1 = 1;
    g->sel_r2 = 1;
    de_keep_drop(g, 1);
    EXPECT_EQ(g_deedit_questions.back(), "Are you sure you want to keep only 6000 variables?");
    // The full list is compared, so a line cut short anywhere would fail.
    EXPECT_EQ(queued(), "keep " + all);
}

TEST_F(DeEditGrid, MenuChoicesTheGridHandles)
{
    // x is 3 in the third row, which has no label, so assigning "no" there is a real change.
    data({"set obs 3", "generate x = _n", "_label define yn 1 \"yes\" 2 \"no\"", "_label values x yn"});
    open();
    at(1, 3);
    const de_menu_context c = de_menu_context_of(g, true);
    EXPECT_EQ(c.var, 1);
    EXPECT_EQ(c.obs, 3);
    EXPECT_TRUE(c.one_column);
    // Offsets from DE_ID_ASSIGN_FIRST count the label's entries from 0: offset 1 is the second,
    // with value 2.
    EXPECT_TRUE(grid_menu_choose(g, DE_ID_ASSIGN_FIRST + 1, "no (2)"));
    EXPECT_EQ(queued(), "replace x = 2 in 3");
    EXPECT_TRUE(grid_menu_choose(g, DE_ID_ATTACH_NONE, "<None>"));
    EXPECT_TRUE(grid_menu_choose(g, DE_ID_ATTACH_NONE + 1, "yn"));
    // Detaching sends the command with no label name after the variable, which accounts for the
    // two spaces before the bar. The labels themselves start one past DE_ID_ATTACH_NONE.
    EXPECT_EQ(queued(), "label values x  | label values x yn");
    const int shown = g->show_labels;
    EXPECT_TRUE(grid_menu_choose(g, DE_ID_HIDE_LABELS, ""));
    EXPECT_NE(g->show_labels, shown);
    // False tells the caller that the grid did not handle this choice.
    EXPECT_FALSE(grid_menu_choose(g, DE_ID_KEEP, ""));
}

TEST_F(DeEditGrid, DialogsOpenWithTheirArguments)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/orvex_dedlg_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // Bare dialog files with a version and a position are enough, since the test looks at the
    // arguments and not at any controls.
    for (const char* name : {"generate_dta", "replace_dta", "sort_dta"})
        std::ofstream(dir + "/" + name + ".dlg") << "VERSION 12.1\nPOSITION 1 2 410 250\n";
    // Points the search for dialog files at the temporary directory.
    ASSERT_EQ(macro_set("S_ADO", dir.c_str()), 0);
    auto message = [](const char* inst) {
        cls_node* n = cls_follow(cls_find_path((std::string(inst) + ".__MESSAGE.value").c_str()));
        return n && cls_type(n) == CLS_T_STRING ? std::string(cls_get_string(n)) : std::string("<none>");
    };
    // Clears dialogs and class objects between launches, so a message left by an earlier one
    // cannot pass for a new result.
    auto fresh = [] {
        dlg_table_clear();
        cls_clear_all();
    };
    data({"set obs 10", "generate x = _n", "generate y = 1"});
    open();
    fresh();
    EXPECT_EQ(de_launch_generate(nullptr), 0);
    EXPECT_EQ(message("generate_dlg"), "");

    at(2, 4);
    fresh();
    // Nothing is selected, so the variable comes from the cursor: column 2 is y.
    EXPECT_EQ(de_launch_replace(g, nullptr), 0);
    EXPECT_EQ(message("replace_dta_dlg"), "\"y\"");
    fresh();
    EXPECT_EQ(de_launch_sort(g, nullptr), 0);
    EXPECT_EQ(message("sort_dlg"), "\"y\"");

    // A block of cells in x, observations 3 to 7.
    g->sel_mode = GRID_SEL_BLOCK;
    g->sel_c1 = g->sel_c2 = 1;
    g->sel_r1 = 3;
    g->sel_r2 = 7;
    at(1, 3);
    fresh();
    EXPECT_EQ(de_launch_replace(g, nullptr), 0);
    EXPECT_EQ(message("replace_dta_dlg"), "\"x\" \"\" 3 7");
    // Widening the block to both columns adds y to the sort list and keeps the range 3 to 7.
    g->sel_c2 = 2;
    fresh();
    EXPECT_EQ(de_launch_sort(g, nullptr), 0);
    EXPECT_EQ(message("sort_dlg"), "\"x y\" 3 7");
    // Two variables: replace is not offered.
    fresh();
    // The launch returns 0 here too, so the missing message is what shows that no dialog opened.
    EXPECT_EQ(de_launch_replace(g, nullptr), 0);
    EXPECT_EQ(message("replace_dta_dlg"), "<none>");

    fresh();
    // The macro goes before the directory does, so it never names a path that has been removed.
    macro_drop("S_ADO");
    std::string rm = "rm -rf " + dir;
    (void)!system(rm.c_str());
}

}  // namespace
