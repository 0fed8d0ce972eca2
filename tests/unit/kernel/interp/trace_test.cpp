// Trace timing and the frames it measures, run in-process: programs defined
// from queued input and run through the dispatcher.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/programs.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/trace.h"
#include "kernel/base/version.h"
#include "gui/console/console.h"
#include "tests/unit/support/print_fixture.h"

namespace {

class TraceTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        g_set.maxvar = 2048;
        ctx_->width = 255;
        console_reset();
        ASSERT_FALSE(kern_review_init());
        ASSERT_EQ(mem_scratch_init(), 0);
        nobj_free_all();
        macro_reset();
        ctl_reset();
        g_busy = busy_state{};
    }
    void TearDown() override
    {
        nobj_free_all();
        macro_reset();
        mem_scratch_free();
        // The line buffer is laid out again as the opened kernel keeps it: a
        // later test of this process runs its lines there.
        EXPECT_FALSE(kern_review_init());
        console_reset();
        PrintFixture::TearDown();
    }
    // Queues lines as typed input, then runs the first of them.
    int run(const std::vector<std::string>& lines)
    {
        for (size_t i = 1; i < lines.size(); i++) gui_queue_push_line(lines[i].c_str(), 1);
        return kern_exec_text(lines[0].c_str());
    }
};

TEST_F(TraceTest, TraceTimeShowsRealElapsedTimes)
{
    ASSERT_EQ(run({"program define work", "forvalues i = 1/20000 {", "local x `i'", "}", "end"}),
              0);
    take();
    g_set.trace = 1;
    g_set.tracecode = 0;  // no lines, only the time line of each frame
    g_set.tracetime = 1;
    ASSERT_EQ(kern_exec_text("work"), 0);
    ASSERT_EQ(kern_exec_text("work"), 0);
    g_set.trace = 0;
    std::string out = take();
    std::regex line(R"(\+\+\+TIME (\d+)\.(\d{6}) (\d+)\.(\d{6}) work)");
    std::sregex_iterator it(out.begin(), out.end(), line), end;
    std::vector<long long> frame, total;
    for (; it != end; ++it) {
        frame.push_back(std::stoll((*it)[1]) * 1000000 + std::stoll((*it)[2]));
        total.push_back(std::stoll((*it)[3]) * 1000000 + std::stoll((*it)[4]));
    }
    ASSERT_EQ(frame.size(), 2u) << out;
    // 20,000 passes take measurable time; the running total adds the frames up.
    EXPECT_GT(frame[0], 0);
    EXPECT_GT(frame[1], 0);
    EXPECT_EQ(total[1] - total[0], frame[1]);
}

TEST_F(TraceTest, FramesPutTheirSettingsBack)
{
    ASSERT_EQ(run({"program define chg", "version 9", "set trace on", "error 5", "end"}), 0);
    take();
    int depth = g_frame_depth;
    int local_kind = g_macro.local_kind;
    EXPECT_EQ(kern_exec_text("chg"), 5);
    EXPECT_EQ(kern_version, VERSION_DEFAULT);
    EXPECT_EQ(g_set.trace, 0);
    EXPECT_EQ(g_frame_depth, depth);
    EXPECT_EQ(g_macro.local_kind, local_kind);
    EXPECT_EQ(prog_running, nullptr);
    EXPECT_EQ(blk_executing, 1);
    prog_record* r = prog_rec(prog_find("chg", PROG_FIND_PROGRAM, ""));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->running, 0);
}

}  // namespace
