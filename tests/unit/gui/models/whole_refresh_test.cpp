// The refresh rules of the Snapshots pane and the SEM diagram view, whose
// notices name nothing finer than the whole window: each hears its kind,
// once per notice, and nothing else or after it stopped.
#include <gtest/gtest.h>

#include "gui/models/dataeditor/de_snapshots.h"
#include "gui/models/sem/sem_refresh.h"
#include "kernel/base/changes.h"

namespace {

class WholeWindowChanges : public ::testing::Test {
protected:
    void SetUp() override { chg_reset(); }
    void TearDown() override { chg_reset(); }
    static void count(void* c) { ++*static_cast<int*>(c); }
};

TEST_F(WholeWindowChanges, EachRuleHearsItsKindOnly)
{
    int snaps = 0, sem = 0;
    gui_notice_watch s{}, d{};
    ASSERT_EQ(de_snapshots_watch(&s, count, &snaps), 0);
    ASSERT_EQ(sem_refresh_watch(&d, count, &sem), 0);
    const struct {
        int kind;
        int snaps, sem;
    } cases[] = {
        {CHG_SNAPSHOTS, 1, 0},
        {CHG_GRAPH_REDRAWN, 0, 1},
        {CHG_GRAPH_OPENED, 0, 0},
        {CHG_CELLS, 0, 0},
    };
    for (const auto& c : cases) {
        snaps = sem = 0;
        chg_mark(c.kind);
        chg_mark(c.kind);  // two marks, one notice
        chg_flush();
        EXPECT_EQ(snaps, c.snaps) << c.kind;
        EXPECT_EQ(sem, c.sem) << c.kind;
    }
    gui_notice_watch_stop(&s);
    gui_notice_watch_stop(&d);
    snaps = sem = 0;
    chg_mark(CHG_SNAPSHOTS);
    chg_mark(CHG_GRAPH_REDRAWN);
    chg_flush();
    EXPECT_EQ(snaps + sem, 0);
}

}  // namespace
