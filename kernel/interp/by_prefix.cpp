// The by prefix: `by varlist [(varlist)] [, sort rc0]: command` and `bysort`.
//
// A by-capable built-in is dispatched once per group with the group's
// observation range in the shared parse context: the first group parses the
// command's arguments and saves the result, later groups replay it.
#include "kernel/interp/by_prefix.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <new>

#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/data/dataset.h"
#include "kernel/data/sort.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_services.h"
#include "kernel/interp/commands.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/frames.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/interp/programs.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

by_globals g_by = {0, nullptr, 0, -1, 0, 0, {}};

namespace {

enum {
    BY_MAX_NESTING = 100,
    BY_PREFIX_BYTES = 4096
};

// Makes room for n by-variables; false when memory is short.
bool reserve_vars(int n)
{
    if (n <= g_by.cap) return true;
    int16_t* p = new (std::nothrow) int16_t[n];
    if (!p) return false;
    delete[] g_by.vars;
    g_by.vars = p;
    g_by.cap = n;
    return true;
}

}  // namespace

bool by_lay_out_vars(int n)
{
    if (n == g_by.cap && g_by.vars) return true;
    int16_t* p = new (std::nothrow) int16_t[n];
    if (!p) return false;
    if (g_by.nvars > n) g_by.nvars = n;
    if (g_by.vars && g_by.nvars > 0) std::memcpy(p, g_by.vars, sizeof(int16_t) * (size_t)g_by.nvars);
    delete[] g_by.vars;
    g_by.vars = p;
    g_by.cap = n;
    return true;
}

namespace {

// True when the sort list begins with exactly vars[0..n-1].
bool sorted_by(const int32_t* vars, int n)
{
    const dataset* ds = ds_current;
    if (!ds || !ds->sortlist) return false;
    for (int i = 0; i < n; i++)
        if (ds->sortlist[i] == 0 || ds->sortlist[i] != vars[i]) return false;
    return true;
}

// Reads "varlist [(varlist)] [, sort rc0] :" and positions g_tok after the
// colon. Stores the by-variables in g_by.
int by_parse_prefix(int sort_default, int* rc0)
{
    const char* rest = g_tok.pos ? g_tok.pos : "";
    const char* colon = std::strchr(rest, ':');
    if (!colon) return rc_required(":");
    const size_t len = (size_t)(colon - rest);
    if (len >= BY_PREFIX_BYTES) return rc_message(RC_SYNTAX);
    char text[BY_PREFIX_BYTES];
    std::memcpy(text, rest, len);
    text[len] = '\0';

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    tok_state t;
    tok_begin(&t, text);
    int rc = parse_command_line(ctx, &t);
    if (rc) return rc;
    const int sort = parse_opt_flag(&t, ctx, "sort", 1, sort_default);
    *rc0 = parse_opt_flag(&t, ctx, "rc0", 3, 0);
    rc = parse_opts_unused(&t, ctx);
    if (rc) return rc;

    int nby = ctx->nvars;
    if (ctx->ngroups == 1) {
        nby = ctx->group_end[0];
        if (nby <= 0) return rc_message(RC_SYNTAX);
    } else if (ctx->ngroups > 1) {
        return rc_message(RC_SYNTAX);
    }
    const int nall = ctx->nvars;

    if (sort && !sorted_by(ctx->vars, nall)) {
        ctx->first_obs = 1;
        ctx->last_obs = (int32_t)ds_nobs();
        rc = sort_run(ctx->vars, nall, ctx->first_obs, ctx->last_obs, 0, SORT_METHOD_AUTO);
        if (rc) return rc;
    }
    if (g_set.maxvar > 0 && nby > g_set.maxvar) return rc_message(RC_TOO_MANY_BYVARS);
    if (!sorted_by(ctx->vars, nall)) return rc_message(RC_NOT_SORTED);
    if (!reserve_vars(nby)) return rc_message(RC_NO_MEMORY);
    for (int i = 0; i < nby; i++) g_by.vars[i] = (int16_t)ctx->vars[i];
    g_by.nvars = nby;

    tok_begin(&g_tok, colon + 1);
    return 0;
}

// "\n{hline}\n-> g = 1, h = a" for the group starting at obs.
int by_print_header(int64_t obs)
{
    out_msg_class = OUT_TEXT;
    out_print_qmrk("\n{hline}\n-> ");
    dataset* ds = ds_current;
    for (int i = 0; i < g_by.nvars; i++) {
        const int v = g_by.vars[i];
        if (i) out_print_text(", ");
        out_print_text(ds->names[v - 1]);
        out_print_text(" = ");
        const int type = ds->types[v - 1];
        if (type >= 1 && type <= ST_STR_MAX) {
            char buf[ST_STR_MAX + 1];
            out_print_text(fmt_trim_spaces(ds_get_str(obs, ds, buf, v)));
        } else {
            char buf[FMT_RESULT_BYTES + 1];
            vlab_block* lab = ds->vlnames[v - 1][0] ? vlab_find(ds->vlnames[v - 1]) : nullptr;
            fmt_number_for_gui(ds_get_num(obs, ds, v), ds->formats[v - 1], lab, buf);
            out_print_text(fmt_trim_spaces(buf));
        }
    }
    return out_newline();
}

// Drops the variables above the kept-variable mark.
void drop_uncommitted()
{
    if (ds_current && ds_current->k > ds_kept_vars)
        ds_drop_vars_from(ds_current, ds_kept_vars, 0);
}

// Returns the kept-variable mark to the loop's mark and drops what is above it.
void apply_loop_mark()
{
    if (g_by.loop_var_mark < 0) return;
    ds_kept_vars = g_by.loop_var_mark;
    drop_uncommitted();
    g_by.loop_var_mark = -1;
}

// True for the built-ins that print no group headers.
bool headless(const char* name)
{
    static const char* const names[] = {"generate", "replace", "drop", "keep", "assert"};
    for (const char* n : names)
        if (std::strcmp(name, n) == 0) return true;
    return false;
}

// Runs the by-capable built-in `name` once per group.
int by_run_builtin(const char* name, int rc0)
{
    const bool headers = !headless(name);
    if (!headers) rc0 = 0;
    // A variable made by the command is kept only when the loop completes.
    g_by.loop_var_mark = std::strcmp(name, "generate") == 0 ? ds_nvars() : -1;

    char word[CMD_WORD_MAX + 1];
    std::memcpy(word, cmd_word, sizeof word);
    tok_state args;
    tok_save(&g_tok, &args);
    const expr_position saved_pos = g_expr_pos;
    const uint8_t saved_nobs_class = rc_nobs_text_class;
    rc_nobs_text_class = 1;
    g_parse_run.by_state = PARSE_BY_FIRST;
    out_msg_class = OUT_TEXT;

    int rc = 0;
    const int64_t n = ds_nobs();
    for (int64_t first = 1; first <= n;) {
        if (headers && out_threshold <= OUT_TEXT) by_print_header(first);
        if (g_break.pending) {
            rc = g_break.pending;
            break;
        }
        int64_t last = first;
        while (by_same_group(first, last + 1)) last++;
        g_parse.first_obs = (int32_t)first;
        g_parse.last_obs = (int32_t)last;
        g_parse_run.by_last_group = last >= n;
        g_expr_pos.sample_first = g_expr_pos.in_first = g_expr_pos.group_first = first;
        g_expr_pos.sample_last = g_expr_pos.in_last = g_expr_pos.group_last = last;
        g_expr_pos.by_running = 1;

        tok_restore(&g_tok, &args);
        cmd_set_word(word);
        rc = cmd_dispatch();
        drop_uncommitted();
        if (rc == 2000 || rc == 2001) rc = 0;
        if (rc) {
            if (rc0 && rc > 1) {
                out_msg_class = OUT_TEXT;
                out_printf("(return code was %d)\n", rc);
                rc = 0;
                // A group whose parse failed saved nothing to replay: the
                // next group parses the arguments again.
                if (g_parse_run.by_state == PARSE_BY_FIRST) {
                    first = last + 1;
                    continue;
                }
            } else {
                break;
            }
        }
        first = last + 1;
        g_parse_run.by_state = PARSE_BY_REPLAY;
        out_msg_class = OUT_TEXT;
    }

    if (rc) apply_loop_mark();
    g_by.loop_var_mark = -1;
    if (!rc && headers) out_newline();
    if (!rc) rc = g_break.pending;
    g_parse_run.by_state = PARSE_BY_NONE;
    g_parse_run.by_last_group = 0;
    g_expr_pos = saved_pos;
    rc_nobs_text_class = saved_nobs_class;
    return rc;
}

// The English ordinal suffix of n: 1st, 2nd, 3rd, then "th".
const char* ordinal_suffix(int64_t n)
{
    return n == 1 ? "st" : n == 2 ? "nd" : n == 3 ? "rd" : "th";
}

// Name of a hidden macro of the current nesting depth ("!BY" or "!BYc").
void hidden_name(char* buf, size_t size, const char* stem)
{
    std::snprintf(buf, size, "%s%d", stem, g_by.nesting);
}

// Sets "!BY"d to the rc0 digit and the by-variable names.
int set_by_macro(int rc0)
{
    std::string text = rc0 ? "1" : "0";
    for (int i = 0; i < g_by.nvars; i++) {
        text += ' ';
        text += ds_current->names[g_by.vars[i] - 1];
    }
    char name[16];
    hidden_name(name, sizeof name, "!BY");
    return macro_set(name, text.c_str()) ? rc_message(RC_NO_MEMORY) : 0;
}

void drop_hidden(const char* stem)
{
    char name[16];
    hidden_name(name, sizeof name, stem);
    macro_drop(name);
}

// Sets g_by's by-variables again from the names in "!BY"d, finds the marker
// variable and the first observation of group (*head, starting the search at
// hint). 0, or 111 after its message.
int recall_resolve(const char* marker, int64_t group, int64_t hint, int64_t* head)
{
    char name[16];
    hidden_name(name, sizeof name, "!BY");
    const char* text = macro_find(name);
    const char* p = text && text[0] ? text + 1 : "";
    std::vector<int32_t> vars;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ') e++;
        const std::string var(p, (size_t)(e - p));
        p = e;
        const int v = var_find_exact(var.c_str());
        if (!v) return rc_variable_not_found(var.c_str());
        vars.push_back(v);
    }
    if (vars.empty()) return rc_not_found("by variables");
    if (!reserve_vars((int)vars.size())) return rc_message(RC_NO_MEMORY);
    for (size_t i = 0; i < vars.size(); i++) g_by.vars[i] = (int16_t)vars[i];
    g_by.nvars = (int32_t)vars.size();

    const int mv = var_find_exact(marker);
    if (!mv) {
        out_msg_class = OUT_ERROR;
        out_print_text("by marker variable ");
        out_print_text(marker);
        out_print_text(" not found");
        out_newline();
        return RC_NOT_FOUND;
    }
    dataset* ds = ds_current;
    const int64_t n = ds_nobs();
    auto is_group = [&](int64_t i) { return ds_get_num(i, ds, mv) == (double)group; };
    // Where the table put the group, unless the data moved since.
    if (hint >= 1 && hint <= n && is_group(hint) && (hint == 1 || !is_group(hint - 1))) {
        *head = hint;
        return 0;
    }
    for (int64_t i = 1; i <= n; i++) {
        if (is_group(i)) {
            *head = i;
            return 0;
        }
    }
    char what[48];
    std::snprintf(what, sizeof what, "%lld%s by group", (long long)group, ordinal_suffix(group));
    return rc_not_found(what);
}

// Calls a byable(onecall) program once over all observations.
int by_run_onecall(int rc0)
{
    int rc = set_by_macro(rc0);
    if (rc) return rc;
    g_by.pending = by_call{PROG_BY_ONECALL, 1, 1, 1, ds_nobs(), ""};
    rc = cmd_dispatch();
    drop_uncommitted();
    g_by.pending.mode = 0;
    drop_hidden("!BY");
    return rc;
}

// Calls a byable(recall) program once per group; mode 3 prints no headers.
int by_run_recall(int mode, int rc0)
{
    int rc = set_by_macro(0);
    if (rc) return rc;
    char word[CMD_WORD_MAX + 1];
    std::memcpy(word, cmd_word, sizeof word);
    // The program's lines overwrite the line buffer: keep the arguments apart.
    const std::string args = g_tok.pos ? g_tok.pos : "";

    // Group table and the marker variable holding each observation's group.
    char marker[CMD_WORD_MAX + 1];
    rc = sort_index_create(marker);
    if (rc) {
        drop_hidden("!BY");
        return rc;
    }
    ds_kept_vars = ds_nvars();
    const int mv = ds_nvars();
    std::vector<int64_t> starts, ends;
    const int64_t n = ds_nobs();
    for (int64_t first = 1; first <= n;) {
        int64_t last = first;
        while (by_same_group(first, last + 1)) last++;
        starts.push_back(first);
        ends.push_back(last);
        for (int64_t i = first; i <= last; i++)
            ds_put_long(ds_current, i, mv, (int32_t)starts.size());
        first = last + 1;
    }

    const uint8_t saved_nobs_class = rc_nobs_text_class;
    rc_nobs_text_class = 1;
    const int64_t ngroups = (int64_t)starts.size();
    for (int64_t g = 0; g < ngroups && !rc; g++) {
        // The program may have run a by of its own, added or dropped
        // variables or sorted the data: the by-variables and the group's
        // first observation are found again by name and by marker.
        int64_t head = 0;
        rc = recall_resolve(marker, g + 1, starts[(size_t)g], &head);
        if (rc) break;
        if (mode != PROG_BY_NOHEADER && out_threshold <= OUT_TEXT) by_print_header(head);
        if (g_break.pending) {
            rc = g_break.pending;
            break;
        }
        g_by.pending = by_call{mode, g + 1 == ngroups, (int32_t)(g + 1), starts[(size_t)g],
                               ends[(size_t)g], ""};
        std::snprintf(g_by.pending.marker, sizeof g_by.pending.marker, "%s", marker);
        tok_begin(&g_tok, args.c_str());
        cmd_set_word(word);
        rc = cmd_dispatch();
        drop_uncommitted();
        if (rc == 2000 || rc == 2001) rc = 0;
        if (rc0 && rc > 1) {
            out_msg_class = OUT_TEXT;
            out_printf("(return code was %d)\n", rc);
            rc = 0;
        }
    }
    g_by.pending.mode = 0;
    if (const int v = var_find_exact(marker)) {
        ds_drop_var_at(ds_current, v, 0);
        ds_kept_vars = std::min(ds_kept_vars, ds_nvars());
    }
    drop_hidden("!BY");
    rc_nobs_text_class = saved_nobs_class;
    return rc;
}

int by_main(int sort_default)
{
    if (g_parse_run.by_state != PARSE_BY_NONE || g_by.loading) return rc_message(RC_MULTIPLE_BY);
    int rc0 = 0;
    int rc = by_parse_prefix(sort_default, &rc0);
    if (rc) return rc;

    cmd_set_word(tok_next(&g_tok, TOK_SEP_CMD));
    if (const char* name = cmd_byable_builtin()) {
        rc = by_run_builtin(name, rc0);
        g_parse_run.by_state = PARSE_BY_NONE;
        return rc;
    }
    if (const char* full = cmd_builtin_name(cmd_word)) {
        if (std::strcmp(full, "by") == 0 || std::strcmp(full, "bysort") == 0)
            return rc_message(RC_MULTIPLE_BY);
        out_msg_class = OUT_ERROR;
        out_print_text(full);
        out_print_text(" may not be combined with by");
        out_newline();
        return RC_BY;
    }
    int mode = prog_byable();
    if (mode == PROG_NOT_DEFINED) {
        g_by.loading = 1;
        rc = prog_autoload("ado", 1);
        g_by.loading = 0;
        if (rc) return rc;
        mode = prog_byable();
        if (mode == PROG_NOT_DEFINED) return RC_INTERNAL_NO_ADO;
    }
    if (mode == PROG_BY_NONE) {
        out_msg_class = OUT_ERROR;
        out_print_text(cmd_word);
        out_print_text(" may not be combined with by");
        out_newline();
        return RC_BY;
    }
    if (g_by.nesting >= BY_MAX_NESTING) {
        out_msg_class = OUT_ERROR;
        out_print_text("too many nested by's");
        out_newline();
        return RC_TOO_MANY_MACROS;
    }
    g_by.nesting++;
    rc = mode == PROG_BY_ONECALL ? by_run_onecall(rc0) : by_run_recall(mode, rc0);
    g_by.nesting--;
    g_by.pending.mode = 0;
    return rc;
}

}  // namespace

int by_same_group(int64_t i, int64_t j)
{
    dataset* ds = ds_current;
    if (!ds || j > ds->n || i > ds->n) return 0;
    for (int k = 0; k < g_by.nvars; k++) {
        const int v = g_by.vars[k];
        const int type = ds->types[v - 1];
        if (type >= 1 && type <= ST_STR_MAX) {
            const char* a = (const char*)ds_cell_addr(ds, i, v);
            const char* b = (const char*)ds_cell_addr(ds, j, v);
            if (std::strncmp(a, b, (size_t)type) != 0)
                return 0;
        } else if (ds_get_num(i, ds, v) != ds_get_num(j, ds, v)) {
            return 0;
        }
    }
    return 1;
}

int cmd_by(int)
{
    return by_main(0);
}

int cmd_bysort(int)
{
    return by_main(1);
}

// The level of locals is the program's new one, which holds only its
// arguments (`_0', `_1' ...): no by-group local of an earlier call is there.
[[gnu::hot]] void by_program_enter()
{
    if (!g_by.pending.mode) {
        std::memset(g_frame.by_state, 0, sizeof g_frame.by_state);
        return;
    }
    const by_call& p = g_by.pending;
    char name[16];
    hidden_name(name, sizeof name, "!BY");
    const char* text = macro_find(name);
    if (text && text[0]) {
        const char* names = text + 1;
        while (*names == ' ') names++;
        macro_set("__byvars", names);
        if (text[0] == '1') macro_set("__byrc0", ", rc0");
    }
    g_frame.by_state[0] = p.mode;
    g_frame.by_state[1] = p.last ? -p.index : p.index;
    g_frame.by_state[2] = (int32_t)p.first;
    g_frame.by_state[3] = (int32_t)p.last_obs;
    if (p.mode == PROG_BY_RECALL || p.mode == PROG_BY_NOHEADER) macro_set("__byindex", p.marker);
    g_by.pending.mode = 0;
}

int by_prog_called_by()
{
    return g_frame.by_state[0] != 0;
}

double by_state_value(int which)
{
    const int mode = g_frame.by_state[0];
    if (mode != PROG_BY_RECALL && mode != PROG_BY_NOHEADER) return 1.0;
    const int32_t index = g_frame.by_state[1];
    switch (which) {
        case 0: return index < 0 ? 1.0 : 0.0;
        case 1: return index < 0 ? -index : index;
        case 2: return g_frame.by_state[2];
        case 3: return g_frame.by_state[3];
    }
    return 1.0;
}

// ---- sort preservation of sortpreserve programs ----

namespace {

// One open sortpreserve call: the sort order to put back and the index variable.
struct sort_record {
    std::vector<std::string> sorted_by;  // names of the sort-list variables
    std::string index;                   // the index variable, empty when none was made
};
std::vector<sort_record> sort_records;

}  // namespace

int by_sortpreserve_begin()
{
    sort_record r;
    dataset* ds = ds_current;
    if (ds && ds->sortlist)
        for (int i = 0; i < ds->k && ds->sortlist[i]; i++)
            r.sorted_by.emplace_back(ds->names[ds->sortlist[i] - 1]);
    if (ds) {
        char name[CMD_WORD_MAX + 1];
        const int rc = sort_index_create(name);
        if (rc) return rc;
        ds_kept_vars = std::max(ds_kept_vars, ds_nvars());
        r.index = name;
        if (macro_set("__sortindex", name)) {
            ds_drop_var_at(ds, var_find_exact(name), 0);
            return rc_message(RC_NO_MEMORY);
        }
    }
    sort_records.push_back(std::move(r));
    return 0;
}

int by_sortpreserve_end()
{
    if (sort_records.empty()) return 0;
    sort_record r = std::move(sort_records.back());
    sort_records.pop_back();
    if (r.index.empty() || !ds_current) return 0;
    const int index_var = var_find_exact(r.index.c_str());
    if (!index_var) return 0;  // nothing left to restore from

    std::vector<int> vars;
    for (const std::string& n : r.sorted_by) {
        const int v = var_find_exact(n.c_str());
        if (!v) {
            ds_drop_var_at(ds_current, index_var, 0);
            ds_kept_vars = std::min(ds_kept_vars, ds_nvars());
            return rc_message(196);
        }
        vars.push_back(v);
    }
    // The restore sorts by the by-variables and then the index.
    int rc = 0;
    if ((int)vars.size() + 1 > g_parse.list_cap) {
        rc = rc_message(RC_NO_MEMORY);
    } else {
        rc = sort_restore_index(r.index.c_str(), vars.data(), (int)vars.size(), 0);
    }
    if (const int v = var_find_exact(r.index.c_str())) ds_drop_var_at(ds_current, v, 0);
    ds_kept_vars = std::min(ds_kept_vars, ds_nvars());
    if (rc) return rc;
    dataset* ds = ds_current;
    if (ds->sortlist && (uint32_t)vars.size() < ds->sortlist_cap) {
        for (size_t i = 0; i < vars.size(); i++) ds->sortlist[i] = (uint16_t)vars[i];
        ds->sortlist[vars.size()] = 0;
    }
    return 0;
}
