// The Haver import dialog's series table: its variables, its sort with the
// unique tie-break, and the filter over the shown columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/dataeditor/haver_table.h"
#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "tests/unit/support/print_fixture.h"

namespace {

class HaverTable : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        t_ = haver_table_new();
        ASSERT_NE(t_, nullptr);
        ASSERT_EQ(haver_table_create(t_), 1);
    }
    void TearDown() override
    {
        haver_table_free(t_);
        PrintFixture::TearDown();
    }
    // One row: database, series, descriptor, magnitude; its position kept in
    // _selected so that a test can see where a row went.
    void add(const char* file, const char* name, const char* desc, int magnitude)
    {
        ASSERT_EQ(ds_add_obs(t_, 1, 1), 0);
        const int64_t obs = t_->n;
        ds_put_str(t_, obs, HT_FILE, file);
        ds_put_str(t_, obs, HT_VARNAME, name);
        ds_put_str(t_, obs, HT_DESCRIPTOR, desc);
        haver_table_set(t_, obs, HT_MAGNITUDE, magnitude);
        haver_table_set(t_, obs, HT_CHECKED, 0);
        haver_table_set(t_, obs, HT_SELECTED, (double)obs);
    }
    // The original positions of the rows, in table order.
    std::vector<int> order()
    {
        std::vector<int> o;
        for (int64_t i = 1; i <= haver_table_rows(t_); i++) o.push_back((int)haver_table_get(t_, i, HT_SELECTED));
        return o;
    }
    std::vector<int64_t> filter(const std::string& text, std::vector<int> vars)
    {
        haver_filter_request req;
        req.text = text;
        req.vars = vars;
        std::vector<int64_t> view{99};
        EXPECT_EQ(haver_table_filter(t_, &view, &req), 1);
        EXPECT_EQ(req.matched, (int64_t)view.size());
        return view;
    }
    dataset* t_ = nullptr;
};

TEST_F(HaverTable, VariablesInTheirFixedOrderWithTypesAndFormats)
{
    ASSERT_EQ(t_->k, HT_VARS);
    EXPECT_FALSE(t_->is_current);
    const struct { int var; const char* name; int type; const char* fmt; } cases[] = {
        {HT_CHECKED, "Checked", ST_BYTE, "%9.0g"},  {HT_FILE, "File", 33, "%33s"},
        {HT_VARNAME, "VarName", 10, "%10s"},        {HT_DESCRIPTOR, "Descriptor", 82, "%82s"},
        {HT_MAGNITUDE, "Magnitude", ST_INT, "%9.0g"}, {HT_GROUP, "Group", 4, "%4s"},
        {HT_LONGSOURCE, "LongSource", 70, "%70s"},  {HT_TOUSE, "_touse", ST_BYTE, "%9.0g"},
        {HT_SELECTED, "_selected", ST_LONG, "%9.0g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(t_->names[c.var - 1], c.name);
        EXPECT_EQ(t_->types[c.var - 1], c.type);
        EXPECT_STREQ(t_->formats[c.var - 1], c.fmt);
    }
}

TEST_F(HaverTable, SortKeepsTheOrderOfEqualKeysAscendingAndReversesItDescending)
{
    add("b", "S1", "", 3);
    add("a", "S2", "", 1);
    add("b", "S3", "", 3);
    add("a", "S4", "", 2);
    add("b", "S5", "", 1);
    ASSERT_EQ(haver_table_sort(t_, 1, 5, HT_FILE, 1), 1);
    EXPECT_EQ(order(), (std::vector<int>{2, 4, 1, 3, 5}));
    // Twice by the same column: the rows stay where they are.
    ASSERT_EQ(haver_table_sort(t_, 1, 5, HT_FILE, 1), 1);
    EXPECT_EQ(order(), (std::vector<int>{2, 4, 1, 3, 5}));
    // Descending reverses the key and the order of equal keys.
    ASSERT_EQ(haver_table_sort(t_, 1, 5, HT_FILE, 0), 1);
    EXPECT_EQ(order(), (std::vector<int>{5, 3, 1, 4, 2}));
    // A numeric column by value; a missing value sorts after every number.
    haver_table_set(t_, 3, HT_MAGNITUDE, MISSING_DOT);
    ASSERT_EQ(haver_table_sort(t_, 1, 5, HT_MAGNITUDE, 1), 1);
    EXPECT_EQ(order(), (std::vector<int>{5, 2, 4, 3, 1}));
    // A range beyond the table is refused and changes nothing.
    EXPECT_EQ(haver_table_sort(t_, 1, 6, HT_FILE, 1), 0);
    EXPECT_EQ(order(), (std::vector<int>{5, 2, 4, 3, 1}));
}

TEST_F(HaverTable, FilterWordsMatchAnywhereInTheShownColumnsWithoutRegardToCase)
{
    add("usecon", "GDPH", "Real Gross Domestic Product", 3);
    add("usecon", "CPIU", "Consumer price index", 0);
    add("weekly", "FFED", "Federal funds RATE", 0);
    add("weekly", "XGDP", "Other", 1);
    const std::vector<int> shown = {HT_FILE, HT_VARNAME, HT_DESCRIPTOR, HT_MAGNITUDE};
    const struct {
        const char* text;
        std::vector<int> vars;
        std::vector<int64_t> rows;
    } cases[] = {
        {"", shown, {1, 2, 3, 4}},
        {"   ", shown, {1, 2, 3, 4}},
        {"gdp", shown, {1, 4}},              // inside a longer series name and in capitals
        {"PRICE rate", shown, {2, 3}},       // either of two words
        {"3", shown, {1}},                   // the magnitude as it is shown
        {"weekly", shown, {3, 4}},
        {"weekly", {HT_VARNAME, HT_DESCRIPTOR}, {}},  // its column hidden
        {"domestic", {HT_FILE, HT_VARNAME}, {}},
        {"nothing", shown, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(filter(c.text, c.vars), c.rows);
    }
    EXPECT_EQ(haver_table_cell(t_, 1, HT_MAGNITUDE), "3");
    EXPECT_EQ(haver_table_cell(t_, 3, HT_DESCRIPTOR), "Federal funds RATE");
}

TEST_F(HaverTable, EmptyTableAndDroppingMarkedRows)
{
    EXPECT_TRUE(filter("", {HT_FILE}).empty());
    EXPECT_EQ(haver_table_sort(t_, 1, 0, HT_FILE, 1), 1);
    add("a", "S1", "", 0);
    add("b", "S2", "", 0);
    add("a", "S3", "", 0);
    for (int64_t i = 1; i <= 3; i++) haver_table_set(t_, i, HT_TOUSE, i != 2);
    haver_table_drop_marked(t_);
    EXPECT_EQ(order(), (std::vector<int>{2}));
}

}  // namespace
