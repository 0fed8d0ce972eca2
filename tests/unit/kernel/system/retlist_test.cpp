// `return`, `sreturn` and the result listings.
#include <gtest/gtest.h>

#include <string>

#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/programs.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/system/commands.h"
#include "kernel/system/results.h"
#include "tests/unit/support/print_fixture.h"
#include "kernel/system/sys_hooks.h"
#include "kernel/system/sys_hooks_cmd.h"

namespace {

class RetListTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ASSERT_EQ(mem_scratch_init(), 0);
        macro_reset();
        res_reset_all();
        saved_class_ = prog_cur_class;
        saved_version_ = kern_version;
        kern_version = 1210;
        prog_cur_class = 0;
    }
    void TearDown() override
    {
        res_reset_all();
        macro_reset();
        prog_cur_class = saved_class_;
        kern_version = saved_version_;
        PrintFixture::TearDown();
    }
    int ret(const char* args)
    {
        tok_begin(&g_tok, args);
        return sys_cmd_return(0);
    }
    int sret(const char* args)
    {
        tok_begin(&g_tok, args);
        return sys_cmd_sreturn(0);
    }
    uint8_t saved_class_ = 0;
    int saved_version_ = 0;
};

TEST_F(RetListTest, ListingVisibleResults)
{
    EXPECT_EQ(ret("list"), 0);
    EXPECT_EQ(take(), "");  // nothing stored, nothing printed
    res_set_r_scalar(74, "N", RES_VISIBLE);
    res_set_r_scalar(2.5, "mean", RES_VISIBLE);
    res_set_r_macro("cmd", "summarize", RES_VISIBLE);
    EXPECT_EQ(ret("list"), 0);
    EXPECT_EQ(take(),
              "scalars:"
              "|                  r(N) =  74"
              "|               r(mean) =  2.5"
              "|"
              "|macros:"
              "|                r(cmd) : \"summarize\"");
    EXPECT_EQ(ret("list all"), 0);  // the word all means all names
    EXPECT_NE(take().find("r(mean)"), std::string::npos);
    EXPECT_EQ(ret("list all all"), 198);
    EXPECT_EQ(take(), "invalid syntax");
    EXPECT_EQ(ret("list, every"), 198);
    EXPECT_EQ(take(), "option every not allowed");
    EXPECT_EQ(ret("list, all extra"), 198);
    EXPECT_EQ(take(), "option extra not allowed");
}

TEST_F(RetListTest, TwentyFiveScalarsListTheTableFirst)
{
    for (int i = 1; i <= 25; i++) res_set_r_scalar(i, ("s" + std::to_string(i)).c_str(), RES_VISIBLE);
    res_drop_r_scalar("s3");
    EXPECT_EQ(ret("list"), 0);
    out_ctx_flush(ctx_);
    std::string names;
    for (const std::string& line : lines_) {
        size_t open = line.find("r(");
        if (open != std::string::npos) names += line.substr(open + 2, line.find(')') - open - 2) + " ";
    }
    lines_.clear();
    EXPECT_EQ(names, "s1 s2 s4 s5 s6 s7 s8 s9 s10 s11 s12 s13 s14 s15 s16 s17 s18 s19 s20 "
                     "s25 s24 s23 s22 s21 ");
}

TEST_F(RetListTest, HiddenResultsNeedAll)
{
    res_set_r_scalar(1, "h", RES_HIDDEN);
    EXPECT_EQ(ret("list"), 0);
    EXPECT_EQ(take(), "");
    res_set_r_scalar(2, "old", RES_HISTORICAL);
    res_set_r_scalar(3, "v112", 1120);
    res_set_r_scalar(4, "v105", 1105);
    res_set_r_scalar(5, "vis", RES_VISIBLE);
    EXPECT_EQ(ret("list ,all"), 0);
    EXPECT_EQ(take(),
              "scalars:"
              "|                r(vis) =  5"
              "|"
              "|Hidden; names and contents could change in future versions of Orvex"
              "|" + std::string(67, '-') + "|"
              "|scalars:"
              "|                  r(h) =  1"
              "|"
              "|Historical; used before Orvex 11.05, may exist only under version control"
              "|" + std::string(73, '-') + "|"
              "|scalars:"
              "|               r(v105) =  4"
              "|"
              "|Historical; used before Orvex 11.2, may exist only under version control"
              "|" + std::string(72, '-') + "|"
              "|scalars:"
              "|               r(v112) =  3"
              "|"
              "|Historical; may exist only under version control"
              "|" + std::string(48, '-') + "|"
              "|scalars:"
              "|                r(old) =  2");
}

TEST_F(RetListTest, LongNamesTakeTwoLinesAndLongMacrosAreCut)
{
    res_set_r_scalar(1, "abcdefghijklmnopq", RES_VISIBLE);   // 17 characters
    res_set_r_scalar(2, "abcdefghijklmnopqr", RES_VISIBLE);  // 18 characters
    std::string fifty(50, 'f'), fifty_one(51, 'g');
    res_set_r_macro("m50", fifty.c_str(), RES_VISIBLE);
    res_set_r_macro("m51", fifty_one.c_str(), RES_VISIBLE);
    g_set.linesize = 79;
    EXPECT_EQ(ret("list"), 0);
    EXPECT_EQ(take(),
              "scalars:"
              "|  r(abcdefghijklmnopq) =  1"
              "|  r(abcdefghijklmnopq"
              "|    r)                 =  2"
              "|"
              "|macros:"
              "|                r(m51) : \"" + std::string(49, 'g') + "..\""
              "|                r(m50) : \"" + fifty + "\"");
}

TEST_F(RetListTest, ListingByName)
{
    res_set_r_scalar(74, "N", RES_VISIBLE);
    res_set_r_scalar(2.5, "mean", RES_VISIBLE);
    res_set_r_macro("cmd", "a text longer than the width of the listing's values: it prints in full", RES_VISIBLE);
    g_set.linesize = 60;
    ctx_->width = 200;
    EXPECT_EQ(ret("list N mean cmd"), 0);
    EXPECT_EQ(take(),
              "scalar r(N)        =  74"
              "|scalar r(mean)     =  2.5"
              "|local r(cmd)      : \"a text longer than the width of the listing's values: it prints in full\"");
    EXPECT_EQ(ret("list N mean x"), 111);
    EXPECT_EQ(take(), "r(x) not found");
    EXPECT_EQ(ret("list N 1x"), 198);
    EXPECT_EQ(take(), "1x invalid name");
}

// The listing engine takes its choices as arguments and prints what the
// command prints for the same words.
TEST_F(RetListTest, ListingEngineTakesItsChoicesAsArguments)
{
    res_set_r_scalar(74, "N", RES_VISIBLE);
    res_set_r_scalar(1, "h", RES_HIDDEN);
    EXPECT_EQ(ret("list"), 0);
    const std::string visible = take();
    EXPECT_EQ(ret("list, all"), 0);
    const std::string all = take();
    EXPECT_NE(all, visible);
    EXPECT_EQ(res_list_class(RES_TYPE_R, false), 0);
    EXPECT_EQ(take(), visible);
    EXPECT_EQ(res_list_class(RES_TYPE_R, true), 0);
    EXPECT_EQ(take(), all);
    EXPECT_EQ(res_list_named(RES_TYPE_R, {"N"}), 0);
    EXPECT_EQ(take(), "scalar r(N)        =  74");
    EXPECT_EQ(res_list_named(RES_TYPE_R, {"N", "zz"}), 111);
    EXPECT_EQ(take(), "r(zz) not found");
}

// `return local` and the level's results reach the macro module through
// hooks the kernel sets; unset, the local is refused and the level is the top.
TEST_F(RetListTest, LocalsAndLevelsGoThroughTheMacroModule)
{
    prog_cur_class = 1;
    macro_level_enter();
    EXPECT_GT(res_level_kind(), (int)NK_LOCAL_BASE);
    EXPECT_EQ(ret("local who \"me\""), 0);
    EXPECT_EQ(res_lookup_level("who"), RES_FOUND_MACRO);

    auto* const define = g_sys_cmd_hooks.res_macro_define;
    auto* const kind = g_sys_hooks.res_local_kind;
    g_sys_cmd_hooks.res_macro_define = nullptr;
    g_sys_hooks.res_local_kind = nullptr;
    EXPECT_EQ(ret("local other \"x\""), 199);
    EXPECT_EQ(res_level_kind(), (int)NK_LOCAL_BASE);
    g_sys_cmd_hooks.res_macro_define = define;
    g_sys_hooks.res_local_kind = kind;
    macro_level_leave();
}

TEST_F(RetListTest, StoringNeedsAnRclassProgram)
{
    EXPECT_EQ(ret("scalar x = 1"), 151);
    EXPECT_EQ(take(), "non r-class program may not set r()");
    EXPECT_EQ(ret("hidden scalar x = 1"), 151);
    EXPECT_EQ(ret("add"), 151);
    EXPECT_EQ(ret("drop x"), 151);
    take();
    EXPECT_EQ(ret("dir"), 9999);
    EXPECT_EQ(ret("dir x"), 101);
    EXPECT_EQ(take(), "x not allowed");
    EXPECT_EQ(ret("frobnicate"), 198);
    EXPECT_EQ(ret(""), 198);
    EXPECT_EQ(ret("hist(13) scalar x = 1"), 198);

    prog_cur_class = 1;
    macro_level_enter();
    EXPECT_EQ(ret("drop x"), 9999);
    EXPECT_EQ(ret("scalar a = 1+1"), 0);
    EXPECT_EQ(ret("hist(11) scalar b = 3"), 0);
    EXPECT_EQ(ret("historical scalar c = 4"), 0);
    EXPECT_EQ(ret("hid sca d = 5"), 0);
    EXPECT_EQ(ret("scalar 1e = 5"), 198);
    EXPECT_EQ(ret("scalar e"), 198);
    EXPECT_EQ(ret("add extra"), 198);
    struct Case {
        const char* name;
        double value;
        int category;
    } cases[] = {{"a", 2, RES_VISIBLE}, {"b", 3, 1100}, {"c", 4, RES_HISTORICAL}, {"d", 5, RES_HIDDEN}};
    for (const Case& c : cases) {
        ASSERT_EQ(res_lookup_level(c.name), RES_FOUND_SCALAR) << c.name;
        EXPECT_EQ(res_found_as_number(), c.value) << c.name;
        EXPECT_EQ(res_found_category(), c.category) << c.name;
    }
    // `return clear` empties the level and leaves r() alone.
    res_set_r_scalar(9, "r9", RES_VISIBLE);
    EXPECT_EQ(ret("clear"), 0);
    EXPECT_EQ(res_lookup_level("a"), RES_FOUND_NONE);
    EXPECT_EQ(res_lookup_r("r9"), RES_FOUND_SCALAR);
    EXPECT_EQ(ret("clear now"), 101);
    EXPECT_EQ(ret("add"), 0);
    EXPECT_EQ(res_lookup_level("r9"), RES_FOUND_SCALAR);
    macro_level_leave();
}

TEST_F(RetListTest, Sreturn)
{
    EXPECT_EQ(sret("local x y"), 153);
    EXPECT_EQ(take(), "non s-class program may not set s()");
    EXPECT_EQ(sret("drop x"), 153);
    take();
    res_set_s_macro("varlist", "a b c");
    res_set_s_macro("hidden_looking", "z");
    EXPECT_EQ(sret("list"), 0);
    std::string plain = take();
    EXPECT_EQ(plain, "macros:|     s(hidden_looking) : \"z\"|            s(varlist) : \"a b c\"");
    EXPECT_EQ(sret("list, all"), 0);
    EXPECT_EQ(take(), plain);
    EXPECT_EQ(sret("clear"), 0);
    EXPECT_EQ(res_lookup_s("varlist"), RES_FOUND_NONE);
    EXPECT_EQ(sret("clear x"), 101);
    EXPECT_EQ(sret("bogus"), 198);
    prog_cur_class = 2;
    EXPECT_EQ(sret("drop x"), 9999);
}

TEST_F(RetListTest, NamesLists)
{
    char buf[4096];
    res_set_r_scalar(1, "N", RES_HIDDEN);
    res_set_r_macro("m1", "x", RES_VISIBLE);
    res_set_r_macro("m2", "y", RES_VISIBLE);
    EXPECT_EQ(res_list_names(1, RES_TYPE_R, buf), 0);
    EXPECT_STREQ(buf, "N");  // categories are not looked at
    EXPECT_EQ(res_list_names(2, RES_TYPE_R, buf), 0);
    EXPECT_STREQ(buf, "m2 m1");
    EXPECT_EQ(res_list_names(1, RES_TYPE_S, buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(res_list_names(4, RES_TYPE_R, buf), 0);
    EXPECT_STREQ(buf, "");
    res_set_e_scalar("ll", -3, RES_VISIBLE);
    EXPECT_EQ(res_list_names(1, RES_TYPE_E, buf), 0);
    EXPECT_STREQ(buf, "ll");
    EXPECT_EQ(res_list_names(4, RES_TYPE_E, buf), 0);
    EXPECT_STREQ(buf, "");  // no estimation sample
}

}  // namespace
