// A text pane without a toolkit: the state of a Results or Viewer pane and the
// operations that do not draw. A pane shows lines from its line source (the
// Results scroll-back ring, or a Viewer's line store), laid out on a fixed
// grid of char_width by line_height pixels, with eight styles from one of ten
// colour schemes, a selection, links and a find highlight. The sink feeds it;
// a windowed front end draws it and forwards the mouse and keys to it; the
// copy builders turn its selection into text, tab-separated cells or an HTML
// table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/output/output.h"

struct out_sb_ring;

enum {
    PANE_RESULTS = 1,       // pane kind: the Results window
    PANE_VIEWER = 2,        // pane kind: a Viewer
    PANE_LINK_LISTS = 3,    // link lists of a Viewer (dialog, jump-to, also-see)
    PANE_LINKS_MAX = 30,    // entries kept in one link list
    PANE_LABEL_MAX = 84,    // characters of a link label
    PANE_TARGET_MAX = 254,  // characters of a link target
    PANE_EV_FOLLOW = 11,    // sink event: set the follow-output flag
    PANE_SLOTS = 8,         // style slots (0 is the background)
    PANE_SCHEMES = 10,      // colour schemes; 7, 8 and 9 are the custom ones
    PANE_CUSTOM_FIRST = 7,  // first scheme the user can edit
    PANE_FIND_MAX = 255,    // characters of the find text
    PANE_LINE_END_COL = 256,   // a selection column meaning "to the end of the line"
    PANE_WHOLE_LINE = 1 << 30  // a bound's column past every line's end
};

// Scroll requests of gui_pane_vscroll.
enum { PANE_LINE_UP = 0, PANE_LINE_DOWN = 1, PANE_PAGE_UP = 2, PANE_PAGE_DOWN = 3,
       PANE_THUMB = 5 };

// Copy modes of gui_pane_copy_text.
enum { PANE_COPY_TEXT = 0, PANE_COPY_TABLE = 1, PANE_COPY_HTML = 2, PANE_COPY_PICTURE = 3 };

// Table copy options: how vertical bars are treated.
enum { TABLE_BARS_REMOVE_ALL = 1, TABLE_BARS_KEEP = 2, TABLE_BARS_SMART = 3 };

// One entry of a Viewer's link lists.
struct pane_link {
    std::string label;   // what the list shows
    std::string target;  // what following it requests
};

// One active style of a pane.
struct pane_style {
    int red, blue, green;  // 0-255
    uint32_t colour;       // 0xRRGGBB built from them
    bool bold;             // drawn bold
    bool underline;        // drawn underlined
};

// One style of one colour scheme.
struct scheme_style {
    int red, blue, green;  // 0-255
    bool bold;             // bold flag
    bool underline;        // underline flag
};

// One text pane.
struct text_pane {
    int kind = PANE_VIEWER;              // PANE_RESULTS or PANE_VIEWER
    int columns = 80;                    // character columns that fit in the window
    int rows = 25;                       // whole rows that fit in the window
    int top_line = 0;                    // 0-based index of the first line shown
    bool follow_output = true;           // new output scrolls into view
    bool line_complete = true;           // the last line was ended
    std::vector<std::string> lines;      // the line store of a Viewer page (text only)
    std::vector<pane_link> links[PANE_LINK_LISTS];  // the Viewer's link lists

    out_sb_ring* ring = nullptr;         // the Results scroll-back ring, or null
    int line_count = 0;                  // number of the last line in the line source
    char section[34] = "Viewer";         // preference section: "Results" or "Viewer"
    pane_style styles[PANE_SLOTS] = {};  // the active styles, slot 0 to 7
    scheme_style schemes[PANE_SCHEMES][PANE_SLOTS] = {};  // the ten colour schemes
    int scheme = 0;                      // current colour scheme 0 to 9
    int line_gap = 0;                    // extra pixels between rows
    int line_height = 10;                // pixel height of a row
    int char_height = 10;                // character height of the font
    int char_width = 10;                 // width of one grid cell
    int left_margin = 0;                 // left margin in pixels (3 in Results)
    int top_margin = 0;                  // top margin in pixels
    int seen_width = 0;                  // client width at the previous layout

    bool has_selection = false;          // a selection exists and is shown
    bool mouse_selecting = false;        // the left button is down in the pane
    int sel_anchor_line = -1;            // line index where the selection started
    int sel_end_line = -1;               // line index where it ends (follows the mouse)
    int sel_prev_row = -1;               // window row of the previous drag position
    int sel_anchor_col = -1;             // column where the selection started
    int sel_end_col = -1;                // column where it ends; -1: to the end of the line
    int sel_prev_col = -1;               // column of the previous drag position
    int press_link_line = -1;            // line index of the link under the last press
    int press_link_id = -1;              // identity of that link within its line

    bool highlight_all = false;          // the find bar highlights every match
    bool match_case = false;             // the find compares case
    bool find_bar_visible = false;       // the find bar shows
    char find_text[PANE_FIND_MAX + 1] = "";  // the text searched for
};

// ---- state, schemes and preferences ----

// Every field to its default (as a new pane).
void gui_pane_reset(text_pane* pane);
// The Results pane of start-up: section "Results", line gap 1, margin 3,
// following output, the ten built-in schemes and scheme 0 applied, over ring.
void gui_pane_init_results(text_pane* pane, out_sb_ring* ring);
// The built-in colours of scheme n into schemes[n].
void gui_pane_scheme_defaults(text_pane* pane, int n);
// Copies the current scheme into the active styles and builds their colours.
void gui_pane_apply_scheme(text_pane* pane);
void gui_pane_build_colours(text_pane* pane);
// The colour preferences in the pane's section: "linegap", "schemetype"
// (missing or outside 0..9 resets scheme and line gap together) and the
// custom schemes 7-9 in "<section>_1" .. "_3".
void gui_pane_load_colours(text_pane* pane);
void gui_pane_save_colours(text_pane* pane);
// The scroll-back size in bytes from "scrollbufsize" of section "global":
// 200,000 without one, 204,800 for one outside 10,240..2,048,000.
long gui_scrollbuf_load();
// The name of scheme n as the colour dialogs list it.
const char* gui_pane_scheme_name(int n);

// ---- geometry ----

// Row metrics from the font: line_height = line_gap + leading + height + 1.
void gui_pane_set_metrics(text_pane* pane, int char_width, int char_height, int leading);
// Rows and columns for a client area (nothing below 20 pixels high). For the
// Results pane a new width, or the first layout after a new character
// width, sets the output line width (the main output context's 40..255) and
// every layout the --more-- page length rows - 2.
void gui_pane_layout(int height, text_pane* pane, int width);
// The lowest line index the pane shows: 0 for a line store, the ring's
// oldest line number - 1 for the ring.
int gui_pane_lowest(const text_pane* pane);
// The scroll bar: range 0 .. maximum, page rows, position top_line - lowest.
void gui_pane_scroll_range(const text_pane* pane, int* maximum, int* position);
// A scroll request (PANE_*; position for PANE_THUMB): true when top_line
// moved or the request was one the pane handles.
bool gui_pane_vscroll(text_pane* pane, int request, int position = 0);
// Scrolls so that the scroll position becomes position; true when it moved.
bool gui_pane_scroll_to(int position, text_pane* pane);

// ---- lines, links and the sink ----

// Line index's record in the ring, or null (not held, or a line store).
const line_record* gui_pane_record(text_pane* pane, int index);
// Line index's text as the copies take it (line-drawing codes as ASCII);
// false when the line source no longer holds it.
bool gui_pane_line_text(text_pane* pane, int index, std::string* out);
// Takes a line of the sink (OUT_EV_LINE, OUT_EV_PARTIAL or OUT_EV_MORE): a
// new line after a completed one, else it replaces the last. 1 when a line
// was added, 0 when the last was replaced, -1 when nothing changed.
int gui_pane_take_line(text_pane* pane, const line_record* rec, int event);
// The sink of a pane (data: the text_pane). Lines go to gui_pane_take_line;
// events 13-15 add link entries in a Viewer; 11 sets follow-output; a
// --more-- pause (5) answers a blank at once. 0, or the pause's key.
int32_t text_pane_sink(void* data, const line_record* rec, int event);
// The link covering column of line index: true with its identity, kind and
// target.
bool gui_pane_link_at(text_pane* pane, int index, int column, int* id, int* kind,
                      std::string* target);
// What the status bar says for a link under the mouse (kind -1: nothing).
std::string gui_pane_link_status(int kind, const std::string& target);

// ---- selection and the mouse ----

// The per-character selection test of the painter.
bool gui_pane_in_selection(const text_pane* pane, int column, int index);
// Button down at a client point: false when the point is above the text or
// before the lowest line (nothing starts).
bool gui_pane_button_down(text_pane* pane, int x, int y);
// Mouse move with the left button down: extends the selection; the answer
// is the drag's scroll (+1 one line down, -1 one line up, 0 none), which the
// caller does and keeps doing from its autoscroll timer.
int gui_pane_drag(text_pane* pane, int x, int y);
// Button up: ends the drag (a click without a move leaves no selection);
// true when the release is on the link the press was on (follow it).
bool gui_pane_button_up(text_pane* pane, int x, int y);
void gui_pane_select_all(text_pane* pane);
// The selection's bounds in order (start before end), columns as the copies
// read them; false without a selection.
bool gui_pane_selection_bounds(const text_pane* pane, int* first_line, int* first_col,
                               int* last_line, int* last_col);

// ---- find ----

// Column of the first occurrence of find in text at or after from (letters
// A-Z folded unless match_case), or -1.
int gui_pane_find_in_text(const char* text, int length, int from, const char* find,
                          bool match_case);

// ---- copying ----

// The table copy option (TABLE_BARS_*; 1 at start), kept in section "Table",
// key "Barflag" as "RmAll", "RmNone" or "RmSel".
extern int g_table_copy_option;
void gui_table_option_load();
void gui_table_option_save();
// Marks the text columns of one selected line in mask ('.' where it holds
// text; separator lines and, but with option 2, bars mark nothing).
void gui_table_mark_columns(std::string* mask, const char* text, int length, int option);
// Column-start marks from the mask: 1 at the first blank column after a
// text column, 2 at further blank columns (and leading ones), 0 at text.
std::string gui_table_column_starts(const std::string& mask);
// One line as tab-separated cells.
std::string gui_table_line_to_tabs(const char* text, int length, const std::string& marks,
                                   int option);
// The HTML table of a tab text (lines ended by "\n" or "\r\n"), its cells
// escaped (&, <, >).
std::string gui_pane_html_table(const std::string& tab_text);
// The selection as the clipboard takes it, in UTF-8 with "\n" line ends:
// text (mode 0), table cells (1) or the HTML table (2). Empty without a
// selection. A multi-line selection ends every line with a line end.
std::string gui_pane_copy_text(text_pane* pane, int mode);
// The first and last line index of a picture copy (whole lines); false
// without a selection.
bool gui_pane_picture_lines(const text_pane* pane, int* first, int* last);

