// The "Edit cell range" dialog's model: a worksheet range as four texts (the
// column letters and row numbers of its upper-left and lower-right cells),
// Reset to the sheet's used area, and the ten checks of OK, each with its
// message, against that used area.
#pragma once

#include <string>

enum {
    XLRANGE_LETTERS_MAX = 31,  // column letters handed to the dialog
    XLRANGE_ROW_TEXT_MAX = 32  // characters of a row text that the check reads
};

// The used area of a worksheet, 1-based and inclusive.
struct xlrange_bounds {
    int first_col;  // first used column (A = 1)
    int last_col;   // last used column
    int first_row;  // first used row
    int last_row;   // last used row
};

// The dialog's four fields, as typed.
struct xlrange_texts {
    std::string ul_col;  // column letters of the upper-left cell
    std::string lr_col;  // column letters of the lower-right cell
    std::string ul_row;  // row number of the upper-left cell
    std::string lr_row;  // row number of the lower-right cell
};

// What OK found, in the order of its checks (0: the fields are good).
enum {
    XLRANGE_OK = 0,
    XLRANGE_UL_COL_INVALID = 1,   // upper-left column is not letters
    XLRANGE_LR_COL_INVALID = 2,   // lower-right column is not letters
    XLRANGE_UL_ROW_INVALID = 3,   // upper-left row is not a whole number
    XLRANGE_LR_ROW_INVALID = 4,   // lower-right row is not a whole number
    XLRANGE_COLS_REVERSED = 5,    // left column after the right one
    XLRANGE_ROWS_REVERSED = 6,    // upper row below the lower one
    XLRANGE_LEFT_OUTSIDE = 7,     // left column outside the used columns
    XLRANGE_RIGHT_OUTSIDE = 8,    // right column outside the used columns
    XLRANGE_UPPER_OUTSIDE = 9,    // upper row outside the used rows
    XLRANGE_LOWER_OUTSIDE = 10    // lower row outside the used rows
};

// The four texts of a 1-based range: column letters (at most 31) and rows in
// decimal.
xlrange_texts xlrange_texts_of(int ul_row, int ul_col, int lr_row, int lr_col);
// Reset: the used area's first and last columns and rows.
void xlrange_reset(xlrange_texts* t, const xlrange_bounds& b);
// OK's checks: XLRANGE_OK, or the first failing check with its message in
// *message (the dialog shows it and stays open).
int xlrange_check(const xlrange_texts& t, const xlrange_bounds& b, std::string* message);
// The text the Excel dialog's range box receives: "%s%s:%s%s" of upper-left
// letters, upper-left row, lower-right letters, lower-right row.
std::string xlrange_box_text(const xlrange_texts& t);
