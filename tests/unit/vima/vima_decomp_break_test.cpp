// Ctrl+C during the library call of the LU, QR and eigen built-ins: the call
// is left through the library frame, the built-in reports Break (1), its
// outputs hold missing values and nothing stays armed or allocated.
//
// The library asks ILAENV for its block sizes inside every routine these
// built-ins call, so an ILAENV of this test program, which stands in front of
// the library's own, delivers Ctrl+C at a point inside each call.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <csignal>
#include <cstddef>
#include <vector>

#include "tests/unit/support/lapack_room.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/break_jump.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "platform/terminal.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/builtin_table.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

namespace {

using ilaenv_fn = int (*)(const int*, const char*, const char*, const int*, const int*,
                          const int*, const int*, size_t, size_t);

// Set by a test: the next ILAENV asked inside an armed call raises SIGINT.
volatile int g_ctrl_c_in_library = 0;

void decomp_interrupt_handler()
{
    gui_signal_break();
    kern_break_jump_if_armed();
}

}  // namespace

extern "C" int ilaenv_(const int* ispec, const char* name, const char* opts, const int* n1,
                       const int* n2, const int* n3, const int* n4, size_t name_len,
                       size_t opts_len)
{
    static ilaenv_fn library = (ilaenv_fn)dlsym(RTLD_NEXT, "ilaenv_");
    if (g_ctrl_c_in_library && g_break_jump.armed) {
        g_ctrl_c_in_library = 0;
        raise(SIGINT);
    }
    return library(ispec, name, opts, n1, n2, n3, n4, name_len, opts_len);
}

namespace {

class VimaDecompBreakTest : public VimaMachineFixture {
protected:
    void SetUp() override
    {
        VimaMachineFixture::SetUp();
        plat_on_interrupt(decomp_interrupt_handler);
    }
    void TearDown() override
    {
        g_ctrl_c_in_library = 0;
        vm_pop_to(g_vm.stack_base);
        EXPECT_EQ(vm_count_objects(), 0) << "a value leaked";
        VimaMachineFixture::TearDown();
    }

    // Calls the built-in with Ctrl+C arriving inside its library call; the
    // arguments stay on the stack for the test to look at.
    static int interrupted(const char* name, std::vector<value_object*> args)
    {
        vm_pop_to(g_vm.stack_base);
        g_vm.error = g_vm.first_error = 0;
        kern_clear_break();
        for (value_object* a : args) vm_push(a);
        const int room = lapack_ints_room();
        g_ctrl_c_in_library = 1;
        vm_builtin_call(vb_builtin_find(name)->index, (int)args.size());
        EXPECT_EQ(g_ctrl_c_in_library, 0) << name << ": the library never asked ILAENV";
        EXPECT_EQ(g_break_jump.armed, 0) << name;
        EXPECT_EQ(lapack_quiet, 0) << name;
        EXPECT_EQ(lapack_ints_room(), room) << name << ": temporary arrays left held";
        const int rc = g_vm.error;
        kern_clear_break();
        return rc;
    }
    static value_object* arg(int i, int nargs) { return g_vm.stack_top[i - nargs]; }
    static bool all_missing(const value_object* v)
    {
        const int64_t n = (int64_t)v->rows * v->cols * (v->eltype == VM_COMPLEX ? 2 : 1);
        for (int64_t k = 0; k < n; ++k)
            if (vm_reals(v)[k] < MISSING_DOT) return false;
        return true;
    }
    static value_object* sample(int r, int c)
    {
        std::vector<double> x;
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j) x.push_back(i == j ? 4.0 + i : 1.0 / (1 + i + 2 * j));
        return real(r, c, x);
    }
};

TEST_F(VimaDecompBreakTest, LuBuiltinsFillTheirOutputs)
{
    ASSERT_EQ(interrupted("_lusolve_la", {sample(4, 4), real(4, 1, {1, 2, 3, 4})}), LAPACK_BREAK);
    EXPECT_TRUE(all_missing(arg(1, 2)));
    ASSERT_EQ(interrupted("_luinv_la", {sample(3, 3), real(1, 1, {0})}), LAPACK_BREAK);
    EXPECT_TRUE(all_missing(arg(0, 2)));
    ASSERT_EQ(interrupted("_lud2_la", {sample(3, 2), real(1, 1, {0}), real(1, 1, {0})}),
              LAPACK_BREAK);
    EXPECT_TRUE(all_missing(arg(0, 3)));
}

TEST_F(VimaDecompBreakTest, QrBuiltinsFillTheirOutputs)
{
    ASSERT_EQ(interrupted("_hqrdp_la", {sample(4, 3), real(1, 1, {0}), real(1, 1, {MISSING_DOT})}),
              LAPACK_BREAK);
    EXPECT_TRUE(all_missing(arg(0, 3)));
    EXPECT_TRUE(all_missing(arg(1, 3)));
    EXPECT_TRUE(all_missing(arg(2, 3)));
    ASSERT_EQ(interrupted("_hqrdq1", {sample(4, 3), real(1, 3, {1.5, 1.2, 1.1})}), LAPACK_BREAK);
    EXPECT_TRUE(all_missing(arg(0, 2)));
    ASSERT_EQ(interrupted("_hqrdmult", {sample(4, 3), real(1, 3, {1.5, 1.2, 1.1}), sample(4, 2),
                                        real(1, 1, {1})}),
              LAPACK_BREAK);
    EXPECT_TRUE(all_missing(arg(2, 4)));
}

TEST_F(VimaDecompBreakTest, EigenBuiltinsEmptyTheirOutputs)
{
    ASSERT_EQ(interrupted("_eigen_la", {real(1, 1, {1}), sample(4, 4), real(1, 1, {0}),
                                        real(1, 1, {0}), real(1, 1, {1}), real(1, 1, {0})}),
              LAPACK_BREAK);
    EXPECT_EQ(arg(1, 6)->rows, 0);
    EXPECT_EQ(arg(2, 6)->rows * arg(2, 6)->cols, 0);
    EXPECT_EQ(arg(3, 6)->cols, 0);
    EXPECT_EQ(arg(4, 6)->cols, 0);
    ASSERT_EQ(interrupted("_symeigen_la", {real(1, 1, {1}), sample(4, 4), real(1, 1, {0}),
                                           real(1, 1, {0})}),
              LAPACK_BREAK);
    EXPECT_EQ(arg(2, 4)->rows, 0);
    EXPECT_EQ(arg(3, 4)->rows, 1);
    EXPECT_EQ(arg(3, 4)->cols, 0);
}

}  // namespace
