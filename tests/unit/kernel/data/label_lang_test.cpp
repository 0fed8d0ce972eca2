// Label languages: repair of damaged language characteristics, the list's
// reading and limits, parking and unparking of labels, and whether a value
// label counts as used by a parked language.
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/commands.h"
#include "kernel/data/label_lang.h"
#include "kernel/data/vlab.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

class LabelLangTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("v", ST_DOUBLE);
        add_var("w", ST_DOUBLE);
    }

    int label(const std::string& args) { return run(ds_cmd_label, args); }

    std::string chr(const char* owner, const char* name)
    {
        const char* t = char_text(name, owner);
        return t ? t : "<none>";
    }

    std::string current()
    {
        char buf[LANG_NAME_BYTES];
        return lang_current(buf);
    }

    std::string sorted()
    {
        lang_names names;
        lang_list_sorted(&names);
        std::string s;
        for (int i = 0; i < names.count; i++) s += (i ? " " : "") + std::string(names.name[i]);
        return s;
    }
};

TEST_F(LabelLangTest, DamagedCharacteristicsAreRepaired)
{
    struct {
        const char* cur;   // _dta[_lang_c] before, null for absent
        const char* list;  // _dta[_lang_list] before, null for absent
        const char* want_cur;
        const char* want_list;
    } cases[] = {
        {nullptr, nullptr, "default", "default"},
        {"fr", nullptr, "default", "default"},            // a missing list resets both
        {nullptr, "fr de", "default", "default"},
        {"  fr", "fr de", "fr", "fr de"},                 // leading blanks are skipped
        {"1fr", "fr de", "default", "default"},           // not a valid name
        {"abcdefghijklmnopqrstuvwxy", "fr", "default", "default"},  // 25 characters
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx",
         "abcdefghijklmnopqrstuvwx"},                     // 24 characters are fine
    };
    for (const auto& c : cases) {
        char_set("_dta", "_lang_c", c.cur);
        char_set("_dta", "_lang_list", c.list);
        EXPECT_EQ(current(), c.want_cur) << (c.cur ? c.cur : "(none)");
        EXPECT_EQ(chr("_dta", "_lang_list"), c.want_list) << (c.cur ? c.cur : "(none)");
    }
}

TEST_F(LabelLangTest, ListSkipsInvalidTokensAndSorts)
{
    char_set("_dta", "_lang_c", "zh");
    char_set("_dta", "_lang_list", "zh  1bad en abcdefghijklmnopqrstuvwxyz de");
    EXPECT_EQ(sorted(), "de en zh");
    EXPECT_TRUE(lang_exists("en"));
    EXPECT_FALSE(lang_exists("1bad"));
    char other[LANG_NAME_BYTES];
    ASSERT_TRUE(lang_other(other, "de"));
    EXPECT_STREQ(other, "en");
    // Adding writes the sorted list back with the new name appended.
    EXPECT_EQ(lang_add("ar"), 0);
    EXPECT_EQ(chr("_dta", "_lang_list"), "de en zh ar");
    // Renaming keeps the list order.
    lang_rename_in_list("en", "aa");
    EXPECT_EQ(chr("_dta", "_lang_list"), "de aa zh ar");
    EXPECT_TRUE(lang_remove("zh"));
    EXPECT_FALSE(lang_remove("zh"));
    EXPECT_EQ(chr("_dta", "_lang_list"), "de aa ar");
    lang_names none{};
    char joined[16];
    EXPECT_STREQ(lang_join(joined, &none), "default");
}

TEST_F(LabelLangTest, AHundredLanguagesAreTheLimit)
{
    std::string list = "default";
    for (int i = 1; i < LANG_MAX; i++) list += " l" + std::to_string(i);
    char_set("_dta", "_lang_c", "default");
    char_set("_dta", "_lang_list", list.c_str());
    EXPECT_EQ(label("language extra, new"), 1000);
    EXPECT_EQ(out(), "cannot create new language; too many languages");
    EXPECT_EQ(current(), "default");
    EXPECT_FALSE(lang_exists("extra"));
    // Only the first hundred words of the list are read.
    char_set("_dta", "_lang_list", (list + " late").c_str());
    EXPECT_FALSE(lang_exists("late"));
}

TEST_F(LabelLangTest, ParkingAndUnparkingMoveEveryKindOfLabel)
{
    ASSERT_EQ(label("variable v \"vee\""), 0);
    ASSERT_EQ(label("values v lab"), 0);
    ASSERT_EQ(label("data \"the data\""), 0);
    ASSERT_EQ(label("language fr, new"), 0);
    EXPECT_EQ(chr("v", "_lang_v_default"), "vee");
    EXPECT_EQ(chr("v", "_lang_l_default"), "lab");
    EXPECT_EQ(chr("_dta", "_lang_v_default"), "the data");
    EXPECT_EQ(chr("w", "_lang_v_default"), "<none>");  // empty labels are not kept
    char buf[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(var("v"), buf), "");
    EXPECT_STREQ(ds_->vlnames[var("v") - 1], "");
    EXPECT_STREQ(ds_->label, "");

    // Parked texts too long for their place come back empty.
    const std::string long_name(40, 'n'), long_label(90, 'd');
    char_set("v", "_lang_l_default", long_name.c_str());
    char_set("_dta", "_lang_v_default", long_label.c_str());
    ASSERT_EQ(label("language default"), 0);
    EXPECT_STREQ(var_label_get(var("v"), buf), "vee");
    EXPECT_STREQ(ds_->vlnames[var("v") - 1], "");
    EXPECT_STREQ(ds_->label, "");
    EXPECT_EQ(chr("v", "_lang_v_default"), "<none>");
    EXPECT_EQ(current(), "default");
}

TEST_F(LabelLangTest, ALabelOfAParkedLanguageIsInUseOnlyWithTwoLanguages)
{
    ASSERT_EQ(label("define only_fr 1 un"), 0);
    ASSERT_EQ(label("language fr, new"), 0);
    ASSERT_EQ(label("values w only_fr"), 0);
    ASSERT_EQ(label("language default"), 0);
    EXPECT_STREQ(ds_->vlnames[var("w") - 1], "");
    EXPECT_TRUE(vlab_in_use("only_fr"));
    EXPECT_FALSE(vlab_in_use("only"));
    // The same characteristic with a single language defined counts for nothing.
    char_set("_dta", "_lang_list", "default");
    EXPECT_FALSE(vlab_in_use("only_fr"));
}

}  // namespace
