// The `set` command: name matching, the value parsers, recording in the
// preference store and reading it back at start-up, and c() values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <sys/stat.h>

#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/logs.h"
#include "kernel/system/commands.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/files/files.h"
#include "kernel/system/set_cmd.h"
#include "kernel/system/set_table_cmd.h"
#include "kernel/system/set_services.h"
#include "kernel/system/settings/settings.h"
#include "kernel/base/breakctl.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "platform/prefs.h"
#include "tests/unit/support/sys_fixture.h"
#include "vima/vm/vm_regs.h"
#include "kernel/system/sys_hooks.h"

namespace {

// Each test has its own preference file, and the settings the command touches
// outside g_set are put back afterwards.
class SetTest : public SysFixture {
protected:
    void SetUp() override
    {
        SysFixture::SetUp();
        const char* old = getenv("XDG_CONFIG_HOME");
        had_xdg_ = old != nullptr;
        if (old) saved_xdg_ = old;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        saved_version_ = kern_version;
        kern_version = VERSION_DEFAULT;
        saved_file_set_ = g_file_set;
    }
    void TearDown() override
    {
        if (had_xdg_) setenv("XDG_CONFIG_HOME", saved_xdg_.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        kern_version = saved_version_;
        g_file_set = saved_file_set_;
        log_set_logtype(LOGTYPE_QMRK);
        out_set_charset(0);
        macro_drop("S_level");
        SysFixture::TearDown();
    }
    int set(const char* args)
    {
        tok_begin(&g_tok, args);
        return sys_cmd_set(0);
    }
    std::string pref(const char* section, const char* key)
    {
        std::string v;
        return pref_get(section, key, &v) ? v : "<absent>";
    }
    // Forgets the settings and reads them back as a new start-up does.
    void restart()
    {
        set_reset_defaults();
        pref_reload();
        set_load_startup_prefs();
        set_load_startup_prefs2();
    }
    static std::string cval(const char* name)
    {
        char out[64];
        cret_version_value(out, sizeof out, name);
        return out;
    }

    bool had_xdg_ = false;
    std::string saved_xdg_;
    int saved_version_ = 0;
    file_layer_settings saved_file_set_{};
};

TEST_F(SetTest, NameMatchingTakesTheFirstRowTheWordAbbreviates)
{
    struct { const char* typed; int version; int debug; const char* row; } cases[] = {
        {"li", 1210, 0, "linesize"},   // not level (li is no prefix), linegap needs 5
        {"l", 1210, 0, "level"},
        {"line", 1210, 0, "linesize"},
        {"lineg", 1210, 0, "linegap"},
        {"tr", 1210, 0, "trace"},
        {"tracedepth", 1210, 0, "tracedepth"},  // longer than trace: never its abbreviation
        {"traced", 1210, 0, "tracedepth"},
        {"vima", 1210, 0, "vimacache"},
        {"vimaf", 1210, 0, "vimafavor"},
        {"ob", 1210, 0, "obs"},
        {"o", 1210, 0, nullptr},
        {"max", 1210, 0, nullptr},
        {"maxv", 1210, 0, nullptr},
        {"maxvar", 1210, 0, "maxvar"},
        {"Level", 1210, 0, nullptr},  // case-sensitive
        {"help", 1210, 0, nullptr},
        {"help", 800, 0, "help"},
        {"d", 600, 0, "display"},
        {"d", 1210, 0, nullptr},
        {"regress", 1210, 0, nullptr},
        {"regress", 1210, 1, "regress"},
        {"tol", 1210, 1, "tol"},
        {"dp", 1210, 0, "dp"},
        {"xyz", 1210, 0, nullptr},
    };
    for (const auto& c : cases) {
        kern_version = c.version;
        g_set.debug = (uint8_t)c.debug;
        const set_row* r = set_find_row(c.typed);
        if (!c.row) {
            EXPECT_EQ(r, nullptr) << c.typed << " matched " << (r ? r->name : "");
        } else {
            ASSERT_NE(r, nullptr) << c.typed;
            EXPECT_STREQ(r->name, c.row) << c.typed;
        }
    }
    // The two seed rows: the generator's from version 3.2, the old one below.
    kern_version = 1210;
    g_set.debug = 0;
    EXPECT_EQ(set_find_row("se")->handler, &set_h_seed);
    kern_version = 300;
    EXPECT_EQ(set_find_row("se")->handler, &set_h_seed0);
}

TEST_F(SetTest, UnknownNameIsReported)
{
    EXPECT_EQ(set("foo"), 199);
    EXPECT_EQ(take(), "-set foo- not allowed; 'foo' not recognized");
    EXPECT_EQ(set("help"), 199);
    take();
    kern_version = 800;
    EXPECT_EQ(set("help"), 0);
    EXPECT_EQ(take(), "(-set help- is irrelvant nowadays)");
}

TEST_F(SetTest, IntegerParser)
{
    struct { const char* text; int flags; bool dest; int rc; int value; } cases[] = {
        {"5", 0, true, 0, 5},
        {"0", 0, true, 198, 0},
        {"0", SET_INT_ZERO, true, 0, 0},
        {"-3", 0, true, 198, 0},
        {"-3", SET_INT_NEGATIVE, true, 0, -3},
        {"32766", 0, true, 0, 32766},
        {"32767", 0, true, 1000, 0},  // the 16-bit ceiling is 32766
        {"32767", 0, false, 0, 32767},  // only with a destination
        {"40000", SET_INT_NO16, true, 0, 40000},
        {"-32768", SET_INT_NEGATIVE, true, 0, -32768},
        {"-32769", SET_INT_NEGATIVE, true, 1000, 0},
        {"", 0, true, 198, 0},
        {"12x", 0, true, 198, 0},
        {"1.5", 0, true, 198, 0},
        {"5 6", SET_INT_REST_EMPTY, true, 198, 0},
        {"5, perm", SET_INT_REST_EMPTY, true, 101, 0},
        {"5 6", 0, true, 0, 5},
    };
    for (const auto& c : cases) {
        tok_begin(&g_tok, c.text);
        int dest = -99, value = -99;
        int rc = set_parse_int(c.dest ? &dest : nullptr, c.flags, &value);
        EXPECT_EQ(rc, c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(value, c.value) << c.text;
            if (c.dest) {
                EXPECT_EQ(dest, c.value) << c.text;
            }
        }
    }
    take();
    tok_begin(&g_tok, "12x");
    int v = 0;
    set_parse_int(nullptr, 0, &v);
    EXPECT_EQ(take(), "'12x' found where integer expected");
}

TEST_F(SetTest, OnOffNumberAndOptionParsers)
{
    struct { const char* text; int rest; int rc; int value; } onoff[] = {
        {"on", 0, 0, 1}, {"off", 0, 0, 0}, {"", 0, 100, 0}, {"ON", 0, 198, 0},
        {"yes", 0, 198, 0}, {"on x", 1, 198, 0}, {"on x", 0, 0, 1}};
    for (const auto& c : onoff) {
        tok_begin(&g_tok, c.text);
        uint8_t v = 9;
        EXPECT_EQ(set_parse_onoff(&v, c.rest), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    lines_.clear();
    tok_begin(&g_tok, "");
    uint8_t v = 0;
    set_parse_onoff(&v, 0);
    EXPECT_EQ(take(), "on or off required");

    int n = 0;
    tok_begin(&g_tok, "-12");
    EXPECT_EQ(set_parse_number(&n), 0);
    EXPECT_EQ(n, -12);
    tok_begin(&g_tok, "abc");
    EXPECT_EQ(set_parse_number(&n), 198);

    struct { const char* text; int rc; int perm; int once; } opts[] = {
        {"", 0, 0, 0}, {", perm", 0, 1, 0}, {", permanently", 0, 1, 0}, {", per", 198, 0, 0},
        {", once", 0, 0, 1}, {", perm once", 198, 1, 1}, {", onc", 198, 0, 0}};
    for (const auto& c : opts) {
        tok_begin(&g_tok, c.text);
        int perm = 0, once = 0;
        EXPECT_EQ(set_once_check(&perm, &once), c.rc) << c.text;
        EXPECT_EQ(perm, c.perm) << c.text;
        EXPECT_EQ(once, c.once) << c.text;
    }
    lines_.clear();
    tok_begin(&g_tok, ", once");
    int perm = 0;
    EXPECT_EQ(set_perm_check(&perm), 198);  // once is not an option of set_perm_check
    EXPECT_EQ(take(), "option once not allowed");
}

// After the word of an on/off setting the line may hold only a comma and
// options: any other word is invalid syntax and changes nothing. The rows
// that are always recorded read nothing after the word.
TEST_F(SetTest, AWordAfterAnOnOffValueIsInvalidSyntax)
{
    int rows = 0;
    for (const set_row* r = set_rows; r->name; r++) {
        const bool onoff = r->kind == SK_ONOFF_PERM || r->kind == SK_ONOFF_ONLY ||
                           r->kind == SK_ONOFF_WINDOW || r->kind == SK_ONOFF_RECORDED;
        if (!onoff || r->cond != SETC_ALWAYS) continue;
        const bool reads_rest =
            r->kind != SK_ONOFF_RECORDED && !(r->kind == SK_ONOFF_WINDOW && (r->flags & SF_ALWAYS));
        for (const char* value : {"on", "off"}) {
            const uint8_t before = *(const uint8_t*)r->field;
            const std::string line = std::string(r->name) + " " + value + " extra";
            EXPECT_EQ(set(line.c_str()), reads_rest ? 198 : 0) << line;
            // The interface switches store the value before they read the
            // rest; the others leave the value they had.
            if (reads_rest) {
                const uint8_t want = r->kind == SK_ONOFF_WINDOW ? (value[1] == 'n' ? 1 : 0) : before;
                EXPECT_EQ(*(const uint8_t*)r->field, want) << line;
            }
        }
        rows++;
    }
    EXPECT_GE(rows, 40);
    lines_.clear();

    // The parser names what it found; options after the comma still work.
    struct { const char* line; int rc; const char* says; } cases[] = {
        {"varabbrev on extra", 198, "varlist not allowed"},
        {"rmsg on extra, perm", 198, "varlist not allowed"},
        {"varabbrev off if 1", 198, "if not allowed"},
        {"rmsg on in 1/2", 198, "in range not allowed"},
        {"varabbrev off, perm extra", 198, "option extra not allowed"},
        {"httpproxy on extra", 198, "varlist not allowed"},
        {"tracehilite abc extra", 198, "varlist not allowed"},
        {"niceness 5 extra", 198, "varlist not allowed"},
        {"dp comma extra", 198, "varlist not allowed"},
        {"vimavofirst on extra", 198, "varlist not allowed"},
        {"varabbrev off, perm", 0, "(set varabbrev preference recorded)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(set(c.line), c.rc) << c.line;
        EXPECT_EQ(take(), c.says) << c.line;
    }
    EXPECT_EQ(g_set.varabbrev, 0);
}

TEST_F(SetTest, ConfidenceLevelShapes)
{
    struct { const char* text; double level; } cases[] = {
        {"95", 95}, {"+095.5", 95.5}, {"99.99", 99.99}, {"10", 10},
        {"9", 80}, {"95.555", 80}, {"95x", 80}, {"95.", 80}};
    for (const auto& c : cases) {
        g_set.level = 80;
        set_apply_level(c.text);
        EXPECT_DOUBLE_EQ(g_set.level, c.level) << c.text;
    }
    ASSERT_EQ(set("level 97.5"), 0);
    EXPECT_DOUBLE_EQ(g_set.level, 97.5);
    EXPECT_STREQ(macro_find("S_level"), "97.5");
    EXPECT_EQ(set("level 100"), 198);
    take();
    EXPECT_EQ(set("level 123456789012345678901234567890123"), 198);
    EXPECT_EQ(take().rfind("level too long"), 0u);
    EXPECT_DOUBLE_EQ(g_set.level, 97.5);
}

TEST_F(SetTest, FailuresLeaveThePreviousValue)
{
    ASSERT_EQ(set("cformat %9.3f"), 0);
    // The format is stored before the options are read: a bad option after a
    // good format fails and leaves the new format.
    EXPECT_EQ(set("cformat %9.2f, bogus"), 198);
    EXPECT_STREQ(g_set.cformat, "%9.2f");
    EXPECT_EQ(set("cformat %9,2f"), 0);  // three words joined into one format
    EXPECT_STREQ(g_set.cformat, "%9,2f");
    EXPECT_EQ(set("cformat %9,2f, perm"), 0);  // the comma of the options stays theirs
    EXPECT_STREQ(g_set.cformat, "%9,2f");
    EXPECT_EQ(pref("set_w", "cformat"), "%9,2f");
    EXPECT_EQ(set("cformat %9.2q"), 7);
    EXPECT_STREQ(g_set.cformat, "%9,2f");
    EXPECT_EQ(set("cformat"), 0);
    EXPECT_STREQ(g_set.cformat, "");

    // So are the interface switches: xptheme, which requires permanently, and
    // dockable with a bad option fail with the new value stored.
    g_set.xptheme = 1;
    EXPECT_EQ(set("xptheme off"), 100);
    EXPECT_EQ(g_set.xptheme, 0);
    g_set.dockable = 1;
    EXPECT_EQ(set("dockable off, nonsense"), 198);
    EXPECT_EQ(g_set.dockable, 0);
    take();
    EXPECT_EQ(set("linesize 40000"), 1000);
    EXPECT_EQ(set("linesize 300"), 198);
    EXPECT_EQ(take(), "system limit exceeded - see manual|linesize must be between 40 and 255");
    EXPECT_EQ(ctx_->width, 255);  // the fixture's width, untouched
    EXPECT_EQ(set("type int"), 198);
    EXPECT_EQ(g_set.type, ST_FLOAT);
    kern_version = 600;
    EXPECT_EQ(set("type int"), 0);
    EXPECT_EQ(g_set.type, ST_INT);
    EXPECT_EQ(set("linesize 300"), 0);  // accepted below version 7, then clamped
    EXPECT_EQ(ctx_->width, 255);
    EXPECT_EQ(set("linesize 20"), 0);
    EXPECT_EQ(ctx_->width, 40);
}

TEST_F(SetTest, MoreCodes)
{
    struct { const char* args; int rc; int more; uint8_t pager; } cases[] = {
        {"more off", 0, 1, 0},  {"more on", 0, 0, 1}, {"more 5", 0, 5, 1},
        {"more 5, perm", 198, 5, 1}, {"more 30001", 198, 5, 1}, {"more", 100, 5, 1},
        {"more maybe", 100, 5, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(set(c.args), c.rc) << c.args;
        EXPECT_EQ(g_set.more, c.more) << c.args;
        EXPECT_EQ(ctx_->more_on, c.pager) << c.args;
    }
    char out[16];
    tok_begin(&g_tok, "more");
    ASSERT_EQ(set_macro_fn_value(&g_tok, out, sizeof out), 0);
    EXPECT_STREQ(out, "5");
    tok_begin(&g_tok, "virtual");
    ASSERT_EQ(set_macro_fn_value(&g_tok, out, sizeof out), 0);
    EXPECT_STREQ(out, "off");
    tok_begin(&g_tok, "foo");
    EXPECT_EQ(set_macro_fn_value(&g_tok, out, sizeof out), 198);
    tok_begin(&g_tok, "");
    EXPECT_EQ(macro_fn_log(&g_tok, out, sizeof out), 198);  // removed from version 7 on
}

TEST_F(SetTest, RecordedSettingsComeBackAtStartUp)
{
    const char* commands[] = {"rmsg on, permanently", "maxiter 200, perm", "type double, perm",
                              "level 90, perm",       "cformat %9.3f, perm", "more off, perm",
                              "searchdefault net, perm", "logtype text, perm",
                              "varabbrev off, perm",  "update_interval 30", "dockable off",
                              "httpproxyhost proxy.example.com", "httpproxyport 12345",
                              "httpproxypw \"s3cr=t\"", "scrollbufsize 500000",
                              "vimavofirst on, perm"};
    for (const char* c : commands) ASSERT_EQ(set(c), 0) << c;
    EXPECT_EQ(pref("set_w", "rmsg"), "1");
    EXPECT_EQ(pref("set_w", "cilevel"), "90");
    EXPECT_EQ(pref("set_w", "type"), "255");
    // vimavofirst is vimamofirst under another name, recorded under that key.
    EXPECT_EQ(pref("set_w", "vimamofirst"), "1");
    EXPECT_EQ(pref("set_w", "vimavofirst"), "<absent>");
    // The password never stands in the file as typed, and the file is private.
    std::string file = read_file(pref_file_path());
    EXPECT_EQ(file.find("s3cr=t"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(pref_file_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    restart();
    EXPECT_EQ(g_set.rmsg, 1);
    EXPECT_EQ(g_set.maxiter, 200);
    EXPECT_EQ(g_set.type, ST_DOUBLE);
    EXPECT_DOUBLE_EQ(g_set.level, 90);
    EXPECT_STREQ(macro_find("S_level"), "90");
    EXPECT_STREQ(g_set.cformat, "%9.3f");
    EXPECT_EQ(g_set.more, 1);
    EXPECT_EQ(g_set.searchdefault, SET_SEARCH_NET);
    EXPECT_EQ(log_logtype(), LOGTYPE_TEXT);
    EXPECT_EQ(g_set.varabbrev, 0);
    EXPECT_EQ(g_set.update_interval, 30);
    EXPECT_EQ(g_set.dockable, 0);
    EXPECT_STREQ(g_set.httpproxyhost, "proxy.example.com");
    EXPECT_EQ(g_set.httpproxyport, 12345);  // the whole number, not its first digits
    EXPECT_STREQ(g_set.httpproxypw, "s3cr=t");
    EXPECT_EQ(g_set.scrollbufsize, 500000);
    EXPECT_EQ(cval("httpproxypw"), "*");
    EXPECT_EQ(g_set.vimamofirst, 1);

    // Values that are not integers, or out of the accepted sets, are not taken.
    pref_set("set_w", "maxiter", "abc");
    pref_set("set_w", "type", "252");
    pref_set("global", "scrollbufsize", "10100");
    // No range is tested at load: a recorded cache size of 0, which `set`
    // refuses, comes back as 0 (every autoloaded function not in use is then
    // let go after each Vima line).
    pref_set("set_w", "vimacache", "0");
    restart();
    EXPECT_EQ(g_set.maxiter, 16000);
    EXPECT_EQ(g_set.type, ST_FLOAT);
    EXPECT_EQ(g_set.scrollbufsize, 204800);
    EXPECT_EQ(g_set.vimacache, 0);
}

TEST_F(SetTest, WithoutPermanentlyNothingIsRecorded)
{
    ASSERT_EQ(set("rmsg on"), 0);
    ASSERT_EQ(set("level 90"), 0);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(pref("set_w", "rmsg"), "<absent>");
    // Setting the level in force again records nothing, even with permanently.
    ASSERT_EQ(set("level 90, perm"), 0);
    EXPECT_EQ(pref("set_w", "cilevel"), "<absent>");
}

TEST_F(SetTest, AFailedRecordingIsReported)
{
    std::string blocked = path("blocked");
    write_file(blocked, "x");
    setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);  // a file where a directory must go
    pref_reload();
    EXPECT_EQ(set("rmsg on, permanently"), 693);
    std::string out = take();
    EXPECT_EQ(out.find("preference recorded"), std::string::npos) << out;
    EXPECT_NE(out.find("I/O error on write"), std::string::npos) << out;
    EXPECT_EQ(set("update_query off"), 693);
}

// Another running copy holding the preference folder's lock: the wait
// counts its steps (the table's sleep takes no time here), and Ctrl+C
// arrives through the sleep of the step given.
int g_lock_sleeps = 0, g_lock_break_at = 0;
void sleep_counting(int)
{
    if (++g_lock_sleeps == g_lock_break_at) g_break.pending = 1;
}

TEST_F(SetTest, APreferenceFileLockedByAnotherCopyIsWaitedForAWhileThenTheSettingIsKept)
{
    ASSERT_EQ(set("rmsg off, permanently"), 0);  // the folder and the file exist
    const std::string folder = pref_file_path().substr(0, pref_file_path().rfind('/'));
    const int other = plat_open(folder.c_str(), PLAT_O_READ, 0);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(plat_try_lock(other));
    plat_os table = plat_os_system_table;
    table.sleep_ms = sleep_counting;
    plat_os_in_force = &table;
    struct row {
        const char* line;  // the set command
        int break_at;      // Ctrl+C during this step of the wait, 0 none
        int rc;            // its code
        int steps;         // steps waited
    } rows[] = {
        {"rmsg on, permanently", 0, 0, PREF_LOCK_STEPS},
        {"level 90, permanently", 5, 1, 5},
    };
    take();
    for (const row& r : rows) {
        g_lock_sleeps = 0;
        g_lock_break_at = r.break_at;
        EXPECT_EQ(set(r.line), r.rc) << r.line;
        EXPECT_EQ(g_lock_sleeps, r.steps) << r.line;
        const std::string out = take();
        EXPECT_NE(out.find("preference file locked by another process; not recorded"), std::string::npos)
            << r.line << ": " << out;
        EXPECT_EQ(out.find("preference recorded"), std::string::npos) << r.line << ": " << out;
        g_break.pending = 0;
    }
    plat_os_in_force = &plat_os_system_table;
    // The settings are in force for the session, not yet in the file.
    EXPECT_EQ(g_set.rmsg, 1);
    EXPECT_EQ(g_set.level, 90);
    auto in_file = [](const char* key) {
        std::string v;
        return pref_get_from(pref_file_path(), "set_w", key, &v) ? v : "<absent>";
    };
    EXPECT_EQ(in_file("rmsg"), "0");
    EXPECT_EQ(in_file("cilevel"), "<absent>");
    // Once the lock is free, the next write takes them along.
    plat_close(other);
    ASSERT_EQ(set("rmsg on, permanently"), 0);
    EXPECT_NE(take().find("preference recorded"), std::string::npos);
    EXPECT_EQ(in_file("rmsg"), "1");
    EXPECT_EQ(in_file("cilevel"), "90");
}

TEST_F(SetTest, LegacyPasswordFormIsReadOnly)
{
    // Produced from the documented chained sum (tests/unit/kernel/system/settings_fixtures.py).
    char out[81];
    EXPECT_TRUE(set_pw_unscramble("113377ee5a664868b8580640", out));
    EXPECT_STREQ(out, "secret");
    EXPECT_TRUE(set_pw_unscramble("9a9b344df1dfa6113e811e54d0fb353b", out));
    EXPECT_STREQ(out, "p@ss w0rd!");
    EXPECT_FALSE(set_pw_unscramble("113377EE5A664868B8580640", out));  // upper-case digits
    EXPECT_FALSE(set_pw_unscramble("113377ee5a664868b858064", out));   // odd length
    EXPECT_FALSE(set_pw_unscramble("11337700", out));                  // too short
    EXPECT_FALSE(set_pw_unscramble("113377ee5a664868b8580641", out));  // no closing zero
    EXPECT_STREQ(out, "");
    pref_set("Network", "httpproxypw", "113377ee5a664868b8580640");
    set_network_load();
    EXPECT_STREQ(g_set.httpproxypw, "secret");
    // Writing always uses the sealed form.
    ASSERT_EQ(set_network_save(), 0);
    EXPECT_EQ(pref("Network", "httpproxypw").rfind("p2:", 0), 0u);
}

TEST_F(SetTest, ThePasswordReachesTheStoreOnlySealed)
{
    snprintf(g_set.httpproxypw, sizeof g_set.httpproxypw, "%s", "s3cr3t");
    ASSERT_EQ(set_network_save(), 0);
    const std::string stored = pref("Network", "httpproxypw");
    ASSERT_EQ(stored.rfind("p2:", 0), 0u);
    // Neither the plain bytes nor their hexadecimal digits are in the store.
    EXPECT_EQ(stored.find("s3cr3t"), std::string::npos);
    EXPECT_EQ(stored.find("733363723374"), std::string::npos);
    g_set.httpproxypw[0] = '\0';
    set_network_load();
    EXPECT_STREQ(g_set.httpproxypw, "s3cr3t");
    // A sealed value that was changed leaves the password empty.
    std::string changed = stored;
    changed.back() = changed.back() == '0' ? '1' : '0';
    pref_set("Network", "httpproxypw", changed.c_str());
    set_network_load();
    EXPECT_STREQ(g_set.httpproxypw, "");
    // The plain hexadecimal form of earlier builds is still read, and written sealed.
    pref_set("Network", "httpproxypw", "p1:733363723374");
    set_network_load();
    EXPECT_STREQ(g_set.httpproxypw, "s3cr3t");
    ASSERT_EQ(set_network_save(), 0);
    EXPECT_EQ(pref("Network", "httpproxypw").find("733363723374"), std::string::npos);
    g_set.httpproxypw[0] = '\0';
}

TEST_F(SetTest, CValues)
{
    double x = 0;
    char text[CVALUE_TEXT_BYTES];
    EXPECT_EQ(cret_value("version", &x, text), CVALUE_NUMBER);
    EXPECT_DOUBLE_EQ(x, 12.1);
    kern_version = 1120;
    EXPECT_EQ(cval("version"), "11.2");
    EXPECT_EQ(cret_value("nosuch", &x, text), 0);
    EXPECT_EQ(cret_value("smalldlg", &x, text), 0);
    EXPECT_EQ(cval("os"), "");  // S_OS is set at start-up only
    EXPECT_EQ(cval("dirsep"), "/");
    EXPECT_EQ(cval("bit"), "64");
    EXPECT_EQ(cval("importcase"), "cmddefault");
    EXPECT_EQ(cval("max_cmdlen"), "1081527");
    EXPECT_EQ(cval("httpproxypw"), "");
    ASSERT_EQ(set("more off"), 0);
    EXPECT_EQ(cval("more"), "off");
    ASSERT_EQ(set("polltime 50"), 0);
    EXPECT_EQ(cval("polltime"), "50");
    EXPECT_EQ(cval("pollrate"), "100");
    ASSERT_EQ(set("pollrate 7"), 0);
    EXPECT_EQ(g_set.pollrate_inner, 70);
    EXPECT_EQ(cval("polltime"), "50");
    g_set.maxvar = 2048;
    EXPECT_EQ(cval("cmdlen"), "67800");
    EXPECT_EQ(cval("macrolen"), "67784");

    // Long texts: the listing's width cuts to 17 characters and "..".
    char cut[20];
    cret_version_value(cut, 20, "Months");
    EXPECT_STREQ(cut, "January February ..");
    std::string whole(mem_macro_limit(), '\0');
    cret_version_value(whole.data(), mem_macro_limit(), "Months");
    EXPECT_STREQ(whole.c_str(),
                 "January February March April May June July August September October November "
                 "December");
}

// set maxvar refuses while Vima runs or holds objects it cannot drop; the
// object store's hooks answer, and unset there is nothing held. The wired
// hooks would answer from whatever Vima state earlier tests of the same
// process left, so the object-store hooks are the test's own and the wired
// ones are put back at the end.
TEST_F(SetTest, MaxvarAsksVimaThroughItsState)
{
    auto* const wired_has_objects = g_sys_hooks.set_vima_has_objects;
    auto* const wired_idle_cleanup = g_sys_hooks.set_vima_idle_cleanup;
    g_sys_hooks.set_vima_has_objects = nullptr;
    g_sys_hooks.set_vima_idle_cleanup = nullptr;
    g_vima.nesting = 1;
    EXPECT_EQ(set("maxvar"), 4);
    EXPECT_EQ(take(), "no; Vima is running");
    g_vima.nesting = 0;
    EXPECT_EQ(set("maxvar"), 198);  // past the refusals: the number is missing
    take();

    static bool held;
    held = true;
    g_sys_hooks.set_vima_has_objects = [] { return held; };
    EXPECT_EQ(set("maxvar"), 4);
    EXPECT_EQ(take(), "no; Vima has not been cleared|(type -clear vima- to clear Vima)");
    g_sys_hooks.set_vima_idle_cleanup = [] { held = false; };
    EXPECT_EQ(set("maxvar"), 198);
    EXPECT_FALSE(held);
    g_sys_hooks.set_vima_has_objects = wired_has_objects;
    g_sys_hooks.set_vima_idle_cleanup = wired_idle_cleanup;
}

// c(jitterseed) is the graph layer's generator when it is there, otherwise
// the multiplicative congruential sequence kept by the settings.
TEST_F(SetTest, JitterSeedFollowsItsGenerator)
{
    auto* const graph_layer = g_sys_hooks.set_jitter;  // the graph layer's, when wired
    g_sys_hooks.set_jitter = nullptr;
    const long long a = std::stoll(cval("jitterseed"));
    const long long b = std::stoll(cval("jitterseed"));
    EXPECT_EQ(b, a * 16807 % 2147483647);
    g_sys_hooks.set_jitter = [] { return 42; };
    EXPECT_EQ(cval("jitterseed"), "42");
    g_sys_hooks.set_jitter = nullptr;
    EXPECT_EQ(std::stoll(cval("jitterseed")), b * 16807 % 2147483647);
    g_sys_hooks.set_jitter = graph_layer;
}

// The listing of c() values is an engine call; `creturn list` only reads its
// words. The clock's values come from the dates module.
TEST_F(SetTest, CreturnListsThroughTheEngine)
{
    EXPECT_EQ(cret_list(), 0);
    const std::string plain = take();
    EXPECT_NE(plain.find("c(current_date) = \""), std::string::npos);
    EXPECT_EQ(plain.find("c(maxoptions)"), std::string::npos);  // debug group only under set debug
    g_set.debug = 1;
    EXPECT_EQ(cret_list(), 0);
    const std::string listing = take();
    EXPECT_NE(listing.find("c(maxoptions) = 70"), std::string::npos);
    tok_begin(&g_tok, "list");
    EXPECT_EQ(sys_cmd_creturn(0), 0);
    const std::string again = take();
    // The clock and the jitter generator move between the two listings;
    // everything else is the same.
    const std::regex moving("c\\((current_time|jitterseed)\\) = \"?[0-9:]+\"?");
    EXPECT_EQ(std::regex_replace(again, moving, "M"), std::regex_replace(listing, moving, "M"));
    g_set.debug = 0;
    tok_begin(&g_tok, "list extra");
    EXPECT_EQ(sys_cmd_creturn(0), 198);
    take();
    EXPECT_TRUE(std::regex_match(cval("current_date"), std::regex("[ 0-9][0-9] [A-Z][a-z][a-z] [0-9]{4}")));
    EXPECT_TRUE(std::regex_match(cval("current_time"), std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}")));
}

}  // namespace
