// Every command that replaces a file, run over an old file while the device
// fails under it: a write that fails at its Nth call, or a device that fills
// up. Each must report the failure, keep the old file byte for byte and leave
// nothing else in its folder. Without faults each keeps the old file's mode,
// writes through a symbolic link to its target, and gives a file new to its
// name the mode the umask gives. A writer that updates a file in place is
// held to the same: a failure leaves the file as it was before the command.
// A writer added to the program joins the table; the windows' writers have
// a table of their own, and every file under gui/ that writes is listed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/doeditor/doedit_exec.h"
#include "gui/models/graph/graph_doc.h"
#include "gui/models/panes/review_model.h"
#include "gui/models/shell/file_save.h"
#include "kernel/interp/exec.h"
#include "kernel/system/files/tempfiles.h"
#include "tests/unit/support/fault.h"
#include "platform/fs.h"
#include "platform/prefs.h"
#include "test_paths.h"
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
// A podazazo's file, written whole when it is declared, and its rows,
// appended in place at postclose: more bytes than its descriptors.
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
    {"podazazo", "p.dta", "capture postutil clear", "podazazo ph x str80 s using %s",
     "podazazo ph x str80 s using %s, replace"},
    {"postclose", "q.dta", "capture postutil clear", "podazazo ph x str80 s using %s, replace\n" POSTS,
     "podazazo ph x str80 s using %s, replace\n" POSTS, false, true},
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

// ---- the windows' writers ----

// Every writer of the windows that runs without a window, each replacing a
// file through the replace routine: the Do-file Editor's Save (the windows'
// own replace routine, gui_save_bytes), the graph window's Save As PNG and
// TIFF, the Review's Save, the preference store (placements, layouts, the
// windows' settings), and the Do-file Editor's temporary do-files (fresh
// names: a failure leaves no file). Each gives whether it wrote the file.
struct gui_writer_case {
    const char* name;                             // shown when a case fails
    std::function<bool(const std::string&)> write;  // writes the file at the path
    bool fresh_only = false;                      // writes only new files under names of its own
};

gr_raster test_picture()
{
    gr_raster r;
    r.w = 400;
    r.h = 300;
    r.px.resize((size_t)r.w * r.h * 3);
    for (size_t i = 0; i < r.px.size(); i++) r.px[i] = (unsigned char)((i * 7919) % 251);
    return r;
}

std::string doedit_text()
{
    std::string t;
    for (int i = 0; t.size() < 20000; i++) t += "display \"line " + std::to_string(i) + "\"\n";
    return t;
}

std::vector<gui_writer_case> gui_writers()
{
    static const gr_raster picture = test_picture();
    static const std::string text = doedit_text();
    return {
        {"Do-file Editor save",
         [](const std::string& p) { return gui_save_bytes(p, text.data(), text.size()).stage == GUI_SAVE_OK; }},
        {"graph Save As PNG", [](const std::string& p) { return gph_export_picture(&picture, p, false) == nullptr; }},
        {"graph Save As TIFF", [](const std::string& p) { return gph_export_picture(&picture, p, true) == nullptr; }},
        {"Review save",
         [](const std::string& p) {
             review_model* m = rv_create();
             std::vector<int> rows;
             for (int i = 0; i < 2000; i++) m->ops.rv_add_command(m, ("summarize x" + std::to_string(i)).c_str());
             for (int i = 0; i < m->row_count; i++) rows.push_back(i);
             const int rc = rv_save_rows(m, rows.data(), (int)rows.size(), p.c_str());
             m->ops.rv_destroy(&m);
             return rc == 0;
         }},
        {"preference store",
         [](const std::string& p) {
             // The store's file is the one named by the path's folder.
             setenv("XDG_CONFIG_HOME", p.substr(0, p.rfind("/orvex/")).c_str(), 1);
             pref_reload();
             pref_batch batch;
             for (int i = 0; i < 800; i++)
                 pref_set("Windows", ("Key" + std::to_string(i)).c_str(), text.substr(0, 40).c_str());
             // Every call changes a value, so every call writes the file.
             static int calls = 0;
             pref_set("Windows", "Call", std::to_string(++calls).c_str());
             return batch.end();
         }},
        {"Do-file Editor temporary do-file",
         [](const std::string& p) {
             std::string made;
             const bool ok = doedit_write_temp(text.data(), (int64_t)text.size(), &made) == 0;
             if (ok) plat_rename(made.c_str(), p.c_str());
             return ok;
         },
         true},
    };
}

// A failing write at the first, a middle and the last write, and a device
// that fills up at once or half way: the writer says it failed, the old file
// is as it was and nothing else is left in its folder; without faults the
// old file's mode is kept.
TEST_F(FileWritersTest, TheWindowsWritersKeepTheOldFileOnAFullDisk)
{
    const std::string cfg = dir_ + "/cfg";
    ASSERT_EQ(plat_mkdir(cfg.c_str()), 0);
    ASSERT_EQ(plat_mkdir((cfg + "/orvex").c_str()), 0);
    setenv("ORVEXTMP", (cfg + "/orvex").c_str(), 1);
    file_temp_release();
    for (const gui_writer_case& w : gui_writers()) {
        SCOPED_TRACE(w.name);
        // Each writes in the folder the store and the temporary files use.
        const std::string target = cfg + "/orvex/" + (w.fresh_only ? "temp.do" : "orvex12.prefs");
        plat_unlink(target.c_str());
        ASSERT_TRUE(w.write(target));
        plat_fault_arm(PLAT_FAULT_WRITE, 1L << 40, 0);
        ASSERT_TRUE(w.write(target));
        const long writes = plat_fault_calls(PLAT_FAULT_WRITE);
        plat_fault_clear();
        ASSERT_GE(writes, 1);
        const std::string before = read_all(target);
        const std::set<std::string> names = entries(cfg + "/orvex");
        auto failed_cleanly = [&](const std::function<void()>& arm) {
            if (w.fresh_only) plat_unlink(target.c_str());
            const std::set<std::string> was = entries(cfg + "/orvex");
            arm();
            const bool wrote = w.write(target);
            plat_fault_clear();
            EXPECT_FALSE(wrote);
            EXPECT_EQ(entries(cfg + "/orvex"), was);
            if (!w.fresh_only) {
                EXPECT_TRUE(read_all(target) == before);
            }
        };
        for (long n : std::vector<long>{1, (writes + 1) / 2, writes}) {
            SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes));
            failed_cleanly([n] { plat_fault_arm(PLAT_FAULT_WRITE, n, 0); });
        }
        for (long long room : std::vector<long long>{0, (long long)before.size() / 2}) {
            SCOPED_TRACE("room " + std::to_string(room));
            failed_cleanly([room] { plat_fault_device_room(room); });
        }
        if (w.fresh_only) continue;
        EXPECT_EQ(entries(cfg + "/orvex"), names);
        // The store is private whatever the old file's mode; the others keep it.
        const int mode = std::string(w.name) == "preference store" ? 0600 : 0640;
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        ASSERT_TRUE(w.write(target));
        EXPECT_EQ(mode_of(target), mode);
    }
    file_temp_release();
    unsetenv("ORVEXTMP");
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
}

// Every file under gui/ that writes a file, and how. A writer added later
// must join this list (and the table above when it runs without a window):
// the test reads the sources and fails on a file that writes and is not here,
// and on a file here that no longer writes. Written elsewhere, not in gui/:
// the windows' layouts, placements and settings (the preference store above),
// the Data Editor's snapshots (`snapshot save`, a command), the graph
// recorder's files (written by the graph's class programs through commands).
struct gui_writer_file {
    const char* file;  // under the tree's root
    const char* how;   // what it writes and through what
};
const gui_writer_file kGuiWriterFiles[] = {
    {"gui/models/shell/file_save.cpp", "the windows' replace routine: the Do-file Editor's Save (table above)"},
    {"gui/models/graph/graph_doc.cpp", "Save As PNG and TIFF through the replace routine (table above)"},
    {"gui/models/graph/graph_save.cpp", "Save As's check that a file can be made beside the target, removed at once"},
    {"gui/qt/graph/graph_save.cpp",
     "Save As as-is graphs and metafiles through the kernel's replace routine (the graph window tests)"},
    {"gui/models/panes/review_model.cpp", "the Review's Save through the kernel's replace routine (table above)"},
    {"gui/models/doeditor/doedit_exec.cpp", "temporary do-files: fresh names, exclusive create (table above)"},
    {"gui/qt/shell/print_file.cpp", "printing to a file: the printer writes the replace routine's temporary file"},
    {"gui/qt/shell/print_dialog.cpp",
     "names the PDF file the print dialog offers without a printer; written through print_file.cpp"},
    {"gui/qt/results/print_translate.cpp",
     "names translate's print file on the printer; written through print_file.cpp (the window tests)"},
    {"gui/qt/results/results_view.cpp", "a picture of the Results into a buffer in memory, no file"},
    {"gui/console/console_bridge.cpp", "the console's batch log, a log streamed as `log using` writes one"},
};

// Whether the code (comments taken out) opens a file for writing, writes
// one, or makes or moves one.
bool writes_a_file(const std::string& code)
{
    static const char* const calls[] = {
        "ofstream", "QSaveFile", "QIODevice::WriteOnly", "QIODevice::ReadWrite", "QIODevice::Append",
        "QIODevice::Truncate", "file_replace_open", "plat_replace_begin", "plat_replace_whole",
        "plat_create_temp_beside", "setOutputFileName", "gr_png_write", "gr_tiff_write", "mkstemp", "creat(",
        "QPdfWriter", "QImageWriter", "plat_rename", "plat_write(", "plat_write_full", "plat_write_chunked",
        "fwrite("};
    for (const char* c : calls)
        if (code.find(c) != std::string::npos) return true;
    // An open whose statement asks for writing.
    auto opens_for_writing = [&](const char* call, std::initializer_list<const char*> modes) {
        for (size_t at = code.find(call); at != std::string::npos; at = code.find(call, at + 1)) {
            const std::string statement = code.substr(at, code.find(';', at) - at);
            for (const char* m : modes)
                if (statement.find(m) != std::string::npos) return true;
        }
        return false;
    };
    if (opens_for_writing("plat_open(", {"PLAT_O_WRITE", "PLAT_O_RDWR", "PLAT_O_CREATE", "PLAT_O_TRUNC", "PLAT_O_APPEND"}))
        return true;
    if (opens_for_writing("fopen(", {"\"w", "\"a", "\"r+"})) return true;
    // A picture saved to a file (a painter's save() saves its state only).
    return opens_for_writing(".save(", {".save(QString", ".save(path", ".save(file", ".save(name"});
}

TEST(GuiWriterFiles, EveryWriterUnderGuiIsListed)
{
    std::set<std::string> found;
    const std::string root = ORVEX_TEST_SOURCE_DIR;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root + "gui")) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(e.path());
        std::string code, line;
        while (std::getline(in, line)) code += line.substr(0, line.find("//")) + "\n";
        if (writes_a_file(code)) found.insert(e.path().string().substr(root.size()));
    }
    std::set<std::string> listed;
    for (const gui_writer_file& f : kGuiWriterFiles) listed.insert(f.file);
    for (const std::string& f : found) EXPECT_TRUE(listed.count(f)) << f << " writes a file and is not in the list";
    for (const std::string& f : listed) EXPECT_TRUE(found.count(f)) << f << " is listed and writes no file";
}

}  // namespace
