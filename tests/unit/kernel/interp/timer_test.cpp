// The timer command on a clock the test sets, elapsed times, and the window
// title and recent-files list kept on the interpreter's side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/base/missing.h"
#include "kernel/interp/timer.h"
#include "kernel/interp/wintitle.h"
#include "gui/console/console.h"
#include "platform/prefs.h"
#include "tests/unit/support/futil_fixture.h"
#include "kernel/interp/interp_hooks.h"

namespace {

// Drives the timer and window-title code from a clock the tests move by hand. Both hooks read this
// variable, so elapsed time changes when a test assigns it, and expected seconds can be worked out
// exactly. The timer tests run command text and then read the global timer state. The title tests
// build on the same fixture: they name a dataset, ask for a sync and compare the title and
// recent-files state. That state is process-wide, so the fixtures reset it before each test.
int64_t g_fake_ms = 0;
int64_t fake_clock() { return g_fake_ms; }

}  // namespace

class TimerTest : public FutilTest {
protected:
    void SetUp() override
    {
        FutilTest::SetUp();
        g_fake_ms = 1000;
        g_interp_hooks.cmd_timer_clock = fake_clock;
        g_interp_hooks.gui_title_clock = fake_clock;
        // The timers live in one global, so each test starts from zeroed slots, not from those the
        // test before it left.
        g_timer = cmd_timer_state{{}, 1};
    }
    void TearDown() override
    {
        // The hooks are process-wide too; clearing them keeps later tests from reading the fake
        // clock.
        g_interp_hooks.cmd_timer_clock = nullptr;
        g_interp_hooks.gui_title_clock = nullptr;
        FutilTest::TearDown();
    }
    double secs(int n)
    {
        double s = 0, c = 0;
        cmd_timer_value(n, &s, &c);
        return s;
    }
    double count(int n)
    {
        double s = 0, c = 0;
        cmd_timer_value(n, &s, &c);
        return c;
    }
};

TEST_F(TimerTest, OnOffAccumulateAndCountStarts)
{
    // The first start at 1000 is the one that counts: the second at 2000 neither restarts the
    // period nor adds to the count. Stopping at 3500 gives 3500 - 1000 = 2.5 s, and the second
    // stop at 9000 adds nothing.
    EXPECT_EQ(run(cmd_timer, "on 1"), 0);
    g_fake_ms = 2000;
    EXPECT_EQ(run(cmd_timer, "on 1"), 0);  // already running: not a second start
    g_fake_ms = 3500;
    EXPECT_EQ(run(cmd_timer, "off 1"), 0);
    g_fake_ms = 9000;
    EXPECT_EQ(run(cmd_timer, "off 1"), 0);  // stopped: nothing changes
    EXPECT_DOUBLE_EQ(secs(1), 2.5);
    EXPECT_EQ(count(1), 1);

    // The second period runs from 9000 to 9250 and adds 0.25 s, but only once the timer is
    // stopped.
    EXPECT_EQ(run(cmd_timer, "on 1"), 0);
    g_fake_ms = 9250;
    // A running timer reports only what earlier periods accumulated.
    EXPECT_DOUBLE_EQ(secs(1), 2.5);
    EXPECT_EQ(run(cmd_timer, "off 1"), 0);
    EXPECT_DOUBLE_EQ(secs(1), 2.75);
    EXPECT_EQ(count(1), 2);

    // The count carries into its high word.
    g_timer.t[4].count_lo = 0xFFFFFFFFu;
    cmd_timer_on(5);
    EXPECT_EQ(count(5), 4294967296.0);
    double s = 0, c = 0;
    // 101 is past the last timer: both outputs are set to missing, replacing the zeros they start
    // with.
    cmd_timer_value(101, &s, &c);
    EXPECT_EQ(s, MISSING_DOT);
    EXPECT_EQ(c, MISSING_DOT);
    cmd_timer_on(0);  // outside 1 .. 100: ignored
}

TEST_F(TimerTest, ListShowsStartedTimersAndSetsTheirResults)
{
    // Timer 3 runs from 1000 to 2234 and from 2234 to 3000, 1.234 + 0.766 = 2 s in two starts, so
    // the last column, seconds per start, is 1. Timer 100 is left running: its start is counted
    // but its time is still 0.
    run(cmd_timer, "on 3");
    g_fake_ms = 2234;
    run(cmd_timer, "off 3");
    run(cmd_timer, "on 3");
    g_fake_ms = 3000;
    run(cmd_timer, "off 3");
    run(cmd_timer, "on 100");
    res_set_r_scalar(9, "t2", RES_VISIBLE);  // a stale result of a timer never started
    EXPECT_EQ(run(cmd_timer, "list"), 0);
    EXPECT_EQ(text(), "   3:      2.00 /        2 =       1.0000|"
                      " 100:      0.00 /        1 =       0.0000");
    EXPECT_EQ(rnum("t3"), 2.0);
    EXPECT_EQ(rnum("nt3"), 2);
    EXPECT_EQ(rnum("nt100"), 1);
    // The planted 9 is gone: t2 reads -1, just like t1, which was never set here.
    EXPECT_EQ(rnum("t2"), -1);
    EXPECT_EQ(rnum("t1"), -1);
    // With a number, list prints that timer alone, although timer 3 has results as well.
    EXPECT_EQ(run(cmd_timer, "list 100"), 0);
    EXPECT_EQ(text(), " 100:      0.00 /        1 =       0.0000");
}

TEST_F(TimerTest, ClearAndRefusals)
{
    // Timer 1 is stopped and timer 2 left running, so clearing 1 shows that its neighbour keeps
    // its start.
    run(cmd_timer, "on 1");
    run(cmd_timer, "on 2");
    g_fake_ms = 2000;
    run(cmd_timer, "off 1");
    EXPECT_EQ(run(cmd_timer, "clear 1"), 0);
    EXPECT_EQ(count(1), 0);
    EXPECT_EQ(count(2), 1);

    // Refused are numbers outside 1 to 100, a fraction, a word, a missing or second number, an
    // upper-case subcommand and the too short "o". They share one code and one message.
    const char* bad[] = {"clear 101", "o 1", "on", "off", "on 1 2", "on x", "on 0", "on 1.5",
                         "bogus 1", "", "ON 1", "list -1"};
    for (const char* b : bad) {
        EXPECT_EQ(run(cmd_timer, b), 198) << b;
        EXPECT_EQ(text(), "invalid syntax") << b;
    }
    // Timer 2 is slot 1. It still runs with its single start, so none of the refused lines touched
    // it.
    EXPECT_EQ(count(2), 1);
    EXPECT_TRUE(g_timer.t[1].running);

    // Without a number, clear resets every timer, even a running one, and list then has nothing to
    // print.
    EXPECT_EQ(run(cmd_timer, "clear"), 0);
    EXPECT_EQ(count(2), 0);
    EXPECT_FALSE(g_timer.t[1].running);
    EXPECT_EQ(run(cmd_timer, "list"), 0);
    EXPECT_EQ(text(), "");
}

TEST_F(TimerTest, FirstOperationStartsFromClearedTimers)
{
    // Stale values are planted while the flag is up. The first operation, here a mere read, must
    // zero the slots before it answers and then lower the flag.
    g_timer.t[0].seconds = 99;
    g_timer.t[0].count_lo = 5;
    g_timer.not_cleared = 1;
    EXPECT_EQ(count(1), 0);
    EXPECT_EQ(secs(1), 0);
    EXPECT_EQ(g_timer.not_cleared, 0);
}

// Elapsed time is the first argument's start minus the second's, rounded to hundredths before it
// is split. 1235 ms is 123.5 hundredths, rounded to 124, so 1 s and 24. 995 ms rounds to 100
// hundredths and carries into the seconds, giving 1 and 0, while 994 stays at 99. Seconds are not
// split into minutes: 60999 ms gives 61.
TEST(KernElapsed, SecondsAndHundredthsRoundHalfUp)
{
    struct row {
        int64_t ms;
        int secs, hund;
    } rows[] = {{0, 0, 0}, {1234, 1, 23}, {1235, 1, 24}, {994, 0, 99}, {995, 1, 0}, {60999, 61, 0}};
    for (const row& r : rows) {
        kern_timing a{}, b{};
        b.start_ms = 500;
        a.start_ms = 500 + r.ms;
        int s = -1, h = -1;
        kern_elapsed(&a, &b, &s, &h);
        EXPECT_EQ(s, r.secs) << r.ms;
        EXPECT_EQ(h, r.hund) << r.ms;
    }
}

class TitleTest : public TimerTest {
protected:
    void SetUp() override
    {
        TimerTest::SetUp();
        saved_batch_ = gui_batch_mode;
        // Batch mode leaves the Properties name untouched, so it has to be off for the tests that
        // compare that name.
        gui_batch_mode = 0;
        g_title = gui_title_state{};
        g_recent = gui_recent_state{};
        gui_props_dataset_name[0] = '\0';
        g_key_wait.title_reset = 0;
    }
    void TearDown() override
    {
        gui_batch_mode = saved_batch_;
        ds_title_name[0] = '\0';
        ds_title_changed = 0;
        TimerTest::TearDown();
    }
    // Plays the part of the dataset code: it stores the name and raises the flag that
    // gui_sync_title lowers once it has dealt with the change.
    void name_dataset(const char* name)
    {
        snprintf(ds_title_name, sizeof ds_title_name, "%s", name);
        ds_title_changed = 1;
    }
    int saved_batch_ = 0;
};

TEST_F(TitleTest, TitleFollowsTheDatasetNameAtMostEveryFiveSeconds)
{
    name_dataset("/data/a.dta");
    gui_sync_title(1);
    EXPECT_STREQ(g_title.shown, "/data/a.dta");
    EXPECT_STREQ(gui_props_dataset_name, "/data/a.dta");
    EXPECT_EQ(ds_title_changed, 0);

    // Two changes within five seconds: the unforced update waits, the forced one shows the last.
    g_fake_ms += 1000;
    name_dataset("/data/b.dta");
    // The last update was at 1000 and the clock is at 2000, so this unforced call leaves the flag
    // up. The name b.dta is never shown: c.dta replaces it while the change is still pending.
    gui_sync_title(0);
    EXPECT_STREQ(g_title.shown, "/data/a.dta");
    name_dataset("/data/c.dta");
    gui_sync_title(0);
    EXPECT_STREQ(g_title.shown, "/data/a.dta");
    EXPECT_EQ(ds_title_changed, 1);
    gui_sync_title(1);
    EXPECT_STREQ(g_title.shown, "/data/c.dta");

    // The interval counts from the forced update just above. Exactly TITLE_UPDATE_MS is enough, so
    // the bound is inclusive.
    g_fake_ms += TITLE_UPDATE_MS;
    name_dataset("/data/d.dta");
    gui_sync_title(0);
    EXPECT_STREQ(g_title.shown, "/data/d.dta");

    // No dataset: the bare title and an empty Properties name.
    name_dataset("");
    gui_sync_title(1);
    EXPECT_STREQ(g_title.shown, "");
    EXPECT_STREQ(gui_props_dataset_name, "");

    // The name already shown: the flag is cleared and nothing else happens.
    const int64_t last = g_title.last_update_ms;
    g_fake_ms += 100;
    name_dataset("");
    gui_sync_title(1);
    EXPECT_EQ(ds_title_changed, 0);
    EXPECT_EQ(g_title.last_update_ms, last);
}

// A wait that shows its text in the title bar (notify, the attention wait)
// puts the base title back when it ends; the next prompt shows the dataset's
// name again.
TEST_F(TitleTest, TheNameComesBackAtThePromptAfterAWaitInTheTitleBar)
{
    // Static, so the lambdas below can reach it without a capture; cleared because it would keep
    // its entries if the test ran again in this process.
    static std::vector<std::string> titles;
    titles.clear();
    gui_frontend fe{};
    fe.wait_key = [](const char* text) {
        titles.push_back(text);
        return (int)'x';
    };
    fe.set_main_title = [](const char* name) { titles.push_back(name ? name : "<base>"); };
    const gui_frontend* before = g_gui_frontend;
    gui_frontend_install(&fe);
    name_dataset("/data/a.dta");
    gui_sync_title(1);
    // The wait records its text and then a null name, kept as <base>. No dataset change follows,
    // yet the next sync must send the name again, and the one after it must send nothing.
    EXPECT_EQ(gui_wait_key_in_title("Orvex needs attention"), 'x');
    gui_sync_title(1);
    gui_sync_title(1);  // once is enough
    // Without a dataset the base title stays.
    name_dataset("");
    gui_sync_title(1);
    EXPECT_EQ(gui_wait_key_in_title("again"), 'x');
    // Adds no entry: with no dataset, the base title left by the wait is already right.
    gui_sync_title(1);
    gui_frontend_install(before);
    EXPECT_EQ(titles, (std::vector<std::string>{"/data/a.dta", "Orvex needs attention", "<base>", "/data/a.dta",
                                                 "<base>", "again", "<base>"}));
}

TEST_F(TitleTest, BatchModeLeavesThePropertiesNameAlone)
{
    snprintf(gui_props_dataset_name, sizeof gui_props_dataset_name, "before");
    gui_batch_mode = 1;
    name_dataset("/data/a.dta");
    gui_sync_title(1);
    EXPECT_STREQ(g_title.shown, "/data/a.dta");
    EXPECT_STREQ(gui_props_dataset_name, "before");
}

TEST_F(TitleTest, RecentFileNamesAreNormalised)
{
    // Quotes are stripped, even a lone closing one. Absolute paths and web addresses pass
    // unchanged, and a relative name is put under the test's folder.
    struct row {
        const char* in;
        std::string out;
    } rows[] = {
        {"\"/d/a b.dta\"", "/d/a b.dta"},
        {"/d/x.dta\"", "/d/x.dta"},
        {"http://example.com/a/b.dta", "http://example.com/a/b.dta"},
        {"rel.dta", dir_ + "/rel.dta"},
        {"\"rel.dta\"", dir_ + "/rel.dta"},
    };
    for (const row& r : rows) {
        char out[RECENT_NAME_BYTES];
        gui_recent_file_name(r.in, out);
        EXPECT_EQ(std::string(out), r.out) << r.in;
    }
    // The Properties name goes through the same clean-up as the recent-files list.
    name_dataset("\"q.dta\"");
    gui_sync_title(1);
    EXPECT_EQ(std::string(gui_props_dataset_name), dir_ + "/q.dta");
}

TEST_F(TitleTest, RecentListTakesFilesByLevelMostRecentFirst)
{
    EXPECT_EQ(gui_recent_file_add(-2, "/d/never.dta"), -2);
    EXPECT_EQ(g_recent.count, 0);
    gui_recent_file_add(0, "/d/a.dta");
    gui_recent_file_add(-1, "/d/b.dta");
    const int depth = g_frame_depth;
    // The depth is raised by hand, as if a program were running: level 0 is now refused and level
    // 1 is taken.
    g_frame_depth = 1;
    gui_recent_file_add(0, "/d/deep.dta");  // from below the caller's level
    gui_recent_file_add(1, "/d/c.dta");
    g_frame_depth = depth;
    // A name already in the list is moved, not added twice, so the count stays at 3.
    gui_recent_file_add(0, "/d/a.dta");  // again: moves to the front
    ASSERT_EQ(g_recent.count, 3);
    EXPECT_STREQ(g_recent.names[0], "/d/a.dta");
    EXPECT_STREQ(g_recent.names[1], "/d/c.dta");
    EXPECT_STREQ(g_recent.names[2], "/d/b.dta");
    // A temporary copy (a downloaded file's) is never offered; a folder
    // ending in .tmp does not make its files temporary.
    gui_recent_file_add(-1, "/d/copy.TMP");
    gui_recent_file_add(-1, "/d/copy.tmp");
    EXPECT_EQ(g_recent.count, 3);
    EXPECT_STREQ(g_recent.names[0], "/d/a.dta");
    gui_recent_file_add(-1, "/d/x.tmp/kept.dta");
    EXPECT_EQ(g_recent.count, 4);
    EXPECT_STREQ(g_recent.names[0], "/d/x.tmp/kept.dta");

    for (int i = 0; i < 30; i++) gui_recent_file_add(-1, ("/d/f" + std::to_string(i)).c_str());
    EXPECT_EQ(g_recent.count, RECENT_FILES_MAX);
    EXPECT_STREQ(g_recent.names[0], "/d/f29");
    // f29 is first and f10 last, so the list holds 20 names and the older ones have dropped off
    // the end.
    EXPECT_STREQ(g_recent.names[RECENT_FILES_MAX - 1], "/d/f10");
}

TEST_F(TitleTest, WindowMenuCommandAndPreferences)
{
    EXPECT_EQ(run([](int) { return wmenu_add_recentfiles(); }, "\"my file.dta\", rlevel(0)"), 0);
    ASSERT_EQ(g_recent.count, 1);
    EXPECT_EQ(std::string(g_recent.names[0]), dir_ + "/my file.dta");
    EXPECT_EQ(run([](int) { return wmenu_add_recentfiles(); }, "x.dta, bogus"), 198);
    EXPECT_EQ(run([](int) { return wmenu_add_recentfiles(); }, ""), 198);
    EXPECT_EQ(g_recent.count, 1);
    take();

    // Points the preferences at the test's folder, so that the user's own settings are not used.
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    pref_reload();
    gui_recent_file_add(-1, "/d/second.dta");
    gui_save_recent_files();
    std::string v;
    EXPECT_TRUE(pref_get("Recent_Files", "0", &v));
    // The key is the position in the list, so the newest file is under 0, and the value is stored
    // in quotes. Two files mean that key 2 does not exist.
    EXPECT_EQ(v, "\"/d/second.dta\"");
    EXPECT_TRUE(pref_get("Recent_Files", "1", &v));
    EXPECT_FALSE(pref_get("Recent_Files", "2", &v));
    // The list in memory is emptied first, so what is loaded can only come from the saved
    // preferences.
    g_recent = gui_recent_state{};
    pref_reload();
    gui_load_recent_files();
    ASSERT_EQ(g_recent.count, 2);
    EXPECT_EQ(std::string(g_recent.names[1]), dir_ + "/my file.dta");
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
}
