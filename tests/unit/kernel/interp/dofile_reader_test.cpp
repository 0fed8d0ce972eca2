// Do-file line reader: logical lines from physical lines (comments,
// continuations, semicolon mode, tabs, line ends), the echo, and the
// failure of a line that does not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/interp/dofile_reader.h"
#include "tests/unit/support/sys_fixture.h"

namespace {

class DofileReaderTest : public SysFixture {
protected:
    // Every logical line of a file with that content, read in the given
    // delimiter mode, joined by "|".
    std::string read_all(const std::string& content, int delimit, int cap = 4096, int echo = 0)
    {
        std::string p = path("t.do");
        write_file(p, content);
        int rc = 0;
        text_reader* r = kern_textfile_open(p.c_str(), &rc);
        EXPECT_NE(r, nullptr);
        if (!r) return "";
        std::vector<std::string> lines;
        std::vector<char> buf((size_t)cap + 1);
        for (int guard = 0; guard < 100000; guard++) {
            int eof = 0;
            int n = prog_dofile_read_line(buf.data(), cap, r, delimit, &eof, echo);
            if (eof) {
                EXPECT_EQ(n, 0);
                EXPECT_STREQ(buf.data(), "");
                break;
            }
            EXPECT_EQ(n, (int)strlen(buf.data()));
            lines.emplace_back(buf.data());
        }
        last_rc_ = r->rc;
        kern_textfile_close(r);
        std::string all;
        for (size_t i = 0; i < lines.size(); i++) all += (i ? "|" : "") + lines[i];
        return all;
    }
    int last_rc_ = 0;
};

TEST_F(DofileReaderTest, LogicalLines)
{
    struct Case {
        const char* content;
        int delimit;
        const char* want;
    };
    const Case cases[] = {
        // /// continues: the blank before the comment stays, nothing is added.
        {"display 1 /// more\n+ 2\n", 0, "display 1 + 2"},
        {"x // comment\n", 0, "x "},
        {"a//b\n", 0, "a//b"},
        {"// whole line\nnext\n", 0, "|next"},
        {"display /* a /* nested */ b */ 1\n", 0, "display  1"},
        {"di /* spans\nlines */ 1\n", 0, "di  1"},
        {"di \"/* in quotes */\" `\"// too\"'\n", 0, "di \"/* in quotes */\" `\"// too\"'"},
        {"abc\tx\n", 0, "abc     x"},
        {"\tx\n", 0, "        x"},
        {"a\rb\r\nc\n", 0, "a|b|c"},
        {"ctl\x01\x7f!\n", 0, "ctl\x7f!"},
        {"last line without end", 0, "last line without end"},
        {"", 0, ""},
        // Semicolon mode joins lines; blank lines before text add nothing.
        {"display\n1;\n", 1, "display 1"},
        {"\n\ndisplay\n\n1;\n", 1, "display 1"},
        {"di \"a;b\";\n", 1, "di \"a;b\""},
        // A # line ends at its line end (the caller then switches the mode).
        {"#delimit cr\nx\n", 1, "#delimit cr|x "},
        {"a; b;\n", 1, "a| b"},
        {"x // c\ny;\n", 1, "x y"},
        // /// is no continuation in semicolon mode.
        {"x /// c\ny;\n", 1, "x y"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_all(c.content, c.delimit), c.want) << c.content;
}

TEST_F(DofileReaderTest, EchoShowsThePhysicalLines)
{
    EXPECT_EQ(read_all("display 1 /// c\n+ 2\nx\n", 0, 4096, 1), "display 1 + 2|x");
    EXPECT_EQ(take(), ". display 1 /// c|> + 2|. x");
    EXPECT_EQ(read_all("di\n\n1;\n", 1, 4096, 1), "di 1");
    EXPECT_EQ(take(), ". di|> |> 1;");
    out_threshold = 3;  // as under quietly: the caller asks for no echo, nothing shows
    read_all("x\n", 0, 4096, 0);
    EXPECT_EQ(take(), "");
}

TEST_F(DofileReaderTest, ALineThatDoesNotFitFailsTheFile)
{
    EXPECT_EQ(read_all("ok\nabcdefghijklmnop\nnever\n", 0, 8), "ok");
    EXPECT_EQ(last_rc_, RC_COMMAND_TOO_LONG);
    EXPECT_EQ(take(), "input too long");
    // Exactly fitting is fine.
    EXPECT_EQ(read_all("1234567\n", 0, 8), "1234567");
    EXPECT_EQ(last_rc_, 0);
}

// The bytes of a literal, NUL bytes included.
template <size_t N>
std::string bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// A NUL byte anywhere in a line, in a string or a comment too, fails the
// file at that line with 198: nothing from the line runs, in either mode.
TEST_F(DofileReaderTest, ALineHoldingANulFailsTheFile)
{
    struct Case {
        std::string content;
        int delimit;
        const char* want;
    };
    const Case cases[] = {
        {bytes("ok\ndi \"a\0b\"\nnever\n"), 0, "ok"},
        {bytes("ok\n\0\nnever\n"), 0, "ok"},
        {bytes("ok\nx // c\0\nnever\n"), 0, "ok"},
        {bytes("ok\nx /* \0 */ y\n"), 0, "ok"},
        {bytes("ok;\ndi\n1\0;\n"), 1, "ok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_all(c.content, c.delimit), c.want) << c.content;
        EXPECT_EQ(last_rc_, RC_SYNTAX) << c.content;
        EXPECT_EQ(take(), "line contains a NUL byte") << c.content;
    }
}

TEST_F(DofileReaderTest, ReaderBuffersAcrossItsBlocks)
{
    std::string big;
    for (int i = 0; i < 300; i++) big += "line" + std::to_string(i) + "\n";
    std::string got = read_all(big, 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), '|'), 299);
    EXPECT_EQ(got.substr(got.size() - 7), "line299");
    int rc = 0;
    EXPECT_EQ(kern_textfile_open(path("missing.do").c_str(), &rc), nullptr);
    EXPECT_EQ(rc, 601);
}

}  // namespace
