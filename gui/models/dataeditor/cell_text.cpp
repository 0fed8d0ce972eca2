// Cell texts of the grid: the screen form of a numeric cell comes from the
// output engine's formatter with the column's value label; strings are
// justified to their format's width and cut with "..."; the in-cell editor
// gets a plain form it can take back.
#include "gui/models/dataeditor/cell_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/models/dataeditor/grid_state.h"
#include "kernel/base/convert.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "platform/cp1252.h"

namespace {

bool in_data(int v, int64_t obs)
{
    const dataset* ds = ds_current;
    return ds && v >= 1 && v <= ds->k && obs >= 1 && obs <= ds->n;
}

bool is_string(int type) { return type >= 1 && type <= ST_STR_MAX; }

std::string drop_leading_blanks(const char* s)
{
    while (*s == ' ') s++;
    return s;
}

}  // namespace

vlab_block* cell_column_label(const grid_state* g, int v)
{
    const dataset* ds = ds_current;
    if (!g->show_labels || !ds || v < 1 || v > ds->k || is_string(ds->types[v - 1])) return nullptr;
    if (!ds->vlnames[v - 1][0]) return nullptr;
    return vlab_find(ds->vlnames[v - 1]);
}

std::string cell_string_text(const char* text, const char* fmt, int widest)
{
    // Widths count characters: a letter written in UTF-8 takes one column.
    const size_t n = strlen(text);
    const int chars = (int)cp1252_text_length(text, n);
    int w = fmt_width(fmt);
    if (w < 1) w = chars;
    if (widest > 0 && widest < w) w = widest;
    const bool left = fmt[0] == '%' && fmt[1] == '-';
    std::string s = text;
    if (chars > w) {
        const int c = w >= 8 ? w : std::min(w + 3, 8);
        s = s.substr(0, cp1252_text_offset(text, n, (size_t)std::max(0, c - 3))) + "...";
        return s;
    }
    const std::string pad((size_t)(w - chars), ' ');
    return left ? s + pad : pad + s;
}

void cell_screen_text(int v, int64_t obs, vlab_block* label, int widest, std::string* out, int* kind)
{
    out->clear();
    *kind = CELL_TEXT_PLAIN;
    if (!in_data(v, obs)) return;
    dataset* ds = ds_current;
    const int type = ds->types[v - 1];
    if (is_string(type)) {
        char buf[ST_STR_MAX + 1];
        ds_get_str(obs, ds, buf, v);
        *out = cell_string_text(buf, ds->formats[v - 1], widest);
        *kind = CELL_TEXT_STRING;
        return;
    }
    const double x = ds_get_num(obs, ds, v);
    char buf[FMT_RESULT_BYTES];
    fmt_number_for_gui(x, ds->formats[v - 1], label, buf);
    *out = buf;
    if (label) {
        char text[FMT_RESULT_BYTES];
        if (vlab_has_value(label, text, (int)sizeof text, x)) *kind = CELL_TEXT_VLABEL;
    }
}

std::string cell_edit_text(int v, int64_t obs)
{
    if (!in_data(v, obs)) return "";
    dataset* ds = ds_current;
    const int type = ds->types[v - 1];
    if (is_string(type)) {
        char buf[ST_STR_MAX + 1];
        return ds_get_str(obs, ds, buf, v);
    }
    const double x = ds_get_num(obs, ds, v);
    const char* fmt = ds->formats[v - 1];
    char plain[FMT_TEXT_BYTES];
    static const char k_plain[] = "cdwmqhy";  // the plain forms of kinds 5 to 11
    const int kind = fmt_kind(fmt);
    if (kind == FMT_KIND_BUSINESS) return "";
    if (kind >= FMT_KIND_CLOCK && kind <= FMT_KIND_YEARLY) {
        std::snprintf(plain, sizeof plain, "%%t%c", k_plain[kind - FMT_KIND_CLOCK]);
    } else {
        std::snprintf(plain, sizeof plain, "%s", type == ST_LONG || type == ST_DOUBLE ? "%15.0g" : "%10.0g");
    }
    char buf[FMT_RESULT_BYTES];
    fmt_number_to_buffer(plain, x, buf);
    return drop_leading_blanks(buf);
}
