// Tests of the Vima expression compiler: code-word listings of small
// expressions (precedence, grouping, literals, unary forms, the conditional,
// assignment, ++/--), the values some of them compute when run, and the
// messages of malformed expressions and refused operand types.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/vima_compiler_fixture.h"
#include "vima/compiler/vc_call.h"
#include "vima/compiler/vc_expr.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_run.h"
#include "vima/compiler/vc_hooks.h"

namespace {

using Words = std::vector<uint32_t>;

// Source lines are fed to the lexer and compiled by vc_compile_expression inside guarded(), and
// the words, the suppress byte, the next token and the printed text are compared with expected
// ones. compile() and failure() look at listings and messages, result_eltype() takes the
// compiler's steps one at a time to see the type stack, and run() wraps the code as a function and
// executes it. Each helper opens a fresh vc_work and leaves it open, so a test can still inspect
// its literals, fixups and symbols until the next helper call. Hooks replaced by a test are global
// and are put back at its end.
class VimaExprTest : public VimaCompilerFixture {
protected:
    void SetUp() override
    {
        VimaCompilerFixture::SetUp();
        // The machine is reset as well as the compiler because run() executes code on its stack.
        vm_clear_all_objects();
        g_vm = vm_regs{};
        ASSERT_EQ(vm_stack_init(), 0);
        g_vima = vima_state{1, VIMA_PHASE_IDLE, 5};
    }
    void TearDown() override
    {
        // Reverse order of SetUp; resetting g_vima here also undoes a phase that a test has
        // changed.
        vm_stack_free();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 0};
        VimaCompilerFixture::TearDown();
    }

    // After a compile error only rc and printed are filled in; the other fields keep their -1 or
    // empty defaults, since the error leaves the body before they are set.
    struct Compiled {
        int rc = -1;            // 0, or the recovery point's code
        Words code;             // the words emitted
        int suppress = -1;      // the suppress-display byte
        int after = -1;         // the current token afterwards
        std::string printed;    // everything printed
    };

    // Declares each name in `decls` ("real x", "complex z" ...) as a variable
    // of that element type and scalar organisation.
    static void declare(const std::vector<std::pair<const char*, int>>& decls)
    {
        for (const auto& d : decls) {
            // Symbols and types live in vc_work, so this must run after vc_work_open. Declared
            // names take their slots here, in list order, before the expression is read.
            int i = vc_add_symbol(d.first, VC_CLASS_VARIABLE, VC_STORE_LOCAL);
            vc_work->symbols.sym[i].type = vc_type_find_or_add(&vc_work->types, d.second, VO_SCALAR, 0);
        }
    }

    // Compiles the lines as one expression in a fresh work area.
    Compiled compile(const std::vector<std::string>& lines, int terminator = '\n',
                     const std::vector<std::pair<const char*, int>>& decls = {})
    {
        // Closing happens at the start and not at the end, so that the work area of the latest
        // compile stays open to the caller.
        vc_work_close();
        EXPECT_EQ(vc_work_open(), 0);
        source(lines);
        Compiled c;
        c.rc = guarded([&] {
            declare(decls);
            // vc_compile_expression starts from the current token, so the first one must be read
            // beforehand.
            vc_next_token();
            c.suppress = vc_compile_expression(terminator);
            c.after = vc_lexer.s.tok;
            // Copied because the buffer belongs to the work area, which the next compile closes.
            c.code.assign(vc_work->unit.code, vc_work->unit.code + vc_work->unit.pc);
        });
        c.printed = take();
        return c;
    }
    Compiled compile(const std::string& line) { return compile(std::vector<std::string>{line}); }

    // The message of an expression that must fail to compile.
    std::string failure(const std::string& line, const std::vector<std::pair<const char*, int>>& decls = {})
    {
        Compiled c = compile({line}, '\n', decls);
        // Any nonzero code counts as a failure here; callers tell the errors apart by the exact
        // text.
        EXPECT_NE(c.rc, 0) << line;
        return c.printed;
    }

    // The element type an expression leaves on the type stack (-1 after an error).
    int result_eltype(const std::string& line, const std::vector<std::pair<const char*, int>>& decls)
    {
        vc_work_close();
        EXPECT_EQ(vc_work_open(), 0);
        source({line});
        int eltype = -1;
        int rc = guarded([&] {
            declare(decls);
            vc_next_token();
            vc_expr_ctx ctx{};
            // Without this setting a comma would not be treated as the column join that cases such
            // as "p, p" need.
            ctx.comma_is_operator = 1;
            vc_collect_tokens(&ctx, '\n');
            vc_check_brackets(&ctx);
            vc_type_stack_open();
            // The range runs from token 0 up to, but not including, ntok.
            vc_compile_range(&ctx, 0, ctx.ntok);
            // The type stack holds indexes into the type table, so the popped entry is looked up
            // there. It is saved before the second pop, which does not return when the stack is
            // empty.
            eltype = vc_work->types.rec[vc_type_pop()].eltype;
            // The result was the only entry: one more pop finds the stack
            // empty and fails, and the failure frees the compiler's temporaries.
            vc_type_pop();
            ADD_FAILURE() << line << ": more than the result was left on the type stack";
            vc_type_stack_close();
        });
        // The code 1 is the expected outcome here: it comes from the deliberate second pop. An
        // error in the expression itself also gives 1, which is why the message is checked too.
        EXPECT_EQ(rc, 1) << line;
        const std::string printed = take();
        EXPECT_NE(printed.find("expr. stack misaligned, n=0"), std::string::npos) << line << ": " << printed;
        return eltype;
    }

    // Compiles a line of literals and runs it: the real result.
    double run(const std::string& line)
    {
        vc_work_close();
        EXPECT_EQ(vc_work_open(), 0);
        source({line});
        // Stays -1 if compiling, checking or running stops early; the assertions in the body below
        // leave only the body, not run().
        double result = -1;
        int rc = guarded([&] {
            // A runnable unit starts with the stamp and one more header word, which the plain
            // listings of compile() do not have. No variable is declared in it, so the line may
            // use literals only.
            vc_emit(VM_CODE_STAMP);
            vc_emit(1100);
            vc_next_token();
            vc_compile_expression('\n');
            vc_emit(OP_RET);
            // The pools go behind the return instruction, and the literal operands change from
            // pool indexes to word offsets; the code cannot run before this.
            vc_place_literals();
            value_object* f = vm_func_new("", "", "<istmt1>", vc_work->unit.code, vc_work->unit.pc,
                                          VT_TRANSMORPHIC, VO_MATRIX);
            ASSERT_NE(f, nullptr);
            int bad = -1;
            // Checked before it is executed, so a badly formed listing shows up as a failed check
            // and not as a fault in the machine.
            ASSERT_EQ(vm_func_check(f, &bad), 0) << "fault at word " << bad;
            ASSERT_EQ(vm_execute(f), 0) << line;
            // The value lies on the machine's stack and must be read before it is popped.
            result = vm_reals(vm_top())[0];
            vm_pop();
            vm_free_function(f);
        });
        EXPECT_EQ(rc, 0) << take();
        return result;
    }
};

// In a listing the word after it is the variable's slot, so the pair is one instruction.
constexpr uint32_t kPushVar = OP_PUSH_VAR;

TEST_F(VimaExprTest, OperatorsSplitAtTheLowestPrecedenceAndGroupFromTheLeft)
{
    // a, b, c, d are the slots 0, 1, 2, 3 in order of first use
    struct Case {
        const char* expr;
        Words code;
    } cases[] = {
        {"a+b*c", {kPushVar, 0, kPushVar, 1, kPushVar, 2, OP_MUL, OP_ADD}},
        {"a-b-c", {kPushVar, 0, kPushVar, 1, OP_MINUS, kPushVar, 2, OP_MINUS}},
        {"(a+b)*c", {kPushVar, 0, kPushVar, 1, OP_ADD, kPushVar, 2, OP_MUL}},
        {"a:+b+c", {kPushVar, 0, kPushVar, 1, kPushVar, 2, OP_ADD, OP_ADD_EL}},
        {"a+b:+c", {kPushVar, 0, kPushVar, 1, OP_ADD, kPushVar, 2, OP_ADD_EL}},
        {"a*b/c", {kPushVar, 0, kPushVar, 1, kPushVar, 2, OP_DIV, OP_MUL}},
        {"a+b-c", {kPushVar, 0, kPushVar, 1, kPushVar, 2, OP_MINUS, OP_ADD}},
        {"a==b|c<d", {kPushVar, 0, kPushVar, 1, OP_EQ, kPushVar, 2, kPushVar, 3, OP_LT, OP_OR}},
        {"a&b:|c", {kPushVar, 0, kPushVar, 1, OP_AND, kPushVar, 2, OP_OR_EL}},
        {"a,b\\c,d", {kPushVar, 0, kPushVar, 1, OP_JOIN_COLS, kPushVar, 2, kPushVar, 3, OP_JOIN_COLS,
                      OP_JOIN_ROWS}},
        {"a..b", {kPushVar, 0, kPushVar, 1, OP_RANGE_DOTS}},
        {"a::b", {kPushVar, 0, kPushVar, 1, OP_RANGE_COLONS}},
        {"a#b", {kPushVar, 0, kPushVar, 1, OP_KRON}},
        {"a^b^c", {kPushVar, 0, kPushVar, 1, OP_POW, kPushVar, 2, OP_POW}},
        {"a:^b", {kPushVar, 0, kPushVar, 1, OP_POW_EL}},
        {"-a^b", {kPushVar, 0, kPushVar, 1, OP_POW, OP_NEG}},
        {"- -a^b", {kPushVar, 0, kPushVar, 1, OP_POW}},
        {"--a^b", {kPushVar, 0, kPushVar, 1, OP_POW}},  // "--" counts as two minus signs
        {"a*-b", {kPushVar, 0, kPushVar, 1, OP_NEG, OP_MUL}},
        {"a-*b", {kPushVar, 0, kPushVar, 1, OP_DEREF, OP_MINUS}},
        {"!a", {kPushVar, 0, OP_NOT}},
        {"&a", {kPushVar, 0, OP_ADDR}},
        {"a'", {kPushVar, 0, OP_TRANSPOSE}},
        {"a'b", {kPushVar, 0, OP_TRANSPOSE, kPushVar, 1, OP_MUL}},
        {"a'(b)", {kPushVar, 0, OP_TRANSPOSE, kPushVar, 1, OP_MUL}},
        {"VOID", {OP_PUSH_VOID}},
        {"NULL", {OP_PUSH_NULL}},
    };
    for (const Case& c : cases) {
        Compiled got = compile(c.expr);
        EXPECT_EQ(got.rc, 0) << c.expr << ": " << got.printed;
        EXPECT_EQ(got.code, c.code) << c.expr;
        EXPECT_EQ(got.suppress, 0) << c.expr;
    }
}

TEST_F(VimaExprTest, LiteralsUseTheShortFormsOnlyForUnsignedZeroOneAndMissing)
{
    // The operand after a push is the pool index, as the literals are not placed yet. A minus sign
    // directly on a literal is folded into the pooled value, so "-1" emits no negation, while a
    // signed missing value stays the plain one. Equal literals share an entry: "3+3" pushes index
    // 0 twice.
    struct Case {
        const char* expr;
        Words code;
        std::vector<double> pool;
    } cases[] = {
        {"0", {OP_PUSH_ZERO}, {}},
        {"1", {OP_PUSH_ONE}, {}},
        {".", {OP_PUSH_MISSING}, {}},
        {"2.5", {OP_PUSH_REAL, 0}, {2.5}},
        {"-1", {OP_PUSH_REAL, 0}, {-1.0}},
        {"-0", {OP_PUSH_REAL, 0}, {-0.0}},
        {"-.", {OP_PUSH_REAL, 0}, {MISSING_DOT}},
        {"-.a", {OP_PUSH_REAL, 0}, {MISSING_DOT}},
        {"2i", {OP_PUSH_IMAG, 0}, {2.0}},
        {"-2i", {OP_PUSH_IMAG, 0}, {-2.0}},
        {"3+3", {OP_PUSH_REAL, 0, OP_PUSH_REAL, 0, OP_ADD}, {3.0}},
    };
    for (const Case& c : cases) {
        Compiled got = compile(c.expr);
        ASSERT_EQ(got.rc, 0) << c.expr << ": " << got.printed;
        EXPECT_EQ(got.code, c.code) << c.expr;
        // The size is asserted first, because the loop below reads as many pool entries as are
        // expected.
        ASSERT_EQ(vc_work->literals.nvalues, (int)c.pool.size()) << c.expr;
        for (size_t i = 0; i < c.pool.size(); ++i) {
            EXPECT_EQ(vc_work->literals.value[i], c.pool[i]) << c.expr;
            // Equality alone cannot tell -0.0 from 0.0, so the sign bit is compared as well.
            EXPECT_EQ(std::signbit(vc_work->literals.value[i]), std::signbit(c.pool[i])) << c.expr;
        }
    }
    Compiled s = compile("\"ab\"");
    ASSERT_EQ(s.rc, 0);
    // The 0 here indexes the string pool, which is numbered apart from the reals.
    EXPECT_EQ(s.code, (Words{OP_PUSH_STRING, 0}));
    ASSERT_EQ(vc_work->literals.nstrings, 1);
    EXPECT_STREQ(vc_work->literals.string[0], "ab");
}

TEST_F(VimaExprTest, ComputedValuesFollowThePrecedence)
{
    // The values tell the groupings apart: 2^3^2 is 8^2 = 64 and not 2^9 = 512, and -2^2 is -(2^2)
    // = -4. In "!0 + 1" the negation is done first, giving 1 + 1 = 2, and a conditional nested
    // after the colon belongs to the outer alternative.
    struct Case {
        const char* expr;
        double value;
    } cases[] = {
        {"1+2*3", 7},     {"2^3^2", 64},        {"-2^2", -4},      {"10-4-3", 3},
        {"(1+2)*3", 9},   {"8/4/2", 1},         {"1 ? 2 : 3", 2},  {"0 ? 2 : 3", 3},
        {"0 ? 5 : 0 ? 6 : 7", 7},               {"3-2 > 0", 1},    {"!0 + 1", 2},
        {"--2^2", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.value) << c.expr;
}

TEST_F(VimaExprTest, TheConditionalJumpsOverTheAlternative)
{
    Compiled c = compile("a ? b : c");
    ASSERT_EQ(c.rc, 0) << c.printed;
    // Word 3 sends a false condition to word 8, where the alternative starts; the jump at word 6
    // takes the true branch to word 10, just past the end. Addresses count from the start of the
    // unit.
    Words want = {kPushVar, 0, OP_JUMP_FALSE, 8, kPushVar, 1, OP_LOOP, 10, kPushVar, 2};
    EXPECT_EQ(c.code, want);
    // both placeholders are address fixups
    int addresses = 0;
    // Words 3 and 7 already hold 8 and 10, yet their fixups keep the address kind instead of being
    // marked as placed.
    for (int i = 0; i < vc_work->fixups.count; ++i)
        if (vc_work->fixups.kind[i] == VC_FIX_ADDRESS) ++addresses;
    EXPECT_EQ(addresses, 2);
    // A second conditional between '?' and ':' is refused, whereas one after the colon is
    // accepted.
    EXPECT_EQ(failure("a ? b ? c : d : e"), "? :  matching ':' not found");
}

TEST_F(VimaExprTest, CommaJoinsColumnsAtTopLevelAndInParentheses)
{
    Compiled c = compile("x = 1, 2 \\ 3, 4");
    ASSERT_EQ(c.rc, 0) << c.printed;
    // The commas join 1 with 2 and 3 with 4 before the backslash stacks the two rows, and the
    // assignment comes last. The 1 has a short form, so 2, 3 and 4 take pool entries 0, 1 and 2.
    Words want = {OP_PUSH_ONE,  OP_PUSH_REAL, 0, OP_JOIN_COLS, OP_PUSH_REAL, 1, OP_PUSH_REAL, 2,
                  OP_JOIN_COLS, OP_JOIN_ROWS, OP_STORE, 0};
    EXPECT_EQ(c.code, want);
    EXPECT_EQ(c.suppress, 1);
}

TEST_F(VimaExprTest, AssignmentStoresAndSuppressesTheDisplay)
{
    // The right side is compiled first, so in "a = b" it is b that gets slot 0 and a slot 1. A
    // store leaves its value on the stack, which is how "a = b = 1" feeds the second store from
    // the first. A target that is not a plain variable is pushed after the value and written by
    // the store without a slot operand.
    struct Case {
        const char* expr;
        Words code;
    } cases[] = {
        {"a = b", {kPushVar, 0, OP_STORE, 1}},
        {"a = b = 1", {OP_PUSH_ONE, OP_STORE, 0, OP_STORE, 1}},
        {"(a) = 1", {OP_PUSH_ONE, OP_STORE, 0}},
        {"*p = 1", {OP_PUSH_ONE, kPushVar, 0, OP_DEREF, OP_STORE_TOP}},
    };
    for (const Case& c : cases) {
        Compiled got = compile(c.expr);
        ASSERT_EQ(got.rc, 0) << c.expr << ": " << got.printed;
        EXPECT_EQ(got.code, c.code) << c.expr;
        // An assignment is compiled for its effect, so it asks for no display of the result.
        EXPECT_EQ(got.suppress, 1) << c.expr;
    }
    // a = b = 1: both are marked assigned (a fixed class)
    compile("a = b = 1");
    EXPECT_TRUE(vc_work->symbols.sym[0].assigned);
    EXPECT_TRUE(vc_work->symbols.sym[1].assigned);
}

TEST_F(VimaExprTest, IncrementsArePostponedUntilTheExpressionIsDone)
{
    Compiled y = compile("y = x++");
    ASSERT_EQ(y.rc, 0) << y.printed;
    // x (slot 0) is read, stored into y (slot 1), then incremented
    EXPECT_EQ(y.code, (Words{kPushVar, 0, OP_STORE, 1, OP_INC_VAR, 0}));

    Compiled twice = compile("x++ + x--");
    ASSERT_EQ(twice.rc, 0) << twice.printed;
    // Both reads of x happen before either update, so they push the same value; the updates then
    // follow in source order.
    EXPECT_EQ(twice.code, (Words{kPushVar, 0, kPushVar, 0, OP_ADD, OP_INC_VAR, 0, OP_DEC_VAR, 0}));
    // The updates alone do not hide the result: the sum is still a value to display.
    EXPECT_EQ(twice.suppress, 0);

    Compiled pre = compile("++i");
    ASSERT_EQ(pre.rc, 0) << pre.printed;
    // The prefix form is not postponed: the variable is updated before it is pushed.
    EXPECT_EQ(pre.code, (Words{OP_INC_VAR, 0, kPushVar, 0}));
    EXPECT_EQ(pre.suppress, 1);

    EXPECT_EQ(compile("i++").suppress, 1);

    // Eight updates can wait at the same time; the ninth, i++, is refused.
    std::string eight = "a++ + b++ + c++ + d++ + e++ + f++ + g++ + h++";
    EXPECT_EQ(compile(eight).rc, 0);
    EXPECT_EQ(failure(eight + " + i++"), "too many postponed ++ or --");
    // Only something that can be stored into may be updated, and the sum has no place to write
    // back to.
    EXPECT_EQ(failure("(a+b)++"), "invalid use of ++ or --");
}

TEST_F(VimaExprTest, VoidCastOnlyAtTheStart)
{
    Compiled c = compile("(void) a + 1");
    ASSERT_EQ(c.rc, 0) << c.printed;
    // The cast emits no code of its own; it only sets the suppress byte checked next.
    EXPECT_EQ(c.code, (Words{kPushVar, 0, OP_PUSH_ONE, OP_ADD}));
    EXPECT_EQ(c.suppress, 1);
    EXPECT_EQ(failure("x = (void) a"), "expression invalid");
}

TEST_F(VimaExprTest, CollectingStopsAtTheTerminatorAndGoesOnAfterATrailingOperator)
{
    // a trailing operator continues the expression on the next line
    Compiled cont = compile(std::vector<std::string>{"a +", "b"});
    ASSERT_EQ(cont.rc, 0) << cont.printed;
    EXPECT_EQ(cont.code, (Words{kPushVar, 0, kPushVar, 1, OP_ADD}));

    // ';' ends a line-end expression and is consumed
    Compiled semi = compile(std::vector<std::string>{"a; b"});
    ASSERT_EQ(semi.rc, 0) << semi.printed;
    EXPECT_EQ(semi.code, (Words{kPushVar, 0}));
    // The current token is already the name b, which shows that the semicolon was taken by the
    // expression.
    EXPECT_EQ(semi.after, VCT_NAME);

    // a ')' terminator skips line ends and is consumed only at depth 0
    Compiled paren = compile(std::vector<std::string>{"(a)", "+ b) c"}, ')');
    ASSERT_EQ(paren.rc, 0) << paren.printed;
    EXPECT_EQ(paren.code, (Words{kPushVar, 0, kPushVar, 1, OP_ADD}));
    EXPECT_EQ(paren.after, VCT_NAME);

    // an open bracket or a trailing operator at the end of the input: the
    // vima command's end-of-input exit
    EXPECT_EQ(compile("(a").rc, VC_RC_EOF);
    EXPECT_EQ(compile("a +").rc, VC_RC_EOF);

    // 499 tokens compile, 500 do not
    std::string many = "1";
    // The leading 1 plus 249 pairs of '+' and 1 makes 1 + 2 * 249 = 499 tokens, the largest count
    // accepted; one more pair passes the limit.
    for (int i = 0; i < 249; ++i) many += "+1";
    EXPECT_EQ(compile(many).rc, 0);
    EXPECT_EQ(failure(many + "+1"), "too many tokens");
}

TEST_F(VimaExprTest, MalformedExpressionsAreRefused)
{
    // A literal or VOID followed by another operand is reported with different words than a
    // variable followed by one, so "1 2" and "a b" do not share a message. In "a = = b" the second
    // assignment finds no target on its left. The pointer case fails because an undeclared p is
    // transmorphic.
    struct Case {
        const char* expr;
        const char* message;
    } cases[] = {
        {"a)", "too many ')'"},
        {"(a]", "] found where ) expected"},
        {"[|a)", ") found where |] expected"},
        {"()", "nothing found where subexp expected"},
        {"\"a\" \"b\"", "invalid expression"},
        {"1 2", "invalid expression"},
        {"-1 2", "invalid expression"},
        {"VOID 1", "invalid expression"},
        {"a b", "expression invalid"},
        {"a = = b", "invalid lval"},
        {"1 = a", "invalid lval"},
        {"switch", "'switch' found where almost anything else expected"},
        {"a 3x", "'3x' found where almost anything else expected"},
        {"s.", "invalid structure reference"},
        {"p->", "invalid structure reference"},
        {"p->(n)", "type mismatch: -> (pointing to): transmorphic found where pointer expected"},
    };
    // The text is compared as a whole, so a second message after the first would fail the case
    // too.
    for (const Case& c : cases) EXPECT_EQ(failure(c.expr), c.message) << c.expr;
}

TEST_F(VimaExprTest, OperandTypesDecideTheResultType)
{
    // declared types of the variables used: r real, z complex, s string,
    // t transmorphic (undeclared), n numeric, p pointer
    std::vector<std::pair<const char*, int>> decls = {
        {"r", VT_REAL}, {"z", VT_COMPLEX}, {"s", VT_STRING}, {"n", VT_NUMERIC}, {"p", VT_POINTER}};
    // The result type can depend on the side: real / numeric is real, but numeric / real stays
    // numeric. A string times a number is a string in either order, and division of two undeclared
    // operands is at least numeric. Comparisons and logical operators give real whatever they
    // compare. Branches of different types make a conditional transmorphic.
    struct Case {
        const char* expr;
        int eltype;
    } cases[] = {
        {"s + s", VT_STRING},   {"s * 2", VT_STRING},     {"2 * s", VT_STRING},
        {"t * s", VT_STRING},   {"t + u", VT_TRANSMORPHIC}, {"t / u", VT_NUMERIC},
        {"r + z", VT_COMPLEX},  {"r + n", VT_NUMERIC},    {"r / n", VT_REAL},
        {"n / r", VT_NUMERIC},  {"r - r", VT_REAL},       {"r * z", VT_COMPLEX},
        {"s < s", VT_REAL},     {"1..3", VT_REAL},        {"p | p", VT_REAL},
        {"p, p", VT_POINTER},   {"s == r", VT_REAL},      {"r ^ s", VT_TRANSMORPHIC},
        {"-r", VT_REAL},        {"-z", VT_COMPLEX},       {"!n", VT_REAL},
        {"r ? z : z", VT_COMPLEX}, {"r ? z : r", VT_TRANSMORPHIC},
    };
    for (const Case& c : cases) EXPECT_EQ(result_eltype(c.expr, decls), c.eltype) << c.expr;
}

TEST_F(VimaExprTest, RefusedOperandTypesAreReportedInOneParagraph)
{
    std::vector<std::pair<const char*, int>> decls = {
        {"x", VT_REAL}, {"z", VT_COMPLEX}, {"s", VT_STRING}, {"p", VT_POINTER}};
    // The types shown are those of the operands at the point of refusal, after inner operators are
    // done: in "p & 1 :| s" the left side is already the real result of the '&'. An infix operator
    // names both types, while a prefix operator, an update or a comma names the type found and the
    // one expected.
    struct Case {
        const char* expr;
        const char* message;
    } cases[] = {
        {"\"a\" + 1", "type mismatch: string + real not allowed"},
        {"\"a\" * \"b\"", "type mismatch: string * string not allowed"},
        {"s - s", "type mismatch: string - string not allowed"},
        {"\"a\"..3", "type mismatch: string .. real not allowed"},
        {"s < 1", "type mismatch: string < real not allowed"},
        {"p & 1 :| s", "type mismatch: real :| string not allowed"},
        {"s # x", "type mismatch: string # real not allowed"},
        {"s, 1", "type mismatch: ,: string found where real expected"},
        {"-\"a\"", "type mismatch: - (negation): string found where numeric expected"},
        {"!s", "type mismatch: ! (not): string found where real expected"},
        {"*x", "type mismatch: * (deref.): real found where pointer expected"},
        {"s ? 1 : 2", "type mismatch: string ? ... : ... not allowed"},
        {"s++", "type mismatch: ++ (increment): string found where real expected"},
        {"--z", "type mismatch: -- (decrement): complex found where real expected"},
        {"x = s", "type mismatch: real = string not allowed"},
        // negation keeps a complex operand complex, so a real target refuses it
        {"x = -z", "type mismatch: real = complex not allowed"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.expr, decls), c.message) << c.expr;
    // the message ends the unit: nothing of it is kept
    EXPECT_EQ(temporaries(), 0);
}

TEST_F(VimaExprTest, JoiningStructsOfDifferentStructuresNamesTheLeftOne)
{
    // Must be called inside guarded() and after the work area is open, as it adds to the symbol
    // and type tables there.
    auto with_structs = [] {
        int a = vc_add_symbol("a", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
        int b = vc_add_symbol("b", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
        vc_work->symbols.sym[a].type = vc_type_struct(&vc_work->types, "sa", VO_SCALAR, 0);
        vc_work->symbols.sym[b].type = vc_type_struct(&vc_work->types, "sb", VO_SCALAR, 0);
    };
    source({"a, b"});
    int rc = guarded([&] {
        with_structs();
        vc_next_token();
        vc_compile_expression('\n');
    });
    EXPECT_EQ(rc, 1);
    // The left operand is named as found and the right one as expected.
    EXPECT_EQ(take(), "type mismatch: ,: struct sa found where struct sb expected");

    // The symbols a and b of the failed attempt must be gone before they are added again.
    vc_work_close();
    ASSERT_EQ(vc_work_open(), 0);
    source({"a \\ a"});
    rc = guarded([&] {
        with_structs();
        vc_next_token();
        vc_compile_expression('\n');
    });
    // Two operands of the same structure can be joined, so the refusal above comes from the
    // different names and not from structs as such.
    EXPECT_EQ(rc, 0) << take();
}

TEST_F(VimaExprTest, SubscriptsReadAndStore)
{
    // An omitted subscript is pushed as a missing value, so "x[,2]" still has two. The range form
    // joins its parts into one operand. In a store the new value is pushed first and then the
    // subscripts, with the variable's slot as the operand: in "x[,2] = v" the right side is
    // compiled first, so v is slot 0 and x slot 1. A target reached through a pointer or
    // parentheses is pushed itself and uses the forms without a slot.
    struct Case {
        const char* expr;
        Words code;
    } cases[] = {
        {"x[1]", {kPushVar, 0, OP_PUSH_ONE, OP_SUB1}},
        {"x[1,2]", {kPushVar, 0, OP_PUSH_ONE, OP_PUSH_REAL, 0, OP_SUB2}},
        {"x[,2]", {kPushVar, 0, OP_PUSH_MISSING, OP_PUSH_REAL, 0, OP_SUB2}},
        {"x[1,]", {kPushVar, 0, OP_PUSH_ONE, OP_PUSH_MISSING, OP_SUB2}},
        {"x[|1,2|]", {kPushVar, 0, OP_PUSH_ONE, OP_PUSH_REAL, 0, OP_JOIN_COLS, OP_RANGE_SUB}},
        {"-x[1]", {kPushVar, 0, OP_PUSH_ONE, OP_SUB1, OP_NEG}},
        {"x[y[1]]", {kPushVar, 0, kPushVar, 1, OP_PUSH_ONE, OP_SUB1, OP_SUB1}},
        {"x[1] = 2", {OP_PUSH_REAL, 0, OP_PUSH_ONE, OP_SUB1_STORE, 0}},
        {"x[,2] = v", {kPushVar, 0, OP_PUSH_MISSING, OP_PUSH_REAL, 0, OP_SUB2_STORE, 1}},
        {"x[|r|] = 0", {OP_PUSH_ZERO, kPushVar, 1, OP_RANGE_SUB_STORE, 0}},
        {"*(p)[2] = 1", {OP_PUSH_ONE, kPushVar, 0, OP_DEREF, OP_PUSH_REAL, 0, OP_SUB1_STORE_TOP}},
        {"(e)[1,1] = 0", {OP_PUSH_ZERO, kPushVar, 0, OP_PUSH_ONE, OP_PUSH_ONE, OP_SUB2_STORE_TOP}},
    };
    for (const Case& c : cases) {
        Compiled got = compile(c.expr);
        // The run stops at the first expression that fails to compile, as its listing would mean
        // nothing.
        ASSERT_EQ(got.rc, 0) << c.expr << ": " << got.printed;
        EXPECT_EQ(got.code, c.code) << c.expr;
    }
}

TEST_F(VimaExprTest, TargetsThatCannotBeAssigned)
{
    // At most two subscripts are allowed, and a subscripted element cannot be subscripted again as
    // a target. Updates accept neither an element nor a parenthesized variable. `_void` is refused
    // with one message when it is assigned and with another when it is read.
    struct Case {
        const char* expr;
        const char* message;
    } cases[] = {
        {"x[1,2,3] = 0", "invalid [ ] list subscript"},
        {"x[1,2,3]", "invalid [ ] list subscript"},
        {"x[1][2] = 0", "invalid subscripted lval"},
        {"f(x) = 1", "invalid lval"},
        {"x[1]++", "invalid use of ++ or --"},
        {"(x)++", "invalid use of ++ or --"},
        {"x[\"a\"]", "type mismatch: [] (subscripts): string found where real expected"},
        {"x[1, \"a\"] = 0", "type mismatch: [] (subscripts): string found where real expected"},
        {"x[|\"a\"|]", "type mismatch: [| |] (subscripts): string found where real expected"},
        {"_void = 1", "may not change _void"},
        {"_void[1] = 1", "may not change _void"},
        {"_void + 1", "'_void' found where almost anything else expected"},
        {"x = _void", "'_void' found where almost anything else expected"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.expr), c.message) << c.expr;

    // The lexer must take `this` as a name here, so that the refusal comes from the assignment and
    // not from the token.
    vc_lexer.this_is_name = 1;
    EXPECT_EQ(failure("this = 1"), "may not change this");
}

// A structure `pt` whose member `n` (index 2) is a real scalar.
int pt_members(const char* sname, const char* name, vc_struct_member_info* out)
{
    // Returning 1 says that there is no such member; 0 says that `out` has been filled in.
    if (strcmp(sname, "pt") != 0 || strcmp(name, "n") != 0) return 1;
    out->index = 2;
    // The type is an index into the table of the work area now open, so it has to be looked up on
    // each call and cannot be kept between cases.
    out->type = vc_type_find_or_add(&vc_work->types, VT_REAL, VO_SCALAR, 0);
    return 0;
}

TEST_F(VimaExprTest, MemberChainsAreTargetsOfStoresAndIncrements)
{
    auto saved = g_vc_hooks.struct_member;
    g_vc_hooks.struct_member = pt_members;
    // The member is reached by pushing the struct and selecting index 2; through a pointer a
    // dereference comes in between. An update of a member is a single instruction on the selected
    // place, in contrast to the postponed update of a plain variable.
    struct Case {
        const char* expr;
        Words code;
    } cases[] = {
        {"s.n = 1", {OP_PUSH_ONE, kPushVar, 0, OP_MEMBER, 2, OP_STORE_TOP}},
        {"s.n++", {kPushVar, 0, OP_MEMBER, 2, OP_POSTINC_TOP}},
        {"--s.n", {kPushVar, 0, OP_MEMBER, 2, OP_DEC_TOP}},
        {"p->n++", {kPushVar, 1, OP_DEREF, OP_MEMBER, 2, OP_POSTINC_TOP}},
        {"s.n[2] = 1", {OP_PUSH_ONE, kPushVar, 0, OP_MEMBER, 2, OP_PUSH_REAL, 0, OP_SUB1_STORE_TOP}},
    };
    for (const Case& c : cases) {
        vc_work_close();
        ASSERT_EQ(vc_work_open(), 0);
        source({c.expr});
        Words code;
        int rc = guarded([&] {
            // Both symbols are added in every case, even when only one is used, so s is always
            // slot 0 and p slot 1.
            int s = vc_add_symbol("s", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
            int p = vc_add_symbol("p", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
            // One struct type serves both symbols: s has it directly and p points to it.
            int pt = vc_type_struct(&vc_work->types, "pt", VO_SCALAR, 0);
            vc_work->symbols.sym[s].type = pt;
            vc_work->symbols.sym[p].type = vc_type_pointer_to(&vc_work->types, VO_SCALAR, 0, pt);
            vc_next_token();
            vc_compile_expression('\n');
            code.assign(vc_work->unit.code, vc_work->unit.code + vc_work->unit.pc);
        });
        EXPECT_EQ(rc, 0) << c.expr << ": " << take();
        EXPECT_EQ(code, c.code) << c.expr;
    }
    // The hook is global, and later tests must not find this structure.
    g_vc_hooks.struct_member = saved;
}

// A class `shape` with the member variable `width` (index 1, real scalar)
// and the static function `make`.
int shape_facts(const char* name, vc_class_facts* out)
{
    // As in the member lookup, 1 means an unknown name and 0 a class that was found.
    if (strcmp(name, "shape") != 0) return 1;
    *out = vc_class_facts{31, 4, ""};
    return 0;
}
int shape_members(const char* cls, const char* name, int want_function, int, vc_class_member_info* out)
{
    if (strcmp(cls, "shape") != 0) return 1;
    *out = vc_class_member_info{};
    // Variables and functions are looked up separately, so `width` is not found as a function nor
    // `make` as a variable.
    if (!want_function && strcmp(name, "width") == 0) {
        out->index = 1;
        out->type = vc_type_find_or_add(&vc_work->types, VT_REAL, VO_SCALAR, 0);
        return 0;
    }
    if (want_function && strcmp(name, "make") == 0) {
        out->function = 1;
        out->is_static = 1;
        out->type = vc_type_find_or_add(&vc_work->types, VT_TRANSMORPHIC, VO_MATRIX, 0);
        // The owner tells the compiler which class the function was found in; snprintf keeps the
        // copy within the field.
        snprintf(out->owner, sizeof out->owner, "shape");
        return 0;
    }
    // An unknown name such as `k` is not an error here: the compiler goes on to treat it as an
    // ordinary variable.
    return 1;
}

TEST_F(VimaExprTest, InAMethodClassMembersComeBeforeExternals)
{
    auto saved_facts = g_vc_hooks.class_facts;
    auto saved_member = g_vc_hooks.class_member;
    g_vc_hooks.class_facts = shape_facts;
    g_vc_hooks.class_member = shape_members;
    // `this` is argument 0 of a method of shape; `k` a local variable
    auto method = [](bool has_this) {
        // Fills in what the compiler would know inside the body of shape::count(), so that bare
        // names are looked up in the class. A method has either an instance or the static mark,
        // never both.
        vc_unit& u = vc_work->unit;
        u.member = 1;
        u.has_this = has_this ? 1 : 0;
        u.static_member = has_this ? 0 : 1;
        u.body_unit = 1;
        u.in_function = 1;
        snprintf(u.class_name, sizeof u.class_name, "shape");
        snprintf(u.name, sizeof u.name, "count");
        // Added first so that `this` takes slot 0 and k slot 1. The symbol exists in the static
        // case too, so the refusal there comes from the flags and not from a missing name.
        int self = vc_add_symbol("this", VC_CLASS_VARIABLE, VC_STORE_ARGUMENT);
        vc_work->symbols.sym[self].type = vc_type_class(&vc_work->types, "shape", VO_SCALAR, 0);
        vc_add_symbol("k", VC_CLASS_VARIABLE, VC_STORE_LOCAL);
    };
    // A bare member name is compiled as if it were reached through `this`: push slot 0, then
    // select index 1. In "width = k" the value from slot 1 is pushed before the target. The local
    // k is no member of the class, so it is stored straight into its slot.
    struct Case {
        const char* expr;
        Words code;
    } cases[] = {
        {"width", {kPushVar, 0, OP_MEMBER, 1}},
        {"width = k", {kPushVar, 1, kPushVar, 0, OP_MEMBER, 1, OP_STORE_TOP}},
        {"width++", {kPushVar, 0, OP_MEMBER, 1, OP_POSTINC_TOP}},
        {"width[2] = 1", {OP_PUSH_ONE, kPushVar, 0, OP_MEMBER, 1, OP_PUSH_REAL, 0, OP_SUB1_STORE_TOP}},
        {"k = 1", {OP_PUSH_ONE, OP_STORE, 1}},
    };
    for (const Case& c : cases) {
        vc_work_close();
        ASSERT_EQ(vc_work_open(), 0);
        // Set before source() and the first token, so the lexer runs with it from the start.
        vc_lexer.this_is_name = 1;
        source({c.expr});
        Words code;
        int rc = guarded([&] {
            method(true);
            vc_next_token();
            vc_compile_expression('\n');
            code.assign(vc_work->unit.code, vc_work->unit.code + vc_work->unit.pc);
        });
        EXPECT_EQ(rc, 0) << c.expr << ": " << take();
        EXPECT_EQ(code, c.code) << c.expr;
    }

    // a static method has no instance
    vc_work_close();
    ASSERT_EQ(vc_work_open(), 0);
    source({"width"});
    // The same expression compiled above with an instance; only the flags differ.
    EXPECT_EQ(guarded([&] {
                  method(false);
                  vc_next_token();
                  vc_compile_expression('\n');
              }),
              1);
    EXPECT_EQ(take(), "shape::count(): static function may not access nonstatic member");

    // shape::make(1) is a static call, k::make(1) a range of k and make(1)
    for (const char* expr : {"shape::make(1)", "k::make(1)"}) {
        vc_work_close();
        ASSERT_EQ(vc_work_open(), 0);
        source({expr});
        Words code;
        int rc = guarded([&] {
            // method() is not called here, so the call to the static function is compiled outside
            // any class.
            vc_add_symbol("k", VC_CLASS_VARIABLE, VC_STORE_EXTERNAL);
            vc_next_token();
            vc_compile_expression('\n');
            code.assign(vc_work->unit.code, vc_work->unit.code + vc_work->unit.pc);
        });
        ASSERT_EQ(rc, 0) << expr << ": " << take();
        // Guards the call of back() below, which needs at least one word.
        ASSERT_FALSE(code.empty());
        // The range operator has no operand and is emitted after both its sides, so it is the last
        // word only when '::' was read as a range. This tells the two readings apart without
        // listing the call itself.
        bool range = code.back() == (uint32_t)OP_RANGE_COLONS;
        EXPECT_EQ(range, expr[0] == 'k') << expr;
    }
    g_vc_hooks.class_facts = saved_facts;
    g_vc_hooks.class_member = saved_member;
}

TEST_F(VimaExprTest, TokenBlocksAndTheTypeStackAreFreedAfterTheExpression)
{
    // Minus binds tighter than plus, so 1.5 - "s" is refused while abc is still waiting for its
    // operator; its tokens and types must be freed as well.
    Compiled c = compile("abc + 1.5 - \"s\"");
    ASSERT_EQ(c.rc, 1);  // real - string is refused; the sweep frees everything
    EXPECT_EQ(temporaries(), 0);
    // left behind: the code buffer and the pooled string only
    c = compile("abc + 1.5 + 2i == \"s\" + \"s\"");
    ASSERT_EQ(c.rc, 0) << c.printed;
    // The two equal strings share one pool entry, so just one string block remains.
    EXPECT_EQ(vc_work->literals.nstrings, 1);
    EXPECT_EQ(temporaries(), 2);
}

TEST_F(VimaExprTest, BreakWhileCompilingAbandonsTheStatement)
{
    source({"1 + 2"});
    g_vima.phase = VIMA_PHASE_COMPILE;
    // The break is raised after the first token has been read, so it is met while the expression
    // is being compiled. The phase set above marks the compiler as busy.
    int rc = guarded([] {
        vc_next_token();
        g_break.pending = 1;
        vc_compile_expression('\n');
    });
    // The flag is global and would interrupt whatever is compiled next if it stayed set.
    g_break.pending = 0;
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "--Break--");
}

}  // namespace
