// What the panes use of the Command window, and where clicked variable
// names go. The Command window's routines are its own (the Command window's
// module defines them); the paste target is kept here and written whole by
// whoever gains the focus and wants the names: the Command window, or a
// text box of a dialog.
#pragma once

class QKeyEvent;
class QWidget;

// The Command window's edit widget, or null while there is none.
QWidget* gui_cmdwin_widget();
// Inserts the text at the caret, replacing the selection.
void gui_cmdwin_insert_text(const char* text);
// Replaces the whole text of the Command window (the caret goes to its end).
void gui_cmdwin_replace_text(const char* text);
// Submits what is typed in the Command window, as Enter does.
void gui_cmdwin_submit();
// Shows the Command window's pane when hidden and gives it the focus.
void gui_focus_command_window();
// A key pressed in another window (a graph) that is typing for the Command
// window: a printable character or an editing, history or submitting key
// (Return, Enter, Backspace, Delete, Tab, the arrows, Home, End, Page Up and
// Down) without Ctrl or Alt is handed to the Command window, shown and given
// the focus first (without one, the text goes through the bridge and Return
// ends the line in the ring). True when it was handed over.
bool gui_cmdwin_forward_key(QKeyEvent* e);

// The destination of variable names clicked in the Variables pane.
enum { VAR_PASTE_NAME_BYTES = 84 };
struct var_paste_target {
    char name[VAR_PASTE_NAME_BYTES];             // "Command Window" for the Command window
    void (*insert)(const char* text, QWidget* w);  // inserts at the caret, replacing the selection
    QWidget* window;                             // the edit widget (a QPlainTextEdit, QTextEdit or QLineEdit)
};
// The current target (all zero while nobody has set it).
extern var_paste_target g_var_paste_target;
// Writes the whole target record.
void var_paste_target_set(const char* name, void (*insert)(const char*, QWidget*), QWidget* window);
// The character just before the caret of such a widget (0 at its start or
// for another kind of widget), and the character at the end of its
// selection (0 at the end of the text).
int var_paste_char_before_caret(QWidget* w);
int var_paste_char_after_selection(QWidget* w);
