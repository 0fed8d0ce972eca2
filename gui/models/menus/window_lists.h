// The Window menu's lists of open tool windows, built each time their popup
// opens: the Do-file Editors, the Viewers and the graph and SEM Builder
// windows, each with its "New" or "Top Graph" item and its "Close All" item.
#pragma once

#include <string>
#include <vector>

// The popups' own ids.
enum { WLIST_DOEDIT = 35400, WLIST_VIEWER = 35599, WLIST_GRAPH = 35799 };
enum { WLIST_CLOSE_VIEWERS = 38807, WLIST_CLOSE_GRAPHS = 38808, WLIST_CLOSE_DOEDITS = 38809 };

struct wlist_item {
    std::string caption;  // the item's text
    int id;               // its command id
    bool enabled;         // false: greyed
    bool group;           // a separator stands before it
};

// The items of a popup (one of the WLIST_* popup ids) for the windows open now.
std::vector<wlist_item> wlist_items(int popup);
// Runs an item of a popup: a new window, the n-th listed window, or Close All.
void wlist_command(int popup, int id);
