// The Graph Editor's "Object properties" bar, free of any toolkit: which
// controls the bar shows for the selected object's type word, what each one
// shows (style-list rows read from the class system, edit texts, checked
// states), and the one command line each control sends to the graph object
// when the user changes it. Lines go out through the editor's own sender
// (editor_calls.h), so a line longer than the command-line limit is never
// sent, whatever the length of the object path.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/render/device/gr_context.h"

enum {
    CTX_LABEL = 1,   // a caption only
    CTX_COMBO,       // a drop-down list without an edit box
    CTX_EDIT,        // an edit field with its caption to its left
    CTX_BUTTON,      // a push button
    CTX_CHECK,       // a check button
    CTX_POPUP,       // a button opening a list of items
    CTX_DEFAULT      // the control could not be made: a plain button in its place
};

enum {
    CTX_NOTHING = 32918,  // " Nothing selected "
    CTX_PLOTTYPE = 32956, // the plot-type combo
    CTX_SCALE = 33009     // the graph's scale edit
};

struct ctx_control {
    int id = 0;                 // command number
    int kind = CTX_DEFAULT;     // CTX_*
    std::string caption;        // the caption shown (labels keep their blanks)
    std::string tooltip;
    std::vector<std::string> rows;  // combo rows
    int row = -1;               // the row shown, -1 none
    std::string text;           // an edit field's text
    std::string extra;          // the tick kind of the axis controls
    bool checked = false;       // a check button's state
    bool stretched = false;     // the field takes the rest of the bar's row
    bool hidden = false;        // disabled and not shown, taking no room
    bool group = false;         // a separator goes before it
    int edit_k = 0, edit_d = 0; // edit width: label + floor(k * scale) - d
    std::vector<std::pair<std::string, int>> items;  // pop-up items (caption, command)
};

// The row last shown or applied per combo. A combo never recorded counts as
// showing row 0 (so its first row sends nothing until another was picked).
struct ctx_rows {
    std::map<unsigned, int> rows;
    int get(int id) { return rows[(unsigned)id]; }
    void set(int id, int row) { rows[(unsigned)id] = row; }
};

// The command numbers of a toolbar kind, left to right (kind 0 and unknown
// kinds: the "Nothing selected" label).
std::vector<int> ctx_kind_commands(int kind);

// Builds one control for the record's announced object; rows shown are
// written into rows. A control that cannot be made comes back CTX_DEFAULT.
// Without a record every control is CTX_DEFAULT.
ctx_control ctx_build_control(int id, const graph_device_context* w, ctx_rows& rows);
// The whole bar for the record's toolbar code.
std::vector<ctx_control> ctx_build_bar(const graph_device_context* w, ctx_rows& rows);

// The labels of __STYLES_LABEL.<list> (non-strings as empty rows); false
// when the list is missing.
bool ctx_style_labels(const char* list, std::vector<std::string>* out);
// Whether the styledex numbers below the object at every path agree (true
// for an empty list, false without a record or when one is missing).
bool ctx_linked_styles_agree(const graph_device_context* w, const std::vector<std::string>& paths);

// The object the bar edits, "" without a record.
std::string ctx_toolbar_object(const graph_device_context* w);

// The user picked row of combo id (extra: the control's tick kind). Sends at
// most one line; true when one was queued. The same row again, or row -1,
// sends nothing.
bool ctx_pick_row(graph_device_context* w, ctx_rows& rows, int id, int row,
                  const std::string& item_text = std::string(),
                  const std::string& extra = std::string());
// The user confirmed the text of edit id. For the scale edit a value out of
// range shows the error box, nothing is sent and *restore receives the text
// the edit is to show again. True when a line was queued.
bool ctx_edit_text(graph_device_context* w, int id, const std::string& text, std::string* restore);
// The user pressed button id (for a check button, checked is its new state).
bool ctx_press(graph_device_context* w, int id, bool checked, const std::string& extra = std::string());
// The " More... " button: the object's full property dialog.
bool ctx_open_object_dialog(graph_device_context* w);
// The lines of the error box of a scale out of range.
extern const char* const kCtxScaleRange[2];
