// The command-line reader: assembles the interpreter's next line from the
// type-ahead ring (or the open do-file), expands function-key macros, handles
// the #review and #delimit lines, and echoes the line into the Results and the
// Review history.
#pragma once

#include <string>

// Editing-key codes of gui_key_from_queue: ring bytes 1-31 mapped above 255
// so that they cannot be taken for characters.
enum {
    KEY_END_OF_LINE = 10,   // CR or LF
    KEY_BREAK = 7,          // Break while waiting (never returned: skipped)
    KEY_F1 = 351,           // F1-F10: 351-360
    KEY_F10 = 360,
    KEY_INPUT_END = -1,     // the input has ended
};

struct line_reader_state {
    int calls;              // calls of gui_read_line; it polls on every second one
    int hidden;             // the last line began with 0xFF: no prompt before the next
    std::string prompt;     // ". ", or the Vima reader's own prompt
    std::string expansion;  // the function-key macro being inserted
    size_t expansion_pos;   // next character of expansion to take
    int recorded;           // the last line read was recorded in the review ring
};
extern line_reader_state g_reader;

// The code of one ring byte (the table of editing keys); for byte 6 the
// following byte picks the function key: 0 drops both bytes.
int gui_key_code(int byte, int next);
// The next character or editing-key code from the ring, waiting for input
// when it is empty: KEY_INPUT_END when input has ended.
int gui_key_from_queue();
// The text of function key n (1-10): the global macro F1..F10, with a final
// ';' turned into the end of the line (*submit set). Empty when undefined.
std::string gui_fkey_macro(int n, bool* submit);
// A line beginning with '#': 0 when it was handled or refused (read
// another), 1 when it goes back to the caller unchanged.
int gui_hash_command(const char* line, int file_mode, int pass_through);
// Says that a line longer than the command-line limit was refused whole.
void gui_refuse_long_line();

// Refuses a line whose bytes cannot be a command (a NUL byte, a character the
// 8-bit text lacks): message is shown as an error and the line fails with 198
// as a command of invalid syntax would.
void gui_refuse_line(const char* message);
// The reader installed by gui_shell_install: 0, or 1 at the end of input.
int gui_read_line_impl(char* buf, int limit, int flags, int pass_through);
// Installs the front end and the shell's reader behind the bridge.
struct gui_frontend;
void gui_shell_install(const gui_frontend* fe);
// Empties the reader's state and the ring (tests).
void gui_reader_reset();
