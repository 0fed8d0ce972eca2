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
#include "gui/models/menus/tool_windows.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/busy.h"
#include "kernel/data/vartab.h"
#include "vima/vm/vm_regs.h"

namespace {

std::string g_asked;
int g_answer = GUI_ID_YES;
int g_save_answer = WCLOSE_CANCEL;

int fake_task(gui_task* t)
{
    g_asked += std::string(t->content) + "|";
    return g_answer;
}
int g_save_queued = 1;
int g_viewers_closed = 0;
int fake_save_data()
{
    g_asked += "save as|";
    if (g_save_queued) gui_queue_push_line("save \"f\"", 0);
    return g_save_queued;
}
void fake_viewers_close() { g_viewers_closed++; }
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
        g_wclose_view.save_data = fake_save_data;
        g_gui_tools.viewer_close_all = fake_viewers_close;
        g_viewers_closed = 0;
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
        g_gui_tools.viewer_close_all = nullptr;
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

// Save: the save dialog runs, its line is followed by a plain exit (which
// fails while the data are unsaved); cancelled, the close is refused. The
// Viewers close first and lines typed ahead are dropped either way.
TEST_F(CloseCheck, SaveQueuesThePlainExitAfterTheSaveAndACancelledSaveRefuses)
{
    ds_change_counter = 1;
    g_save_answer = WCLOSE_SAVE;
    for (int queued : {0, 1}) {
        SCOPED_TRACE(queued);
        g_save_queued = queued;
        g_asked.clear();
        gui_queue_push_line("display 1", 0);
        EXPECT_EQ(wclose_request(), queued);
        EXPECT_EQ(g_asked, "save?|save as|");
        EXPECT_EQ(ring(), queued ? "save \"f\"\r\xff" "exit\r" : "");
        EXPECT_EQ(g_viewers_closed, queued + 1);
        EXPECT_EQ(wclose_closing(), queued == 1);
    }
}

// An open Vima block gets its end before the exit: a command running in it
// gets Break too; a block waiting at its prompt (the interpreter waits for
// input, not busy) only the end.
TEST_F(CloseCheck, AnOpenVimaBlockIsEndedBeforeTheExit)
{
    g_answer = GUI_ID_YES;
    const uint8_t waiting = g_key_wait.waiting_input;
    const busy_state busy = g_busy;
    const break_state brk = g_break;
    g_vima.nesting = 1;
    for (int running : {1, 0}) {
        SCOPED_TRACE(running);
        g_break.pending = 0;
        g_key_wait.waiting_input = running ? 0 : 1;
        g_busy.busy = (uint8_t)running;
        EXPECT_EQ(wclose_request(), 1);
        EXPECT_EQ(ring(), "end\r\xff" "exit, clear\r");
        EXPECT_EQ(g_break.pending, running);
    }
    g_vima.nesting = 0;
    g_key_wait.waiting_input = waiting;
    g_busy = busy;
    g_break = brk;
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

// The Do-file Editors ask their questions before the data are asked about,
// and close only once the close is decided: a Cancel at their question or at
// the data's, or a cancelled save, leaves them open.
TEST_F(CloseCheck, TheDoFileEditorsCloseOnlyOnceTheCloseIsDecided)
{
    static int editors_answer;
    g_gui_tools.doedit_ask_all = [] {
        g_asked += "editors?|";
        return editors_answer;
    };
    g_gui_tools.doedit_close_asked = [] { g_asked += "editors closed|"; };
    ds_change_counter = 1;
    struct step {
        int editors, data, saved;  // the editors' answer, the data's, whether the save is queued
        const char* asked;         // the questions and closes, in order
        int result;
    };
    const step steps[] = {
        {0, WCLOSE_DONT_SAVE, 1, "editors?|", 0},
        {1, WCLOSE_CANCEL, 1, "editors?|save?|", 0},
        {1, WCLOSE_SAVE, 0, "editors?|save?|save as|", 0},
        {1, WCLOSE_SAVE, 1, "editors?|save?|save as|editors closed|", 1},
        {1, WCLOSE_DONT_SAVE, 1, "editors?|save?|editors closed|", 1},
    };
    for (const step& st : steps) {
        SCOPED_TRACE(st.asked);
        editors_answer = st.editors;
        g_save_answer = st.data;
        g_save_queued = st.saved;
        g_asked.clear();
        EXPECT_EQ(wclose_request(), st.result);
        EXPECT_EQ(g_asked, st.asked);
        ring();
    }
    g_gui_tools.doedit_ask_all = nullptr;
    g_gui_tools.doedit_close_asked = nullptr;
    g_save_queued = 1;
}

TEST_F(CloseCheck, AScriptedDialogRefusesTheClose)
{
    g_gui_poll.modal_lock = 2;
    EXPECT_EQ(wclose_request(), 0);
    EXPECT_EQ(g_asked, "You must exit the dialog box first.|");
}

}  // namespace
