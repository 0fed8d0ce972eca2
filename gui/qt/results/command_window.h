// The Command window: a one-paragraph editor whose Enter queues the typed
// command for the interpreter. It walks the history with Page Up and Page
// Down, completes variable names with Tab, expands the function-key macros,
// pages the Results window with Shift, raises Break on Ctrl+Break and
// Ctrl+K, and during a --more-- wait hands every typed key to the queue.
#pragma once

#include <QPlainTextEdit>

class qt_main_frame;

class qt_command_window : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit qt_command_window(QWidget* parent = nullptr);
    ~qt_command_window() override;
    // Queues what is typed, untrimmed, and empties the window (the function
    // keys and the Variables pane submit this way).
    void submit();
    // Text at the caret over the selection, or replacing everything.
    void insert_text(const QString& text);
    void replace_text(const QString& text);
    // The built-in font: the system's font in bold (a font reset).
    void set_default_font();
    // Length of the typed text's first line.
    int line_length() const;
    // Pastes the clipboard's text when the result stays within the
    // command-line limit; otherwise nothing.
    void paste_filtered();
    // Function key n (1 to 9): its macro's text inserted at the caret, and
    // the line submitted when the macro ends in ";".
    void function_key(int n);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The special keys: true when the key was handled.
    bool command_key(QKeyEvent* e);
};

// The panes' routines of the Command window (gui_cmdwin_widget,
// gui_cmdwin_submit, gui_focus_command_window) are declared with the paste
// target in gui/qt/panes/cmdwin_link.h; gui_cmdwin_insert_text and
// gui_cmdwin_replace_text are the bridge's, which reach this window through
// the front-end table.

// Creates the Command window in its docking pane and fills the front-end
// entries it answers (cmdwin_insert_text, cmdwin_replace_text).
void qt_command_create(qt_main_frame* frame);
// The Command window, or null.
qt_command_window* qt_cmdwin();
