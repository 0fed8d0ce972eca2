// Checksums against figures of the system's cksum utility, .sum files, the
// checksum command and the verification of downloaded files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "kernel/data/commands.h"
#include "kernel/data/fileutil.h"
#include "kernel/system/files/files.h"
#include "kernel/system/results.h"
#include "tests/unit/support/futil_fixture.h"

#include "tests/unit/kernel/data/checksum_table.inc"

namespace {

std::string payload(const cksum_row& r)
{
    // A row with text is used as a C string, so its payload ends before the first zero byte; the
    // other rows get a generated pattern of pattern_len bytes.
    if (r.text) return r.text;
    std::string s((size_t)r.pattern_len, '\0');
    // The first bytes are 17, 148 and 23 (2 * 131 + 17 = 279, less 256). As 131 is odd, 256
    // successive bytes all differ before the pattern repeats, so swapped or dropped bytes change
    // the data.
    for (size_t i = 0; i < s.size(); i++) s[i] = (char)((i * 131 + 17) & 0xFF);
    return s;
}

}  // namespace

// A separate suite name from the plain test below, because GoogleTest does not let TEST and TEST_F
// share one suite.
class ChecksumTest : public FutilTest {};

TEST(Checksum, BytesAgreeWithCksumTableWholeAndInPieces)
{
    for (const cksum_row& r : kCksumRows) {
        const std::string d = payload(r);
        checksum_state s;
        checksum_info info{};
        checksum_begin(&s);
        checksum_add(&s, d.data(), d.size());
        checksum_end(&s, &info);
        EXPECT_EQ(info.checksum, r.checksum) << d.size();
        EXPECT_EQ(info.size, r.size);
        EXPECT_EQ(info.version, 1u);

        // Pieces of awkward sizes give the same result.
        static const size_t sizes[] = {1, 997, 3, 16385};
        // The same state is used again after its end call, so begin has to reset it fully;
        // otherwise the pieces would continue the sum of the whole buffer.
        checksum_begin(&s);
        for (size_t i = 0, k = 0; i < d.size(); k++) {
            // The minimum trims the last piece. A payload of 1000 bytes would go in as 1, 997 and
            // 2, since only 2 bytes are left when the size 3 comes up.
            const size_t n = std::min(sizes[k % 4], d.size() - i);
            checksum_add(&s, d.data() + i, n);
            i += n;
        }
        checksum_end(&s, &info);
        EXPECT_EQ(info.checksum, r.checksum) << "pieces " << d.size();
    }
}

TEST_F(ChecksumTest, FilesAgreeWithCksumTable)
{
    for (const cksum_row& r : kCksumRows) {
        if (r.pattern_len > 100000) continue;  // the block edges are covered below that
        // One file name serves all rows, so each write has to replace the former content
        // completely, also when the new payload is shorter.
        write_file(path("f.bin"), payload(r));
        checksum_info info{};
        ASSERT_EQ(checksum_compute_file(path("f.bin").c_str(), &info), 0);
        EXPECT_EQ(info.checksum, r.checksum);
        EXPECT_EQ(info.size, r.size);
    }
    checksum_info info{};
    EXPECT_EQ(checksum_compute_file(path("none.bin").c_str(), &info), 1);
    // A web address gives the same code 1 as a missing local file.
    EXPECT_EQ(checksum_compute_file("http://example.com/a.txt", &info), 1);
}

TEST_F(ChecksumTest, CommandShowsAndStoresResults)
{
    // The tab, both newlines and the carriage return count as they stand: 5 + 1 + 5 + 1 + 5 + 2 =
    // 19 bytes.
    write_file(path("a.txt"), "hello\tworld\nline2\r\n");
    // A leftover result, planted so that the -1 for it further down proves that the command clears
    // old results before storing its own.
    res_set_r_scalar(7, "stale", RES_VISIBLE);
    EXPECT_EQ(run(ds_cmd_checksum, "a.txt"), 0);
    EXPECT_EQ(text(), "Checksum for a.txt = 3789680704, size = 19");
    EXPECT_EQ(rnum("version"), 1);
    EXPECT_EQ(rnum("filelen"), 19);
    // The sum is above 2147483647, so it has to stay unsigned on its way into the result; a double
    // holds it exactly.
    EXPECT_EQ(rnum("checksum"), 3789680704.0);
    EXPECT_EQ(rnum("stale"), -1);
    EXPECT_EQ(res_legacy[1], 1);
    EXPECT_EQ(res_legacy[2], 19);
    EXPECT_EQ(res_legacy[3], 3789680704.0);

    write_file(path("empty"), "");
    EXPECT_EQ(run(ds_cmd_checksum, "using empty"), 0);
    EXPECT_EQ(text(), "Checksum for empty = 4294967295, size = 0");

    EXPECT_EQ(run(ds_cmd_checksum, "nothere.txt"), 601);
    EXPECT_EQ(text(), "file nothere.txt not found");
    EXPECT_EQ(rnum("checksum"), 4294967295.0);  // left as it was
    // On Linux this file can be opened, but reading from its start normally fails. That separates
    // the read error 692 from the 601 of a file that is not there.
    if (proc_mem_read_fails()) {
        EXPECT_EQ(run(ds_cmd_checksum, "/proc/self/mem"), 692);
        EXPECT_EQ(text(), "file /proc/self/mem I/O error on read");
    }
    EXPECT_EQ(run(ds_cmd_checksum, ""), 198);
    EXPECT_EQ(text(), "invalid file specification");
    // Replace is accepted only along with a request to save, and save cannot be combined with
    // saving().
    EXPECT_EQ(run(ds_cmd_checksum, "a.txt, replace"), 198);
    EXPECT_EQ(text(), "option replace not allowed");
    EXPECT_EQ(run(ds_cmd_checksum, "a.txt, saving(x.sum) save"), 198);
    EXPECT_EQ(text(), "option save not allowed");
}

TEST_F(ChecksumTest, SaveWritesSumFileIntoWorkingDirectory)
{
    ASSERT_EQ(mkdir(path("other").c_str(), 0755), 0);
    write_file(path("other/data.dta"), "abc");
    res_clear_r();
    EXPECT_EQ(run(ds_cmd_checksum, "other/data.dta, save"), 0);
    EXPECT_EQ(text(), "");
    // The name drops the directory and swaps the extension, so other/data.dta gives data.sum. The
    // line holds version, size and checksum in that order.
    EXPECT_EQ(read_file(path("data.sum")), "1 3 1219131554\n");
    EXPECT_EQ(rnum("checksum"), -1);  // nothing stored when saving

    EXPECT_EQ(run(ds_cmd_checksum, "other/data.dta, save"), 602);
    EXPECT_EQ(text(), "file data.sum already exists");
    // One more byte changes both size and sum, so the content read back shows that replace really
    // rewrote the file.
    write_file(path("other/data.dta"), "abcd");
    EXPECT_EQ(run(ds_cmd_checksum, "other/data.dta, save replace"), 0);
    EXPECT_EQ(read_file(path("data.sum")), "1 4 1278160200\n");

    EXPECT_EQ(run(ds_cmd_checksum, "other/data.dta, saving(other/named.sum)"), 0);
    EXPECT_EQ(read_file(path("other/named.sum")), "1 4 1278160200\n");
    EXPECT_EQ(run(ds_cmd_checksum, "other/data.dta, saving(other/named.sum)"), 602);
    // With saving() the replace belongs inside the parentheses, whereas with save it is an option
    // of its own.
    EXPECT_EQ(run(ds_cmd_checksum, "other/data.dta, saving(other/named.sum, replace)"), 0);
}

TEST_F(ChecksumTest, ReadingSumFiles)
{
    // Code 0 needs three numbers, parted by any mix of blanks, tabs and newlines. Code 1 means no
    // file, 2 too long a content, and 3 fewer than three readable numbers.
    struct row {
        const char* content;  // null: no file
        int rc;
        uint32_t version, size, sum;
    } rows[] = {
        {"1 3 1219131554\n", 0, 1, 3, 1219131554u},
        {"2\t\n 10   20", 0, 2, 10, 20},
        {"4294967295 0 4294967295", 0, 4294967295u, 0, 4294967295u},
        {nullptr, 1, 0, 0, 0},
        {"1 2", 3, 0, 0, 0},
        {"x y z", 3, 0, 0, 0},
        {"1 2 3                                                                          "
         "                     ",
         2, 0, 0, 0},  // 100 bytes
    };
    for (const row& r : rows) {
        // Removes the file of the row before, or the row without content would find it.
        unlink(path("s.sum").c_str());
        if (r.content) write_file(path("s.sum"), r.content);
        checksum_info info{};
        EXPECT_EQ(checksum_read_sumfile(path("s.sum").c_str(), &info), r.rc) << r.content;
        if (r.rc == 0) {
            EXPECT_EQ(info.version, r.version);
            EXPECT_EQ(info.size, r.size);
            EXPECT_EQ(info.checksum, r.sum);
        }
    }
}

TEST_F(ChecksumTest, VerificationAgainstTheSumFileBesideTheSource)
{
    // The local copy of a download and the place it came from.
    write_file(path("copy.tmp"), "abc");
    // This file is never written; only its path matters, as the names of the .sum files are
    // derived from it.
    const std::string src = path("pkg.ado");
    const char* mismatch = "file transmission error (checksums do not match)";
    struct row {
        const char* what;
        const char* appended;  // content of pkg.ado.sum, null: none
        const char* replaced;  // content of pkg.sum, null: none
        int rc;                // checksum_verify_file
        const char* message;   // its message
        int code_rc;           // checksum_verify_file_strict, for code to be installed
    } rows[] = {
        {"no checksum file at all", nullptr, nullptr, 0, "", CKSUM_NO_SUMFILE},
        {"appended name matches", "1 3 1219131554", nullptr, 0, "", 0},
        {"appended name differs", "1 3 1219131555", "1 3 1219131554", 639, mismatch, 639},
        {"size differs", "1 4 1219131554", nullptr, 639, mismatch, 639},
        // A version other than 1 counts as verified; it vouches for nothing
        // when the copy is code about to be installed.
        {"other version", "2 1 1", nullptr, 0, "", 639},
        {"version zero", "0 0 0", nullptr, 0, "", 639},
        {"other version with the true figures", "2 3 1219131554", nullptr, 0, "", 639},
        {"replaced extension matches", nullptr, "1 3 1219131554", 0, "", 0},
        {"replaced extension differs", nullptr, "1 3 5", 639, mismatch, 639},
        {"two numbers", "1 3", nullptr, 616, "wrong number of values in checksum file", 616},
    };
    for (const row& r : rows) {
        unlink(path("pkg.ado.sum").c_str());
        unlink(path("pkg.sum").c_str());
        if (r.appended) write_file(path("pkg.ado.sum"), r.appended);
        if (r.replaced) write_file(path("pkg.sum"), r.replaced);
        // The appended name goes first: in the row where pkg.ado.sum is wrong and pkg.sum is right
        // the result is still 639, so the second file does not rescue the first.
        EXPECT_EQ(checksum_verify_file(path("copy.tmp").c_str(), src.c_str(), 0), r.rc) << r.what;
        EXPECT_EQ(text(), r.message) << r.what;
        EXPECT_EQ(checksum_verify_file_strict(path("copy.tmp").c_str(), src.c_str()), r.code_rc) << r.what;
        // Drops what the strict call printed, so that it cannot mix with the message expected for
        // the next row.
        take();
    }
    // A source that is itself a .sum file has nothing more to be checked against.
    write_file(path("list.sum"), "1 3 5");
    // Swapping the extension of list.sum gives list.sum again, and its figure 5 would cause a
    // mismatch; the 0 shows that it is not used against the copy.
    EXPECT_EQ(checksum_verify_file(path("copy.tmp").c_str(), path("list.sum").c_str(), 0), 0);
    // A name without an extension tries name.sum once.
    write_file(path("README.sum"), "1 3 5");
    EXPECT_EQ(checksum_verify_file(path("copy.tmp").c_str(), path("README").c_str(), 0), 639);
    take();
}
