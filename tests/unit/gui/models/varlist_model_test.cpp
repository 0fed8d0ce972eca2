// The Variables model: rows read from the dataset, the filter by match type,
// sorting by the model's keys, and moving rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/panes/varlist_model.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

struct RowSpec {
    // Rows are initialised by position and the fields share one type, so swapped texts would still
    // compile.
    const char *name, *label, *type, *format, *vlabel;
};

class VarlistModel : public ::testing::Test {
protected:
    varlist_model* m = nullptr;
    void SetUp() override { m = vl_create(); ASSERT_NE(m, nullptr); }
    // Destroying goes through the model's address, and the pointer must come back null.
    void TearDown() override { m->ops.vl_destroy(&m); EXPECT_EQ(m, nullptr); }

    // Fills the rows as a pane that fills its own model does (numbers 1..n).
    void fill(const std::vector<RowSpec>& rows)
    {
        m->ops.vl_clear(m);
        for (int r = 0; r < (int)rows.size(); r++) {
            m->ops.vl_set_name(m, rows[r].name, r);
            m->ops.vl_set_label(m, rows[r].label, r);
            m->ops.vl_set_type(m, rows[r].type, r);
            m->ops.vl_set_format(m, rows[r].format, r);
            m->ops.vl_set_value_label(m, rows[r].vlabel, r);
            // Numbers start at 1 while rows start at 0, so row 0 holds variable 1.
            m->ops.vl_set_var_number(m, r + 1, r);
            m->ops.vl_set_checked(m, 1, r);
        }
        // Set last, when the fields of each row are in place.
        m->ops.vl_set_row_count(m, (int)rows.size());
    }
    // The names shown, in display order, joined by blanks.
    std::string shown() const
    {
        std::string s;
        // Positions count the rows on display and are turned into model rows by vl_row_at; names
        // are read by row, not by position.
        for (int p = 0; p < m->ops.vl_shown_count(m); p++)
            s += (s.empty() ? "" : " ") + std::string(m->ops.vl_name(m, m->ops.vl_row_at(m, p)));
        return s;
    }
};

TEST_F(VarlistModel, FiltersByMatchTypeOverTheSearchedFields)
{
    fill({{"price", "Price in dollars", "int", "%8.0gc", ""},
          {"make", "Make and Model", "str18", "%-18s", ""},
          {"foreign", "Car type", "byte", "%8.0g", "origin"},
          {"Weight", "weight lbs", "int", "%8.0gc", ""}});
    // Without `all`, one matching word is enough: "dollars car" finds price by its label and
    // foreign by "Car type". With `all`, the words may be spread over fields, as "price dollars"
    // is over name and label. An exact match with `all` compares the whole text, so "car type"
    // fits a label; without it, "car" and "type" are tried separately and neither equals a field.
    // A blank filter shows every row for a contains match, but none for an exact match with `all`.
    struct {
        const char* filter;
        int type, all, match_case, label, vlabel;
        const char* want;
    } cases[] = {
        {"", VL_MATCH_CONTAINS, 0, 0, 0, 0, "price make foreign Weight"},
        {"   ", VL_MATCH_CONTAINS, 0, 0, 0, 0, "price make foreign Weight"},
        {"ri", VL_MATCH_CONTAINS, 0, 0, 0, 0, "price"},
        {"ri", VL_MATCH_CONTAINS, 0, 0, 1, 0, "price"},
        {"dollars car", VL_MATCH_CONTAINS, 0, 0, 1, 0, "price foreign"},
        {"price dollars", VL_MATCH_CONTAINS, 1, 0, 1, 0, "price"},
        {"price car", VL_MATCH_CONTAINS, 1, 0, 1, 0, ""},
        {"WEIGHT", VL_MATCH_CONTAINS, 0, 0, 0, 0, "Weight"},
        {"weight", VL_MATCH_CONTAINS, 0, 1, 0, 0, ""},
        {"weight", VL_MATCH_CONTAINS, 0, 1, 1, 0, "Weight"},
        {"ma", VL_MATCH_STARTS, 0, 0, 0, 0, "make"},
        {"ign", VL_MATCH_ENDS, 0, 0, 0, 0, "foreign"},
        {"xforeign", VL_MATCH_ENDS, 0, 0, 0, 0, ""},
        {"origin", VL_MATCH_EXACT, 0, 0, 0, 1, "foreign"},
        {"orig", VL_MATCH_EXACT, 0, 0, 0, 1, ""},
        {"car type", VL_MATCH_EXACT, 1, 0, 1, 0, "foreign"},
        {"car type", VL_MATCH_EXACT, 0, 0, 1, 0, ""},
        {"car price", VL_MATCH_EXACT, 0, 0, 1, 0, "price"},
        {"   ", VL_MATCH_EXACT, 1, 0, 1, 0, ""},
        {"model", VL_MATCH_WORDS, 0, 0, 1, 0, "make"},
        {"mod", VL_MATCH_WORDS, 0, 0, 1, 0, ""},
    };
    for (const auto& c : cases) {
        // Each case sets every option again, so none carries over from the case before. The name
        // has no switch here and is searched even with the columns off, as "ri" finding price
        // shows.
        m->ops.vl_set_search_columns(m, c.label, 0, 0, c.vlabel);
        m->ops.vl_set_match_type(m, c.type);
        m->ops.vl_set_match_case(m, c.match_case);
        m->ops.vl_set_match_all(m, c.all);
        m->ops.vl_set_filter_text(m, c.filter);
        EXPECT_EQ(shown(), c.want) << "'" << c.filter << "' type " << c.type << " all " << c.all
                                   << " case " << c.match_case;
    }
    // A row hidden by the filter has no position.
    m->ops.vl_set_filter_text(m, "make");
    // The argument is the variable number, not the row: make is in row 1 with number 2 and is the
    // only row shown, so its position is 0. Number 1 is price, which is hidden.
    EXPECT_EQ(m->ops.vl_position_of(m, 2), 0);
    EXPECT_EQ(m->ops.vl_position_of(m, 1), -1);
}

TEST_F(VarlistModel, SortsByKeyStablyWithTheLastKeyMostSignificant)
{
    fill({{"a", "", "str10", "", ""}, {"b", "", "long", "", ""}, {"c", "", "str9", "", ""},
          {"d", "", "byte", "", ""}, {"e", "", "str244", "", ""}, {"f", "", "str1", "", ""},
          {"g", "", "double", "", ""}, {"h", "", "int", "", ""}, {"i", "", "float", "", ""}});
    // The second member of a key is the direction: 1 ascending, 0 descending.
    vl_sort_key by_type[] = {{VL_KEY_TYPE, 1}};
    m->ops.vl_set_sort_keys(m, by_type, 1);
    std::string types;
    for (int p = 0; p < m->ops.vl_shown_count(m); p++)
        types += std::string(m->ops.vl_type(m, m->ops.vl_row_at(m, p))) + " ";
    // Types sort by name, but string widths compare as numbers, so str9 comes before str10.
    EXPECT_EQ(types, "byte double float int long str1 str9 str10 str244 ");
    EXPECT_TRUE(m->ops.vl_is_sorted_ascending_by(m, VL_KEY_TYPE));
    EXPECT_FALSE(m->ops.vl_is_sorted_descending_by(m, VL_KEY_TYPE));
    EXPECT_FALSE(m->ops.vl_in_dataset_order(m));
    // Goes by the variable numbers that fill gave out, which brings back the order of filling.
    m->ops.vl_sort_dataset_order(m);
    EXPECT_EQ(shown(), "a b c d e f g h i");
    EXPECT_TRUE(m->ops.vl_in_dataset_order(m));

    // Equal keys keep their previous order in both directions.
    fill({{"x", "L1", "", "", ""}, {"y", "L2", "", "", ""}, {"z", "L1", "", "", ""},
          {"w", "L2", "", "", ""}});
    vl_sort_key up[] = {{VL_KEY_LABEL, 1}}, down[] = {{VL_KEY_LABEL, 0}};
    m->ops.vl_set_sort_keys(m, up, 1);
    EXPECT_EQ(shown(), "x z y w");
    m->ops.vl_set_sort_keys(m, down, 1);
    // The descending sort starts from "x z y w". The L2 rows move ahead, yet y stays before w and
    // x before z; simply reversing the ascending result would give "w y z x".
    EXPECT_EQ(shown(), "y w x z");
    // Name, then label: the label decides, names order the ties.
    vl_sort_key two[] = {{VL_KEY_NAME, 1}, {VL_KEY_LABEL, 1}};
    m->ops.vl_set_sort_keys(m, two, 2);
    // Sorting by name gives w x y z; the stable pass by label then puts x and z (L1) ahead of w
    // and y (L2).
    EXPECT_EQ(shown(), "x z w y");
    EXPECT_TRUE(m->ops.vl_is_sorted_by(m, VL_KEY_NAME));
    m->ops.vl_clear_sort(m);
    EXPECT_FALSE(m->ops.vl_is_sorted(m));
    // Clearing the sort forgets the keys but leaves the rows where they are.
    EXPECT_EQ(shown(), "x z w y");
}

TEST_F(VarlistModel, MovesRowsInTheListedOrderAndDropsTheSort)
{
    fill({{"v1", "", "", "", ""}, {"v2", "", "", "", ""}, {"v3", "", "", "", ""},
          {"v4", "", "", "", ""}, {"v5", "", "", "", ""}, {"v6", "", "", "", ""}});
    // This key matches the order of filling, so it moves nothing and only gives the move a sort to
    // drop.
    vl_sort_key k[] = {{VL_KEY_NUMBER, 1}};
    m->ops.vl_set_sort_keys(m, k, 1);
    // Positions are taken in the order listed, not in ascending order: v6 (position 5) lands
    // before v3 (position 2).
    int pos[] = {5, 2};
    m->ops.vl_move_rows(m, pos, 2, 0);
    EXPECT_EQ(shown(), "v6 v3 v1 v2 v4 v5");
    EXPECT_FALSE(m->ops.vl_is_sorted(m));
    EXPECT_FALSE(m->ops.vl_in_dataset_order(m));
    int down[] = {0};
    m->ops.vl_move_rows(m, down, 1, 6);  // to the end
    EXPECT_EQ(shown(), "v3 v1 v2 v4 v5 v6");
    int back[] = {0};
    // The target counts positions before the row is taken out. In "v3 v1 v2 v4 v5 v6" target 3 is
    // the gap between v2 and v4, so v3 ends at position 2.
    m->ops.vl_move_rows(m, back, 1, 3);  // after the row at position 2
    EXPECT_EQ(shown(), "v1 v2 v3 v4 v5 v6");
    // The answer follows from where the rows stand, so moving them back by hand is enough and no
    // sort is needed.
    EXPECT_TRUE(m->ops.vl_in_dataset_order(m));
    // Moving every row to the front in its present order must change nothing.
    int all[] = {0, 1, 2, 3, 4, 5};
    m->ops.vl_move_rows(m, all, 6, 0);
    EXPECT_EQ(shown(), "v1 v2 v3 v4 v5 v6");
}

TEST_F(VarlistModel, TextsAreCutToTheirFields)
{
    fill({{"a", "", "", "", ""}});
    std::string label(100, 'L'), name(40, 'n');
    m->ops.vl_set_label(m, label.c_str(), 0);
    m->ops.vl_set_name(m, name.c_str(), 0);
    // Labels keep 80 characters and names 32. Both sides are strings so that the contents are
    // compared, not the pointers.
    EXPECT_EQ(std::string(m->ops.vl_label(m, 0)), std::string(80, 'L'));
    EXPECT_EQ(std::string(m->ops.vl_name(m, 0)), std::string(32, 'n'));
}

// Has no model of its own, so the test below creates and destroys one.
class VarlistRefresh : public DataCmdTest {};

TEST_F(VarlistRefresh, ReadsTheDatasetSkippingTheSampleMarker)
{
    ASSERT_EQ(run_line("set obs 2"), 0);
    ASSERT_EQ(run_line("generate byte a = 1"), 0);
    // Raised only around the direct var_add of "(e)" and put back before the next command runs.
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = 0;
    // The marker was added by a direct call and not by a command line, so the new variable count
    // is reported here.
    ds_note_vars_added(ds_->k);
    ASSERT_EQ(run_line("generate str12 s = \"x\""), 0);
    ASSERT_EQ(run_line("_label variable s \"Some text\""), 0);
    ASSERT_EQ(run_line("_label define yn 0 no 1 yes"), 0);
    ASSERT_EQ(run_line("_label values a yn"), 0);
    take();

    varlist_model* m = vl_create();
    ASSERT_NE(m, nullptr);
    m->ops.vl_refresh(m);
    ASSERT_EQ(m->ops.vl_row_count(m), 2);
    EXPECT_STREQ(m->ops.vl_name(m, 0), "a");
    EXPECT_STREQ(m->ops.vl_value_label(m, 0), "yn");
    EXPECT_STREQ(m->ops.vl_type(m, 0), "byte");
    EXPECT_STREQ(m->ops.vl_name(m, 1), "s");
    EXPECT_STREQ(m->ops.vl_label(m, 1), "Some text");
    EXPECT_STREQ(m->ops.vl_type(m, 1), "str12");
    EXPECT_STREQ(m->ops.vl_format(m, 1), "%12s");
    // The marker sits between the two variables as number 2, so s is variable 3 although it is in
    // row 1. Row plus 1 is therefore not a safe way to get the number.
    EXPECT_EQ(m->ops.vl_var_number(m, 1), 3);
    EXPECT_EQ(m->ops.vl_checked(m, 1), 1);

    // The filter waits a millisecond per 100 variables, the marker not counted.
    EXPECT_EQ(vl_filter_delay_ms(), 0);
    // With a and s this makes 199 variables, and 199 / 100 rounds down to 1. Counting the marker
    // would give 200 and a delay of 2, which must come only with the next variable.
    for (int i = 0; i < 197; i++) ASSERT_EQ(run_line("generate byte w" + std::to_string(i) + " = 1"), 0);
    EXPECT_EQ(vl_filter_delay_ms(), 1);
    ASSERT_EQ(run_line("generate byte w197 = 1"), 0);
    EXPECT_EQ(vl_filter_delay_ms(), 2);
    ASSERT_EQ(run_line("drop w*"), 0);
    take();

    // The sort survives a refresh, but not a replaced dataset.
    vl_sort_key k[] = {{VL_KEY_NAME, 0}};
    m->ops.vl_set_sort_keys(m, k, 1);
    m->ops.vl_refresh(m);
    // Names in descending order put s before a, so s at position 0 shows that the key still
    // applies after the refresh.
    EXPECT_STREQ(m->ops.vl_name(m, m->ops.vl_row_at(m, 0)), "s");
    // Set by hand to make the next refresh treat the dataset as a new one, which drops the sort.
    m->replaced = 1;
    m->ops.vl_refresh(m);
    EXPECT_FALSE(m->ops.vl_is_sorted(m));
    m->ops.vl_destroy(&m);
}

}  // namespace
