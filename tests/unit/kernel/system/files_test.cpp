// File layer: opening with its messages and codes, URLs refused before any
// fetch, erasing, copying, chunked transfers, directories, the byte reader
// and the date texts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"
#include "platform/prefs.h"
#include "tests/unit/support/sys_fixture.h"
#include "kernel/system/files/file_hooks.h"

namespace {

class FilesTest : public SysFixture {
protected:
    void SetUp() override
    {
        SysFixture::SetUp();
        saved_ = g_file_set;
        g_file_set = file_layer_settings{0, 1, 0, 0};
        g_break.pending = 0;
    }
    void TearDown() override
    {
        g_file_set = saved_;
        g_break.pending = 0;
        SysFixture::TearDown();
    }
    file_layer_settings saved_{};
};

TEST_F(FilesTest, WritingOverAnExistingFileNeedsReplace)
{
    std::string p = path("data.txt");
    write_file(p, "old");
    EXPECT_EQ(file_open(p.c_str(), fo_write), -602);
    EXPECT_EQ(take(), "file " + p + " already exists");

    // Quiet callers get the code alone.
    EXPECT_EQ(file_open(p.c_str(), fo_write | fo_quiet), -602);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(read_file(p), "old");

    int fd = file_open(p.c_str(), fo_write | fo_replace);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "new", 3), 3);
    EXPECT_EQ(file_close(fd), 0);
    EXPECT_EQ(read_file(p), "new");
    EXPECT_EQ(take(), "");

    // Replacing a file that is not there notes it and creates it.
    std::string q = path("fresh.txt");
    fd = file_open(q.c_str(), fo_write | fo_replace);
    ASSERT_GE(fd, 0);
    file_close(fd);
    EXPECT_EQ(take(), "(note: file " + q + " not found)");
    EXPECT_TRUE(exists(q));
}

TEST_F(FilesTest, ReadingAMissingFileAndTheLeadingQuote)
{
    std::string p = path("absent.dta");
    EXPECT_EQ(file_open(p.c_str(), 0), -601);
    EXPECT_EQ(take(), "file " + p + " not found");
    std::string q = path("there.txt");
    write_file(q, "x");
    std::string quoted = "\"" + q;
    int fd = file_open(quoted.c_str(), 0);
    ASSERT_GE(fd, 0);
    file_close(fd);
}

TEST_F(FilesTest, WritesNeverFollowALinkLeftAtTheName)
{
    // Replacing a link replaces the link itself; the file it points to stays.
    std::string target = path("target.txt");
    std::string link = path("link.txt");
    write_file(target, "keep");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(file_open(link.c_str(), fo_write | fo_quiet), -602);
    int fd = file_open(link.c_str(), fo_write | fo_replace | fo_quiet);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "new", 3), 3);
    file_close(fd);
    EXPECT_EQ(read_file(target), "keep");
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(FilesTest, DevicesAndRawOpens)
{
    // A device name loses its colon and skips the existence checks.
    int fd = file_open("/dev/null:", fo_write | fo_device | fo_quiet);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "x", 1), 1);
    file_close(fd);
    EXPECT_EQ(file_open("/dev/null", fo_write | fo_quiet), -602);
    // A raw open of a name ending in a colon fails; a raw open prints nothing.
    EXPECT_EQ(file_open_raw("/dev/null:", 0), -1);
    EXPECT_EQ(file_open_raw(path("none").c_str(), 0), -1);
    EXPECT_EQ(take(), "");
}

TEST_F(FilesTest, AppendCreatesThenAppends)
{
    std::string p = path("log.txt");
    int fd = file_open(p.c_str(), fo_write | fo_append);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "ab", 2), 2);
    file_close(fd);
    EXPECT_EQ(take(), "(note: file " + p + " not found)");
    fd = file_open(p.c_str(), fo_append | fo_quiet);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "cd", 2), 2);
    file_close(fd);
    EXPECT_EQ(read_file(p), "abcd");
}

TEST_F(FilesTest, UrlsAreRefusedBeforeAnyFetch)
{
    EXPECT_TRUE(file_is_url("http://host/x"));
    EXPECT_TRUE(file_is_url("\"ftp://a"));  // the first character is anything
    EXPECT_FALSE(file_is_url("http:/x"));
    EXPECT_TRUE(file_is_url("a://"));   // letters after the first character may be none
    EXPECT_FALSE(file_is_url("ab:/"));
    EXPECT_FALSE(file_is_url("/tmp/a://b"));

    EXPECT_EQ(file_open("http://host/f.dta", fo_write), -633);
    EXPECT_EQ(take(), "may not write files over Internet");
    EXPECT_EQ(file_open("http://host/f.dta", fo_append | fo_quiet), -633);
    EXPECT_EQ(file_open("http://host/f.dta", fo_nourl), -632);
    EXPECT_EQ(take(), "web filename not supported in this context");
    for (int i = 0; i < FILE_URL_SLOTS; i++) EXPECT_EQ(g_files.url_slot[i], -1);

    // Reading a URL needs the HTTP client; without it the refusal is clear and
    // no slot or copy is left behind.
    auto* const saved_get = g_file_hooks.http_get;
    auto* const saved_head = g_file_hooks.http_head;
    auto* const saved_error = g_file_hooks.http_error;
    g_file_hooks.http_get = nullptr;
    g_file_hooks.http_head = nullptr;
    g_file_hooks.http_error = nullptr;
    EXPECT_EQ(file_open("http://host/f.dta", 0), -199);
    EXPECT_EQ(take(), "files over the Internet (http://) are not available in this build");
    EXPECT_EQ(file_url_info("http://host/f.dta", nullptr, 1), 199);
    EXPECT_EQ(take(), "");
    char copy[FILE_NAME_BYTES];
    file_temp_name(copy, sizeof copy, 'W', 0, 0);
    EXPECT_FALSE(exists(copy));
    for (int i = 0; i < FILE_URL_SLOTS; i++) EXPECT_EQ(g_files.url_slot[i], -1);
    g_file_hooks.http_get = saved_get;
    g_file_hooks.http_head = saved_head;
    g_file_hooks.http_error = saved_error;
}

// A stand-in HTTP client: what the requests saw, and the GET's answer.
struct fake_client {
    int gets = 0;            // GET requests made
    std::string host, path;  // of the last request
    int port = 0;
    int get_result = 0;      // internal result of every GET
} g_fake;

int fake_get(http_request_rec* req, int loud)
{
    g_fake.gets++;
    g_fake.host = req->host;
    g_fake.path = req->path;
    g_fake.port = req->port;
    if (g_fake.get_result) return g_fake.get_result;
    return write(req->fd, "body\n", 5) == 5 ? 0 : HTTP_ERR_TRANSFER;
}

int fake_head(http_request_rec* req)
{
    req->content_length = 42;
    return 0;
}

// With a client set, a URL is fetched into a temporary copy that opens
// read-only and goes when it is closed; a broken transfer is tried again only
// from the package archive; a copy that fails its checksum is never opened.
TEST_F(FilesTest, UrlsAreFetchedThroughTheClient)
{
    auto* const saved_get = g_file_hooks.http_get;
    auto* const saved_head = g_file_hooks.http_head;
    auto* const saved_verify = g_file_hooks.verify_checksum;
    g_file_hooks.http_get = fake_get;
    g_file_hooks.http_head = fake_head;
    g_fake = fake_client{};

    int fd = file_open("http://host:8080/dir/f.txt", 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(g_fake.host, "host");
    EXPECT_EQ(g_fake.port, 8080);
    EXPECT_EQ(g_fake.path, "/dir/f.txt");
    char buf[16] = {};
    EXPECT_EQ(read(fd, buf, sizeof buf - 1), 5);
    EXPECT_STREQ(buf, "body\n");
    char copy[FILE_NAME_BYTES];
    file_temp_name(copy, sizeof copy, 'W', 0, 0);
    EXPECT_TRUE(exists(copy));
    EXPECT_EQ(file_close(fd), 0);
    EXPECT_FALSE(exists(copy));

    long long length = 0;
    EXPECT_EQ(file_url_info("http://host/f.txt", &length, 1), 0);
    EXPECT_EQ(length, 42);

    // Downloads from the default download site (a preference of the section
    // "Sites", empty until set) are retried; with no site set none are.
    g_fake.get_result = HTTP_ERR_TRANSFER;
    const std::string dst = path("fetched.txt");
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    pref_reload();
    const struct {
        const char* site;  // the download site, null when unset
        std::string url;
        int gets;
    } sources[] = {{nullptr, "http://host/x.ado", 1},
                   {"http://archive.test", "http://host/x.ado", 1},
                   {"http://archive.test", "http://archive.test/x.ado", FILE_ARCHIVE_TRIES}};
    for (const auto& c : sources) {
        ASSERT_TRUE(pref_set("Sites", "download", c.site));
        g_fake.gets = 0;
        EXPECT_EQ(file_copy_url(c.url.c_str(), dst.c_str(), fo_quiet), 691) << c.url;
        EXPECT_EQ(g_fake.gets, c.gets) << c.url;
        EXPECT_FALSE(exists(dst)) << c.url;
    }
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();

    g_fake.get_result = 0;
    g_file_set.checksum = 1;
    g_file_hooks.verify_checksum = [](const char*, const char*, int) { return 639; };
    take();
    EXPECT_EQ(file_open("http://host/f.txt", 0), -639);
    EXPECT_EQ(take(), "http://host/f.txt not downloaded");
    EXPECT_FALSE(exists(copy));
    for (int i = 0; i < FILE_URL_SLOTS; i++) EXPECT_EQ(g_files.url_slot[i], -1);

    g_file_hooks.http_get = saved_get;
    g_file_hooks.http_head = saved_head;
    g_file_hooks.verify_checksum = saved_verify;
}

TEST_F(FilesTest, ParsingUrls)
{
    struct Case {
        const char* url;
        int rc;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://www.example.org/a/b.dta", 0, "www.example.org", 80, "/a/b.dta"},
        {"HTTP://host", 0, "host", 80, "/"},
        {"http://host:8080/x", 0, "host", 8080, "/x"},
        {"http://host:/x", 0, "host", 80, "/x"},
        {"http://host:123456/x", HTTP_ERR_PORT, nullptr, 0, nullptr},
        {"http://host:80x", HTTP_ERR_URL, nullptr, 0, nullptr},
        {"ftp://host/x", HTTP_ERR_PROTOCOL, nullptr, 0, nullptr},
        {"http:/host", HTTP_ERR_PROTOCOL, nullptr, 0, nullptr},
        {"htt", HTTP_ERR_PROTOCOL, nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        http_request.port = HTTP_DEFAULT_PORT;
        EXPECT_EQ(file_parse_url(c.url), c.rc) << c.url;
        if (c.rc) continue;
        EXPECT_STREQ(http_request.scheme, "http");
        EXPECT_STREQ(http_request.host, c.host) << c.url;
        EXPECT_EQ(http_request.port, c.port) << c.url;
        EXPECT_STREQ(http_request.path, c.path) << c.url;
    }
    // The codes the HTTP client gives the parse results.
    EXPECT_EQ(file_url_info("http://h:999999/", nullptr, 1), 670);
    EXPECT_EQ(file_url_info("gopher://h/", nullptr, 1), 671);
    EXPECT_EQ(file_url_info("http://h:1?", nullptr, 1), 669);
    EXPECT_EQ(file_url_info("/not/a/url", nullptr, 1), 0);
}

TEST_F(FilesTest, FileMessagesByCode)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {601, "file f not found"},
        {603, "file f could not be opened"},
        {608, "file f is read-only; cannot be modified or erased"},
        {610, "file f not Orvex format"},
        {692, "file f I/O error on read"},
        {693, "file f I/O error on write"},
        {697, "file f saved"},
        {698, "(note: file f not found)"},
        {699, "insufficient disk space"},
        {661, "host or file f not found"},
        {612, "file f error 612"},
    };
    for (const Case& c : cases) {
        out_msg_class = OUT_RESULT;
        EXPECT_EQ(file_msg_rc("f", c.code), c.code);
        EXPECT_EQ(take(), c.text) << c.code;
        EXPECT_EQ(out_msg_class, OUT_RESULT) << "the caller's class is kept";
    }
    file_msg_rc(nullptr, 602);
    EXPECT_EQ(take(), "file already exists");
}

TEST_F(FilesTest, ErasingRenamesFirstAndTheRenameNumberWraps)
{
    std::string p = path("gone.txt");
    write_file(p, "x");
    g_files.erase_number = FILE_ERASE_RENAMES;
    EXPECT_EQ(file_erase(p.c_str()), 0);
    EXPECT_FALSE(exists(p));
    EXPECT_EQ(g_files.erase_number, 1);
    EXPECT_NE(file_erase(p.c_str()), 0);  // nothing left to erase; the number is used all the same
    EXPECT_EQ(g_files.erase_number, 2);

    // Without moveunlink the file is removed directly.
    g_file_set.moveunlink = 0;
    write_file(p, "x");
    EXPECT_EQ(file_erase(p.c_str()), 0);
    EXPECT_EQ(g_files.erase_number, 2);
    // Nothing named like a temporary file is left in the directory.
    EXPECT_EQ(system(("test -z \"$(ls -A '" + dir_ + "')\"").c_str()), 0);
}

TEST_F(FilesTest, FilesThatCannotBeWrittenAreNotReplaced)
{
    // A directory standing at the name cannot be opened for writing.
    std::string d = path("d.txt");
    ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
    EXPECT_EQ(file_open(d.c_str(), fo_write | fo_replace), -608);
    EXPECT_EQ(take(), "file " + d + " is read-only; cannot be modified or erased");
    EXPECT_TRUE(exists(d));

    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    std::string p = path("ro.txt");
    write_file(p, "keep");
    ASSERT_EQ(chmod(p.c_str(), 0444), 0);
    EXPECT_EQ(file_open(p.c_str(), fo_write | fo_replace), -608);
    EXPECT_EQ(take(), "file " + p + " is read-only; cannot be modified or erased");
    EXPECT_EQ(read_file(p), "keep");
}

TEST_F(FilesTest, ChunkedTransfersMoveEveryByte)
{
    std::string p = path("big.bin");
    std::string data(70000, '\0');
    for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 7 + 3);
    int fd = file_open(p.c_str(), fo_write);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(plat_write_chunked(fd, data.data(), 32767), 32767);
    ASSERT_EQ(plat_write_chunked(fd, data.data() + 32767, 32768), 32768);
    ASSERT_EQ(plat_write_chunked(fd, data.data() + 65535, 4465), 4465);
    file_close(fd);
    EXPECT_EQ(read_file(p), data);

    fd = file_open(p.c_str(), 0);
    std::string back(70000, 'x');
    EXPECT_EQ(plat_read_chunked(fd, back.data(), 32767), 32767);
    EXPECT_EQ(plat_read_chunked(fd, back.data() + 32767, 32768), 32768);
    // A read past the end gives the bytes that were there.
    EXPECT_EQ(plat_read_chunked(fd, back.data() + 65535, 40000), 4465);
    file_close(fd);
    EXPECT_EQ(back, data);

    fd = file_open(p.c_str(), 0);
    EXPECT_EQ(plat_read_full(fd, back.data(), 100000), 70000u);
    file_close(fd);
    EXPECT_EQ(plat_read_chunked(-1, back.data(), 100), -1);
    EXPECT_EQ(plat_read_chunked(-1, back.data(), 50000), -1);
}

TEST_F(FilesTest, LocalCopies)
{
    std::string src = path("src.bin"), dst = path("dst.bin");
    std::string data(5000, 'q');
    data[4999] = '\xff';
    write_file(src, data);
    EXPECT_EQ(file_copy_url(src.c_str(), dst.c_str(), 0), 0);
    EXPECT_EQ(read_file(dst), data);
    // The destination exists: 602 without replace, a copy with it.
    EXPECT_EQ(file_copy_local(src.c_str(), dst.c_str(), fo_quiet), 602);
    write_file(src, "short");
    EXPECT_EQ(file_copy_local(src.c_str(), dst.c_str(), fo_replace | fo_quiet), 0);
    EXPECT_EQ(read_file(dst), "short");
    EXPECT_EQ(file_copy_local(path("none").c_str(), dst.c_str(), fo_quiet), 601);

    // Break during a copy leaves no destination.
    write_file(src, data);
    g_break.pending = 1;
    EXPECT_EQ(file_copy_local(src.c_str(), path("broken.bin").c_str(), fo_quiet), 1);
    g_break.pending = 0;
    EXPECT_FALSE(exists(path("broken.bin")));
}

TEST_F(FilesTest, Directories)
{
    for (const char* tail : {"a/b/c", "x/y/z/"}) {
        std::string p = path(tail);
        EXPECT_EQ(file_mkdir_all(p.c_str(), 0), 0) << tail;
        struct stat st;
        EXPECT_EQ(stat(p.c_str(), &st), 0) << tail;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << tail;
    }
    EXPECT_EQ(file_mkdir(path("a").c_str(), 0), 1);  // exists already
    EXPECT_EQ(file_mkdir("", 0), 1);
    EXPECT_EQ(file_mkdir("/", 0), 1);
    EXPECT_EQ(file_rmdir(path("a/b/c/").c_str()), 0);
    EXPECT_FALSE(exists(path("a/b/c")));
    EXPECT_EQ(file_rmdir(path("a").c_str()), 1);  // not empty
}

TEST_F(FilesTest, DateTexts)
{
    char out[32];
    EXPECT_EQ(date_format_stamp(31, 2, 2012, out), 0);
    EXPECT_STREQ(out, "31 Feb 2012");
    EXPECT_EQ(date_format_stamp(5, 12, 999, out), 0);
    EXPECT_STREQ(out, " 5 Dec  999");
    for (int bad : {0, 13}) {
        EXPECT_EQ(date_format_stamp(1, bad, 2000, out), 1);
        EXPECT_STREQ(out, " invld date");
    }
    EXPECT_EQ(date_format_stamp(32, 1, 2000, out), 1);
    EXPECT_EQ(date_format_stamp(1, 1, 10000, out), 1);
    char stamp[FILE_STAMP_BYTES];
    dta_time_stamp(stamp);
    EXPECT_EQ(strlen(stamp), 17u);
    EXPECT_EQ(stamp[14], ':');
}

// A file the user names (a log, a text file) follows the umask even in the
// temporary directory, where only the program's own temporary names are
// private; a replaced file keeps its mode.
TEST_F(FilesTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode)
{
    const std::string dir = file_temp_dir();
    const std::string named = dir + "/orvex-mode-" + std::to_string(getpid()) + ".log";
    for (const std::string& p : {named, path("mode.log")}) {
        SCOPED_TRACE(p);
        int fd = file_open(p.c_str(), fo_write | fo_quiet);
        ASSERT_GE(fd, 0);
        file_close(fd);
        struct stat st;
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        EXPECT_EQ((int)(st.st_mode & 0777), plat_umask_mode());
        for (int mode : {0600, 0640, 0664}) {
            ASSERT_EQ(chmod(p.c_str(), (mode_t)mode), 0);
            fd = file_open(p.c_str(), fo_write | fo_replace | fo_quiet);
            ASSERT_GE(fd, 0);
            file_close(fd);
            ASSERT_EQ(stat(p.c_str(), &st), 0);
            EXPECT_EQ((int)(st.st_mode & 0777), mode);
        }
        EXPECT_EQ(file_erase(p.c_str()), 0);
    }
}

TEST_F(FilesTest, TemporaryFilesAreMadeExclusivelyForTheUser)
{
    // Files created in the temporary directory are the user's alone.
    std::string in_tmp = std::string(file_temp_dir()) + "/QV_private_test.tmp";
    int t = file_open(in_tmp.c_str(), fo_write | fo_replace | fo_quiet);
    ASSERT_GE(t, 0);
    file_close(t);
    struct stat ts;
    ASSERT_EQ(stat(in_tmp.c_str(), &ts), 0);
    EXPECT_EQ(ts.st_mode & 0777, 0600u);
    EXPECT_EQ(file_erase(in_tmp.c_str()), 0);

    char name[FILE_NAME_BYTES];
    int fd = file_create_temp(name, sizeof name, ".dat");
    ASSERT_GE(fd, 0);
    file_close(fd);
    struct stat st;
    ASSERT_EQ(lstat(name, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::string(name).substr(strlen(name) - 4), ".dat");
    EXPECT_EQ(file_erase(name), 0);
}

}  // namespace
