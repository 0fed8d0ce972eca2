// Paste into the dataset: a rectangle of values from the clipboard is written
// into the current dataset from the grid's current cell, growing the dataset
// with new variables to the right and new observations below. This is the one
// window routine that writes the dataset directly (through the store's cell
// and variable services) instead of queuing commands; afterwards the change
// notices are delivered and a carriage return wakes the interpreter so that
// every window refreshes.
//
// The grid hands its position and what it shows as plain arguments
// (paste_target); the clipboard's contents come in as bytes read by the
// window layer (the text already converted to the dataset's 8-bit text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/models/dataeditor/clip_table.h"

// The Paste Special choices handed to paste_text.
struct paste_options {
    uint8_t names;     // the first row holds variable names
    uint8_t quotes;    // double quotes bind tokens (delimiters inside quotes do not split)
    uint8_t strip;     // double quotes are removed from text cells
    clip_delim delim;  // the delimiter record (its automatic byte 0)
};
static_assert(sizeof(paste_options) == 7, "the options record is seven bytes");

// Where a paste lands and what the grid shows.
struct paste_target {
    int64_t row;                   // current row, 0-based
    int col;                       // current column, 0-based
    const int* vars;               // variable (1-based) of each shown column
    int nvars;                     // shown columns
    std::vector<int64_t>* rowmap;  // observation of each shown row under a filter (grown with new
                                   // observations); null: row r shows observation r + 1
    bool selection;                // a selection other than the current cell exists
    bool filtered;                 // a filter is active (the paste asks first)
    // The question whether the first row of a text holds names (asked only
    // without options when it can): 1 names, 0 data, -1 cancel. Null: data.
    int (*ask_first_row)(void* context);
    // Enters a single cell of text like a typed value. Null: the cell is
    // written as a paste of one cell.
    void (*enter_value)(void* context, const char* text);
    void* context;                 // handed to the two callbacks
    void* owner = nullptr;         // the window whose question the paste asks (null: the main window)
};

// What a paste did.
enum {
    PASTE_DONE = 0,      // values written
    PASTE_NOTHING = 1,   // nothing to paste, or refused or cancelled (any message shown)
    PASTE_ABORTED = 2,   // ended part way by a failure (its message shown)
    PASTE_ENTERED = 3    // a single cell was handed to enter_value
};

// The clipboard's contents for a paste.
struct paste_clipboard {
    const uint8_t* binary;  // the block of the program's own form, or null
    size_t binary_size;
    const char* text;       // the text (8-bit), or null when the clipboard has none
    int32_t text_size;
};

// The reading of clipboard text without Paste Special: tab-delimited, empty
// cells kept, quotes not special; names as given.
paste_options paste_default_options(bool names);

// The grid's paste (paste): refused while a selection exists, asks first
// under a filter, then pastes the program's own form when present, else the
// text. edit_mode: the Data Editor is in Edit mode (Browse pastes nothing).
int paste_clipboard_contents(paste_target* t, const paste_clipboard* clip, bool edit_mode);
// Pastes clipboard text, with the Paste Special options or none (then the
// defaults, the first-row question asked when the first row could be names).
int paste_text(paste_target* t, const char* text, int32_t size, const paste_options* opts);
// Pastes a block of the program's own form; a malformed block pastes nothing
// and gives one message.
int paste_binary(paste_target* t, const uint8_t* block, size_t size);
