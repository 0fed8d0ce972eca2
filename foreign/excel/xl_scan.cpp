// Cell references and column letters, the column-type scan that chooses a
// storage type and display format, and variable names from a sheet row.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foreign/excel/xl.h"
#include "foreign/text/insheet.h"
#include "kernel/base/names.h"

namespace {

constexpr int XL_CELL_TEXT = 246;      // capacity of a cell text in the scan
constexpr int XL_STR_MAX = 244;        // widest string column
// Type codes lie above the string widths: a result of 1 to 244 is a string of that width, while
// 251 and 255 are numeric.
constexpr int XL_TYPE_BYTE = 251;
constexpr int XL_TYPE_DOUBLE = 255;
constexpr int XL_LETTERS_CAP = 16;
// The space is not in this list; derive_name tests for it separately.
const char* const XL_NAME_BAD_CHARS = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";

struct name_rec {
    int col;                    // 0-based column
    char name[XL_NAME_BYTES];   // derived name
};

// Equal names are ordered by column, so the leftmost of a group of duplicates comes first. The
// duplicate pass in xl_make_varnames relies on this.
bool name_less(const name_rec& a, const name_rec& b)
{
    int c = strcmp(a.name, b.name);
    return c ? c < 0 : a.col < b.col;
}

// Takes a 0-based column, while xl_col_letters counts from 1. The target needs XL_NAME_BYTES
// bytes.
void letters_of(int col0, char* out) { xl_col_letters(col0 + 1, out, XL_NAME_BYTES); }

// A name from a string cell, or the column's letters.
void derive_name(const ss_sheet* s, int row, int col, char* out)
{
    const char* t = ss_cell_type(s, row, col) == SS_CELL_STRING ? ss_read_str(s, row, col, nullptr) : nullptr;
    if (t) {
        char text[96];
        size_t n = strnlen(t, 32);
        memcpy(text, t, n);
        text[n] = '\0';
        txt_make_varname(text, 1);
        size_t len = strlen(text);
        // The cleaned text is checked again before use; if it is empty, too long, badly started or
        // reserved, the column letters take its place.
        bool ok = len > 0 && len <= 32 && !strpbrk(text, XL_NAME_BAD_CHARS) && !strchr(text, ' ') &&
                  (isalpha((unsigned char)text[0]) || text[0] == '_') && name_reserved_rc(text) == 0;
        if (ok) {
            memcpy(out, text, len + 1);
            return;
        }
    }
    letters_of(col, out);
}

}  // namespace

// Columns count from 1, and lower values are treated as 1. Letters have no zero digit, so each
// step subtracts one: column 28 starts with k = 27, giving B, then k = 26 / 26 - 1 = 0, giving A,
// then -1 ends the loop. The letters come out last first and are reversed into AB.
char* xl_col_letters(int col, char* out, int cap)
{
    if (cap <= 0) return out;
    if (col < 1) col = 1;
    char tmp[40];
    int n = 0;
    for (long long k = col - 1; k >= 0 && n < cap - 1 && n < (int)sizeof tmp; k = (k - k % 26) / 26 - 1)
        tmp[n++] = (char)('A' + k % 26);
    for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
    out[n] = '\0';
    return out;
}

// Row and column count from 1, and a row below 1 prints as 0. The caller's buffer must hold up to
// 7 letters, 10 digits and the terminator.
char* xl_cell_label(char* out, int row, int col)
{
    char letters[XL_LETTERS_CAP];
    xl_col_letters(col, letters, sizeof letters);
    sprintf(out, "%s%d", letters, row < 1 ? 0 : row);
    return out;
}

// Reads letters, then digits, and skips other characters, so $AB$12 gives column 1 * 26 + 2 = 28
// and row 12. On failure it returns 1 with both results 0.
int xl_parse_cell_ref(int* row, const char* text, int* col)
{
    *row = *col = 0;
    if (!text || !*text) return 1;
    bool letter = false, digit = false;
    long long r = 0, c = 0;
    for (const char* p = text; *p; ++p) {
        char ch = *p;
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) {
            if (digit) return 1;
            letter = true;
            c = c * 26 + ((ch | 0x20) - 'a' + 1);
            // Checked after each letter, so the 64-bit total cannot overflow however long the text
            // is.
            if (c > 1 << 30) return 1;
        } else if (ch >= '0' && ch <= '9') {
            if (!letter) return 1;
            digit = true;
            r = r * 10 + (ch - '0');
            if (r > 1 << 30) return 1;
        }
    }
    if (!letter || !digit) return 1;
    *row = (int)r;
    *col = (int)c;
    return 0;
}

int xl_parse_col_letters(int* col, const char* text)
{
    *col = 0;
    if (!text || !*text) return 1;
    long long c = 0;
    for (const char* p = text; *p; ++p) {
        char ch = *p;
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))) return 1;
        c = c * 26 + ((ch | 0x20) - 'a' + 1);
        if (c > 1 << 30) return 1;
    }
    *col = (int)c;
    return 0;
}

// Measures the text of each row while it looks for numbers, strings and booleans, then chooses in
// the order string, date, number, boolean. Returns a string width or a numeric type code and
// writes the matching format to fmt.
int xl_scan_col_type(int last_row, int first_row, const ss_book* b, const ss_sheet* s, int col, int force_str,
                     int examine_all, char* fmt)
{
    fmt[0] = '\0';
    if (first_row < 0) first_row = ss_first_row(s);
    if (last_row < 0) last_row = ss_last_row(s);
    // Outside the used columns the type is double and fmt stays empty.
    if (col < ss_first_col(s) || col >= ss_last_col(s)) return XL_TYPE_DOUBLE;
    if (first_row > last_row) {
        strcpy(fmt, "%10.0g");
        return XL_TYPE_DOUBLE;
    }
    int longest = 0;
    bool str_seen = false, num_seen = false, bool_seen = false, differ = false;
    bool date_seen = false, time_seen = false, dt_seen = false;
    char prev[XL_FMT_BYTES] = "";
    for (int r = first_row; r <= last_row; ++r) {
        char text[XL_CELL_TEXT];
        xl_cell_text(col, r, b, s, text, sizeof text);
        // Measured even for rows that are not examined, because a string column must also fit its
        // numbers: 123456 followed by abc needs width 6.
        longest = std::max(longest, (int)strlen(text));
        bool examine;
        if (!force_str && !str_seen) {
            examine = true;
        } else {
            // After the first string, or from the first row with force_str, cell types no longer
            // matter unless examine_all is set.
            str_seen = true;
            examine = examine_all != 0;
        }
        if (!examine) continue;
        switch (ss_cell_type(s, r, col)) {
        case SS_CELL_NUMBER: {
            num_seen = true;
            fmt[0] = '\0';
            // a cell without a format is a General cell
            const ss_format* f = ss_cell_format(s, r, col);
            int kind = xl_xlfmt_to_dispfmt(f ? f->numfmt : 0, b, fmt);
            date_seen |= kind == 1;
            time_seen |= kind == 2;
            dt_seen |= kind == 3;
            // Once two neighbouring number cells disagree, differ stays set. Otherwise fmt still
            // holds the format they share when the loop ends.
            if (prev[0] && strcmp(prev, fmt) != 0) differ = true;
            snprintf(prev, sizeof prev, "%s", fmt);
            break;
        }
        case SS_CELL_STRING: {
            const char* t = ss_read_str(s, r, col, nullptr);
            int n = t ? (int)strnlen(t, XL_CELL_TEXT) : 0;
            longest = std::max(longest, n);
            // An empty string does not make the column text.
            if (n) str_seen = true;
            break;
        }
        case SS_CELL_BOOLEAN: bool_seen = true; break;
        default: break;
        }
    }
    longest = std::min(longest, XL_CELL_TEXT);
    // With examine_all, strings do not decide the type, and the numeric choices below apply.
    if (str_seen && !examine_all) {
        int width = std::min(longest, XL_STR_MAX);
        // A forced string column with nothing in it still gets width 1.
        if (width == 0 && !num_seen && !bool_seen) width = 1;
        if (width > 0) {
            snprintf(fmt, XL_FMT_BYTES, "%%%ds", width);
            return width;
        }
    }
    if (date_seen || time_seen || dt_seen) {
        // Mixed formats fall back to a general one: two date styles give %td, a date and a time of
        // day give %tc, and differing time styles give %tcHH:MM:SS.
        if (differ) {
            if (dt_seen || (date_seen && time_seen))
                strcpy(fmt, "%tc");
            else if (date_seen)
                strcpy(fmt, "%td");
            else
                strcpy(fmt, "%tcHH:MM:SS");
        }
        return XL_TYPE_DOUBLE;
    }
    if (num_seen) {
        if (differ) strcpy(fmt, "%10.0g");
        return XL_TYPE_DOUBLE;
    }
    if (bool_seen) {
        strcpy(fmt, "%1.0f");
        return XL_TYPE_BYTE;
    }
    strcpy(fmt, "%10.0g");
    return XL_TYPE_DOUBLE;
}

int xl_col_type(int slot, int sheet, char* fmt, int first_row, int last_row, int col, int force_str,
                int examine_all)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    // Without a sheet, fmt is not written.
    if (!s) return -1;
    return xl_scan_col_type(last_row, first_row, s->book, s, col, force_str, examine_all, fmt);
}

// Returns 1 if the range exceeds n, if the row lies outside the used rows, or if names still clash
// at the end. In the last case names holds the plain column letters, so it remains usable.
int xl_make_varnames(int n, int first_col, int last_col, const ss_book*, const ss_sheet* s, int row,
                     char (*names)[XL_NAME_BYTES])
{
    if (last_col - first_col + 1 > n) return 1;
    for (int i = 0; i < n; ++i) names[i][0] = '\0';
    first_col = std::max(first_col, ss_first_col(s));
    last_col = std::min(last_col, ss_last_col(s));
    if (row < ss_first_row(s) || row >= ss_last_row(s)) return 1;
    std::vector<name_rec> recs;
    for (int c = first_col; c <= last_col; ++c) {
        name_rec r;
        r.col = c;
        derive_name(s, row, c, r.name);
        recs.push_back(r);
    }
    std::sort(recs.begin(), recs.end(), name_less);
    const char* last = nullptr;
    for (name_rec& r : recs) {
        // The first of a group keeps its name and later ones get their letters: id, id, x in
        // columns A to C becomes id, B, x. The pointer last stays on the keeper, and recs must not
        // grow while it is held.
        if (last && strcmp(r.name, last) == 0)
            letters_of(r.col, r.name);
        else
            last = r.name;
    }
    // The letters just given may equal a name taken from the row, such as a third column called B,
    // so the records are sorted and compared again.
    std::sort(recs.begin(), recs.end(), name_less);
    int result = 0;
    for (size_t i = 1; i < recs.size(); ++i)
        if (strcmp(recs[i].name, recs[i - 1].name) == 0) result = 1;
    if (result)
        for (name_rec& r : recs) letters_of(r.col, r.name);
    std::sort(recs.begin(), recs.end(), [](const name_rec& a, const name_rec& b) { return a.col < b.col; });
    // Entry 0 belongs to the first column after narrowing to the used range, not necessarily to
    // first_col as passed.
    for (size_t i = 0; i < recs.size() && (int)i < n; ++i) memcpy(names[i], recs[i].name, XL_NAME_BYTES);
    return result;
}

// The sense is the reverse of xl_make_varnames: 1 means the row can serve as names. A range with
// no used columns also gives 1.
int xl_sheet_varnames(int last_col, int first_col, const ss_book* b, const ss_sheet* s, int row)
{
    last_col = std::min(last_col, ss_last_col(s) - 1);
    first_col = std::max(first_col, ss_first_col(s));
    if (last_col < first_col) return 1;
    int n = last_col - first_col + 1;
    std::vector<char[XL_NAME_BYTES]> scratch(n);
    return xl_make_varnames(n, first_col, last_col, b, s, row, scratch.data()) == 0 ? 1 : 0;
}

int xl_row_as_varnames(int slot, int sheet, int row, int first_col, int last_col)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    return s ? xl_sheet_varnames(last_col, first_col, s->book, s, row) : 0;
}

int xl_row_varnames(int slot, int sheet, int row, int first_col, int last_col, char (*names)[XL_NAME_BYTES], int n)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s) {
        // Clears the names so that a caller who ignores the return code still finds terminated
        // strings.
        for (int i = 0; i < n; ++i) names[i][0] = '\0';
        return 1;
    }
    return xl_make_varnames(n, first_col, last_col, s->book, s, row, names);
}
