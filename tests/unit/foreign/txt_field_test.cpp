// Conversion of one text field to the value of a numeric variable: numbers,
// missing codes, value-label texts, texts added with automatic, and the note
// printed for text that cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/unit/support/vlab_entries.h"
#include "foreign/text/txt_field.h"
#include "kernel/base/missing.h"
#include "kernel/data/vlab.h"
#include "tests/unit/support/data_fixture.h"

namespace {

class TxtFieldTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        ASSERT_EQ(var_add("x", ST_FLOAT), 0);
        ASSERT_EQ(var_add("y", ST_FLOAT), 0);
        ASSERT_EQ(var_add("z", ST_FLOAT), 0);
        vlab_block* b = vlab_new_block("yn", 0, 0);
        b = vlab_insert(b, 0, "yes", 1);
        b = vlab_insert(b, 1, "no", 2);
        vlab_insert(b, 2, "refused", missing_ext('r'));
        std::snprintf(ds_current->vlnames[1], DS_NAME_BYTES, "yn");
        std::snprintf(ds_current->vlnames[2], DS_NAME_BYTES, "fresh");
        vt_ = txt_vartab{vars_, 3, nullptr};
        ASSERT_EQ(txt_labels_build(&vt_), 0);
        take();
    }
    void TearDown() override
    {
        txt_labels_free(&vt_);
        DataTest::TearDown();
    }
    // Converts text for position pos; the result code in *rc.
    double convert(const std::string& text, int pos, int automatic = 0, int64_t obs = 0,
                   int* rc = nullptr)
    {
        char buf[300];
        std::snprintf(buf, sizeof buf, "%s", text.c_str());
        double x = 0;
        const int r = txt_field_value(buf, &vt_, pos, automatic, obs, &x);
        if (rc) *rc = r;
        return x;
    }
    int32_t vars_[3] = {1, 2, 3};
    txt_vartab vt_{};
};

TEST_F(TxtFieldTest, NumbersAndLabelTexts)
{
    struct Case {
        const char* text;
        int pos;
        double want;
    } cases[] = {
        {"  12  ", 0, 12},      {"1e3", 0, 1000},     {".b", 0, missing_ext('b')},
        {".", 0, MISSING_DOT},  {"\"12", 0, 12},      {"-2.5", 1, -2.5},
        {"yes", 1, 1},          {"\"no", 1, 2},       {"refused", 1, missing_ext('r')},
    };
    for (const Case& c : cases) {
        int rc = -9;
        EXPECT_EQ(convert(c.text, c.pos, 0, 0, &rc), c.want) << c.text;
        EXPECT_EQ(rc, 0) << c.text;
    }
    EXPECT_EQ(take(), Lines());
}

TEST_F(TxtFieldTest, UnreadableTextIsMissingWithANote)
{
    int rc = 0;
    EXPECT_EQ(convert("abc", 0, 0, 3, &rc), MISSING_DOT);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(take(), Lines({"'abc' cannot be read as a number for x[3]"}));
    // A text no label holds; without an observation the note names no cell.
    EXPECT_EQ(convert("maybe", 1, 0, 0, &rc), MISSING_DOT);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(take(), Lines({"'maybe' cannot be read as a number"}));
    EXPECT_EQ(vlab_entries("yn"), 3);
}

TEST_F(TxtFieldTest, AutomaticAddsTextsToTheLabel)
{
    int rc = -9;
    EXPECT_EQ(convert("maybe", 1, 1, 1, &rc), 3);
    EXPECT_EQ(rc, 0);
    char text[40];
    EXPECT_TRUE(vlab_has_value("yn", 3, text, sizeof text));
    EXPECT_STREQ(text, "maybe");
    // A label name that does not exist yet: the label is made with value 1,
    // and the table now holds its block.
    EXPECT_EQ(convert("first", 2, 1), 1);
    EXPECT_EQ(convert("second", 2, 1), 2);
    EXPECT_EQ(convert("first", 2, 0), 1);
    EXPECT_NE(vt_.labels[2], nullptr);
    // No value-label name: nothing to add to, so the note stands.
    EXPECT_EQ(convert("other", 0, 1, 2, &rc), MISSING_DOT);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(take(), Lines({"'other' cannot be read as a number for x[2]"}));
}

}  // namespace
