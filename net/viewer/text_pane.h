// A text pane without a toolkit: the line store, follow-output state and
// link lists of a Results or Viewer pane, fed by text_pane_sink. The window
// output channel writes into it; a windowed front end plugs its own panes
// into the same sink.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/output/output.h"

enum {
    PANE_RESULTS = 1,       // pane kind: the Results window
    PANE_VIEWER = 2,        // pane kind: a Viewer
    PANE_LINK_LISTS = 3,    // link lists of a Viewer (dialog, jump-to, also-see)
    PANE_LINKS_MAX = 30,    // entries kept in one link list
    PANE_LABEL_MAX = 84,    // characters of a link label
    PANE_TARGET_MAX = 254,  // characters of a link target
    PANE_EV_FOLLOW = 11     // sink event: set the follow-output flag
};

// One entry of a Viewer's link lists.
struct pane_link {
    std::string label;   // what the list shows
    std::string target;  // what following it requests
};

// One text pane.
struct text_pane {
    int kind = PANE_VIEWER;              // PANE_RESULTS or PANE_VIEWER
    int width = 80;                      // width in characters
    int visible = 25;                    // lines that fit in the window
    int top_line = 0;                    // first line shown
    bool follow = true;                  // new output scrolls into view
    bool last_complete = true;           // the last line was ended
    std::vector<std::string> lines;      // the line store
    std::vector<pane_link> links[PANE_LINK_LISTS];  // the Viewer's link lists
};

// The sink of a pane (data: the text_pane). Complete (1) and partial (2)
// lines are appended after a completed line and otherwise replace the last
// one; events 13-15 add link entries in a Viewer; 11 sets follow-output; a
// --more-- pause (5) answers a blank at once. 0, or the pause's key.
int32_t text_pane_sink(void* data, const line_record* rec, int event);
