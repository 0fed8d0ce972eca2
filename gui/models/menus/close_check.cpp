// The main window's close check.
#include "gui/models/menus/close_check.h"

#include "graphics/editor/ge_frame.h"
#include "gui/models/menus/tool_windows.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/break_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/data/vartab.h"
#include "vima/vm/vm_regs.h"

wclose_view g_wclose_view;

namespace {

bool g_closing = false;  // a close is under way or the program exits

int ask(const char* title, const char* text, int icon, int buttons, int default_id = 0)
{
    gui_task task{};
    task.title = title;
    task.content = text;
    task.icon = icon;
    task.buttons = buttons;
    task.default_id = default_id;
    return gui_task_dialog(&task);
}

int refuse()
{
    g_closing = false;
    return 0;
}

}  // namespace

int wclose_request()
{
    g_closing = true;
    if (ge_editor_active()) {
        ask("Orvex", "You must exit the Graph Editor before closing Orvex.", GUI_ICON_ERROR, GUI_BTN_OK);
        return refuse();
    }
    if (g_gui_poll.modal_lock) {
        ask("Orvex", "You must exit the dialog box first.", GUI_ICON_ERROR, GUI_BTN_OK);
        return refuse();
    }
    // The Do-file Editors and the SEM Builder diagrams ask their questions
    // now but close only once the close is decided, so that a Cancel later
    // keeps them.
    if (g_gui_tools.doedit_ask_all && !g_gui_tools.doedit_ask_all()) return refuse();
    if (g_gui_tools.sem_ask_all && !g_gui_tools.sem_ask_all()) return refuse();
    int answer = WCLOSE_DONT_SAVE;
    if (ds_change_counter > 0) {
        answer = g_wclose_view.exit_save_prompt ? g_wclose_view.exit_save_prompt()
                                                : WCLOSE_DONT_SAVE;
        if (answer == WCLOSE_CANCEL) return refuse();
    } else if (!g_key_wait.waiting_input) {
        // A command is running: Enter keeps the program (No is the default).
        if (ask("Close Orvex", "Exit Orvex...\nAre you sure?", GUI_ICON_QUESTION,
                GUI_BTN_YES | GUI_BTN_NO, GUI_ID_NO) != GUI_ID_YES)
            return refuse();
    }
    if (!wclose_request_exit(answer == WCLOSE_SAVE)) return refuse();
    if (g_gui_tools.doedit_close_asked) g_gui_tools.doedit_close_asked();
    if (g_gui_tools.sem_close_asked) g_gui_tools.sem_close_asked();
    return 1;
}

void wclose_refuse_session_end()
{
    ask("Orvex", "Please exit Orvex before logging out.", GUI_ICON_ERROR, GUI_BTN_OK);
}

int wclose_request_exit(bool save_first)
{
    if (g_gui_tools.viewer_close_all) g_gui_tools.viewer_close_all();
    // Lines typed ahead would run before the exit (or instead of it).
    gui_queue_clear();
    if (g_busy.busy) gui_force_break();
    // An open Vima block ends first, or the exit would be read as one of its
    // statements: the block waiting for its next statement at the prompt
    // (the interpreter is not busy then) as well as one running.
    if (g_vima.nesting > 0 && !gui_queue_push_line("end", 0)) return 0;
    if (save_first) {
        // The save runs first; "exit" without clear then fails (and the
        // program stays) when the save did not leave the data saved.
        if (!g_wclose_view.save_data || !g_wclose_view.save_data()) return 0;
        return gui_queue_push_line("exit", 1) ? 1 : 0;
    }
    return gui_queue_push_line("exit, clear", 1) ? 1 : 0;
}

bool wclose_closing()
{
    return g_closing;
}

void wclose_clear_closing()
{
    g_closing = false;
}

void wclose_set_closing()
{
    g_closing = true;
}
