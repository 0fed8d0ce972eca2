// The change notices: who hears what after each data command run through
// the interpreter, one notice per command, nothing kept while nobody listens,
// and subscriptions changed during a delivery.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/changes.h"
#include "kernel/interp/exec.h"
#include "tests/unit/support/changes_fixture.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

class ChangesTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        chg_reset();
    }
    void TearDown() override
    {
        chg_reset();
        DataCmdTest::TearDown();
    }

    // x = 1..5 (double) and s = "a" (str5), five observations.
    void make_data()
    {
        ASSERT_EQ(run_line("set obs 5"), 0);
        ASSERT_EQ(run_line("generate double x = _n"), 0);
        ASSERT_EQ(run_line("generate str5 s = \"a\""), 0);
        take();
    }

    // A file name under the test area, unique to this process.
    static std::string tmp_file(const char* tail)
    {
        const char* t = getenv("ORVEX_TEST_TMP");
        std::string root = t && *t ? t : "/tmp";
        return root + "/changes_" + std::to_string((long)getpid()) + "_" + tail;
    }
};

// One case of the table: a command line and what a listener hears after it.
struct Heard {
    const char* line;     // the command run on the data of make_data
    uint32_t kinds;       // kinds heard
    int kind;             // the kind whose ranges are checked (-1 none)
    int v0, v1;           // its variable range
    int64_t o0, o1;       // its observation range
    const char* name;     // its name (null: not checked)
};

TEST_F(ChangesTest, EachDataCommandTellsWhatItChanged)
{
    const Heard cases[] = {
        {"generate y = x + 1", chg_bits({CHG_VARS_ADDED, CHG_CELLS}), CHG_VARS_ADDED, 3, 3, 0, 0,
         nullptr},
        {"replace x = 0 in 2/3", chg_bits({CHG_CELLS}), CHG_CELLS, 1, 1, 2, 3, nullptr},
        // No value changes: nothing to tell.
        {"replace x = x", 0, -1, 0, 0, 0, 0, nullptr},
        {"replace s = \"b\" if x > 3", chg_bits({CHG_CELLS}), CHG_CELLS, 2, 2, 1, 5, nullptr},
        {"drop x", chg_bits({CHG_VARS_DROPPED}), CHG_VARS_DROPPED, 1, 1, 0, 0, nullptr},
        {"drop in 4/5", chg_bits({CHG_OBS_DROPPED}), CHG_OBS_DROPPED, 0, 0, 4, 5, nullptr},
        {"keep if x < 3", chg_bits({CHG_OBS_DROPPED}), CHG_OBS_DROPPED, 0, 0, 3, 5, nullptr},
        {"set obs 8", chg_bits({CHG_OBS_ADDED, CHG_SETTINGS}), CHG_OBS_ADDED, 0, 0, 6, 8, nullptr},
        {"_rename x z", chg_bits({CHG_VAR_RENAMED}), CHG_VAR_RENAMED, 1, 1, 0, 0, "z"},
        {"_label variable s \"a text\"", chg_bits({CHG_VAR_LABEL}), CHG_VAR_LABEL, 2, 2, 0, 0,
         nullptr},
        {"_recast float x", chg_bits({CHG_VAR_TYPE}), CHG_VAR_TYPE, 1, 1, 0, 0, nullptr},
        {"compress", chg_bits({CHG_VAR_TYPE}), CHG_VAR_TYPE, 1, 2, 0, 0, nullptr},
        {"format x %9.2f", chg_bits({CHG_VAR_FORMAT}), CHG_VAR_FORMAT, 1, 1, 0, 0, nullptr},
        {"_order s", chg_bits({CHG_VARS_ORDER}), CHG_VARS_ORDER, 1, 2, 0, 0, nullptr},
        {"sort s x", chg_bits({CHG_SORT}), CHG_SORT, 0, 0, 1, 5, nullptr},
        {"_label define yn 1 yes", chg_bits({CHG_VALUE_LABELS}), CHG_VALUE_LABELS, 0, 0, 0, 0,
         "yn"},
        {"_label data \"the data\"", chg_bits({CHG_DATA_LABEL}), -1, 0, 0, 0, 0, nullptr},
        {"char x[unit] kg", chg_bits({CHG_NOTES_CHARS}), CHG_NOTES_CHARS, 0, 0, 0, 0, "x"},
        {"clear", chg_bits({CHG_DATA_CLEARED}), -1, 0, 0, 0, 0, nullptr},
        {"summarize x", chg_bits({CHG_R_RESULTS}), -1, 0, 0, 0, 0, nullptr},
        {"ereturn clear", chg_bits({CHG_E_RESULTS}), -1, 0, 0, 0, 0, nullptr},
        {"set varabbrev off", chg_bits({CHG_SETTINGS}), CHG_SETTINGS, 0, 0, 0, 0, "varabbrev"},
        {"cd .", chg_bits({CHG_WORKDIR}), -1, 0, 0, 0, 0, nullptr},
        // Reading and listing change nothing; a failed command that changed
        // nothing tells nothing.
        {"list", 0, -1, 0, 0, 0, 0, nullptr},
        {"_describe", chg_bits({CHG_R_RESULTS}), -1, 0, 0, 0, 0, nullptr},
        {"capture generate x = 1", 0, -1, 0, 0, 0, 0, nullptr},
        {"capture drop nosuch", 0, -1, 0, 0, 0, 0, nullptr},
    };
    for (const Heard& c : cases) {
        ASSERT_EQ(run_line("clear"), 0);
        make_data();
        ChangeLog log;
        const int rc = run_line(c.line);
        const std::string said = out();
        if (strncmp(c.line, "capture", 7) != 0) EXPECT_EQ(rc, 0) << c.line << ": " << said;
        EXPECT_EQ(chg_names(log.kinds), chg_names(c.kinds)) << c.line;
        if (c.kind < 0) continue;
        // Each kind is told once, its marks coalesced.
        EXPECT_EQ(log.count[c.kind], 1) << c.line;
        const chg_detail& d = log.last[c.kind];
        EXPECT_EQ(d.var_first, c.v0) << c.line;
        EXPECT_EQ(d.var_last, c.v1) << c.line;
        EXPECT_EQ(d.obs_first, c.o0) << c.line;
        EXPECT_EQ(d.obs_last, c.o1) << c.line;
        if (c.name) EXPECT_STREQ(d.name, c.name) << c.line;
    }
}

TEST_F(ChangesTest, UseAndSaveTellTheLoadOnly)
{
    make_data();
    const std::string path = tmp_file("use.dta");
    ChangeLog log;
    ASSERT_EQ(run_line("save \"" + path + "\", replace"), 0);
    take();
    // Saving changes no data (the window title follows through its own flag).
    EXPECT_EQ(chg_names(log.kinds), chg_names(0));
    log.forget();
    ASSERT_EQ(run_line("use \"" + path + "\", clear"), 0);
    take();
    EXPECT_EQ(chg_names(log.kinds), chg_names(chg_bits({CHG_DATA_LOADED})));
    EXPECT_EQ(log.count[CHG_DATA_LOADED], 1);
    remove(path.c_str());
}

TEST_F(ChangesTest, AReplaceOfManyCellsIsOneNoticeWithItsRange)
{
    const int64_t n = 200000;
    ASSERT_EQ(run_line("set obs " + std::to_string(n)), 0);
    ASSERT_EQ(run_line("generate double x = _n"), 0);
    ChangeLog log;
    ASSERT_EQ(run_line("replace x = 2*x + 1"), 0);
    EXPECT_EQ(log.kinds, chg_bits({CHG_CELLS}));
    EXPECT_EQ(log.count[CHG_CELLS], 1);
    const chg_detail& d = log.last[CHG_CELLS];
    EXPECT_EQ(d.marks, 1);  // marked once for the range, not once per cell
    EXPECT_EQ(d.var_first, 1);
    EXPECT_EQ(d.var_last, 1);
    EXPECT_EQ(d.obs_first, 1);
    EXPECT_EQ(d.obs_last, n);
    take();
}

TEST_F(ChangesTest, ADoFileIsOneNoticeWhenItEnds)
{
    make_data();
    const std::string path = tmp_file("lines.do");
    {
        std::ofstream f(path);
        f << "replace x = 10 in 1\nreplace x = 20 in 4\ndrop in 5\nreplace s = \"q\" in 2\n";
    }
    ChangeLog log;
    ASSERT_EQ(run_line("do \"" + path + "\""), 0);
    take();
    EXPECT_EQ(chg_names(log.kinds), chg_names(chg_bits({CHG_CELLS, CHG_OBS_DROPPED})));
    EXPECT_EQ(log.count[CHG_CELLS], 1);
    const chg_detail& d = log.last[CHG_CELLS];
    EXPECT_EQ(d.marks, 3);
    EXPECT_EQ(d.var_first, 1);
    EXPECT_EQ(d.var_last, 2);
    EXPECT_EQ(d.obs_first, 1);
    EXPECT_EQ(d.obs_last, 4);
    remove(path.c_str());
}

TEST_F(ChangesTest, NothingIsKeptWhileNobodyListens)
{
    make_data();
    ASSERT_EQ(chg_listeners, 0);
    ASSERT_EQ(run_line("replace x = x + 1"), 0);
    ASSERT_EQ(run_line("generate z = 1"), 0);
    // A listener that comes later does not hear of those changes.
    ChangeLog log;
    chg_flush();
    EXPECT_EQ(log.kinds, 0u);
}

TEST_F(ChangesTest, KindsMaskAndUnsubscribing)
{
    make_data();
    ChangeLog cells(chg_bits({CHG_CELLS}));
    ChangeLog all;
    ASSERT_EQ(run_line("generate y = 2"), 0);
    EXPECT_EQ(cells.kinds, chg_bits({CHG_CELLS}));
    EXPECT_EQ(all.kinds, chg_bits({CHG_VARS_ADDED, CHG_CELLS}));

    cells.forget();
    all.forget();
    EXPECT_EQ(chg_unsubscribe(cells.handle), 0);
    EXPECT_EQ(chg_unsubscribe(cells.handle), RC_NOT_FOUND);
    ASSERT_EQ(run_line("replace y = 3"), 0);
    EXPECT_EQ(cells.kinds, 0u);
    EXPECT_EQ(all.kinds, chg_bits({CHG_CELLS}));
    cells.handle = 0;
}

// Listeners that change the subscriptions while they are told.
struct Juggler {
    int calls = 0;            // times called
    int own = 0;              // its own handle
    int victim = 0;           // a handle it ends when first called
    ChangeLog* late = nullptr;  // subscribed when first called (owned by the test)
    static void hear(void* context, int kind, const chg_detail*)
    {
        Juggler* j = (Juggler*)context;
        j->calls++;
        if (j->calls > 1) return;
        chg_unsubscribe(j->own);
        if (j->victim) chg_unsubscribe(j->victim);
        if (j->late) j->late->handle = chg_subscribe(&ChangeLog::hear, j->late, CHG_ALL);
        // A mark made while told waits for the next flush.
        chg_mark(kind == CHG_REVIEW ? CHG_WORKDIR : CHG_REVIEW);
        chg_flush();  // asked for during a delivery: does nothing
    }
};

TEST_F(ChangesTest, SubscribingAndUnsubscribingDuringADeliveryIsSafe)
{
    // In table order: a juggler that ends itself and the victim, the victim,
    // and a juggler that ends itself and subscribes the late listener.
    Juggler first, second;
    first.own = chg_subscribe(&Juggler::hear, &first, CHG_ALL);
    ChangeLog victim;
    second.own = chg_subscribe(&Juggler::hear, &second, CHG_ALL);
    ChangeLog late;
    chg_unsubscribe(late.handle);
    first.victim = victim.handle;
    second.late = &late;

    chg_mark(CHG_SORT);
    chg_mark(CHG_CELLS);
    chg_flush();
    // Each juggler was told once and then left; the victim was ended before
    // its turn; the late listener heard nothing of this delivery.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(victim.kinds, 0u);
    EXPECT_EQ(late.kinds, 0u);
    // The mark made while told is delivered by the next flush.
    chg_flush();
    EXPECT_EQ(late.kinds, chg_bits({CHG_REVIEW}));
    EXPECT_EQ(first.calls + second.calls, 2);
    victim.handle = 0;
}

TEST_F(ChangesTest, GraphWindowsAndTheReviewListAreTold)
{
    const uint8_t graphics = g_set.graphics;
    g_set.graphics = 1;
    ChangeLog log;
    graph_device_context* c = gr_context_new(2);
    ASSERT_NE(c, nullptr);
    snprintf(c->name, sizeof c->name, "g1");
    gr_window_setup(c, true);
    log.heard();
    EXPECT_EQ(log.kinds, chg_bits({CHG_GRAPH_OPENED, CHG_GRAPH_REDRAWN}));
    EXPECT_STREQ(log.last[CHG_GRAPH_OPENED].name, "g1");
    log.forget();
    gr_rename_graph("g1", "g2");
    EXPECT_EQ(log.heard(), chg_bits({CHG_GRAPH_RENAMED}));
    EXPECT_STREQ(log.last[CHG_GRAPH_RENAMED].name, "g2");
    log.forget();
    gr_close_graph("g2");
    EXPECT_EQ(log.heard(), chg_bits({CHG_GRAPH_CLOSED}));
    EXPECT_STREQ(log.last[CHG_GRAPH_CLOSED].name, "g2");
    g_set.graphics = graphics;

    log.forget();
    kern_review_add("summarize x");
    EXPECT_EQ(log.heard(), chg_bits({CHG_REVIEW}));
}

}  // namespace
