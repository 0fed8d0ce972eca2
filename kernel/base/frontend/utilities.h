// Small services shared by the windows and the interpreter: questions and
// task dialogs through the front end, the "do not show again" answers, digit
// grouping, colour blending, rectangle centring, the running copies of the
// program and starting a program as it is.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/base/frontend/bridge.h"

// Whether a text can be carried whole as one quoted argument of a command
// line. A text holding the closing compound quote "' cannot be carried by any
// quoting; one holding CR or LF would end the queued line there and run the
// rest as a command of its own, and the other control bytes (TAB and DEL
// among them) are keys to the line reader or come back as blanks.
enum {
    GUI_QUOTE_OK = 0,       // it can be quoted
    GUI_QUOTE_CLOSING = 1,  // it holds "', or `", a backslash before $ or `, or ends in `
    GUI_QUOTE_CONTROL = 2,  // it holds CR, LF or another control byte
};
int gui_quote_check(const std::string& text);
// Why the text is refused, for what it is ("file name", "worksheet name"
// ...): "The file name holds the characters "' and cannot be used in a
// command." (or, for the other marks, "The file name holds the characters
// `" or a backslash before $ or ` (or ends in `) and cannot be used in a
// command.") or "The file name holds a line break or another control
// character and cannot be used in a command."; empty when it can be quoted.
std::string gui_quote_refusal_text(const std::string& text, const char* what);
// A text typed into a window (a label, a note) made one line: each control
// byte, line breaks and tabs among them, becomes a blank. Names are never
// changed so; they are refused.
void gui_flatten_text(std::string* text);
// Whether a text typed into a window, made one line, can be quoted
// (gui_quote_check of the flattened text): the windows refuse the others.
bool gui_text_quotable(const std::string& text);
// A file name as one argument of a command: in double quotes, or, when it
// holds a double quote, '$' or '`', in compound quotes with '$' and '`'
// escaped so that macro expansion leaves the name as it is. Empty when
// gui_quote_check refuses the name: every builder of a command line from
// outside text passes it here and gives up on an empty answer.
std::string gui_quote_file_name(const std::string& name);

// A rectangle in screen pixels.
struct gui_rect {
    int left, top;      // upper-left corner
    int right, bottom;  // lower-right corner (exclusive)
};

// Colours are 0x00BBGGRR.
inline uint32_t gui_rgb(int r, int g, int b)
{
    return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16);
}
inline int gui_red(uint32_t c) { return (int)(c & 0xFF); }
inline int gui_green(uint32_t c) { return (int)((c >> 8) & 0xFF); }
inline int gui_blue(uint32_t c) { return (int)((c >> 16) & 0xFF); }

// Each channel becomes 255 f + (1 - f) channel (f = 1 gives white), truncated.
uint32_t gui_blend_colour(double f, uint32_t colour);
// Centres the rectangle (keeping its size) in the area left, top, right, bottom.
void gui_center_rect(gui_rect* r, int left, int top, int right, int bottom);

// n with its digits in groups of three (separator "," or "." under set dp comma).
std::string gui_format_thousands(long long n);
// x formatted by a printf format for one double, with the decimal point of set
// dp and the integer part's digits grouped.
std::string gui_format_grouped(const char* format, double x);
// The text up to its first CR or LF, at most 255 characters.
std::string gui_copy_first_line(const char* text);

// A message box with the answer ids of gui_task: the caption is "Orvex" when null.
int gui_message_box_ask(const char* text, const char* caption, int buttons, int icon);
// The data-loss questions: true when the answer was Yes.
bool gui_confirm_lose_data();
bool gui_confirm_overwrite_data();
// A task dialog titled "Orvex": the chosen answer id.
int gui_task_message(const char* content, const char* instruction, int buttons);
// A task dialog with the box "Do not show this message in the future": its
// stored answer for (section, key) is returned at once (GUI_ID_YES) when the
// box was ticked before; a tick is stored as the integer 1. The box belongs
// to the owner window when one is given (gui_task.owner), else to the main
// window.
int gui_task_verify(const char* section, const char* key, const char* instruction,
                    const char* content, int buttons, int icon, void* owner = nullptr);
// The stored answer of (section, key): its integer value, else 0.
int gui_task_verify_stored(const char* section, const char* key);
// The notice of the Data Editor's Paste Special while the clipboard is held,
// owned by the owner window when one is given.
int gui_clipboard_locked_notice(const char* section, const char* key, void* owner = nullptr);

// Closes every SEM Builder document, asking to save each one that changed:
// false when the user cancels. Through g_gui_hooks.sem_close_all; while it is
// null nothing is open and the answer is "closed".
bool gui_sem_close_all();
// Closes every Do-file Editor window, asking to save each modified file:
// false on Cancel or a failed save. Through g_gui_hooks.doedit_close_all; while
// it is null (the console front end has no editor windows) the answer is
// "closed".
bool gui_doedit_close_all();

// Running copies of this program of this user on this desktop session (the
// same DISPLAY and WAYLAND_DISPLAY), this one included: the number the main
// window's title shows from the second copy on.
int gui_count_session_instances();
