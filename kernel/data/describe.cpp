// Describing the data in memory: the header with the data's origin, size and
// label, one table row per variable, the sort order, and the dimensions left
// in r(). The row and header pieces are shared with the describe of a
// dataset file. The command line is read in describe_cmd.cpp.
#include "kernel/data/describe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/data/vartab.h"
#include "kernel/base/convert.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/data/tab_label.h"
#include "platform/cp1252.h"

namespace {

enum {
    COUNT_COLUMNS = 14,       // width of the count column of the header lines
    FORMAT_CELL = 11,         // width of the display-format column
    NAME_CELL = 15,           // width of the name column (names cut to it)
    NUMBERED_NAME = 8,        // names are cut to this with `numbers`
    VLNAME_CELL = 8,          // value-label names longer than this break the row
    LABEL_INDENT = 48,        // continuation lines of the data label and the rows
    LABEL_SHORT_OF = 46,      // the data label wraps when at least linesize less this long
    NOTES_SPACE = 44,         // blanks before the notes footnote
    FN_TEXT_MAX = 5400,       // characters of S_FN and S_FNDATE read
    N_MAX_REPORTED = 2147483646,
    CATEGORY_VISIBLE = -1,
    CATEGORY_LIMITS = 1200    // r() limits are historical as of release 12
};

const char kEsampleName[] = "(e)";

void put_text(int cls, const char* text)
{
    out_msg_class = (uint8_t)cls;
    out_print_text(text);
}

void put_qmrk(int cls, const char* text)
{
    out_msg_class = (uint8_t)cls;
    out_set_class_color();
    out_print_qmrk(text);
}

// True when the characteristic note0 of owner exists and is not empty.
bool has_notes(const char* owner)
{
    int len = 0;
    const char* text = char_find(owner, "note0", &len);
    return text && text[0] != '\0';
}

// S_FN or S_FNDATE cut to FN_TEXT_MAX characters ("" when undefined).
void origin_text(int which, char* out)
{
    ds_origin_get(which, out, FN_TEXT_MAX + 1);
}

// The dataset label on the obs line, broken at blanks when it is too long to fit.
void print_obs_line(const char* label, uint64_t n)
{
    if (!label[0]) {
        describe_stat_line("  obs:", nullptr, n);
        return;
    }
    const int linesize = g_set.linesize;
    if ((int)cp1252_text_length(label, strlen(label)) < linesize - LABEL_SHORT_OF) {
        describe_stat_line("  obs:", label, n);
        return;
    }
    const int width = std::max(1, linesize - LABEL_INDENT);
    char piece[4 * 256];  // up to 255 characters of up to four bytes
    if (tab_label_piece(piece, (int)sizeof piece, label, 1, width) < 0) piece[0] = '\0';
    describe_stat_line("  obs:", piece, n);
    for (int i = 2; tab_label_piece(piece, (int)sizeof piece, label, i, width) >= 0; i++) {
        out_msg_class = OUT_TEXT;
        out_print_repeat(LABEL_INDENT, ' ');
        put_text(piece[0] == '*' ? OUT_TEXT : OUT_RESULT, piece);
        out_newline();
    }
}

void print_header(const dataset* ds, const describe_opts& o, int k_shown, uint64_t width)
{
    static char fn[FN_TEXT_MAX + 1];
    origin_text(DS_ORIGIN_FN, fn);
    put_text(OUT_TEXT, "Contains ");
    put_text(OUT_TEXT, "data");
    if (fn[0]) {
        put_text(OUT_TEXT, " from ");
        put_text(OUT_RESULT, fn);
    }
    out_newline();

    const char* notes_extra = !o.short_form && has_notes("_dta") ? "(_dta has notes)" : nullptr;
    print_obs_line(ds->label, (uint64_t)ds->n);

    origin_text(DS_ORIGIN_DATE, fn);
    const char* date = o.date ? fmt_skip_spaces(fn) : nullptr;
    describe_stat_line(" vars:", date && date[0] ? date : nullptr, (uint64_t)k_shown);
    if (o.detail) describe_stat_line("width:", "", width);
    describe_stat_line(" size:", notes_extra, width * (uint64_t)ds->n);
    if (!o.short_form && k_shown > 0) put_qmrk(OUT_TEXT, "{hline}\n");
}

void print_sort_line(const dataset* ds, bool print_rule)
{
    if (print_rule) put_qmrk(OUT_TEXT, "{hline}\n");
    put_text(OUT_TEXT, "Sorted by:  ");
    if (ds->sortlist) {
        for (int i = 0; ds->sortlist[i]; i++) {
            if (i) put_text(OUT_RESULT, "  ");
            put_text(OUT_RESULT, ds->names[ds->sortlist[i] - 1]);
        }
    }
    out_newline();
    if (ds_change_counter > 0)
        put_text(OUT_RESULT, "     Note:  dataset has changed since last saved\n");
}

// Sets r(sortlist) to the names of the sort variables, when there are any.
int set_sortlist(const dataset* ds, char* buf, int cap)
{
    int len = 0;
    buf[0] = '\0';
    if (ds->sortlist) {
        for (int i = 0; ds->sortlist[i]; i++) {
            const char* name = ds->names[ds->sortlist[i] - 1];
            int n = (int)strlen(name);
            if (len + n + 2 > cap) break;
            if (len) buf[len++] = ' ';
            memcpy(buf + len, name, (size_t)n);
            len += n;
            buf[len] = '\0';
        }
    }
    return len ? res_set_r_macro("sortlist", buf, CATEGORY_VISIBLE) : 0;
}

}  // namespace

void describe_stat_line(const char* label, const char* extra, uint64_t count)
{
    put_text(OUT_TEXT, label);
    char num[48];
    const int digits = snprintf(num, sizeof num, "%llu", (unsigned long long)count);
    // A count too wide for the column with its separators widens the cell.
    fmt_insert_commas(num, std::max((int)COUNT_COLUMNS, digits + (digits - 1) / 3));
    char cell[64];
    snprintf(cell, sizeof cell, "%*s", (int)COUNT_COLUMNS, num);
    put_text(OUT_RESULT, cell);
    if (extra && extra[0]) {
        bool starred = extra[0] == '*';
        out_msg_class = OUT_TEXT;
        out_print_repeat(starred ? 24 : 26, ' ');
        put_text(starred ? OUT_TEXT : OUT_RESULT, extra);
    }
    out_newline();
}

void describe_table_header(int name_mode)
{
    const bool numbered = name_mode == 1;
    char line[128];
    snprintf(line, sizeof line, "%sstorage  display     value\n",
             numbered ? "    variable  " : "              ");
    put_text(OUT_TEXT, line);
    snprintf(line, sizeof line, "%stype   format      label      variable label\n",
             numbered ? "      name      " : "variable name   ");
    put_text(OUT_TEXT, line);
    put_qmrk(OUT_TEXT, "{hline}\n");
}

void describe_format_cell(const char* format)
{
    char cell[64];
    const size_t len = strlen(format);
    if (len <= FORMAT_CELL) {
        snprintf(cell, sizeof cell, "{bind:%-*s}", (int)FORMAT_CELL, format);
    } else if (strncmp(format, "%d", 2) == 0) {
        snprintf(cell, sizeof cell, "{bind:%%d..%7s}", "");
    } else if (strncmp(format, "%t", 2) == 0) {
        snprintf(cell, sizeof cell, "{bind:%.3s..%6s}", format, "");
    } else {
        snprintf(cell, sizeof cell, "{bind:%.9s..}", format);
    }
    out_print_qmrk(cell);
}

void describe_var_row(int number, int type, const char* format, const char* vlname,
                      const char* varlabel, int has_notes_flag, const char* name, int name_mode)
{
    char cell[128];
    put_qmrk(OUT_TEXT, "{p 0 48}");
    if (name_mode == 1) {
        snprintf(cell, sizeof cell, "{bind:%5d. }", number);
        put_qmrk(OUT_TEXT, cell);
        snprintf(cell, sizeof cell, "{bind:%-9s}", var_name_abbrev(name, NUMBERED_NAME));
        put_qmrk(OUT_RESULT, cell);
    } else if (name_mode == 2 && strlen(name) > NAME_CELL) {
        put_qmrk(OUT_RESULT, name);
        put_qmrk(OUT_RESULT, "{p_end}\n{p 0 48}{space 15}");
    } else {
        snprintf(cell, sizeof cell, "{bind:%-15s}",
                 name_mode == 2 ? name : var_name_abbrev(name, NAME_CELL));
        put_qmrk(OUT_RESULT, cell);
    }
    snprintf(cell, sizeof cell, "{bind: %-6s }", type_name_text(type));
    put_qmrk(OUT_TEXT, cell);
    describe_format_cell(format);
    out_print_qmrk("{space 1}");
    if (strlen(vlname) > VLNAME_CELL) {
        out_print_qmrk(vlname);
        out_print_qmrk("{p_end}\n{p 0 48}{space 44}");
    } else {
        snprintf(cell, sizeof cell, "{bind:%-9s}", vlname);
        out_print_qmrk(cell);
    }
    out_print_qmrk(has_notes_flag ? "{bind:* }" : "{bind:  }");
    put_text(OUT_RESULT, varlabel);
    out_print_qmrk("{p_end}\n");
}

int describe_memory_results()
{
    const dataset* ds = ds_current;
    if (!ds) return rc_message(RC_SYNTAX);

    res_clear_r();
    res_set_r_scalar((double)ds->n, "N", CATEGORY_VISIBLE);
    res_set_r_scalar(ds->k, "k", CATEGORY_VISIBLE);
    res_set_r_scalar((double)ds->lrec, "width", CATEGORY_VISIBLE);
    int64_t n_max = std::min<int64_t>((int64_t)ds->N_max - 1, N_MAX_REPORTED);
    res_set_r_scalar((double)n_max, "N_max", CATEGORY_LIMITS);
    res_set_r_scalar(ds->K_max, "k_max", CATEGORY_LIMITS);
    res_set_r_scalar(ds->width_max, "widthmax", CATEGORY_LIMITS);
    return 0;
}

void describe_changed_result()
{
    res_set_r_scalar(ds_change_counter > 0 ? 1 : 0, "changed", CATEGORY_VISIBLE);
}

int describe_memory(const describe_opts& o, bool typed, const int* vars, int nvars)
{
    dataset* ds = ds_current;
    if (!ds) return rc_message(RC_SYNTAX);
    uint64_t width = ds->lrec;
    int k_shown = ds->k;

    out_newline();
    const int esample = var_esample_index();
    const bool skip_esample = esample > 0 && !o.all;
    if (skip_esample) {
        k_shown--;
        width -= 1;
        res_drop_r_scalar("k");
        res_drop_r_scalar("width");
        res_set_r_scalar(k_shown, "k", CATEGORY_VISIBLE);
        res_set_r_scalar((double)width, "width", CATEGORY_VISIBLE);
    }

    if (!typed) print_header(ds, o, k_shown, width);

    char* const mark = mem_scratch_mark();
    char* names = mem_scratch_take();
    const int names_cap = names ? g_scratch.block : 0;
    int names_len = 0;
    if (names) names[0] = '\0';

    const bool table = (k_shown > 0 && !o.short_form) || typed;
    if (table) describe_table_header(o.name_mode);
    bool any_notes = false;
    char label[VAR_LABEL_MAX + 1];
    // Without a typed list every variable is described, the marker included.
    const int count = typed ? nvars : ds->k;
    for (int i = 0; i < count; i++) {
        const int v = typed ? vars[i] : i + 1;
        const char* name = ds->names[v - 1];
        // The hidden marker stays out of r(varlist) too: it is no name a program can use.
        if (skip_esample && v == esample) continue;
        if (names) {
            const int n = (int)strlen(name);
            if (names_len + n + 2 <= names_cap) {
                memcpy(names + names_len, name, (size_t)n);
                names_len += n;
                names[names_len++] = ' ';
                names[names_len] = '\0';
            }
        }
        if (o.short_form && !typed) continue;
        const bool notes = has_notes(name);
        any_notes = any_notes || notes;
        var_label_get(v, label);
        const int number = skip_esample && esample < v ? v - 1 : v;
        describe_var_row(number, ds->types[v - 1], ds->formats[v - 1], ds->vlnames[v - 1], label,
                         notes, name, o.name_mode);
        if (g_break.pending) {
            mem_scratch_release(mark);
            return g_break.pending;
        }
    }

    if (o.varlist && names) {
        while (names_len > 0 && names[names_len - 1] == ' ') names[--names_len] = '\0';
        res_set_r_macro("varlist", names, CATEGORY_VISIBLE);
    }
    if (any_notes && !typed) {
        out_msg_class = OUT_TEXT;
        out_print_repeat(NOTES_SPACE, ' ');
        put_text(OUT_TEXT, "* indicated variables have notes\n");
    }
    if (o.varlist && names) set_sortlist(ds, names, names_cap);
    if (!typed) print_sort_line(ds, !o.short_form && k_shown > 0);
    mem_scratch_release(mark);
    return g_break.pending;
}
