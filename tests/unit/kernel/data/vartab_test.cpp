// Variable table: lookup by name and abbreviation, the naming rules of new
// variables, default formats, moving, labels, change bookkeeping and recasting.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/dispatch.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/changes_fixture.h"
#include "tests/unit/support/data_fixture.h"

namespace {

class VartabTest : public DataTest {
protected:
    // A failed ASSERT leaves just this helper, not the calling test, so a test goes on after a
    // variable could not be added and its later positions would then be off.
    void add(const char* name, int type)
    {
        ASSERT_EQ(var_add(name, type), 0) << name;
    }
};

TEST_F(VartabTest, LookupByExactNameAndUniqueAbbreviation)
{
    // With an empty table, mode 1 has its own message, while mode 11 answers 1, the position the
    // first variable would take. Failures come back as negated return codes.
    EXPECT_EQ(var_lookup_cur(0, "price", 1), -111);
    EXPECT_EQ(take(), Lines{"no variables defined"});
    EXPECT_EQ(var_lookup_cur(0, "price", 11), 1);
    add("price", ST_DOUBLE);
    add("prices", ST_DOUBLE);
    add("weight", ST_INT);

    // Mode 1 wants an existing variable, mode 0 a new name, and modes 10 and 11 accept either. A
    // name that is not there yields the next free position, 4 with three variables. Mode 11 takes
    // "wei" as an abbreviation of weight and gives 3, whereas mode 10 compares whole names and
    // gives 4. An exact match wins over an ambiguity: "price" is found although "prices" also
    // begins with it.
    struct { const char* name; int mode; int no_abbrev; int result; const char* msg; } cases[] = {
        {"price", 1, 0, 1, nullptr},
        {"prices", 1, 0, 2, nullptr},
        {"pric", 1, 0, -111, "pric ambiguous abbreviation"},
        {"wei", 1, 0, 3, nullptr},
        {"wei", 1, 1, -111, "variable wei not found"},
        {"pric", 1, 1, -111, "variable pric not found"},
        {"height", 1, 0, -111, "variable height not found"},
        {"height", 11, 0, 4, nullptr},
        {"wei", 11, 0, 3, nullptr},
        {"wei", 10, 0, 4, nullptr},
        {"weight", 0, 0, -110, "weight already defined"},
        {"wei", 0, 0, 4, nullptr},
        {"weight", 10, 0, 3, nullptr},
        {"1x", 1, 0, -198, "1x invalid name"},
        {"", 1, 0, -198, "nothing found where name expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(var_lookup_cur(c.no_abbrev, c.name, c.mode), c.result);
        // Comparing with an empty list also proves that a successful lookup printed nothing.
        EXPECT_EQ(take(), c.msg ? Lines{c.msg} : Lines{});
    }
    // The one-argument form compares whole names, so "pric" gives the next position, 4, instead of
    // an ambiguity. var_find_exact answers 0 for a name it cannot find.
    EXPECT_EQ(var_lookup_cur("prices"), 2);
    EXPECT_EQ(var_lookup_cur("pric"), 4);
    EXPECT_EQ(var_find_exact("weight"), 3);
    EXPECT_EQ(var_find_exact("wei"), 0);
}

TEST_F(VartabTest, NewVariablesFollowTheNamingRules)
{
    // The order matters, because the last row needs the str0 added a few rows before. "str"
    // followed by digits reads as a storage type and is refused, except str0; a letter after the
    // digits makes it a name again. The two long names have 33 and 32 characters, one on each side
    // of the limit.
    struct { const char* name; int rc; const char* msg; } cases[] = {
        {"_cons", 198, "_cons invalid varname"},
        {"byte", 198, "byte invalid varname"},
        {"in", 198, "in invalid varname"},
        {"_N", 198, "_N invalid varname"},
        {"str10", 198, "str10 invalid variable name"},
        {"str1", 198, "str1 invalid variable name"},
        {"abcdefghijabcdefghijabcdefghijabc", 198,
         "abcdefghijabcdefghijabcdefghijabc invalid varname"},
        {"a.b", 198, "a.b invalid name"},
        {"str0", 0, nullptr},
        {"strx", 0, nullptr},
        {"str1a", 0, nullptr},
        {"abcdefghijabcdefghijabcdefghijab", 0, nullptr},
        {"str0", 110, "str0 already defined"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(var_add(c.name, ST_BYTE), c.rc);
        EXPECT_EQ(take(), c.msg ? Lines{c.msg} : Lines{});
    }
    // Four of the names were accepted, and the refused ones left no variable behind.
    EXPECT_EQ(ds_->k, 4);

    // Internal work variables skip the checks.
    var_unchecked = 1;
    // The name is added twice on purpose: with the flag on, even a duplicate passes, which takes
    // the count from 4 to 6.
    EXPECT_EQ(var_add("_delete", ST_BYTE), 0);
    EXPECT_EQ(var_add("_delete", ST_BYTE), 0);
    // The flag is global, so it has to be cleared before the ordinary additions below.
    var_unchecked = 0;
    EXPECT_EQ(ds_->k, 6);

    // The marker is raised by a name such as __000001, not by one that merely contains "tmp".
    var_temp_added = 0;
    add("x_tmp", ST_BYTE);
    EXPECT_EQ(var_temp_added, 0);
    add("__000001", ST_BYTE);
    EXPECT_EQ(var_temp_added, 1);
}

TEST_F(VartabTest, DefaultDisplayFormatsByStorageType)
{
    // Positive types are string widths. The default string format is at least 9 wide, so widths 3
    // and 9 both give %9s, while 30 gives %30s.
    struct { int type; const char* fmt; } cases[] = {
        {3, "%9s"}, {9, "%9s"}, {30, "%30s"}, {244, "%244s"}, {ST_BYTE, "%8.0g"},
        {ST_INT, "%8.0g"}, {ST_LONG, "%12.0g"}, {ST_FLOAT, "%9.0g"}, {ST_DOUBLE, "%10.0g"},
    };
    int v = 0;
    for (const auto& c : cases) {
        std::string name = "v" + std::to_string(++v);
        add(name.c_str(), c.type);
        EXPECT_STREQ(ds_->formats[v - 1], c.fmt) << c.type;
        EXPECT_STREQ(ds_->vlnames[v - 1], "");
    }
}

TEST_F(VartabTest, MovingAVariableRotatesCellsTablesSortListAndVarlist)
{
    // The types have different sizes (1, 4, 8, 2 and 4 bytes, 19 in all), so a move that shifted
    // cells by a wrong size would show up in the neighbouring values.
    const char* names[] = {"a", "b", "c", "d", "e"};
    const int types[] = {ST_BYTE, 4, ST_DOUBLE, ST_INT, ST_LONG};
    for (int i = 0; i < 5; i++) add(names[i], types[i]);
    ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
    for (int i = 1; i <= 3; i++) {
        ds_put_num(i, i, ds_, 1);
        ds_put_str(ds_, i, 2, std::string(i, 's').c_str());
        ds_put_num(100 + i, i, ds_, 3);
        ds_put_num(200 + i, i, ds_, 4);
        ds_put_num(300 + i, i, ds_, 5);
    }
    // The sort list holds positions counted from 1 and ends with 0.
    ds_->sortlist[0] = 5;
    ds_->sortlist[1] = 3;
    ds_->sortlist[2] = 0;
    int32_t list[] = {5, 1, 3};

    // Position 5 goes to 2, and 2, 3 and 4 each shift up by one, while 1 stays. The sort list 5, 3
    // therefore becomes 2, 4, and the caller's list 5, 1, 3 becomes 2, 1, 4.
    var_move(5, 2, list, 3);
    const char* order[] = {"a", "e", "b", "c", "d"};
    for (int v = 0; v < 5; v++) EXPECT_STREQ(ds_->names[v], order[v]);
    EXPECT_EQ(ds_->sortlist[0], 2);
    EXPECT_EQ(ds_->sortlist[1], 4);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[1], 1);
    EXPECT_EQ(list[2], 4);
    char buf[8];
    for (int i = 1; i <= 3; i++) {
        EXPECT_EQ(ds_get_num(i, ds_, 1), i);
        EXPECT_EQ(ds_get_num(i, ds_, 2), 300 + i);
        EXPECT_EQ(std::string(ds_get_str(i, ds_, buf, 3)), std::string(i, 's'));
        EXPECT_EQ(ds_get_num(i, ds_, 4), 100 + i);
        EXPECT_EQ(ds_get_num(i, ds_, 5), 200 + i);
    }
    // The third variable now follows a byte and a long, 1 + 4 = 5 bytes. The record length stays
    // at 19, since a move only reorders the cells.
    EXPECT_EQ(ds_->offsets[2], 5u);
    EXPECT_EQ(ds_->lrec, 19u);

    // And back to the right; the positions that moved are told.
    ChangeLog log;
    // The log was created after the first move, so it hears this one alone. The reported range 2
    // to 5 covers the shifted variables as well as the moved one. A null list is accepted with a
    // count of 0.
    var_move(2, 5, nullptr, 0);
    for (int v = 0; v < 5; v++) EXPECT_STREQ(ds_->names[v], names[v]);
    for (int i = 1; i <= 3; i++) EXPECT_EQ(ds_get_num(i, ds_, 5), 300 + i);
    EXPECT_EQ(ds_->sortlist[0], 5);
    EXPECT_EQ(ds_->sortlist[1], 3);
    EXPECT_EQ(log.heard(), chg_bits({CHG_VARS_ORDER}));
    EXPECT_EQ(log.last[CHG_VARS_ORDER].var_first, 2);
    EXPECT_EQ(log.last[CHG_VARS_ORDER].var_last, 5);
}

TEST_F(VartabTest, LabelsAreCutTo80CharactersAndDroppedWhenEmpty)
{
    add("x", ST_DOUBLE);
    std::string long_label(100, 'L');
    ChangeLog log;
    var_label_set(1, long_label.c_str());
    EXPECT_EQ(log.heard(), chg_bits({CHG_VAR_LABEL}));
    char buf[VAR_LABEL_MAX + 1];
    EXPECT_EQ(std::string(var_label_get(1, buf)), std::string(80, 'L'));
    int value = 0;
    // The stored size counts the terminator: 80 characters and one more byte.
    ASSERT_NE(nobj_find("x", NK_VAR_LABEL, &value), nullptr);
    EXPECT_EQ(value, 81);
    // Six bytes leave room for five characters and the terminator.
    char small[6];
    EXPECT_STREQ(var_label_get_n(1, small, sizeof small), "LLLLL");
    // An empty label removes the stored object itself, as the quiet search below shows, rather
    // than keeping an empty text.
    var_label_set(1, "");
    EXPECT_STREQ(var_label_get(1, buf), "");
    EXPECT_EQ(nobj_find_quiet("x", NK_VAR_LABEL), nullptr);

    // A stale label under a new variable's name is dropped when it is added.
    nobj_create("y", NK_VAR_LABEL, 6, 6);
    add("y", ST_BYTE);
    EXPECT_EQ(nobj_find_quiet("y", NK_VAR_LABEL), nullptr);
}

TEST_F(VartabTest, ChangeCounterFollowsTheVersionRulesAndWraps)
{
    add("x", ST_BYTE);
    add("_x", ST_BYTE);
    add("__x", ST_BYTE);
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = 0;
    // The name and the version decide together. A plain name counts under both 1210 and 1100; one
    // leading underscore counts at 1110 but not at 1100; the names with two underscores or a
    // parenthesis do not count in these cases.
    struct { int version; int v; int counts; } cases[] = {
        {1210, 1, 1}, {1110, 2, 1}, {1100, 2, 0}, {1210, 3, 0}, {1100, 3, 0}, {1210, 4, 0},
        {1100, 1, 1},
    };
    for (const auto& c : cases) {
        kern_version = c.version;
        // Each case starts again from 5, so a counted change reads 6 whatever the earlier cases
        // did.
        ds_change_counter = 5;
        ChangeLog log;
        ds_note_var_changed(c.v);
        EXPECT_EQ(ds_change_counter, 5 + c.counts) << c.version << " " << c.v;
        // Every variable's cells are told, counted or not.
        EXPECT_EQ(log.heard(), chg_bits({CHG_CELLS}));
        EXPECT_EQ(log.last[CHG_CELLS].var_first, c.v);
    }
    kern_version = 1210;
    // The step after 32766 lands on 1 and skips 0, the value that the checks below use for an
    // unchanged dataset.
    ds_change_counter = 32766;
    ds_note_var_changed(1);
    EXPECT_EQ(ds_change_counter, 1);
    // The variable named "(e)" was added fourth, and that is the position returned.
    EXPECT_EQ(var_esample_index(), 4);

    // Committing with no new variable leaves an unchanged dataset unchanged.
    ds_change_counter = 0;
    ds_kept_vars = 4;
    ds_note_vars_added(4);
    EXPECT_EQ(ds_change_counter, 0);
    // With no variables recorded as kept, the four count as new: the counter leaves 0 for 2, and
    // the kept count is brought up to 4, the state in which the previous call did nothing.
    ds_kept_vars = 0;
    ds_note_vars_added(4);
    EXPECT_EQ(ds_change_counter, 2);
    EXPECT_EQ(ds_kept_vars, 4);
}

TEST_F(VartabTest, IndexOrErrorAndNameCompletion)
{
    EXPECT_EQ(var_index_or_error("x", 1), -111);
    EXPECT_EQ(take(), Lines{"no variables defined"});
    add("alpha", ST_BYTE);
    add("beta", ST_BYTE);
    // Abbreviations are not completed here: "bet" fails although beta is the sole match. The
    // second argument only switches the message on or off; the code still tells an unknown name
    // (-111) from an invalid one (-198).
    EXPECT_EQ(var_index_or_error("beta", 1), 2);
    EXPECT_EQ(var_index_or_error("bet", 1), -111);
    EXPECT_EQ(take(), Lines{"variable bet not found"});
    EXPECT_EQ(var_index_or_error("bet", 0), -111);
    EXPECT_EQ(var_index_or_error("b-t", 0), -198);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(VartabTest, RecastKeepsPositionLabelsFormatsAndSortOrder)
{
    add("a", ST_BYTE);
    add("x", ST_DOUBLE);
    add("s", 20);
    ASSERT_EQ(ds_add_obs(ds_, 3, 1), 0);
    const double xs[] = {1000, -5, 2.5};
    const char* ss[] = {"abcdefg", "abc", ""};
    for (int i = 1; i <= 3; i++) {
        ds_put_num(i, i, ds_, 1);
        ds_put_num(xs[i - 1], i, ds_, 2);
        ds_put_str(ds_, i, 3, ss[i - 1]);
    }
    // The label, value-label name, formats, sort list and characteristic are all set before the
    // recast, because a recast builds a new variable and each of them has to be carried over to
    // it.
    var_label_set(2, "the x");
    strcpy(ds_->vlnames[1], "xlab");
    strcpy(ds_->formats[1], "%9.2f");
    strcpy(ds_->formats[2], "%-20s");
    ds_->sortlist[0] = 2;
    ds_->sortlist[1] = 1;
    ds_->sortlist[2] = 0;
    char_set("x", "note1", "kept");

    // The double values are chosen for what a byte does with them: 1000 is out of range and
    // becomes missing, -5 fits, and 2.5 loses its fraction.
    ASSERT_EQ(var_recast(ST_BYTE, 2, 3), 0);
    ASSERT_EQ(ds_->k, 3);
    EXPECT_STREQ(ds_->names[1], "x");
    EXPECT_EQ(ds_->types[1], ST_BYTE);
    EXPECT_EQ(ds_get_num(1, ds_, 2), MISSING_DOT);
    EXPECT_EQ(ds_get_num(2, ds_, 2), -5);
    EXPECT_EQ(ds_get_num(3, ds_, 2), 2);
    char buf[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(2, buf), "the x");
    EXPECT_STREQ(ds_->vlnames[1], "xlab");
    EXPECT_STREQ(ds_->formats[1], "%9.2f");
    EXPECT_EQ(ds_->sortlist[0], 2);
    EXPECT_EQ(ds_->sortlist[1], 1);
    EXPECT_STREQ(char_text("note1", "x"), "kept");
    for (int i = 1; i <= 3; i++) EXPECT_EQ(ds_get_num(i, ds_, 1), i);

    // A string type is its width. The format's width follows it, from 20 to 7, and the alignment
    // mark after the percent sign is kept. The longest text has exactly 7 characters, so nothing
    // is lost until the cut to 3 below.
    ASSERT_EQ(var_recast(7, 3, 3), 0);
    EXPECT_EQ(ds_->types[2], 7);
    EXPECT_STREQ(ds_->formats[2], "%-7s");
    for (int i = 1; i <= 3; i++) EXPECT_STREQ(ds_get_str(i, ds_, buf, 3), ss[i - 1]);
    strcpy(ds_->formats[2], "%~7s");
    ASSERT_EQ(var_recast(3, 3, 3), 0);
    EXPECT_STREQ(ds_->formats[2], "%~3s");
    EXPECT_STREQ(ds_get_str(1, ds_, buf, 3), "abc");
    EXPECT_STREQ(ds_get_str(3, ds_, buf, 3), "");

    // A Break ends the copy and removes the new variable.
    g_break.pending = 1;
    EXPECT_EQ(var_recast(ST_INT, 1, 3), 1);
    g_break.pending = 0;
    // The count is back at 3, and the old variable keeps its type and values, so an interrupted
    // recast loses no data.
    EXPECT_EQ(ds_->k, 3);
    EXPECT_EQ(ds_->types[0], ST_BYTE);
    EXPECT_EQ(ds_get_num(2, ds_, 1), 2);

    // No variable named price exists in this test: the message is built from the arguments alone.
    var_note_recast("price", ST_DOUBLE, ST_LONG);
    EXPECT_EQ(take(), Lines{"price was double now long"});
}

}  // namespace
