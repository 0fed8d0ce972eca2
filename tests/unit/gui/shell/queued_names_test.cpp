// One command never becomes two: every builder that puts a name from outside
// (a chosen file, a dropped file, a recording, a do-file's path) into a
// queued command line refuses a name holding a line break or another control
// byte with a message, and the type-ahead ring refuses a line holding one.
// Each builder is also fed a plain name, so that each row shows it builds.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"
#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/de_snapshots.h"
#include "gui/models/doeditor/doedit_exec.h"
#include "gui/models/graph/editor_calls.h"
#include "gui/models/graph/editor_commands.h"
#include "gui/models/graph/recorder_model.h"
#include "gui/models/menus/file_commands.h"
#include "gui/models/sem/sem_doc.h"
#include "gui/models/varmanager/notes_cmds.h"
#include "gui/models/varmanager/varprop_cmds.h"
#include "gui/models/varmanager/vlabel_cmds.h"
#include "gui/shell/open_file.h"
#include "gui/shell/startup_args.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/wintitle.h"
#include "kernel/lang/macro.h"
#include "tests/unit/support/scratch_files.h"

namespace {

std::vector<std::string> g_boxes;  // texts of the message boxes shown
int g_beeps = 0;

int fake_box(int, const char* text, int)
{
    g_boxes.push_back(text ? text : "");
    return 0;
}
void fake_beep() { g_beeps++; }
int fake_gedi_box(int, const char* l1, const char* l2, const char*, const char*)
{
    g_boxes.push_back(std::string(l1 ? l1 : "") + "|" + (l2 ? l2 : ""));
    return 0;
}
void fake_rec_error(const char* caption, const std::string& text) { g_boxes.push_back(std::string(caption) + "|" + text); }

// Names that would end a queued line, or reach the line reader as keys.
const char* const kBadNames[] = {
    "a\nshell touch X\nb.dta", "a\rshell touch X\rb.dta", "a\r\nb.dta", "tab\tname.dta",
    "bell\x07.dta", "fkey\x06" "1.dta", "del\x7f.dta",
};

struct QueuedNames : ::testing::Test {
    void SetUp() override
    {
        saved_ = gui_frontend_current();
        fe_ = *saved_;
        fe_.message_box = fake_box;
        fe_.beep = fake_beep;
        gui_frontend_install(&fe_);
        ASSERT_EQ(gui_queue_alloc(), 0);
        g_boxes.clear();
        g_beeps = 0;
        g_fcmd_env.quote = gui_quote_file_name;
        g_gedi_io.type_command = kern_type_command;
        g_gedi_io.message_box = fake_gedi_box;
        g_rec_ui.error = fake_rec_error;
    }
    void TearDown() override
    {
        gui_queue_clear();
        gedi_io_reset();
        rec_ui_reset();
        g_fcmd_env = fcmd_env{};
        gui_frontend_install(saved_);
    }
    // What the ring holds, taken out, line ends shown as '|'.
    static std::string take()
    {
        std::string s;
        for (int c = gui_queue_take(); c >= 0; c = gui_queue_take()) s += c == '\r' || c == '\n' ? '|' : (char)c;
        return s;
    }
    gui_frontend fe_{};
    const gui_frontend* saved_ = nullptr;
};

TEST_F(QueuedNames, TheQuotingRoutineRefusesControlBytesAndSaysWhy)
{
    for (const char* bad : kBadNames) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(gui_quote_check(bad), GUI_QUOTE_CONTROL);
        EXPECT_EQ(gui_quote_file_name(bad), "");
        EXPECT_EQ(gui_quote_refusal_text(bad, "file name"),
                  "The file name holds a line break or another control character and cannot be used in a command.");
    }
    // A NUL inside the name counts too.
    EXPECT_EQ(gui_quote_file_name(std::string("a\0b.dta", 7)), "");
    EXPECT_EQ(gui_quote_check("q\"'q.dta"), GUI_QUOTE_CLOSING);
    EXPECT_EQ(gui_quote_file_name("q\"'q.dta"), "");
    EXPECT_EQ(gui_quote_refusal_text("it\"'s", "worksheet name"),
              "The worksheet name holds the characters \"' and cannot be used in a command.");
    // Names that can be carried come out as before; bytes of UTF-8 text stay.
    EXPECT_EQ(gui_quote_file_name("/d/my file.dta"), "\"/d/my file.dta\"");
    EXPECT_EQ(gui_quote_file_name("/d/cost$.dta"), "`\"/d/cost\\$.dta\"'");
    EXPECT_EQ(gui_quote_file_name("/d/\xc3\xa9t\xc3\xa9.dta"), "\"/d/\xc3\xa9t\xc3\xa9.dta\"");
    EXPECT_EQ(gui_quote_refusal_text("/d/fine.dta", "file name"), "");
}

TEST_F(QueuedNames, TheRingRefusesALineThatWouldBecomeTwo)
{
    // CR and LF end a line; the function-key byte expands to a macro that may
    // end one. The other control bytes stay what the line reader makes of
    // them (the SEM Builder's texts carry their line breaks as byte 26).
    for (const char* bad : {"a\nshell touch X\nb.dta", "a\rshell touch X\rb.dta", "a\r\nb.dta", "fkey\x06" "1.dta"}) {
        SCOPED_TRACE(bad);
        const std::string line = std::string("use ") + bad;
        g_beeps = 0;
        EXPECT_FALSE(gui_queue_line_ok(line.c_str()));
        EXPECT_FALSE(gui_queue_push_line(line.c_str(), 0));
        kern_type_command(line.c_str(), 1);
        EXPECT_EQ(g_beeps, 2);
        EXPECT_TRUE(gui_queue_empty());
    }
    EXPECT_TRUE(gui_queue_push_line("display \"a\x1a" "b\"", 0));
    EXPECT_TRUE(gui_queue_push_line("use \"/d/x.dta\"", 1));
    EXPECT_EQ(take(), "display \"a\x1a" "b\"|\xffuse \"/d/x.dta\"|");
}

// A builder: it is given a path and gives the line it built or queued, or ""
// when it refused the path.
struct builder {
    const char* name;
    std::function<std::string(const std::string&)> line;
    bool says;  // shows a message box when it refuses
};

TEST_F(QueuedNames, EveryBuilderRefusesSuchANameWithAMessage)
{
    auto returned = [](bool ok, const std::string& line) { return ok ? line : std::string(); };
    auto w = std::make_unique<graph_device_context>();
    snprintf(w->name, sizeof w->name, "%s", "Graph");
    graph_device_context* gw = w.get();
    const builder builders[] = {
        {"File > Open, recent files",
         [&](const std::string& p) {
             std::string line, msg;
             const bool ok = gui_open_command(1, p, &line, &msg);
             if (!ok) g_boxes.push_back(msg);
             return returned(ok, line);
         },
         true},
        {"File menu",
         [&](const std::string& p) {
             std::string cmd;
             const int rc = fcmd_use(p, &cmd);
             if (rc == FCMD_REFUSED) g_boxes.push_back(fcmd_refused_text());
             return returned(rc == FCMD_OK, cmd);
         },
         true},
        {"dropped on the main window",
         [](const std::string& p) {
             std::vector<std::string> refused;
             auto lines = fcmd_drop({p}, false, false, false, nullptr, &refused);
             if (!refused.empty()) g_boxes.push_back(fcmd_refused_text());
             return lines.empty() ? std::string() : lines[0];
         },
         true},
        {"dropped on the Data Editor", [](const std::string& p) { de_drop_files({p}); return take(); }, true},
        {"dropped on the SEM Builder",
         [](const std::string& p) { return semdoc_queue_drops({p + ".qvsem"}) ? take() : ""; }, true},
        {"Graph Editor open",
         [](const std::string& p) {
             std::vector<std::string> refused;
             auto lines = gec_open_lines({p}, &refused);
             return lines.empty() ? std::string() : lines[0];
         },
         false},
        {"recorder play", [gw](const std::string& p) { return rec_play_path(gw, p) ? take() : ""; }, true},
        {"do from the Do-file Editor", [](const std::string& p) { return gui_doedit_queue_run(p, false) ? take() : ""; },
         true},
    };
    for (const builder& b : builders) {
        SCOPED_TRACE(b.name);
        g_boxes.clear();
        EXPECT_NE(b.line("/d/plain name.dta"), "");
        EXPECT_TRUE(g_boxes.empty());
        for (const char* bad : kBadNames) {
            SCOPED_TRACE(bad);
            g_boxes.clear();
            EXPECT_EQ(b.line(bad), "");
            EXPECT_TRUE(gui_queue_empty());
            if (!b.says) continue;
            EXPECT_EQ(g_boxes.size(), 1u);
            if (!g_boxes.empty()) {
                EXPECT_NE(g_boxes[0].find("holds a line break or another control character"), std::string::npos)
                    << g_boxes[0];
            }
        }
    }
}

// Texts typed into a window (labels, notes) are not refused: each control
// byte becomes a blank, so the text stays in its one line.
TEST_F(QueuedNames, TextsAreMadeOneLine)
{
    const std::string typed = "first\r\nsecond\tthird\x07";
    EXPECT_EQ(gui_varprop_quote_text(typed), "\"first  second third \"");
    EXPECT_EQ(vmv_quote(typed), "\"first  second third \"");
    EXPECT_EQ(vmn_text_arg(typed), "first  second third ");
    EXPECT_EQ(de_snapshot_quote(typed), "\"first  second third \"");
    std::string line;
    ASSERT_EQ(de_snapshot_save_line(typed, &line), 0);
    EXPECT_TRUE(gui_queue_line_ok(line.c_str())) << line;
}

// What the quoting routine gives back comes back whole when the line runs
// (macros expanded as for a typed line); the marks no quoting carries whole
// (`", a backquote at the end, a backslash before $ or `) are refused, names
// and window texts alike.
TEST_F(QueuedNames, QuotedNamesComeBackWholeAndTheMarksNoQuotesCarryAreRefused)
{
    const char* carried[] = {"plain.dta", "a$b", "c`d'", "y`=1+1'z", "$S_ADO", "it's \"q\"",
                             "/d/a\\b.dta", "\\\\x", "end\\", "'lead", "\"", "caf\xc3\xa9 $x"};
    ScratchDir dir("qnames");
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.path + "/quoted.do";
    for (const char* name : carried) {
        SCOPED_TRACE(name);
        const std::string q = gui_quote_file_name(name);
        ASSERT_FALSE(q.empty());
        { std::ofstream(file) << "global QN_BACK " << q << "\n"; }
        ASSERT_EQ(kern_exec_text(("run \"" + file + "\"").c_str()), 0) << q;
        const char* back = macro_find("QN_BACK");
        EXPECT_STREQ(back ? back : "", name) << q;
    }
    kern_exec_text("macro drop QN_BACK");
    const char* refused[] = {"a`\"b", "tick`", "a\\$b", "c\\`d'"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(gui_quote_check(name), GUI_QUOTE_CLOSING);
        EXPECT_EQ(gui_quote_file_name(name), "");
        EXPECT_FALSE(gui_text_quotable(name));
        EXPECT_FALSE(gui_varprop_text_quotable(name));
        EXPECT_FALSE(vmv_text_ok(name));
        EXPECT_FALSE(vmn_text_ok(name));
        std::string line;
        EXPECT_EQ(de_snapshot_save_line(name, &line), DE_SNAPSHOT_NO_LINE);
    }
}

// The start-up keeps a file argument it cannot quote as it was written, so
// that the start-up refuses the whole command rather than lose the name.
TEST_F(QueuedNames, StartUpArgumentsThatCannotBeQuotedAreKeptAsWritten)
{
    const char* argv[] = {"orvex", "a\nshell touch X\nb.dta", "my file.dta"};
    gui_cmdline cl;
    gui_parse_cmdline(3, const_cast<char**>(argv), &cl);
    ASSERT_EQ(cl.args.size(), 3u);
    EXPECT_EQ(cl.args[1], argv[1]);
    EXPECT_EQ(cl.args[2], "\"my file.dta\"");
}

}  // namespace
