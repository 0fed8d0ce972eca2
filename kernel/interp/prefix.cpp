// Prefix commands and the loop-line test.
//
// A prefix changes its setting, reads the next word as the command word,
// dispatches it, drops the variables the inner command left uncommitted and
// restores the setting. Prefixes nest.
#include "kernel/interp/prefix.h"

#include <cstring>

#include "kernel/base/names.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/blocks.h"
#include "kernel/base/breakctl.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/dispatch.h"
#include "kernel/base/version.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

prefix_state g_prefix = {OUT_LEVEL_ALL};

namespace {

// Runs the rest of the line as a command (steps 2-5 of every prefix).
int run_inner(bool skip_colon)
{
    const char* word = tok_next(&g_tok, TOK_SEP_CMD);
    if (skip_colon && strcmp(word, ":") == 0) word = tok_next(&g_tok, TOK_SEP_CMD);
    cmd_set_word(word);
    int rc = cmd_dispatch();
    ds_drop_uncommitted();
    return rc;
}

}  // namespace

int cmd_quietly(int arg)
{
    uint8_t before = out_threshold;
    bool set = false;
    if (blk_executing) {
        if (arg == 1) {
            if (out_threshold != OUT_LEVEL_CAPTURE) out_threshold = OUT_LEVEL_QUIET;
        } else {
            out_threshold = kern_version < 220 ? (uint8_t)OUT_LEVEL_ALL : g_prefix.out_base;
        }
        set = true;
    }
    uint8_t level_set = out_threshold;
    int rc = run_inner(true);
    // A level the inner command changed itself is left as it is.
    if (set && out_threshold == level_set) out_threshold = before;
    return rc;
}

int cmd_capture(int arg)
{
    (void)arg;
    bool executing = blk_executing != 0;
    uint8_t before = out_threshold;
    out_threshold = OUT_LEVEL_CAPTURE;
    int rc = run_inner(true);
    out_threshold = before;
    if (executing) {
        expr_sys_rc = rc;
        kern_clear_break();
    }
    return 0;
}

int cmd_varabbrev(int arg)
{
    int before = g_set.varabbrev;
    g_set.varabbrev = arg == 0 ? 1 : 0;
    int rc = run_inner(false);
    g_set.varabbrev = before;
    return rc;
}

int cmd_break(int arg)
{
    int before = kern_set_break_enabled(arg == 1 ? 1 : 0);
    int rc = run_inner(false);
    kern_set_break_enabled(before);
    return rc;
}

bool cmd_is_loop_line(tok_state* ts)
{
    const char* pos = ts->pos;
    const char* start = ts->start;
    bool loop = false;
    bool after_prefix = false;
    while (true) {
        const char* w = tok_next(ts, TOK_SEP_CMD);
        if (after_prefix && strcmp(w, ":") == 0) {
            after_prefix = false;
            continue;
        }
        after_prefix = false;
        char c = w[0];
        if ((c == 'c' && name_abbrev_match(w, "capture", 3)) ||
            (c == 'n' && name_abbrev_match(w, "noisily", 1)) ||
            (c == 'q' && name_abbrev_match(w, "quietly", 1))) {
            after_prefix = true;
            continue;
        }
        // A version prefix (version #[, options]:) runs the rest of the line
        // unexpanded as well: the loop word after its colon counts.
        if (c == 'v' && name_abbrev_match(w, "version", 4)) {
            const char* x = tok_next(ts, TOK_SEP_CMD);
            while (x[0] && strcmp(x, ":") != 0) x = tok_next(ts, TOK_SEP_CMD);
            if (!x[0]) break;
            continue;
        }
        if (c == 'f') loop = name_abbrev_match(w, "forvalues", 4) || name_abbrev_match(w, "foreach", 7);
        else if (c == 'w') loop = name_abbrev_match(w, "while", 2);
        break;
    }
    ts->pos = pos;
    ts->start = start;
    ts->pushed = 0;
    ts->served = 0;
    return loop;
}
