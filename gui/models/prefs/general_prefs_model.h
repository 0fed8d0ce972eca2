// The General Preferences sheet's values, free of any window: the snapshot
// that Cancel puts back, the network page's rules for what Apply stores, the
// window options of section "set_w" written when they differ, and the
// colour schemes of the Results pane and of the Viewers' template pane.
#pragma once

#include <string>

#include "net/viewer/text_pane.h"

enum {
    GPREFS_INTERVAL_MAX = 180,      // longest update interval in days
    GPREFS_INTERVAL_DEFAULT = 7,    // stored for an interval outside 0..180
    GPREFS_HOST_MAX = 498,          // characters of the proxy host
    GPREFS_SCROLL_MIN_KB = 10,      // scroll-back range of the Windowing page
    GPREFS_SCROLL_MAX_KB = 2000
};

// The colour state of one pane that Cancel restores.
struct gprefs_pane_snapshot {
    int scheme;                                                     // scheme index
    int line_gap;                                                   // extra pixels between rows
    scheme_style custom[PANE_SCHEMES - PANE_CUSTOM_FIRST][PANE_SLOTS];  // schemes 7 to 9
};

// What the sheet may change, as it stood when the sheet opened.
struct gprefs_snapshot {
    int httpproxy, httpproxyauth, httpproxyport;          // proxy switches and port
    std::string httpproxyhost, httpproxyuser, httpproxypw;  // proxy texts
    int update_query, update_prompt, update_interval;     // update checks
    int scrollbufsize;                                    // scroll-back bytes
    int locksplitters, pinnable, dockable, dockingguides, floatwindows, floatresults, dock_undockable;
    gprefs_pane_snapshot panes[2];                        // Results, Viewer template
};

// The two panes the colour pages edit: 0 Results, 1 the Viewers' template.
// The windows point them at their panes; without one the sheet keeps a pane
// of its own loaded from the preferences.
text_pane* gprefs_pane(int which);
void gprefs_set_pane(int which, text_pane* pane);

void gprefs_take(gprefs_snapshot* s);
// Puts the values back (the windows then re-apply what they show).
void gprefs_restore(const gprefs_snapshot& s);

// The Internet page as typed.
struct gprefs_network_page {
    bool proxy, auth;           // "Use HTTP Proxy", "Use HTTP Proxy Authorization"
    std::string host, port;     // host and port fields
    std::string user, password; // user and password fields
    bool update_query;          // "Enable automatic update checking"
    bool update_prompt;         // "Always prompt before checking for updates"
    std::string interval;       // "Check every" days
};
// The page's rules: a non-empty host, user or password replaces the stored
// one (an emptied field keeps it), a port that reads as a number replaces
// the port, the interval outside 0..180 (or not a number) becomes 7.
void gprefs_network_apply(const gprefs_network_page& p);
// The update interval a typed text gives.
int gprefs_interval(const std::string& text);

// The window options in the interpreter's settings and the frame's switches
// (both at once), and the "set_w" values that differ from the snapshot
// written ("floatwindows" and "floatresults" also after either was applied
// once in this run). The number of values written.
void gprefs_set_window_option(const char* key, int value);
int gprefs_window_option(const char* key);
int gprefs_write_set_w(const gprefs_snapshot& before);
// Whether the floating options have been applied in this run.
bool gprefs_floating_applied();
