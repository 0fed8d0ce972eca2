// The text readers stop at Break: infile in free format and the dictionary
// data reader end with code 1 and keep only whole observations.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foreign/text/dct.h"
#include "foreign/text/infile_free.h"
#include "kernel/base/poll.h"
#include "kernel/system/files/files.h"
#include "tests/unit/support/data_fixture.h"

namespace {

// Both tests set g_break.pending before the reader runs and clear it straight after, because the
// flag is global and would otherwise stop the next reader too.
class TextReadTest : public DataTest {
protected:
    std::string write_file(const std::string& name, const std::string& bytes)
    {
        const std::string path = testing::TempDir() + name;
        // The temporary stream is destroyed at the end of this statement, so the bytes are written
        // and closed before the caller opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(TextReadTest, FreeFormatStopsAtBreak)
{
    ASSERT_EQ(var_add("x", ST_FLOAT), 0);
    ASSERT_EQ(var_add("y", ST_FLOAT), 0);
    const int fd = file_open(write_file("brk.raw", "1 2\n3 4\n5 6\n").c_str(), 0);
    ASSERT_GE(fd, 0);
    int32_t vars[2] = {1, 2};
    // The table lists dataset variables by their numbers from 1, so x is 1 and y is 2.
    txt_vartab vt{vars, 2, nullptr};
    infile_free_job job{fd, "brk.txt", &vt, 0, 0, 1, INT64_MAX, nullptr};
    g_set.pollrate = 1;
    // Break is already waiting when reading starts, so three full lines in the file still give no
    // observation.
    g_break.pending = 1;
    EXPECT_EQ(infile_free_read(&job), 1);
    g_break.pending = 0;
    // The observation being read when Break came is not kept.
    EXPECT_EQ(ds_current->n, 0);
}

TEST_F(TextReadTest, DictionaryDataStopsAtBreak)
{
    ASSERT_EQ(var_add("a", ST_FLOAT), 0);
    dct_dictionary d{};
    dct_entry e{};
    e.letter = 'f';
    e.width = 1;
    e.line = 1;
    e.var = 1;
    d.entries.push_back(e);
    d.obs_lines = 1;
    const int fd = file_open(write_file("brk.txt", "1\n2\n3\n").c_str(), 0);
    ASSERT_GE(fd, 0);
    dct_reader r;
    ASSERT_EQ(dct_reader_open(&r, fd, "brk.txt"), 0);
    int32_t vars[1] = {1};
    txt_vartab vt{vars, 1, nullptr};
    dct_job job{&r, &d, &vt, 1, INT64_MAX, nullptr};
    g_set.pollrate = 1;
    g_break.pending = 1;
    EXPECT_EQ(dct_read_data(&job), 1);
    g_break.pending = 0;
    EXPECT_EQ(ds_current->n, 0);
    dct_reader_close(&r);
}

}  // namespace
