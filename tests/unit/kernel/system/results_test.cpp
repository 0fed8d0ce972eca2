// Stored results: the r() table and its objects, lookups, e() and s(), the
// results of program levels, categories and their texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/data/dataset.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/programs.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/system/commands.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempnames.h"
#include "tests/unit/support/print_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

class ResultsTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        macro_reset();
        res_reset_all();
        saved_class_ = prog_cur_class;
        saved_version_ = kern_version;
        saved_names_ = g_tempname;
    }
    void TearDown() override
    {
        res_reset_all();
        macro_reset();
        nobj_free_kind(NK_GLOBAL);
        nobj_free_kind(NK_SCALAR);
        nobj_free_kind(NK_MATRIX);
        nobj_free_kind(NK_MATRIX_ROWS);
        nobj_free_kind(NK_MATRIX_COLS);
        prog_cur_class = saved_class_;
        kern_version = saved_version_;
        g_tempname = saved_names_;
        PrintFixture::TearDown();
    }
    // The names of r()'s scalars as a listing gives them: table first, then objects.
    static std::string r_scalar_names()
    {
        char buf[4096];
        EXPECT_EQ(res_list_names(1, RES_TYPE_R, buf), 0);
        return buf;
    }
    uint8_t saved_class_ = 0;
    int saved_version_ = 0;
    tempname_state saved_names_{};
};

TEST_F(ResultsTest, TwentyScalarsInTheTableTheRestAsObjects)
{
    std::string expect_names;
    for (int i = 1; i <= 25; i++) {
        std::string n = "s" + std::to_string(i);
        ASSERT_EQ(res_set_r_scalar(i * 1.5, n.c_str(), RES_VISIBLE), 0);
        if (i <= 20) expect_names += (i > 1 ? " " : "") + n;
    }
    EXPECT_EQ(r_scalar_table.count, 20);
    EXPECT_EQ(r_state_flags, RES_R_TABLE_IN_USE | RES_R_OBJECTS);
    EXPECT_EQ(r_scalar_names(), expect_names + " s25 s24 s23 s22 s21");
    double v = 0;
    EXPECT_TRUE(r_scalar_value("s20", &v));
    EXPECT_EQ(v, 30.0);
    EXPECT_TRUE(r_scalar_value("s23", &v));
    EXPECT_EQ(v, 34.5);

    // Dropping a table scalar moves the later ones up; the objects stay.
    res_drop_r_scalar("s3");
    EXPECT_EQ(r_scalar_table.count, 19);
    EXPECT_STREQ(r_scalar_table.name[2], "s4");
    EXPECT_EQ(r_scalar_table.value[2], 6.0);
    EXPECT_EQ(r_scalar_names().substr(0, 12), "s1 s2 s4 s5 ");
    res_drop_r_scalar("s22");
    EXPECT_EQ(res_lookup_r("s22"), RES_FOUND_NONE);
    EXPECT_EQ(res_lookup_r("s21"), RES_FOUND_SCALAR);

    res_clear_r();
    EXPECT_EQ(r_state_flags, 0);
    EXPECT_EQ(res_lookup_r("s1"), RES_FOUND_NONE);
    EXPECT_EQ(res_lookup_r("s25"), RES_FOUND_NONE);
}

TEST_F(ResultsTest, MacrosAndTheStateBits)
{
    EXPECT_EQ(res_set_r_macro("m", "", RES_VISIBLE), 0);
    EXPECT_EQ(r_state_flags, 0);  // an empty macro stores nothing and sets no bit
    EXPECT_EQ(res_lookup_r("m"), RES_FOUND_NONE);
    EXPECT_EQ(res_set_r_macro("m", "abcdefgh", RES_HIDDEN), 0);
    EXPECT_EQ(r_state_flags, RES_R_OBJECTS);
    ASSERT_EQ(res_lookup_r("m"), RES_FOUND_MACRO);
    EXPECT_EQ(res_found_category(), RES_HIDDEN);
    char buf[16];
    res_found_as_text(buf, 5);
    EXPECT_STREQ(buf, "abcd");
    double d = 0;
    EXPECT_NE(res_found_to_double(&d), 0);

    // While bit 0 is clear the table counts as empty, whatever it still holds.
    res_set_r_scalar(1, "a", RES_VISIBLE);
    r_state_flags &= (uint8_t)~RES_R_TABLE_IN_USE;
    EXPECT_EQ(res_lookup_r("a"), RES_FOUND_NONE);
    EXPECT_EQ(res_found.type, RES_FT_NONE);
    res_set_r_scalar(2, "b", RES_VISIBLE);  // restarts the table at entry 0
    EXPECT_EQ(r_scalar_table.count, 1);
    EXPECT_EQ(res_lookup_r("b"), RES_FOUND_SCALAR);
    EXPECT_EQ(res_found_as_number(), 2.0);
    res_found_as_text(buf, sizeof buf);
    EXPECT_STREQ(buf, "2");
}

TEST_F(ResultsTest, FoundValuesAsNumbers)
{
    res_set_r_macro("num", "12.5", RES_VISIBLE);
    res_set_r_macro("dot", ".", RES_VISIBLE);
    double d = 0;
    ASSERT_EQ(res_lookup_r("num"), RES_FOUND_MACRO);
    EXPECT_EQ(res_found_to_double(&d), 0);
    EXPECT_EQ(d, 12.5);
    EXPECT_EQ(res_found_as_number(), MISSING_DOT);
    res_lookup_r("dot");
    EXPECT_NE(res_found_to_double(&d), 0);  // missing-value texts are not numbers here
    res_lookup_r("none");
    EXPECT_EQ(res_found_category(), RES_NO_CATEGORY);
    char buf[8] = "x";
    res_found_as_text(buf, sizeof buf);
    EXPECT_STREQ(buf, "");
}

TEST_F(ResultsTest, ClearingEKeepsOtherResultsAndLowerCaseNames)
{
    res_set_r_scalar(1, "rN", RES_VISIBLE);
    res_set_s_macro("sm", "kept");
    res_set_e_scalar("N", 74, RES_VISIBLE);
    res_set_e_macro("cmd", "regress", RES_VISIBLE);
    macro_set("S_E_cmd", "regress");
    macro_set("s_e_x", "stays");
    double one = 1;
    nobj_create_copy_untagged("S_E_ll", NK_SCALAR, 0, 8, &one);
    nobj_create_copy_untagged("S_E_b", NK_MATRIX, 0, 8, &one);
    nobj_create_copy_untagged("S_E_b", NK_MATRIX_ROWS, 0, 8, &one);
    nobj_create_copy_untagged("S_E_b", NK_MATRIX_COLS, 0, 8, &one);
    est_kind_code = 6;
    res_clear_e();
    EXPECT_EQ(est_kind_code, 0);
    EXPECT_EQ(res_lookup_e("N"), RES_FOUND_NONE);
    EXPECT_EQ(res_lookup_e("cmd"), RES_FOUND_NONE);
    EXPECT_EQ(macro_find("S_E_cmd"), nullptr);
    EXPECT_STREQ(macro_find("s_e_x"), "stays");
    EXPECT_EQ(nobj_find_quiet("S_E_ll", NK_SCALAR), nullptr);
    EXPECT_EQ(nobj_find_quiet("S_E_b", NK_MATRIX), nullptr);
    EXPECT_EQ(nobj_find_quiet("S_E_b", NK_MATRIX_ROWS), nullptr);
    EXPECT_EQ(nobj_find_quiet("S_E_b", NK_MATRIX_COLS), nullptr);
    EXPECT_EQ(res_lookup_r("rN"), RES_FOUND_SCALAR);
    EXPECT_EQ(res_lookup_s("sm"), RES_FOUND_MACRO);
}

TEST_F(ResultsTest, EResultsAndTheirGlobals)
{
    for (int i = 0; i < 22; i++) res_set_e_scalar(("e" + std::to_string(i)).c_str(), i, RES_VISIBLE);
    EXPECT_EQ(e_scalar_table.count, 20);
    EXPECT_EQ(res_e_scalar_value("e21"), 21.0);
    EXPECT_EQ(res_e_scalar_value("nope"), MISSING_DOT);
    EXPECT_EQ(res_replace_e_scalar("e5", 50, RES_VISIBLE), 0);
    EXPECT_EQ(res_e_scalar_value("e5"), 50.0);
    EXPECT_EQ(res_set_e_vcetype("Robust"), 0);
    char buf[32];
    EXPECT_STREQ(res_e_macro_text("vcetype", 4, buf), "Rob");
    EXPECT_STREQ(macro_find("S_E_vce"), "Robust");
    EXPECT_EQ(res_set_e_n_clust(12), 0);
    EXPECT_STREQ(macro_find("S_E_cn"), "12");
    res_drop_e_n_clust();
    EXPECT_EQ(macro_find("S_E_cn"), nullptr);
    EXPECT_EQ(res_lookup_e("N_clust"), RES_FOUND_NONE);
    EXPECT_EQ(res_e_table_to_objects(), 0);
    EXPECT_EQ(e_scalar_table.count, 0);
    EXPECT_EQ(res_e_scalar_value("e3"), 3.0);
    res_clear_e_scalars_macros();
    EXPECT_EQ(res_lookup_e("e3"), RES_FOUND_NONE);
    EXPECT_EQ(res_lookup_e("vcetype"), RES_FOUND_NONE);
}

TEST_F(ResultsTest, SMacrosReplaceAndEmptyDrops)
{
    EXPECT_EQ(res_set_s_macro("varlist", "a b"), 0);
    EXPECT_EQ(res_set_s_macro("varlist", "c"), 0);
    ASSERT_EQ(res_lookup_s("varlist"), RES_FOUND_MACRO);
    EXPECT_STREQ((const char*)res_found.obj, "c");
    EXPECT_EQ(res_set_s_macro("varlist", ""), 0);
    EXPECT_EQ(res_lookup_s("varlist"), RES_FOUND_NONE);
}

TEST_F(ResultsTest, AnRclassProgramsLevelResultsBecomeR)
{
    res_set_r_scalar(1, "before", RES_VISIBLE);
    int32_t start = g_tempname.name_counter;
    macro_level_enter();
    int L = res_level_kind();
    // Commands inside the program post r() of their own ...
    res_clear_r();
    res_set_r_scalar(2, "inner", RES_VISIBLE);
    res_set_r_macro("innerm", "x", RES_VISIBLE);
    // ... and the program returns only a.
    ASSERT_EQ(res_set_level_scalar("a", RES_VISIBLE, 7), 0);
    ASSERT_EQ(res_set_level_macro("lm", "text", RES_HIDDEN), 0);
    EXPECT_EQ(res_lookup_level("a"), RES_FOUND_SCALAR);
    res_level_end(start, 1);
    macro_level_leave();
    EXPECT_EQ(res_level_kind(), L - 1);
    EXPECT_EQ(res_lookup_r("inner"), RES_FOUND_NONE);
    EXPECT_EQ(res_lookup_r("innerm"), RES_FOUND_NONE);
    EXPECT_EQ(res_lookup_r("before"), RES_FOUND_NONE);
    ASSERT_EQ(res_lookup_r("a"), RES_FOUND_SCALAR);
    EXPECT_EQ(res_found_as_number(), 7.0);
    ASSERT_EQ(res_lookup_r("lm"), RES_FOUND_MACRO);
    EXPECT_EQ(res_found_category(), RES_HIDDEN);
    EXPECT_EQ(r_state_flags, RES_R_OBJECTS);

    // A program that stores nothing leaves r() empty.
    macro_level_enter();
    res_level_end(start, 1);
    macro_level_leave();
    EXPECT_EQ(res_lookup_r("a"), RES_FOUND_NONE);
    EXPECT_EQ(r_state_flags, 0);
}

TEST_F(ResultsTest, OtherProgramsLeaveRAndDropTheirLevelResults)
{
    res_set_r_scalar(1, "kept", RES_VISIBLE);
    int32_t start = g_tempname.name_counter;
    macro_level_enter();
    res_set_level_scalar("a", RES_VISIBLE, 7);
    char tn[TEMPNAME_LEN + 1];
    file_new_tempname(tn);
    double one = 1;
    nobj_create_copy_untagged(tn, NK_SCALAR, 0, 8, &one);       // a temporary scalar
    nobj_create_copy_untagged("perm", NK_SCALAR, 0, 8, &one);   // an ordinary one
    res_level_end(start, 0);
    EXPECT_EQ(res_lookup_level("a"), RES_FOUND_NONE);
    macro_level_leave();
    EXPECT_EQ(res_lookup_r("kept"), RES_FOUND_SCALAR);
    EXPECT_EQ(nobj_find_quiet(tn, NK_SCALAR), nullptr);
    EXPECT_NE(nobj_find_quiet("perm", NK_SCALAR), nullptr);
    // The same level opened again holds nothing of the old program's.
    macro_level_enter();
    EXPECT_EQ(res_lookup_level("a"), RES_FOUND_NONE);
    macro_level_leave();
}

TEST_F(ResultsTest, ReturnAddCopiesRWithoutOverwritingTheLevel)
{
    macro_level_enter();
    res_set_level_scalar("N", RES_VISIBLE, 100);
    res_set_r_scalar(5, "N", RES_VISIBLE);
    res_set_r_scalar(6, "mean", RES_HIDDEN);
    res_set_r_macro("cmd", "summarize", RES_VISIBLE);
    EXPECT_EQ(res_add_r_to_level(), 0);
    EXPECT_EQ(r_state_flags, 0);
    EXPECT_EQ(res_lookup_r("mean"), RES_FOUND_NONE);
    ASSERT_EQ(res_lookup_level("N"), RES_FOUND_SCALAR);
    EXPECT_EQ(res_found_as_number(), 100.0);
    ASSERT_EQ(res_lookup_level("mean"), RES_FOUND_SCALAR);
    EXPECT_EQ(res_found_category(), RES_HIDDEN);
    EXPECT_EQ(res_lookup_level("cmd"), RES_FOUND_MACRO);
    res_clear_level();
    EXPECT_EQ(res_lookup_level("cmd"), RES_FOUND_NONE);
    macro_level_leave();
}

TEST_F(ResultsTest, CategoryTextsReadBackAsTheSameVersion)
{
    struct Case {
        int category;
        const char* text;
    } cases[] = {
        {-1, "visible"}, {98, "hidden"}, {10000, "historical"}, {1100, "11"}, {1120, "11.2"},
        {1125, "11.25"}, {1105, "11.05"}, {100, "1"}, {42, ""}, {97, ""},
    };
    char buf[16];
    for (const Case& c : cases) EXPECT_STREQ(res_category_text(c.category, buf), c.text) << c.category;
    for (int c = 100; c <= 1299; c++) {
        int back = 0;
        ASSERT_EQ(res_parse_version(res_category_text(c, buf), &back, 1), 0) << c;
        EXPECT_EQ(back, c) << buf;
    }
}

TEST_F(ResultsTest, VersionTexts)
{
    struct Case {
        const char* text;
        int rc, value;
    } cases[] = {
        {"11", 0, 1100},   {"11.2", 0, 1120}, {"11.20", 0, 1120}, {" 11.25 ", 0, 1125},
        {"12.", 0, 1200},  {"1", 0, 100},     {"0.5", 198, 0},    {"13", 198, 0},
        {"11.123", 198, 0}, {"", 198, 0},     {"x", 198, 0},      {"11.x", 198, 0},
    };
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(res_parse_version(c.text, &v, 1), c.rc) << c.text;
        if (!c.rc) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    EXPECT_EQ(take(), "");
    int v = 0;
    EXPECT_EQ(res_parse_version("13", &v, 0), 198);
    EXPECT_EQ(take(), "invalid syntax");
}

TEST_F(ResultsTest, TemporaryVariablesEndWithTheirLevelAndESampleIsListed)
{
    dataset* saved = ds_current;
    dataset* ds = ds_create(1);
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(ds_init(ds, 2048), 0);
    ASSERT_EQ(ds_add_var(ds, "keep", ST_BYTE, nullptr), 0);
    char before[TEMPNAME_LEN + 1], mine[TEMPNAME_LEN + 1];
    file_new_tempname(before);  // made by an enclosing level
    ASSERT_EQ(ds_add_var(ds, before, ST_BYTE, nullptr), 0);
    int32_t start = g_tempname.name_counter;
    file_new_tempname(mine);
    ASSERT_EQ(ds_add_var(ds, mine, ST_BYTE, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds, "(e)", ST_BYTE, nullptr), 0);
    res_level_drop_tempvars(start);
    ASSERT_EQ(ds->k, 3);
    EXPECT_STREQ(ds->names[0], "keep");
    EXPECT_STREQ(ds->names[1], before);
    EXPECT_STREQ(ds->names[2], "(e)");

    // With estimation results held, e(sample) is listed and named.
    est_kind_code = 1;
    res_set_e_scalar("N", 10, RES_VISIBLE);
    char names[64];
    EXPECT_EQ(res_list_names(4, RES_TYPE_E, names), 0);
    EXPECT_STREQ(names, "sample");
    tok_begin(&g_tok, "");
    EXPECT_EQ(res_list(RES_TYPE_E), 0);
    EXPECT_EQ(take(), "scalars:|                  e(N) =  10||functions:|             e(sample)   ");
    est_kind_code = 0;
    ds_free(ds);
    ds_current = saved;
}

TEST_F(ResultsTest, DebugDump)
{
    res_set_r_scalar(2.5, "x", RES_HIDDEN);
    res_debug_dump();
    EXPECT_EQ(take(), "retval_flag = 1  local_retval_n = 1|0. (98)  |x|                2.5");
}

}  // namespace
