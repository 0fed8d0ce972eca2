// The window command family's reading of its arguments: what reaches the
// front end's table, the stopbox answers, and the refusals of batch mode.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/support/run_handler.h"
#include "tests/unit/support/capture.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/commands.h"

namespace {

// Runs the window command with a table of fake front end functions and checks what reaches them.
// Each fake copies what it is given into globals, which the tests compare after the command has
// returned, together with its return code and printed output. The fixture installs a new table,
// clears g_seen and turns batch mode off for each test. The dialog and menu globals are not reset
// there, so a test that depends on them sets or clears them itself.
struct seen_request {
    int calls = 0;
    gui_window_request req{};
    std::string name, name2, text;
    // Needed because text is stored as "" for a null pointer as well; the title reset is
    // recognised by the null.
    bool text_null = false;
};
seen_request g_seen;
// The button the fake dialog reports as pressed. It keeps its value from one test to the next.
int g_answer = GUI_ID_YES;
gui_task g_task{};
std::string g_task_text;
std::string g_menu_args;

// The strings are copied because the request's pointers need not stay valid after the call; tests
// read the copies, not the pointers inside req.
int fake_manage(const gui_window_request* r)
{
    g_seen.calls++;
    g_seen.req = *r;
    g_seen.name = r->name ? r->name : "";
    g_seen.name2 = r->name2 ? r->name2 : "";
    g_seen.text_null = r->text == nullptr;
    g_seen.text = r->text ? r->text : "";
    return 0;
}
int fake_task(gui_task* t)
{
    g_task = *t;
    g_task_text = t->content ? t->content : "";
    return g_answer;
}
int fake_menu(const char* args)
{
    g_menu_args = args;
    return 0;
}

class WindowCmd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table starts empty, so front end functions not assigned below are absent.
        fe_ = gui_frontend{};
        fe_.window_manage = fake_manage;
        fe_.task_dialog = fake_task;
        fe_.window_menu = fake_menu;
        gui_frontend_install(&fe_);
        g_seen = seen_request{};
        g_batch_saved_ = gui_batch_mode;
        gui_batch_mode = 0;
    }
    void TearDown() override
    {
        // The table is taken out while fe_ still exists, since the installation was given its
        // address.
        gui_frontend_install(nullptr);
        gui_batch_mode = g_batch_saved_;
    }
    int window(const std::string& args) { return run_handler(sys_cmd_window, 0, args.c_str()); }

    gui_frontend fe_{};
    int g_batch_saved_ = 0;
};

TEST_F(WindowCmd, ManageFormsReachTheFrontEndAsRequests)
{
    struct row {
        const char* args;
        int action, kind, layout, x, y, w, h;
        const char* name;
    };
    // A value of -1 means that a coordinate or size was not given: "position help 10 20" sets x
    // and y and leaves w and h at -1, while "size graph 500 400" does the reverse. Kind 0 goes
    // with actions that name no window. Some words share a result: help and viewer are one kind,
    // default and widescreen are both layout 299.
    const row rows[] = {
        {"manage close graph _all", GUI_WM_CLOSE, GUI_WK_GRAPH, 0, -1, -1, -1, -1, "_all"},
        {"manage close help Mydoc", GUI_WM_CLOSE, GUI_WK_VIEWER, 0, -1, -1, -1, -1, "Mydoc"},
        {"manage close doeditor", GUI_WM_CLOSE, GUI_WK_DOEDITOR, 0, -1, -1, -1, -1, ""},
        {"manage forward results", GUI_WM_FORWARD, GUI_WK_RESULTS, 0, -1, -1, -1, -1, ""},
        {"manage forward review", GUI_WM_FORWARD, GUI_WK_REVIEW, 0, -1, -1, -1, -1, ""},
        {"manage forward variables", GUI_WM_FORWARD, GUI_WK_VARIABLES, 0, -1, -1, -1, -1, ""},
        {"manage forward viewer v1", GUI_WM_FORWARD, GUI_WK_VIEWER, 0, -1, -1, -1, -1, "v1"},
        {"manage forward dialog", GUI_WM_FORWARD, GUI_WK_DIALOG, 0, -1, -1, -1, -1, ""},
        {"man minimize", GUI_WM_MINIMIZE, 0, 0, -1, -1, -1, -1, ""},
        {"manage restore", GUI_WM_RESTORE, 0, 0, -1, -1, -1, -1, ""},
        {"manage prefs default", GUI_WM_LAYOUT, 0, 299, -1, -1, -1, -1, ""},
        {"manage prefs widescreen", GUI_WM_LAYOUT, 0, 299, -1, -1, -1, -1, ""},
        {"manage prefs combined", GUI_WM_LAYOUT, 0, 300, -1, -1, -1, -1, ""},
        {"manage prefs maximized", GUI_WM_LAYOUT, 0, 301, -1, -1, -1, -1, ""},
        {"manage prefs compact", GUI_WM_LAYOUT, 0, 302, -1, -1, -1, -1, ""},
        {"manage prefs load \"My set\"", GUI_WM_PREFS_LOAD, 0, 0, -1, -1, -1, -1, "My set"},
        {"manage prefs save mine", GUI_WM_PREFS_SAVE, 0, 0, -1, -1, -1, -1, "mine"},
        {"manage position results -1 -1 400 300", GUI_WM_POSITION, GUI_WK_RESULTS, 0, -1, -1, 400,
         300, ""},
        {"manage position help 10 20", GUI_WM_POSITION, GUI_WK_VIEWER, 0, 10, 20, -1, -1, ""},
        {"manage size graph 500 400", GUI_WM_SIZE, GUI_WK_GRAPH, 0, -1, -1, 500, 400, ""},
        {"manage plotarea graph 5 4", GUI_WM_PLOTAREA, GUI_WK_GRAPH, 0, -1, -1, 5, 4, ""},
        {"manage print graph g2", GUI_WM_PRINT, GUI_WK_GRAPH, 0, -1, -1, -1, -1, "g2"},
        {"manage update variable", GUI_WM_UPDATE_VARIABLES, 0, 0, -1, -1, -1, -1, ""},
    };
    for (const row& r : rows) {
        // Cleared for each row so that one call means exactly one request, with no field left over
        // from the row before.
        g_seen = seen_request{};
        // Captured per row, so a failed command's own message appears in the failure text.
        capture_output out;
        ASSERT_EQ(window(r.args), 0) << r.args << "\n" << out.text();
        ASSERT_EQ(g_seen.calls, 1) << r.args;
        EXPECT_EQ(g_seen.req.action, r.action) << r.args;
        EXPECT_EQ(g_seen.req.kind, r.kind) << r.args;
        EXPECT_EQ(g_seen.req.layout, r.layout) << r.args;
        EXPECT_EQ(g_seen.req.x, r.x) << r.args;
        EXPECT_EQ(g_seen.req.y, r.y) << r.args;
        EXPECT_EQ(g_seen.req.w, r.w) << r.args;
        EXPECT_EQ(g_seen.req.h, r.h) << r.args;
        EXPECT_EQ(g_seen.name, r.name) << r.args;
    }
}

TEST_F(WindowCmd, MaintitleTextResetAndRefusals)
{
    capture_output out;
    EXPECT_EQ(window("manage maintitle \"abc def\""), 0);
    EXPECT_EQ(g_seen.text, "abc def");
    EXPECT_EQ(window("manage maintitle reset"), 0);
    EXPECT_TRUE(g_seen.text_null);
    // The count restarts here, which lets the check after the three refusals prove that none of
    // them got through.
    g_seen = seen_request{};
    EXPECT_EQ(window("manage maintitle reset w"), 101);
    // Two or four numbers are accepted by position, as the rows of the previous test show; three
    // are not.
    EXPECT_EQ(window("manage position results 1 2 3"), 198);
    EXPECT_EQ(window("manage rename graph old"), 100);
    EXPECT_EQ(g_seen.calls, 0) << "a refused request reaches no window";
    EXPECT_EQ(window("manage rename graph old new"), 0);
    EXPECT_EQ(g_seen.name2, "new");
    EXPECT_EQ(window("manage forward command"), 0);
    // The count is still the 1 left by the rename.
    EXPECT_EQ(g_seen.calls, 1) << "forward command does nothing";
}

TEST_F(WindowCmd, StopboxKindsButtonsAndAnswers)
{
    struct row {
        const char* args;
        int answer, icon, buttons, rc;
    };
    // A question returns 0 for Yes and 1 for No. The other forms have only an OK button, so their
    // code comes from the form: 0 for a note, 1 for a stop. The words may be shortened, as "c",
    // "st" and "ab" are.
    const row rows[] = {
        {"stopbox rusure \"Sure?\"", GUI_ID_YES, GUI_ICON_QUESTION, GUI_BTN_YES | GUI_BTN_NO, 0},
        {"stopbox rusure \"Sure?\"", GUI_ID_NO, GUI_ICON_QUESTION, GUI_BTN_YES | GUI_BTN_NO, 1},
        {"stopbox again x", GUI_ID_NO, GUI_ICON_QUESTION, GUI_BTN_YES | GUI_BTN_NO, 1},
        {"stopbox c x", GUI_ID_OK, GUI_ICON_INFO, GUI_BTN_OK, 0},
        {"stopbox note x", GUI_ID_OK, GUI_ICON_INFO, GUI_BTN_OK, 0},
        {"stopbox st x", GUI_ID_OK, GUI_ICON_ERROR, GUI_BTN_OK, 1},
        {"stopbox ab x", GUI_ID_OK, GUI_ICON_ERROR, GUI_BTN_OK, 1},
    };
    for (const row& r : rows) {
        g_answer = r.answer;
        EXPECT_EQ(window(r.args), r.rc) << r.args;
        EXPECT_EQ(g_task.icon, r.icon) << r.args;
        EXPECT_EQ(g_task.buttons, r.buttons) << r.args;
        EXPECT_STREQ(g_task.title, "Orvex");
    }
    window("stopbox note one two \"\" four");
    EXPECT_EQ(g_task_text, "one\ntwo") << "an empty line ends the text";
    // Four lines are the most a box takes; the fifth is dropped.
    window("stopbox note one two three four five");
    EXPECT_EQ(g_task_text, "one\ntwo\nthree\nfour");
}

TEST_F(WindowCmd, StopboxCutsALongLineWithOneWarning)
{
    capture_output out;
    std::string line(502, 'x');
    // Of 502 characters 501 are kept, and the cut does not affect the line that follows.
    window("stopbox note \"" + line + "\" short");
    EXPECT_EQ(g_task_text, std::string(501, 'x') + "\nshort");
    EXPECT_EQ(out.text(), "Warning: Message text exceeded maximum length\n");
    window("stopbox note \"" + std::string(501, 'y') + "\"");
    // The captured text accumulates, so finding it unchanged means that the line of exactly 501
    // characters gave no second warning.
    EXPECT_EQ(out.text(), "Warning: Message text exceeded maximum length\n");
}

TEST_F(WindowCmd, SubcommandWordsAndBatchMode)
{
    capture_output out;
    EXPECT_EQ(window(""), 198);
    EXPECT_EQ(window("w"), 101);
    // "ma" is refused although "m" and "man" are both accepted below: "m" is taken for menu, and
    // manage needs at least three letters.
    EXPECT_EQ(window("ma"), 101);
    EXPECT_EQ(window("m append item sysmenu \"&Zap\" \"display 40+2\""), 0);
    // The menu part is handed on as typed, with its quotes; splitting it is left to the receiver.
    EXPECT_EQ(g_menu_args, "append item sysmenu \"&Zap\" \"display 40+2\"");
    EXPECT_EQ(window("man restore"), 0);
    EXPECT_EQ(g_seen.req.action, GUI_WM_RESTORE);

    gui_batch_mode = 1;
    g_seen = seen_request{};
    // The append above left its arguments here, so without this the later emptiness check would
    // fail.
    g_menu_args.clear();
    EXPECT_EQ(window("manage restore"), 8002);
    EXPECT_EQ(window("menu refresh"), 8002);
    EXPECT_EQ(window("stopbox note x"), 8002);
    EXPECT_EQ(run_handler(sys_cmd_printgr, 0, ""), 8002);
    EXPECT_EQ(g_seen.calls, 0);
    EXPECT_TRUE(g_menu_args.empty());
    // Batch mode does not refuse every subcommand: push still succeeds.
    EXPECT_EQ(window("push display 1"), 0);
}

TEST_F(WindowCmd, WithoutWindowsTheCommandsGiveTheNoteAndZero)
{
    // A front end is installed but offers no functions, which differs from having none installed.
    gui_frontend bare{};
    gui_frontend_install(&bare);
    capture_output out;
    EXPECT_EQ(window("manage forward viewer"), 0);
    EXPECT_EQ(window("menu refresh"), 0);
    EXPECT_EQ(window("control clear"), 0);
    // One note per command, and the return code stays 0 so that a script goes on. The two commands
    // below run after this check, so their output is not part of it.
    EXPECT_EQ(out.text(), "irrelevant under Linux\nirrelevant under Linux\nirrelevant under Linux\n");
    EXPECT_EQ(run_handler(sys_cmd_wdupdate, 0, ""), 651);
    EXPECT_EQ(run_handler(sys_cmd_printgr, 0, ""), 0);
}

}  // namespace
