// preserve, restore and snapshot: copies of the dataset in temporary dataset
// files and the records that carry the data's origin beside them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/base/rc.h"
#include "kernel/data/commands.h"
#include "kernel/data/dta.h"
#include "kernel/data/preserve.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/tempnames.h"
#include "tests/unit/support/fault.h"
#include "tests/unit/support/changes_fixture.h"
#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// Runs the preserve, restore and snapshot handlers on a small dataset, then checks the data in
// memory, the origin macros S_FN and S_FNDATE, the change counter, the stored records and the
// files on disk. A typical test builds data, keeps a copy, replaces what is in memory, restores
// and compares. The tests share process globals: g_preserve.mark holds the number of the active
// preserve, or -1 for none, and g_snapshot.next the number the next snapshot will get. Printed
// text gathers until output() takes it, so a test must drain it before it compares a later
// message.
class PreserveTest : public SyntaxTest {
protected:
    // The globals outlive a test, so each one is put back by hand. Without this, a mark left by an
    // earlier test would make the next preserve fail with 621.
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ctx_->width = 255;
        g_preserve.mark = -1;
        // The counter starts at 1, so the first save in a test makes snapshot 1.
        g_snapshot = snapshot_state{1};
        // Records are kept apart from g_preserve and g_snapshot, so resetting those two does not
        // remove them.
        nobj_free_kind(NK_EST_PRESERVE);
        nobj_free_kind(NK_SNAPSHOT);
        plat_fault_clear();
        ds_change_counter = 0;
        macro_drop("S_FN");
        macro_drop("S_FNDATE");
    }
    void TearDown() override
    {
        // Lifts any device limit still in force before the files are erased.
        plat_fault_clear();
        // The path is worked out from the mark, so the file has to go before the mark is reset.
        // After preserve with changed there is no file; unlink then fails and its result is
        // ignored.
        if (g_preserve.mark != -1) unlink(preserve_file().c_str());
        g_preserve.mark = -1;
        snapshot_erase_all(1);
        nobj_free_kind(NK_EST_PRESERVE);
        nobj_free_kind(NK_SNAPSHOT);
        macro_drop("S_FN");
        macro_drop("S_FNDATE");
        SyntaxTest::TearDown();
    }

    // These three wrappers return the command's code; the text it printed waits for output().
    int preserve(const std::string& args) { return run(ds_cmd_preserve, args); }
    int restore(const std::string& args) { return run(ds_cmd_restore, args); }
    int snapshot(const std::string& args) { return run(ds_cmd_snapshot, args); }

    // x (float) = 1..5 and y (int) = 10, 20 .. 50.
    void make_data()
    {
        add_var("x", ST_FLOAT);
        add_var("y", ST_INT);
        add_obs(5);
        put(1, {1, 2, 3, 4, 5});
        put(2, {10, 20, 30, 40, 50});
    }
    // Something else in memory: one variable z with 2 observations.
    void replace_data()
    {
        // The new data differ from make_data in variable count, names and observations, so
        // expect_data cannot pass by accident when a restore did nothing.
        ds_clear(1);
        add_var("z", ST_DOUBLE);
        add_obs(2);
        put(1, {7, 8});
    }
    // An ASSERT here returns from this helper, not from the calling test, which goes on with its
    // next line.
    void expect_data()
    {
        // Both sizes are settled first, because the lines below index names, types and
        // observations that a smaller dataset would not have.
        ASSERT_EQ(ds_nvars(), 2);
        ASSERT_EQ(ds_nobs(), 5);
        EXPECT_STREQ(ds_current->names[0], "x");
        EXPECT_STREQ(ds_current->names[1], "y");
        EXPECT_EQ(ds_current->types[1], ST_INT);
        for (int i = 1; i <= 5; i++) {
            // Observations and variables count from 1 here, while names and types above are
            // indexed from 0: variable 2 is names[1]. Observation 3 must hold 3 and 30.
            EXPECT_EQ(ds_get_num(i, ds_current, 1), i);
            EXPECT_EQ(ds_get_num(i, ds_current, 2), 10 * i);
        }
    }

    static std::string global(const char* name)
    {
        const char* v = macro_find(name);
        // A std::string cannot be built from a null pointer; the marker text also keeps an
        // undefined macro distinct from one holding empty text.
        return v ? v : "(undefined)";
    }
    // Valid while a preserve is active. Restore sets the mark to -1, so tests that check the file
    // afterwards store this path beforehand.
    static std::string preserve_file()
    {
        char path[PATH_BYTES];
        file_tempfile_after(g_preserve.mark, path, sizeof path);
        return path_absolute(path);
    }
    // Takes the number as an argument, so the path can still be formed after the snapshot is
    // erased.
    static std::string snapshot_file(int n)
    {
        char path[PATH_BYTES];
        file_temp_name(path, sizeof path, 'S', n, 0);
        return path_absolute(path);
    }
    static bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }
    // A file that cannot be opened reads as an empty string, so callers needing real content check
    // the size. Binary mode keeps the bytes as they are.
    static std::string read_file(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Truncation matters: writing 40 bytes over a longer copy must leave a file of 40 bytes, not
    // the old tail behind new ones. The stream closes on return, so the command run next sees the
    // full content.
    static void write_file(const std::string& p, const std::string& bytes)
    {
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f << bytes;
    }
    // Records are found by kind and by number written as text, so number 1 is looked up as "1".
    // The result is null when there is none, and otherwise points at the record's bytes.
    static const char* record(int kind, int number)
    {
        return (const char*)nobj_find_quiet(std::to_string(number).c_str(), kind);
    }
    std::string output() { return take_joined(); }
};

TEST_F(PreserveTest, ChangedKeepsOnlyTheOriginAndRestorePutsItBack)
{
    ASSERT_EQ(macro_set("S_FN", "/d/a.dta"), 0);
    ASSERT_EQ(macro_set("S_FNDATE", " 1 Jan 2026 10:00"), 0);
    ds_change_counter = 5;
    // Read before the command runs, since this is the number preserve will take. It is used up
    // even though changed writes no file.
    const int32_t number = g_tempname.file_counter;
    ASSERT_EQ(preserve(", ch"), 0);
    EXPECT_EQ(g_preserve.mark, number);
    EXPECT_EQ(g_tempname.file_counter, number + 1);
    EXPECT_FALSE(exists(preserve_file()));

    // The record: changed mark, the data-written flag twice, S_FNDATE in 18 bytes, S_FN.
    const char* rec = record(NK_EST_PRESERVE, number);
    ASSERT_NE(rec, nullptr);
    int32_t changed;
    // Copied out because the record is plain bytes. The mark fills bytes 0 to 3, the flags bytes 4
    // and 5, the date starts at 6, and 6 + 18 puts S_FN at 24.
    memcpy(&changed, rec, 4);
    EXPECT_EQ(changed, 5);
    // Both flags are 0 because this form writes no data.
    EXPECT_EQ(rec[4], 0);
    EXPECT_EQ(rec[5], 0);
    EXPECT_STREQ(rec + 6, " 1 Jan 2026 10:00");
    EXPECT_STREQ(rec + 24, "/d/a.dta");

    // Data, both macros and the counter are all altered, so each check after the restore shows
    // whether that item was put back or left.
    add_var("later", ST_BYTE);
    ASSERT_EQ(macro_set("S_FN", "/d/other.dta"), 0);
    macro_drop("S_FNDATE");
    ds_change_counter = 9;
    ASSERT_EQ(restore(""), 0);
    EXPECT_EQ(ds_nvars(), 1);  // no data were kept, so none are put back
    EXPECT_EQ(global("S_FN"), "/d/a.dta");
    EXPECT_EQ(global("S_FNDATE"), " 1 Jan 2026 10:00");
    EXPECT_EQ(ds_change_counter, 5);
    // The title name has to follow S_FN, not keep a value from before the restore.
    EXPECT_STREQ(ds_title_name, "/d/a.dta");
    EXPECT_EQ(g_preserve.mark, -1);
    EXPECT_EQ(record(NK_EST_PRESERVE, number), nullptr);
    EXPECT_EQ(output(), "");
}

// The cases run in order on shared state: the third starts a preserve, the next two are refused
// because of it, and the first plain not ends it, so the same arguments then give 622. Options are
// checked before that state: bogus gives 198 even with nothing preserved.
TEST_F(PreserveTest, CommandErrors)
{
    struct Case {
        cmd_handler cmd;
        const char* args;
        int rc;
        const char* msg;
    } cases[] = {
        {ds_cmd_restore, "", 622, "nothing to restore"},
        {ds_cmd_restore, ", bogus", 198, "option bogus not allowed"},
        {ds_cmd_preserve, ", changed", 0, ""},
        {ds_cmd_preserve, "", 621, "already preserved"},
        {ds_cmd_preserve, ", changed", 621, "already preserved"},
        // preserve is not looked at once not is given.
        {ds_cmd_restore, ", not preserve", 198, "option preserve not allowed"},
        {ds_cmd_restore, ", no", 198, "option no not allowed"},
        {ds_cmd_restore, ", not", 0, ""},
        {ds_cmd_restore, ", not", 622, "nothing to restore"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.cmd, c.args), c.rc) << c.args;
        EXPECT_EQ(output(), c.msg) << c.args;
    }
}

TEST_F(PreserveTest, RoundTripPutsBackTheDataAndTheirOrigin)
{
    make_data();
    ASSERT_EQ(macro_set("S_FN", "/d/a.dta"), 0);
    ASSERT_EQ(macro_set("S_FNDATE", " 2 Feb 2026 11:30"), 0);
    // Set after make_data, so that building the data cannot disturb the value being checked.
    ds_change_counter = 3;
    ASSERT_EQ(preserve(""), 0);
    EXPECT_EQ(output(), "");  // the writer's saved line is not shown
    // Kept now because the restore below clears the mark this path depends on.
    const std::string file = preserve_file();
    EXPECT_TRUE(exists(file));
    // Writing the copy changed none of what the user sees.
    EXPECT_EQ(global("S_FN"), "/d/a.dta");
    EXPECT_EQ(global("S_FNDATE"), " 2 Feb 2026 11:30");
    EXPECT_EQ(ds_change_counter, 3);

    replace_data();
    ASSERT_EQ(macro_set("S_FN", "/d/b.dta"), 0);
    ASSERT_EQ(restore(""), 0);
    EXPECT_EQ(output(), "");
    expect_data();
    EXPECT_EQ(global("S_FN"), "/d/a.dta");
    EXPECT_EQ(global("S_FNDATE"), " 2 Feb 2026 11:30");
    EXPECT_EQ(ds_change_counter, 3);
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(g_preserve.mark, -1);

    // Data that came from no file do not take the name of the temporary copy.
    macro_drop("S_FN");
    macro_drop("S_FNDATE");
    ASSERT_EQ(preserve(""), 0);
    replace_data();
    ASSERT_EQ(restore(""), 0);
    expect_data();
    EXPECT_EQ(global("S_FN"), "(undefined)");
    EXPECT_EQ(global("S_FNDATE"), "(undefined)");
    EXPECT_STREQ(ds_title_name, "");
}

TEST_F(PreserveTest, RestorePreserveKeepsTheCopyForAnotherRestore)
{
    make_data();
    ASSERT_EQ(preserve(""), 0);
    const std::string file = preserve_file();
    replace_data();
    // With this option the load leaves the mark and the file in place; the plain restore further
    // down ends the preserve and erases the copy.
    ASSERT_EQ(restore(", pres"), 0);
    expect_data();
    EXPECT_NE(g_preserve.mark, -1);
    EXPECT_TRUE(exists(file));
    // Replaced a second time, so the next expect_data proves a second load and not leftovers of
    // the first.
    replace_data();
    ASSERT_EQ(restore(""), 0);
    expect_data();
    EXPECT_FALSE(exists(file));
}

TEST_F(PreserveTest, RestoreNotLeavesTheDataAndErasesOnlyTheCopy)
{
    make_data();
    ASSERT_EQ(preserve(""), 0);
    const std::string copy = preserve_file();
    // A file the user loaded after preserving, named by S_FN.
    char used[PATH_BYTES];
    ASSERT_GE(file_create_temp(used, sizeof used, ".dta"), 0);
    // The mark still refers to the preserved copy while S_FN names another file. Restore must pick
    // the file to erase by the mark; going by S_FN would delete the user's file.
    replace_data();
    ASSERT_EQ(macro_set("S_FN", used), 0);
    ASSERT_EQ(restore(", not"), 0);
    EXPECT_EQ(ds_nvars(), 1);
    EXPECT_STREQ(ds_current->names[0], "z");
    EXPECT_EQ(global("S_FN"), used);
    EXPECT_TRUE(exists(used));
    EXPECT_FALSE(exists(copy));
    EXPECT_EQ(g_preserve.mark, -1);
    // TearDown knows nothing of this file, so the test removes it.
    unlink(used);
}

TEST_F(PreserveTest, FailedLoadKeepsThePreservedData)
{
    make_data();
    ASSERT_EQ(macro_set("S_FN", "/d/a.dta"), 0);
    ASSERT_EQ(preserve(""), 0);
    const int32_t number = g_preserve.mark;
    const std::string file = preserve_file();
    const std::string good = read_file(file);
    // Makes sure that the first 40 bytes are a real truncation of the copy.
    ASSERT_GT(good.size(), 100u);
    write_file(file, good.substr(0, 40));

    replace_data();
    EXPECT_NE(restore(""), 0);
    std::string out = output();
    EXPECT_NE(out.find("unable to restore data due to insufficient memory; try discard first"),
              std::string::npos) << out;
    // The failed load has already emptied memory, z included, so the copy on disk is the one
    // remaining source of the data.
    EXPECT_EQ(ds_nvars(), 0);
    // The copy, its record and the active preserve remain for another try.
    EXPECT_EQ(g_preserve.mark, number);
    EXPECT_NE(record(NK_EST_PRESERVE, number), nullptr);
    EXPECT_TRUE(exists(file));

    write_file(file, good);
    ASSERT_EQ(restore(""), 0);
    expect_data();
    EXPECT_EQ(global("S_FN"), "/d/a.dta");
    EXPECT_FALSE(exists(file));
    EXPECT_EQ(g_preserve.mark, -1);
}

TEST_F(PreserveTest, FailedWriteLeavesNothingPreserved)
{
    make_data();
    // Noted beforehand because a failed preserve leaves the mark at -1, from which neither the
    // record nor the path could be found.
    const int32_t number = g_tempname.file_counter;
    // Makes the device run out of room partway through the copy.
    plat_fault_device_room(60);
    EXPECT_EQ(preserve(""), RC_DISK);
    plat_fault_clear();
    output();
    EXPECT_EQ(g_preserve.mark, -1);
    EXPECT_EQ(record(NK_EST_PRESERVE, number), nullptr);
    char path[PATH_BYTES];
    file_tempfile_after(number, path, sizeof path);
    EXPECT_FALSE(exists(path));
    expect_data();
    EXPECT_EQ(restore(""), 622);
}

// At the end of a program the restore is silent, both with nothing preserved and after a
// successful load.
TEST_F(PreserveTest, AutomaticRestoreAtTheEndOfAProgram)
{
    // Nothing preserved: nothing happens.
    EXPECT_EQ(preserve_restore(0, 0, 1, 0), 0);
    EXPECT_EQ(output(), "");

    make_data();
    ASSERT_EQ(preserve(""), 0);
    replace_data();
    EXPECT_EQ(preserve_restore(0, 0, 1, 0), 0);
    expect_data();
    EXPECT_EQ(g_preserve.mark, -1);
    EXPECT_EQ(output(), "");
}

// Where a failed restore command leaves the preserve active for another try, the automatic one
// ends it and moves the copy to a snapshot, so the counter goes from 1 to 2 and the data can still
// be reached.
TEST_F(PreserveTest, AutomaticRestoreThatCannotLoadKeepsASnapshot)
{
    make_data();
    ASSERT_EQ(preserve(""), 0);
    const std::string file = preserve_file();
    const std::string good = read_file(file);
    write_file(file, good.substr(0, 40));
    replace_data();
    EXPECT_NE(preserve_restore(0, 0, 1, 0), 0);
    std::string out = output();
    EXPECT_NE(out.find("the preserved data are kept as snapshot 1"), std::string::npos) << out;
    EXPECT_EQ(g_preserve.mark, -1);
    EXPECT_FALSE(exists(file));
    ASSERT_TRUE(exists(snapshot_file(1)));
    EXPECT_EQ(g_snapshot.next, 2);

    // Once its bytes are sound again the data come back from the snapshot.
    write_file(snapshot_file(1), good);
    ASSERT_EQ(snapshot("restore 1"), 0);
    expect_data();
    ASSERT_EQ(snapshot("list"), 0);
    out = output();
    // Position 0 is required because the text after "at " is the time of creation and varies.
    EXPECT_EQ(out.find("snapshot 1 (preserved data not restored) created at "), 0u) << out;
}

TEST_F(PreserveTest, MissingRecordIsReportedWithoutEndingTheProgram)
{
    make_data();
    ASSERT_EQ(macro_set("S_FN", "/d/a.dta"), 0);
    ASSERT_EQ(preserve(""), 0);
    const std::string file = preserve_file();
    // Takes away the record alone; the mark and the file stay, so restore still has data to load
    // but no origin to put back.
    nobj_free_kind(NK_EST_PRESERVE);
    replace_data();
    EXPECT_EQ(restore(""), RC_INTERNAL);
    std::string out = output();
    EXPECT_NE(out.find("record of the preserved data was not found"), std::string::npos) << out;
    // The copy itself was still there, so the data are back; their origin is not known.
    expect_data();
    EXPECT_EQ(global("S_FN"), "(undefined)");
    // With no record to supply it, the counter ends at 1.
    EXPECT_EQ(ds_change_counter, 1);
    EXPECT_EQ(g_preserve.mark, -1);
    EXPECT_FALSE(exists(file));

    // This form wrote no copy, so with the record gone there is nothing to load: the data in
    // memory stay, and the preserve still ends.
    ASSERT_EQ(preserve(", changed"), 0);
    nobj_free_kind(NK_EST_PRESERVE);
    EXPECT_EQ(restore(""), RC_INTERNAL);
    output();
    expect_data();
    EXPECT_EQ(g_preserve.mark, -1);
}

// ---- snapshots ----

TEST_F(PreserveTest, SnapshotNumbersFollowSavesAndErases)
{
    make_data();
    struct Step {
        const char* args;
        int rc;
        int next;  // counter afterwards
    } steps[] = {
        {"save", 0, 2},
        {"save, label(two)", 0, 3},
        {"erase 2", 0, 2},       // the highest one: its number is used again
        {"save", 0, 3},
        {"erase 1", 0, 3},       // not the highest: the counter stays
        {"erase 1", 111, 3},
        {"save", 0, 4},
        {"erase 2 3", 0, 2},     // erased from the last given to the first
        {"erase _all", 0, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(snapshot(s.args), s.rc) << s.args;
        EXPECT_EQ(g_snapshot.next, s.next) << s.args;
        output();
    }
    for (int n = 1; n <= 3; n++) {
        EXPECT_FALSE(exists(snapshot_file(n))) << n;
        EXPECT_EQ(record(NK_SNAPSHOT, n), nullptr) << n;
    }
}

TEST_F(PreserveTest, SnapshotSaveReportsAndStoresTheRecord)
{
    make_data();
    ASSERT_EQ(macro_set("S_FN", "/d/a.dta"), 0);
    ASSERT_EQ(macro_set("S_FNDATE", " 2 Feb 2026 11:30"), 0);
    ds_change_counter = 2;
    ASSERT_EQ(snapshot("save, label(\"first copy\")"), 0);
    Lines l = DataTest::take();
    ASSERT_EQ(l.size(), 1u);
    const std::string head = "snapshot 1 (first copy) created at ";
    ASSERT_EQ(l[0].compare(0, head.size(), head), 0) << l[0];
    // The paragraph the note is printed in folds the stamp's leading blank
    // (days 1-9) into the blank before it.
    const std::string stamp = l[0].substr(head.size());
    // " 2 Feb 2026 11:30" has 17 characters; once folded it is "2 Feb 2026 11:30", 16 characters
    // with a blank at index 1.
    EXPECT_TRUE(stamp.size() == 17u || (stamp.size() == 16u && stamp[1] == ' ')) << stamp;
    double r = 0;
    EXPECT_TRUE(r_scalar_value("snapshot", &r));
    EXPECT_EQ(r, 1);
    // The user's origin is untouched by the copy's writing.
    EXPECT_EQ(global("S_FN"), "/d/a.dta");
    EXPECT_EQ(ds_change_counter, 2);
    EXPECT_TRUE(exists(snapshot_file(1)));

    // Record: changed mark, S_FNDATE, creation stamp, label, 3 unused bytes, S_FN.
    const char* rec = record(NK_SNAPSHOT, 1);
    ASSERT_NE(rec, nullptr);
    int32_t changed;
    // The offsets add up: 4 + 18 for the date gives 22, 18 more for the stamp gives 40, then 80
    // label characters, an end byte and 3 unused bytes give 124.
    memcpy(&changed, rec, 4);
    EXPECT_EQ(changed, 2);
    EXPECT_STREQ(rec + 4, " 2 Feb 2026 11:30");
    EXPECT_EQ(strlen(rec + 22), 17u);
    // Steps over the stored stamp's leading blank, if it has one, to match the folded text that
    // was printed.
    EXPECT_EQ(std::string(rec + 22 + (rec[22] == ' ')), stamp);
    EXPECT_STREQ(rec + 40, "first copy");
    EXPECT_STREQ(rec + 124, "/d/a.dta");
}

// The order of the cases counts: the first two need an empty list, the two saves then make 1 and 2
// valid, and the last case sets the label that the listing below expects. Label answers an absent
// number with 198 and the valid range, list and erase with 111.
TEST_F(PreserveTest, SnapshotLabelListAndErrors)
{
    make_data();
    struct Case {
        const char* args;
        int rc;
        const char* msg;
    } cases[] = {
        {"label 1 x", 198, "no snapshots exist"},
        {"restore 1", 198, "no snapshots exist"},
        {"save", 0, nullptr},
        {"save", 0, nullptr},
        {"label 5 x", 198, "snapshot number must be between 1 and 2"},
        {"label 0 x", 198, "snapshot number must be between 1 and 2"},
        {"label x y", 7, "'x' found where integer expected"},
        {"label 1.5 y", 7, "'1.5' found where integer expected"},
        {"label 1 two words", 198, "invalid syntax"},
        {"restore 1 extra", 198, "invalid syntax"},
        {"list 1 9", 111, "snapshot 9 not found"},
        {"list _all 1", 198, "invalid syntax"},
        {"erase _all 1", 198, "invalid syntax"},
        {"erase 9", 111, "snapshot 9 not found"},
        {"bogus", 198, "invalid syntax"},
        {"", 198, "invalid syntax"},
        {"save, label(x) bogus", 198, "option bogus not allowed"},
        {"save, lab(x)", 198, "option lab() not allowed"},
        {"label 2 \"second copy\"", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snapshot(c.args), c.rc) << c.args;
        std::string out = output();
        // A save prints the current time, so its cases carry a null message and just the code is
        // compared.
        if (c.msg) {
            EXPECT_EQ(out, c.msg) << c.args;
        }
    }

    // Listing follows the order given.
    ASSERT_EQ(snapshot("list 2 1"), 0);
    Lines l = DataTest::take();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].find("snapshot 2 (second copy) created at "), 0u) << l[0];
    // Snapshot 1 has no label yet, so no parentheses are printed.
    EXPECT_EQ(l[1].find("snapshot 1 created at "), 0u) << l[1];
    ASSERT_EQ(snapshot("list"), 0);
    l = DataTest::take();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].find("snapshot 1 "), 0u);

    // A label over 80 characters is cut with a note.
    std::string long_label(85, 'a');
    ASSERT_EQ(snapshot("label 1 " + long_label), 0);
    EXPECT_EQ(output(), "note: label truncated to 80 characters");
    ASSERT_EQ(snapshot("list 1"), 0);
    EXPECT_NE(output().find("(" + std::string(80, 'a') + ")"), std::string::npos);
}

TEST_F(PreserveTest, SnapshotRestoreBringsBackDataAndOrigin)
{
    make_data();
    ASSERT_EQ(macro_set("S_FN", "/d/a.dta"), 0);
    ds_change_counter = 4;
    ASSERT_EQ(snapshot("save"), 0);
    replace_data();
    ASSERT_EQ(macro_set("S_FN", "/d/b.dta"), 0);
    // Created after the save and the replacement, so it hears the changes of the restore and not
    // those of the setup.
    ChangeLog log;
    ASSERT_EQ(snapshot("use 1"), 0);
    output();
    expect_data();
    EXPECT_EQ(global("S_FN"), "/d/a.dta");
    EXPECT_EQ(ds_change_counter, 4);
    // The mask drops other change bits: both of these must be present, and extra ones do not
    // matter.
    EXPECT_EQ(log.heard() & chg_bits({CHG_SNAPSHOTS, CHG_DATA_LOADED}),
              chg_bits({CHG_SNAPSHOTS, CHG_DATA_LOADED}));
    EXPECT_TRUE(exists(snapshot_file(1)));  // a snapshot stays after it is restored
}

TEST_F(PreserveTest, FailedSnapshotLoadReturnsItsCode)
{
    make_data();
    ASSERT_EQ(snapshot("save"), 0);
    write_file(snapshot_file(1), "not a dataset");
    replace_data();
    EXPECT_NE(snapshot("restore 1"), 0);
    std::string out = output();
    EXPECT_NE(out.find("unable to restore snapshot due to insufficient memory"), std::string::npos)
        << out;
    // As with a failed restore, the data that were in memory are gone too.
    EXPECT_EQ(ds_nvars(), 0);
}

TEST_F(PreserveTest, FailedSnapshotWriteLeavesNoSnapshot)
{
    make_data();
    plat_fault_device_room(60);
    EXPECT_EQ(snapshot("save"), RC_DISK);
    plat_fault_clear();
    output();
    // A save that fails uses up no number, so the next one would still be snapshot 1.
    EXPECT_EQ(g_snapshot.next, 1);
    EXPECT_EQ(record(NK_SNAPSHOT, 1), nullptr);
    EXPECT_FALSE(exists(snapshot_file(1)));
}

TEST_F(PreserveTest, ExitErasesEverySnapshotFile)
{
    make_data();
    for (int i = 0; i < 4; i++) ASSERT_EQ(snapshot("save"), 0);
    // Leaves 2 and 4, so erasing everything has to get past gaps in the numbers.
    ASSERT_EQ(snapshot("erase 1 3"), 0);
    output();
    ASSERT_TRUE(exists(snapshot_file(2)));
    ASSERT_TRUE(exists(snapshot_file(4)));
    snapshot_erase_all(1);
    for (int n = 1; n <= 4; n++) {
        EXPECT_FALSE(exists(snapshot_file(n))) << n;
        EXPECT_EQ(record(NK_SNAPSHOT, n), nullptr) << n;
    }
    EXPECT_EQ(g_snapshot.next, 1);
    EXPECT_EQ(output(), "");
}

}  // namespace
