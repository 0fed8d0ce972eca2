// The bridge between the interpreter and the front end (console or windows).
//
// Every floor of the kernel calls the gui_* functions below. The type-ahead
// ring (ring.h), Break (break_state.h) and the poll routine (poll.h) are the
// shell's own; everything that needs a window or a terminal is forwarded to
// the front end's table (frontend.h). Until a front end is installed (unit
// tests, benchmarks), and for entries it leaves null, the headless answers
// hold: no typed input, no windows, and the default answer to every question.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/gui_poll.h"

extern uint8_t gui_input_ended;    // set when the input has ended
extern int gui_batch_mode;         // 1 in batch mode

// The Results sink of the installed front end; without one, lines are
// dropped and the pager continues.
int32_t gui_results_sink(void* data, const line_record* rec, int event);
// The poll routine is gui_poll (gui_poll.h); this one pumps at once when
// input waits, else polls.
void gui_poll_if_input();
// gui_poll_input_waiting, which pumps at once when input waits, is read in
// line (gui_poll.h).
// Raises Break as Ctrl+C does (break_state.cpp).
void gui_signal_break();
// Next command line into buf (at most limit-1 characters): 0, or 1 at the end of input.
// With GUI_READ_FROM_FILE in flags the line is the open do-file's next one when a
// do-file is open; without it the line is always one the user types.
enum { GUI_READ_FROM_FILE = 1 };
int gui_read_line(char* buf, int limit, int flags, int pass_through);
// Type-ahead ring (ring.cpp). A single byte is stored or dropped with a beep;
// a text or a line (with its CR, and the byte 0xFF first when hidden) is
// stored whole, or not at all with one beep. A line holding CR, LF or the
// function-key byte is refused whole, so that one command never becomes two.
bool gui_queue_push_byte(unsigned char c);
bool gui_queue_push_string(const char* text);
bool gui_queue_push_line(const char* text, int hidden);
int gui_batch_setup(int qmrk_log, char* cmdbuf, int cap);
void gui_batch_close_log();
void gui_startup_message(const char* text);
// Waits for one key with the text shown as the title (the attention wait):
// the key, 7 on Break, 32 when released.
int gui_wait_key_in_title(const char* text);
// The title's text while the prompt waits with the main window minimised,
// and notify's message when it is given none.
extern const char GUI_ATTENTION_TEXT[];
void gui_set_main_title(const char* name);
void gui_frame_set_modal(void* window, int on);
// Message box; kinds as kern_message_box. Returns the answer code.
int gui_message_box(int kind, const char* text, int topmost);
void gui_beep();
// Replaces name (a buffer of cap bytes) by its path beside the program: true
// when that file exists (program_dir.cpp).
bool gui_find_in_program_dir(char* name, size_t cap);
void gui_show_working_dir(const char* text);
void gui_install_break_handler();
// Whether standard input and output are terminals.
bool gui_stdin_is_tty();
bool gui_stdout_is_tty();
// Shows a task dialog (modal): the GUI_ID_* answer; without a front end the
// first button of the mask.
int gui_task_dialog(gui_task* task);
// The start-up "Check for Updates" question (frontend.h): its GUI_UPDATE_*
// answer, *always_prompt the box as the user left it; without a front end
// the default answer, check now, with the box unchanged.
int gui_update_prompt(int interval_days, int* always_prompt);
// Puts a text on the clipboard: false when it does not accept it (without a
// front end there is no clipboard).
bool gui_clipboard_set_text(const char* text);
// Shows, hides, minimises or restores the main window (GUI_SHOW_*); nothing
// without one.
void gui_show_main(int how);
// Text for the Command window: inserted at its caret, or replacing all it
// holds. Without a Command window the text goes to the keystroke queue as
// it is (whole or not at all).
void gui_cmdwin_insert_text(const char* text);
void gui_cmdwin_replace_text(const char* text);
// Hides (0) or shows again (1) the Command window; nothing without one.
void gui_cmdwin_show(int shown);
// The Review pane learns the return code of the line recorded last.
void gui_review_rc(int rc);
