// Expression builder items on the headless edit window: the lines of a
// category, the descriptions, the insertions with the argument they select,
// and the keypad; the live categories over the data, the estimation and
// returned results, scalars and characteristics in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dialogs/expbuilder_items.h"
#include "dialogs/window/dlg_window.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/data/chars.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "test_paths.h"

namespace {

// Each test gets one empty edit window standing in for the builder's expression field, and a
// cleared dataset. Tests find a line's index by its label with line_of, check its text with
// expb_describe, then call insert, which fetches the insertion, applies it to the edit window and
// reads back both the text and the selection. The index belongs to the category's list as it was
// when looked up, so it is taken after the data has been set up. Macros, matrices, scalars and
// results are not reset here: the tests that create them drop them themselves.
class ExpbItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset has to come before the create, or it would take the new edit window with it.
        dlgw_reset();
        ds_clear(1);
        edit = dlgw_create(DLGW_EDIT, "Edit", "", 0, {0, 0, 200, 20}, 0, 1, dlgw_edit_proc, nullptr);
    }
    void TearDown() override
    {
        dlgw_reset();
        ds_clear(1);
    }
    // The expression after a double-click on line index, and what it selects.
    std::string insert(int category, int index, std::string* selected)
    {
        expb_insertion ins;
        // An ASSERT cannot stand here, because it returns without a value and this function
        // returns a string. A failed lookup is recorded and the insertion still runs.
        EXPECT_TRUE(expb_insertion_for(category, index, &ins));
        // The edit window's present text is not cleared first: the insertion goes in at the
        // current selection, so a test that wants the inserted text alone empties the window
        // beforehand.
        expb_insert(edit, ins);
        *selected = selection();
        return dlgw_text(edit);
    }
    std::string selection()
    {
        dlgw_window* w = dlgw_get(edit);
        // The two ends are put in order because a selection made backwards can have its start
        // after its end. With ends 4 and 7 the substring starts at 4 and is 3 long; equal ends
        // give an empty string.
        int a = std::min(w->sel_start, w->sel_end), b = std::max(w->sel_start, w->sel_end);
        return std::string(dlgw_text(edit)).substr((size_t)a, (size_t)(b - a));
    }
    // Returns the index of the first line equal to label, or -1 when there is none. Tests also use
    // the -1 to show that an item is absent from a category.
    static int line_of(int category, const char* label)
    {
        std::vector<std::string> lines = expb_lines(category);
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == label) return (int)i;
        return -1;
    }
    dlgw_handle edit = 0;
};

}  // namespace

TEST_F(ExpbItemsTest, MathematicalFunctionsRunFromAbsToTrigamma)
{
    std::vector<std::string> lines = expb_lines(7);
    // An ASSERT, since front() and back() below need a list that is not empty. The window test
    // pins the same 39 lines, so a function added to this category changes both.
    ASSERT_EQ(lines.size(), 39u);
    EXPECT_EQ(lines.front(), "abs()");
    EXPECT_EQ(lines.back(), "trigamma()");
    EXPECT_EQ(expb_describe(7, 0), "abs(x):  the absolute value of x");
}

TEST_F(ExpbItemsTest, InsertionsSelectTheFirstArgument)
{
    struct Case {
        int category;
        const char* label;
        const char* text;      // the expression afterwards
        const char* selected;  // what it selects
    } const cases[] = {
        {7, "abs()", " abs(x) ", "x"},
        {7, "atan2()", " atan2(y,x) ", "y"},
        {0, "{xb: varlist}", " {xb: varlist} ", " varlist"},
        {0, "{parmname}", " {parmname} ", "parmname"},
        {2, "+", " + ", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        // Without this, the second case would replace the "x" left selected by the first and give
        // " abs( atan2(y,x) ) ".
        dlgw_set_text(edit, "");
        int index = line_of(k.category, k.label);
        ASSERT_GE(index, 0);
        std::string selected;
        EXPECT_EQ(insert(k.category, index, &selected), k.text);
        EXPECT_EQ(selected, k.selected);
    }
    // The insertion replaces what was selected.
    dlgw_set_text(edit, "1 + old");
    // Positions 4 to 7 cover "old". The "1 + " before it keeps its last blank and the insertion
    // brings its own, hence the two blanks in the result.
    dlgw_set_selection(edit, 4, 7);
    std::string selected;
    EXPECT_EQ(insert(7, 0, &selected), "1 +  abs(x) ");
}

TEST_F(ExpbItemsTest, SettingsInsertAMacroQuotedReferenceAndShowTheirValue)
{
    int category = -1, index = -1;
    // The setting is searched for through the whole range, so the test does not depend on which
    // category holds it. A miss leaves index at -1 and the loop goes on; category is set only on a
    // hit.
    for (int c = EXPB_SETTING_FIRST; c <= EXPB_SETTING_LAST && index < 0; ++c)
        if ((index = line_of(c, "pwd")) >= 0) category = c;
    ASSERT_GE(index, 0);
    std::string selected;
    EXPECT_EQ(insert(category, index, &selected), " `c(pwd)' ");
    std::string d = expb_describe(category, index);
    // rfind with position 0 can match only at the start, so this is a prefix test. Only the
    // leading slash of the path is checked, as the directory differs between machines.
    EXPECT_EQ(d.rfind("c(pwd) = /", 0), 0u) << d;
    EXPECT_NE(d.find("\r\nthe working directory"), std::string::npos) << d;
    // A setting whose value is an empty text still ends its line before the help.
    index = -1;
    for (int c = EXPB_SETTING_FIRST; c <= EXPB_SETTING_LAST && index < 0; ++c)
        if ((index = line_of(c, "filename")) >= 0) category = c;
    ASSERT_GE(index, 0);
    EXPECT_EQ(expb_describe(category, index).rfind("c(filename) = \r\nthe name of", 0), 0u)
        << expb_describe(category, index);
}

TEST_F(ExpbItemsTest, VariablesWithAndWithoutADataset)
{
    EXPECT_EQ(expb_lines(EXPB_VARIABLES), std::vector<std::string>{"<None>"});
    EXPECT_EQ(expb_describe(EXPB_VARIABLES, 0), "No variables in memory.");
    expb_insertion ins;
    // "<None>" is a line with a description but has no insertion, so the lookup reports false.
    EXPECT_FALSE(expb_insertion_for(EXPB_VARIABLES, 0, &ins));
    ASSERT_EQ(var_add("price", ST_DOUBLE), 0);
    ASSERT_EQ(var_add("mpg", ST_DOUBLE), 0);
    var_label_set(1, "Price in dollars");
    EXPECT_EQ(expb_lines(EXPB_VARIABLES), (std::vector<std::string>{"price", "mpg"}));
    EXPECT_EQ(expb_describe(EXPB_VARIABLES, 0), "price:  Price in dollars");
    EXPECT_EQ(expb_describe(EXPB_VARIABLES, 1), "mpg:  No variable label defined");
    std::string selected;
    EXPECT_EQ(insert(EXPB_VARIABLES, 1, &selected), " mpg ");
}

TEST_F(ExpbItemsTest, KeypadParenthesesLeaveTheBlankSelected)
{
    dlgw_set_text(edit, "x");
    expb_pad_press(edit, "*");
    expb_pad_press(edit, "( )");
    EXPECT_STREQ(dlgw_text(edit), "x*( )");
    EXPECT_EQ(selection(), " ");
    // Typing replaces the blank.
    dlgw_type_key(edit, 'y', 0, 'y');
    EXPECT_STREQ(dlgw_text(edit), "x*(y)");
    // Moves the caret behind the closing parenthesis, at the end of the five characters; the next
    // key would otherwise go in elsewhere.
    dlgw_set_selection(edit, 5, 5);
    // The doubled ampersand is how a button caption spells a single one, and a single one is
    // inserted.
    expb_pad_press(edit, "&&");
    EXPECT_STREQ(dlgw_text(edit), "x*(y)&");
}

TEST_F(ExpbItemsTest, MacrosAndMatricesListDescribeAndInsert)
{
    ASSERT_EQ(macro_set("expb_g", "hello"), 0);
    // The leading underscore makes the macro a local one: it is listed without it, and only among
    // the locals.
    ASSERT_EQ(macro_set("_expb_l", std::string(300, 'z').c_str()), 0);
    int g = line_of(EXPB_GLOBALS, "expb_g"), l = line_of(EXPB_LOCALS, "expb_l");
    ASSERT_GE(g, 0);
    ASSERT_GE(l, 0);
    EXPECT_EQ(line_of(EXPB_GLOBALS, "_expb_l"), -1);
    EXPECT_EQ(expb_describe(EXPB_GLOBALS, g), "expb_g = hello");
    // A long text is cut at 241 characters and marked.
    EXPECT_EQ(expb_describe(EXPB_LOCALS, l), "expb_l = " + std::string(241, 'z') + "...");
    std::string selected;
    // Macro references go in without blanks round them, so they can join the text beside them.
    EXPECT_EQ(insert(EXPB_GLOBALS, g, &selected), "$expb_g");
    dlgw_set_text(edit, "");
    EXPECT_EQ(insert(EXPB_LOCALS, l, &selected), "`expb_l'");
    macro_drop("expb_g");
    macro_drop("_expb_l");
    const double a[2] = {1, 2};
    // A user's matrix, as the matrix command stores one.
    int kind = mat_cur_kind;
    mat_cur_kind = NK_MATRIX;
    bool stored = mat_store_full("expb_m", a, 1, 2) != nullptr;
    // The kind is a global, so it is put back before the ASSERT, which could leave the test early.
    mat_cur_kind = kind;
    ASSERT_TRUE(stored);
    int m = line_of(EXPB_MATRICES, "expb_m");
    ASSERT_GE(m, 0);
    EXPECT_EQ(expb_describe(EXPB_MATRICES, m), "expb_m:  A matrix in memory.");
    dlgw_set_text(edit, "");
    EXPECT_EQ(insert(EXPB_MATRICES, m, &selected), " expb_m ");
    mat_cur_kind = NK_MATRIX;
    mat_drop("expb_m");
    mat_cur_kind = kind;
}

// Coefficients, standard errors and e() results after a regression whose
// figures are known: b = .8, se = sqrt(.9 / 5) with the variance scale applied.
TEST_F(ExpbItemsTest, EstimationCategoriesFollowTheCurrentResults)
{
    // Results left by an earlier command would otherwise fill the lists expected to be empty.
    ASSERT_EQ(kern_dispatch_line("ereturn clear"), 0);
    EXPECT_EQ(expb_lines(EXPB_COEFFICIENTS), std::vector<std::string>{"<None>"});
    EXPECT_EQ(expb_describe(EXPB_STDERRS, 0), "No standard errors in memory.");
    EXPECT_EQ(expb_describe(EXPB_EST_MATRICES, 0), "No estimation result matrices in memory.");
    // The fit displays its results through the system's own ado-files.
    const std::string base = std::string("sysdir set BASE \"") + ORVEX_TEST_SOURCE_DIR + "system/base\"";
    // The order matters: the system directory is set before the fit that needs it. With x = 1, 2,
    // 3, 4, y becomes 1, 3, 2, 4.
    const char* setup[] = {base.c_str(), "quietly set obs 4", "generate x = _n",
                           "generate y = cond(_n == 2, 3, cond(_n == 3, 2, _n))", "quietly _regress y x"};
    for (const char* line : setup) ASSERT_EQ(kern_dispatch_line(line), 0) << line;
    EXPECT_EQ(expb_lines(EXPB_COEFFICIENTS), (std::vector<std::string>{"x", "_cons"}));
    EXPECT_EQ(expb_lines(EXPB_STDERRS), expb_lines(EXPB_COEFFICIENTS));
    EXPECT_EQ(expb_describe(EXPB_COEFFICIENTS, 0), "_b[x] = .8");
    // The cross products sum to 4 and the squares of x to 5, so b = .8. The residual sum is 5 -
    // 3.2 = 1.8, over 2 degrees of freedom .9, and sqrt(.9 / 5) = .42426407.
    EXPECT_EQ(expb_describe(EXPB_STDERRS, 0), "_se[x] = .42426407");
    // The sample marker "(e)" is no variable of the list.
    EXPECT_EQ(expb_lines(EXPB_VARIABLES), (std::vector<std::string>{"x", "y"}));
    std::vector<std::string> scalars = expb_lines(EXPB_EST_SCALARS);
    ASSERT_FALSE(scalars.empty());
    EXPECT_EQ(scalars.front(), "N");
    int r2 = line_of(EXPB_EST_SCALARS, "r2"), cmd = line_of(EXPB_EST_MACROS, "cmd");
    ASSERT_GE(r2, 0);
    ASSERT_GE(cmd, 0);
    // R-squared is 3.2 / 5 = .64; the text shows the stored double to 16 digits, so a change in
    // the order of the arithmetic can alter its last digits.
    EXPECT_EQ(expb_describe(EXPB_EST_SCALARS, r2), "e(r2) = .6399999999999999\r\nR-squared");
    EXPECT_EQ(expb_describe(EXPB_EST_MACROS, cmd), "e(cmd) = regress\r\n\"regress\"");
    EXPECT_EQ(expb_lines(EXPB_EST_MATRICES), (std::vector<std::string>{"b", "V"}));
    EXPECT_EQ(expb_describe(EXPB_EST_MATRICES, 1), "e(V):  variance-covariance matrix of the estimators");
    std::string selected;
    EXPECT_EQ(insert(EXPB_STDERRS, 1, &selected), " _se[_cons] ");
    dlgw_set_text(edit, "");
    EXPECT_EQ(insert(EXPB_EST_SCALARS, 0, &selected), " `e(N)' ");
    // Parent categories list nothing, not even "<None>".
    for (int parent : {1, 6, 16, 19, 23, 27, 45, 48}) EXPECT_TRUE(expb_lines(parent).empty()) << parent;
    ASSERT_EQ(kern_dispatch_line("ereturn clear"), 0);
}

TEST_F(ExpbItemsTest, ReturnedResultsScalarsNotesAndCharacteristics)
{
    res_clear_r_force();
    ASSERT_EQ(res_set_r_scalar(2.5, "mean", RES_VISIBLE), 0);
    ASSERT_EQ(res_set_r_scalar(7, "secret", RES_HIDDEN), 0);
    const std::string t49(49, 'a'), t60(60, 'b');
    ASSERT_EQ(res_set_r_macro("t49", t49.c_str(), RES_VISIBLE), 0);
    ASSERT_EQ(res_set_r_macro("t60", t60.c_str(), RES_VISIBLE), 0);
    EXPECT_EQ(expb_lines(EXPB_RET_SCALARS), std::vector<std::string>{"mean"});  // the hidden one is left out
    // This result has no help text, yet the line break after the value stays.
    EXPECT_EQ(expb_describe(EXPB_RET_SCALARS, 0), "r(mean) = 2.5\r\n");
    // A value text of 49 characters, cut or not, is marked.
    int a = line_of(EXPB_RET_MACROS, "t49"), b = line_of(EXPB_RET_MACROS, "t60");
    EXPECT_EQ(expb_describe(EXPB_RET_MACROS, a), "r(t49) = " + t49 + "...\r\n");
    // The last 11 of the 60 characters are dropped. The limit here is 49, not the 241 used for
    // macros and characteristics.
    EXPECT_EQ(expb_describe(EXPB_RET_MACROS, b), "r(t60) = " + std::string(49, 'b') + "...\r\n");
    EXPECT_EQ(expb_describe(EXPB_RET_MATRICES, 0), "No returned result matrices in memory.");
    std::string selected;
    EXPECT_EQ(insert(EXPB_RET_MACROS, a, &selected), " `r(t49)' ");
    res_clear_r_force();

    ASSERT_EQ(res_scalar_set("expb_n", 1.5), 0);
    ASSERT_EQ(res_scalar_set_string("expb_s", "hi there"), 0);
    int n = line_of(EXPB_NUM_SCALARS, "expb_n"), s = line_of(EXPB_STR_SCALARS, "expb_s");
    ASSERT_GE(n, 0);
    ASSERT_GE(s, 0);
    EXPECT_EQ(line_of(EXPB_NUM_SCALARS, "expb_s"), -1);
    EXPECT_EQ(expb_describe(EXPB_NUM_SCALARS, n), "expb_n = 1.5");
    EXPECT_EQ(expb_describe(EXPB_STR_SCALARS, s), "expb_s = hi there");
    dlgw_set_text(edit, "");
    EXPECT_EQ(insert(EXPB_STR_SCALARS, s, &selected), " expb_s ");
    ASSERT_EQ(kern_dispatch_line("scalar drop expb_n expb_s"), 0);

    ASSERT_EQ(var_add("price", ST_DOUBLE), 0);
    ASSERT_EQ(char_set("_dta", "note0", "1"), 0);
    ASSERT_EQ(char_set("_dta", "note1", "first note"), 0);
    ASSERT_EQ(char_set("_dta", "note01", "not a note"), 0);
    ASSERT_EQ(char_set("price", "units", std::string(300, 'u').c_str()), 0);
    std::vector<std::string> notes = expb_lines(EXPB_NOTES);
    // Sorted so that the test does not rest on the order in which notes are listed.
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(notes, (std::vector<std::string>{"_dta[note0]", "_dta[note1]"}));
    // Notes count as characteristics too: note0, note1, note01 and price[units] make four. The
    // leading zero keeps note01 out of the notes.
    EXPECT_EQ(expb_lines(EXPB_CHARS).size(), 4u);
    // The indexes are looked up afresh, as positions in the sorted copy need not match the
    // category's.
    int note = line_of(EXPB_NOTES, "_dta[note1]"), units = line_of(EXPB_CHARS, "price[units]");
    EXPECT_EQ(expb_describe(EXPB_NOTES, note), "_dta[note1] = first note");
    EXPECT_EQ(expb_describe(EXPB_CHARS, units), "price[units] = " + std::string(241, 'u') + "...");
    dlgw_set_text(edit, "");
    EXPECT_EQ(insert(EXPB_NOTES, note, &selected), " `_dta[note1]' ");
}
