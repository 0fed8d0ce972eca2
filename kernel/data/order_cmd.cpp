// Small data commands: `_order` and `move` change the order of the variables,
// `expand` duplicates observations by a count, `count` counts the
// observations that satisfy a condition.
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_sample.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// Shortest abbreviations accepted for the three options of expand, passed to the option parsers
// beside the full words; NAME_MAX also sizes the buffer for the new variable's name.
enum {
    NAME_MAX = 32,
    OPT_CLEAR_MIN = 5,
    OPT_REPLACE_MIN = 7,
    OPT_GENERATE_MIN = 3
};

// Kept as 64 bits so that a running sum of 32-bit copy counts can pass the limit and be compared
// with it without overflowing.
constexpr int64_t kObsLimit = 2147483647;

// Shared by both refusals of expand: the opening supplies the start of the sentence, and the code
// comes back so that the caller can return it directly.
int expand_limit(const char* opening)
{
    out_msg_class = OUT_ERROR;
    out_print_text(opening);
    out_print_text(" expand values exceed 2,147,483,647\n");
    out_print_qmrk("{p 4 4 2}\n");
    out_print_qmrk("The dataset may not contain more than\n");
    out_print_qmrk("2,147,483,647 observations.\n");
    out_print_qmrk("{p_end}\n");
    return RC_DATA_NOT_TRUE;
}

// "(n <what> count[s] <tail>)" when n is not 0.
void expand_note(int64_t n, const char* what, const char* tail)
{
    if (!n) return;
    out_printf("(%lld %s count%s %s)\n", (long long)n, what, n == 1 ? "" : "s", tail);
}

// "(n <what> count[s] ignored; observation[s] not deleted)" when n is not 0.
void ignored_note(int64_t n, const char* what)
{
    if (!n) return;
    const char* s = n == 1 ? "" : "s";
    out_printf("(%lld %s count%s ignored; observation%s not deleted)\n", (long long)n, what, s, s);
}

// Reads a command line of a required variable list, with no if or in.
int parse_varlist_line()
{
    // The reset has to come first, or it would undo the element settings made below.
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REQUIRED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    return parse_command_line(&g_parse, &g_tok);
}

// Counts the observations of the range that are rejected for each reason.
struct expand_counts {
    int64_t missing;     // counts that were missing
    int64_t noninteger;  // counts that were not integers
    int64_t negative;    // counts below 0
    int64_t zero;        // counts of 0
    int64_t copies;      // copies to make
};

}  // namespace

// Drops repeated names, then moves the listed variables one by one to positions 1, 2, 3 and so on.
int ds_cmd_order(int arg)
{
    (void)arg;
    int rc = parse_varlist_line();
    if (rc) return rc;
    // The list is compacted in place: n never exceeds i, so a write can't overtake the entries
    // still to be read. Indexes 3 1 3 become 3 1, the first mention winning.
    int32_t* list = g_parse.vars;
    int n = 0;
    for (int i = 0; i < g_parse.nvars; i++) {
        bool seen = false;
        for (int j = 0; j < n && !seen; j++) seen = list[j] == g_parse.vars[i];
        if (!seen) list[n++] = g_parse.vars[i];
    }
    g_parse.nvars = n;
    // Positions are filled from the front, so a later move, which lands behind them, leaves the
    // variables already placed where they are.
    for (int i = 0; i < n; i++) var_move(list[i], i + 1, list, n);
    return 0;
}

// Takes exactly two variables and uses the index of the second as the target position of the
// first.
int ds_cmd_move(int arg)
{
    (void)arg;
    int rc = parse_varlist_line();
    if (rc) return rc;
    if (g_parse.nvars < 2) return rc_message(RC_TOO_FEW_VARS);
    if (g_parse.nvars > 2) return rc_message(RC_TOO_MANY_VARS);
    var_move(g_parse.vars[0], g_parse.vars[1], nullptr, 0);
    return 0;
}

// Works in two passes: the first checks each count and stores the copies to make in a temporary
// variable, the second appends them. No observation is added until all counts have passed the
// limits.
int ds_cmd_expand(int arg)
{
    (void)arg;
    parse_insert_equals();
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REQUIRED;
    g_parse.if_elem = ELEM_OPTIONAL;
    g_parse.in_elem = ELEM_OPTIONAL;
    g_parse.options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    parse_opt_flag(&g_tok, &g_parse, "clear", OPT_CLEAR_MIN, 0);
    parse_opt_flag(&g_tok, &g_parse, "replace", OPT_REPLACE_MIN, 0);
    // Stays empty when the option is not given; the later tests of gen[0] rely on that.
    char gen[NAME_MAX + 2] = "";
    parse_opt_text_short(OPT_GENERATE_MIN, "generate", &g_tok, &g_parse, gen, NAME_MAX + 1);
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;

    dataset* ds = ds_current;
    if (gen[0] && (rc = var_add(gen, ST_BYTE)) != 0) return rc;
    // Taken after the generated variable and before the temporary one, so it is both the index of
    // the former, if there is one, and the number of variables to keep.
    const int mark = ds->k;
    uint8_t saved = var_unchecked;
    var_unchecked = 1;
    rc = var_add("_delete", ST_LONG);
    // Restored before rc is tested, so a failed add doesn't leave the setting changed.
    var_unchecked = saved;
    if (rc) return rc;
    const int work = ds->k;

    // The old size is saved because ds->n grows below, and old_n is what separates originals from
    // copies.
    const int64_t first = g_parse.first_obs, last = g_parse.last_obs, old_n = ds->n;
    expand_counts ct{};
    for (int64_t i = first; i <= last; i++) {
        if ((rc = poll_step()) != 0) return rc;
        // Stays 0 for an observation that fails the condition or has a missing, zero or negative
        // count, so it is kept once.
        int32_t copies = 0;
        if (parse_obs_if_ok(i)) {
            double x = expr_eval(&g_parse, g_parse.weight_prog, i);
            if (x >= MISSING_DOT) {
                ct.missing++;
            } else {
                int32_t r = mathf_round_to_int(x);
                if (r == kObsLimit) return expand_limit("one or more");
                // Counted apart from the sign tests, so one value can enter two tallies: -1.2
                // rounds to -1 and is both noninteger and negative. A count of 2.6 becomes 3,
                // which makes 2 copies.
                if ((double)r != x) ct.noninteger++;
                if (r == 0) ct.zero++;
                else if (r < 0) ct.negative++;
                else copies = r - 1;
            }
        }
        ds_put_long(ds, i, work, copies);
        ct.copies += copies;
        if (ct.copies > kObsLimit) return expand_limit("sum of");
    }

    if (ct.copies > 0) {
        if ((rc = ds_add_obs(ds, ct.copies, 0)) != 0) return rc;
        // Copies go after the old data, grouped by source. With 4 observations and counts 3, 1, 1,
        // 2, observation 1 fills 5 and 6 and observation 4 fills 7.
        int64_t next = old_n + 1;
        for (int64_t i = first; i <= last; i++) {
            int32_t copies = ds_get_long_cur(i, work);
            for (int32_t c = 0; c < copies; c++) obs_copy(i, next++);
            if ((rc = poll_step()) != 0) {
                // A break midway removes all added rows, including those not yet filled.
                ds_truncate_obs(ds, old_n);
                return rc;
            }
        }
        // The copies took over this marker from their sources; it is set to 0 so that only
        // original observations keep it.
        int e = var_esample_index();
        if (e)
            for (int64_t i = old_n + 1; i <= ds->n; i++) ds_put_num(0, i, ds, e);
    }
    if (gen[0]) {
        const int g = mark;
        for (int64_t i = 1; i <= ds->n; i++) ds_put_num(i > old_n ? 1 : 0, i, ds, g);
    }
    if (ct.copies > 0 || gen[0]) {
        ds_note_data_changed();
        // Rows appended at the end need not follow the sort order, so the list is emptied.
        if (ds->sortlist) ds->sortlist[0] = 0;
    }
    // Leaves out the temporary variable, which sits just past mark.
    ds_kept_vars = mark;

    out_msg_class = OUT_TEXT;
    ignored_note(ct.missing, "missing");
    expand_note(ct.noninteger, "noninteger", "rounded to integer");
    ignored_note(ct.negative, "negative");
    ignored_note(ct.zero, "zero");
    out_printf("(%lld observation%s created)\n", (long long)ct.copies, ct.copies == 1 ? "" : "s");
    return 0;
}

// Counts within the if and in limits, then stores the result as r(N) and in the legacy slot 1
// before showing it.
int ds_cmd_count(int arg)
{
    (void)arg;
    parse_ctx_reset_flags(&g_parse);
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_OPTIONAL;
    g_parse.in_elem = ELEM_OPTIONAL;
    g_parse.by_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(&g_parse, &g_tok);
    if (rc) return rc;
    int64_t n = 0;
    const bool broke = ds_count_if(&g_parse, g_parse.first_obs, g_parse.last_obs, &n) != 0;
    // Old results are cleared even when the count was interrupted, so a break leaves no earlier N
    // behind.
    res_clear_r();
    for (double& slot : res_legacy) slot = MISSING_DOT;
    if (broke) return RC_BREAK;
    res_legacy[1] = (double)n;
    res_set_r_scalar((double)n, "N", -1);
    out_msg_class = OUT_RESULT;
    out_printf("%5lld", (long long)n);
    if (g_parse_run.by_state == PARSE_BY_NONE) out_newline();
    return 0;
}
