// The bridge between the interpreter and the front end (console or windows).
//
// The front end installs one table of its entries at start-up; every floor of
// the kernel calls the gui_* functions below, which forward to that table.
// Until a front end is installed (unit tests, benchmarks), and for entries it
// leaves null, the headless answers hold: no typed input, no windows, and the
// default answer to every question.
#pragma once

#include <cstdint>

struct line_record;

// A task dialog or message box as the front end shows it.
struct gui_task {
    const char* title;        // window title ("Orvex" when null)
    const char* instruction;  // main instruction, or null
    const char* content;      // the text
    int buttons;              // GUI_BTN_* mask
    int icon;                 // GUI_ICON_*
    int verify;               // 1: offer "Do not show this message in the future"
    int verified;             // out: 1 when that box was ticked
};
enum { GUI_BTN_OK = 1, GUI_BTN_YES = 2, GUI_BTN_NO = 4, GUI_BTN_CANCEL = 8 };
enum { GUI_ICON_NONE = 0, GUI_ICON_INFO = 1, GUI_ICON_WARNING = 2, GUI_ICON_ERROR = 3,
       GUI_ICON_QUESTION = 4 };
// Answers, as the standard dialog ids.
enum { GUI_ID_OK = 1, GUI_ID_CANCEL = 2, GUI_ID_YES = 6, GUI_ID_NO = 7 };

struct gui_bridge {
    // The Results pane: receives each rendered line of the main output context
    // (events as the output engine's sinks take them).
    int32_t (*results_sink)(void* data, const line_record* rec, int event);
    void (*poll)();                  // pump window messages, notice Break
    void (*poll_if_input)();         // the same, only when input is waiting
    // Next typed line into buf (at most limit-1 characters): 0, or 1 at the end of input.
    int (*read_line)(char* buf, int limit, int flags, int pass_through);
    bool (*queue_push_byte)(unsigned char c);             // one byte into the type-ahead ring
    bool (*queue_push_line)(const char* text, int hidden);  // a whole line and its CR, or nothing
    int (*batch_setup)(int qmrk_log, char* cmdbuf, int cap);  // opens the batch log: 0, or 1
    void (*batch_close_log)();       // closes the batch log
    void (*startup_message)(const char* text);  // collects (text) or shows (null) start-up messages
    void (*wait_key_in_title)(const char* text);
    void (*set_main_title)(const char* name);
    void (*frame_set_modal)(void* window, int on);
    int (*message_box)(int kind, const char* text, int topmost);  // kinds as kern_message_box
    void (*beep)();
    bool (*find_in_program_dir)(char* name);  // replaces name by its path there: true when found
    void (*show_working_dir)(const char* text);
    void (*status_text2)(const char* text);
    void (*install_break_handler)();  // Ctrl+C raises Break from now on
    bool (*stdin_is_tty)();
    bool (*stdout_is_tty)();
    int (*launch)(const char* cmdline, int wait);  // runs a shell command line: a return code
    bool (*queue_empty)();           // the type-ahead ring holds no byte
    void (*show_main)(int how);      // the main window: GUI_SHOW_* (no window: nothing)
    int (*task_dialog)(gui_task* task);  // shows a task dialog: the GUI_ID_* answer
};

// What gui_show_main does with the main window.
enum { GUI_SHOW_NORMAL = 0, GUI_SHOW_HIDE = 1, GUI_SHOW_MINIMISE = 2, GUI_SHOW_RESTORE = 3 };

// Input served beside the front end's own: the automation server's
// connection. The front end's input wait watches fd together with its own
// input and calls serve when it can be read, and calls idle each time it is
// about to wait; gui_poll calls poll, which serves what has arrived without
// waiting. Set by the owner of the descriptor; fd -1 while there is none.
struct gui_extra_input {
    int fd;           // the descriptor, or -1
    void (*serve)();  // reads and answers what has arrived (never blocks long)
    void (*idle)();   // the interpreter waits for input
    void (*poll)();   // from the poll routine, while a command may run
};
extern gui_extra_input gui_extra;

// Installs a front end's table (null: back to the headless answers). The table
// must outlive its use.
void gui_bridge_install(const gui_bridge* bridge);

extern uint8_t gui_input_ended;    // set when the input has ended
extern int gui_batch_mode;         // 1 in batch mode

// The Results sink of the installed front end; without one, lines are
// dropped and the pager continues.
int32_t gui_results_sink(void* data, const line_record* rec, int event);
// Resets the poll step counter and polls the front end.
void gui_poll();
void gui_poll_if_input();
// Raises Break as Ctrl+C does.
void gui_signal_break();
int gui_read_line(char* buf, int limit, int flags, int pass_through);
// Type-ahead ring: false when the byte did not fit (it is dropped with a beep).
bool gui_queue_push_byte(unsigned char c);
bool gui_queue_push_string(const char* text);
// Pushes a whole line and its CR, or nothing (and a beep) when it does not fit.
bool gui_queue_push_line(const char* text, int hidden);
// Whether the type-ahead ring is empty (true without a front end).
bool gui_queue_is_empty();
// Shows, hides, minimises or restores the main window (GUI_SHOW_*); nothing
// without one.
void gui_show_main(int how);
int gui_batch_setup(int qmrk_log, char* cmdbuf, int cap);
void gui_batch_close_log();
void gui_startup_message(const char* text);
void gui_wait_key_in_title(const char* text);
void gui_set_main_title(const char* name);
void gui_frame_set_modal(void* window, int on);
// Message box; kinds as kern_message_box. Returns the answer code.
int gui_message_box(int kind, const char* text, int topmost);
void gui_beep();
bool gui_find_in_program_dir(char* name);
void gui_show_working_dir(const char* text);
void gui_status_text2(const char* text);
void gui_install_break_handler();
// Whether standard input and output are terminals.
bool gui_stdin_is_tty();
bool gui_stdout_is_tty();
// Shows a task dialog inside the main frame's modal state; without a front end
// (or nobody to answer) the first of its buttons is the answer.
int gui_task_dialog(gui_task* task);
// Runs a shell command line (xshell, winexec, !); returns a return code.
int gui_launch(const char* cmdline, int wait);
