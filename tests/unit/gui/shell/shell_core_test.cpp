// The shell's core: the type-ahead ring, Break requests, the poll routine and
// the command-line reader (key codes, function keys, # lines, hidden lines).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/break_state.h"
#include "kernel/base/frontend/bridge.h"
#include "gui/console/console.h"
#include "gui/shell/line_reader.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/program_dir.h"
#include "kernel/base/frontend/ring.h"
#include "gui/shell/syntax_check.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kernel.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/support/queued_bytes.h"

namespace {

// Counts the beeps of a front end that has nothing else.
int g_beeps = 0;
void count_beep() { g_beeps++; }

struct ShellCore : ::testing::Test {
    void SetUp() override
    {
        set_reset_defaults();
        g_set.maxvar = 100;  // a line of 3,516 characters, a ring of 3,517 bytes
        console_reset();
        ASSERT_FALSE(kern_review_init());
        g_break = {1, 0, 0, 0};
        g_beeps = 0;
        fe_ = *gui_frontend_current();
        fe_.beep = count_beep;
        saved_ = gui_frontend_current();
        gui_frontend_install(&fe_);
    }
    void TearDown() override
    {
        gui_frontend_install(saved_);
        g_break = {1, 0, 0, 0};
        // The line buffer is laid out again as the opened kernel keeps it: a
        // later test of this process runs its lines there.
        EXPECT_FALSE(kern_review_init());
        macro_drop("F3");
        macro_drop("F10");
    }
    // Reads the next line the way the interpreter does.
    std::string read()
    {
        EXPECT_EQ(gui_read_line(kern_line_buf, kern_line_len, 0, 0), 0);
        return kern_line_buf;
    }
    gui_frontend fe_{};
    const gui_frontend* saved_ = nullptr;
};

TEST_F(ShellCore, RingHoldsTheCommandLineLengthAndIsSizedByMaxvar)
{
    EXPECT_EQ(g_ring.capacity, 33u * 100 + 217);
    EXPECT_EQ(gui_queue_room(), 33u * 100 + 216);
    g_set.maxvar = 5000;
    ASSERT_EQ(gui_queue_alloc(), 0);
    EXPECT_EQ(gui_queue_room(), 165216u);
    g_set.maxvar = 100;
    ASSERT_EQ(gui_queue_alloc(), 0);
    EXPECT_EQ(gui_queue_room(), 3516u);
}

TEST_F(ShellCore, FullRingTakesCapacityLessOneBytesThenBeepsAndKeepsItsState)
{
    uint32_t room = gui_queue_room();
    for (uint32_t i = 0; i < room; i++) ASSERT_TRUE(gui_queue_push_byte('a'));
    uint32_t read = g_ring.read, write = g_ring.write;
    EXPECT_FALSE(gui_queue_push_byte('b'));
    EXPECT_EQ(g_beeps, 1);
    EXPECT_EQ(g_ring.read, read);
    EXPECT_EQ(g_ring.write, write);
    EXPECT_EQ(gui_queue_count(), room);
    EXPECT_EQ(queued_bytes().back(), 'a');
}

// A text or line that does not fit is refused whole with one beep: a cut
// command would otherwise run when the next line's CR arrived.
TEST_F(ShellCore, LinesAndTextsArePushedWholeOrNotAtAll)
{
    std::string big(gui_queue_room() - 20, 'x');
    ASSERT_TRUE(gui_queue_push_string(big.c_str()));
    uint32_t before = gui_queue_count();
    EXPECT_FALSE(gui_queue_push_line("display \"this line is too long\"", 0));
    EXPECT_FALSE(gui_queue_push_string("display \"this text is too long\""));
    EXPECT_EQ(g_beeps, 2);
    EXPECT_EQ(gui_queue_count(), before);
    EXPECT_TRUE(gui_queue_push_line("short", 1));  // 0xFF, 5 bytes and CR fit
    EXPECT_EQ(gui_queue_count(), before + 7);
    EXPECT_EQ(queued_bytes().substr(before), "\xFF" "short\r");
}

TEST_F(ShellCore, PushDuringAKeyWaitReleasesTheWait)
{
    g_key_wait.key_wait = 1;
    gui_queue_push_string("");
    EXPECT_EQ(g_key_wait.wait_interrupted, 1);
    g_key_wait = {0, 0, 0, 0};
}

TEST_F(ShellCore, KeyCodesOfRingBytes)
{
    struct { int byte, next, code; } cases[] = {
        {2, -1, 371},  {4, -1, 338},  {5, -1, 337},  {8, -1, 331},  {9, -1, 339},
        {10, -1, 10},  {13, -1, 10},  {11, -1, 332}, {12, -1, 330}, {14, -1, 329},
        {15, -1, 328}, {16, -1, 333}, {18, -1, 370}, {20, -1, 334}, {127, -1, 334},
        {21, -1, 335}, {23, -1, 341}, {24, -1, 336}, {6, '1', 351},  {6, '9', 359},
        {6, '0', 360}, {6, 'x', 0},   {0, -1, 0},    {1, -1, 1},    {3, -1, 3},
        {17, -1, 17},  {31, -1, 31},  {'a', -1, 'a'}, {255, -1, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(gui_key_code(c.byte, c.next), c.code);
    }
}

TEST_F(ShellCore, KeyFromQueueSkipsBreakBytesAndBadFunctionKeys)
{
    const unsigned char bytes[] = {7, 'a', 6, 'z', 6, '4', 20, '\r'};
    ASSERT_TRUE(gui_queue_push_bytes(bytes, sizeof bytes));
    EXPECT_EQ(gui_key_from_queue(), 'a');
    EXPECT_EQ(gui_key_from_queue(), 354);  // 6 'z' dropped together
    EXPECT_EQ(gui_key_from_queue(), 334);
    EXPECT_EQ(gui_key_from_queue(), 10);
}

TEST_F(ShellCore, FunctionKeysExpandTheirMacros)
{
    capture_output out;
    // F3 ending in ';' ends the line; F10 without it inserts and waits for Enter.
    ASSERT_EQ(macro_set("F3", "describe;"), 0);
    ASSERT_EQ(macro_set("F10", "list"), 0);
    const unsigned char keys[] = {6, '3', '\r', 6, '0', ' ', 'i', 'n', ' ', '1', '\r'};
    ASSERT_TRUE(gui_queue_push_bytes(keys, sizeof keys));
    EXPECT_EQ(read(), "describe");
    EXPECT_EQ(read(), "");  // the CR after the key
    EXPECT_EQ(read(), "list in 1");

    // A macro longer than any fixed expansion buffer expands whole.
    std::string longer = "display \"" + std::string(400, 'z') + "\";";
    ASSERT_EQ(macro_set("F3", longer.c_str()), 0);
    ASSERT_TRUE(gui_queue_push_bytes(keys, 2));
    EXPECT_EQ(read(), longer.substr(0, longer.size() - 1));

    // An undefined key inserts nothing.
    macro_drop("F3");
    const unsigned char more[] = {'a', 6, '3', 'b', '\r'};
    ASSERT_TRUE(gui_queue_push_bytes(more, sizeof more));
    EXPECT_EQ(read(), "ab");
}

TEST_F(ShellCore, HiddenLineIsNotEchoedNorReviewed)
{
    capture_output out;
    kern_type_command("display 1", 1);
    kern_type_command("display 2   ", 0);
    kern_type_command("display 3", 1);
    kern_type_command("     ", 1);
    EXPECT_EQ(read(), "display 1");
    EXPECT_EQ(read(), "display 2");  // trailing blanks removed
    EXPECT_EQ(read(), "display 3");
    EXPECT_EQ(read(), "");           // a line of blanks is empty
    EXPECT_EQ(out.text(), ". display 1\n. display 3\n. \n");
    char buf[64];
    ASSERT_TRUE(kern_review_get(0, buf));
    EXPECT_STREQ(buf, "display 3");
    ASSERT_TRUE(kern_review_get(1, buf));
    EXPECT_STREQ(buf, "display 1");
}

// A command run while the reader waits (an automation client's `set maxvar`)
// gives the interpreter a new line buffer: the line that arrives next lands
// in that one, never in the freed buffer the read began with.
int realloc_and_type()
{
    g_set.maxvar = 7000;
    if (kern_review_init()) return GUI_INPUT_END;
    kern_type_command("display \"@typed\"", 1);
    return GUI_INPUT_READY;
}

TEST_F(ShellCore, ALineBufferReplacedWhileTheReaderWaitsReceivesTheLine)
{
    capture_output out;
    fe_.wait_input = realloc_and_type;
    gui_queue_clear();
    char* before = kern_line_buf;
    ASSERT_EQ(gui_read_line(kern_line_buf, kern_line_len, 0, 0), 0);
    EXPECT_NE(kern_line_buf, before);
    EXPECT_STREQ(kern_line_buf, "display \"@typed\"");
    EXPECT_EQ(kern_line_len, 33 * 7000 + 216);
    g_set.maxvar = 100;
}

// A hidden line (a menu's, the Graph Editor's) prints nothing: the next
// echo has its prompt whether the hidden line ran quietly or failed.
TEST_F(ShellCore, AnEchoAfterAHiddenLineHasItsPrompt)
{
    capture_output out;
    kern_type_command("hidden one", 0);
    kern_type_command("shown one", 1);
    kern_type_command("hidden two", 0);
    kern_type_command("shown two", 1);
    kern_last_rc = 0;
    EXPECT_EQ(read(), "hidden one");
    kern_last_rc = 0;  // ran quietly
    EXPECT_EQ(read(), "shown one");
    EXPECT_EQ(read(), "hidden two");
    kern_last_rc = 3000;  // failed
    EXPECT_EQ(read(), "shown two");
    kern_last_rc = 0;
    EXPECT_EQ(out.text(), ". shown one\n. shown two\n");
}

// What the Review pane is told: the code of each recorded line when the
// next line begins, never for hidden lines.
std::vector<int> g_review_rcs;

TEST_F(ShellCore, TheReviewHearsEachRecordedLinesCodeWhenTheNextLineBegins)
{
    capture_output out;
    g_review_rcs.clear();
    fe_.review_rc = [](int rc) { g_review_rcs.push_back(rc); };
    kern_type_command("display 1", 1);
    kern_type_command("display 2", 0);
    kern_type_command("display 3", 0);
    kern_last_rc = 0;
    EXPECT_EQ(read(), "display 1");
    kern_last_rc = 7;  // the recorded line fails
    EXPECT_EQ(read(), "display 2");
    EXPECT_EQ(g_review_rcs, std::vector<int>{7});
    kern_last_rc = 198;  // a hidden line's code is nobody's
    EXPECT_EQ(read(), "display 3");
    EXPECT_EQ(g_review_rcs, std::vector<int>{7});
    fe_.review_rc = nullptr;
    kern_last_rc = 0;
}

TEST_F(ShellCore, LineLongerThanTheReadersLimitIsRefusedWhole)
{
    capture_output out;
    std::string line = "display " + std::string(60, '1');
    kern_type_command(line.c_str(), 1);
    kern_type_command("display 2", 1);
    char buf[50];
    ASSERT_EQ(gui_read_line(buf, sizeof buf, 0, 0), 0);
    EXPECT_STREQ(buf, "display 2");  // the long line was not cut and returned
    EXPECT_NE(out.text().find("line too long; the command was not run"), std::string::npos);
}

// Byte 255 past a line's start is text; a line holding a NUL is refused
// whole with 198 and the next line is read.
TEST_F(ShellCore, LineBytes255KeptAndNulRefused)
{
    capture_output out;
    const unsigned char lines[] = {'a', 255, 'b', '\r', 'd', 'i', ' ', 'x', 0, 'y', '\r',
                                   255, 'c', 255, '\r'};
    ASSERT_TRUE(gui_queue_push_bytes(lines, sizeof lines));
    kern_last_rc = 0;
    EXPECT_EQ(read(), "a\xff" "b");
    EXPECT_EQ(kern_last_rc, 0);
    EXPECT_EQ(read(), "c\xff");  // the first 255 hides the line, the second is text
    EXPECT_EQ(kern_last_rc, RC_SYNTAX);
    const std::string text = out.text();
    EXPECT_NE(text.find(". di x\\0y\nline contains a NUL byte; the command was not run\nr(198);"),
              std::string::npos)
        << text;
    char buf[64];
    ASSERT_TRUE(kern_review_get(0, buf));
    EXPECT_STREQ(buf, "a\xff" "b");  // the refused line is no Review entry
}

// #review n c lists the n-th to the (n-c+1)-th most recent, oldest first.
TEST_F(ShellCore, ReviewListsRecentCommandsOldestFirst)
{
    for (int i = 1; i <= 120; i++) kern_review_add(("display " + std::to_string(i)).c_str());
    struct { const char* line; const char* want; } cases[] = {
        {"#review", "5 display 116\n4 display 117\n3 display 118\n2 display 119\n1 display 120\n"},
        {"#review 3", "3 display 118\n2 display 119\n1 display 120\n"},
        {"#review 10 3", "10 display 111\n9 display 112\n8 display 113\n"},
        {"#review 2 0", "2 display 119\n1 display 120\n"},
        {"#r 2 9", "2 display 119\n1 display 120\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        capture_output out;
        EXPECT_EQ(gui_hash_command(c.line, 0, 0), 0);
        EXPECT_EQ(out.text(), c.want);
    }
    capture_output out;
    gui_hash_command("#review 200", 0, 0);
    std::string text = out.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 100);
    EXPECT_EQ(text.substr(0, 18), "100 display 21\n99 ");
}

TEST_F(ShellCore, ReviewStartsAtTheFirstNonEmptyEntry)
{
    kern_review_add("summarize");
    capture_output out;
    gui_hash_command("#review", 0, 0);
    EXPECT_EQ(out.text(), "1 summarize\n");
}

TEST_F(ShellCore, OtherHashLinesAreRefusedOrPassedThrough)
{
    capture_output out;
    EXPECT_EQ(gui_hash_command("#delimit ;", 0, 0), 0);  // at the prompt
    EXPECT_EQ(gui_hash_command("#foo", 0, 0), 0);
    EXPECT_EQ(out.text(), "Unknown #command\nUnknown #command\n");
    EXPECT_EQ(gui_hash_command("#foo", 0, 1), 1);
}

TEST_F(ShellCore, HashLinesTypedAtThePromptRunNothing)
{
    capture_output out;
    kern_type_command("#foo", 1);
    kern_type_command("display 9", 1);
    EXPECT_EQ(read(), "display 9");
    EXPECT_NE(out.text().find("Unknown #command"), std::string::npos);
}

// Break while not allowed is parked and fires when Break is allowed again.
TEST_F(ShellCore, BreakRequestsFollowTheAllowedState)
{
    gui_signal_break();
    EXPECT_EQ(g_break.pending, 1);
    EXPECT_EQ(g_break.deferred, 0);
    g_break.pending = 0;

    kern_set_break_enabled(0);
    gui_signal_break();
    EXPECT_EQ(g_break.pending, 0);
    EXPECT_EQ(g_break.deferred, 1);
    kern_set_break_enabled(1);
    EXPECT_EQ(g_break.pending, 1);
    EXPECT_EQ(g_break.deferred, 0);
    g_break.pending = 0;

    kern_set_break_enabled(0);
    gui_force_break();
    EXPECT_EQ(g_break.pending, 1);
    EXPECT_EQ(g_break.deferred, 1);
    kern_set_break_enabled(1);
}

TEST_F(ShellCore, MenuBreakWhileDisallowedOnlySays)
{
    kern_set_break_enabled(0);
    std::string said;
    static std::string* s_said;
    s_said = &said;
    fe_.message_box = [](int, const char* text, int) {
        *s_said = text;
        return 1;
    };
    gui_request_break();
    EXPECT_EQ(said, "Break disallowed at this time");
    EXPECT_EQ(g_break.pending, 0);
    EXPECT_EQ(g_break.deferred, 0);
    kern_set_break_enabled(1);
    gui_request_break();
    EXPECT_EQ(g_break.pending, 1);
}

// Every command starts without the last one's Break, but a Break parked
// under nobreak survives the commands inside the block.
TEST_F(ShellCore, CommandsClearAStaleBreakButNotAParkedOne)
{
    console_set_quiet(true);
    g_break.pending = 1;
    strcpy(kern_line_buf, "local x = 1");
    kern_exec_line();
    EXPECT_EQ(kern_last_rc, 0);
    EXPECT_EQ(g_break.pending, 0);

    kern_set_break_enabled(0);
    gui_signal_break();
    strcpy(kern_line_buf, "local x = 2");
    kern_exec_line();
    EXPECT_EQ(g_break.deferred, 1);
    kern_set_break_enabled(1);
    EXPECT_EQ(g_break.pending, 1);
    console_set_quiet(false);
}

// The busy state shown during one line ends after the lines queued behind it
// have run, even when the last of them ends before its own busy delay: the
// windows must not keep showing busy while the interpreter waits for input.
TEST_F(ShellCore, BusyShownEndsAfterAQuickLastLine)
{
    static std::vector<int> s_shown;
    s_shown.clear();
    fe_.show_busy = [](int busy) { s_shown.push_back(busy); };
    gui_poll_reset();
    gui_arm_busy_timer();  // a line read; it runs past its busy delay
    g_gui_poll.busy_due_ms = 1;
    gui_timers_check();
    EXPECT_EQ(s_shown, std::vector<int>{1});
    gui_arm_busy_timer();  // the next queued line read at once, ending quickly
    gui_arm_idle_timer();  // the reader waits for input
    ASSERT_NE(g_gui_poll.idle_due_ms, 0);
    g_gui_poll.idle_due_ms = 1;
    gui_timers_check();
    EXPECT_EQ(s_shown, (std::vector<int>{1, 0}));
    // A line that ended before its busy state showed leaves nothing to undo.
    s_shown.clear();
    gui_arm_busy_timer();
    gui_arm_idle_timer();
    EXPECT_EQ(g_gui_poll.idle_due_ms, 0);
    EXPECT_TRUE(s_shown.empty());
    gui_poll_reset();
}

TEST_F(ShellCore, ModalLockHoldsThePollRoutineBack)
{
    int pumps = 0;
    static int* s_pumps;
    s_pumps = &pumps;
    fe_.pump = [] { (*s_pumps)++; };
    fe_.input_waiting = [] { return true; };
    g_gui_poll.last_pump_ms = 0;
    g_gui_poll.modal_lock = 1;
    g_poll.step = 77;
    gui_poll();
    gui_poll_if_input();
    EXPECT_EQ(g_poll.step, 77);
    EXPECT_EQ(pumps, 0);
    g_gui_poll.modal_lock = 0;
    gui_poll();
    EXPECT_EQ(g_poll.step, 0);
    EXPECT_EQ(pumps, 1);
    gui_poll();  // within polltime of the last pump
    EXPECT_EQ(pumps, 1);
    gui_poll_if_input();  // input waits: pumps at once
    EXPECT_EQ(pumps, 2);
    g_gui_poll.polling_off = 1;
    gui_poll_if_input();
    EXPECT_EQ(pumps, 2);
    gui_poll_reset();
}

// A front end with nothing to pump (the console's) still has its step
// counter reset, and a watched connection is still served at the poll time.
TEST_F(ShellCore, PollWithoutAPumpServesTheWatchedConnection)
{
    fe_.pump = nullptr;
    fe_.idle = nullptr;
    fe_.show_busy = nullptr;
    fe_.input_waiting = nullptr;
    gui_poll_reset();
    g_poll.step = 55;
    gui_poll();
    EXPECT_EQ(g_poll.step, 0);

    static int s_served;
    s_served = 0;
    const gui_input_watch saved = g_gui_input_watch;
    g_gui_input_watch = gui_input_watch{-1, nullptr, nullptr, [] { s_served++; }};
    const int polltime = g_set.polltime_ms;
    g_set.polltime_ms = 60000;
    g_gui_poll.last_pump_ms = -(1LL << 40);
    gui_poll();
    EXPECT_EQ(s_served, 1);
    gui_poll();  // within polltime of that pump
    EXPECT_EQ(s_served, 1);
    g_set.polltime_ms = polltime;
    g_gui_input_watch = saved;
    gui_poll_reset();
}

TEST_F(ShellCore, SleepEndsEarlyOnBreakAndTakesNegativeAsZero)
{
    EXPECT_EQ(gui_sleep(-5), 0);
    static int s_calls;
    s_calls = 0;
    fe_.input_waiting = [] { return true; };
    fe_.pump = [] {
        if (++s_calls == 3) gui_signal_break();
    };
    long long t0 = plat_ticks_ms();
    EXPECT_EQ(gui_sleep(5000), 1);
    EXPECT_LT(plat_ticks_ms() - t0, 4000);
}

TEST_F(ShellCore, NotifyReturnsAtOnceWhileInputIsQueued)
{
    static int s_waits;
    s_waits = 0;
    fe_.wait_key = [](const char*) {
        s_waits++;
        return (int)'q';
    };
    fe_.stdin_is_tty = [] { return true; };
    kern_type_command("display 1", 1);
    capture_output out;
    EXPECT_EQ(kern_exec_text("notify"), 0);
    EXPECT_EQ(s_waits, 0);
    EXPECT_EQ(gui_queue_count(), 10u);  // nothing of the queued line was taken
    gui_queue_clear();
    EXPECT_EQ(kern_exec_text("notify \"look here\""), 1);  // q raises Break
    EXPECT_EQ(s_waits, 1);
    EXPECT_EQ(g_break.deferred, 1);
    g_break = {1, 0, 0, 0};
    EXPECT_EQ(kern_exec_text("notify a b"), 101);
    EXPECT_NE(out.text().find("b not allowed"), std::string::npos);
}

// The check answers without printing and leaves the command line in place.
TEST_F(ShellCore, SyntaxCheckIsSilentAndKeepsTheCommandLine)
{
    console_set_quiet(true);
    ASSERT_EQ(kern_exec_text("clear"), 0);
    ASSERT_EQ(kern_exec_text("set obs 10"), 0);
    console_set_quiet(false);
    capture_output out;
    strcpy(kern_line_buf, "summarize x");
    kern_point_tok_at_line();
    const char* pos = g_tok.pos;
    struct { const char* text; int allow_if, allow_in, want; } cases[] = {
        {"if 1 == 1", 1, 0, 1},   {"in 1/5", 0, 1, 1},       {"if 1 in 1/2", 1, 1, 1},
        {"if (1", 1, 1, 0},       {"if 1 == 1", 0, 1, 0},    {"in 1/5", 1, 0, 0},
        {"", 1, 1, 1},            {", detail", 1, 1, 0},     {"in a/b", 1, 1, 0},
        {"in 5/20", 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gui_syntax_check(c.text, c.allow_if, c.allow_in), c.want);
    }
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(g_tok.pos, pos);
    EXPECT_EQ(out_threshold, OUT_LEVEL_ALL);
    kern_exec_text("clear");
}

TEST(ShellProgramDir, ModuleDirEndsWithASlashAndFindsFilesBesideTheProgram)
{
    std::string dir, path;
    ASSERT_TRUE(gui_module_dir(&dir));
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir[0], '/');
    EXPECT_TRUE(gui_find_beside_program("orvex_unit", &path));
    EXPECT_EQ(path, dir + "orvex_unit");
    EXPECT_FALSE(gui_find_beside_program("no-such-file.do", &path));
    EXPECT_EQ(path, dir + "no-such-file.do");
}

}  // namespace
