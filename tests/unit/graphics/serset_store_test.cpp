// The serset store: the row window and its reloads, values by storage type
// with their minima and maxima, temporary files made safely and checked on
// every read and write, and the file block's write failures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "graphics/commands/serset.h"
#include "kernel/base/missing.h"
#include "kernel/system/filecmd.h"
#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class SersetStore : public SyntaxTest {
protected:
    // Each case keeps its temporary files in a directory of its own, so files
    // left in the shared temporary directory by other runs cannot take the
    // names the store expects.
    void SetUp() override
    {
        SyntaxTest::SetUp();
        char dir[] = "/tmp/orvex-serset-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        const char* old = getenv("ORVEXTMP");
        had_env_ = old != nullptr;
        if (old) old_env_ = old;
        setenv("ORVEXTMP", dir, 1);
        file_temp_release();
        ser_store_reset();
    }
    void TearDown() override
    {
        ser_store_reset();
        file_temp_release();
        if (had_env_) setenv("ORVEXTMP", old_env_.c_str(), 1);
        else unsetenv("ORVEXTMP");
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        SyntaxTest::TearDown();
    }
    std::string dir_, old_env_;
    bool had_env_ = false;

    // A serset of a byte, an int and a long (row width 7) of n rows, row i holding i % 100, i, -i.
    static int make_width7(int n)
    {
        ser_reset();
        ser_add_var("b", 251, "%8.0g");
        ser_add_var("i", 252, "%8.0g");
        ser_add_var("l", 253, "%12.0g");
        int rc = ser_new();
        if (rc) return rc;
        for (int r = 0; r < n; r++) {
            unsigned char* row = ser_append_row();
            if (!row) return -1;
            ser_put(row, 0, r % 100);
            ser_put(row, 1, r % 30000);
            ser_put(row, 2, -r);
        }
        ser_finish_minmax();
        return ser_current_id();
    }
    static std::string temp_name_of(int id)
    {
        char buf[SER_FNAME_MAX];
        file_temp_name(buf, sizeof buf, 'J', g_ser.seq[id], 0);
        return buf;
    }
};

TEST_F(SersetStore, RowsAreServedFromTheWindowOnlyWhenWhollyInside)
{
    ASSERT_EQ(make_width7(60000), 0);
    ASSERT_EQ(g_ser.width, 7);
    ASSERT_NE(ser_row(0), nullptr);
    ASSERT_EQ(g_ser.fobs, 0);
    // 400,000 / 7 = 57,142 rows fit: rows 0 .. 57,141.
    ser_row(57141);
    EXPECT_EQ(g_ser.fobs, 0);
    ser_row(57142);
    EXPECT_EQ(g_ser.fobs, 57142);
    // Every value survives the window's moves, read back in and out of order.
    for (int r : {0, 57141, 57142, 59999, 1, 30000}) {
        EXPECT_EQ(ser_value(r, 0), r % 100) << r;
        EXPECT_EQ(ser_value(r, 1), r % 30000) << r;
        EXPECT_EQ(ser_value(r, 2), -r) << r;
    }
    EXPECT_EQ(ser_min(2), -59999);
    EXPECT_EQ(ser_max(0), 99);
    EXPECT_EQ(ser_take_io_rc(), 0);
    // Closed and opened again, from the file alone.
    int id = ser_current_id();
    ser_close();
    ASSERT_FALSE(ser_open(id));
    EXPECT_EQ(ser_nobs(), 60000);
    EXPECT_EQ(ser_value(59999, 2), -59999);
    EXPECT_EQ(ser_value(12345, 1), 12345);
}

TEST_F(SersetStore, ValuesByTypeAndTheirMinimaAndMaxima)
{
    ser_reset();
    ser_add_var("b", 251, "%8.0g");
    ser_add_var("f", 254, "%9.0g");
    ser_add_var("d", 255, "%10.0g");
    ser_add_var("s", 5, "%5s");
    ser_add_var("m", 255, "%10.0g");
    ASSERT_EQ(ser_new(), 0);
    unsigned char* row = ser_append_row();
    ser_put(row, 0, 101);          // the byte code of "." reads back as .
    ser_put(row, 1, MISSING_DOT);  // float "." reads back as the double "."
    ser_put(row, 2, MISSING_DOT);  // a double "." leaves min and max alone
    memcpy(row + g_ser.offset[3], "abcde", 5);
    ser_put(row, 4, MISSING_DOT);
    row = ser_append_row();
    ser_put(row, 0, -5);
    ser_put(row, 1, 0.1);
    ser_put(row, 2, 2.5);
    memcpy(row + g_ser.offset[3], "x\0", 2);
    ser_put(row, 4, missing_ext('b'));
    ser_finish_minmax();

    EXPECT_EQ(ser_value(0, 0), MISSING_DOT);
    EXPECT_EQ(ser_value(0, 1), MISSING_DOT);
    EXPECT_EQ(ser_value(1, 1), (double)0.1f);
    EXPECT_EQ(ser_value(1, 4), missing_ext('b'));
    EXPECT_EQ(ser_min(0), -5);
    EXPECT_EQ(ser_max(0), -5);
    EXPECT_EQ(ser_min(1), (double)0.1f);
    EXPECT_EQ(ser_min(2), 2.5);
    EXPECT_EQ(ser_max(2), 2.5);
    EXPECT_EQ(ser_min(3), MISSING_DOT);
    EXPECT_EQ(ser_max(3), MISSING_DOT);
    EXPECT_EQ(ser_min(4), MISSING_DOT);  // no nonmissing value: min = max = .
    EXPECT_EQ(ser_max(4), MISSING_DOT);

    char buf[SER_STRING_MAX + 1];
    EXPECT_STREQ(ser_string(0, 3, buf), "abcde");  // exactly the width: no NUL stored
    EXPECT_STREQ(ser_string(1, 3, buf), "x");
    EXPECT_STREQ(ser_string(0, 2, buf), "");       // numeric variable
    EXPECT_STREQ(ser_string(2, 3, buf), "");       // observation N
    EXPECT_EQ(ser_value(0, 3), MISSING_DOT);       // string variable
    EXPECT_EQ(ser_value(-1, 2), MISSING_DOT);
    EXPECT_EQ(ser_value(2, 2), MISSING_DOT);
    EXPECT_EQ(ser_value(1, 5), MISSING_DOT);
    EXPECT_EQ(ser_type(5), 0);
    // The expression functions count from 1 and round.
    EXPECT_EQ(ser_expr_value(3, 2.4), 2.5);
    EXPECT_EQ(ser_expr_value(3, MISSING_DOT), MISSING_DOT);
    ser_expr_string(4, 1, buf);
    EXPECT_STREQ(buf, "abcde");
    ser_close();
    EXPECT_EQ(ser_expr_value(3, 2), MISSING_DOT);
}

TEST_F(SersetStore, TemporaryFilesArePrivateAndNeverFollowALink)
{
    // A link planted at the name the next serset would take is left alone.
    char planted[SER_FNAME_MAX];
    file_temp_name(planted, sizeof planted, 'J', g_ser.counter + 1, 0);
    std::string target = std::string(planted) + ".target";
    ASSERT_EQ(symlink(target.c_str(), planted), 0);
    int id = make_width7(3);
    ASSERT_GE(id, 0);
    ASSERT_EQ(ser_flush(true), 0);
    std::string name = g_ser.fname;
    EXPECT_NE(name, planted);
    struct stat st;
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    unlink(planted);
    ser_close();
    ASSERT_FALSE(ser_open(id));
    EXPECT_EQ(ser_value(2, 2), -2);
    // Discarding erases the file.
    ser_discard(id);
    EXPECT_NE(access(name.c_str(), F_OK), 0);
}

TEST_F(SersetStore, VanishedOrShortFilesFreeTheSlotAndReadsNeverServeOtherRows)
{
    int id = make_width7(10);
    ASSERT_GE(id, 0);
    ser_close();
    std::string name = temp_name_of(id);
    ASSERT_EQ(unlink(name.c_str()), 0);
    EXPECT_TRUE(ser_open(id));
    EXPECT_EQ(ser_current_id(), -1);
    EXPECT_EQ(g_ser.seq[id], 0);

    // A file cut short under an open serset: the read fails with 691 and
    // hands out no row.
    id = make_width7(60000);
    ASSERT_GE(id, 0);
    ser_close();
    ASSERT_FALSE(ser_open(id));
    name = temp_name_of(id);
    ASSERT_EQ(truncate(name.c_str(), SER_HEADER_BYTES + 7 * 100), 0);
    EXPECT_EQ(ser_row(59000), nullptr);
    EXPECT_EQ(ser_value(59000, 1), MISSING_DOT);
    EXPECT_EQ(ser_take_io_rc(), 691);
    // The window is refilled whole, so a damaged file serves no row at all.
    EXPECT_EQ(ser_value(5, 1), MISSING_DOT);
    EXPECT_EQ(ser_take_io_rc(), 691);
    ser_discard_current();
    // A short file is refused when opened.
    id = make_width7(50);
    ser_close();
    ASSERT_EQ(truncate(temp_name_of(id).c_str(), SER_HEADER_BYTES + 10), 0);
    EXPECT_TRUE(ser_open(id));
    EXPECT_EQ(g_ser.seq[id], 0);
}

TEST_F(SersetStore, BlockWriteFailureIsReported)
{
    ASSERT_GE(make_width7(500), 0);
    file_handle h{};
    h.fd = plat_open("/dev/full", PLAT_O_WRITE, 0);
    ASSERT_GE(h.fd, 0);
    h.mode = FH_MODE_WRITE;
    h.type = FH_TYPE_BINARY;
    h.byteorder = FH_LOHI;
    EXPECT_EQ(ser_write_file(&h), 693);
    EXPECT_TRUE(h.error);
    plat_close(h.fd);
    EXPECT_EQ(ser_current_id(), 0);
    take();
}

TEST_F(SersetStore, FullStoreAndEmptyHeaders)
{
    ser_reset();
    EXPECT_EQ(ser_new(), 102);
    for (int i = 0; i < SER_MAX_SETS; i++) {
        ser_reset();
        ser_add_var("x", 255, "%9.0g");
        ASSERT_EQ(ser_new(), 0);
    }
    ser_reset();
    ser_add_var("x", 255, "%9.0g");
    EXPECT_EQ(ser_new(), 1001);
    EXPECT_FALSE(ser_discard(17));
    EXPECT_TRUE(ser_discard(17));
    EXPECT_TRUE(ser_discard(2000));
    ser_reset();
    ser_add_var("x", 255, "%9.0g");
    ASSERT_EQ(ser_new(), 0);
    EXPECT_EQ(ser_current_id(), 17);
    // Only the store's own sequence grows: the new serset has a new number.
    EXPECT_EQ(g_ser.seq[17], SER_MAX_SETS + 1);
    take();
}

// Every prefix of a valid block, and the block with single bytes changed, is
// read or refused without harm; a refused block leaves no serset behind.
TEST_F(SersetStore, DamagedBlocksAreRefusedCleanly)
{
    ser_reset();
    ser_add_var("d", 255, "%9.0g");
    ser_add_var("s", 3, "%3s");
    ser_add_var("i", 252, "%8.0g");
    ASSERT_EQ(ser_new(), 0);
    for (int r = 0; r < 4; r++) {
        unsigned char* row = ser_append_row();
        ser_put(row, 0, r * 1.5);
        memcpy(row + g_ser.offset[1], "abc", 3);
        ser_put(row, 2, -r);
    }
    ser_finish_minmax();
    char dir[] = "/tmp/sersetblkXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/b.bin";
    ASSERT_EQ(file_handle_open("wb", path.c_str(), false, true, true, true, false), 0);
    ASSERT_EQ(ser_write_file(file_handle_find("wb")), 0);
    file_handle_close(file_handle_find("wb"));
    std::string block;
    {
        FILE* f = fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n = fread(buf, 1, sizeof buf, f);
        fclose(f);
        block.assign(buf, n);
    }
    ASSERT_EQ(block.size(), 26u + 120 * 3 + 4 * 13);
    auto read_back = [&](const std::string& bytes) {
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        EXPECT_EQ(file_handle_open("rb", path.c_str(), true, false, true, false, false), 0);
        int rc = ser_read_file(file_handle_find("rb"));
        file_handle_close(file_handle_find("rb"));
        return rc;
    };
    ASSERT_EQ(read_back(block), 0);
    EXPECT_EQ(ser_value(3, 0), 4.5);
    EXPECT_EQ(ser_value(2, 2), -2);
    for (size_t len = 17; len < block.size(); len++) {
        ser_close();
        int rc = read_back(block.substr(0, len));
        EXPECT_NE(rc, 0) << len;
        EXPECT_EQ(ser_current_id(), -1) << len;
    }
    int stored = 0;
    for (int id = 0; id < SER_MAX_SETS; id++) stored += g_ser.seq[id] != 0;
    for (size_t at = 16; at < 30; at++)
        for (int v : {0x00, 0x7f, 0x80, 0xff}) {
            std::string bad = block;
            bad[at] = (char)v;
            if (read_back(bad) == 0) {
                // A block that still reads holds what its header says.
                EXPECT_LE(ser_nvars(), SER_MAX_VARS);
                for (int64_t i = 0; i < ser_nobs(); i++)
                    for (int j = 0; j < ser_nvars(); j++) ser_value(i, j);
                ser_discard_current();
            }
            EXPECT_EQ(ser_current_id(), -1);
        }
    int after = 0;
    for (int id = 0; id < SER_MAX_SETS; id++) after += g_ser.seq[id] != 0;
    EXPECT_EQ(after, stored);
    unlink(path.c_str());
    rmdir(dir);
    take();
}

}  // namespace
