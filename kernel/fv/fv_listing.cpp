// Listings of a factor-variable varlist for programmers: the summary of its
// counts, terms and columns, and the storage listing of every named object
// it owns with its size. Labels print in the text class, values in the
// result class.

#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/scratch.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum { SUMMARY_EXTRA = 8 };

// Bytes added per list entry and the fixed part of the older layout's size,
// shown as the "Old total size" line.
enum { OLD_BYTES_PER_ENTRY = 8, OLD_FIXED_BYTES = 4400 };

// The row count of the storage listing (restarted by each header).
struct fvlist_state {
    int row;  // objects listed since the last header
};
fvlist_state g_fvlist;

void text_label(const char* text)
{
    out_msg_class = OUT_TEXT;
    out_print_text(text);
}

void result_value(const char* text)
{
    out_msg_class = OUT_RESULT;
    out_print_text(text);
}

// "label = " and a count formatted %9.0f.
void count_line(const char* label, double value)
{
    text_label(label);
    result_value(fmt_format_number("%9.0f", value));
    out_newline();
}

// "  name     = " then the value in the result class.
void field_line(const char* name, const char* value)
{
    char label[32];
    std::snprintf(label, sizeof label, "  %-8s = ", name);
    text_label(label);
    result_value(value);
    out_newline();
}

double column_sumw(const fv_varlist* v, int col)
{
    const fv_ivar* c = v->cols[col];
    if (c->term->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)c->term->rec;
        return f->sumw && c->level >= 0 && c->level < f->alen ? f->sumw[c->level] : MISSING_DOT;
    }
    const fv_iterm* it = (const fv_iterm*)c->term->rec;
    return it->cell_sumw && c->level >= 0 && c->level < it->ncells ? it->cell_sumw[c->level]
                                                                     : MISSING_DOT;
}

void row(int* total, const void* obj, const char* label)
{
    fv_storage_row(total, obj, label, 0);
}

}  // namespace

int fv_varlist_summary(const fv_varlist* v)
{
    if (!v) return 0;
    const int cap = kern_line_len + SUMMARY_EXTRA;
    char* buf = (char*)mem_alloc((size_t)cap);
    if (!buf) return rc_message(RC_NO_MEMORY);
    count_line("No. of observations       = ", v->nobs);
    text_label("Sum of weights            = ");
    result_value(fmt_format_number("%9.0g", v->sumw));
    out_newline();
    count_line("No. of terms              = ", v->nterms);
    count_line("No. of variables          = ", v->ncont_terms);
    count_line("No. of factor variables   = ", v->nfactor_terms);
    count_line("No. of interaction terms  = ", v->niterms);
    count_line("No. of implied variables  = ", v->ncols);
    count_line("No. of bound lists        = ", v->nbound);
    int rc = 0;
    char head[48];
    for (int i = 0; i < v->nterms && !rc; ++i) {
        rc = fv_term_text(v->terms[i], buf, cap);
        if (rc) break;
        std::snprintf(head, sizeof head, "Term %d:", i + 1);
        text_label(head);
        out_newline();
        std::snprintf(head, sizeof head, "  %-8s = ", "spec");
        text_label(head);
        out_msg_class = OUT_COMMAND;
        out_print_text(buf);
        out_newline();
    }
    if (v->state == FV_STATE_COLUMNS) {
        for (int j = 0; j < v->ncols && !rc; ++j) {
            rc = fv_column_text(j, v, buf, cap, 1);
            if (rc) break;
            std::snprintf(head, sizeof head, "IVar %d:", j + 1);
            text_label(head);
            out_newline();
            field_line("omit", v->cols[j]->omitted ? "yes" : "no");
            field_line("id", buf);
            field_line("mean", fmt_format_number("%9.0g", fv_column_mean(j, v)));
            if (v->cols[j]->term->kind != FV_TERM_CONT)
                field_line("sumw", fmt_format_number("%9.0g", column_sumw(v, j)));
        }
    }
    mem_free(buf);
    return rc;
}

void fv_storage_row(int* total, const void* obj, const char* label, int header)
{
    char line[160];
    if (header) {
        g_fvlist.row = 0;
        std::snprintf(line, sizeof line, "%-12s %4s %12s %4s %5s %6s     %-s", "fvname", "#", "addr",
                      "type", "user", "len", "name");
        text_label(line);
        out_newline();
        out_print_qmrk("{hline}\n");
    }
    std::snprintf(line, sizeof line, "%-12s ", label);
    text_label(line);
    if (!obj) {
        out_newline();
        return;
    }
    const nobj_header* h = nobj_head(const_cast<void*>(obj));
    ++g_fvlist.row;
    // The address column shows the low 32 bits of the object's address.
    const unsigned addr = (unsigned)(reinterpret_cast<uintptr_t>(obj) & 0xffffffffu);
    std::snprintf(line, sizeof line, "{txt}%4d %#12x %4d %5d %6ld     ", g_fvlist.row, addr,
                  (int)h->kind, (int)h->value, (long)h->size);
    out_msg_class = OUT_RESULT;
    out_print_qmrk(line);
    out_print_text(h->name);
    out_print_qmrk("{reset}\n");
    if (total) *total += h->size;
}

int fv_varlist_storage(const fv_varlist* v)
{
    if (!v) return 0;
    int total = 0;
    char label[32];
    fv_storage_row(&total, v, "toc", 1);
    row(&total, v->svars, "svar");
    for (int i = 0; i < v->nsvars; ++i) {
        std::snprintf(label, sizeof label, "  svar%d", i + 1);
        row(&total, v->svars[i], label);
    }
    row(&total, v->fvars, "fvar");
    for (int i = 0; i < v->nfvars; ++i) {
        const fv_fvar* f = v->fvars[i];
        std::snprintf(label, sizeof label, "  fvar%d", i + 1);
        row(&total, f, label);
        row(&total, f->levels, "    level");
        row(&total, f->shares, "    mean");
        if (f->shares) row(&total, f->sumw, "    sumw");
        row(&total, f->omit, "    omit");
        row(&total, f->ignored, "    ignore");
    }
    row(&total, v->iterms, "iterm");
    for (int i = 0; i < v->niterms; ++i) {
        const fv_iterm* it = v->iterms[i];
        std::snprintf(label, sizeof label, "  iterm%d", i + 1);
        row(&total, it, label);
        row(&total, it->cell_levels, "    level");
        row(&total, it->cell_index, "    ilevel");
        row(&total, it->cell_means, "    mean");
        if (it->cell_levels) row(&total, it->cell_sumw, "    sumw");
    }
    row(&total, v->terms, "term");
    for (int i = 0; i < v->nterms; ++i) {
        std::snprintf(label, sizeof label, "  term%d", i + 1);
        row(&total, v->terms[i], label);
    }
    row(&total, v->slash, "slash");
    row(&total, v->cols, "ivar");
    for (int i = 0; i < v->ncols; ++i) {
        std::snprintf(label, sizeof label, "  ivar%d", i + 1);
        row(&total, v->cols[i], label);
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, "\nTotal size:      %6d bytes\n", total);
    text_label(tail);
    std::snprintf(tail, sizeof tail, "Old total size:  %6ld bytes\n",
                  (long)v->capacity * OLD_BYTES_PER_ENTRY + OLD_FIXED_BYTES);
    text_label(tail);
    return total;
}
