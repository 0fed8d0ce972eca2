// Temporary directory and instance numbers: the name format, the choice of
// the directory, and instance claims that stay distinct when processes start
// together.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "kernel/system/files/files.h"
#include "kernel/system/files/tempfiles.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "tests/unit/support/sys_fixture.h"

namespace {

// Each test chooses the directory afresh under its own environment and puts
// the process's own choice back afterwards.
class TempfilesTest : public SysFixture {
protected:
    void SetUp() override
    {
        SysFixture::SetUp();
        file_temp_release();
        save_env("ORVEXTMP", &orvextmp_);
        save_env("TMPDIR", &tmpdir_);
        saved_names_ = g_tempname;
    }
    void TearDown() override
    {
        file_temp_release();
        restore_env("ORVEXTMP", orvextmp_);
        restore_env("TMPDIR", tmpdir_);
        g_tempname = saved_names_;
        SysFixture::TearDown();
    }
    static void save_env(const char* name, std::string* out)
    {
        const char* v = getenv(name);
        *out = v ? std::string("=") + v : "";
    }
    static void restore_env(const char* name, const std::string& v)
    {
        if (v.empty()) unsetenv(name);
        else setenv(name, v.c_str() + 1, 1);
    }
    std::string marker(int instance) const
    {
        char name[FILE_NAME_BYTES];
        return temp_name_format(name, sizeof name, dir_.c_str(), TEMP_MARKER_KIND, instance, 0);
    }
    std::string orvextmp_, tmpdir_;
    tempname_state saved_names_{};
};

TEST_F(TempfilesTest, NamesCarryKindInstanceAndNumberInBase34)
{
    struct Case {
        const char* dir;
        int kind, instance, number;
        const char* name;
    } cases[] = {
        {"/t", '_', 0, 1, "/t/QV_00000001.tmp"},
        {nullptr, 'W', 1, 9, "QVW01000009.tmp"},
        {nullptr, 'U', 35, 34, "QVU11000010.tmp"},
        {nullptr, '_', 1190, 0, "QV_10000000.tmp"},  // only the last two instance digits
        {nullptr, '_', 998, 1544000000, "QV_tcxxdi4o.tmp"},  // python: base 34
    };
    char out[FILE_NAME_BYTES];
    for (const Case& c : cases)
        EXPECT_STREQ(temp_name_format(out, sizeof out, c.dir, c.kind, c.instance, c.number), c.name);
}

TEST_F(TempfilesTest, ClaimsTheFirstFreeNumberWithAPrivateMarker)
{
    setenv("ORVEXTMP", ("  " + dir_ + "/  ").c_str(), 1);
    EXPECT_EQ(std::string(file_temp_dir()), dir_);
    EXPECT_EQ(file_temp_instance_number(), 0);
    struct stat st;
    ASSERT_EQ(lstat(marker(0).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    file_temp_release();
    EXPECT_FALSE(exists(marker(0)));

    // The marker of a running instance (held locked) is left alone, and a
    // link planted at a marker's name is neither followed nor taken over.
    write_file(marker(0), "x");
    const int running = open(marker(0).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX | LOCK_NB), 0);
    std::string victim = path("victim");
    write_file(victim, "keep");
    ASSERT_EQ(symlink(victim.c_str(), marker(1).c_str()), 0);
    EXPECT_EQ(std::string(file_temp_dir()), dir_);
    EXPECT_EQ(file_temp_instance_number(), 2);
    EXPECT_EQ(read_file(victim), "keep");
    EXPECT_TRUE(exists(marker(2)));
    EXPECT_EQ(read_file(marker(0)), "x");
    close(running);
}

TEST_F(TempfilesTest, AMarkerNobodyHoldsIsTakenOverWithWhatItsInstanceLeft)
{
    // A session killed outright left its marker and temporary files of
    // several kinds; a running one (instance 1) has files of its own.
    char name[FILE_NAME_BYTES];
    std::vector<std::string> left, kept;
    for (int kind : {'_', 'S', 'J', 'i'})
        left.push_back(temp_name_format(name, sizeof name, dir_.c_str(), kind, 0, 7));
    // Temporaries opened at once carry a suffix after ".tmp".
    left.push_back(std::string(temp_name_format(name, sizeof name, dir_.c_str(), '_', 0, 8)) + ".gph");
    left.push_back(std::string(temp_name_format(name, sizeof name, dir_.c_str(), '_', 0, 9)) + ".eps");
    kept.push_back(temp_name_format(name, sizeof name, dir_.c_str(), '_', 1, 7));
    kept.push_back(std::string(temp_name_format(name, sizeof name, dir_.c_str(), '_', 1, 8)) + ".gph");
    kept.push_back(path("QV_00000007.tmp.keep"));
    kept.push_back(path("notes.txt"));
    write_file(marker(0), "x");
    for (const auto& f : left) write_file(f, "left");
    for (const auto& f : kept) write_file(f, "kept");
    setenv("ORVEXTMP", dir_.c_str(), 1);
    EXPECT_EQ(std::string(file_temp_dir()), dir_);
    EXPECT_EQ(file_temp_instance_number(), 0);
    EXPECT_TRUE(exists(marker(0)));
    for (const auto& f : left) EXPECT_FALSE(exists(f)) << f;
    for (const auto& f : kept) EXPECT_EQ(read_file(f), "kept") << f;
    // Held now: an instance starting beside it takes the next number.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(file_temp_instance() ? file_temp_instance_number() : 100);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    // The end of the run takes this instance's suffixed temporaries too (their
    // names are made as every temporary's is).
    file_temp_name(name, sizeof name, '_', 12, 0);
    const std::string own = std::string(name) + ".tif";
    write_file(own, "own");
    file_temp_release();
    EXPECT_FALSE(exists(marker(0)));
    EXPECT_FALSE(exists(own));
    for (const auto& f : kept) EXPECT_EQ(read_file(f), "kept") << f;
}

TEST_F(TempfilesTest, AnUnusableDirectoryFallsBackWithoutTryingTmpdir)
{
    setenv("ORVEXTMP", (dir_ + "/missing").c_str(), 1);
    setenv("TMPDIR", dir_.c_str(), 1);
    EXPECT_EQ(std::string(file_temp_dir()), "/tmp");
    EXPECT_FALSE(exists(marker(0)));
}

TEST_F(TempfilesTest, ProcessesStartingTogetherClaimDistinctNumbers)
{
    setenv("ORVEXTMP", dir_.c_str(), 1);
    enum { CHILDREN = 8 };
    int go[2], results[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pids[CHILDREN];
    for (int i = 0; i < CHILDREN; i++) {
        pids[i] = fork();
        ASSERT_GE(pids[i], 0);
        if (pids[i] == 0) {
            // Every child waits at the same gate, claims, reports and holds its
            // marker until all have claimed.
            close(go[1]);
            close(done[1]);
            char c;
            if (read(go[0], &c, 1) < 0) _exit(2);
            file_temp_dir();
            unsigned char n = (unsigned char)file_temp_instance_number();
            if (write(results[1], &n, 1) != 1) _exit(3);
            if (read(done[0], &c, 1) < 0) _exit(4);
            _exit(0);
        }
    }
    close(go[0]);
    close(go[1]);  // opens the gate for all children at once
    std::set<int> seen;
    for (int i = 0; i < CHILDREN; i++) {
        unsigned char n;
        ASSERT_EQ(read(results[0], &n, 1), 1);
        seen.insert(n);
    }
    close(done[1]);
    for (pid_t p : pids) {
        int status = 0;
        waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(seen.size(), (size_t)CHILDREN);
    EXPECT_EQ(*seen.rbegin(), CHILDREN - 1);
    for (int i = 0; i < CHILDREN; i++) EXPECT_TRUE(exists(marker(i))) << i;
}

TEST_F(TempfilesTest, TempfilesOfALevelAreErasedAndTheMarkerAtTheEnd)
{
    setenv("ORVEXTMP", dir_.c_str(), 1);
    file_temp_dir();
    int32_t start = g_tempname.file_counter;
    char next[FILE_NAME_BYTES];
    file_tempfile_after(start, next, sizeof next);
    std::string names[3];
    for (std::string& n : names) {
        char buf[FILE_NAME_BYTES];
        file_new_tempfile(buf, sizeof buf);
        n = buf;
        write_file(n, "data");
    }
    EXPECT_EQ(names[0], next);  // the name after a counter value, without advancing
    file_erase_tempfiles(start);
    for (const std::string& n : names) EXPECT_FALSE(exists(n)) << n;
    EXPECT_TRUE(exists(marker(0)));
    file_temp_release();
    EXPECT_FALSE(exists(marker(0)));
}

// An exclusive create that fails on a free name, once per name: what a
// process sees when the holder of a name renames or erases it between the
// create and the existence check that follows.
std::set<std::string> g_failed_once;
int open_failing_once(const char* path, int flags, int mode)
{
    if ((flags & PLAT_O_EXCL) && g_failed_once.insert(path).second) return -1;
    return plat_os_system_table.open(path, flags, mode);
}

TEST_F(TempfilesTest, ANameFreedDuringTheClaimIsTriedAgain)
{
    setenv("ORVEXTMP", dir_.c_str(), 1);
    plat_os table = plat_os_system_table;
    table.open = open_failing_once;
    g_failed_once.clear();
    plat_os_in_force = &table;
    // The instance marker: the number freed at once is claimed, in the chosen
    // directory, rather than the claim giving up on the directory.
    EXPECT_EQ(std::string(file_temp_dir()), dir_);
    EXPECT_EQ(file_temp_instance_number(), 0);
    EXPECT_TRUE(exists(marker(0)));
    // The new file beside a replaced one: the first name is taken again.
    std::string tmp;
    int fd = plat_create_temp_beside((dir_ + "/data.dta").c_str(), &tmp);
    plat_os_in_force = &plat_os_system_table;
    ASSERT_GE(fd, 0);
    plat_close(fd);
    EXPECT_EQ(tmp.rfind(dir_ + "/.QS", 0), 0u) << tmp;
    EXPECT_TRUE(exists(tmp));
    plat_unlink(tmp.c_str());
}

}  // namespace
