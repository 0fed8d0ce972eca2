// The Data Editor's refresh rule over the real stores: the notices that
// commands send, heard through the rule's own subscription, against what it
// tells the grid to repaint, and the pixels of a block of cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/dataeditor/de_refresh.h"
#include "tests/unit/gui/models/de_grid_fixture.h"

namespace {

class DeRefresh : public DeGridTest {
protected:
    de_refresh rule{};
    int wakes = 0;

    void TearDown() override
    {
        de_refresh_stop(&rule);
        DeGridTest::TearDown();
    }
    // Runs the lines and hands their notices out.
    void data(const std::vector<std::string>& lines)
    {
        DeGridTest::data(lines);
        chg_flush();
    }
    // The grid, listening from now on.
    void open(const char* args = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(DeGridTest::open(args));
        ASSERT_EQ(de_refresh_watch(&rule, [](void* c) { ++*static_cast<int*>(c); }, &wakes), 0);
    }
    de_repaint after(const std::vector<std::string>& lines)
    {
        data(lines);
        return de_refresh_take(&rule, g);
    }
};

const char* kind_name(int k)
{
    static const char* const names[] = {"none", "cells", "grid", "rows", "vars", "reset"};
    return k >= 0 && k <= DE_REPAINT_RESET ? names[k] : "?";
}

std::string order(const de_repaint& p)
{
    std::string s = kind_name(p.kind);
    if (p.kind == DE_REPAINT_CELLS)
        s += " rows " + std::to_string(p.row_first) + "-" + std::to_string(p.row_last) + " cols " +
             std::to_string(p.col_first) + "-" + std::to_string(p.col_last);
    if (p.reread_list) s += " +list";
    if (p.renamed) s += " +names";
    return s;
}

TEST_F(DeRefresh, EachCommandRepaintsWhatItChanged)
{
    data({"set obs 20", "generate a = _n", "generate b = 2", "generate c = 3"});
    open();
    // Every row or every column of a block is named 0-0.
    const struct {
        std::vector<std::string> lines;
        const char* expect;
    } cases[] = {
        {{"replace b = 9 in 7"}, "cells rows 7-7 cols 2-2"},
        {{"replace a = 0 in 3/5"}, "cells rows 3-5 cols 1-1"},
        {{"replace c = 1"}, "cells rows 0-0 cols 3-3"},
        {{"replace a = 1 in 2", "replace b = 1 in 9"}, "cells rows 2-9 cols 1-2"},  // two commands, one ask
        // Labels leave the grid alone; the panes read their rows again.
        {{"_label variable a \"first\""}, "none +list"},
        {{"_label variable b \"second\"", "replace b = 3 in 2"}, "cells rows 2-2 cols 2-2 +list"},
        {{"_label variable c \"third\"", "generate e = 1"}, "vars"},  // the relayout reads them anyway
        {{"_label data \"the data\""}, "none"},
        {{"sort c a"}, "grid"},
        {{"_label define yn 0 \"no\" 1 \"yes\"", "_label values c yn"}, "grid +list"},
        {{"set obs 25"}, "rows"},
        {{"drop in 1"}, "rows"},
        {{"replace a = 5 in 4", "drop in 2"}, "rows"},
        {{"format b %9.2f"}, "vars"},
        // A rename: the columns read their names again by variable number,
        // unless variables came, went or moved since (the numbers changed).
        {{"_rename a aa"}, "vars +names"},
        {{"_rename aa a", "replace b = 2 in 1"}, "vars +names"},
        {{"_rename a aa", "generate e2 = 4"}, "vars"},
        {{"_rename aa a", "drop e2"}, "vars"},
        {{"_rename a aa", "_order c"}, "vars"},
        {{"generate d = 4"}, "vars"},
        {{"replace b = 1 in 3", "clear"}, "reset"},
    };
    for (const auto& c : cases) {
        const int before = wakes;
        EXPECT_EQ(order(after(c.lines)), c.expect) << c.lines.back();
        EXPECT_EQ(wakes, before + 1) << c.lines.back();  // woken once per ask
        EXPECT_FALSE(de_refresh_due(&rule));
        EXPECT_EQ(order(de_refresh_take(&rule, g)), "none");  // what was taken is forgotten
    }
}

TEST_F(DeRefresh, ShownOrderAndFilterMapTheRange)
{
    data({"set obs 10", "generate a = _n", "generate b = 0", "generate c = 0"});
    // The user's order: c shows first, b not at all.
    open("c a");
    EXPECT_EQ(order(after({"replace a = 0 in 4"})), "cells rows 4-4 cols 2-2");
    EXPECT_EQ(order(after({"replace b = 1 in 4"})), "none");
    EXPECT_EQ(order(after({"replace c = 1 in 4", "replace a = 1 in 4"})), "cells rows 4-4 cols 0-0");

    // An ordinary filter shows the even observations: observation 6 is
    // row 3, observation 5 no row at all; a live one lays the rows out again.
    de_refresh_stop(&rule);
    delete g;
    g = nullptr;
    dcm_destroy(&cm);
    open("if mod(_n, 2) == 0");
    g->live_filter = 0;
    ASSERT_EQ(g->rows_shown, 5);
    EXPECT_EQ(order(after({"replace b = 1 in 6"})), "cells rows 3-3 cols 2-2");
    EXPECT_EQ(order(after({"replace b = 1 in 5"})), "none");
    EXPECT_EQ(order(after({"replace b = 1 in 3/8"})), "cells rows 2-4 cols 2-2");
    grid_refresh_cells(g);
    EXPECT_EQ(g->filter_stale, 1);
    g->live_filter = 1;
    EXPECT_EQ(order(after({"replace b = 2 in 6"})), "rows");
}

TEST_F(DeRefresh, OneObservationOfTenMillionRepaintsOneRow)
{
    data({"set obs 10000000", "generate byte x = 0", "generate byte y = 0"});
    open();
    ASSERT_EQ(g->rows_shown, 10000000);
    const de_repaint p = after({"replace y = 1 in 5000000"});
    EXPECT_EQ(order(p), "cells rows 5000000-5000000 cols 2-2");
    // Out of view it paints nothing; scrolled to it, one cell's pixels.
    gui_rect r;
    EXPECT_FALSE(de_repaint_rect(g, p, &r));
    g->top_row = 4999995;
    grid_layout(g);
    ASSERT_TRUE(de_repaint_rect(g, p, &r));
    EXPECT_EQ(r.top, grid_row_top(g, 6));
    EXPECT_EQ(r.bottom - r.top, g->row_pitch + 1);
    EXPECT_EQ(r.left, grid_col_left(g, 2));
    EXPECT_EQ(r.right, grid_col_right(g, 2) + 1);
    // A whole variable: its column from the first visible row down.
    const de_repaint col = after({"replace x = 1"});
    EXPECT_EQ(order(col), "cells rows 0-0 cols 1-1");
    ASSERT_TRUE(de_repaint_rect(g, col, &r));
    EXPECT_EQ(r.top, grid_row_top(g, 1));
    EXPECT_EQ(r.bottom, g->client_h);
    EXPECT_EQ(r.left, grid_col_left(g, 1));
    EXPECT_EQ(r.right, grid_col_right(g, 1) + 1);
}

TEST_F(DeRefresh, NoticesWithoutRangeAndAStoppedRule)
{
    data({"set obs 3", "generate a = 1"});
    open();
    // Changed cells without a range stand for every cell.
    chg_detail none{};
    de_refresh_hear(&rule, CHG_CELLS, &none);
    de_refresh_hear(&rule, CHG_CELLS, nullptr);
    EXPECT_EQ(wakes, 1);  // woken once until asked
    EXPECT_EQ(order(de_refresh_take(&rule, g)), "grid");
    // A stopped rule hears nothing more.
    de_refresh_stop(&rule);
    EXPECT_EQ(order(after({"replace a = 2 in 1"})), "none");
    EXPECT_EQ(wakes, 1);
}

}  // namespace
