// The command lines of the File and Log menus and of dropped files, quoted
// by the shell's rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gui/models/menus/file_commands.h"
#include "gui/shell/startup_args.h"
#include "kernel/output/logs.h"

namespace {

// SetUp does not reset this answer, so a value set by one test outlives it in the same process. A
// test that depends on the answer sets it first.
bool g_yes = true;
int g_asked = 0;
// Passed to fcmd_drop as its question about unsaved data. It answers from g_yes without a window
// and counts the calls, so a test can check how often the user would be asked.
bool ask_data()
{
    g_asked++;
    return g_yes;
}

class FileCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The quoting rule reaches the command builders through this global hook; the quoted names
        // expected below depend on it.
        g_fcmd_env.quote = gui_quote_file_name;
        g_asked = 0;
    }
    // Puts back a value-initialized environment so the hook does not leak into other tests of the
    // same program.
    void TearDown() override { g_fcmd_env = fcmd_env{}; }
    // The defaults describe a plain drop: no modifier keys, unchanged data, and no list for
    // refused names.
    std::vector<std::string> drop(const std::vector<std::string>& paths, bool shift = false,
                                  bool ctrl = false, bool changed = false,
                                  std::vector<std::string>* refused = nullptr)
    {
        return fcmd_drop(paths, shift, ctrl, changed, ask_data, refused);
    }
};

TEST_F(FileCommands, DroppedFilesQueueTheirCommandsInOrder)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(drop({"/d/a.do", "/d/b.do", "/d/c.do"}),
              (V{"doedit \"/d/a.do\"", "doedit \"/d/b.do\"", "doedit \"/d/c.do\""}));
    struct row {
        const char* path;
        bool shift, ctrl;
        const char* cmd;
    };
    // Shift turns an .ado from doedit into do but leaves a .txt in the editor; Shift with Ctrl
    // gives run. The extension matches in capitals too. A $ in the name is escaped with a
    // backslash and brings compound quotes.
    const row rows[] = {
        {"/d/x.log", false, false, "view \"/d/x.log\""},
        {"/d/x.txt", true, false, "doedit \"/d/x.txt\""},
        {"/d/x.qvhlp", false, false, "view \"/d/x.qvhlp\""},
        {"/d/x.ado", false, false, "doedit \"/d/x.ado\""},
        {"/d/x.ado", true, false, "do \"/d/x.ado\""},
        {"/d/x.vima", true, true, "run \"/d/x.vima\""},
        {"/d/X.DTA", false, false, "use \"/d/X.DTA\""},
        {"/d/g.gph", false, false, "graph use \"/d/g.gph\", replace"},
        {"/d/m.qvsem", false, false, "sembuilder \"/d/m.qvsem\""},
        {"/d/x$y.dta", false, false, "use `\"/d/x\\$y.dta\"'"},
    };
    for (const row& r : rows)
        EXPECT_EQ(drop({r.path}, r.shift, r.ctrl), V{r.cmd}) << r.path;
    // An unknown extension gives no command, and neither does a file named dta with no dot.
    EXPECT_TRUE(drop({"/d/x.xls", "/d/dta"}).empty());
}

TEST_F(FileCommands, AChangedDatasetAsksAndNoLeavesTheRest)
{
    using V = std::vector<std::string>;
    g_yes = true;
    // Yes adds the clear option, which the .dta row for unchanged data above does not have.
    EXPECT_EQ(drop({"/d/a.dta", "/d/b.do"}, false, false, true),
              (V{"use \"/d/a.dta\", clear", "doedit \"/d/b.do\""}));
    g_yes = false;
    // No ends the queue at the dataset: b.do, before it, stays, while c.do, after it, is lost as
    // well.
    EXPECT_EQ(drop({"/d/b.do", "/d/a.dta", "/d/c.do"}, false, false, true), V{"doedit \"/d/b.do\""});
    // One question for each of the two drops, both holding one dataset; the do-files ask nothing.
    EXPECT_EQ(g_asked, 2);
}

TEST_F(FileCommands, ANameHoldingTheClosingCompoundQuoteIsRefused)
{
    std::vector<std::string> refused;
    // A double quote followed by an apostrophe would end a compound quote early. Unlike a No, a
    // refusal skips only its own file, so ok.do still gets its command.
    EXPECT_EQ(drop({"/d/a\"'b.do", "/d/ok.do"}, false, false, false, &refused),
              std::vector<std::string>{"doedit \"/d/ok.do\""});
    EXPECT_EQ(refused, std::vector<std::string>{"/d/a\"'b.do"});
    // A marker value: a refusal must leave the caller's string untouched.
    std::string cmd = "unchanged";
    EXPECT_EQ(fcmd_use("/d/a\"'b.dta", &cmd), FCMD_REFUSED);
    EXPECT_EQ(fcmd_save_as("/d/a\"'b.dta", 0, &cmd), FCMD_REFUSED);
    EXPECT_EQ(cmd, "unchanged");
}

TEST_F(FileCommands, SaveAsAddsReplaceForAnExistingFileAndSaveoldForTheSecondFilter)
{
    const char* base = getenv("ORVEX_TEST_TMP");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/fcmdXXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    std::string there = dir + "/there.dta", fresh = dir + "/new.dta";
    // The unnamed stream closes at the end of this statement, so the file exists before
    // fcmd_save_as looks for it.
    std::ofstream(there) << "x";
    std::string cmd;
    EXPECT_EQ(fcmd_save_as(fresh, 0, &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "save \"" + fresh + "\"");
    EXPECT_EQ(fcmd_save_as(there, 0, &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "save \"" + there + "\", replace");
    // The earlier call with this name only built text and made no file, so replace is still absent
    // here.
    EXPECT_EQ(fcmd_save_as(fresh, 1, &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "saveold \"" + fresh + "\"");
    // rmdir needs an empty folder, so the one file made goes first.
    unlink(there.c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(fcmd_save("/d/cur.dta", &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "save \"/d/cur.dta\", replace");
    EXPECT_EQ(fcmd_use("/d/a b.dta", &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "use \"/d/a b.dta\", clear");
}

TEST_F(FileCommands, LogBeginOptionsAndTheLogMenusMessages)
{
    std::string cmd, err;
    // The number picks the extension for a bare name: 0 gives .qmrk, 1 gives .log. A name with its
    // own extension keeps it, and a format word follows the options when the two disagree, as with
    // out.txt under 0.
    EXPECT_EQ(fcmd_log_begin("/d/out.txt", 0, ", append", &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "log using \"/d/out.txt\", append qmrk");
    EXPECT_EQ(fcmd_log_begin("/d/out", 1, "", &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "log using \"/d/out.log\"");
    EXPECT_EQ(fcmd_log_begin("/d/out", 0, "", &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "log using \"/d/out.qmrk\"");
    EXPECT_EQ(fcmd_log_begin("/d/out.qmrk", 1, ", replace", &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "log using \"/d/out.qmrk\", replace text");
    EXPECT_EQ(fcmd_log_begin("/d/out.log", 2, "", &cmd), FCMD_OK);
    EXPECT_EQ(cmd, "log using \"/d/out.log\"");

    struct row {
        int id, state;
        const char* cmd;
        const char* error;
    };
    const row rows[] = {
        {93, LOG_STATE_NONE, "", "There is no log to close"},
        {93, LOG_STATE_SUSPENDED, "log close", ""},
        {94, LOG_STATE_ON, "log off", ""},
        {94, LOG_STATE_SUSPENDED, "", "Logging is already suspended"},
        {94, LOG_STATE_NONE, "", "There is no log to suspend"},
        {95, LOG_STATE_SUSPENDED, "log on", ""},
        {95, LOG_STATE_ON, "", "Logging is not suspended"},
        {95, LOG_STATE_NONE, "", "There is no log to resume"},
    };
    for (const row& r : rows) {
        // Both strings are reused from row to row, so the checks also show that the one not in use
        // is emptied.
        fcmd_log_change(r.id, r.state, &cmd, &err);
        EXPECT_EQ(cmd, r.cmd) << r.id << " " << r.state;
        EXPECT_EQ(err, r.error) << r.id << " " << r.state;
    }
    int field = 0;
    EXPECT_EQ(fcmd_translate("/d/a.qmrk", "/d/a.log", 80, &cmd, &err, &field), FCMD_OK);
    EXPECT_EQ(cmd, "translate \"/d/a.qmrk\" \"/d/a.log\", replace linesize(80) translator(qmrk2log)");
    // Each refusal names the field to correct.
    struct bad {
        const char *in, *out;
        int width;
        const char* error;
        int field;
    };
    // 39 and 256 lie just outside the accepted widths at either end.
    const bad bads[] = {{"", "o", 80, "Must specify input file", FCMD_TRANSLATE_INPUT},
                        {"i", "", 80, "Must specify output file", FCMD_TRANSLATE_OUTPUT},
                        {"i", "o", 39, "Line width must be between 40 and 255", FCMD_TRANSLATE_WIDTH},
                        {"i", "o", 256, "Line width must be between 40 and 255", FCMD_TRANSLATE_WIDTH}};
    for (const bad& b : bads) {
        // Cleared for each row, since the two width rows expect the same field and a leftover
        // value would pass.
        field = 0;
        EXPECT_EQ(fcmd_translate(b.in, b.out, b.width, &cmd, &err, &field), FCMD_ERROR);
        EXPECT_EQ(err, b.error);
        EXPECT_EQ(field, b.field) << b.error;
    }
}

}  // namespace
