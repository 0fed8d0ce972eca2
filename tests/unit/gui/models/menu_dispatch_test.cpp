// The main menu's dispatcher: the action texts of user items, the DB
// arguments, the greyed items, and `window manage` for missing windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/support/capture.h"
#include "gui/models/menus/menu_dispatch.h"
#include "kernel/base/busy.h"
#include "gui/models/menus/tool_windows.h"
#include "gui/models/menus/user_menu.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/macro.h"

namespace {

// Sends menu ids, XEQ actions and window requests through the dispatcher and watches what comes
// out: bytes in the input queue, macros, and calls to fakes hung on the global target tables. The
// fixture empties the queue and the user menu before and after each test and renews the two target
// tables afterwards, so a test fills just the targets it needs. Anything else a test changes, such
// as the front end, the busy flag, g_gui_hooks or the dataset, it must put back itself.
std::string take_ring()
{
    std::string s;
    // A negative value marks the empty queue. The 0xff byte that opens a hidden command therefore
    // has to arrive as a positive int, or the loop would stop at it.
    for (int c = gui_queue_take(); c >= 0; c = gui_queue_take()) s += (char)c;
    return s;
}

int g_opened = 0;
std::string g_caption = "unset";
void fake_open()
{
    g_opened++;
}
void fake_caption(const char* t)
{
    // A null text is noted as a word of its own, since a std::string cannot be assigned from null
    // and the tests must tell null from real text.
    g_caption = t ? t : "<default>";
}

class MenuDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui_queue_clear();
        umenu_reset();
        umenu_set_mark();
        g_opened = 0;
    }
    void TearDown() override
    {
        // Fresh tables drop the fakes hung here. A target left behind would enable menu items in
        // the next test that are expected to be greyed there.
        g_menu_targets = gui_menu_targets{};
        g_gui_tools = gui_tool_windows{};
        umenu_reset();
        gui_queue_clear();
    }
};

TEST_F(MenuDispatch, DbActionsGiveTheDialogAndItsArguments)
{
    struct row {
        const char* action;
        bool ok;
        const char* dialog;
        const char* name;
        const char* message;
    };
    // Both texts are longer than what the parser keeps, to show that it shortens them and does not
    // reject the action.
    const std::string longname(40, 'n');
    const std::string longmsg(600, 'm');
    const std::string withlong = "DB regress, __NAME(" + longname + ") __MESSAGE(" + longmsg + ")";
    const row rows[] = {
        {"DB regress", true, "regress", "", ""},
        {"DB regress, __NAME(r2)", true, "regress", "r2", ""},
        {"DB logit, __MESSAGE(-hello-) __NAME(x)", true, "logit", "x", "-hello-"},
        {"DB logit, __NAME r2", false, "logit", "", ""},
        {"DB logit, __MESSAGE(open", false, "logit", "", ""},
    };
    for (const row& r : rows) {
        std::string dialog, name, message;
        EXPECT_EQ(mdsp_parse_db(r.action, &dialog, &name, &message), r.ok) << r.action;
        EXPECT_EQ(dialog, r.dialog) << r.action;
        // The dialog name is filled even when the arguments are malformed, as "DB logit, __NAME
        // r2" still gives logit. Name and message are compared only for rows that parse.
        if (r.ok) {
            EXPECT_EQ(name, r.name) << r.action;
            EXPECT_EQ(message, r.message) << r.action;
        }
    }
    std::string dialog, name, message;
    ASSERT_TRUE(mdsp_parse_db(withlong, &dialog, &name, &message));
    // The name keeps 31 of its 40 characters and the message 502 of its 600, while the parse still
    // succeeds.
    EXPECT_EQ(name, std::string(31, 'n'));
    EXPECT_EQ(message, std::string(502, 'm'));
}

TEST_F(MenuDispatch, APlainActionRunsHiddenAsOneWholeLine)
{
    ASSERT_EQ(umenu_window_cmd("append item sysmenu \"&Zap\" \"display 40+2\""), 0);
    // Ids of user items count up from 20000 in the order of the records, so the item appended last
    // is 20000 plus the count less one.
    mdsp_command(20000 + umenu_count() - 1);
    // The literal is split after \xff because the d of display is itself a hex digit and would be
    // read as part of the escape.
    EXPECT_EQ(take_ring(), "\xff" "display 40+2\r");
}

TEST_F(MenuDispatch, XeqActionsReachTheirTargets)
{
    g_menu_targets.open_data = fake_open;
    ASSERT_EQ(umenu_window_cmd("append item sysmenu \"Open\" \"XEQ use\""), 0);
    // This item is reached by the id 160, not by one counted from 20000, and the call has to land
    // in open_data exactly once.
    mdsp_command(160);
    EXPECT_EQ(g_opened, 1);
    // The quotes only delimit the value and are not stored with it.
    mdsp_xeq("XEQ macsave mine \"a b\"");
    EXPECT_STREQ(macro_find("mine"), "a b");
    mdsp_xeq("XEQ macsave mine \"open");
    EXPECT_STREQ(macro_find("mine"), "a b") << "an unclosed quote changes nothing";
    // Without a value the macro is removed altogether: the lookup gives null, not an empty string.
    mdsp_xeq("XEQ macsave mine");
    EXPECT_EQ(macro_find("mine"), nullptr);
}

TEST_F(MenuDispatch, SaveIsGreyedWithoutObservationsAndNullTargetsGrey)
{
    // Both targets are filled first because a null target greys its item by itself; from here on
    // only the dataset decides.
    g_menu_targets.save_data = fake_open;
    g_menu_targets.save_data_as = fake_open;
    kern_exec_text("clear");
    EXPECT_FALSE(mdsp_enabled(MID_SAVE));
    EXPECT_FALSE(mdsp_enabled(MID_SAVE_AS));
    // Observations without variables: the items are there to use.
    kern_exec_text("set obs 2");
    EXPECT_TRUE(mdsp_enabled(MID_SAVE));
    EXPECT_TRUE(mdsp_enabled(MID_SAVE_AS));
    kern_exec_text("generate x = 1");
    EXPECT_TRUE(mdsp_enabled(MID_SAVE));
    EXPECT_TRUE(mdsp_enabled(MID_SAVE_AS));
    kern_exec_text("clear");
    // Targets no part has filled yet grey their items.
    EXPECT_FALSE(mdsp_enabled(MID_COPY_TABLE));
    EXPECT_FALSE(mdsp_enabled(MID_NEW_VIEWER));
    EXPECT_FALSE(mdsp_enabled(MID_DATA_EDITOR));
    // An id in the user range is enabled without any target, even though this test appended no
    // item.
    EXPECT_TRUE(mdsp_enabled(20005));
}

// The four copy items of the Edit menu copy the Results selection: all are
// grayed without one; Paste is not.
TEST_F(MenuDispatch, EditCopyItemsAreGrayedWithoutAResultsSelection)
{
    // Static, so that the lambda below can read it without a capture; a lambda that captures does
    // not convert to a plain function pointer.
    static bool selected = false;
    g_menu_targets.copy = fake_open;
    g_menu_targets.copy_table = fake_open;
    g_menu_targets.copy_html = fake_open;
    g_menu_targets.copy_picture = fake_open;
    // Paste gets a target like the other four, so the selection is the only thing that changes
    // between the two passes.
    g_menu_targets.paste = fake_open;
    g_menu_targets.has_selection = [] { return selected; };
    for (bool sel : {false, true}) {
        selected = sel;
        for (int id : {MID_COPY, MID_COPY_TABLE, MID_COPY_HTML, MID_COPY_PICTURE})
            EXPECT_EQ(mdsp_enabled(id), sel) << id << " selection " << sel;
        EXPECT_TRUE(mdsp_enabled(MID_PASTE));
    }
}

TEST_F(MenuDispatch, WindowManageOfMissingWindowsDoesNothingAndGivesZero)
{
    // One request is reused throughout, so each field keeps its value until it is set again; the
    // name is set only for the last of these calls.
    gui_window_request req{};
    req.x = req.y = req.w = req.h = -1;
    req.action = GUI_WM_FORWARD;
    for (int kind : {GUI_WK_VIEWER, GUI_WK_DOEDITOR, GUI_WK_GRAPH, GUI_WK_DIALOG, GUI_WK_REVIEW}) {
        req.kind = kind;
        EXPECT_EQ(wmgr_execute(&req), 0) << kind;
    }
    req.action = GUI_WM_CLOSE;
    req.kind = GUI_WK_DOEDITOR;
    EXPECT_EQ(wmgr_execute(&req), 0);
    req.kind = GUI_WK_VIEWER;
    req.name = "nosuch";
    EXPECT_EQ(wmgr_execute(&req), 0);

    g_menu_targets.set_caption = fake_caption;
    // Starts from an empty request so that the kind and the name used above do not carry over.
    req = gui_window_request{};
    req.action = GUI_WM_MAINTITLE;
    req.text = "abc";
    wmgr_execute(&req);
    EXPECT_EQ(g_caption, "abc");
    // The caption holds "abc" by now, so reading "<default>" proves that the target was called
    // again and was given null.
    req.text = nullptr;
    wmgr_execute(&req);
    EXPECT_EQ(g_caption, "<default>");
}

}  // namespace

namespace {
// The text of each box and question in the order shown, each closed by a bar. One compare thus
// checks the wording, the order and the number of boxes.
std::string g_shown;
std::vector<int> g_kinds;  // the kinds of the message boxes (as kern_message_box numbers them)
int capture_box(int kind, const char* text, int)
{
    g_kinds.push_back(kind);
    g_shown += text;
    g_shown += "|";
    return GUI_ID_OK;
}
int g_answer = GUI_ID_YES;  // the answer to a question with Yes
// Only a box with a Yes button gets the prepared answer. A notice that follows a question is
// answered with OK, whatever g_answer holds.
int capture_task(gui_task* t)
{
    g_shown += t->content ? t->content : "";
    g_shown += "|";
    return (t->buttons & GUI_BTN_YES) ? g_answer : GUI_ID_OK;
}
// Message boxes and questions go into g_shown from now on.
gui_frontend g_capturing{};
// The capture lasts until gui_frontend_install(nullptr), which the test must call itself because
// TearDown does not. The texts and kinds are cleared here, but g_answer keeps its last value.
void capture_boxes()
{
    g_capturing = gui_frontend{};
    g_capturing.message_box = capture_box;
    g_capturing.task_dialog = capture_task;
    gui_frontend_install(&g_capturing);
    g_shown.clear();
    g_kinds.clear();
}
}  // namespace

TEST_F(MenuDispatch, ADbItemWhoseDialogCannotBeLaunchedIsReported)
{
    capture_boxes();
    ASSERT_EQ(umenu_window_cmd("append item sysmenu \"Fit\" \"DB nosuchdialog\""), 0);
    mdsp_command(20000 + umenu_count() - 1);
    gui_frontend_install(nullptr);
    EXPECT_NE(g_shown.find("Unable to invoke nosuchdialog dialog"), std::string::npos) << g_shown;
    EXPECT_EQ(g_kinds, std::vector<int>{0}) << "an error box";
    EXPECT_EQ(take_ring(), "") << "a DB item queues no command";
}

TEST_F(MenuDispatch, ADbItemNamingOneOfTheProgramsOwnDialogsOpensIt)
{
    static int opened;
    opened = 0;
    // TearDown leaves g_gui_hooks alone, so the whole table is copied here and put back right
    // after the command.
    const gui_hooks saved = g_gui_hooks;
    // The comma expression counts the call and then returns 0 as the result of the hook.
    g_gui_hooks.open_import_excel = [] { return ++opened, 0; };
    ASSERT_EQ(umenu_window_cmd("append item sysmenu \"Excel\" \"DB import_excel_dlg\""), 0);
    mdsp_command(20000 + umenu_count() - 1);
    g_gui_hooks = saved;
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(take_ring(), "");
}

namespace {
// What the fake reset returns: 0 for success, anything else for failure.
int g_reset_rc = 0;
int g_resets = 0;
}  // namespace

TEST_F(MenuDispatch, ResetFileAssociationsAsksFirstAndTellsTheOutcome)
{
    capture_boxes();
    g_menu_targets.reset_file_assoc = [] {
        g_resets++;
        return g_reset_rc;
    };
    const std::string question =
        "Do you want to reset filetypes\nassociated with Orvex (.dta, .do, .gph, .qmrk)?|";
    // No gives the question alone and no reset. Yes resets once, and the return code then picks
    // the second text: 0 the success notice, 1 the error.
    struct row {
        int answer, rc, resets;
        std::string shown;
    } rows[] = {{GUI_ID_NO, 0, 0, question},
                {GUI_ID_YES, 0, 1, question + "File associations reset.|"},
                {GUI_ID_YES, 1, 1, question + "Error resetting file associations.|"}};
    for (const row& r : rows) {
        // All four globals are set anew for each row, since the fakes add to them and would
        // otherwise carry counts and text over from the row before.
        g_shown.clear();
        g_resets = 0;
        g_answer = r.answer;
        g_reset_rc = r.rc;
        EXPECT_TRUE(mdsp_enabled(MID_RESET_ASSOC));
        mdsp_command(MID_RESET_ASSOC);
        EXPECT_EQ(g_resets, r.resets);
        EXPECT_EQ(g_shown, r.shown);
    }
    // `window manage associate` resets without asking and says so only on failure.
    gui_window_request req{};
    req.action = GUI_WM_ASSOCIATE;
    for (int rc : {0, 1}) {
        g_reset_rc = rc;
        g_resets = 0;
        g_shown.clear();
        std::string printed;
        {
            capture_output cap;
            EXPECT_EQ(wmgr_execute(&req), 0);
            // The text is taken while the capture is still alive; the inner block ends it before
            // the checks run.
            printed = cap.text();
        }
        EXPECT_EQ(g_resets, 1);
        // Neither a question nor a box appears on this path: a failure is told in the printed
        // output alone.
        EXPECT_EQ(g_shown, "");
        EXPECT_EQ(printed.find("file associations failed to reset") != std::string::npos, rc != 0) << printed;
    }
    gui_frontend_install(nullptr);
}

TEST_F(MenuDispatch, SaveGraphItemsAndTheGraphButtonReachTheGraphWindows)
{
    static std::string saves;
    // A static keeps its text if the test is repeated in the same process, so it is emptied first.
    saves.clear();
    g_gui_tools.graph_save = [](int as) { saves += as ? "as " : "save "; };
    g_gui_tools.graph_forward = [](const char*) { return 1; };
    // Save graph (also a user item's "XEQ savegr") and Save graph as.
    mdsp_command(MID_SAVE_GRAPH);
    mdsp_command(MID_SAVE_GRAPH_AS);
    EXPECT_EQ(saves, "save as ");
    // The toolbar's graph button is enabled only while a graph or SEM
    // Builder window is open.
    EXPECT_FALSE(mdsp_enabled(MID_GRAPH_BUTTON));
    // Only the second list gets an entry, which shows that a SEM Builder without any graph is
    // enough. The graph_forward target set earlier did not enable the button by itself.
    g_gui_tools.graph_titles = [](std::vector<std::string>*, std::vector<std::string>* sems) {
        sems->push_back("Untitled");
    };
    EXPECT_TRUE(mdsp_enabled(MID_GRAPH_BUTTON));
    // It brings the graph window forward, or without one the first SEM Builder.
    g_gui_tools.sem_pick = [](int n) { saves += "sem" + std::to_string(n); };
    saves.clear();
    mdsp_command(MID_GRAPH_BUTTON);
    g_gui_tools.graph_forward = [](const char*) { return 0; };
    mdsp_command(MID_GRAPH_BUTTON);
    // On the first press graph_forward gave 1, so no SEM Builder was picked; on the second it gave
    // 0 and number 0 was picked. Hence a single "sem0".
    EXPECT_EQ(saves, "sem0");
}

#include "graphics/editor/ge_frame.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/frontend/gui_poll.h"

namespace {

// While a Graph Editor edits, File > Open, Save, Do, the Window menu's
// Review and Variables and the user items are disabled as under the modal
// lock; they come back when editing stops.
// While a command runs File > Filename is greyed (it writes into the
// Command window); Open and Do stay offered.
TEST_F(MenuDispatch, FilenameIsGreyedWhileBusy)
{
    // Both items have a target, so the busy flag is the only thing that can grey one of them.
    g_menu_targets.insert_filename = [] {};
    g_menu_targets.open_data = [] {};
    EXPECT_TRUE(mdsp_enabled(MID_FILENAME));
    g_busy.busy = 1;
    EXPECT_FALSE(mdsp_enabled(MID_FILENAME));
    EXPECT_TRUE(mdsp_enabled(MID_OPEN));
    // Cleared by hand, as the fixture does not touch g_busy and a set flag would reach later
    // tests.
    g_busy.busy = 0;
    EXPECT_TRUE(mdsp_enabled(MID_FILENAME));
}

TEST_F(MenuDispatch, ItemsAreDisabledWhileAGraphEditorEdits)
{
    g_menu_targets.open_data = [] {};
    g_menu_targets.do_dialog = [] {};
    g_menu_targets.save_data = [] {};
    g_menu_targets.show_pane = [](int) {};
    // Save is greyed on an empty dataset, so one observation is made; without it the first loop
    // would fail for MID_SAVE before any editor exists.
    ASSERT_EQ(kern_exec_text("clear"), 0);
    ASSERT_EQ(kern_exec_text("set obs 1"), 0);
    ASSERT_EQ(kern_exec_text("generate x = 1"), 0);
    const int items[] = {MID_OPEN, MID_DO, MID_SAVE, MID_REVIEW, MID_VARIABLES, MID_USER_FIRST};
    for (int id : items) EXPECT_TRUE(mdsp_enabled(id)) << id;
    graph_device_context* w = gr_context_new(2);
    ASSERT_NE(w, nullptr);
    g_menu_targets.close_main = [] {};
    ge_frame_of(w)->editing = 1;
    for (int id : items) EXPECT_FALSE(mdsp_enabled(id)) << id;
    EXPECT_TRUE(mdsp_enabled(MID_BREAK));
    EXPECT_TRUE(mdsp_enabled(MID_EXIT)) << "every item but Exit is greyed under the lock";
    ge_frame_of(w)->editing = 0;
    // The other source of the lock: no editor is editing at this point, so modal_lock alone has to
    // grey the same items.
    g_gui_poll.modal_lock = 2;  // a window dialog's box
    for (int id : items) EXPECT_FALSE(mdsp_enabled(id)) << id;
    EXPECT_TRUE(mdsp_enabled(MID_EXIT));
    g_gui_poll.modal_lock = 0;
    // Editing is switched on and off once more, to show that neither lock leaves anything behind
    // that keeps the items greyed.
    ge_frame_of(w)->editing = 1;
    ge_frame_of(w)->editing = 0;
    for (int id : items) EXPECT_TRUE(mdsp_enabled(id)) << id;
    // The graph window and the data are outside what TearDown resets, so both are released here.
    gr_context_free(w);
    ASSERT_EQ(kern_exec_text("clear"), 0);
}

}  // namespace
