// The .dta file: the bytes the writer produces, reading them back, files of
// the other byte order and of older releases written by hand, the header and
// type checks, and damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/data/vlab.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/dta_fixture.h"

namespace {

// Checks the .dta reader and writer against exact bytes. Files come from two sources: save writes
// the dataset in memory, and FileBytes builds a file field by field in either byte order, which
// allows old releases and damaged contents. They are loaded with use, whose results are then read
// from ds_current, the value labels, the characteristics and the macros; check stops after the
// header. Messages pile up until out() or take() removes them, so tests discard those they do not
// compare before going on.
const uint64_t kDotBits = 0x7FE0000000000000ull;

class DtaFileTest : public DtaTest {
protected:
    // float x and str5 s with three observations.
    void make_x_s()
    {
        add_var("x", ST_FLOAT);
        add_var("s", 5);
        add_obs(3);
        put(1, {1.5, -2, 1e10});
        ds_put_str(ds_current, 1, 2, "a");
        // This text fills all five bytes of the cell, which leaves no room for a terminating zero
        // in the file.
        ds_put_str(ds_current, 2, 2, "bcdef");
        ds_put_str(ds_current, 3, 2, "");
    }
    // Reads the header of a file through the reader.
    int check(const std::string& p, dta_header* h)
    {
        dta_file f;
        int rc = dta_open(&f, p.c_str());
        // dta_open reports failure as a negative code. It is turned positive to compare with the
        // codes of use, and h is then left unset.
        if (rc < 0) return -rc;
        rc = file_check_dta(&f);
        *h = f.h;
        // The header has been copied out by now, and the file is closed whether or not the check
        // accepted it.
        dta_close(&f);
        return rc;
    }
};

TEST_F(DtaFileTest, EmptyDatasetIsHeaderSortListAndTerminator)
{
    ASSERT_EQ(save(path("e") + ", emptyok"), 0);
    std::string b = read_file(path("e.dta"));
    // 109 bytes of header, 2 for the end of the sort list and 5 for the end of the characteristics
    // make 116.
    ASSERT_EQ(b.size(), 116u);
    EXPECT_EQ((uint8_t)b[0], 115);
    EXPECT_EQ(b[1], 2);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b.substr(4, 6), std::string(6, '\0'));  // K and N
    EXPECT_EQ(b[108], '\0');                            // stamp terminator
    EXPECT_EQ(b.substr(109), std::string(7, '\0'));     // sort list end, characteristics end
}

TEST_F(DtaFileTest, FloatAndStringFileLayoutAndRoundTrip)
{
    make_x_s();
    ASSERT_EQ(save(path("xs")), 0);
    EXPECT_EQ(out(), "file " + path("xs.dta") + " saved");
    std::string b = read_file(path("xs.dta"));
    // After the 109-byte header come 2 type bytes, 66 of names, 6 of sort list, 98 of formats, 66
    // of value-label names, 162 of variable labels, 5 that end the characteristics and three
    // records of 9, which gives 541.
    ASSERT_EQ(b.size(), 541u);
    EXPECT_EQ((uint8_t)b[0], 115);
    EXPECT_EQ(b[1], 2);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ((uint8_t)b[109], ST_FLOAT);
    // A string type is stored as its width.
    EXPECT_EQ((uint8_t)b[110], 5);
    // The last record: float 1e10 then "" in five bytes.
    float f;
    memcpy(&f, b.data() + 541 - 9, 4);
    EXPECT_EQ(f, 1e10f);
    // A successful save marks the data as unchanged and records the name with the extension that
    // save added.
    EXPECT_EQ(ds_change_counter, 0);
    EXPECT_STREQ(macro_find("S_FN"), path("xs.dta").c_str());

    ASSERT_EQ(use(path("xs") + ", clear"), 0);
    ASSERT_EQ(ds_current->k, 2);
    ASSERT_EQ(ds_current->n, 3);
    EXPECT_EQ(names(), "x s");
    EXPECT_EQ(ds_current->types[0], ST_FLOAT);
    EXPECT_EQ(ds_current->types[1], 5);
    EXPECT_STREQ(ds_current->formats[0], "%9.0g");
    EXPECT_STREQ(ds_current->formats[1], "%9s");
    EXPECT_EQ(num(1, 1), 1.5);
    EXPECT_EQ(num(2, 1), -2);
    EXPECT_EQ(num(3, 1), (double)1e10f);
    EXPECT_EQ(str(1, 2), "a");
    EXPECT_EQ(str(2, 2), "bcdef");
    EXPECT_EQ(str(3, 2), "");
    // The stamp starts at byte 91, after 10 bytes of fixed fields and the 81-byte label, and its
    // zero at byte 108 ends the string built here.
    EXPECT_STREQ(macro_find("S_FNDATE"), std::string(b.data() + 91).c_str());
}

TEST_F(DtaFileTest, LabelsCharacteristicsSortAndValueLabelsComeBack)
{
    add_var("id", ST_LONG);
    add_var("g", ST_BYTE);
    add_var("w", ST_DOUBLE);
    add_obs(4);
    put(1, {1, 2, 3, 4});
    put(2, {0, 1, 1, MISSING_DOT});
    put(3, {0.25, -1e300, 3, 4});
    snprintf(ds_current->label, sizeof ds_current->label, "my data");
    var_label_set(2, "group");
    snprintf(ds_current->vlnames[1], 33, "yn");
    vlab_block* yn = vlab_new_block("yn", 0, 0);
    // vlab_insert returns the block to go on with, so the second insertion must use the result of
    // the first.
    yn = vlab_insert(yn, 0, "no", 0);
    yn = vlab_insert(yn, 1, "yes", 1);
    // No variable refers to this label, so a plain save leaves it out and the orphans option
    // writes it.
    vlab_block* orphan = vlab_new_block("spare", 0, 0);
    vlab_insert(orphan, 0, "x", 5);
    ASSERT_EQ(char_set("_dta", "note1", "first note"), 0);
    ASSERT_EQ(char_set("w", "unit", "kg"), 0);
    ds_current->sortlist[0] = 1;
    ds_current->sortlist[1] = 2;
    ds_current->sortlist[2] = 0;
    ASSERT_EQ(save(path("l")), 0);
    ASSERT_EQ(save(path("lo") + ", orphans"), 0);
    // Drops the messages of both saves, so that the next out() holds just what use prints.
    take();

    ASSERT_EQ(use(path("l") + ", clear"), 0);
    EXPECT_EQ(out(), "(my data)");
    EXPECT_STREQ(ds_current->label, "my data");
    EXPECT_EQ(sortlist(), "id g");
    char buf[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(2, buf), "group");
    EXPECT_STREQ(ds_current->vlnames[1], "yn");
    EXPECT_TRUE(vlab_has_value("yn", 1, buf, sizeof buf));
    EXPECT_STREQ(buf, "yes");
    // The label was still in memory before this load, so its absence also shows that clear removed
    // the labels held there.
    EXPECT_EQ(vlab_find("spare"), nullptr);
    EXPECT_STREQ(char_text("note1", "_dta"), "first note");
    EXPECT_STREQ(char_text("unit", "w"), "kg");
    EXPECT_GE(num(4, 2), MISSING_DOT);
    EXPECT_EQ(num(2, 3), -1e300);

    ASSERT_EQ(use(path("lo") + ", clear"), 0);
    EXPECT_NE(vlab_find("spare"), nullptr);
    // nolabel: the names stay attached, no label is loaded.
    ASSERT_EQ(use(path("l") + ", clear nolabel"), 0);
    EXPECT_STREQ(ds_current->vlnames[1], "yn");
    EXPECT_EQ(vlab_find("yn"), nullptr);
}

TEST_F(DtaFileTest, OldFormatWritesRelease113AndTwelveByteFormats)
{
    struct Case {
        const char* fmt;   // display format in memory
        const char* want;  // its 12-byte field
    };
    // Daily formats shrink to %d and lose their detail, while %tm and %tq keep their first three
    // characters. Clock and calendar formats, and the unknown %tz, become plain numeric ones.
    // Other formats are cut to 11 characters, as the last case shows.
    const Case cases[] = {
        {"%tdCCYY-NN-DD", "%d"}, {"%dM_D", "%d"},     {"%tbmycal", "%9.0g"},
        {"%tcHH:MM", "%15.0g"},  {"%tC", "%15.0g"},   {"%tmCCYY", "%tm"},
        {"%tq", "%tq"},          {"%tz", "%10.0g"},   {"%9.2f", "%9.2f"},
        {"%-20.10fc_long", "%-20.10fc_l"},
    };
    for (const Case& c : cases) {
        char out12[12];
        dta_old_format(c.fmt, out12);
        // strnlen bounds the read to the 12 bytes of the field; the next check then requires a
        // zero in the last of them, even for a format that was cut.
        EXPECT_EQ(std::string(out12, strnlen(out12, 12)), c.want) << c.fmt;
        EXPECT_EQ(out12[11], '\0');
    }
    add_var("d", ST_LONG);
    add_obs(1);
    snprintf(ds_current->formats[0], 49, "%%tdCCYY");
    ASSERT_EQ(save(path("old") + ", oldformat"), 0);
    std::string b = read_file(path("old.dta"));
    EXPECT_EQ((uint8_t)b[0], 113);
    // In order: header, type, name, sort list, the 12-byte format, value-label name, variable
    // label, end of characteristics and one long, 282 bytes in all.
    ASSERT_EQ(b.size(), 109u + 1 + 33 + 4 + 12 + 33 + 81 + 5 + 4);
    EXPECT_STREQ(b.data() + 109 + 1 + 33 + 4, "%d");
    ASSERT_EQ(use(path("old") + ", clear"), 0);
    EXPECT_STREQ(ds_current->formats[0], "%d");
}

TEST_F(DtaFileTest, HeaderChecks)
{
    struct Case {
        std::string bytes;  // the file
        int rc;             // expected code
        const char* text;   // expected in the message
    };
    // A complete 109-byte header without variables or observations. Most cases below spoil one
    // thing in it, so the expected code can be traced to that change.
    std::string good = FileBytes().u8(115).u8(2).u8(1).u8(0).i16(0).i32(0).zeros(99).b;
    std::string typed2 = good;
    typed2[2] = 2;
    std::string stamp = good;
    stamp[108] = 'x';
    // The one-byte file for 117 still gets its own message, so the release is judged before the
    // rest of the header is required.
    const Case cases[] = {
        {std::string(1, (char)116) + good.substr(1), 610, "from more recent version of Orvex;"},
        {std::string(1, (char)117), 610, "new version of Orvex is available."},
        {std::string(1, (char)109) + good.substr(1), 610, "not Orvex format"},
        {std::string(1, (char)101) + good.substr(1), 610, "not Orvex format"},
        {std::string(1, (char)118), 610, "not Orvex format"},
        {"", 610, "not Orvex format"},
        {good.substr(0, 60), 610, "not Orvex format"},  // short header
        {stamp, 610, "not Orvex format"},               // stamp without its NUL
        {typed2, 609, "xp format"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // i is raised here, so the number printed by a failing check is one higher than the number
        // in the file name.
        std::string p = path("h" + std::to_string(i++) + ".dta");
        write_file(p, c.bytes);
        dta_header h;
        EXPECT_EQ(check(p, &h), c.rc) << i;
        EXPECT_NE(out().find(c.text), std::string::npos) << i;
        EXPECT_EQ(use(p + ", clear"), c.rc) << i;
        take();
    }
}

TEST_F(DtaFileTest, InvalidTypeBytesAreCountedAndNamed)
{
    struct Case {
        std::vector<int> types;  // type bytes of a release-115 file
        const char* count;       // the count line
        const char* kind;        // the line naming the kind
    };
    // 255 is a valid type, while 0, 245, 247 and 250 are not. The count covers all bad bytes, and
    // the second line depends on whether 0 is among them, alone or with others.
    const Case cases[] = {
        {{255, 0}, "1 invalid storage-type code.", "File uses code 0."},
        {{0, 247}, "2 invalid storage-type codes.", "File uses code 0 and other invalid codes."},
        {{245, 255, 250}, "2 invalid storage-type codes.", "File uses invalid codes other than code 0."},
    };
    int i = 0;
    for (const Case& c : cases) {
        FileBytes f;
        f.u8(115).u8(2).u8(1).u8(0).i16((int)c.types.size()).i32(0).zeros(99);
        for (int t : c.types) f.u8(t);
        // Enough padding for the remaining descriptors of three variables, so a refusal comes from
        // the type bytes and not from a short file.
        f.zeros(1000);
        std::string p = path("t" + std::to_string(i++) + ".dta");
        write_file(p, f.b);
        EXPECT_EQ(use(p + ", clear"), 610);
        std::string msg = out();
        EXPECT_NE(msg.find("file not Orvex format"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.count), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.kind), std::string::npos) << msg;
    }
}

// A release-115 file most significant byte first: every integer, numeric
// cell and value-label integer is swapped, strings are not.
TEST_F(DtaFileTest, OtherByteOrderSwapsNumbersNotStrings)
{
    FileBytes f(true);
    // The second byte, 1, announces this byte order; files with the least significant byte first
    // carry 2.
    f.u8(115).u8(1).u8(1).u8(0).i16(5).i32(2).field("swapped", 81).field(" 1 Jan 2020 10:00", 18);
    for (int t : {(int)ST_INT, (int)ST_LONG, (int)ST_FLOAT, (int)ST_DOUBLE, 3}) f.u8(t);
    for (const char* n : {"i", "l", "f", "d", "s"}) f.field(n, 33);
    // The sort list has one entry more than there are variables, here six, to leave room for the
    // closing 0. The leading 2 names l.
    f.i16(2).i16(0).i16(0).i16(0).i16(0).i16(0);
    for (const char* fm : {"%8.0g", "%12.0g", "%9.0g", "%10.0g", "%9s"}) f.field(fm, 49);
    f.field("lab", 33).zeros(4 * 33);
    f.field("int var", 81).zeros(4 * 81);
    // The record length covers two 33-byte names and the text with its zero: 66 + 6 = 72.
    f.u8(1).i32(66 + 6).field("_dta", 33).field("note1", 33).field("hello", 6);
    f.zeros(5);
    f.i16(-5).i32(100000).f32(1.5f).f64(-2.25).str("abc");
    // The float and double are given as raw bits that must read back as missing. "xy" needs one
    // zero byte to fill its three-byte cell.
    f.i16(7).i32(-1).bits32(0x7F000000u).bits64(kDotBits).str("xy").u8(0);
    // The length counts 8 bytes for the number of entries and the text size, 16 for two offsets
    // and two values, and 8 of text.
    f.i32(8 + 16 + 8).field("lab", 33).zeros(3);
    // Offsets 0 and 4 point at "neg" and "sev", which belong to -5 and 7. The explicit 8 keeps the
    // zeros inside the text.
    f.i32(2).i32(8).i32(0).i32(4).i32(-5).i32(7).str(std::string("neg\0sev\0", 8));
    write_file(path("msb.dta"), f.b);

    ASSERT_EQ(use(path("msb") + ", clear"), 0) << out();
    ASSERT_EQ(ds_current->n, 2);
    EXPECT_EQ(num(1, 1), -5);
    EXPECT_EQ(num(2, 1), 7);
    EXPECT_EQ(num(1, 2), 100000);
    EXPECT_EQ(num(2, 2), -1);
    EXPECT_EQ(num(1, 3), 1.5);
    EXPECT_GE(num(2, 3), MISSING_DOT);
    EXPECT_EQ(num(1, 4), -2.25);
    EXPECT_GE(num(2, 4), MISSING_DOT);
    EXPECT_EQ(str(1, 5), "abc");
    EXPECT_EQ(str(2, 5), "xy");
    EXPECT_EQ(sortlist(), "l");
    char buf[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(1, buf), "int var");
    EXPECT_TRUE(vlab_has_value("lab", -5, buf, sizeof buf));
    EXPECT_STREQ(buf, "neg");
    EXPECT_TRUE(vlab_has_value("lab", 7, buf, sizeof buf));
    EXPECT_STREQ(buf, "sev");
    EXPECT_STREQ(char_text("note1", "_dta"), "hello");
    EXPECT_STREQ(macro_find("S_FNDATE"), " 1 Jan 2020 10:00");
}

// Release 105: letters, 9-byte names, 12-byte formats, 32-byte labels, the
// short characteristic records, old value labels and old missing values.
TEST_F(DtaFileTest, Release105NamesWithDotsAreRenamedAndOldCodesConverted)
{
    FileBytes f;
    f.u8(105).u8(2).u8(1).u8(0).i16(3).i32(2).field("old", 32).field("", 18);
    // This release stores numeric types as letters and a string as 127 plus its width, so 129 is a
    // str2.
    f.u8('i').u8('b').u8(127 + 2);
    // An underscore in place of the dot in a.b would collide with the second variable; the new
    // name has to be unique.
    f.field("a.b", 9).field("a_b", 9).field("s", 9);
    f.i16(0).zeros(6);
    f.field("%8.0g", 12).field("%8.0g", 12).field("%9s", 12);
    f.field("", 9).field("yn", 9).field("", 9);
    f.field("dotted", 32).zeros(64);
    // The length takes two bytes here and the names nine each, so it is 18 + 6. The record uses
    // the old name, yet must be found under a1b after the renaming.
    f.u8(1).i16(18 + 6).field("a.b", 9).field("note1", 9).field("hello", 6);
    f.zeros(3);
    f.i16(5).u8(3).str("hi");
    // 32767 and 127 are the old missing int and byte, and both must become MISSING_DOT.
    f.i16(32767).u8(127).str("yo");
    // An old value label holds the number of entries, the name, a filler byte, all the codes and
    // then texts of eight bytes each.
    f.i16(2).field("yn", 9).u8(0).i16(0).i16(1).field("no", 8).field("yes", 8);
    write_file(path("r105.dta"), f.b);

    ASSERT_EQ(use(path("r105") + ", clear"), 0) << out();
    EXPECT_EQ(out(), "(old)|Warning:  renamed a.b to a1b");
    EXPECT_EQ(names(), "a1b a_b s");
    EXPECT_EQ(ds_current->types[0], ST_INT);
    EXPECT_EQ(ds_current->types[1], ST_BYTE);
    EXPECT_EQ(num(1, 1), 5);
    EXPECT_EQ(num(2, 1), MISSING_DOT);
    EXPECT_EQ(num(1, 2), 3);
    EXPECT_EQ(num(2, 2), MISSING_DOT);
    EXPECT_EQ(str(2, 3), "yo");
    char buf[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(1, buf), "dotted");
    EXPECT_STREQ(char_text("note1", "a1b"), "hello");
    EXPECT_TRUE(vlab_has_value("yn", 1, buf, sizeof buf));
    EXPECT_STREQ(buf, "yes");
    // Renaming and converting while loading do not count as changes to the data.
    EXPECT_EQ(ds_change_counter, 0);
}

TEST_F(DtaFileTest, Release103IsRecordedAs104AndRelease102IsLeastSignificantFirst)
{
    FileBytes f103;
    // These headers have no date stamp and the files no characteristics; formats take seven bytes.
    f103.u8(103).u8(2).u8(1).u8(0).i16(1).i32(2).field("", 32);
    f103.u8('l').field("n", 9).zeros(4).field("%12.0g", 7).zeros(9).zeros(32);
    f103.i32(41).i32(2147483647);
    write_file(path("r103.dta"), f103.b);
    dta_header h;
    ASSERT_EQ(check(path("r103.dta"), &h), 0);
    EXPECT_EQ(h.release, 104);
    ASSERT_EQ(use(path("r103") + ", clear"), 0);
    EXPECT_EQ(num(1, 1), 41);
    EXPECT_EQ(num(2, 1), MISSING_DOT);  // the old missing long
    EXPECT_EQ(ds_current->types[0], ST_LONG);

    // The second byte of a release-102 header is no byte-order field.
    FileBytes f102;
    // N takes two bytes in this release, against four in the 103 file above.
    f102.u8(102).u8(1).u8(1).u8(0).i16(1).i16(1).field("tiny", 32);
    f102.u8('i').field("k", 9).zeros(4).field("%8.0g", 7).zeros(9).zeros(32);
    // 258 is stored as the bytes 2 and 1. Taking the header's 1 for a byte order would give 513
    // instead.
    f102.i16(258);
    write_file(path("r102.dta"), f102.b);
    ASSERT_EQ(use(path("r102") + ", clear"), 0) << out();
    EXPECT_EQ(num(1, 1), 258);
}

TEST_F(DtaFileTest, Release107OldDoubleMissingClearsTheSortOrder)
{
    FileBytes f;
    f.u8(107).u8(2).u8(1).u8(0).i16(2).i32(2).field("", 81).field("", 18);
    f.u8('d').u8('d').field("x", 9).field("y", 9);
    f.i16(1).i16(0).i16(0);
    f.field("%10.0g", 12).field("%10.0g", 12).zeros(18).zeros(162).zeros(3);
    // 2 to the power 333 is the old missing double. x, the sort key, holds it in the second
    // record, and y in the first. Conversion changes its value, so the order stored in the file
    // can no longer be relied on.
    f.f64(1).f64(std::ldexp(1.0, 333));
    f.f64(std::ldexp(1.0, 333)).f64(2);
    write_file(path("r107.dta"), f.b);
    ASSERT_EQ(use(path("r107") + ", clear"), 0);
    EXPECT_EQ(out(),
              "Warning:  old-format data was sorted by x |"
              "          because of changes in Orvex, the sort information had to be cleared|"
              "          in this case; you must reissue the sort command if you care");
    EXPECT_EQ(sortlist(), "");
    EXPECT_EQ(num(1, 1), 1);
    EXPECT_EQ(num(2, 1), MISSING_DOT);
    EXPECT_EQ(num(1, 2), MISSING_DOT);
    EXPECT_EQ(ds_current->types[0], ST_DOUBLE);
}

// Every prefix of a valid file: a cut before the end of the data is refused
// with 610 and the data in memory stay as they were, wherever the cut lies; a
// cut inside the value labels only loses them.
TEST_F(DtaFileTest, TruncatedFilesAreRefusedNotReadPastTheirEnd)
{
    add_var("v", ST_INT);
    add_var("t", 4);
    add_obs(3);
    put(1, {1, 2, 3});
    snprintf(ds_current->vlnames[0], 33, "vl");
    vlab_block* b = vlab_new_block("vl", 0, 0);
    vlab_insert(b, 0, "one", 1);
    ASSERT_EQ(char_set("v", "c", "text"), 0);
    ASSERT_EQ(save(path("full")), 0);
    std::string bytes = read_file(path("full.dta"));
    // The value-label table takes the last 60 bytes: 4 of length, 36 of name and filler, 8 of
    // counts, 8 for one offset and one value, and 4 for "one" with its zero. A cut exactly at
    // data_end is accepted.
    const size_t data_end = bytes.size() - (4 + 36 + 8 + 8 + 4);
    for (size_t len = 0; len < bytes.size(); len++) {
        write_file(path("cut.dta"), bytes.substr(0, len));
        int rc = use(path("cut") + ", clear");
        if (len < data_end) {
            EXPECT_EQ(rc, 610) << len;
            EXPECT_EQ(ds_current->k, 2) << len;
            EXPECT_EQ(ds_current->n, 3) << len;
        } else {
            EXPECT_EQ(rc, 0) << len;
            EXPECT_EQ(vlab_find("vl"), nullptr) << len;
        }
        take();
    }
}

// Lengths and counts that point past the file or the buffers.
TEST_F(DtaFileTest, CraftedLengthsAreRefused)
{
    auto head = [](int k, int32_t n) {
        FileBytes f;
        f.u8(115).u8(2).u8(1).u8(0).i16(k).i32(n).zeros(99);
        return f;
    };
    // Holds everything up to and including the variable label for one double; the caller appends
    // the characteristics and the data.
    auto one_var = [&](int32_t n) {
        FileBytes f = head(1, n);
        f.u8(ST_DOUBLE).field("x", 33).zeros(4).field("%9.0g", 49).zeros(33 + 81);
        return f;
    };
    std::vector<std::pair<std::string, std::string>> files;
    // N far beyond the records present.
    files.push_back({"bign", one_var(2000000000).zeros(5).f64(1).b});
    // A characteristic record longer than the file and than the work area.
    files.push_back({"charlen", one_var(0).u8(1).i32(1 << 30).zeros(80).b});
    // All 70000 bytes are present here, so the end of the file cannot be the cause of the refusal;
    // the work area's limit is.
    files.push_back({"charwork", one_var(0).u8(1).i32(70000).zeros(70010).b});
    // A characteristic record too short for its two names.
    files.push_back({"charshort", one_var(0).u8(1).i32(10).zeros(20).b});
    // A negative N.
    files.push_back({"negn", head(0, -1).zeros(7).b});
    // A value-label table whose offsets point outside its text.
    FileBytes vl = one_var(0);
    // The text is 4 bytes long and the offset is 999. The characteristics end first, and N is 0,
    // so the table follows directly.
    vl.zeros(5).i32(8 + 8 + 4).field("x", 33).zeros(3).i32(1).i32(4).i32(999).i32(1).str("abc").u8(0);
    files.push_back({"vloff", vl.b});
    // A table of the other byte order whose count reaches past it.
    FileBytes big(true);
    big.u8(115).u8(1).u8(1).u8(0).i16(0).i32(0).zeros(99).i16(0).zeros(5);
    // The table has room for four integers but claims 1000 entries, so swapping bytes by that
    // count would run far past it.
    big.i32(16).field("x", 33).zeros(3).i32(1000).i32(0).i32(0).i32(0);
    files.push_back({"vlcount", big.b});
    for (auto& [name, bytes] : files) {
        write_file(path(name + ".dta"), bytes);
        // Unlike a label table that is merely cut short, a table with bad offsets or counts makes
        // the whole load fail.
        EXPECT_EQ(use(path(name) + ", clear"), 610) << name;
        // Memory was empty before the first file and must stay so, with no variable or label left
        // from a partly read one.
        EXPECT_EQ(ds_current->k, 0) << name;
        EXPECT_EQ(vlab_find("x"), nullptr) << name;
        take();
    }
}

}  // namespace
