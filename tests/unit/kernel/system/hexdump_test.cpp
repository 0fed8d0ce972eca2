// hexdump: the dump's lines, repeats, separators and range, and the
// analysis of line ends, line lengths and character kinds with its results.
#include <gtest/gtest.h>

#include <string>

#include "kernel/expr/mathf.h"
#include "kernel/base/nobj.h"
#include "kernel/system/commands.h"
#include "tests/unit/kernel/system/filecmd_fixture.h"

namespace {

// take() returns the output as lines and out() as one text with the lines joined by '|'. A take()
// whose value is dropped discards earlier output, so later line counts start from nothing.
class HexdumpTest : public FileCmdTest {
protected:
    int hexdump(const std::string& args) { return run(sys_cmd_hexdump, args); }

    // The dump lines after the four header lines.
    Lines dump_lines(const std::string& args)
    {
        // ASSERT can't be used in a function that returns a value, so a wrong code is noted and
        // the run goes on. With fewer than four lines begin() + 4 would pass the end, hence the
        // empty result.
        EXPECT_EQ(hexdump(args), 0) << args;
        Lines all = take();
        if (all.size() < 4) return {};
        return Lines(all.begin() + 4, all.end());
    }
};

TEST_F(HexdumpTest, DumpLineLayout)
{
    // The literal is split because a hex escape swallows the hex digits after it: \xff0 would be
    // one escape. 7 + 13 = 20 bytes give a full line and one of 4 bytes at hex 10.
    write_file(path("d.bin"), std::string("AB\x01\x7f\xa0\xe9\xff", 7) + "0123456789xyz");
    take();
    ASSERT_EQ(hexdump("d.bin"), 0);
    const Lines all = take();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[2], "         address |  0 1  2 3  4 5  6 7  8 9  a b  c d  e f | 0123456789abcdef");
    EXPECT_EQ(all[3], "-----------------+-----------------------------------------+-----------------");
    EXPECT_EQ(all[4], "               0 | 4142 017f a0e9 ff30 3132 3334 3536 3738 | AB...\xe9.012345678");
    // The text column starts at index 61: 16 for the offset, 3, 39 for the hex digits, 3. Four
    // bytes fill 9 of the 39, so 30 blanks and the one before the bar follow.
    EXPECT_EQ(all[5].substr(0, 61), "              10 | 3978 797a" + std::string(31, ' ') + "| ");
    EXPECT_EQ(all[5].substr(61), "9xyz");

    // Without extended every byte above 126 shows as a dot.
    const Lines plain = dump_lines("d.bin, noextended");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].substr(61), "AB.....012345678");
}

TEST_F(HexdumpTest, RepeatedLinesFoldAndSeparatorsMarkEvery64Bytes)
{
    write_file(path("same.bin"), std::string(200, 'q'));
    Lines l = dump_lines("same.bin");
    // 200 bytes are 12 full lines and 8 bytes: the first line is printed, the 11 equal ones become
    // one star, and the short line at 192 (hex c0) is printed.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].substr(0, 16), "               0");
    EXPECT_EQ(l[1], "               * |                                         |");
    EXPECT_EQ(l[2].substr(0, 16), "              c0");

    std::string varied;
    // The pattern repeats after 90 bytes, so no two neighbouring lines are equal and nothing
    // folds. 144 bytes give nine lines, plus separators before 64 and 128.
    for (int i = 0; i < 144; i++) varied += (char)('!' + i % 90);
    write_file(path("v.bin"), varied);
    l = dump_lines("v.bin");
    const std::string sep = "                 |                                         |";
    const Lines expect_offsets = {"0", "10", "20", "30", "", "40", "50", "60", "70", "", "80"};
    ASSERT_EQ(l.size(), expect_offsets.size());
    for (size_t i = 0; i < l.size(); i++) {
        if (expect_offsets[i].empty()) EXPECT_EQ(l[i], sep) << i;
        else EXPECT_EQ(l[i].substr(0, 16), std::string(16 - expect_offsets[i].size(), ' ') + expect_offsets[i]);
    }
}

TEST_F(HexdumpTest, FromAndToSelectWholeLinesAndExactEnds)
{
    std::string bytes;
    for (int i = 0; i < 48; i++) bytes += (char)('a' + i % 26);
    write_file(path("r.bin"), bytes);
    struct row {
        const char* opts;
        const char* first_offset;
        size_t lines;
        size_t last_chars;
    };
    const row rows[] = {{", from(17)", "10", 2, 16}, {", from(16)", "0", 3, 16},
                        {", to(16)", "0", 1, 16},    {", f(33) to(40)", "20", 1, 8},
                        {", to(0)", nullptr, 0, 0}};
    for (const row& r : rows) {
        const Lines l = dump_lines(std::string("r.bin") + r.opts);
        ASSERT_EQ(l.size(), r.lines) << r.opts;
        if (!r.lines) continue;
        EXPECT_EQ(l[0].substr(0, 16), std::string(16 - strlen(r.first_offset), ' ') + r.first_offset) << r.opts;
        EXPECT_EQ(l.back().size() - 61, r.last_chars) << r.opts;
    }
    EXPECT_EQ(hexdump("r.bin, from(40) to(20)"), 198);
    EXPECT_EQ(out(), "from() must be <= to()");
    EXPECT_EQ(hexdump("r.bin, from(-1)"), 198);
    EXPECT_EQ(out(), "from must be between 0 and 2147483647");
    EXPECT_EQ(hexdump("r.bin, to(1.5)"), 198);
    EXPECT_EQ(hexdump("r.bin, bogus"), 198);
    EXPECT_EQ(hexdump("missing.bin"), 601);
}

// The analysis of small files, checked result by result.
TEST_F(HexdumpTest, AnalysisCountsLineEndsLinesAndKinds)
{
    // The lengths l1, l2, lmin and lmax count a carriage return but not a line feed: "ab\r\n" has
    // 3, "abc\n" also 3, and the last line of mixed has 0. lnum includes a last line without an
    // end, and eoleof is 1 when the last line has one.
    struct row {
        const char* name;
        std::string bytes;
        double windows, mac, unix_, lnum, eoleof, l1, l2, lmin, lmax;
        const char* format;
    };
    const double none = -999;  // the result is not stored
    const row rows[] = {
        {"windows", "ab\r\ncd\r\n", 2, 0, 0, 2, 1, 3, 3, 3, 3, "ASCII"},
        {"unix without end", "abc\nde", 0, 0, 1, 2, 0, 3, 2, 2, 3, "ASCII"},
        {"mac", "a\rbcd\r", 0, 2, 0, 2, 1, 2, 4, 2, 4, "ASCII"},
        {"mixed", "a\r\rb\n\n", 0, 2, 2, 4, 1, 2, 1, 0, 2, "ASCII"},
        {"empty", "", 0, 0, 0, 0, 0, none, none, none, none, "BINARY"},
        {"form feed", "a\fb\n", 0, 0, 1, 1, 1, 3, none, 3, 3, "ASCII"},
        {"byte 200", "a\xc8\n", 0, 0, 1, 1, 1, 2, none, 2, 2, "EXTENDED ASCII"},
        {"byte 150", "a\x96\xc8\n", 0, 0, 1, 1, 1, 3, none, 3, 3, "BINARY"},
        {"nul", std::string("a\0b", 3), 0, 0, 0, 1, 0, 3, none, 3, 3, "BINARY"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        write_file(path("a.txt"), r.bytes);
        ASSERT_EQ(hexdump("a.txt, analyze"), 0);
        take();
        EXPECT_EQ(rnum("Windows"), r.windows);
        EXPECT_EQ(rnum("Mac"), r.mac);
        EXPECT_EQ(rnum("Unix"), r.unix_);
        EXPECT_EQ(rnum("lnum"), r.lnum);
        EXPECT_EQ(rnum("eoleof"), r.eoleof);
        EXPECT_EQ(rnum("l1"), r.l1);
        EXPECT_EQ(rnum("l2"), r.l2);
        EXPECT_EQ(rnum("lmin"), r.lmin);
        EXPECT_EQ(rnum("lmax"), r.lmax);
        EXPECT_EQ(rnum("filesize"), (double)r.bytes.size());
        EXPECT_EQ(rstr("format"), r.format);
        // analyze alone stores no count per byte value, not even for the file that holds a NUL;
        // results does.
        EXPECT_EQ(rnum("c0"), none);
    }
}

TEST_F(HexdumpTest, CharacterClassesAndPerValueResults)
{
    // The length is given because a plain C string would stop at the NUL and lose it. Eight
    // classes with one byte each and the five control bytes add up to the 13.
    write_file(path("k.txt"), std::string("Ab1, !\t\x1b\x7f\x81\xff\xa1\0", 13));
    ASSERT_EQ(hexdump("k.txt, results"), 0);
    const std::string text = out();
    EXPECT_EQ(rnum("uc"), 1);
    EXPECT_EQ(rnum("lc"), 1);
    EXPECT_EQ(rnum("digit"), 1);
    EXPECT_EQ(rnum("comma"), 1);
    EXPECT_EQ(rnum("blank"), 1);
    EXPECT_EQ(rnum("tab"), 1);
    EXPECT_EQ(rnum("special"), 1);
    EXPECT_EQ(rnum("extended"), 1);
    EXPECT_EQ(rnum("ctl"), 5);  // the NUL, Esc, DEL, 129 and 255
    EXPECT_EQ(rnum("c65"), 1);
    EXPECT_EQ(rnum("c66"), 0);
    EXPECT_EQ(rnum("c255"), 1);
    EXPECT_NE(text.find("  Observed were: \\0 \\t Esc blank ! , 1 A b DEL E^A \xa1 255"),
              std::string::npos)
        << text;
    // Labels from column 5, numbers ending in column 41; the right column's values end in 79.
    EXPECT_NE(text.find("|    CTL excl. \\r, \\n, \\t" + std::string(16, ' ') + "1" + std::string(6, ' ') +
                        "Line 3"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("|    a-z" + std::string(33, ' ') + "1" + std::string(6, ' ') + "File format" +
                        std::string(15, ' ') + "BINARY|"),
              std::string::npos)
        << text;
}

TEST_F(HexdumpTest, TabulationListsObservedValues)
{
    write_file(path("t.txt"), "aab\n");
    ASSERT_EQ(hexdump("t.txt, tab"), 0);
    const std::string text = out();
    // "     %03d  %02x  %-5s " and the count in 15 columns.
    EXPECT_NE(text.find("|     010  0a  \\n   " + std::string(15, ' ') + "1|"), std::string::npos) << text;
    EXPECT_NE(text.find("|     097  61  a    " + std::string(15, ' ') + "2|"), std::string::npos) << text;
    // A row's label part takes 3+2+2+2+5+1 = 15 columns and its count 15 more. Total's 5 letters,
    // 24 blanks and one digit fill the same 30, so the sum ends under the counts.
    EXPECT_NE(text.find("|     Total" + std::string(10 + 14, ' ') + "4"), std::string::npos) << text;
}

TEST_F(HexdumpTest, NamedObjectDataWithDmm)
{
    void* obj = nobj_create("blob", NK_STRLIST, 7, 5);
    ASSERT_NE(obj, nullptr);
    memcpy(obj, "hello", 5);
    const Lines l = [&] {
        EXPECT_EQ(hexdump("blob, dmm(57)"), 0);
        return take();
    }();
    // Freed before the checks, since a failing ASSERT returns from the test and would leave the
    // object behind.
    nobj_free(obj);
    ASSERT_GE(l.size(), 6u);
    EXPECT_EQ(l[0], "(user = 7; length=5)");
    EXPECT_EQ(l[5].substr(0, 31), "               0 | 6865 6c6c 6f");
    EXPECT_EQ(hexdump("nothing, dmm(57)"), 111);
}

}  // namespace
