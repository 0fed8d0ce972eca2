// What every front end supplies to the shell: the console front end
// (gui/console/) and a windowed one implement this one table. The shell's
// core (the ring, Break, the poll routine, the line reader) calls the entries;
// an entry left null gets the answer of a program without windows or terminal:
// no input, no windows, the default answer to every question.
#pragma once

#include <cstdint>

struct line_record;

// Results of wait_input.
enum {
    GUI_INPUT_READY = 0,  // the ring holds input
    GUI_INPUT_BREAK = 1,  // Break was requested while waiting
    GUI_INPUT_END = 2,    // input has ended (as after exit)
};

// The window-creating steps of start-up.
enum {
    GUI_STEP_DOC_KINDS = 0,     // register the document kinds
    GUI_STEP_MAIN_FRAME = 1,    // create the main frame
    GUI_STEP_LAYOUT = 2,        // load the docking layout
    GUI_STEP_LOAD_PREFS = 3,    // the window preference managers' LoadPrefs
    GUI_STEP_OPEN_DIALOG = 4,   // the Open dialog
    GUI_STEP_RECENT_FILES = 5,  // the recent-file lists
};
enum { GUI_NO_WINDOW = 1 };  // a step's answer when no window exists

// A task dialog or message box as the front end shows it.
struct gui_task {
    const char* title;        // window title ("Orvex" when null)
    const char* instruction;  // main instruction, or null
    const char* content;      // the text
    int buttons;              // GUI_BTN_* mask
    int icon;                 // GUI_ICON_*
    int verify;               // 1: offer "Do not show this message in the future"
    int verified;             // out: 1 when that box was ticked
    void* owner = nullptr;    // the front end's window that owns the box; null: the main window
    // A web page that the content's end links to: the "Sites" preference key
    // that holds its address, and what the link says while it is empty (null: no link).
    const char* link_key = nullptr;
    const char* link_title = nullptr;
    int default_id = 0;       // the answer (GUI_ID_*) whose button Enter presses; 0: the first button
};
enum { GUI_BTN_OK = 1, GUI_BTN_YES = 2, GUI_BTN_NO = 4, GUI_BTN_CANCEL = 8 };
enum { GUI_ICON_NONE = 0, GUI_ICON_INFO = 1, GUI_ICON_WARNING = 2, GUI_ICON_ERROR = 3,
       GUI_ICON_QUESTION = 4 };
// Answers, as the standard dialog ids.
enum { GUI_ID_OK = 1, GUI_ID_CANCEL = 2, GUI_ID_YES = 6, GUI_ID_NO = 7 };

// Answers of the start-up "Check for Updates" question.
enum {
    GUI_UPDATE_CHECK_NOW = 0,   // check the update site now
    GUI_UPDATE_NEXT_TIME = 1,   // ask again at the next start
    GUI_UPDATE_IN_DAYS = 2,     // ask again after the interval
    GUI_UPDATE_DISABLE = 3,     // turn automatic checking off
};

// What show_main does with the main window.
enum { GUI_SHOW_NORMAL = 0, GUI_SHOW_HIDE = 1, GUI_SHOW_MINIMISE = 2, GUI_SHOW_RESTORE = 3 };

// System colours a front end reports (0xRRGGBB).
enum { GUI_COLOUR_WINDOW = 0, GUI_COLOUR_TEXT = 1, GUI_COLOUR_HIGHLIGHT = 2 };

// A `window manage` (or `subwin`, `printgr`) request, read and checked by the
// command before the front end acts on it.
enum {
    GUI_WM_CLOSE = 1, GUI_WM_RENAME, GUI_WM_FORWARD, GUI_WM_MINIMIZE, GUI_WM_RESTORE,
    GUI_WM_MAINTITLE, GUI_WM_UPDATE_VARIABLES, GUI_WM_PREFS_LOAD, GUI_WM_PREFS_SAVE,
    GUI_WM_LAYOUT, GUI_WM_PRINT, GUI_WM_POSITION, GUI_WM_SIZE, GUI_WM_PLOTAREA,
    GUI_WM_ASSOCIATE, GUI_WM_PRINTGR
};
// The windows a request names.
enum {
    GUI_WK_NONE = 0, GUI_WK_GRAPH, GUI_WK_VIEWER, GUI_WK_REVIEW, GUI_WK_VARIABLES,
    GUI_WK_DOEDITOR, GUI_WK_RESULTS, GUI_WK_COMMAND, GUI_WK_DIALOG
};
struct gui_window_request {
    int action;         // GUI_WM_*
    int kind;           // GUI_WK_*
    const char* name;   // a window's or preference set's name; null for none
    const char* name2;  // the new name of a rename
    const char* text;   // the main title (null: back to the default title)
    int x, y, w, h;     // position and size; -1 in both of a pair keeps it
    int layout;         // GUI_WM_LAYOUT: the layout command (299-302)
};

struct gui_frontend {
    // The Results pane: each rendered line of the main output context.
    int32_t (*results_sink)(void* data, const line_record* rec, int event);
    // Handles the events waiting now (window messages, typed keys) without waiting.
    void (*pump)();
    // True when input waits to be handled (poll_if_input pumps at once then).
    bool (*input_waiting)();
    // Application idle processing, called with 0, 1, 2 ... until it returns 0.
    int (*idle)(int counter);
    // Waits until the ring holds input (filling it from the keyboard), Break
    // is requested or input ends: a GUI_INPUT_* value.
    int (*wait_input)();
    // Waits for one key with the text shown (title bar or terminal): the key,
    // 7 on Break, 32 when the wait was released.
    int (*wait_key)(const char* prompt);
    // Message box (kinds as kern_message_box) and task dialog (task->verified
    // set when the "do not show again" box is ticked): the answer code.
    int (*message_box)(int kind, const char* text, int topmost);
    int (*task_dialog)(gui_task* task);
    // The start-up "Check for Updates" question, its texts naming the
    // interval in days; *always_prompt is the "Always prompt before checking
    // for updates" box, given and returned. A GUI_UPDATE_* answer.
    int (*update_prompt)(int interval_days, int* always_prompt);
    void (*set_main_title)(const char* name);        // the main window's title; null: the base title again
    void (*status_text)(int pane, const char* text); // a status-bar pane
    void (*show_working_dir)(const char* text);      // the status bar's directory
    void (*frame_set_modal)(void* window, int on);   // the main frame's modal state
    void (*beep)();
    // Called with 1 before a typed line is echoed into the Results and with 0
    // after: a front end whose own editor shows the line already hides it.
    void (*line_echo)(int begin);
    void (*show_busy)(int busy);                     // busy (1) or idle (0) indications
    uint32_t (*system_colour)(int which);            // GUI_COLOUR_* as 0xRRGGBB
    int (*startup_step)(int step);                   // GUI_STEP_*: 0 done, GUI_NO_WINDOW
    void (*install_break_handler)();                 // Ctrl+C raises Break from now on
    bool (*stdin_is_tty)();
    bool (*stdout_is_tty)();
    // Batch mode and start-up: opens the batch log (0, or 1), closes it,
    // collects (text) or shows (null) start-up messages.
    int (*batch_setup)(int qmrk_log, char* cmdbuf, int cap);
    void (*batch_close_log)();
    void (*startup_message)(const char* text);
    void (*show_main)(int how);                      // the main window: GUI_SHOW_* (no window: nothing)

    // The Command window, for dialogs and panes that put text into it (null
    // without one: gui_cmdwin_insert_text and gui_cmdwin_replace_text queue
    // the text instead).
    void (*cmdwin_insert_text)(const char* text);   // at the caret, over the selection
    void (*cmdwin_replace_text)(const char* text);  // the whole text replaced
    void (*cmdwin_show)(int shown);  // hidden (0) while shell waits for its program, shown again (1)

    // Puts a text on the clipboard as plain text: false when the clipboard
    // does not accept it (or there is none).
    bool (*clipboard)(const char* text);

    // The window command family. Each gets the command's arguments after
    // batch mode has been refused; a null entry means there are no windows,
    // and the command prints the note of 8001 and gives 0.
    int (*window_manage)(const gui_window_request* req);  // window manage, subwin, printgr
    int (*window_menu)(const char* args);     // window menu, wmenu: the text after the word
    int (*window_sysmenu)();                  // sysmenu: rebuild the menu bar
    int (*window_control)(const char* args);  // window control, wdctl
    int (*window_dialog)(const char* args);   // window dialog, wdlg, wdupdate ("update")
    int (*window_file)(int save, const char* args);  // window fopen (0), fsave (1)
    // doedit: a new Do-file Editor window, with the file (already given its
    // extension) opened in it, or empty for a new document; 0 or a return code.
    int (*doedit_open)(const char* file);

    // The Review pane: the return code of the command line the reader
    // recorded last, told when the reader begins the next line (null: none).
    void (*review_rc)(int rc);

    // oldgprefs: runs the legacy Graph Preferences sheet; its return code
    // (null: no windows, the command prints the note of 8001).
    int (*graph_prefs_legacy)();
};

// Installs a front end's table (null: back to the answers without one). The
// table must outlive its use.
void gui_frontend_install(const gui_frontend* fe);
// The table in force (never null), read inline: every command's poll asks.
extern const gui_frontend* g_gui_frontend;
inline const gui_frontend* gui_frontend_current()
{
    return g_gui_frontend;
}

// An extra descriptor that the input wait and the poll routine watch beside
// the keyboard (the automation server's connection). The input wait calls
// idle each time it is about to wait and serve when fd is readable; while fd
// stays open the end of standard input ends nothing. The poll routine calls
// poll when it is set, else serve when fd is readable. fd -1 and the routines
// null while nobody sets them.
struct gui_input_watch {
    int fd;           // descriptor to watch, -1 for none
    void (*serve)();  // reads and answers what has arrived (never blocks long)
    void (*idle)();   // the interpreter waits for input
    void (*poll)();   // from the poll routine, while a command may run
};
extern gui_input_watch g_gui_input_watch;
