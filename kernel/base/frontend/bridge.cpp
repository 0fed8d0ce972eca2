// The bridge's forwarding functions and the headless answers used until a
// front end installs its table.
#include "kernel/base/frontend/bridge.h"

#include "kernel/base/frontend/ring.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/gui_hooks.h"

uint8_t gui_input_ended = 0;
int gui_batch_mode = 0;
gui_input_watch g_gui_input_watch = {-1, nullptr, nullptr, nullptr};

// Every entry is null, so each forwarder below takes its own fallback. Both this table and the
// pointer to it are set by constant initialisation, so the gui_* calls already work while other
// static objects are being constructed.
static const gui_frontend g_headless = {};
const gui_frontend* g_gui_frontend = &g_headless;

void gui_frontend_install(const gui_frontend* fe)
{
    // The table is kept by address, not copied. Mapping null to g_headless keeps the pointer
    // non-null, so the forwarders test only the entry they need.
    g_gui_frontend = fe ? fe : &g_headless;
}

// The pager's key: a blank continues.
enum { HEADLESS_MORE_KEY = ' ', HEADLESS_EV_MORE = 5 };

int32_t gui_results_sink(void* data, const line_record* rec, int event)
{
    if (g_gui_frontend->results_sink) return g_gui_frontend->results_sink(data, rec, event);
    return event == HEADLESS_EV_MORE ? HEADLESS_MORE_KEY : 0;
}

int gui_read_line(char* buf, int limit, int flags, int pass_through)
{
    // The line reader comes from g_gui_hooks, not from the front end's table, so
    // gui_frontend_install has no effect on it.
    if (g_gui_hooks.read_line) return g_gui_hooks.read_line(buf, limit, flags, pass_through);
    gui_input_ended = 1;
    // A caller that ignores the 1 still finds an empty line. With a limit of 0 or less buf is left
    // untouched.
    if (limit > 0) buf[0] = '\0';
    return 1;
}

int gui_batch_setup(int qmrk_log, char* cmdbuf, int cap)
{
    // The fallback 1 reports that no batch log was opened; cmdbuf is then not written.
    return g_gui_frontend->batch_setup ? g_gui_frontend->batch_setup(qmrk_log, cmdbuf, cap) : 1;
}

void gui_batch_close_log()
{
    if (g_gui_frontend->batch_close_log) g_gui_frontend->batch_close_log();
}

void gui_startup_message(const char* text)
{
    if (g_gui_frontend->startup_message) g_gui_frontend->startup_message(text);
}

const char GUI_ATTENTION_TEXT[] = "Orvex needs attention";

// Without a front end nobody can press a key: the wait is released at once.
int gui_wait_key_in_title(const char* text)
{
    if (!g_gui_frontend->wait_key) return ' ';
    // key_wait is 1 exactly while the front end's wait runs. The early return above leaves
    // g_key_wait alone, since no title was shown.
    g_key_wait.key_wait = 1;
    int key = g_gui_frontend->wait_key(text);
    g_key_wait.key_wait = 0;
    if (g_gui_frontend->set_main_title) g_gui_frontend->set_main_title(nullptr);
    // Set after the base title has been asked for, and also when the front end has no
    // set_main_title entry.
    g_key_wait.title_reset = 1;
    return key;
}

void gui_set_main_title(const char* name)
{
    if (g_gui_frontend->set_main_title) g_gui_frontend->set_main_title(name);
}

void gui_frame_set_modal(void* window, int on)
{
    if (g_gui_frontend->frame_set_modal) g_gui_frontend->frame_set_modal(window, on);
}

// Without a front end nobody can answer: kinds 0 and 4 answer 1 (OK), the
// others 0 (their default).
int gui_message_box(int kind, const char* text, int topmost)
{
    if (g_gui_frontend->message_box) return g_gui_frontend->message_box(kind, text, topmost);
    return (kind == 0 || kind == 4) ? 1 : 0;
}

void gui_beep()
{
    if (g_gui_frontend->beep) g_gui_frontend->beep();
}

void gui_show_working_dir(const char* text)
{
    if (g_gui_frontend->show_working_dir) g_gui_frontend->show_working_dir(text);
}

void gui_install_break_handler()
{
    if (g_gui_frontend->install_break_handler) g_gui_frontend->install_break_handler();
}

bool gui_stdin_is_tty()
{
    return g_gui_frontend->stdin_is_tty ? g_gui_frontend->stdin_is_tty() : false;
}

bool gui_stdout_is_tty()
{
    return g_gui_frontend->stdout_is_tty ? g_gui_frontend->stdout_is_tty() : false;
}

// The default answer: the first button of the mask.
int gui_update_prompt(int interval_days, int* always_prompt)
{
    if (g_gui_frontend->update_prompt) return g_gui_frontend->update_prompt(interval_days, always_prompt);
    return GUI_UPDATE_CHECK_NOW;
}

int gui_task_dialog(gui_task* task)
{
    // Cleared before either path, so the answer without a front end never reports a ticked box
    // left over from an earlier use of the task.
    task->verified = 0;
    if (g_gui_frontend->task_dialog) {
        // The modal state is taken for the box's owner, which keeps its input.
        gui_frame_set_modal(task->owner, 1);
        // The answer is held in a local so that the modal state can be released before returning.
        int answer = g_gui_frontend->task_dialog(task);
        gui_frame_set_modal(task->owner, 0);
        return answer;
    }
    // default_id wins without being compared with the mask. Otherwise mask bits are translated to
    // ids, which differ: buttons 12 (NO and CANCEL) gives GUI_ID_NO, 7. An empty mask gives
    // GUI_ID_CANCEL.
    if (task->default_id) return task->default_id;
    if (task->buttons & GUI_BTN_OK) return GUI_ID_OK;
    if (task->buttons & GUI_BTN_YES) return GUI_ID_YES;
    if (task->buttons & GUI_BTN_NO) return GUI_ID_NO;
    return GUI_ID_CANCEL;
}

void gui_show_main(int how)
{
    if (g_gui_frontend->show_main) g_gui_frontend->show_main(how);
}

void gui_cmdwin_insert_text(const char* text)
{
    if (g_gui_frontend->cmdwin_insert_text) g_gui_frontend->cmdwin_insert_text(text);
    else gui_queue_push_string(text);
}

void gui_review_rc(int rc)
{
    if (g_gui_frontend->review_rc) g_gui_frontend->review_rc(rc);
}

// Without the entry this does the same as gui_cmdwin_insert_text: the text is queued, and nothing
// queued earlier is removed here.
void gui_cmdwin_replace_text(const char* text)
{
    if (g_gui_frontend->cmdwin_replace_text) g_gui_frontend->cmdwin_replace_text(text);
    else gui_queue_push_string(text);
}

void gui_cmdwin_show(int shown)
{
    if (g_gui_frontend->cmdwin_show) g_gui_frontend->cmdwin_show(shown);
}

bool gui_clipboard_set_text(const char* text)
{
    // A missing entry and a refused text both give false, so the caller cannot tell them apart.
    return g_gui_frontend->clipboard ? g_gui_frontend->clipboard(text) : false;
}
