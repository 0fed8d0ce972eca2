// rename: the variable label, characteristics and time-series settings that
// carry the old name go along; a refused name changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/chars.h"
#include "kernel/data/commands.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Renames variables through ds_cmd_rename and checks what is filed under the old name. SetUp gives
// x a label and two characteristics, and makes the _dta settings _TStvar and _TSpanel name x and
// y, so renaming x must change the first setting and leave the second. chr() turns a missing
// characteristic into "(none)", which lets absence be compared like any value.
class RenameTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        add_var("x", ST_DOUBLE);
        add_var("y", ST_BYTE);
        add_obs(2);
        put(1, {1.5, 2.5});
        var_label_set(1, "the x");
        ASSERT_EQ(char_set("x", "note1", "first"), 0);
        ASSERT_EQ(char_set("x", "src", "survey"), 0);
        ASSERT_EQ(char_set("_dta", "_TStvar", "x"), 0);
        ASSERT_EQ(char_set("_dta", "_TSpanel", "y"), 0);
    }
    std::string chr(const char* owner, const char* name)
    {
        const char* t = char_find(owner, name, nullptr);
        return t ? t : "(none)";
    }
};

TEST_F(RenameTest, CarriesLabelCharacteristicsAndTimeSeriesSettings)
{
    // Taken before the rename, which must leave the record width and the stored values as they
    // were.
    const uint32_t lrec = ds_current->lrec;
    ASSERT_EQ(run(ds_cmd_rename, "x v"), 0);
    EXPECT_STREQ(ds_current->names[0], "v");
    EXPECT_EQ(ds_nvars(), 2);
    EXPECT_EQ(ds_current->lrec, lrec);
    EXPECT_EQ(ds_get_num(2, ds_current, 1), 2.5);
    char label[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(1, label), "the x");
    EXPECT_EQ(chr("v", "note1"), "first");
    EXPECT_EQ(chr("v", "src"), "survey");
    // Nothing may remain under the old name: the characteristics are moved, not copied.
    EXPECT_EQ(chr("x", "src"), "(none)");
    EXPECT_EQ(chr("_dta", "_TStvar"), "v");
    EXPECT_EQ(chr("_dta", "_TSpanel"), "y");
    EXPECT_GT(ds_change_counter, 0);
}

TEST_F(RenameTest, RefusedNamesChangeNothing)
{
    const struct {
        const char* args;
        int rc;
        const char* msg;
    } cases[] = {
        {"x y", 110, "y already defined"},
        {"x y z", 101, "z not allowed"},
        {"x", 100, "varname required"},
        {"", 100, "varname required"},
        {"nosuch v", 111, "variable nosuch not found"},
        {"x 1v", 198, "1v invalid name"},
        {"x _n", 198, "_n invalid varname"},
    };
    // One dataset serves all cases in turn, so the state is checked after each refusal and the
    // failing arguments are named.
    for (const auto& c : cases) {
        EXPECT_EQ(run(ds_cmd_rename, c.args), c.rc) << c.args;
        EXPECT_EQ(take_joined(), c.msg) << c.args;
        EXPECT_STREQ(ds_current->names[0], "x") << c.args;
        EXPECT_EQ(ds_nvars(), 2) << c.args;
        EXPECT_EQ(chr("_dta", "_TStvar"), "x") << c.args;
        EXPECT_EQ(chr("x", "src"), "survey") << c.args;
    }
    // Abbreviations and the ~ wildcard find the old name.
    ASSERT_EQ(run(ds_cmd_rename, "x~ w"), 0);
    EXPECT_STREQ(ds_current->names[0], "w");
}

}  // namespace
