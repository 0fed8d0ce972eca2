// Logs and the command log: the files they write, byte for byte, the states of
// the unnamed and named logs, the limits of the output context, and what happens
// when a log file cannot be written.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>

#include "kernel/base/breakctl.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/base/nobj.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/logs.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "gui/console/console.h"
#include "tests/unit/support/fault.h"
#include "platform/os.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/support/r_results.h"

namespace {

// The opened and closed lines read the clock of the system's table: the
// tests' table shows 20:45:01 on 6 Dec 2024 whatever the time.
void fixed_local_time(long long, plat_tm* out)
{
    *out = plat_tm{2024, 12, 6, 20, 45, 1};
}
// plat_os_in_force points at this table while a test runs, so it has static storage. SetUp fills
// it with a copy of the current table and replaces only the clock, leaving file access and the
// rest as they were.
plat_os g_fixed_clock_os;

// Binary mode keeps the bytes as written. A file that cannot be opened gives "<missing>", so an
// expected empty string also proves that the file exists.
std::string slurp(const std::string& path)
{
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    // An int, because fgetc returns EOF outside the range of a byte; in a char, EOF could not be
    // told from a real byte.
    int c;
    while ((c = fgetc(f)) != EOF) s.push_back(static_cast<char>(c));
    fclose(f);
    return s;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string r_macro(const char* name)
{
    const char* v = r_macro_text(name);
    return v ? v : "<none>";
}

// Passing null starts the walk over the named objects, and passing the last object found continues
// it. The unnamed log is not among them and is not counted.
int count_named_logs()
{
    int n = 0;
    for (void* o = nobj_next(nullptr, nullptr, NK_NAMED_LOG, nullptr); o;
         o = nobj_next(o, nullptr, NK_NAMED_LOG, nullptr))
        n++;
    return n;
}

// The rule that opens and closes a log's blocks in text form is 79 dashes.
const std::string RULE(79, '-');

// Commands run through the dispatcher in a scratch directory, with the main
// context's lines captured and a fixed clock for the opened/closed lines.
class LogsTest : public ::testing::Test {
protected:
    // The old context pointers and settings are saved before anything is reset, since TearDown
    // must hand the process back to other tests unchanged. The named objects and r() are emptied,
    // so counts and result checks start from nothing.
    void SetUp() override
    {
        saved_ctx_ = out_current_ctx;
        saved_main_ = out_main_ctx;
        saved_set_ = g_set;
        set_reset_defaults();
        g_set.maxvar = 2048;
        console_reset();
        ASSERT_FALSE(kern_review_init());
        nobj_free_all();
        res_clear_r();
        ctx_ = out_ctx_create(0);
        ASSERT_NE(ctx_, nullptr);
        ctx_->sink = capture_sink;
        ctx_->sink_data = &lines_;
        // Both pointers get the new context: commands print through the current one, and the tests
        // read the log counts from the main one.
        out_current_ctx = out_main_ctx = ctx_;
        out_msg_class = OUT_TEXT;
        out_threshold = 0;
        g_break.pending = 0;
        kern_version = VERSION_DEFAULT;
        blk_executing = 1;
        g_busy = busy_state{};
        saved_os_ = plat_os_current();
        g_fixed_clock_os = *saved_os_;
        g_fixed_clock_os.local_time = fixed_local_time;
        // From here on the opened, closed, paused and resumed lines show the fixed time, which
        // lets the tests compare whole files.
        plat_os_in_force = &g_fixed_clock_os;
        log_set_logtype(LOGTYPE_QMRK);

        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd_ = cwd;
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base ? base : "/tmp";
        ASSERT_EQ(system(("mkdir -p '" + root + "'").c_str()), 0);
        std::string tmpl = root + "/logsXXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer; tmpl holds the real directory name afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // Commands name their files without a directory, so the working directory decides where
        // they land, and path() builds the full names expected in return.
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override
    {
        // Every log and the command log closed, as `log close _all` and
        // `cmdlog close` close them.
        kern_version = VERSION_DEFAULT;
        log_report rep;
        // The logs are closed while the captured context and the fixed clock are still in place,
        // because closing prints a block that needs both. The reports are not looked at: a test
        // may have left nothing open.
        log_change("_all", LOG_OP_CLOSE, &rep);
        log_cmdlog_change(LOG_OP_CLOSE, &rep);
        plat_os_in_force = saved_os_;
        log_set_logtype(LOGTYPE_QMRK);
        // The context goes after its logs, and the global pointers are put back straight away,
        // since they would otherwise point at a closed context.
        out_ctx_close(ctx_);
        out_current_ctx = saved_ctx_;
        out_main_ctx = saved_main_;
        out_msg_class = OUT_RESULT;
        g_break.pending = 0;
        g_set = saved_set_;
        kern_version = VERSION_DEFAULT;
        // The line buffer is laid out again as the opened kernel keeps it: a
        // later test of this process runs its lines there.
        EXPECT_FALSE(kern_review_init());
        nobj_free_all();
        res_clear_r();
        // The process leaves the directory before removing it; otherwise later tests would run
        // with a working directory that no longer exists.
        ASSERT_EQ(chdir(saved_cwd_.c_str()), 0);
        ASSERT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }

    // The flush after the command pushes out lines the context still holds, so the captured lines
    // and the log files are complete when the test looks at them. Tests that need the device fault
    // lifted before that flush call kern_dispatch_line directly.
    int run(const char* line)
    {
        int rc = kern_dispatch_line(line);
        out_ctx_flush(ctx_);
        return rc;
    }

    // The swap leaves lines_ empty, so each call returns only what was printed since the previous
    // one. Many tests call it just to discard earlier output.
    Lines take()
    {
        out_ctx_flush(ctx_);
        Lines out;
        out.swap(lines_);
        return out;
    }

    std::string path(const char* name) const { return dir_ + "/" + name; }

    output_context* ctx_ = nullptr;
    output_context* saved_ctx_ = nullptr;
    output_context* saved_main_ = nullptr;
    settings saved_set_{};
    std::string saved_cwd_, dir_;
    const plat_os* saved_os_ = nullptr;
    Lines lines_;
};

TEST_F(LogsTest, TypeComesFromOptionsThenExtensionThenSetting)
{
    struct Case {
        const char* command;
        int logtype;
        const char* file;
        const char* type;
    };
    // An option beats the extension, and the extension beats the logtype setting. The letter case
    // of .log does not matter, and .txt says nothing about the type, so there the setting decides.
    // A name without an extension gets the one of the chosen type, and notext means qmrk just as
    // noqmrk means text.
    const Case cases[] = {
        {"log using out", LOGTYPE_QMRK, "out.qmrk", "qmrk"},
        {"log using out.log", LOGTYPE_QMRK, "out.log", "text"},
        {"log using out.LOG", LOGTYPE_QMRK, "out.LOG", "text"},
        {"log using out.log, qmrk", LOGTYPE_QMRK, "out.log", "qmrk"},
        {"log using out, text", LOGTYPE_QMRK, "out.log", "text"},
        {"log using out, noqmrk", LOGTYPE_QMRK, "out.log", "text"},
        {"log using out.qmrk, notext", LOGTYPE_TEXT, "out.qmrk", "qmrk"},
        {"log using out.txt", LOGTYPE_QMRK, "out.txt", "qmrk"},
        {"log using out.txt", LOGTYPE_TEXT, "out.txt", "text"},
        {"log using out", LOGTYPE_TEXT, "out.log", "text"},
        {"log using \"my out.qmrk\"", LOGTYPE_TEXT, "my out.qmrk", "qmrk"},
    };
    for (const Case& c : cases) {
        // The setting is made anew for each row, so no row depends on the one before.
        log_set_logtype(c.logtype);
        ASSERT_EQ(run(c.command), 0) << c.command;
        EXPECT_TRUE(exists(path(c.file))) << c.command;
        EXPECT_EQ(r_macro("type"), c.type) << c.command;
        EXPECT_EQ(r_macro("filename"), path(c.file)) << c.command;
        EXPECT_EQ(r_macro("name"), "<unnamed>");
        EXPECT_EQ(r_macro("status"), "on");
        EXPECT_EQ(std::string(log_indicator_text(LOG_IND_LOG)),
                  std::string("log on (") + c.type + ")");
        ASSERT_EQ(run("log close"), 0);
        EXPECT_STREQ(log_indicator_text(LOG_IND_LOG), "");
        // Several rows produce the same file name; removing the file makes the next existence
        // check prove that a new one was made.
        ASSERT_EQ(unlink(path(c.file).c_str()), 0);
    }
}

TEST_F(LogsTest, TextLogFileIsExactWithLf)
{
    ASSERT_EQ(run("log using t.log"), 0);
    out_msg_class = OUT_RESULT;
    out_print_text("result {braces} stay\n");
    out_msg_class = OUT_ERROR;
    out_print_text("an error line\n");
    ASSERT_EQ(run("log close"), 0);
    // This line is printed after the log has closed and must be absent from the file compared
    // below.
    out_print_text("after the close\n");
    out_ctx_flush(ctx_);
    std::string file = path("t.log");
    std::string want = RULE + "\n"
                       "      name:  <unnamed>\n"
                       "       log:  " + file + "\n"
                       "  log type:  text\n"
                       " opened on:   6 Dec 2024, 20:45:01\n"
                       "result {braces} stay\n"
                       "an error line\n"
                       "      name:  <unnamed>\n"
                       "       log:  " + file + "\n"
                       "  log type:  text\n"
                       " closed on:   6 Dec 2024, 20:45:01\n" + RULE + "\n";
    EXPECT_EQ(slurp(file), want);
    // The screen showed the same blocks.
    Lines shown = take();
    // The blocks and the two printed lines make 5 + 2 + 5 = 12 lines; the line printed after the
    // close may follow them.
    ASSERT_GE(shown.size(), 12u);
    EXPECT_EQ(shown[0], RULE);
    EXPECT_EQ(shown[4], " opened on:   6 Dec 2024, 20:45:01");
}

TEST_F(LogsTest, QmrkLogHoldsTheMarkupBetweenPreambles)
{
    ASSERT_EQ(run("log using q"), 0);
    ASSERT_EQ(run("log close"), 0);
    std::string file = path("q.qmrk");
    std::string got = slurp(file);
    // The rule is stored as the directive {.-}, not as dashes, and the {res} and {txt} switches
    // stay in the text, since a log of this type keeps the markup instead of the rendered line.
    std::string body = "{.-}\n"
                       "      name:  {res}<unnamed>\n"
                       "{txt}       log:  {res}" + file + "\n"
                       "{txt}  log type:  {res}qmrk\n"
                       "{txt} opened on:  {res} 6 Dec 2024, 20:45:01\n"
                       "{txt}      name:  {res}<unnamed>\n"
                       "{txt}       log:  {res}" + file + "\n"
                       "{txt}  log type:  {res}qmrk\n"
                       "{txt} closed on:  {res} 6 Dec 2024, 20:45:01\n"
                       "{txt}{.-}\n";
    // The output context writes a preamble after the attach and after the detach.
    ASSERT_EQ(got.rfind("{qmrk}\n", 0), 0u) << got;
    size_t start = got.find("{.-}\n");
    size_t last = got.rfind("{qmrk}\n");
    ASSERT_NE(start, std::string::npos) << got;
    ASSERT_GT(last, start) << got;
    EXPECT_EQ(got.substr(start, last - start), body);
    // The search starts at 1 to step over the preamble at offset 0; the next one found must also
    // be the last.
    EXPECT_EQ(got.find("{qmrk}", 1), last) << "exactly two preambles";
}

TEST_F(LogsTest, UnnamedAndNamedLogs)
{
    ASSERT_EQ(run("log using a"), 0);
    take();
    // A second log under a name already in use, the unnamed one included, gives 604, and the check
    // comes before the new file is created.
    EXPECT_EQ(run("log using b"), 604);
    EXPECT_EQ(take(), Lines{"log file already open"});
    EXPECT_FALSE(exists(path("b.qmrk")));
    ASSERT_EQ(run("log using b, text name(first)"), 0);
    EXPECT_EQ(r_macro("name"), "first");
    EXPECT_EQ(r_macro("type"), "text");
    EXPECT_EQ(run("log using c, name(first)"), 604);
    EXPECT_FALSE(exists(path("c.qmrk")));
    ASSERT_EQ(run("log using c, name(second)"), 0);
    EXPECT_EQ(count_named_logs(), 2);

    take();
    ASSERT_EQ(run("log query _all"), 0);
    double numlogs = 0;
    ASSERT_TRUE(r_scalar_value("numlogs", &numlogs));
    EXPECT_EQ(numlogs, 3);
    EXPECT_EQ(r_macro("name1"), "<unnamed>");
    EXPECT_EQ(r_macro("filename1"), path("a.qmrk"));
    // The unnamed log is always listed first here, but the order of the named ones is not part of
    // the test, so they are compared as a set and the file is looked up by name.
    std::set<std::string> named = {r_macro("name2"), r_macro("name3")};
    EXPECT_EQ(named, (std::set<std::string>{"first", "second"}));
    std::string file_of_first =
        r_macro("name2") == "first" ? r_macro("filename2") : r_macro("filename3");
    EXPECT_EQ(file_of_first, path("b.log"));
    Lines q = take();
    ASSERT_EQ(q.size(), 11u);  // three blocks of three lines, a blank line between
    EXPECT_EQ(q[0], "      name:  <unnamed>");
    EXPECT_EQ(q[1], "       log:  " + path("a.qmrk") + ", on");
    EXPECT_EQ(q[2], "  log type:  qmrk");
    EXPECT_EQ(q[3], "");
    // Each block takes three lines, so the blank lines fall at 3 and 7, and 3 * 3 + 2 = 11 lines
    // in all.
    EXPECT_EQ(q[7], "");

    // A named log pauses on its own.
    ASSERT_EQ(run("log off first"), 0);
    EXPECT_EQ(r_macro("status"), "off");
    // The indicator follows the unnamed log, which is still on although the named log is paused.
    EXPECT_EQ(std::string(log_indicator_text(LOG_IND_LOG)), "log on (qmrk)");
    ASSERT_EQ(run("log query first"), 0);
    EXPECT_EQ(r_macro("status"), "off");

    ASSERT_EQ(run("log close _all"), 0);
    EXPECT_EQ(count_named_logs(), 0);
    take();
    ASSERT_EQ(run("log query _all"), 0);
    EXPECT_EQ(take(), Lines{"(closed)"});
    // With no log open the query leaves no count behind, so a caller must expect numlogs to be
    // unset, not 0.
    EXPECT_FALSE(r_scalar_value("numlogs", &numlogs));
    // The closed logs may be opened again.
    EXPECT_EQ(run("log using a, replace"), 0);
    EXPECT_EQ(run("log using b, append name(first)"), 0);
}

// The engine's operations take their arguments and report the logs they
// touched, as they stand afterwards; posting r() is left to the commands.
TEST_F(LogsTest, OperationsReportTheLogsTheyTouch)
{
    log_report opened;
    // A null name opens the unnamed log. The report gives the full path with the extension already
    // added.
    ASSERT_EQ(log_open_file("one", nullptr, LOG_MODE_NEW, LOG_TYPE_TEXT, &opened), 0);
    ASSERT_EQ(opened.logs.size(), 1u);
    EXPECT_STREQ(opened.logs[0].name, "<unnamed>");
    EXPECT_EQ(opened.logs[0].file, path("one.log"));
    // No type: the extension decides, else the logtype setting.
    ASSERT_EQ(log_open_file("two", "second", LOG_MODE_NEW, -1, nullptr), 0);
    ASSERT_EQ(log_open_file("three.log", "third", LOG_MODE_NEW, -1, nullptr), 0);

    log_report all;
    EXPECT_EQ(log_query("_all", &all), 0);
    // numbered is set for a query of all logs; the r() names with a number, such as name1, belong
    // to that form.
    EXPECT_TRUE(all.numbered);
    EXPECT_FALSE(all.cmdlog);
    ASSERT_EQ(all.logs.size(), 3u);
    EXPECT_STREQ(all.logs[0].name, "<unnamed>");
    std::set<std::string> named;
    // Entry 0 is the unnamed log, checked above, so the loop starts at 1. "two" has no extension
    // and takes the qmrk setting from SetUp, while "three.log" is text because of its extension.
    for (size_t i = 1; i < all.logs.size(); i++) {
        named.insert(all.logs[i].name);
        const bool second = strcmp(all.logs[i].name, "second") == 0;
        EXPECT_EQ(all.logs[i].type, second ? LOG_TYPE_QMRK : LOG_TYPE_TEXT);
        EXPECT_EQ(all.logs[i].file, path(second ? "two.qmrk" : "three.log"));
    }
    EXPECT_EQ(named, (std::set<std::string>{"second", "third"}));

    log_report off;
    EXPECT_EQ(log_change("second", LOG_OP_OFF, &off), 0);
    ASSERT_EQ(off.logs.size(), 1u);
    EXPECT_EQ(off.logs[0].on, 0);
    log_report closed;
    EXPECT_EQ(log_change("second", LOG_OP_CLOSE, &closed), 0);
    // A closed log no longer exists and is not reported, whereas the closed command log below
    // still appears, with a negative handle.
    EXPECT_TRUE(closed.logs.empty());
    log_report missing;
    // A name that no longer belongs to an open log gives 111 and an empty report.
    EXPECT_EQ(log_change("second", LOG_OP_ON, &missing), 111);
    EXPECT_TRUE(missing.logs.empty());

    log_report cmdlog;
    ASSERT_EQ(log_cmdlog_open("cmds", LOG_MODE_NEW, &cmdlog), 0);
    EXPECT_TRUE(cmdlog.cmdlog);
    ASSERT_EQ(cmdlog.logs.size(), 1u);
    EXPECT_EQ(cmdlog.logs[0].file, path("cmds.txt"));
    log_report cmdlog_closed;
    EXPECT_EQ(log_cmdlog_change(LOG_OP_CLOSE, &cmdlog_closed), 0);
    ASSERT_EQ(cmdlog_closed.logs.size(), 1u);
    EXPECT_LT(cmdlog_closed.logs[0].handle, 0);

    // SetUp cleared r() and no command has run since, so the value stays unset if the operations
    // post nothing themselves.
    EXPECT_EQ(r_macro("filename"), "<none>");
}

TEST_F(LogsTest, SixthLogOfATypeIsRefusedBeforeItsFileIsTouched)
{
    ASSERT_EQ(run("log using q0"), 0);
    // The unnamed q0 and these four named logs fill the five qmrk places, so the next request is
    // the sixth.
    for (int i = 1; i <= 4; i++) {
        std::string cmd = "log using q" + std::to_string(i) + ", name(n" + std::to_string(i) + ")";
        ASSERT_EQ(run(cmd.c_str()), 0) << cmd;
    }
    take();
    EXPECT_EQ(run("log using q5, name(n5)"), 603);
    EXPECT_EQ(take(), Lines{"qmrk refused log request -- log not opened"});
    // The refusal must come before the file is created, or a failed command would leave an empty
    // file behind; with replace it could cost an existing one.
    EXPECT_FALSE(exists(path("q5.qmrk")));
    EXPECT_EQ(count_named_logs(), 4);
    EXPECT_EQ(out_main_ctx->qmrk_logs.count, 5);
    // Text logs have five places of their own.
    EXPECT_EQ(run("log using t, text name(t1)"), 0);
    // A paused log gives up its place; resuming when another has taken it is refused.
    ASSERT_EQ(run("log off n1"), 0);
    ASSERT_EQ(run("log using q5, name(n5)"), 0);
    take();
    // n5 has taken the place that n1 gave up, so n1 cannot resume. It stays open and off, which
    // the query below confirms.
    EXPECT_EQ(run("log on n1"), 603);
    EXPECT_EQ(take(), Lines{"qmrk refused log request -- log not opened"});
    ASSERT_EQ(run("log query n1"), 0);
    EXPECT_EQ(r_macro("status"), "off");
}

TEST_F(LogsTest, OffAndOnPauseTheFile)
{
    ASSERT_EQ(run("log using p, text"), 0);
    out_print_text("before\n");
    ASSERT_EQ(run("log off"), 0);
    EXPECT_EQ(r_macro("status"), "off");
    EXPECT_STREQ(log_indicator_text(LOG_IND_LOG), "log off (text)");
    out_print_text("while paused\n");
    take();
    // Pausing a paused log is not an error: the command returns 0 and only prints a note. Resuming
    // a running log behaves the same way.
    ASSERT_EQ(run("log off"), 0);
    EXPECT_EQ(take(), Lines{"(log already off)"});
    ASSERT_EQ(run("log on"), 0);
    EXPECT_STREQ(log_indicator_text(LOG_IND_LOG), "log on (text)");
    take();
    ASSERT_EQ(run("log on"), 0);
    EXPECT_EQ(take(), Lines{"(log already on)"});
    out_print_text("after\n");
    ASSERT_EQ(run("log close"), 0);

    std::string got = slurp(path("p.log"));
    EXPECT_NE(got.find("before\n"), std::string::npos);
    EXPECT_EQ(got.find("while paused"), std::string::npos);
    std::string paused = " paused on:   6 Dec 2024, 20:45:01\n" + RULE + "\n";
    std::string resumed = RULE + "\n      name:  <unnamed>";
    // The file's first block also starts with a rule and a name line. Searching from offset 10
    // begins inside that first rule, where fewer than 79 dashes remain, so only the resumed block
    // can match.
    size_t p = got.find(paused), r = got.find(resumed, 10), a = got.find("after\n");
    ASSERT_NE(p, std::string::npos) << got;
    ASSERT_NE(r, std::string::npos) << got;
    EXPECT_LT(p, r);
    // If the resumed line were absent, find would return npos, the largest value of its type, and
    // this comparison would fail.
    EXPECT_LT(got.find("resumed on:   6 Dec 2024, 20:45:01\n"), a);
}

TEST_F(LogsTest, CommandLogWritesTypedLinesWithLf)
{
    ASSERT_EQ(run("cmdlog using x"), 0);
    std::string file = path("x.txt");
    EXPECT_EQ(take(), Lines{"(cmdlog " + file + " opened)"});
    EXPECT_EQ(r_macro("filename"), file);
    EXPECT_EQ(r_macro("type"), "text");
    EXPECT_STREQ(log_indicator_text(LOG_IND_CMDLOG), "cmdlog on");
    // Commands whose first word is cmdlog are accepted but not recorded, with or without leading
    // blanks. "cmdlogx y" is a different word and is written, an empty line becomes an empty line,
    // and the blanks around "  list  " are kept.
    for (const char* line : {"display 1", "cmdlog off", "  cmdlog", "cmdlogx y", "", "  list  "})
        EXPECT_EQ(log_cmdlog_write(line), 0);
    ASSERT_EQ(run("cmdlog off"), 0);
    EXPECT_STREQ(log_indicator_text(LOG_IND_CMDLOG), "cmdlog off");
    log_cmdlog_write("not written while off");
    take();
    ASSERT_EQ(run("cmdlog"), 0);
    EXPECT_EQ(take(), Lines{"    cmdlog:  " + file + ", off"});
    ASSERT_EQ(run("cmdlog on"), 0);
    log_cmdlog_write("summarize");
    // A line below the output level is not written.
    out_threshold = 3;
    out_msg_class = OUT_TEXT;
    log_cmdlog_write("quiet line");
    out_threshold = 0;
    EXPECT_EQ(run("cmdlog using y"), 604);
    ASSERT_EQ(run("cmdlog close"), 0);
    EXPECT_STREQ(log_indicator_text(LOG_IND_CMDLOG), "");
    // Missing here are the two cmdlog commands, the line given while the log was off and the one
    // given below the output level.
    EXPECT_EQ(slurp(file), "display 1\ncmdlogx y\n\n  list  \nsummarize\n");
    take();
    ASSERT_EQ(run("cmdlog query"), 0);
    EXPECT_EQ(take(), Lines{"(closed)"});
    // Closing without an open command log gives 607, although the query just above succeeds and
    // says "(closed)".
    EXPECT_EQ(run("cmdlog close"), 607);
    // Existing files are kept unless replace or append is given.
    EXPECT_EQ(run("cmdlog using x"), 602);
    ASSERT_EQ(run("cmdlog using x, append"), 0);
    log_cmdlog_write("more");
    ASSERT_EQ(run("cmdlog close"), 0);
    EXPECT_EQ(slurp(file), "display 1\ncmdlogx y\n\n  list  \nsummarize\nmore\n");
    ASSERT_EQ(run("cmdlog using x, replace"), 0);
    ASSERT_EQ(run("cmdlog close"), 0);
    // Replace empties the file on opening, and a command log adds no opening or closing block of
    // its own, so nothing remains.
    EXPECT_EQ(slurp(file), "");
}

TEST_F(LogsTest, FailedCommandLogWriteIsReportedOnceAndClosesIt)
{
    // /dev/full is a Linux device that opens normally and fails each write for lack of space. The
    // link gives it a name in the scratch directory, and append is used because that name already
    // exists.
    ASSERT_EQ(symlink("/dev/full", path("full.txt").c_str()), 0);
    ASSERT_EQ(run("cmdlog using full, append"), 0);
    ctx_->width = 255;  // the message on one line
    take();
    EXPECT_EQ(log_cmdlog_write("display 1"), 1);
    EXPECT_EQ(take(), Lines{"file " + path("full.txt") +
                            " could not be written to; the cmdlog has been closed"});
    // The failed write has already closed the command log, so this call finds none open, returns 0
    // and prints nothing.
    EXPECT_EQ(log_cmdlog_write("display 2"), 0);
    EXPECT_TRUE(take().empty());
    EXPECT_STREQ(log_indicator_text(LOG_IND_CMDLOG), "");
    ASSERT_EQ(run("cmdlog"), 0);
    EXPECT_EQ(take(), Lines{"(closed)"});
    // The session goes on and a new command log may be opened.
    EXPECT_EQ(run("cmdlog using ok"), 0);
}

TEST_F(LogsTest, FailedLogWriteIsReportedOnceAndClosesTheLog)
{
    ASSERT_EQ(symlink("/dev/full", path("full.log").c_str()), 0);
    // Opening still returns 0: the write failure is reported as a message and closes the log, but
    // is not the command's return code.
    ASSERT_EQ(run("log using full.log, append"), 0);  // the opening block cannot be written
    out_print_text("more output\n");
    out_ctx_flush(ctx_);
    int reports = 0;
    for (const std::string& l : take())
        if (l.find(OUT_LOG_FAILED_MSG) != std::string::npos) reports++;
    EXPECT_EQ(reports, 1);
    EXPECT_STREQ(log_indicator_text(LOG_IND_LOG), "");
    // The failed log must also give up its place in the context, or repeated failures would use up
    // the five text places.
    EXPECT_EQ(out_main_ctx->text_logs.count, 0);
    ASSERT_EQ(run("log query"), 0);
    EXPECT_EQ(take(), Lines{"(closed)"});
    EXPECT_EQ(run("log close"), 606);
    // A named log that fails goes away too; the unnamed log is free again.
    ASSERT_EQ(run("log using full.log, append name(nf)"), 0);
    out_print_text("x\n");
    out_ctx_flush(ctx_);
    EXPECT_EQ(count_named_logs(), 0);
    EXPECT_EQ(run("log using fine"), 0);
}

// A translation onto a full device fails with the target's name and keeps the
// old target; it says nothing of the user's logs, which stay open and written.
TEST_F(LogsTest, FailedTranslationNamesItsFileAndLeavesTheLogsAlone)
{
    ASSERT_EQ(run("log using src.qmrk"), 0);
    // These lines come to almost 8000 bytes, so a device with room for 2000 fails in the middle of
    // the translation, while one with no room fails at the first write.
    for (int i = 0; i < 300; i++) out_printf("line %d of the source log\n", i);
    ASSERT_EQ(run("log close"), 0);
    ASSERT_EQ(run("log using mine.txt, text name(mine)"), 0);
    ASSERT_EQ(run("log translate src.qmrk old.log"), 0);
    const std::string old = slurp(path("old.log"));
    ctx_->width = 255;  // each message on one line
    take();
    ASSERT_EQ(run("log query _all"), 0);
    const Lines query = take();
    for (long long room : {0LL, 2000LL}) {
        SCOPED_TRACE(room);
        // Only the translation writes while the device is full: the user's
        // log takes its lines when the command has ended.
        plat_fault_device_room(room);
        // run() is avoided because it flushes the context, which would write to the user's log
        // while the device is still full. The fault is lifted first, and take() flushes
        // afterwards.
        const int rc = kern_dispatch_line("log translate src.qmrk old.log, replace");
        plat_fault_clear();
        EXPECT_EQ(rc, 693);
        const Lines said = take();
        EXPECT_EQ(said, Lines{"file " + path("old.log") + " I/O error on write"});
        // A translation that fails part of the way must leave the earlier target byte for byte as
        // it was, replace or not.
        EXPECT_EQ(slurp(path("old.log")), old);
        ASSERT_EQ(run("log query _all"), 0);
        EXPECT_EQ(take(), query);
    }
    out_print_text("after the translations\n");
    ASSERT_EQ(run("log close mine"), 0);
    EXPECT_NE(slurp(path("mine.txt")).find("after the translations"), std::string::npos);
}

// A log whose closing block the device does not take: log close says so and
// fails, and the log is gone all the same (once, without a second close).
TEST_F(LogsTest, ACloseWhoseLastWriteFailsFails)
{
    for (const char* open : {"log using last.log, text", "log using last.qmrk", "log using n.log, text name(nl)"}) {
        SCOPED_TRACE(open);
        ASSERT_EQ(run(open), 0);
        out_print_text("kept line\n");
        // The kept line is flushed before the device is made full, so the closing block is the
        // only write that can fail.
        out_ctx_flush(ctx_);
        take();
        const bool named = strstr(open, "name(") != nullptr;
        plat_fault_device_room(0);
        // The command is dispatched directly so that the fault is cleared before take() flushes
        // what is left.
        const int rc = kern_dispatch_line(named ? "log close nl" : "log close");
        plat_fault_clear();
        EXPECT_EQ(rc, 693);
        int reports = 0;
        for (const std::string& l : take())
            if (l.find(OUT_LOG_FAILED_MSG) != std::string::npos) reports++;
        EXPECT_EQ(reports, 1);
        EXPECT_EQ(count_named_logs(), 0);
        // A second close finds nothing to close: 111 for a named log and 606 for the unnamed one.
        EXPECT_EQ(run(named ? "log close nl" : "log close"), named ? 111 : 606);
        take();
    }
    // Closing all logs succeeds even when none is open.
    EXPECT_EQ(run("log close _all"), 0);
}

TEST_F(LogsTest, OldVersionsTreatNoprocAsCommandLog)
{
    // At version 600 the noproc option opens a command log, so the file gets the .txt extension
    // and the cmdlog indicator comes on.
    kern_version = 600;
    ASSERT_EQ(run("log using old, noproc"), 0);
    EXPECT_TRUE(exists(path("old.txt")));
    EXPECT_STREQ(log_indicator_text(LOG_IND_CMDLOG), "cmdlog on");
    // With no unnamed log open, `log close` reaches the command log.
    ASSERT_EQ(run("log close"), 0);
    EXPECT_STREQ(log_indicator_text(LOG_IND_CMDLOG), "");
    kern_version = VERSION_DEFAULT;
    EXPECT_EQ(run("log using new, noproc"), 198);  // proc is an old option
}

TEST_F(LogsTest, QuietlyOpenedLogPrintsNoBlock)
{
    // SetUp leaves the message class at OUT_TEXT, which this threshold silences. The blocks are
    // then missing from the screen and the file alike, but the file itself is still created.
    out_threshold = 3;
    ASSERT_EQ(run("log using quiet, text"), 0);
    ASSERT_EQ(run("log close"), 0);
    out_threshold = 0;
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(slurp(path("quiet.log")), "");
}

TEST_F(LogsTest, MacroFunctionGivesTheOpenLogsFile)
{
    char out[600];
    // With no log open the function succeeds with an empty text. Blanks around the word are
    // ignored, and a word it does not know gives 198.
    EXPECT_EQ(log_macro_fn_value("query", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    ASSERT_EQ(run("log using m"), 0);
    EXPECT_EQ(log_macro_fn_value(" query ", out, sizeof out), 0);
    EXPECT_EQ(std::string(out), path("m.qmrk"));
    EXPECT_EQ(log_macro_fn_value("status", out, sizeof out), 198);
}

}  // namespace
