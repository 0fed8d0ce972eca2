// Menu-definition files: what reaches the menus, which blocks are used, the
// include depth and the reports of bad lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gui/models/menus/mnu_file.h"
#include "gui/models/menus/user_menu.h"
#include "kernel/lang/macro.h"

namespace {

// Loads menu-definition files from a temporary folder and records what they would add to the
// menus. Menus are plain numbers cast to pointers; the fakes hung on g_umenu_view append each
// caption to g_lines under the number of its menu, and mk_report keeps the messages. The loader
// finds orvex12.mnu through the S_ADO macro, so a test writes its files first, then calls
// mnu_load, then reads g_lines and g_reports.
std::map<long, std::vector<std::string>> g_lines;  // what each fake menu shows
std::vector<std::string> g_reports;
// Starts at 1 because 0 would make a null menu pointer. It is not reset between tests, so a test
// must read a submenu's number from the recorded line and not assume it.
int g_next_menu = 1;

long mnum(void* m)
{
    return (long)(intptr_t)m;
}
void* mk_create(int)
{
    return (void*)(intptr_t)g_next_menu++;
}
// The number of the new menu goes last on the line, so that a test can look up that menu's own
// lines: "Nested" as menu 7 gives "sub Nested 7".
void mk_submenu(void* parent, void* menu, const char* caption)
{
    g_lines[mnum(parent)].push_back(std::string("sub ") + caption + " " +
                                    std::to_string(mnum(menu)));
}
void mk_item(void* parent, int, const char* caption)
{
    g_lines[mnum(parent)].push_back(caption);
}
void mk_sep(void* parent)
{
    g_lines[mnum(parent)].push_back("--");
}
void mk_report(const char* text)
{
    g_reports.push_back(text);
}

// Numbers for the registered menus, far above those mk_create counts up from 1, so that the two do
// not meet in g_lines.
enum { BAR = 500, DATA = 501, USER = 502 };

class MnuFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/mnuXXXXXX";
        // mkdtemp replaces the six X characters in place, which is why the folder name is copied
        // only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(macro_set("S_ADO", dir_.c_str()), 0);
        g_umenu_view = umenu_view{};
        g_umenu_view.create_menu = mk_create;
        g_umenu_view.append_submenu = mk_submenu;
        g_umenu_view.append_item = mk_item;
        g_umenu_view.append_separator = mk_sep;
        reset_menus();
    }
    // The menu bar's named menus as the builder registers them, nothing in them.
    void reset_menus()
    {
        // The reset comes before the registrations, which it would otherwise undo, and the records
        // are cleared last so that a test starts from empty lists.
        umenu_reset();
        umenu_register_bar((void*)(intptr_t)BAR);
        umenu_register_popup((void*)(intptr_t)DATA, "qvData", (void*)(intptr_t)BAR, "&Data");
        umenu_register_popup((void*)(intptr_t)USER, "qvUser", (void*)(intptr_t)BAR, "&User");
        g_lines.clear();
        g_reports.clear();
    }
    void TearDown() override
    {
        macro_drop("S_ADO");
        g_umenu_view = umenu_view{};
        umenu_reset();
        // The files go first because rmdir removes only an empty folder. A name written twice is
        // listed twice; its second unlink fails without effect.
        for (const std::string& f : files_) unlink(f.c_str());
        rmdir(dir_.c_str());
    }
    void write(const std::string& name, const std::string& text)
    {
        std::string path = dir_ + "/" + name;
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // mnu_load reads it. Writing the same name again replaces the old text.
        std::ofstream(path) << text;
        files_.push_back(path);
    }
    std::string dir_;
    std::vector<std::string> files_;
};

TEST_F(MnuFile, ItemsSubmenusAndSeparatorsReachTheirMenus)
{
    write("orvex12.mnu",
          "* the Data menu\n"
          "\"Main\" qvData {\n"
          "\t\"&Regression\" \"DB regress\"\n"
          "  --\n"
          "  \"Nested\" nest {\n"
          "    \"Inner item\" \"DB inner\"\n"
          "  }\n"
          "}\n"
          "\"Elsewhere\" bogus {\n"
          "  \"Lost\" \"DB lost\"\n"
          "}\n"
          "\"Open\" qvUser {\n"
          "  \"Left open\" \"DB open\"\n");
    // The result is 1 because a line was reported, yet the good parts of the file were added all
    // the same.
    EXPECT_EQ(mnu_load(mk_report), 1);
    ASSERT_EQ(g_lines[DATA].size(), 3u);
    EXPECT_EQ(g_lines[DATA][0], "&Regression");
    EXPECT_EQ(g_lines[DATA][1], "--");
    // Takes the part from the last space on, which holds the submenu's number; stol skips the
    // space itself.
    long nest = std::stol(g_lines[DATA][2].substr(g_lines[DATA][2].rfind(' ')));
    EXPECT_EQ(g_lines[nest], std::vector<std::string>{"Inner item"});
    // An unknown top-level tag is reported and its block adds nothing; a file
    // ending inside an open block is no error.
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_NE(g_reports[0].find("line 9\naddmenu failed"), std::string::npos);
    EXPECT_EQ(g_lines[USER], std::vector<std::string>{"Left open"});
    const umenu_record* item = nullptr;
    // The record holds the name without the ampersand, while the menu was given "&Regression".
    for (int i = 0; i < umenu_count(); i++)
        if (umenu_record_at(i)->name == "Regression") item = umenu_record_at(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->action, "DB regress");
}

TEST_F(MnuFile, OnlyTheUnixBlocksAreUsedButAllAreChecked)
{
    write("orvex12.mnu",
          "\"Main\" qvData {\n"
          "#if UNIX {\n"
          "  \"Here\" \"DB here\"\n"
          "}\n"
          "#if WINDOWS {\n"
          "  \"Not here\" \"DB no\"\n"
          "}\n"
          "#if MACINTOSH {\n"
          "  \"Broken\" \"DB a\" extra\n"
          "}\n"
          "}\n");
    EXPECT_EQ(mnu_load(mk_report), 1);
    EXPECT_EQ(g_lines[DATA], std::vector<std::string>{"Here"});
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_NE(g_reports[0].find("line 9\nsyntax error"), std::string::npos);
}

TEST_F(MnuFile, NineNestedIncludesLoadAndTheTenthIsRefused)
{
    // Each include holds one item and then includes the next, except the last, so the number of
    // lines in the Data menu tells how deep the loader got. "After" stands outside the block and
    // is not counted there.
    auto chain = [&](int depth) {
        write("orvex12.mnu", "\"Main\" qvData {\n#include inc1\n}\n\"After\" \"DB after\"\n");
        for (int i = 1; i <= depth; i++)
            write("inc" + std::to_string(i) + ".mnu",
                  "\"Item " + std::to_string(i) + "\" \"DB i\"\n" +
                      (i < depth ? "#include inc" + std::to_string(i + 1) + "\n" : ""));
    };
    chain(9);
    EXPECT_EQ(mnu_load(mk_report), 0);
    EXPECT_EQ(g_lines[DATA].size(), 9u);
    EXPECT_TRUE(g_reports.empty());

    reset_menus();
    // Writes over the first chain, so inc9 now has an #include on its second line. That one would
    // be the tenth level and is refused, after nine items have been added.
    chain(10);
    EXPECT_EQ(mnu_load(mk_report), 1);
    EXPECT_EQ(g_lines[DATA].size(), 9u) << "the ninth include is read up to its #include";
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], "inc9.mnu\nline 2\ntoo may #includes");
}

TEST_F(MnuFile, MissingFilesLongTextsAndBraces)
{
    // No definition file on the ado-path (a fresh install): nothing is added
    // and nothing said, whichever build of the bar reads it.
    EXPECT_EQ(mnu_load(mk_report), 0);
    EXPECT_TRUE(g_reports.empty());
    EXPECT_TRUE(g_lines[DATA].empty());

    g_reports.clear();
    write("orvex12.mnu",
          "\"Main\" qvData {\n"
          "#include [optional]\n"
          "#include absent\n"
          "\"" + std::string(85, 'd') + "\" \"DB long\"\n"
          "}\n"
          "}\n"
          "\"Never\" \"DB never\"\n");
    EXPECT_EQ(mnu_load(mk_report), 1);
    // The missing bracketed include is skipped silently, the plain one shown
    // whatever came before; of the line reports only the first is shown.
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[0], "file\nabsent.mnu\nnot found");
    EXPECT_EQ(g_reports[1], "orvex12.mnu\nline 4\ndescription too long");
    ASSERT_EQ(g_lines[DATA].size(), 1u);
    // The text of 85 characters is cut to 79 and the item is still added, although its line was
    // reported.
    EXPECT_EQ(g_lines[DATA][0], std::string(79, 'd'));
}

}  // namespace
