// Tests of the Vima operators run through the virtual machine on
// hand-assembled units: arithmetic, colon, comparison and logical operators,
// ranges, joins, Kronecker product, transposition, subscripts and the matrix
// product, with their missing-value, conformability and element-type rules,
// result reuse, and the numbers of a numpy reference table.
#include <algorithm>
#include <cmath>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/break_state.h"
#include "tests/unit/support/vima_ops_fixture.h"
#include "tests/unit/vima/vima_ops_table.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run_int.h"

namespace {

const double DOT = MISSING_DOT;
const double DOTA = missing_ext('a');

// Tests describe a unit as emitters, small functions that append code to a builder. Nothing is
// computed when M, R, C, S or V is called; the emitter is run later, when run() assembles the
// unit. The result is then looked at on top of the stack.
class VimaOpsTest : public VimaOpsFixture {
protected:
    // Runs "left op right" where both sides are emitted by the given
    // emitters; 0 or the error code.
    int binop(const VmBody& left, const VmBody& right, int op, std::initializer_list<value_object*> args = {})
    {
        // The left side is emitted first and so lies below the right one when the operator runs.
        // The values in args become frame slots 0, 1 and so on, reached with V(0) and V(1). They
        // go away with the frame, so a test that wants to look at one afterwards must take its own
        // link first.
        return run(
            [&](vm_code_builder* b) {
                left(b);
                right(b);
                vm_code_op(b, op);
                emit_ret(b);
            },
            args);
    }
    static VmBody M(int r, int c, std::vector<double> x)
    {
        // Captured by copy, since the case tables keep the emitter long after the argument x is
        // gone. Elements are given row by row: M(2, 2, {1, 2, 3, 4}) has 1, 2 in its first row.
        return [=](vm_code_builder* b) { emit_mat(b, r, c, x); };
    }
    static VmBody R(double x)
    {
        return [=](vm_code_builder* b) { emit_real(b, x); };
    }
    static VmBody C(double re, double im)
    {
        return [=](vm_code_builder* b) { emit_cplx(b, re, im); };
    }
    static VmBody S(const char* s)
    {
        // Copies the pointer and not the characters, so the text has to outlive the emitter.
        // String literals do.
        return [=](vm_code_builder* b) { emit_str(b, s); };
    }
    static VmBody V(int slot)
    {
        // Pushes a value the frame holds as well, unlike the other emitters, whose operands are
        // temporaries of the unit. Empty matrices, string matrices and complex matrices get into a
        // unit this way.
        return [=](vm_code_builder* b) { emit_var(b, slot); };
    }
    // The result on top: dimensions and real elements.
    void expect_real(int r, int c, std::vector<double> x, const char* what)
    {
        value_object* v = vm_top();
        // A failing ASSERT leaves this helper only, and the calling test goes on. The type is
        // tested before the elements are read as reals.
        ASSERT_NE(v, nullptr) << what;
        ASSERT_EQ(v->eltype, VM_REAL) << what;
        EXPECT_EQ(v->rows, r) << what;
        EXPECT_EQ(v->cols, c) << what;
        // With wrong dimensions the elements are not compared, so one error is reported once.
        if (v->rows == r && v->cols == c) {
            EXPECT_EQ(reals(v), x) << what;
        }
    }
    void expect_cplx(std::vector<double> re, std::vector<double> im, const char* what)
    {
        // Compares both planes in storage order. The dimensions are not part of the check, so a
        // test that cares about the shape has to look at rows and cols itself.
        value_object* v = vm_top();
        ASSERT_EQ(v->eltype, VM_COMPLEX) << what;
        EXPECT_EQ(reals(v), re) << what;
        EXPECT_EQ(imags(v), im) << what;
    }

    // A table of one-index subscripts x[i] (op OP_SUB1 or OP_RANGE_SUB)
    // with a real result or an error code.
    struct IndexCase {
        const char* what;
        // Used up by the one run of its row, as it goes away with the frame. Rows therefore do not
        // share a value.
        value_object* x;
        VmBody i;
        int rc, rows, cols;
        std::vector<double> want;
    };
    template <size_t N>
    void check_index(const IndexCase (&cases)[N], int op)
    {
        for (const IndexCase& c : cases) {
            // x is slot 0 and is pushed before the subscript, the order the subscript operators
            // expect.
            int rc = run(
                [&](vm_code_builder* b) {
                    emit_var(b, 0);
                    c.i(b);
                    vm_code_op(b, op);
                    emit_ret(b);
                },
                {c.x});
            EXPECT_EQ(rc, c.rc) << c.what;
            // After an error there is no result to look at, and when an error was expected but did
            // not come the line above has already reported it.
            if (rc == 0 && c.rc == 0) expect_real(c.rows, c.cols, c.want, c.what);
            // Collects the traceback text a failing row leaves, so that it does not mix with the
            // text of later rows.
            take();
        }
    }
};

// A table of binary cases with a real result or an error code.
struct RealCase {
    const char* what;
    VmBody left, right;
    int op;
    int rc;                    // expected return code
    // Left at 0, with x empty, in rows that expect an error; they are not read then.
    int rows, cols;            // result dimensions when rc is 0
    std::vector<double> x;     // result elements
};

}  // namespace

// Expands inside a TEST_F body, so binop, expect_real and take are the fixture's members and a
// failure carries the line of the test that used the table. The label of the row tells which case
// it was.
#define RUN_REAL_CASES(cases)                                                             \
    for (const RealCase& c : cases) {                                                    \
        int rc = binop(c.left, c.right, c.op);                                           \
        EXPECT_EQ(rc, c.rc) << c.what;                                                   \
        if (rc == 0 && c.rc == 0) { expect_real(c.rows, c.cols, c.x, c.what); }          \
        take();                                                                          \
    }

// The plain operators do not expand: "+" and "-" need equal shapes (3200), "/" takes a matrix on
// the left but a 1 x 1 divisor, and "^" takes 1 x 1 on both sides (3204). Any missing operand
// gives plain ".", so 1 + .a is "." and not .a. A result outside the range is "." too: 1e308 -
// (-1e308) would be 2e308, more than a double holds. Division by zero and a root of a negative
// real give "." without an error.
TEST_F(VimaOpsTest, ArithmeticRealRulesAndShapes)
{
    std::vector<RealCase> cases = {
        {"1 + 2", R(1), R(2), OP_ADD, 0, 1, 1, {3}},
        {"1 + .a is .", R(1), R(DOTA), OP_ADD, 0, 1, 1, {DOT}},
        {"matrix sum", M(2, 2, {1, 2, 3, 4}), M(2, 2, {10, 20, 30, 40}), OP_ADD, 0, 2, 2, {11, 22, 33, 44}},
        {"(1,2)+(1,2,3)", M(1, 2, {1, 2}), M(1, 3, {1, 2, 3}), OP_ADD, 3200, 0, 0, {}},
        {"2 x 2 + 1 does not expand", M(2, 2, {1, 2, 3, 4}), R(1), OP_ADD, 3200, 0, 0, {}},
        {"difference", M(1, 3, {5, DOT, 1e308}), M(1, 3, {1, 1, -1e308}), OP_MINUS, 0, 1, 3, {4, DOT, DOT}},
        {"3 x 3 / 2", M(3, 3, {2, 4, 6, 8, 10, 12, 14, 16, DOT}), R(2), OP_DIV, 0, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, DOT}},
        {"2 / 3 x 3", R(2), M(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}), OP_DIV, 3204, 0, 0, {}},
        {"1 / 0", R(1), R(0), OP_DIV, 0, 1, 1, {DOT}},
        {"2 ^ 10", R(2), R(10), OP_POW, 0, 1, 1, {1024}},
        {"2 ^ .", R(2), R(DOT), OP_POW, 0, 1, 1, {DOT}},
        {"2 x 2 ^ 2", M(2, 2, {1, 2, 3, 4}), R(2), OP_POW, 3204, 0, 0, {}},
        {"-8 ^ (1/3) real", R(-8), R(1.0 / 3), OP_POW, 0, 1, 1, {DOT}},
    };
    RUN_REAL_CASES(cases);
}

TEST_F(VimaOpsTest, ArithmeticComplexAndStrings)
{
    // Subtraction is run with the complex operand on either side, because the real one must be
    // widened without swapping them: 1 - (2+3i) is -1-3i, while (2+3i) - 1 is 1+3i.
    ASSERT_EQ(binop(R(1), C(2, 3), OP_MINUS), 0);
    expect_cplx({-1}, {-3}, "1 - (2+3i)");
    ASSERT_EQ(binop(C(2, 3), R(1), OP_MINUS), 0);
    expect_cplx({1}, {3}, "(2+3i) - 1");
    // A real missing operand makes both parts missing. The next case differs: there only the
    // imaginary part of a complex operand is missing, and the real part is still added, 1 + 1 = 2.
    ASSERT_EQ(binop(C(1, 2), R(missing_ext('b')), OP_ADD), 0);
    expect_cplx({DOT}, {DOT}, "(1+2i) + .b");
    // Two complex operands are not harmonised.
    ASSERT_EQ(binop(V(0), C(1, 1), OP_ADD, {cplx(1, 1, {1}, {DOT})}), 0);
    expect_cplx({2}, {DOT}, "(1, .) + (1+1i)");
    ASSERT_EQ(binop(C(1, 1), R(0), OP_DIV), 0);
    expect_cplx({DOT}, {DOT}, "(1+1i) / 0");
    // A missing imaginary part of the right operand stays missing when "-"
    // negates it, and the element is then missing in both parts.
    ASSERT_EQ(binop(M(1, 2, {1, 1}), V(0), OP_MINUS, {cplx(1, 2, {1, 2}, {DOT, 5})}), 0);
    expect_cplx({DOT, -1}, {DOT, -5}, "(1, 1) - (1 + .i, 2 + 5i)");
    // (0+1i)^2 is exactly -1.
    ASSERT_EQ(binop(C(0, 1), R(2), OP_POW), 0);
    expect_cplx({-1}, {0}, "(0+1i)^2");
    // Unary minus treats the two parts separately. The missing real part of .a + 1i becomes "."
    // while its imaginary part becomes -1, and 3 + .i keeps -3. This is unlike the binary "-"
    // above, where the missing part took the other one with it.
    ASSERT_EQ(run([](vm_code_builder* b) {
                  emit_var(b, 0);
                  vm_code_op(b, OP_NEG);
                  emit_ret(b);
              },
              {cplx(1, 2, {DOTA, 3}, {1, DOT})}),
              0);
    expect_cplx({DOT, -3}, {-1, DOT}, "-(.a + 1i, 3 + .i)");

    ASSERT_EQ(binop(S("ab"), S("cd"), OP_ADD), 0);
    EXPECT_EQ(text(vm_top()), "abcd");
    ASSERT_EQ(binop(V(0), V(1), OP_ADD, {strs(2, 2, {"a", "b", "", "d"}), strs(2, 2, {"1", "2", "", "4"})}), 0);
    // The bars enclose the third element, the sum of two empty strings, so it shows as nothing
    // between them.
    EXPECT_EQ(text(vm_top(), 0) + text(vm_top(), 1) + "|" + text(vm_top(), 2) + "|" + text(vm_top(), 3), "a1b2||d4");
    // The error code depends on both the operator and the pair of types: string with real is 3250
    // for "+" but 3251 for "/" and "^", and "-" between two strings is 3253. Merging the type
    // checks of the operators would change these codes.
    EXPECT_EQ(binop(S("ab"), S("cd"), OP_MINUS), 3253);
    EXPECT_EQ(binop(S("ab"), R(1), OP_ADD), 3250);
    EXPECT_EQ(binop(S("ab"), R(1), OP_DIV), 3251);
    EXPECT_EQ(binop(R(1), S("ab"), OP_POW), 3251);
    EXPECT_EQ(run([](vm_code_builder* b) {
                  emit_str(b, "x");
                  vm_code_op(b, OP_NEG);
                  emit_ret(b);
              }),
              3251);
    // Pointers take no part in arithmetic and have a code of their own, 3012.
    EXPECT_EQ(binop(V(0), V(1), OP_ADD, {vm_new_matrix(VM_POINTER, 1, 1), real(1, 1, {1})}), 3012);
    take();
}

// The colon operators expand a 1 x 1 operand, a row vector with matching columns or a column
// vector with matching rows. (10,20,30) is added to both rows of a 2 x 3, giving 11 and 14 in the
// first column; (2\3) multiplies row 1 by 2 and row 2 by 3. A row with a column, 1 x 2 with 2 x 1,
// does not expand and gives 3200. Comparisons tell . from .a and put missing above numbers, so 5
// :< . is 1, and the logical forms count missing as true.
TEST_F(VimaOpsTest, ColonOperatorsExpandAndKeepMissingRules)
{
    std::vector<RealCase> cases = {
        {".a :+ 1 is .", R(DOTA), R(1), OP_ADD_EL, 0, 1, 1, {DOT}},
        {"1e308 :* 10 is .", R(1e308), R(10), OP_MUL_EL, 0, 1, 1, {DOT}},
        {"-1e308 :* 10 is .", R(-1e308), R(10), OP_MUL_EL, 0, 1, 1, {DOT}},
        {"(1,2) :+ (1\\2)", M(1, 2, {1, 2}), M(2, 1, {1, 2}), OP_ADD_EL, 3200, 0, 0, {}},
        {"row vector with rows", M(2, 3, {1, 2, 3, 4, 5, 6}), M(1, 3, {10, 20, 30}), OP_ADD_EL, 0, 2, 3, {11, 22, 33, 14, 25, 36}},
        {"column with columns", M(2, 1, {2, 3}), M(2, 2, {1, 2, 3, 4}), OP_MUL_EL, 0, 2, 2, {2, 4, 9, 12}},
        {"scalar left", R(10), M(1, 3, {1, 2, 4}), OP_MINUS_EL, 0, 1, 3, {9, 8, 6}},
        {"0 :/ 0", R(0), R(0), OP_DIV_EL, 0, 1, 1, {DOT}},
        {"-8 :^ (1/3)", R(-8), R(1.0 / 3), OP_POW_EL, 0, 1, 1, {DOT}},
        {".a :== .", R(DOTA), R(DOT), OP_EQ_EL, 0, 1, 1, {0}},
        {". :== .", R(DOT), R(DOT), OP_EQ_EL, 0, 1, 1, {1}},
        {"5 :< .", R(5), R(DOT), OP_LT_EL, 0, 1, 1, {1}},
        {":!= by row", M(2, 2, {1, 2, 3, 4}), M(1, 2, {1, 4}), OP_NE_EL, 0, 2, 2, {0, 1, 1, 0}},
        {":>= ", M(1, 3, {1, 2, 3}), R(2), OP_GE_EL, 0, 1, 3, {0, 1, 1}},
        {":& with missing true", M(1, 3, {0, DOT, 2}), R(1), OP_AND_EL, 0, 1, 3, {0, 1, 1}},
        {":| ", M(1, 3, {0, 0, 2}), M(1, 3, {0, 1, 0}), OP_OR_EL, 0, 1, 3, {0, 1, 1}},
        {"strings by order", S("abc"), S("abd"), OP_LT_EL, 0, 1, 1, {1}},
        {"string :< real", S("a"), R(1), OP_LT_EL, 3253, 0, 0, {}},
        {"complex :< ", C(1, 1), R(1), OP_LT_EL, 3253, 0, 0, {}},
        {"complex :& ", C(1, 1), R(1), OP_AND_EL, 3253, 0, 0, {}},
        {"string :+ real", S("a"), R(1), OP_ADD_EL, 3251, 0, 0, {}},
        {"string :- string", S("a"), S("b"), OP_MINUS_EL, 3251, 0, 0, {}},
        {"string :* complex", S("a"), C(1, 1), OP_MUL_EL, 3253, 0, 0, {}},
        {"string :* string", S("a"), S("b"), OP_MUL_EL, 3253, 0, 0, {}},
        {"complex :== string", C(1, 1), S("b"), OP_EQ_EL, 3251, 0, 0, {}},
    };
    RUN_REAL_CASES(cases);

    // Empty operands: 0 x 3 with 1 x 3, 0 x 0 with a scalar, 0 x 0 with 0 x 5.
    EXPECT_EQ(binop(V(0), V(1), OP_ADD_EL, {real(0, 3, {}), real(1, 3, {1, 2, 3})}), 0);
    // The single row is expanded over zero rows, which leaves an empty result that still has its
    // three columns.
    expect_real(0, 3, {}, "0 x 3 :+ 1 x 3");
    EXPECT_EQ(binop(V(0), R(1), OP_ADD_EL, {real(0, 0, {})}), 0);
    expect_real(0, 0, {}, "0 x 0 :+ 1");
    // Columns 0 and 5 differ and neither is 1, so there is nothing to expand, even though both
    // operands are empty.
    EXPECT_EQ(binop(V(0), V(1), OP_ADD_EL, {real(0, 0, {}), real(0, 5, {})}), 3200);

    // Complex elementwise forms.
    ASSERT_EQ(binop(R(-8), C(1.0 / 3, 0), OP_POW_EL), 0);
    EXPECT_NEAR(vm_reals(vm_top())[0], 1.0, 1e-14);
    EXPECT_NEAR(vm_imags(vm_top())[0], std::sqrt(3.0), 1e-14);
    // A complex element with a missing real part compares as that missing value, whatever its
    // imaginary part. (.a, 5) therefore equals .a and (., 0) does not.
    ASSERT_EQ(binop(V(0), R(DOTA), OP_EQ_EL, {cplx(1, 2, {DOTA, DOT}, {5, 0})}), 0);
    expect_real(1, 2, {1, 0}, "complex with missing real part :== .a");
    // A missing real part takes the imaginary part with it: the second element would otherwise
    // have the imaginary part 0 + 2.
    ASSERT_EQ(binop(V(0), C(1, 2), OP_ADD_EL, {cplx(1, 2, {1, DOT}, {1, 0})}), 0);
    expect_cplx({2, DOT}, {3, DOT}, "complex :+");
    take();
}

// The repeat count may stand on either side and is truncated, so 2.5 repeats twice. A negative or
// missing count gives the empty string and no error. With a matrix of counts the string expands as
// a scalar does.
TEST_F(VimaOpsTest, ColonStringForms)
{
    struct Case {
        const char* what;
        VmBody left, right;
        int op;
        std::vector<std::string> want;
    } cases[] = {
        {"ab :* 2.5", S("ab"), R(2.5), OP_MUL_EL, {"abab"}},
        {"ab :* -1", S("ab"), R(-1), OP_MUL_EL, {""}},
        {"ab :* .", S("ab"), R(DOT), OP_MUL_EL, {""}},
        {"3 :* x", R(3), S("x"), OP_MUL_EL, {"xxx"}},
        {"counts by row", S("ab"), M(1, 3, {0, 1, 2}), OP_MUL_EL, {"", "ab", "abab"}},
        {"empty :+ empty", S(""), S(""), OP_ADD_EL, {""}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(binop(c.left, c.right, c.op), 0) << c.what;
        value_object* v = vm_top();
        ASSERT_EQ(v->eltype, VM_STRING) << c.what;
        // Stops before the loop reads elements the result does not have. The comparison is of the
        // number of elements, not of the shape.
        ASSERT_EQ((size_t)v->rows * v->cols, c.want.size()) << c.what;
        for (size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(text(v, (int64_t)k), c.want[k]) << c.what;
    }
    // A 2 x 1 with a 1 x 3 is refused for strings as it is for numbers. The next case is a row
    // vector that does expand: 1, 2 and 3 are appended to both rows of the 2 x 3.
    EXPECT_EQ(binop(V(0), V(1), OP_ADD_EL, {strs(2, 1, {"a", "b"}), strs(1, 3, {"x", "y", "z"})}), 3200);
    ASSERT_EQ(binop(V(0), V(1), OP_ADD_EL, {strs(2, 3, {"a", "b", "c", "d", "e", "f"}), strs(1, 3, {"1", "2", "3"})}), 0);
    std::string all;
    for (int k = 0; k < 6; ++k) all += text(vm_top(), k) + " ";
    EXPECT_EQ(all, "a1 b2 c3 d1 e2 f3 ");
}

// Calls the handlers without a unit, so that the test can see which object carries the result. An
// operand may be overwritten only when the stack is its sole holder. Otherwise a variable used in
// an expression would change its value.
TEST_F(VimaOpsTest, ResultReusesAnUnsharedOperand)
{
    // Directly through the handler table: a temporary left operand receives
    // the result; a named one is left alone.
    value_object* t = real(1, 3, {1, 2, 3});
    vm_push(t);
    vm_push(vm_new_real_scalar_val(1));
    vm_handler_table[OP_ADD_EL]();
    ASSERT_EQ(g_vm.error, 0);
    // Compares the object and not just its contents, which is what shows that no new value was
    // made.
    EXPECT_EQ(vm_top(), t);
    EXPECT_EQ(reals(t), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(t->links, 1);
    vm_pop();

    value_object* named = real(1, 3, {1, 2, 3});
    vm_link(named);  // held by a frame slot as well
    vm_push(named);
    vm_push(vm_new_real_scalar_val(1));
    vm_handler_table[OP_ADD_EL]();
    // The extra link makes a second holder, so the handler has to build a new value, and the named
    // one still reads 1, 2, 3 below.
    EXPECT_NE(vm_top(), named);
    EXPECT_EQ(reals(named), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(reals(vm_top()), (std::vector<double>{2, 3, 4}));
    vm_pop();
    // The handler gave up the stack's hold on its operand, which leaves the link the test took. A
    // count of 2 would be a leak, and 0 would mean the value was freed while a variable still held
    // it.
    EXPECT_EQ(named->links, 1);
    vm_release(named);

    // Scalar fast path of "+" and mode 1 of ":*" reuse the left temporary.
    value_object* a = vm_new_real_scalar_val(2);
    vm_push(a);
    vm_push(vm_new_real_scalar_val(5));
    vm_handler_table[OP_MUL_EL]();
    EXPECT_EQ(vm_top(), a);
    EXPECT_EQ(vm_reals(a)[0], 10);
    vm_pop();
    // An operator takes two entries and leaves one, and each result was popped, so nothing may
    // remain.
    EXPECT_EQ(vm_stack_count(), 0);
}

TEST_F(VimaOpsTest, BreakDuringAnElementwiseOperationPushesNothing)
{
    // The operation calls this hook while it works through the elements, and here the hook raises
    // a break. The operands need enough elements for a poll to come before the operation ends,
    // which the 200 provide.
    g_vmrun.poll = [] { gui_signal_break(); };
    value_object* a = real(200, 1, std::vector<double>(200, 1.0));
    value_object* b = real(200, 1, std::vector<double>(200, 2.0));
    // The test's own links keep both operands alive while the stack is unwound below.
    vm_link(a);
    vm_link(b);
    vm_push(a);
    vm_push(b);
    vm_handler_table[OP_MUL_EL]();
    EXPECT_EQ(g_vm.error, VM_ERR_BREAK);
    EXPECT_EQ(vm_stack_count(), 2);  // the operands are left for unwinding
    vm_pop_to(g_vm.stack_base);
    vm_release(a);
    vm_release(b);
    // A break left pending would be seen by whatever runs next.
    kern_clear_break();
}

// "==" and "!=" compare whole values, and a difference in shape or in real against string is
// simply unequal, not an error. The ordering operators need equal shapes and hold when they hold
// for every element: (1,3) < (2,3) is 0 because 3 < 3 fails, while "<=" gives 1. Complex values
// are ordered by modulus, so -3 < 2i compares 3 with 2 and is 0. Missing values lie above numbers,
// and . lies below .a.
TEST_F(VimaOpsTest, ComparisonsAndDeepEquality)
{
    value_object* p1 = vm_new_matrix(VM_POINTER, 1, 1);
    value_object* p2 = vm_new_matrix(VM_POINTER, 1, 1);
    std::vector<RealCase> cases = {
        {"(1,2) == (1,2,3)", M(1, 2, {1, 2}), M(1, 3, {1, 2, 3}), OP_EQ, 0, 1, 1, {0}},
        {"real == string", R(1), S("1"), OP_EQ, 0, 1, 1, {0}},
        {"2+0i == 2", C(2, 0), R(2), OP_EQ, 0, 1, 1, {1}},
        {"2+1i == 2", C(2, 1), R(2), OP_EQ, 0, 1, 1, {0}},
        {"2+1i != 2", C(2, 1), R(2), OP_NE, 0, 1, 1, {1}},
        {". == .a", R(DOT), R(DOTA), OP_EQ, 0, 1, 1, {0}},
        {"strings ==", M(1, 2, {1, 2}), M(1, 2, {1, 2}), OP_EQ, 0, 1, 1, {1}},
        {"(1,2) < (2,3)", M(1, 2, {1, 2}), M(1, 2, {2, 3}), OP_LT, 0, 1, 1, {1}},
        {"(1,3) < (2,3)", M(1, 2, {1, 3}), M(1, 2, {2, 3}), OP_LT, 0, 1, 1, {0}},
        {"(1,3) <= (2,3)", M(1, 2, {1, 3}), M(1, 2, {2, 3}), OP_LE, 0, 1, 1, {1}},
        {"different shapes <", M(1, 2, {1, 3}), M(2, 1, {2, 3}), OP_LT, 3200, 0, 0, {}},
        {"-3 < 2i (moduli)", R(-3), C(0, 2), OP_LT, 0, 1, 1, {0}},
        {"2i < -3 (moduli)", C(0, 2), R(-3), OP_LT, 0, 1, 1, {1}},
        {"1 < .", R(1), R(DOT), OP_LT, 0, 1, 1, {1}},
        {". < .a", R(DOT), R(DOTA), OP_LT, 0, 1, 1, {1}},
        {". < .", R(DOT), R(DOT), OP_LT, 0, 1, 1, {0}},
        {"abc < abd", S("abc"), S("abd"), OP_LT, 0, 1, 1, {1}},
        {"ab < abc", S("ab"), S("abc"), OP_LT, 0, 1, 1, {1}},
        {"empty < a", S(""), S("a"), OP_LT, 0, 1, 1, {1}},
        {"abd > abc", S("abd"), S("abc"), OP_GT, 0, 1, 1, {1}},
        {"string < real", S("a"), R(1), OP_LT, 3250, 0, 0, {}},
        {". & 1", R(DOT), R(1), OP_AND, 0, 1, 1, {1}},
        {"0 | 0", R(0), R(0), OP_OR, 0, 1, 1, {0}},
        {"0 | 2", R(0), R(2), OP_OR, 0, 1, 1, {1}},
        {"(1,1) & 1", M(1, 2, {1, 1}), R(1), OP_AND, 3204, 0, 0, {}},
        {"string & 1", S("a"), R(1), OP_AND, 3250, 0, 0, {}},
        {"complex | 1", C(1, 1), R(1), OP_OR, 3250, 0, 0, {}},
    };
    RUN_REAL_CASES(cases);
    // Pointers can be tested for equality but have no order. Two of them give 3012, and a pointer
    // with a real is the ordinary type mismatch 3250.
    EXPECT_EQ(binop(V(0), V(1), OP_LT, {p1, p2}), 3012);
    EXPECT_EQ(binop(V(0), R(1), OP_LT, {vm_new_matrix(VM_POINTER, 1, 1)}), 3250);
    // Equality looks at what the slots hold and not at which object holds them: these are two
    // separate matrices, both with a NULL slot.
    EXPECT_EQ(binop(V(0), V(1), OP_EQ, {vm_new_matrix(VM_POINTER, 1, 1), vm_new_matrix(VM_POINTER, 1, 1)}), 0);
    expect_real(1, 1, {1}, "NULL == NULL");
    EXPECT_EQ(binop(V(0), R(DOT), OP_EQ, {cplx(1, 1, {DOT}, {DOT})}), 0);
    expect_real(1, 1, {1}, "complex (., .) == .");
    // Empty operands of equal size.
    for (auto [op, want] : {std::pair{OP_LT, 0.0}, {OP_LE, 1.0}, {OP_GT, 0.0}, {OP_GE, 1.0}, {OP_EQ, 1.0}, {OP_NE, 0.0}}) {
        // With no elements to compare, the strict orderings are false and "<=" and ">=" are true,
        // as for equal values. A loop that merely looks for a failing element would make "<" true
        // here.
        EXPECT_EQ(binop(V(0), V(1), op, {real(0, 0, {}), real(0, 0, {})}), 0);
        expect_real(1, 1, {want}, vm_opcode_row((uint32_t)op)->mnemonic);
    }
    // Missing is not zero and so counts as true. Its negation is 0 like that of 1 and -2, and not
    // ".".
    ASSERT_EQ(run([](vm_code_builder* b) {
                  emit_var(b, 0);
                  vm_code_op(b, OP_NOT);
                  emit_ret(b);
              },
              {real(1, 4, {0, 1, DOT, -2})}),
              0);
    expect_real(1, 4, {1, 0, 0, 0}, "!(0, 1, ., -2)");
    EXPECT_EQ(run([](vm_code_builder* b) {
                  emit_cplx(b, 1, 1);
                  vm_code_op(b, OP_NOT);
                  emit_ret(b);
              }),
              3253);
    take();
}

TEST_F(VimaOpsTest, ComparisonSetsTheConditionForTheJump)
{
    for (auto [l, r, want] : {std::tuple{1.0, 2.0, "yes"}, {3.0, 2.0, "no"}}) {
        // The bindings l and r are copied into captures of the same names, since a C++17 lambda
        // cannot capture structured bindings directly.
        ASSERT_EQ(run([l = l, r = r](vm_code_builder* b) {
                      emit_real(b, l);
                      emit_real(b, r);
                      vm_code_op(b, OP_LT);
                      // The jump is emitted with target 0, because the place of the "no" branch is
                      // not known until the "yes" branch has been written.
                      int j = vm_code_op1(b, OP_JUMP_IFNOT, 0);
                      emit_str(b, "yes");
                      emit_ret(b);
                      // The operand follows the opcode, hence j + 1. With 1 < 2 the code runs on
                      // into "yes"; with 3 < 2 it jumps here.
                      vm_code_patch(b, j + 1, (uint32_t)vm_code_here(b));
                      emit_str(b, "no");
                      emit_ret(b);
                  }),
                  0);
        EXPECT_EQ(text(vm_top()), want);
    }
}

// A range steps by 1 from its first value and stops before passing the last: 1..3.5 ends at 3, and
// 1.5..3 is 1.5, 2.5. It counts down when the end is smaller, and a missing end gives a single
// ".". From -2e9 to 2e9 would take 4,000,000,001 elements, more than an int dimension can count,
// and fails with 3300. Joins do not expand a 1 x 2 to match a 2 x 1.
TEST_F(VimaOpsTest, RangesJoinsKroneckerAndTransposition)
{
    std::vector<RealCase> cases = {
        {"1..4", R(1), R(4), OP_RANGE_DOTS, 0, 1, 4, {1, 2, 3, 4}},
        {"4..1", R(4), R(1), OP_RANGE_DOTS, 0, 1, 4, {4, 3, 2, 1}},
        {"1..3.5", R(1), R(3.5), OP_RANGE_DOTS, 0, 1, 3, {1, 2, 3}},
        {"1.5..3", R(1.5), R(3), OP_RANGE_DOTS, 0, 1, 2, {1.5, 2.5}},
        {"2..2", R(2), R(2), OP_RANGE_DOTS, 0, 1, 1, {2}},
        {"1..(.)", R(1), R(DOT), OP_RANGE_DOTS, 0, 1, 1, {DOT}},
        {"1::3", R(1), R(3), OP_RANGE_COLONS, 0, 3, 1, {1, 2, 3}},
        {"range span", R(-2e9), R(2e9), OP_RANGE_DOTS, 3300, 0, 0, {}},
        {"range of a vector", M(1, 2, {1, 2}), R(2), OP_RANGE_DOTS, 3204, 0, 0, {}},
        {"range of a string", S("a"), R(2), OP_RANGE_COLONS, 3253, 0, 0, {}},
        {"(1,2),(3\\4)", M(1, 2, {1, 2}), M(2, 1, {3, 4}), OP_JOIN_COLS, 3200, 0, 0, {}},
        {"(1,2)\\(3,4)", M(1, 2, {1, 2}), M(1, 2, {3, 4}), OP_JOIN_ROWS, 0, 2, 2, {1, 2, 3, 4}},
        {"string , real", S("a"), R(1), OP_JOIN_COLS, 3250, 0, 0, {}},
        {"(1,2)#(1\\1)", M(1, 2, {1, 2}), M(2, 1, {1, 1}), OP_KRON, 0, 2, 2, {1, 2, 1, 2}},
        {". # (1,2)", R(DOT), M(1, 2, {1, 2}), OP_KRON, 0, 1, 2, {DOT, DOT}},
        // An overflowing product is "." as in every other product.
        {"1e300 # 1e300", R(1e300), M(1, 2, {1e300, 2}), OP_KRON, 0, 1, 2, {DOT, 2e300}},
        {"string # 1", S("a"), R(1), OP_KRON, 3251, 0, 0, {}},
    };
    RUN_REAL_CASES(cases);

    // The real column is widened with zero imaginary parts. Joining columns interleaves the
    // storage, which goes by rows: 1, 3 from the first row and then 2, 4.
    ASSERT_EQ(binop(M(2, 1, {1, 2}), V(0), OP_JOIN_COLS, {cplx(2, 1, {3, 4}, {5, 6})}), 0);
    expect_cplx({1, 3, 2, 4}, {0, 5, 0, 6}, "real , complex");
    // Empty operands must still agree in the other dimension. One above the other, 0 and 3 columns
    // differ; side by side, both have 0 rows and the columns add up to 3.
    ASSERT_EQ(binop(V(0), V(1), OP_JOIN_ROWS, {real(0, 0, {}), real(0, 3, {})}), 3200);
    ASSERT_EQ(binop(V(0), V(1), OP_JOIN_COLS, {real(0, 0, {}), real(0, 3, {})}), 0);
    expect_real(0, 3, {}, "0 x 0 , 0 x 3");

    auto transpose = [this](const VmBody& v) {
        return run([&](vm_code_builder* b) {
            v(b);
            vm_code_op(b, OP_TRANSPOSE);
            emit_ret(b);
        });
    };
    ASSERT_EQ(transpose(M(1, 3, {1, 2, 3})), 0);
    expect_real(3, 1, {1, 2, 3}, "(1,2,3)'");
    // A real permutation of the storage, unlike the vector above, where the elements keep their
    // order and just the dimensions change.
    ASSERT_EQ(transpose(M(2, 3, {1, 2, 3, 4, 5, 6})), 0);
    expect_real(3, 2, {1, 4, 2, 5, 3, 6}, "2 x 3 transposed");
}

TEST_F(VimaOpsTest, TranspositionOfNamedAndComplexValues)
{
    auto transpose_var = [this](value_object* v) {
        return run(
            [](vm_code_builder* b) {
                emit_var(b, 0);
                vm_code_op(b, OP_TRANSPOSE);
                emit_ret(b);
            },
            {v});
    };
    ASSERT_EQ(transpose_var(cplx(1, 1, {1}, {2})), 0);
    // Transposing a complex value also conjugates it, even when it is 1 x 1 and no element moves.
    expect_cplx({1}, {-2}, "(1+2i)'");
    // The imaginary part .a moves from row 1, column 2 to row 2, column 1 and stays .a.
    // Conjugation leaves a missing part as it is, whereas unary minus turns .a into ".".
    ASSERT_EQ(transpose_var(cplx(2, 2, {1, 2, 3, 4}, {5, DOTA, 0, -1})), 0);
    expect_cplx({1, 3, 2, 4}, {-5, 0, DOTA, 1}, "complex square, missing part kept");
    value_object* x = real(2, 2, {1, 2, 3, 4});
    ASSERT_EQ(transpose_var(x), 0);
    expect_real(2, 2, {1, 3, 2, 4}, "named 2 x 2");
    ASSERT_EQ(transpose_var(strs(1, 2, {"a", "bc"})), 0);
    EXPECT_EQ(vm_top()->rows, 2);
    EXPECT_EQ(text(vm_top(), 1), "bc");
}

TEST_F(VimaOpsTest, StructMatrixToPointerMatrix)
{
    // Two instances (member containers) and an empty slot.
    value_object* st = vm_new_matrix(VM_STRUCT, 1, 3);
    value_object* m1 = vm_new_matrix(VM_POINTER, 1, 1);
    value_object* m2 = vm_new_matrix(VM_POINTER, 1, 1);
    vm_set_pointer_slot(st, 0, m1);
    // Slot 1 is left unset on purpose, and must come out as a NULL pointer below.
    vm_set_pointer_slot(st, 2, m2);
    ASSERT_EQ(run(
                  [](vm_code_builder* b) {
                      emit_var(b, 0);
                      vm_code_op(b, OP_STRUCT_TO_PTR);
                      emit_ret(b);
                  },
                  {st}),
              0);
    value_object* p = vm_top();
    ASSERT_EQ(p->eltype, VM_POINTER);
    // The pointers lead to the member containers themselves, not to copies of them, so changes
    // made through a pointer reach the instance.
    EXPECT_EQ(vm_slots(p)[0], m1);
    EXPECT_EQ(vm_slots(p)[1], nullptr);
    EXPECT_EQ(vm_slots(p)[2], m2);
    EXPECT_EQ(m1->links, 1);  // the struct matrix is gone with the frame; the pointer holds it
    EXPECT_EQ(run([](vm_code_builder* b) {
                  emit_real(b, 1);
                  vm_code_op(b, OP_STRUCT_TO_PTR);
                  emit_ret(b);
              }),
              3257);
    take();
}

// The range is checked on the subscript as given, and it is truncated afterwards: 2.9 reads row 2,
// but 3.5 fails on three rows although it would truncate to 3, and 0.5 fails as less than 1. A "."
// alone selects the whole dimension; inside a vector it is an error. Vector subscripts may repeat
// and reorder, so (3,1) gives row 3 and then row 1, and may be rows or columns.
TEST_F(VimaOpsTest, SubscriptsRead)
{
    // Makes a new matrix at each call, since a run uses up the one it is given.
    auto x33 = [] { return real(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}); };
    struct Case {
        const char* what;
        VmBody i, j;   // j empty: x[i]
        int rc, rows, cols;
        std::vector<double> want;
    } cases[] = {
        {"x[2.9,1]", R(2.9), R(1), 0, 1, 1, {4}},
        {"x[0.5,1]", R(0.5), R(1), 3301, 0, 0, {}},
        {"x[3.5,1]", R(3.5), R(1), 3301, 0, 0, {}},
        {"x[.,2]", R(DOT), R(2), 0, 3, 1, {2, 5, 8}},
        {"x[2,.]", R(2), R(DOT), 0, 1, 3, {4, 5, 6}},
        {"x[.,.]", R(DOT), R(DOT), 0, 3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"x[(3,1),.]", M(1, 2, {3, 1}), R(DOT), 0, 2, 3, {7, 8, 9, 1, 2, 3}},
        {"x[(1\\1),(3,2)]", M(2, 1, {1, 1}), M(1, 2, {3, 2}), 0, 2, 2, {3, 2, 3, 2}},
        {"x[(1,.),1]", M(1, 2, {1, DOT}), R(1), 3301, 0, 0, {}},
        {"x[matrix,1]", M(2, 2, {1, 1, 1, 1}), R(1), 3301, 0, 0, {}},
        {"x[\"a\",1]", S("a"), R(1), 3253, 0, 0, {}},
    };
    for (const Case& c : cases) {
        int rc = run(
            [&](vm_code_builder* b) {
                emit_var(b, 0);
                c.i(b);
                c.j(b);
                vm_code_op(b, OP_SUB2);
                emit_ret(b);
            },
            {x33()});
        EXPECT_EQ(rc, c.rc) << c.what;
        if (rc == 0 && c.rc == 0) expect_real(c.rows, c.cols, c.want, c.what);
        take();
    }
    // An empty subscript vector selects nothing.
    ASSERT_EQ(run(
                  [](vm_code_builder* b) {
                      emit_var(b, 0);
                      emit_var(b, 1);
                      emit_real(b, 1);
                      vm_code_op(b, OP_SUB2);
                      emit_ret(b);
                  },
                  {x33(), real(0, 1, {})}),
              0);
    // The shape comes from the subscripts, 0 rows and 1 column.
    expect_real(0, 1, {}, "x[J(0,1,.),1]");

    // x[i] of vectors.
    const IndexCase cases1[] = {
        {"x[(2,2)]", real(1, 4, {1, 2, 3, 4}), M(1, 2, {2, 2}), 0, 1, 2, {2, 2}},
        {"x[.]", real(1, 4, {1, 2, 3, 4}), R(DOT), 0, 1, 4, {1, 2, 3, 4}},
        {"col[3]", real(3, 1, {1, 2, 3}), R(3), 0, 1, 1, {3}},
        {"col[(3\\1)]", real(3, 1, {1, 2, 3}), M(1, 2, {3, 1}), 0, 2, 1, {3, 1}},
        {"x[5]", real(1, 4, {1, 2, 3, 4}), R(5), 3301, 0, 0, {}},
        {"2 x 2 [1]", real(2, 2, {1, 2, 3, 4}), R(1), 3201, 0, 0, {}},
    };
    // The result lies in the direction of x, not of the subscript: the column taken with the 1 x 2
    // subscript (3, 1) comes back as 2 x 1. One subscript on a 2 x 2 fails with 3201 even where
    // the number is small enough.
    check_index(cases1, OP_SUB1);
}

// The subscript holds the first row and column above the last row and column. A "." in the upper
// row means the beginning and in the lower row the end, so |2,.\.,3| is rows 2 to 3 of columns 1
// to 3. One row names one element. Corners in reverse order are an error, not an empty result. For
// a vector a single column of positions is enough, and on a matrix it fails.
TEST_F(VimaOpsTest, RangeSubscripts)
{
    auto x33 = [] { return real(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}); };
    const IndexCase cases[] = {
        {"|2,2\\3,3|", x33(), M(2, 2, {2, 2, 3, 3}), 0, 2, 2, {5, 6, 8, 9}},
        {"|2,.\\.,3|", x33(), M(2, 2, {2, DOT, DOT, 3}), 0, 2, 3, {4, 5, 6, 7, 8, 9}},
        {"|3,1\\2,1|", x33(), M(2, 2, {3, 1, 2, 1}), 3301, 0, 0, {}},
        {"|0.5,1|", x33(), M(1, 2, {0.5, 1}), 3301, 0, 0, {}},
        {"|2,3|", x33(), M(1, 2, {2, 3}), 0, 1, 1, {6}},
        {"|4,1|", x33(), M(1, 2, {4, 1}), 3301, 0, 0, {}},
        {"vector |2\\3|", real(1, 4, {1, 2, 3, 4}), M(2, 1, {2, 3}), 0, 1, 2, {2, 3}},
        {"vector |3|", real(1, 4, {1, 2, 3, 4}), R(3), 0, 1, 1, {3}},
        {"matrix |2|", x33(), R(2), 3301, 0, 0, {}},
        {"1 x 3 range", x33(), M(1, 3, {1, 1, 1}), 3301, 0, 0, {}},
    };
    check_index(cases, OP_RANGE_SUB);
}

// The value must have the shape of the selection and is not turned: two rows of one column take
// (10\20) and refuse (10,20). The error is 3301 with a vector subscript but 3200 where "." or a
// single element is selected. Values follow the order of the subscript: v[(3,1)] = (30,10) puts 30
// into v[3] and 10 into v[1]. The type of x does not change either, so a complex or string value
// does not go into a real matrix.
TEST_F(VimaOpsTest, SubscriptAssignment)
{
    // Each case stores a value into x (slot 0) and returns x.
    auto x33 = [] { return real(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}); };
    struct Case {
        const char* what;
        value_object* x;
        // Emitted in this order: the value lies deepest, then the row and then the column
        // subscript. j is null for the forms with one subscript.
        VmBody value, i, j;
        int op;   // 95, 96 or 44 (the _pop forms)
        int rc;
        std::vector<double> want;
    } cases[] = {
        {"x[(1,2),3] = (10\\20)", x33(), M(2, 1, {10, 20}), M(1, 2, {1, 2}), R(3), OP_SUB2_STORE_POP, 0,
         {1, 2, 10, 4, 5, 20, 7, 8, 9}},
        {"x[(1,2),3] = (10,20)", x33(), M(1, 2, {10, 20}), M(1, 2, {1, 2}), R(3), OP_SUB2_STORE_POP, 3301, {}},
        {"x[.,3] = (1,2)", x33(), M(1, 2, {1, 2}), R(DOT), R(3), OP_SUB2_STORE_POP, 3200, {}},
        {"x[.,3] = (1\\2\\3)", x33(), M(3, 1, {0, 0, 0}), R(DOT), R(3), OP_SUB2_STORE_POP, 0,
         {1, 2, 0, 4, 5, 0, 7, 8, 0}},
        {"x[2.9,2.9] = 0", x33(), R(0), R(2.9), R(2.9), OP_SUB2_STORE_POP, 0, {1, 2, 3, 4, 0, 6, 7, 8, 9}},
        {"x[4,1] = 0", x33(), R(0), R(4), R(1), OP_SUB2_STORE_POP, 3301, {}},
        {"x[1,1] = (1,2)", x33(), M(1, 2, {1, 2}), R(1), R(1), OP_SUB2_STORE_POP, 3200, {}},
        {"x[1,1] = 1i", x33(), C(0, 1), R(1), R(1), OP_SUB2_STORE_POP, 3253, {}},
        {"x[1,1] = \"a\"", x33(), S("a"), R(1), R(1), OP_SUB2_STORE_POP, 3253, {}},
        {"x[|2,2\\3,3|] = 0", x33(), M(2, 2, {0, 0, 0, 0}), M(2, 2, {2, 2, 3, 3}), nullptr,
         OP_RANGE_SUB_STORE_POP, 0, {1, 2, 3, 4, 0, 0, 7, 0, 0}},
        {"x[|2,2\\3,3|] = (1,2)", x33(), M(1, 2, {1, 2}), M(2, 2, {2, 2, 3, 3}), nullptr,
         OP_RANGE_SUB_STORE_POP, 3301, {}},
        {"v[(3,1)] = (30,10)", real(1, 3, {1, 2, 3}), M(1, 2, {30, 10}), M(1, 2, {3, 1}), nullptr,
         OP_SUB1_STORE_POP, 0, {10, 2, 30}},
        {"v[(3,1)] = (30\\10)", real(1, 3, {1, 2, 3}), M(2, 1, {30, 10}), M(1, 2, {3, 1}), nullptr,
         OP_SUB1_STORE_POP, 3200, {}},
        {"v[2] = 5", real(3, 1, {1, 2, 3}), R(5), R(2), nullptr, OP_SUB1_STORE_POP, 0, {1, 5, 3}},
        {"v[.] = 1 x 3", real(1, 3, {1, 2, 3}), M(1, 3, {7, 8, 9}), R(DOT), nullptr, OP_SUB1_STORE_POP, 0, {7, 8, 9}},
        {"m[1] = 5", x33(), R(5), R(1), nullptr, OP_SUB1_STORE_POP, 3201, {}},
    };
    for (const Case& c : cases) {
        value_object* x = c.x;
        vm_link(x);  // kept to look at after the unit is gone
        int rc = run(
            [&](vm_code_builder* b) {
                c.value(b);
                c.i(b);
                if (c.j) c.j(b);
                // The operand is the slot of the matrix stored into, so the matrix itself is not
                // pushed.
                vm_code_op1(b, c.op, 0);
                emit_var(b, 0);
                emit_ret(b);
            },
            {x});
        EXPECT_EQ(rc, c.rc) << c.what;
        if (rc == 0 && c.rc == 0) {
            // Reads the matrix behind the slot and not the returned value, which shows that the
            // store changed the variable in place.
            EXPECT_EQ(reals(x), c.want) << c.what;
        }
        // The result on the stack holds x too, and goes first; the test then gives up the last
        // link.
        vm_pop_to(g_vm.stack_base);
        vm_release(x);
        take();
    }
}

TEST_F(VimaOpsTest, SubscriptAssignmentSpecialCases)
{
    // x[1,1] = x with x 1 x 1 stores the old value; the value stays on the stack.
    value_object* x = real(1, 1, {7});
    ASSERT_EQ(run(
                  [](vm_code_builder* b) {
                      emit_var(b, 0);
                      emit_real(b, 1);
                      emit_real(b, 1);
                      // This form leaves the stored value on the stack, and so the unit returns it
                      // without pushing anything. The _POP forms used in the table above drop it.
                      vm_code_op1(b, OP_SUB2_STORE, 0);
                      emit_ret(b);
                  },
                  {x}),
              0);
    expect_real(1, 1, {7}, "x[1,1] = x");

    // A real value into a complex matrix becomes value + 0i.
    value_object* z = cplx(1, 2, {1, 2}, {3, 4});
    vm_link(z);
    ASSERT_EQ(run(
                  [](vm_code_builder* b) {
                      emit_real(b, 9);
                      emit_real(b, 1);
                      emit_real(b, 2);
                      vm_code_op1(b, OP_SUB2_STORE_POP, 0);
                      emit_var(b, 0);
                      emit_ret(b);
                  },
                  {z}),
              0);
    EXPECT_EQ(reals(z), (std::vector<double>{1, 9}));
    // The old imaginary part 4 is overwritten with 0. Keeping it would turn the stored 9 into 9 +
    // 4i.
    EXPECT_EQ(imags(z), (std::vector<double>{3, 0}));
    vm_pop_to(g_vm.stack_base);
    vm_release(z);

    // Storing into a subscript of a temporary fails with 3011; of a named
    // value on the stack it works.
    EXPECT_EQ(run([](vm_code_builder* b) {
                  emit_real(b, 0);
                  emit_mat(b, 1, 2, {1, 2});
                  emit_real(b, 1);
                  emit_real(b, 1);
                  // Finds its target on the stack, between the value and the subscripts, and so
                  // has no slot operand.
                  vm_code_op(b, OP_SUB2_STORE_TOP);
                  emit_ret(b);
              }),
              3011);
    take();
    value_object* y = real(1, 2, {1, 2});
    vm_link(y);
    ASSERT_EQ(run(
                  [](vm_code_builder* b) {
                      emit_real(b, 5);
                      emit_var(b, 0);
                      emit_real(b, 2);
                      vm_code_op(b, OP_SUB1_STORE_TOP);
                      emit_ret(b);
                  },
                  {y}),
              0);
    expect_real(1, 1, {5}, "value stays");
    // The target was pushed from slot 0, and the store went into the variable itself, not into a
    // copy on the stack.
    EXPECT_EQ(reals(y), (std::vector<double>{1, 5}));
    vm_pop_to(g_vm.stack_base);
    vm_release(y);
}

// A missing element spoils its whole row or column of the result, even against a zero: (1,.) *
// (1\0) is ".". In the mixed case row 1 is lost to .a and column 2 to ".", which leaves 1*1 + 2*1
// = 3 and 1*1 + 2*2 = 5. The sum 6e307 + 6e307 is 1.2e308, which a double can still hold, and yet
// the result is "."; with opposite signs it is 0. A 1 x 1 operand multiplies every element in
// place of the conformability rule.
TEST_F(VimaOpsTest, MatrixProductRules)
{
    std::vector<RealCase> cases = {
        {"2 x 3 * 3 x 2", M(2, 3, {1, 2, 3, 4, 5, 6}), M(3, 2, {1, 0, 0, 1, 1, 1}), OP_MUL, 0, 2, 2, {4, 5, 10, 11}},
        {"2 x 3 * 2 x 3", M(2, 3, {1, 2, 3, 4, 5, 6}), M(2, 3, {1, 2, 3, 4, 5, 6}), OP_MUL, 3200, 0, 0, {}},
        {"1 x 1 * 2 x 3", R(2), M(2, 3, {1, 2, 3, 4, DOTA, 6}), OP_MUL, 0, 2, 3, {2, 4, 6, 8, DOT, 12}},
        {"2 x 2 * .", M(2, 2, {1, 2, 3, 4}), R(DOT), OP_MUL, 0, 2, 2, {DOT, DOT, DOT, DOT}},
        {"(1,.) * (1\\0)", M(1, 2, {1, DOT}), M(2, 1, {1, 0}), OP_MUL, 0, 1, 1, {DOT}},
        {"(1,0) * (1\\.)", M(1, 2, {1, 0}), M(2, 1, {1, DOT}), OP_MUL, 0, 1, 1, {DOT}},
        // A row of A with .a gives . in that row; a column of B with . gives . there.
        {"missing row and column", M(2, 2, {1, DOTA, 1, 2}), M(2, 3, {1, 0, 1, 1, DOT, 2}), OP_MUL, 0, 2, 3,
         {DOT, DOT, DOT, 3, DOT, 5}},
        {"overflowing sum", M(1, 2, {6e307, 6e307}), M(2, 2, {1, 1, 1, -1}), OP_MUL, 0, 1, 2, {DOT, 0}},
        {"1e308 * 10", R(1e308), R(10), OP_MUL, 0, 1, 1, {DOT}},
        {"ab * (1,2)", S("ab"), M(1, 2, {1, 2}), OP_MUL, 3204, 0, 0, {}},
        {"ab * cd", S("ab"), S("cd"), OP_MUL, 3251, 0, 0, {}},
        {"ab * complex", S("ab"), C(1, 1), OP_MUL, 3251, 0, 0, {}},
    };
    RUN_REAL_CASES(cases);
    // 0 x 0 times 3 x 3, and 2 x 0 times 0 x 3 (zeros).
    EXPECT_EQ(binop(V(0), V(1), OP_MUL, {real(0, 0, {}), real(3, 3, {})}), 3200);
    // The inner dimensions agree at 0, so each of the six elements is a sum of no terms, and must
    // be written as 0 and not left unset.
    EXPECT_EQ(binop(V(0), V(1), OP_MUL, {real(2, 0, {}), real(0, 3, {})}), 0);
    expect_real(2, 3, {0, 0, 0, 0, 0, 0}, "2 x 0 * 0 x 3");

    // Repetition follows the truncation rules of ":*", but needs a single count; the count vector
    // (1,2) was refused with 3204 above.
    struct StrCase {
        const char* what;
        VmBody l, r;
        const char* want;
    } scases[] = {
        {"ab * 3", S("ab"), R(3), "ababab"}, {"3 * ab", R(3), S("ab"), "ababab"},
        {"ab * 2.9", S("ab"), R(2.9), "abab"}, {"ab * -2", S("ab"), R(-2), ""},
        {"ab * .", S("ab"), R(DOT), ""},     {"x * 4", S("x"), R(4), "xxxx"},
    };
    for (const StrCase& c : scases) {
        ASSERT_EQ(binop(c.l, c.r, OP_MUL), 0) << c.what;
        EXPECT_EQ(text(vm_top()), c.want) << c.what;
    }

    // A complex scalar times a real matrix, and a complex product.
    ASSERT_EQ(binop(C(0, 1), M(1, 2, {2, DOT}), OP_MUL), 0);
    expect_cplx({0, DOT}, {2, DOT}, "1i * (2, .)");
    ASSERT_EQ(binop(V(0), V(1), OP_MUL, {cplx(1, 2, {1, 0}, {1, 2}), cplx(2, 1, {3, 1}, {0, DOT})}), 0);
    expect_cplx({DOT}, {DOT}, "imaginary . in B is not tested, the real part is");
    take();
}

TEST_F(VimaOpsTest, FailingProductNamesTheOperatorInTheTraceback)
{
    EXPECT_EQ(binop(M(2, 3, {1, 2, 3, 4, 5, 6}), M(2, 3, {1, 2, 3, 4, 5, 6}), OP_MUL), 3200);
    // The line of the operator comes first and that of the statement that ran it second, with the
    // error number on the first.
    EXPECT_EQ(take(), tb_line("*", ":  3200  conformability error") + "|" +
                          tb_line("<istmt>", ":     -  function returned error"));
    // The register is cleared after a success.
    ASSERT_EQ(binop(R(2), R(3), OP_POW), 0);
    // A name left behind would label the traceback of a later error with the wrong operator.
    EXPECT_STREQ(g_vm.tbname, "");
}

// ---- the numpy reference table ----

namespace {

// The generator of vima_ops_table.py.
// A complex matrix of the real and imaginary parts (two planes).
value_object* complex_of(value_object* re, value_object* im)
{
    // The shape is taken from re, and im must have the same one, since its elements are copied by
    // that count. Both arguments stay with the caller, which has to free them.
    value_object* c = vm_new_matrix(VM_COMPLEX, re->rows, re->cols);
    const size_t n = (size_t)re->rows * re->cols;
    std::copy(vm_reals(re), vm_reals(re) + n, vm_reals(c));
    std::copy(vm_reals(im), vm_reals(im) + n, vm_imags(c));
    return c;
}

// Has to draw the same numbers as the script that wrote the table. The expected results hold for
// these inputs alone, so a change to the constants, to the zero rule or to the order of the draws
// makes the comparisons meaningless.
struct Lcg {
    uint64_t s;
    uint64_t next()
    {
        // The unsigned product wraps modulo 2 to the 64th, which is part of the sequence and not
        // an accident.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return s;
    }
    double value(double scale)
    {
        uint64_t u = next();
        // Roughly one element in seven is zero. The draw is used up in either case, so the
        // position in the sequence depends on the number of elements and not on their values.
        if (u % 7 == 0) return 0.0;
        // The upper 53 bits convert to a double exactly; divided by 2 to the 53rd they lie in [0,
        // 1), and the result lies in [-scale, scale). A quotient of 0.75 with scale 5 gives (1.5 -
        // 1) * 5 = 2.5.
        return ((double)(u >> 11) / 9007199254740992.0 * 2.0 - 1.0) * scale;
    }
    value_object* matrix(int r, int c, double scale)
    {
        value_object* v = vm_new_matrix(VM_REAL, r, c);
        // Fills row by row, which fixes the element each draw belongs to.
        for (int64_t k = 0; k < (int64_t)r * c; ++k) vm_reals(v)[k] = value(scale);
        return v;
    }
};

}  // namespace

TEST_F(VimaOpsTest, RealProductsMatchTheReferenceBitForBit)
{
    for (const real_product& c : kRealProducts) {
        Lcg g{(uint64_t)c.seed};
        // Both matrices come from one generator, so the left one must be made first.
        value_object* a = g.matrix(c.m, c.n, c.scale);
        value_object* b = g.matrix(c.n, c.p, c.scale);
        ASSERT_EQ(binop(V(0), V(1), OP_MUL, {a, b}), 0) << c.seed;
        value_object* r = vm_top();
        ASSERT_EQ(r->rows, c.m);
        ASSERT_EQ(r->cols, c.p);
        // The table holds a sample of count elements, each with its position k in row order. The
        // comparison is exact, so a change in the order of summation in the product can fail here
        // although the result is as accurate as before.
        for (int q = 0; q < c.count; ++q) EXPECT_EQ(vm_reals(r)[c.s[q].k], c.s[q].v) << c.seed << " at " << c.s[q].k;
    }
}

TEST_F(VimaOpsTest, ComplexProductsKroneckerAndElementwiseMatchTheReference)
{
    for (const complex_product& c : kComplexProducts) {
        Lcg g{(uint64_t)c.seed};
        value_object* ar = g.matrix(c.m, c.n, 5.0);
        // Drawn between the real left part and the right operand, and skipped entirely for a real
        // left operand. Drawing it regardless would shift the numbers of the right side.
        value_object* ai = c.left_complex ? g.matrix(c.m, c.n, 5.0) : nullptr;
        value_object* br = g.matrix(c.n, c.p, 5.0);
        value_object* bi = g.matrix(c.n, c.p, 5.0);
        value_object* a = ai ? complex_of(ar, ai) : ar;
        value_object* b = complex_of(br, bi);
        // complex_of has copied the two planes, so they are freed here. When the left operand is
        // real, ar itself goes into the run and must not be freed.
        if (ai) vm_free_value(ar), vm_free_value(ai);
        vm_free_value(br);
        vm_free_value(bi);
        ASSERT_EQ(binop(V(0), V(1), OP_MUL, {a, b}), 0) << c.seed;
        value_object* r = vm_top();
        for (int k = 0; k < c.m * c.p; ++k) {
            EXPECT_EQ(vm_reals(r)[k], c.c[k].re) << c.seed << " re " << k;
            EXPECT_EQ(vm_imags(r)[k], c.c[k].im) << c.seed << " im " << k;
        }
    }

    Lcg g{31};
    value_object* ka = g.matrix(3, 2, 50.0);
    value_object* kb = g.matrix(2, 4, 50.0);
    ASSERT_EQ(binop(V(0), V(1), OP_KRON, {ka, kb}), 0);
    // The result has 3*2 rows and 2*4 columns. Comparing vectors also checks that there are 48
    // elements.
    EXPECT_EQ(reals(vm_top()), std::vector<double>(std::begin(kKron), std::end(kKron)));

    // A:*B:+1, A:/B and A:-B exactly (the power is checked below).
    Lcg e{41};
    value_object* ea = e.matrix(4, 5, 20.0);
    value_object* eb = e.matrix(4, 5, 20.0);
    vm_link(ea);  // kept across the runs
    vm_link(eb);
    // A second entry of 0 means that the row has just one operator.
    const int ops[3][2] = {{OP_MUL_EL, OP_ADD_EL}, {OP_DIV_EL, 0}, {OP_MINUS_EL, 0}};
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(run(
                      [&](vm_code_builder* b) {
                          emit_var(b, 0);
                          emit_var(b, 1);
                          vm_code_op(b, ops[row][0]);
                          if (ops[row][1]) {
                              emit_real(b, 1);
                              vm_code_op(b, ops[row][1]);
                          }
                          emit_ret(b);
                      },
                      {ea, eb}),
                  0)
            << row;
        value_object* r = vm_top();
        for (int k = 0; k < 20; ++k) {
            // The table marks missing results as NaN, while the machine gives ".". NaN is unequal
            // to everything, itself included, so these elements need a test of their own.
            if (std::isnan(kElementwise[row][k]))
                EXPECT_EQ(vm_reals(r)[k], DOT) << row << " " << k;
            else
                EXPECT_EQ(vm_reals(r)[k], kElementwise[row][k]) << row << " " << k;
        }
        // Drops the result before the next pass runs another unit.
        vm_pop_to(g_vm.stack_base);
    }
    vm_release(ea);
    vm_release(eb);
}

TEST_F(VimaOpsTest, ElementwisePowerMatchesTheReference)
{
    Lcg e{41};
    value_object* ea = e.matrix(4, 5, 20.0);
    value_object* eb = e.matrix(4, 5, 20.0);
    // Makes the bases nonnegative, as a negative real base with a fractional exponent gives "."
    // and would leave little to compare. The exponents keep their signs.
    for (int k = 0; k < 20; ++k) vm_reals(ea)[k] = std::fabs(vm_reals(ea)[k]);
    ASSERT_EQ(run(
                  [](vm_code_builder* b) {
                      emit_var(b, 0);
                      emit_var(b, 1);
                      emit_real(b, 10);
                      // The stack holds A, B and 10, so this divides B by 10, and the power that
                      // follows takes A as its base: A :^ (B :/ 10).
                      vm_code_op(b, OP_DIV_EL);
                      vm_code_op(b, OP_POW_EL);
                      emit_ret(b);
                  },
                  {ea, eb}),
              0);
    value_object* r = vm_top();
    for (int k = 0; k < 20; ++k) {
        // Row 3 of the table belongs to the power. Its tolerance below is relative, so an expected
        // 0 has to be met exactly.
        double want = kElementwise[3][k];
        if (std::isnan(want))
            EXPECT_EQ(vm_reals(r)[k], DOT) << k;
        else
            EXPECT_NEAR(vm_reals(r)[k], want, 1e-14 * std::fabs(want)) << k;
    }
}

TEST_F(VimaOpsTest, LargeDataBlocksAreParkedForTheNextValueOfTheirSize)
{
    // An elementwise operation repeated in a loop takes the block its
    // previous result gave back instead of mapping fresh pages.
    value_object* a = vm_new_matrix(VM_REAL, 512, 512);
    // Kept as an address to compare with, and not read through once the value is freed.
    void* block = a->data;
    vm_free_value(a);
    // Half the size, 1 MiB against 2 MiB. The parked block would be large enough, but only a block
    // of the same size is taken.
    value_object* other = vm_new_matrix(VM_REAL, 256, 512);  // another size: not that block
    EXPECT_NE(other->data, block);
    value_object* b = vm_new_matrix(VM_REAL, 512, 512);
    EXPECT_EQ(b->data, block);
    vm_free_value(other);
    vm_free_value(b);
    EXPECT_EQ(g_vmstore.nlarge, 2);
    // Empties the list, so that the counts of a later test start from 0.
    vm_store_reset();
    EXPECT_EQ(g_vmstore.nlarge, 0);
}

TEST_F(VimaOpsTest, AParkedBlockMissedTwiceIsGivenBack)
{
    // Two sizes taken in turn, as by two results made in each pass of a
    // loop, keep taking the blocks their previous values gave back.
    value_object* y = vm_new_matrix(VM_REAL, 512, 512);
    value_object* z = vm_new_matrix(VM_REAL, 256, 512);
    for (int pass = 0; pass < 4; ++pass) {
        // Made while y still holds its block, as when a loop computes the new y from the old one.
        // The block it can take is therefore the one given back a pass earlier, and in pass 0
        // there is none.
        value_object* y2 = vm_new_matrix(VM_REAL, 512, 512);
        if (pass >= 1) {
            EXPECT_EQ(g_vmstore.nlarge, 1) << pass;  // the block of the last y taken
        }
        vm_free_value(y);
        y = y2;
        value_object* z2 = vm_new_matrix(VM_REAL, 256, 512);
        vm_free_value(z);
        z = z2;
        // From pass 1 on the requests alternate, so a block is passed over at most once before a
        // request of its own size takes it, and neither is given up.
        EXPECT_EQ(g_vmstore.nlarge, 2) << pass;
    }
    vm_free_value(y);
    vm_free_value(z);
    vm_store_reset();
    // A block that two requests of other sizes pass over goes back to the
    // system before the second one maps its pages.
    value_object* a = vm_new_matrix(VM_REAL, 512, 512);
    vm_free_value(a);
    ASSERT_EQ(g_vmstore.nlarge, 1);
    value_object* b = vm_new_matrix(VM_REAL, 256, 512);
    // The first miss: the 2 MiB block does not fit this request and stays parked.
    EXPECT_EQ(g_vmstore.nlarge, 1);
    value_object* c = vm_new_matrix(VM_REAL, 384, 512);
    // The second miss, by a third size, gives the block up. b and c hold their own blocks and are
    // not counted until they are freed.
    EXPECT_EQ(g_vmstore.nlarge, 0);
    vm_free_value(b);
    vm_free_value(c);
    EXPECT_EQ(g_vmstore.nlarge, 2);
    vm_store_reset();
}
