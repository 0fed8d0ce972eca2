// Zip archives: packing and unpacking round trips checked byte for byte,
// with and without a password, the entry times, overwrite rules, and the
// refusal of entries that would be written outside the current directory.
#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <random>
#include <string>

#include "kernel/base/rc.h"
#include "kernel/system/commands.h"
#include "kernel/system/zip.h"
#include "tests/unit/kernel/system/filecmd_fixture.h"

namespace {

// Packs a small source tree with the zipfile command, unpacks it inside dest and compares files,
// messages and return codes. The archive path is therefore given as "../name" when unpacking, and
// unzip_in_dest returns to the base folder so that later relative paths work again. Archives with
// entry names a normal run would not produce are built by craft, directly through minizip. The
// last test calls the functions beneath the commands instead, for the name rules, the job defaults
// and the checksum.
class ZipTest : public FileCmdTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, as the relative paths below belong in its folder.
        FileCmdTest::SetUp();
        ASSERT_EQ(mkdir("src", 0755), 0);
        ASSERT_EQ(mkdir("src/sub", 0755), 0);
        ASSERT_EQ(mkdir("dest", 0755), 0);
        // The fixed seed gives the same 70000 bytes in every run, so a failure can be repeated.
        // They take in all byte values, including nulls and line ends that a text conversion would
        // damage.
        std::mt19937 gen(12345);
        binary_.resize(70000);
        for (char& c : binary_) c = (char)(gen() & 0xff);
        write_file("src/one.txt", "first file\n");
        write_file("src/sub/Two.bin", binary_);
        write_file("src/sub/empty", "");
    }
public:
    // Public because CommandErrors takes the addresses of both functions as &ZipTest::zipfile and
    // &ZipTest::unzipfile. The test body belongs to a derived class, which may not form such a
    // pointer to a protected member through the base name.
    int zipfile(const std::string& args) { return run(sys_cmd_zipfile, args); }
    int unzipfile(const std::string& args) { return run(sys_cmd_unzipfile, args); }

protected:

    // Runs _unzipfile with the working directory dest.
    int unzip_in_dest(const std::string& args)
    {
        // EXPECT is used because ASSERT can only return from a void function. If entering dest
        // fails the command still runs, in the current folder, and the test is marked as failed.
        EXPECT_EQ(chdir("dest"), 0);
        int rc = unzipfile(args);
        EXPECT_EQ(chdir(dir_.c_str()), 0);
        return rc;
    }

    // An archive made directly with the archive library, one entry per name.
    static void craft(const char* archive, std::initializer_list<const char*> names)
    {
        // Names are stored as given, so the archive can hold paths that lead upwards or contain
        // control bytes. A failing ASSERT leaves only this function, not the test that called it.
        zipFile z = zipOpen64(archive, APPEND_STATUS_CREATE);
        ASSERT_NE(z, nullptr);
        for (const char* n : names) {
            zip_fileinfo zi{};
            // The month stays 0, which is January, and the day must be set because days count from
            // 1.
            zi.tmz_date.tm_year = 2020;
            zi.tmz_date.tm_mday = 1;
            ASSERT_EQ(zipOpenNewFileInZip(z, n, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(z, "evil", 4), ZIP_OK);
            ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
        }
        ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
    }

    std::string binary_;
};

TEST_F(ZipTest, FolderRoundTripIsByteForByte)
{
    ASSERT_EQ(zipfile("a.zip src"), 0);
    const std::string packed = out();
    EXPECT_NE(packed.find("    adding: src/sub/Two.bin"), std::string::npos) << packed;
    EXPECT_NE(packed.find("    adding: src/one.txt"), std::string::npos) << packed;
    EXPECT_NE(packed.find("successfully zipped a.zip"), std::string::npos) << packed;
    ASSERT_EQ(unzip_in_dest("../a.zip"), 0);
    EXPECT_NE(out().find("successfully unzipped ../a.zip to current directory"), std::string::npos);
    EXPECT_EQ(read_file("dest/src/one.txt"), "first file\n");
    EXPECT_EQ(read_file("dest/src/sub/Two.bin"), binary_);
    // Checked separately, so that the empty contents below are those of a file that really exists.
    EXPECT_TRUE(access("dest/src/sub/empty", F_OK) == 0);
    EXPECT_EQ(read_file("dest/src/sub/empty"), "");
}

TEST_F(ZipTest, PasswordRoundTripAndWrongPassword)
{
    ASSERT_EQ(zipfile("p.zip src/sub/Two.bin src/one.txt, password(s3cr3t) level(9)"), 0);
    const std::string packed = out();
    // The password must not be echoed in the messages.
    EXPECT_EQ(packed.find("s3cr3t"), std::string::npos);
    // The stored bytes are not the plain text.
    EXPECT_EQ(read_file("p.zip").find("first file"), std::string::npos);

    // The one-byte check of the encryption header lets about one wrong password in
    // 256 through; such a password fails while reading the entry instead.
    const int wrong = unzip_in_dest("../p.zip, password(wrong)");
    const std::string refused = out();
    // Either outcome is correct: 603 when the header check refuses the password, 692 when it
    // passes by chance and the data then fails to decode.
    if (wrong == 603) {
        EXPECT_NE(refused.find("    password may be incorrect"), std::string::npos) << refused;
    } else {
        EXPECT_EQ(wrong, 692) << refused;
        EXPECT_NE(refused.find("error may be caused by incorrect password"), std::string::npos)
            << refused;
    }
    // The password that was tried is itself the word "wrong", so this checks that it is not
    // repeated in the refusal.
    EXPECT_EQ(refused.find("wrong"), std::string::npos);
    EXPECT_EQ(unzip_in_dest("../p.zip"), 603);
    take();

    // A read failure may leave a partial file, so the good password overwrites.
    ASSERT_EQ(unzip_in_dest("../p, password(s3cr3t) overwrite"), 0);
    EXPECT_EQ(read_file("dest/src/sub/Two.bin"), binary_);
    EXPECT_EQ(read_file("dest/src/one.txt"), "first file\n");
}

TEST_F(ZipTest, ExtractedFilesCarryTheEntryTime)
{
    struct tm t {};
    t.tm_year = 2019 - 1900;
    t.tm_mon = 6;
    t.tm_mday = 14;
    t.tm_hour = 9;
    t.tm_min = 30;
    // An odd second is chosen on purpose: the archive counts in steps of two, so 17 comes back as
    // 16, one second before the time set here.
    t.tm_sec = 17;
    // Lets mktime work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    const time_t when = mktime(&t);
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "src/one.txt", times, 0), 0);
    ASSERT_EQ(zipfile("t.zip src/one.txt"), 0);
    ASSERT_EQ(unzip_in_dest("../t.zip"), 0);
    struct stat st {};
    ASSERT_EQ(stat("dest/src/one.txt", &st), 0);
    // The MS-DOS time keeps even seconds.
    EXPECT_EQ(st.st_mtime, when - 1);
}

TEST_F(ZipTest, OverwriteRules)
{
    ASSERT_EQ(zipfile("o.zip src/one.txt"), 0);
    EXPECT_EQ(zipfile("o.zip src/sub"), 602);
    EXPECT_NE(out().find("can't overwrite existing file without specifying overwrite option"),
              std::string::npos);
    ASSERT_EQ(unzip_in_dest("../o.zip"), 0);
    // Changed contents make it visible whether the next run replaces the file or leaves it.
    write_file("dest/src/one.txt", "changed");
    take();
    // Skipping an existing file is not an error: the command returns 0 and only reports it.
    ASSERT_EQ(unzip_in_dest("../o.zip"), 0);
    EXPECT_NE(out().find("    can't overwrite \"src/one.txt\"; skipping"), std::string::npos);
    EXPECT_EQ(read_file("dest/src/one.txt"), "changed");
    ASSERT_EQ(unzip_in_dest("../o.zip src/one.txt, overwrite"), 0);
    EXPECT_EQ(read_file("dest/src/one.txt"), "first file\n");
    // Overwriting starts a new archive and does not add to the old one, so src/one.txt is gone and
    // asking for it below gives 691.
    ASSERT_EQ(zipfile("o.zip src/sub, overwrite"), 0);
    take();
    EXPECT_EQ(unzip_in_dest("../o.zip src/one.txt, overwrite"), 691);
    EXPECT_NE(out().find("file src/one.txt was not found in the zip file"), std::string::npos);
}

TEST_F(ZipTest, CommandErrors)
{
    struct row {
        // A pointer to a member function lets one table hold rows for both commands.
        int (ZipTest::*cmd)(const std::string&);
        const char* args;
        int rc;
        // Null where only the return code is checked.
        const char* text;
    };
    const row rows[] = {
        {&ZipTest::zipfile, "x.zip", 198, "specify at least one file or folder to include in the zip file"},
        {&ZipTest::zipfile, "x.zip src, level(0)", 198, "level option must be in range [1..9]"},
        {&ZipTest::zipfile, "x.zip src, level(10)", 198, "level option must be in range [1..9]"},
        {&ZipTest::zipfile, "x.zip src, bogus", 198, nullptr},
        {&ZipTest::unzipfile, "nothere", 601, "cannot open nothere or nothere.zip"},
        {&ZipTest::unzipfile, "", 198, nullptr},
    };
    for (const row& r : rows) {
        EXPECT_EQ((this->*r.cmd)(r.args), r.rc) << r.args;
        const std::string text = out();
        if (r.text) {
            EXPECT_NE(text.find(r.text), std::string::npos) << r.args << ": " << text;
        }
    }
    // The option errors are found before the archive is created, so no file is left.
    EXPECT_NE(access("x.zip", F_OK), 0);

    // A name that is neither a file nor a folder is reported and the rest is packed.
    ASSERT_EQ(zipfile("y.zip nothere src/one.txt"), 0);
    EXPECT_NE(out().find("error adding nothere to zip file"), std::string::npos);
}

TEST_F(ZipTest, EntriesLeadingOutsideAreRefused)
{
    // The extra level keeps the targets of the bad names inside the test's folder: from
    // dest/inner, "../x" would land at dest/x and "inner/../../y" at dest/y.
    ASSERT_EQ(mkdir("dest/inner", 0755), 0);
    const std::string outside = dir_ + "/dest/abs.txt";
    // The harmless entry comes first, to show that it is unpacked although the run as a whole
    // returns 691.
    craft("evil.zip", {"ok.txt", "../x", "inner/../../y"});
    craft("abs.zip", {outside.c_str()});
    ASSERT_EQ(chdir("dest/inner"), 0);
    EXPECT_EQ(unzipfile("../../evil.zip"), 691);
    const std::string text = out();
    EXPECT_EQ(unzipfile("../../abs.zip, overwrite"), 691);
    // Asking for the entry by name with overwrite does not get round the refusal.
    EXPECT_EQ(unzipfile("../../evil.zip ../x, overwrite"), 691);
    // Done before the checks, whose paths are relative to the base folder.
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    EXPECT_NE(text.find("unsafe entry name \"../x\""), std::string::npos) << text;
    EXPECT_EQ(read_file("dest/inner/ok.txt"), "evil");
    EXPECT_NE(access("dest/x", F_OK), 0);
    EXPECT_NE(access("x", F_OK), 0);
    EXPECT_NE(access("dest/y", F_OK), 0);
    EXPECT_NE(access(outside.c_str(), F_OK), 0);
}

// Names the file layer would take for the home directory ("~/...") or
// without their leading quote: refused, the home directory untouched, with
// or without overwrite, as the whole archive or one entry of it.
TEST_F(ZipTest, HomeAndQuotedNamesNeverLeaveTheFolder)
{
    const char* old_home = getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    ASSERT_EQ(mkdir("home", 0755), 0);
    write_file("home/.bashrc", "the user's own\n");
    // From here "~" would resolve to a folder of this test, so a name wrongly expanded shows up
    // there and not in the real home directory.
    setenv("HOME", (dir_ + "/home").c_str(), 1);
    craft("home.zip", {"readme.txt", "~/.bashrc", "~/profile.do"});
    craft("quoted.zip", {"\"~/q.txt"});
    craft("bare.zip", {"d/~"});
    struct row {
        const char* args;
        const char* refused;  // the name in the refusal
    };
    // The rows cover a whole archive without and with overwrite, a single requested entry, and a
    // name that begins with a quote.
    const row rows[] = {{"../home.zip", "~/.bashrc"},
                        {"../home.zip, overwrite", "~/.bashrc"},
                        {"../home.zip ~/profile.do, overwrite", "~/profile.do"},
                        {"../quoted.zip, overwrite", "\"~/q.txt"}};
    for (const row& r : rows) {
        EXPECT_EQ(unzip_in_dest(r.args), 691) << r.args;
        const std::string text = out();
        EXPECT_NE(text.find(std::string("unsafe entry name \"") + r.refused + "\" refused"), std::string::npos)
            << r.args << ": " << text;
        EXPECT_EQ(text.find("successfully unzipped"), std::string::npos) << text;
    }
    // A "~" further in is a plain name below the folder.
    EXPECT_EQ(unzip_in_dest("../bare.zip"), 0);
    // The state of the folders is gathered first, so that HOME is set back before the checks.
    const std::string bashrc = read_file("home/.bashrc");
    const bool planted = access("home/profile.do", F_OK) == 0 || access("home/q.txt", F_OK) == 0;
    const bool tilde_folder = access("dest/~", F_OK) == 0;
    setenv("HOME", saved_home.c_str(), 1);
    EXPECT_EQ(bashrc, "the user's own\n");
    EXPECT_FALSE(planted);
    // The refused names must not be written as a folder literally called "~" either.
    EXPECT_FALSE(tilde_folder);
    EXPECT_EQ(read_file("dest/readme.txt"), "evil");
    EXPECT_EQ(read_file("dest/d/~"), "evil");
}

// Names are taken whole: two entries alike in their first 255 bytes are two
// files, a name whose part is too long for a file name is refused (the job
// fails), and control bytes of names are shown escaped.
TEST_F(ZipTest, EntryNamesAreWholeAndShownSafely)
{
    // 300 characters are more than a file name may have, 200 are not. The nested names further
    // down are 402 characters in all, but each part is at most 201 and so fits.
    const std::string a300(300, 'a'), d200(200, 'd'), e200(200, 'e');
    const std::string long1 = a300 + ".txt", long2 = a300 + "B.txt";
    craft("long.zip", {long1.c_str(), long2.c_str()});
    EXPECT_EQ(unzip_in_dest("../long.zip"), 691);
    std::string text = out();
    EXPECT_NE(text.find("refused: entry name too long"), std::string::npos) << text;
    EXPECT_EQ(text.find("successfully unzipped"), std::string::npos) << text;
    // This is the file that would exist if the names were cut at 255, where both entries would
    // meet.
    EXPECT_NE(access(("dest/" + std::string(255, 'a')).c_str(), F_OK), 0);

    // The two names differ only in their last character, far beyond the first 255, so a shortened
    // copy or comparison would merge them.
    const std::string deep1 = d200 + "/" + e200 + "1", deep2 = d200 + "/" + e200 + "2";
    craft("deep.zip", {deep1.c_str(), deep2.c_str()});
    EXPECT_EQ(unzip_in_dest("../deep.zip"), 0);
    EXPECT_EQ(read_file("dest/" + deep1), "evil");
    EXPECT_EQ(read_file("dest/" + deep2), "evil");

    craft("ctl.zip", {"x\x1b[2J\x1b[31mred.txt"});
    EXPECT_EQ(unzip_in_dest("../ctl.zip"), 0);
    text = out();
    EXPECT_NE(text.find("inflating: x\\x1b[2J\\x1b[31mred.txt"), std::string::npos) << text;
    // Not one raw escape byte may reach the output, where a terminal would act on it.
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    // Only the display is escaped; the file on disk keeps the raw bytes in its name.
    EXPECT_EQ(read_file("dest/x\x1b[2J\x1b[31mred.txt"), "evil");
    // The second run meets the existing file, which brings up the skip message; it must escape the
    // name too.
    EXPECT_EQ(unzip_in_dest("../ctl.zip"), 0);
    text = out();
    EXPECT_NE(text.find("can't overwrite \"x\\x1b[2J\\x1b[31mred.txt\"; skipping"), std::string::npos) << text;
}

TEST_F(ZipTest, EntryNameRulesAndJobSettings)
{
    struct row {
        const char* name;
        bool safe;
    };
    // Two dots are refused only as a whole part, so "..a/b.." passes and "a/../b" fails even
    // though it stays below the folder. A backslash separates parts just as a slash does. The
    // tilde and the quote matter only at the start, hence "a/~" is accepted.
    const row rows[] = {{"a.txt", true},  {"d/e/f", true},    {"..a/b..", true}, {"./a", true},
                        {"../a", false},  {"a/../b", false},  {"a\\..\\b", false}, {"/etc/x", false},
                        {"\\x", false},   {"C:/x", false},    {"", false},       {"..", false},
                        {"~/a", false},   {"~", false},       {"\"a", false},    {"a/~", true}};
    for (const row& r : rows) EXPECT_EQ(zip_entry_name_safe(r.name), r.safe) << r.name;

    zip_job job;
    EXPECT_EQ(zip_job_init(nullptr), RC_LIMIT);
    ASSERT_EQ(zip_job_init(&job), 0);
    // The job's own default is to overwrite, while the zipfile command refuses an existing archive
    // unless told otherwise.
    EXPECT_EQ(job.mode, ZIP_MODE_OVERWRITE);
    EXPECT_EQ(job.level, 6);
    // A level out of range is ignored and the 6 stays. Level 0 is valid here, although the command
    // accepts only 1 to 9.
    zip_set_level(&job, 10);
    EXPECT_EQ(job.level, 6);
    zip_set_level(&job, 0);
    EXPECT_EQ(job.level, 0);
    EXPECT_EQ(zip_set_name(&job, nullptr), RC_LIMIT);
    // A path that exists but is not a folder gives a different code from one that is missing.
    EXPECT_EQ(zip_add_folder(&job, "src/one.txt"), RC_LIMIT);
    EXPECT_EQ(zip_add_folder(&job, "nothere"), 601);
    ASSERT_EQ(zip_add_file("a", &job), 0);
    ASSERT_EQ(zip_add_file("b", &job), 0);
    // New names go to the front of the list, so the last one added is found first.
    EXPECT_STREQ(job.files->name, "b");
    zip_job_free(&job);

    unsigned char buf[ZIP_PIECE];
    // Starting from 1 shows that the result replaces the old value and does not continue from it.
    unsigned long crc = 1;
    ASSERT_EQ(zip_file_crc("src/one.txt", buf, &crc), 0);
    EXPECT_EQ(crc, 0xf4db30dfUL);  // CRC-32 of "first file\n" (python3 zlib.crc32)
    EXPECT_EQ(zip_file_crc("nothere", buf, &crc), -1);
    // A failed read also sets the value, so the checksum of the previous file is not left behind.
    EXPECT_EQ(crc, 0UL);
}

}  // namespace
