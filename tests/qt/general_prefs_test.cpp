// The General Preferences sheet with the real interpreter's settings: the
// colour pages' custom schemes, the Data Editor page's inverted prompts, the
// Windowing page's values and tooltips, the Internet page's rules and the
// masked password, Cancel restoring the snapshot, and saving preferences.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/qt/prefs/general_prefs.h"
#include "gui/qt/shell/main_frame.h"
#include "gui/qt/shell/qt_modal.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "kernel/system/settings/settings.h"
#include "tests/qt/panes_fixture.h"

namespace {

// Checks that edits made in the preferences sheet's widgets reach the live state in g_set, the
// colour panes and the Data Editor manager, and the stored preferences. The tests set that state,
// build a sheet on one page, drive its widgets and then end it with apply, accept or reject. Since
// this state is global, the fixture copies g_set and pane 0's scheme before each test and puts
// them back afterwards. What lies outside that copy has to be undone by the test itself, through
// reject or by hand.
class GeneralPrefsSheet : public PaneTest {
protected:
    void SetUp() override
    {
        // The base fixture runs first, so the copies hold the settings as it leaves them; TearDown
        // goes in reverse and restores them before the base cleans up.
        PaneTest::SetUp();
        saved_ = g_set;
        saved_scheme_ = gprefs_pane(0)->scheme;
    }
    void TearDown() override
    {
        g_set = saved_;
        gprefs_pane(0)->scheme = saved_scheme_;
        PaneTest::TearDown();
    }
    // Reads back a stored preference as text. A missing key gives "(none)", which lets a test tell
    // "never written" from a written value.
    static std::string pref(const char* section, const char* key)
    {
        char buf[600];
        return gui_pref_get(sizeof buf, section, key, "(none)", buf) ? buf : "(none)";
    }
    settings saved_{};
    int saved_scheme_ = 0;
};

TEST_F(GeneralPrefsSheet, OnlyCustomSchemesTakeColourEdits)
{
    qt_general_prefs_sheet sheet(nullptr, GPREFS_PAGE_RESULT_COLORS);
    EXPECT_EQ(sheet.windowTitle(), "General Preferences");
    EXPECT_EQ(sheet.pages()->count(), 5);
    EXPECT_EQ(sheet.pages()->tabText(4), "Internet");
    QComboBox* scheme = sheet.scheme_combo(0);
    ASSERT_EQ(scheme->count(), 10);
    // Schemes are picked by name and then checked by index, so this also pins the order of the
    // list: Studio is 1 and Custom 2 is 8.
    scheme->setCurrentIndex(scheme->findText("Studio"));
    EXPECT_EQ(gprefs_pane(0)->scheme, 1);
    // Entry 3 is left out because it has no colour button, as the null check below confirms;
    // calling isEnabled on it would dereference null.
    for (int e : {0, 1, 2, 4, 5, 6, 7}) EXPECT_FALSE(sheet.colour_button(0, e)->isEnabled()) << e;
    EXPECT_FALSE(sheet.bold_box(0, 1)->isEnabled());
    EXPECT_FALSE(sheet.underline_box(0, 6)->isEnabled());
    EXPECT_EQ(sheet.colour_button(0, 3), nullptr);

    scheme->setCurrentIndex(scheme->findText("Custom 2"));
    EXPECT_EQ(gprefs_pane(0)->scheme, 8);
    for (int e : {0, 1, 2, 4, 5, 6, 7}) EXPECT_TRUE(sheet.colour_button(0, e)->isEnabled()) << e;
    EXPECT_TRUE(sheet.bold_box(0, 7)->isEnabled() && sheet.underline_box(0, 7)->isEnabled());
    sheet.set_entry_colour(0, 4, 10, 20, 30);
    sheet.bold_box(0, 4)->setChecked(true);
    // The edit is already in row 8, the selected custom scheme, before apply is called. The pane's
    // active styles are checked only after apply.
    EXPECT_EQ(gprefs_pane(0)->schemes[8][4].red, 10);
    EXPECT_EQ(gprefs_pane(0)->schemes[8][4].blue, 30);
    EXPECT_TRUE(gprefs_pane(0)->schemes[8][4].bold);
    EXPECT_TRUE(sheet.apply_button()->isEnabled());
    sheet.apply();
    EXPECT_EQ(gprefs_pane(0)->styles[4].bold, true);
    sheet.reject();
}

TEST_F(GeneralPrefsSheet, CancelRestoresTheSnapshotEvenAfterApply)
{
    // Taken before the sheet exists, because these are the values that reject must bring back.
    const int interval = g_set.update_interval;
    const int scheme = gprefs_pane(1)->scheme;
    qt_general_prefs_sheet sheet(nullptr, GPREFS_PAGE_VIEWER_COLORS);
    EXPECT_EQ(sheet.pages()->currentIndex(), 1);
    sheet.scheme_combo(1)->setCurrentIndex(9);
    sheet.line_gap(1)->setValue(7);
    sheet.interval()->setText("30");
    sheet.scroll_kb()->setValue(500);
    sheet.apply();
    EXPECT_EQ(g_set.update_interval, 30);
    // The box counts kilobytes while the setting holds bytes, so 500 becomes 512000.
    EXPECT_EQ(g_set.scrollbufsize, 500 * 1024);
    EXPECT_EQ(gprefs_pane(1)->scheme, 9);
    // Apply has already put the new values into g_set and the pane, so reject must go back to the
    // state from before the sheet was opened, not to the last applied one.
    sheet.reject();
    EXPECT_EQ(g_set.update_interval, interval);
    EXPECT_EQ(g_set.scrollbufsize, saved_.scrollbufsize);
    EXPECT_EQ(gprefs_pane(1)->scheme, scheme);
    EXPECT_NE(gprefs_pane(1)->line_gap, 7);
}

TEST_F(GeneralPrefsSheet, DataEditorPageShowsThePromptsInverted)
{
    CDePrefManager* m = gui_de_pref_manager();
    // The stored flags mean the opposite of the boxes: 1 shows as an unticked prompt and 0 as a
    // ticked one. Giving the two prompts different values catches a page that inverts only one of
    // them or mixes them up.
    m->WriteIntBase(DE_KEY_MOUSE_NAV, 1);
    m->WriteIntBase(DE_KEY_EDIT_MODE, 0);
    m->WriteIntBase(DE_KEY_PASTE_FILTER, 0);
    qt_general_prefs_sheet sheet(nullptr, GPREFS_PAGE_DATA_EDITOR);
    EXPECT_FALSE(sheet.de_prompt_mouse()->isChecked());
    EXPECT_TRUE(sheet.de_prompt_browse()->isChecked());
    sheet.de_prompt_browse()->setChecked(false);
    sheet.de_copy_names()->setChecked(false);
    sheet.set_de_colour(0, 0x0000FF);
    sheet.apply();
    // Unticking the browse prompt stores 1, while the untouched mouse flag keeps its 1 and so
    // survives the round trip through the inverted box.
    EXPECT_EQ(m->GetIntBase(DE_KEY_EDIT_MODE, 0), 1);
    EXPECT_EQ(m->GetIntBase(DE_KEY_MOUSE_NAV, 0), 1);
    EXPECT_EQ(m->copy_names, 0);
    EXPECT_EQ(m->string_colour, 0x0000FFu);
    sheet.reject();
    // The manager is shared and the fixture does not copy it, so its values are set by hand for
    // the tests that follow.
    m->copy_names = 1;
    m->string_colour = DE_STRING_COLOUR;
    m->WriteIntBase(DE_KEY_EDIT_MODE, 0);
    m->WriteIntBase(DE_KEY_MOUSE_NAV, 0);
}

TEST_F(GeneralPrefsSheet, WindowingPageValuesAndTooltips)
{
    // 204800 bytes divided by 1024 gives the 200 expected in the box.
    g_set.scrollbufsize = 204800;
    g_set.locksplitters = 0;
    qt_general_prefs_sheet sheet(nullptr, GPREFS_PAGE_WINDOWING);
    EXPECT_EQ(sheet.scroll_kb()->value(), 200);
    EXPECT_EQ(sheet.scroll_kb()->minimum(), 10);
    EXPECT_EQ(sheet.scroll_kb()->maximum(), 2000);
    EXPECT_EQ(sheet.scroll_kb()->singleStep(), 10);
    EXPECT_EQ(sheet.findChild<QCheckBox*>("locksplitters")->toolTip(),
              "Splitters are the boundaries of docked windows. This setting only applies to the main Orvex window.");
    EXPECT_EQ(sheet.findChild<QCheckBox*>("dock_undockable")->toolTip(),
              "Whether dockable panes have the ability to be undocked from their parent window.\n"
              "This setting only applies to the main Orvex window.");
    EXPECT_TRUE(sheet.scroll_kb()->toolTip().contains("\"help scrollbufsize\""));
    EXPECT_TRUE(sheet.findChild<QCheckBox*>("floatwindows")->toolTip().contains("\"help floatwindows\""));

    // Lock splitters takes effect on the click.
    sheet.findChild<QCheckBox*>("locksplitters")->click();
    EXPECT_EQ(g_set.locksplitters, 1);
    sheet.findChild<QCheckBox*>("NewWindowAsTab")->setChecked(true);
    sheet.findChild<QCheckBox*>("dock_undockable")->setChecked(true);
    sheet.scroll_kb()->setValue(1000);
    sheet.accept();
    EXPECT_EQ(g_set.scrollbufsize, 1000 * 1024);
    EXPECT_EQ(gui_profile_get_int("Viewer", "NewWindowAsTab", 0), 1);
    EXPECT_EQ(pref("set_w", "locksplitters"), "1");
    EXPECT_EQ(pref("set_w", "dock_undockable"), "1");
    // Accept has also stored these options as preferences, which restoring g_set alone would not
    // undo.
    gui_profile_set_int("Viewer", "NewWindowAsTab", 0);
    gprefs_set_window_option("dock_undockable", 0);
    gprefs_set_window_option("locksplitters", 0);
}

TEST_F(GeneralPrefsSheet, InternetPageRules)
{
    snprintf(g_set.httpproxyhost, sizeof g_set.httpproxyhost, "%s", "proxy.example");
    snprintf(g_set.httpproxypw, sizeof g_set.httpproxypw, "%s", "secret");
    // Both start off, so the boxes begin unticked and the changes below come from the links
    // between them.
    g_set.httpproxy = 0;
    g_set.httpproxyauth = 0;
    qt_general_prefs_sheet sheet(nullptr, GPREFS_PAGE_INTERNET);
    EXPECT_EQ(sheet.host()->text(), "proxy.example");
    EXPECT_EQ(sheet.password()->echoMode(), QLineEdit::Password);
    // In password mode displayText gives the mask characters, while text would still return the
    // real password.
    EXPECT_NE(sheet.password()->displayText(), "secret");

    // Authorization needs the proxy, and the proxy's box takes it along.
    sheet.use_auth()->setChecked(true);
    EXPECT_TRUE(sheet.use_proxy()->isChecked());
    sheet.use_proxy()->setChecked(false);
    EXPECT_FALSE(sheet.use_auth()->isChecked());
    // Ticked again so that accept has a proxy to turn on; authorization stays off.
    sheet.use_proxy()->setChecked(true);

    sheet.host()->clear();
    sheet.password()->clear();
    sheet.interval()->setText("200");
    sheet.port()->setText("3128");
    sheet.accept();
    // Clearing the host or the password does not erase it: the earlier values survive accept. The
    // interval of 200 is not taken either and ends as 7, although the cancel test shows that 30 is
    // accepted.
    EXPECT_STREQ(g_set.httpproxyhost, "proxy.example");
    EXPECT_STREQ(g_set.httpproxypw, "secret");
    EXPECT_EQ(g_set.update_interval, 7);
    EXPECT_EQ(g_set.httpproxyport, 3128);
    EXPECT_EQ(g_set.httpproxy, 1);
}

TEST_F(GeneralPrefsSheet, SavingWritesNothingWhileTheMainWindowIsMinimised)
{
    qt_prefs_create();
    EXPECT_NE(g_gui_tools.prefs_general, nullptr);
    {
        // The inner scope destroys the minimised frame, so the second save runs without it.
        qt_main_frame frame;
        frame.showMinimized();
        settle();
        // Stops here if the window did not really minimise, since the "(none)" checks after it
        // would then prove nothing.
        ASSERT_TRUE(frame.isMinimized());
        gui_prefs_save();
        EXPECT_EQ(pref("Overall", "Prefsave"), "(none)");
        EXPECT_EQ(pref("DataEditor", "CopyVLabel"), "(none)");
    }
    gui_prefs_save();
    EXPECT_EQ(pref("Overall", "Prefsave"), "yes");
    EXPECT_EQ(pref("DataEditor", "CopyVLabel"), "1");
}

TEST_F(GeneralPrefsSheet, TheMenuEntryRunsTheSheetModalOverTheFrame)
{
    qt_main_frame frame;
    frame.show();
    qt_prefs_create();
    const uint8_t dockable = g_set.dockable;
    bool was_modal = false;
    int page = -1;
    // Queued before the sheet opens because the modal call does not return until the sheet closes.
    // The timer fires inside the sheet's own event loop, records what it sees and rejects the
    // sheet, which lets the call below return.
    QTimer::singleShot(0, [&] {
        was_modal = qt_modal_active();
        if (auto* sheet = qobject_cast<qt_general_prefs_sheet*>(QApplication::activeModalWidget())) {
            // The page starts at -1, so a timer that found no sheet cannot be mistaken for one
            // that found the first page.
            page = sheet->pages()->currentIndex();
            sheet->reject();
        }
    });
    g_gui_tools.prefs_general();
    EXPECT_TRUE(was_modal);
    EXPECT_EQ(page, GPREFS_PAGE_RESULT_COLORS);
    EXPECT_FALSE(qt_modal_active());
    EXPECT_EQ(g_set.dockable, dockable);
}

}  // namespace
