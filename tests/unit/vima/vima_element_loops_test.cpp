// The element loops of the Vima built-ins and colon operators against the
// scalar routines they stand for, bit for bit, over a table of inputs:
// missing values, infinities, NaN, signed zeros, denormals, halves and
// values near the limits. Each input appears at several positions of a long
// vector so that the vector bodies and the scalar tails of the loops both
// see it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/builtin_table.h"
#include "vima/builtins/vb_math.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

namespace {

const double DOT = MISSING_DOT;

std::vector<double> inputs()
{
    const double inf = std::numeric_limits<double>::infinity();
    return {0.0,      -0.0,     1.0,       -1.0,        0.5,         -0.5,       2.5,      -2.5,
            1.5,      -1.5,     0.674,     -0.675,      3.7,         -5.6,       8.6,      -37.6,
            -20.25,   1e-300,   -1e-300,   5e-324,      -5e-324,     1e300,      -1e300,   DBL_MAX,
            -DBL_MAX, 4503599627370495.5, -4503599627370495.5, 9007199254740993.0, inf, -inf,
            std::nan(""), DOT, missing_ext('a'), missing_ext('z'), 0x1.fffffffffffffp1022,
            1e-17,    -1e-17};
}

// The table repeated at shifted positions, 4 * size + 3 values.
std::vector<double> spread(const std::vector<double>& t)
{
    std::vector<double> v;
    for (int rep = 0; rep < 4; ++rep)
        for (size_t i = 0; i < t.size(); ++i) v.push_back(t[(i + (size_t)rep * 7) % t.size()]);
    for (int i = 0; i < 3; ++i) v.push_back(t[(size_t)i * 5 % t.size()]);
    return v;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class VimaElementLoopsTest : public VimaMachineFixture {
protected:
    void TearDown() override
    {
        vm_pop_to(g_vm.stack_base);
        EXPECT_EQ(vm_count_objects(), 0) << "a value leaked";
        VimaMachineFixture::TearDown();
    }
    // The built-in's result on a column of the values, or empty on failure;
    // shared, the argument is kept by the caller and never changed in place.
    static std::vector<double> apply(const char* name, const std::vector<double>& x, bool shared)
    {
        vm_pop_to(g_vm.stack_base);
        g_vm.error = g_vm.first_error = 0;
        value_object* a = real((int)x.size(), 1, x);
        if (shared) vm_link(a);
        vm_push(a);
        vm_builtin_call(vb_builtin_find(name)->index, 1);
        std::vector<double> out;
        if (g_vm.error == 0) {
            const double* r = vm_reals(vm_top());
            out.assign(r, r + x.size());
        }
        vm_pop_to(g_vm.stack_base);
        if (shared) {
            for (size_t i = 0; i < x.size(); ++i)
                EXPECT_TRUE(same_bits(vm_reals(a)[i], x[i])) << name << " changed its argument";
            vm_release(a);
        }
        return out;
    }
    // The colon operator's result on l and r.
    static std::vector<double> colon(void (*op)(), value_object* l, value_object* r)
    {
        vm_pop_to(g_vm.stack_base);
        g_vm.error = g_vm.first_error = 0;
        vm_push(l);
        vm_push(r);
        op();
        std::vector<double> out;
        EXPECT_EQ(g_vm.error, 0);
        if (g_vm.error == 0) {
            const value_object* v = vm_top();
            out.assign(vm_reals(v), vm_reals(v) + (int64_t)v->rows * v->cols);
        }
        vm_pop_to(g_vm.stack_base);
        return out;
    }
};

double keep_missing(double x, double (*f)(double)) { return x >= DOT ? x : f(x); }

TEST_F(VimaElementLoopsTest, UnaryLoopsMatchTheScalarRoutines)
{
    const struct {
        const char* name;
        double (*ref)(double);
    } cases[] = {
        {"floor", [](double x) { return keep_missing(x, mathf_floor); }},
        {"ceil", [](double x) { return keep_missing(x, mathf_ceil); }},
        {"trunc", [](double x) { return keep_missing(x, mathf_trunc); }},
        {"sqrt", vb_sqrt_real},
        {"abs", [](double x) { return is_missing(x) ? DOT : std::fabs(x); }},
        {"normal", mathf_normal},
        {"invnormal", mathf_invnormal},
        {"lnnormal", mathf_lnnormal},
        {"exp", mathf_exp},
        {"ln", vb_ln_real},
    };
    std::vector<double> x = spread(inputs());
    // Probabilities for invnormal() besides the table.
    for (double p : {1e-300, 1e-10, 0.02425, 0.3, 0.5, 0.97575, 0.999999}) x.push_back(p);
    // exp()'s bounds.
    for (double e : {709.0, 709.0000001, -709.0, -709.0000001, 708.9, -745.2}) x.push_back(e);
    for (const auto& c : cases)
        for (bool shared : {false, true}) {
            const std::vector<double> got = apply(c.name, x, shared);
            ASSERT_EQ(got.size(), x.size()) << c.name << " failed";
            for (size_t i = 0; i < x.size(); ++i)
                EXPECT_TRUE(same_bits(got[i], c.ref(x[i])))
                    << c.name << "(" << x[i] << ") gave " << got[i] << ", the routine " << c.ref(x[i]);
        }
}

TEST_F(VimaElementLoopsTest, ColonArithmeticMatchesTheElementRule)
{
    const struct {
        void (*op)();
        double (*f)(double, double);
        const char* name;
    } cases[] = {
        {vm_op_add_el, [](double a, double b) { return a + b; }, ":+"},
        {vm_op_minus_el, [](double a, double b) { return a - b; }, ":-"},
        {vm_op_mul_el, [](double a, double b) { return a * b; }, ":*"},
    };
    const std::vector<double> t = inputs();
    const int n = (int)t.size();
    // Every pair, as two n x n arrays; then each value as a scalar on either side.
    std::vector<double> a, b;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            a.push_back(t[(size_t)i]);
            b.push_back(t[(size_t)j]);
        }
    for (const auto& c : cases) {
        auto rule = [&](double x, double y) { return is_missing(x) || is_missing(y) ? DOT : vm_fin(c.f(x, y)); };
        std::vector<double> got = colon(c.op, real(n, n, a), real(n, n, b));
        ASSERT_EQ(got.size(), a.size()) << c.name;
        for (size_t k = 0; k < a.size(); ++k)
            EXPECT_TRUE(same_bits(got[k], rule(a[k], b[k]))) << a[k] << c.name << b[k] << " gave " << got[k];
        for (int s = 0; s < n; ++s) {
            const double y = t[(size_t)s];
            got = colon(c.op, real(n, n, a), real(1, 1, {y}));
            ASSERT_EQ(got.size(), a.size());
            for (size_t k = 0; k < a.size(); ++k)
                EXPECT_TRUE(same_bits(got[k], rule(a[k], y))) << a[k] << c.name << y;
            got = colon(c.op, real(1, 1, {y}), real(n, n, b));
            ASSERT_EQ(got.size(), b.size());
            for (size_t k = 0; k < b.size(); ++k)
                EXPECT_TRUE(same_bits(got[k], rule(y, b[k]))) << y << c.name << b[k];
        }
    }
}

}  // namespace
