// The command words `ereturn` and `_estimates`: the subcommand dispatcher
// and the small subcommands `ereturn clear` and `ereturn scalar`; and the old
// `estimates` of version < 8.00, which reaches the same subcommands.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_hold.h"
#include "kernel/estimation/estimators/est_postcmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/expr.h"
#include "kernel/base/names.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"
#include "kernel/system/results.h"
#include "kernel/system/results_lookup.h"
#include "kernel/estimation/est_hooks_cmd.h"

namespace {

// Parses the lines of `ereturn`, `_estimates` and the old `estimates` and hands the outcome to the
// routines that keep e() results. Control enters at the two dispatchers at the end, which read the
// subcommand word and call a handler. Handlers go on reading from the shared tokenizer g_tok, so
// the order of the reads is the grammar. Post and repost run alike: take the text buffers, read
// matrix names, parse weight and options through g_parse, then call est_post_results or
// est_repost_results.
enum {
    NOBS_UNSET = EST_GAMMA_NOBS_UNSET  // obs() not given
};

// The two text blocks of a post or repost (properties() and the weight
// expression), freed on every exit.
struct text_blocks {
    char* props = nullptr;   // properties() text
    char* wexp = nullptr;    // weight expression text
    int size = 0;            // bytes of each
    // Returns 0 with both buffers holding empty strings, or an error code. After a failure the
    // caller can simply return, since the destructor frees whichever buffer was obtained.
    int take()
    {
        size = mem_macro_limit();
        props = (char*)mem_alloc((size_t)size);
        wexp = props ? (char*)mem_alloc((size_t)size) : nullptr;
        if (!props || !wexp) return rc_message(RC_OS_MEMORY);
        props[0] = wexp[0] = '\0';
        return 0;
    }
    // The struct owns two raw pointers, so it must not be copied: both copies would free the same
    // buffers.
    ~text_blocks()
    {
        if (props) mem_free(props);
        if (wexp) mem_free(wexp);
    }
};

// An integral number held by an e() scalar, or false.
bool integral_e_scalar(const char* name, int32_t* out)
{
    // The lookup leaves its find in shared state that res_found_to_double reads, so no other
    // lookup may come between the two.
    if (res_lookup_e(name) != RES_FOUND_SCALAR) return false;
    double x = 0;
    // The bounds are the int32 limits, which a double holds exactly: 2147483647 is accepted and
    // 2147483648 is not. The cast below is therefore always in range, and *out stays untouched on
    // failure.
    if (res_found_to_double(&x) || is_missing(x) || x != std::floor(x) || x < -2147483648.0 ||
        x > 2147483647.0)
        return false;
    *out = (int32_t)x;
    return true;
}

// obs(#) and dof(#): the default stays unless the value lies in the int range.
void number_option(const char* name, int32_t* value)
{
    double x = 0;
    if (parse_opt_numbers(&g_tok, &g_parse, name, 1, &x, 1, 1) != 1) return;
    // The cast cuts a fraction towards zero, so 10.7 gives 10. A value such as 3e9 is passed over
    // without a message.
    if (x >= -2147483648.0 && x <= 2147483647.0) *value = (int32_t)x;
}

// Every blank-separated word of properties() must be a valid name. The text
// is trimmed in place.
int check_properties(char* text)
{
    std::string t = text;
    size_t p = 0;
    while (p < t.size()) {
        while (p < t.size() && t[p] == ' ') p++;
        size_t e = p;
        while (e < t.size() && t[e] != ' ') e++;
        // Trailing blanks leave p at the end of the text and give an empty word here, which is not
        // an error.
        if (e > p) {
            const std::string w = t.substr(p, e - p);
            if (w.size() > NOBJ_NAME_MAX || name_check(w.c_str(), 0)) return rc_invalid_name(w.c_str());
        }
        p = e;
    }
    // For "  b V " a is 2 and b is 4, which keeps the three characters "b V"; blanks between words
    // stay as typed. Text of blanks alone has no first non-blank and becomes empty.
    size_t a = t.find_first_not_of(' ');
    size_t b = t.find_last_not_of(' ');
    t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    // The trimmed text is never longer than the original, so it fits the caller's buffer; the
    // extra byte is the terminator.
    memcpy(text, t.c_str(), t.size() + 1);
    return 0;
}

// The weight expression text as typed, saved for the later recompilation.
void save_weight_text(parse_ctx* ctx, char* dest, int size)
{
    // Emptied first, so each early return below means "no weight expression".
    dest[0] = '\0';
    if (!ctx->exp_given || !ctx->weight_prog) return;
    const char* s = ctx->weight_prog->src_start;
    const char* e = ctx->weight_prog->src_end;
    if (!s || !e || e < s) return;
    // The expression is a slice of a longer text with no terminator at e, hence the explicit
    // length. snprintf also cuts it to size - 1 characters.
    snprintf(dest, (size_t)size, "%.*s", (int)(e - s), s);
}

// Sets what parse_command_line accepts after the names: an optional weight of the four types and
// options, nothing else. It must run before that call, and it sets each element afresh because
// g_parse is shared.
void parse_weight_and_options(parse_ctx* ctx)
{
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    ctx->options_elem = ELEM_OPTIONAL;
}

// Hmat (on by default) and ADDCONS, read without regard to case.
int flag_nocase(const char* name, int min, int dflt)
{
    if (parse_opt_find_nocase(&g_tok, &g_parse, name, min, 0)) return 1;
    std::string no = std::string("no") + name;
    // The minimum grows by two for the "no" prefix: hmat with minimum 4 needs all six letters of
    // nohmat. The positive form is looked for first and wins if both are typed.
    if (parse_opt_find_nocase(&g_tok, &g_parse, no.c_str(), min + 2, 0)) return 0;
    return dflt;
}

// Reads the options common to post and repost. The buffers in tb must already be taken, and
// o->props and o->wexp are left for the caller to set.
int read_shared_options(est_post_opts* o, text_blocks* tb)
{
    parse_ctx* ctx = &g_parse;
    o->fatal = parse_opt_flag(&g_tok, ctx, "fatal", 5, 0);
    parse_opt_text_short(1, "esample", &g_tok, ctx, o->esample, (int)sizeof o->esample);
    parse_opt_text_short(3, "eqvalues", &g_tok, ctx, o->eqvalues, (int)sizeof o->eqvalues);
    if (!parse_opt_text_short(4, "properties", &g_tok, ctx, tb->props, tb->size)) return RC_OS_MEMORY;
    // parse_opt_last is state left by the latest option call, so it must be read before the next
    // one.
    o->props_given = parse_opt_last > 0;
    o->findomitted = parse_opt_flag(&g_tok, ctx, "findomitted", 11, 0);
    o->buildfvinfo = parse_opt_flag(&g_tok, ctx, "buildfvinfo", 7, 0);
    o->fveq = parse_opt_int(&g_tok, ctx, "fvinfoequation", 8, -1);
    o->hmat = flag_nocase("hmat", 4, 1);
    o->addcons = flag_nocase("addcons", 6, 0);
    return 0;
}

// A word that ends the matrix names of post.
bool ends_names(const char* w)
{
    // The match is exact, so a matrix named in, if, with or using cannot be given to post.
    return !w[0] || w[0] == '[' || strcmp(w, "with") == 0 || strcmp(w, "using") == 0 ||
           strcmp(w, "if") == 0 || strcmp(w, "in") == 0 || strcmp(w, "%") == 0 ||
           strcmp(w, "=") == 0 || strcmp(w, ",") == 0;
}

// The command's arg is compared with MODE_ERETURN alone; any other value leads to the hold family
// of subcommands.
enum { MODE_ERETURN = 2, MODE_ESTIMATES = 3, MACRO_MODE_E = 5 };

bool sub_is(const char* word, const char* name, int min)
{
    return name_abbrev_match(word, name, min) != 0;
}

// `ereturn local` and the old `estimates local`: the macro commands'
// definition routine reads the rest of the line.
int define_e_macro(int category)
{
    // The macro routine is reached through a hook that may be unset; the subcommand is then
    // reported as unrecognized.
    if (!g_est_cmd_hooks.macro_define) return rc_message(RC_UNRECOGNIZED);
    return g_est_cmd_hooks.macro_define(MACRO_MODE_E, category);
}

}  // namespace


int estimates_clear()
{
    // An extra word is refused before anything is cleared.
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    est_clear_all(1);
    // Passes on a break that is pending once the clearing is over; otherwise the result is 0.
    return g_break.pending;
}

// Matrix names are positional here, so V can be given only after b, and Cns only after both.
// Storing is left to the final call, after the names, options and properties have been checked.
int ereturn_post()
{
    text_blocks tb;
    int rc = tb.take();
    if (rc) return rc;
    mat_cur_kind = NK_MATRIX;

    // b [V [Cns]]
    char names[3][TOK_MAX + 1] = {"", "", ""};
    for (int i = 0; i < 3; i++) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (ends_names(w)) {
            // The word that ends the names goes back, so that parse_command_line sees the bracket
            // or comma itself.
            if (w[0]) tok_unget(&g_tok);
            break;
        }
        snprintf(names[i], sizeof names[i], "%s", w);
        if (strlen(names[i]) > NOBJ_NAME_MAX || name_check(names[i], 0)) return rc_invalid_name(names[i]);
        matrix_handle h;
        // Only existence matters at this point: the handle is dropped and the name is what gets
        // passed on.
        if (!est_post_user_matrix(names[i], &h)) return rc_matrix_not_found(names[i]);
    }
    const char* bname = names[0];
    const char* vname = names[1];
    const char* cname = names[2];

    parse_ctx* ctx = &g_parse;
    parse_weight_and_options(ctx);
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    est_post_opts o;
    if ((rc = read_shared_options(&o, &tb))) return rc;
    const int clear = parse_opt_flag(&g_tok, ctx, "clear", 5, 1);
    char depname[TOK_MAX + 1] = "";
    parse_opt_text_short(3, "depname", &g_tok, ctx, depname, (int)sizeof depname);
    depname[EST_DEPNAME_MAX] = '\0';

    // Later sources override earlier ones: the unset marks, then e(N) and e(df_r) if clear is off,
    // then obs() and dof(). With clear off, e(N) = 74 and obs(70), N ends as 70.
    int32_t N = NOBS_UNSET, df_r = -1;
    if (!clear) {
        if (!integral_e_scalar("N", &N)) N = NOBS_UNSET;
        if (!integral_e_scalar("df_r", &df_r)) df_r = -1;
    }
    number_option("obs", &N);
    number_option("dof", &df_r);
    if (o.props_given) {
        if ((rc = check_properties(tb.props))) return rc;
    } else {
        // Without properties() the text follows the matrices named: "b V", "b" or nothing.
        snprintf(tb.props, (size_t)tb.size, "%s", vname[0] ? "b V" : bname[0] ? "b" : "");
    }
    // Has to follow every option read, since it deals with the options nobody has asked for.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    save_weight_text(ctx, tb.wexp, tb.size);
    // The options only borrow these buffers, which tb frees on return, so the pointers are good
    // just for the duration of the call below.
    o.props = tb.props;
    o.wexp = tb.wexp;
    return est_post_results(ctx, bname, vname, cname, clear, depname, N, df_r, &o);
}

// Takes target = name pairs in any order, unlike the positional names of post, and refuses to run
// outside an e-class program before reading anything.
int ereturn_repost()
{
    if (prog_cur_class != PCLASS_E) return rc_message(RC_NOT_ECLASS);
    text_blocks tb;
    int rc = tb.take();
    if (rc) return rc;
    mat_cur_kind = NK_MATRIX;

    // Assignments target = name.
    char bname[TOK_MAX + 1] = "", vname[TOK_MAX + 1] = "", cname[TOK_MAX + 1] = "";
    for (int i = 0; i < 3; i++) {
        const char* w = tok_next(&g_tok, TOK_SEP_CMD);
        if (!w[0] || w[0] == '[' || strcmp(w, ",") == 0) {
            if (w[0]) tok_unget(&g_tok);
            break;
        }
        char* target = nullptr;
        if (strcmp(w, "_b") == 0 || strcmp(w, "b") == 0) target = bname;
        else if (strcmp(w, "VCE") == 0 || strcmp(w, "V") == 0) target = vname;
        else if (strcmp(w, "Cns") == 0 || strcmp(w, "C") == 0) target = cname;
        // A target already filled means a second assignment, so "b = x b = y" is a syntax error,
        // as is an unknown target.
        if (!target || target[0]) return rc_message(RC_SYNTAX);
        if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
        const char* n = tok_next(&g_tok, TOK_SEP_CMD);
        if (!n[0] || strlen(n) > NOBJ_NAME_MAX || name_check(n, 0)) return rc_message(RC_SYNTAX);
        matrix_handle h;
        if (!est_post_user_matrix(n, &h)) return rc_matrix_not_found(n);
        snprintf(target, TOK_MAX + 1, "%s", n);
    }

    parse_ctx* ctx = &g_parse;
    parse_weight_and_options(ctx);
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    est_post_opts o;
    if ((rc = read_shared_options(&o, &tb))) return rc;
    // The option is looked up only when b is being replaced. Otherwise rename stays unread and
    // falls to parse_opts_unused; resize works the same way for other kinds of results.
    const bool rename = bname[0] && parse_opt_find(&g_tok, ctx, "rename", 3, 0);
    const int cls = est_kind();
    const bool resize = (cls == EST_CLASS_NONE || cls == EST_CLASS_POSTED || cls == EST_CLASS_POSTED_EQ) &&
                        parse_opt_find(&g_tok, ctx, "resize", 6, 0);
    // No default is filled in as post does; props_given tells est_repost_results whether
    // properties() was typed.
    if (o.props_given && (rc = check_properties(tb.props))) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    save_weight_text(ctx, tb.wexp, tb.size);
    o.props = tb.props;
    o.wexp = tb.wexp;
    return est_repost_results(ctx, bname, vname, cname, rename, resize, &o);
}

int ereturn_scalar(int category)
{
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    if (!name[0]) return rc_invalid_name(name);
    if (strlen(name) > NOBJ_NAME_MAX) return rc_invalid_name(name);
    int rc = name_check(name, 1);
    if (rc) return rc;
    if (strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    // The expression is the raw rest of the line, taken from the tokenizer's position and not word
    // by word.
    const char* text = g_tok.pos;
    while (*text == ' ') text++;
    if (!*text) return rc_message(RC_SYNTAX);
    static compiled_expr e;
    expr_reset_all(nullptr);
    if ((rc = expr_compile_text(&e, text, EXPR_KIND_NUM))) return rc;
    // The compiler worked on the text directly, so the tokenizer is moved to the end of the line
    // by hand.
    g_tok.pos += strlen(g_tok.pos);
    const double value = expr_eval(nullptr, &e, 1);
    if ((rc = expr_pending_report())) return rc;
    // The old scalar goes only after the new value is known. An expression may thus use the scalar
    // it replaces: with e(k) = 4, e(k) + 1 stores 5. A failed evaluation leaves the old value in
    // place.
    res_drop_e_scalar(name);
    rc = res_set_e_scalar(name, value, category);
    return rc ? rc_message(rc) : 0;
}

int ereturn_matrix(int category)
{
    return mat_to_results(&g_tok, 'E', category);
}

int est_cmd_estimates(int arg)
{
    char sub[TOK_MAX + 1];
    // Copied because the handlers and res_parse_category may move the tokenizer on.
    snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    out_msg_class = OUT_TEXT;
    if (arg == MODE_ERETURN) {
        if (sub_is(sub, "list", 2)) return res_list(5);
        if (sub_is(sub, "clear", 5)) return estimates_clear();
        if (sub_is(sub, "display", 2)) return ereturn_display();
        if (sub_is(sub, "post", 4)) return ereturn_post();
        if (sub_is(sub, "repost", 6)) return ereturn_repost();
        int category = RES_VISIBLE;
        int rc = res_parse_category(&category);
        if (rc) return rc;
        // Parsing the category can read further words, so the subcommand is taken again from the
        // current token.
        snprintf(sub, sizeof sub, "%s", g_tok.token);
        const bool is_local = sub_is(sub, "local", 3);
        const bool is_scalar = sub_is(sub, "scalar", 3);
        const bool is_matrix = sub_is(sub, "matrix", 3);
        if (!is_local && !is_scalar && !is_matrix) return rc_message(RC_SYNTAX);
        // Tested after the word is recognized, so an unknown subcommand is a syntax error in a
        // program of any class.
        if (prog_cur_class != PCLASS_E) return rc_message(RC_NOT_ECLASS);
        if (is_local) return define_e_macro(category);
        if (is_scalar) return ereturn_scalar(category);
        return ereturn_matrix(category);
    }
    // Runs before the word is examined, hence even for one that turns out to be invalid.
    est_hold_flush_pending();
    if (sub_is(sub, "unhold", 1)) return estimates_unhold();
    if (sub_is(sub, "hold", 1)) return estimates_hold();
    if (sub_is(sub, "drop", 4)) return estimates_drop();
    if (sub_is(sub, "dir", 3)) return estimates_dir();
    if (sub_is(sub, "clear", 5)) return estimates_hold_clear();
    return rc_message(RC_SYNTAX);
}

// ---- `estimates` under version < 8.00 ----

int cmd_estimates_old(int arg)
{
    char sub[TOK_MAX + 1];
    snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    out_msg_class = OUT_TEXT;
    if (sub_is(sub, "list", 2)) return res_list(5);
    // Here clear empties the e() results as `ereturn clear` does, whereas `_estimates clear` calls
    // estimates_hold_clear.
    if (sub_is(sub, "clear", 5)) return estimates_clear();
    if (sub_is(sub, "display", 2)) return ereturn_display();
    if (sub_is(sub, "post", 4)) return ereturn_post();
    if (sub_is(sub, "repost", 6)) return ereturn_repost();

    int category = -1;
    int rc = res_parse_category(&category);
    if (rc) return rc;

    bool is_local = sub_is(sub, "local", 3);
    bool is_scalar = sub_is(sub, "scalar", 3);
    bool is_matrix = sub_is(sub, "matrix", 3);
    if (is_local || is_scalar || is_matrix) {
        if (prog_cur_class != PCLASS_E) return rc_message(RC_NOT_ECLASS);
        if (is_local) return define_e_macro(category);
        if (is_scalar) return ereturn_scalar(category);
        return ereturn_matrix(category);
    }

    bool is_unhold = sub_is(sub, "unhold", 1);
    bool is_hold = sub_is(sub, "hold", 1);
    bool is_drop = sub_is(sub, "drop", 4);
    bool is_dir = sub_is(sub, "dir", 3);
    if (is_unhold || is_hold || is_drop || is_dir) {
        // Flushed only once one of the four words has matched, so an unknown word ends in the
        // syntax error without a flush.
        est_hold_flush_pending();
        if (is_unhold) return estimates_unhold();
        if (is_hold) return estimates_hold();
        if (is_drop) return estimates_drop();
        return estimates_dir();
    }
    return rc_message(RC_SYNTAX);
}
