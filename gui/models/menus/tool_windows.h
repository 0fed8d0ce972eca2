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
    void (*viewer_close_all)();
    void (*graph_close_all)();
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
    // Variables Manager and Data Editor (browse 1: browse mode).
    void (*varmanage_open)();
    void (*data_editor_open)(int browse);
    // General and Graph Preferences sheets.
    void (*prefs_general)();
    void (*prefs_graph)();
    // Graph windows: the named one (null: the current) forward or printed;
    // the current one placed (GUI_WM_POSITION, _SIZE or _PLOTAREA).
    int (*graph_forward)(const char* name);
    int (*graph_print)(const char* name);
    void (*graph_place)(int action, int x, int y, int w, int h);
    // SEM Builder on a file or null.
    void (*sem_builder_open)(const char* file);
    // The SEM Builder documents' titles, which graph_titles gives as its
    // second list (set by the SEM Builder; null leaves that list empty).
    void (*sem_titles)(std::vector<std::string>* out);
};
extern gui_tool_windows g_gui_tools;
