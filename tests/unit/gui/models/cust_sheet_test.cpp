// The command bars' customise sheet without a toolkit: the categories it
// offers for a frame's menus, the kept bar layouts and options read back,
// and what a kept layout may no longer name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/menus/cust_sheet.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"
#include "tests/unit/support/private_prefs.h"

// Field by field, for the expectations below.
bool operator==(const cust_item& a, const cust_item& b)
{
    return a.kind == b.kind && a.id == b.id && a.caption == b.caption && a.items == b.items;
}

bool operator==(const cust_options& a, const cust_options& b)
{
    return a.screen_tips == b.screen_tips && a.tip_shortcuts == b.tip_shortcuts && a.large_icons == b.large_icons;
}

namespace {

// A frame's menus: File with a submenu, Edit repeating one of File's
// commands, and an empty Window menu.
std::vector<cust_menu_item> sample_menus()
{
    return {
        {0, "&File", {{160, "&Open...\tCtrl+O", {}},
                      {0, "&Log", {{92, "&Begin...", {}}, {93, "&Close", {}}}},
                      {142, "E&xit", {}}}},
        {0, "&Edit", {{147, "&Copy\tCtrl+C", {}}, {160, "&Open again", {}}, {148, "&Paste", {}}}},
        {0, "&Window", {}},
    };
}

std::vector<std::string> captions(const cust_category& c)
{
    std::vector<std::string> out;
    for (const cust_item& it : c.items) out.push_back(it.caption);
    return out;
}

TEST(CustSheet, CategoriesOfAMenuTree)
{
    const std::vector<cust_item> extra{
        {CUST_COMMAND, 89, "Break", {}}, {CUST_COMMAND, 147, "Copy twice", {}}, {CUST_COMMAND, 7, "about", {}}};
    const std::vector<cust_category> cats = cust_categories(sample_menus(), extra);
    std::vector<std::string> names;
    for (const cust_category& c : cats) names.push_back(c.name);
    // The empty Window menu offers no category of commands, but is a
    // built-in menu.
    EXPECT_EQ(names, (std::vector<std::string>{"File", "Edit", "All Commands", "Built-in Menus", "New Menu"}));
    EXPECT_EQ(captions(cats[0]), (std::vector<std::string>{"Open...", "Begin...", "Close", "Exit"}));
    EXPECT_EQ(captions(cats[1]), (std::vector<std::string>{"Copy", "Open again", "Paste"}));
    // All Commands: each id once (the first caption met), sorted by caption
    // whatever the case.
    EXPECT_EQ(captions(cats[2]),
              (std::vector<std::string>{"about", "Begin...", "Break", "Close", "Copy", "Exit", "Open...", "Paste"}));
    for (const cust_item& it : cats[2].items) EXPECT_EQ(it.kind, CUST_COMMAND);
    EXPECT_EQ(captions(cats[3]), (std::vector<std::string>{"File", "Edit", "Window"}));
    for (const cust_item& it : cats[3].items) EXPECT_EQ(it.kind, CUST_MENU);
    ASSERT_EQ(cats[4].items.size(), 1u);
    EXPECT_EQ(cats[4].items[0].kind, CUST_NEW_MENU);
    EXPECT_TRUE(cats[4].items[0].items.empty());
    // Without the built-in menus (the main window's sheet) the rest stays.
    const std::vector<cust_category> plain = cust_categories(sample_menus(), extra, false);
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(plain[2].name, "All Commands");
    EXPECT_EQ(plain[3].name, "New Menu");
}

TEST(CustSheet, CaptionsTipsAndKeys)
{
    EXPECT_EQ(cust_plain_caption("&Open...\tCtrl+O"), "Open...");
    EXPECT_EQ(cust_plain_caption("Save && Close"), "Save & Close");
    EXPECT_EQ(cust_caption_keys("&Open...\tCtrl+O"), "Ctrl+O");
    EXPECT_EQ(cust_caption_keys("E&xit"), "");
    struct row {
        bool tips, keys;
        const char* key_text;
        const char* want;
    };
    const row rows[] = {{true, true, "Ctrl+O", "Open (Ctrl+O)"},
                        {true, false, "Ctrl+O", "Open"},
                        {true, true, "", "Open"},
                        {false, true, "Ctrl+O", ""}};
    for (const row& r : rows) {
        cust_options o;
        o.screen_tips = r.tips;
        o.tip_shortcuts = r.keys;
        EXPECT_EQ(cust_screen_tip(o, "Open", r.key_text), r.want) << r.tips << r.keys << r.key_text;
    }
}

TEST(CustSheet, BarTextRoundTripAndUnknownNamesDropped)
{
    const cust_known known = cust_known_of(sample_menus(), {{CUST_COMMAND, 89, "Break", {}}});
    const std::vector<cust_item> items{
        {CUST_COMMAND, 160, "", {}},
        {CUST_SEPARATOR, 0, "", {}},
        {CUST_MENU, 0, "File", {}},
        {CUST_NEW_MENU, 0, "My, odd: 100%", {92, 89}},
        {CUST_NEW_MENU, 0, "Empty", {}},
        {CUST_COMMAND, 89, "", {}},
    };
    const std::string text = cust_bar_text(items);
    EXPECT_EQ(text, "160,0,m:File,n:My%2C%20odd%3A%20100%25:92 89,n:Empty:,89");
    std::vector<cust_item> back;
    ASSERT_TRUE(cust_bar_parse(text, known, &back));
    EXPECT_EQ(back, items);
    // The main window's older form: ids and separators alone.
    ASSERT_TRUE(cust_bar_parse("160,46,0,142", known, &back));
    ASSERT_EQ(back.size(), 3u);  // 46 is no command of these menus
    EXPECT_EQ(back[0].id, 160);
    EXPECT_EQ(back[1].kind, CUST_SEPARATOR);
    EXPECT_EQ(back[2].id, 142);
    // Commands and menus the frame no longer has are dropped, a new menu
    // keeping the commands it still knows.
    ASSERT_TRUE(cust_bar_parse("777,m:Graphics,n:Mine:777 93,147", known, &back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].kind, CUST_NEW_MENU);
    EXPECT_EQ(back[0].items, std::vector<int>{93});
    EXPECT_EQ(back[1].id, 147);
    // Anything else is no layout, and the caller's list is left alone.
    for (const char* bad : {"160,x", "1,,2", "-1", "70000", "1 2", "m:", "n:Mine", "n::1", "n:A:1 x", "m:%4", "m:%zz"})
        EXPECT_FALSE(cust_bar_parse(bad, known, &back)) << bad;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(cust_bar_parse("", known, &back));
    EXPECT_TRUE(back.empty());
}

class CustSheetPrefs : public PrivatePrefsTest {};

// Two frames keep their bars and options apart; the built-in bar shown is
// not kept at all, a hidden one only as hidden; the first bar of a frame
// with an older key reads and writes that key.
TEST_F(CustSheetPrefs, KeptLayoutsReadBackPerFrame)
{
    const cust_known known = cust_known_of(sample_menus(), {});
    const cust_place viewer{"Viewer", ""};
    const cust_place editor{"DoEditor", ""};
    const std::vector<cust_item> builtin{{CUST_COMMAND, 160, "", {}}, {CUST_SEPARATOR, 0, "", {}}};
    const cust_bar mine{"Standard", true, {{CUST_COMMAND, 147, "", {}}, {CUST_MENU, 0, "Edit", {}}}};
    ASSERT_EQ(cust_bar_save(viewer, mine, builtin, true), 0);
    ASSERT_EQ(cust_bar_save(editor, {"Standard", false, builtin}, builtin, true), 0);
    cust_options o;
    o.large_icons = true;
    o.tip_shortcuts = false;
    ASSERT_EQ(cust_options_save(viewer, o), 0);

    pref_reload();
    cust_bar got{"Standard", true, builtin};
    ASSERT_TRUE(cust_bar_load(viewer, known, &got, true));
    EXPECT_EQ(got.items, mine.items);
    EXPECT_TRUE(got.shown);
    cust_bar hidden{"Standard", true, builtin};
    ASSERT_TRUE(cust_bar_load(editor, known, &hidden, true));
    EXPECT_FALSE(hidden.shown);
    EXPECT_EQ(hidden.items, builtin);
    char buf[64];
    EXPECT_STREQ(gui_pref_get(sizeof buf, "DoEditor", "CommandBar Standard", "none", buf), "none");
    cust_bar other{"Tools", true, builtin};
    EXPECT_FALSE(cust_bar_load(viewer, known, &other, false));
    EXPECT_EQ(cust_options_load(viewer), o);
    EXPECT_EQ(cust_options_load(editor), cust_options{});

    // Back to the built-in bar, shown: nothing is kept any more.
    ASSERT_EQ(cust_bar_save(viewer, {"Standard", true, builtin}, builtin, true), 0);
    cust_bar again{"Standard", true, {}};
    EXPECT_FALSE(cust_bar_load(viewer, known, &again, true));

    const cust_place main_window{"OrvexWindow", "ToolbarButtons"};
    ASSERT_EQ(gui_pref_set("160,0,142", "OrvexWindow", "ToolbarButtons"), 0);
    cust_bar first{"Orvex Toolbar", true, builtin};
    ASSERT_TRUE(cust_bar_load(main_window, known, &first, true));
    EXPECT_EQ(cust_bar_text(first.items), "160,0,142");
}

// A kept text that is no layout, or options of another form, leave the
// built-in bar and the default options.
TEST_F(CustSheetPrefs, DamagedKeptTextsAreIgnored)
{
    const cust_known known = cust_known_of(sample_menus(), {});
    const cust_place p{"SEM_Builder", ""};
    ASSERT_EQ(gui_pref_set("160,,x", "SEM_Builder", "CommandBar Standard"), 0);
    ASSERT_EQ(gui_pref_set("1,0", "SEM_Builder", "CommandBarOptions"), 0);
    const std::vector<cust_item> builtin{{CUST_COMMAND, 142, "", {}}};
    cust_bar bar{"Standard", true, builtin};
    EXPECT_FALSE(cust_bar_load(p, known, &bar, true));
    EXPECT_EQ(bar.items, builtin);
    EXPECT_EQ(cust_options_load(p), cust_options{});
}

}  // namespace
