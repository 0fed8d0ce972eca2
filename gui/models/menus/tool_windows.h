// The entry points of the tool windows that the menus, the toolbar, the
// Window-menu lists and `window manage` reach: the Viewer, the Do-file
// Editor, the Variables Manager, the Data Editor, the preference sheets, the
// graph windows, the SEM Builder and the dialog boxes. Each window's own
// module fills its entries when it is built; a null entry greys the items
// that lead to it, and a `window manage` request for a window that does not
// exist does nothing and gives 0.
#pragma once

#include <string>
#include <vector>

struct gui_tool_windows {
    // The open windows of each kind as the Window menu lists them: the
    // Do-file Editors' window texts, the Viewers' document titles, the graph
    // documents' and SEM Builder documents' titles; and the n-th of a list
    // (from 0) brought forward or closed all.
    void (*doedit_titles)(std::vector<std::string>* out);
    void (*viewer_titles)(std::vector<std::string>* out);
    void (*graph_titles)(std::vector<std::string>* graphs, std::vector<std::string>* sems);
    void (*doedit_pick)(int n);
    void (*viewer_pick)(int n);
    void (*graph_pick)(int n);
    void (*sem_pick)(int n);  // the n-th SEM Builder document of sem_titles
    void (*viewer_close_all)();
    void (*graph_close_all)();
    // File > Print: the n-th window of each list (from 0) printed: a
    // Viewer's page, a graph, a SEM Builder diagram, a Do-file Editor's
    // document (that one through its print dialog).
    void (*viewer_print_at)(int n);
    void (*graph_print_at)(int n);
    void (*sem_print_at)(int n);
    void (*doedit_print_at)(int n);
    // Viewer: a new one on a request; the first (null name) or the named one
    // brought forward, closed ("_all": every one) or printed; its placement.
    // The int answers are 1 when a window was found, 0 otherwise.
    void (*viewer_new)(const char* request);
    int (*viewer_forward)(const char* name);
    int (*viewer_close)(const char* name);
    int (*viewer_print)(const char* name);
    void (*viewer_place)(int x, int y, int w, int h);
    // Do-file Editor: a new one (file or null), the last one closed or
    // focused, and all closed (1, or 0 when the user cancelled).
    void (*doedit_new)(const char* file);
    int (*doedit_close_last)();
    int (*doedit_forward_last)();
    int (*doedit_close_all)();
    // The main window's close in two steps: every modified document's
    // question (1, or 0 on Cancel or a failed save), and once the close is
    // decided every editor closed without asking again.
    int (*doedit_ask_all)();
    void (*doedit_close_asked)();
    // The Review pane's commands sent to a new Do-file Editor, one line each.
    void (*doedit_send)(const std::vector<std::string>& lines);
    // Variables Manager and Data Editor (browse 1: browse mode).
    void (*varmanage_open)();
    void (*data_editor_open)(int browse);
    // The Data Editor raised as it is, or opened in edit mode when none is.
    void (*data_editor_show)();
    // A command line has run (rc its return code): when the Data Editor (or
    // a dialog it owns) queued it, a failure is reported once.
    void (*data_editor_line_done)(int rc);
    // General and Graph Preferences sheets.
    void (*prefs_general)();
    void (*prefs_graph)();
    // After the General Preferences sheet changed their preferences: the open
    // Viewers take the template pane's colours again, the open Data Editor
    // repaints its grid.
    void (*viewers_restyle)();
    void (*data_editor_repaint)();
    // Graph windows: the named one (null: the current) forward or printed;
    // the current one placed (GUI_WM_POSITION, _SIZE or _PLOTAREA).
    int (*graph_forward)(const char* name);
    int (*graph_print)(const char* name);
    // The current graph window saved (as 1: Save As, the dialog always).
    void (*graph_save)(int as);
    void (*graph_place)(int action, int x, int y, int w, int h);
    // SEM Builder on a file or null.
    void (*sem_builder_open)(const char* file);
    // The SEM Builder documents' titles, which graph_titles gives as its
    // second list (set by the SEM Builder; null leaves that list empty).
    void (*sem_titles)(std::vector<std::string>* out);
    // The main window's close in two steps, as for the Do-file Editors: the
    // question of every unsaved diagram (1, or 0 on Cancel), and once the
    // close is decided every diagram closed, the changes answered No given up.
    int (*sem_ask_all)();
    void (*sem_close_asked)();
    // The Help menu's commands (117-129, 184, 96, 118 and 35599), and a link
    // followed in the Results (its kind and target; where 0 the current
    // Viewer, 1 a new Viewer window, 2 a new tab).
    void (*help_command)(int id);
    void (*viewer_link)(int kind, const char* target, int where);
};
extern gui_tool_windows g_gui_tools;
