// Layout helpers of the frequency tables: counts, value stubs and the ruled
// top of a table with its wrapped labels.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/data/tab_label.h"
#include "stats/tabulate/tabulate.h"

// out_msg_class is shared state that every printing helper changes, so it is set right before each
// print and not once per table.
int tab_text(const char* s)
{
    out_msg_class = OUT_TEXT;
    return out_print_text(s);
}

// Prints x through fmt in the result class, which sets numbers apart from the text class of
// tab_text.
int tab_number(double x, const char* fmt)
{
    char buf[DATEFMT_DEST_BYTES];
    fmt_number_into(x, fmt, buf);
    out_msg_class = OUT_RESULT;
    return out_print_text(buf);
}

// Keeps one value in two places, the numbered slot and the r() scalar of that name, so the two
// cannot drift apart. slot must be a valid index of res_legacy; nothing here checks it.
void tab_store_result(double x, const char* name, int slot)
{
    res_legacy[slot] = x;
    res_set_r_scalar(x, name, RES_VISIBLE);
}

int tab_store_matrix(const char* name, int rows, int cols, const std::vector<double>& v)
{
    mat_cur_kind = NK_MATRIX;
    // An existing matrix of this name goes first, so if the new one cannot be created the old one
    // is already lost.
    mat_drop(name);
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (mat_post_default_names(&h, name, MAT_FULL, rows, cols)) return rc_message(RC_NO_MEMORY);
    // v holds the cells row by row and must have at least rows * cols elements: in a matrix with 3
    // columns, cell (1, 2) is v[5].
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) mat_put(&h, i, j, v[(size_t)i * cols + j]);
    return 0;
}

// Prints a count right-aligned in w columns. The wide format is tried first and its leading blanks
// are dropped to see the true length: 1,234,567 takes 9 characters and fits in 11, while
// 1,234,567,890 takes 13 and falls back to the narrower format.
int tab_print_count(double x, int w)
{
    char buf[DATEFMT_DEST_BYTES];
    fmt_number_into(x, w == 11 ? "%13.0gc" : "%12.0gc", buf);
    const char* p = buf;
    while (*p == ' ') p++;
    const int len = (int)strlen(p);
    out_msg_class = OUT_RESULT;
    if (len > w) {
        fmt_number_into(x, w == 11 ? "%11.0gc" : "%10.0gc", buf);
        return out_print_text(buf);
    }
    char line[64];
    std::snprintf(line, sizeof line, "%*s", w, p);
    return out_print_text(line);
}

int tab_print_value(const tab_tally* t, int i, vlab_block* label, int width)
{
    out_msg_class = OUT_TEXT;
    if (t->is_str) {
        // Cut and padded to the width in characters.
        char buf[ST_STR_MAX + 2], line[2 * ST_STR_MAX + 4];
        // String values never use the label. Padding is counted in display columns, since a
        // character may take several bytes.
        tab_tally_str(t, i, buf);
        fmt_cut_to_chars(buf, width);
        std::snprintf(line, sizeof line, "%*s%s", std::max(width - fmt_text_cols(buf), 0), "", buf);
        return out_print_text(line);
    }
    char fmt[FMT_TEXT_BYTES];
    fmt_combine_formats_date("%9.0g", ds_current->formats[t->var - 1], fmt);
    const double x = tab_tally_num(t, i);
    // Only integers and extended missing values carry labels.
    if (label && vlab_check_value(0, x)) label = nullptr;
    return fmt_print_cell(fmt, x, label, width);
}

// Returns null when labels are switched off or the variable names no label set. vlab_find may
// return null as well, so callers test the result.
vlab_block* tab_var_labels(int var, int label)
{
    if (!label || !ds_current->vlnames[var - 1][0]) return nullptr;
    return vlab_find(ds_current->vlnames[var - 1]);
}

// Gives the widest label text in display columns, 0 without labels. It looks at the whole label
// set, including codes that do not occur in the data.
int tab_longest_label(int var)
{
    vlab_block* b = tab_var_labels(var, 1);
    if (!b) return 0;
    int longest = 0;
    for (int i = 0; i < b->n; i++) {
        int32_t code;
        const char* text;
        vlab_entry(b, &code, &text, i);
        longest = std::max(longest, fmt_text_cols(text));
    }
    return longest;
}

namespace {

// Unlike the titles of the comparisons, the stub falls back to the full variable name, because it
// is wrapped over lines instead of shortened.
std::string stub_text(int var)
{
    char buf[VAR_LABEL_MAX + 1];
    var_label_get(var, buf);
    return buf[0] ? buf : ds_current->names[var - 1];
}

// Returns the n-th wrapped line, counted from 1, or an empty string past the end. The cursor is
// restarted on every call, and its start and the length cut the piece out of the text.
std::string piece_of(const std::string& text, int w, int n)
{
    tab_label_cursor cur = {text.c_str(), 0, 0};
    int len = 0;
    for (int i = 0; i < n; i++)
        if ((len = tab_label_next(w, &cur, 1)) == 0) return "";
    return text.substr((size_t)cur.start, (size_t)len);
}

// The piece is right-aligned in w - 1 columns, followed by one blank and the bar, so the bar
// always stands in column w + 1.
int stub_piece(const std::string& piece, int w)
{
    char line[1200];
    std::snprintf(line, sizeof line, "%*s%s ", std::max(w - 1 - fmt_text_cols(piece.c_str()), 0), "", piece.c_str());
    out_msg_class = OUT_TEXT;
    int rc = out_print_text(line);
    if (!rc) rc = out_print_qmrk("{c |}");
    return rc;
}

}  // namespace

// Prints the wrapped row label beside the wrapped column label. The last line is left open after
// the bar, and the caller finishes it with its own column heads.
int tab_rule(int var, int w, const char* coltext, int cw)
{
    const std::string stub = stub_text(var);
    out_msg_class = OUT_TEXT;
    int rc = 0;
    if (!coltext || !*coltext) {
        const int n = tab_label_count(stub.c_str(), w - 1);
        for (int i = 1; i <= n && !rc; i++) {
            if (i > 1) rc = out_print_text("\n");
            if (!rc) rc = stub_piece(piece_of(stub, w - 1, i), w);
        }
        return rc;
    }
    const std::string col = coltext;
    const int ns = tab_label_count(stub.c_str(), w - 1);
    const int nc = tab_label_count(col.c_str(), cw - 1);
    // Both labels are aligned at the bottom, and the column label ends one line higher to leave
    // the last line for heads. A stub of 1 line and a column label of 2 make 3 lines: the column
    // label on the first two, the stub on the third.
    const int lines = std::max(ns, nc + 1);
    for (int l = 0; l < lines && !rc; l++) {
        if (l > 0) rc = out_print_text("\n");
        const int si = l - (lines - ns);
        if (si >= 0) {
            rc = stub_piece(piece_of(stub, w - 1, si + 1), w);
        } else {
            // Lines above the stub still need w blanks and a bar, or the vertical rule would be
            // broken.
            char line[300];
            std::snprintf(line, sizeof line, "%*s", w, "");
            out_msg_class = OUT_TEXT;
            rc = out_print_text(line);
            if (!rc) rc = out_print_qmrk("{c |}");
        }
        const int ci = l - (lines - 1 - nc);
        if (!rc && ci >= 0 && ci < nc) {
            const std::string p = piece_of(col, cw - 1, ci + 1);
            char line[600];
            // tab_label_count and piece_of were given cw - 1, so the piece fits that width and the
            // padding does not go negative.
            std::snprintf(line, sizeof line, "%*s%s", (cw - 1 - fmt_text_cols(p.c_str())) / 2 + 1, "", p.c_str());
            out_msg_class = OUT_TEXT;
            rc = out_print_text(line);
        }
    }
    return rc;
}
