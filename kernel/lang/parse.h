// Standard syntax parser and its parse context.
//
// Almost every command reads its arguments in one grammar:
//
//   [varlist] [=exp] [if exp] [in range] [using filename] [weight] [, options]
//
// A handler sets the element flags of a parse_ctx (which elements it allows or
// requires), then calls parse_command_line, which turns the rest of the line
// under a tok_state into the context: the variable list, the compiled
// if-condition and =exp/weight expression, the observation range, the weight
// type, the using name and the option words that the option readers
// (options.h) then query. The interpreter keeps one shared context, g_parse,
// whose element flags cmd_reset_state puts back before every command.
#pragma once

#include <cstdint>

#include "kernel/base/parse_ctx.h"
#include "kernel/base/tokenizer.h"
#include "kernel/expr/expr.h"

// The by state of the command being run, g_parse_run, is in
// kernel/base/parse_ctx.h: the engines read it too.

// The shared context of the current command, g_parse, is in
// kernel/base/parse_ctx.h: the engines read it too.

// The separator sets PARSE_SEP_STD, PARSE_SEP_WORD and PARSE_SEP_WILD are the
// tokenizer's (kernel/base/tokenizer.h).

// Zeroes ctx, sets the default element flags and allocates its expression
// buffers and variable vectors (sized by maxvar). 0, or 950 after its message.
int parse_ctx_init(parse_ctx* ctx);
// Releases the four blocks of a context (pointers left as they are).
void parse_ctx_free(parse_ctx* ctx);
// Lays out the shared context's two list vectors (g_parse.vars, "vl_vr", and
// g_parse.ts_slots, "vl_rcp") for the maxvar in force, as the start-up and
// `set maxvar` do with every buffer sized by maxvar; false when memory is short.
bool parse_lay_out_shared_lists();
// Puts the element flags of ctx back to their defaults (cmd_reset_state does
// this for g_parse before every command, so it is read in line).
inline void parse_ctx_reset_flags(parse_ctx* ctx)
{
    ctx->ts_elem = ELEM_REFUSED;
    ctx->fv_elem = ELEM_REFUSED;
    ctx->fv_opt1 = 0;
    ctx->fv_opt2 = 0;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_REFUSED;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT;
    ctx->existing_vars = 1;
    ctx->need_list_or_range = 0;
    ctx->allow_rest = 0;
    ctx->allow_skip = 0;
    ctx->exp_kind = EXPR_KIND_NUM;
}

// Parses the rest of the line under tok into ctx; 0 or a return code after
// its message. Under by replays a saved parse in later groups.
int parse_command_line(parse_ctx* ctx, tok_state* tok);
// using filename [, options] only, parsed into g_parse from g_tok (the
// commands that read or write one named file).
int parse_using_options_only();
// [, options] only: varlist, if, in, using, =exp and weights refused; parsed
// into g_parse from g_tok.
int parse_options_rest();
// [if exp] [in range] [, options] only (the _byobs family).
int parse_if_in_only(parse_ctx* ctx, tok_state* tok);
// Lets a bare expression after the command word of g_tok stand for =exp.
void parse_insert_equals();
// 1 when the line under tok has the option `clear` (tok's position is kept).
int parse_has_clear_opt(tok_state* tok);
// Saved parse of the first by-group (named object "symbol", kind 3).
int parse_save_for_by(parse_ctx* ctx);
void parse_restore_for_by(parse_ctx* ctx);

// Element readers of parse_command_line.
int parse_in_range(parse_ctx* ctx, tok_state* tok);
// Converts an observation token (f, l, n, -n) into *out; 0 or 198 after its message.
int parse_obs_number(parse_ctx* ctx, const char* token, int32_t* out);
int parse_using(parse_ctx* ctx, tok_state* tok);
// After "[": [weight_type = exp] or empty brackets.
int parse_weight(parse_ctx* ctx, tok_state* tok);
// Sets the weight type fields from a keyword; 0, 101 or 198 after its message.
int parse_weight_keyword(parse_ctx* ctx, const char* word);
// After ",": records the option words up to the line end or a second ",";
// a "(" argument is skipped whole. 0, 100, 101, 198 or 1003 after its message.
int parse_options(parse_ctx* ctx, tok_state* tok);
// Skips from after "(" to after the matching ")": 0, 100 or 198 with message.
int parse_skip_parens(tok_state* tok);
// Option list of a text: options allowed, everything else refused; tok is
// pointed at text. For commands that take options and nothing else.
int parse_options_only(parse_ctx* ctx, tok_state* tok, const char* text);

// True for a word that ends a varlist: empty, with, using, if, in, %, =, ","
// or a word beginning with "[".
bool parse_is_list_end(const char* word);

// Whether observation obs passes the if-condition of g_parse (of ctx): 1
// without a condition or when it is not exactly 0 (missing passes), else 0.
int parse_obs_if_ok(int64_t obs);
// The same for any context; the expression engine's (declared in
// kernel/expr/expr.h too).
int parse_obs_if_ok_ctx(parse_ctx* ctx, int64_t obs);
// The context's compiled if-condition (which 0) or =exp (which 1), or null
// (the expression evaluator reaches it through g_expr_hooks.ctx_expr).
compiled_expr* parse_ctx_expr(parse_ctx* ctx, int which);
// The sample range of a context, the last observation cut to the data;
// false when it has none (the evaluator's g_expr_hooks.ctx_sample).
bool parse_ctx_sample(const parse_ctx* ctx, int64_t* first, int64_t* last);

// ---- services of the factor-variable layer (kernel/fv) that the parser calls ----

// Reads the varlist of a context whose fv_elem is 1 (fills fv, fv_set,
// vars, nvars, varlist_given); return code.
int fv_parse_varlist_ctx(tok_state* tok, parse_ctx* ctx);
// A deep copy of a list, or null when memory is short.
fv_varlist* fv_varlist_copy(const fv_varlist* list);
// Moves a list and its parts to the named-object kinds of a level.
void fv_varlist_set_level(fv_varlist* list, int level);
// Frees every factor-variable record of a nesting level.
void fv_clear_level(int level);
// By holding step of the first group; 0 or 950.
int fv_by_hold(parse_ctx* ctx);
// 1 when the parsed varlist holds factor-variable terms.
int fv_varlist_has_fv(parse_ctx* ctx);
// Completes the factor-variable information once the columns are known.
int fv_varlist_finish(parse_ctx* ctx);
// The terms first..last (-1: all) joined by blanks into buf; 9710 when short.
int fv_varlist_text(fv_varlist* list, char* buf, int first, int last);
// Number of terms of a list.
int fv_varlist_nterms(const fv_varlist* list);

// Reads a list of names of named objects of the kind (or `_all`) from g_tok
// up to a reserved word. Each name must exist; a name that does not prints
// noun, a blank and the not-found report (111). Gives -1 when `_all` was
// among the words, 0 when names were given without it, -2 for no words when
// allow_none is set (otherwise "name or _all required", 100). Without
// keep_position the tokenizer is put back at the start of the list, which
// must end the line (198 otherwise); with it, it stands before the word that
// ended the list.
int parse_names_or_all(int kind, int allow_none, int keep_position, const char* noun);
