// The user-menu table: where `window menu` puts submenus and items, the
// identifiers and names of records, the limit, delete, track and CHECK.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/unit/support/capture.h"
#include "gui/models/menus/user_menu.h"
#include "kernel/lang/macro.h"

namespace {

// A fake menu system: menus are numbers, each with the lines appended to it.
struct fake_menus {
    // Starts at 1 so that the first menu made is not a null pointer; the bar builder's fixed
    // handles begin at 1000, far above the few menus a test creates.
    int next = 1;
    std::map<long, std::vector<std::string>> lines;
    std::vector<long> destroyed;
    std::map<int, int> checked;
    long tracked = 0;
    int rebuilds = 0;
};
fake_menus g_fake;

long num(void* m)
{
    return (long)(intptr_t)m;
}
void* fake_create(int)
{
    return (void*)(intptr_t)g_fake.next++;
}
void fake_destroy(void* m)
{
    g_fake.destroyed.push_back(num(m));
}
void fake_submenu(void* parent, void* menu, const char* caption)
{
    g_fake.lines[num(parent)].push_back("sub " + std::to_string(num(menu)) + " " + caption);
}
void fake_item(void* parent, int id, const char* caption)
{
    g_fake.lines[num(parent)].push_back("item " + std::to_string(id) + " " + caption);
}
void fake_separator(void* parent)
{
    g_fake.lines[num(parent)].push_back("sep");
}
void fake_checked(int id, int on)
{
    g_fake.checked[id] = on;
}
void fake_track(void* m, int, int, int)
{
    g_fake.tracked = num(m);
}
void fake_build_bar();
// Counts the call, then runs the same builder as SetUp, so the table is registered afresh.
void fake_rebuild()
{
    g_fake.rebuilds++;
    fake_build_bar();
}

enum { BAR = 1000, USER = 1001, DATA = 1002 };

// What the menu bar's builder registers: the bar, the User menu and Data.
void fake_build_bar()
{
    umenu_reset();
    umenu_register_bar((void*)(intptr_t)BAR);
    umenu_register_popup((void*)(intptr_t)USER, "qvUser", (void*)(intptr_t)BAR, "&User");
    umenu_register_popup((void*)(intptr_t)DATA, "qvData", (void*)(intptr_t)BAR, "&Data");
    // Comes after the three registrations, so the mark falls behind the fixed records and ahead of
    // whatever a test appends.
    umenu_set_mark();
}

class UserMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fake = fake_menus{};
        g_umenu_view = umenu_view{fake_create,  fake_destroy, fake_submenu, fake_item,
                                  fake_separator, fake_checked, fake_track, fake_rebuild,
                                  nullptr,       nullptr,       nullptr};
        // Called directly and not through fake_rebuild, so the rebuild count stays 0 and a test
        // can expect exactly 1 after one `clear`.
        fake_build_bar();
        // Leaves only the lines that a test's own commands add.
        g_fake.lines.clear();
    }
    void TearDown() override
    {
        // The callbacks go first, so the reset below runs with none of the fakes installed.
        g_umenu_view = umenu_view{};
        umenu_reset();
    }
    int menu(const std::string& args) { return umenu_window_cmd(args.c_str()); }
    // Indexing the map adds an empty entry for a menu that got no lines, so an untouched menu
    // reads as empty.
    const std::vector<std::string>& in(long m) { return g_fake.lines[m]; }
};

TEST_F(UserMenu, ItemsOfSysmenuAndOfBuiltinMenusGoToTheUserMenu)
{
    // Identifiers are 20000 plus the record's index. Taking the count first gives the next index,
    // whatever number of fixed records the builder made.
    int first = umenu_count();
    EXPECT_EQ(menu("append item sysmenu \"&Zap\" \"display 40+2\""), 0);
    EXPECT_EQ(menu("append item qvData \"Other\" \"display 1\""), 0);
    EXPECT_EQ(menu("append separator qvData"), 0);
    std::vector<std::string> want = {"item " + std::to_string(20000 + first) + " &Zap",
                                     "item " + std::to_string(20001 + first) + " Other", "sep"};
    EXPECT_EQ(in(USER), want);
    EXPECT_TRUE(in(DATA).empty());
    const umenu_record* zap = umenu_record_for_id(20000 + first);
    ASSERT_NE(zap, nullptr);
    EXPECT_EQ(zap->name, "Zap");
    EXPECT_EQ(zap->action, "display 40+2");
}

TEST_F(UserMenu, SubmenusAreFoundByTheirNameAndSharedBetweenParents)
{
    EXPECT_EQ(menu("append submenu sysmenu \"&Tools\""), 0);
    ASSERT_EQ(in(USER).size(), 1u);
    // The handle is cut out of the recorded line: for "sub 7 &Tools", substr(4) gives "7 &Tools"
    // and stol stops at the blank with 7.
    long tools = std::stol(in(USER)[0].substr(4));
    EXPECT_EQ(in(USER)[0], "sub " + std::to_string(tools) + " &Tools");
    EXPECT_EQ(menu("append item Tools \"Run\" \"display 1\""), 0);
    EXPECT_EQ(in(tools).size(), 1u);
    // The same name under a second parent shows the same menu there.
    EXPECT_EQ(menu("append submenu Tools \"Inner\""), 0);
    EXPECT_EQ(menu("append submenu sysmenu \"Inner\""), 0);
    long inner = std::stol(in(tools)[1].substr(4));
    EXPECT_EQ(in(USER)[1], "sub " + std::to_string(inner) + " Inner");
    // A built-in name is never taken by a new submenu.
    int count = umenu_count();
    // The builder above does not register qvFile, so the name is refused without a record for it
    // in the table; the command still returns 0.
    EXPECT_EQ(menu("append submenu sysmenu qvFile"), 0);
    EXPECT_EQ(umenu_count(), count);
}

TEST_F(UserMenu, FixedActionsTakeTheMainMenusIdentifiers)
{
    struct row {
        const char* action;
        int id;
    };
    const row rows[] = {{"XEQ use", 160},   {"XEQ save", 46},   {"XEQ saveas", 162},
                        {"XEQ savegr", 47}, {"prgphdlg", 149},  {"XEQ printgr", 149},
                        {"XEQ printlog", 150}, {"XEQ exit", 142}, {"XEQ conhelp", 59},
                        {"XEQ used", 20007}};
    // The second argument is a record index, used only when no fixed action matches. "XEQ used"
    // merely begins like "XEQ use", so it falls through to 20000 + 7.
    for (const row& r : rows) EXPECT_EQ(umenu_action_id(r.action, 7), r.id) << r.action;
    EXPECT_EQ(menu("append item sysmenu \"Open...\" \"XEQ use\""), 0);
    EXPECT_EQ(in(USER).back(), "item 160 Open...");
}

TEST_F(UserMenu, NamesLoseQuotesAndSingleAmpersands)
{
    // The quote and the single ampersand vanish, while the doubled one becomes a literal
    // ampersand. Names are also cut to 79 characters.
    EXPECT_EQ(umenu_clean_name("\"&Save && go"), "Save & go");
    EXPECT_EQ(umenu_clean_name(std::string(100, 'n').c_str()).size(), 79u);
}

TEST_F(UserMenu, TheTableHoldsAtMost1250Records)
{
    capture_output out;
    while (umenu_count() < UMENU_LIMIT) ASSERT_EQ(menu("append item sysmenu x y"), 0);
    EXPECT_EQ(menu("append item sysmenu x y"), 1000);
    EXPECT_EQ(out.text(), "too many menus (limit of 1250)\n");
    // The refused append must leave the count as it was.
    EXPECT_EQ(umenu_count(), UMENU_LIMIT);
    EXPECT_EQ(menu("clear"), 0);
    EXPECT_EQ(g_fake.rebuilds, 1);
    // The records the program keeps are all that stays: there is room again.
    EXPECT_LT(umenu_count(), UMENU_LIMIT);
    EXPECT_EQ(menu("append item sysmenu x y"), 0);
}

TEST_F(UserMenu, TrackNeedsAPopupAndDeleteForgetsEverythingAfter)
{
    capture_output out;
    EXPECT_EQ(menu("popout Free"), 0);
    EXPECT_EQ(menu("track Free 10 10 center"), 198);
    EXPECT_EQ(out.text(), "Free is not a popup menu.\n");
    EXPECT_EQ(menu("popup Pop"), 0);
    EXPECT_EQ(menu("track Pop 10 x center"), 111);
    EXPECT_EQ(menu("track Pop 10 20 sideways"), 101);
    // The three refused commands must fail before the track callback runs, so the field still
    // holds its initial 0.
    EXPECT_EQ(g_fake.tracked, 0);
    EXPECT_EQ(menu("track Pop 10 20 left"), 0);
    EXPECT_NE(g_fake.tracked, 0);
    EXPECT_EQ(menu("set Pop"), 198);

    // Taken after Free and Pop exist, so the later comparison covers just First, its item and
    // Second.
    int before = umenu_count();
    EXPECT_EQ(menu("append submenu sysmenu First"), 0);
    EXPECT_EQ(menu("append item First a b"), 0);
    EXPECT_EQ(menu("append submenu First Second"), 0);
    EXPECT_EQ(menu("delete First"), 0);
    EXPECT_EQ(umenu_count(), before);
    // Deleting First destroys its own menu and that of Second, which was made after it; the item
    // has no menu.
    EXPECT_EQ(g_fake.destroyed.size(), 2u);
    out.text();
    EXPECT_EQ(menu("append item Second a b"), 111);
}

TEST_F(UserMenu, UnknownWordsAndParents)
{
    capture_output out;
    EXPECT_EQ(menu(""), 198);
    EXPECT_EQ(menu("frobnicate"), 101);
    EXPECT_EQ(menu("append item nope x y"), 111);
    EXPECT_EQ(menu("append item sysmenu x"), 198);
    EXPECT_EQ(menu("refresh now"), 101);
    // Three codes are told apart: 198 for missing words, 101 for a word that does not belong, 111
    // for a parent that is not found.
    EXPECT_EQ(out.text(), "invalid syntax\nfrobnicate not allowed\nnope not found\n"
                          "invalid syntax\nnow not allowed\n");
}

TEST_F(UserMenu, CheckItemsToggleTheirMacro)
{
    macro_set("chk", "");
    EXPECT_EQ(menu("append item sysmenu \"Opt\" \"CHECK chk\""), 0);
    // The item just appended is the last record, so its index is the count minus 1.
    int id = 20000 + umenu_count() - 1;
    // Appending alone turns the empty macro into "1" and sets the check mark.
    EXPECT_STREQ(macro_find("chk"), "1");
    EXPECT_EQ(g_fake.checked[id], 1);
    // Takes the record index, while the fake's check marks are keyed by the full identifier.
    umenu_check("CHECK chk", id - 20000);
    EXPECT_STREQ(macro_find("chk"), "0");
    EXPECT_EQ(g_fake.checked[id], 0);
    // SetUp and TearDown do not touch macros, so the test removes its own.
    macro_drop("chk");
}

}  // namespace
