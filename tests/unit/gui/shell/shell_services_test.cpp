// The shell's toolkit-free services: batch log names, the start-up message
// collector, preference sets, the task-dialog answers, number grouping,
// colours and rectangles, and the command-line arguments.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "gui/shell/batch_log.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/ring.h"
#include "gui/console/console.h"
#include "gui/shell/file_assoc.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "gui/shell/startup_args.h"
#include "gui/shell/startup_msgs.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/output/workdir.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "platform/process.h"
#include "platform/prefs.h"
#include "test_paths.h"
#include "tests/unit/support/sys_fixture.h"

namespace {

// ---- batch log names ----

TEST(BatchLogName, NamesTheLogAfterTheJob)
{
    // One row per command line. The log takes the job's last path component, with either slash as
    // separator, cut at its first dot, so analysis.final.do gives analysis.log. Quotes and escapes
    // are removed before the name is taken. Where no job file is recognised, the log has the
    // default stem and the job is the command itself; a blank command returns 1 and leaves the job
    // empty.
    struct Case {
        int qmrk;
        const char* command;
        const char* log;
        const char* job;
        int rc;
    } cases[] = {
        {0, "do analysis.final.do", "analysis.log", "analysis.final.do", 0},
        {0, "do \"/jobs/my job.do\" ", "my job.log", "/jobs/my job.do", 0},
        {0, "do \"C:\\jobs\\my job.do\"", "my job.log", "C:\\jobs\\my job.do", 0},
        {0, "  run  sub/dir/x.do ", "x.log", "sub/dir/x.do", 0},
        {1, "do job.do", "job.qmrk", "job.do", 0},
        {0, "summarize", "orvex.log", "summarize", 0},
        {1, "summarize x", "orvex.qmrk", "summarize x", 0},
        {0, "DO job.do", "orvex.log", "DO job.do", 0},      // case matters
        {0, "dofile job.do", "orvex.log", "dofile job.do", 0},
        {0, "do", "orvex.log", "do", 0},                    // nothing follows
        {0, "do `\"we\\$ird\\`q.do\"'", "we$ird`q.log", "we$ird`q.do", 0},
        {0, "   ", "orvex.log", "", 1},
        {0, "", "orvex.log", "", 1},
    };
    for (const auto& c : cases) {
        // Fresh strings for each row, so a value left over from the row before cannot satisfy a
        // check.
        std::string log, job;
        EXPECT_EQ(gui_batch_log_name(c.qmrk, c.command, &log, &job), c.rc) << c.command;
        EXPECT_EQ(log, c.log) << c.command;
        EXPECT_EQ(job, c.job) << c.command;
    }
    // A name longer than 498 characters keeps the defaults.
    std::string log, job;
    // The stem alone has 499 characters and the name with its extension 502, so both are over the
    // limit and the row does not tell which of them is measured.
    std::string longname(499, 'a');
    EXPECT_EQ(gui_batch_log_name(0, ("do " + longname + ".do").c_str(), &log, &job), 0);
    EXPECT_EQ(log, "orvex.log");
}

// ---- the start-up message collector ----

std::vector<std::string> g_shown;
// Passed to the collector as its display callback. It appends instead of overwriting, so the tests
// can check how many times something was shown as well as the text.
void record_shown(const std::string& m)
{
    g_shown.push_back(m);
}

// The collector keeps its state between calls, so the test resets it on entry and again at the
// end. Four messages fill it; the next one makes it show those four as one text and then starts a
// new batch with itself.
TEST(StartupMessages, AFifthMessageShowsTheFourCollected)
{
    gui_startup_reset();
    g_shown.clear();
    // Only the first line of a message is kept: "one\n" loses its line break and "three\r\nmore"
    // becomes "three". The collector adds the line breaks between messages itself.
    for (const char* m : {"one\n", "two", "three\r\nmore", "four"}) gui_startup_collect(m, record_shown);
    EXPECT_TRUE(g_shown.empty());
    gui_startup_collect("five", record_shown);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0], "one\ntwo\nthree\nfour");
    // A null message adds nothing and shows what is still held, here only the fifth message.
    gui_startup_collect(nullptr, record_shown);
    ASSERT_EQ(g_shown.size(), 2u);
    EXPECT_EQ(g_shown[1], "five");
    // A text is cut to 255 characters.
    gui_startup_reset();
    gui_startup_collect(std::string(300, 'x').c_str(), record_shown);
    gui_startup_collect(nullptr, record_shown);
    // The list was not cleared after the first half of the test, so the newest entry is the one to
    // look at.
    EXPECT_EQ(g_shown.back(), std::string(255, 'x'));
    gui_startup_reset();
}

// ---- preference sets ----

class PrefSetTest : public SysFixture {
protected:
    // The base set-up comes first because dir_ is used here. The variable must point there before
    // pref_reload, or the tests would read and write the user's own preferences.
    void SetUp() override
    {
        SysFixture::SetUp();
        const char* old = getenv("XDG_CONFIG_HOME");
        had_xdg_ = old != nullptr;
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (old) saved_xdg_ = old;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        gui_pref_set_active(nullptr);
    }
    // The environment is put back before the reload, so later tests see the original preferences
    // again. Some tests install a fake front end or none at all, which is why console_install runs
    // after every one of them.
    void TearDown() override
    {
        gui_pref_set_active(nullptr);
        if (had_xdg_) setenv("XDG_CONFIG_HOME", saved_xdg_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        console_install();
        SysFixture::TearDown();
    }
    // Turns a null result into the text "<null>", so a test can tell a missing value from an empty
    // one. The result is copied into a string before the local buffer goes away; size includes the
    // terminating zero.
    std::string get(const char* section, const char* name, const char* def = nullptr, int size = 64)
    {
        std::vector<char> buf((size_t)size);
        const char* r = gui_pref_get(size, section, name, def, buf.data());
        return r ? std::string(r) : std::string("<null>");
    }
    // Reads the file from disk, not through the preference calls, so it shows what a set call has
    // really written. A file that cannot be opened gives an empty string.
    std::string file_text()
    {
        std::ifstream f(dir_ + "/orvex/orvex12.prefs");
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Keeps a variable that was unset apart from one that was set but empty; TearDown must unset
    // the first and restore the second.
    bool had_xdg_ = false;
    std::string saved_xdg_;
};

TEST_F(PrefSetTest, ASetKeepsItsValuesApart)
{
    gui_pref_set_active("Compact");
    // The argument order differs between the calls: set takes value, section, name, while
    // gui_pref_get takes size, section, name, default.
    ASSERT_EQ(gui_pref_set("1", "set_w", "floatwindows"), 0);
    EXPECT_EQ(get("set_w", "floatwindows"), "1");
    EXPECT_NE(file_text().find("[MultipleWinPrefs/Compact/set_w]\nfloatwindows=1\n"), std::string::npos)
        << file_text();
    // An empty name leaves the set, just as null does in SetUp. The value stored under Compact is
    // then out of reach, and the lookup falls back to the caller's default.
    gui_pref_set_active("");
    EXPECT_EQ(get("set_w", "floatwindows"), "<null>");
    EXPECT_EQ(get("set_w", "floatwindows", "0"), "0");
    // The file stays private.
    struct stat st;
    ASSERT_EQ(stat((dir_ + "/orvex/orvex12.prefs").c_str(), &st), 0);
    // The mask drops the file type bits and leaves only the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PrefSetTest, MissingValuesGiveTheDefaultCutToSize)
{
    // A size of 5 leaves room for four characters and the terminating zero, so "abcdefghij" comes
    // back as "abcd". An empty default gives an empty string, while a null default gives null.
    EXPECT_EQ(get("nosuch", "name", "abcdefghij", 5), "abcd");
    EXPECT_EQ(get("nosuch", "name", "", 5), "");
    EXPECT_EQ(get("nosuch", "name"), "<null>");
    // A value that does not fit the buffer counts as missing.
    ASSERT_EQ(gui_pref_set("123456", "sec", "long"), 0);
    // "123456" needs seven bytes with its terminating zero. With six the value is not cut, as a
    // default would be, but replaced by the default; with seven it fits.
    EXPECT_EQ(get("sec", "long", "dflt", 6), "dflt");
    EXPECT_EQ(get("sec", "long", "dflt", 7), "123456");
}

TEST_F(PrefSetTest, DeletesAKeyOrAWholeSectionTree)
{
    // "parent" is used twice on purpose: as a key in Win and as the name of a section below Win.
    // The deletions that follow depend on this overlap.
    gui_pref_set("a", "Win", "plain");
    gui_pref_set("b", "Win", "parent");
    gui_pref_set("c", "Win/parent", "child");
    gui_pref_set("d", "Win/parent/deeper", "leaf");
    gui_pref_set("e", "Window", "sibling");  // shares the prefix but is not below Win

    // Delete takes the key first and the section second, the reverse of the section and name order
    // in the get helper.
    EXPECT_EQ(gui_pref_delete("plain", "Win"), 0);
    EXPECT_EQ(get("Win", "plain"), "<null>");
    // A key with sections below it stays, quietly.
    EXPECT_EQ(gui_pref_delete("parent", "Win"), 0);
    EXPECT_EQ(get("Win", "parent"), "b");

    // An empty key means the section itself with everything below it. Win/parent and
    // Win/parent/deeper go too, but Window stays, so the match has to stop at a slash and not
    // merely compare the leading letters.
    EXPECT_EQ(gui_pref_delete("", "Win"), 0);
    EXPECT_EQ(get("Win", "parent"), "<null>");
    EXPECT_EQ(get("Win/parent", "child"), "<null>");
    EXPECT_EQ(get("Win/parent/deeper", "leaf"), "<null>");
    EXPECT_EQ(get("Window", "sibling"), "e");

    // An empty or null name is refused with its own code, apart from a section that does not
    // exist. The last check shows that none of these calls removed anything.
    EXPECT_EQ(gui_reg_delete_tree("", ""), GUI_PREF_EMPTY_NAME);
    EXPECT_EQ(gui_reg_delete_tree("", nullptr), GUI_PREF_EMPTY_NAME);
    EXPECT_EQ(gui_reg_delete_tree("", "Gone"), GUI_PREF_NOT_FOUND);
    EXPECT_EQ(get("Window", "sibling"), "e");
}

TEST_F(PrefSetTest, ProfileIntegersAndBinaryValues)
{
    // With nothing stored yet, the default comes back unchanged, negative sign included.
    EXPECT_EQ(gui_profile_get_int("Placement", "Left", -7), -7);
    ASSERT_EQ(gui_profile_set_int("Placement", "Left", -120), 0);
    EXPECT_EQ(gui_profile_get_int("Placement", "Left", 0), -120);
    // The bytes include zero and values above 0x7f, which a conversion through C strings or signed
    // characters would spoil. Each byte is stored as two lower-case hex digits in order, so 0x00,
    // 0x7f becomes "007f".
    const uint8_t bytes[] = {0x00, 0x7f, 0x80, 0xff, 0x2c};
    ASSERT_EQ(gui_profile_set_binary("Placement", "State", bytes, sizeof bytes), 0);
    EXPECT_NE(file_text().find("State=007f80ff2c\n"), std::string::npos) << file_text();
    std::vector<uint8_t> back;
    ASSERT_TRUE(gui_profile_get_binary("Placement", "State", &back));
    EXPECT_EQ(back, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
    // Profile values ignore the active set.
    gui_pref_set_active("Compact");
    // The integer was stored with no set active. If the set's prefix were applied here, the lookup
    // would miss it and return the default 0.
    EXPECT_EQ(gui_profile_get_int("Placement", "Left", 0), -120);
}

TEST_F(PrefSetTest, AFailedWriteIsReported)
{
    std::string blocked = dir_ + "/blocked";
    // The temporary stream closes at the end of this statement, so the file exists before the
    // preferences are pointed at it. A plain file in a directory's place blocks the write even for
    // root, which removing permissions would not.
    std::ofstream(blocked) << "x";  // a file where the directory must go
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
    pref_reload();
    EXPECT_EQ(gui_pref_set("1", "set_w", "x"), GUI_PREF_WRITE_FAILED);
    EXPECT_EQ(gui_profile_set_int("s", "k", 1), GUI_PREF_WRITE_FAILED);
}

// ---- task dialogs and their stored answers ----

int g_dialogs_shown = 0;
// Stands in for the user. Setting verified before returning is what makes the caller store the
// answer, so the count in g_dialogs_shown tells whether a later call asked again.
int fake_task_dialog(gui_task* t)
{
    g_dialogs_shown++;
    t->verified = 1;  // the user ticks "Do not show this message in the future"
    return GUI_ID_OK;
}

TEST_F(PrefSetTest, ATickedNoticeIsNotShownAgainAndAnswersYes)
{
    // Static, so the table is still alive when TearDown runs after this body has returned and
    // while it is still installed.
    static gui_frontend fake{};
    fake.task_dialog = fake_task_dialog;
    gui_frontend_install(&fake);
    g_dialogs_shown = 0;
    // The two names are the section and key under which the tick is stored as "1". The first
    // answer comes from the dialog as OK; the second comes from the stored value as Yes, with no
    // dialog shown.
    EXPECT_EQ(gui_clipboard_locked_notice("DataEditor", "ClipboardLocked"), GUI_ID_OK);
    EXPECT_EQ(g_dialogs_shown, 1);
    EXPECT_EQ(get("DataEditor", "ClipboardLocked"), "1");
    EXPECT_EQ(gui_clipboard_locked_notice("DataEditor", "ClipboardLocked"), GUI_ID_YES);
    EXPECT_EQ(g_dialogs_shown, 1);
    // Another key still asks.
    gui_clipboard_locked_notice("DataEditor", "Other");
    EXPECT_EQ(g_dialogs_shown, 2);
}

TEST_F(PrefSetTest, WithoutAFrontEndTheFirstButtonAnswers)
{
    // With no front end there is nobody to ask, so each call answers at once as if its first
    // button had been pressed. For the question about losing data that means going ahead.
    gui_frontend_install(nullptr);
    EXPECT_TRUE(gui_confirm_lose_data());
    EXPECT_EQ(gui_task_message("text", "Could not find PDF viewer.", GUI_BTN_OK), GUI_ID_OK);
    // Nobody ticked the box: nothing is stored and the next call asks again.
    EXPECT_EQ(gui_task_verify("S", "K", "i", "c", GUI_BTN_OK, GUI_ICON_INFO), GUI_ID_OK);
    EXPECT_EQ(get("S", "K"), "<null>");
}

// ---- grouping, colours and rectangles ----

TEST(ShellUtilities, DigitGroupingFollowsTheDecimalPointSetting)
{
    // With dp 0 the comma groups and the point marks decimals; with dp 1 they change places. In
    // the "%15.2fM" row printf pads the ten characters of 1234567.89 with five blanks; the two
    // separators are then added without taking any blanks away, so the text grows by two.
    struct Case {
        int dp;
        const char* format;  // null: gui_format_thousands
        double x;
        const char* want;
    } cases[] = {
        {0, nullptr, 1234567, "1,234,567"}, {1, nullptr, 1234567, "1.234.567"},
        {0, nullptr, 999, "999"},           {0, nullptr, 1000, "1,000"},
        {0, nullptr, 0, "0"},               {0, "%.2f", 1234.5, "1,234.50"},
        {1, "%.2f", 1234.5, "1.234,50"},
        // Leading blanks stay as the format put them; the separators widen the text.
        {0, "%15.2fM", 1234567.891, "     1,234,567.89M"},
        {0, "%20.0f", 12345678901.0, "         12,345,678,901"}, {0, "%.2f", 999.5, "999.50"},
        {1, "%.0f", 1234.0, "1.234"},
    };
    // The setting is global. It is restored after the loop, which always gets that far because the
    // checks inside are EXPECT and do not leave the test.
    uint8_t saved = g_set.dp;
    for (const auto& c : cases) {
        g_set.dp = (uint8_t)c.dp;
        std::string got = c.format ? gui_format_grouped(c.format, c.x)
                                   : gui_format_thousands((long long)c.x);
        EXPECT_EQ(got, c.want) << (c.format ? c.format : "%d") << " dp " << c.dp;
    }
    g_set.dp = saved;
}

TEST(ShellUtilities, BlendDarkenAndCentre)
{
    // The blend goes towards white by the given fraction: half of 255 is 127.5, cut to 127. Zero
    // keeps the colour and one gives pure white.
    uint32_t grey = gui_blend_colour(0.5, gui_rgb(0, 0, 0));
    EXPECT_EQ(gui_red(grey), 127);
    EXPECT_EQ(gui_green(grey), 127);
    EXPECT_EQ(gui_blue(grey), 127);
    EXPECT_EQ(gui_blend_colour(0, gui_rgb(10, 20, 30)), gui_rgb(10, 20, 30));
    EXPECT_EQ(gui_blend_colour(1, gui_rgb(10, 20, 30)), gui_rgb(255, 255, 255));

    gui_rect r{0, 0, 101, 51};  // 101 x 51
    // The target area is 301 by 201. Halves are cut to whole numbers, so the left edge is 10 + 150
    // - 50 = 110 and the top is 20 + 100 - 25 = 95. The rectangle moves but keeps its size.
    gui_center_rect(&r, 10, 20, 311, 221);
    EXPECT_EQ(r.left, 10 + 150 - 50);
    EXPECT_EQ(r.top, 20 + 100 - 25);
    EXPECT_EQ(r.right - r.left, 101);
    EXPECT_EQ(r.bottom - r.top, 51);

    // A lone carriage return ends the line just as a newline does.
    EXPECT_EQ(gui_copy_first_line("first\rsecond"), "first");
    EXPECT_EQ(gui_copy_first_line("a\nb"), "a");
}

// The title's count takes only the copies of this user on this desktop: a
// copy started with another display, or running as another user, is not one
// of them. The copies are of a program file of this test's own (a copy of
// sleep), so that other tests running meanwhile do not count.
pid_t start_copy(const std::string& prog, const std::string& display, uid_t uid)
{
    // The parent returns here with the child's id, or with -1 if the fork failed, which the test
    // catches by checking p > 0. The child never returns: it either becomes the new program or
    // exits.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    // The user must change before execve, while the child still runs this code. _exit leaves out
    // the exit handlers and buffered output inherited from the test process.
    if (uid != getuid() && setuid(uid) != 0) _exit(1);
    const std::string env_display = "DISPLAY=" + display;
    // The 60 seconds limit the life of a copy that is never killed.
    char* const argv[] = {(char*)"sleep", (char*)"60", nullptr};
    // DISPLAY is the whole environment. So the copies have no Wayland display, and runs() can
    // expect the environment text to begin with this entry.
    char* const envp[] = {(char*)env_display.c_str(), nullptr};
    execve(prog.c_str(), argv, envp);
    _exit(1);
}

// The copy runs the program with its new environment: the program's path
// and the environment the count reads are both those of the new image (the
// path can show the new program a moment before the environment follows).
bool runs(pid_t pid, const std::string& prog)
{
    // Polls up to 1000 times with 10 ms between tries, about ten seconds, before giving up.
    for (int i = 0; i < 1000; i++) {
        char link[64], buf[4096];
        snprintf(link, sizeof link, "/proc/%d/exe", (int)pid);
        const ssize_t n = readlink(link, buf, sizeof buf - 1);
        // readlink does not terminate the text, so its length comes from n. Until execve succeeds
        // the link still names the test program and the comparison fails.
        if (n > 0 && std::string(buf, (size_t)n) == prog) {
            snprintf(link, sizeof link, "/proc/%d/environ", (int)pid);
            std::ifstream env(link, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(env)), std::istreambuf_iterator<char>());
            if (text.rfind("DISPLAY=", 0) == 0) return true;
        }
        usleep(10000);
    }
    return false;
}

TEST(ShellUtilities, SessionCopiesAreThisUsersOnThisDisplay)
{
    // The test process counts itself; other copies may be running in the same session, so only a
    // lower bound can be checked.
    EXPECT_GE(gui_count_session_instances(), 1);
    char tmpl[] = "/tmp/orvex-copies-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl, prog = dir + "/copy-of-sleep";
    // mkdtemp makes the directory accessible to its owner only. The copy started under another
    // user must be able to reach the program file in it.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    {
        // The block closes the output stream before anything is started: Linux refuses to execute
        // a file that is still open for writing.
        std::ifstream in("/bin/sleep", std::ios::binary);
        std::ofstream out(prog, std::ios::binary);
        out << in.rdbuf();
    }
    ASSERT_EQ(chmod(prog.c_str(), 0755), 0);
    std::vector<pid_t> pids = {start_copy(prog, ":71", getuid()), start_copy(prog, ":71", getuid()),
                               start_copy(prog, ":72", getuid())};
    // This copy has the right display but the wrong user. The count for ":71" must stay at 2 while
    // the count over all users and displays rises to 4.
    if (getuid() == 0) pids.push_back(start_copy(prog, ":71", 65534));  // root may become anyone
    // Counting before every copy has its new image would give too few, so each one is waited for
    // first.
    for (pid_t p : pids) ASSERT_TRUE(p > 0 && runs(p, prog));
    EXPECT_EQ(plat_count_session_processes_of(prog, ":71", ""), 2);
    EXPECT_EQ(plat_count_session_processes_of(prog, ":72", ""), 1);
    EXPECT_EQ(plat_count_session_processes_of(prog, ":71", "wayland-0"), 0);
    EXPECT_EQ(plat_count_processes_of(prog), (int)pids.size());
    for (pid_t p : pids) {
        kill(p, SIGKILL);
        // Collects the killed child so that it does not remain as a zombie.
        waitpid(p, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// ---- the command line ----

std::vector<std::string> parse(std::vector<const char*> argv, gui_cmdline* cl)
{
    // The parser expects the program's name first, as main receives it. The returned list leaves
    // that entry out again, so the tests compare only the real arguments.
    argv.insert(argv.begin(), "orvex");
    gui_parse_cmdline((int)argv.size(), const_cast<char**>(argv.data()), cl);
    return std::vector<std::string>(cl->args.begin() + 1, cl->args.end());
}

TEST(StartupArgs, KeepsQuotesAndPassesInterpreterSwitches)
{
    gui_cmdline cl;
    using V = std::vector<std::string>;
    EXPECT_EQ(parse({"-q", "my file.do"}, &cl), (V{"-q", "\"my file.do\""}));
    // The switch itself is taken out of the list, and the name after it stays without quotes
    // although it contains a blank.
    EXPECT_EQ(parse({"-NoAutoQuote", "my file.do", "-b"}, &cl), (V{"my file.do", "-b"}));
    EXPECT_TRUE(cl.no_auto_quote);
    // The switch works only from its place onward: the name before it is still quoted. That also
    // shows that each parse starts afresh, since cl had no_auto_quote set by the call before.
    EXPECT_EQ(parse({"my file.do", "/noautoquote", "a b"}, &cl), (V{"\"my file.do\"", "a b"}));
    // A leading slash does not make a path a switch; unknown slash words pass through unchanged.
    EXPECT_EQ(parse({"/b", "/q", "/home/u/analysis.do"}, &cl), (V{"/b", "/q", "/home/u/analysis.do"}));
    // Names the macro expander would change are compound-quoted with $ and ` escaped.
    EXPECT_EQ(parse({"a$b.dta", "say \"hi\".do", "x`y'.do"}, &cl),
              (V{"`\"a\\$b.dta\"'", "`\"say \"hi\".do\"'", "`\"x\\`y'.do\"'"}));
    // Every argument is kept, however many.
    std::vector<const char*> many(40, "w");
    EXPECT_EQ(parse(many, &cl).size(), 40u);
}

TEST(StartupArgs, ApplicationSwitchesInAnyCaseAndForm)
{
    struct Case {
        const char* arg;
        // A pointer to a member lets each row name the field its switch must set, so one loop can
        // check them all.
        int gui_cmdline::*field;
    } cases[] = {
        {"-Regserver", &gui_cmdline::reg},      {"/REGISTER", &gui_cmdline::reg},
        {"-unregserver", &gui_cmdline::unreg},  {"/Unregister", &gui_cmdline::unreg},
        {"-embedding", &gui_cmdline::embedding}, {"-AUTOMATION", &gui_cmdline::automation},
        {"/UseRegistryStartin", &gui_cmdline::use_registry_startin},
        {"-legacyup", &gui_cmdline::legacy_up}, {"-NoUACUpdate", &gui_cmdline::no_uac_update},
        {"-FinishNetworkUpdate", &gui_cmdline::finish_network_update},
    };
    for (const auto& c : cases) {
        gui_cmdline cl;
        // The switch must be gone from the list, leaving only the file name for the interpreter.
        EXPECT_TRUE(parse({c.arg, "x.do"}, &cl) == std::vector<std::string>{"x.do"}) << c.arg;
        EXPECT_EQ(cl.*c.field, 1) << c.arg;
    }
}

TEST(StartupArgs, DocumentArgumentsAndExtensions)
{
    struct Case {
        const char* name;
        const char* ext;
        bool want;
    } cases[] = {
        {"auto.dta", "dta", true},        {"AUTO.DTA", "dta", true},   {"\"my data.dta\"", "dta", true},
        {"`\"a\\$b.dta\"'", "dta", true}, {"auto.dtax", "dta", false}, {"dta", "dta", false},
        {"x.do ", "do", true},
    };
    // Letter case, surrounding quotes of either kind and a trailing blank do not matter. The dot
    // does: "dta" alone has no extension, and "auto.dtax" is not accepted for its first letters.
    for (const auto& c : cases) EXPECT_EQ(gui_file_has_extension(c.name, c.ext), c.want) << c.name;
    gui_cmdline cl;
    parse({"-q", "summarize"}, &cl);
    EXPECT_FALSE(gui_has_document_argument(cl));
    parse({"-q", "help.qvhlp"}, &cl);
    EXPECT_TRUE(gui_has_document_argument(cl));
}

}  // namespace

// ---- file associations ----

namespace {

TEST_F(PrefSetTest, TheAssociationResetMakesOrvexTheDefault)
{
    if (system("command -v xdg-mime >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdg-mime is missing";
    const char* old_data = getenv("XDG_DATA_HOME");
    // Both old values are copied into strings before setenv can invalidate the pointers. The data
    // directory is moved into dir_ so that the user's real associations are not touched.
    std::string saved_data = old_data ? old_data : "";
    setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    // The type definitions come from the system directory: the tree's own
    // when this process has not found one yet.
    const char* old_sys = getenv("ORVEXDIR");
    std::string saved_sys = old_sys ? old_sys : "";
    if (!*path_system_dir()) setenv("ORVEXDIR", ORVEX_TEST_SOURCE_DIR "system", 1);
    // The result is only stored here. A failing ASSERT leaves the test at once, so it waits until
    // both variables have been restored.
    int rc = gui_reset_file_assoc();
    if (old_sys) setenv("ORVEXDIR", saved_sys.c_str(), 1);
    else unsetenv("ORVEXDIR");
    if (old_data) setenv("XDG_DATA_HOME", saved_data.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(rc, 1);
    // The list of defaults is looked for directly in dir_, because the fixture made that the
    // configuration directory.
    std::ifstream f(dir_ + "/mimeapps.list");
    std::stringstream ss;
    ss << f.rdbuf();
    std::string list = ss.str();
    for (const char* type : {"application/x-orvex-data", "application/x-orvex-graph",
                             "application/x-orvex-qmrk", "application/x-orvex-do"})
        EXPECT_NE(list.find(std::string(type) + "=orvex.desktop"), std::string::npos) << list;
    EXPECT_TRUE(exists(dir_ + "/data/mime/packages/orvex-mime.xml"));
}

TEST(FileAssoc, WithoutXdgMimeNothingRuns)
{
    const char* old = getenv("PATH");
    std::string saved = old ? old : "";
    // With no usable directory in PATH the tool cannot be found, and the reset reports 0, where a
    // completed one reports 1.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(gui_reset_file_assoc(), 0);
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace

// ---- message boxes and the program's directory ----

namespace {

// Holds the dialog's own pointer, not a copy, so it may be read later only for titles that outlive
// the call.
const char* g_title_seen = nullptr;
int title_dialog(gui_task* t)
{
    g_title_seen = t->title;
    return GUI_ID_NO;
}

TEST_F(PrefSetTest, AMessageBoxWithoutCaptionIsTitledOrvex)
{
    static gui_frontend fake{};
    fake.task_dialog = title_dialog;
    gui_frontend_install(&fake);
    EXPECT_EQ(gui_message_box_ask("text", nullptr, GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION),
              GUI_ID_NO);
    EXPECT_STREQ(g_title_seen, "Orvex");
    // This question brings its own title, so the change from the earlier one also shows that a
    // second dialog was really opened.
    EXPECT_FALSE(gui_confirm_overwrite_data());  // the user answered No
    EXPECT_STREQ(g_title_seen, "Warning");
}

}  // namespace
