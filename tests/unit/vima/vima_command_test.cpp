// Tests of the vima command's per-line driver that need the named-object
// store to refuse: the rest of a line that cannot be kept fails the line
// before anything of it runs, instead of losing its later statements.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/command/vima_state.h"
#include "vima/compiler/vc.h"
#include "vima/command/vima_hooks.h"
#include "vima/compiler/vc_hooks.h"

namespace {

void* refuse_pending(const char*, int, int, int) { return nullptr; }

class VimaCommandTest : public VimaMachineFixture {
protected:
    void SetUp() override
    {
        VimaMachineFixture::SetUp();
        saved_input_ = g_vc_hooks.input_line;
        saved_exit_ = g_vc_hooks.exit_vima;
        g_vc_hooks.input_line = vima_input_line;
        g_vc_hooks.exit_vima = vima_eol_error;
        g_vcmd.continuation = 0;
        g_vcmd.in_block = 0;
    }
    void TearDown() override
    {
        g_vima_hooks.pending_create = nobj_create;
        g_vc_hooks.input_line = saved_input_;
        g_vc_hooks.exit_vima = saved_exit_;
        nobj_free_kind(NK_VIMA_INPUT);
        VimaMachineFixture::TearDown();
    }

    int (*saved_input_)(int, int) = nullptr;
    void (*saved_exit_)(int) = nullptr;
};

TEST_F(VimaCommandTest, EveryStatementOfALineRuns)
{
    EXPECT_EQ(vima_run_line("1 + 2; 3 * 4;   5", 0, 0), 0);
    EXPECT_EQ(take(), "  3|  12|  5");
    EXPECT_EQ(nobj_kind_first(NK_VIMA_INPUT), nullptr);
}

TEST_F(VimaCommandTest, AFailingStatementDropsTheRestOfItsLine)
{
    EXPECT_EQ(vima_run_line("1; (1,2) + (1\\2); 2", 0, 0), 3200);
    std::string out = take();
    EXPECT_EQ(out.rfind("  1|", 0), 0u) << out;
    EXPECT_NE(out.find("3200"), std::string::npos) << out;
    EXPECT_EQ(out.find("  2"), std::string::npos) << out;
    EXPECT_EQ(nobj_kind_first(NK_VIMA_INPUT), nullptr);
}

TEST_F(VimaCommandTest, RestThatCannotBeKeptFailsTheLineWithNothingRun)
{
    g_vima_hooks.pending_create = refuse_pending;
    EXPECT_EQ(vima_run_line("1 + 2; 3 * 4", 0, 0), 3900);
    EXPECT_EQ(take(), "out of memory");
    // A single statement needs no pending line and still runs.
    EXPECT_EQ(vima_run_line("1 + 2", 0, 0), 0);
    EXPECT_EQ(take(), "  3");
}

}  // namespace
