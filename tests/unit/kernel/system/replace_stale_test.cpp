// Temporary files of the replace routine: each running copy writes under
// names of its own, holds its temporary locked until the temporary has been
// renamed, and the next replace in a folder removes only the temporaries
// left by a process that ended while writing (a job killed in `save,
// replace`). Files of the user, whatever their names, and the temporaries of
// replaces still under way, in this process or another running copy, stay.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "tests/unit/support/scratch_files.h"

namespace {

std::set<std::string> names_in(const std::string& dir)
{
    std::set<std::string> names;
    plat_dir* d = plat_dir_open(dir.c_str());
    std::string name;
    int kind = 0;
    while (d && plat_dir_next(d, &name, &kind))
        if (name != "." && name != "..") names.insert(name);
    if (d) plat_dir_close(d);
    return names;
}

std::string base_of(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

// Another process that begins replacing path, tells its temporary's name
// through a pipe and, when hold is set, waits for a byte on a second pipe
// before it ends the replace; without hold it ends at once, as a killed
// job does, leaving its temporary behind.
struct other_copy {
    pid_t pid = -1;
    int go = -1;       // write end: a byte ends the replace (closed unsent: the copy ends without it)
    bool held = false; // it waits for the byte
    std::string tmp;   // its temporary file
    void start(const std::string& path, bool hold)
    {
        int told[2], wait_go[2];
        ASSERT_EQ(pipe(told), 0);
        ASSERT_EQ(pipe(wait_go), 0);
        held = hold;
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Only the test holds the other ends: a test that ends early lets the copy go.
            close(told[0]);
            close(wait_go[1]);
            plat_replacing r;
            int why = 0;
            if (plat_replace_begin(path.c_str(), &r, &why) != 0) _exit(2);
            if (write(told[1], r.tmp.c_str(), r.tmp.size()) != (ssize_t)r.tmp.size()) _exit(3);
            close(told[1]);
            if (!hold) _exit(0);
            char c;
            if (read(wait_go[0], &c, 1) != 1) _exit(4);
            plat_write_full(r.fd, "from the other copy", 19);
            _exit(plat_replace_end(&r, true, &why) == 0 ? 0 : 5);
        }
        close(told[1]);
        close(wait_go[0]);
        go = wait_go[1];
        char buf[600];
        ssize_t n, all = 0;
        while ((n = read(told[0], buf + all, sizeof buf - 1 - all)) > 0) all += n;
        close(told[0]);
        tmp.assign(buf, (size_t)all);
        if (!hold) finish();
    }
    // A copy still waiting is let go, whatever the test saw.
    ~other_copy()
    {
        if (pid > 0 && go >= 0) finish();
    }
    int finish()
    {
        if (go >= 0) {
            if (held) EXPECT_EQ(write(go, "g", 1), 1);
            close(go);
            go = -1;
        }
        int status = -1;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST(ReplaceTemporaries, OnlyStaleOnesOfOurOwnGo)
{
    ScratchDir scratch("stale");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path + "/";
    other_copy live_copy, killed, killed_held;
    live_copy.start(dir + "copy.txt", true);
    replace_file own;
    ASSERT_EQ(file_replace_open(&own, (dir + "own.txt").c_str(), FILE_REPLACE_QUIET), 0);
    killed.start(dir + "killed.txt", false);
    killed_held.start(dir + "killed2.txt", false);
    // Each copy has a name of its own.
    const std::set<std::string> temps = {base_of(live_copy.tmp), base_of(own.tmp), base_of(killed.tmp),
                                         base_of(killed_held.tmp)};
    ASSERT_EQ(temps.size(), 4u);
    for (const std::string& t : temps) EXPECT_EQ(t.rfind(".QS", 0), 0u) << t;
    // A temporary left by an ended process that someone still holds (a
    // descriptor the job handed on) is not stale.
    const int holder = open(killed_held.tmp.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    // The user's files, some named as the temporaries of earlier versions
    // and one like ours with its check digits changed.
    std::string forged = base_of(killed.tmp);
    forged[forged.size() - 5] = forged[forged.size() - 5] == '0' ? '1' : '0';
    const std::set<std::string> users = {".QS0000.tmp", ".QS0001.tmp", "QS0004.tmp", ".QS0004.tmp.keep", forged};
    for (const std::string& u : users) ScratchFiles::write_file(dir + u, "the user's own");

    // The next replace in the folder removes the killed job's temporary alone.
    replace_file next;
    ASSERT_EQ(file_replace_open(&next, (dir + "data.txt").c_str(), FILE_REPLACE_QUIET), 0);
    ASSERT_EQ(plat_write_full(next.fd, "data", 4), 4u);
    ASSERT_EQ(file_replace_commit(&next), 0);
    std::set<std::string> want = users;
    want.insert({"data.txt", base_of(live_copy.tmp), base_of(own.tmp), base_of(killed_held.tmp)});
    EXPECT_EQ(names_in(scratch.path), want);
    for (const std::string& u : users) EXPECT_EQ(ScratchFiles::read_file(dir + u), "the user's own") << u;

    // Let go, it is stale at the next replace.
    close(holder);
    ASSERT_EQ(file_replace_open(&next, (dir + "data.txt").c_str(), FILE_REPLACE_QUIET), 0);
    file_replace_abort(&next);
    EXPECT_EQ(names_in(scratch.path).count(base_of(killed_held.tmp)), 0u);

    // The replaces under way end as they would have.
    ASSERT_EQ(plat_write_full(own.fd, "own", 3), 3u);
    EXPECT_EQ(file_replace_commit(&own), 0);
    EXPECT_EQ(live_copy.finish(), 0);
    EXPECT_EQ(ScratchFiles::read_file(dir + "copy.txt"), "from the other copy");
    EXPECT_EQ(ScratchFiles::read_file(dir + "own.txt"), "own");
    want = users;
    want.insert({"data.txt", "copy.txt", "own.txt"});
    EXPECT_EQ(names_in(scratch.path), want);
}

// The moment of the rename, taken by the table's rename: another running
// copy, a child started then, tries the temporary's lock and replaces a file
// of its own in the same folder before the rename goes on.
struct rename_moment {
    pid_t parent = -1;
    std::string tmp;         // the temporary being renamed
    std::string other;       // the child's own file
    int child_status = -1;   // the child's exit: 0, or 1 when it got the lock, 2 when its replace failed
};
rename_moment g_moment;

int rename_with_other_copy(const char* from, const char* to)
{
    if (getpid() == g_moment.parent && g_moment.tmp.empty()) {
        g_moment.tmp = from;
        pid_t pid = fork();
        if (pid == 0) {
            int code = 0;
            int fd = open(from, O_RDONLY | O_CLOEXEC);
            if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) code |= 1;
            if (fd >= 0) close(fd);
            int why = 0;
            if (plat_replace_whole(g_moment.other.c_str(), "other copy", 10, &why) != 0) code |= 2;
            _exit(code);
        }
        int status = -1;
        if (pid > 0) waitpid(pid, &status, 0);
        g_moment.child_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return plat_os_system_table.rename(from, to);
}

TEST(ReplaceTemporaries, ATemporaryIsHeldUntilRenamedWhileAnotherCopyReplacesBeside)
{
    ScratchDir scratch("race");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path + "/";
    struct writer {
        const char* name;
        std::function<int(const std::string& path)> write;  // 0 when the file was replaced
    } writers[] = {
        {"kernel",
         [](const std::string& path) {
             replace_file rf;
             if (file_replace_open(&rf, path.c_str(), FILE_REPLACE_QUIET)) return 1;
             if (plat_write_full(rf.fd, "this copy", 9) != 9) return 1;
             return file_replace_commit(&rf);
         }},
        {"platform",
         [](const std::string& path) {
             int why = 0;
             return plat_replace_whole(path.c_str(), "this copy", 9, &why);
         }},
    };
    plat_os table = plat_os_system_table;
    table.rename = rename_with_other_copy;
    for (const writer& w : writers) {
        const std::string target = dir + w.name + ".dta";
        ScratchFiles::write_file(target, "old");
        g_moment = rename_moment{getpid(), "", dir + w.name + "-other.dta", -1};
        plat_os_in_force = &table;
        const int rc = w.write(target);
        plat_os_in_force = &plat_os_system_table;
        EXPECT_EQ(rc, 0) << w.name;
        EXPECT_FALSE(g_moment.tmp.empty()) << w.name;
        EXPECT_EQ(g_moment.child_status, 0) << w.name << ": 1 the lock was free, 2 its replace failed";
        EXPECT_EQ(ScratchFiles::read_file(target), "this copy") << w.name;
        EXPECT_EQ(ScratchFiles::read_file(g_moment.other), "other copy") << w.name;
    }
    EXPECT_EQ(names_in(scratch.path),
              (std::set<std::string>{"kernel.dta", "kernel-other.dta", "platform.dta", "platform-other.dta"}));
}

}  // namespace
