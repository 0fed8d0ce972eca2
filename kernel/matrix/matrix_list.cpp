// The matrix listing: a matrix of any namespace as a table with its row and column
// names, its columns split into blocks that fit the line width.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

const char kMat1[] = "<mat1>";
constexpr double kDotZ = missing_ext('z');

// One side's labels split for display.
struct side_labels {
    std::vector<std::string> eq, op, name, full;  // per element
    size_t w_eq = 0, w_op = 0, w_name = 0, w_full = 0;  // widest of each
    bool any_eq = false, any_op = false, any_name = false;
};

void read_labels(const char* name, int vkind, int side, int n, bool names, side_labels* s)
{
    s->eq.assign((size_t)n, "");
    s->op.assign((size_t)n, "");
    s->name.assign((size_t)n, "");
    s->full.assign((size_t)n, "");
    if (!names) return;
    for (int i = 0; i < n; i++) {
        char e[MAT_LABEL_MAX + 1] = "", o[MAT_LABEL_MAX + 1] = "", nm[MAT_LABEL_MAX + 1] = "";
        if (!mat_names_get(name, vkind, side, i, e, o, nm))
            snprintf(nm, sizeof nm, "%s%d", side == MAT_ROWS ? "r" : "c", i + 1);
        size_t k = (size_t)i;
        s->eq[k] = e;
        s->op[k] = o;
        s->name[k] = nm;
        std::string full;
        if (e[0]) full = std::string(e) + ":";
        if (o[0]) full += std::string(o) + ".";
        full += nm;
        s->full[k] = full;
        s->w_eq = std::max(s->w_eq, s->eq[k].size());
        s->w_op = std::max(s->w_op, s->op[k].size());
        s->w_name = std::max(s->w_name, s->name[k].size());
        s->w_full = std::max(s->w_full, full.size());
        s->any_eq |= e[0] != '\0';
        s->any_op |= o[0] != '\0';
        s->any_name |= nm[0] != '\0';
    }
}

std::string trimmed(const char* text)
{
    std::string s = text;
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Prints text right-aligned in width (text class or result class as set).
void print_right(const std::string& text, size_t width)
{
    if (text.size() < width) out_print_repeat((int)(width - text.size()), ' ');
    out_print_text(text.c_str());
}

int print_table(const char* shown, const char* name, int vkind, const matrix_handle* h,
                bool symmetric, const mat_list_opts& o)
{
    const int rows = h->rows, cols = h->cols;
    side_labels rl, cl;
    read_labels(name, vkind, MAT_ROWS, rows, o.names, &rl);
    read_labels(name, vkind, MAT_COLS, cols, o.names, &cl);
    const bool lower = symmetric && o.half;

    std::vector<std::string> text((size_t)rows * cols);
    size_t w_values = 0;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) {
            double v = mat_get(h, i, j);
            std::string t = (!o.dotz && v == kDotZ) ? "" : trimmed(fmt_format_number(o.format, v));
            w_values = std::max(w_values, t.size());
            text[(size_t)i * cols + j] = t;
        }
    size_t w = w_values;
    if (o.names) {
        w = std::max({w, cl.any_eq ? cl.w_eq + 1 : 0, cl.any_op ? cl.w_op + 1 : 0, cl.w_name});
    }
    const size_t L = o.names ? rl.w_full : 0;
    int per = ((int)g_set.linesize - (int)L - 1) / (int)(w + 2);
    if (per < 1) per = 1;

    if (o.blank) {
        out_newline();
    }
    if (o.header) {
        out_msg_class = OUT_TEXT;
        if (symmetric) out_print_text("symmetric ");
        out_print_text(shown);
        char dims[48];
        snprintf(dims, sizeof dims, "[%d,%d]", rows, cols);
        out_print_text(dims);
        if (o.title[0]) {
            out_print_text(":  ");
            out_print_text(o.title);
        }
        out_newline();
        if (g_break.pending) return g_break.pending;
    }
    for (int v = 0; v < cols; v += per) {
        const int end = std::min(cols, v + per);
        if (v > 0 && (rows > 1 || o.names)) out_newline();
        if (o.names) {
            out_msg_class = OUT_TEXT;
            if (cl.any_eq) {
                out_print_repeat((int)L + 1, ' ');
                for (int j = v; j < end; j++) {
                    out_print_text("  ");
                    const std::string& e = cl.eq[(size_t)j];
                    print_right(e.empty() ? "" : e + ":", w);
                }
                out_newline();
                if (g_break.pending) return g_break.pending;
            }
            if (cl.any_op) {
                out_print_repeat((int)L + 1, ' ');
                for (int j = v; j < end; j++) {
                    out_print_text("  ");
                    const std::string& p = cl.op[(size_t)j];
                    print_right(p.empty() ? "" : p + ".", w);
                }
                out_newline();
                if (g_break.pending) return g_break.pending;
            }
            if (cl.any_name) {
                out_print_repeat((int)L, ' ');
                for (int j = v; j < end; j++) {
                    out_print_text("  ");
                    print_right(cl.name[(size_t)j], w);
                }
                out_newline();
                if (g_break.pending) return g_break.pending;
            }
        }
        for (int i = lower ? v : 0; i < rows; i++) {
            if (o.names && L > 0) {
                out_msg_class = OUT_TEXT;
                print_right(rl.full[(size_t)i], L);
            }
            out_msg_class = OUT_RESULT;
            const int last = lower ? std::min(end, i + 1) : end;
            for (int j = v; j < last; j++) {
                out_print_text("  ");
                print_right(text[(size_t)i * cols + j], w);
            }
            out_newline();
            if (g_break.pending) return g_break.pending;
        }
    }
    return g_break.pending;
}

}  // namespace

int mat_list(const char* q, const mat_list_opts* o)
{
    matrix_handle h;
    int made = 0;
    if (mat_resolve_read(q, &h, &made)) return mat_not_found_qualified(q);
    char shown[48];
    mat_qualified_form(q, shown);
    const char* name = made ? kMat1 : q + 1;
    const int vkind = made ? NK_MATRIX : mat_kind_of_letter(q[0]);
    const bool symmetric = mat_is_symmetric(vkind, name);
    mat_cur_kind = vkind;
    mat_lookup(name, &h);
    const int rc = print_table(shown, name, vkind, &h, symmetric, *o);
    if (made) mat_drop(kMat1);
    return rc;
}
