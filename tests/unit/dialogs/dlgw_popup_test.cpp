// The variable-list popup of VARLIST and VARNAME controls on the headless
// back end: its items by vtype, its size and place, choosing rows, its keys,
// closing, the leave watch and the refusals.
#include <string>
#include <vector>

#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_varpopup.h"
#include "dialogs/window/dlg_window.h"
#include "dialogs/window/dlgw_hooks.h"
#include "dlg_fixture.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/convert.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"

namespace {

// Tests depend on these numbers: the controls are 20 high except "tall", whose 80 leaves 60 for
// its list. The numeric and string options restrict what "num" and "str" offer.
const char VARS[] =
    "VERSION 12\nPOSITION . . 400 300\nOK ok1\n"
    "DIALOG main\nBEGIN\n"
    "  VARLIST all  10 20 200 20\n"
    "  VARLIST num  10 50 200 20, numeric\n"
    "  VARLIST str  10 80 200 20, string\n"
    "  VARNAME one  10 110 200 20\n"
    "  VARLIST tall 10 140 200 80\n"
    "END\n";

// The message boxes shown while a box_catcher lives: each kind (as
// kern_message_box numbers them) and text.
struct box_catcher {
    // The message box callback is a static function with no object to write to, so the log is a
    // static shared by every catcher, and the constructor empties it.
    static std::vector<std::pair<int, std::string>>& seen()
    {
        static std::vector<std::pair<int, std::string>> s;
        return s;
    }
    // Records the box instead of showing it and answers 1, so a test never waits for a user. Null
    // text is kept as an empty string.
    static int box(int kind, const char* text, int)
    {
        seen().emplace_back(kind, text ? text : "");
        return 1;
    }
    gui_frontend front{};
    // Initialised before the constructor body installs front, so it holds the previous front end
    // for the destructor to put back. The installed pointer refers to this object's own member, so
    // the catcher must outlive every use of it.
    const gui_frontend* before = g_gui_frontend;
    box_catcher()
    {
        seen().clear();
        front.message_box = box;
        gui_frontend_install(&front);
    }
    ~box_catcher() { gui_frontend_install(before); }
};

class DlgPopupTest : public DlgTest {
protected:
    void SetUp() override
    {
        DlgTest::SetUp();
        dlgw_reset();
        dlg_box_reset_positions();
        ds_clear(1);
    }
    void TearDown() override
    {
        // The popup's state goes first, while the windows it refers to still exist; the window
        // layer, the data and the base fixture follow.
        dlg_varpopup_reset();
        dlgw_reset();
        ds_clear(1);
        DlgTest::TearDown();
    }
    // Adds "name" first when asked, then x0, x1 and so on, so vars(2, true) gives the order name,
    // x0, x1. A failed ASSERT leaves only this helper, not the calling test.
    void vars(int n_numeric, bool with_string)
    {
        if (with_string) ASSERT_EQ(var_add("name", 10), 0);
        for (int i = 0; i < n_numeric; ++i) ASSERT_EQ(var_add(("x" + std::to_string(i)).c_str(), ST_DOUBLE), 0);
    }
    // Writes, loads and shows the dialog. It needs no variables beforehand, and one test calls it
    // twice to reopen a closed box.
    void open_box()
    {
        write("v.dlg", VARS);
        ASSERT_EQ(load("v", "v_dlg"), 0);
        ASSERT_EQ(dlg_show("v_dlg", 0, nullptr, 0), 0);
    }
    static dlgw_handle control(const char* name) { return dlg_blob_handle("cwnd", obj(std::string("v_dlg.main.") + name)); }
    // The drop button and the edit field are separate windows, found through properties of the
    // control window.
    static dlgw_handle drop(const char* name) { return (dlgw_handle)dlgw_prop(control(name), "button"); }
    static dlgw_handle edit(const char* name) { return (dlgw_handle)dlgw_prop(control(name), "edit"); }
    static std::vector<std::string> items()
    {
        std::vector<std::string> out;
        dlg_varinfo* v = dlg_varpopup_info();
        // Items are variable numbers counted from 1 while names is indexed from 0, so item 1 reads
        // names[0].
        for (int i = 0; i < v->count; ++i) out.push_back(ds_current->names[v->items[i] - 1]);
        return out;
    }
    static bool shown() { return dlgw_is_visible(dlg_varpopup_frame()); }
    static int row() { return dlgw_font_height(); }
    // A click on row r (0-based) of the open list.
    static void pick(int r) { dlgw_click(dlg_varpopup_list(), 5, r * row() + 1); }
};

}  // namespace

TEST_F(DlgPopupTest, ItemsFollowTheControlsVtype)
{
    vars(2, true);
    // Set only around the next addition, so that the name "(e)" is accepted. None of the expected
    // lists below contains it: the popup has to leave that variable out.
    var_unchecked = 1;
    ASSERT_EQ(var_add("(e)", ST_BYTE), 0);
    var_unchecked = 0;
    open_box();
    struct { const char* control; std::vector<std::string> want; } cases[] = {
        {"num", {"x0", "x1"}}, {"str", {"name"}}, {"all", {"name", "x0", "x1"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        dlgw_click(drop(c.control));
        ASSERT_TRUE(shown());
        EXPECT_EQ(items(), c.want);
        // Hides the popup so that each case starts from a closed list.
        dlgw_send(dlg_varpopup_frame(), DLGW_M_CLOSE);
        EXPECT_FALSE(shown());
    }
}

TEST_F(DlgPopupTest, HeightIsWholeRowsUpToTenPlusTwoPixels)
{
    vars(3, false);
    open_box();
    dlgw_click(drop("all"));
    // Three variables make three rows; the other 2 pixels are outside the rows.
    EXPECT_EQ(dlgw_rect_of(dlg_varpopup_frame()).h, 3 * row() + 2);
    EXPECT_EQ(dlgw_rect_of(dlg_varpopup_frame()).w, dlgw_client_rect(control("all")).w);
    // Under the control window.
    dlgw_rect c = dlgw_screen_rect(control("all"));
    EXPECT_EQ(dlgw_rect_of(dlg_varpopup_frame()).y, c.y + c.h);
    // A control declared taller asks for its own height (80 - 20), cut to rows.
    dlgw_click(drop("tall"));
    // Integer division drops the partial row. With a row height of 13, 60 / 13 is 4 rows, giving 4
    // * 13 + 2 = 54, although there are only three variables.
    EXPECT_EQ(dlgw_rect_of(dlg_varpopup_frame()).h, 60 / row() * row() + 2);
    // The data changes while the popup is open; the next click on a drop button has to list the
    // new variables, and 40 of them are cut to 10 rows.
    ds_clear(1);
    vars(40, false);
    dlgw_click(drop("all"));
    EXPECT_EQ(dlgw_rect_of(dlg_varpopup_frame()).h, 10 * row() + 2);
    EXPECT_EQ(dlg_varpopup_info()->page, 10);
}

TEST_F(DlgPopupTest, NearTheBottomTheListOpensAbove)
{
    vars(3, false);
    // A work area only 300 high leaves no room under the lowest control. It is set before the box
    // opens so that the box is placed on this screen.
    dlgw_headless_screen(96, 96, {0, 0, 1280, 300});
    open_box();
    dlgw_click(drop("tall"));
    dlgw_rect c = dlgw_screen_rect(control("tall"));
    dlgw_rect f = dlgw_rect_of(dlg_varpopup_frame());
    EXPECT_EQ(f.y + f.h, c.y);
}

TEST_F(DlgPopupTest, VarlistTakesSeveralPicksVarnameCloses)
{
    vars(3, false);
    open_box();
    dlgw_click(drop("all"));
    for (int r : {0, 2, 1}) pick(r);
    EXPECT_TRUE(shown());
    // Each pick appends a space and the name, in the order of the clicks rather than of the list,
    // which is why the text starts with a space.
    EXPECT_STREQ(dlgw_text(edit("all")), " x0 x2 x1");
    EXPECT_EQ(str("v_dlg.main.all.value"), " x0 x2 x1");
    // A VARNAME control closes after the first pick with its text selected.
    dlgw_send(dlg_varpopup_frame(), DLGW_M_CLOSE);
    dlgw_click(drop("one"));
    pick(1);
    EXPECT_FALSE(shown());
    EXPECT_STREQ(dlgw_text(edit("one")), "x1");
    EXPECT_EQ(dlgw_get(edit("one"))->sel_start, 0);
    // "x1" has two characters, so 0 to 2 selects all of it.
    EXPECT_EQ(dlgw_get(edit("one"))->sel_end, 2);
    // A row that holds no item chooses nothing (the tall list has four rows).
    dlgw_click(drop("tall"));
    // Three variables fill rows 0 to 2, so row 3 is blank. The click must neither change the text
    // nor close the list.
    pick(3);
    EXPECT_TRUE(shown());
    EXPECT_STREQ(dlgw_text(edit("tall")), "");
}

TEST_F(DlgPopupTest, KeysMoveTheHighlightTypingGoesToTheEditField)
{
    vars(15, false);
    open_box();
    dlgw_click(drop("all"));
    dlg_varinfo* v = dlg_varpopup_info();
    dlgw_handle frame = dlg_varpopup_frame();
    EXPECT_EQ(v->highlight, 1);
    // highlight counts from 1 and top is the number of rows scrolled off. With 15 variables and 10
    // rows shown, Page Down first goes to the last visible row, 10, then on to 15 with top 5. Page
    // Up mirrors this: first visible row 6, then row 1.
    struct { int vk; int highlight; int top; } steps[] = {
        {DLGW_VK_DOWN, 2, 0},  {DLGW_VK_NEXT, 10, 0}, {DLGW_VK_NEXT, 15, 5}, {DLGW_VK_UP, 14, 5},
        {DLGW_VK_HOME, 1, 0},  {DLGW_VK_UP, 1, 0},    {DLGW_VK_END, 15, 5},  {DLGW_VK_DOWN, 15, 5},
        {DLGW_VK_PRIOR, 6, 5}, {DLGW_VK_PRIOR, 1, 0}};
    // The steps build on each other: each starts from the highlight and top left by the one
    // before, so their order matters.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.vk);
        dlgw_type_key(frame, s.vk, 0);
        EXPECT_EQ(v->highlight, s.highlight);
        EXPECT_EQ(v->top, s.top);
    }
    // A letter and a parenthesis go to the edit field; Enter picks the highlight.
    dlgw_set_focus(frame);
    dlgw_type_key(frame, 'A', 0, 'a');
    dlgw_type_key(frame, '9', DLGW_MOD_SHIFT, '(');
    EXPECT_STREQ(dlgw_text(edit("all")), "a(");
    // The steps ended on row 1 and typing did not move it, so Down highlights row 2, and Enter
    // appends " x1" to "a(".
    dlgw_type_key(frame, DLGW_VK_DOWN, 0);
    dlgw_type_key(frame, DLGW_VK_RETURN, 0);
    EXPECT_STREQ(dlgw_text(edit("all")), "a( x1");
    EXPECT_TRUE(shown());
}

TEST_F(DlgPopupTest, AClickOutsideClosesTheLeaveWatchCaptures)
{
    vars(3, false);
    open_box();
    dlgw_click(drop("all"));
    dlgw_handle list = dlg_varpopup_list();
    // Moving over the list highlights the row under the mouse and starts the watch.
    dlgw_send(list, DLGW_M_MOUSEMOVE, 5, 2 * row() + 1);
    // The mouse is one pixel into the third row, which is highlight 3 counting from 1.
    EXPECT_EQ(dlg_varpopup_info()->highlight, 3);
    EXPECT_EQ(dlg_varpopup_info()->inside, 1);
    EXPECT_TRUE(dlgw_has_timer(list, DLG_LEAVE_TIMER));
    // The mouse leaves: on the next tick the pane takes the capture.
    dlgw_send(list, DLGW_M_MOUSEMOVE, 500, 500);
    // Advancing the clock makes the leave timer due, and the pump delivers whatever was posted.
    dlgw_advance_clock(DLG_LEAVE_MS);
    dlgw_pump();
    EXPECT_EQ(dlgw_capture(), list);
    EXPECT_EQ(dlg_varpopup_info()->inside, 0);
    // So the click outside reaches it and closes the list; the watch then ends.
    dlgw_send(list, DLGW_M_LBUTTONDOWN, 500, 500);
    EXPECT_FALSE(shown());
    EXPECT_EQ(dlg_varpopup_info()->highlight, -1);
    // The watch is checked only after another interval, since it ends on its next tick rather than
    // at the close.
    dlgw_advance_clock(DLG_LEAVE_MS);
    EXPECT_FALSE(dlgw_has_timer(list, DLG_LEAVE_TIMER));
}

TEST_F(DlgPopupTest, RefusedWithoutVariablesOrWhileACommandRuns)
{
    open_box();
    int beeps = dlgw_beep_count();
    dlgw_click(drop("all"));
    EXPECT_EQ(dlgw_beep_count(), beeps + 1);
    // No popup may have been created yet, so the frame's existence is tested before its
    // visibility.
    EXPECT_FALSE(dlgw_exists(dlg_varpopup_frame()) && shown());
    // A refused click must not leave the mouse captured by the button.
    EXPECT_NE(dlgw_capture(), drop("all"));
    vars(2, false);
    g_busy.busy = 1;
    {
        // Lives only in this block, so the former front end is back before the click that
        // succeeds.
        box_catcher boxes;
        dlgw_click(drop("all"));
        // Stops the test here if no box was shown, since the next lines read the first entry.
        ASSERT_EQ(box_catcher::seen().size(), 1u);
        EXPECT_EQ(box_catcher::seen()[0].first, 0) << "an error box";
        EXPECT_EQ(box_catcher::seen()[0].second, "Orvex is busy and unable to display the Variables list.\n\n"
                                                 "Please wait until the command or do-file has completed and try again.");
    }
    g_busy.busy = 0;
    EXPECT_FALSE(shown());
    dlgw_click(drop("all"));
    EXPECT_TRUE(shown());
}

TEST_F(DlgPopupTest, RefusedWhileTheDataEditorIsOpen)
{
    vars(2, false);
    open_box();
    g_dlgw_hooks.data_editor_open = [] { return true; };
    {
        box_catcher boxes;
        dlgw_click(drop("all"));
        ASSERT_EQ(box_catcher::seen().size(), 1u);
        EXPECT_EQ(box_catcher::seen()[0].first, 0) << "an error box";
        EXPECT_EQ(box_catcher::seen()[0].second,
                  "Orvex cannot display the Variables list while the Data Editor is in use.\n\n"
                  "Please exit the Data Editor and try again.");
    }
    g_dlgw_hooks.data_editor_open = nullptr;
    EXPECT_FALSE(shown());
    EXPECT_NE(dlgw_capture(), drop("all"));
    // Once it is closed the list opens.
    dlgw_click(drop("all"));
    EXPECT_TRUE(shown());
}

TEST_F(DlgPopupTest, ClosingTheBoxClosesItsPopup)
{
    vars(2, false);
    open_box();
    dlgw_click(drop("all"));
    ASSERT_TRUE(shown());
    // Opening the list makes the control's edit field the insert target; closing the box must
    // reset it to 0, or it would name a destroyed window.
    EXPECT_EQ(g_dlg_insert_target.window, edit("all"));
    dlg_cancel_close(nullptr, obj("v_dlg"));
    EXPECT_FALSE(shown());
    EXPECT_EQ(g_dlg_insert_target.window, 0u);
    // The popup frame lives on for the next box.
    open_box();
    dlgw_click(drop("num"));
    EXPECT_TRUE(shown());
}
