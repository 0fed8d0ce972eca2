// Scripted dialogs: the control table's checks, the binding of controls to
// their macros, the run of a dialog with a fake window, and the file dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/unit/support/capture.h"
#include "gui/models/menus/script_dialog.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/lang/macro.h"
#include "kernel/system/results.h"
#include "tests/unit/support/r_results.h"

namespace {

// Runs the scripted dialog commands against a fake window, so no toolkit is needed. The fixture
// puts the fake functions into the global view table; a dialog command then calls the fake run
// function, which records the position, lets the test act as the user and reports the window
// closed. Controls are addressed by their index in the table, in order of definition, and exchange
// values with the dialog through macros.
std::function<void()> g_in_window;  // what the fake user does while the dialog is up
int g_run_x = -1, g_run_y = -1, g_closes = 0, g_updates = 0;
bool g_file_ok = false;
std::string g_file_initial, g_file_title;
std::vector<std::string> g_file_filters;

// Stands in for a modal window: the user's actions have to happen before the close is reported,
// because they check that the dialog still counts as up.
void fake_run(const char*, int x, int y, int, int)
{
    g_run_x = x;
    g_run_y = y;
    if (g_in_window) g_in_window();
    // The position handed over here is what ends up in r(x) and r(y), and what a later "."
    // argument reuses.
    sdlg_closed(x, y);
}
void fake_close()
{
    g_closes++;
}
void fake_update()
{
    g_updates++;
}
void fake_main(int* w, int* h)
{
    *w = 1000;
    *h = 800;
}
// Base units for turning dialog units into pixels: 200 wide is 200 * 10 / 5 = 400 pixels, and 100
// high is 100 * 20 / 8 = 250.
void fake_units(int* bx, int* by)
{
    *bx = 10;
    *by = 20;
}
// Directory and path are filled in even when the result is false, so a caller that ignored the
// result would store a path after a cancel.
bool fake_file(int, const char* title, const std::vector<std::string>& filters, const char*,
               const char* initial, std::string* dir, std::string* path)
{
    g_file_title = title;
    g_file_filters = filters;
    g_file_initial = initial;
    *dir = "/data";
    *path = "/data/chosen.dta";
    return g_file_ok;
}

class ScriptDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdlg_reset();
        // The entries are given by position, so their order must match the fields of the view
        // table.
        g_sdlg_view = sdlg_view{fake_run, fake_update, fake_close, nullptr,
                                fake_main, fake_units, fake_file};
        g_in_window = nullptr;
        g_closes = g_updates = 0;
    }
    void TearDown() override
    {
        g_sdlg_view = sdlg_view{};
        sdlg_reset();
        // Macros outlive a test, so each name used here is dropped to keep a value from reaching
        // the next test.
        for (const char* m : {"c1", "c2", "r", "lst", "pick", "act", "e", "f"}) macro_drop(m);
    }
    int ctl(const std::string& a) { return sdlg_control_cmd(a.c_str()); }
    int dlg(const std::string& a) { return sdlg_dialog_cmd(a.c_str()); }
    // The marker tells a macro that does not exist from one that is empty.
    std::string mac(const char* n)
    {
        const char* v = macro_find(n);
        return v ? v : "<none>";
    }
};

TEST_F(ScriptDialog, ControlRecordsAndTheirRefusals)
{
    capture_output out;
    EXPECT_EQ(ctl("check \"&Box\" 5 5 50 10 c1 left"), 0);
    EXPECT_EQ(sdlg_at(0)->text, "Box");
    EXPECT_EQ(sdlg_at(0)->extra, SDLG_X_LEFTTEXT);
    EXPECT_EQ(ctl("button \"OK\" 5 20 40 10 act default escape"), 0);
    EXPECT_EQ(sdlg_default_button(), 1);
    EXPECT_EQ(sdlg_escape_button(), 1);
    // A refused control takes no slot, which is why the edit control that follows is at index 2.
    EXPECT_EQ(ctl("button \"Again\" 5 20 40 10 act default"), 110);
    EXPECT_EQ(ctl("edit 1 2 3 4 e maxlen 20 password"), 0);
    EXPECT_EQ(sdlg_at(2)->kind, SDLG_PASSWORD);
    // The same field holds something different for each kind: the length limit here, the separator
    // character for a combo, a style flag for a check box.
    EXPECT_EQ(sdlg_at(2)->extra, 20);
    EXPECT_EQ(ctl("mcombo lst 1 2 3 4 pick parse(,)"), 0);
    EXPECT_EQ(sdlg_at(3)->extra, ',');
    EXPECT_EQ(ctl("static f -1 -2 3 4 blackframe"), 0);
    EXPECT_EQ(sdlg_at(4)->x, -1);
    EXPECT_EQ(ctl("static f 1 2 3 4 purple"), 101);
    EXPECT_EQ(ctl("check \"B\" 5 five 50 10 c1"), 111);
    EXPECT_EQ(ctl("check \"B\" 5 5 50 10 1bad"), 198);
    EXPECT_EQ(ctl("check \"B\" 5 5 50"), 198);
    EXPECT_EQ(ctl("clear now"), 101);
    EXPECT_EQ(sdlg_count(), 5);
    // One message for each of the six refusals, in the order they were made; the accepted controls
    // print nothing.
    EXPECT_EQ(out.text(),
              "default already defined\npurple not allowed\nfive not found\n1bad invalid name\n"
              "invalid syntax\nnow not allowed\n");
    EXPECT_EQ(ctl("clear"), 0);
    EXPECT_EQ(sdlg_count(), 0);
    EXPECT_EQ(sdlg_default_button(), -1);
}

TEST_F(ScriptDialog, TheTableHolds300Controls)
{
    capture_output out;
    for (int i = 0; i < 300; i++) ASSERT_EQ(ctl("static f 1 1 1 1"), 0);
    EXPECT_EQ(ctl("static f 1 1 1 1"), 1000);
    EXPECT_EQ(out.text(), "too many dialog controls\n");
}

TEST_F(ScriptDialog, ChecksRadiosAndCombosFollowTheirMacros)
{
    ctl("check \"A\" 1 1 1 1 c1");
    ctl("check \"B\" 1 1 1 1 c2");
    // "0" means unchecked, while the word "no" counts as checked. A click writes plain "1" or "0"
    // back, whatever text was there.
    macro_set("c1", "0");
    macro_set("c2", "no");
    EXPECT_FALSE(sdlg_check_state(0));
    EXPECT_TRUE(sdlg_check_state(1));
    sdlg_check_click(0);
    sdlg_check_click(1);
    EXPECT_EQ(mac("c1"), "1");
    EXPECT_EQ(mac("c2"), "0");

    ctl("radbegin \"1\" 1 1 1 1 r");
    ctl("radio \"2\" 1 1 1 1 r");
    ctl("radend \"3\" 1 1 1 1 r");
    // The group has three buttons, so 7 is brought down to 3 and written back to the macro. A text
    // that is no number selects the first button.
    macro_set("r", "7");
    EXPECT_EQ(sdlg_radio_init(2), 3);
    EXPECT_EQ(mac("r"), "3");
    macro_set("r", "x");
    EXPECT_EQ(sdlg_radio_init(2), 1);
    sdlg_radio_click(3);
    EXPECT_EQ(mac("r"), "2");

    ctl("mcombo lst 1 1 1 1 pick parse(,)");
    // The empty item between two separators is kept, but the separator at the end does not add
    // another.
    macro_set("lst", "a,,b,");
    EXPECT_EQ(sdlg_combo_items(5), (std::vector<std::string>{"a", "", "b"}));
    // The multiple choice combo adds each pick to the macro, separated by a blank; the single
    // choice one below replaces it.
    sdlg_combo_set(5, "a", 1);
    sdlg_combo_set(5, "b", 1);
    EXPECT_EQ(mac("pick"), "a b");
    ctl("scombo lst 1 1 1 1 pick parse(,)");
    sdlg_combo_set(6, "b", 1);
    EXPECT_EQ(mac("pick"), "b");
}

TEST_F(ScriptDialog, AButtonCodeOf3000ClosesTheDialogWithThatCode)
{
    capture_output out;
    macro_set("act", "exit 3000");
    ctl("button \"Done\" 5 5 40 10 act default");
    // Runs from within the fake window, so the dialog is up for all these checks: defining
    // controls and opening a second dialog are both refused, and the button runs the command held
    // in its macro.
    g_in_window = [] {
        EXPECT_TRUE(sdlg_is_up());
        capture_output inner;
        EXPECT_EQ(sdlg_control_cmd("clear"), 198);
        EXPECT_EQ(sdlg_dialog_cmd("\"Again\" 1 1 1 1"), 198);
        EXPECT_EQ(inner.text(),
                  "You cannot define dialog controls while a dialog is on the screen\n"
                  "There is already a dialog on the screen\n");
        EXPECT_EQ(sdlg_button(0), 3000);
    };
    // The Command window is hidden while the dialog is up and shown after.
    static std::vector<int> shown;
    // The vector is static so that the hook, a lambda without captures, can reach it; it therefore
    // has to be emptied by hand.
    shown.clear();
    // A copy of the current front end with one hook replaced. The previous one is put back before
    // the copy goes out of scope.
    gui_frontend fe = *gui_frontend_current();
    const gui_frontend* prev = gui_frontend_current();
    fe.cmdwin_show = [](int s) { shown.push_back(s); };
    gui_frontend_install(&fe);
    EXPECT_EQ(dlg("\"Title\" . . 200 100"), 3000);
    gui_frontend_install(prev);
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
    EXPECT_EQ(g_closes, 1);
    EXPECT_EQ(g_updates, 1);
    // Centred the first time: (1000 - 200*10/5) / 2 and (800 - 100*20/8) / 2.
    EXPECT_EQ(g_run_x, 300);
    EXPECT_EQ(g_run_y, 275);
    double x = 0, y = 0;
    EXPECT_TRUE(r_scalar_value("x", &x));
    EXPECT_TRUE(r_scalar_value("y", &y));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 275);
    {
        // return list shows both.
        capture_output listed;
        EXPECT_EQ(kern_exec_text("return list"), 0);
        EXPECT_NE(listed.text().find("r(x)"), std::string::npos) << listed.text();
        EXPECT_NE(listed.text().find("r(y)"), std::string::npos) << listed.text();
    }
    EXPECT_EQ(sdlg_count(), 0) << "the table empties when the dialog ends";
    EXPECT_FALSE(sdlg_is_up());

    // The next "." takes the last position; negative positions become 0.
    g_in_window = nullptr;
    // The x position comes from the last dialog, which closed at 300, and -5 is raised to 0.
    EXPECT_EQ(dlg("\"Title\" . -5 50 50"), 0);
    EXPECT_EQ(g_run_x, 300);
    EXPECT_EQ(g_run_y, 0);
}

TEST_F(ScriptDialog, DialogArgumentsAndUpdate)
{
    capture_output out;
    EXPECT_EQ(dlg(""), 198);
    EXPECT_EQ(dlg("\"T\" . . 10"), 198);
    EXPECT_EQ(dlg("\"T\" x . 10 10"), 111);
    EXPECT_EQ(dlg("\"T\" . . 10 10 more"), 101);
    EXPECT_EQ(dlg("update"), 651);
    EXPECT_EQ(out.text(), "You must specify a title for the dialog\ninvalid syntax\nx not found\n"
                          "more not allowed\nThere is no dialog to update.\n");
}

TEST_F(ScriptDialog, FileDialogsSetOrDropTheirMacro)
{
    // The macro's old value is offered as the initial file name. A chosen file replaces it; a
    // cancel returns 601 and drops the macro altogether.
    macro_set("f", "old.dta");
    g_file_ok = true;
    EXPECT_EQ(sdlg_file_cmd(0, "f \"Open\" \"Data|*.dta|All|*.*\" dta"), 0);
    EXPECT_EQ(mac("f"), "/data/chosen.dta");
    EXPECT_EQ(g_file_initial, "old.dta");
    EXPECT_EQ(g_file_title, "Open");
    EXPECT_EQ(g_file_filters, (std::vector<std::string>{"Data", "*.dta", "All", "*.*"}));
    g_file_ok = false;
    EXPECT_EQ(sdlg_file_cmd(1, "f \"Save\" \"Data|*.dta\""), 601);
    EXPECT_EQ(mac("f"), "<none>");
    capture_output out;
    EXPECT_EQ(sdlg_file_cmd(0, "f \"Open\""), 198);
    EXPECT_EQ(sdlg_file_cmd(0, "f \"Open\" \"D|*\" dta extra"), 101);
}

}  // namespace
