// The label command: long texts, a define that runs out of room midway,
// the refresh flags each subcommand raises, r() of dir and list, eclass
// copies, and save's handling of existing files and of a Break.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/unit/support/vlab_entries.h"
#include "kernel/base/breakctl.h"
#include "kernel/data/commands.h"
#include "kernel/data/label_lang.h"
#include "kernel/data/vlab.h"
#include "tests/unit/support/changes_fixture.h"
#include "tests/unit/support/data_cmd_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// Runs the label subcommands and checks return codes, the stored labels, the change notices sent
// out, r() results and the files that save writes. The fixture gives two numeric variables, v and
// w, as variables 1 and 2, to which labels can be attached. Its helpers look up the text for one
// value of a label and the display format of a variable, so the tests check the stored state as
// well as the printed output.
class LabelCmdTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("v", ST_DOUBLE);
        add_var("w", ST_DOUBLE);
    }

    int label(const std::string& args) { return run(ds_cmd_label, args); }

    std::string text(const char* name, double x)
    {
        char buf[VLAB_WHOLE_TEXT + 10];
        vlab_block* b = vlab_find(name);
        int i = vlab_find_value(b, buf, sizeof buf, x);
        // A negative index means there is no entry, and the marker keeps that apart from an entry
        // with another text.
        return i >= 0 ? std::string(buf) : "<none>";
    }

    // Variable numbers start at 1 but the formats array starts at 0.
    const char* fmt(const char* var_name) { return ds_->formats[var(var_name) - 1]; }
};

TEST_F(LabelCmdTest, LongTextsAreCut)
{
    const std::string long_text(40000, 'q');
    EXPECT_EQ(label("define long 1 \"" + long_text + "\" 2 short"), 0);
    vlab_block* b = vlab_find("long");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(text("long", 1), long_text.substr(0, 32000));
    EXPECT_EQ(text("long", 2), "short");
    // The text area counts terminators: 32000 characters plus one, then the five of "short" plus
    // one.
    EXPECT_EQ(b->textlen, 32001 + 6);

    take();
    EXPECT_EQ(label("variable v \"" + long_text + "\""), 0);
    char buf[VAR_LABEL_MAX + 1];
    EXPECT_EQ(std::string(var_label_get(var("v"), buf)), long_text.substr(0, 80));
    EXPECT_EQ(out(), "note: label truncated to 80 characters");

    // The text is not quoted here, and it is cut to 80 characters just as the quoted variable
    // label was.
    EXPECT_EQ(label("data " + long_text), 0);
    EXPECT_EQ(std::string(ds_->label), long_text.substr(0, 80));
}

TEST_F(LabelCmdTest, DefineOutOfRoomKeepsTheEntriesAlreadyMadeAndWidensFormats)
{
    // An existing label one entry short of the limit; v uses it.
    const int n = VLAB_MAX_ENTRIES - 1;
    // Each entry needs two bytes of text, one letter and its terminator, hence 2 * n.
    vlab_block* b = vlab_new_block("big", n, 2 * n);
    ASSERT_NE(b, nullptr);
    // The block is filled directly, not through the command, with values in rising order and each
    // offset pointing at its own two bytes.
    for (int i = 0; i < n; i++) {
        vlab_offsets(b)[i] = 2 * i;
        vlab_values(b)[i] = i;
        vlab_text_area(b)[2 * i] = 'x';
        vlab_text_area(b)[2 * i + 1] = '\0';
    }
    ASSERT_EQ(label("values v big"), 0);
    ASSERT_STREQ(fmt("v"), "%10.0g");

    // The first pair takes the last free entry and the second finds none, so the command fails
    // with 134 after part of its work is done.
    EXPECT_EQ(label("define big 100000 \"a text of twenty chars\" 100001 more, add"), 134);
    EXPECT_EQ(out(), "too many values");
    EXPECT_EQ(vlab_entries("big"), VLAB_MAX_ENTRIES);
    EXPECT_EQ(text("big", 100000), "a text of twenty chars");
    EXPECT_EQ(text("big", 100001), "<none>");
    // The entry that was kept has 22 characters, so the format of v must widen from 10 to 22 even
    // though the command returned an error.
    EXPECT_STREQ(fmt("v"), "%22.0g");
}

TEST_F(LabelCmdTest, ValidationFailuresChangeNothing)
{
    ASSERT_EQ(label("define yn 1 yes 2 no"), 0);
    // The address is kept to show that a refused define leaves the same block in place and does
    // not swap in a new one.
    vlab_block* before = vlab_find("yn");
    struct {
        const char* args;
        int rc;
    } cases[] = {
        {"define yn 3 three 4.5 bad, add", 198},   // a non-integer after a good pair
        {"define yn 3 three 1 uno, add", 180},     // relabelling without modify
        {"define yn 3 three x four, add", 198},    // a value that is no number
        {"define yn 3 three 4, add", 198},         // a value without its text
        {"define yn 3 three 5e9 big, modify", 198},// beyond the labelable range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(label(c.args), c.rc) << c.args;
        EXPECT_EQ(vlab_find("yn"), before) << c.args;
    }
    // Every refused line began with the good pair "3 three". A count still at 2 shows that the
    // pairs are checked before any is stored, unlike running out of room, which keeps the earlier
    // pairs.
    EXPECT_EQ(vlab_entries("yn"), 2);
    // An empty text deletes an existing entry under add; modify relabels.
    EXPECT_EQ(label("define yn 1 \"\", add"), 0);
    EXPECT_EQ(text("yn", 1), "<none>");
    EXPECT_EQ(label("define yn 2 deux, modify"), 0);
    EXPECT_EQ(text("yn", 2), "deux");
    // replace starts afresh.
    EXPECT_EQ(label("define yn 9 nine, replace"), 0);
    // Only the entry for 9 is left, so the old entry for 2 is gone.
    EXPECT_EQ(vlab_entries("yn"), 1);
}

TEST_F(LabelCmdTest, SubcommandsTellWhatTheyChanged)
{
    // This label exists before the log does, and it is the source for the copy below.
    ASSERT_EQ(label("define base 1 one"), 0);
    ChangeLog log;
    struct {
        const char* args;
        uint32_t kinds;    // kinds heard
        const char* name;  // name told with the value labels
    } cases[] = {
        {"define f 1 x", chg_bits({CHG_VALUE_LABELS}), "f"},
        {"values v f", chg_bits({CHG_VALUE_LABELS}), "f"},
        {"values v", chg_bits({CHG_VALUE_LABELS}), ""},
        {"variable v hello", chg_bits({CHG_VAR_LABEL}), ""},
        {"data hello", chg_bits({CHG_DATA_LABEL}), ""},
        {"copy base g", chg_bits({CHG_VALUE_LABELS}), "g"},
        {"drop g", chg_bits({CHG_VALUE_LABELS}), "g"},
        // A new language keeps the old one's labels as characteristics and
        // starts without labels.
        {"language fr, new",
         chg_bits({CHG_NOTES_CHARS, CHG_VAR_LABEL, CHG_VALUE_LABELS, CHG_DATA_LABEL}), ""},
        // Listing posts r() only.
        {"dir", chg_bits({CHG_R_RESULTS}), ""},
        {"list", chg_bits({CHG_R_RESULTS}), ""},
    };
    for (const auto& c : cases) {
        log.forget();
        EXPECT_EQ(label(c.args), 0) << c.args;
        // Comparing names and not bits makes a failure readable. A kind too many fails just as a
        // missing one does.
        EXPECT_EQ(chg_names(log.heard()), chg_names(c.kinds)) << c.args;
        // The name is compared only where value labels are expected to change; in the other rows
        // the empty name is not used.
        if (c.kinds & chg_bits({CHG_VALUE_LABELS}))
            EXPECT_STREQ(log.last[CHG_VALUE_LABELS].name, c.name) << c.args;
    }
    // Attaching a label tells the variable it was attached to.
    log.forget();
    ASSERT_EQ(label("values w base"), 0);
    log.heard();
    // w is variable 2, and a single variable is told as a range from 2 to 2.
    EXPECT_EQ(log.last[CHG_VALUE_LABELS].var_first, 2);
    EXPECT_EQ(log.last[CHG_VALUE_LABELS].var_last, 2);
}

TEST_F(LabelCmdTest, DirAndListResults)
{
    // A leftover result is planted to show that list clears r() even when there are no labels to
    // list.
    ASSERT_EQ(res_set_r_scalar(7, "stale", RES_VISIBLE), 0);
    EXPECT_EQ(label("list"), 0);
    double x = 0;
    EXPECT_FALSE(r_scalar_value("stale", &x));
    EXPECT_FALSE(r_scalar_value("k", &x));
    EXPECT_EQ(out(), "");

    ASSERT_EQ(label("define first 1 a 2 b"), 0);
    ASSERT_EQ(label("define second 5 e .c c"), 0);
    EXPECT_EQ(label("dir"), 0);
    // The label defined later comes first, both in the listing and in r(names).
    EXPECT_EQ(out(), "second|first");
    ASSERT_NE(r_macro_text("names"), nullptr);
    EXPECT_STREQ(r_macro_text("names"), "second first");

    // r() describes the last label listed.
    EXPECT_EQ(label("list second first"), 0);
    // Both labels have two entries, so k alone would not show which one was described. The maximum
    // and the flag for extended missing values tell them apart.
    ASSERT_TRUE(r_scalar_value("k", &x));
    EXPECT_EQ(x, 2);
    ASSERT_TRUE(r_scalar_value("hasemiss", &x));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(label("list first second"), 0);
    ASSERT_TRUE(r_scalar_value("max", &x));
    // The entry for .c does not count towards the maximum but sets hasemiss.
    EXPECT_EQ(x, 5);
    ASSERT_TRUE(r_scalar_value("hasemiss", &x));
    EXPECT_EQ(x, 1);
    // The names left by dir are gone after list.
    EXPECT_EQ(r_macro_text("names"), nullptr);
}

TEST_F(LabelCmdTest, EclassCopiesAreEstimationLabels)
{
    ASSERT_EQ(label("define src 1 one"), 0);
    EXPECT_EQ(label("copy src est, eclass"), 0);
    // The copy is stored as a named object of its own kind, so the ordinary label lookup below
    // does not find it.
    void* o = nobj_find_quiet("est", NK_EST_VALUE_LABEL);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(nobj_head(o)->tag1, 20);
    EXPECT_EQ(vlab_find("est"), nullptr);
    EXPECT_EQ(label("copy src est, eclass"), 110);
    EXPECT_EQ(out(), "label est already defined");
    EXPECT_EQ(label("copy src est, eclass replace"), 0);
    EXPECT_EQ(label("copy nosuch x"), 111);
    EXPECT_EQ(out(), "label nosuch not found");
    // Copying a label onto itself must keep its entries; dropping the target before reading the
    // source would lose them.
    EXPECT_EQ(label("copy src src, replace"), 0);
    EXPECT_EQ(text("src", 1), "one");
}

// Gives each test a fresh temporary directory and a label yn with values 1 and 0, and removes both
// file and directory afterwards. The tests compare the saved file byte for byte or check that it
// does not exist.
class LabelSaveTest : public LabelCmdTest {
protected:
    void SetUp() override
    {
        LabelCmdTest::SetUp();
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/label_save_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(label("define yn 1 yes 0 no"), 0);
    }
    void TearDown() override
    {
        // The file has to go first, since rmdir removes only an empty directory.
        std::remove(path().c_str());
        rmdir(dir_.c_str());
        LabelCmdTest::TearDown();
    }
    std::string path() { return dir_ + "/labels.do"; }
    std::string contents()
    {
        // A file that cannot be opened gives an empty string.
        std::string s;
        if (FILE* f = fopen(path().c_str(), "rb")) {
            char buf[256];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
            fclose(f);
        }
        return s;
    }
    std::string dir_;
};

TEST_F(LabelSaveTest, WritesDefinesAndKeepsAnExistingFileWithoutReplace)
{
    // The name is given without an extension, and save adds .do, as the note below shows.
    EXPECT_EQ(label("save yn using " + dir_ + "/labels"), 0);
    EXPECT_EQ(out(), "file " + path() + " saved");
    const std::string saved = contents();
    // The lines follow the order of the values, 0 before 1, although 1 was defined first.
    EXPECT_EQ(saved, "label define yn 0 `\"no\"', modify\nlabel define yn 1 `\"yes\"', modify\n");

    ASSERT_EQ(label("define yn 2 two, add"), 0);
    EXPECT_EQ(label("save yn using " + path()), 602);
    // The refused save must leave the old contents as they were, without the new entry for 2.
    EXPECT_EQ(contents(), saved);
    // Without a label name save writes the defined labels, here just yn, and replace lets it
    // overwrite the file.
    EXPECT_EQ(label("save using " + path() + ", replace"), 0);
    EXPECT_NE(contents().find("yn 2 `\"two\"'"), std::string::npos);
}

TEST_F(LabelSaveTest, ABreakWhileWritingLeavesNoFile)
{
    // The Break is already pending when save starts, so the command returns 1 and must not leave a
    // partial file behind.
    g_break.pending = 1;
    EXPECT_EQ(label("save yn using " + path()), 1);
    g_break.pending = 0;
    EXPECT_EQ(access(path().c_str(), F_OK), -1);
}

}  // namespace
