// The graph windows' refresh rule: the registry's notices against what the
// windows are told, and which window repaints for an order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/graph/graph_refresh.h"

namespace {

class GraphChanges : public ::testing::Test {
protected:
    void SetUp() override { chg_reset(); }
    void TearDown() override
    {
        gw_refresh_stop(&rule);
        chg_reset();
    }
    static void apply(void* c, const gw_refresh_order* o)
    {
        static_cast<GraphChanges*>(c)->told.push_back(std::string(o->redrawn ? "redrawn " : "sync ") +
                                                       (o->name[0] ? o->name : "*"));
    }
    std::string flush()
    {
        told.clear();
        chg_flush();
        std::string s;
        for (const std::string& t : told) s += (s.empty() ? "" : "; ") + t;
        return s;
    }
    gw_refresh rule{};
    std::vector<std::string> told;
};

TEST_F(GraphChanges, NoticesTellTheWindowsWhichGraphToRepaint)
{
    ASSERT_EQ(gw_refresh_watch(&rule, apply, this), 0);
    chg_mark_name(CHG_GRAPH_REDRAWN, "Graph");
    EXPECT_EQ(flush(), "redrawn Graph");
    chg_mark_name(CHG_GRAPH_OPENED, "g2");
    EXPECT_EQ(flush(), "redrawn g2");
    chg_mark_name(CHG_GRAPH_CLOSED, "g2");
    EXPECT_EQ(flush(), "sync *");
    // Two graphs redrawn in one command: every graph.
    chg_mark_name(CHG_GRAPH_REDRAWN, "a");
    chg_mark_name(CHG_GRAPH_REDRAWN, "b");
    EXPECT_EQ(flush(), "redrawn *");
    // Redrawn then renamed: the redraw's notice carries the old name.
    chg_mark_name(CHG_GRAPH_REDRAWN, "old");
    chg_mark_name(CHG_GRAPH_RENAMED, "new");
    EXPECT_EQ(flush(), "sync *; redrawn *");
    chg_mark_name(CHG_GRAPH_REDRAWN, "new");
    EXPECT_EQ(flush(), "redrawn new");

    gw_refresh_order o{};
    EXPECT_FALSE(gw_refresh_repaints(o, "a"));
    o.redrawn = true;
    EXPECT_TRUE(gw_refresh_repaints(o, "a"));
    EXPECT_TRUE(gw_refresh_repaints(o, nullptr));
    snprintf(o.name, sizeof o.name, "a");
    EXPECT_TRUE(gw_refresh_repaints(o, "a"));
    EXPECT_FALSE(gw_refresh_repaints(o, "b"));
    EXPECT_FALSE(gw_refresh_repaints(o, nullptr));
}

}  // namespace
