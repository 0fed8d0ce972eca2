// The _merge command: key and position matching, the codes, update and
// replace, type widening, the keep list, the using file's labels,
// characteristics and older releases, and the data in memory left as it was
// after every failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/interp/dispatch.h"
#include "tests/unit/kernel/data/merge_fixture.h"

namespace {

using MergeCmdTest = MergeTest;

// Merges small saved files into data in memory and compares the columns, read back as
// comma-separated text, along with types, labels and messages. The code variable tells where an
// observation came from: 1 for memory only, 2 for the using file only, 3 for both, and with update
// 4 where a missing value was filled and 5 where values differed. Observations from memory keep
// their places, and further ones from the file follow at the end. Tests of failures check that
// names, values, sort order and labels are back as before. Reading out() empties the captured
// output, so some calls serve only to drop earlier messages.
size_t count_of(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) n++;
    return n;
}

TEST_F(MergeCmdTest, KeysMatchAndCodeEveryObservation)
{
    // The ids 2 and 4 are in both files, 1 is in memory only, and 3 and 5 in the file only. The
    // last two are added after the 4, which is why the result no longer counts as sorted.
    using_file("u", {{"id", ST_FLOAT, {"2", "3", "4", "5"}},
                     {"b", ST_FLOAT, {"200", "300", "400", "500"}},
                     {"s", 3, {"b", "c", "d", "e"}}},
               1);
    data({{"id", ST_FLOAT, {"1", "2", "4"}}, {"a", ST_FLOAT, {"10", "20", "40"}}}, 1);
    ASSERT_EQ(merge("id using " + file("u")), 0) << out();
    EXPECT_EQ(names(), "id a b s _merge");
    EXPECT_EQ(col("id"), "1,2,4,3,5");
    EXPECT_EQ(col("a"), "10,20,40,.,.");
    // Where the file has no match, a new number is missing and a new string is empty.
    EXPECT_EQ(col("b"), ".,200,400,300,500");
    EXPECT_EQ(col("s"), ",b,d,c,e");
    EXPECT_EQ(col("_merge"), "1,3,3,2,2");
    EXPECT_EQ(type_of("_merge"), "byte");
    // The result is not sorted, the new variables stay, the data count as changed.
    EXPECT_EQ(sortlist(), "");
    // The fixture had set this to the 2 variables in memory; now the 3 new ones are included. It
    // had also set the change counter to 0.
    EXPECT_EQ(ds_kept_vars, 5);
    EXPECT_GT(ds_change_counter, 0);
}

TEST_F(MergeCmdTest, KeysOrderStringsByBytesAndMissingValuesLast)
{
    // A string sorts before a longer one that starts with it: a, ab, abc, b. The one match is
    // "ab"; the key also widens from str2 to str3, or "abc" would not fit.
    using_file("u", {{"k", 3, {"a", "ab", "abc"}}, {"b", ST_FLOAT, {"1", "2", "3"}}}, 1);
    data({{"k", 2, {"ab", "b"}}}, 1);
    ASSERT_EQ(merge("k using " + file("u")), 0) << out();
    EXPECT_EQ(type_of("k"), "str3");
    EXPECT_EQ(col("k"), "ab,b,a,abc");
    EXPECT_EQ(col("b"), "2,.,1,3");
    EXPECT_EQ(col("_merge"), "3,1,2,2");

    // "." comes after all numbers and before ".a", and the two are different keys. So "." in
    // memory finds no partner, while ".a" matches ".a" and gets 30.
    using_file("n", {{"id", ST_DOUBLE, {"2", ".a"}}, {"b", ST_FLOAT, {"20", "30"}}}, 1);
    data({{"id", ST_DOUBLE, {"1", ".", ".a"}}}, 1);
    ASSERT_EQ(merge("id using " + file("n")), 0) << out();
    EXPECT_EQ(col("id"), "1,.,.a,2");
    EXPECT_EQ(col("b"), ".,.,30,20");
    EXPECT_EQ(col("_merge"), "1,1,3,2");
}

TEST_F(MergeCmdTest, WithoutKeysObservationsMatchByPosition)
{
    struct row {
        std::vector<std::string> x, y;
        // x is in memory and y in the using file; the lengths of the two columns decide which
        // observations have no partner.
        const char* options;
        const char *want_x, *want_y, *want_code;
    };
    // nokeep leaves out the file's surplus observations, so the second and third rows differ in
    // nothing but that option. The last row shows that unique accepts repeated values when there
    // are no keys to compare.
    const row rows[] = {
        {{"1", "2", "3"}, {"7", "8"}, "", "1,2,3", "7,8,.", "3,3,1"},
        {{"1"}, {"7", "8", "9"}, "", "1,.,.", "7,8,9", "3,2,2"},
        {{"1"}, {"7", "8", "9"}, ", nokeep", "1", "7", "3"},
        {{"1", "1"}, {"7", "7"}, ", unique", "1,1", "7,7", "3,3"},
    };
    for (const row& r : rows) {
        using_file("u", {{"y", ST_FLOAT, r.y}});
        data({{"x", ST_FLOAT, r.x}});
        ASSERT_EQ(merge("using " + file("u") + r.options), 0) << out();
        EXPECT_EQ(col("x"), r.want_x) << r.options;
        EXPECT_EQ(col("y"), r.want_y) << r.options;
        EXPECT_EQ(col("_merge"), r.want_code) << r.options;
    }
}

TEST_F(MergeCmdTest, KeysMustLeadTheSortOrderOfBothFiles)
{
    const std::vector<column> both = {{"a", ST_FLOAT, {"1", "1", "2"}}, {"b", ST_FLOAT, {"1", "2", "1"}}};
    using_file("sorted", both, 2);
    using_file("unsorted", both, 0);
    data(both, 2);
    // Both files are sorted by a and then b. The key a is the first part of that order, which is
    // enough, although it repeats.
    ASSERT_EQ(merge("a using " + file("sorted")), 0) << out();
    out();

    data(both, 2);
    // b is second in the sort order of both files, and the message names the data in memory, so
    // these are checked before the file.
    EXPECT_EQ(merge("b using " + file("sorted")), 5);
    EXPECT_EQ(out(), "master data not sorted");
    EXPECT_EQ(merge("a using " + file("unsorted")), 5);
    EXPECT_EQ(out(), "using data not sorted");
    EXPECT_EQ(names(), "a b");
}

TEST_F(MergeCmdTest, RepeatedUsingKeysCopyTheMasterObservation)
{
    // Key 1 occurs twice in the file, with x of 7 and 8, and once in memory. The second occurrence
    // therefore needs an observation of its own.
    const std::vector<column> u = {{"id", ST_FLOAT, {"1", "1", "2"}}, {"x", ST_FLOAT, {"7", "8", "9"}}};
    const std::vector<column> m = {{"id", ST_FLOAT, {"1", "2"}}, {"a", ST_FLOAT, {"10", "20"}},
                                   {"x", ST_FLOAT, {".", "5"}}};
    using_file("u", u, 1);

    data(m, 1);
    ASSERT_EQ(merge("id using " + file("u")), 0);
    std::string printed = out();
    EXPECT_EQ(count_of(printed, "does not uniquely identify observations in"), 1u) << printed;
    EXPECT_NE(printed.find(file("u.dta")), std::string::npos) << printed;
    // The first match fills observation 1 with 7. The second adds a copy at the end, which takes a
    // = 10 from observation 1 and x = 8 from the file. Without update the 9 also replaces the 5 in
    // memory.
    EXPECT_EQ(col("id"), "1,2,1");
    EXPECT_EQ(col("a"), "10,20,10");
    EXPECT_EQ(col("x"), "7,9,8");
    EXPECT_EQ(col("_merge"), "3,3,3");

    // With update the copy holds the master values from before the first match.
    data(m, 1);
    ASSERT_EQ(merge("id using " + file("u") + ", update nowarn"), 0);
    EXPECT_EQ(out(), "");
    // The copy starts with "." in x, so 8 fills a missing value and the code is 4. Had it been
    // copied after the fill, it would hold 7 and end as 7 with code 5. For key 2 the 5 stays and
    // the difference from 9 gives code 5.
    EXPECT_EQ(col("x"), "7,5,8");
    EXPECT_EQ(col("_merge"), "4,5,4");

    // uniqusing fails after the first observation was already filled in:
    // the data are as they were.
    data(m, 1);
    EXPECT_EQ(merge("id using " + file("u") + ", uniqusing"), 459);
    EXPECT_EQ(out(), "variable id does not uniquely identify observations in the using data");
    EXPECT_EQ(names(), "id a x");
    EXPECT_EQ(col("id"), "1,2");
    EXPECT_EQ(col("x"), ".,5");
    // Codes, values, variables, change counter and sort order must all be back, although x had
    // already been given a 7.
    EXPECT_EQ(ds_change_counter, 0);
    EXPECT_EQ(sortlist(), "id");
}

TEST_F(MergeCmdTest, RepeatedMasterKeysEachTakeTheUsingValues)
{
    using_file("u", {{"id", ST_FLOAT, {"1", "2"}}, {"b", ST_FLOAT, {"10", "20"}}}, 1);
    const std::vector<column> m = {{"id", ST_FLOAT, {"1", "1", "2"}}};
    data(m, 1);
    // The file's observation for key 1 is used for both observations in memory; nothing is added,
    // since every key in the file found a partner.
    ASSERT_EQ(merge("id using " + file("u")), 0);
    EXPECT_EQ(col("b"), "10,10,20");
    EXPECT_EQ(col("_merge"), "3,3,3");

    data(m, 1);
    // msginit reports the repeated key and still merges, whereas uniqmaster prints the same
    // message and fails.
    ASSERT_EQ(merge("id using " + file("u") + ", msginit"), 0);
    EXPECT_EQ(out(), "variable id does not uniquely identify observations in the master data");
    data(m, 1);
    EXPECT_EQ(merge("id using " + file("u") + ", uniqmaster"), 459);
    EXPECT_EQ(out(), "variable id does not uniquely identify observations in the master data");
    // unique makes the demand on both files, so the repeated key in memory is enough to fail. This
    // runs on the data that the failed call before it left alone.
    EXPECT_EQ(merge("id using " + file("u") + ", unique"), 459);
    EXPECT_EQ(names(), "id");
}

TEST_F(MergeCmdTest, UpdateFillsMissingValuesAndReplaceOverrides)
{
    struct row {
        int type;
        const char *master, *in_using, *options, *want;
        int code;
    };
    // Without update the file's value wins and the code is 3, and replace alone changes nothing
    // about that. With update a value in memory stays unless it is missing, and a difference gives
    // 5. Adding replace takes the file's value, but a missing one never overrides and counts as no
    // difference. For strings, empty means missing. Types up to ST_STR_MAX are string lengths, so
    // 5 is str5.
    const row rows[] = {
        {ST_FLOAT, "3", "4", "", "4", 3},
        {ST_FLOAT, "3", "4", ", update", "3", 5},
        {ST_FLOAT, "3", "4", ", update replace", "4", 5},
        {ST_FLOAT, ".", "4", ", update", "4", 4},
        {ST_FLOAT, ".a", "4", ", update", "4", 4},
        {ST_FLOAT, "3", ".", ", update replace", "3", 3},
        {ST_FLOAT, "3", "3", ", update", "3", 3},
        {ST_FLOAT, "3", "4", ", replace", "4", 3},
        {5, "", "xy", ", update", "xy", 4},
        {5, "ab", "xy", ", update", "ab", 5},
        {5, "ab", "xy", ", update replace", "xy", 5},
        {5, "ab", "", ", update replace", "ab", 3},
    };
    for (const row& r : rows) {
        using_file("u", {{"id", ST_FLOAT, {"1"}}, {"v", r.type, {r.in_using}}}, 1);
        data({{"id", ST_FLOAT, {"1"}}, {"v", r.type, {r.master}}}, 1);
        ASSERT_EQ(merge("id using " + file("u") + r.options), 0) << out();
        EXPECT_EQ(col("v"), r.want) << r.master << " " << r.in_using << r.options;
        EXPECT_EQ(col("_merge"), std::to_string(r.code)) << r.master << " " << r.in_using << r.options;
    }
}

TEST_F(MergeCmdTest, MasterVariablesWidenToHoldTheUsingValues)
{
    struct row {
        int master, in_using;
        const char *value, *want_type;
    };
    // The new type must hold the values of both. 16777217 is 2^24 + 1, which a float cannot store
    // exactly, so float and long meet in double. A type that is already wide enough stays, as with
    // str5 and str3.
    const row rows[] = {
        {3, 5, "abcde", "str5"},          {ST_INT, ST_FLOAT, "1.5", "float"},
        {ST_FLOAT, ST_LONG, "16777217", "double"}, {ST_BYTE, ST_INT, "1000", "int"},
        {ST_LONG, ST_FLOAT, "0.5", "double"},   {ST_DOUBLE, ST_LONG, "7", "double"},
        {ST_FLOAT, ST_INT, "-300", "float"},    {5, 3, "abc", "str5"},
    };
    for (const row& r : rows) {
        // A numeric variable starts with 1 and a string one empty, so that the text suits the type
        // in memory.
        const std::string mv = r.master <= ST_STR_MAX ? "" : "1";
        using_file("u", {{"id", ST_FLOAT, {"1", "2"}}, {"v", r.in_using, {r.value, r.value}}}, 1);
        data({{"id", ST_FLOAT, {"1"}}, {"v", r.master, {mv}}}, 1);
        ASSERT_EQ(merge("id using " + file("u")), 0) << out();
        EXPECT_EQ(type_of("v"), r.want_type) << r.value;
        // Key 2 is only in the file. The value is thus checked both in an observation that was
        // there and in one that was added.
        EXPECT_EQ(col("v"), std::string(r.value) + "," + r.value) << r.want_type;
        std::string note = out();
        // The type now is compared with the type before, so the note has to appear when the
        // variable was widened and must be absent otherwise.
        bool widened = r.master != ds_current->types[var_find_exact("v") - 1];
        EXPECT_EQ(note.find("v was ") != std::string::npos, widened) << note;
    }
}

TEST_F(MergeCmdTest, KeepListChoosesTheUsingVariables)
{
    using_file("u", {{"id", ST_FLOAT, {"1"}}, {"x1", ST_FLOAT, {"1"}}, {"x2", ST_FLOAT, {"2"}},
                     {"y", ST_FLOAT, {"3"}}},
               1);
    data({{"id", ST_FLOAT, {"1"}}, {"a", ST_FLOAT, {"0"}}}, 1);
    // The key is found in the file although the list does not name it, and y is left out.
    ASSERT_EQ(merge("id using " + file("u") + ", keep(x*)"), 0) << out();
    EXPECT_EQ(names(), "id a x1 x2 _merge");

    struct row {
        const char *list, *message;
    };
    // A pattern with * may match many names but not none, a plain name must exist, and a name with
    // ~ must match exactly one variable: x~ fits both x1 and x2.
    const row rows[] = {
        {"q*", "no using variables found matching q*"},
        {"x1 zz", "variable zz not found in using dataset"},
        {"x~", "x~ matches more than one using variable"},
    };
    for (const row& r : rows) {
        data({{"id", ST_FLOAT, {"1"}}, {"a", ST_FLOAT, {"0"}}}, 1);
        EXPECT_EQ(merge("id using " + file("u") + ", keep(" + r.list + ")"), 111) << r.list;
        EXPECT_EQ(out(), r.message);
        EXPECT_EQ(names(), "id a");
    }
    data({{"id", ST_FLOAT, {"1"}}}, 1);
    // y is the one variable that fits y~, so the same form is accepted here.
    ASSERT_EQ(merge("id using " + file("u") + ", keep(y~)"), 0) << out();
    EXPECT_EQ(names(), "id y _merge");
}

TEST_F(MergeCmdTest, StringMeetingNumericNeedsForce)
{
    using_file("u", {{"id", ST_FLOAT, {"1", "2"}}, {"s", 3, {"abc", "def"}}}, 1);
    const std::vector<column> m = {{"id", ST_FLOAT, {"1"}}, {"s", ST_FLOAT, {"5"}}};
    data(m, 1);
    // The kinds of s differ, and without force this ends the merge before anything in memory
    // changes.
    EXPECT_EQ(merge("id using " + file("u")), 106);
    EXPECT_EQ(out(), "s is str3 in using data");
    EXPECT_EQ(names(), "id s");
    EXPECT_EQ(col("s"), "5");

    ASSERT_EQ(merge("id using " + file("u") + ", force"), 0);
    EXPECT_EQ(out(), "(note: s is str3 in using data but will be float now)");
    // The variable stays numeric and the file's strings arrive as missing values. Since update is
    // not given, that missing value also takes the place of the 5 in memory.
    EXPECT_EQ(col("s"), ".,.");

    // Older versions only note the difference.
    data(m, 1);
    // kern_version is a global that the command reads. It is put back below, before the checks on
    // keys, which are meant for the current rules.
    kern_version = 1000;
    ASSERT_EQ(merge("id using " + file("u")), 0);
    EXPECT_EQ(out(), "(note: s is str3 in using data but will be float now)");

    // A key must be of one kind in both files, force or not.
    kern_version = VERSION_DEFAULT;
    // The types of the key differ here, and force does not help: strings and numbers cannot be
    // compared to find matches.
    using_file("k", {{"s", 3, {"abc"}}}, 1);
    data({{"s", ST_FLOAT, {"1"}}}, 1);
    EXPECT_EQ(merge("s using " + file("k") + ", force"), 106);
    EXPECT_EQ(out(), "s is str3 in using data");
    using_file("k2", {{"t", ST_FLOAT, {"1"}}}, 1);
    data({{"s", ST_FLOAT, {"1"}}}, 1);
    // The key has to exist in the file as well; t does not stand in for s.
    EXPECT_EQ(merge("s using " + file("k2")), 111);
    EXPECT_EQ(out(), "variable s not found in using data");
}

TEST_F(MergeCmdTest, CodeVariableNameAndEmptyData)
{
    using_file("u", {{"y", ST_FLOAT, {"1"}}});
    data({{"x", ST_FLOAT, {"1"}}, {"_merge", ST_FLOAT, {"0"}}});
    EXPECT_EQ(merge("using " + file("u")), 110);
    EXPECT_EQ(out(), "_merge already defined");
    // _m is accepted as a short form of _merge. With another name for the code variable the old
    // _merge stays in place as ordinary data.
    ASSERT_EQ(merge("using " + file("u") + ", _m(how)"), 0);
    EXPECT_EQ(names(), "x _merge y how");
    EXPECT_EQ(col("how"), "3");

    // The using file's own variable of that name is refused when the code
    // variable is added, and nothing is kept.
    using_file("v", {{"how", ST_FLOAT, {"1"}}});
    data({{"x", ST_FLOAT, {"1"}}});
    // Memory has no variable named how, so the clash arises only once the file's variable has come
    // in. By then there is something to undo, and x alone must be left.
    EXPECT_EQ(merge("using " + file("v") + ", _merge(how)"), 110);
    EXPECT_EQ(names(), "x");
    out();

    // An empty list of columns leaves no variables, and then there is nothing to merge into.
    data({});
    EXPECT_EQ(merge("using " + file("u")), 3);
    EXPECT_EQ(out(), "no dataset in use");
}

TEST_F(MergeCmdTest, ShortUsingFileLeavesTheDataAsTheyWere)
{
    using_file("u", {{"id", ST_FLOAT, {"1", "2", "3"}}, {"s", 5, {"abcde", "fghij", "klmno"}},
                     {"n", ST_FLOAT, {"7", "8", "9"}}},
               1);
    std::string bytes = read_file(file("u.dta"));
    // Cutting the last 3 bytes lets the reading begin normally and fail late, after changes to the
    // data in memory have been made.
    write_file(file("short.dta"), bytes.substr(0, bytes.size() - 3));
    data({{"id", ST_FLOAT, {"1", "2"}}, {"s", 3, {"abc", ""}}}, 1);
    EXPECT_EQ(merge("id using " + file("short") + ", update"), 610);
    EXPECT_NE(out().find("not Orvex format"), std::string::npos);
    EXPECT_EQ(names(), "id s");
    // s is str3 in memory and str5 in the file. Both the type and the display format must be those
    // from before the widening.
    EXPECT_EQ(type_of("s"), "str3");
    EXPECT_EQ(col("s"), "abc,");
    EXPECT_EQ(ds_current->formats[1], std::string("%9s"));
    EXPECT_EQ(sortlist(), "id");
}

// The offset of the table of value label name in a saved file.
size_t label_table_offset(const std::string& bytes, const std::string& name)
{
    // The name is padded with zero bytes to its 33-byte field, so that "vl" does not match the
    // start of a longer name. The search runs from the end because the name also stands earlier in
    // the file, in the variable's own label field.
    std::string field = name;
    field.resize(33, '\0');
    size_t at = bytes.rfind(field);
    // A failed search is returned as it is, since adding 36 to npos would wrap around to 35 and
    // look like a real offset.
    return at == std::string::npos ? at : at + 36;
}

TEST_F(MergeCmdTest, UsingValueLabelsAreAddedAndADamagedTableUndoesTheMerge)
{
    // vl is attached to v, while zz and mine belong to no variable; the option orphans puts these
    // in the file as well.
    data({{"id", ST_FLOAT, {"1", "2"}}, {"v", ST_FLOAT, {"1", "2"}}}, 1);
    snprintf(ds_current->vlnames[1], 33, "vl");
    vlab_insert(vlab_new_block("vl", 0, 0), 0, "one", 1);
    vlab_insert(vlab_new_block("zz", 0, 0), 0, "two", 2);
    vlab_insert(vlab_new_block("mine", 0, 0), 0, "file", 1);
    ASSERT_EQ(save(file("u") + ", orphans"), 0);
    // Damage the last table of the file, so that a new label is read before it.
    std::string bytes = read_file(file("u.dta"));
    // npos is the largest size_t, so if either table is missing the maximum is npos and the next
    // line stops the test.
    size_t at = std::max(label_table_offset(bytes, "vl"), label_table_offset(bytes, "zz"));
    ASSERT_NE(at, std::string::npos);
    bytes[at] = (char)0x7f;  // an entry count the table cannot hold
    write_file(file("bad.dta"), bytes);

    const std::vector<column> m = {{"id", ST_FLOAT, {"1", "2"}}, {"w", ST_FLOAT, {".", "4"}}};
    data(m, 1);
    // mine gives the value 1 the text "memory", while the file gives it "file". The text tells
    // which definition was kept.
    vlab_insert(vlab_new_block("mine", 0, 0), 0, "memory", 1);
    out();
    ASSERT_EQ(merge("id using " + file("u")), 0);
    EXPECT_EQ(out(), "(label mine already defined)");
    EXPECT_NE(vlab_find("vl"), nullptr);
    // zz comes in although no variable uses it; being in the file is enough.
    EXPECT_NE(vlab_find("zz"), nullptr);
    EXPECT_EQ(std::string(ds_current->vlnames[var_find_exact("v") - 1]), "vl");
    char buf[40];
    EXPECT_TRUE(vlab_has_value("mine", 1, buf, sizeof buf));
    EXPECT_STREQ(buf, "memory");

    data(m, 1);
    ASSERT_EQ(merge("id using " + file("u") + ", nolabel"), 0);
    EXPECT_EQ(vlab_find("vl"), nullptr);

    data(m, 1);
    vlab_insert(vlab_new_block("mine", 0, 0), 0, "memory", 1);
    out();
    EXPECT_EQ(merge("id using " + file("bad") + ", update"), 610);
    out();
    EXPECT_EQ(names(), "id w");
    EXPECT_EQ(col("w"), ".,4");
    // One of the two tables was read in full before the damaged one, so finding neither shows that
    // it was removed again. mine was there before the merge and has to remain.
    EXPECT_EQ(vlab_find("vl"), nullptr);
    EXPECT_EQ(vlab_find("zz"), nullptr);
    EXPECT_NE(vlab_find("mine"), nullptr);
}

TEST_F(MergeCmdTest, UpdateTakesMissingLabelsOfVariablesInMemory)
{
    data({{"id", ST_FLOAT, {"1"}}, {"v", ST_FLOAT, {"1"}}}, 1);
    snprintf(ds_current->vlnames[1], 33, "ul");
    var_label_set(2, "using label");
    ASSERT_EQ(save(file("u")), 0);
    // v is in both files, but without a label or a value label in memory. The two runs differ only
    // in update, which alone lets the file's labels fill such gaps.
    for (const char* options : {"", ", update"}) {
        data({{"id", ST_FLOAT, {"1"}}, {"v", ST_FLOAT, {"1"}}}, 1);
        ASSERT_EQ(merge("id using " + file("u") + options), 0);
        char label[VAR_LABEL_MAX + 1];
        const bool update = options[0] != '\0';
        EXPECT_EQ(std::string(ds_current->vlnames[1]), update ? "ul" : "") << options;
        EXPECT_EQ(std::string(var_label_get(2, label)), update ? "using label" : "") << options;
    }

    // A merge that fails afterwards takes them back.
    std::string bytes = read_file(file("u.dta"));
    // One missing byte at the end is enough for a failure, so late that the labels had been taken
    // over before it.
    write_file(file("short.dta"), bytes.substr(0, bytes.size() - 1));
    data({{"id", ST_FLOAT, {"1"}}, {"v", ST_FLOAT, {"1"}}}, 1);
    EXPECT_EQ(merge("id using " + file("short") + ", update"), 610);
    char label[VAR_LABEL_MAX + 1];
    EXPECT_EQ(std::string(ds_current->vlnames[1]), "");
    EXPECT_EQ(std::string(var_label_get(2, label)), "");
}

TEST_F(MergeCmdTest, CharacteristicsAndNotesComeAlong)
{
    // note0 holds the number of notes and note1, note2 and so on their texts, which is why notes
    // cannot simply be copied by name.
    data({{"id", ST_FLOAT, {"1"}}, {"x", ST_FLOAT, {"1"}}}, 1);
    ASSERT_EQ(char_set("_dta", "note0", "1"), 0);
    ASSERT_EQ(char_set("_dta", "note1", "from using"), 0);
    ASSERT_EQ(char_set("_dta", "origin", "using"), 0);
    ASSERT_EQ(char_set("x", "unit", "kg"), 0);
    ASSERT_EQ(save(file("u")), 0);

    for (const char* options : {"", ", nonotes"}) {
        data({{"id", ST_FLOAT, {"1"}}}, 1);
        ASSERT_EQ(char_set("_dta", "note0", "1"), 0);
        ASSERT_EQ(char_set("_dta", "note1", "mine"), 0);
        ASSERT_EQ(char_set("_dta", "origin", "memory"), 0);
        ASSERT_EQ(merge("id using " + file("u") + options), 0) << out();
        const bool notes = options[0] == '\0';
        // The file's note1 becomes note2 and the count goes from 1 to 2, so the note in memory is
        // not overwritten. With nonotes the count stays 1.
        EXPECT_STREQ(char_text("note0", "_dta"), notes ? "2" : "1") << options;
        EXPECT_STREQ(char_text("note1", "_dta"), "mine");
        if (notes) {
            EXPECT_STREQ(char_text("note2", "_dta"), "from using");
        }
        // Of two characteristics with the same name the one in memory stays. The unit of x comes
        // along in both runs, because nonotes concerns notes alone.
        EXPECT_STREQ(char_text("origin", "_dta"), "memory");
        EXPECT_STREQ(char_text("unit", "x"), "kg");
        // The file's notes are held under a separate name until they are added; nothing of that
        // may be left after a merge.
        EXPECT_EQ(nobj_find_quiet("_dta", CHAR_STAGE_NOTES), nullptr);
    }

    // A merge that fails after the characteristics were read discards them.
    std::string bytes = read_file(file("u.dta"));
    write_file(file("short.dta"), bytes.substr(0, bytes.size() - 1));
    data({{"id", ST_FLOAT, {"1"}}}, 1);
    EXPECT_EQ(merge("id using " + file("short")), 610);
    // This time the memory had no characteristics of its own, so any that is found would come from
    // the failed merge.
    EXPECT_EQ(char_text("origin", "_dta"), nullptr);
    EXPECT_EQ(char_text("unit", "x"), nullptr);
    EXPECT_EQ(nobj_find_quiet("_dta", CHAR_STAGE_OTHER), nullptr);
}

// A release-110 file (type letters, the old missing values): id (int) sorted,
// v (int) and f (float), in either byte order.
std::string release110(bool msb)
{
    // The bytes are put together by hand, in the order the file has them: header, types, names,
    // sort order, formats, labels and then the data. The same function serves both byte orders,
    // and the second byte tells the reader which one was used.
    FileBytes b(msb);
    b.u8(110).u8(msb ? 1 : 2).u8(1).u8(0).i16(3).i32(3).field("old", 81).field(" 1 Jan 2000 00:00", 18);
    b.u8('i').u8('i').u8('f');
    b.field("id", 33).field("v", 33).field("f", 33);
    // The sort order has one entry more than there are variables; 1 stands for id and the zeros
    // end the list.
    b.i16(1).i16(0).i16(0).i16(0);
    b.field("%8.0g", 12).field("%8.0g", 12).field("%9.0g", 12);
    b.zeros(33 * 3).zeros(81 * 3);
    b.zeros(5);
    // 32767 in v and 0x1p127 in f are missing values in this release. 32745 is an ordinary value
    // here, though it lies above what an int can hold now.
    const int ids[] = {1, 2, 3}, vs[] = {32767, 32745, 5};
    const float fs[] = {0x1p127f, 1.5f, -2.0f};
    for (int i = 0; i < 3; i++) b.i16(ids[i]).i16(vs[i]).f32(fs[i]);
    return b.b;
}

// A release-105 file: id (int) sorted and x (double), whose "." is 2^333.
std::string release105()
{
    // Names take 9 bytes here and labels 32, against 33 and 81 in the newer release, so the two
    // files test different field widths.
    FileBytes b;
    b.u8(105).u8(2).u8(1).u8(0).i16(2).i32(3).field("", 32).field(" 1 Jan 1995 00:00", 18);
    b.u8('i').u8('d');
    b.field("id", 9).field("x", 9);
    b.i16(1).i16(0).i16(0);
    b.field("%8.0g", 12).field("%10.0g", 12);
    b.zeros(9 * 2).zeros(32 * 2);
    b.zeros(3);
    // 2^500 is larger than the missing value 2^333 and must also be read as missing.
    const double xs[] = {0x1p333, 7.25, 0x1p500};
    for (int i = 0; i < 3; i++) b.i16(i + 1).f64(xs[i]);
    return b.b;
}

TEST_F(MergeCmdTest, OlderReleaseMergesWithItsMissingValuesMapped)
{
    write_file(file("r105.dta"), release105());
    data({{"id", ST_FLOAT, {"1", "2", "3"}}}, 1);
    ASSERT_EQ(merge("id using " + file("r105")), 0) << out();
    EXPECT_EQ(col("x"), ".,7.25,.");
    EXPECT_EQ(type_of("x"), "double");

    // Both byte orders have to give the same result, so the expected texts do not depend on msb.
    for (bool msb : {false, true}) {
        write_file(file("old.dta"), release110(msb));
        data({{"id", ST_FLOAT, {"1", "3"}}, {"f", ST_DOUBLE, {"9", "9"}}}, 1);
        ASSERT_EQ(merge("id using " + file("old")), 0) << out();
        EXPECT_EQ(col("id"), "1,3,2") << msb;
        // An old int value above the current int range needs a long.
        EXPECT_EQ(type_of("v"), "long");
        EXPECT_EQ(col("v"), ".,5,32745") << msb;
        // id 1 has a missing f in the file, which replaces the 9 since update is not given. id 3
        // takes -2, and id 2, found only in the file, is added last with 1.5.
        EXPECT_EQ(col("f"), ".,-2,1.5") << msb;
        EXPECT_EQ(col("_merge"), "3,3,2");
        out();
    }
}

}  // namespace
