// _byobs: runs a group of update and score commands observation by
// observation.
//
//   _byobs {
//       update varname = exp [if exp] [, missval(#)]
//       score varname = matname [if exp] [, missval(#) equation(eqname) missvec(matname)]
//   } [if exp] [in range]
//
// The group is read from the lines that follow, each macro-expanded like any
// command line; its commands are compiled into named objects of the byobs
// kind ("n" for command n, "n.1", "n.2" ... for its further records), run
// for each observation in turn and dropped when the command ends.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/tsop.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    BYOBS_MAX_CMDS = 128,     // commands of one group
    BYOBS_UPDATE = 1,         // command kinds
    BYOBS_SCORE = 2,
    BYOBS_COLNAME_BYTES = 128, // a column name as the stripe gives it
    BYOBS_NAME_BYTES = 33,    // matrix and equation names
};

// Main record of an update command ("n").
struct update_rec {
    compiled_expr exp;  // the expression
    int32_t var;        // target variable
    double missval;     // stored in place of a missing result
    uint8_t has_if;     // record "n.1" holds the compiled if-condition
};

// Main record of a score command ("n"); the coefficients and the missvec
// values of its columns follow it.
struct score_rec {
    int32_t var;          // target variable
    double missval;       // stored in place of a missing sum
    int32_t ncols;        // columns of the equation
    uint8_t has_missvec;  // the values after the coefficients are missvec's
    uint8_t has_if;       // record "n.3" holds the compiled if-condition
    uint8_t has_ops;      // record "n.2" holds the columns' operator texts
};

// One command of the group.
struct group_cmd {
    int kind;   // BYOBS_UPDATE or BYOBS_SCORE
    void* rec;  // its main record
};

// The group being read and run.
struct byobs_state {
    group_cmd cmds[BYOBS_MAX_CMDS];  // the commands in order
    int ncmds;                       // commands read
    bool uses_ops;                   // a score column carries time-series operators
};

int error_line(const char* text, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return code;
}

int usage()
{
    static const char* const lines[] = {"_byobs synax is:", "byobs {", "    byobs_subcommand ...",
                                        "    ... ", "}"};
    out_msg_class = OUT_ERROR;
    for (const char* l : lines) {
        out_print_text(l);
        out_newline();
    }
    return RC_SYNTAX;
}

// Offset of the first "}" of text outside quotes, or -1.
long find_close(const char* text)
{
    for (const char* p = text; *p;) {
        int open = 0;
        if (p[0] == '`' && p[1] == '"') {
            int depth = 0;
            p = tok_skip_compound_quote(p, &depth);
        } else if (*p == '"') {
            p = tok_skip_quote(p, &open);
        } else if (*p == '}') {
            return (long)(p - text);
        } else {
            p++;
        }
    }
    return -1;
}

// A record of command n ("n" when sub is 0, else "n.sub"), zeroed.
void* make_record(int n, int sub, size_t size)
{
    char name[24];
    if (sub) std::snprintf(name, sizeof name, "%d.%d", n, sub);
    else std::snprintf(name, sizeof name, "%d", n);
    void* p = nobj_create(name, NK_BYOBS, 0, (int)size);
    if (p) std::memset(p, 0, size);
    return p;
}

void* find_record(int n, int sub)
{
    char name[24];
    std::snprintf(name, sizeof name, "%d.%d", n, sub);
    return nobj_find_quiet(name, NK_BYOBS);
}

// The target variable and the "=" after it; the variable lookup prints its
// message, the command then returns 110.
int read_target(tok_state* t, int* var)
{
    char name[TOK_MAX + 1];
    std::snprintf(name, sizeof name, "%s", tok_next(t, PARSE_SEP_STD));
    const int v = var_lookup_cur(!g_set.varabbrev, name, 1);
    if (v < 0) return RC_ALREADY_DEFINED;
    if (ds_current->types[v - 1] <= ST_STR_MAX) return rc_message(RC_TYPE_MISMATCH);
    if (std::strcmp(tok_next(t, PARSE_SEP_STD), "=") != 0) return rc_message(RC_SYNTAX);
    *var = v;
    return 0;
}

// The if-condition and options of a subcommand into the shared context (in refused).
int read_if_options(tok_state* t)
{
    parse_ctx* ctx = &g_parse;
    parse_ctx_reset_flags(ctx);
    ctx->in_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    return parse_if_in_only(ctx, t);
}

double read_missval(tok_state* t)
{
    double x = MISSING_DOT;
    if (parse_opt_numbers(t, &g_parse, "missval", 1, &x, 1, 1) != 1) x = MISSING_DOT;
    return x;
}

int keep_if(int n, int sub, uint8_t* has_if)
{
    if (!g_parse.if_given) return 0;
    void* p = make_record(n, sub, sizeof(compiled_expr));
    if (!p) return rc_message(RC_NO_MEMORY);
    std::memcpy(p, g_parse.if_prog, sizeof(compiled_expr));
    *has_if = 1;
    return 0;
}

int read_update(tok_state* t, int n, group_cmd* cmd)
{
    int var = 0;
    int rc = read_target(t, &var);
    if (rc) return rc;
    rc = poll_step();
    if (rc) return rc;
    update_rec* r = (update_rec*)make_record(n, 0, sizeof(update_rec));
    if (!r) return rc_message(RC_NO_MEMORY);
    r->var = var;
    rc = expr_compile(&r->exp, t, EXPR_KIND_NUM, 0, 0, nullptr, 0);
    if (!rc) rc = read_if_options(t);
    if (rc) return rc;
    r->missval = read_missval(t);
    rc = parse_opts_unused(t, &g_parse);
    if (!rc) rc = keep_if(n, 1, &r->has_if);
    if (rc) return rc;
    cmd->kind = BYOBS_UPDATE;
    cmd->rec = r;
    return 0;
}

double* score_values(score_rec* r)
{
    return (double*)(r + 1);
}

// The columns of a score: variable numbers (0 the constant) into record
// "n.1" and, when any column carries operators, their canonical texts into "n.2".
int read_score_columns(const char* mat, int first, int n, score_rec* r, byobs_state* st)
{
    int32_t* vars = (int32_t*)make_record(n, 1, sizeof(int32_t) * (size_t)r->ncols);
    if (!vars) return rc_message(RC_NO_MEMORY);
    std::string ops((size_t)r->ncols * TSOP_NAME_BYTES, '\0');
    for (int j = 0; j < r->ncols; j++) {
        char name[BYOBS_COLNAME_BYTES];
        mat_col_name(mat, first + j, name, (int)sizeof name);
        char op_text[TSOP_NAME_BYTES], var_name[DS_NAME_BYTES];
        int rc = name[0] ? tsop_split_name(name, op_text, var_name) : 0;
        if (rc) return rc;
        if (!name[0] || std::strcmp(var_name, "_cons") == 0) {
            vars[j] = 0;
            continue;
        }
        const int v = var_lookup_cur(1, var_name, 1);
        if (v < 0) return -v;
        vars[j] = v;
        if (op_text[0]) {
            std::memcpy(&ops[(size_t)j * TSOP_NAME_BYTES], op_text, std::strlen(op_text) + 1);
            r->has_ops = 1;
        }
    }
    if (r->has_ops) {
        void* p = make_record(n, 2, ops.size());
        if (!p) return rc_message(RC_NO_MEMORY);
        std::memcpy(p, ops.data(), ops.size());
        st->uses_ops = true;
    }
    return 0;
}

int read_score(tok_state* t, int n, group_cmd* cmd, byobs_state* st)
{
    int var = 0;
    int rc = read_target(t, &var);
    if (rc) return rc;
    rc = poll_step();
    if (rc) return rc;
    char mat[TOK_MAX + 1];
    std::snprintf(mat, sizeof mat, "%s", tok_next(t, PARSE_SEP_STD));
    int rows = 0, cols = 0;
    rc = mat_score_dims(mat, &rows, &cols);
    if (rc) return rc;
    if (rows != 1) return rc_message(RC_CONFORM);

    rc = read_if_options(t);
    if (rc) return rc;
    const double missval = read_missval(t);
    char eq[BYOBS_NAME_BYTES], missvec[BYOBS_NAME_BYTES];
    if (!parse_opt_text(1, "equation", t, &g_parse, eq, sizeof eq, 1) ||
        !parse_opt_text(7, "missvec", t, &g_parse, missvec, sizeof missvec, 1))
        return SCRATCH_NO_BLOCK;
    rc = parse_opts_unused(t, &g_parse);
    if (rc) return rc;
    if (!eq[0]) std::snprintf(eq, sizeof eq, "#1");

    int first = 0, last = -1;
    rc = mat_eq_columns(mat, eq, &first, &last);
    if (rc) return rc;
    const int ncols = last - first + 1;
    int mv_cols = 0;
    if (missvec[0]) {
        int mv_rows = 0;
        rc = mat_score_dims(missvec, &mv_rows, &mv_cols);
        if (rc) return rc;
        if (mv_rows != 1 || mv_cols < ncols) return rc_message(RC_CONFORM);
        if (mv_cols > ncols) {
            out_msg_class = OUT_TEXT;
            out_print_text("note:  missvec() vector has more column elements than those being "
                           "scored");
            out_newline();
        }
    }

    const size_t size = sizeof(score_rec) + 2 * sizeof(double) * (size_t)(ncols > 0 ? ncols : 0);
    score_rec* r = (score_rec*)make_record(n, 0, size);
    if (!r) return rc_message(RC_NO_MEMORY);
    r->var = var;
    r->missval = missval;
    r->ncols = ncols > 0 ? ncols : 0;
    r->has_missvec = missvec[0] ? 1 : 0;
    double* values = score_values(r);
    for (int j = 0; j < r->ncols; j++) {
        values[j] = mat_score_get(mat, 0, first + j);
        if (r->has_missvec) values[r->ncols + j] = mat_score_get(missvec, 0, j);
    }
    rc = read_score_columns(mat, first, n, r, st);
    if (!rc) rc = keep_if(n, 3, &r->has_if);
    if (rc) return rc;
    cmd->kind = BYOBS_SCORE;
    cmd->rec = r;
    return 0;
}

// One line of the group (a whole line, or its text before "}").
int read_subcommand(const char* text, byobs_state* st)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t') p++;
    if (!*p || *p == '*') return 0;
    std::string line(p);
    tok_state t;
    tok_begin(&t, line.c_str());
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%s", tok_next(&t, PARSE_SEP_STD));
    const bool update = name_abbrev_match(word, "update", 1);
    const bool score = !update && name_abbrev_match(word, "score", 1);
    if (!update && !score)
        return error_line("command not allowed in a byobs { ... } group", RC_SYNTAX);
    if (st->ncmds >= BYOBS_MAX_CMDS)
        return error_line("too many commands in a byobs {...} group", RC_SYNTAX);
    const int n = st->ncmds + 1;
    group_cmd* cmd = &st->cmds[st->ncmds];
    const int rc = update ? read_update(&t, n, cmd) : read_score(&t, n, cmd, st);
    if (rc) return rc;
    st->ncmds++;
    return 0;
}

// Reads the group from the rest of the "{" line and the lines after it up to
// the line holding "}", whose remaining text goes into tail. After a failure
// the remaining lines of the group are still consumed.
int read_group(const char* rest, byobs_state* st, std::string* tail)
{
    int rc = 0;
    std::string line = rest;
    for (;;) {
        const long close = find_close(line.c_str());
        const size_t end = close < 0 ? line.size() : (size_t)close;
        if (!rc) rc = read_subcommand(line.substr(0, end).c_str(), st);
        if (close >= 0) {
            *tail = line.substr((size_t)close + 1);
            return rc;
        }
        if (kern_next_line(1, 0)) return rc ? rc : rc_message(RC_END_OF_FILE);
        if (!rc) {
            const int erc = macro_expand_line(kern_line_buf, kern_line_len);
            if (erc) rc = erc;
        }
        line = kern_line_buf;
    }
}

// The group's end: [if exp] [in range] into the shared context.
int read_tail(const std::string& tail)
{
    parse_ctx* ctx = &g_parse;
    parse_ctx_reset_flags(ctx);
    ctx->allow_rest = 1;
    tok_state t;
    tok_begin(&t, tail.c_str());
    int rc = parse_if_in_only(ctx, &t);
    ctx->allow_rest = 0;
    if (!rc) rc = parse_opts_unused(&t, ctx);
    if (rc) return rc;
    const char* p = t.pos ? t.pos : "";
    if (t.pushed && t.start) p = t.start;
    while (*p == ' ') p++;
    if (*p) {
        std::string left(p);
        while (!left.empty() && left.back() == ' ') left.pop_back();
        out_msg_class = OUT_ERROR;
        out_print_text(left.c_str());
        out_print_text(" invalid");
        out_newline();
        return RC_SYNTAX;
    }
    return 0;
}

int target_of(const group_cmd& c)
{
    return c.kind == BYOBS_UPDATE ? ((update_rec*)c.rec)->var : ((score_rec*)c.rec)->var;
}

// Cuts the sort list before the first key that a command of the group changes.
void cut_sort_list(const byobs_state* st)
{
    dataset* ds = ds_current;
    if (!ds->sortlist) return;
    for (int pos = 0; pos < ds->k && ds->sortlist[pos]; pos++) {
        for (int c = 0; c < st->ncmds; c++) {
            if (ds->sortlist[pos] == target_of(st->cmds[c])) {
                ds->sortlist[pos] = 0;
                return;
            }
        }
    }
}

void run_update(int n, update_rec* r, int64_t obs)
{
    if (r->has_if) {
        compiled_expr* cond = (compiled_expr*)find_record(n, 1);
        if (cond && expr_eval(&g_parse, cond, obs) == 0) return;
    }
    double x = expr_eval(&g_parse, &r->exp, obs);
    if (x >= MISSING_DOT) x = r->missval;
    ds_put_num(x, obs, ds_current, r->var);
}

void run_score(int n, score_rec* r, int64_t obs)
{
    if (r->has_if) {
        compiled_expr* cond = (compiled_expr*)find_record(n, 3);
        if (cond && expr_eval(&g_parse, cond, obs) == 0) return;
    }
    const int32_t* vars = (const int32_t*)find_record(n, 1);
    const char* ops = r->has_ops ? (const char*)find_record(n, 2) : nullptr;
    const double* coefs = score_values(r);
    const double* missvec = coefs + r->ncols;
    double sum = 0;
    bool abandoned = false;
    for (int j = 0; j < r->ncols && !abandoned; j++) {
        const int v = vars ? vars[j] : 0;
        if (!v) {
            sum += coefs[j];
            continue;
        }
        const char* op = ops ? ops + (size_t)j * TSOP_NAME_BYTES : nullptr;
        double x = op && op[0] ? tsop_expr_value(op, v, obs) : ds_get_num(obs, ds_current, v);
        if (x >= MISSING_DOT) {
            x = r->has_missvec ? missvec[j] : r->missval;
            if (x >= MISSING_DOT) abandoned = true;
        }
        sum += coefs[j] * x;
    }
    if (abandoned || !std::isfinite(sum) || sum >= MISSING_DOT) sum = r->missval;
    ds_put_num(sum, obs, ds_current, r->var);
}

int run_group(byobs_state* st)
{
    for (int c = 0; c < st->ncmds; c++)
        if (st->cmds[c].kind == BYOBS_UPDATE)
            expr_reset_running(&((update_rec*)st->cmds[c].rec)->exp);
    for (int64_t i = g_parse.first_obs; i <= g_parse.last_obs; i++) {
        const int rc = poll_step();
        if (rc) return rc;
        if (!parse_obs_if_ok(i)) continue;
        for (int c = 0; c < st->ncmds; c++) {
            const group_cmd& cmd = st->cmds[c];
            if (cmd.kind == BYOBS_UPDATE) run_update(c + 1, (update_rec*)cmd.rec, i);
            else run_score(c + 1, (score_rec*)cmd.rec, i);
        }
    }
    for (int c = 0; c < st->ncmds; c++) ds_note_var_changed(target_of(st->cmds[c]));
    return 0;
}

// Skip mode: the group is passed over unread.
int skip_group()
{
    const char* rest = g_tok.pos ? g_tok.pos : "";
    const char* open = std::strchr(rest, '{');
    if (!open) return rc_message(RC_SYNTAX);
    if (std::strchr(open + 1, '}')) return 0;
    for (;;) {
        if (kern_next_line(1, 0)) return rc_message(RC_SYNTAX);
        if (std::strchr(kern_line_buf, '}')) return 0;
    }
}

}  // namespace

int cmd_byobs(int)
{
    if (!blk_executing) return skip_group();
    expr_reset_all(nullptr);
    nobj_free_kind(NK_BYOBS);
    if (std::strcmp(tok_next(&g_tok, PARSE_SEP_STD), "{") != 0) return usage();

    // The group's lines replace the line buffer: keep the rest of this one.
    const std::string rest = g_tok.pos ? g_tok.pos : "";
    byobs_state* st = new (std::nothrow) byobs_state();
    if (!st) return rc_message(RC_NO_MEMORY);
    std::string tail;
    int rc = read_group(rest.c_str(), st, &tail);
    if (!rc) rc = read_tail(tail);
    if (!rc && st->uses_ops) rc = tsop_load_settings();
    if (!rc) {
        cut_sort_list(st);
        rc = run_group(st);
    }
    nobj_free_kind(NK_BYOBS);
    delete st;
    return rc;
}
