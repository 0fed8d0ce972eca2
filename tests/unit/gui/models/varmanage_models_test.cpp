// The Variables Manager's toolkit-free parts: the list read per cell from
// the variable tables (filter, sort, counts, the list commands' texts), the
// notes dialog's reading and command lines, and the value-label dialogs'
// checks, value texts and command lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/varmanager/notes_cmds.h"
#include "gui/models/varmanager/varmanage_list.h"
#include "gui/models/varmanager/ve_prefs.h"
#include "gui/models/varmanager/vlabel_cmds.h"
#include "kernel/base/convert.h"
#include "kernel/data/vlab.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Five variables in a fixed dataset order, on which the expected texts of the tests rest. A plain
// number given to add_var is a string width, so make is a str18 and rep78 a str2 here. rep78 is
// the one variable without a label.
class VarmanageList : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        add_var("make", 18);
        add_var("price", ST_INT);
        add_var("mpg", ST_INT);
        add_var("rep78", 2);
        add_var("weight", ST_LONG);
        add_obs(1);
        ASSERT_EQ(run_line("_label variable make \"Make and Model\""), 0);
        ASSERT_EQ(run_line("_label variable price \"Price in USD\""), 0);
        ASSERT_EQ(run_line("_label variable mpg \"Mileage (mpg)\""), 0);
        ASSERT_EQ(run_line("_label variable weight \"Weight (lbs.)\""), 0);
        // The set of rows is taken in a refresh, so this has to follow the variables; a test that
        // adds or drops variables refreshes again.
        vml_refresh(&l);
    }
    // Joins the shown names in row order, so one comparison checks both the filter and the sort.
    // It suits ungrouped lists only, since a group row would add an empty name.
    std::string names() const
    {
        std::string s;
        for (int r = 0; r < vml_row_count(&l); r++) s += (r ? " " : "") + vml_cell(&l, r, VML_COL_NAME);
        return s;
    }
    vml_list l;
};

TEST_F(VarmanageList, CellsAreReadFromTheTablesEachTime)
{
    ASSERT_EQ(vml_row_count(&l), 5);
    EXPECT_EQ(vml_cell(&l, 0, VML_COL_ORDER), "1");
    EXPECT_EQ(vml_cell(&l, 0, VML_COL_NAME), "make");
    EXPECT_EQ(vml_cell(&l, 0, VML_COL_LABEL), "Make and Model");
    EXPECT_EQ(vml_cell(&l, 0, VML_COL_TYPE), "str18");
    EXPECT_EQ(vml_cell(&l, 1, VML_COL_TYPE), "int");
    // The mark cell is empty for a variable; it carries the title of a group row once the list is
    // grouped.
    EXPECT_EQ(vml_cell(&l, 0, VML_COL_MARK), "");
    // A label changed by a command shows without a refresh: nothing is copied.
    ASSERT_EQ(run_line("_label variable price \"Cost\""), 0);
    EXPECT_EQ(vml_cell(&l, 1, VML_COL_LABEL), "Cost");
    ASSERT_EQ(run_line("format price %9.2f"), 0);
    EXPECT_EQ(vml_cell(&l, 1, VML_COL_FORMAT), "%9.2f");
    // The rows run from 0 to 4; a row past the end gives an empty text.
    EXPECT_EQ(vml_cell(&l, 9, VML_COL_NAME), "");
}

TEST_F(VarmanageList, NotesCellCountsOnlyNonEmptyNotes)
{
    // note0 holds the highest note number, not a note. With 3 there and no note texts yet, the
    // count is 0 and the cell stays empty.
    ASSERT_EQ(run_line("char define price[note0] 3"), 0);
    EXPECT_EQ(vml_cell(&l, 1, VML_COL_NOTES), "");
    EXPECT_EQ(vml_notes_count("price"), 0);
    // Of the numbers 1 to 3 only note2 has a text, so the count is 1 and not 3.
    ASSERT_EQ(run_line("char define price[note2] a note"), 0);
    EXPECT_EQ(vml_cell(&l, 1, VML_COL_NOTES), "Yes");
    EXPECT_EQ(vml_notes_count("price"), 1);
    // A note past note0 is not counted.
    ASSERT_EQ(run_line("char define mpg[note0] 1"), 0);
    ASSERT_EQ(run_line("char define mpg[note2] beyond"), 0);
    EXPECT_EQ(vml_notes_count("mpg"), 0);
}

TEST_F(VarmanageList, SortsTypesByWidthAndTextsByBytes)
{
    add_var("s10", 10);
    add_var("s2", 2);
    vml_refresh(&l);
    // Types come out as int, int, long, str2, str2, str10, str18. Equal types stay in dataset
    // order: price before mpg, and rep78 before s2.
    vml_sort(&l, VML_COL_TYPE, true);
    // str2 before str10 before str18; the numeric types as texts.
    EXPECT_EQ(names(), "price mpg weight rep78 s2 s10 make");
    // Descending order is not the ascending one read backwards: equal types still keep their
    // dataset order, so rep78 stays before s2 and price before mpg.
    vml_sort(&l, VML_COL_TYPE, false);
    EXPECT_EQ(names(), "make s10 rep78 s2 weight price mpg");
    // rep78, s10 and s2 have no label. The first 11 characters of the joined names are enough to
    // see these three in front.
    vml_sort(&l, VML_COL_LABEL, true);
    EXPECT_EQ(names().substr(0, 11), "rep78 s10 s");  // empty labels first, in dataset order
    vml_clear_sort(&l);
    EXPECT_EQ(names(), "make price mpg rep78 weight s10 s2");
    // The width decides between two string types: by bytes "str10" would come before "str2", as
    // '1' sorts before '2'. strL ranks above the widest fixed width, and a pair with a numeric
    // type compares as text. The result is exactly -1, 0 or 1.
    const struct { const char *a, *b; int want; } cases[] = {
        {"str2", "str10", -1}, {"str10", "str2", 1}, {"str5", "str5", 0},
        {"strL", "str244", 1}, {"byte", "int", -1}, {"str3", "byte", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(vml_compare_types(c.a, c.b), c.want) << c.a << " " << c.b;
}

TEST_F(VarmanageList, FilterNeedsEveryWordInAnyCaseInVisibleColumns)
{
    // Both words are found in the label "Price in USD", whatever their case.
    vml_set_filter(&l, "PRICE usd");
    EXPECT_EQ(names(), "price");
    // Words may come from different columns.
    vml_set_filter(&l, "int\tmileage");
    EXPECT_EQ(names(), "mpg");
    vml_set_filter(&l, "int nothing");
    EXPECT_EQ(names(), "");
    // The hidden "Order" column is not searched, "Type" is.
    vml_set_filter(&l, "str2");
    EXPECT_EQ(names(), "rep78");
    // With the type column hidden, "str" finds nothing, although make and rep78 are still string
    // variables.
    l.visible[VML_COL_TYPE] = false;
    vml_set_filter(&l, "str");
    EXPECT_EQ(names(), "");
    // A filter of blanks has no words to fail, so all five variables pass.
    vml_set_filter(&l, "  ");
    EXPECT_EQ(vml_row_count(&l), 5);
    // The filter survives a refresh after variables are dropped.
    vml_set_filter(&l, "m");
    ASSERT_EQ(run_line("drop make"), 0);
    vml_refresh(&l);
    EXPECT_EQ(names(), "mpg");
    EXPECT_EQ(vml_cell(&l, 0, VML_COL_ORDER), "2");  // its place among all the variables
}

// Grouped by a column, each group's row comes before its variables: groups
// in the column's order (all string types as "str"), variables in the sort
// order within their group; group rows show no variable and the filter
// leaves out groups it empties.
TEST_F(VarmanageList, GroupsByAColumnBehindTheirGroupRows)
{
    // Gives a third string width, so the test can see 18, 2 and 10 share the one group "str".
    add_var("s10", 10);
    vml_refresh(&l);
    vml_group_by(&l, VML_COL_TYPE);
    std::vector<std::string> shown;
    // Group rows are written in brackets with their mark text and variables with their name, so
    // the expected list shows which kind each row is.
    for (int r = 0; r < vml_row_count(&l); r++)
        shown.push_back(vml_is_group_row(&l, r) ? "[" + vml_cell(&l, r, VML_COL_MARK) + "]"
                                                : vml_cell(&l, r, VML_COL_NAME));
    EXPECT_EQ(shown, (std::vector<std::string>{"[Type: int]", "price", "mpg", "[Type: long]", "weight",
                                               "[Type: str]", "make", "rep78", "s10"}));
    EXPECT_TRUE(vml_is_group_row(&l, 0));
    EXPECT_EQ(vml_cell(&l, 0, VML_COL_NAME), "");
    // Row numbers count the group rows too: three groups and three numeric variables take rows 0
    // to 5, which puts make at row 6.
    EXPECT_EQ(vml_cell(&l, 6, VML_COL_NAME), "make");
    // sorted by name within the groups
    vml_sort(&l, VML_COL_NAME, true);
    EXPECT_EQ(vml_cell(&l, 1, VML_COL_NAME), "mpg");
    EXPECT_EQ(vml_cell(&l, 6, VML_COL_NAME), "make");
    EXPECT_EQ(vml_cell(&l, 8, VML_COL_NAME), "s10");
    // the filter keeps only the groups it leaves variables in
    vml_set_filter(&l, "mileage");
    // One variable plus the row of its group; the long and str groups have nothing left and
    // vanish.
    EXPECT_EQ(vml_row_count(&l), 2);
    EXPECT_EQ(vml_cell(&l, 0, VML_COL_MARK), "Type: int");
    EXPECT_EQ(vml_cell(&l, 1, VML_COL_NAME), "mpg");
    // no grouping: the plain list again; "#" is no column to group by
    vml_set_filter(&l, "");
    // Asking for a column that cannot group clears the grouping, shown by -1, and the six rows are
    // the five fixture variables and s10.
    vml_group_by(&l, VML_COL_MARK);
    EXPECT_EQ(l.group_col, -1);
    EXPECT_EQ(vml_row_count(&l), 6);
    EXPECT_FALSE(vml_is_group_row(&l, 0));
    // only the columns after "Variable" may be taken off
    for (int c = 0; c < VML_COLUMNS; c++) EXPECT_EQ(vml_column_removable(c), c > VML_COL_NAME) << c;
}

TEST_F(VarmanageList, SampleMarkerIsNeitherShownNorCounted)
{
    EXPECT_EQ(vml_vars_in_memory(), 5);
    // The flag is raised for this one add, because "(e)" with its parentheses is not an ordinary
    // variable name, and lowered again so that later adds are not affected.
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = 0;
    vml_refresh(&l);
    // The store now holds six variables, but the rows and the count in memory both leave the
    // marker out.
    EXPECT_EQ(vml_row_count(&l), 5);
    EXPECT_EQ(vml_vars_in_memory(), 5);
    EXPECT_EQ(vml_vars_text(vml_vars_in_memory()), "Vars: 5");
    // The count is written with a comma between the thousands.
    EXPECT_EQ(vml_vars_text(32000), "Vars: 32,000");
    EXPECT_EQ(vml_filter_delay_ms(), 0);
}

TEST(VarmanageListTexts, KeepDropCopySend)
{
    const std::vector<std::string> one = {"price"}, three = {"make", "price", "mpg"};
    EXPECT_EQ(vml_keep_drop_command(one, 1), "keep price");
    // Several names leave a blank after the last one, while a single name does not. Both forms are
    // part of the expected text.
    EXPECT_EQ(vml_keep_drop_command(three, 1), "keep make price mpg ");
    EXPECT_EQ(vml_keep_drop_command(three, 0), "drop make price mpg ");
    // A single variable is named in the question and several are only counted. Keeping also warns
    // about the variables that are not listed, which dropping does not need.
    EXPECT_EQ(vml_keep_drop_question(one, 1),
              "Are you sure you want to keep only variable 'price'?\n\nAll other variables will be dropped.");
    EXPECT_EQ(vml_keep_drop_question(three, 0), "Are you sure you want to drop these 3 variables?");
    // The copied list has no blank at either end, while the sent list starts with one.
    EXPECT_EQ(vml_copy_varlist(three), "make price mpg");
    EXPECT_EQ(vml_send_varlist(three), " make price mpg");
    EXPECT_EQ(vml_copy_varlist({}), "");
}

// One float variable and one observation, with no notes, so each test defines the notes it needs.
class VarmanageNotes : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        add_var("x", ST_FLOAT);
        add_obs(1);
    }
};

TEST_F(VarmanageNotes, ReadsNotesWithGaps)
{
    vmn_notes n;
    vmn_read("x", &n);
    EXPECT_TRUE(n.rows.empty());
    EXPECT_FALSE(n.gaps);
    // note0 promises three notes but only 1 and 3 have a text. The reading skips number 2, keeps
    // the real numbers on the rows and reports the gap.
    ASSERT_EQ(run_line("char define x[note0] 3"), 0);
    ASSERT_EQ(run_line("char define x[note1] first"), 0);
    ASSERT_EQ(run_line("char define x[note3] third"), 0);
    vmn_read("x", &n);
    ASSERT_EQ(n.rows.size(), 2u);
    EXPECT_EQ(n.rows[0].number, 1);
    EXPECT_EQ(n.rows[1].number, 3);
    EXPECT_EQ(n.rows[1].text, "third");
    EXPECT_TRUE(n.gaps);
    // Blanks around an owner are dropped, and an empty owner stands for the dataset itself, whose
    // notes belong to _dta.
    EXPECT_EQ(vmn_owner("  x "), "x");
    EXPECT_EQ(vmn_owner(""), "_dta");
    EXPECT_EQ(vmn_title("_dta"), "Notes for Data");
    EXPECT_EQ(vmn_title("x"), "Notes for x");
}

TEST(VarmanageNotesTexts, CommandLines)
{
    EXPECT_EQ(vmn_cmd_add("x", "plain text"), "notes x: plain text");
    EXPECT_EQ(vmn_cmd_replace("_dta", 2, "new"), "notes replace _dta in 2: new");
    // Equal ends are written as one number, different ends as a range: 2 and 2 give "in 2", 2 and
    // 3 give "in 2/3".
    EXPECT_EQ(vmn_cmd_drop("x", 2, 2), "notes drop x in 2");
    EXPECT_EQ(vmn_cmd_drop("x", 2, 3), "notes drop x in 2/3");
    EXPECT_EQ(vmn_cmd_renumber("x"), "notes renumber x");
    // Texts the interpreter would change, or whose line break would end
    // the line, are carried as typed.
    const struct { const char *typed, *arg; } cases[] = {
        {"cost $5", "`\"cost \\$5\"'"},
        {"see `a'", "`\"see \\`a'\"'"},
        {"said \"no\"", "`\"said \"no\"\"'"},
        {"two\nlines", "two lines"},
        {"two\r\nlines $x", "`\"two  lines \\$x\"'"},
    };
    for (const auto& c : cases) EXPECT_EQ(vmn_text_arg(c.typed), c.arg) << c.typed;
    // A double quote directly followed by an apostrophe closes a compound quote, so such a text
    // cannot be carried. Both characters may occur apart, as in the next text.
    EXPECT_FALSE(vmn_text_ok("a \"quote\"' b"));
    EXPECT_TRUE(vmn_text_ok("it's \"fine\""));
    // The arguments are the first and last note: 3 to 3 is one note and is named by its number, 2
    // to 3 is two notes and is given as a count.
    EXPECT_EQ(vmn_drop_question(3, 3), "You are about to remove note 3. Do you wish to proceed?");
    EXPECT_EQ(vmn_drop_question(2, 3), "You are about to remove 2 notes. Do you wish to proceed?");
    // Delete: only an unbroken run of notes.
    EXPECT_FALSE(vmn_delete_enabled(2, 1, 3));
    EXPECT_TRUE(vmn_delete_enabled(2, 2, 3));
    EXPECT_TRUE(vmn_delete_enabled(1, 4, 4));
    // Submit: a non-blank text that differs from the shown note.
    EXPECT_FALSE(vmn_submit_enabled("  same  ", "same"));
    EXPECT_FALSE(vmn_submit_enabled("   ", ""));
    EXPECT_TRUE(vmn_submit_enabled("other", "same"));
}

// Offers a variable and an observation but no value labels; the tests define their own.
class VarmanageLabels : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        add_var("x", ST_FLOAT);
        add_obs(1);
    }
};

TEST_F(VarmanageLabels, ReadsLabelsAndShowsValues)
{
    ASSERT_EQ(run_line("_label define yes 1 \"one\" 2 \"two\" .a \"not asked\""), 0);
    ASSERT_EQ(run_line("_label define big -5 \"minus\" 123456789 \"large\""), 0);
    std::vector<vmv_label> all;
    vmv_read_all(&all);
    ASSERT_EQ(all.size(), 2u);
    vmv_label yes;
    ASSERT_TRUE(vmv_read("yes", &yes));
    ASSERT_EQ(yes.entries.size(), 3u);
    // A row joins value and text with " -- ", and vmv_row_value gets the value back from such a
    // row.
    EXPECT_EQ(vmv_row_text(yes.entries[0]), "1 -- one");
    EXPECT_EQ(vmv_row_text(yes.entries[2]), ".a -- not asked");
    EXPECT_EQ(vmv_row_value(".a -- not asked"), ".a");
    vmv_label big;
    ASSERT_TRUE(vmv_read("big", &big));
    EXPECT_EQ(big.entries[0].value, "-5");
    // The shown value has four significant digits, so 123456789 is rounded to 1.235e+08, while -5
    // fits as it is.
    EXPECT_EQ(big.entries[1].value, "1.235e+08");
    // Missing values are coded upwards from the plain dot: adding 1 to 26 gives .a to .z.
    EXPECT_EQ(vmv_value_text(VLAB_CODE_DOT), ".");
    EXPECT_EQ(vmv_value_text(VLAB_CODE_DOT + 26), ".z");
    EXPECT_TRUE(vmv_value_exists("yes", "2"));
    // The value is looked up without the blanks around it. A label that does not exist holds no
    // values, so the lookup below answers false.
    EXPECT_TRUE(vmv_value_exists("yes", " .a "));
    EXPECT_FALSE(vmv_value_exists("yes", "3"));
    EXPECT_FALSE(vmv_value_exists("nolabel", "1"));
    EXPECT_TRUE(vmv_label_exists("big"));
    EXPECT_FALSE(vmv_read("nolabel", &big));
}

TEST(VarmanageLabelTexts, ValueChecks)
{
    // Signs, fractions, exponents and outer blanks are accepted. A missing value needs a dot and
    // exactly one lower-case letter, so the plain dot is refused. The last two texts mark the
    // length limit: 31 characters pass and 32 do not.
    const struct { const char* text; bool ok; } cases[] = {
        {"3", true},     {"-12", true}, {" 7 ", true},  {".b", true},   {"1.5", true},
        {"1e3", true},   {".", false},  {"abc", false}, {".B", false},  {".ab", false},
        {"", false},     {"3x", false}, {"1234567890123456789012345678901", true},
        {"12345678901234567890123456789012", false},
    };
    for (const auto& c : cases) EXPECT_EQ(vmv_value_valid(c.text), c.ok) << "'" << c.text << "'";
    // Values compare as numbers; as texts "10" would come before "2".
    EXPECT_LT(vmv_compare_values("2", "10"), 0);
    EXPECT_LT(vmv_compare_values("-3", "2"), 0);
    // A missing value comes after the numbers, but two missing values compare as equal, so this
    // function gives no order between .a and .b.
    EXPECT_GT(vmv_compare_values(".a", "100"), 0);
    EXPECT_EQ(vmv_compare_values(".a", ".b"), 0);
    EXPECT_TRUE(vmv_name_valid("yesno"));
    EXPECT_FALSE(vmv_name_valid("yes no"));
    EXPECT_FALSE(vmv_name_valid("1st"));
    EXPECT_FALSE(vmv_name_valid("a.b"));
}

TEST(VarmanageLabelTexts, CommandLines)
{
    // Texts with a double quote, dollar sign or left quote go in compound quotes and others in
    // plain ones, as for notes; a plain text is quoted here too.
    EXPECT_EQ(vmv_cmd_add("yn", "3", "He said \"no\""), "label define yn 3 `\"He said \"no\"\"', add");
    EXPECT_EQ(vmv_cmd_modify("yn", " 1 ", "yes"), "label define yn 1 \"yes\", modify");
    EXPECT_EQ(vmv_cmd_add("yn", "2", "costs $5"), "label define yn 2 `\"costs \\$5\"', add");
    // A value is taken out by modifying its text to an empty one; the other values of the label
    // stay.
    EXPECT_EQ(vmv_cmd_remove_value("yn", ".a"), "label define yn .a \"\", modify");
    EXPECT_EQ(vmv_cmd_drop("yn"), "label drop yn");
    const std::vector<vmv_entry> pairs = {{"1", "yes"}, {"2", "a\nb"}};
    EXPECT_EQ(vmv_cmd_define("yn", pairs, false), "label define yn 1 \"yes\" 2 \"a b\"");
    EXPECT_EQ(vmv_cmd_define("yn", pairs, true), "label define yn 1 \"yes\" 2 \"a b\", replace");
    // Without pairs there is nothing to define, so the result is an empty line even when
    // replacing.
    EXPECT_EQ(vmv_cmd_define("yn", {}, true), "");
    EXPECT_FALSE(vmv_text_ok("x\"' y"));
}

TEST(VarmanagePrefs, DefaultRectangleBySize)
{
    // Either side above its limit is enough for the large rectangle: 1024 by 600 has only the
    // width and 800 by 720 only the height. At exactly 800 by 600 the small one is used.
    const struct { int w, h; gui_rect r; } cases[] = {
        {1024, 600, {100, 100, 1000, 575}}, {800, 720, {100, 100, 1000, 575}}, {800, 600, {0, 0, 675, 400}},
    };
    for (const auto& c : cases) {
        const gui_rect r = gui_ve_default_rect(c.w, c.h);
        EXPECT_EQ(r.left, c.r.left);
        EXPECT_EQ(r.right, c.r.right);
        EXPECT_EQ(r.bottom, c.r.bottom);
    }
    EXPECT_EQ(gui_ve_pref_manager()->GetSection(), "VariableManager");
    // Two calls must give the same manager, as both compare by pointer.
    EXPECT_EQ(gui_ve_pref_manager(), gui_ve_pref_manager());
}

}  // namespace
