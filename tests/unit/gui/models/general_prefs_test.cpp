// The General Preferences sheet's model: the Internet page's rules, the
// snapshot that Cancel restores and the "set_w" values written on Apply.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/models/prefs/general_prefs_model.h"
#include "gui/models/shell/placement.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/settings/settings.h"
#include "platform/prefs.h"

namespace {

// Runs each test against default settings and a private preferences directory, so that written
// values stay out of the user's own configuration. The settings and window switches are
// process-wide globals, which is why both ends of a test reset them.
class GeneralPrefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array is required because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/gprefsXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The variable must be set before the reload, or the preferences would be read from the
        // previous location.
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        set_reset_defaults();
        saved_ = g_gui_switches;
    }
    void TearDown() override
    {
        g_gui_switches = saved_;
        set_reset_defaults();
        // The same order in reverse: the variable goes first, so the reload no longer looks in the
        // directory about to be deleted.
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        EXPECT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }
    static std::string set_w(const char* key)
    {
        // "(none)" marks a key that was not found, which keeps it distinct from a stored "0".
        char buf[64];
        return gui_pref_get(sizeof buf, "set_w", key, "(none)", buf) ? buf : "(none)";
    }
    std::string dir_;
    gui_window_switches saved_{};
};

TEST_F(GeneralPrefs, InternetPageKeepsWhatWasEmptiedAndBoundsTheInterval)
{
    // Known values go in first, so that a blank host or password on the page can be seen to leave
    // them alone.
    snprintf(g_set.httpproxyhost, sizeof g_set.httpproxyhost, "%s", "proxy.example");
    snprintf(g_set.httpproxypw, sizeof g_set.httpproxypw, "%s", "secret");
    g_set.httpproxyport = 8080;
    // The port "x1" is not a number and leaves 8080 in place, while the interval "181" is over the
    // limit and becomes 7.
    gprefs_network_page p{true, true, "", "x1", "ann", "", true, false, "181"};
    gprefs_network_apply(p);
    EXPECT_STREQ(g_set.httpproxyhost, "proxy.example");
    EXPECT_STREQ(g_set.httpproxypw, "secret");
    EXPECT_STREQ(g_set.httpproxyuser, "ann");
    EXPECT_EQ(g_set.httpproxyport, 8080);
    EXPECT_EQ(g_set.update_interval, 7);
    EXPECT_TRUE(g_set.httpproxy && g_set.httpproxyauth && g_set.update_query);
    EXPECT_FALSE(g_set.update_prompt);

    p.host = "other.example";
    p.port = "3128";
    p.interval = "180";
    gprefs_network_apply(p);
    EXPECT_STREQ(g_set.httpproxyhost, "other.example");
    EXPECT_EQ(g_set.httpproxyport, 3128);
    EXPECT_EQ(g_set.update_interval, 180);

    struct row {
        const char* text;
        int days;
    };
    // Text that is out of range or not a number gives 7 rather than the nearest bound; 0 is itself
    // accepted.
    for (const row& r : {row{"0", 0}, row{"-1", 7}, row{"abc", 7}, row{"", 7}, row{"30", 30}})
        EXPECT_EQ(gprefs_interval(r.text), r.days) << r.text;
}

TEST_F(GeneralPrefs, CancelRestoresTheSnapshot)
{
    text_pane* results = gprefs_pane(0);
    // Set before the snapshot is taken, so 2 is the scheme that must come back after the change to
    // 8.
    results->scheme = 2;
    gprefs_snapshot s;
    gprefs_take(&s);
    g_set.update_interval = 99;
    g_set.scrollbufsize = 1024 * 500;
    snprintf(g_set.httpproxyhost, sizeof g_set.httpproxyhost, "%s", "changed");
    gprefs_set_window_option("locksplitters", 1);
    gprefs_set_window_option("dock_undockable", 1);
    results->scheme = 8;
    results->schemes[8][1].red = 1;
    results->line_gap = 5;
    gprefs_restore(s);
    EXPECT_EQ(g_set.update_interval, s.update_interval);
    EXPECT_EQ(g_set.scrollbufsize, s.scrollbufsize);
    EXPECT_STREQ(g_set.httpproxyhost, s.httpproxyhost.c_str());
    EXPECT_EQ(g_set.locksplitters, s.locksplitters);
    // The splitter lock is held in both g_set and g_gui_switches, and a restore has to bring back
    // the two together.
    EXPECT_EQ(g_gui_switches.locksplitters, s.locksplitters);
    EXPECT_EQ(g_gui_switches.dock_undockable, s.dock_undockable);
    EXPECT_EQ(results->scheme, 2);
    EXPECT_EQ(results->line_gap, s.panes[0].line_gap);
    // The snapshot numbers the custom schemes separately: scheme 8 of the pane is custom[1] there.
    EXPECT_EQ(results->schemes[8][1].red, s.panes[0].custom[1][1].red);
}

TEST_F(GeneralPrefs, ApplyWritesOnlyTheWindowValuesThatChanged)
{
    gprefs_snapshot s;
    gprefs_take(&s);
    // The return value counts the values written. With nothing changed it is 0, or 2 if a floating
    // option was already applied earlier in this process.
    EXPECT_EQ(gprefs_write_set_w(s), gprefs_floating_applied() ? 2 : 0);
    // Read before the changes below, because the expected count depends on it: two changed values,
    // plus the two floating ones if applied, make 4.
    const bool floating_before = gprefs_floating_applied();
    gprefs_set_window_option("pinnable", !s.pinnable);
    g_set.update_interval = s.update_interval + 1;
    const int written = gprefs_write_set_w(s);
    EXPECT_EQ(written, floating_before ? 4 : 2);
    EXPECT_EQ(set_w("pinnable"), std::to_string(!s.pinnable));
    EXPECT_EQ(set_w("update_interval"), std::to_string(s.update_interval + 1));
    EXPECT_EQ(set_w("dockable"), "(none)");

    // Once a floating option was applied, both are written on every Apply.
    gprefs_set_window_option("floatwindows", !s.floatwindows);
    gprefs_write_set_w(s);
    // Putting the option back and taking a new snapshot leaves no difference to write, so the 2
    // that follows comes from the floating pair alone.
    gprefs_set_window_option("floatwindows", s.floatwindows);
    gprefs_take(&s);
    EXPECT_EQ(gprefs_write_set_w(s), 2);
    EXPECT_TRUE(gprefs_floating_applied());
}

}  // namespace
