// The Data Editor's toolkit-free grid core over a real dataset: the column
// model, the `edit` arguments, the row map of a filter, the layout
// arithmetic, navigation and selection, and the cell texts.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "gui/models/dataeditor/cell_text.h"
#include "gui/models/panes/varlist_model.h"
#include "tests/unit/gui/models/de_grid_fixture.h"

namespace {

class DeGrid : public DeGridTest {
protected:
    std::string shown() const
    {
        std::string s;
        for (const std::string& n : cm->shown) s += (s.empty() ? "" : " ") + n;
        return s;
    }
    std::string pane() const
    {
        std::string s;
        varlist_model* l = cm->list;
        for (int r = 0; r < l->ops.vl_row_count(l); r++)
            s += (s.empty() ? "" : " ") + std::string(l->ops.vl_name(l, r)) + (l->ops.vl_checked(l, r) ? "+" : "-");
        return s;
    }
};

TEST_F(DeGrid, ColumnModelFollowsVarlistsAndDataChanges)
{
    data({"set obs 3", "generate a = 1", "generate b = 2", "generate c = 3", "generate d = 4"});
    open("c a c b");
    EXPECT_EQ(shown(), "c a b");
    EXPECT_EQ(pane(), "c+ a+ b+ d-");
    EXPECT_FALSE(dcm_dataset_order(cm));
    EXPECT_EQ(g->vars_hidden, 1);
    EXPECT_EQ(grid_col_to_var(g, 1), 3);
    EXPECT_EQ(grid_col_to_var(g, 4), 0);  // an empty column

    // A new variable comes last in a user order; a dropped one just goes;
    // a rename keeps the column.
    data({"generate e = 5", "drop a"});
    dcm_refresh(cm);
    EXPECT_EQ(shown(), "c b e");
    data({"_rename b bee"});
    dcm_reread_names(cm);
    EXPECT_EQ(shown(), "c bee e");
    EXPECT_EQ(cm->map, (std::vector<int32_t>{2, 1, 4}));

    // In dataset order a new variable takes its dataset position.
    dcm_reset(cm);
    EXPECT_TRUE(dcm_dataset_order(cm));
    data({"generate f = 6", "_order f"});
    dcm_refresh(cm);
    EXPECT_EQ(shown(), "f bee c d e");

    // Unchecking every row leaves no columns.
    for (int r = 0; r < cm->list->ops.vl_row_count(cm->list); r++) cm->list->ops.vl_set_checked(cm->list, 0, r);
    dcm_set_from_pane(cm);
    EXPECT_EQ(dcm_shown_count(cm), 0);
    EXPECT_NE(std::find(cm->hidden.begin(), cm->hidden.end(), "c"), cm->hidden.end());
}

TEST_F(DeGrid, EstimationSampleIsNeverShownOrCounted)
{
    data({"set obs 5", "generate x = _n"});
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = 0;
    data({"generate y = 1"});
    open();
    EXPECT_EQ(shown(), "x y");
    EXPECT_EQ(dcm_listable_count(), 2);
    grid_update_vars_hidden(g);
    EXPECT_EQ(g->vars_hidden, 0);
    EXPECT_EQ(pane(), "x+ y+");
}

TEST_F(DeGrid, EditArgumentsSetColumnsFilterAndLabels)
{
    data({"set obs 30", "generate x = _n", "generate y = -_n", "generate z = 0"});
    open("x y if x > 4 in 1/20, nolabel");
    EXPECT_EQ(shown(), "x y");
    EXPECT_EQ(g->show_labels, 0);
    EXPECT_EQ(g->filter_if, "if x > 4");
    EXPECT_EQ(g->filter_in, "in 1/20");
    EXPECT_EQ(g->rows_shown, 16);
    EXPECT_EQ(grid_row_to_obs(g, 1), 5);
    EXPECT_EQ(grid_row_to_obs(g, 16), 20);
    // Rows below the shown ones address observations after N.
    EXPECT_EQ(grid_row_to_obs(g, 17), 31);
    EXPECT_EQ(grid_row_to_obs(g, 0), 0);

    struct {
        const char* args;
        int rc;
    } bad[] = {{"nosuch", 111}, {"x, detail", 198}, {"x if", 198}};
    for (const auto& c : bad) {
        grid_state other{};
        de_column_model* m = dcm_create(0);
        grid_init(&other, m, 1);
        EXPECT_EQ(grid_init_from_command(&other, c.args), c.rc) << c.args;
        dcm_destroy(&m);
    }
}

TEST_F(DeGrid, RowMapKeepsLongTextsAndSurvivesBrokenFilters)
{
    data({"set obs 100", "generate x = _n"});
    open();
    // An if-condition of more than 2,045 characters is kept and applied.
    std::string cond = "x > 90";
    while (cond.size() < 3000) cond += " & x > 0";
    EXPECT_EQ(grid_set_filter(g, "if " + cond, "in 1/99"), 0);
    EXPECT_EQ(g->rows_shown, 9);
    EXPECT_EQ(grid_row_to_obs(g, 9), 99);
    // goto_obs with a filter goes to the first shown row at or after it.
    grid_goto_obs(g, 50);
    EXPECT_EQ(g->cur_row, 1);
    grid_goto_obs(g, 95);
    EXPECT_EQ(grid_row_to_obs(g, g->cur_row), 95);

    // Missing passes; an empty range releases the map.
    data({"replace x = . in 3"});
    EXPECT_EQ(grid_set_filter(g, "if x > 98", ""), 0);
    EXPECT_EQ(g->rows_shown, 3);
    EXPECT_EQ(grid_row_to_obs(g, 1), 3);

    // A filter that no longer parses shows everything, and the
    // interpreter parses its next command.
    data({"_rename x w"});
    EXPECT_NE(grid_compute_row_map(g), 0);
    EXPECT_EQ(g->row_map_active, 0);
    EXPECT_EQ(g->rows_shown, 100);
    EXPECT_EQ(run_line("summarize w"), 0);

    // A paste that adds observations extends an active map.
    EXPECT_EQ(grid_set_filter(g, "", "in 1/2"), 0);
    EXPECT_EQ(grid_row_map_append(g, 101, 2), 0);
    EXPECT_EQ(g->rows_shown, 4);
    EXPECT_EQ(grid_row_to_obs(g, 4), 102);
}

TEST_F(DeGrid, LayoutMetricsAndColumnWidths)
{
    data({"set obs 12345", "generate double averyverylongname = 1", "generate str8 s = \"abcdefgh\"",
          "format s %4s", "generate byte b = 1"});
    open();
    EXPECT_EQ(g->vmargin, 3);
    EXPECT_EQ(g->row_h, 20);
    EXPECT_EQ(g->row_pitch, 21);
    EXPECT_EQ(g->visible_rows, 30);
    EXPECT_EQ(g->rowhdr_w, (5 + 3) * 8);
    // Name of 16 characters abbreviated to 12, plus 2; a width-4 format and
    // a short name give 10; empty columns 10.
    EXPECT_EQ(grid_col_width(g, 1), 14);
    EXPECT_EQ(grid_col_width(g, 2), 10);
    EXPECT_EQ(grid_col_width(g, 4), GRID_EMPTY_COL_WIDTH);
    EXPECT_EQ(grid_col_right(g, 1), 64 + 14 * 8 + 1);
    EXPECT_EQ(grid_col_left(g, 2), grid_col_right(g, 1));

    int col;
    int64_t row;
    ASSERT_TRUE(grid_hit_test(g, grid_col_left(g, 2) + 3, 21 * 3 + 2, 0, &col, &row));
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 3);
    ASSERT_TRUE(grid_hit_test(g, 5, 5, 0, &col, &row));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(grid_hit_test(g, 10, 10000, 0, &col, &row));

    // The thumb scales the first visible row and comes back.
    g->top_row = 12345;
    EXPECT_EQ(grid_vthumb(g), 12345);
    EXPECT_EQ(grid_row_from_thumb(g, grid_vthumb(g)), 12345);
    EXPECT_EQ(grid_row_from_thumb(g, 0), 1);

    // No observations: a header column of 4 characters.
    data({"drop _all"});
    grid_refresh(g, GRID_REFRESH_ALL);
    EXPECT_EQ(g->rowhdr_w, 4 * 8);
}

TEST_F(DeGrid, NavigationLimitsTabAndShiftSelections)
{
    data({"set obs 5", "generate a = 1", "generate b = 2", "generate c = 3"});
    open();
    // Down past N enters the empty rows and stops after visible rows - 2.
    g->cur_row = 5;
    grid_key(g, GRID_KEY_DOWN, 0, 0);
    EXPECT_EQ(g->cur_row, 6);
    for (int i = 0; i < 100; i++) grid_key(g, GRID_KEY_DOWN, 0, 0);
    EXPECT_EQ(g->cur_row, 5 + 30 - 2);

    // Tab on the last variable wraps; Shift+Tab at (1, 1) does nothing.
    g->cur_row = 3;
    g->cur_col = 3;
    grid_key(g, GRID_KEY_TAB, 0, 0);
    EXPECT_EQ(g->cur_col, 1);
    EXPECT_EQ(g->cur_row, 4);
    g->cur_row = 1;
    g->cur_col = 1;
    grid_key(g, GRID_KEY_TAB, 1, 0);
    EXPECT_EQ(g->cur_col, 1);
    EXPECT_EQ(g->cur_row, 1);
    g->cur_row = 2;
    grid_key(g, GRID_KEY_TAB, 1, 0);
    EXPECT_EQ(g->cur_col, 3);
    EXPECT_EQ(g->cur_row, 1);

    // Shift+Down selects two rows, Shift+Up shrinks back to one.
    g->cur_col = 2;
    g->cur_row = 2;
    grid_clear_selection(g);
    grid_key(g, GRID_KEY_DOWN, 1, 0);
    EXPECT_EQ(g->sel_mode, GRID_SEL_BLOCK);
    std::string range;
    int64_t n;
    ASSERT_TRUE(grid_selected_obs_range(g, 1, &range, &n));
    EXPECT_EQ(n, 2);
    grid_key(g, GRID_KEY_UP, 1, 0);
    ASSERT_TRUE(grid_selected_obs_range(g, 1, &range, &n));
    EXPECT_EQ(range, "2");
    EXPECT_EQ(n, 1);

    // A move without Shift collapses the selection; Ctrl+End goes to the
    // last shown variable and row.
    grid_key(g, GRID_KEY_END, 0, 1);
    EXPECT_EQ(g->sel_mode, GRID_SEL_NONE);
    EXPECT_EQ(g->cur_col, 3);
    EXPECT_EQ(g->cur_row, 5);
}

TEST_F(DeGrid, PendingMovesRunLastFirstAndStopAtTwenty)
{
    data({"set obs 50", "generate a = 1", "generate b = 1"});
    open();
    g->cur_row = 10;
    grid_move_or_defer(g, GRID_MOVE_DOWN, 1);
    grid_move_or_defer(g, GRID_MOVE_RIGHT, 1);
    EXPECT_EQ(g->cur_row, 10);
    grid_refresh(g, GRID_REFRESH_CONTENTS);
    EXPECT_EQ(g->cur_row, 11);
    EXPECT_EQ(g->cur_col, 2);
    EXPECT_EQ(g->pending_top, -1);
    for (int i = 0; i < 25; i++) grid_move_or_defer(g, GRID_MOVE_DOWN, 1);
    EXPECT_EQ(g->pending_top, GRID_PENDING_MAX - 1);
    grid_run_pending_moves(g);
    EXPECT_EQ(g->cur_row, 31);
}

TEST_F(DeGrid, ClicksSelectLinesAndDragsExtendThem)
{
    data({"set obs 40", "generate a = 1", "generate b = 1", "generate c = 1"});
    open();
    const int y_hdr = 5, y_row3 = 21 * 3 + 4;
    const int x_c2 = grid_col_left(g, 2) + 4, x_c3 = grid_col_left(g, 3) + 4;
    // Column header, then Shift on another: whole variables b and c.
    ASSERT_TRUE(grid_click(g, x_c2, y_hdr, 0));
    ASSERT_TRUE(grid_click(g, x_c3, y_hdr, 1));
    std::string names;
    int count;
    ASSERT_TRUE(grid_selected_var_names(g, 0, &names, &count));
    EXPECT_EQ(names, "b c");
    {
        std::string rows;
        int64_t n_rows;
        EXPECT_FALSE(grid_selected_obs_range(g, 0, &rows, &n_rows));
        EXPECT_EQ(n_rows, 0);
    }
    // Row header: whole observations; a drag to row 5 spans 3 to 5.
    ASSERT_TRUE(grid_click(g, 3, y_row3, 0));
    EXPECT_EQ(g->sel_mode, GRID_SEL_OBS);
    ASSERT_TRUE(grid_drag_to(g, 3, 21 * 5 + 4));
    std::string range;
    int64_t n;
    ASSERT_TRUE(grid_selected_obs_range(g, 0, &range, &n));
    EXPECT_EQ(range, "3/5");
    // The corner selects all.
    ASSERT_TRUE(grid_click(g, 2, 2, 0));
    EXPECT_EQ(g->sel_mode, GRID_SEL_VARS);
    ASSERT_TRUE(grid_selected_var_names(g, 0, &names, &count));
    EXPECT_EQ(count, 3);
    // A wheel notch upwards at the top keeps row 1.
    grid_wheel(g, 120);
    EXPECT_EQ(g->top_row, 1);
    grid_wheel(g, -240);
    EXPECT_EQ(g->top_row, 7);
}

TEST_F(DeGrid, CellTextsForScreenAndEditor)
{
    data({"set obs 2", "generate str8 s = \"abcdefgh\"", "format s %4s", "generate str5 t = \"ab\"",
          "format t %-20s", "generate long l = 123456789", "generate byte b = 7", "generate d = 18993",
          "format d %td", "generate q = 3", "_label define yn 3 \"three\"", "_label values q yn",
          "replace q = 4 in 2"});
    std::string text;
    int kind;
    cell_screen_text(1, 1, nullptr, 100, &text, &kind);
    EXPECT_EQ(text, "abcd...");
    EXPECT_EQ(kind, CELL_TEXT_STRING);
    cell_screen_text(2, 1, nullptr, 100, &text, &kind);
    EXPECT_EQ(text, "ab" + std::string(18, ' '));
    EXPECT_EQ(cell_string_text("abcdefghijklmnopqrstuvwxyz", "%-20s", 100), "abcdefghijklmnopq...");
    EXPECT_EQ(cell_string_text("abcdefghijk", "%20s", 9), "abcdef...");
    // Widths count letters: one written in UTF-8 takes one column, and a cut
    // never splits it.
    EXPECT_EQ(cell_string_text("Zo\xC3\xAB \xC3\xA7\xC3\xA0", "%12s", 100), "      Zo\xC3\xAB \xC3\xA7\xC3\xA0");
    EXPECT_EQ(cell_string_text("Zo\xC3\xAB \xC3\xA7\xC3\xA0 \xC3\xA9\xC3\xA9", "%-8s", 100), "Zo\xC3\xAB \xC3\xA7...");
    EXPECT_EQ(cell_string_text("\xC3\xA7\xC3\xA7\xC3\xA7", "%2s", 100), "\xC3\xA7\xC3\xA7...");

    open();
    g->show_labels = 1;
    vlab_block* yn = cell_column_label(g, 6);
    ASSERT_NE(yn, nullptr);
    cell_screen_text(6, 1, yn, 100, &text, &kind);
    EXPECT_NE(text.find("three"), std::string::npos);
    EXPECT_EQ(kind, CELL_TEXT_VLABEL);
    cell_screen_text(6, 2, yn, 100, &text, &kind);
    EXPECT_EQ(kind, CELL_TEXT_PLAIN);
    g->show_labels = 0;
    EXPECT_EQ(cell_column_label(g, 6), nullptr);

    EXPECT_EQ(cell_edit_text(3, 1), "123456789");
    EXPECT_EQ(cell_edit_text(4, 1), "7");
    EXPECT_EQ(cell_edit_text(5, 1), "01jan2012");
    EXPECT_EQ(cell_edit_text(1, 1), "abcdefgh");
    EXPECT_EQ(cell_edit_text(1, 3), "");  // beyond N
    EXPECT_EQ(cell_edit_text(9, 1), "");  // no variable
}

}  // namespace
