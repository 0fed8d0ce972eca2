// The Paste Special dialog's model: the delimiter record and the options
// its controls describe, the preselected delimiter, and the preview of the
// clipboard text as a table, kept in a private dataset of string variables
// (at most 51 lines scanned, 50 rows shown, 250 columns at a time).
#pragma once

#include <cstdint>
#include <string>

#include "gui/models/dataeditor/paste.h"

struct dataset;

enum {
    PSP_SCAN_LINES = 51,   // lines the preview's reader scans
    PSP_ROWS = 50,         // rows the preview shows at most
    PSP_COLUMN_SET = 250,  // columns shown at a time
    PSP_CELL_MAX = 511     // characters of a shown cell
};

// The delimiter radio buttons.
enum { PSP_NONE = 0, PSP_TAB, PSP_COMMA, PSP_SPACE, PSP_WHITESPACE, PSP_USER };

// The state of the dialog's controls.
struct psp_controls {
    int delimiter = PSP_NONE;   // the checked radio button
    std::string user;           // the "User Specified:" text
    bool names = false;         // "Treat first row as variable names" checked
    bool names_enabled = false; // ... and enabled
    bool sequential = false;    // "Treat sequential delimiters as one"
    bool quotes = false;        // "Double quotes bind tokens"
    bool strip = false;         // "Strip out double quotes"
};

// The delimiter record of the controls; its automatic byte is 1 when no
// delimiter is chosen (no radio button, or an empty user delimiter).
clip_delim psp_delimiter(const psp_controls& c);
// The options record OK hands to the paste (check boxes counted when
// enabled and checked).
paste_options psp_options(const psp_controls& c);
// The radio button to check at opening: the reader's own detection on the
// text (PSP_NONE without text).
int psp_preselect(const char* text, int32_t size);

// The preview.
struct psp_preview {
    dataset* ds = nullptr;      // the private dataset (null: the preview could not be made)
    int rows_shown = 0;         // observations filled
    int row_total = 0;          // rows the reader counted (without the names row)
    bool names_possible = false;// the first row can give names (box 1008 enabled)
    std::string status;         // the "Preview:" label's text
};

// Creates the private dataset: false when it cannot be made.
bool psp_preview_open(psp_preview* p);
void psp_preview_close(psp_preview* p);
// Rebuilds the preview from the text and the controls (UpdatePreview);
// false when the dataset could not take a column ("Unable to allocate
// memory due to width." is the caller's to show).
bool psp_preview_update(psp_preview* p, const char* text, int32_t size, const psp_controls& c);
// Preview columns, a column's header and a shown cell (tabs expanded to
// stops of 8, cut to PSP_CELL_MAX characters); col is 0-based.
int psp_preview_columns(const psp_preview* p);
std::string psp_preview_header(const psp_preview* p, int col);
std::string psp_preview_cell(const psp_preview* p, int row, int col);
// "Showing columns %d-%d of %d" for a column offset.
std::string psp_column_set_text(int offset, int columns);
