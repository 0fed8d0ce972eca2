// The file-browse and expression controls on the headless back end: their
// two windows and setposition, the text limits, and the
// file chooser through the back-end table with the formatting and quoting
// of what was chosen and the choices that are refused.
#include <string>
#include <vector>

#include "dialogs/window/dlgw_hooks.h"
#include "dlg_ctl_fixture.h"

namespace {

std::vector<std::string> g_files;  // what the test's chooser answers
dlgw_file_request g_asked;         // what it was asked
int g_calls;

bool chooser(const dlgw_file_request* req, std::vector<std::string>* out)
{
    ++g_calls;
    g_asked = *req;
    *out = g_files;
    return !g_files.empty();
}

const char CHANGED[] = "SCRIPT changed\nBEGIN\n  log.append \"c\"\nEND\n";

class DlgBrowseTest : public DlgCtlTest {
protected:
    void SetUp() override
    {
        DlgCtlTest::SetUp();
        g_files.clear();
        g_calls = 0;
        g_dlg_browse = {};
        g_dlgw_hooks.choose_files = chooser;
    }
    void TearDown() override
    {
        g_dlgw_hooks.choose_files = nullptr;
        DlgCtlTest::TearDown();
    }
    void choose(const std::vector<std::string>& files)
    {
        g_files = files;
        dlgw_click(win("fb"));
    }
};

}  // namespace

TEST_F(DlgBrowseTest, SetpositionSplitsTheWidthBetweenEditAndButton)
{
    open("  FILE fb 10 10 200 ., label(Browse...) buttonwidth(80)\n"
         "  EXP ex 10 40 200 ., label(Create...)\n");
    dlgw_handle button = win("fb"), edit = win("fb", "cwnd2");
    EXPECT_STREQ(dlgw_text(button), "Browse...");
    EXPECT_EQ(dlgw_rect_of(button).h, 20);
    ASSERT_EQ(call("fb", "setposition", ". . 300"), 0);
    EXPECT_EQ(dlgw_rect_of(edit).w, 219);
    EXPECT_EQ(dlgw_rect_of(button).x, 10 + 220);
    EXPECT_EQ(dlgw_rect_of(button).w, 80);
    ASSERT_EQ(call("fb", "setlabel", "\"Find\""), 0);
    EXPECT_STREQ(dlgw_text(button), "Find");
    ASSERT_EQ(call("fb", "disable"), 0);
    EXPECT_FALSE(dlgw_is_enabled(button));
    EXPECT_FALSE(dlgw_is_enabled(edit));
}

TEST_F(DlgBrowseTest, SetvalueKeeps499ForFilesAnd2064ForExpressions)
{
    open("  FILE fb 10 10 200 .\n"
         "  EXP ex 10 40 200 .\n");
    std::string long_text(3000, 'p');
    ASSERT_EQ(call("fb", "setvalue", ("\"" + long_text + "\"").c_str()), 0);
    EXPECT_EQ(value("fb").size(), 499u);
    ASSERT_EQ(call("ex", "setvalue", ("\"" + long_text + "\"").c_str()), 0);
    EXPECT_EQ(value("ex").size(), 2064u);
    ASSERT_EQ(call("ex", "setvalue", "\"x+y\""), 0);
    ASSERT_EQ(call("ex", "append", "\"*2\""), 0);
    EXPECT_EQ(value("ex"), "x+y*2");
}

TEST_F(DlgBrowseTest, ChosenFilesBecomeQuotedPaths)
{
    struct Case {
        std::vector<std::string> files;
        const char* value;
    } const cases[] = {
        {{"/d/a.txt", "/d/b.txt", "/d/c.txt"}, "\"/d/a.txt\" \"/d/b.txt\" \"/d/c.txt\""},
        {{"/d/a.txt"}, "\"/d/a.txt\""},
        {{"/d/say \"hi\".txt"}, "`\"/d/say \"hi\".txt\"'"},
        {{"/d/$HOME`x`.txt", "/d/b.txt"}, "`\"/d/\\$HOME\\`x\\`.txt\"' \"/d/b.txt\""},
    };
    open("  FILE fb 10 10 200 ., multiselect onchange(script changed)\n", CHANGED);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        std::string before = log();
        choose(k.files);
        EXPECT_EQ(value("fb"), k.value);
        EXPECT_STREQ(dlgw_text(win("fb", "cwnd2")), k.value);
        EXPECT_EQ(log(), before + "c");  // onchange once
    }
    EXPECT_EQ(g_asked.multiselect, 1);
    EXPECT_EQ(g_asked.max_files, 100);
    // The next chooser opens where the last choice was made.
    EXPECT_STREQ(g_asked.start_dir, "/d");
}

TEST_F(DlgBrowseTest, AtMostAHundredFilesFromOneChoice)
{
    open("  FILE fb 10 10 200 ., multiselect\n");
    std::vector<std::string> many;
    for (int i = 0; i < 120; ++i) many.push_back("/" + std::to_string(i % 10));
    // 100 quoted names of 2 characters and their blanks fill the 499
    // characters; all 120 would not fit and the choice would be refused.
    choose(many);
    EXPECT_EQ(value("fb").size(), 100u * 5 - 1);
    EXPECT_EQ(value("fb").substr(0, 10), "\"/0\" \"/1\" ");
}

TEST_F(DlgBrowseTest, ChoicesThatCannotBeTakenLeaveTheValue)
{
    open("  FILE one 10 10 200 ., onchange(script changed)\n"
         "  FILE fb 10 40 200 ., multiselect\n",
         CHANGED);
    ASSERT_EQ(call("fb", "setvalue", "\"kept\""), 0);
    // A name holding the closing compound quote cannot be quoted.
    choose({"/d/bad\"'name.txt"});
    EXPECT_EQ(value("fb"), "kept");
    // Nor one with a backslash before $ (or `" in it): the whole choice is
    // refused, not taken without that name.
    choose({"/d/a\\$b.txt", "/d/c.txt"});
    EXPECT_EQ(value("fb"), "kept");
    // A path longer than the field is refused rather than cut.
    choose({"/" + std::string(600, 'a')});
    EXPECT_EQ(value("fb"), "kept");
    // Cancelled: nothing changes.
    choose({});
    EXPECT_EQ(value("fb"), "kept");
    // Without multiselect the path is taken as it was chosen; the defaults
    // of the chooser fill what the statement left out.
    g_files = {"/d/a.txt"};
    dlgw_click(dlg_blob_handle("cwnd", ctl("one")));
    EXPECT_EQ(value("one"), "/d/a.txt");
    EXPECT_STREQ(g_asked.defext, ".txt");
    EXPECT_EQ(std::string(g_asked.filter).rfind("All Files (*.*)|*.*|", 0), 0u);
    EXPECT_EQ(g_asked.save, 0);
}

TEST_F(DlgBrowseTest, HeadlessWithoutAChooserTheClickIsCancelled)
{
    g_dlgw_hooks.choose_files = nullptr;
    open("  FILE fb 10 10 200 .\n");
    ASSERT_EQ(call("fb", "setvalue", "\"kept\""), 0);
    dlgw_click(win("fb"));
    EXPECT_EQ(value("fb"), "kept");
}
