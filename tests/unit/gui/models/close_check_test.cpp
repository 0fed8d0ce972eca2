// The main window's close check: which questions it asks and what a refused
// close leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/menus/close_check.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/data/vartab.h"

namespace {

std::string g_asked;
int g_answer = GUI_ID_YES;
int g_save_answer = WCLOSE_CANCEL;

int fake_task(gui_task* t)
{
    g_asked += std::string(t->content) + "|";
    return g_answer;
}
int fake_save_prompt()
{
    g_asked += "save?|";
    return g_save_answer;
}

std::string ring()
{
    std::string s;
    for (int c = gui_queue_take(); c >= 0; c = gui_queue_take()) s += (char)c;
    return s;
}

class CloseCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        fe_ = gui_frontend{};
        fe_.task_dialog = fake_task;
        gui_frontend_install(&fe_);
        g_wclose_view.exit_save_prompt = fake_save_prompt;
        g_asked.clear();
        gui_queue_clear();
        saved_counter_ = ds_change_counter;
        ds_change_counter = 0;
        g_key_wait.waiting_input = 1;
    }
    void TearDown() override
    {
        gui_frontend_install(nullptr);
        g_wclose_view = wclose_view{};
        ds_change_counter = saved_counter_;
        g_key_wait.waiting_input = 0;
        g_gui_poll.modal_lock = 0;
        gui_queue_clear();
    }
    gui_frontend fe_{};
    int saved_counter_ = 0;
};

TEST_F(CloseCheck, AnIdleProgramWithSavedDataClosesWithoutAQuestion)
{
    EXPECT_EQ(wclose_request(), 1);
    EXPECT_EQ(g_asked, "");
    EXPECT_EQ(ring(), "\xff" "exit, clear\r");
    EXPECT_TRUE(wclose_closing());
}

TEST_F(CloseCheck, ARunningCommandAsksAndNoKeepsTheProgramAndItsLayoutSaves)
{
    g_key_wait.waiting_input = 0;
    g_answer = GUI_ID_NO;
    EXPECT_EQ(wclose_request(), 0);
    EXPECT_EQ(g_asked, "Exit Orvex...\nAre you sure?|");
    EXPECT_EQ(ring(), "");
    EXPECT_FALSE(wclose_closing()) << "a refused close clears the closing flag";
    g_answer = GUI_ID_YES;
    EXPECT_EQ(wclose_request(), 1);
}

TEST_F(CloseCheck, ChangedDataOfferSaveAndCancelRefuses)
{
    ds_change_counter = 1;
    g_save_answer = WCLOSE_CANCEL;
    EXPECT_EQ(wclose_request(), 0);
    EXPECT_EQ(g_asked, "save?|");
    EXPECT_FALSE(wclose_closing());
    g_save_answer = WCLOSE_DONT_SAVE;
    EXPECT_EQ(wclose_request(), 1);
    EXPECT_EQ(ring(), "\xff" "exit, clear\r");
}

TEST_F(CloseCheck, AGraphEditorStillEditingRefusesTheCloseFirst)
{
    graph_device_context* w = gr_context_new(2);
    ASSERT_NE(w, nullptr);
    ge_frame_command(w, GE_CMD_EDITOR);
    ASSERT_TRUE(ge_editor_active());
    ds_change_counter = 1;  // refused before the data are asked about
    EXPECT_EQ(wclose_request(), 0);
    EXPECT_EQ(g_asked, "You must exit the Graph Editor before closing Orvex.|");
    EXPECT_EQ(ring(), "");
    EXPECT_FALSE(wclose_closing());
    ge_frame_command(w, GE_CMD_EDITOR);
    g_asked.clear();
    ds_change_counter = 0;
    EXPECT_EQ(wclose_request(), 1);
    EXPECT_EQ(g_asked, "");
    gr_context_free(w);
    ge_globals_reset();
}

TEST_F(CloseCheck, AScriptedDialogRefusesTheClose)
{
    g_gui_poll.modal_lock = 2;
    EXPECT_EQ(wclose_request(), 0);
    EXPECT_EQ(g_asked, "You must exit the dialog box first.|");
}

}  // namespace
