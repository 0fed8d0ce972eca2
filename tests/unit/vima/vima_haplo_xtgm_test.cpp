// The haplotype and mixed-model kernels called through the entry table:
// Break inside the EM iterations and the pair-model loop, and functions
// where the kernels need matrices. Their numbers are checked by the script
// tests tests/scripts/vima/haplo.do and xtgm.do.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/breakctl.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/builtin_table.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

namespace {

class VimaHaploXtgmTest : public VimaMachineFixture {
protected:
    void TearDown() override
    {
        vm_pop_to(g_vm.stack_base);
        for (value_object* f : functions_) vm_free_function(f);
        EXPECT_EQ(vm_count_objects(), 0) << "a value leaked";
        VimaMachineFixture::TearDown();
    }

    // Pushes the arguments and calls the built-in; the error slot afterwards.
    // A failed call leaves its arguments on the stack.
    static int call(const char* name, std::vector<value_object*> args)
    {
        vm_pop_to(g_vm.stack_base);
        g_vm.error = g_vm.first_error = 0;
        for (value_object* a : args) vm_push(a);
        vm_builtin_call(vb_builtin_find(name)->index, (int)args.size());
        EXPECT_EQ(vm_stack_count(), g_vm.error ? (int)args.size() : 1) << name;
        return g_vm.error;
    }
    static value_object* real(double x) { return vm_new_real_scalar_val(x); }
    using VimaMachineFixture::real;
    value_object* function()
    {
        vm_code_builder b;
        vm_code_begin(&b, 1210);
        vm_code_op(&b, OP_RET);
        value_object* f = vm_func_from_builder(&b, "f", VT_REAL, VO_MATRIX);
        functions_.push_back(f);
        return f;
    }
    std::vector<value_object*> functions_;

    // Two loci, three individuals: pairs (1,4) or (2,3); (1,1); (2,4).
    static std::vector<value_object*> em_args(value_object*& p, value_object*& theta, value_object*& opt, double ident)
    {
        p = real(4, 1, {0.25, 0.25, 0.25, 0.25});
        theta = vm_new_real_scalar_val(0.2);
        opt = real(1, 4, {ident, 50, 1e-8, 0});
        return {real(4, 1, {1, 1, 1, 1}),
                real(4, 2, {1, 4, 2, 3, 1, 1, 2, 4}),
                p,
                theta,
                vm_new_real_scalar_val(2),
                real(3, 2, {1, 2, 3, 3, 4, 4}),
                opt};
    }
};

}  // namespace

// Break during the first iteration: code 1, the arguments stay, the
// frequencies hold what the iteration had accumulated (nothing yet), the
// options and theta are unchanged.
TEST_F(VimaHaploXtgmTest, EmBreakLeavesOptionsAndTheta)
{
    for (double ident : {0.0, 1.0}) {
        value_object *p, *theta, *opt;
        std::vector<value_object*> args = em_args(p, theta, opt, ident);
        gui_signal_break();
        EXPECT_EQ(call("_em_haplotype_u", args), 1);
        kern_clear_break();
        EXPECT_EQ(reals(p), (std::vector<double>{0, 0, 0, 0}));
        EXPECT_EQ(reals(opt), (std::vector<double>{ident, 50, 1e-8, 0}));
        EXPECT_EQ(reals(theta), (std::vector<double>{0.2}));
        // Without Break the same call runs to its end.
        args = em_args(p, theta, opt, ident);
        vm_link(opt);  // kept past the call, which releases its arguments
        ASSERT_EQ(call("_em_haplotype_u", args), 0);
        EXPECT_GT(reals(opt)[1], 1);
        EXPECT_LT(reals(opt)[2], 1e-8);
        vm_release(opt);
    }
}

TEST_F(VimaHaploXtgmTest, PairModelBreak)
{
    auto args = [] {
        return std::vector<value_object*>{
            real(1, 2, {1, 2}),           real(2, 3, {1, 1, 2, 1, 2, 2}), real(2, 1, {0, 1}),
            real(0, 1, {}),               real(2, 2, {0, 0, 0, 0}),       real(0, 1, {}),
            real(2, 1, {0.1, -0.1}),      real(1, 4, {1, 1, 1, 0}),       real(2, 1, {-1, -1}),
            real(2, 2, {-1, -1, -1, -1}), real(0, 0, {})};
    };
    std::vector<value_object*> a = args();
    gui_signal_break();
    EXPECT_EQ(call("_haplo_d2_work_u", a), 1);
    kern_clear_break();
    EXPECT_EQ(reals(a[8]), (std::vector<double>{-1, -1}));
    a = args();
    vm_link(a[8]);
    ASSERT_EQ(call("_haplo_d2_work_u", a), 0);
    EXPECT_EQ(vm_top()->rows * vm_top()->cols, 0);
    // The pairs (1, 2) and (2, 2) against all three pairs of two haplotypes.
    const double num = 2 + std::exp(-0.2), den = std::exp(0.2) + 2 + std::exp(-0.2);
    EXPECT_NEAR(reals(a[8])[1], std::log(num) - std::log(den), 1e-15);
    EXPECT_EQ(reals(a[8])[0], -1);
    vm_release(a[8]);
}

// Functions where the kernels read or write matrices: 3102.
TEST_F(VimaHaploXtgmTest, FunctionsWhereMatricesBelong)
{
    value_object *p, *theta, *opt;
    std::vector<value_object*> args = em_args(p, theta, opt, 0);
    vm_free_value(args[1]);
    args[1] = function();
    EXPECT_EQ(call("_em_haplotype_u", args), 3102);
    EXPECT_EQ(call("_geno2haplo_u", {real(2), function(), real(1), real(0), real(1), real(1)}), 3102);
    EXPECT_EQ(call("i_xtgm_cpyin", {function(), real(1), real(1, 1, {1}), real(1, 1, {1})}), 3102);
    EXPECT_EQ(call("i_xtgm_get_gamma", {real(1, 1, {0}), real(1, 1, {1}), real(1, 1, {1}), real(1), function(),
                                        real(1, 1, {1}), function()}),
              3102);
}
