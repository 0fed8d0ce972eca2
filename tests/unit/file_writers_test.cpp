// Every command that replaces a file, run over an old file while the device
// fails under it: a write that fails at its Nth call, or a device that fills
// up. Each must report the failure, keep the old file byte for byte and leave
// nothing else in its folder. Without faults each keeps the old file's mode,
// writes through a symbolic link to its target, and gives a file new to its
// name the mode the umask gives. A writer added to the program joins the
// table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/interp/exec.h"
#include "platform/fault.h"
#include "platform/fs.h"

namespace {

// One writer: the lines that set up what it writes, its command writing a
// new file and its command replacing one (each with %s for the file's path).
struct writer_case {
    const char* name;   // shown when a case fails
    const char* file;   // the file it writes, in the test's folder
    const char* setup;  // lines run before each command, separated by ';' (may be empty)
    const char* make;   // writes a new file
    const char* redo;   // replaces the file
};

// The graph every graph export draws: big enough that a writer writes it in
// more than one piece.
#define GRAPH "gdi init 5.5 4 255 255 255;gdi rectangle .25 .25 .75 .75;gdi text .5 .5 a graph;gdi end"
#define DATA "clear;set obs 3000;generate double x = _n * 1.5;generate y = mod(_n, 7)"

const writer_case kWriters[] = {
    {"save", "w.dta", DATA, "save %s", "save %s, replace"},
    {"outsheet", "w.csv", DATA, "outsheet using %s", "outsheet using %s, replace"},
    {"xmlsave", "w.xml", DATA, "xmlsave %s", "xmlsave %s, replace"},
    {"fdasave", "w.xpt", DATA, "fdasave %s", "fdasave %s, replace"},
    {"label save", "w.do", "clear;_label define lab 1 one 2 two 3 three", "_label save lab using %s",
     "_label save lab using %s, replace"},
    {"_zipfile", "w.zip", DATA ";save zipsrc.dta, replace", "_zipfile %s zipsrc.dta",
     "_zipfile %s zipsrc.dta, overwrite"},
    {"copy", "w.bin", DATA ";save copysrc.dta, replace", "copy copysrc.dta %s",
     "copy copysrc.dta %s, replace"},
    {"graph7 saving()", "w.gph", DATA, "graph7 y x, saving(%s)", "graph7 y x, saving(%s, replace)"},
    {"translate eps", "w.eps", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate ps", "w.ps", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate png", "w.png", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate tif", "w.tif", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate pdf", "w.pdf", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate emf", "w.emf", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
};

class FileWritersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        plat_mkdir(root.c_str());
        dir_ = root + "/writers-" + std::to_string(getpid());
        ASSERT_EQ(plat_mkdir(dir_.c_str()), 0);
        ASSERT_FALSE(kern_review_init());
        old_cwd_ = plat_getcwd();
        ASSERT_EQ(plat_chdir(dir_.c_str()), 0);
    }
    void TearDown() override
    {
        plat_fault_clear();
        kern_exec_text("clear");
        plat_chdir(old_cwd_.c_str());
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // Runs the case's set-up lines, arms the faults and runs its command on
    // path: the code.
    static int run(const writer_case& w, const char* command, const std::string& path,
                   const std::function<void()>& arm = [] {})
    {
        std::stringstream lines(w.setup);
        std::string line;
        while (std::getline(lines, line, ';'))
            if (!line.empty()) EXPECT_EQ(kern_exec_text(line.c_str()), 0) << w.name << ": " << line;
        char text[1200];
        std::snprintf(text, sizeof text, command, path.c_str());
        arm();
        const int rc = kern_exec_text(text);
        writes_seen = plat_fault_calls(PLAT_FAULT_WRITE);
        plat_fault_clear();
        return rc;
    }
    static std::string read_all(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The names in the test's folder.
    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        plat_dir* d = plat_dir_open(dir_.c_str());
        std::string name;
        int kind = 0;
        while (d && plat_dir_next(d, &name, &kind))
            if (name != "." && name != "..") names.insert(name);
        if (d) plat_dir_close(d);
        return names;
    }
    static int mode_of(const std::string& p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0 ? (int)(st.st_mode & 0777) : -1;
    }
    std::string dir_, old_cwd_;
    static inline long writes_seen = 0;  // writes of the last command while faults were armed
};

// A failing write at the first, a middle and the last write of the command,
// and a device that fills up at once or half way: the command fails, the old
// file is as it was and no temporary file is left.
TEST_F(FileWritersTest, AFailedWriteKeepsTheOldFileAndLeavesNothing)
{
    for (const writer_case& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string target = dir_ + "/" + w.file;
        ASSERT_EQ(run(w, w.make, target), 0);
        ASSERT_EQ(run(w, w.redo, target, [] { plat_fault_arm(PLAT_FAULT_WRITE, 1L << 40, 0); }), 0);
        const long writes = writes_seen;
        ASSERT_GE(writes, 1);
        const std::string before = read_all(target);
        ASSERT_FALSE(before.empty());
        const std::set<std::string> names = entries();
        for (long n : std::vector<long>{1, (writes + 1) / 2, writes}) {
            SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes));
            EXPECT_NE(run(w, w.redo, target, [n] { plat_fault_arm(PLAT_FAULT_WRITE, n, 0); }), 0);
            EXPECT_TRUE(read_all(target) == before);
            EXPECT_EQ(entries(), names);
        }
        for (long long room : std::vector<long long>{0, (long long)before.size() / 2}) {
            SCOPED_TRACE("room " + std::to_string(room));
            EXPECT_NE(run(w, w.redo, target, [room] { plat_fault_device_room(room); }), 0);
            EXPECT_TRUE(read_all(target) == before);
            EXPECT_EQ(entries(), names);
        }
        // A new name is not created by a failed write either.
        const std::string fresh = dir_ + "/fresh-" + w.file;
        EXPECT_NE(run(w, w.make, fresh, [] { plat_fault_device_room(0); }), 0);
        EXPECT_EQ(access(fresh.c_str(), F_OK), -1);
        EXPECT_EQ(entries(), names);
    }
}

// Replacing keeps the old file's mode; a new file gets the umask's mode
// although the new file is written under a private temporary name.
TEST_F(FileWritersTest, ReplacingKeepsTheModeAndANewFileGetsTheUmasksMode)
{
    for (const writer_case& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string target = dir_ + "/" + w.file;
        ASSERT_EQ(run(w, w.make, target), 0);
        EXPECT_EQ(mode_of(target), plat_umask_mode());
        for (int mode : {0600, 0640, 0664}) {
            ASSERT_EQ(chmod(target.c_str(), (mode_t)mode), 0);
            ASSERT_EQ(run(w, w.redo, target), 0);
            EXPECT_EQ(mode_of(target), mode);
        }
    }
}

// A target that is a symbolic link is written through: the link stays and
// the file it leads to, in another folder, gets the new contents.
TEST_F(FileWritersTest, ALinkIsWrittenThroughToItsTarget)
{
    ASSERT_EQ(plat_mkdir((dir_ + "/real").c_str()), 0);
    for (const writer_case& w : kWriters) {
        SCOPED_TRACE(w.name);
        const std::string real = dir_ + "/real/" + w.file;
        const std::string link = dir_ + "/" + w.file;
        ASSERT_EQ(run(w, w.make, real), 0);
        const std::string made = read_all(real);
        ASSERT_EQ(truncate(real.c_str(), 1), 0);
        ASSERT_EQ(symlink((std::string("real/") + w.file).c_str(), link.c_str()), 0);
        ASSERT_EQ(run(w, w.redo, link), 0);
        EXPECT_TRUE(plat_is_link(link.c_str()));
        EXPECT_GT(read_all(real).size(), 1u);
        // Graphs and datasets carry time stamps; the size shows the whole file.
        EXPECT_EQ(read_all(real).size(), made.size());
    }
}

}  // namespace
