// Table cells and the business-calendar layer above the calendar loader: cell
// formats, string and blank fields of a format's width, right alignment, the
// bofd()/dofb() kernels and the `_bcalendar load` command.
#include "kernel/output/cellfmt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/names.h"
#include "kernel/data/vlab.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/bcal.h"
#include "kernel/output/commands.h"
#include "kernel/output/dates.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/paths.h"
#include "kernel/system/results.h"

namespace {

const char NO_CALENDAR[] = "null";
const char BCAL_FILE_EXT[] = "qvbcal";

enum {
    BCAL_WORD_MAX = 80,   // a calendar name or %fmt of this length or more is refused
    BCAL_WORD_BYTES = 512 // room for one word of the command line
};

// A %td date truncated toward zero, or false when x lies outside the open
// interval of the calendar's days.
bool guarded_day(double x, int32_t* out)
{
    if (!(x > DATE_FIRST_DAY && x < DATE_LAST_DAY)) return false;
    *out = (int32_t)std::trunc(x);
    return true;
}

// Reads the next blank-delimited word of the command line into buf; false at
// the end of the line.
bool next_word(tok_state* ts, char* buf, int size)
{
    const char* s = ts->pos ? ts->pos : "";
    while (*s == ' ') s++;
    const char* e = s;
    while (*e && *e != ' ') e++;
    ts->pos = e;
    ts->start = nullptr;
    ts->pushed = 0;
    ts->served = 0;
    const int n = std::min((int)(e - s), size - 1);
    memcpy(buf, s, (size_t)n);
    buf[n] = '\0';
    return e > s;
}

int error_paragraph(const char* before, const char* word, const char* after, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_qmrk(before);
    out_print_qmrk(word);
    out_print_qmrk(after);
    return code;
}

}  // namespace

char* fmt_string_format(const char* fmt, char* out)
{
    display_format f;
    if (fmt_parse(fmt, FMT_MODE_ANY, &f)) snprintf(out, FMT_STRING_FMT_BYTES, "%%9s");
    else snprintf(out, FMT_STRING_FMT_BYTES, "%%%ds", f.width * f.justification);
    return out;
}

char* fmt_string_like(const char* fmt, char* out)
{
    return fmt_string_format(fmt, out);
}

char* fmt_blank_field(const char* fmt)
{
    display_format f;
    const int w = fmt_parse(fmt, FMT_MODE_ANY, &f) ? 9 : f.width;
    const int n = std::min(w, FMT_RESULT_BYTES - 1);
    memset(fmt_result_buffer, ' ', (size_t)n);
    fmt_result_buffer[n] = '\0';
    return fmt_result_buffer;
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
    const int n = (int)strlen(fmt_result_buffer);
    const int pad = width - n;
    if (pad < 1) return;
    const int keep = std::min(n, FMT_CELL_LINE - pad);
    memmove(fmt_result_buffer + pad, fmt_result_buffer, (size_t)keep);
    memset(fmt_result_buffer, ' ', (size_t)pad);
    fmt_result_buffer[pad + keep] = '\0';
}

int fmt_print_cell(const char* fmt, double x, vlab_block* label, int width)
{
    const int room = std::clamp(width + 1, 1, (int)FMT_RESULT_BYTES);
    if (!label || vlab_check_value(0, x) != 0 ||
        vlab_find_value(label, fmt_result_buffer, room, x) < 0)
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

// _bcalendar load name-or-%fmt [1]
int out_cmd_bcalendar(int arg)
{
    (void)arg;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!name_abbrev_match(w, "load", 4)) return rc_message(RC_SYNTAX);
    res_clear_r();

    char word[BCAL_WORD_BYTES];
    if (!next_word(&g_tok, word, sizeof word)) {
        out_msg_class = OUT_ERROR;
        out_print_text("nothing found where calendar name or %fmt expected\n");
        return RC_SYNTAX;
    }
    if ((int)strlen(word) >= BCAL_WORD_MAX)
        return error_paragraph("{p 0 4 2}\"", word,
                               "\" is too long to be a calendar name of %fmt{p_end}\n", RC_SYNTAX);
    int detail = 0;
    char extra[BCAL_WORD_BYTES];
    if (next_word(&g_tok, extra, sizeof extra)) {
        if (extra[0] != '1' || next_word(&g_tok, extra, sizeof extra))
            return error_paragraph("{p 0 4 2}\"", extra, "\" found where nothing expected{p_end}\n",
                                   RC_SYNTAX);
        detail = 1;
    }

    char name[BCAL_FORMAT_NAME_MAX + 1];
    if (!bcal_name_from_format(word, name))
        return error_paragraph("{p 0 4 2}{bf}", word,
                               "{rm}\nis an invalid calendar name or %fmt{p_end}\n", RC_SYNTAX);
    char path[PATH_MAX_LEN];
    if (!path_find_on_adopath(path, name, BCAL_FILE_EXT, 1)) {
        char file[BCAL_FORMAT_NAME_MAX + 8];
        snprintf(file, sizeof file, "%s.%s", name, BCAL_FILE_EXT);
        return error_paragraph("{p 0 4 2}file {bf}", file, "{rm} not found{p_end}\n", 601);
    }
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_qmrkf("{p 0 4 2}loading {bf}%s{rm} ...{p_end}\n", path);
    out_newline();

    int rc = bcal_load_file(name, 1, path, detail);
    if (rc) return rc;
    business_calendar* cal = bcal_find(name);
    if (!cal) return 0;
    const struct {
        const char* name;  // r() scalar
        double value;      // its value
    } scalars[] = {
        {"min_date_td", (double)cal->first_day},
        {"max_date_td", (double)cal->last_day},
        {"ctr_date_td", (double)cal->centre_day},
        {"min_date_tb", (double)cal->first_bdate - cal->centre_offset},
        {"max_date_tb", (double)cal->last_bdate - cal->centre_offset},
        {"n_omitted_dow", (double)cal->n_dow},
        {"n_omitted_oth", (double)std::max(0, cal->n_omit - 2)},
    };
    for (const auto& s : scalars) {
        rc = res_set_r_scalar(s.value, s.name, RES_VISIBLE);
        if (rc) return rc;
    }
    rc = res_set_r_macro("name", cal->name, RES_VISIBLE);
    if (!rc) rc = res_set_r_macro("purpose", cal->purpose, RES_VISIBLE);
    return rc;
}
