// Tests of the Vima virtual machine on hand-assembled code: literals and
// frame slots, jumps and loops, calls and returns with their ownership
// rules, traceback lines while a failure unwinds, the object store back to
// its count after a failure, Break during a long loop, stack overflow, the
// type checks, optional arguments, pointers, stores, members, increments,
// construction calls and opcodes that cannot run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/version.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/builtin_table.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

namespace {

using Body = std::function<void(vm_code_builder*)>;

int g_polls = 0;         // poll routine calls seen by poll_raise_break
int g_break_at_poll = 0; // the poll that raises Break

// Stands for the window side: Break arrives during the given poll.
void poll_raise_break()
{
    // The count goes up before the comparison, so the first call is poll 1 and a g_break_at_poll
    // of 0 never matches. Testing for equality raises Break during one poll alone; later polls
    // leave it as it is.
    if (++g_polls == g_break_at_poll) gui_signal_break();
}

// Adds value makers, a text reader and a fresh poll count to the unit fixture, whose unit(),
// call_with() and take() the tests use to build code, run it on arguments and collect the printed
// text.
class VimaVmTest : public VimaUnitFixture {
protected:
    void SetUp() override
    {
        VimaUnitFixture::SetUp();
        // Only the count starts afresh here. A test that installs poll_raise_break picks its own
        // g_break_at_poll, and one that runs twice also resets the count between its runs.
        g_polls = 0;
    }

    static value_object* real(double x) { return vm_new_real_scalar_val(x); }
    // The length comes from strlen, so the text ends at its first zero byte.
    static value_object* str(const char* s)
    {
        value_object* v = vm_new_matrix(VM_STRING, 1, 1);
        vm_string_set(v, 0, s, (int)strlen(s));
        return v;
    }
    // Takes the length from the stored string instead of looking for a terminator, so a wrong
    // stored length shows up as a failed comparison. Reads element 0, so the value must be a
    // string matrix with at least one element.
    static std::string text_of(const value_object* v)
    {
        return std::string(vm_str_text(vm_strings(v)[0]), (size_t)vm_str_len(vm_strings(v)[0]));
    }
};

// Operand helpers for the bodies.
void decl(vm_code_builder* b, int op, const char* name = "")
{
    // An empty name declares an unnamed slot. With a name, as in decl(b, OP_DECL_REAL_SC, "n") run
    // by a statement, the variable can be found with vm_find_global after the statement has ended.
    vm_code_named(b, op, nullptr, 0, name, nullptr, 0);
}

// Here k counts arguments from 1, while the operand of OP_PUSH_VAR counts slots from 0: the
// argument filled in by opt(b, op, 3) is read back with OP_PUSH_VAR 2.
void opt(vm_code_builder* b, int op, uint32_t k)
{
    vm_code_named(b, op, &k, 1, "", nullptr, 0);
}

// Right-aligns the name in 24 columns, as the traceback prints it: "h()" gets 21 leading spaces.
// The name may have at most 24 characters, because the subtraction is unsigned and would wrap
// round to a huge count.
std::string line24(const char* who, const char* rest) { return std::string(24 - strlen(who), ' ') + who + rest; }

TEST_F(VimaVmTest, FrameSlotsStoresAndLoads)
{
    // The run must start with this version in place: the check at the end expects caller_version
    // to be VM_VERSION_FLOOR and not 800.
    kern_version = 800;
    // Traced: the slot takes 4.5, which stays on top as the variable itself, and the increment
    // makes both 5.5. The slot then takes 10, the leftover entry is popped, the variable is pushed
    // again and decremented, and 9 is returned.
    value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
        decl(b, OP_DECL_REAL_SC);        // slot 0, "."
        vm_code_push_real(b, 4.5);
        vm_code_op1(b, OP_STORE, 0);     // the top becomes the variable
        vm_code_op1(b, OP_INC_VAR, 0);   // so this changes what is on top too
        vm_code_push_real(b, 10.0);
        vm_code_op1(b, OP_STORE_POP, 0); // the variable's block is now the 10's
        vm_code_op(b, OP_POP);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op1(b, OP_DEC_VAR, 0);
        vm_code_op(b, OP_RET);
    });
    int rc = vm_execute(s);
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and
    // would otherwise carry 800 into the tests that follow.
    kern_version = VERSION_DEFAULT;
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(vm_stack_count(), 1);
    value_object* r = vm_top();
    ASSERT_EQ(r->eltype, VM_REAL);
    EXPECT_EQ(vm_reals(r)[0], 9.0);
    // One link means that the stack entry is the sole holder: the link of the frame slot went when
    // the statement returned.
    EXPECT_EQ(r->links, 1);
    // The statement runs at depth 0 under the version floor.
    EXPECT_EQ(g_vm.depth, 0);
    EXPECT_EQ(g_vmrun.caller_version, VM_VERSION_FLOOR);
    // This unit has no OP_VERSION, so the version is the one it was built with. The next test
    // shows the instruction changing it to 1100.
    EXPECT_EQ(g_vmrun.version, 1210);
    EXPECT_EQ(take(), "");
}

TEST_F(VimaVmTest, VersionLineNopAndDup)
{
    value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
        vm_code_op1(b, OP_VERSION, 1100);
        vm_code_op1(b, OP_NOP1, OP_RET);  // its operand is skipped, not run
        decl(b, OP_DECL_REAL_SC);
        // This and the OP_DUP put the slot's value on the stack twice, yet one entry is left after
        // the return: OP_RET hands down the top and drops the rest of the frame.
        vm_code_op1(b, OP_PUSH_VAR2, 0);
        vm_code_op(b, OP_DUP);
        vm_code_op1(b, OP_LINE, 5);
        vm_code_op(b, OP_RET);
    });
    ASSERT_EQ(vm_execute(s), 0);
    EXPECT_EQ(g_vmrun.version, 1100);
    EXPECT_EQ(g_vm.line, 5);
    EXPECT_EQ(g_poll.step, 1);  // `line` counts a step
    EXPECT_EQ(vm_stack_count(), 1);
    // A declared real scalar starts out as missing, not as zero; nothing was stored in the slot.
    EXPECT_EQ(vm_reals(vm_top())[0], MISSING_DOT);
}

TEST_F(VimaVmTest, LiteralsAndDeclarationsPushTheirValues)
{
    struct Case {
        const char* what;
        Body body;
        int eltype, rows, cols;
        // Looks at the contents once type and shape have been compared. For shapes without
        // elements, such as 0 x 0 or 1 x 0, it just returns true, as there is no element to read.
        std::function<bool(value_object*)> ok;
    } cases[] = {
        {"push_real", [](vm_code_builder* b) { vm_code_push_real(b, -2.25); }, VM_REAL, 1, 1,
         [](value_object* v) { return vm_reals(v)[0] == -2.25; }},
        {"push_zero", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ZERO); }, VM_REAL, 1, 1,
         [](value_object* v) { return vm_reals(v)[0] == 0.0; }},
        {"push_one", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ONE); }, VM_REAL, 1, 1,
         [](value_object* v) { return vm_reals(v)[0] == 1.0; }},
        {"push_missing", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_MISSING); }, VM_REAL, 1, 1,
         [](value_object* v) { return vm_reals(v)[0] == MISSING_DOT; }},
        {"push_string", [](vm_code_builder* b) { vm_code_push_string(b, "four", 4); }, VM_STRING,
         1, 1, [](value_object* v) { return text_of(v) == "four"; }},
        {"push_imag", [](vm_code_builder* b) { vm_code_push_imag(b, 3.0); }, VM_COMPLEX, 1, 1,
         [](value_object* v) { return vm_reals(v)[0] == 0.0 && vm_imags(v)[0] == 3.0; }},
        {"push_null", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_NULL); }, VM_POINTER, 1, 1,
         [](value_object* v) { return vm_slots(v)[0] == nullptr; }},
        {"push_void", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_VOID); }, VM_REAL, 0, 0,
         [](value_object*) { return true; }},
        {"decl_complex_sc", [](vm_code_builder* b) { decl(b, OP_DECL_COMPLEX_SC); }, VM_COMPLEX, 1,
         1,
         [](value_object* v) {
             // Both parts of a declared complex scalar start as missing, unlike those of the
             // pushed imaginary literal, whose real part is 0.
             return vm_reals(v)[0] == MISSING_DOT && vm_imags(v)[0] == MISSING_DOT;
         }},
        {"decl_string_sc", [](vm_code_builder* b) { decl(b, OP_DECL_STRING_SC); }, VM_STRING, 1, 1,
         [](value_object* v) { return text_of(v).empty(); }},
        {"decl_pointer_rv", [](vm_code_builder* b) { decl(b, OP_DECL_POINTER_RV); }, VM_POINTER,
         1, 0, [](value_object*) { return true; }},
        {"decl_complex_cv", [](vm_code_builder* b) { decl(b, OP_DECL_COMPLEX_CV); }, VM_COMPLEX,
         0, 1, [](value_object*) { return true; }},
        {"decl_struct_sc", [](vm_code_builder* b) { decl(b, OP_DECL_STRUCT_SC); }, VM_STRUCT, 1, 1,
         [](value_object* v) { return vm_slots(v)[0] == nullptr; }},
        {"decl_class", [](vm_code_builder* b) { decl(b, OP_DECL_CLASS); }, VM_CLASS, 0, 0,
         [](value_object*) { return true; }},
    };
    for (const Case& c : cases) {
        // The case's body leaves one value on the stack, and the added OP_RET hands it to the
        // test. A body must not return by itself.
        value_object* s = unit("<istmt1>", [&](vm_code_builder* b) {
            c.body(b);
            vm_code_op(b, OP_RET);
        });
        ASSERT_EQ(vm_execute(s), 0) << c.what;
        value_object* v = vm_top();
        EXPECT_EQ(v->eltype, c.eltype) << c.what;
        EXPECT_EQ(v->rows, c.rows) << c.what;
        EXPECT_EQ(v->cols, c.cols) << c.what;
        EXPECT_TRUE(c.ok(v)) << c.what;
        // The popped value and the freed statement are all that a case creates, so a leak in any
        // one of them shows up in the object count after the loop.
        vm_pop();
        vm_free_function(s);
    }
    EXPECT_EQ(vm_count_objects(), 0);
}

// With n = 5 the body runs five times, taking n to 0 and count to 5. The sixth test finds zero and
// jumps out, so five loop jumps are made and count is returned.
TEST_F(VimaVmTest, CountdownLoopWithJumpFalse)
{
    value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
        decl(b, OP_DECL_REAL_SC);  // slot 0: n
        vm_code_push_real(b, 5.0);
        vm_code_op1(b, OP_STORE_POP, 0);
        decl(b, OP_DECL_REAL_SC);  // slot 1: count
        vm_code_op(b, OP_PUSH_ZERO);
        vm_code_op1(b, OP_STORE_POP, 1);
        int top = vm_code_here(b);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        // The exit address is not known yet, so 0 is written as a placeholder. The call returns
        // the position of the opcode word, and its operand is the word after it, hence jf + 1 in
        // the patch below.
        int jf = vm_code_op1(b, OP_JUMP_FALSE, 0);
        vm_code_op1(b, OP_DEC_VAR, 0);
        vm_code_op1(b, OP_INC_VAR, 1);
        vm_code_op1(b, OP_LOOP, (uint32_t)top);
        // Must come after the loop instruction has been written, so that the exit lands on the
        // push of count and not on the jump back.
        vm_code_patch(b, jf + 1, (uint32_t)vm_code_here(b));
        vm_code_op1(b, OP_PUSH_VAR, 1);
        vm_code_op(b, OP_RET);
    });
    ASSERT_EQ(vm_execute(s), 0);
    EXPECT_EQ(vm_reals(vm_top())[0], 5.0);
    EXPECT_EQ(g_poll.step, 5);  // one step per loop jump
}

TEST_F(VimaVmTest, ConditionalJumpsByElementCode)
{
    // Each statement gives 0 when the jump was taken, else 1.
    auto branch = [](const Body& push, int op) {
        // The fall-through path returns 1 before the jump target is reached, and the target
        // returns 0. Without the first OP_RET both paths would end in 0 and could not be told
        // apart.
        return unit("<istmt1>", [&](vm_code_builder* b) {
            push(b);
            int j = vm_code_op1(b, (uint32_t)op, 0);
            vm_code_op(b, OP_PUSH_ONE);
            vm_code_op(b, OP_RET);
            vm_code_patch(b, j + 1, (uint32_t)vm_code_here(b));
            vm_code_op(b, OP_PUSH_ZERO);
            vm_code_op(b, OP_RET);
        });
    };
    struct Case {
        const char* what;
        Body push;
        int rc;        // expected return code
        // Looked at only when rc is 0; the two failing cases return no value to compare.
        double taken;  // 0 jumped, 1 fell through
    } cases[] = {
        {"zero", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ZERO); }, 0, 0},
        {"two", [](vm_code_builder* b) { vm_code_push_real(b, 2.0); }, 0, 1},
        {"missing is not zero", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_MISSING); }, 0, 1},
        {"complex zero", [](vm_code_builder* b) { vm_code_push_imag(b, 0.0); }, 0, 0},
        {"complex i", [](vm_code_builder* b) { vm_code_push_imag(b, 1.0); }, 0, 1},
        {"NULL pointer", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_NULL); }, 0, 0},
        {"empty struct slot", [](vm_code_builder* b) { decl(b, OP_DECL_STRUCT_SC); }, 0, 0},
        {"string", [](vm_code_builder* b) { vm_code_push_string(b, "0", 1); }, 3250, 0},
        {"void", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_VOID); }, 3204, 0},
    };
    for (const Case& c : cases) {
        value_object* s = branch(c.push, OP_JUMP_FALSE);
        int rc = vm_execute(s);
        EXPECT_EQ(rc, c.rc) << c.what;
        if (rc == 0) {
            EXPECT_EQ(vm_reals(vm_top())[0], c.taken) << c.what;
            vm_pop();
        }
        // Holds for both outcomes: a passing case had its result popped above, and a failing one
        // must have dropped its operand itself.
        EXPECT_EQ(vm_stack_count(), 0) << c.what;
        vm_free_function(s);
    }
    // Discards the messages of the string and void cases, which are checked here by their return
    // codes alone.
    take();
    // jump_ifnot pops its operand and tests the condition register.
    for (int cond : {0, 1}) {
        // The operand is 1 in both runs, so the outcome can differ only through the register: cond
        // 0 takes the jump and gives 0, cond 1 falls through and gives 1.
        value_object* s = branch([](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ONE); },
                                 OP_JUMP_IFNOT);
        // Set before the run because the unit has no instruction that sets the register; the test
        // relies on vm_execute leaving it alone.
        g_vm.cond = cond;
        ASSERT_EQ(vm_execute(s), 0);
        EXPECT_EQ(vm_reals(vm_top())[0], cond ? 1.0 : 0.0);
        EXPECT_EQ(vm_stack_count(), 1);
        vm_pop();
        vm_free_function(s);
    }
}

TEST_F(VimaVmTest, CallsReturnResultsInPlaceOfArguments)
{
    // Insists on two arguments and returns the second, which is slot 1. The result therefore shows
    // that arguments reach the slots in the order they were pushed.
    value_object* second = unit("second", [](vm_code_builder* b) {
        vm_code_op1(b, OP_ARGC, 2);
        vm_code_op1(b, OP_PUSH_VAR, 1);
        vm_code_op(b, OP_RET);
    });
    // Through a frame slot, and through the stack.
    value_object* by_slot = unit("<istmt1>", [](vm_code_builder* b) {
        vm_code_op(b, OP_PUSH_ONE);
        vm_code_push_real(b, 2.0);
        // The operands are the slot that holds the function and the number of arguments, which are
        // the topmost entries of the stack.
        vm_code_op2(b, OP_CALL, 0, 2);
        vm_code_op(b, OP_RET);
    });
    value_object* by_ptr = unit("<istmt1>", [](vm_code_builder* b) {
        vm_code_op(b, OP_PUSH_ONE);
        vm_code_push_real(b, 3.0);
        // For the call through the stack the function is pushed last, above its arguments; the
        // operand of OP_CALL_PTR then counts the arguments without it.
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op1(b, OP_CALL_PTR, 2);
        vm_code_op(b, OP_RET);
    });
    // Both statements receive the function in slot 0 and differ in how they call it. The second
    // argument is 2 in one and 3 in the other, so a result left over from the first run could not
    // pass for the second.
    for (auto [stmt, want] : {std::pair{by_slot, 2.0}, std::pair{by_ptr, 3.0}}) {
        ASSERT_EQ(call_with(stmt, {second}), 0);
        EXPECT_EQ(vm_stack_count(), 1);
        EXPECT_EQ(vm_reals(vm_top())[0], want);
        // The frame and the call have given back their links to the function, leaving the one it
        // had before.
        EXPECT_EQ(second->links, 1);
        vm_pop();
    }
    // Two steps per call (before and after).
    EXPECT_EQ(g_poll.step, 4);

    // An argument comes back as itself.
    value_object* x = real(7.0);
    // Here the function is run directly by the test. The very object x must come back, not a copy,
    // with the stack entry as its one link although the argument slot is gone.
    ASSERT_EQ(call_with(second, {real(1.0), x}), 0);
    EXPECT_EQ(vm_top(), x);
    EXPECT_EQ(x->links, 1);
    vm_pop();

    // A temporary of the callee is handed down without its name.
    value_object* maker = unit("maker", [](vm_code_builder* b) {
        decl(b, OP_DECL_REAL_SC, "t");
        vm_code_op(b, OP_PUSH_ONE);
        vm_code_op1(b, OP_STORE_POP, 0);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op(b, OP_RET);
    });
    value_object* stmt = unit("<istmt1>", [](vm_code_builder* b) {
        vm_code_op2(b, OP_CALL, 0, 0);
        vm_code_op(b, OP_RET);
    });
    ASSERT_EQ(call_with(stmt, {maker}), 0);
    value_object* t = vm_top();
    EXPECT_EQ(vm_reals(t)[0], 1.0);
    EXPECT_EQ(t->name_block, nullptr);
    EXPECT_EQ(t->level, 0);
    EXPECT_EQ(t->links, 1);
    // The name went with the frame and did not become a global, unlike the names that a statement
    // declares for itself.
    EXPECT_EQ(vm_find_global("t"), nullptr);
    EXPECT_EQ(take(), "");
}

TEST_F(VimaVmTest, ErrorThreeLevelsDeepPrintsOneLinePerLevel)
{
    // The innermost function fails: OP_JUMP_FALSE refuses a string with 3250. The line set first
    // is the one shown in brackets in the traceback, and the declared matrix is a temporary that
    // the unwinding has to remove.
    value_object* h = unit("h", [](vm_code_builder* b) {
        vm_code_op1(b, OP_LINE, 12);
        decl(b, OP_DECL_REAL);
        vm_code_push_string(b, "s", 1);
        int j = vm_code_op1(b, OP_JUMP_FALSE, 0);
        // The jump gets its own position as target. It is never taken, because the type check
        // stops the function first.
        vm_code_patch(b, j + 1, (uint32_t)j);
        vm_code_op(b, OP_RET);
    });
    // Receives h as its argument and calls it from slot 0. The 1 pushed before the call is still
    // on the stack when h fails, so it must be cleared on the way out.
    value_object* g = unit("g", [](vm_code_builder* b) {
        vm_code_op1(b, OP_ARGC, 1);
        vm_code_op(b, OP_PUSH_ONE);
        vm_code_op2(b, OP_CALL, 0, 0);
        vm_code_op(b, OP_RET);
    });
    value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
        // Slot 1 holds h and slot 0 holds g, in the order given to call_with; this passes h on as
        // the argument of g.
        vm_code_op1(b, OP_PUSH_VAR, 1);
        vm_code_op2(b, OP_CALL, 0, 1);
        vm_code_op(b, OP_RET);
    });
    // Counted after the three units were built, so equality at the end means that the failed run
    // left no temporary behind.
    int before = vm_count_objects();
    EXPECT_EQ(call_with(s, {g, h}), 3250);
    // The outer level records that a callee failed, while the return code still carries the 3250
    // raised at the bottom.
    EXPECT_EQ(g_vm.error, VM_ERR_CALLEE);
    // The innermost level comes first and alone carries the code and text. The other two print a
    // dash for the code, and no line in brackets as they never ran OP_LINE.
    EXPECT_EQ(take(), line24("h()", ":  3250  type mismatch [12]") + "|" +
                          line24("g()", ":     -  function returned error") + "|" +
                          line24("<istmt>", ":     -  function returned error"));
    // Every level's frame is gone, and its temporaries with it.
    EXPECT_EQ(vm_stack_count(), 0);
    EXPECT_EQ(vm_count_objects(), before);
    EXPECT_EQ(g->links, 1);
    EXPECT_EQ(h->links, 1);
}

TEST_F(VimaVmTest, FailedStatementLeavesTheStoreAsItWas)
{
    // Leaves a mixed set of things to undo at the failure: three frame slots, a loose real, a
    // pointer and the string under test.
    value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
        decl(b, OP_DECL_REAL);
        decl(b, OP_DECL_STRING_SC);
        decl(b, OP_DECL_POINTER_SC);
        vm_code_push_real(b, 1.0);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op(b, OP_ADDR);            // a pointer holding a link to slot 0
        vm_code_push_string(b, "x", 1);
        vm_code_op1(b, OP_JUMP_FALSE, 2);  // a string: 3250
        vm_code_op(b, OP_RET);
    });
    int before = vm_count_objects();
    EXPECT_EQ(vm_execute(s), 3250);
    EXPECT_EQ(vm_stack_count(), 0);
    // The pointer's link to slot 0 has to be released as well as the slot itself; if either were
    // kept, the matrix would outlive the statement.
    EXPECT_EQ(vm_count_objects(), before);
    EXPECT_EQ(take(), line24("<istmt>", ":  3250  type mismatch"));
}

TEST_F(VimaVmTest, BreakStopsALongLoopAtTheNextLoopInstruction)
{
    value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
        // The variable is named so that it can be looked up after the statement and its frame are
        // gone; the loop never reaches a return that could hand its value over.
        decl(b, OP_DECL_REAL_SC, "n");
        vm_code_op(b, OP_PUSH_ZERO);
        vm_code_op1(b, OP_STORE_POP, 0);
        int top = vm_code_here(b);
        vm_code_op1(b, OP_INC_VAR, 0);
        vm_code_op1(b, OP_LOOP, (uint32_t)top);
        vm_code_op(b, OP_RET_VOID);
    });
    ASSERT_NE(s, nullptr);
    // The first two polls, at steps 100 and 200, raise nothing. The third raises Break inside the
    // loop instruction, after the increment of the same round, which gives 300 and not 299.
    g_vmrun.poll = poll_raise_break;
    g_break_at_poll = 3;
    // Arbitrary values of the calling level. The run uses its own depth and line, and both numbers
    // must be back afterwards even though the run was cut short.
    g_vm.depth = 7;
    g_vm.line = 3;
    // The runner takes no argument and picks up the unit named <istmt1>. A Break ends it with 1
    // instead of an error code.
    EXPECT_EQ(vm_run_statement(), 1);
    // Break arrived during the third poll (step 300): the loop ran 300 times.
    value_object* n = vm_find_global("n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(vm_reals(n)[0], 300.0);
    EXPECT_EQ(g_polls, 3);
    EXPECT_EQ(take(), "");  // Break prints no traceback line
    // The statement object is gone and the caller's state is back.
    EXPECT_EQ(vm_find_function(nullptr, "<istmt1>", ""), nullptr);
    EXPECT_EQ(g_vm.depth, 7);
    EXPECT_EQ(g_vm.line, 3);
    EXPECT_EQ(vm_stack_count(), 0);
    EXPECT_EQ(g_vima.phase, VIMA_PHASE_IDLE);
}

// Since n is a 1 x 1 value, rows(n) is 1 and k counts the finished rounds. A round takes two
// steps: counting from 0, round 150 has its call at step 299 and its loop at 300; counting from 1,
// its call falls on 300 and its sum is not stored.
TEST_F(VimaVmTest, BreakAtAShapeQuerysPollStopsTheLoopBeforeItsSum)
{
    // k = k + rows(n) looped: a step for the call of rows() and one for the
    // loop. Break arrives during the third poll (step 300), which falls on
    // the loop's step when counting starts at 0 (150 sums done) and on the
    // call's when it starts at 1 (the 150th sum is never made).
    for (int first : {0, 1}) {
        value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
            decl(b, OP_DECL_REAL_SC, "k");
            decl(b, OP_DECL_REAL_SC, "n");
            // Sets k to 0 in both passes, so the 150 reached in the first does not carry over into
            // the second.
            vm_code_op(b, OP_PUSH_ZERO);
            vm_code_op1(b, OP_STORE_POP, 0);
            vm_code_op(b, OP_PUSH_ZERO);
            vm_code_op1(b, OP_STORE_POP, 1);
            int top = vm_code_here(b);
            vm_code_op1(b, OP_PUSH_VAR, 0);
            vm_code_op1(b, OP_PUSH_VAR, 1);
            vm_code_op2(b, OP_CALL_BUILTIN, (uint32_t)VB_INDEX_ROWS, 1);
            vm_code_op(b, OP_ADD);
            vm_code_op1(b, OP_STORE_POP, 0);
            vm_code_op1(b, OP_LOOP, (uint32_t)top);
            vm_code_op(b, OP_RET_VOID);
        });
        ASSERT_NE(s, nullptr);
        g_vmrun.poll = poll_raise_break;
        // Poll count, Break and step count are all put back before the run, so that the second
        // pass differs from the first in its starting step alone.
        g_polls = 0;
        g_break_at_poll = 3;
        kern_clear_break();
        g_poll.step = first;
        EXPECT_EQ(vm_run_statement(), 1);
        value_object* k = vm_find_global("k");
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(vm_reals(k)[0], first == 0 ? 150.0 : 149.0);
        EXPECT_EQ(g_polls, 3);
        EXPECT_EQ(take(), "");
        EXPECT_EQ(vm_stack_count(), 0);
    }
}

TEST_F(VimaVmTest, StatementRunnerWithoutStatementOrStack)
{
    // Having nothing to run is not an error, but it is once the stack is gone: the same call then
    // gives 9801, so the stack is checked even when no statement waits.
    EXPECT_EQ(vm_run_statement(), 0);
    vm_stack_free();
    EXPECT_EQ(vm_run_statement(), 9801);
    EXPECT_EQ(take(), "insufficient memory for vima system stack");
}

TEST_F(VimaVmTest, StackHoldsOneEntryLessThanItsSlots)
{
    value_object* v = real(1.0);
    // Fills the stack with links to one object, so the limit is reached without creating thousands
    // of values or running any code.
    for (int i = 0; i < VM_STACK_SLOTS - 1; ++i) ASSERT_EQ(vm_push(v), 0);
    EXPECT_EQ(vm_push(v), 3998);
    // Each successful push added one link and the refused push added none; a link taken before the
    // overflow check would show here as one too many.
    EXPECT_EQ(v->links, VM_STACK_SLOTS - 1);
    vm_pop_to(g_vm.stack_base);
    // The refused push happened outside a statement, so its error codes are cleared by hand before
    // the next run.
    g_vm.error = g_vm.first_error = 0;

    // Pushes a zero in each round and never pops, so the stack itself ends the loop. The overflow
    // must then unwind like any other failure.
    value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
        int top = vm_code_here(b);
        vm_code_op(b, OP_PUSH_ZERO);
        vm_code_op1(b, OP_LOOP, (uint32_t)top);
    });
    EXPECT_EQ(vm_execute(s), 3998);
    EXPECT_EQ(take(), line24("<istmt>", ":  3998  stack overflow"));
    EXPECT_EQ(vm_stack_count(), 0);
    EXPECT_EQ(vm_count_objects(), 1);  // the statement alone
}

TEST_F(VimaVmTest, TypeChecksOfValues)
{
    // Shape checks look at the dimensions, not at whether there are elements: a 1 x 0 value passes
    // as a rowvector but fails as a colvector, and a 0 x 1 value passes as a vector. Messages call
    // an unnamed value <tmp> and give a declared one by its name, as in xx[1,1].
    struct Case {
        Body push;
        int op;
        int rc;
        const char* text;  // the message after the code ("" when it passes)
    } cases[] = {
        {[](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ONE); }, OP_CHK_SCALAR, 0, ""},
        {[](vm_code_builder* b) { vm_code_op(b, OP_PUSH_VOID); }, OP_CHK_SCALAR, 3204,
         "<tmp>[0,0] found where scalar required"},
        {[](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ONE); }, OP_CHK_STRING, 3254,
         "<tmp>[1,1] found where string required"},
        {[](vm_code_builder* b) { vm_code_push_string(b, "a", 1); }, OP_CHK_NUMERIC, 3251,
         "<tmp>[1,1] found where real or complex required"},
        {[](vm_code_builder* b) { decl(b, OP_DECL_REAL_RV); }, OP_CHK_ROWVECTOR, 0, ""},
        {[](vm_code_builder* b) { decl(b, OP_DECL_REAL_RV); }, OP_CHK_COLVECTOR, 3203,
         "<tmp>[1,0] found where colvector required"},
        {[](vm_code_builder* b) { decl(b, OP_DECL_REAL_CV); }, OP_CHK_VECTOR, 0, ""},
        {[](vm_code_builder* b) { decl(b, OP_DECL_REAL_CV); }, OP_CHK_VOID, 3258,
         "<tmp>[0,1] found where void required"},
        {[](vm_code_builder* b) { vm_code_push_imag(b, 1.0); }, OP_CHK_COMPLEX, 0, ""},
        {[](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ONE); }, OP_CHK_COMPLEX, 3252,
         "<tmp>[1,1] found where complex required"},
        {[](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ONE); }, OP_CHK_VALUE, 0, ""},
        {[](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ONE); }, OP_CHK_FUNCTION, 3101,
         "<tmp> not a function"},
        {[](vm_code_builder* b) { decl(b, OP_DECL_REAL_SC, "xx"); }, OP_CHK_STRING, 3254,
         "xx[1,1] found where string required"},
    };
    for (const Case& c : cases) {
        value_object* s = unit("<istmt1>", [&](vm_code_builder* b) {
            c.push(b);
            vm_code_op(b, (uint32_t)c.op);
            vm_code_op(b, OP_RET);
        });
        EXPECT_EQ(vm_execute(s), c.rc) << c.text;
        // Builds the line from its parts, so code 3254 gives the padded name, a colon, two spaces,
        // 3254, two spaces and the text. A passing case must print nothing at all.
        std::string want = c.rc ? line24("<istmt>", ":  ") + std::to_string(c.rc) + "  " + c.text
                                : "";
        EXPECT_EQ(take(), want);
        // A passing case leaves its returned value on the stack and a failing one leaves nothing;
        // popping to the base suits both and lets the next case start empty.
        vm_pop_to(g_vm.stack_base);
        vm_free_function(s);
    }
}

// The function is pushed but never called, and its body returns nothing. The checks that pass can
// therefore rest only on the real scalar result it was declared with. That scalar result does not
// count as a vector, and OP_CHK_VALUE refuses the function as it is no matrix.
TEST_F(VimaVmTest, TypeChecksOfFunctionsJudgeTheDeclaredResult)
{
    value_object* f = unit("f", [](vm_code_builder* b) { vm_code_op(b, OP_RET_VOID); }, VT_REAL,
                           VO_SCALAR);
    struct Case {
        int op;
        int rc;
        const char* text;
    } cases[] = {
        {OP_CHK_SCALAR, 0, ""},
        {OP_CHK_REAL, 0, ""},
        {OP_CHK_NUMERIC, 0, ""},
        {OP_CHK_FUNCTION, 0, ""},
        {OP_CHK_STRING, 3254, "f() does not return string"},
        {OP_CHK_VECTOR, 3201, "f() does not return vector"},
        {OP_CHK_VALUE, 3102, "f not a matrix"},
    };
    for (const Case& c : cases) {
        value_object* s = unit("<istmt1>", [&](vm_code_builder* b) {
            vm_code_op1(b, OP_PUSH_VAR, 0);
            vm_code_op(b, (uint32_t)c.op);
            vm_code_op(b, OP_RET_VOID);
        });
        EXPECT_EQ(call_with(s, {f}), c.rc) << c.text;
        std::string want = c.rc ? line24("<istmt>", ":  ") + std::to_string(c.rc) + "  " + c.text
                                : "";
        EXPECT_EQ(take(), want);
        vm_pop_to(g_vm.stack_base);
        vm_free_function(s);
    }
    // Holds after passing and failing checks alike: none of the seven runs kept a link to the
    // function.
    EXPECT_EQ(f->links, 1);
}

TEST_F(VimaVmTest, ArgumentCountsAndOptionalArguments)
{
    // f(a, |b, c): b a real scalar, c a string rowvector by default; returns c.
    value_object* f = unit("f", [](vm_code_builder* b) {
        // Runs first, so that the argument count is settled before the optional slots are filled.
        // With one argument given, both slots 1 and 2 are made up; with three, neither is touched.
        vm_code_op2(b, OP_ARGC_RANGE, 1, 3);
        opt(b, OP_OPT_REAL_SC, 2);
        opt(b, OP_OPT_STRING_RV, 3);
        vm_code_op1(b, OP_PUSH_VAR, 2);
        vm_code_op(b, OP_RET);
    });
    ASSERT_EQ(call_with(f, {real(1.0)}), 0);
    value_object* c = vm_top();
    EXPECT_EQ(c->eltype, VM_STRING);
    EXPECT_EQ(c->rows, 1);
    // The made-up rowvector is 1 x 0, as a declared one would be: a shape without elements, not an
    // empty string.
    EXPECT_EQ(c->cols, 0);
    vm_pop();
    value_object* given = str("c");
    ASSERT_EQ(call_with(f, {real(1.0), real(2.0), given}), 0);
    // An argument that was supplied is kept as the very same object and not replaced by the
    // default.
    EXPECT_EQ(vm_top(), given);
    vm_pop();
    EXPECT_EQ(call_with(f, {real(1.0), real(2.0), real(3.0), real(4.0)}), 3001);
    EXPECT_EQ(take(), line24("f()", ":  3001  expected 1 to 3 arguments but received 4"));
    // The four arguments are released even though the function stopped at its first instruction.
    EXPECT_EQ(vm_stack_count(), 0);

    value_object* g = unit("g", [](vm_code_builder* b) {
        vm_code_op1(b, OP_ARGC, 2);
        vm_code_op(b, OP_RET_VOID);
    });
    EXPECT_EQ(call_with(g, {real(1.0)}), 3001);
    EXPECT_EQ(take(), line24("g()", ":  3001  expected 2 arguments but received 1"));
    // Just the two functions remain, so no argument or default from the four calls was left
    // behind.
    EXPECT_EQ(vm_count_objects(), 2);
}

TEST_F(VimaVmTest, PointersAndStoresIntoStackTargets)
{
    // &x then *: x itself.
    value_object* through = unit("through", [](vm_code_builder* b) {
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op(b, OP_ADDR);
        vm_code_op(b, OP_DEREF);
        vm_code_op(b, OP_RET);
    });
    value_object* x = real(5.0);
    ASSERT_EQ(call_with(through, {x}), 0);
    EXPECT_EQ(vm_top(), x);
    EXPECT_EQ(x->links, 1);
    vm_pop();

    struct Fail {
        const char* what;
        Body body;
        int rc;
    } fails[] = {
        {"NULL", [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_NULL); vm_code_op(b, OP_DEREF); },
         3010},
        {"not a pointer",
         [](vm_code_builder* b) { vm_code_op(b, OP_PUSH_ONE); vm_code_op(b, OP_DEREF); }, 3257},
        {"temporary target",
         [](vm_code_builder* b) {
             // OP_STORE_TOP expects the value first and the target on top. Here the target is a
             // plain 0 that no variable holds, so the store is refused with 3011.
             vm_code_op(b, OP_PUSH_ONE);
             vm_code_op(b, OP_PUSH_ZERO);
             vm_code_op(b, OP_STORE_TOP);
         },
         3011},
    };
    for (const Fail& c : fails) {
        value_object* s = unit("<istmt1>", [&](vm_code_builder* b) {
            c.body(b);
            vm_code_op(b, OP_RET);
        });
        EXPECT_EQ(vm_execute(s), c.rc) << c.what;
        vm_free_function(s);
    }
    take();

    // store_top: a value held elsewhere is copied, a temporary gives its block.
    value_object* copy = unit("copy", [](vm_code_builder* b) {
        vm_code_op1(b, OP_PUSH_VAR, 1);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op(b, OP_STORE_TOP);
        vm_code_op(b, OP_RET);
    });
    value_object* target = real(0.0);
    value_object* value = str("text");
    vm_link(value);  // held elsewhere: copied, not taken
    ASSERT_EQ(call_with(copy, {target, value}), 0);
    EXPECT_EQ(vm_top(), target);
    // The store replaces the element type along with the contents: a real scalar has become a
    // string, while the object itself is the same.
    EXPECT_EQ(target->eltype, VM_STRING);
    EXPECT_EQ(text_of(target), "text");
    // The value still has its text, which shows that it was copied. The test's own link also keeps
    // it alive for this check after the frame has gone.
    EXPECT_EQ(text_of(value), "text");
    vm_pop();
    vm_release(value);

    value_object* steal = unit("steal", [](vm_code_builder* b) {
        vm_code_push_real(b, 8.0);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op(b, OP_STORE_TOP);
        vm_code_op(b, OP_RET);
    });
    target = real(0.0);
    // Kept for comparing addresses and never read through, since the block may be freed by the
    // store.
    void* old_block = target->data;
    ASSERT_EQ(call_with(steal, {target}), 0);
    EXPECT_EQ(vm_top(), target);
    EXPECT_EQ(vm_reals(target)[0], 8.0);
    // A different address means that the target took over another block; writing 8 into the old
    // one would have left the address as it was.
    EXPECT_NE(target->data, old_block);
    EXPECT_EQ(vm_stack_count(), 1);
}

TEST_F(VimaVmTest, MembersOfStructValues)
{
    // A struct scalar with members 0 (real 1) and 1 (string "b"), held as
    // member 0 of an outer struct.
    auto make_struct = [](value_object* m0, value_object* m1) {
        value_object* mc = vm_new_matrix(VM_POINTER, 2, 1);
        vm_set_pointer_slot(mc, 0, m0);
        vm_set_pointer_slot(mc, 1, m1);
        value_object* s = vm_new_matrix(VM_STRUCT, 1, 1);
        vm_set_pointer_slot(s, 0, mc);
        return s;
    };
    value_object* m0 = real(1.0);
    value_object* m1 = str("b");
    value_object* inner = make_struct(m0, m1);
    value_object* outer = make_struct(inner, real(2.0));
    vm_link(outer);  // the test's own hold across the calls

    // The units run with the inner struct in slot 0 and the outer one in slot 1. Operands name the
    // slot first and then the member indexes from 0, so 1, 0, 1 means the outer struct, its member
    // 0, and member 1 of that, the string.
    auto member_unit = [&](const Body& body) {
        return unit("m", [&](vm_code_builder* b) {
            body(b);
            vm_code_op(b, OP_RET);
        });
    };
    // Of the failing cases, index 2 is one past the last of two members. The operands 0, 0, 0
    // reach the real in member 0 and then ask for a member of it, and a class that was merely
    // declared has no members to give.
    struct Case {
        const char* what;
        Body body;
        int rc;
        value_object* want;
    } cases[] = {
        {"push_member", [](vm_code_builder* b) { vm_code_op2(b, OP_PUSH_MEMBER, 0, 1); }, 0, m1},
        {"member", [](vm_code_builder* b) {
             vm_code_op1(b, OP_PUSH_VAR, 0);
             vm_code_op1(b, OP_MEMBER, 0);
         }, 0, m0},
        {"push_member2", [](vm_code_builder* b) { vm_code_op3(b, OP_PUSH_MEMBER2, 1, 0, 1); }, 0,
         m1},
        {"index equal to the count", [](vm_code_builder* b) { vm_code_op2(b, OP_PUSH_MEMBER, 0, 2); },
         3259, nullptr},
        {"member of a real", [](vm_code_builder* b) { vm_code_op3(b, OP_PUSH_MEMBER2, 0, 0, 0); },
         3261, nullptr},
        {"empty class", [](vm_code_builder* b) {
             decl(b, OP_DECL_CLASS);
             vm_code_op1(b, OP_MEMBER, 0);
         }, 3260, nullptr},
    };
    for (const Case& c : cases) {
        value_object* f = member_unit(c.body);
        EXPECT_EQ(call_with(f, {inner, outer}), c.rc) << c.what;
        if (c.rc == 0) {
            // Compares addresses: a member is pushed as the object itself, so a store through it
            // would reach the struct.
            EXPECT_EQ(vm_top(), c.want) << c.what;
        }
        vm_pop_to(g_vm.stack_base);
        vm_free_function(f);
    }
    // Each object is back to one holder: the string to its member slot, the inner struct to the
    // outer one, and the outer struct to the test. The release below then drops the last.
    EXPECT_EQ(m1->links, 1);
    EXPECT_EQ(inner->links, 1);
    EXPECT_EQ(outer->links, 1);
    vm_release(outer);
}

TEST_F(VimaVmTest, IncrementsInPlaceAndAfterTheValue)
{
    // Starting from 3, the post-increment leaves the old 3 on the stack and makes x 4. The two
    // decrements then work on x itself and take it to 2, and popping x uncovers the 3, which is
    // returned.
    value_object* post = unit("post", [](vm_code_builder* b) {
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op(b, OP_POSTINC_TOP);
        vm_code_op1(b, OP_PUSH_VAR, 0);
        vm_code_op(b, OP_DEC_TOP);
        vm_code_op(b, OP_DEC_TOP);
        vm_code_op(b, OP_POP);
        vm_code_op(b, OP_RET);
    });
    value_object* x = real(3.0);
    vm_link(x);  // the test's own hold
    ASSERT_EQ(call_with(post, {x}), 0);
    value_object* old = vm_top();
    // The old value must be a separate object, or the later decrements would change it as well.
    EXPECT_NE(old, x);
    EXPECT_EQ(vm_reals(old)[0], 3.0);  // x++ yields the old value
    EXPECT_EQ(vm_reals(x)[0], 2.0);    // after +1 -1 -1
    EXPECT_EQ(x->links, 1);
    vm_pop();
    vm_release(x);

    struct Fail {
        const char* what;
        value_object* arg;
        int op;
        int rc;
    } fails[] = {
        {"x++ of a string", str("s"), OP_POSTINC_TOP, 3253},
        {"++x of a complex", vm_new_matrix(VM_COMPLEX, 1, 1), OP_INC_TOP, 3253},
        {"x-- of a value without elements", vm_new_matrix(VM_REAL, 0, 3), OP_POSTDEC_TOP, 3204},
    };
    for (const Fail& c : fails) {
        value_object* f = unit("inc", [&](vm_code_builder* b) {
            vm_code_op1(b, OP_PUSH_VAR, 0);
            vm_code_op(b, (uint32_t)c.op);
            vm_code_op(b, OP_RET);
        });
        EXPECT_EQ(call_with(f, {c.arg}), c.rc) << c.what;
        vm_free_function(f);
    }
    value_object* s = str("s");
    value_object* inc_var = unit("iv", [](vm_code_builder* b) {
        vm_code_op1(b, OP_INC_VAR, 0);
        vm_code_op(b, OP_RET_VOID);
    });
    // The form that names a slot makes the same type check as the forms that work on the top of
    // the stack.
    EXPECT_EQ(call_with(inc_var, {s}), 3253);
    take();
}

TEST_F(VimaVmTest, ConstructionCallsCheckTheirDimensions)
{
    const uint32_t record[] = {1210, 1210, 0, 0};
    // A struct definition is called like a function and takes up to two dimensions. Its name is
    // what the traceback shows as pt().
    value_object* def = vm_func_new("", "", "pt", record, 4, VM_DEF_STRUCT, VO_MATRIX);
    ASSERT_NE(def, nullptr);
    auto with_args = [&](int n) {
        return unit("<istmt1>", [n](vm_code_builder* b) {
            // Starts at 1 because slot 0 holds the definition to be called. With n = 2, slots 1
            // and 2 are pushed and then counted by the call.
            for (int i = 1; i <= n; ++i) vm_code_op1(b, OP_PUSH_VAR, (uint32_t)i);
            vm_code_op2(b, OP_CALL, 0, (uint32_t)n);
            vm_code_op(b, OP_RET);
        });
    };
    struct Case {
        const char* what;
        // Kept as a function so that the call is made inside the loop. If the calls ran while the
        // table was being built, their messages would pile up and take() could not match them to a
        // case.
        std::function<int()> run;
        int rc;
        const char* text;
    } cases[] = {
        {"three arguments",
         [&] { return call_with(with_args(3), {def, real(1), real(1), real(1)}); }, 3001,
         ":  3001  expected 0 to 2 arguments but received 3"},
        {"string", [&] { return call_with(with_args(1), {def, str("2")}); }, 3253,
         ":  3253  nonreal found where real required"},
        {"negative", [&] { return call_with(with_args(2), {def, real(1), real(-1)}); }, 3300,
         ":  3300  argument out of range"},
        {"missing", [&] { return call_with(with_args(1), {def, real(MISSING_DOT)}); }, 3300,
         ":  3300  argument out of range"},
        {"not a scalar",
         [&] { return call_with(with_args(1), {def, vm_new_matrix(VM_REAL, 1, 2)}); }, 3204,
         ":  3204  matrix found where scalar required"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run(), c.rc) << c.what;
        // The failure is reported by the construction itself under the definition's name, and the
        // statement then adds its own line for the failed call.
        EXPECT_EQ(take(), line24("pt()", c.text) + "|" +
                              line24("<istmt>", ":     -  function returned error"))
            << c.what;
        EXPECT_EQ(vm_stack_count(), 0) << c.what;
    }
    EXPECT_EQ(def->links, 1);
}

TEST_F(VimaVmTest, OpcodesThatCannotRunStopWith3997)
{
    for (uint32_t op : {0u, 38u, 39u, 45u, 54u, 82u, 139u, 155u, 169u, 500u}) {
        value_object* s = unit("<istmt1>", [op](vm_code_builder* b) {
            vm_code_op(b, OP_PUSH_ONE);
            // Written straight into the code words, since the case needs a bare number. The 1
            // pushed before it gives the failure something to clear from the stack.
            b->words.push_back(op);
            vm_code_op(b, OP_RET);
        });
        EXPECT_EQ(vm_execute(s), 3997) << op;
        EXPECT_EQ(take(), line24("<istmt>", ":  3997  unimplemented opcode")) << op;
        EXPECT_EQ(vm_stack_count(), 0);
        vm_free_function(s);
    }
    // A built-in entry index beyond the table.
    value_object* s = unit("<istmt1>", [](vm_code_builder* b) {
        vm_code_op2(b, OP_CALL_BUILTIN, VM_BUILTIN_ENTRIES, 0);
        vm_code_op(b, OP_RET);
    });
    EXPECT_EQ(vm_execute(s), 3997);
    take();
}

TEST_F(VimaVmTest, ClassOpcodesRefuseAnObjectThatIsNoClass)
{
    // Each instruction with its operand words (cache words zero); the
    // object is the real scalar pushed before it.
    const std::vector<std::vector<uint32_t>> cases = {
        {OP_CMEMBER, 0, 0, 0, 0, 0, 5, 7},
        {OP_CMEMBER2, 0, 0, 0, 0, 0, 5, 1, 7},
        {OP_CMETHOD, 0, 5, 1, 7},
        {OP_CMEMBER3, 0, 7},
        {OP_VCALL, 1, 0x66, 1},
    };
    for (const auto& words : cases) {
        value_object* s = unit("<istmt1>", [&words](vm_code_builder* b) {
            vm_code_op(b, OP_PUSH_ONE);
            // The words go in unchanged, opcode first and operands after it in their fixed order.
            for (uint32_t w : words) b->words.push_back(w);
            vm_code_op(b, OP_RET);
        });
        EXPECT_EQ(vm_execute(s), 3260) << words[0];
        const std::string shown = take();
        // Searches for the text instead of comparing the whole line, so the test does not depend
        // on how the object is described in front of it.
        EXPECT_NE(shown.find("nonclass found where class required"), std::string::npos) << shown;
        EXPECT_EQ(vm_stack_count(), 0);
        vm_free_function(s);
    }
}

}  // namespace
