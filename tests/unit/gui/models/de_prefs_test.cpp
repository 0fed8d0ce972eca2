// The Data Editor's preference manager: default placement by screen, the
// stored colours and options, the font record and the no-warn questions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/models/dataeditor/de_prefs.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"
#include "tests/unit/support/private_prefs.h"

namespace {

// Checks the preference manager and the no-warn questions with a fake front end in place of a real
// dialog. The fixture installs it for each test and resets its counters. Values are saved by one
// CDePrefManager and loaded by a fresh one, so what is compared has passed through the store, and
// the first load must find no saved values there.
int g_de_shown = 0;
int g_de_tick = 0;
// Answers No whatever is asked, so a Yes in a test can only come from the stored key. g_de_shown
// tells whether the dialog was reached at all.
int de_fake_task(gui_task* t)
{
    g_de_shown++;
    t->verified = g_de_tick;
    return GUI_ID_NO;
}

class DePrefs : public PrivatePrefsTest {
protected:
    void SetUp() override
    {
        PrivatePrefsTest::SetUp();
        fe_ = gui_frontend{};
        fe_.task_dialog = de_fake_task;
        gui_frontend_install(&fe_);
        g_de_shown = g_de_tick = 0;
    }
    void TearDown() override
    {
        gui_frontend_install(nullptr);
        PrivatePrefsTest::TearDown();
    }
    gui_frontend fe_{};
};

TEST_F(DePrefs, DefaultPlacementFollowsTheScreen)
{
    struct row {
        int w, h, left, top, right, bottom;
    };
    // The last two rows differ only in height: 1280 by 1024 gets the larger window and 1280 by 900
    // the smaller, so width alone does not decide.
    const row rows[] = {{1024, 768, 50, 50, 800, 650}, {800, 600, 0, 0, 577, 500},
                        {1920, 1080, 50, 50, 1200, 800}, {1280, 1024, 50, 50, 1200, 800},
                        {1280, 900, 50, 50, 800, 650}};
    CDePrefManager m;
    for (const row& r : rows) {
        m.set_screen(r.w, r.h);
        gui_window_placement p;
        m.GetDefaultPlacement(&p);
        EXPECT_EQ(p.length, 44);
        EXPECT_EQ(p.left, r.left) << r.w << "x" << r.h;
        EXPECT_EQ(p.top, r.top);
        EXPECT_EQ(p.right, r.right);
        EXPECT_EQ(p.bottom, r.bottom);
    }
}

TEST_F(DePrefs, ValuesRoundTripAndMisSizedColoursAreIgnored)
{
    CDePrefManager m;
    m.LoadPrefs();
    EXPECT_EQ(m.string_colour, 160u);
    EXPECT_EQ(m.vlabel_colour, 0xA00000u);
    EXPECT_EQ(m.copy_names, 1);
    EXPECT_EQ(m.copy_vlabels, 1);
    int32_t height;
    memcpy(&height, m.font, 4);
    EXPECT_EQ(height, -11);
    EXPECT_STREQ((const char*)m.font + 28, "Lucida Console");
    EXPECT_EQ(m.font[27], 49);

    m.string_colour = 0x123456;
    m.vlabel_colour = 0x00FF00;
    m.copy_names = 0;
    // On a little-endian machine this is the low byte of the height, so -11 (0xFFFFFFF5) becomes
    // -16 (0xFFFFFFF0).
    m.font[0] = 0xF0;
    m.SavePrefs();
    CDePrefManager again;
    again.LoadPrefs();
    EXPECT_EQ(again.string_colour, 0x123456u);
    EXPECT_EQ(again.vlabel_colour, 0x00FF00u);
    EXPECT_EQ(again.copy_names, 0);
    EXPECT_EQ(again.font[0], 0xF0);

    const uint8_t three[3] = {1, 2, 3};
    // Replaces the colour saved above with an entry of the wrong size. The next load gives the
    // default 160, not 0x123456, and the other colour keeps its saved value.
    again.WriteBinary("StringColor", three, 3);
    CDePrefManager third;
    third.LoadPrefs();
    EXPECT_EQ(third.string_colour, 160u);
    EXPECT_EQ(third.vlabel_colour, 0x00FF00u);
}

// The grid font's record comes from the preference file: any height gives a
// pixel size the grid can take (INT_MIN is not negated; past the largest
// size, the default), and a face field without a NUL is read to its width.
TEST_F(DePrefs, FontRecordsOfAnyValueGiveAUsableFont)
{
    struct {
        int32_t height;
        int pixels;
    } cases[] = {{-13, 13},          {13, 13},          {0, DE_FONT_PIXELS_DEFAULT},
                 {INT32_MIN, DE_FONT_PIXELS_DEFAULT},   {INT32_MAX, DE_FONT_PIXELS_DEFAULT},
                 {-DE_FONT_PIXELS_MAX, DE_FONT_PIXELS_MAX}, {DE_FONT_PIXELS_MAX + 1, DE_FONT_PIXELS_DEFAULT}};
    uint8_t font[DE_FONT_BYTES];
    CDePrefManager::default_font(96, font);
    for (const auto& c : cases) {
        memcpy(font, &c.height, 4);
        EXPECT_EQ(de_font_pixel_height(font), c.pixels) << c.height;
    }
    EXPECT_EQ(de_font_face(font), "Lucida Console");
    // Fills the face field to the end of the record, so a search for a NUL would run past the
    // buffer.
    memset(font + DE_FONT_FACE_AT, 'A', DE_FONT_BYTES - DE_FONT_FACE_AT);
    EXPECT_EQ(de_font_face(font), std::string(32, 'A'));
}

TEST_F(DePrefs, TickedQuestionsAreAnsweredYesLater)
{
    // No, with the box ticked, still records the key.
    g_de_tick = 1;
    EXPECT_EQ(gui_de_ask_apply_cell(nullptr), GUI_ID_NO);
    EXPECT_EQ(gui_de_ask_apply_cell(nullptr), GUI_ID_YES);
    EXPECT_EQ(g_de_shown, 1);
    EXPECT_EQ(gui_profile_get_int("DataEditor", DE_KEY_MOUSE_NAV, 0), 1);

    // Without the tick nothing is stored: the same question is shown twice and the count goes from
    // 1 to 3. The paste question finds its key already set, so no dialog adds to the count.
    g_de_tick = 0;
    EXPECT_EQ(gui_de_ask_leave_browse(nullptr), GUI_ID_NO);
    EXPECT_EQ(gui_de_ask_leave_browse(nullptr), GUI_ID_NO);
    EXPECT_EQ(g_de_shown, 3);
    gui_profile_set_int("DataEditor", DE_KEY_PASTE_FILTER, 1);
    EXPECT_EQ(gui_de_ask_paste_filtered(nullptr), GUI_ID_YES);
    EXPECT_EQ(g_de_shown, 3);
}

}  // namespace
