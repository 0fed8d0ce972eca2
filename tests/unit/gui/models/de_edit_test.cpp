// Typing into Data Editor cells: the command lines a typed text becomes,
// the refusals with their messages, the names of empty columns, and the
// lines run by the interpreter storing the text as typed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/models/dataeditor/de_edit.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class DeEdit : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // K = 5, N = 4: x numbers, s text, d daily dates, m all missing, c clock.
        add_var("x", ST_FLOAT);
        add_var("s", 10);
        add_var("d", ST_FLOAT);
        add_var("m", ST_DOUBLE);
        add_var("c", ST_DOUBLE);
        add_obs(4);
        put(1, {1, 2, 3, 4});
        put(3, {18000, 18001, 18002, 18003});
        for (int i = 1; i <= 4; i++) ds_put_num(ds_missing_code(i == 2 ? 1 : 0), i, ds_current, 4);
        std::strcpy(ds_current->formats[2], "%td");
        std::strcpy(ds_current->formats[4], "%tc");
    }
    static de_edit_target at(int var, int64_t obs, const char* cell = "", const char* mask = "")
    {
        de_edit_target t;
        t.var = var;
        t.empty_index = 0;
        t.obs = obs;
        t.editable = 1;
        t.cell_text = cell;
        t.mask = mask;
        return t;
    }
    // Runs a line as a typed line runs, its macros expanded first.
    static int typed_line(const std::string& line)
    {
        int rc = -1;
        if (!kern_run_command_now(line.c_str(), &rc, 0)) return -2;
        return rc;
    }
    static de_edit_target empty_col(int index, int64_t obs)
    {
        de_edit_target t = at(0, obs);
        t.empty_index = index;
        return t;
    }
    // The lines joined by " | ", or "!" and the message of a refusal, or
    // "(nothing)".
    static std::string commit(const de_edit_target& t, const char* text)
    {
        std::vector<std::string> lines;
        std::string message;
        const int answer = de_edit_commit_lines(t, text, &lines, &message);
        if (answer == DE_EDIT_REFUSED) {
            EXPECT_TRUE(lines.empty());
            return "!" + message;
        }
        if (answer == DE_EDIT_NOTHING) {
            EXPECT_TRUE(lines.empty());
            return "(nothing)";
        }
        std::string s;
        for (const std::string& l : lines) s += (s.empty() ? "" : " | ") + l;
        return s;
    }
};

TEST_F(DeEdit, TypedTextsBecomeTheseLines)
{
    struct row {
        de_edit_target target;
        const char* typed;
        const char* expected;
    };
    const row rows[] = {
        // numeric cells
        {at(1, 3, "3"), "5", "replace x = 5 in 3"},
        {at(1, 3, "3"), "3", "(nothing)"},
        {at(1, 3, "3"), "  -2.5e3 ", "replace x = -2.5e3 in 3"},
        {at(1, 3, "3"), "", "replace x = . in 3"},
        {at(1, 3, "3"), ".a", "replace x = .a in 3"},
        {at(1, 5, ""), "7", "set obs 5 | replace x = 7 in 5"},
        {at(1, 3, "3"), "abc", "!Type mismatch. x is a numeric variable."},
        // string cells: plain, compound quotes, '$' and '`' kept as typed
        {at(2, 3, ""), "plain", "replace s = \"plain\" in 3"},
        {at(2, 3, ""), "a \"b\" c", "replace s = `\"a \"b\" c\"' in 3"},
        {at(2, 3, ""), "$5", "replace s = `\"\\$5\"' in 3"},
        {at(2, 3, ""), "a`b'", "replace s = `\"a\\`b'\"' in 3"},
        {at(2, 3, ""), "say \"hi\"'", "!A text cannot hold a double quote directly followed by an apostrophe."},
        {at(2, 5, ""), "new", "set obs 5 | replace s = \"new\" in 5"},
        // a word into a variable of missing values only
        {at(4, 3, "."), "ab\"c", "tostring m, replace | replace m = \"\" if m == \".\" | replace m = \"abc\" in 3"},
        {at(4, 5, ""), "w", "tostring m, replace | replace m = \"\" if m == \".\" | set obs 5 | replace m = \"w\" in 5"},
        // dates and times read with the input mask (without one as numbers, below)
        {at(3, 3, "13apr2009"), "1 Jan 2012", "replace d = date(\"1 Jan 2012\",\"DMY\") in 3"},
        {at(3, 3, "13apr2009"), "5", "replace d = date(\"5\",\"DMY\") in 3"},
        {at(5, 1, "."), "1 Jan 2012 10:00:00", "replace c = clock(\"1 Jan 2012 10:00:00\",\"DMYhms\") in 1"},
        // empty columns right of the five variables
        {empty_col(3, 3), "5", "generate var6 = . | generate var7 = . | generate var8 = 5 in 3"},
        {empty_col(1, 5), "hello", "set obs 5 | generate str var6 = \"hello\" in 5"},
        {empty_col(1, 2), "$x", "generate str var6 = `\"\\$x\"' in 2"},
        {empty_col(1, 2), "", "(nothing)"},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        de_edit_target t = rows[i].target;
        if (t.var == 3) t.mask = "DMY";
        if (t.var == 5) t.mask = "DMYhms";
        EXPECT_EQ(commit(t, rows[i].typed), rows[i].expected) << "row " << i << ": " << rows[i].typed;
    }
    EXPECT_EQ(commit(at(3, 3, "", ""), "5"), "replace d = 5 in 3");
    EXPECT_EQ(commit(at(3, 3, "", ""), "1 Jan 2012"), "!Type mismatch. d is a numeric variable.");
}

TEST_F(DeEdit, BrowseModeQueuesNothing)
{
    de_edit_target t = at(1, 3, "3");
    t.editable = 0;
    EXPECT_EQ(commit(t, "5"), "(nothing)");
    t = empty_col(1, 1);
    t.editable = 0;
    EXPECT_EQ(commit(t, "5"), "(nothing)");
}

TEST_F(DeEdit, ClassifiesNumbersMissingCodesAndWords)
{
    struct row {
        const char* text;
        bool number;
        const char* out;
    };
    const row rows[] = {
        {"12", true, "12"},     {"  1.5  ", true, "1.5"}, {"", true, ""},
        {"   ", true, ""},      {".", true, "."},         {".z", true, ".z"},
        {"1e-3", true, "1e-3"}, {"12a", false, "12a"},    {"\"q\" x", false, "q x"},
    };
    for (const row& r : rows) {
        std::string out;
        EXPECT_EQ(de_edit_classify(r.text, &out), r.number) << r.text;
        EXPECT_EQ(out, r.out) << r.text;
    }
    std::string out;
    de_edit_classify(std::string(300, '7').c_str(), &out);
    EXPECT_EQ(out.size(), (size_t)DE_EDIT_TEXT_MAX);
}

TEST_F(DeEdit, EmptyColumnNamesSkipNamesThatIdentifyVariables)
{
    EXPECT_EQ(de_edit_empty_col_names(3), (std::vector<std::string>{"var6", "var7", "var8"}));
    // var7 exists, and var80 makes "var8" an abbreviation of a variable.
    add_var("var7", ST_BYTE);
    add_var("var80", ST_BYTE);
    EXPECT_EQ(de_edit_empty_col_names(3), (std::vector<std::string>{"var9", "var10", "var11"}));
}

TEST_F(DeEdit, DataCheckLooksAtEveryObservation)
{
    EXPECT_FALSE(de_edit_var_has_data(4));
    add_obs(10000);
    EXPECT_FALSE(de_edit_var_has_data(4));
    ds_put_num(7, 9000, ds_current, 4);
    EXPECT_TRUE(de_edit_var_has_data(4));
    EXPECT_EQ(commit(at(4, 3, "."), "word"), "!Type mismatch. m is a numeric variable.");
}

TEST_F(DeEdit, QueuedLinesStoreTheTextAsTyped)
{
    const char* texts[] = {"$5", "a`b'c", "say \"hi\"", "${HOME}", "100%"};
    for (const char* typed : texts) {
        std::vector<std::string> lines;
        std::string message;
        ASSERT_EQ(de_edit_commit_lines(at(2, 2, ""), typed, &lines, &message), DE_EDIT_QUEUE) << typed;
        for (const std::string& l : lines) ASSERT_EQ(typed_line(l), 0) << l;
        char buf[300];
        EXPECT_STREQ(ds_get_str(2, ds_current, buf, 2), typed);
    }
    std::vector<std::string> lines;
    std::string message;
    ASSERT_EQ(de_edit_commit_lines(empty_col(2, 5), "4", &lines, &message), DE_EDIT_QUEUE);
    for (const std::string& l : lines) ASSERT_EQ(typed_line(l), 0) << l;
    EXPECT_EQ(ds_nobs(), 5);
    EXPECT_EQ(ds_get_num(5, ds_current, 7), 4);
    EXPECT_TRUE(is_missing(ds_get_num(1, ds_current, 7)));
    EXPECT_STREQ(ds_current->names[5], "var6");
}

}  // namespace
