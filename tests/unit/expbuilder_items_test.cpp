// Expression builder items on the headless edit window: the lines of a
// category, the descriptions, the insertions with the argument they select,
// and the keypad.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/expbuilder_items.h"
#include "dialogs/window/dlg_window.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_store.h"

namespace {

// Windows and the dataset are global state, so they are reset both before and after each test. A
// test starts with no variables and with one empty edit window, on which the insertions and the
// keypad act.
class ExpbItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        // Works in the two steps the code under test offers: look up what the line inserts, then
        // apply it to the edit window. The text already there is kept, so a caller that wants the
        // insertion alone empties the window first. EXPECT is used because a gtest ASSERT cannot
        // stand in a function that returns a value.
        expb_insertion ins;
        EXPECT_TRUE(expb_insertion_for(category, index, &ins));
        expb_insert(edit, ins);
        *selected = selection();
        return dlgw_text(edit);
    }
    std::string selection()
    {
        dlgw_window* w = dlgw_get(edit);
        // The selection may run backwards, with its start after its end, so the two are put in
        // order before the length is taken. Equal ends give an empty string.
        int a = std::min(w->sel_start, w->sel_end), b = std::max(w->sel_start, w->sel_end);
        return std::string(dlgw_text(edit)).substr((size_t)a, (size_t)(b - a));
    }
    // Finds a line by its exact text and returns the first match, or -1 when there is none.
    // Callers check for -1 before they use the index.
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
    ASSERT_EQ(lines.size(), 39u);
    EXPECT_EQ(lines.front(), "abs()");
    EXPECT_EQ(lines.back(), "trigamma()");
    // A description is the insert text, a colon, two blanks and the help text.
    EXPECT_EQ(expb_describe(7, 0), "abs(x):  the absolute value of x");
}

TEST_F(ExpbItemsTest, InsertionsSelectTheFirstArgument)
{
    // Function arguments, operators and templates are set off by a blank on each side. In a
    // template with a colon the selection runs from just after the colon to the brace, so it
    // includes the blank: " varlist". An operator has no argument and selects nothing.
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
        dlgw_set_text(edit, "");
        int index = line_of(k.category, k.label);
        ASSERT_GE(index, 0);
        std::string selected;
        EXPECT_EQ(insert(k.category, index, &selected), k.text);
        EXPECT_EQ(selected, k.selected);
    }
    // The insertion replaces what was selected.
    dlgw_set_text(edit, "1 + old");
    // Characters 4 to 7 are "old". Taking them out leaves "1 + ", and the insertion brings its own
    // leading blank, hence the two blanks in the expected text.
    dlgw_set_selection(edit, 4, 7);
    std::string selected;
    EXPECT_EQ(insert(7, 0, &selected), "1 +  abs(x) ");
}

TEST_F(ExpbItemsTest, SettingsInsertAMacroQuotedReferenceAndShowTheirValue)
{
    int category = -1, index = -1;
    // The category that holds pwd is searched for, not assumed. The loop ends at the first hit;
    // with no hit index stays -1 and the assertion below stops the test.
    for (int c = EXPB_SETTING_FIRST; c <= EXPB_SETTING_LAST && index < 0; ++c)
        if ((index = line_of(c, "pwd")) >= 0) category = c;
    ASSERT_GE(index, 0);
    std::string selected;
    EXPECT_EQ(insert(category, index, &selected), " `c(pwd)' ");
    std::string d = expb_describe(category, index);
    // rfind with position 0 tests for a prefix. The directory differs from machine to machine, so
    // only the leading slash of its absolute path is compared.
    EXPECT_EQ(d.rfind("c(pwd) = /", 0), 0u) << d;
    EXPECT_NE(d.find("\r\nthe working directory"), std::string::npos) << d;
}

TEST_F(ExpbItemsTest, VariablesWithAndWithoutADataset)
{
    EXPECT_EQ(expb_lines(EXPB_VARIABLES), std::vector<std::string>{"<None>"});
    EXPECT_EQ(expb_describe(EXPB_VARIABLES, 0), "No variables in memory.");
    expb_insertion ins;
    // "<None>" is a placeholder line: it can be described but gives no insertion.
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
    // The keypad adds no blanks around an operator, whereas the "+" line of the operator list
    // inserts " + ".
    expb_pad_press(edit, "*");
    expb_pad_press(edit, "( )");
    EXPECT_STREQ(dlgw_text(edit), "x*( )");
    EXPECT_EQ(selection(), " ");
    // Typing replaces the blank.
    dlgw_type_key(edit, 'y', 0, 'y');
    EXPECT_STREQ(dlgw_text(edit), "x*(y)");
    // "x*(y)" has five characters, so 5 to 5 is an empty selection at the end and the next key
    // replaces nothing.
    dlgw_set_selection(edit, 5, 5);
    // The doubled ampersand, as button captions write it, puts in a single one.
    expb_pad_press(edit, "&&");
    EXPECT_STREQ(dlgw_text(edit), "x*(y)&");
}

TEST_F(ExpbItemsTest, MacrosAndMatricesListDescribeAndInsert)
{
    ASSERT_EQ(macro_set("expb_g", "hello"), 0);
    // A local macro is stored with a leading underscore. The list of locals shows it without the
    // underscore, and the list of globals leaves it out.
    ASSERT_EQ(macro_set("_expb_l", std::string(300, 'z').c_str()), 0);
    int g = line_of(EXPB_GLOBALS, "expb_g"), l = line_of(EXPB_LOCALS, "expb_l");
    ASSERT_GE(g, 0);
    ASSERT_GE(l, 0);
    EXPECT_EQ(line_of(EXPB_GLOBALS, "_expb_l"), -1);
    EXPECT_EQ(expb_describe(EXPB_GLOBALS, g), "expb_g = hello");
    // A long text is cut at 241 characters and marked.
    EXPECT_EQ(expb_describe(EXPB_LOCALS, l), "expb_l = " + std::string(241, 'z') + "...");
    std::string selected;
    // Macro references go in without blanks around them, unlike variables and matrices.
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
    // The kind is put back before the assertion, so a failed store does not leave the global
    // changed for later tests.
    mat_cur_kind = kind;
    ASSERT_TRUE(stored);
    int m = line_of(EXPB_MATRICES, "expb_m");
    ASSERT_GE(m, 0);
    EXPECT_EQ(expb_describe(EXPB_MATRICES, m), "expb_m:  A matrix in memory.");
    dlgw_set_text(edit, "");
    EXPECT_EQ(insert(EXPB_MATRICES, m, &selected), " expb_m ");
    // The matrix is dropped under the same kind it was stored with, and the old kind is restored
    // afterwards.
    mat_cur_kind = NK_MATRIX;
    mat_drop("expb_m");
    mat_cur_kind = kind;
}
