// The lists of open tool windows, built each time their popup opens: the
// Window menu's Do-file Editors, Viewers and graph and SEM Builder windows,
// each with its "New" or "Top Graph" item and its "Close All" item; the
// toolbar's split buttons' lists of the same windows; and File > Print, the
// Results window followed by every window that can print.
#pragma once

#include <string>
#include <vector>

// The popups' own ids: the Window menu's lists, the toolbar's split buttons
// (New Do-file Editor, New Viewer, Bring Graph Window to Front) and the
// Print popup of the File menu and the toolbar's Print button.
enum { WLIST_DOEDIT = 35400, WLIST_VIEWER = 35599, WLIST_GRAPH = 35799 };
enum { WLIST_TB_DOEDIT = 35499, WLIST_TB_VIEWER = 35699, WLIST_TB_GRAPH = 35899 };
enum { WLIST_PRINT = 35999, WLIST_PRINT_FIRST = 36000 };
enum { WLIST_CLOSE_VIEWERS = 38807, WLIST_CLOSE_GRAPHS = 38808, WLIST_CLOSE_DOEDITS = 38809 };

struct wlist_item {
    std::string caption;  // the item's text
    int id;               // its command id
    bool enabled;         // false: greyed
    bool group;           // a separator stands before it
};

// The items of a popup (one of the WLIST_* popup ids) for the windows open now.
std::vector<wlist_item> wlist_items(int popup);
// Runs an item of a popup: a new window, the n-th listed window brought
// forward or printed, or Close All.
void wlist_command(int popup, int id);
