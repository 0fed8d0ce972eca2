// The file command: text lines with every kind of line end, binary layouts
// in both byte orders with their cut-offs and missing codes, the write
// directives, seeking, read-write handles, temporary handles and the errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/scratch.h"
#include "kernel/system/commands.h"
#include "kernel/system/filecmd.h"
#include "kernel/system/files/tempnames.h"
#include "tests/unit/kernel/system/filecmd_fixture.h"
#include "kernel/system/sys_hooks.h"

namespace {

// Command lines go through file(), which passes them to sys_cmd_file and gives back its return
// code. What a command leaves behind is then read from macros, stored results, scalars and printed
// text, and files are compared byte for byte. Handles stay open from one command to the next, so a
// case is a sequence of open, transfer and close. Output is buffered, so a written file is
// compared after a close or a flush. The last cases call the handle functions directly, and some
// of them change globals that they put back.
class FileTest : public FileCmdTest {
protected:
    int file(const std::string& args) { return run(sys_cmd_file, args); }
};

TEST_F(FileTest, TextLinesReportHowTheyEnded)
{
    write_file(path("t.txt"), "mac\runix\nwin\r\nlast");
    ASSERT_EQ(file("open h using t.txt, read"), 0);
    struct row {
        const char* text;
        const char* status;
        int eof;
    };
    // A last line without a line end still counts as a line: its status is none and eof stays 0.
    // Only the read after it reports eof, leaves the macro undefined and still returns 0. The
    // repeated last row shows that reading on at the end changes nothing.
    const row rows[] = {{"mac", "mac", 0}, {"unix", "unix", 0}, {"win", "win", 0},
                        {"last", "none", 0}, {"(undefined)", "eof", 1}, {"(undefined)", "eof", 1}};
    for (const row& r : rows) {
        ASSERT_EQ(file("read h line"), 0);
        EXPECT_EQ(local("line"), r.text);
        EXPECT_EQ(rstr("status"), r.status) << r.text;
        EXPECT_EQ(rnum("eof"), r.eof) << r.text;
    }
    EXPECT_EQ(file("close h"), 0);
}

TEST_F(FileTest, CarriageReturnAndLineFeedSplitByTheBufferAreOneLineEnd)
{
    // The carriage return is the 512th byte: the line feed arrives with the next refill.
    const std::string first(511, 'a');
    write_file(path("t.txt"), first + "\r\nb\n");
    ASSERT_EQ(file("open h using t.txt, read text"), 0);
    ASSERT_EQ(file("read h x"), 0);
    EXPECT_EQ(local("x"), first);
    EXPECT_EQ(rstr("status"), "win");
    // Had the first read settled on the carriage return alone, this one would return an empty line
    // instead of "b".
    ASSERT_EQ(file("read h x"), 0);
    EXPECT_EQ(local("x"), "b");
    EXPECT_EQ(rstr("status"), "unix");
}

TEST_F(FileTest, LineLongerThanAMacroComesBackInPieces)
{
    // A piece holds one character less than the macro limit. The line is five longer than that, so
    // the first read fills a whole piece and the second returns the remaining "xxxxx" with the
    // real line end.
    const size_t most = (size_t)mem_macro_limit() - 1;
    write_file(path("long.txt"), std::string(most + 5, 'x') + "\n");
    ASSERT_EQ(file("open h using long.txt, read"), 0);
    ASSERT_EQ(file("read h x"), 0);
    EXPECT_EQ(rstr("status"), "split");
    EXPECT_EQ(local("x").size(), most);
    ASSERT_EQ(file("read h x"), 0);
    EXPECT_EQ(rstr("status"), "unix");
    EXPECT_EQ(local("x"), "xxxxx");
}

TEST_F(FileTest, TextWriteDirectivesAndFormats)
{
    ASSERT_EQ(file("open h using w.txt, write"), 0);
    // _column pads up to the column before the one named: "abc" fills columns 1 to 3, six spaces
    // follow, and the bar lands in column 10. _n starts the count again, so _col(3) after "x" adds
    // one space.
    ASSERT_EQ(file(R"(write h "abc" _column(10) "|" _n "x" _col(3) "y")"), 0);
    ASSERT_EQ(file(R"(write h _newline(2) _dup(3) "ab" _char(65) _skip(2) _tab(2) "." _tab)"), 0);
    // A number without a format is written in its short form, .25 for 1/4. The sign in %-4s puts
    // the padding on the right.
    ASSERT_EQ(file(R"(write h _n %6.2f (2/3) " " (1/4) " " %-4s ("ab") "|" %4s ("ab") "|" _page)"), 0);
    // Zero and negative counts write nothing and are no error here, unlike the negative _dup
    // refused in the next test. The compound quotes let the inner quotes through as text.
    ASSERT_EQ(file(R"(write h _skip(-3) _tab(-1) _newline(0) `"a "quoted" b"')"), 0);
    ASSERT_EQ(file("close h"), 0);
    EXPECT_EQ(read_file(path("w.txt")),
              "abc      |\nx y\n\nabababA  \t\t.\t\n  0.67 .25 ab  |  ab|\fa \"quoted\" b");
}

TEST_F(FileTest, TextWriteRefusesBadItems)
{
    ASSERT_EQ(file("open h using w.txt, write"), 0);
    // _skip needs its count although a bare _tab is accepted, a plain word is not an item, and a
    // binary format is refused on a text handle.
    const char* bad[] = {R"(write h _char(256))", R"(write h _char(-1))", R"(write h _dup(-2) "a")",
                         R"(write h _skip)", R"(write h abc)", R"(write h %4bu (1))"};
    for (const char* line : bad) EXPECT_EQ(file(line), 198) << line;
    EXPECT_NE(file("write h (1 +)"), 0);
    ASSERT_EQ(file("close h"), 0);
}

// Bytes written under each binary format, in the order low byte first
// unless the case asks for hilo; the values come back as the table says.
TEST_F(FileTest, BinaryFormatsWriteTheirBytesAndReadBack)
{
    struct row {
        const char* fmt;
        const char* value;
        bool hilo;
        std::string bytes;
        double back;
    };
    const double miss = MISSING_DOT;
    // Integer formats drop the fraction toward zero and clamp to their range: 40000 becomes 32767
    // (ff 7f), while -40000 becomes -32767 (01 80), not -32768. The bs form has no missing code,
    // so a missing value is stored as the largest value, 127, and comes back as a number. The
    // plain b and z forms reserve codes, such as 0x65 in one byte, that read back as missing. The
    // explicit lengths keep the NUL bytes in the expected strings.
    const row rows[] = {
        {"%2bs", "40000", false, std::string("\xff\x7f", 2), 32767},
        {"%2bs", "-40000", false, std::string("\x01\x80", 2), -32767},
        {"%1bu", "-5", false, std::string("\x00", 1), 0},
        {"%1bu", "3.9", false, std::string("\x03", 1), 3},
        {"%1bs", "-3.9", false, std::string("\xfd", 1), -3},
        {"%1bs", ".", false, std::string("\x7f", 1), 127},
        {"%4b", ".", false, std::string("\xe5\xff\xff\x7f", 4), miss},
        {"%1b", ".", false, std::string("\x65", 1), miss},
        {"%2b", "-7", true, std::string("\xff\xf9", 2), -7},
        {"%4bu", "1", true, std::string("\x00\x00\x00\x01", 4), 1},
        {"%4bu", "4294967296", false, std::string("\xff\xff\xff\xff", 4), 4294967295.0},
        {"%4z", "1.5", false, std::string("\x00\x00\xc0\x3f", 4), 1.5},
        {"%4z", "1.5", true, std::string("\x3f\xc0\x00\x00", 4), 1.5},
        {"%4z", ".", false, std::string("\x00\x00\x00\x7f", 4), miss},
        {"%8z", "-2.25", true, std::string("\xc0\x02\x00\x00\x00\x00\x00\x00", 8), -2.25},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.fmt) + " " + r.value + (r.hilo ? " hilo" : ""));
        // All rows share one file, so replace is needed from the second row on.
        ASSERT_EQ(file("open b using b.bin, write binary replace"), 0);
        if (r.hilo) {
            ASSERT_EQ(file("set b byteorder hilo"), 0);
        }
        ASSERT_EQ(file(std::string("write b ") + r.fmt + " (" + r.value + ")"), 0);
        ASSERT_EQ(file("close b"), 0);
        EXPECT_EQ(read_file(path("b.bin")), r.bytes);
        ASSERT_EQ(file("open b using b.bin, read binary"), 0);
        if (r.hilo) {
            // Byte order belongs to the open handle and not to the file, so it is set again after
            // reopening. The value 1 means the same as hilo: the bytes would otherwise read back
            // as another number.
            ASSERT_EQ(file("set b byteorder 1"), 0);
        }
        ASSERT_EQ(file(std::string("read b ") + r.fmt + " v"), 0);
        EXPECT_EQ(scalar("v"), r.back);
        EXPECT_EQ(rnum("eof"), 0);
        // The read that took the last byte left eof at 0. Only this one, which finds nothing, sets
        // eof and stores missing.
        ASSERT_EQ(file("read b %1bu w"), 0);
        EXPECT_EQ(scalar("w"), miss);
        EXPECT_EQ(rnum("eof"), 1);
        ASSERT_EQ(file("close b"), 0);
    }
}

TEST_F(FileTest, BinaryStringsArePaddedOrCutAndReadShortAtTheEnd)
{
    ASSERT_EQ(file("open b using s.bin, write binary"), 0);
    // "abcdef" is cut to three bytes, "xy" is padded with two NULs to four, and _dup(2) repeats
    // the one-byte "z": nine bytes in all. The refused writes that follow add none.
    ASSERT_EQ(file(R"(write b %3s "abcdef" %4s ("x" + "y") _dup(2) %1s "z")"), 0);
    EXPECT_EQ(file("write b %2s (5)"), 109);
    EXPECT_EQ(file(R"(write b %2bu ("a"))"), 109);
    EXPECT_EQ(file("write b %2bu 5"), 198);
    ASSERT_EQ(file("close b"), 0);
    EXPECT_EQ(read_file(path("s.bin")), std::string("abcxy\0\0zz", 9));
    ASSERT_EQ(file("open b using s.bin, read binary"), 0);
    // Five bytes go to a and b, so %10s finds only four. A short read succeeds and sets eof.
    ASSERT_EQ(file("read b %3s a %2s b %10s c"), 0);
    EXPECT_EQ(local("a"), "abc");
    EXPECT_EQ(local("b"), "xy");
    // The rest holds two NULs and "zz": the macro stops at the first NUL.
    EXPECT_EQ(rnum("eof"), 1);
    ASSERT_EQ(file("close b"), 0);
}

TEST_F(FileTest, BinaryFormatErrors)
{
    ASSERT_EQ(file("open b using s.bin, write binary"), 0);
    // The value is a number even for the string formats %0s and %-2s. Code 198 instead of the type
    // mismatch code 109 shows that the format is judged first.
    const char* bad[] = {"%3z", "%3b", "%0s", "%-2s", "%4q", "%bu", "%2bx"};
    for (const char* f : bad) {
        EXPECT_EQ(file(std::string("write b ") + f + " (1)"), 198) << f;
        EXPECT_EQ(out(), std::string(f) + ":  invalid binary format");
    }
    EXPECT_EQ(file("write b 4b (1)"), 198);
    ASSERT_EQ(file("close b"), 0);
}

TEST_F(FileTest, SeekingQueriesAndLimits)
{
    write_file(path("f.bin"), std::string(50, 'a'));
    ASSERT_EQ(file("open h using f.bin, read binary"), 0);
    EXPECT_EQ(file("seek h 100"), 651);
    EXPECT_EQ(out(), "may not seek past end of file");
    ASSERT_EQ(file("seek h eof"), 0);
    EXPECT_EQ(rnum("loc"), 50);
    ASSERT_EQ(file("seek h 10"), 0);
    ASSERT_EQ(file("read h %4s x"), 0);
    ASSERT_EQ(file("seek h query"), 0);
    // The position is 10 plus the 4 bytes read, however much the handle has buffered.
    EXPECT_EQ(rnum("loc"), 14);
    ASSERT_EQ(file("seek h tof"), 0);
    EXPECT_EQ(rnum("loc"), 0);
    // 2147483648 is one more than a signed 32-bit integer holds, so it is a syntax error (198),
    // unlike 100, which is a valid number past the end (651).
    for (const char* bad : {"seek h -1", "seek h 2147483648", "seek h x", "seek h eof now", "seek h"})
        EXPECT_EQ(file(bad), 198) << bad;
    ASSERT_EQ(file("close h"), 0);
    // Drops the messages of the refused seeks, so that the append message is compared alone.
    take();

    ASSERT_EQ(file("open a using f.bin, write append"), 0);
    ASSERT_EQ(file(R"(write a "bc")"), 0);
    EXPECT_EQ(file("seek a query"), 651);
    EXPECT_EQ(out(), "may not seek in write-append file");
    ASSERT_EQ(file("close a"), 0);
    EXPECT_EQ(read_file(path("f.bin")), std::string(50, 'a') + "bc");
}

TEST_F(FileTest, ReadWriteHandleSwitchesDirectionAtTheLogicalPosition)
{
    write_file(path("rw.bin"), "abcdefgh");
    ASSERT_EQ(file("open h using rw.bin, read write binary"), 0);
    // This read leaves the logical position at 2, so the write replaces "cd" and the next read
    // goes on at 4 with "ef". A switch that kept the position of the buffered data would put "XY"
    // elsewhere.
    ASSERT_EQ(file("read h %2s x"), 0);
    ASSERT_EQ(file(R"(write h %2s "XY")"), 0);
    ASSERT_EQ(file("read h %2s y"), 0);
    EXPECT_EQ(local("y"), "ef");
    ASSERT_EQ(file("seek h query"), 0);
    EXPECT_EQ(rnum("loc"), 6);
    ASSERT_EQ(file("close h"), 0);
    EXPECT_EQ(read_file(path("rw.bin")), "abXYefgh");
}

TEST_F(FileTest, LargeWritesPassTheBufferWhole)
{
    std::string big;
    // The repeating alphabet makes lost, doubled or swapped blocks show up in the comparison. The
    // single "x" written first is still pending when the long text arrives and must stay ahead of
    // it.
    for (int i = 0; i < 3000; i++) big += (char)('a' + i % 26);
    ASSERT_EQ(file("open h using big.txt, write"), 0);
    ASSERT_EQ(file("write h \"x\" \"" + big + "\" _n \"" + big + "\""), 0);
    ASSERT_EQ(file("close h"), 0);
    EXPECT_EQ(read_file(path("big.txt")), "x" + big + "\n" + big);
}

TEST_F(FileTest, OpenAndHandleErrors)
{
    struct row {
        const char* line;
        int rc;
        const char* text;
    };
    write_file(path("e.txt"), "x\n");
    // The rows below rely on r being a read-only text handle and w a write-only one. Neither may
    // be closed before the loop ends.
    ASSERT_EQ(file("open r using e.txt, read"), 0);
    ASSERT_EQ(file("open w using w.txt, write"), 0);
    const row rows[] = {
        {"open _all using e.txt, read", 198, "\"_all\" invalid file-handle name"},
        {"open 1x using e.txt, read", 198, "\"1x\" invalid file-handle name"},
        {"open r using e.txt, read", 110, "file handle r already exists"},
        {"open z using e.txt", 198, "option -read- and/or -write- required"},
        {"open z using e.txt, read replace", 198, nullptr},
        {"open z using e.txt, write replace append", 198, nullptr},
        {"open z using nothere.txt, read", 601, nullptr},
        {"open z using e.txt, write", 602, nullptr},
        {"read nobody x", 111, "file handle nobody not found"},
        {"read w x", 198, "may not read from write-only file handle w"},
        {"write r \"x\"", 198, "may not write to read-only file handle r"},
        {"set r byteorder hilo", 109, "may not set byte order for text file"},
        {"set r byteorder 3", 198, nullptr},
        {"bogus", 198, nullptr},
        {"query extra", 198, nullptr},
        {"close r extra", 198, nullptr},
    };
    for (const row& r : rows) {
        EXPECT_EQ(file(r.line), r.rc) << r.line;
        // The text is taken even when a row does not check it, so that it cannot run into the next
        // row's message.
        const std::string printed = out();
        if (r.text) {
            EXPECT_EQ(printed, r.text) << r.line;
        }
    }
    // The failed opens must leave no half-made handle behind.
    EXPECT_EQ(file_handle_find("z"), nullptr);
    ASSERT_EQ(file("close _all"), 0);
    ASSERT_EQ(file("query"), 0);
    EXPECT_EQ(rnum("N"), 0);
}

TEST_F(FileTest, QueryListsHandlesAndCountsThem)
{
    write_file(path("e.txt"), "x\n");
    ASSERT_EQ(file("open one using e.txt, read"), 0);
    ASSERT_EQ(file("open two using o.bin, write binary"), 0);
    ASSERT_EQ(file("query"), 0);
    // The newest handle is listed first, and the bar separates the two printed lines.
    EXPECT_EQ(out(), "binary write two|text   read  one");
    EXPECT_EQ(rnum("N"), 2);
    ASSERT_EQ(file("debug two"), 0);
    EXPECT_NE(out().find("mode=w, type=bin, border=2"), std::string::npos);
}

TEST_F(FileTest, TemporaryHandlesCloseWithTheirLevelAndWriteTheirOutput)
{
    char older[TEMPNAME_LEN + 1], newer[TEMPNAME_LEN + 1];
    file_new_tempname(older);
    // The mark is taken between the two names, so older lies before it and newer after it. Closing
    // by mark must therefore end only the second handle.
    const int32_t mark = g_tempname.name_counter;
    file_new_tempname(newer);
    fh_temp_handles = 0;
    ASSERT_EQ(file(std::string("open ") + older + " using old.txt, write"), 0);
    ASSERT_EQ(file(std::string("open ") + newer + " using new.txt, write"), 0);
    // This is a flag and not a count: it is 1 with two temporary handles open.
    EXPECT_EQ(fh_temp_handles, 1);
    ASSERT_EQ(file(std::string("write ") + newer + " \"pending\""), 0);
    // The text is still in the handle's buffer. It reaches the file only when the level ends and
    // the handle is closed.
    EXPECT_EQ(read_file(path("new.txt")), "");
    file_handle_status(mark);
    EXPECT_EQ(file_handle_find(newer), nullptr);
    EXPECT_NE(file_handle_find(older), nullptr);
    EXPECT_EQ(read_file(path("new.txt")), "pending");
    EXPECT_EQ(fh_temp_handles, 1);  // the older handle is still open
    fh_temp_handles = 0;
}

// Handles open, seek and close through the engine without a command line;
// sersets and class values go to hooks that refuse while their subsystems
// are not there.
TEST_F(FileTest, EngineOpensSeeksAndClosesAndHooksServeSersets)
{
    write_file(path("f.bin"), "abcdef");
    res_clear_r();
    ASSERT_EQ(file_handle_open("h", "f.bin", true, false, true, false, false), 0);
    file_handle* h = file_handle_find("h");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->mode, FH_MODE_READ);
    EXPECT_EQ(h->type, FH_TYPE_BINARY);
    EXPECT_EQ(file_handle_seek(h, "h", FH_SEEK_TO, 4), 0);
    EXPECT_EQ(rnum("loc"), 4);
    char two[3] = {};
    EXPECT_EQ(fh_read_bytes(h, two, 2), 2);
    EXPECT_STREQ(two, "ef");
    // Clears the loc left by the seek, so the 6 checked below (4 plus the 2 bytes read) must come
    // from the query.
    res_clear_r();
    EXPECT_EQ(file_handle_seek(h, "h", FH_SEEK_QUERY, 0), 0);
    EXPECT_EQ(rnum("loc"), 6);
    EXPECT_FALSE(file_handle_close(h));
    EXPECT_EQ(file_handle_find("h"), nullptr);

    ASSERT_EQ(file("open w using w.bin, write binary"), 0);
    take();
    // The hook table is global, so the old pointer is kept and put back. Only EXPECT checks stand
    // in between, because a failing ASSERT would return before the restore.
    auto* const saved = g_sys_hooks.file_serset_write;
    g_sys_hooks.file_serset_write = nullptr;
    EXPECT_EQ(file("sersetwrite w"), 199);
    EXPECT_EQ(out(), "command file sersetwrite is not available in this build");
    EXPECT_EQ(file("classwrite w .a.b"), 4012);
    // fh_write_bytes returns true on failure, which the hook turns into code 691. The hook writes
    // through the same handle, so its bytes reach the file when w is closed.
    g_sys_hooks.file_serset_write = [](file_handle* fh) { return fh_write_bytes(fh, "S1", 2) ? 691 : 0; };
    EXPECT_EQ(file("sersetwrite w"), 0);
    g_sys_hooks.file_serset_write = saved;
    ASSERT_EQ(file("close w"), 0);
    EXPECT_EQ(read_file(path("w.bin")), "S1");
}

TEST_F(FileTest, SharedByteOperationsRefuseWrongHandles)
{
    write_file(path("e.txt"), "abc");
    ASSERT_EQ(file("open t using e.txt, read"), 0);
    ASSERT_EQ(file("open w using w.bin, write binary"), 0);
    char buf[4];
    // t is readable but text, and w is binary but write-only, so each handle fails exactly one of
    // the two read checks.
    EXPECT_EQ(fh_read_bytes(file_handle_find("t"), buf, 2), FH_RC_NOT_BINARY);
    EXPECT_EQ(fh_read_bytes(file_handle_find("w"), buf, 2), FH_RC_NOT_READABLE);
    EXPECT_TRUE(fh_write_bytes(file_handle_find("t"), "x", 1));
    EXPECT_FALSE(fh_write_bytes(file_handle_find("w"), "xy", 2));
    // The flush is what lets the file be compared while w is still open.
    EXPECT_FALSE(fh_flush(file_handle_find("w")));
    EXPECT_EQ(read_file(path("w.bin")), "xy");
}

}  // namespace
