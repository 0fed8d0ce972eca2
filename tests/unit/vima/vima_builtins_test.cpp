// Tests of the basic Vima built-ins, called through the entry table with
// their arguments on the value stack as a compiled call leaves them: shape
// and type queries, constant, identity and reshaped matrices, missing fills,
// diagonals, absolute values and relative differences, uniform draws and the
// seed, exit and the error built-ins, link counts, the symmetry tests and
// epsilon.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/expr/rng.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/builtin_table.h"
#include "vima/builtins/vb_symmetric.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

namespace {

const double DOT = MISSING_DOT;
const double DOT_A = missing_ext('a');

class VimaBuiltinsTest : public VimaMachineFixture {
protected:
    void TearDown() override
    {
        vm_pop_to(g_vm.stack_base);
        for (value_object* f : functions_) vm_free_function(f);
        EXPECT_EQ(vm_count_objects(), 0) << "a value leaked";
        VimaMachineFixture::TearDown();
    }

    // Pushes the arguments (the stack takes them over) and calls the
    // built-in; the error slot afterwards. On success the result is on top
    // and the arguments are gone; on failure the arguments stay.
    static int call(const char* name, std::vector<value_object*> args)
    {
        vm_pop_to(g_vm.stack_base);
        g_vm.error = g_vm.first_error = 0;
        g_vm.tbname[0] = '\0';
        for (value_object* a : args) vm_push(a);
        vm_builtin_call(vb_builtin_find(name)->index, (int)args.size());
        if (g_vm.error == 0) {
            EXPECT_EQ(vm_stack_count(), 1) << name;
            EXPECT_EQ(g_vm.tbname[0], '\0') << name;
        } else {
            EXPECT_EQ(vm_stack_count(), (int)args.size()) << name << " consumed its arguments";
        }
        return g_vm.error;
    }
    // The real scalar result of a call that must succeed.
    static double real_of(const char* name, std::vector<value_object*> args)
    {
        int rc = call(name, args);
        EXPECT_EQ(rc, 0) << name;
        if (rc) return -12345;
        EXPECT_EQ(vm_top()->eltype, VM_REAL);
        EXPECT_EQ(vm_top()->rows * vm_top()->cols, 1);
        return vm_reals(vm_top())[0];
    }
    static std::string string_of(const char* name, std::vector<value_object*> args)
    {
        int rc = call(name, args);
        EXPECT_EQ(rc, 0) << name;
        if (rc || vm_top()->eltype != VM_STRING) return "?";
        return text(vm_top(), 0);
    }

    static value_object* real(double x) { return vm_new_real_scalar_val(x); }
    using VimaMachineFixture::real;
    static value_object* str(const std::string& s) { return strs(1, 1, {s}); }
    // A function object, freed at the end of the test.
    value_object* function(int el, int org)
    {
        vm_code_builder b;
        vm_code_begin(&b, 1210);
        vm_code_op(&b, OP_RET);
        value_object* f = vm_func_from_builder(&b, "f", el, org);
        functions_.push_back(f);
        return f;
    }
    std::vector<value_object*> functions_;
    static std::string line24(const char* who, const char* rest)
    {
        return std::string(24 - strlen(who), ' ') + who + rest;
    }
};

TEST_F(VimaBuiltinsTest, ShapeAndTypeQueries)
{
    EXPECT_EQ(real_of("rows", {real(2, 3, {})}), 2);
    EXPECT_EQ(real_of("cols", {real(2, 3, {})}), 3);
    EXPECT_EQ(real_of("length", {real(2, 3, {})}), 6);
    EXPECT_EQ(real_of("length", {real(0, 3, {})}), 0);

    const struct {
        value_object* v;
        const char *eltype, *orgtype;
        double is[4];  // isreal, isstring, iscomplex, ispointer
    } cases[] = {
        {real(1), "real", "scalar", {1, 0, 0, 0}},
        {real(1, 0, {}), "real", "rowvector", {1, 0, 0, 0}},
        {real(0, 1, {}), "real", "colvector", {1, 0, 0, 0}},
        {real(0, 0, {}), "real", "matrix", {1, 0, 0, 0}},
        {cplx(2, 2, {}, {}), "complex", "matrix", {0, 0, 1, 0}},
        {strs(1, 3, {}), "string", "rowvector", {0, 1, 0, 0}},
        {vm_new_matrix(VM_POINTER, 3, 1), "pointer", "colvector", {0, 0, 0, 1}},
    };
    const char* tests[] = {"isreal", "isstring", "iscomplex", "ispointer"};
    for (const auto& c : cases) {
        vm_link(c.v);  // kept for the several calls
        EXPECT_EQ(string_of("eltype", {c.v}), c.eltype);
        EXPECT_EQ(string_of("orgtype", {c.v}), c.orgtype) << c.eltype;
        for (int t = 0; t < 4; ++t) EXPECT_EQ(real_of(tests[t], {c.v}), c.is[t]) << tests[t] << " " << c.eltype;
        vm_pop_to(g_vm.stack_base);
        vm_release(c.v);
    }

    // A function: its declared result type and organisation; not a matrix for rows().
    value_object* f = function(VT_REAL, VO_VOID);
    EXPECT_EQ(string_of("eltype", {f}), "real");
    EXPECT_EQ(string_of("orgtype", {f}), "void");
    EXPECT_EQ(real_of("isreal", {f}), 0);
    EXPECT_EQ(call("rows", {f}), 3102);
    vm_pop_to(g_vm.stack_base);

    // sizeof: the data block, and the text of string elements besides.
    EXPECT_EQ(real_of("sizeof", {real(2, 3, {})}), 48);
    EXPECT_EQ(real_of("sizeof", {strs(1, 2, {"abc", "de"})}), 16 + 5);

    EXPECT_EQ(real_of("isrealvalues", {cplx(1, 3, {1, 2, 3}, {0, DOT, 0})}), 1);
    EXPECT_EQ(real_of("isrealvalues", {cplx(1, 2, {1, 2}, {0, 1e-300})}), 0);
    EXPECT_EQ(real_of("isrealvalues", {real(1, 1, {5})}), 1);
    EXPECT_EQ(call("isrealvalues", {str("a")}), 3251);

    g_set.vimafavor = 1;
    EXPECT_EQ(real_of("favorspeed", {}), 1);
    g_set.vimafavor = 0;
    EXPECT_EQ(real_of("favorspeed", {}), 0);
}

TEST_F(VimaBuiltinsTest, IdentityMatrices)
{
    ASSERT_EQ(call("I", {real(2), real(3)}), 0);
    EXPECT_EQ(vm_top()->rows, 2);
    EXPECT_EQ(vm_top()->cols, 3);
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{1, 0, 0, 0, 1, 0}));
    ASSERT_EQ(call("I", {real(2.9)}), 0);
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{1, 0, 0, 1}));
    ASSERT_EQ(call("I", {real(0)}), 0);
    EXPECT_EQ(vm_top()->rows + vm_top()->cols, 0);

    const struct {
        value_object* arg;
        int rc;
    } bad[] = {{real(-1), 3300}, {real(DOT), 3300}, {real(2147483648.0), 3300},
               {str("2"), 3253}, {real(1, 2, {1, 2}), 3204}};
    for (const auto& b : bad) EXPECT_EQ(call("I", {b.arg}), b.rc);

    // A pending Break stops the call before its arguments are looked at.
    gui_signal_break();
    EXPECT_EQ(call("I", {real(-1)}), 1);
    kern_clear_break();
}

// Functions where matrices belong, and Break inside the loops of the
// interpolation built-ins: the partly filled result is dropped (the fixture
// counts the objects left) and the arguments stay.
TEST_F(VimaBuiltinsTest, InterpolationAndLayoutRefusals)
{
    auto tri = [] { return real(3, 3, {0, 0, 1, 3, 0, 2, 0, 4, 3}); };
    auto col = [](double x) { return real(1, 1, {x}); };
    EXPECT_EQ(call("_rbf_tps_setup", {function(VT_REAL, VO_MATRIX), real(0)}), 3102);
    EXPECT_EQ(call("_rbf_tps_setup", {tri(), function(VT_REAL, VO_SCALAR)}), 3102);
    EXPECT_EQ(call("_rbf_shepard", {function(VT_REAL, VO_MATRIX), real(-2), col(0), col(0)}), 3102);
    EXPECT_EQ(call("_testflopin", {function(VT_REAL, VO_MATRIX)}), 3102);
    EXPECT_EQ(call("_testflopout", {function(VT_REAL, VO_MATRIX)}), 3102);

    gui_signal_break();
    EXPECT_EQ(call("_rbf_tps_setup", {tri(), real(1)}), 1);
    EXPECT_EQ(call("_rbf_shepard", {tri(), real(-2), col(0.5), col(0.5)}), 1);
    kern_clear_break();
    ASSERT_EQ(call("_rbf_shepard", {tri(), real(-2), col(3), col(0)}), 0);
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{2}));
}

TEST_F(VimaBuiltinsTest, ConstantMatrices)
{
    ASSERT_EQ(call("J", {real(2), real(3), str("a")}), 0);
    value_object* r = vm_top();
    ASSERT_EQ(r->eltype, VM_STRING);
    EXPECT_EQ(r->rows * 10 + r->cols, 23);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(text(r, k), "a");

    // A matrix v is repeated r times down and c times across.
    ASSERT_EQ(call("J", {real(2), real(2), real(1, 2, {1, 2})}), 0);
    EXPECT_EQ(vm_top()->rows * 10 + vm_top()->cols, 24);
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{1, 2, 1, 2, 1, 2, 1, 2}));
    ASSERT_EQ(call("J", {real(2), real(1), cplx(1, 2, {1, 2}, {3, 4})}), 0);
    EXPECT_EQ(std::vector<double>(vm_imags(vm_top()), vm_imags(vm_top()) + 4),
              (std::vector<double>{3, 4, 3, 4}));

    ASSERT_EQ(call("J", {real(0), real(5), real(1)}), 0);
    EXPECT_EQ(vm_top()->rows * 10 + vm_top()->cols, 5);

    ASSERT_EQ(call("J", {real(1), real(2), cplx(1, 1, {1}, {-2})}), 0);
    EXPECT_EQ(vm_top()->eltype, VM_COMPLEX);
    EXPECT_EQ(vm_imags(vm_top())[1], -2);

    // Each pointer element is one more link of the object pointed to.
    value_object* target = real(7);
    vm_link(target);
    value_object* p = vm_new_matrix(VM_POINTER, 1, 1);
    vm_set_pointer_slot(p, 0, target);
    ASSERT_EQ(call("J", {real(2), real(3), p}), 0);
    EXPECT_EQ(target->links, 1 + 6);  // the argument p is gone
    vm_pop_to(g_vm.stack_base);
    EXPECT_EQ(target->links, 1);
    vm_release(target);

    ASSERT_EQ(call("J2", {real(2), real(2), real(5)}), 0);
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{5, 5, 5, 5}));

    const struct {
        const char* name;
        std::vector<value_object*> args;
        int rc;
    } bad[] = {
        {"J2", {real(2), real(2), real(1, 2, {1, 2})}, 3204},
        {"J", {real(-1), real(1), real(1)}, 3300},
        {"J", {real(1, 2, {1, 1}), real(1), real(1)}, 3204},
        {"J", {str("1"), real(1), real(1)}, 3253},
        {"J", {real(1), real(1), function(VT_REAL, VO_MATRIX)}, 3102},
        // 2,000,000,000 copies of two rows do not fit a row count.
        {"J", {real(2e9), real(1), real(2, 1, {1, 2})}, 3300},
        {"J2", {real(1), real(1), vm_new_matrix(VM_POINTER, 1, 1)}, 3999},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(call(b.name, b.args), b.rc) << b.name;
        value_object* last = b.args.back();
        vm_pop_to(g_vm.stack_base);
        (void)last;
    }
}

TEST_F(VimaBuiltinsTest, Reshapes)
{
    ASSERT_EQ(call("rowshape", {real(1, 6, {1, 2, 3, 4, 5, 6}), real(3)}), 0);
    EXPECT_EQ(vm_top()->rows * 10 + vm_top()->cols, 32);
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(call("colshape", {real(1, 6, {1, 2, 3, 4, 5, 6}), real(3)}), 0);
    EXPECT_EQ(vm_top()->rows * 10 + vm_top()->cols, 23);
    ASSERT_EQ(call("rowshape", {cplx(2, 2, {1, 2, 3, 4}, {5, 6, 7, 8}), real(1)}), 0);
    EXPECT_EQ(vm_top()->rows * 10 + vm_top()->cols, 14);
    EXPECT_EQ(vm_imags(vm_top())[3], 8);
    ASSERT_EQ(call("colshape", {strs(1, 2, {"x", "y"}), real(1)}), 0);
    EXPECT_EQ(text(vm_top(), 1), "y");
    ASSERT_EQ(call("rowshape", {real(0, 0, {}), real(0)}), 0);
    EXPECT_EQ(vm_top()->rows + vm_top()->cols, 0);

    EXPECT_EQ(call("rowshape", {real(1, 6, {}), real(4)}), 3300);
    EXPECT_EQ(call("rowshape", {real(1, 6, {}), real(0)}), 3300);
    EXPECT_EQ(call("colshape", {real(1, 6, {}), str("3")}), 3253);
}

TEST_F(VimaBuiltinsTest, MissingValuesAndDiagonals)
{
    ASSERT_EQ(call("missingof", {cplx(2, 2, {}, {})}), 0);
    EXPECT_EQ(vm_top()->eltype, VM_COMPLEX);
    EXPECT_EQ(vm_reals(vm_top())[0], DOT);
    EXPECT_EQ(vm_imags(vm_top())[0], DOT);
    EXPECT_EQ(string_of("missingof", {strs(1, 2, {"a", "b"})}), "");
    ASSERT_EQ(call("missingof", {vm_new_matrix(VM_POINTER, 2, 1)}), 0);
    EXPECT_EQ(vm_slots(vm_top())[0], nullptr);
    EXPECT_EQ(real_of("missingof", {real(3)}), DOT);

    // _fillmissing changes its argument in place and returns void.
    value_object* x = real(1, 2, {1, 2});
    vm_link(x);
    ASSERT_EQ(call("_fillmissing", {x}), 0);
    EXPECT_EQ(vm_top()->rows + vm_top()->cols, 0);
    EXPECT_EQ(reals(x), (std::vector<double>{DOT, DOT}));
    vm_pop_to(g_vm.stack_base);
    vm_release(x);
    value_object* s = strs(1, 1, {"text"});
    vm_link(s);
    ASSERT_EQ(call("_fillmissing", {s}), 0);
    EXPECT_EQ(text(s, 0), "");
    vm_pop_to(g_vm.stack_base);
    vm_release(s);
    EXPECT_EQ(call("_fillmissing", {function(VT_REAL, VO_MATRIX)}), 3102);
    vm_pop_to(g_vm.stack_base);

    ASSERT_EQ(call("diagonal", {cplx(2, 3, {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12})}), 0);
    EXPECT_EQ(vm_top()->rows * 10 + vm_top()->cols, 21);
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{1, 5}));
    EXPECT_EQ(vm_imags(vm_top())[1], 11);
    EXPECT_EQ(call("diagonal", {str("a")}), 3251);
}

TEST_F(VimaBuiltinsTest, AbsoluteValues)
{
    ASSERT_EQ(call("abs", {real(1, 5, {-2, DOT_A, missing_ext('z'), -0.0, 3})}), 0);
    std::vector<double> r = reals(vm_top());
    EXPECT_EQ(r, (std::vector<double>{2, DOT, DOT, 0, 3}));
    EXPECT_FALSE(std::signbit(r[3]));
    ASSERT_EQ(call("abs", {cplx(1, 2, {3, DOT}, {-4, 1})}), 0);
    EXPECT_EQ(vm_top()->eltype, VM_REAL);
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{5, DOT}));

    // A temporary held only by its stack entry is reused; a value held
    // elsewhere too (a variable) is left alone.
    value_object* tmp = real(1, 1, {-1});
    ASSERT_EQ(call("abs", {tmp}), 0);
    EXPECT_EQ(vm_top(), tmp);
    value_object* var = real(1, 1, {-1});
    vm_link(var);
    ASSERT_EQ(call("abs", {var}), 0);
    EXPECT_NE(vm_top(), var);
    EXPECT_EQ(vm_reals(var)[0], -1);
    vm_pop_to(g_vm.stack_base);
    vm_release(var);
    EXPECT_EQ(call("abs", {str("-1")}), 3251);
}

TEST_F(VimaBuiltinsTest, RelativeDifferences)
{
    ASSERT_EQ(call("reldif", {real(1, 5, {DOT, DOT, 3, DOT_A, 1e308}),
                              real(1, 5, {DOT, 1, 1, DOT_A, -1e308})}),
              0);
    // Too large a difference for a double is missing, not infinity.
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{0, DOT, 1, 0, DOT}));
    EXPECT_DOUBLE_EQ(real_of("reldif", {cplx(1, 1, {1}, {1}), real(0)}), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(real_of("reldif", {real(0), cplx(1, 1, {3}, {4})}), 5.0 / 6.0);
    EXPECT_EQ(call("reldif", {real(1, 2, {}), real(2, 1, {})}), 3200);
    EXPECT_EQ(call("reldif", {str("a"), str("a")}), 3251);

    EXPECT_EQ(real_of("mreldif", {real(0, 3, {}), real(0, 3, {})}), 0);
    EXPECT_EQ(real_of("mreldif", {real(1, 2, {1, 2}), real(1, 2, {1, 3})}), 0.25);
    EXPECT_EQ(real_of("mreldif", {real(1, 2, {DOT, 2}), real(1, 2, {1, 3})}), DOT);

    EXPECT_DOUBLE_EQ(real_of("mreldifsym", {real(2, 2, {1, 2, 3, 1})}), 1.0 / 3.0);
    EXPECT_EQ(real_of("mreldifsym", {cplx(2, 2, {1, 2, 2, 4}, {0, 1, -1, 0})}), 0);
    EXPECT_EQ(call("mreldifsym", {real(2, 3, {})}), 3205);

    EXPECT_EQ(real_of("mreldifre", {real(1, 1, {5})}), 0);
    EXPECT_DOUBLE_EQ(real_of("mreldifre", {cplx(1, 2, {1, DOT}, {1, 9})}), 1.0 / (std::sqrt(2.0) + 1.0));
}

TEST_F(VimaBuiltinsTest, UniformDrawsFollowTheInterpretersSeed)
{
    rng_set_seed(123);
    ASSERT_EQ(call("runiform", {real(1), real(3)}), 0);
    std::vector<double> first = reals(vm_top());
    rng_set_seed(123);
    ASSERT_EQ(call("uniform", {real(1), real(3)}), 0);
    EXPECT_EQ(reals(vm_top()), first);
    rng_set_seed(123);
    for (double u : first) {
        EXPECT_EQ(u, rng_uniform());
        EXPECT_TRUE(u >= 0 && u < 1);
    }
    ASSERT_EQ(call("runiform", {real(0), real(4)}), 0);
    EXPECT_EQ(vm_top()->rows * 10 + vm_top()->cols, 4);
    EXPECT_EQ(call("runiform", {real(-1), real(1)}), 3300);
    EXPECT_EQ(g_vm.tbname, std::string("uniform()"));

    // The state text round trip, and a real seed.
    std::string state = string_of("rseed", {});
    EXPECT_EQ(state.size(), (size_t)RNG_STATE_LEN);
    double next = rng_uniform();
    ASSERT_EQ(call("uniformseed", {str(state)}), 0);
    EXPECT_EQ(rng_uniform(), next);
    ASSERT_EQ(call("rseed", {real(122.6)}), 0);
    double a = rng_uniform();
    rng_set_seed(123);
    EXPECT_EQ(a, rng_uniform());

    EXPECT_EQ(call("rseed", {str("not a state")}), 3300);
    EXPECT_EQ(g_vm.tbname, std::string("uniformseed()"));
    EXPECT_EQ(call("rseed", {cplx(1, 1, {1}, {1})}), 3255);
    EXPECT_EQ(call("rseed", {real(1, 2, {1, 2})}), 3204);
}

TEST_F(VimaBuiltinsTest, LinkCounts)
{
    value_object* x = real(1);
    vm_link(x);  // as a variable holds it
    EXPECT_EQ(real_of("sys_linkcount", {x}), 1);
    ASSERT_EQ(call("sys_incrlinkcount", {x}), 0);
    EXPECT_EQ(x->links, 2);
    ASSERT_EQ(call("sys_decrlinkcount", {x}), 0);
    ASSERT_EQ(call("sys_decrlinkcount", {x}), 0);  // never the last link
    vm_pop_to(g_vm.stack_base);
    EXPECT_EQ(x->links, 1);
    vm_release(x);
    EXPECT_EQ(real_of("sys_linkcount", {real(5)}), 0);
    ASSERT_EQ(call("opcount", {}), 0);
    EXPECT_EQ(vm_top()->rows + vm_top()->cols, 0);
}

TEST_F(VimaBuiltinsTest, SymmetryTests)
{
    value_object* ptr_a = real(1);
    value_object* ptr_b = real(2);
    auto pointers = [&](value_object* p01, value_object* p10) {
        value_object* m = vm_new_matrix(VM_POINTER, 2, 2);
        vm_set_pointer_slot(m, 1, p01);
        vm_set_pointer_slot(m, 2, p10);
        return m;
    };
    const struct {
        const char* what;
        value_object* v;
        int hermitian, plain;
    } cases[] = {
        {"0 x 0", real(0, 0, {}), 1, 1},
        {"2 x 3", real(2, 3, {}), 0, 0},
        {"1+2i", cplx(1, 1, {1}, {2}), 0, 1},
        {"3+0i", cplx(1, 1, {3}, {0}), 1, 1},
        {"Hermitian", cplx(2, 2, {1, 1, 1, 1}, {0, 2, -2, 0}), 1, 0},
        {"complex symmetric", cplx(2, 2, {1, 1, 1, 1}, {0, 2, 2, 0}), 0, 1},
        {". against .", real(2, 2, {1, DOT, DOT, 1}), 1, 1},
        {". against .a", real(2, 2, {1, DOT, DOT_A, 1}), 0, 0},
        {"0 against -0", real(2, 2, {1, 0.0, -0.0, 1}), 1, 1},
        {"missing real part", cplx(2, 2, {1, DOT, DOT, 1}, {0, 5, 7, 0}), 1, 0},
        {"strings equal", strs(2, 2, {"a", "bc", "bc", "d"}), 1, 1},
        {"strings differ", strs(2, 2, {"a", "bc", "b", "d"}), 0, 0},
        {"same objects", pointers(ptr_a, ptr_a), 1, 1},
        {"other objects", pointers(ptr_a, ptr_b), 0, 0},
    };
    for (const auto& c : cases) {
        vm_link(c.v);
        EXPECT_EQ(real_of("issymmetric", {c.v}), c.hermitian) << c.what;
        EXPECT_EQ(real_of("issymmetriconly", {c.v}), c.plain) << c.what;
        vm_pop_to(g_vm.stack_base);
        vm_release(c.v);
    }
    EXPECT_EQ(call("issymmetric", {function(VT_REAL, VO_MATRIX)}), 3102);
}

TEST_F(VimaBuiltinsTest, MakeSymmetricCopiesTheLowerTriangle)
{
    value_object* c = cplx(2, 2, {1, 5, 2, 4}, {0, 1, 3, 2});
    vm_link(c);
    ASSERT_EQ(call("_makesymmetric", {c}), 0);
    EXPECT_EQ(vm_top()->rows + vm_top()->cols, 0);
    EXPECT_EQ(reals(c), (std::vector<double>{1, 2, 2, 4}));
    EXPECT_EQ(std::vector<double>(vm_imags(c), vm_imags(c) + 4), (std::vector<double>{0, -3, 3, 0}));
    // A missing element below the diagonal makes its mirror missing in both parts.
    vm_reals(c)[2] = DOT;
    vm_imags(c)[2] = 9;
    ASSERT_EQ(call("_makesymmetric", {c}), 0);
    EXPECT_EQ(vm_reals(c)[1], DOT);
    EXPECT_EQ(vm_imags(c)[1], DOT);
    vm_pop_to(g_vm.stack_base);
    vm_release(c);

    value_object* r = real(3, 3, {1, 0, 0, 2, 3, 0, 4, 5, 6});
    vm_link(r);
    ASSERT_EQ(call("_makesymmetric", {r}), 0);
    EXPECT_EQ(reals(r), (std::vector<double>{1, 2, 4, 2, 3, 5, 4, 5, 6}));
    vm_pop_to(g_vm.stack_base);
    vm_release(r);

    EXPECT_EQ(call("_makesymmetric", {real(2, 3, {})}), 3205);
    EXPECT_EQ(call("_makesymmetric", {strs(1, 1, {"a"})}), 3251);
}

TEST_F(VimaBuiltinsTest, Epsilon)
{
    EXPECT_EQ(real_of("epsilon", {real(1)}), 2.220446049250313e-16);
    EXPECT_EQ(real_of("epsilon", {real(-8)}), 8 * 2.220446049250313e-16);
    EXPECT_EQ(real_of("epsilon", {real(DOT_A)}), DOT);
    EXPECT_EQ(real_of("epsilon", {real(0, 0, {})}), DOT);
    value_object* tmp = real(4);
    ASSERT_EQ(call("epsilon", {tmp}), 0);
    EXPECT_EQ(vm_top(), tmp);  // a 1 x 1 temporary holds the result
    EXPECT_EQ(call("epsilon", {cplx(1, 1, {1}, {0})}), 3253);
}

// exit() and the error built-ins end statements; they run as compiled
// statements so that the return code and the printed lines show.
class VimaBuiltinsStmtTest : public VimaBuiltinsTest {
protected:
    struct Arg {
        bool is_string;
        double x;
        std::string s;
    };
    static Arg R(double x) { return {false, x, ""}; }
    static Arg S(const std::string& s) { return {true, 0, s}; }
    static int run(const char* name, std::vector<Arg> args)
    {
        return run_builtin_statement(vb_builtin_find(name)->index, (int)args.size(), [&](vm_code_builder* b) {
            for (const Arg& a : args)
                if (a.is_string) vm_code_push_string(b, a.s.data(), (int)a.s.size());
                else vm_code_push_real(b, a.x);
        });
    }
};

TEST_F(VimaBuiltinsStmtTest, ExitAndRaisedErrors)
{
    const std::string caller = "|" + line24("<istmt>", ":     -  function returned error");
    const std::string long_msg(101, 'm');
    const struct {
        const char* name;
        std::vector<Arg> args;
        int rc;
        std::string shown;
    } cases[] = {
        {"exit", {}, 0, ""},
        {"exit", {R(0)}, 0, ""},
        {"exit", {R(3)}, 3, ""},
        {"exit", {R(-1)}, 3300, line24("exit()", ":  3300  argument out of range") + caller},
        {"exit", {S("3")}, 3253, line24("exit()", ":  3253  nonreal found where real required") + caller},
        {"_error", {S("bad")}, 3498, line24("_error()", ":  3498  bad") + caller},
        {"_error", {R(3300)}, 3300, line24("_error()", ":  3300  argument out of range") + caller},
        {"_error", {R(605), S("own words")}, 605, line24("_error()", ":   605  own words") + caller},
        {"_error", {R(0)}, 3300, line24("_error()", ":  3300  argument out of range") + caller},
        {"_error", {S(long_msg)}, 3300, line24("_error()", ":  3300  argument out of range") + caller},
        {"_error", {R(1), R(2)}, 3254,
         line24("_error()", ":  3254  nonstring found where string required") + caller},
        // The code exit() is marked with still ends the statement with that code.
        {"_error", {R(10002)}, 10002, line24("_error()", ": 10002  Orvex returned error") + caller},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.name, c.args), c.rc) << c.shown;
        EXPECT_EQ(take(), c.shown) << c.name;
        EXPECT_EQ(vm_stack_count(), 0);
    }
}

TEST_F(VimaBuiltinsStmtTest, ErrorPrintsTheMessageAndGoesOn)
{
    EXPECT_EQ(run("error", {R(198)}), 0);
    EXPECT_EQ(take(), "invalid syntax");
    EXPECT_EQ(call("error", {real(0)}), 0);
    EXPECT_EQ(vm_reals(vm_top())[0], 0);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(call("error", {real(-4)}), 0);
    EXPECT_EQ(vm_reals(vm_top())[0], 100000);
    take();
    EXPECT_EQ(call("error", {str("a")}), 3253);
}

}  // namespace
