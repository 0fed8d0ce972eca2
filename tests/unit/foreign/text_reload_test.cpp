// A text import with clear that is broken off after it has stored some
// observations gives back the data that were in memory; without data to give
// back the observations read so far stay.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foreign/text/commands.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "tests/unit/support/dta_fixture.h"

namespace {

// Break comes at the third poll after the reader has created the variable
// "a" and holds at least one observation of it.
int g_polls_left;
void break_after_rows()
{
    const dataset* ds = ds_current;
    if (ds->k < 1 || strcmp(ds->names[0], "a") != 0 || ds->n < 1) return;
    if (g_polls_left > 0 && --g_polls_left == 0) g_break.pending = 1;
}

class TextReloadTest : public DtaTest {
protected:
    void SetUp() override
    {
        DtaTest::SetUp();
        saved_watch_ = g_gui_input_watch;
        saved_polltime_ = g_set.polltime_ms;
        // Every poll step reaches the poll routine, and it calls the hook.
        g_set.pollrate = 1;
        g_set.polltime_ms = 0;
        g_gui_input_watch.poll = break_after_rows;
        // Forty rows of a and b = 10 a, in fixed columns for infix.
        std::string rows, csv = "a,b\n";
        char line[32];
        for (int i = 1; i <= 40; i++) {
            snprintf(line, sizeof line, "%02d %03d\n", i, 10 * i);
            rows += line;
            snprintf(line, sizeof line, "%d,%d\n", i, 10 * i);
            csv += line;
        }
        write_file(path("rows.raw"), rows);
        write_file(path("rows.csv"), csv);
        write_file(path("rows.dct"), "dictionary using " + path("rows.raw") + " {\n a\n b\n}\n");
    }
    void TearDown() override
    {
        g_gui_input_watch = saved_watch_;
        g_set.polltime_ms = saved_polltime_;
        g_break.pending = 0;
        DtaTest::TearDown();
    }

    // Three observations of old, labelled, and the dataset label.
    void make_old_data()
    {
        add_var("old", ST_DOUBLE);
        add_obs(3);
        for (int i = 1; i <= 3; i++) ds_put_num(7.0 * i, i, ds_current, 1);
        var_label_set(1, "kept");
        snprintf(ds_current->label, sizeof ds_current->label, "old data");
    }

    gui_input_watch saved_watch_{};
    int saved_polltime_ = 0;
};

struct reader_case {
    const char* what;
    cmd_handler handler;
    std::string args;  // with the scratch folder as %D
};

std::string with_dir(std::string args, const std::string& dir)
{
    for (size_t at; (at = args.find("%D")) != std::string::npos;) args.replace(at, 2, dir);
    return args;
}

const reader_case k_readers[] = {
    {"insheet", txt_cmd_insheet, "using %D/rows.csv, clear"},
    {"infile free format", txt_cmd_infile, "a b using %D/rows.raw, clear"},
    {"infile with a dictionary", txt_cmd_infile, "using %D/rows.dct, clear"},
    {"infix", txt_cmd_infix, "a 1-2 b 4-6 using %D/rows.raw, clear"},
};

TEST_F(TextReloadTest, BreakAfterSomeRowsGivesBackTheOldData)
{
    for (const reader_case& c : k_readers) {
        SCOPED_TRACE(c.what);
        ds_clear(1);
        make_old_data();
        g_polls_left = 3;
        g_break.pending = 0;
        EXPECT_EQ(run(c.handler, with_dir(c.args, dir_)), RC_BREAK);
        EXPECT_EQ(g_polls_left, 0) << "Break never came";
        g_break.pending = 0;
        EXPECT_EQ(names(), "old");
        EXPECT_EQ(ds_current->n, 3);
        take();
        if (names() != "old" || ds_current->n != 3) continue;
        for (int i = 1; i <= 3; i++) EXPECT_EQ(num(i, 1), 7.0 * i);
        char label[VAR_LABEL_MAX + 1];
        EXPECT_STREQ(var_label_get(1, label), "kept");
        EXPECT_STREQ(ds_current->label, "old data");
    }
}

// With nothing in memory there is nothing to give back: the observations
// completed before Break stay.
TEST_F(TextReloadTest, BreakOnAnEmptyDatasetKeepsTheRowsRead)
{
    for (const reader_case& c : k_readers) {
        SCOPED_TRACE(c.what);
        ds_clear(1);
        g_polls_left = 3;
        g_break.pending = 0;
        EXPECT_EQ(run(c.handler, with_dir(c.args, dir_)), RC_BREAK);
        g_break.pending = 0;
        EXPECT_EQ(names(), "a b");
        EXPECT_GT(ds_current->n, 0);
        EXPECT_LT(ds_current->n, 40);
        for (int64_t i = 1; i <= ds_current->n; i++) EXPECT_EQ(num(i, 2), 10.0 * (double)i);
        take();
    }
}

}  // namespace
