// `_return hold/restore/drop/dir`: r() results set aside and brought back.
#include <gtest/gtest.h>

#include <string>

#include "kernel/interp/commands.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/return_hold.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"
#include "tests/unit/support/print_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

class ReturnHoldTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ASSERT_EQ(mem_scratch_init(), 0);
        res_reset_all();
        return_drop_all_holds();
        return_temp_held = 0;
    }
    void TearDown() override
    {
        return_drop_all_holds();
        return_temp_held = 0;
        res_reset_all();
        PrintFixture::TearDown();
    }
    int ret(const char* args)
    {
        tok_begin(&g_tok, args);
        return cmd_return_internal(0);
    }
    static std::string r_text(const char* name)
    {
        double x;
        if (r_scalar_value(name, &x)) return std::to_string(x);
        const char* m = r_macro_text(name);
        return m ? m : "(none)";
    }
    // Stores 25 scalars (the first 20 in the fixed table) and two macros.
    static void fill_r()
    {
        for (int i = 1; i <= 25; i++)
            ASSERT_EQ(res_set_r_scalar(i * 1.5, ("s" + std::to_string(i)).c_str(), RES_VISIBLE), 0);
        ASSERT_EQ(res_set_r_macro("cmd", "summarize", RES_VISIBLE), 0);
        ASSERT_EQ(res_set_r_macro("note", "a b c", RES_HIDDEN), 0);
    }
    static void expect_filled()
    {
        for (int i : {1, 20, 21, 25})
            EXPECT_EQ(r_text(("s" + std::to_string(i)).c_str()), std::to_string(i * 1.5)) << i;
        EXPECT_EQ(r_text("cmd"), "summarize");
        EXPECT_EQ(r_text("note"), "a b c");
    }
    static bool held(const char* name) { return nobj_find_quiet(name, NK_RETURN_HOLD) != nullptr; }
};

TEST_F(ReturnHoldTest, HoldEmptiesRAndRestoreBringsItBack)
{
    fill_r();
    EXPECT_EQ(ret("hold a"), 0);
    EXPECT_EQ(r_text("s1"), "(none)");
    EXPECT_EQ(r_text("s25"), "(none)");
    EXPECT_EQ(r_text("cmd"), "(none)");
    EXPECT_EQ(r_state_flags, 0);
    // Other commands overwrite r() meanwhile; restore replaces it wholly.
    res_set_r_scalar(99, "other", RES_VISIBLE);
    EXPECT_EQ(ret("restore a"), 0);
    expect_filled();
    EXPECT_EQ(r_text("other"), "(none)");
    EXPECT_FALSE(held("a"));
    // The restored scalars are still found by a fresh lookup and can be dropped.
    res_drop_r_scalar("s3");
    EXPECT_EQ(r_text("s3"), "(none)");
    EXPECT_EQ(take(), "");
}

TEST_F(ReturnHoldTest, RestoreWithHoldKeepsTheSet)
{
    fill_r();
    ASSERT_EQ(ret("hold keep"), 0);
    EXPECT_EQ(ret("res keep, h"), 0);
    expect_filled();
    EXPECT_TRUE(held("keep"));
    res_clear_r();
    EXPECT_EQ(ret("restore keep, hold"), 0);
    expect_filled();
    EXPECT_EQ(ret("restore keep"), 0);
    expect_filled();
    EXPECT_FALSE(held("keep"));
}

TEST_F(ReturnHoldTest, TenHoldsThenTooMany)
{
    for (int i = 0; i < RETURN_HOLD_SLOTS; i++) {
        res_set_r_scalar(i, "x", RES_VISIBLE);
        EXPECT_EQ(ret(("hold h" + std::to_string(i)).c_str()), 0) << i;
    }
    res_set_r_scalar(42, "x", RES_VISIBLE);
    EXPECT_EQ(ret("hold h10"), 1000);
    EXPECT_EQ(take(), "too many _returns held");
    EXPECT_EQ(r_text("x"), std::to_string(42.0));  // r() untouched
    EXPECT_FALSE(held("h10"));
    // Each set keeps its own results; a freed slot is used again.
    EXPECT_EQ(ret("restore h3"), 0);
    EXPECT_EQ(r_text("x"), std::to_string(3.0));
    res_set_r_scalar(7, "y", RES_VISIBLE);
    EXPECT_EQ(ret("hold again"), 0);
    EXPECT_EQ(ret("restore h9"), 0);
    EXPECT_EQ(r_text("x"), std::to_string(9.0));
    EXPECT_EQ(r_text("y"), "(none)");
    EXPECT_EQ(ret("restore again"), 0);
    EXPECT_EQ(r_text("y"), std::to_string(7.0));
}

TEST_F(ReturnHoldTest, RefusalsLeaveRAlone)
{
    fill_r();
    ASSERT_EQ(ret("hold a"), 0);
    fill_r();
    const struct {
        const char* args;
        int rc;
        const char* msg;
    } cases[] = {
        {"hold a", 110, "_return a already exists"},
        {"restore b", 111, "_return b not found"},
        {"drop b", 111, "_return b not found"},
        {"hold 1a", 198, "1a invalid name"},
        {"hold", 198, "nothing found where name expected"},
        {"hold b c", 198, "invalid syntax"},
        {"restore a, keep", 198, "option keep not allowed"},
        {"restore a c", 198, "invalid syntax"},
        {"dir x", 198, "invalid syntax"},
        {"drop _all x", 198, "invalid syntax"},
        {"hol a", 198, "invalid syntax"},
        {"re a", 198, "invalid syntax"},
        {"", 198, "invalid syntax"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ret(c.args), c.rc) << c.args;
        EXPECT_EQ(take(), c.msg) << c.args;
    }
    expect_filled();
    EXPECT_TRUE(held("a"));
}

TEST_F(ReturnHoldTest, DropAndDir)
{
    EXPECT_EQ(ret("drop _all"), 0);  // nothing held: nothing to do
    EXPECT_EQ(ret("dir"), 0);
    EXPECT_EQ(take(), "");
    for (const char* n : {"one", "two", "three"}) {
        res_set_r_macro("who", n, RES_VISIBLE);
        ASSERT_EQ(ret((std::string("hold ") + n).c_str()), 0);
    }
    EXPECT_EQ(ret("dir"), 0);
    std::string listing = take();
    for (const char* n : {"one", "two", "three"}) EXPECT_NE(listing.find(n), std::string::npos);
    EXPECT_EQ(ret("drop two"), 0);
    EXPECT_FALSE(held("two"));
    // Dropping a set frees its results: no object is left in its slot kinds.
    int objects = 0;
    for (int k = NK_RETURN_HOLD_BASE; k < NK_FV_BASE; k++)
        for (void* o = nobj_next(nullptr, nullptr, k, nullptr); o; o = nobj_next(o, nullptr, k, nullptr))
            objects++;
    EXPECT_EQ(objects, 2);
    EXPECT_EQ(ret("drop _all"), 0);
    EXPECT_FALSE(held("one"));
    EXPECT_FALSE(held("three"));
    EXPECT_EQ(nobj_next(nullptr, nullptr, NK_RETURN_HOLD_BASE + 1, nullptr), nullptr);
}

TEST_F(ReturnHoldTest, TemporaryNamesDropWithTheirFrame)
{
    int32_t saved = g_tempname.name_counter;
    g_tempname.name_counter = 100;
    char older[16], newer[16];
    file_new_tempname(older);  // made before the frame began
    int32_t frame_start = g_tempname.name_counter;
    file_new_tempname(newer);  // made inside the frame
    res_set_r_scalar(1, "x", RES_VISIBLE);
    ASSERT_EQ(ret((std::string("hold ") + older).c_str()), 0);
    EXPECT_EQ(return_temp_held, 1);
    ASSERT_EQ(ret((std::string("hold ") + newer).c_str()), 0);
    ASSERT_EQ(ret("hold plain"), 0);
    return_drop_temp_holds(frame_start);
    EXPECT_TRUE(held(older));
    EXPECT_FALSE(held(newer));
    EXPECT_TRUE(held("plain"));
    g_tempname.name_counter = saved;
}

}  // namespace
