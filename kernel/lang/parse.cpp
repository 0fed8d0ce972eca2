// Standard syntax parser.
//
// parse_command_line reads the varlist first, then loops over the other
// elements (if, in, using, =exp, [weight], options) in any order until a
// token that is none of them. The whole parse prints in the error class; the
// class is put back only on success, so a failure's message class stays.
//
// Under by, the first group parses and saves the result as the named object
// "symbol"; later groups replay it instead of reading the line again.

#include "kernel/lang/parse.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/ds_sample.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/alloc.h"
#include "kernel/base/names.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/base/nobj.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/lang/varlist.h"
#include "kernel/base/version.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"


namespace {

// The factor-variable records of one level have the kinds NK_FV_BASE plus 0, 50 and so on up to
// 500. The list held across by-groups uses NK_FV_BASE plus 19, which is none of these, so clearing
// the top level before each parse leaves the held list in place.
enum {
    FV_KIND_LEVELS = 11,   // factor-variable record kinds of one level, 50 apart
    FV_KIND_STEP = 50,
    FV_HOLD_LEVEL = 19,    // level of the list held across by-groups
    OLD_WEIGHT_VERSION = 300
};

// One fixed name is enough because parse_save_for_by removes the previous object before it creates
// a new one.
const char BY_SAVE_NAME[] = "symbol";

// The list capacity in force: the maxvar setting (5000 before it is set).
int list_capacity()
{
    return g_set.maxvar > 0 ? g_set.maxvar : 5000;
}

// Zeroing alone is not enough for a fresh expression block: these three fields start at -1, not at
// 0.
void expr_clear(compiled_expr* e)
{
    std::memset(e, 0, sizeof *e);
    e->last = -1;
    e->sum_last = -1;
    e->block_plan = -1;
}

// Setting the pointers to null and the capacity to 0 makes the next lay_out_vectors allocate again
// instead of trusting the old vectors.
void free_vectors(parse_ctx* ctx)
{
    if (ctx->vars) mem_free(ctx->vars);
    if (ctx->ts_slots) mem_free(ctx->ts_slots);
    ctx->vars = nullptr;
    ctx->ts_slots = nullptr;
    ctx->list_cap = 0;
}

// Gives the context its two list vectors of the capacity maxvar asks for now
// (the shared context outlives maxvar changes); false when memory is short.
bool lay_out_vectors(parse_ctx* ctx)
{
    const int cap = list_capacity() + 1;
    // With an unchanged capacity the vectors and their contents are kept. After a maxvar change
    // both are replaced and nothing is copied over, so this has to run before a parse fills them.
    if (ctx->vars && ctx->ts_slots && ctx->list_cap == cap) return true;
    free_vectors(ctx);
    ctx->vars = (int32_t*)mem_alloc(sizeof(int32_t) * (size_t)cap);
    ctx->ts_slots = (parse_ts_slot*)mem_alloc(sizeof(parse_ts_slot) * (size_t)cap);
    if (ctx->vars && ctx->ts_slots) {
        ctx->list_cap = cap;
        return true;
    }
    // If only one of the two allocations succeeded, that one is released too, so a context has
    // both vectors or neither.
    free_vectors(ctx);
    return false;
}

// Makes sure the context has its expression buffers and vectors of the
// capacity maxvar asks for now. 0, or 950 after its message.
int ensure_blocks(parse_ctx* ctx)
{
    // The expression buffers are allocated and cleared once and then reused by later parses. After
    // a failure, those already obtained stay with the context, which remains their owner.
    if (!ctx->if_prog) {
        ctx->if_prog = (compiled_expr*)mem_alloc(sizeof(compiled_expr));
        if (ctx->if_prog) expr_clear(ctx->if_prog);
    }
    if (!ctx->weight_prog) {
        ctx->weight_prog = (compiled_expr*)mem_alloc(sizeof(compiled_expr));
        if (ctx->weight_prog) expr_clear(ctx->weight_prog);
    }
    const bool lists = lay_out_vectors(ctx);
    if (ctx->if_prog && ctx->weight_prog && lists) return 0;
    return rc_message(RC_NO_MEMORY);
}

bool is_word(const char* t, const char* w)
{
    return std::strcmp(t, w) == 0;
}

// The shared context under a by prefix (private contexts never replay).
bool by_applies(const parse_ctx* ctx)
{
    // The test is for the shared context by address, so a handler parsing a second text in its own
    // context gets an ordinary parse even under by.
    return ctx == &g_parse && g_parse_run.by_state != PARSE_BY_NONE;
}

// Keeps the sample and the in range of the evaluator equal, so expressions compiled during the
// parse see the same first and last observation in both.
void set_sample_bounds(int64_t first, int64_t last)
{
    g_expr_pos.sample_first = first;
    g_expr_pos.sample_last = last;
    g_expr_pos.in_first = first;
    g_expr_pos.in_last = last;
}

// Frees the factor-variable records a parse left at the top level.
void free_top_fv_records()
{
    for (int i = 0; i < FV_KIND_LEVELS; ++i) nobj_free_kind(NK_FV_BASE + FV_KIND_STEP * i);
}

// "if" just read: compiles the condition into if_prog.
int read_if(parse_ctx* ctx, tok_state* tok)
{
    ctx->if_given = 1;
    // For a loose in range the kept-variable mark is moved to the current number of variables
    // while the condition is compiled. It is put back before the code is returned, so a failed
    // compilation does not leave it changed.
    const int saved_mark = ds_kept_vars;
    if (ctx->in_elem == ELEM_LOOSE) ds_kept_vars = ds_nvars();
    const int rc = expr_compile(ctx->if_prog, tok, EXPR_KIND_NUM, 0,
                                ctx->if_elem == ELEM_FORM_ONLY, ctx->expr_names,
                                ctx->expr_nnames);
    ds_kept_vars = saved_mark;
    return rc;
}

// A token beginning with "=" just read: =exp, or an old-style weight.
int read_exp(parse_ctx* ctx, tok_state* tok)
{
    if (ctx->exp_elem == ELEM_REFUSED && ctx->weight_elem == ELEM_REFUSED)
        return rc_not_allowed("=exp");
    if (ctx->exp_given) return rc_message(RC_SYNTAX);
    // Where weights are accepted, a bare "=" is taken as a weight without a type, and its
    // expression is numeric whatever kind the handler set. parse_elements decides at the end
    // whether the running version still allows this form.
    if (ctx->weight_elem != ELEM_REFUSED) {
        ctx->old_weight = 1;
        ctx->weight_type = ctx->weight_type_base = WGT_NONE;
        ctx->exp_kind = EXPR_KIND_NUM;
    }
    ctx->exp_given = 1;
    // The expression starts right after the "=" (a token "==" leaves one "=").
    if (!tok->served && tok->start && tok->token[1] != '\0') tok->pos = tok->start + 1;
    return expr_compile(ctx->weight_prog, tok, ctx->exp_kind, 0, 0, ctx->expr_names,
                        ctx->expr_nnames);
}

// "invalid '<token>' " for an unread rest; 198.
int invalid_rest(const char* t)
{
    // The four extra bytes hold the two quotes, the blank and the terminating zero around the
    // longest token.
    char shown[TOK_MAX + 4];
    std::snprintf(shown, sizeof shown, "'%s' ", t[0] == '"' ? t + 1 : t);
    return rc_invalid(shown);
}

// The element loop of parse_command_line.
int parse_elements(parse_ctx* ctx, tok_state* tok)
{
    // A loose if is treated as an optional one from the start. The loose forms of in and using are
    // still needed by their readers, so they are settled only after the loop.
    if (ctx->if_elem == ELEM_LOOSE) ctx->if_elem = ELEM_OPTIONAL;
    if (by_applies(ctx)) {
        if (ctx->by_elem == ELEM_REFUSED) return rc_message(RC_BY);
        // The by-group supplies the observations, so the range counts as given and a handler that
        // requires one is satisfied.
        ctx->in_given = 1;
    } else {
        const int64_t n = ds_nobs();
        // Without an in range the sample is the whole dataset, 1 to the number of observations;
        // with no data it is 1 to 0, which is empty.
        ctx->first_obs = 1;
        ctx->last_obs = (int32_t)std::min<int64_t>(n, PARSE_OBS_UNCHECKED);
        set_sample_bounds(1, ctx->last_obs);
        ctx->in_given = 0;
    }
    expr_reset_all(nullptr);
    ctx->if_given = ctx->exp_given = ctx->varlist_given = 0;
    // A weight or =exp of an earlier parse must not leak into this one.
    ctx->old_weight = 0;
    ctx->weight_type = ctx->weight_type_base = WGT_NONE;
    ctx->using_name[0] = '\0';
    ctx->in_text[0] = '\0';
    ctx->opt_count = 0;
    ctx->nvars = 0;
    if (ctx->in_elem == ELEM_LOOSE) {
        // A loose range may name observations beyond the data, so the upper limit starts unchecked
        // instead of at the dataset's size.
        ctx->last_obs = PARSE_OBS_UNCHECKED;
        set_sample_bounds(ctx->first_obs, ctx->last_obs);
    }

    // The varlist has no keyword in front of it and must therefore be read before the loop, which
    // recognizes the other elements by their first token.
    int rc = parse_varlist(tok, ctx);
    if (rc) return rc;

    bool rest = false;
    const char* t = tok_next(tok, PARSE_SEP_STD);
    while (t[0] != '\0') {
        if (is_word(t, "if")) {
            if (ctx->if_elem == ELEM_REFUSED) return rc_not_allowed("if");
            // A second "if" is an error unless the caller accepts a rest. In that case the word
            // goes back, so that the caller can read it as its own.
            if (ctx->if_given) {
                if (!ctx->allow_rest) return rc_message(RC_SYNTAX);
                tok_unget(tok);
                rest = true;
                break;
            }
            rc = read_if(ctx, tok);
        } else if (is_word(t, "in")) {
            rc = parse_in_range(ctx, tok);
        } else if (is_word(t, "using")) {
            rc = parse_using(ctx, tok);
        } else if (t[0] == '=') {
            rc = read_exp(ctx, tok);
        } else if (t[0] == ',') {
            // parse_options stops at a second comma, so further elements may follow an option
            // list, as in ", detail, if x > 1".
            rc = parse_options(ctx, tok);
        } else if (t[0] == '[') {
            rc = parse_weight(ctx, tok);
        } else {
            // The unknown token goes back, so a caller with allow_rest continues exactly there and
            // the error message below can show it.
            tok_unget(tok);
            rest = true;
            break;
        }
        if (rc) return rc;
        t = tok_next(tok, PARSE_SEP_STD);
    }

    // The loose settings are used up by this parse. A loose using becomes a required one, which
    // the check below then applies to the name parse_using left.
    if (ctx->in_elem == ELEM_LOOSE) ctx->in_elem = ELEM_OPTIONAL;
    if (ctx->using_elem == ELEM_LOOSE) ctx->using_elem = ELEM_REQUIRED;
    if (ctx->in_elem == ELEM_REQUIRED && !ctx->in_given) return rc_required("in range");
    if (ctx->need_list_or_range && !ctx->in_given && !ctx->varlist_given && !ctx->if_given)
        return rc_required("varlist or in range");
    if (ctx->using_elem == ELEM_REQUIRED && !ctx->using_name[0]) return rc_required("using");
    if (ctx->exp_elem == ELEM_REQUIRED && !ctx->exp_given) return rc_required("=exp");
    if (rest && !ctx->allow_rest) return invalid_rest(tok_next(tok, PARSE_SEP_STD));

    if (ctx->old_weight) {
        if (kern_version >= OLD_WEIGHT_VERSION) return rc_message(RC_SYNTAX);
        if (!prog_running) {
            // The note is ordinary text and needs the class changed from error. parse_command_line
            // puts the caller's class back after a successful parse.
            out_msg_class = OUT_TEXT;
            out_print_text("(please avoid =exp old-style weight syntax)\n");
        }
    }
    return 0;
}

// Appends n bytes to a save cursor.
void put(uint8_t*& p, const void* src, size_t n)
{
    std::memcpy(p, src, n);
    p += n;
}

// Reads back in the order in which put wrote. There is no field marker in the data, so a field
// added to the save must be added at the same place in the restore and counted in by_save_size.
void get(const uint8_t*& p, void* dst, size_t n)
{
    std::memcpy(dst, p, n);
    p += n;
}

// Must add up to exactly the bytes parse_save_for_by writes. With one group and three variables
// the lists take 4 + 4 + 12 + 24 = 44 bytes, and the flags, expressions, option positions and
// operator records follow.
size_t by_save_size(const parse_ctx* ctx)
{
    return sizeof(int32_t) + sizeof(int32_t) * (size_t)ctx->ngroups +
           sizeof(int32_t) * (size_t)ctx->nvars +          // vars
           (sizeof(int32_t) * 2) * (size_t)ctx->nvars +    // slots: record index and number
           2 + sizeof(compiled_expr) + 2 + sizeof(compiled_expr) +
           sizeof(int32_t) + sizeof(const char*) * PARSE_MAX_OPTS +
           sizeof(int32_t) + sizeof(tsop_rec) * (size_t)ctx->ts_nrecs;
}

}  // namespace

// ---- context life ----

int parse_ctx_init(parse_ctx* ctx)
{
    // The old contents are overwritten without being freed, so this is for a new context or one
    // already released by parse_ctx_free; on a live one the blocks would be lost.
    std::memset(ctx, 0, sizeof *ctx);
    parse_ctx_reset_flags(ctx);
    ctx->sample_count = -1;
    const int rc = ensure_blocks(ctx);
    if (rc) {
        // What was allocated before the failure is released and the context zeroed again, so it
        // holds no pointers to freed memory.
        parse_ctx_free(ctx);
        std::memset(ctx, 0, sizeof *ctx);
        parse_ctx_reset_flags(ctx);
    }
    return rc;
}

// Releases the four blocks a context owns but leaves its pointers as they are. The context needs
// parse_ctx_init before it is used again.
void parse_ctx_free(parse_ctx* ctx)
{
    if (ctx->if_prog) mem_free(ctx->if_prog);
    if (ctx->weight_prog) mem_free(ctx->weight_prog);
    if (ctx->vars) mem_free(ctx->vars);
    if (ctx->ts_slots) mem_free(ctx->ts_slots);
}

// Adapts the shared lists to the current maxvar outside a parse. On false both vectors are gone
// and the capacity is 0.
bool parse_lay_out_shared_lists()
{
    return lay_out_vectors(&g_parse);
}

// ---- the parse ----

int parse_command_line(parse_ctx* ctx, tok_state* tok)
{
    // Comes first because maxvar may have changed since the last parse, and everything below
    // writes into or restores into these vectors.
    int rc = ensure_blocks(ctx);
    if (rc) return rc;
    expr_reset_state(ctx);
    // The pointer is cleared before the records are freed, since it may refer to one of them.
    ctx->fv = nullptr;
    free_top_fv_records();

    if (by_applies(ctx) && g_parse_run.by_state == PARSE_BY_REPLAY) {
        parse_restore_for_by(ctx);
        if (ctx->fv) {
            if (!g_parse_run.by_last_group) {
                // Groups before the last work on a copy, because the held factor-variable list is
                // needed again by the next group. The last group takes the held list itself.
                fv_varlist* copy = fv_varlist_copy(ctx->fv);
                if (!copy) return rc_message(RC_NO_MEMORY);
                ctx->fv = copy;
            }
            // Moves the list to the top level, where the next parse frees it along with the other
            // records of that level.
            fv_varlist_set_level(ctx->fv, 0);
        }
        if (g_parse_run.by_last_group) {
            // The restore has copied everything out, so after the last group the saved parse can
            // go.
            void* saved = nobj_find_quiet(BY_SAVE_NAME, NK_VARLIST);
            if (saved) nobj_free(saved);
        }
        return 0;
    }

    const uint8_t saved_class = out_msg_class;
    out_msg_class = OUT_ERROR;
    rc = parse_elements(ctx, tok);
    if (rc) return rc;

    // The first by-group keeps its result for the later groups (nothing to
    // keep when it is also the last).
    if (by_applies(ctx) && g_parse_run.by_state == PARSE_BY_FIRST && !g_parse_run.by_last_group) {
        // The factor-variable list is held separately because the saved object does not contain
        // it; the restore looks it up by its own kind.
        rc = fv_by_hold(ctx);
        if (rc) return rc;
        rc = parse_save_for_by(ctx);
        if (rc) return rc;
    }
    out_msg_class = saved_class;
    return 0;
}

int parse_using_options_only()
{
    // Sets only these five elements. Whether =exp and weights are accepted remains as the caller
    // left it, unlike in parse_options_rest, which refuses both.
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REQUIRED;
    g_parse.options_elem = ELEM_OPTIONAL;
    return parse_command_line(&g_parse, &g_tok);
}

int parse_options_rest()
{
    g_parse.varlist_elem = ELEM_REFUSED;
    g_parse.if_elem = ELEM_REFUSED;
    g_parse.in_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    return parse_command_line(&g_parse, &g_tok);
}

// A reduced parse without varlist, using, expression or weight: those tokens count as a rest and
// fail unless allow_rest is set. It neither saves nor replays anything for by. As in the full
// parse, the message class is put back only on success.
int parse_if_in_only(parse_ctx* ctx, tok_state* tok)
{
    int rc = ensure_blocks(ctx);
    if (rc) return rc;
    const uint8_t saved_class = out_msg_class;
    out_msg_class = OUT_ERROR;
    const int64_t n = ds_nobs();
    ctx->first_obs = 1;
    ctx->last_obs = (int32_t)std::min<int64_t>(n, PARSE_OBS_UNCHECKED);
    set_sample_bounds(1, ctx->last_obs);
    ctx->in_given = ctx->if_given = ctx->exp_given = ctx->varlist_given = 0;
    ctx->in_text[0] = '\0';
    ctx->using_name[0] = '\0';
    ctx->opt_count = 0;
    ctx->nvars = 0;
    ctx->ngroups = 0;
    // With no varlist there are no variables and no groups, so the lists of an earlier parse
    // cannot be mistaken for this one's.
    ctx->group_end[0] = 0;

    bool rest = false;
    const char* t = tok_next(tok, PARSE_SEP_STD);
    while (t[0] != '\0') {
        if (is_word(t, "if")) {
            if (ctx->if_elem == ELEM_REFUSED) return rc_not_allowed("if");
            if (ctx->if_given) return rc_message(RC_SYNTAX);
            rc = read_if(ctx, tok);
        } else if (is_word(t, "in")) {
            rc = parse_in_range(ctx, tok);
        } else if (t[0] == ',') {
            rc = parse_options(ctx, tok);
        } else {
            tok_unget(tok);
            rest = true;
            break;
        }
        if (rc) return rc;
        t = tok_next(tok, PARSE_SEP_STD);
    }
    if (rest && !ctx->allow_rest) return invalid_rest(tok_next(tok, PARSE_SEP_STD));
    out_msg_class = saved_class;
    return 0;
}

// Lets a command accept its expression without the equals sign: if the rest is "x+1", the parser
// then reads it as "=x+1". Nothing is inserted at the end of the line, before a comma or where "="
// already stands.
void parse_insert_equals()
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    const char* t = tok_next(&g_tok, PARSE_SEP_STD);
    const bool bare = t[0] != '\0' && !is_word(t, ",") && !is_word(t, "=");
    // The position is restored before the push-back, because restoring afterwards would overwrite
    // the tokenizer state that holds the inserted token.
    tok_restore(&g_tok, &saved);
    if (bare) tok_set_pushback("=", &g_tok);
}

// Looks ahead on a copy of the tokenizer state, so the caller's position does not move. The line
// "using f, clear" gives 1 and "using f, note(clear)" gives 0. The word must be written in full.
int parse_has_clear_opt(tok_state* tok)
{
    tok_state scan;
    tok_save(tok, &scan);
    int depth = 0;
    bool inside = false;
    for (const char* t = tok_next(&scan, PARSE_SEP_STD); t[0]; t = tok_next(&scan, PARSE_SEP_STD)) {
        if (is_word(t, "(") || is_word(t, "[")) {
            ++depth;
        } else if (is_word(t, ")") || is_word(t, "]")) {
            if (depth == 0) return 0;
            --depth;
        } else if (depth == 0 && is_word(t, ",")) {
            // A second comma outside parentheses closes the option list, as it does in
            // parse_options, so "clear" after it does not count.
            inside = !inside;
        } else if (inside && depth == 0 && is_word(t, "clear")) {
            // Only the option itself: a "clear" inside another option's
            // argument must not let a load discard the data in memory.
            return 1;
        }
    }
    return 0;
}

// ---- by replay ----

int parse_save_for_by(parse_ctx* ctx)
{
    void* old = nobj_find_quiet(BY_SAVE_NAME, NK_VARLIST);
    if (old) nobj_free(old);
    const size_t size = by_save_size(ctx);
    // The number of variables is not part of the data; it is stored with the object and handed
    // back by nobj_find.
    uint8_t* data = (uint8_t*)nobj_create(BY_SAVE_NAME, NK_VARLIST, ctx->nvars, (int)size);
    if (!data) return rc_message(RC_NO_MEMORY);
    uint8_t* p = data;
    put(p, &ctx->ngroups, sizeof(int32_t));
    put(p, ctx->group_end, sizeof(int32_t) * (size_t)ctx->ngroups);
    put(p, ctx->vars, sizeof(int32_t) * (size_t)ctx->nvars);
    // Operator records are kept as indices into ts_recs, which is saved too:
    // another parse of the shared context may overwrite it between groups.
    for (int i = 0; i < ctx->nvars; ++i) {
        const int32_t rec = ctx->ts_slots[i].rec ? (int32_t)(ctx->ts_slots[i].rec - ctx->ts_recs) : -1;
        put(p, &rec, sizeof rec);
        put(p, &ctx->ts_slots[i].var, sizeof(int32_t));
    }
    put(p, &ctx->varlist_given, 1);
    put(p, &ctx->if_given, 1);
    put(p, ctx->if_prog, sizeof(compiled_expr));
    put(p, &ctx->exp_given, 1);
    put(p, &ctx->weight_type, 1);
    put(p, ctx->weight_prog, sizeof(compiled_expr));
    put(p, &ctx->opt_count, sizeof(int32_t));
    // These are pointers into the command line, not copies of the options. The text of the line
    // must therefore stay in place until the last group has been handled.
    put(p, ctx->opt_pos, sizeof ctx->opt_pos);
    put(p, &ctx->ts_nrecs, sizeof(int32_t));
    put(p, ctx->ts_recs, sizeof(tsop_rec) * (size_t)ctx->ts_nrecs);
    return 0;
}

void parse_restore_for_by(parse_ctx* ctx)
{
    int nvars = 0;
    const uint8_t* p = (const uint8_t*)nobj_find(BY_SAVE_NAME, NK_VARLIST, &nvars);
    // If the object is gone, or its list no longer fits the vectors, the result is an empty parse.
    // The function returns no code, so the caller sees no variables, options or condition.
    if (!p || nvars >= ctx->list_cap) {
        ctx->ngroups = ctx->opt_count = ctx->nvars = 0;
        ctx->if_given = ctx->exp_given = ctx->varlist_given = 0;
        ctx->group_end[0] = 0;
        ctx->fv = nullptr;
        return;
    }
    ctx->nvars = nvars;
    get(p, &ctx->ngroups, sizeof(int32_t));
    get(p, ctx->group_end, sizeof(int32_t) * (size_t)ctx->ngroups);
    get(p, ctx->vars, sizeof(int32_t) * (size_t)nvars);
    // The record numbers are kept aside while the rest is read, and are turned into pointers once
    // the records themselves are back.
    std::vector<int32_t> recs((size_t)nvars);
    for (int i = 0; i < nvars; ++i) {
        get(p, &recs[(size_t)i], sizeof(int32_t));
        get(p, &ctx->ts_slots[i].var, sizeof(int32_t));
    }
    get(p, &ctx->varlist_given, 1);
    get(p, &ctx->if_given, 1);
    get(p, ctx->if_prog, sizeof(compiled_expr));
    get(p, &ctx->exp_given, 1);
    get(p, &ctx->weight_type, 1);
    get(p, ctx->weight_prog, sizeof(compiled_expr));
    get(p, &ctx->opt_count, sizeof(int32_t));
    get(p, ctx->opt_pos, sizeof ctx->opt_pos);
    get(p, &ctx->ts_nrecs, sizeof(int32_t));
    get(p, ctx->ts_recs, sizeof(tsop_rec) * (size_t)ctx->ts_nrecs);
    for (int i = 0; i < nvars; ++i)
        ctx->ts_slots[i].rec = recs[(size_t)i] >= 0 ? &ctx->ts_recs[recs[(size_t)i]] : nullptr;
    // Only the first ngroups entries were saved; the closing boundary is the number of variables.
    ctx->group_end[ctx->ngroups] = nvars;
    // Each group's handler reads the options afresh.
    std::memset(ctx->opt_marks, 0, sizeof ctx->opt_marks);
    // The held list is looked up only when the handler accepts factor variables; otherwise a list
    // held under that name is ignored.
    ctx->fv = ctx->fv_elem == 1
                  ? (fv_varlist*)nobj_find_quiet("varlist", (int)NK_FV_BASE + (int)FV_HOLD_LEVEL)
                  : nullptr;
}

// ---- element readers ----

int parse_obs_number(parse_ctx* ctx, const char* token, int32_t* out)
{
    // Turns f, l, a positive or a negative number into an observation number. With 100
    // observations, l and -1 give 100 and -100 gives 1, while -101 comes to 0 and is refused. A
    // plain 0 passes here and is caught by the range test in parse_in_range.
    const int64_t n = ds_nobs();
    const bool loose = ctx->in_elem == ELEM_LOOSE;
    if ((token[0] == 'f' || token[0] == 'F') && token[1] == '\0') {
        *out = 1;
        return 0;
    }
    if ((token[0] == 'l' || token[0] == 'L') && token[1] == '\0') {
        *out = loose ? PARSE_OBS_UNCHECKED : (int32_t)std::min<int64_t>(n, PARSE_OBS_UNCHECKED);
        return 0;
    }
    bool ok = parse_is_integer(token) == NUM_SHAPE_OK;
    int64_t v = 0;
    if (ok) {
        v = std::strtoll(token, nullptr, 10);
        // Limiting the value first keeps the addition below far from overflowing for any number of
        // digits typed.
        v = std::clamp<int64_t>(v, -PARSE_OBS_UNCHECKED - 1, (int64_t)PARSE_OBS_UNCHECKED + 1);
        // A negative number counts from the end: -1 is the last observation.
        if (v < 0) {
            // A loose range is not tied to the size of the data, so there is no end from which to
            // count backwards.
            if (loose) ok = false;
            else v += n + 1;
            if (v < 1) ok = false;
        }
    }
    if (!ok) {
        out_msg_class = OUT_ERROR;
        out_print_text("'");
        out_print_text(token[0] == '"' ? token + 1 : token);
        out_print_text("' invalid obs no");
        out_newline();
        return RC_SYNTAX;
    }
    *out = (int32_t)v;
    return 0;
}

int parse_in_range(parse_ctx* ctx, tok_state* tok)
{
    if (ctx->in_elem == ELEM_REFUSED) return rc_not_allowed("in range");
    // This test precedes the one for a repeated range because parse_elements sets in_given under
    // by. In the other order the user would get a plain syntax error instead of this explanation.
    if (by_applies(ctx) || g_parse_run.in_by_refused) {
        out_msg_class = OUT_ERROR;
        out_print_text("'in' may not be combined with 'by'");
        out_newline();
        return RC_BY;
    }
    if (ctx->in_given) return rc_message(RC_SYNTAX);
    ctx->in_given = 1;

    char first[TOK_MAX + 1];
    std::strcpy(first, tok_next(tok, PARSE_SEP_WORD));
    int rc = parse_obs_number(ctx, first, &ctx->first_obs);
    if (rc) return rc;
    // A single number is a range of one observation: "in 5" gives 5 to 5, and "in 2/10" replaces
    // the upper end below.
    ctx->last_obs = ctx->first_obs;
    char text[2 * TOK_MAX + 2];
    std::snprintf(text, sizeof text, "%s", first);
    if (is_word(tok_next(tok, PARSE_SEP_WORD), "/")) {
        char last[TOK_MAX + 1];
        std::strcpy(last, tok_next(tok, PARSE_SEP_WORD));
        rc = parse_obs_number(ctx, last, &ctx->last_obs);
        if (rc) return rc;
        std::snprintf(text, sizeof text, "%s/%s", first, last);
    } else {
        tok_unget(tok);
    }
    // Refuses a reversed range such as 10/2, a start below 1 and, unless the range is loose, an
    // end beyond the data. On an empty dataset each ordinary range fails here.
    if (ctx->last_obs < ctx->first_obs || ctx->first_obs < 1 ||
        (ctx->in_elem != ELEM_LOOSE && ctx->last_obs > ds_nobs())) {
        out_msg_class = OUT_ERROR;
        out_print_text("Obs. nos. out of range");
        out_newline();
        return RC_SYNTAX;
    }
    std::snprintf(ctx->in_text, sizeof ctx->in_text, "%.31s", text);
    return 0;
}

int parse_using(parse_ctx* ctx, tok_state* tok)
{
    if (ctx->using_elem == ELEM_REFUSED) return rc_not_allowed("using");
    // A name that is not empty doubles as the mark that using was already read.
    if (ctx->using_name[0]) return rc_message(RC_SYNTAX);
    char name[TOK_ARG_BYTES];
    if (tok_next_arg(tok, name) == 0) {
        std::snprintf(ctx->using_name, sizeof ctx->using_name, "%s", name);
        return 0;
    }
    // Nothing, "," or ")" stands where the name belongs: it goes back.
    const bool quoted = tok->token[0] == '"';
    // Determined before the token is put back, while tok->token still holds what stood in place of
    // the name.
    const bool at_end = tok->token[0] == '\0' || is_word(tok->token, ",");
    if (!quoted && tok->token[0]) tok_unget(tok);
    if (ctx->using_elem == ELEM_LOOSE && at_end) {
        // A loose using without a name stands for all files and so satisfies the later check for a
        // required name.
        std::strcpy(ctx->using_name, "*.*");
        return 0;
    }
    return rc_message(TOK_RC_NO_ARG);
}

// Takes the first entry the word abbreviates. "w" matches weight and leaves the type open as
// WGT_NONE, "fw" and "freq" both give WGT_FWEIGHT, and "f" alone matches nothing because those
// entries need two and four letters.
int parse_weight_keyword(parse_ctx* ctx, const char* word)
{
    struct kw {
        const char* name;  // keyword
        int min;           // minimum abbreviation
        int code;          // WGT_* code
    };
    static const kw table[] = {
        {"weight", 1, WGT_NONE},     {"cellsize", 4, WGT_AWEIGHT}, {"frequency", 4, WGT_FWEIGHT},
        {"fweight", 2, WGT_FWEIGHT}, {"aweight", 2, WGT_AWEIGHT},  {"pweight", 2, WGT_PWEIGHT},
        {"iweight", 2, WGT_IWEIGHT},
    };
    for (const kw& k : table) {
        if (!name_abbrev_match(word, k.name, k.min)) continue;
        // weight_types holds one bit for each type the handler accepts. The general word weight
        // skips the test because it names no type.
        if (k.code != WGT_NONE && !(ctx->weight_types & k.code))
            return rc_not_allowed(weight_type_name(k.code));
        ctx->weight_type = ctx->weight_type_base = (uint8_t)k.code;
        return 0;
    }
    out_msg_class = OUT_ERROR;
    out_print_text(word[0] == '"' ? word + 1 : word);
    out_print_text(" unknown weight type");
    out_newline();
    return RC_SYNTAX;
}

int parse_weight(parse_ctx* ctx, tok_state* tok)
{
    char word[TOK_MAX + 1];
    std::strcpy(word, tok_next(tok, PARSE_SEP_STD));
    // Empty brackets count as no weight, and are accepted even where weights are refused.
    if (is_word(word, "]")) return 0;
    if (ctx->weight_elem == ELEM_REFUSED) return rc_not_allowed("weights");
    // An =exp and a weight share weight_prog and this flag, so a command can have one or the other
    // but not both.
    if (ctx->exp_given) {
        out_msg_class = OUT_ERROR;
        out_print_text("too many weights");
        out_newline();
        return RC_SYNTAX;
    }
    int rc = parse_weight_keyword(ctx, word);
    if (rc) return rc;
    if (!is_word(tok_next(tok, PARSE_SEP_STD), "=")) return rc_message(RC_SYNTAX);
    poll_step();
    // A pending break is returned as the return code, before the expression is compiled.
    if (g_break.pending) return g_break.pending;
    ctx->exp_given = 1;
    rc = expr_compile(ctx->weight_prog, tok, EXPR_KIND_NUM, 1, 0, ctx->expr_names,
                      ctx->expr_nnames);
    if (rc) return rc;
    if (!is_word(tok_next(tok, PARSE_SEP_STD), "]")) return rc_message(RC_SYNTAX);
    return 0;
}

int parse_options(parse_ctx* ctx, tok_state* tok)
{
    if (ctx->options_elem == ELEM_REFUSED) return rc_not_allowed("options");
    for (;;) {
        const char* t = tok_next(tok, PARSE_SEP_WORD);
        // The start is saved at once, because looking at the next token for a parenthesis moves
        // tok->start on.
        const char* start = tok->start;
        if (t[0] == '\0') break;
        if (is_word(t, ",")) break;
        if (ctx->opt_count >= PARSE_MAX_OPTS) return rc_message(RC_TOO_MANY_OPTIONS);
        // Only the place of the option is recorded; its name and argument are read later by the
        // option readers. ", detail level(90)" gives two entries, one at detail and one at
        // level(90). A further option list on the same line adds to these entries.
        ctx->opt_pos[ctx->opt_count] = start;
        ctx->opt_marks[ctx->opt_count] = 0;
        ++ctx->opt_count;
        if (is_word(tok_next(tok, PARSE_SEP_WORD), "(")) {
            const int rc = parse_skip_parens(tok);
            if (rc) return rc;
        } else {
            tok_unget(tok);
        }
    }
    return 0;
}

int parse_skip_parens(tok_state* tok)
{
    // The caller has already read the opening parenthesis, hence the depth of 1. On success the
    // position is just past the matching one.
    int depth = 1;
    while (depth > 0) {
        const char* t = tok_next(tok, PARSE_SEP_STD);
        if (t[0] == '\0') return rc_required(")");
        if (t[0] == '"') {
            // Skip the quoted string whole, compound quotes included.
            const char* after = nullptr;
            // Parentheses inside a string must not be counted: in title("a) b") the first ")"
            // belongs to the text.
            if (!tok->start || tok_find_quoted(nullptr, tok->start, nullptr, nullptr, &after)) {
                out_msg_class = OUT_ERROR;
                out_print_text("unmatched quote");
                out_newline();
                return RC_SYNTAX;
            }
            tok->pos = after;
        } else if (is_word(t, "(")) {
            ++depth;
        } else if (is_word(t, ")")) {
            --depth;
        }
    }
    return 0;
}

int parse_options_only(parse_ctx* ctx, tok_state* tok, const char* text)
{
    ctx->opt_count = 0;
    tok_begin(tok, text);
    const char* t = tok_next(tok, PARSE_SEP_STD);
    if (t[0] == '\0') return 0;
    if (is_word(t, ",")) {
        // The text given here consists of options alone, so they are accepted for this call
        // whatever the context says, and the caller's setting is put back even when reading them
        // fails.
        const uint8_t saved = ctx->options_elem;
        ctx->options_elem = ELEM_OPTIONAL;
        const int rc = parse_options(ctx, tok);
        ctx->options_elem = saved;
        if (rc) return rc;
        t = tok_next(tok, PARSE_SEP_STD);
        if (t[0] == '\0') return 0;
    } else if (is_word(t, "if")) {
        return rc_not_allowed("if");
    } else if (is_word(t, "in")) {
        return rc_not_allowed("in range");
    } else if (is_word(t, "using")) {
        return rc_not_allowed("using");
    } else if (t[0] == '=') {
        return rc_not_allowed("=exp");
    } else if (t[0] == '[') {
        return rc_not_allowed("weights");
    } else if (!is_word(t, "with") && !is_word(t, "%")) {
        return rc_not_allowed("varlist");
    }
    return invalid_rest(t);
}

bool parse_is_list_end(const char* word)
{
    return path_is_reserved_word(word) || word[0] == '[';
}

// ---- using the result ----

int parse_obs_if_ok(int64_t obs)
{
    return parse_obs_if_ok_ctx(&g_parse, obs);
}

// ---- services the expression evaluator asks of the parser ----

compiled_expr* parse_ctx_expr(parse_ctx* ctx, int which)
{
    if (!ctx) return nullptr;
    return which == 0 ? ctx->if_prog : ctx->weight_prog;
}

bool parse_ctx_sample(const parse_ctx* ctx, int64_t* first, int64_t* last)
{
    // A start below 1 means that no range has been set in this context, so there is no sample to
    // report.
    if (!ctx || ctx->first_obs < 1) return false;
    *first = ctx->first_obs;
    // An unchecked range (in_elem 2) may reach past the data; evaluation may not.
    *last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    return true;
}

// Checks the names up to the next reserved word before the caller acts on any of them. Returns -1
// when _all was among them, 0 for names that were all found, -2 for none where that is allowed,
// and otherwise an error code.
int parse_names_or_all(int kind, int allow_none, int keep_position, const char* noun_text)
{
    tok_state start;
    tok_save(&g_tok, &start);
    bool all = false;
    int words = 0;
    const char* w;
    for (;;) {
        w = tok_next(&g_tok, TOK_SEP_CMD);
        if (path_is_reserved_word(w)) break;
        words++;
        if (strcmp(w, "_all") == 0) {
            all = true;
            continue;
        }
        // A word that breaks the name rule names no object either: both get
        // the noun and the not-found report.
        if (name_check(w, 0) != 0 || !nobj_find_quiet(w, kind)) {
            out_msg_class = OUT_ERROR;
            out_print_text(noun_text);
            out_print_text(" ");
            return rc_not_found(w);
        }
    }
    // With keep_position the word that ended the list is put back and the names count as read.
    // Otherwise nothing may follow them, and the position returns to the first name so the caller
    // can go through them again.
    if (keep_position) {
        tok_unget(&g_tok);
    } else {
        if (w[0]) return rc_message(RC_SYNTAX);
        tok_restore(&g_tok, &start);
    }
    if (all) return -1;
    if (words) return 0;
    if (allow_none) return -2;
    return rc_required("name or _all");
}
