// The bridge's forwarding functions and the headless answers used until a
// front end installs its table.
#include "gui/shell/bridge.h"

#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"

uint8_t gui_input_ended = 0;
int gui_batch_mode = 0;

poll_state g_poll = {0};
gui_extra_input gui_extra = {-1, nullptr, nullptr, nullptr};

static const gui_bridge g_headless = {};
static const gui_bridge* g_front = &g_headless;

void gui_bridge_install(const gui_bridge* bridge)
{
    g_front = bridge ? bridge : &g_headless;
}

// The pager's key: a blank continues.
enum { HEADLESS_MORE_KEY = ' ', HEADLESS_EV_MORE = 5 };

int32_t gui_results_sink(void* data, const line_record* rec, int event)
{
    if (g_front->results_sink) return g_front->results_sink(data, rec, event);
    return event == HEADLESS_EV_MORE ? HEADLESS_MORE_KEY : 0;
}

void gui_poll()
{
    g_poll.step = 0;
    if (g_front->poll) g_front->poll();
    if (gui_extra.poll) gui_extra.poll();
}

void gui_poll_if_input()
{
    g_poll.step = 0;
    if (g_front->poll_if_input) g_front->poll_if_input();
    if (gui_extra.poll) gui_extra.poll();
}

void gui_signal_break()
{
    kern_raise_break();
}

int gui_read_line(char* buf, int limit, int flags, int pass_through)
{
    if (g_front->read_line) return g_front->read_line(buf, limit, flags, pass_through);
    gui_input_ended = 1;
    if (limit > 0) buf[0] = '\0';
    return 1;
}

bool gui_queue_push_byte(unsigned char c)
{
    return g_front->queue_push_byte ? g_front->queue_push_byte(c) : false;
}

bool gui_queue_push_string(const char* text)
{
    bool all = true;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++)
        all = gui_queue_push_byte(*p) && all;
    return all;
}

bool gui_queue_push_line(const char* text, int hidden)
{
    return g_front->queue_push_line ? g_front->queue_push_line(text, hidden) : false;
}

bool gui_queue_is_empty()
{
    return g_front->queue_empty ? g_front->queue_empty() : true;
}

void gui_show_main(int how)
{
    if (g_front->show_main) g_front->show_main(how);
}

int gui_batch_setup(int qmrk_log, char* cmdbuf, int cap)
{
    return g_front->batch_setup ? g_front->batch_setup(qmrk_log, cmdbuf, cap) : 1;
}

void gui_batch_close_log()
{
    if (g_front->batch_close_log) g_front->batch_close_log();
}

void gui_startup_message(const char* text)
{
    if (g_front->startup_message) g_front->startup_message(text);
}

void gui_wait_key_in_title(const char* text)
{
    if (g_front->wait_key_in_title) g_front->wait_key_in_title(text);
}

void gui_set_main_title(const char* name)
{
    if (g_front->set_main_title) g_front->set_main_title(name);
}

void gui_frame_set_modal(void* window, int on)
{
    if (g_front->frame_set_modal) g_front->frame_set_modal(window, on);
}

// Without a front end nobody can answer: kinds 0 and 4 answer 1 (OK), the
// others 0 (their default).
int gui_message_box(int kind, const char* text, int topmost)
{
    if (g_front->message_box) return g_front->message_box(kind, text, topmost);
    return (kind == 0 || kind == 4) ? 1 : 0;
}

void gui_beep()
{
    if (g_front->beep) g_front->beep();
}

bool gui_find_in_program_dir(char* name)
{
    return g_front->find_in_program_dir ? g_front->find_in_program_dir(name) : false;
}

void gui_show_working_dir(const char* text)
{
    if (g_front->show_working_dir) g_front->show_working_dir(text);
}

void gui_status_text2(const char* text)
{
    if (g_front->status_text2) g_front->status_text2(text);
}

void gui_install_break_handler()
{
    if (g_front->install_break_handler) g_front->install_break_handler();
}

bool gui_stdin_is_tty()
{
    return g_front->stdin_is_tty ? g_front->stdin_is_tty() : false;
}

bool gui_stdout_is_tty()
{
    return g_front->stdout_is_tty ? g_front->stdout_is_tty() : false;
}

// Shell commands need a front end that can run them.
int gui_launch(const char* cmdline, int wait)
{
    return g_front->launch ? g_front->launch(cmdline, wait) : 702;
}

// The default answer: the first button of the mask.
int gui_task_dialog(gui_task* task)
{
    task->verified = 0;
    if (g_front->task_dialog) {
        gui_frame_set_modal(nullptr, 1);
        int answer = g_front->task_dialog(task);
        gui_frame_set_modal(nullptr, 0);
        return answer;
    }
    if (task->buttons & GUI_BTN_OK) return GUI_ID_OK;
    if (task->buttons & GUI_BTN_YES) return GUI_ID_YES;
    if (task->buttons & GUI_BTN_NO) return GUI_ID_NO;
    return GUI_ID_CANCEL;
}
