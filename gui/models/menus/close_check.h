// The checks that run when the user closes the main window: a Graph Editor
// still editing or a dialog still up refuses, the Do-file Editors and the
// SEM Builder diagrams ask their own questions (and close only once the
// close is decided), changed data offer Save, Don't Save and Cancel, and a
// command still running asks whether to exit. An allowed close hands the
// exit to the interpreter.
#pragma once

enum { WCLOSE_SAVE = 6, WCLOSE_DONT_SAVE = 7, WCLOSE_CANCEL = 2 };

struct wclose_view {
    // "Save changes to data before exiting?": WCLOSE_* (null: Don't Save).
    int (*exit_save_prompt)();
    // The Save Data File dialog (or the overwrite question of the current
    // file): 1 when the save line was queued, 0 when the user cancelled or
    // the save was refused.
    int (*save_data)();
};
extern wclose_view g_wclose_view;

// The close request of the main window: 1 when the exit is queued (the
// window stays until the exit ends the program), 0 when it is refused. While
// it runs and until the exit the closing flag is set; a refused close clears
// it again, and so does the front end when it waits for input with nothing
// queued (the exit failed: the save did not leave the data saved), so that
// later layout saves still happen.
int wclose_request();
// The session manager asks to end the session (a log-out or shut-down)
// while Orvex runs: the user is told to exit Orvex first, whose own
// questions keep unsaved work; the front end then refuses the request.
void wclose_refuse_session_end();
// Turns an allowed close into queued commands: the Viewers close, the queue
// is emptied, a running command gets Break, an open Vima block (running or
// waiting at its prompt) its `end`; with save_first the save dialog runs and, unless cancelled, the
// save is followed by "exit", else "exit, clear" is queued. 1 when the exit
// was queued, 0 when the save was cancelled or refused (the queue stays
// empty and Break stays requested).
int wclose_request_exit(bool save_first);
// Set from the start of a close request that was not refused (the layout
// saves skip their work while it is set).
bool wclose_closing();
// Clears the closing flag: another part of the window refused the close, or a
// new session of the windows begins.
void wclose_clear_closing();
// Marks the program as exiting (the save of all preferences at exit).
void wclose_set_closing();
