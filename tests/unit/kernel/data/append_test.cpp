// The _append command: observations of a file after those in memory, new
// and missing variables, widened types, the estimation-sample marker, and
// the data left as they were after a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/interp/dispatch.h"
#include "tests/unit/kernel/data/merge_fixture.h"

namespace {

using AppendCmdTest = MergeTest;

// Variables in memory keep their places and the file's new ones follow, whatever the order in the
// file.
TEST_F(AppendCmdTest, ObservationsFollowWithVariablesOfBoth)
{
    using_file("u", {{"id", ST_INT, {"3", "4"}}, {"s", 5, {"efghi", "j"}}, {"b", ST_FLOAT, {"7", "8"}}});
    data({{"id", ST_FLOAT, {"1", "2"}}, {"a", ST_FLOAT, {"10", "20"}}, {"s", 3, {"ab", "cd"}}}, 1);
    ASSERT_EQ(append("using " + file("u")), 0) << out();
    EXPECT_EQ(names(), "id a s b");
    EXPECT_EQ(col("id"), "1,2,3,4");
    EXPECT_EQ(col("a"), "10,20,.,.");
    EXPECT_EQ(col("s"), "ab,cd,efghi,j");
    EXPECT_EQ(col("b"), ".,.,7,8");
    // The wider string type wins, and only that change is announced: id stays float, which also
    // holds the file's int values.
    EXPECT_EQ(type_of("s"), "str5");
    EXPECT_EQ(type_of("id"), "float");
    EXPECT_EQ(out(), "s was str3 now str5");
    // Observations added at the end need not follow the old order, so no sort variables may
    // remain.
    EXPECT_EQ(sortlist(), "");
    EXPECT_EQ(ds_kept_vars, 4);
    EXPECT_GT(ds_change_counter, 0);
}

TEST_F(AppendCmdTest, FileOfOnlyNewVariablesLeavesTheMasterMissing)
{
    using_file("u", {{"y", ST_DOUBLE, {"5"}}, {"t", 2, {"zz"}}});
    data({{"x", ST_BYTE, {"1", "2"}}});
    ASSERT_EQ(append("using " + file("u")), 0) << out();
    EXPECT_EQ(col("x"), "1,2,.");
    EXPECT_EQ(col("y"), ".,.,5");
    // A string variable is missing as an empty text, so the two old observations show as nothing
    // before each comma.
    EXPECT_EQ(col("t"), ",,zz");
}

TEST_F(AppendCmdTest, EmptyDataTakeTheWholeFileFromVersion11)
{
    using_file("u", {{"y", ST_DOUBLE, {"5", "6"}}});
    data({});
    // Under this older version empty data are refused. The version is global and must be put back;
    // the checks in between are EXPECTs, so a failing one still reaches the reset.
    kern_version = 1000;
    EXPECT_EQ(append("using " + file("u")), 3);
    EXPECT_EQ(out(), "no dataset in use");
    kern_version = VERSION_DEFAULT;
    ASSERT_EQ(append("using " + file("u")), 0) << out();
    EXPECT_EQ(names(), "y");
    EXPECT_EQ(col("y"), "5,6");
}

TEST_F(AppendCmdTest, FailuresLeaveTheDataAsTheyWere)
{
    using_file("u", {{"x", ST_DOUBLE, {"5", "6"}}, {"s", 6, {"abcdef", "g"}}, {"n", ST_FLOAT, {"1", "2"}}});
    std::string bytes = read_file(file("u.dta"));
    // Only the last two bytes are cut off, so the start of the file is intact and the failure
    // comes after reading has begun.
    write_file(file("short.dta"), bytes.substr(0, bytes.size() - 2));
    // A complete append would widen x to double and s to str6 and add n, so anything not undone
    // shows in the names and types below.
    const std::vector<column> m = {{"x", ST_INT, {"1"}}, {"s", 2, {"ab"}}};

    data(m);
    EXPECT_EQ(append("using " + file("short")), 610);
    out();
    EXPECT_EQ(names(), "x s");
    EXPECT_EQ(type_of("x"), "int");
    EXPECT_EQ(type_of("s"), "str2");
    EXPECT_EQ(col("s"), "ab");
    EXPECT_EQ(ds_current->n, 1);

    // Without variables in memory the characteristics of the data stay too.
    data({});
    ASSERT_EQ(char_set("_dta", "mine", "kept"), 0);
    EXPECT_EQ(append("using " + file("short")), 610);
    out();
    EXPECT_EQ(names(), "");
    EXPECT_STREQ(char_text("mine", "_dta"), "kept");

    data({{"x", 3, {"a"}}});
    EXPECT_EQ(append("using " + file("u")), 106);
    EXPECT_EQ(out(), "x is double in using data");
    // With force the type in memory stays, so the file's numbers become empty strings: "a,," is a
    // and two empty texts. keep() leaves s out.
    ASSERT_EQ(append("using " + file("u") + ", force keep(x n)"), 0);
    EXPECT_EQ(out(), "(note: x is double in using data but will be str3 now)");
    EXPECT_EQ(names(), "x n");
    EXPECT_EQ(col("x"), "a,,");

    data(m);
    EXPECT_EQ(append("using " + file("u") + ", update"), 198);
    EXPECT_EQ(out(), "option update not allowed");
    EXPECT_EQ(append("x using " + file("u")), 101);
    out();
    // Neither refused command may have added an observation.
    EXPECT_EQ(ds_current->n, 1);
}

TEST_F(AppendCmdTest, EstimationSampleMarkerIsClearedInNewObservations)
{
    using_file("u", {{"x", ST_DOUBLE, {"5", "6"}}});
    data({{"x", ST_DOUBLE, {"1"}}});
    // "(e)" is not an ordinary variable name, so the check is switched off just for this var_add.
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = 0;
    ds_put_num(1, 1, ds_current, 2);
    ASSERT_EQ(append("using " + file("u")), 0) << out();
    // The file has no such variable, yet its observations get 0 and not missing: they were not in
    // the estimation sample.
    EXPECT_EQ(col("(e)"), "1,0,0");
    EXPECT_EQ(col("x"), "1,5,6");
}

TEST_F(AppendCmdTest, LabelsAndNotesFollowTheOptions)
{
    data({{"x", ST_DOUBLE, {"1"}}});
    snprintf(ds_current->vlnames[0], 33, "xl");
    vlab_insert(vlab_new_block("xl", 0, 0), 0, "one", 1);
    // note0 holds the number of notes, so it has to agree with the one note set next.
    ASSERT_EQ(char_set("_dta", "note0", "1"), 0);
    ASSERT_EQ(char_set("_dta", "note1", "from using"), 0);
    ASSERT_EQ(save(file("u")), 0);
    for (const char* options : {"", ", nolabel nonotes"}) {
        // The data are set anew in each pass; otherwise the label and note from the first pass
        // would still be found in the second.
        data({{"x", ST_DOUBLE, {"2"}}});
        ASSERT_EQ(append("using " + file("u") + options), 0) << out();
        // Only the pass without options is expected to bring the label and the note.
        const bool on = options[0] == '\0';
        EXPECT_EQ(vlab_find("xl") != nullptr, on) << options;
        EXPECT_EQ(char_text("note1", "_dta") != nullptr, on) << options;
        EXPECT_EQ(col("x"), "2,1");
    }
}

}  // namespace
