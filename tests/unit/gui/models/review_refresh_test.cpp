// The Review pane's refresh rule: the review and settings notices against
// what it tells the pane, through its own subscription and one by one.
#include <gtest/gtest.h>

#include <string>

#include "gui/models/panes/review_refresh.h"
#include "kernel/system/settings/settings.h"

namespace {

struct Told {
    std::string log;
    static void added(void* c, int n) { static_cast<Told*>(c)->log += "added " + std::to_string(n) + ";"; }
    static void limit(void* c, int n) { static_cast<Told*>(c)->log += "limit " + std::to_string(n) + ";"; }
};

class ReviewChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        chg_reset();
        saved = g_set.reventries;
    }
    void TearDown() override
    {
        rv_refresh_stop(&rule);
        g_set.reventries = saved;
        chg_reset();
    }
    rv_refresh rule{};
    Told told;
    int saved = 0;
};

TEST_F(ReviewChanges, CommandsAddedAndTheLimitReachThePane)
{
    ASSERT_EQ(rv_refresh_watch(&rule, Told::added, Told::limit, &told), 0);
    g_set.reventries = 300;
    // Three marks of one command coalesce into one notice of three.
    chg_mark(CHG_REVIEW);
    chg_mark(CHG_REVIEW);
    chg_mark(CHG_REVIEW);
    chg_mark_name(CHG_SETTINGS, "reventries");
    chg_flush();
    EXPECT_EQ(told.log, "added 3;limit 300;");
    const struct {
        int kind;
        const char* name;
        const char* expect;
    } cases[] = {
        {CHG_SETTINGS, "linesize", ""},      // another setting: nothing
        {CHG_SETTINGS, "", "limit 300;"},    // settings not named: the limit again
        {CHG_VARS_ADDED, "", ""},            // not subscribed
    };
    for (const auto& c : cases) {
        told.log.clear();
        chg_mark_name(c.kind, c.name);
        chg_flush();
        EXPECT_EQ(told.log, c.expect) << c.kind << " " << c.name;
    }
    // No limit without a positive setting; a notice without marks adds nothing.
    told.log.clear();
    g_set.reventries = 0;
    chg_detail d{};
    rv_refresh_hear(&rule, CHG_SETTINGS, &d);
    rv_refresh_hear(&rule, CHG_REVIEW, &d);
    EXPECT_EQ(told.log, "");
    // A stopped rule hears nothing.
    rv_refresh_stop(&rule);
    chg_mark(CHG_REVIEW);
    chg_flush();
    EXPECT_EQ(told.log, "");
}

}  // namespace
