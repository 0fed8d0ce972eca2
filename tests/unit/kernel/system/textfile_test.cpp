// Text files: lines with any line ends, lines longer than the buffer,
// writing, and copying to LF line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/system/files/files.h"
#include "kernel/system/files/textfile.h"
#include "tests/unit/support/sys_fixture.h"

namespace {

// Writes small files with chosen bytes, passes them through the text file layer and compares the
// outcome as one string. read_all joins each line with its result, 1 for a whole line and 2 for a
// cut one, so a single comparison covers text, line boundaries and cuts. The other tests open a
// text_file by hand, where file_text_close is also a check: it returns true when the file had an
// error.
class TextFileTest : public SysFixture {
protected:
    // Every line of a file read with file_text_read_line into a buffer of size bytes,
    // each followed by "/" and its result.
    std::string read_all(const std::string& bytes, int size)
    {
        std::string p = path("in.txt");
        write_file(p, bytes);
        text_file tf;
        file_text_init(&tf, file_open(p.c_str(), 0), TEXT_MODE_READ);
        EXPECT_GE(tf.fd, 0);
        std::vector<char> buf((size_t)size);
        std::string out;
        int r;
        while ((r = file_text_read_line(buf.data(), size, &tf)) > 0) out += std::string(buf.data()) + "/" + std::to_string(r) + ";";
        // The loop above stops at zero and at negative results alike; this check accepts only the
        // zero of a normal end.
        EXPECT_EQ(r, 0);
        EXPECT_FALSE(file_text_close(&tf));
        return out;
    }
};

TEST_F(TextFileTest, AnyLineEndEndsOneLine)
{
    // A line feed followed by a carriage return is one end too: "d\n\re" gives d and e with no
    // empty line between. Two line feeds, as in the next case, do give an empty line.
    EXPECT_EQ(read_all("a\rb\nc\r\nd\n\re", 64), "a/1;b/1;c/1;d/1;e/1;");
    EXPECT_EQ(read_all("one\n\ntwo", 64), "one/1;/1;two/1;");
    EXPECT_EQ(read_all("", 64), "");
}

TEST_F(TextFileTest, LongLinesAreCutAndTheRestSkipped)
{
    std::string longline(2000, 'x');
    // A buffer of 1024 holds 1023 characters and the terminating null. The other 977 are dropped
    // with their line end, so "next" starts clean.
    std::string got = read_all(longline + "\r\nnext\n", 1024);
    EXPECT_EQ(got, std::string(1023, 'x') + "/2;next/1;");
    // A line that fills the buffer exactly loses nothing.
    EXPECT_EQ(read_all(std::string(1023, 'y') + "\nz", 1024), std::string(1023, 'y') + "/1;z/1;");
    EXPECT_EQ(read_all(std::string(1023, 'y'), 1024), std::string(1023, 'y') + "/1;");
}

TEST_F(TextFileTest, LineMaxKeepsTheLineFeed)
{
    std::string p = path("in.txt");
    write_file(p, "ab\r\ncd");
    text_file tf;
    file_text_init(&tf, file_open(p.c_str(), 0), TEXT_MODE_READ);
    char buf[16];
    // The CR LF pair arrives as one line feed, so "ab" counts 3. The unended "cd" is given a line
    // feed and counts 3 as well.
    EXPECT_EQ(file_read_line_max(&tf, sizeof buf, buf), 3);
    EXPECT_STREQ(buf, "ab\n");
    EXPECT_EQ(file_read_line_max(&tf, sizeof buf, buf), 3);
    EXPECT_STREQ(buf, "cd\n");
    EXPECT_EQ(file_read_line_max(&tf, sizeof buf, buf), 0);
    file_text_close(&tf);
    // Reading needs a reading mode.
    text_file w;
    // With a descriptor of -1 the read gives -1, distinct from the 0 at the end of a file.
    file_text_init(&w, -1, TEXT_MODE_READ);
    EXPECT_EQ(file_read_line_max(&w, sizeof buf, buf), -1);
    EXPECT_TRUE(file_text_close(&w));
}

TEST_F(TextFileTest, WritingCountsAndFailsOutsideWritingModes)
{
    std::string p = path("out.txt");
    text_file tf;
    file_text_init(&tf, file_open(p.c_str(), fo_write), TEXT_MODE_WRITE);
    EXPECT_EQ(file_text_write("hello ", &tf), 0);
    EXPECT_EQ(file_text_write("world\n", &tf), 0);
    EXPECT_EQ(tf.count, 12);
    EXPECT_FALSE(file_text_close(&tf));
    EXPECT_EQ(read_file(p), "hello world\n");

    text_file r;
    file_text_init(&r, file_open(p.c_str(), 0), TEXT_MODE_READ);
    EXPECT_EQ(file_text_write("x", &r), -1);
    EXPECT_TRUE(file_text_close(&r));  // the error is reported at the close
}

TEST_F(TextFileTest, CopyingGivesLfLineEnds)
{
    std::string src = path("src.txt"), dst = path("dst.txt");
    write_file(src, "a\nb\rc\r\nd\n\re");
    EXPECT_EQ(file_copytextfile(src.c_str(), dst.c_str()), 0);
    EXPECT_EQ(read_file(dst), "a\nb\nc\nd\ne\n");
    // Copying must not cut lines as reading into a fixed buffer does.
    std::string longline(3000, 'k');
    write_file(src, longline + "\n");
    EXPECT_EQ(file_copytextfile(src.c_str(), path("long.txt").c_str()), 0);
    EXPECT_EQ(read_file(path("long.txt")), longline + "\n");

    // The destination exists from the first copy, and copying does not replace it.
    EXPECT_EQ(file_copytextfile(src.c_str(), dst.c_str()), 603);
    EXPECT_EQ(take(), dst + " could not be opened for write by copytextfile");
    EXPECT_EQ(file_copytextfile(path("none").c_str(), path("new.txt").c_str()), 601);
    EXPECT_EQ(take(), path("none") + " could not be opened for read by copytextfile");
    // A source that cannot be opened leaves no empty destination behind.
    EXPECT_FALSE(exists(path("new.txt")));
}

}  // namespace
