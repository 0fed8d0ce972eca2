// Temporary files of the replace routine left by a process that ended while
// writing (a job killed in `save, replace`) are removed by the next replace
// in their folder; the temporaries of replaces still under way, in this
// process or another running copy, stay, as do files of other names.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"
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

TEST(ReplaceTemporaries, StaleOnesGoAndThoseOfLiveReplacesStay)
{
    ScratchDir scratch("stale");
    ASSERT_FALSE(scratch.path.empty());
    const std::string dir = scratch.path + "/";
    other_copy live_copy, killed;
    live_copy.start(dir + "copy.txt", true);
    ASSERT_EQ(live_copy.tmp, dir + ".QS0000.tmp");
    replace_file own;
    ASSERT_EQ(file_replace_open(&own, (dir + "own.txt").c_str(), FILE_REPLACE_QUIET), 0);
    EXPECT_STREQ(own.tmp, (dir + ".QS0001.tmp").c_str());
    killed.start(dir + "killed.txt", false);
    ASSERT_EQ(killed.tmp, dir + ".QS0002.tmp");
    ScratchFiles::write_file(dir + ".QS0003.tmp", "partial");
    for (const char* other : {"QS0004.tmp", ".QS00004.tmp", ".QS0004.tmp.keep", ".QS0004.txt"})
        ScratchFiles::write_file(dir + other, "not ours");
    const std::set<std::string> others = {"QS0004.tmp", ".QS00004.tmp", ".QS0004.tmp.keep", ".QS0004.txt"};

    // The next replace in the folder takes the first stale name and removes
    // the run of stale files after it.
    replace_file next;
    ASSERT_EQ(file_replace_open(&next, (dir + "data.txt").c_str(), FILE_REPLACE_QUIET), 0);
    EXPECT_STREQ(next.tmp, (dir + ".QS0002.tmp").c_str());
    ASSERT_EQ(plat_write_full(next.fd, "data", 4), 4u);
    ASSERT_EQ(file_replace_commit(&next), 0);
    std::set<std::string> want = others;
    want.insert({"data.txt", ".QS0000.tmp", ".QS0001.tmp"});
    EXPECT_EQ(names_in(scratch.path), want);

    // The replaces under way end as they would have.
    ASSERT_EQ(plat_write_full(own.fd, "own", 3), 3u);
    EXPECT_EQ(file_replace_commit(&own), 0);
    EXPECT_EQ(live_copy.finish(), 0);
    EXPECT_EQ(ScratchFiles::read_file(dir + "copy.txt"), "from the other copy");
    EXPECT_EQ(ScratchFiles::read_file(dir + "own.txt"), "own");
    want = others;
    want.insert({"data.txt", "copy.txt", "own.txt"});
    EXPECT_EQ(names_in(scratch.path), want);
}

}  // namespace
