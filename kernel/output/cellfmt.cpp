// Table cells and the business-calendar layer above the calendar loader: cell
// formats, string and blank fields of a format's width, right alignment and
// the bofd()/dofb() kernels.
#include "kernel/output/cellfmt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/output/bcal.h"
#include "kernel/output/dates.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/out_hooks.h"
#include "platform/cp1252.h"

namespace {

const char NO_CALENDAR[] = "null";

// A %td date truncated toward zero, or false when x lies outside the open
// interval of the calendar's days.
bool guarded_day(double x, int32_t* out)
{
    if (!(x > DATE_FIRST_DAY && x < DATE_LAST_DAY)) return false;
    *out = (int32_t)std::trunc(x);
    return true;
}

}  // namespace

char* fmt_string_format(const char* fmt, char* out)
{
    display_format f;
    if (fmt_parse(fmt, FMT_MODE_ANY, &f)) snprintf(out, FMT_STRING_FMT_BYTES, "%%9s");
    else snprintf(out, FMT_STRING_FMT_BYTES, "%%%ds", f.width * f.justification);
    return out;
}

char* fmt_combine_formats(const char* requested, const char* variable, char* out)
{
    fmt_copy_bounded(out, requested, FMT_TEXT_BYTES);
    display_format r, v;
    if (fmt_parse(requested, FMT_MODE_ANY, &r) || fmt_parse(variable, FMT_MODE_ANY, &v)) return out;
    if ((v.type == 'f' || v.type == 'g') && v.decimals < v.width) {
        // The variable's decimals must also fit the requested width, or the
        // combined text would not be a valid format.
        if (v.decimals < r.width)
            snprintf(out, FMT_TEXT_BYTES, "%%%d.%d%c%s", r.width, v.decimals, v.type,
                     v.separators == 'c' ? "c" : "");
    } else if (v.type == 't') {
        fmt_copy_bounded(out, variable, FMT_TEXT_BYTES);
    }
    return out;
}

char* fmt_combine_formats_date(const char* requested, const char* variable, char* out)
{
    fmt_combine_formats(requested, variable, out);
    display_format r, v;
    if (fmt_parse(requested, FMT_MODE_ANY, &r) || fmt_parse(variable, FMT_MODE_ANY, &v)) return out;
    if (v.type != 't' || v.width <= r.width) return out;
    const int w = std::clamp(r.width, (int)FMT_FIXED_MIN, (int)FMT_FIXED_MAX);
    char name[BCAL_FORMAT_NAME_MAX + 1];
    // A %tb format keeps its calendar name; the fixed width follows its colon.
    if (v.unit == 'b' && bcal_name_from_format(variable, name))
        snprintf(out, FMT_TEXT_BYTES, "%%tb%s:0%d", name, w);
    else
        snprintf(out, FMT_TEXT_BYTES, "%%t%c0%d", v.unit, w);
    return out;
}

void fmt_align_right(int width)
{
    // A width beyond the line is taken as the line, so that the padding never
    // pushes the text itself out.
    if (width > FMT_CELL_LINE) width = FMT_CELL_LINE;
    // Widths count characters; the buffer holds their bytes.
    const int n = (int)strlen(fmt_result_buffer);
    const int pad = width - (int)cp1252_text_length(fmt_result_buffer, (size_t)n);
    if (pad < 1) return;
    const int keep = (int)cp1252_text_offset(fmt_result_buffer, (size_t)n, (size_t)(FMT_CELL_LINE - pad));
    memmove(fmt_result_buffer + pad, fmt_result_buffer, (size_t)keep);
    memset(fmt_result_buffer, ' ', (size_t)pad);
    fmt_result_buffer[pad + keep] = '\0';
}

int fmt_print_cell(const char* fmt, double x, vlab_block* label, int width)
{
    // A label is cut to the width in characters.
    if (label && g_out_hooks.fmt_label_text && g_out_hooks.fmt_label_text(label, fmt_result_buffer, FMT_RESULT_BYTES, x))
        fmt_cut_to_chars(fmt_result_buffer, std::clamp(width, 0, (int)FMT_RESULT_BYTES - 1));
    else
        fmt_format_number(fmt, x);
    fmt_align_right(width);
    return out_print_text(fmt_result_buffer);
}

char* bcal_default_name(char* out)
{
    strcpy(out, NO_CALENDAR);
    return out;
}

double bcal_dofb(double x, const char* calendar)
{
    int32_t b;
    if (!guarded_day(x, &b)) return MISSING_DOT;
    business_calendar* cal = bcal_find(calendar);
    if (!cal) return MISSING_DOT;
    return bcal_value_to_day(b, cal);
}

double bcal_bofd(double x, const char* calendar)
{
    int32_t d;
    if (!guarded_day(x, &d)) return MISSING_DOT;
    business_calendar* cal = bcal_find(calendar);
    if (!cal) return MISSING_DOT;
    const int32_t b = bcal_cdate_to_bdate(d, cal);
    return b == DATE_NO_DAY ? MISSING_DOT : b;
}
