// `format`: lists the display formats of variables, or gives one display
// format to a list of variables (with a note when a business-calendar format
// names a calendar that cannot be loaded).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/base/poll.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/bcal.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    LONG_FORMAT = 11,   // without a list, only formats longer than this are listed
    NAME_COL_MIN = 13,  // least width of the name column
    FMT_COL_MIN = 14,   // least width of the format column
    GROUP_ROWS = 5      // a rule goes before every fifth row
};

const char BCAL_FILE_EXT[] = "qvbcal";

// A storage type from 1 to ST_STR_MAX is the width of a string variable, and other codes are
// numeric. Variable numbers count from 1, hence the index v - 1.
bool is_string_var(int v)
{
    int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

// The width leaves out the two-space indent. The message class stays at OUT_TEXT afterwards, so a
// caller that wants another class sets it again.
void rule(int width)
{
    out_msg_class = OUT_TEXT;
    out_qmrkf("  {hline %d}\n", width);
}

// Works in two passes: the first picks the variables and measures the longest name and format, the
// second prints, because the column widths must be known before the heading goes out.
int format_list()
{
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_OPTIONAL;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    dataset* ds = ds_current;
    std::vector<int> vars;
    int c = 0, b = 0;
    for (int i = 0; i < g_parse.nvars; i++) {
        if ((rc = poll_step()) != 0) return rc;
        int v = g_parse.vars[i];
        int flen = (int)strlen(ds->formats[v - 1]);
        // A typed varlist shows its formats whatever their length; without one, a format of 11
        // characters is passed over and one of 12 is listed.
        if (!g_parse.varlist_given && flen <= LONG_FORMAT) continue;
        vars.push_back(v);
        c = std::max(c, (int)strlen(ds->names[v - 1]));
        b = std::max(b, flen);
    }
    // Nothing to list is a success without output, not even the heading.
    if (vars.empty()) return 0;
    c = std::max<int>(c, NAME_COL_MIN);
    // The rule spans the name column, a gap of two and the format column. With a longest name of 8
    // and a longest format of 12, c becomes 13 and d is 14 + 13 + 2 = 29.
    const int d = std::max<int>(b, FMT_COL_MIN) + c + 2;
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("  variable name");
    // "variable name" has 13 characters, so c - 11 spaces start the second heading at offset c +
    // 4, where the rows below put their formats. The minimum of 13 for c keeps this count at 2 or
    // more.
    out_print_repeat(c - 11, ' ');
    out_print_text("display format\n");
    rule(d);
    int rows = 0;
    for (int v : vars) {
        // The row that triggers the rule is not counted in the new group, so rules fall before
        // rows 5, 10 and 15: four rows come first, then groups of five.
        if (++rows == GROUP_ROWS) {
            rule(d);
            rows = 0;
        }
        out_msg_class = OUT_TEXT;
        out_print_text("  ");
        out_print_text(ds->names[v - 1]);
        out_print_repeat(c + 2 - (int)strlen(ds->names[v - 1]), ' ');
        out_msg_class = OUT_RESULT;
        out_print_text(ds->formats[v - 1]);
        out_newline();
    }
    rule(d);
    return g_break.pending;
}

// The note for a business-calendar format whose calendar did not load.
void calendar_note(const char* fmt)
{
    char name[BCAL_FORMAT_NAME_MAX + 1];
    // A format that yields no calendar name falls back to the default one, so the note has a file
    // to name.
    if (!bcal_name_from_format(fmt, name)) bcal_default_name(name);
    char file[BCAL_FORMAT_NAME_MAX + sizeof BCAL_FILE_EXT + 2];
    snprintf(file, sizeof file, "%s.%s", name, BCAL_FILE_EXT);
    char path[PATH_BYTES];
    out_msg_class = OUT_TEXT;
    // The search only chooses the wording: a file that is found must have failed to load,
    // otherwise it is reported as not found.
    if (path_find_on_adopath(path, name, BCAL_FILE_EXT, 1)) {
        out_qmrkf("{p 0 4 2}\nnote: could not load business\ncalendar file {bf}\n%s{rm}{p_end}\n", file);
        out_qmrkf("{p 4 4 2}\nPerhaps there is an error in the\nfile.  Type {orvex bcal load %s}\n"
                  "for more details.\n{p_end}\n",
                  name);
    } else {
        out_qmrkf("{p 0 4 2}\nnote: file {bf}\n%s{rm}\nnot found\n{p_end}\n", file);
    }
}

// Both callers have already consumed the "%" token. A negative kind means the format did not
// parse; format_assign takes 1 as numeric and 2 as string.
int read_format(display_format* rec, char* buf, int size, int* kind)
{
    *kind = fmt_parse_token(&g_tok, rec, buf, size);
    return *kind < 0 ? rc_message(RC_BAD_FORMAT) : 0;
}

// Accepts the format before or after the varlist, and the first token decides which. All checks
// come before the first write, so a refused command leaves each variable's format as it was.
int format_assign()
{
    display_format rec{};
    char fmt[DS_FMT_BYTES];
    int kind = 0, rc;
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REQUIRED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    const char* first = tok_next(&g_tok, PARSE_SEP_STD);
    if (strcmp(first, "%") == 0) {
        if ((rc = read_format(&rec, fmt, sizeof fmt, &kind)) != 0) return rc;
        // Only a peek: an absent varlist is reported here, and otherwise the token goes back for
        // parse_command_line.
        const char* next = tok_next(&g_tok, PARSE_SEP_STD);
        if (parse_is_list_end(next)) return rc_message(RC_NOT_FOUND);
        tok_unget(&g_tok);
        if ((rc = parse_command_line(&g_parse, &g_tok)) != 0) return rc;
    } else {
        if (parse_is_list_end(first)) return rc_message(RC_NOT_FOUND);
        tok_unget(&g_tok);
        // Lets the parse leave the format after the varlist unread, so that it can be picked up
        // below.
        g_parse.allow_rest = 1;
        if ((rc = parse_command_line(&g_parse, &g_tok)) != 0) return rc;
        const char* rest = tok_next(&g_tok, PARSE_SEP_STD);
        if (!rest[0]) return rc_required("%fmt");
        if (strcmp(rest, "%") != 0) return rc_message(RC_BAD_FORMAT);
        if (g_parse.nvars == 0) return rc_message(RC_NOT_FOUND);
        if ((rc = read_format(&rec, fmt, sizeof fmt, &kind)) != 0) return rc;
    }
    if (g_parse.nvars == 0) return rc_message(RC_NOT_FOUND);

    // The first variable sets the kind that the others must share, since a single format is stored
    // for the whole list.
    const bool strings = is_string_var(g_parse.vars[0]);
    for (int i = 1; i < g_parse.nvars; i++)
        if (is_string_var(g_parse.vars[i]) != strings) {
            out_msg_class = OUT_ERROR;
            out_print_text("varlist must contain all numeric or all string variables\n");
            return RC_TYPE_MISMATCH;
        }
    if (strings && kind != 2) {
        out_msg_class = OUT_ERROR;
        out_print_text("string %fmt required for string variables\n");
        return RC_BAD_FORMAT;
    }
    if (!strings && kind != 1) {
        out_msg_class = OUT_ERROR;
        out_print_text("numeric %fmt required for numeric variables\n");
        return RC_BAD_FORMAT;
    }
    // The note does not stop the command; the format is still assigned below.
    if (rec.type == 't' && rec.unit == 'b' && !rec.calendar) calendar_note(fmt);

    dataset* ds = ds_current;
    for (int i = 0; i < g_parse.nvars; i++) {
        char* slot = ds->formats[g_parse.vars[i] - 1];
        // Clearing the whole slot leaves no tail of a longer earlier format behind the new text.
        memset(slot, 0, DS_FMT_BYTES);
        snprintf(slot, DS_FMT_BYTES, "%s", fmt);
        chg_mark_vars(CHG_VAR_FORMAT, g_parse.vars[i], g_parse.vars[i]);
    }
    return 0;
}

}  // namespace

// Looks ahead for a word that starts with %, then rewinds so that the chosen branch parses from
// the start. `format x y` lists, while `format x y %9.2f` assigns.
int ds_cmd_format(int arg)
{
    (void)arg;
    tok_state saved;
    tok_save(&g_tok, &saved);
    bool assign = false;
    for (const char* w = tok_next(&g_tok, " "); w[0] && !assign; w = tok_next(&g_tok, " "))
        assign = w[0] == '%';
    tok_restore(&g_tok, &saved);
    return assign ? format_assign() : format_list();
}
