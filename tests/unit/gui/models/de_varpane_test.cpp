// The Data Editor's Variables pane driving the grid's columns (the dataset
// untouched), the pane menu's states and the Properties pane's sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/de_varpane.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/models/panes/varlist_model.h"
#include "kernel/data/dataset.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Moves, hides and shows rows of the pane's list, then checks which columns the grid shows; the
// dataset's own order is read separately to show that it stayed put. The list comes from the
// column model that the grid is initialised with, and a test that changes the list calls
// de_varpane_grid_follows before it looks at the grid's columns. Menu states and the Properties
// pane's variables are worked out from that same grid and list.
class DeVarPane : public DataCmdTest {
protected:
    de_column_model* cm = nullptr;
    grid_state* g = nullptr;
    // Borrowed from cm->list, so TearDown does not free it separately.
    varlist_model* l = nullptr;

    void SetUp() override
    {
        DataCmdTest::SetUp();
        for (const char* line : {"set obs 3", "generate a = 1", "generate b = 2", "generate c = 3", "generate d = 4"})
            ASSERT_EQ(run_line(line), 0) << line;
        take();
        cm = dcm_create();
        ASSERT_NE(cm, nullptr);
        l = cm->list;
        g = new grid_state();
        g->char_h = 14;
        g->char_w = 8;
        g->client_w = 1000;
        g->client_h = 600;
        grid_init(g, cm, 1);
        grid_layout(g);
    }
    void TearDown() override
    {
        delete g;
        dcm_destroy(&cm);
        DataCmdTest::TearDown();
    }
    std::string columns() const
    {
        std::string s;
        // Grid positions and variable numbers start at 1 but names is indexed from 0, hence the
        // minus one.
        for (int p = 1; p <= grid_cols_shown(g); p++)
            s += (s.empty() ? "" : " ") + std::string(ds_current->names[grid_col_to_var(g, p) - 1]);
        return s;
    }
    std::string dataset_order() const
    {
        std::string s;
        for (int v = 1; v <= ds_current->k; v++) s += (s.empty() ? "" : " ") + std::string(ds_current->names[v - 1]);
        return s;
    }
    // Rows count from 0 and include hidden variables; -1 means the name is not listed. A move
    // changes the rows, so look them up again after one.
    int row_of(const char* name) const
    {
        for (int r = 0; r < l->ops.vl_row_count(l); r++)
            if (std::string(l->ops.vl_name(l, r)) == name) return r;
        return -1;
    }
};

TEST_F(DeVarPane, HidingShowingAndReorderingChangeOnlyTheGrid)
{
    // Hide b and d.
    de_varpane_set_visible(l, {row_of("b"), row_of("d")}, 0);
    de_varpane_grid_follows(g);
    EXPECT_EQ(columns(), "a c");
    EXPECT_EQ(g->vars_hidden, 1);

    // Drag d (hidden) and c to the top, show d again.
    const int positions[] = {3, 2};
    // Rows 3 and 2 go to the front in the order given, so a b c d becomes d c a b. b is still
    // hidden, which leaves d c a in the grid.
    l->ops.vl_move_rows(l, positions, 2, 0);
    de_varpane_set_visible(l, {row_of("d")}, 1);
    de_varpane_grid_follows(g);
    EXPECT_EQ(columns(), "d c a");
    EXPECT_FALSE(dcm_dataset_order(cm));
    EXPECT_EQ(dataset_order(), "a b c d");

    // A variable created since comes last in the user's order.
    ASSERT_EQ(run_line("generate e = 5"), 0);
    // The refresh brings the new variable into the list without disturbing the user's order or
    // showing b again.
    dcm_refresh(cm);
    EXPECT_EQ(columns(), "d c a e");

    // Show only one, then every variable; the hidden flag follows.
    de_varpane_show_only(l, {row_of("a")});
    de_varpane_grid_follows(g);
    EXPECT_EQ(columns(), "a");
    de_varpane_set_visible(l, {row_of("a")}, 0);
    de_varpane_grid_follows(g);
    EXPECT_EQ(grid_cols_shown(g), 0);
    de_varpane_show_all(l);
    de_varpane_grid_follows(g);
    // Hiding did not cost b its place: it returns behind a, where the move had left it.
    EXPECT_EQ(columns(), "d c a b e");
    EXPECT_EQ(g->vars_hidden, 0);

    // Reset Order to Dataset.
    de_varpane_reset_order(l);
    de_varpane_grid_follows(g);
    EXPECT_EQ(columns(), "a b c d e");
    EXPECT_TRUE(l->ops.vl_in_dataset_order(l));
    EXPECT_EQ(dataset_order(), "a b c d e");
}

TEST_F(DeVarPane, MenuStatesFollowSelectionModeAndOrder)
{
    // Move is expected for one selected row, hidden or not, and not for none. Hide needs a shown
    // variable among the selected and show a hidden one, so a mixed selection allows both.
    // show_all asks only whether something is hidden, and keep_drop follows edit mode even with
    // nothing selected.
    struct {
        std::vector<const char*> hidden;
        std::vector<const char*> selected;
        int editable;
        bool move, hide, show, show_all, keep_drop;
    } cases[] = {
        {{}, {"a"}, 1, true, true, false, false, true},
        {{"b"}, {"a", "b"}, 0, false, true, true, true, false},
        {{"b"}, {"b"}, 1, true, false, true, true, true},
        {{}, {}, 1, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        de_varpane_show_all(l);
        std::vector<int> hidden, selected;
        for (const char* n : c.hidden) hidden.push_back(row_of(n));
        for (const char* n : c.selected) selected.push_back(row_of(n));
        de_varpane_set_visible(l, hidden, 0);
        de_varpane_grid_follows(g);
        g->editable = (uint8_t)c.editable;
        const de_varpane_menu s = de_varpane_menu_states(g, selected);
        EXPECT_EQ(s.move_cursor, c.move);
        EXPECT_EQ(s.hide, c.hide);
        EXPECT_EQ(s.show, c.show);
        EXPECT_EQ(s.show_all, c.show_all);
        EXPECT_EQ(s.keep_drop, c.keep_drop);
        EXPECT_FALSE(s.order);
    }
    const int positions[] = {3};
    // With d moved to the top the list has left the dataset's order, and order turns true even for
    // an empty selection.
    l->ops.vl_move_rows(l, positions, 1, 0);
    EXPECT_TRUE(de_varpane_menu_states(g, {}).order);
}

TEST_F(DeVarPane, PropertiesFollowTheGridSelectionOrTheCurrentColumn)
{
    // Columns in the order c a b d.
    const int positions[] = {2};
    l->ops.vl_move_rows(l, positions, 1, 0);
    de_varpane_grid_follows(g);
    ASSERT_EQ(columns(), "c a b d");

    g->cur_col = 2;
    grid_clear_selection(g);
    EXPECT_EQ(de_props_vars_of_grid(g), (std::vector<int>{1}));

    // A block from column 3 to past the last shown column.
    g->sel_mode = GRID_SEL_BLOCK;
    // The ends are reversed and reach past the fourth and last column, so 6 to 3 is read as
    // columns 3 and 4, which are b and d, variables 2 and 4.
    g->sel_c1 = 6;
    g->sel_c2 = 3;
    g->sel_r1 = g->sel_r2 = 1;
    EXPECT_EQ(de_props_vars_of_grid(g), (std::vector<int>{2, 4}));

    // Variable numbers to pane rows and back.
    const std::vector<int> rows = de_props_rows_of_vars(l, {4, 3, 99});
    EXPECT_EQ(rows, (std::vector<int>{row_of("d"), row_of("c")}));
    EXPECT_EQ(de_props_vars_of_rows(l, rows), (std::vector<int>{4, 3}));

    // The current column beyond the variables shows nothing.
    grid_clear_selection(g);
    g->cur_col = 7;
    EXPECT_TRUE(de_props_vars_of_grid(g).empty());
}

}  // namespace
