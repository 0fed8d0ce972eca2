// The built-in command dispatcher: abbreviations, version guards, the skip table, the
// command counter, autoloading ado-files, and the commands unabcmd, which, shell, _datatest.
#include <gtest/gtest.h>

#include "tests/unit/support/ado_path.h"
#include "tests/unit/support/run_handler.h"
#include "tests/unit/support/capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/cmdtable.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/kern_open.h"
#include "kernel/interp/programs.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "gui/console/console.h"
#include "tests/unit/support/r_results.h"

namespace {

// The groups a table gives its first characters, each once, in the order of
// the characters.
std::vector<const cmd_group*> every_group(const cmd_group* (*group_of)(unsigned char))
{
    std::vector<const cmd_group*> groups;
    for (int c = 1; c < 256; c++) {
        const cmd_group* g = group_of((unsigned char)c);
        if (g && std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    return groups;
}


std::string test_tmp_root()
{
    const char* t = getenv("ORVEX_TEST_TMP");
    std::string root = t && *t ? t : "/tmp";
    mkdir(root.c_str(), 0700);
    return root;
}

// Dispatcher state, output captured into lines, and an ado-path of one empty directory.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ctx_ = out_current_ctx;
        saved_set_ = g_set;
        set_reset_defaults();
        g_set.maxvar = 2048;
        console_reset();
        ASSERT_FALSE(kern_review_init());
        nobj_free_all();
        ctx_ = out_ctx_create(0);
        ASSERT_NE(ctx_, nullptr);
        ctx_->sink = capture_sink;
        ctx_->sink_data = &lines_;
        ctx_->width = 255;
        out_current_ctx = ctx_;
        out_msg_class = OUT_RESULT;
        out_threshold = 0;
        g_break.pending = 0;
        kern_version = VERSION_DEFAULT;
        blk_executing = 1;
        g_busy = busy_state{};
        cmd_counter = 0;

        std::string tmpl = test_tmp_root() + "/dispatchXXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir_ = buf.data();
        saved_s_ado_ = test_ado_path();
        test_set_ado_path(dir_);
    }
    void TearDown() override
    {
        out_ctx_close(ctx_);
        out_current_ctx = saved_ctx_;
        out_msg_class = OUT_RESULT;
        g_break.pending = 0;
        g_set = saved_set_;
        kern_version = VERSION_DEFAULT;
        blk_executing = 1;
        g_busy = busy_state{};
        // The line buffer is laid out again as the opened kernel keeps it: a
        // later test of this process runs its lines there.
        EXPECT_FALSE(kern_review_init());
        nobj_free_all();
        test_set_ado_path(saved_s_ado_);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }

    // Puts a line in the line buffer and dispatches its first word, as kern_exec_line does.
    int run(const char* line)
    {
        return kern_dispatch_line(line);
    }

    // Points g_tok at the arguments of a handler called directly.
    void args(const char* text)
    {
        set_args(text);
    }

    void write_file(const std::string& name, const std::string& text)
    {
        std::ofstream f(dir_ + "/" + name, std::ios::binary);
        f << text;
    }

    Lines take()
    {
        out_ctx_flush(ctx_);
        Lines out;
        out.swap(lines_);
        return out;
    }

    output_context* ctx_ = nullptr;
    output_context* saved_ctx_ = nullptr;
    settings saved_set_{};
    Lines lines_;
    std::string dir_;
    std::string saved_s_ado_;
};

std::string name_or_null(const char* s)
{
    return s ? s : "(null)";
}

// ---- the table ----

// A Break left pending before a typed line is stale and the line drops it;
// one that came while a command ran (between two lines of its program or
// loop) is kept by the next line for the poll that ends the command.
TEST_F(DispatchTest, ABreakBetweenTheLinesOfARunningCommandIsKept)
{
    struct Case {
        uint8_t busy;
        int32_t left;
    } cases[] = {{0, 0}, {1, 1}};
    for (const Case& c : cases) {
        g_busy = busy_state{};
        g_busy.busy = c.busy;
        g_break.pending = 1;
        std::snprintf(kern_line_buf, (size_t)kern_line_len, "%s", "scalar s = 1");
        kern_point_tok_at_line();
        kern_exec_line();
        EXPECT_EQ(g_break.pending, c.left) << "busy " << (int)c.busy;
        EXPECT_EQ(g_busy.busy, c.busy);
    }
    g_break.pending = 0;
}

TEST_F(DispatchTest, AbbreviationsFollowTheOrderOfTheirGroup)
{
    struct Case {
        const char* word;
        const char* builtin;
    };
    const Case cases[] = {
        {"q", "query"},     {"qu", "query"},       {"qui", "quietly"}, {"l", "list"},
        {"lo", "lookup"},   {"loc", "local"},      {"e", "exit"},      {"d", nullptr},
        {"di", "display"},  {"dir", "dir"},        {"ca", nullptr},    {"cap", "capture"},
        {"noi", "noisily"}, {"v", "v"},            {"vima", "vima"},   {"g", "generate"},
        {"Display", nullptr}, {"displayx", nullptr}, {"_est", "_estimates"}, {"", nullptr},
        {"jump", nullptr},  {"y", nullptr},        {"!", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_or_null(cmd_builtin_name(c.word)), name_or_null(c.builtin)) << c.word;
}

TEST_F(DispatchTest, VersionGuardsDecideWhichRowsExist)
{
    struct Case {
        int version;
        const char* word;
        const char* builtin;
    };
    const Case cases[] = {
        {1100, "rename", "rename"}, {1200, "rename", nullptr},   {1200, "_rename", "_rename"},
        {500, "cp", nullptr},       {600, "cp", "cp"},           {500, "numlist", nullptr},
        {600, "numlist", "numlist"}, {700, "ereturn", nullptr},  {700, "estimates", "estimates"},
        {700, "est", "estimates"},  {800, "ereturn", "ereturn"}, {800, "estimates", nullptr},
        {700, "_estimates", nullptr}, {800, "_est", "_estimates"}, {500, "predict", "predict"},
        {600, "predict", nullptr},  {600, "_predict", "_predict"}, {700, "gph", "gph"},
        {800, "gph", nullptr},      {700, "graph", "graph"},     {800, "graph", nullptr},
        {800, "graph7", "graph7"},
    };
    for (const Case& c : cases) {
        kern_version = c.version;
        EXPECT_EQ(name_or_null(cmd_builtin_name(c.word)), name_or_null(c.builtin))
            << c.word << " under " << c.version;
    }
}

TEST_F(DispatchTest, TestCommandsExistOnlyWhileRegressIsOn)
{
    g_set.regress = 0;
    EXPECT_EQ(cmd_builtin_name("_datatest"), nullptr);
    EXPECT_EQ(cmd_builtin_name("_dsasys"), nullptr);
    g_set.regress = 1;
    EXPECT_EQ(name_or_null(cmd_builtin_name("_datatest")), "_datatest");
    EXPECT_EQ(name_or_null(cmd_builtin_name("_dsasys")), "_dsasys");
}

// Every row can be dispatched and is found by its own name and, bar one, by its minimum
// abbreviation; one letter less is not that row.
TEST_F(DispatchTest, EveryRowHasAHandlerAndMatchesItself)
{
    g_set.regress = 1;
    const std::vector<const cmd_group*> groups = every_group(cmd_table_group);
    int rows = 0;
    for (size_t g = 0; g < groups.size(); g++) {
        for (int i = 0; i < groups[g]->count; i++) {
            const cmd_row& r = groups[g]->rows[i];
            rows++;
            SCOPED_TRACE(r.name);
            // A row has its handler, or names the command its refusal shows.
            EXPECT_TRUE(r.handler != nullptr || (r.not_built && r.not_built[0]));
            EXPECT_EQ(r.name[0], groups[g]->first);
            int len = (int)strlen(r.name);
            ASSERT_GE(r.min, 1);
            ASSERT_LE(r.min, len);
            EXPECT_EQ(cmd_table_group((unsigned char)r.name[0]), groups[g]);
            switch (r.guard) {
            case CMD_GUARD_BELOW600: kern_version = 500; break;
            case CMD_GUARD_BELOW800: kern_version = 700; break;
            case CMD_GUARD_BELOW1200: kern_version = 1100; break;
            default: kern_version = VERSION_DEFAULT; break;
            }
            EXPECT_EQ(cmd_group_find(groups[g], r.name), &r);
            std::string shortest(r.name, (size_t)r.min);
            // _xtzv shares its four-letter minimum with _xtzw, which is tested first.
            const char* by_shortest = strcmp(r.name, "_xtzv") == 0 ? "_xtzw" : r.name;
            EXPECT_EQ(name_or_null(cmd_builtin_name(shortest.c_str())), by_shortest);
            EXPECT_TRUE(name_abbrev_match(shortest.c_str(), r.name, r.min));
            if (r.min > 1) {
                std::string too_short(r.name, (size_t)r.min - 1);
                EXPECT_FALSE(name_abbrev_match(too_short.c_str(), r.name, r.min));
            }
        }
    }
    EXPECT_EQ(rows, 326);  // with the group of the capital H
}

// The skip table keeps the handlers of normal mode.
TEST_F(DispatchTest, SkipRowsUseTheNormalHandlers)
{
    for (const cmd_group* group_of_skip : every_group(cmd_skip_group)) {
        for (int i = 0; i < group_of_skip->count; i++) {
            const cmd_row& r = group_of_skip->rows[i];
            SCOPED_TRACE(r.name);
            if (r.name[0] == '{') {
                EXPECT_EQ(r.handler, cmd_brace);
                continue;
            }
            kern_version = r.guard == CMD_GUARD_BELOW800 ? 700 : VERSION_DEFAULT;
            const cmd_group* group = cmd_table_group((unsigned char)r.name[0]);
            const cmd_row* normal = cmd_group_find(group, r.name);
            ASSERT_NE(normal, nullptr);
            EXPECT_STREQ(normal->name, r.name);
            EXPECT_EQ(normal->handler, r.handler);
            EXPECT_EQ(normal->arg, r.arg);
            if (!r.handler) EXPECT_STREQ(normal->not_built, r.not_built);
        }
    }
}

TEST_F(DispatchTest, SkipModeTakesQAsQuietlyFromVersionEight)
{
    const cmd_group* skip_q = cmd_skip_group('q');
    ASSERT_NE(skip_q, nullptr);
    const cmd_row* r = cmd_group_find(skip_q, "q");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name, "quietly");
    EXPECT_EQ(r->handler, cmd_quietly);
    EXPECT_EQ(r->arg, 1);
    kern_version = 700;
    EXPECT_EQ(cmd_group_find(skip_q, "q"), nullptr);
    EXPECT_STREQ(cmd_group_find(skip_q, "qui")->name, "quietly");
    EXPECT_EQ(cmd_skip_group('d'), nullptr);
    EXPECT_EQ(cmd_skip_group('g'), nullptr);
}

TEST_F(DispatchTest, SkipModePassesOverOtherCommandsSilently)
{
    blk_executing = 0;
    for (const char* line : {"display 1", "generate x = 1", "d", "Display", "a.b", ". display"}) {
        EXPECT_EQ(run(line), 0) << line;
    }
    EXPECT_TRUE(take().empty());
}

TEST_F(DispatchTest, ByableBuiltins)
{
    struct Case {
        int version;
        const char* word;
        const char* byable;
    };
    const Case cases[] = {
        {1210, "gen", "generate"}, {1210, "l", "list"},       {1210, "su", "summarize"},
        {1210, "_reg", nullptr},   {1210, "_regress", "_regress"}, {1210, "display", nullptr},
        {1210, "graph", nullptr},  {700, "graph", "graph"},   {1210, "tab", "tabulate"},
        {1210, "dro", nullptr},    {1210, "drop", "drop"},    {1210, "plot", "plot"},
    };
    for (const Case& c : cases) {
        kern_version = c.version;
        cmd_set_word(c.word);
        EXPECT_EQ(name_or_null(cmd_byable_builtin()), name_or_null(c.byable)) << c.word;
    }
}

TEST_F(DispatchTest, ValidCommandNames)
{
    const std::string n32(32, 'a');
    struct Case {
        std::string word;
        bool valid;
    };
    const Case cases[] = {
        {"regress", true}, {"_x1", true},  {"Abc", true},   {n32, true},     {n32 + "a", false},
        {"a-b", false},    {"a.b", false}, {"1abc", false}, {"", false},     {"a b", true},
        {"x!", false},     {"x/y", false}, {"x|y", false},  {"x\"", false},  {"x'", false},
    };
    for (const Case& c : cases) EXPECT_EQ(cmd_valid_name(c.word.c_str()), c.valid) << c.word;
}

TEST_F(DispatchTest, CommandWordIsCutAt32Characters)
{
    std::string w(40, 'z');
    w[32] = 'Q';
    cmd_set_word(w.c_str());
    EXPECT_EQ(strlen(cmd_word), 32u);
    EXPECT_EQ(cmd_word_cut, 'Q');
    cmd_set_word("short");
    EXPECT_STREQ(cmd_word, "short");
    EXPECT_EQ(cmd_word_cut, '\0');
}

TEST_F(DispatchTest, AbbreviationMatchRules)
{
    EXPECT_TRUE(name_abbrev_match("gen", "generate", 1));
    EXPECT_FALSE(name_abbrev_match("generated", "generate", 1));
    EXPECT_FALSE(name_abbrev_match("Gen", "generate", 1));
    EXPECT_FALSE(name_abbrev_match("", "generate", 0));
    EXPECT_TRUE(name_abbrev_match_nocase("GEN", "generate", 3));
    EXPECT_FALSE(name_abbrev_match_nocase("GE", "generate", 3));
    EXPECT_FALSE(name_abbrev_match_nocase("", "x", 0));
}

// ---- the dispatcher ----

TEST_F(DispatchTest, CommandCounterWrapsToOne)
{
    cmd_counter = CMD_COUNTER_WRAP - 1;
    EXPECT_EQ(run(""), 0);
    EXPECT_EQ(cmd_counter, 2147483646);
    EXPECT_EQ(run(""), 0);
    EXPECT_EQ(cmd_counter, 1);
    EXPECT_EQ(run("* a comment"), 0);
    EXPECT_EQ(cmd_counter, 2);
}

TEST_F(DispatchTest, ExitUnderWayIsConfirmedWithoutRunningAnything)
{
    g_busy.exiting = 1;
    cmd_counter = 5;
    EXPECT_EQ(run("d"), 0);
    EXPECT_EQ(g_busy.exit_confirmed, 1);
    EXPECT_EQ(g_busy.exit_requested, 1);
    EXPECT_EQ(cmd_counter, 5);
    EXPECT_TRUE(take().empty());
}

TEST_F(DispatchTest, ResetStateSetsKeptVariablesAndResultClass)
{
    out_msg_class = OUT_ERROR;
    ds_kept_vars = 99;
    run("");
    EXPECT_EQ(ds_kept_vars, ds_nvars());
    EXPECT_EQ(out_msg_class, OUT_RESULT);
}

TEST_F(DispatchTest, UnknownWordsEndUnrecognized)
{
    EXPECT_EQ(run("d"), 199);
    EXPECT_EQ(run("Display 1"), 199);
    EXPECT_EQ(run("ca"), 199);
    EXPECT_EQ(run("a.b"), 199);
    EXPECT_EQ(run("1abc"), 199);
    Lines want = {"unrecognized command:  d", "unrecognized command:  Display",
                  "unrecognized command:  ca", "unrecognized command:  a.b invalid command name",
                  "unrecognized command:  1abc invalid command name"};
    EXPECT_EQ(take(), want);
}

TEST_F(DispatchTest, LonePeriodMovesTheNextWordIntoCommandPosition)
{
    EXPECT_EQ(run("."), 0);
    EXPECT_EQ(run(".   "), 0);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(run(". d"), 199);
    EXPECT_EQ(take(), Lines{"unrecognized command:  d"});
}

TEST_F(DispatchTest, NotBuiltCommandsRefuseClearly)
{
    EXPECT_EQ(cmd_not_built("browse"), 199);
    EXPECT_EQ(take(), Lines{"command browse is not available in this build"});
    // the old-style graph drawers are reached through the alias gr7
    EXPECT_EQ(run("gr7, matrix"), 102);
    EXPECT_EQ(take(), Lines{"too few variables specified"});
    EXPECT_EQ(run("gr7, star"), 102);
    EXPECT_EQ(take(), Lines{"too few variables specified"});
}

// ---- autoloading ----

TEST_F(DispatchTest, AutoloadRunsTheFileAndRestoresTheReadingState)
{
    write_file("foo.ado", "* defines nothing\n");
    snprintf(prog_cur_source, sizeof prog_cur_source, "caller");
    int depth = cmd_autoload_depth;
    EXPECT_EQ(run("foo bar baz"), 199);
    Lines got = take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "unrecognized command:  foo not defined by foo.ado");
    // Everything the file saw is put back for the line that asked for it.
    EXPECT_STREQ(cmd_word, "foo");
    EXPECT_STREQ(prog_cur_source, "caller");
    EXPECT_STREQ(kern_line_buf, "foo bar baz");
    EXPECT_STREQ(tok_next(&g_tok, TOK_SEP_CMD), "bar");
    EXPECT_EQ(cmd_autoload_depth, depth);
    EXPECT_EQ(cmd_frame_clears_source, 1);
    EXPECT_EQ(nobj_find_quiet("0", NK_CMD_BUFFER), nullptr);
    prog_cur_source[0] = '\0';
}

TEST_F(DispatchTest, AutoloadOfAFailingFileReportsIt)
{
    write_file("bad.ado", "error 111\n");
    EXPECT_EQ(run("bad"), 111);
    Lines got = take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "(error occurred while loading bad.ado)");
    EXPECT_STREQ(cmd_word, "bad");
}

TEST_F(DispatchTest, AutoloadWithoutMustDefineSucceedsWhenTheFileRuns)
{
    write_file("quiet.ado", "* nothing\n");
    args("quiet");
    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    EXPECT_EQ(prog_autoload("ado", 0), 0);
    cmd_set_word("nofile");
    EXPECT_EQ(prog_autoload("ado", 0), 199);
    cmd_set_word("a.b");
    EXPECT_EQ(prog_autoload("class", 1), 199);
    Lines got = take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "unrecognized command:  nofile");
}

// ---- unabcmd ----

TEST_F(DispatchTest, UnabcmdSetsTheFullName)
{
    write_file("myado.ado", "*! version 1\n");
    struct Case {
        const char* word;
        const char* full;
    };
    const Case cases[] = {
        {"q", "query"},    {"noi", "noisily"}, {"reg", "regress"}, {"olog", "ologit"},
        {"oprob", "oprobit"}, {"tob", "tobit"}, {".", "."},         {"myado", "myado"},
        {"v", "v"},        {"cnr", "cnreg"},
    };
    for (const Case& c : cases) {
        args(c.word);
        ASSERT_EQ(cmd_unabcmd(0), 0) << c.word;
        EXPECT_EQ(name_or_null(r_macro_text("cmd")), c.full) << c.word;
    }
    kern_version = 1100;
    args("ren");
    ASSERT_EQ(cmd_unabcmd(0), 0);
    EXPECT_EQ(name_or_null(r_macro_text("cmd")), "rename");
}

TEST_F(DispatchTest, UnabcmdRefusals)
{
    args("reg");
    ASSERT_EQ(cmd_unabcmd(0), 0);
    take();
    args("");
    EXPECT_EQ(cmd_unabcmd(0), 198);
    EXPECT_EQ(r_macro_text("cmd"), nullptr);  // r() is cleared first
    args("a-b");
    EXPECT_EQ(cmd_unabcmd(0), 198);
    args("reg two");
    EXPECT_EQ(cmd_unabcmd(0), 198);
    args("nosuchcmd");
    EXPECT_EQ(cmd_unabcmd(0), 111);
    Lines got = take();
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[got.size() - 3], "a-b is an invalid command name");
    EXPECT_EQ(got[got.size() - 2], "\"reg two\" is an invalid command name");
    EXPECT_EQ(got[got.size() - 1], "command nosuchcmd not found as either built-in or ado-file");
}

// ---- which ----

TEST_F(DispatchTest, WhichBuiltinAndAdoFiles)
{
    args("display");
    EXPECT_EQ(cmd_which(0), 0);
    EXPECT_EQ(take(), Lines{"built-in command:  display"});

    mkdir((dir_ + "/d").c_str(), 0700);
    write_file("display.ado", "*! version 2.0.0\nprogram display\n*! second\n");
    write_file("d/display.ado", "*! in the letter directory\n");
    args("display, all");
    EXPECT_EQ(cmd_which(0), 0);
    Lines want = {"",
                  "built-in command:  display",
                  dir_ + "/display.ado",
                  "*! version 2.0.0",
                  "*! second",
                  dir_ + "/d/display.ado",
                  "*! in the letter directory"};
    EXPECT_EQ(take(), want);

    write_file("myprog.ado", "*! version 1.1\n");
    args("myprog.ado");
    EXPECT_EQ(cmd_which(0), 0);
    Lines want2 = {dir_ + "/myprog.ado", "*! version 1.1"};
    EXPECT_EQ(take(), want2);
}

TEST_F(DispatchTest, WhichVersionLineRules)
{
    std::string longline = "*!" + std::string(98, 'x');
    write_file("lines.ado", "*! a\r\n*! b\n\r*! c\r\r*!\tt\n * not this\n" + longline +
                                "\n*! ctl\x01z\n*!");
    args("lines");
    EXPECT_EQ(cmd_which(0), 0);
    Lines want = {dir_ + "/lines.ado", "*! a", "*! b", "*! c", "*!      t",
                  longline.substr(0, 81), longline.substr(81), "*! ctl.z", "*!"};
    EXPECT_EQ(take(), want);
}

TEST_F(DispatchTest, WhichHelpFilesUseTheHelpForm)
{
    write_file("thing.qvhlp", "{* *! version 1.2}\n*! not in the help form\n{qmrk}\n");
    args("thing.qvhlp");
    EXPECT_EQ(cmd_which(0), 0);
    Lines want = {dir_ + "/thing.qvhlp", "{* *! version 1.2}"};
    EXPECT_EQ(take(), want);
}

TEST_F(DispatchTest, WhichFailures)
{
    struct Case {
        const char* line;
        int rc;
        const char* message;
    };
    const Case cases[] = {
        {"nosuch", 111, "command nosuch not found as either built-in or ado-file"},
        {"nosuch.ado", 111, "command nosuch not found as either built-in or ado-file"},
        {"foo.xyz", 610, "file foo.xyz not allowable filetype"},
        {"foo.dlg", 111, "file foo.dlg not found along ado-path"},
        {"display, bogus", 198, "option bogus not allowed"},
    };
    for (const Case& c : cases) {
        args(c.line);
        EXPECT_EQ(cmd_which(0), c.rc) << c.line;
        Lines got = take();
        ASSERT_FALSE(got.empty()) << c.line;
        EXPECT_EQ(got.back(), c.message);
    }
    args("");
    EXPECT_EQ(cmd_which(0), 198);
}

// ---- shell ----

TEST_F(DispatchTest, ShellRunsTheRestOfTheLine)
{
    const std::string lines[] = {"!touch '" + dir_ + "/one'", "!!touch '" + dir_ + "/two'",
                                 "shell touch '" + dir_ + "/three'"};
    for (const std::string& line : lines) EXPECT_EQ(run(line.c_str()), 0) << line;
    for (const char* f : {"/one", "/two", "/three"})
        EXPECT_EQ(access((dir_ + f).c_str(), F_OK), 0) << f;
}

// ---- _datatest ----

TEST_F(DispatchTest, DatatestChecksItsCount)
{
    g_set.regress = 1;
    for (const char* bad : {"", "-1", "x", "1.5", "99999999999"}) {
        args(bad);
        EXPECT_EQ(cmd_datatest(0), 198) << bad;
    }
    args("0");
    EXPECT_EQ(cmd_datatest(0), 0);
    args("3 s");
    EXPECT_EQ(cmd_datatest(0), 0);
    g_set.regress = 0;
    EXPECT_EQ(run("_datatest 1"), 199);
}

TEST_F(DispatchTest, DatatestStopsAtBreak)
{
    dataset* saved = ds_current;
    dataset* ds = ds_create(1);
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(ds_init(ds), 0);
    ASSERT_EQ(ds_add_var(ds, "x", 255, nullptr), 0);
    ASSERT_EQ(ds_add_var(ds, "s", 10, nullptr), 0);
    ASSERT_EQ(ds_add_obs(ds, 5, 1), 0);
    args("2");
    EXPECT_EQ(cmd_datatest(0), 0);
    args("1000000000 s");
    g_break.pending = 1;
    EXPECT_EQ(cmd_datatest(0), 1);
    g_break.pending = 0;
    ds_free(ds);
    ds_current = saved;
}

}  // namespace
