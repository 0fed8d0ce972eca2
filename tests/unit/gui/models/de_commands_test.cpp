// The Data Editor's commands: the location box's forms, the input-mask
// lists, dropped files, keep and drop of a selection with their questions,
// and the arguments and enable tests of the replace and sort dialogs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/models/dataeditor/de_commands.h"
#include "kernel/base/frontend/ring.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// The dataset is x, xlong, abc, ab in columns 1 to 4, with ten observations. The selection
// builders build on one another: block_sel starts from var_sel, which starts from obs_sel, so a
// field changed in obs_sel reaches all three. They fill a de_selection by hand, with no grid
// behind it.
class DeCommands : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // The order of these four matters to the lookup tests: x stands before the longer xlong,
        // while abc stands before the shorter ab, so an exact match has to win from either side.
        add_var("x", ST_FLOAT);
        add_var("xlong", ST_FLOAT);
        add_var("abc", ST_FLOAT);
        add_var("ab", ST_FLOAT);
        add_obs(10);
        // g_de_toolbar is global and outlives a test, hence a reset here and another in TearDown.
        de_toolbar_reset();
    }
    void TearDown() override
    {
        de_toolbar_reset();
        SyntaxTest::TearDown();
    }
    // An edit-mode selection of whole observations.
    static de_selection obs_sel(const char* range, int64_t count, const char* filter_if = "")
    {
        // Fields not set below keep their value-initialised state. whole_sheet is one of them, and
        // a test that needs it sets it itself.
        de_selection s{};
        s.editable = 1;
        s.nvars = 4;
        // The modes used in this file are 0 for no selection, 1 for a block of cells, 2 for
        // variables and 3 for observations.
        s.mode = 3;
        s.obs_range = range;
        s.obs_count = count;
        s.filter_if = filter_if;
        // Equal counts mean that no row is filtered out. A test of a filter lowers rows_shown.
        s.rows_shown = s.nobs = 10;
        s.within_cols = s.within_rows = true;
        s.current_var = "x";
        return s;
    }
    // names is a space-separated list. count is not derived from it, so the caller must pass the
    // matching number.
    static de_selection var_sel(const std::string& names, int count)
    {
        // Starting from an empty range and a count of 0 leaves the observation part blank for a
        // selection of variables.
        de_selection s = obs_sel("", 0);
        s.mode = 2;
        s.var_names = names;
        s.var_count = count;
        return s;
    }
    // Both ends are included: 2 and 4 give a count of 3 and the range "2/4", while 3 and 3 give a
    // count of 1 and plain "3". The whole-sheet flag is not worked out here, even when the block
    // covers 4 variables and 10 observations.
    static de_selection block_sel(const char* names, int nvars, int64_t first, int64_t last)
    {
        de_selection s = var_sel(names, nvars);
        s.mode = 1;
        s.first_obs = first;
        s.last_obs = last;
        s.obs_count = last - first + 1;
        s.obs_range = first == last ? std::to_string(first) : std::to_string(first) + "/" + std::to_string(last);
        return s;
    }
    // "question => line | line", or "(none)".
    static std::string plan(const de_selection& s, int keep)
    {
        de_plan p;
        // A false return stands for no plan, and p is then not read.
        if (!de_keep_drop_plan(s, keep, &p)) return "(none)";
        std::string out = p.question + " =>";
        // Joining the lines in sequence makes the expected text check their order too, as in "=>
        // keep in 2/4 | keep x xlong".
        for (size_t i = 0; i < p.lines.size(); i++) out += (i ? " | " : " ") + p.lines[i];
        return out;
    }
};

// The observation falls back to 1 when it is absent, zero, negative or in a bracket that is not
// closed. Otherwise the leading digits count: "x[3x]" gives 3 and "x 2 3" gives 2. The variable
// part may be empty, as in "[5]".
TEST_F(DeCommands, LocationBoxForms)
{
    struct row {
        const char* text;
        const char* var_part;
        int64_t obs;
    };
    const row rows[] = {
        {"x[12]", "x", 12}, {"x 12", "x", 12}, {"x", "x", 1},     {"[5]", "", 5},
        {"x[0]", "x", 1},   {"x[-4]", "x", 1}, {"x[7", "x", 1},   {"x[3x]", "x", 3},
        {"x 2 3", "x", 2},  {"", "", 1},       {"ab[ 8]", "ab", 8},
    };
    for (const row& r : rows) {
        std::string part;
        // The expected observations are all positive, so -1 would show up if the parser left obs
        // unset.
        int64_t obs = -1;
        de_parse_location(r.text, &part, &obs);
        EXPECT_EQ(part, r.var_part) << r.text;
        EXPECT_EQ(obs, r.obs) << r.text;
    }
}

// The result is a column number counted from 1, with 0 for no match. The exact name is looked for
// across the whole list before a beginning is accepted.
TEST_F(DeCommands, LocationVariableIsExactElseFirstBeginningInDatasetOrder)
{
    EXPECT_EQ(de_location_var("x"), 1);      // exact, although xlong begins with it
    EXPECT_EQ(de_location_var("xl"), 2);
    EXPECT_EQ(de_location_var("ab"), 4);     // exact beats abc, which comes first
    EXPECT_EQ(de_location_var("a"), 3);      // the first of abc and ab
    EXPECT_EQ(de_location_var("y"), 0);
    // Empty text is a beginning of any name, so without its own rule it would land on column 1.
    EXPECT_EQ(de_location_var(""), 0);
    EXPECT_EQ(de_location_var("x" + std::string(40, 'z')), 0);
}

// The kind passed with the value picks the mask list, and the mask reported is the one chosen in
// that list.
TEST_F(DeCommands, InputMaskListFollowsTheDisplayKind)
{
    char mask[DE_MASK_TEXT_MAX + 1];
    gui_data_editor_set_value_box("13apr2009", 6);  // daily
    EXPECT_EQ(g_de_toolbar.mask_list, 2);
    EXPECT_EQ(de_mask_entries(2), (std::vector<std::string>{"DMY", "MDY", "YMD"}));
    gui_data_editor_input_mask(mask);
    EXPECT_STREQ(mask, "DMY");
    // Entries count from 0, so 1 is MDY and the 3 tried below is one past YMD, the last of the
    // three.
    de_toolbar_choose_mask(2, 1);
    gui_data_editor_input_mask(mask);
    EXPECT_STREQ(mask, "MDY");
    de_toolbar_choose_mask(2, 3);  // no such entry: the choice stays
    gui_data_editor_input_mask(mask);
    EXPECT_STREQ(mask, "MDY");

    gui_data_editor_set_value_box("4", 3);  // plain numeric: none visible
    EXPECT_EQ(g_de_toolbar.mask_list, 0);
    // The buffer still holds "MDY" from the call before, so an empty result shows that the
    // function writes the terminator even when no list is visible.
    gui_data_editor_input_mask(mask);
    EXPECT_STREQ(mask, "");

    // Indexed by list number, not by kind. Kinds 5 to 11 map to lists 1 to 7, so kind 6 gives list
    // 2 with 3 entries. Kinds 4 and 12 test the edges just outside and give list 0, which is
    // empty.
    const int sizes[] = {0, 15, 3, 2, 2, 2, 2, 1};
    for (int kind = 0; kind <= 12; kind++) {
        const int list = de_mask_list_for_kind(kind);
        EXPECT_EQ(list, kind >= 5 && kind <= 11 ? kind - 4 : 0) << kind;
        EXPECT_EQ(de_mask_entries(list).size(), (size_t)sizes[list]) << kind;
    }
    // Kind 5 brings up list 1. The MDY chosen earlier belongs to list 2 and has no bearing here.
    gui_data_editor_set_value_box("", 5);
    gui_data_editor_input_mask(mask);
    EXPECT_STREQ(mask, "DMYhms");
}

TEST_F(DeCommands, BoxesKeepTheirLimitsAndTellTheWindow)
{
    // Static, because the lambdas below must convert to plain function pointers and so cannot
    // capture a local. It is cleared since it keeps its contents if the test is repeated in one
    // process.
    static std::vector<std::string> seen;
    seen.clear();
    // Static as well: the toolbar holds a pointer to this table, and TearDown runs after the
    // locals of the test body are gone.
    static const de_toolbar_ops ops = {
        [](void*, const char* t) { seen.push_back(std::string("loc:") + t); },
        [](void*, const char* t) { seen.push_back(std::string("val:") + t); },
        [](void*, int list) { seen.push_back("list:" + std::to_string(list)); },
    };
    g_de_toolbar.ops = &ops;
    gui_de_set_location_box(std::string(60, 'a').c_str());
    gui_data_editor_set_value_box("5", 8);
    // One call comes from the location box and two from the value box, text before list. The
    // assertion stops the test before the indexing below could run past the end.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "loc:" + std::string(DE_LOCATION_BOX_LIMIT, 'a'));
    EXPECT_EQ(seen[1], "val:5");
    // Kind 8 gives list 8 - 4 = 4.
    EXPECT_EQ(seen[2], "list:4");
    bool cut = false;
    // cut starts false and has to become true, then the short text has to turn it back to false,
    // so the function must write it in both cases.
    EXPECT_EQ(de_value_box_typed(std::string(250, 'v').c_str(), &cut).size(), (size_t)DE_VALUE_BOX_LIMIT);
    EXPECT_TRUE(cut);
    EXPECT_EQ(de_value_box_typed("short", &cut), "short");
    EXPECT_FALSE(cut);
}

TEST_F(DeCommands, DroppedFilesQueueUseOfDatasetsOnly)
{
    EXPECT_EQ(de_dropped_file_lines({"/d/a.DTA", "/d/b.txt"}), (std::vector<std::string>{"use \"/d/a.DTA\""}));
    // The extension matches in any case but must be exactly .dta, so .dtax is skipped. A trailing
    // quote is stripped from the name. A dollar sign is escaped and the name goes into compound
    // quotes, which keeps $g from being expanded as a macro.
    EXPECT_EQ(de_dropped_file_lines({"/d/a.dta", "/d/c.Dta\"", "/d/e.dtax", "/d/f$g.dta"}),
              (std::vector<std::string>{"use \"/d/a.dta\"", "use \"/d/c.Dta\"", "use `\"/d/f\\$g.dta\"'"}));
    // A name that compound quotes cannot carry is left out.
    EXPECT_TRUE(de_dropped_file_lines({"/d/q\"'.dta"}).empty());

    while (!gui_queue_empty()) gui_queue_take();
    // The queue is shared by the whole process, so it was emptied above. The text file between the
    // two datasets must leave no blank line behind.
    de_drop_files({"/d/a.dta", "/d/b.txt", "/d/z.dta"});
    std::string queued;
    while (!gui_queue_empty()) queued += (char)gui_queue_take();
    EXPECT_EQ(queued, "use \"/d/a.dta\"\ruse \"/d/z.dta\"\r");  // echoed: no 0xFF marker
}

// Each expected text pairs the question with the lines that run on yes. The noun follows the count
// ("1 observation", "3 observations"), and a filter condition goes after the range.
TEST_F(DeCommands, KeepAndDropPlans)
{
    EXPECT_EQ(plan(obs_sel("3/7", 5, "if x>20"), 0),
              "Are you sure you want to drop 5 observations? => drop in 3/7 if x>20");
    EXPECT_EQ(plan(obs_sel("3/7", 5), 0), "Are you sure you want to drop 5 observations? => drop in 3/7");
    EXPECT_EQ(plan(obs_sel("3", 1), 0), "Are you sure you want to drop 1 observation? => drop in 3");
    EXPECT_EQ(plan(obs_sel("2/4", 3), 1), "Are you sure you want to keep only 3 observations? => keep in 2/4");
    EXPECT_EQ(plan(var_sel("x ab", 2), 0), "Are you sure you want to drop 2 variables? => drop x ab");
    EXPECT_EQ(plan(var_sel("x", 1), 1), "Are you sure you want to keep only 1 variable? => keep x");
    EXPECT_EQ(plan(block_sel("x xlong", 2, 2, 4), 1),
              "Are you sure you want to keep only 2 variables and 3 observations? => keep in 2/4 | keep x xlong");
    // A block is dropped only when it is the whole sheet.
    EXPECT_EQ(plan(block_sel("x xlong", 2, 2, 4), 0), "(none)");
    // The block has the full 4 by 10 size, but it is the flag set on the next line that turns the
    // plan into drop _all.
    de_selection all = block_sel("x xlong abc ab", 4, 1, 10);
    all.whole_sheet = true;
    EXPECT_EQ(plan(all, 0), "This will drop the entire dataset. Are you sure you wish to proceed? => drop _all");
    de_selection none = obs_sel("", 0);
    none.mode = 0;
    EXPECT_EQ(plan(none, 1), "(none)");
    // With no observations to name there is no plan at all, rather than a line without a range.
    EXPECT_EQ(plan(obs_sel("", 0), 0), "(none)");  // selection beyond the shown rows
}

TEST_F(DeCommands, KeepOfSixThousandVariablesNamesEveryOne)
{
    // The names are invented and not in the dataset: the plan is made from the selection's text
    // and count alone.
    std::string names;
    for (int i = 1; i <= 6000; i++) names += (i > 1 ? " v" : "v") + std::to_string(i);
    de_plan p;
    ASSERT_TRUE(de_keep_drop_plan(var_sel(names, 6000), 1, &p));
    EXPECT_EQ(p.question, "Are you sure you want to keep only 6000 variables?");
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0], "keep " + names);
    // The spaces on both sides make this match the whole name. With the next check it tells
    // whether a failure lies in the middle of the list or at its end.
    EXPECT_NE(p.lines[0].find(" v5001 "), std::string::npos);
    EXPECT_EQ(p.lines[0].compare(p.lines[0].size() - 6, 6, " v6000"), 0);
}

// Each row gives a selection and the expected state of keep, drop, replace and sort, in that
// order. Replace needs a single variable, taken from the selection or, without one, from the
// current cell. Sort also works in browse mode.
TEST_F(DeCommands, EnableTests)
{
    struct row {
        const char* what;
        de_selection s;
        bool keep, drop, replace, sort;
    };
    de_selection browse = var_sel("x", 1);
    browse.editable = 0;
    de_selection no_vars = obs_sel("3", 1);
    no_vars.nvars = 0;
    de_selection beyond = var_sel("x", 1);
    beyond.within_cols = false;
    de_selection filtered = var_sel("x", 1);
    filtered.filter_if = "if x>2";
    filtered.rows_shown = 4;
    // The filter text is still there but all ten rows are shown, and sort is enabled again. Hidden
    // rows turn sort off, not the presence of a filter.
    de_selection filtered_all = filtered;
    filtered_all.rows_shown = 10;
    de_selection sheet = block_sel("x xlong abc ab", 4, 1, 10);
    sheet.whole_sheet = true;
    de_selection none = obs_sel("", 0);
    none.mode = 0;
    const row rows[] = {
        {"one variable", var_sel("x", 1), true, true, true, true},
        {"two variables", var_sel("x ab", 2), true, true, false, true},
        {"observations", obs_sel("3/7", 5), true, true, false, false},
        {"block", block_sel("x", 1, 2, 3), true, false, true, true},
        {"two-column block", block_sel("x ab", 2, 2, 3), true, false, false, true},
        {"whole sheet", sheet, true, true, false, true},
        {"no selection", none, false, false, true, true},
        {"browse mode", browse, false, false, false, true},
        {"no variables", no_vars, false, false, false, false},
        {"beyond the variables", beyond, true, true, false, false},
        {"filter by if", filtered, true, true, true, false},
        {"filter showing all", filtered_all, true, true, true, true},
    };
    for (const row& r : rows) {
        EXPECT_EQ(de_keep_enabled(r.s), r.keep) << r.what;
        EXPECT_EQ(de_drop_enabled(r.s), r.drop) << r.what;
        EXPECT_EQ(de_replace_enabled(r.s), r.replace) << r.what;
        EXPECT_EQ(de_sort_enabled(r.s), r.sort) << r.what;
    }
}

// The arguments are quoted strings followed by the bare first and last observation of a block.
// With no selection, the current variable x stands in.
TEST_F(DeCommands, ReplaceAndSortArguments)
{
    de_selection none = obs_sel("", 0);
    none.mode = 0;
    EXPECT_EQ(de_replace_args(none), "\"x\"");
    de_selection block = block_sel("x", 1, 3, 7);
    // The empty pair of quotes holds the place of the condition, so that 3 and 7 stay the third
    // and fourth arguments.
    EXPECT_EQ(de_replace_args(block), "\"x\" \"\" 3 7");
    block.filter_if = "if x>20";
    // The leading "if " is taken off and just the expression is passed.
    EXPECT_EQ(de_replace_args(block), "\"x\" \"x>20\" 3 7");

    std::string args;
    ASSERT_TRUE(de_sort_args(none, &args));
    EXPECT_EQ(args, "\"x\"");
    ASSERT_TRUE(de_sort_args(var_sel("x ab", 2), &args));
    EXPECT_EQ(args, "\"x ab\"");
    ASSERT_TRUE(de_sort_args(block_sel("x ab", 2, 2, 5), &args));
    // Sort takes no condition, so the range follows the variable list directly.
    EXPECT_EQ(args, "\"x ab\" 2 5");
    // Whole observations name no variable to sort by.
    EXPECT_FALSE(de_sort_args(obs_sel("3/7", 5), &args));
}

}  // namespace
