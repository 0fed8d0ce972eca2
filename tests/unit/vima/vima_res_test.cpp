// Vima's access to macros and estimation results where the session cannot
// show the fault: a macro store that runs out of memory, and the sample
// marker that clearing e() must take away.
#include <gtest/gtest.h>

#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/vb_res.h"
#include "vima/command/vima_state.h"
#include "vima/compiler/vc.h"
#include "vima/builtins/vb_hooks.h"
#include "vima/compiler/vc_hooks.h"

namespace {

int refuse_store(const char*, const char*) { return RC_NO_MEMORY; }

class VimaResTest : public VimaMachineFixture {
protected:
    void SetUp() override
    {
        VimaMachineFixture::SetUp();
        saved_input_ = g_vc_hooks.input_line;
        saved_exit_ = g_vc_hooks.exit_vima;
        saved_set_ = g_vb_hooks.macro_set;
        g_vc_hooks.input_line = vima_input_line;
        g_vc_hooks.exit_vima = vima_eol_error;
    }
    void TearDown() override
    {
        g_vb_hooks.macro_set = saved_set_;
        g_vc_hooks.input_line = saved_input_;
        g_vc_hooks.exit_vima = saved_exit_;
        vima_run_line("_orvex(\"clear\")", 0, 0);
        VimaMachineFixture::TearDown();
    }

    int (*saved_input_)(int, int) = nullptr;
    void (*saved_exit_)(int) = nullptr;
    int (*saved_set_)(const char*, const char*) = nullptr;
};

TEST_F(VimaResTest, MacroStoreOutOfMemoryFailsTheCall)
{
    g_vb_hooks.macro_set = refuse_store;
    EXPECT_EQ(vima_run_line("qv_global(\"vres_g\", \"x\")", 0, 0), 3900);
    EXPECT_EQ(vima_run_line("qv_local(\"vres_l\", \"x\")", 0, 0), 3900);
    g_vb_hooks.macro_set = saved_set_;
    EXPECT_EQ(vima_run_line("qv_global(\"vres_g\", \"x\")", 0, 0), 0);
    EXPECT_EQ(vima_run_line("qv_global(\"vres_g\", \"\")", 0, 0), 0);
}

TEST_F(VimaResTest, ClearingEstimatesDropsTheSampleMarker)
{
    ASSERT_EQ(vima_run_line("orvex(\"set obs 12\")", 0, 0), 0);
    ASSERT_EQ(vima_run_line("orvex(\"generate x = _n\")", 0, 0), 0);
    ASSERT_EQ(vima_run_line("orvex(\"generate y = mod(_n * 5, 7) + x\")", 0, 0), 0);
    // The results display is an ado-file, which the unit tests do not find;
    // the estimates and their sample are posted before it runs.
    vima_run_line("_orvex(\"_regress y x\", 1)", 0, 0);
    ASSERT_GT(var_esample_index(), 0);
    int with_marker = ds_nvars();
    EXPECT_EQ(vima_run_line("qv_eclear()", 0, 0), 0);
    EXPECT_EQ(var_esample_index(), 0);
    EXPECT_EQ(ds_nvars(), with_marker - 1);
    EXPECT_EQ(var_find_exact("x"), 1);
    EXPECT_EQ(var_find_exact("y"), 2);
}

}  // namespace
