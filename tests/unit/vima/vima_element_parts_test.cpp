// The element built-ins and colon operators on arrays large enough to be cut
// into parts run on several threads, against the scalar routines they stand
// for, bit for bit: edge values (missing values, signed zeros, infinities,
// subnormals, huge and tiny numbers) spread over the whole array, so that
// every part, chunk boundary and vector tail sees them, in sizes that are no
// multiple of the vector width, the chunk or the part size; as columns and
// as matrices, with the argument shared or a temporary taking the result.
// A Break during such a loop frees the result and leaves the arguments.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "kernel/base/frontend/break_state.h"
#include "kernel/base/missing.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/expr/mathf.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/builtin_table.h"
#include "vima/builtins/vb_math.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_parts.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"
#include "platform/sysinfo.h"

namespace {

const double DOT = MISSING_DOT;

// Rows and columns of the arrays: 3 * VM_PARTS_MIN + 1237 elements as a
// column, 409 x 487 (199,183) as a matrix; both take three parts or more.
constexpr int COL_ROWS = 3 * VM_PARTS_MIN + 1237;
constexpr int MAT_ROWS = 409, MAT_COLS = 487;

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::vector<double> edges()
{
    const double inf = std::numeric_limits<double>::infinity();
    return {0.0,    -0.0,    1.0,    -1.0,    0.5,     -0.5,     2.0,      3.0,     0.674,
            -0.675, 5.66,    -5.66,  8.572,   -37.519, -38.0,    709.0,    -709.0,  709.0000001,
            -745.2, 1e-300,  -1e-300, 5e-324, -5e-324, 2.2e-308, 1e300,    -1e300,  DBL_MAX,
            -DBL_MAX, 1e17,  1e-17,  171.5,   0.9999999, 1.0000001, 34.5,  -34.5,   -2.5,
            inf,    -inf,    std::nan(""), DOT, missing_ext('a'), missing_ext('z'),
            0x1.fffffffffffffp1022};
}

// n values: the edge values at spread positions (the first and last
// elements among them), the rest a fixed pseudo-random mix of magnitudes.
std::vector<double> fill(int64_t n)
{
    const std::vector<double> e = edges();
    std::vector<double> v((size_t)n);
    uint64_t s = 88172645463325252ull;
    for (int64_t k = 0; k < n; ++k) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        const double u = (double)(s >> 11) / 9007199254740992.0;
        v[(size_t)k] = (u - 0.3) * std::pow(10.0, (double)(s % 7) - 2);
    }
    for (size_t i = 0; i < e.size(); ++i) {
        v[i] = e[i];
        v[(size_t)n - 1 - i] = e[i];
        for (int64_t at = (int64_t)(i * 977 + 31); at < n; at += VM_PARTS_CHUNK - 3)
            v[(size_t)at] = e[i];
    }
    return v;
}

class VimaElementPartsTest : public VimaMachineFixture {
protected:
    void TearDown() override
    {
        vm_pop_to(g_vm.stack_base);
        EXPECT_EQ(vm_count_objects(), 0) << "a value leaked";
        VimaMachineFixture::TearDown();
    }
    // The built-in's result over arguments given as (rows, cols, values),
    // or empty on failure. shared: the arguments are kept by the caller
    // (and checked unchanged), else each is a temporary.
    struct arg {
        int rows, cols;
        const std::vector<double>* x;
    };
    static std::vector<double> call(const char* name, const std::vector<arg>& args, bool shared)
    {
        vm_pop_to(g_vm.stack_base);
        g_vm.error = g_vm.first_error = 0;
        std::vector<value_object*> kept;
        for (const arg& a : args) {
            value_object* v = real(a.rows, a.cols, *a.x);
            if (shared) {
                vm_link(v);
                kept.push_back(v);
            }
            vm_push(v);
        }
        vm_builtin_call(vb_builtin_find(name)->index, (int)args.size());
        std::vector<double> out;
        if (g_vm.error == 0) {
            const value_object* r = vm_top();
            out.assign(vm_reals(r), vm_reals(r) + (int64_t)r->rows * r->cols);
        }
        vm_pop_to(g_vm.stack_base);
        for (size_t k = 0; k < kept.size(); ++k) {
            const std::vector<double>& x = *args[k].x;
            size_t changed = 0;
            for (size_t i = 0; i < x.size(); ++i) changed += !same_bits(vm_reals(kept[k])[i], x[i]);
            EXPECT_EQ(changed, 0u) << name << " changed its argument";
            vm_release(kept[k]);
        }
        return out;
    }
};

double keep_missing(double x, double (*f)(double)) { return x >= DOT ? x : f(x); }
double lnfactorial_ref(double x)
{
    return is_missing(x) || x < 0 || x > 1e304 || std::floor(x) != x ? DOT : mathf_lngamma(x + 1.0);
}

// Counts the elements that differ from the routine, printing the first few.
template <typename Ref>
int64_t mismatches(const char* what, const std::vector<double>& got, size_t n, Ref ref)
{
    int64_t bad = 0;
    for (size_t k = 0; k < n; ++k) {
        const double want = ref(k);
        if (same_bits(got[k], want)) continue;
        if (++bad <= 3)
            ADD_FAILURE() << what << ": element " << k << " gave " << got[k] << ", the routine "
                          << want;
    }
    return bad;
}

TEST_F(VimaElementPartsTest, UnaryBuiltinsMatchTheScalarRoutines)
{
    const struct {
        const char* name;
        double (*ref)(double);
    } cases[] = {
        {"floor", [](double x) { return keep_missing(x, mathf_floor); }},
        {"ceil", [](double x) { return keep_missing(x, mathf_ceil); }},
        {"trunc", [](double x) { return keep_missing(x, mathf_trunc); }},
        {"abs", [](double x) { return is_missing(x) ? DOT : std::fabs(x); }},
        {"sqrt", vb_sqrt_real},
        {"exp", mathf_exp},
        {"ln", vb_ln_real},
        {"normal", mathf_normal},
        {"invnormal", mathf_invnormal},
        {"lnnormal", mathf_lnnormal},
        {"lngamma", mathf_lngamma},
        {"lnfactorial", lnfactorial_ref},
        {"sin", mathf_sin},
        {"cos", mathf_cos},
        {"tan", mathf_tan},
        {"sinh", mathf_sinh},
        {"cosh", mathf_cosh},
        {"atanr", mathf_atan},
        {"asinr", [](double x) { return is_missing(x) ? DOT : mathf_asin(x); }},
        {"acosr", [](double x) { return is_missing(x) ? DOT : mathf_acos(x); }},
        {"asinhr", mathf_asinh},
        {"acoshr", mathf_acosh},
    };
    const std::vector<double> col = fill(COL_ROWS), mat = fill((int64_t)MAT_ROWS * MAT_COLS);
    if (plat_usable_processor_count() > 1) {
        ASSERT_GT(vm_parts_for(MAT_ROWS * MAT_COLS), 1);
    }
    for (const auto& c : cases)
        for (bool shared : {false, true})
            for (const arg& a : {arg{COL_ROWS, 1, &col}, arg{MAT_ROWS, MAT_COLS, &mat}}) {
                const std::vector<double> got = call(c.name, {a}, shared);
                ASSERT_EQ(got.size(), a.x->size()) << c.name << " failed";
                EXPECT_EQ(mismatches(c.name, got, got.size(), [&](size_t k) { return c.ref((*a.x)[k]); }), 0)
                    << c.name << " on " << a.rows << " x " << a.cols << (shared ? ", shared" : "");
            }
}

TEST_F(VimaElementPartsTest, DistributionsMatchTheScalarRoutines)
{
    // The routines with their arguments in the built-ins' order.
    const struct {
        const char* name;
        double (*ref)(double p, double x);
    } two[] = {
        {"chi2tail", [](double df, double x) { return mathf_chi2tail(x, df); }},
        {"chi2", [](double df, double x) { return mathf_chi2(x, df); }},
        {"gammap", mathf_gammap},
        {"gammaptail", mathf_gammaptail},
        {"ttail", [](double df, double t) { return mathf_ttail(t, df); }},
    };
    const struct {
        const char* name;
        double (*ref)(double p, double q, double x);
    } three[] = {
        {"ibeta", mathf_ibeta},
        {"ibetatail", mathf_ibetatail},
        {"F", [](double d1, double d2, double f) { return is_missing(d1) || is_missing(d2) || is_missing(f) ? DOT : mathf_f(f, d1, d2); }},
        {"Ftail", [](double d1, double d2, double f) { return is_missing(d1) || is_missing(d2) || is_missing(f) ? DOT : mathf_ftail(f, d1, d2); }},
        {"binomial", mathf_binomial},
        {"binomialtail", mathf_binomialtail},
    };
    const std::vector<double> mat = fill((int64_t)MAT_ROWS * MAT_COLS);
    // A positive mix of shapes beside the data, with the edge values among them.
    std::vector<double> shapes = fill((int64_t)MAT_ROWS * MAT_COLS);
    for (double& s : shapes)
        if (s < DOT && std::isfinite(s)) s = std::floor(std::fabs(s) * 3 * 4) / 4;
    // Probabilities in [0, 1] with the edges 0, 1, missing values and values outside.
    std::vector<double> probs = mat;
    for (double& p : probs)
        if (p < DOT && std::isfinite(p) && std::fabs(p) > 1) p = std::fmod(std::fabs(p), 1.0);
    const std::vector<double> scalar3 = {3.0}, scalar_half = {0.5};
    const std::vector<double> row(shapes.begin(), shapes.begin() + MAT_COLS);
    for (bool shared : {false, true}) {
        for (const auto& c : two) {
            // A scalar first argument, a full one and a row vector.
            for (const std::vector<double>* s : {&scalar3, &scalar_half}) {
                const std::vector<double> got = call(c.name, {{1, 1, s}, {MAT_ROWS, MAT_COLS, &mat}}, shared);
                ASSERT_EQ(got.size(), mat.size()) << c.name;
                EXPECT_EQ(mismatches(c.name, got, got.size(), [&](size_t k) { return c.ref((*s)[0], mat[k]); }), 0);
            }
            std::vector<double> got = call(c.name, {{MAT_ROWS, MAT_COLS, &shapes}, {MAT_ROWS, MAT_COLS, &mat}}, shared);
            ASSERT_EQ(got.size(), mat.size()) << c.name;
            EXPECT_EQ(mismatches(c.name, got, got.size(), [&](size_t k) { return c.ref(shapes[k], mat[k]); }), 0);
            got = call(c.name, {{1, MAT_COLS, &row}, {MAT_ROWS, MAT_COLS, &mat}}, shared);
            ASSERT_EQ(got.size(), mat.size()) << c.name;
            EXPECT_EQ(mismatches(c.name, got, got.size(),
                                 [&](size_t k) { return c.ref(row[k % MAT_COLS], mat[k]); }),
                      0);
        }
        for (const auto& c : three) {
            // Two full parameter arrays, and a scalar with a row.
            std::vector<double> got = call(
                c.name, {{MAT_ROWS, MAT_COLS, &shapes}, {MAT_ROWS, MAT_COLS, &mat}, {MAT_ROWS, MAT_COLS, &probs}}, shared);
            ASSERT_EQ(got.size(), mat.size()) << c.name;
            EXPECT_EQ(mismatches(c.name, got, got.size(), [&](size_t k) { return c.ref(shapes[k], mat[k], probs[k]); }), 0);
            got = call(c.name, {{1, 1, &scalar3}, {1, MAT_COLS, &row}, {MAT_ROWS, MAT_COLS, &probs}}, shared);
            ASSERT_EQ(got.size(), mat.size()) << c.name;
            EXPECT_EQ(mismatches(c.name, got, got.size(), [&](size_t k) { return c.ref(3.0, row[k % MAT_COLS], probs[k]); }), 0);
        }
    }
}

TEST_F(VimaElementPartsTest, ColonArithmeticMatchesTheElementRule)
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
    const std::vector<double> a = fill((int64_t)MAT_ROWS * MAT_COLS);
    std::vector<double> b(a.rbegin(), a.rend());
    for (const auto& c : cases) {
        auto rule = [&](double x, double y) { return is_missing(x) || is_missing(y) ? DOT : vm_fin(c.f(x, y)); };
        for (int form = 0; form < 3; ++form) {
            vm_pop_to(g_vm.stack_base);
            g_vm.error = g_vm.first_error = 0;
            vm_push(form == 2 ? vm_new_real_scalar_val(-0.0) : real(MAT_ROWS, MAT_COLS, a));
            vm_push(form == 1 ? vm_new_real_scalar_val(1e308) : real(MAT_ROWS, MAT_COLS, b));
            c.op();
            ASSERT_EQ(g_vm.error, 0) << c.name;
            const value_object* v = vm_top();
            ASSERT_EQ((int64_t)v->rows * v->cols, (int64_t)a.size());
            const std::vector<double> got(vm_reals(v), vm_reals(v) + a.size());
            vm_pop_to(g_vm.stack_base);
            EXPECT_EQ(mismatches(c.name, got, got.size(),
                                 [&](size_t k) {
                                     return form == 0   ? rule(a[k], b[k])
                                            : form == 1 ? rule(a[k], 1e308)
                                                        : rule(-0.0, b[k]);
                                 }),
                      0)
                << c.name << " form " << form;
        }
    }
}

int g_polls = 0;  // poll routine calls seen by raise_at_poll
int g_raise_at = 0;  // the poll that raises Break

void raise_at_poll()
{
    if (++g_polls == g_raise_at) gui_signal_break();
}

TEST_F(VimaElementPartsTest, BreakInsideAPartedLoopFreesTheResult)
{
    const int saved_rate = g_set.pollrate;
    g_set.pollrate = 1;
    g_vmrun.poll = raise_at_poll;
    const std::vector<double> x = fill(COL_ROWS), three = {3.0};
    // Break at the first poll, before any part starts, and at a later one,
    // which this thread reaches unless the other parts take every chunk
    // first: either way no value leaks and a Break gives no result.
    for (int at : {1, 4})
        for (const char* name : {"exp", "normal", "lngamma", "abs", "chi2tail"})
            for (bool shared : {false, true}) {
                g_polls = 0;
                g_raise_at = at;
                kern_clear_break();
                std::vector<arg> args = {{COL_ROWS, 1, &x}};
                if (std::strcmp(name, "chi2tail") == 0) args.insert(args.begin(), arg{1, 1, &three});
                const std::vector<double> got = call(name, args, shared);
                if (std::strcmp(name, "abs") == 0) {
                    // abs() does not poll.
                    EXPECT_EQ(got.size(), x.size());
                    EXPECT_EQ(g_polls, 0);
                } else if (at == 1 || g_vm.error) {
                    EXPECT_TRUE(got.empty()) << name;
                    EXPECT_EQ(g_vm.error, VM_ERR_BREAK) << name;
                }
            }
    g_vmrun.poll = nullptr;
    g_set.pollrate = saved_rate;
    kern_clear_break();
}

}  // namespace
