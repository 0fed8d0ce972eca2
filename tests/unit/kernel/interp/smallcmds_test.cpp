// type/cat, more and beep, and the shared helpers for file names and notes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/interp/commands.h"
#include "kernel/lang/parse.h"
#include "kernel/interp/prefix.h"
#include "kernel/interp/smallcmds.h"
#include "kernel/system/files/paths.h"
#include "kernel/output/output.h"
#include "tests/unit/support/futil_fixture.h"

class TypeTest : public FutilTest {};

TEST_F(TypeTest, ListingShowsEveryLineAsItIs)
{
    struct row {
        const char* what;
        std::string content;
        const char* opts;
        std::string shown;
    } rows[] = {
        {"tab after 3 characters", "abc\tdef\n", "", "abc     def"},
        {"showtabs", "abc\tdef\n", ", showtabs", "abc<T>def"},
        {"control characters", std::string("a\x01" "b\x7F" "c\n", 6), "", "a.b.c"},
        {"line ends of every kind", "1\r\n2\n\r3\r4\n\n5", "", "1|2|3|4||5"},
        {"braces listed", "{hline 3} {res}x\n", "", "{hline 3} {res}x"},
        {"star-bang lines only", "*! version 1.0\nprogram x\n*!by me\n* not\n\t*! no\n", ", starbang",
         "*! version 1.0|*!by me"},
    };
    for (const row& r : rows) {
        write_file(path("f.txt"), r.content);
        EXPECT_EQ(run(cmd_type, std::string("f.txt") + r.opts), 0) << r.what;
        EXPECT_EQ(text(), r.shown) << r.what;
    }
}

TEST_F(TypeTest, LongLinesComeInPiecesOf81)
{
    std::string line;
    for (int i = 0; i < 200; i++) line += (char)('a' + i % 26);
    write_file(path("long.txt"), line);  // no line end at the end of the file
    EXPECT_EQ(run(cmd_type, "long.txt"), 0);
    Lines got = take();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], line.substr(0, 81));
    EXPECT_EQ(got[1], line.substr(81, 81));
    EXPECT_EQ(got[2], line.substr(162));

    // A line that fills its pieces exactly is followed by no empty piece.
    write_file(path("exact.txt"), line.substr(0, 162) + "\nnext\n");
    EXPECT_EQ(run(cmd_type, "exact.txt"), 0);
    EXPECT_EQ(text(), line.substr(0, 81) + "|" + line.substr(81, 81) + "|next");
}

TEST_F(TypeTest, QmrkFilesAreRenderedUnlessAsis)
{
    write_file(path("doc.qmrk"), "{hline 3}\n{res}shown{txt}\n");
    EXPECT_EQ(run(cmd_type, "doc.qmrk"), 0);
    EXPECT_EQ(text(), "---|shown");
    EXPECT_EQ(run(cmd_type, "doc.qmrk, asis"), 0);
    EXPECT_EQ(text(), "{hline 3}|{res}shown{txt}");

    write_file(path("doc.txt"), "{hline 2}\n");
    EXPECT_EQ(run(cmd_type, "doc.txt, qmrk"), 0);
    EXPECT_EQ(text(), "--");
    EXPECT_EQ(run(cmd_type, "doc.txt, asis qmrk"), 198);
    EXPECT_EQ(text(), "options asis and qmrk may not be combined");
    EXPECT_EQ(run(cmd_type, "doc.txt, qmrk starbang"), 198);
    EXPECT_EQ(text(), "options qmrk and starbang may not be combined");
    EXPECT_EQ(run(cmd_type, "doc.txt, wide"), 198);
    EXPECT_EQ(text(), "option wide not allowed");

    // Under quietly the rendering shows nothing.
    const uint8_t saved = out_threshold;
    out_threshold = OUT_LEVEL_QUIET;
    EXPECT_EQ(run(cmd_type, "doc.qmrk"), 0);
    out_threshold = saved;
    EXPECT_EQ(text(), "");
}

TEST_F(TypeTest, MissingFileAndBreak)
{
    EXPECT_EQ(run(cmd_type, "nothere.txt"), 601);
    EXPECT_EQ(text(), "file " + path("nothere.txt") + " not found");
    EXPECT_EQ(run(cmd_type, ""), 198);
    EXPECT_EQ(text(), "invalid file specification");

    write_file(path("f.txt"), "a\nb\nc\n");
    g_break.pending = 1;
    EXPECT_EQ(run(cmd_type, "f.txt"), 1);
    g_break.pending = 0;
    EXPECT_EQ(text(), "");
}

TEST_F(TypeTest, MoreAndBeepTakeNoArgumentsAndRefuseBy)
{
    for (cmd_handler h : {cmd_more, cmd_beep}) {
        EXPECT_EQ(run(h, ""), 0);
        EXPECT_EQ(run(h, "x"), 198);
        EXPECT_EQ(text(), "invalid syntax");
        g_parse_run.by_state = PARSE_BY_FIRST;
        EXPECT_EQ(run(h, ""), 190);
        g_parse_run.by_state = PARSE_BY_NONE;
        EXPECT_EQ(text(), "request may not be combined with by");
    }
}

TEST_F(TypeTest, MakingNamesAbsolute)
{
    const std::string home = getenv("HOME") ? getenv("HOME") : "";
    struct row {
        const char* prefix;
        const char* in;
        std::string out;
    } rows[] = {
        {"", "/a/b.dta", "/a/b.dta"},
        {"", "http://h/x.dta", "http://h/x.dta"},
        {"", "rel.dta", dir_ + "/rel.dta"},
        {"", "./rel.dta", dir_ + "/rel.dta"},
        {"", "sub/rel.dta", dir_ + "/sub/rel.dta"},
        {"", "~/x.dta", home + "/x.dta"},
        {"/pre", "rel.dta", "/pre/rel.dta"},
        {"/pre/", "rel.dta", "/pre/rel.dta"},
        {"p", "rel.dta", dir_ + "/p/rel.dta"},
        {"/pre", "/abs.dta", "/abs.dta"},
    };
    for (const row& r : rows) {
        snprintf(g_set.prefix, sizeof g_set.prefix, "%s", r.prefix);
        char buf[PATH_ABSOLUTE_MAX + 1];
        snprintf(buf, sizeof buf, "%s", r.in);
        EXPECT_EQ(std::string(path_make_absolute(buf)), r.out) << r.prefix << " " << r.in;
    }
    g_set.prefix[0] = '\0';
    std::string longname(600, 'n');
    char buf[700];
    snprintf(buf, sizeof buf, "%s", longname.c_str());
    EXPECT_EQ(strlen(path_make_absolute(buf)), (size_t)PATH_ABSOLUTE_MAX);
}

TEST_F(TypeTest, AddingExtensions)
{
    struct row {
        const char* in;
        std::string out;
    } rows[] = {
        {"out", dir_ + "/out.qmrk"},
        {"out.txt", dir_ + "/out.txt"},
        {"my.dir/out", dir_ + "/my.dir/out.qmrk"},
        {"/abs/.hidden", "/abs/.hidden"},
        {"/abs/dir/", "/abs/dir/"},
    };
    for (const row& r : rows) {
        snprintf(g_parse.using_name, sizeof g_parse.using_name, "%s", r.in);
        path_add_ext(g_parse.using_name, sizeof g_parse.using_name, "qmrk");
        EXPECT_EQ(std::string(g_parse.using_name), r.out) << r.in;
    }
    // No room for the extension: the name is left as it is.
    std::string full = "/" + std::string(PATH_ABSOLUTE_MAX - 1, 'x');
    snprintf(g_parse.using_name, sizeof g_parse.using_name, "%s", full.c_str());
    path_add_ext(g_parse.using_name, sizeof g_parse.using_name, "qmrk");
    EXPECT_EQ(std::string(g_parse.using_name), full);
}

TEST_F(TypeTest, NotesOfDataCommands)
{
    cmd_note_missing_generated(0);
    EXPECT_EQ(text(), "");
    cmd_note_missing_generated(1);
    cmd_note_missing_generated(2);
    EXPECT_EQ(text(), "(1 missing value generated)|(2 missing values generated)");
}

