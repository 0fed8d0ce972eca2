// tabdisp: tables of values that already stand in the dataset. Distinct
// values of the row, column, supercolumn and by() variables are kept as the
// observation of their first occurrence; every cell shows the cell variables
// at the first sample observation carrying the cell's values.
#include "stats/tabulate/tabdisp.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "platform/cp1252.h"

namespace {

// Prints tables of up to three ways, with by() panels, from values that already stand in the
// dataset. Slots 0 to 6 hold the key variables (row, column, supercolumn, four by()), slots 7 to
// 11 the cell variables. tabdisp_run fills the slots, collects the sample, sorts the distinct key
// values, maps each combination to its first observation and measures widths, in that order,
// before handing over to one_way, two_way or three_way. These settle the separations and how many
// columns fit the line, then print one piece after another as rule, header, rule, body, rule. They
// work on one shared table struct, and three_way may rewrite it and go on as two_way. Print calls
// return an rc, and a nonzero one ends the output.
enum { SLOT_ROW = 0, SLOT_COL = 1, SLOT_SUPER = 2, SLOT_BY = 3, SLOT_CELL = 7, SLOTS = 12, KEY_SLOTS = 7 };


struct slot {
    int var = 0;                 // 1-based, 0 when not in use
    int is_str = 0;
    vlab_block* lab = nullptr;   // value labels (numbers only)
    std::string fmt;             // display format (numbers only)
    // Holds observation numbers, not values: compare() reads the values back from the dataset. A
    // position in this list is the index stored in a key; cell slots leave it empty.
    std::vector<int64_t> vals;   // representatives, sorted
};

// The defaults describe a blank cell, so format_value can return an untouched object for a value
// that is not to be shown.
struct cell_text {
    std::string text;
    int is_text = 1;     // not a formatted number
    int is_missing = 1;  // nothing was formatted
};

using key = std::array<int, KEY_SLOTS>;

struct table {
    // Written to as well as read: three_way adds to byvars and nby when it moves the supercolumn.
    tabdisp_opts* o;
    slot s[SLOTS];
    std::vector<int64_t> sample;
    // Keys hold value indices, not values. Dimensions not in use stay 0, and lookups must leave
    // them 0 too or they find nothing.
    std::map<key, int64_t> cells;  // first sample observation of each combination
    int W = 79;
    int sw = 9, cw = 10, p = 1, q = 2;  // stub, cell, column and supercolumn separation
    // mcell is held to 4..20 and mstub to 4..40. widest is the longest cell text without a limit,
    // which cell_string needs to centre numbers as a block.
    int mcell = 4, mstub = 4, widest = 0;
};

double ds_num(int64_t obs, int var) { return ds_get_num(obs, ds_current, var); }

std::string ds_str(int64_t obs, int var)
{
    char buf[ST_STR_MAX + 2];
    return ds_get_str(obs, ds_current, buf, var);
}

// Orders two observations by their value in slot k. Empty strings come after other strings, and
// "." comes after other numbers unless dotz is set, so the totals row or column lands at the end.
int compare(const table& t, int64_t a, int k, int64_t b)
{
    const slot& sl = t.s[k];
    if (sl.is_str) {
        const std::string x = ds_str(a, sl.var), y = ds_str(b, sl.var);
        if (x == y) return 0;
        if (x.empty()) return 1;
        if (y.empty()) return -1;
        // The extra byte takes in the shorter string's closing zero, so "ab" sorts before "abc"
        // without a separate length test.
        return std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()) + 1) < 0 ? -1 : 1;
    }
    const double x = ds_num(a, sl.var), y = ds_num(b, sl.var);
    if (x == y) return 0;
    if (!t.o->dotz) {
        if (x == MISSING_DOT) return 1;
        if (y == MISSING_DOT) return -1;
    }
    return x < y ? -1 : 1;
}

// Index of the value at obs in slot k's sorted list, or -(insertion point + 1).
int find_value(const table& t, int k, int64_t obs)
{
    const std::vector<int64_t>& v = t.s[k].vals;
    int lo = 0, hi = (int)v.size() - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compare(t, obs, k, v[(size_t)mid]);
        if (c == 0) return mid;
        if (c < 0) hi = mid - 1;
        else lo = mid + 1;
    }
    // The added 1 keeps an insertion at position 0 apart from a match at index 0: lo = 0 gives -1,
    // lo = 2 gives -3, and the caller gets 2 back as -i - 1.
    return -(lo + 1);
}

// With label_mode 1 the value is a heading, with 0 a cell. The two differ in which missing values
// come back blank; labels and formats apply to both.
cell_text format_value(const table& t, int64_t obs, int k, int label_mode)
{
    cell_text r;
    const slot& sl = t.s[k];
    if (!sl.var) return r;
    if (sl.is_str) {
        r.text = ds_str(obs, sl.var);
        r.is_missing = r.text.empty();
        return r;
    }
    const double x = ds_num(obs, sl.var);
    // Headings leave just one missing value blank, the one label_of turns into "Total", "." or
    // ".z". Other missing values are formatted and keep headings of their own.
    if (label_mode && x == (t.o->dotz ? MISSING_Z : MISSING_DOT)) return r;
    // In cells a missing value is blank unless the missing option is on; then it is formatted and
    // counts as filled.
    if (!label_mode && !t.o->missing && is_missing(x)) return r;
    char buf[DATEFMT_DEST_BYTES];
    fmt_number_into(x, sl.fmt.c_str(), buf);
    r.text = fmt_trim_spaces(buf);
    r.is_missing = 0;
    char lab[VLAB_WHOLE_TEXT + 1];
    // A value label replaces the formatted number and makes the result text, so it is justified
    // and cut like a string instead of being lined up with numbers.
    if (sl.lab && !vlab_check_value(0, x) && vlab_find_value(sl.lab, lab, 247, x) >= 0) {
        r.text = lab;
        r.is_text = 1;
    } else {
        r.is_text = 0;
    }
    return r;
}

// The label of value index i of slot k as displayed (the totals marker and
// empty strings read "Total", "." or ".z").
cell_text label_of(const table& t, int k, int i)
{
    cell_text r = format_value(t, t.s[k].vals[(size_t)i], k, 1);
    if (r.text.empty()) {
        r.is_text = 1;
        r.text = t.o->totals ? "Total" : (t.o->dotz && !t.s[k].is_str) ? ".z" : ".";
    }
    return r;
}

// Widths count characters: a UTF-8 character takes one column.
int cols_of(const std::string& s)
{
    return (int)cp1252_text_length(s.data(), s.size());
}

// Cuts s after its first w characters.
void cut_to(std::string& s, int w)
{
    // A negative w counts as 0; cast to size_t as it is, it would become a huge offset.
    s.resize(cp1252_text_offset(s.data(), s.size(), (size_t)std::max(w, 0)));
}

// Gives the variable label if there is one and it fits. A label that is too long is dropped whole
// in favour of the variable name, which is abbreviated from width 5 up and cut below that.
std::string var_title(int v, int width)
{
    char buf[VAR_LABEL_MAX + 1];
    var_label_get(v, buf);
    std::string r = buf;
    if (r.empty() || cols_of(r) > width) {
        r = width >= 5 ? var_name_abbrev(ds_current->names[v - 1], width) : ds_current->names[v - 1];
        if ((int)r.size() > width) r.resize((size_t)width);
    }
    return r;
}

// Fills lines greedily and breaks a word only when it is wider than a whole line. With width 5,
// "abcdefg hi" gives "abcde" and "fg hi". Text that is empty or blank gives no lines.
std::vector<std::string> wrap(const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') i++;
        if (i >= text.size()) break;
        size_t j = i;
        while (j < text.size() && text[j] != ' ') j++;
        std::string word = text.substr(i, j - i);
        i = j;
        while (!word.empty()) {
            if (line.empty() && cols_of(word) > width) {
                // At least one character is taken, even at width 0, so the word shrinks on each
                // pass and the loop ends.
                const size_t cut = cp1252_text_offset(word.data(), word.size(), (size_t)std::max(width, 1));
                lines.push_back(word.substr(0, cut));
                word.erase(0, cut);
            } else if (line.empty()) {
                line = word;
                word.clear();
            } else if (cols_of(line) + 1 + cols_of(word) <= width) {
                line += " " + word;
                word.clear();
            } else {
                // The word is kept and the loop runs again with an empty line, where the word is
                // either placed or broken.
                lines.push_back(line);
                line.clear();
            }
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int text(const std::string& s)
{
    // The output class is shared state that print_cell and the error paths also set, so it is set
    // again on every call instead of being assumed.
    out_msg_class = OUT_TEXT;
    return out_print_text(s.c_str());
}

// For strings with directives such as {c |} or {hline 12}; plain text goes through text().
int qmrk(const std::string& s)
{
    out_msg_class = OUT_TEXT;
    return out_print_qmrk(s.c_str());
}

// Neither pad function cuts: a string already w columns wide or wider comes back unchanged, so
// callers cut first where the width is binding.
std::string pad_left(const std::string& s, int w) { return cols_of(s) >= w ? s : std::string((size_t)(w - cols_of(s)), ' ') + s; }
std::string pad_right(const std::string& s, int w) { return cols_of(s) >= w ? s : s + std::string((size_t)(w - cols_of(s)), ' '); }

// Text justified in w columns: right, or centred with the extra blank on the left; cut to w.
std::string justify_text(std::string s, int w, int center)
{
    cut_to(s, w);
    if (!center) return pad_left(s, w);
    // "abc" in 10 columns leaves d = 7: 4 blanks on the left and 3 on the right.
    const int d = w - cols_of(s);
    return std::string((size_t)(d - d / 2), ' ') + s + std::string((size_t)(d / 2), ' ');
}

// The left part is one column longer than the stub to cover the blank before the bar. R is the
// width right of the bar and must match the body lines, including their leading blank.
int rule(const table& t, const char* joint, int R)
{
    char buf[100];
    std::snprintf(buf, sizeof buf, "{hline %d}%s{hline %d}\n", t.sw + 1, joint, R);
    return qmrk(buf);
}

// The stub title (by() titles, then the row title) wrapped to the stub.
std::vector<std::string> stub_title(const table& t)
{
    std::string s;
    for (int k = 0; k < t.o->nby; k++) {
        if (k > 0) s += ", ";
        s += var_title(t.s[SLOT_BY + k].var, 80);
    }
    // Two by() variables a and b with row variable c read "a, b and c".
    if (t.o->nby) s += " and ";
    s += var_title(t.s[SLOT_ROW].var, 80);
    return wrap(s, t.sw);
}

// Prints the header lines: the stub title bottom-aligned beside right parts
// (already laid out, one per line, top first).
int header(const table& t, const std::vector<std::string>& right)
{
    const std::vector<std::string> st = stub_title(t);
    const int n = std::max((int)st.size(), (int)right.size());
    int rc = 0;
    for (int l = 0; l < n && !rc; l++) {
        // A negative index means the title has not started yet. With 1 stub line beside 3 right
        // lines, si runs -2, -1, 0, so the title stands on the last line.
        const int si = l - (n - (int)st.size());
        std::string stub;
        // A title of one line is set against the bar, a wrapped one starts at the left edge.
        if (si >= 0) stub = st.size() == 1 ? pad_left(st[(size_t)si], t.sw) : pad_right(st[(size_t)si], t.sw);
        else stub = std::string((size_t)t.sw, ' ');
        rc = text(stub + " ");
        if (!rc) rc = qmrk("{c |}");
        const int ri = l - (n - (int)right.size());
        if (!rc && ri >= 0) rc = text(right[(size_t)ri]);
        if (!rc) rc = text("\n");
    }
    return rc;
}

std::string centred(std::string s, int R)
{
    // Blanks go in front only, as nothing follows on the line: "abc" in 11 columns gets 4.
    cut_to(s, R);
    return std::string((size_t)((R - cols_of(s)) / 2), ' ') + s;
}

// The observation of a combination of value indices, or 0.
int64_t find_cell(const table& t, const key& k)
{
    auto it = t.cells.find(k);
    return it == t.cells.end() ? 0 : it->second;
}

// The text of one cell (already justified in the cell width); empty when
// *blank is set (no observation or a blank value, "." with missing).
std::string cell_string(const table& t, int c, const key& k, bool* blank)
{
    const int64_t obs = find_cell(t, k);
    cell_text ct;
    if (obs) ct = format_value(t, obs, SLOT_CELL + c, 0);
    *blank = !obs || ct.is_missing;
    if (*blank) {
        // With the missing option a numeric cell without an observation shows "." as well; a
        // string cell stays empty.
        const std::string dot = t.o->missing && !t.s[SLOT_CELL + c].is_str ? "." : "";
        return justify_text(dot, t.cw, t.o->center);
    }
    // Text is cut to the cell width. Numbers below are padded but not cut, so no digits are lost.
    if (ct.is_text) return justify_text(ct.text, t.cw, t.o->center);
    if (!t.o->center) return pad_left(ct.text, t.cw);
    // Numbers are centred as a block to keep their right edges in line. With cw 10 and widest 4,
    // "12" becomes 3 blanks, "  12", 3 blanks. If the widest text exceeds the cell, plain right
    // justification is used.
    const int d = t.cw - t.widest;
    if (d < 0) return pad_left(ct.text, t.cw);
    return std::string((size_t)(d - d / 2), ' ') + pad_left(ct.text, t.widest) + std::string((size_t)(d / 2), ' ');
}

int print_cell(const std::string& s)
{
    out_msg_class = OUT_RESULT;
    return out_print_text(s.c_str());
}

std::string row_label(const table& t, int i)
{
    cell_text l = label_of(t, SLOT_ROW, i);
    if (l.is_text) cut_to(l.text, t.sw);
    // The left option moves text labels only; numbers stay right-justified so that their digits
    // line up.
    return l.is_text && t.o->left ? pad_right(l.text, t.sw) : pad_left(l.text, t.sw);
}

// A column of the body: its column and supercolumn value indices.
struct column {
    // In a one-way table col is the index of a cell variable instead, and super is not read.
    int col, super;
};

// The body of one piece: panels of by() values, rows, cell lines.
int body(const table& t, const std::vector<std::vector<column>>& groups, bool one_way, int R)
{
    const int nby = t.o->nby;
    std::vector<int> byi((size_t)nby, 0);
    // Without by() variables the product stays 1, so the body runs once with no panel heading.
    int combos = 1;
    for (int k = 0; k < nby; k++) combos *= (int)t.s[SLOT_BY + k].vals.size();
    int rc = 0;
    const int nrow = (int)t.s[SLOT_ROW].vals.size();
    const int ncv = t.o->ncell;
    for (int pnl = 0; pnl < combos && !rc; pnl++) {
        // Last by() variable fastest.
        int rest = pnl;
        for (int k = nby - 1; k >= 0; k--) {
            const int n = (int)t.s[SLOT_BY + k].vals.size();
            // The panel number is split like a number with mixed bases. With 2 and 3 by() values,
            // panel 4 gives 4 % 3 = 1 for the last variable and 4 / 3 = 1 for the first.
            byi[(size_t)k] = rest % n;
            rest /= n;
        }
        if (pnl > 0) rc = rule(t, "{c +}", R);
        for (int k = 0; k < nby && !rc; k++) {
            std::string l = label_of(t, SLOT_BY + k, byi[(size_t)k]).text;
            cut_to(l, t.sw);
            rc = text(pad_right(l, t.sw + 1));
            if (!rc) rc = qmrk("{c |}\n");
        }
        bool first_row = true;
        for (int i = 0; i < nrow && !rc; i++) {
            // Starts at zero so that unused dimensions match the keys built in tabdisp_run.
            key k{};
            k[SLOT_ROW] = i;
            for (int b = 0; b < nby; b++) k[(size_t)(SLOT_BY + b)] = byi[(size_t)b];
            // The lines of the row: one per cell variable (two- and three-way)
            // or one line of all cell variables (one-way).
            std::vector<std::string> lines;
            bool any = false;
            const int nlines = one_way ? 1 : ncv;
            for (int ln = 0; ln < nlines; ln++) {
                std::string line;
                bool firstcol = true;
                for (size_t g = 0; g < groups.size(); g++) {
                    if (g > 0) line += std::string((size_t)t.q, ' ');
                    firstcol = true;
                    for (const column& c : groups[g]) {
                        if (!firstcol) line += std::string((size_t)t.p, ' ');
                        firstcol = false;
                        key kk = k;
                        int cv = ln;
                        // A one-way key has no column part: the column picks the cell variable,
                        // and the key stays that of the row.
                        if (one_way) cv = c.col;
                        else {
                            kk[SLOT_COL] = c.col;
                            kk[SLOT_SUPER] = c.super;
                        }
                        bool blank;
                        // The marker bytes fence off the cell text so that the print loop below
                        // can tell cells from the blanks between them and switch the output class.
                        line += "\x01" + cell_string(t, cv, kk, &blank) + "\x02";
                        if (!blank) any = true;
                    }
                }
                lines.push_back(line);
            }
            // This is why the lines are built before anything is printed. Only the columns of this
            // piece count, so a row can be left out of one piece and appear in another.
            if (t.o->concise && !any) continue;
            const cell_text rl = label_of(t, SLOT_ROW, i);
            // A blank line sets the totals row apart. With several cell variables the next test
            // already puts a blank line between rows, so this one is skipped.
            if (t.o->totals && rl.text == "Total" && rl.is_text && (one_way || ncv == 1)) {
                rc = text(std::string((size_t)t.sw + 1, ' '));
                if (!rc) rc = qmrk("{c |}\n");
            }
            if (!one_way && ncv > 1 && !first_row && !rc) {
                rc = text(std::string((size_t)t.sw + 1, ' '));
                if (!rc) rc = qmrk("{c |}\n");
            }
            // Set only once a row is really printed, so rows dropped by concise do not cause a
            // blank line at the top of the panel.
            first_row = false;
            for (size_t ln = 0; ln < lines.size() && !rc; ln++) {
                rc = text(ln == 0 ? row_label(t, i) + " " : std::string((size_t)t.sw + 1, ' '));
                if (!rc) rc = qmrk("{c |}");
                if (!rc) rc = text(" ");
                // Cells in the result class, the blanks between them in the text class.
                const std::string& line = lines[ln];
                size_t pos = 0;
                while (!rc && pos < line.size()) {
                    const size_t a = line.find('\x01', pos);
                    if (a == std::string::npos) {
                        rc = text(line.substr(pos));
                        break;
                    }
                    if (a > pos) rc = text(line.substr(pos, a - pos));
                    const size_t b = line.find('\x02', a);
                    if (!rc) rc = print_cell(line.substr(a + 1, b - a - 1));
                    pos = b + 1;
                }
                if (!rc) rc = text("\n");
            }
        }
    }
    return rc;
}

// Number of columns of width c, p apart, beside a stub of width s. The 3 covers the blank after
// the stub, the bar and the blank after it. W 79, s 9, c 10, p 1 gives 57 / 11 + 1 = 6.
int fit_count(int W, int s, int c, int p) { return std::max(0, (W - s - c - 3) / (c + p) + 1); }

// Sets the cell variables side by side, one column each, and splits them into pieces when they do
// not fit the line.
int one_way(table& t)
{
    const tabdisp_opts* o = t.o;
    const int k = o->ncell;
    int widest_title = 0;
    for (int i = 0; i < k; i++) widest_title = std::max(widest_title, cols_of(var_title(o->cellvars[i], 80)));
    if (!o->cellwidth) {
        t.cw = std::min(20, std::max({10, t.mcell, widest_title}));
        // If the preferred width would split the table, the widest cell that keeps it in one piece
        // is taken instead. With W 79, stub 9, p 1 and 5 variables, width 20 fits 3, while 12
        // still fits 5 and 13 only 4. If even mcell is too wide, the preferred width stays and the
        // table is split.
        if (fit_count(t.W, t.sw, t.cw, t.p) < k) {
            int c = t.mcell;
            if (fit_count(t.W, t.sw, c, t.p) >= k) {
                while (c < 20 && fit_count(t.W, t.sw, c + 1, t.p) >= k) c++;
                t.cw = c;
            }
        }
    }
    if (!o->csepwidth && fit_count(t.W, t.sw, t.cw, 1) >= k && fit_count(t.W, t.sw, t.cw, 2) >= k) t.p = 2;
    const int per = std::max(1, fit_count(t.W, t.sw, t.cw, t.p));
    int rc = 0;
    for (int a = 0; a < k && !rc; a += per) {
        const int e = std::min(a + per, k);
        // 3 cells of width 10, 1 apart, take 2 * 11 + 10 + 1 = 33, where the last 1 is the leading
        // blank.
        const int R = (e - a - 1) * (t.cw + t.p) + t.cw + 1;
        std::string right = " ";
        for (int i = a; i < e; i++) {
            if (i > a) right += std::string((size_t)t.p, ' ');
            right += justify_text(var_title(o->cellvars[i], t.cw), t.cw, o->center);
        }
        rc = text("\n");
        if (!rc) rc = rule(t, "{c TT}", R);
        if (!rc) rc = header(t, {right});
        if (!rc) rc = rule(t, "{c +}", R);
        std::vector<column> cols;
        for (int i = a; i < e; i++) cols.push_back({i, 0});
        if (!rc) rc = body(t, {cols}, true, R);
        if (!rc) rc = rule(t, "{c BT}", R);
    }
    return rc;
}

std::string col_label(const table& t, int i)
{
    cell_text l = label_of(t, SLOT_COL, i);
    return justify_text(l.text, t.cw, t.o->center);
}

// Starts from the narrowest widths, counts the columns that fit, and then widens separation and
// stub only as far as that count holds. Widths given as options are left alone.
int two_way(table& t)
{
    const tabdisp_opts* o = t.o;
    const int ncol = (int)t.s[SLOT_COL].vals.size();
    if (!o->cellwidth) t.cw = t.mcell;
    if (!o->stubwidth) t.sw = t.mstub;
    if (!o->csepwidth) t.p = 1;
    const int f = std::min(fit_count(t.W, t.sw, t.cw, t.p), ncol);
    // With W 79, stub 9 and cells of 10, separation 1 fits 6 columns and separation 2 fits 5. So 6
    // columns keep separation 1, while 5 columns get 2, as nothing is lost.
    if (!o->csepwidth) t.p = std::min(fit_count(t.W, t.sw, t.cw, 2), ncol) < f ? 1 : 2;
    // Runs after the separation is fixed, since the count depends on it. The stub grows to 9 at
    // most; one that is already wider stays as it is.
    if (!o->stubwidth)
        while (t.sw + 1 <= 9 && std::min(fit_count(t.W, t.sw + 1, t.cw, t.p), ncol) == f) t.sw++;
    const int per = std::max(1, fit_count(t.W, t.sw, t.cw, t.p));
    int rc = 0;
    for (int a = 0; a < ncol && !rc; a += per) {
        const int e = std::min(a + per, ncol);
        const int R = t.cw + (t.cw + t.p) * (e - a - 1) + 1;
        std::vector<std::string> right;
        for (const std::string& l : wrap(var_title(t.s[SLOT_COL].var, 80), R)) right.push_back(centred(l, R));
        std::string last = " ";
        for (int i = a; i < e; i++) {
            if (i > a) last += std::string((size_t)t.p, ' ');
            last += col_label(t, i);
        }
        right.push_back(last);
        rc = text("\n");
        if (!rc) rc = rule(t, "{c TT}", R);
        if (!rc) rc = header(t, right);
        if (!rc) rc = rule(t, "{c +}", R);
        std::vector<column> cols;
        for (int i = a; i < e; i++) cols.push_back({i, 0});
        if (!rc) rc = body(t, {cols}, false, R);
        if (!rc) rc = rule(t, "{c BT}", R);
    }
    return rc;
}

// Number of supercolumns that fit, each v wide and q apart, capped at those that exist. W 79, s 9,
// v 32, q 2 gives 1 + 35 / 34 = 2. A result of 0 means that not even one fits.
int super_fit(const table& t, int s, int v, int q)
{
    const int nsup = (int)t.s[SLOT_SUPER].vals.size();
    if (s + v + 3 > t.W) return 0;
    return std::min(1 + (t.W - s - v - 3) / (v + q), nsup);
}

void measure_stub(table& t);

int three_way(table& t)
{
    tabdisp_opts* o = t.o;
    const int ncol = (int)t.s[SLOT_COL].vals.size(), nsup = (int)t.s[SLOT_SUPER].vals.size();
    if (!o->cellwidth) t.cw = t.mcell;
    if (!o->stubwidth) t.sw = t.mstub;
    if (!o->csepwidth) t.p = 1;
    if (!o->scsepwidth) t.q = 1;
    // Width of one supercolumn, read afresh on each call because t.p changes during the search
    // below: 3 columns of 10, 1 apart, take 32.
    auto vw = [&]() { return (t.cw + t.p) * (ncol - 1) + t.cw; };
    int b = super_fit(t, t.sw, vw(), t.q);
    // Blanks are added in order of preference, and each step is kept only if no supercolumn is
    // pushed off the piece: first q to 2, then p to 2, then q up to 4. Both must have reached 2
    // before the last step is tried.
    if (!o->scsepwidth) {
        t.q = 2;
        if (super_fit(t, t.sw, vw(), t.q) < b) {
            t.q = 1;
        } else if (!o->csepwidth) {
            t.p = 2;
            if (super_fit(t, t.sw, vw(), t.q) < b) t.p = 1;
        }
        b = super_fit(t, t.sw, vw(), t.q);
        if (t.p > 1 && t.q > 1)
            for (int qq : {4, 3, 2})
                if (super_fit(t, t.sw, vw(), qq) >= b) {
                    t.q = qq;
                    break;
                }
    }
    b = super_fit(t, t.sw, vw(), t.q);
    if (!o->stubwidth)
        while (t.sw + 1 <= 9 && super_fit(t, t.sw + 1, vw(), t.q) == b) t.sw++;
    // One supercolumn is wider than the line, so the table is turned into a two-way table with one
    // more by() variable.
    if (b == 0) {
        int rc = text(std::string("note: table too wide, ") + ds_current->names[t.s[SLOT_SUPER].var - 1] + " moved to by()\n");
        if (rc) return rc;
        // The by() slots end at 6 and the cell variables begin at 7, so the limit is tested before
        // the next slot is written.
        if (o->nby >= TABDISP_BYVARS) {
            out_msg_class = OUT_ERROR;
            out_print_text("too many ");
            out_print_text("by() variables\n");
            return RC_TOO_MANY_VARS;
        }
        // The supercolumn becomes the last by() variable.
        t.s[SLOT_BY + o->nby] = t.s[SLOT_SUPER];
        // This changes the caller's options, and it has to: stub_title and body take the number of
        // by() variables from there.
        o->byvars[o->nby++] = t.s[SLOT_SUPER].var;
        t.s[SLOT_SUPER] = slot();
        std::map<key, int64_t> cells;
        for (const auto& [k, obs] : t.cells) {
            key kk = k;
            // The supercolumn index moves to the new by() position and its old place becomes 0,
            // which is what two_way asks for. No two keys can merge, as the index is moved and not
            // dropped.
            kk[(size_t)(SLOT_BY + o->nby - 1)] = k[SLOT_SUPER];
            kk[SLOT_SUPER] = 0;
            cells.emplace(kk, obs);
        }
        t.cells.swap(cells);
        // The labels of the moved variable now stand in the stub, so its width must be measured
        // again.
        measure_stub(t);
        if (!o->stubwidth) t.sw = std::max(9, t.mstub);
        return two_way(t);
    }
    const int v = vw();
    int rc = 0;
    for (int a = 0; a < nsup && !rc; a += b) {
        const int e = std::min(a + b, nsup);
        // 2 supercolumns of width 32, 2 apart, take 34 * 2 - 2 + 1 = 67, including the leading
        // blank.
        const int R = (v + t.q) * (e - a) - t.q + 1;
        std::vector<std::string> right;
        const std::string title = var_title(t.s[SLOT_SUPER].var, 80) + " and " + var_title(t.s[SLOT_COL].var, 80);
        for (const std::string& l : wrap(title, R)) right.push_back(centred(l, R));
        std::string sup = " ", last = " ";
        for (int g = a; g < e; g++) {
            if (g > a) {
                sup += std::string((size_t)t.q, ' ');
                last += std::string((size_t)t.q, ' ');
            }
            std::string l = label_of(t, SLOT_SUPER, g).text;
            int B;
            // At least 4 columns are kept free for the blanks and rules around a label. A
            // 6-character label in 32 columns leaves B = 26: 12 rule columns and a blank on either
            // side.
            if (cols_of(l) > v - 4) {
                cut_to(l, v == 4 ? 4 : v - 4);
                B = v == 4 ? 2 : 4;
            } else {
                B = v - cols_of(l);
            }
            char buf[64];
            std::snprintf(buf, sizeof buf, "{hline %d}", std::max(B - B / 2 - 1, 0));
            sup += buf + std::string(" ") + l + " ";
            std::snprintf(buf, sizeof buf, "{hline %d}", std::max(B / 2 - 1, 0));
            sup += buf;
            for (int i = 0; i < ncol; i++) {
                if (i > 0) last += std::string((size_t)t.p, ' ');
                last += col_label(t, i);
            }
        }
        rc = text("\n");
        if (!rc) rc = rule(t, "{c TT}", R);
        // The supercolumn line holds QMRK rules: print the header by hand.
        const std::vector<std::string> st = stub_title(t);
        std::vector<std::string> rt = right;
        // A placeholder for the supercolumn line, recognised in the loop below and printed through
        // qmrk() because it holds {hline} directives. The alignment is the same as in header().
        rt.push_back("\x03");
        rt.push_back(last);
        const int n = std::max((int)st.size(), (int)rt.size());
        for (int l = 0; l < n && !rc; l++) {
            const int si = l - (n - (int)st.size());
            std::string stub = si >= 0 ? (st.size() == 1 ? pad_left(st[(size_t)si], t.sw) : pad_right(st[(size_t)si], t.sw))
                                       : std::string((size_t)t.sw, ' ');
            rc = text(stub + " ");
            if (!rc) rc = qmrk("{c |}");
            const int ri = l - (n - (int)rt.size());
            if (!rc && ri >= 0) rc = rt[(size_t)ri] == "\x03" ? qmrk(sup) : text(rt[(size_t)ri]);
            if (!rc) rc = text("\n");
        }
        if (!rc) rc = rule(t, "{c +}", R);
        std::vector<std::vector<column>> groups;
        for (int g = a; g < e; g++) {
            std::vector<column> cols;
            for (int i = 0; i < ncol; i++) cols.push_back({i, g});
            groups.push_back(cols);
        }
        if (!rc) rc = body(t, groups, false, R);
        if (!rc) rc = rule(t, "{c BT}", R);
    }
    return rc;
}

void measure_stub(table& t)
{
    int m = 0;
    // Row and by() labels share the stub. Column labels are left out here, as they count toward
    // the cell width.
    for (int k : {(int)SLOT_ROW, SLOT_BY + 0, SLOT_BY + 1, SLOT_BY + 2, SLOT_BY + 3}) {
        if (!t.s[k].var) continue;
        for (int i = 0; i < (int)t.s[k].vals.size(); i++) m = std::max(m, cols_of(label_of(t, k, i).text));
    }
    t.mstub = std::clamp(m, 4, 40);
}

// A display format fitted to width w (see the design of the command).
std::string fit_format(const char* varfmt, int w, const char* opt)
{
    std::string f = varfmt;
    // The format option does not replace a date or time format, so such cells keep their kind of
    // display.
    if (opt && *opt && !fmt_is_datetime(varfmt)) f = opt;
    const int fw = fmt_width(f.c_str());
    // A format that already fits is kept unchanged; a negative width counts as unusable and falls
    // through.
    if (fw >= 0 && fw <= w) return f;
    char buf[FMT_TEXT_BYTES + 8];
    if (fmt_is_datetime(f.c_str())) {
        display_format d;
        fmt_parse(f.c_str(), 0, &d);
        // Date and time formats are rebuilt from their unit letter with a width of at least 9:
        // unit d at w = 9 gives "%td09".
        std::snprintf(buf, sizeof buf, "%%t%c0%d", d.unit ? d.unit : 'd', std::clamp(w, 9, 79));
        return buf;
    }
    const size_t dot = f.find('.');
    if (dot != std::string::npos) {
        // Only the width is replaced and the part from the point on is kept: "%12.2f" at w = 10
        // becomes "%10.2f". If the result is not usable, the general format below takes over.
        std::snprintf(buf, sizeof buf, "%%%d%s", w, f.c_str() + dot);
        if (fmt_width(buf) >= 0) return buf;
    }
    std::snprintf(buf, sizeof buf, "%%%d.0g", std::min(w, 9));
    return buf;
}

}  // namespace

int tabdisp_run(parse_ctx* ctx, tabdisp_opts* o)
{
    table t;
    t.o = o;
    t.W = g_set.linesize;
    // The order on the command line decides the role: first row, then column, then supercolumn.
    for (int i = 0; i < ctx->nvars && i < 3; i++) t.s[i].var = ctx->vars[i];
    for (int i = 0; i < o->nby; i++) t.s[SLOT_BY + i].var = o->byvars[i];
    for (int i = 0; i < o->ncell; i++) t.s[SLOT_CELL + i].var = o->cellvars[i];
    // Provisional widths that the formats are fitted to.
    int sw = o->stubwidth ? o->stubwidth : 9;
    int cw = o->cellwidth ? o->cellwidth : o->format_width ? o->format_width : 10;
    for (int k = 0; k < SLOTS; k++) {
        slot& sl = t.s[k];
        if (!sl.var) continue;
        const int type = ds_current->types[sl.var - 1];
        sl.is_str = type <= ST_STR_MAX;
        if (sl.is_str) continue;
        const int fw = fmt_width(ds_current->formats[sl.var - 1]);
        if (k < SLOT_CELL && k != SLOT_COL && k != SLOT_SUPER && !o->stubwidth) sw = std::min(40, std::max(sw, fw));
        if (k >= SLOT_CELL && !o->cellwidth) cw = std::min(20, std::max(cw, fw));
    }
    for (int k = 0; k < SLOTS; k++) {
        slot& sl = t.s[k];
        if (!sl.var || sl.is_str) continue;
        if (ds_current->vlnames[sl.var - 1][0]) sl.lab = vlab_find(ds_current->vlnames[sl.var - 1]);
        sl.fmt = k < SLOT_CELL ? fit_format(ds_current->formats[sl.var - 1], sw, nullptr)
                               : fit_format(ds_current->formats[sl.var - 1], cw, o->format);
    }
    t.sw = o->stubwidth ? o->stubwidth : 9;
    t.cw = o->cellwidth ? o->cellwidth : 10;
    t.p = o->csepwidth ? o->csepwidth : 1;
    t.q = o->scsepwidth ? o->scsepwidth : 2;
    // The sample.
    const int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    for (int64_t obs = ctx->first_obs; obs <= last; obs++) {
        // A nonzero code stops the command at once. The long loops call this for every observation
        // so that they can be interrupted.
        if (int rc = poll_step()) return rc;
        if (ctx->if_given && !parse_obs_if_ok_ctx(ctx, obs)) continue;
        t.sample.push_back(obs);
    }
    if (t.sample.empty()) {
        out_msg_class = OUT_TEXT;
        out_print_text("no observations\n");
        return RC_NO_OBS;
    }
    // Distinct values of the row, column, supercolumn and by() variables.
    int pool = TABDISP_POOL;
    for (int k = 0; k < SLOT_CELL; k++) {
        if (!t.s[k].var) continue;
        for (int64_t obs : t.sample) {
            if (int rc = poll_step()) return rc;
            const int i = find_value(t, k, obs);
            if (i >= 0) continue;
            if (pool-- <= 0) return rc_message(RC_TOO_MANY_VALUES);
            // Inserting at the decoded position keeps the list sorted, which the next find_value
            // relies on. A later observation with an equal value is skipped above, so the first
            // one stays as representative.
            t.s[k].vals.insert(t.s[k].vals.begin() + (-i - 1), obs);
        }
    }
    // The first observation of every combination, and the widest cell.
    for (int64_t obs : t.sample) {
        if (int rc = poll_step()) return rc;
        key k{};
        for (int s = 0; s < SLOT_CELL; s++)
            if (t.s[s].var) k[(size_t)s] = find_value(t, s, obs);
        // emplace leaves an existing entry alone, so the first sample observation of a combination
        // is the one shown.
        t.cells.emplace(k, obs);
        for (int c = 0; c < o->ncell; c++) t.widest = std::max(t.widest, cols_of(format_value(t, obs, SLOT_CELL + c, 0).text));
    }
    int mc = t.widest;
    // Column labels stand above the cells and are cut to the same width, so they count toward it.
    // t.widest is left as it was because it describes the cells alone.
    if (t.s[SLOT_COL].var)
        for (int i = 0; i < (int)t.s[SLOT_COL].vals.size(); i++) mc = std::max(mc, cols_of(label_of(t, SLOT_COL, i).text));
    t.mcell = std::clamp(mc, 4, 20);
    measure_stub(t);
    // one_way takes this stub width as it is; two_way and three_way start again from mstub when no
    // width was given.
    if (!o->stubwidth) t.sw = std::max(9, t.mstub);
    if (!t.s[SLOT_COL].var) return one_way(t);
    if (!t.s[SLOT_SUPER].var) return two_way(t);
    return three_way(t);
}
