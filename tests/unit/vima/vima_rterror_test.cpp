// Tests of Vima's run-time errors: the message table, the traceback lines
// printed while a failure unwinds, and the error-slot transitions.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/support/print_fixture.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

namespace {

// Plays the unwinding of a failed call by hand: a test puts a code in the error slot of g_vm,
// points g_vm.func at the level that is failing, and calls vm_report_error once for each level. A
// level either prints the code with its text or, when the slot already says that a callee failed,
// a dash line. The slot moves on to a marker while first_error keeps the original code. Captured
// lines come back from take(), which also empties the capture, so a later take() sees new lines
// only.
class VimaErrorTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        // Nesting level 1 is what makes "<istmt1>" the current statement, so that the traceback
        // shows it as plain "<istmt>".
        g_vima = vima_state{1, VIMA_PHASE_RUN, 3};
        // This setting lives in g_set, which resetting g_vm does not touch, and one test below
        // turns it on.
        g_set.vimadebug = 0;
        stmt_ = vm_new_function("", "", "<istmt1>", 16);
        f_ = vm_new_function("", "", "f", 16);
    }
    void TearDown() override
    {
        vm_clear_all_objects();
        g_vm = vm_regs{};
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 0};
        PrintFixture::TearDown();
    }
    value_object* stmt_ = nullptr;
    value_object* f_ = nullptr;
};

// Codes with a text of their own are mixed with codes that fall back. Inside 600 to 699 the
// fallback is "file error"; just outside, at 599 and 700, it is "Orvex returned error".
TEST_F(VimaErrorTest, MessageTable)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {600, "file error"},
        {601, "file not found"},
        {604, "file error"},
        {607, "file error"},
        {608, "file is read-only"},
        {610, "file format error"},
        {629, "file error"},
        {630, "web file not supported in this Orvex"},
        {633, "web file not allowed in this context"},
        {650, "file error"},
        {661, "file error"},
        {665, "could not set socket nonbloacking"},
        {668, "opsys refused"},
        {676, "file error"},
        {679, "unexpected web error"},
        {690, "file error"},
        {691, "I/O error"},
        {698, "file error"},
        {699, "insufficient disk space"},
        {3001, "incorrect number of arguments"},
        {3012, "undefined operation on pointer (e.g., p1>p2)"},
        {3200, "conformability error"},
        {3206, "invalid use of view containing op.vars"},
        {3261, "non class/struct found where class/struct required"},
        {3302, "invalid %fmt"},
        {3500, "invalid Orvex variable name"},
        {3612, "file too large for 32-bit Orvex"},
        {3900, "out of memory"},
        {3930, "error in LAPACK routine"},
        {3999, "system assertion false"},
        {198, "Orvex returned error"},
        {599, "Orvex returned error"},
        {700, "Orvex returned error"},
        {3000, "Orvex returned error"},
        {3499, "Orvex returned error"},
        {3598, "Orvex returned error"},
        {9801, "Orvex returned error"},
    };
    for (const Case& c : cases) EXPECT_STREQ(vm_error_text(c.code), c.text) << c.code;
}

TEST_F(VimaErrorTest, OperatorFailureInsideAFunctionUnwindsToTheStatement)
{
    // The matrix product fails in f, called from the statement.
    g_vm.func = f_;
    vm_set_tbname("*");
    // The code and the operator name are both pending here. The first report prints two lines from
    // them, one for "*" with the code and one for f() with a dash; the second report finds
    // VM_ERR_CALLEE and prints the dash line alone.
    vm_set_error(3200);
    vm_report_error();
    EXPECT_EQ(g_vm.error, VM_ERR_CALLEE);
    g_vm.func = stmt_;
    vm_report_error();
    EXPECT_EQ(g_vm.error, VM_ERR_CALLEE);
    EXPECT_EQ(g_vm.first_error, 3200);
    EXPECT_EQ(take(),
              "                       *:  3200  conformability error|"
              "                     f():     -  function returned error|"
              "                 <istmt>:     -  function returned error");
}

TEST_F(VimaErrorTest, SelfReportedFailurePrintsOnce)
{
    g_vm.func = f_;
    vm_set_tbname("st_data()");
    // This call prints the st_data() line and the f() line itself, then leaves VM_ERR_REPORTED so
    // that the next report does not print them again.
    vm_error_msg(3500, "invalid Orvex variable name");
    EXPECT_EQ(g_vm.error, VM_ERR_REPORTED);
    EXPECT_EQ(g_vm.first_error, 3500);
    vm_report_error();  // the failing level prints nothing more
    EXPECT_EQ(g_vm.error, VM_ERR_CALLEE);
    g_vm.func = stmt_;
    vm_report_error();
    EXPECT_EQ(take(),
              "               st_data():  3500  invalid Orvex variable name|"
              "                     f():     -  function returned error|"
              "                 <istmt>:     -  function returned error");
}

TEST_F(VimaErrorTest, FirstErrorIsKept)
{
    g_vm.func = stmt_;
    vm_error_msg(3300, "argument out of range");
    // A later failure must not hide the root cause, so first_error stays at 3300 although 3900 is
    // raised after it.
    vm_error_msg(3900, "unable to allocate string");
    EXPECT_EQ(g_vm.first_error, 3300);
    take();
}

TEST_F(VimaErrorTest, UnknownCodeLineNumberQualifierAndDebugOffset)
{
    g_vm.func = stmt_;
    // With no builtin name pending, the code appears on the line of the running function itself.
    // Each report turns the slot into a marker, so every part of this test has to store a code
    // again.
    g_vm.error = 198;
    vm_report_error();
    EXPECT_EQ(take(), "                 <istmt>:   198  Orvex returned error");

    // With a non-empty second argument the name prints as third::second, here shape::area().
    value_object* m = vm_new_function("", "area", "shape", 16);
    g_vm.func = m;
    g_vm.line = 12;
    g_vm.error = 3202;
    vm_report_error();
    EXPECT_EQ(take(), "           shape::area():  3202  rowvector required [12]");

    g_set.vimadebug = 1;
    g_vm.line = 0;
    // The offset in braces is the distance of pc from the start of the function's code in 32-bit
    // words, hence the cast before adding 3. It is measured against g_vm.func, so both must refer
    // to f_.
    g_vm.pc = (const uint32_t*)f_->data + 3;
    g_vm.func = f_;
    g_vm.error = 3204;
    vm_report_error();
    EXPECT_EQ(take(), "                     f():  3204  matrix found where scalar required {3}");
}

TEST_F(VimaErrorTest, StatementOfAnotherNestingLevelAndUnnamedObjects)
{
    g_vima.nesting = 2;
    g_vm.func = stmt_;  // "<istmt1>" is not the statement of level 2
    g_vm.error = 3201;
    vm_report_error();
    EXPECT_EQ(take(), "              <istmt1>():  3201  vector required");
    // A report with no running function must still work; it prints an empty name before the
    // parentheses.
    g_vm.func = nullptr;
    g_vm.error = 3203;
    vm_report_error();
    EXPECT_EQ(take(), "                      ():  3203  colvector required");
}

TEST_F(VimaErrorTest, SpecialSlotValues)
{
    g_vm.func = f_;
    struct Case {
        int slot;
        int after;
    } cases[] = {{0, 0}, {VM_ERR_BREAK, VM_ERR_BREAK}, {VM_ERR_RETURN, VM_ERR_RETURN},
                 {VM_ERR_EXIT, VM_ERR_EXIT}, {VM_ERR_REPORTED, VM_ERR_CALLEE}};
    for (const Case& c : cases) {
        g_vm.error = c.slot;
        vm_report_error();
        EXPECT_EQ(g_vm.error, c.after) << c.slot;
    }
    EXPECT_EQ(take(), "");  // none of them prints
    // Markers are not error codes, so none of them may be recorded as the first error.
    EXPECT_EQ(g_vm.first_error, 0);
}

TEST_F(VimaErrorTest, SuppressedOutputKeepsTheCodes)
{
    out_threshold = 5;
    g_vm.func = f_;
    vm_set_error(3250);
    vm_report_error();
    EXPECT_EQ(g_vm.error, VM_ERR_CALLEE);
    EXPECT_EQ(g_vm.first_error, 3250);
    // Output is enabled again before looking, which shows that the lines were dropped and not
    // merely held back.
    out_threshold = 0;
    EXPECT_EQ(take(), "");
}

TEST_F(VimaErrorTest, LongTracebackNameIsNotCut)
{
    g_vm.func = stmt_;
    vm_set_tbname("a_rather_long_builtin_name()");
    vm_set_error(3001);
    vm_report_error();
    // The name has 28 characters and the name column 24, so this line grows to the right instead
    // of losing text.
    EXPECT_EQ(take(),
              "a_rather_long_builtin_name():  3001  incorrect number of arguments|"
              "                 <istmt>:     -  function returned error");
    // The name is used up by the report; left in place, it would be blamed for the next failure.
    EXPECT_EQ(g_vm.tbname[0], '\0');
}

}  // namespace
