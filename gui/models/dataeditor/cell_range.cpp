// The "Edit cell range" dialog's model.
#include "gui/models/dataeditor/cell_range.h"

#include <string>

#include "foreign/excel/xl.h"
#include "kernel/base/names.h"

namespace {

// Row numbers beyond any sheet are held at this value, so that a long run
// of digits compares as out of range instead of overflowing.
constexpr long long XLRANGE_ROW_CEILING = 1000000000000LL;

// The text is returned as a string of its own, since buf ends with the call.
std::string letters_of(int col)
{
    char buf[XLRANGE_LETTERS_MAX + 1];
    return xl_col_letters(col, buf, sizeof buf);
}

// The part of a row text the checks read.
std::string row_head(const std::string& text) { return text.substr(0, XLRANGE_ROW_TEXT_MAX); }

// A whole-number text (checked by parse_is_integer) as its value.
long long row_value(const std::string& text)
{
    // Skips blanks, takes one optional sign, then reads digits up to the first other character: "
    // -12" gives -12.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next step small: the ceiling times ten plus nine
        // still fits a long long.
        if (v > XLRANGE_ROW_CEILING) v = XLRANGE_ROW_CEILING;
    }
    return negative ? -v : v;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Sets the message and hands the code back, so that each check below can leave in one return
// statement.
int fail(int code, const std::string& text, std::string* message)
{
    *message = text;
    return code;
}

}  // namespace

xlrange_texts xlrange_texts_of(int ul_row, int ul_col, int lr_row, int lr_col)
{
    // Both columns come before both rows here, while the arguments arrive as row and column pairs.
    // All four are strings, so the compiler would not notice a swap.
    return {letters_of(ul_col), letters_of(lr_col), std::to_string(ul_row), std::to_string(lr_row)};
}

void xlrange_reset(xlrange_texts* t, const xlrange_bounds& b)
{
    *t = xlrange_texts_of(b.first_row, b.first_col, b.last_row, b.last_col);
}

// The first failing check decides the code and the message. Shape comes first, then order, then
// bounds, because the later checks compare numbers that the earlier ones have shown to be
// readable.
int xlrange_check(const xlrange_texts& t, const xlrange_bounds& b, std::string* message)
{
    int ul_col = 0, lr_col = 0;
    if (xl_parse_col_letters(&ul_col, t.ul_col.c_str()))
        return fail(XLRANGE_UL_COL_INVALID, "For the upper-left cell, " + quoted(t.ul_col) + " is not a valid column.",
                    message);
    if (xl_parse_col_letters(&lr_col, t.lr_col.c_str()))
        return fail(XLRANGE_LR_COL_INVALID,
                    "For the lower-right cell, " + quoted(t.lr_col) + " is not a valid column.", message);
    // The shape check and the conversion must read the same shortened text; otherwise row_value
    // could be given characters that parse_is_integer never saw.
    const std::string ul_row = row_head(t.ul_row), lr_row = row_head(t.lr_row);
    if (parse_is_integer(ul_row.c_str()) != NUM_SHAPE_OK)
        return fail(XLRANGE_UL_ROW_INVALID, "For the upper-left cell, " + quoted(ul_row) + " is not a valid row.",
                    message);
    if (parse_is_integer(lr_row.c_str()) != NUM_SHAPE_OK)
        return fail(XLRANGE_LR_ROW_INVALID, "For the lower-right cell, " + quoted(lr_row) + " is not a valid row.",
                    message);
    const long long upper = row_value(ul_row), lower = row_value(lr_row);
    // Compares column numbers, not letters: Z lies left of AA, though as text it sorts after it.
    // Equal columns pass, so a range one column wide is accepted.
    if (ul_col > lr_col)
        return fail(XLRANGE_COLS_REVERSED,
                    "The left column cannot be greater than the right column.\n\n" + quoted(t.ul_col) +
                        " greater than " + quoted(t.lr_col) + ".",
                    message);
    if (upper > lower)
        return fail(XLRANGE_ROWS_REVERSED,
                    "The upper row cannot be greater than the lower row.\n\n" + quoted(t.ul_row) +
                        " greater than " + quoted(t.lr_row) + ".",
                    message);
    // The bounds are inclusive at both ends, and columns are shown as letters, the form in which
    // the user types them.
    const std::string cols = letters_of(b.first_col) + " and " + letters_of(b.last_col) + " inclusive.";
    const std::string rows = std::to_string(b.first_row) + " and " + std::to_string(b.last_row) + " inclusive.";
    if (ul_col < b.first_col || ul_col > b.last_col)
        return fail(XLRANGE_LEFT_OUTSIDE, "The left column is out of range.  Choose a value between " + cols,
                    message);
    if (lr_col < b.first_col || lr_col > b.last_col)
        return fail(XLRANGE_RIGHT_OUTSIDE, "The right column is out of range.  Choose a value between " + cols,
                    message);
    // Rows held at the ceiling or carrying a minus sign are still plain numbers here and are
    // compared like others. With bounds 1 to 100, rows 5 and 120 pass this check and fail the next
    // one.
    if (upper < b.first_row || upper > b.last_row)
        return fail(XLRANGE_UPPER_OUTSIDE, "The upper row is out of range.  Choose a value between " + rows,
                    message);
    if (lower < b.first_row || lower > b.last_row)
        return fail(XLRANGE_LOWER_OUTSIDE, "The lower row is out of range.  Choose a value between " + rows,
                    message);
    message->clear();
    return XLRANGE_OK;
}

std::string xlrange_box_text(const xlrange_texts& t)
{
    // Joins the texts as they stand, without checking them: B, 2, D and 10 give "B2:D10".
    return t.ul_col + t.ul_row + ":" + t.lr_col + t.lr_row;
}
