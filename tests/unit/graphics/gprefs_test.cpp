// Graph preference schemes: the defaults by scheme, and the stored custom
// schemes and screen settings read over the defaults, unreadable values
// ignored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "graphics/render/gprefs.h"
#include "platform/prefs.h"

namespace {

// Checks the preference schemes through global tables that gr_prefs_init fills from defaults and
// stored values. The fixture points the configuration directory at a fresh scratch directory, so
// what a test stores stays apart from the user's own settings. Because the preference store keeps
// what it has read, pref_reload must follow each change of that directory. Tests store values with
// pref_set, call gr_prefs_init and then read g_gr_schemes and g_gr_screen. Those tables outlive a
// test, so TearDown fills them again once the scratch directory is gone.
class GprefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the template has to be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/gprefsXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
    }
    void TearDown() override
    {
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        gr_prefs_init();
    }
    std::string dir_;
};

TEST_F(GprefsTest, DefaultsFollowTheSchemeNumber)
{
    struct row {
        int number;
        int bg;           // background red
        int pen3[3];      // pen 3's colour
        const char* name;
    };
    const row rows[] = {{GR_SCHEME_BLACKBG, 0, {255, 0, 0}, "Black background"},
                        {GR_SCHEME_WHITEBG, 255, {128, 64, 0}, "White background"},
                        {GR_SCHEME_MONOCHROME, 255, {0, 0, 0}, "Monochrome"},
                        {GR_SCHEME_CUSTOM1, 0, {255, 0, 0}, "Custom 1"},
                        {GR_SCHEME_CUSTOM2, 255, {128, 64, 0}, "Custom 2"},
                        {GR_SCHEME_CUSTOM3, 255, {0, 0, 0}, "Custom 3"}};
    for (const row& r : rows) {
        gr_scheme s{};
        gr_scheme_defaults(&s, r.number);
        EXPECT_EQ(s.colour[0].red, r.bg) << r.name;
        EXPECT_EQ(s.colour[0].thick, 0) << r.name;
        EXPECT_EQ(s.colour[3].red, r.pen3[0]) << r.name;
        EXPECT_EQ(s.colour[3].green, r.pen3[1]) << r.name;
        EXPECT_EQ(s.colour[3].blue, r.pen3[2]) << r.name;
        EXPECT_EQ(s.colour[9].thick, 1) << r.name;
        EXPECT_EQ(s.symmag[GR_SYMMAG_x], 100) << r.name;
        EXPECT_EQ(s.usepens, 1) << r.name;
        EXPECT_STREQ(s.name, r.name);
    }
}

TEST_F(GprefsTest, StoredValuesAreReadOverTheDefaults)
{
    // A short red list changes only the entries it holds; unreadable values are ignored.
    ASSERT_TRUE(pref_set("gschemecustom_2", "pen_red", "1,2"));
    ASSERT_TRUE(pref_set("gschemecustom_2", "symmag_O", "150"));
    ASSERT_TRUE(pref_set("gschemecustom_2", "symmag_S", "x"));
    ASSERT_TRUE(pref_set("gschemecustom_2", "usepens", "0"));
    ASSERT_TRUE(pref_set("gscreen", "scheme", "4"));
    ASSERT_TRUE(pref_set("gscreen", "xsize", "5.5"));
    ASSERT_TRUE(pref_set("gscreen", "ysize", "big"));
    ASSERT_TRUE(pref_set("gscreen", "dithick", "7"));
    ASSERT_TRUE(pref_set("gscreen", "fontfacemono", ""));
    gr_prefs_init();
    const gr_scheme& s = g_gr_schemes[GR_SCHEME_CUSTOM2];
    EXPECT_EQ(s.colour[0].red, 1);
    EXPECT_EQ(s.colour[1].red, 2);
    // The stored list "1,2" holds entries for pens 0 and 1 only, so pens 2 and 7 keep the reds of
    // the white-background defaults.
    EXPECT_EQ(s.colour[2].red, 0);  // whitebg's pen 2 red, untouched
    EXPECT_EQ(s.colour[7].red, 224);
    EXPECT_EQ(s.symmag[GR_SYMMAG_O], 150);
    EXPECT_EQ(s.symmag[GR_SYMMAG_S], 100);
    EXPECT_EQ(s.usepens, 0);
    EXPECT_EQ(g_gr_screen.scheme, 4);
    EXPECT_EQ(g_gr_screen.xsize, 5.5);
    // "big" is no number, so the default height of 4 stays. The thickness 7 and the empty font
    // name are likewise passed over for their defaults.
    EXPECT_EQ(g_gr_screen.ysize, 4.0);
    EXPECT_EQ(g_gr_screen.dithick, 1);
    EXPECT_STREQ(g_gr_screen.fontfacemono, "Courier New");
    // A scheme number of -1 selects the scheme named in the screen settings, here the stored 4.
    EXPECT_EQ(gr_scheme_get(-1), &g_gr_schemes[GR_SCHEME_CUSTOM2]);

    // Saved and read back, a scheme keeps every field.
    g_gr_schemes[GR_SCHEME_CUSTOM3].colour[5].blue = 77;
    g_gr_schemes[GR_SCHEME_CUSTOM3].colour[5].thick = 4;
    ASSERT_TRUE(gr_prefs_save());
    std::string v;
    ASSERT_TRUE(pref_get("gschemecustom_3", "pen_thick", &v));
    // One entry for each pen from 0: the background's 0, the default 1 for the others, and the 4
    // just given to pen 5.
    EXPECT_EQ(v, "0,1,1,1,1,4,1,1,1,1");
    // Dropping the values held in memory makes the next gr_prefs_init read what was saved to disk.
    pref_reload();
    gr_prefs_init();
    EXPECT_EQ(g_gr_schemes[GR_SCHEME_CUSTOM3].colour[5].blue, 77);
    EXPECT_EQ(g_gr_schemes[GR_SCHEME_CUSTOM3].colour[5].thick, 4);
    EXPECT_EQ(g_gr_schemes[GR_SCHEME_CUSTOM2].colour[0].red, 1);
}

}  // namespace
