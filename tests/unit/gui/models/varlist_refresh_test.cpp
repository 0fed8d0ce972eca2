// The Variables pane's refresh rule over the real stores: each command's
// notices against what the pane reads again, and the rows read in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/panes/varlist_model.h"
#include "gui/models/panes/varlist_refresh.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Runs real commands against a dataset of the variables a, b, c and d and listens for their change
// notices with a refresh rule. after() runs a case and turns the rule's answer into a short text
// such as "rows 2-2", while wakes counts the callbacks. after() leaves the model's list as it was,
// so a test with several cases has to refresh the model between them.
class VarlistChanges : public DataCmdTest {
protected:
    varlist_model* m = nullptr;
    vl_refresh rule{};
    int wakes = 0;

    void SetUp() override
    {
        DataCmdTest::SetUp();
        for (const char* l : {"set obs 4", "generate a = 1", "generate b = 2", "generate c = 3", "generate d = 4"})
            ASSERT_EQ(run_line(l), 0) << l;
        // Flushed before the rule starts to watch, so the setup commands count neither as a wake
        // nor towards the first order.
        chg_flush();
        take();
        m = vl_create();
        ASSERT_NE(m, nullptr);
        m->ops.vl_refresh(m);
        ASSERT_EQ(vl_refresh_watch(&rule, [](void* c) { ++*static_cast<int*>(c); }, &wakes), 0);
    }
    void TearDown() override
    {
        vl_refresh_stop(&rule);
        // TearDown also runs when an assertion in SetUp failed, and then there may be no model
        // yet.
        if (m) m->ops.vl_destroy(&m);
        DataCmdTest::TearDown();
    }
    std::string after(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines) EXPECT_EQ(run_line(l), 0) << l;
        chg_flush();
        take();
        const vl_refresh_order o = vl_refresh_take(&rule, m);
        // Indexed by the order's kind, so the texts must stand in the order of the enum's values.
        static const char* const names[] = {"none", "rows", "list", "reset"};
        std::string s = names[o.kind];
        if (o.kind == VL_REFRESH_ROWS) s += " " + std::to_string(o.var_first) + "-" + std::to_string(o.var_last);
        return s;
    }
};

TEST_F(VarlistChanges, EachCommandReadsWhatItChanged)
{
    // The cases share one dataset and keep their changes, so their order matters; "clear" comes
    // last because it removes the variables the others use.
    const struct {
        std::vector<std::string> lines;
        const char* expect;
    } cases[] = {
        {{"replace b = 5 in 2"}, "none"},
        {{"set obs 6"}, "none"},
        {{"sort c"}, "none"},
        {{"_label variable b \"bee\""}, "rows 2-2"},
        {{"format c %9.3f", "_label variable d \"dee\""}, "rows 3-4"},
        {{"_recast double a"}, "rows 1-1"},
        {{"_rename c cee"}, "rows 3-3"},
        {{"_label define yn 0 \"no\"", "_label values a yn"}, "list"},
        {{"generate e = 5"}, "list"},
        {{"drop b"}, "list"},
        {{"_order d"}, "list"},
        {{"_label variable a \"x\"", "clear"}, "reset"},
    };
    for (const auto& c : cases) {
        const int before = wakes;
        EXPECT_EQ(after(c.lines), c.expect) << c.lines.back();
        // One wake per flush, for two commands as for one, and also when the answer turns out to
        // be "none".
        EXPECT_EQ(wakes, before + 1) << c.lines.back();
        EXPECT_FALSE(vl_refresh_due(&rule));
        m->ops.vl_refresh(m);
    }
}

TEST_F(VarlistChanges, ASortOrFilterReadsTheListAndRowsAreReadInPlace)
{
    // Without sort or filter the renamed row is read where it stands.
    EXPECT_EQ(after({"_rename b bee", "_label variable c \"see\""}), "rows 2-3");
    int p1, p2;
    // Variables count from 1 and rows from 0, so variables 2 to 3 stand in rows 1 to 2.
    ASSERT_TRUE(vl_reread_vars(m, 2, 3, &p1, &p2));
    EXPECT_EQ(p1, 1);
    EXPECT_EQ(p2, 2);
    EXPECT_STREQ(m->ops.vl_name(m, m->ops.vl_row_at(m, 1)), "bee");
    EXPECT_STREQ(m->ops.vl_label(m, m->ops.vl_row_at(m, 2)), "see");
    EXPECT_STREQ(m->ops.vl_name(m, m->ops.vl_row_at(m, 0)), "a");
    EXPECT_FALSE(vl_reread_vars(m, 9, 9, &p1, &p2));

    // A sorted list may move the row; a filtered one may hide or show it.
    vl_sort_key k[] = {{VL_KEY_NAME, 1}};
    m->ops.vl_set_sort_keys(m, k, 1);
    EXPECT_EQ(after({"_rename a zz"}), "list");
    // Taking the sort off first shows that a filter alone turns a label change into a list read.
    m->ops.vl_clear_sort(m);
    m->ops.vl_set_filter_text(m, "z");
    EXPECT_EQ(after({"_label variable d \"z\""}), "list");
    m->ops.vl_set_filter_text(m, "");
    // An in-place kind without a range reads the list.
    chg_detail none{};
    vl_refresh_hear(&rule, CHG_VAR_LABEL, &none);
    EXPECT_EQ(vl_refresh_take(&rule, m).kind, VL_REFRESH_LIST);
    EXPECT_EQ(vl_refresh_take(&rule, nullptr).kind, VL_REFRESH_NONE);
}

}  // namespace
