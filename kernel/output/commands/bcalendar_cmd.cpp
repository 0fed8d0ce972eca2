// The `_bcalendar load` command: finds a business calendar's file along the
// ado-path, loads it with its listing and leaves its facts in r().
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/bcal.h"
#include "kernel/output/commands/commands.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"

namespace {

// Loads one business calendar by running a fixed chain of steps, each needing the one before.
// tok_next takes the subcommand, then next_word cuts the raw line at blanks for the arguments.
// bcal_name_from_format turns the first argument into the calendar name, which serves both the
// file search and, after bcal_load_file, the bcal_find lookup that supplies the facts for r().
// Refused arguments print their message here and return a code.
const char BCAL_FILE_EXT[] = "qvbcal";

// BCAL_WORD_BYTES must stay above BCAL_WORD_MAX. A 600-character word is cut to 511 by next_word,
// still counts as 80 or more and is refused, not taken for a shorter name.
enum {
    BCAL_WORD_MAX = 80,   // a calendar name or %fmt of this length or more is refused
    BCAL_WORD_BYTES = 512 // room for one word of the command line
};

// Reads the next blank-delimited word of the command line into buf; false at
// the end of the line.
bool next_word(tok_state* ts, char* buf, int size)
{
    const char* s = ts->pos ? ts->pos : "";
    while (*s == ' ') s++;
    const char* e = s;
    while (*e && *e != ' ') e++;
    ts->pos = e;
    // Tokens pushed back or already served belong to the old position, so they are dropped when
    // pos moves.
    ts->start = nullptr;
    ts->pushed = 0;
    ts->served = 0;
    const int n = std::min((int)(e - s), size - 1);
    memcpy(buf, s, (size_t)n);
    buf[n] = '\0';
    return e > s;
}

// The three pieces form one paragraph: a {p} opened in before must be closed by {p_end} in after.
// The code is handed back so that callers can return it directly.
int error_paragraph(const char* before, const char* word, const char* after, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_qmrk(before);
    out_print_qmrk(word);
    out_print_qmrk(after);
    return code;
}

}  // namespace

// _bcalendar load name-or-%fmt [1]
int out_cmd_bcalendar(int arg)
{
    (void)arg;
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    if (!name_abbrev_match(w, "load", 4)) return rc_message(RC_SYNTAX);
    // Cleared only after the subcommand matched, so a mistyped one leaves r() as it was.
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
        // The message quotes whatever extra holds last. For "7" the first test fails and "7" is
        // quoted; for "1 2" the second read overwrites extra and "2" is quoted.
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
        // The 8 extra bytes hold the dot, the six letters of the extension and the terminator.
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
