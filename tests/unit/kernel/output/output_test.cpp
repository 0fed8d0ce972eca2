// Output contexts and print entry points: the print rule, the header watch, log files
// byte for byte (with a failing log), line-ending conversion and the console sink.
#include <gtest/gtest.h>

#include "tests/unit/support/capture.h"
#include "tests/unit/support/scratch_files.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/output/out_hooks.h"
#include "kernel/output/output.h"
#include "kernel/output/qmrk_render.h"
#include "gui/console/console.h"

namespace {

// Exercises printing from the entry points through an output context to three ends: a capturing
// sink, log descriptors and the console. Each test runs in a fixture that installs a fresh context
// as both the current and the main one, so prints and logs meet in the same object. Tests steer
// the output with the globals for threshold, message class, pending break and poll step, then
// compare whole captured lines or whole files. Log files are read back after a flush or detach,
// because text logs are buffered.
std::string slurp(const std::string& path)
{
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    int c;
    while (f && (c = fgetc(f)) != EOF) s.push_back((char)c);
    if (f) fclose(f);
    return s;
}

std::vector<int> g_failed_fds;  // logs the failure hook was told about

// The print entry points on a context of their own, which is also the main context
// (logs attach to the main context).
struct Output : ::testing::Test {
    output_context* saved_cur = nullptr;
    output_context* saved_main = nullptr;
    output_context* ctx = nullptr;
    // The sink writes here through a raw pointer, so this must outlive ctx; TearDown closes ctx
    // before the fixture's members are destroyed.
    Lines lines;
    void SetUp() override
    {
        saved_cur = out_current_ctx;
        saved_main = out_main_ctx;
        ctx = out_ctx_create(0);
        ctx->sink = capture_sink;
        ctx->sink_data = &lines;
        out_current_ctx = out_main_ctx = ctx;
        out_threshold = 0;
        out_msg_class = OUT_RESULT;
        g_break.pending = 0;
        g_failed_fds.clear();
    }
    void TearDown() override
    {
        // Closed while both globals still point at it; the saved contexts return only afterwards.
        out_ctx_close(ctx);
        out_current_ctx = saved_cur;
        out_main_ctx = saved_main;
        out_threshold = 0;
        g_break.pending = 0;
        // The hook is a process-wide global, so one left set would stay active in later tests.
        g_out_hooks.log_failed = nullptr;
    }
};

TEST_F(Output, PrintRuleDropsBelowTheLevelReturnsBreakAndPollsEveryFifth)
{
    out_threshold = 3;
    out_msg_class = OUT_ERROR;
    EXPECT_EQ(out_print_text("equal class is shown\n"), 0);
    out_msg_class = OUT_TEXT;
    // Set only after the shown print, which had to return 0; the dropped prints below return this
    // pending break as 1.
    g_break.pending = 1;
    g_poll.step = 0;
    for (int i = 1; i <= 4; i++) {
        EXPECT_EQ(out_print_text("dropped\n"), 1);
        EXPECT_EQ(g_poll.step, i);
    }
    // A different entry point makes the fifth drop, which shows that the entry points share one
    // step counter.
    EXPECT_EQ(out_print_qmrk("dropped\n"), 1);
    EXPECT_EQ(g_poll.step, 0);  // the fifth dropped print polled
    EXPECT_EQ(lines, (Lines{"equal class is shown"}));
}

TEST_F(Output, RepeatWritesOnePieceUpTo509AndOnePrintEachFrom510)
{
    // At this threshold the prints are dropped, so the step counter tells how many separate prints
    // a repeat was split into.
    out_threshold = 5;
    g_poll.step = -100000;  // far from a poll
    out_print_repeat(509, ' ');
    // 509 blanks cost one step, from -100000 to -99999; the 510 characters below cost 510 steps,
    // one for each character.
    EXPECT_EQ(g_poll.step, -99999);
    out_print_repeat(510, 'x');
    EXPECT_EQ(g_poll.step, -99999 + 510);
    g_poll.step = 0;
    out_threshold = 0;
    out_print_repeat(3, '-');
    out_newline();
    EXPECT_EQ(lines, (Lines{"---"}));
}

TEST_F(Output, HeaderHeldAtTheEndOfAWriteDecidesWithTheNext)
{
    out_ctx_set_mode(ctx, OUT_MODE_RAW);
    // The trailing brace might begin a {qmrk} header, so it is held back even across a flush and
    // the column counts only "ab".
    out_print_plain_raw("ab{");
    out_ctx_flush(ctx);
    EXPECT_EQ(ctx->column, 2);  // the brace waits
    out_print_plain_raw("qmrk}\n");
    EXPECT_EQ(ctx->mode, OUT_MODE_QMRK);
    // The header itself leaves no text: the held brace joins "qmrk}", the mode changes, and the
    // line feed ends the line "ab".
    EXPECT_EQ(lines, (Lines{"ab"}));
    out_print_qmrk("{bf:x}\n");
    EXPECT_EQ(lines, (Lines{"ab", "x"}));
}

TEST_F(Output, ErrorClassEndsRawModeThroughTheHeader)
{
    out_ctx_set_mode(ctx, OUT_MODE_RAW);
    out_print_plain_raw("{raw}\n");
    // The mode switches to QMRK, yet the braces of the error text still come out literally instead
    // of being read as a directive.
    out_print_error("{err}\n");
    EXPECT_EQ(ctx->mode, OUT_MODE_QMRK);
    EXPECT_EQ(lines, (Lines{"{raw}", "{err}"}));
}

TEST_F(Output, WriteLinesTurnsEveryLineEndIntoOneLineFeed)
{
    // Carries a trailing carriage return from one write to the next, so a CR LF pair split between
    // two calls still counts as one line end.
    uint8_t cr = 0;
    const char a[] = "one\r\ntwo\rthree\nfour\r";
    out_ctx_write_lines(a, (int)sizeof a - 1, &cr, ctx);
    EXPECT_EQ(cr, 1);
    // The leading line feed completes the pair begun by the final "\r" of the first write. Without
    // the carried flag an empty line would appear between "four" and "{x}".
    out_ctx_write_text_lines(5, "\n{x}\n", &cr, ctx);
    EXPECT_EQ(cr, 0);
    EXPECT_EQ(lines, (Lines{"one", "two", "three", "four", "{x}"}));
}

TEST_F(Output, LogsGetMarkupAndRenderedLinesByteForByte)
{
    ScratchDir scratch("outlogs");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    std::string tpath = dir + "/t.log", qpath = dir + "/q.qmrk";
    int tfd = open(tpath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    int qfd = open(qpath.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(tfd, 0);
    ASSERT_GE(qfd, 0);
    ASSERT_EQ(log_text_start(ctx, 1, tfd), 0);
    ASSERT_EQ(log_qmrk_start(qfd, 1), 0);
    out_print_qmrk("{res}12{txt} items{col 12}{c TT}{hline 2}\n");
    out_print_text("a {b}\n");
    out_print_qmrk("{p 2 4}\nwrapped\n");
    out_ctx_flush(ctx);
    // Detached while the {p 2 4} paragraph is still open, which is why "wrapped" reaches the QMRK
    // log as source but never the text log.
    EXPECT_EQ(log_text_start(ctx, 2, tfd), 0);
    EXPECT_EQ(log_qmrk_start(qfd, 2), 0);
    out_print_qmrk("after\n");
    out_ctx_flush(ctx);
    // "12 items" fills 8 columns, {col 12} adds 3 blanks, and {c TT} with {hline 2} become three
    // dashes.
    EXPECT_EQ(slurp(tpath), "12 items   ---\na {b}\n");
    // Plain text has its braces escaped as {c -(} and {c )-}. Detaching appends a second header
    // that restates the style and the open paragraph.
    EXPECT_EQ(slurp(qpath),
              "{qmrk}\n{txt}{sf}{ul off}"
              "{res}12{txt} items{col 12}{c TT}{hline 2}\n"
              "{res}a {c -(}b{c )-}\n"
              "{p 2 4}\nwrapped\n"
              "{qmrk}\n{txt}{sf}{ul off}{p 4 4 0}\n");
    close(tfd);
    close(qfd);
}

TEST_F(Output, SixthLogOfATypeIsRefused)
{
    ScratchDir scratch("sixlogs");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    std::vector<int> fds;
    for (int i = 0; i < 6; i++) {
        fds.push_back(open((dir + "/l" + std::to_string(i)).c_str(), O_RDWR | O_CREAT, 0644));
        ASSERT_GE(fds.back(), 0);
    }
    for (int i = 0; i < 5; i++) EXPECT_EQ(log_qmrk_start(fds[i], 1), 0);
    EXPECT_NE(log_qmrk_start(fds[5], 1), 0);
    EXPECT_EQ(ctx->qmrk_logs.count, 5);
    EXPECT_NE(log_qmrk_start(fds[5], 2), 0);  // detaching a file that is not attached
    // Refusal comes before anything is written, so not even the preamble is in the file.
    EXPECT_EQ(slurp(dir + "/l5"), "");
    for (int i = 0; i < 5; i++) EXPECT_EQ(log_qmrk_start(fds[i], 2), 0);
    for (int fd : fds) close(fd);
}

TEST_F(Output, FailedLogWriteIsReportedOnceAndTheLogDetached)
{
    ScratchDir scratch("fulllog");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    // Opening /dev/full succeeds but writes to it fail for lack of space, so the error surfaces at
    // the flush, not at the attach or the print.
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    int good = open((dir + "/good.log").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(log_text_start(ctx, 1, full), 0);
    ASSERT_EQ(log_text_start(ctx, 1, good), 0);
    // A lambda converts to a plain function pointer only without captures, hence the global vector
    // for the results.
    g_out_hooks.log_failed = [](int fd, int qmrk) {
        EXPECT_EQ(qmrk, 0);
        g_failed_fds.push_back(fd);
    };
    out_msg_class = OUT_RESULT;
    out_print_text("line one\n");
    out_threshold = 5;  // even a captured session learns of it
    out_ctx_flush(ctx);
    out_threshold = 0;
    out_print_text("line two\n");
    out_ctx_flush(ctx);
    EXPECT_EQ(g_failed_fds, (std::vector<int>{full}));
    EXPECT_EQ(ctx->text_logs.count, 1);
    // The failed log was attached first, so the surviving descriptor has moved down to slot 0.
    EXPECT_EQ(ctx->text_logs.fd[0], good);
    EXPECT_EQ(lines, (Lines{"line one", OUT_LOG_FAILED_MSG, "line two"}));
    // The other log kept everything, the message included.
    EXPECT_EQ(slurp(dir + "/good.log"),
              std::string("line one\n") + OUT_LOG_FAILED_MSG + "\nline two\n");
    log_text_start(ctx, 2, good);
    close(good);
    close(full);
}

TEST_F(Output, FailedWritesOfTheLogBeingAttachedOrDetachedAreTheCallers)
{
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    g_out_hooks.log_failed = [](int fd, int) { g_failed_fds.push_back(fd); };
    // A QMRK log whose preamble cannot be written is not attached.
    EXPECT_NE(log_qmrk_start(full, 1), 0);
    EXPECT_EQ(ctx->qmrk_logs.count, 0);
    EXPECT_EQ(lines, (Lines{OUT_LOG_FAILED_MSG}));
    // A text log whose last buffer cannot be written when it is detached.
    ASSERT_EQ(log_text_start(ctx, 1, full), 0);
    out_print_text("kept in the buffer\n");
    // The detach still returns 0 and removes the log; the lost buffer shows only as the message in
    // the output.
    EXPECT_EQ(log_text_start(ctx, 2, full), 0);
    EXPECT_EQ(ctx->text_logs.count, 0);
    EXPECT_TRUE(g_failed_fds.empty());  // the owner is closing it: no hook
    EXPECT_EQ(lines, (Lines{OUT_LOG_FAILED_MSG, "kept in the buffer", OUT_LOG_FAILED_MSG}));
    close(full);
}

TEST_F(Output, StyleColourIsWrittenOnlyWhenItChanges)
{
    ScratchDir scratch("colour");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    int qfd = open((dir + "/c.qmrk").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(log_qmrk_start(qfd, 1), 0);
    out_msg_class = OUT_TEXT;
    out_print_text("a");
    // No directive appears before "a" or "b", since the preamble already set {txt}; only the
    // change of class to result adds {res}.
    out_print_text("b");
    out_msg_class = OUT_RESULT;
    out_print_text("c\n");
    out_echo_command("cmd");
    out_ctx_flush(ctx);
    // Mode 3 ends the file with a header that repeats the style in force, here {com} from the
    // echoed command.
    log_qmrk_start(qfd, 3);
    EXPECT_EQ(slurp(dir + "/c.qmrk"),
              "{qmrk}\n{txt}{sf}{ul off}ab{res}c\n{com}cmd"
              "{qmrk}\n{com}{sf}{ul off}");
    close(qfd);
}

TEST_F(Output, ConsoleSinkPrintsLineDrawingAsAsciiAndLinksAsText)
{
    ScratchDir scratch("console");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    std::string path = dir + "/stdout.txt";
    // Empties the stdio buffer first, or text printed earlier would end up in the scratch file.
    fflush(stdout);
    int saved = dup(1);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
    console_set_quiet(false);
    ctx->sink = console_sink;
    out_print_qmrk("{c TLC}{hline 3}{c TRC} {help regress:see}\n");
    out_print_text("part");
    // Flushing in the middle of a line checks that the sink later adds only the new part: "part"
    // then "ial" must give "partial" once.
    out_ctx_flush(ctx);
    out_print_text("ial\n");
    out_ctx_flush(ctx);
    // Must run before descriptor 1 is restored, or buffered output would go to the real stdout and
    // be absent from the file.
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    EXPECT_EQ(slurp(path), "+---+ see\npartial\n");
}

}  // namespace
