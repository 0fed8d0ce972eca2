// Every command that replaces a file, run over an old file while the device
// fails under it: a write that fails at its Nth call, or a device that fills
// up. Each must report the failure, keep the old file byte for byte and leave
// nothing else in its folder. Without faults each keeps the old file's mode,
// writes through a symbolic link to its target, and gives a file new to its
// name the mode the umask gives. A writer that updates a file in place is
// held to the same: a failure leaves the file as it was before the command.
// A writer added to the program joins the table.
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

#include "graphics/render/gdi/gr_windows.h"
#include "kernel/interp/exec.h"
#include "platform/fault.h"
#include "platform/fs.h"
#include "vima/command/vima_state.h"

namespace {

// One writer: the lines that set up what it writes, its command writing a
// new file and its command replacing one. Each is a list of lines separated
// by newlines, in which %s stands for the file's path, %d for its folder and %t
// for the test's folder; only the last line of a command runs under the
// faults.
struct writer_case {
    const char* name;   // shown when a case fails
    const char* file;   // the file it writes, in the test's folder
    const char* setup;  // lines run before each command (may be empty)
    const char* make;   // writes a new file
    const char* redo;   // replaces the file
    bool own_link = false;  // a link in the file's place is replaced, not written through
    bool updates = false;   // changes a file that is there: it never writes a new name
};

// The graph every graph export draws: big enough that a writer writes it in
// more than one piece.
#define GRAPH "gdi init 5.5 4 255 255 255\ngdi rectangle .25 .25 .75 .75\ngdi text .5 .5 a graph\ngdi end"
#define DATA "clear\nset obs 3000\ngenerate double x = _n * 1.5\ngenerate y = mod(_n, 7)"
// A results log in both formats, the input of the text translations.
#define LOGS DATA "\nlog using trsrc.qmrk, replace\nlist in 1/400\nlog close\nlog using trsrc.log, replace text\nlist in 1/400\nlog close"
#define ZIP DATA "\ncapture mkdir zsrc\ncd zsrc\nsave u.dta, replace\n_zipfile ../u.zip u.dta, overwrite\ncd .."
#define VFUNC "clear vima\nvima: real scalar sqw(real scalar x) { return(x*x); }"
// A library with a member, and a function to add to a copy of it.
#define VLIB VFUNC "\nvima: real scalar cub(real scalar x) { return(x*x*x); }" \
    "\nvima: vima vlib create lsrc, dir(%t) size(200) replace\nvima: vima vlib add lsrc cub(), dir(%t)"
// A workbook of one sheet, in slot xb (the slot of an earlier set-up freed):
// kind 1 .xlsx, 0 .xls.
#define XLBOOK(kind) "capture vima: _xlbkrelease(xb)\nvima: xb = _xlbkcreate(" kind ")" \
    "\nvima: (void) _xlbkaddsheet(xb, \"s\")" \
    "\nvima: for (i = 0; i < 4000; i++) _xlshwritenum(xb, 0, i, 0, i * 1.5)"
#define VLIB_ADD "copy %t/lsrc.vlib %s, replace\nvima: vima vlib add la sqw(), dir(%d)"
// A podazazo's rows, put in place over its file at postclose: more bytes
// than its descriptors, which it wrote before.
#define POST1 "post ph (1) (\"" \
    "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij\")\n"
#define POSTS POST1 POST1 POST1 POST1 POST1 POST1 POST1 POST1 POST1 POST1 POST1 POST1 "postclose ph"

const writer_case kWriters[] = {
    {"save", "w.dta", DATA, "save %s", "save %s, replace"},
    {"outsheet", "w.csv", DATA, "outsheet using %s", "outsheet using %s, replace"},
    {"xmlsave", "w.xml", DATA, "xmlsave %s", "xmlsave %s, replace"},
    {"fdasave", "w.xpt", DATA, "fdasave %s", "fdasave %s, replace"},
    {"label save", "w.do", "clear\n_label define lab 1 one 2 two 3 three", "_label save lab using %s",
     "_label save lab using %s, replace"},
    {"_zipfile", "w.zip", DATA "\nsave zipsrc.dta, replace", "_zipfile %s zipsrc.dta",
     "_zipfile %s zipsrc.dta, overwrite"},
    // An entry never lands outside through a link in its place.
    {"_unzipfile", "u.dta", ZIP, "cd %d\n_unzipfile %t/u.zip", "cd %d\n_unzipfile %t/u.zip, overwrite", true},
    {"copy", "w.bin", DATA "\nsave copysrc.dta, replace", "copy copysrc.dta %s",
     "copy copysrc.dta %s, replace"},
    {"checksum saving()", "w.sum", DATA "\nsave cksrc.dta, replace", "checksum cksrc.dta, saving(%s)",
     "checksum cksrc.dta, saving(%s, replace)"},
    {"filefilter", "ff.csv", DATA "\noutsheet using ffsrc.csv, replace", "filefilter ffsrc.csv %s, from(.) to(,)",
     "filefilter ffsrc.csv %s, from(.) to(,) replace"},
    {"graph7 saving()", "w.gph", DATA, "graph7 y x, saving(%s)", "graph7 y x, saving(%s, replace)"},
    {"_asis save", "a.gph", GRAPH, "_asis save %s", "_asis save %s, replace"},
    {"translate eps", "w.eps", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate ps", "w.ps", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate png", "w.png", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate tif", "w.tif", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate pdf", "w.pdf", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate emf", "w.emf", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"translate wmf", "w.wmf", GRAPH, "translate @Graph %s", "translate @Graph %s, replace"},
    {"print to a file", "w.prn", GRAPH, "translate @Graph %s, translator(Graph2prn)",
     "translate @Graph %s, translator(Graph2prn) replace"},
    {"translate qmrk txt", "tr.txt", LOGS, "translate trsrc.qmrk %s", "translate trsrc.qmrk %s, replace"},
    {"translate qmrk ps", "tr.ps", LOGS, "translate trsrc.qmrk %s", "translate trsrc.qmrk %s, replace"},
    {"translate qmrk pdf", "tr.pdf", LOGS, "translate trsrc.qmrk %s", "translate trsrc.qmrk %s, replace"},
    {"translate log ps", "trl.ps", LOGS, "translate trsrc.log %s", "translate trsrc.log %s, replace"},
    {"log translate", "lt.log", LOGS, "log translate trsrc.qmrk %s", "log translate trsrc.qmrk %s, replace"},
    {"log html", "lt.html", LOGS, "log html trsrc.qmrk %s", "log html trsrc.qmrk %s, replace"},
    {"vima vosave", "sqw.vo", VFUNC, "vima: vima vosave sqw(), dir(%d)", "vima: vima vosave sqw(), dir(%d) replace"},
    {"vima vlib create", "lw.vlib", "", "vima: vima vlib create lw, dir(%d) size(200)",
     "vima: vima vlib create lw, dir(%d) size(200) replace"},
    // Adds to a fresh copy of one library each time: the member is new to it.
    {"vima vlib add", "la.vlib", VLIB, VLIB_ADD, VLIB_ADD, false, true},
    {"_xlbksave xlsx", "w.xlsx", XLBOOK("1"), "vima: _xlbksave(xb, \"%s\")", "vima: _xlbksave(xb, \"%s\")"},
    {"_xlbksave xls", "w.xls", XLBOOK("0"), "vima: _xlbksave(xb, \"%s\")", "vima: _xlbksave(xb, \"%s\")"},
    {"podazazo", "p.dta", "", "podazazo ph x str80 s using %s\n" POSTS,
     "podazazo ph x str80 s using %s, replace\n" POSTS},
};

class FileWritersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        plat_mkdir(root.c_str());
        dir_ = root + "/writers-" + std::to_string(getpid());
        root_ = dir_;
        ASSERT_EQ(plat_mkdir(dir_.c_str()), 0);
        ASSERT_FALSE(kern_review_init());
        // The Vima rows compile and run a function.
        ASSERT_EQ(vima_init(), 0);
        old_cwd_ = plat_getcwd();
        ASSERT_EQ(plat_chdir(dir_.c_str()), 0);
    }
    void TearDown() override
    {
        plat_fault_clear();
        kern_exec_text("clear");
        gr_close_graph("_all");  // the graph window the graph rows drew in, closed as at exit
        plat_chdir(old_cwd_.c_str());
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // The lines of text with %s, %d and %t put in for path.
    static std::vector<std::string> lines_of(const char* text, const std::string& path)
    {
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        std::string all;
        for (const char* p = text; *p; p++) {
            if (p[0] == '%' && p[1] == 's') all += path;
            else if (p[0] == '%' && p[1] == 'd') all += folder;
            else if (p[0] == '%' && p[1] == 't') all += root_;
            else {
                all += *p;
                continue;
            }
            p++;
        }
        std::vector<std::string> lines;
        std::stringstream in(all);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) lines.push_back(line);
        return lines;
    }

    // Runs the case's set-up lines and its command on path, the command's
    // last line with the faults armed: the code of that line. What the file
    // held just before that line is kept in held_. The test's folder is the
    // current one again after.
    static int run(const writer_case& w, const char* command, const std::string& path,
                   const std::function<void()>& arm = [] {})
    {
        for (const std::string& line : lines_of(w.setup, path))
            EXPECT_EQ(kern_exec_text(line.c_str()), 0) << w.name << ": " << line;
        std::vector<std::string> lines = lines_of(command, path);
        for (size_t i = 0; i + 1 < lines.size(); i++)
            EXPECT_EQ(kern_exec_text(lines[i].c_str()), 0) << w.name << ": " << lines[i];
        held_ = read_all(path);
        arm();
        const int rc = lines.empty() ? -1 : kern_exec_text(lines.back().c_str());
        writes_seen = plat_fault_calls(PLAT_FAULT_WRITE);
        plat_fault_clear();
        plat_chdir(root_.c_str());
        return rc;
    }
    static std::string read_all(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The names in a folder, the test's own by default.
    std::set<std::string> entries(const std::string& folder = "") const
    {
        std::set<std::string> names;
        plat_dir* d = plat_dir_open((folder.empty() ? dir_ : folder).c_str());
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
    static inline std::string held_;     // the file before the last command's faulted line
    static inline std::string root_;     // the test's folder, for %t and to return to
};

// A failing write at the first, a middle and the last write of the command,
// and a device that fills up at once or half way: the command fails, the old
// file is as it was and no temporary file is left.
TEST_F(FileWritersTest, AFailedWriteKeepsTheOldFileAndLeavesNothing)
{
    ASSERT_EQ(plat_mkdir((dir_ + "/fresh").c_str()), 0);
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
            EXPECT_TRUE(read_all(target) == held_);
            EXPECT_EQ(entries(), names);
        }
        for (long long room : std::vector<long long>{0, (long long)before.size() / 2}) {
            SCOPED_TRACE("room " + std::to_string(room));
            EXPECT_NE(run(w, w.redo, target, [room] { plat_fault_device_room(room); }), 0);
            EXPECT_TRUE(read_all(target) == held_);
            EXPECT_EQ(entries(), names);
        }
        // A new name is not created by a failed write either, nor is
        // anything else left in its folder.
        if (w.updates) continue;
        const std::string fresh = dir_ + "/fresh/" + w.file;
        EXPECT_NE(run(w, w.make, fresh, [] { plat_fault_device_room(0); }), 0);
        EXPECT_EQ(access(fresh.c_str(), F_OK), -1);
        EXPECT_TRUE(entries(dir_ + "/fresh").empty());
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
// the file it leads to, in another folder, gets the new contents. A writer
// that replaces a link in its place leaves the file it led to alone.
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
        // Graphs and datasets carry time stamps, and a compressed stream
        // holding one can come out a few bytes longer or shorter a minute
        // later; the size still shows the whole file, not the byte left.
        const auto whole = [&made](const std::string& path) {
            const long long got = (long long)read_all(path).size();
            return got > 1 && std::llabs(got - (long long)made.size()) <= 16;
        };
        if (w.own_link) {
            EXPECT_FALSE(plat_is_link(link.c_str()));
            EXPECT_TRUE(whole(link));
            EXPECT_EQ(read_all(real).size(), 1u);
            continue;
        }
        EXPECT_TRUE(plat_is_link(link.c_str()));
        EXPECT_TRUE(whole(real));
    }
}

}  // namespace
