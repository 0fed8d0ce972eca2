// The bridge between the interpreter and the front end (console or windows).
#pragma once

#include <cstdint>

extern int32_t gui_poll_step;      // poll step counter shared by long loops and prints
extern uint8_t gui_input_ended;    // set when the input has ended
extern int gui_batch_mode;         // 1 in batch mode

void gui_poll();
void gui_poll_if_input();
void gui_signal_break();
// Reads the next line into buf (at most limit-1 characters); 0, or 1 at the end of input.
int gui_read_line(char* buf, int limit, int flags, int pass_through);
// Type-ahead ring: false when the byte did not fit (it is dropped with a beep).
bool gui_queue_push_byte(unsigned char c);
bool gui_queue_push_string(const char* text);
// Pushes a whole line and its CR, or nothing (and a beep) when it does not fit.
bool gui_queue_push_line(const char* text, int hidden);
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
// Console: whether standard input and output are terminals.
bool gui_stdin_is_tty();
bool gui_stdout_is_tty();
// Runs a shell command line (xshell, winexec, !); returns a return code.
int gui_launch(const char* cmdline, int wait);
