// Named scalars and the `scalar` command.
#include <gtest/gtest.h>

#include <string>

#include "kernel/base/nobj.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/lang/cmdline.h"
#include "kernel/system/commands.h"
#include "kernel/system/scalars.h"
#include "tests/unit/support/print_fixture.h"

namespace {

// Runs the `scalar` command and the res_scalar_* calls against the process-wide named object
// store. Command text goes through g_tok into sys_cmd_scalar, and a test then compares the return
// code, the printed lines collected by take(), and what the store holds. Since the store and
// kern_version outlive a test, the fixture empties its kinds before and after each one and puts
// the version back.
class ScalarTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        saved_version_ = kern_version;
        // String scalars depend on the version: the Errors test gets 109 at 810 and success at
        // 820, so the other tests need a later one fixed here.
        kern_version = 1210;
        clear();
    }
    void TearDown() override
    {
        clear();
        kern_version = saved_version_;
        PrintFixture::TearDown();
    }
    static void clear()
    {
        // The matrix kinds go too, because one test plants matrix entries under a name that a
        // scalar then takes over.
        for (int k : {(int)NK_SCALAR, (int)NK_MATRIX, (int)NK_MATRIX_ROWS, (int)NK_MATRIX_COLS}) nobj_free_kind(k);
    }
    int scalar(const char* args)
    {
        // The command reads its words from g_tok, so the text must be loaded first; args starts
        // after the word `scalar`.
        tok_begin(&g_tok, args);
        return sys_cmd_scalar(0);
    }
    int saved_version_ = 0;
};

TEST_F(ScalarTest, DefiningSwitchesBetweenNumberAndString)
{
    ASSERT_EQ(scalar("x = 2"), 0);
    double v = 0;
    EXPECT_EQ(res_scalar_get(1, "x", &v), 0);
    EXPECT_EQ(v, 2.0);
    ASSERT_EQ(scalar("x = \"two\" + \"s\""), 0);
    char text[SCALAR_STR_BYTES];
    EXPECT_EQ(res_scalar_get_string(text, 1, "x"), 0);
    EXPECT_STREQ(text, "twos");
    // With 1 as first argument a failure prints its message. The 0 used further down keeps the
    // mismatch silent, which is why the later take() returns the "not found" line alone.
    EXPECT_EQ(res_scalar_get(1, "x", &v), 109);
    EXPECT_EQ(take(), "type mismatch");
    ASSERT_EQ(scalar("define x = 1/3"), 0);
    EXPECT_EQ(res_scalar_get(0, "x", &v), 0);
    EXPECT_EQ(v, 1.0 / 3.0);  // the full double, not a printed form
    EXPECT_EQ(res_scalar_get_string(text, 0, "x"), 109);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(res_scalar_get(1, "nosuch", &v), 111);
    EXPECT_EQ(take(), "scalar nosuch not found");

    // The empty string is a string scalar of value word 1.
    ASSERT_EQ(scalar("s = \"\""), 0);
    int word = 0;
    ASSERT_NE(nobj_find("s", NK_SCALAR, &word), nullptr);
    EXPECT_EQ(word, 1);
}

TEST_F(ScalarTest, AScalarTakesTheNameOfAMatrix)
{
    double one = 1;
    // A matrix occupies three entries of one name, told apart by kind; setting the scalar must
    // remove all three.
    for (int k : {(int)NK_MATRIX, (int)NK_MATRIX_ROWS, (int)NK_MATRIX_COLS})
        nobj_create_copy_untagged("m", k, 0, 8, &one);
    ASSERT_EQ(res_scalar_set("m", 5), 0);
    for (int k : {(int)NK_MATRIX, (int)NK_MATRIX_ROWS, (int)NK_MATRIX_COLS})
        EXPECT_EQ(nobj_find_quiet("m", k), nullptr) << k;
    ASSERT_EQ(res_scalar_set_string("m", "abc"), 0);
    void* first = nobj_find_quiet("m", NK_SCALAR);
    ASSERT_EQ(res_scalar_set_string("m", "xyz"), 0);  // same length: overwritten in place
    EXPECT_EQ(nobj_find_quiet("m", NK_SCALAR), first);
    ASSERT_EQ(res_scalar_set("m", 3), 0);
    double v = 0;
    EXPECT_EQ(res_scalar_get(0, "m", &v), 0);
    EXPECT_EQ(v, 3.0);
}

TEST_F(ScalarTest, Errors)
{
    struct Case {
        const char* args;
        int rc;
        const char* msg;
    } cases[] = {
        {"", 198, "invalid syntax"},
        {"define", 198, "invalid syntax"},
        {"x", 198, "invalid syntax"},
        {"x 5", 198, "invalid syntax"},
        {"_b = 1", 198, "_b invalid name (reserved word)"},
        {"1x = 1", 198, "1x invalid name"},
        {"drop", 100, "name or _all required"},
        {"drop nosuch", 111, "scalar nosuch not found"},
        {"list nosuch", 111, "scalar nosuch not found"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scalar(c.args), c.rc) << c.args;
        // take() also empties the collected output, so a message cannot leak into the next row.
        EXPECT_EQ(take(), c.msg) << c.args;
    }
    // Strings from version 8.2 on.
    kern_version = 810;
    EXPECT_EQ(scalar("s = \"a\""), 109);
    take();
    kern_version = 820;
    EXPECT_EQ(scalar("s = \"a\""), 0);
}

TEST_F(ScalarTest, ListingAndDropping)
{
    ASSERT_EQ(scalar("a = 1"), 0);
    ASSERT_EQ(scalar("b = \"text\""), 0);
    ASSERT_EQ(scalar("longername = -1234567.5"), 0);
    ASSERT_EQ(scalar("e = \"\""), 0);
    EXPECT_EQ(scalar("list"), 0);
    // Newest definition first. Names are right-aligned in 10 columns, which "longername" fills
    // exactly, and numbers in 10 as well, which -1234567.5 fills.
    EXPECT_EQ(take(), "         e = |longername = -1234567.5|         b = text|         a =          1");
    EXPECT_EQ(scalar("l a b"), 0);
    // Named scalars come in the order typed, not in store order.
    EXPECT_EQ(take(), "         a =          1|         b = text");
    EXPECT_EQ(scalar("dir _all"), 0);
    // Thirteen characters cover nine spaces, the name and " = ".
    EXPECT_EQ(take().substr(0, 13), "         e = ");
    EXPECT_EQ(scalar("drop a b"), 0);
    EXPECT_EQ(nobj_find_quiet("a", NK_SCALAR), nullptr);
    EXPECT_NE(nobj_find_quiet("e", NK_SCALAR), nullptr);
    EXPECT_EQ(scalar("drop _all"), 0);
    EXPECT_EQ(nobj_find_quiet("e", NK_SCALAR), nullptr);
    EXPECT_EQ(scalar("list"), 0);
    EXPECT_EQ(take(), "");
}

}  // namespace
