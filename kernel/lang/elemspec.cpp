// Element-description parser.
//
// syntax_command reads the element descriptions from the locals of the
// current program level (dropping each as it is read), turns them into the
// element flags of the shared parse context, runs the standard parser over
// the command text under g_tok, checks counts, and writes the result locals:
// varlist, typlist, if, in, exp, weight, using and one per option. In syntax
// mode the list element (anything, name, namelist) is scanned first.

#include "kernel/lang/elemspec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/names.h"
#include "kernel/lang/options.h"
#include "kernel/lang/optspec.h"
#include "kernel/lang/parse.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/varlist.h"
#include "kernel/base/version.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/lang/lang_hooks.h"

// Works in both directions on the same locals: a program's descriptions come in through them and
// the parsed pieces go back out through them. syntax_command drives it: the optional list scan,
// the six element descriptions, the option descriptions, the standard parser, the count checks,
// then the result locals, options and new variables. Each description must be read and emptied
// before its result is written under the same name. g_parse carries the parsed pieces between the
// steps. g_syn_list and syn_mode must be set before the call, and g_run must be filled before
// syn_varlist_text runs.
syn_list_state g_syn_list;
uint8_t syn_mode;

namespace {

enum {
    MAX_OPEN = 49,              // parentheses and brackets open at once in an anything scan
    LOCAL_CUT_OLD = 7,          // local names under version 7
    LOCAL_CUT = 31,
    VERSION_LONG_LOCALS = 700,
    VERSION_QUOTED_USING = 600
};

// Variables that result lists leave out (the by machinery's helpers).
struct elemspec_run {
    char sortindex[SYN_NAME_MAX + 1];  // value of the local _sortindex
    char byindex[SYN_NAME_MAX + 1];    // value of the local _byindex
};
// Refilled by syntax_command on every run that gets past the element descriptions; an empty string
// means the local is undefined and switches that comparison off in syn_varlist_text.
elemspec_run g_run;

// Prints the message and yields its code, so a description reader can return the call directly.
int bad_spec()
{
    return rc_message(RC_INVALID_SYNTAX);
}

int maxvar_now()
{
    // A limit that is not set (0 or below) counts as 5000, so the default max_count is positive.
    return g_set.maxvar > 0 ? g_set.maxvar : 5000;
}

// Capacity of the scratch-sized result buffer.
int out_cap()
{
    if (!g_scratch.block) mem_macro_limit();  // lays the stack out on first use
    return g_scratch.block;
}

bool word_is(const char* t, const char* w)
{
    return std::strcmp(t, w) == 0;
}

// Reads "(" integer ")" from tok into *out.
bool read_paren_int(tok_state* tok, int* out)
{
    if (!word_is(tok_next(tok, PARSE_SEP_STD), "(")) return false;
    if (str_to_int(tok_next(tok, PARSE_SEP_WORD), out)) return false;
    return word_is(tok_next(tok, PARSE_SEP_STD), ")");
}

// Works on the half-open range [from, to) and strips blanks only, not tabs. A range of blanks
// gives an empty string, because the second loop stops at from.
std::string trim(const char* from, const char* to)
{
    while (from < to && *from == ' ') ++from;
    while (to > from && to[-1] == ' ') --to;
    return std::string(from, (size_t)(to - from));
}

// The output class is set before the first piece, so the whole line goes out as an error message;
// unused pieces are empty strings.
void error_line(const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    out_print_text(b);
    out_print_text(c);
    out_print_text(d);
    out_newline();
}

bool is_weight_keyword(const char* w)
{
    // The number is the shortest abbreviation accepted: "aw" is enough for aweight, "w" for
    // weight, while cellsize and frequency need four letters.
    return name_abbrev_match(w, "aweight", 2) || name_abbrev_match(w, "fweight", 2) ||
           name_abbrev_match(w, "iweight", 2) || name_abbrev_match(w, "pweight", 2) ||
           name_abbrev_match(w, "cellsize", 4) || name_abbrev_match(w, "frequency", 4) ||
           name_abbrev_match(w, "weight", 1);
}

int scan_problem(const char* problem)
{
    error_line("invalid ", g_syn_list.display, ": ", problem);
    return RC_SYNTAX;
}

// The anything scan: the text up to if, in, using, =, "," or a weight at
// depth 0 goes into the result local. *after: where the scan stopped.
int anything_scan(tok_state* tok, const char** after)
{
    // The result is cleared before scanning, so an empty or failing scan cannot leave a value from
    // an earlier run.
    syn_set_local(g_syn_list.result, "");
    while (*tok->pos == ' ') ++tok->pos;
    // Positions in the source line are kept instead of collected tokens, so the result has the
    // user's own spacing and quotes. With "a (b, c) if x>1" the comma at depth 1 is passed over,
    // the scan stops at if, and the result is "a (b, c)".
    const char* start = tok->pos;
    // Holds the opening characters still unclosed, innermost last, so that a closing one can be
    // checked against its own kind.
    char stack[MAX_OPEN];
    int depth = 0;
    const char* stop = nullptr;
    for (;;) {
        const char* t = tok_next(tok, PARSE_SEP_STD);
        const char* here = tok->start;
        if (t[0] == '\0') {
            if (depth > 0) return scan_problem("unmatched open parenthesis or bracket");
            stop = tok->pos;
            break;
        }
        // A quoted string, simple or compound, is stepped over whole, so brackets, commas or words
        // such as if inside it do not count.
        if (here && (here[0] == '"' || (here[0] == '`' && here[1] == '"'))) {
            const char* end = nullptr;
            if (tok_find_quoted(nullptr, here, nullptr, nullptr, &end))
                return scan_problem("quotes do not match");
            tok->pos = end;
            continue;
        }
        if (word_is(t, ")") || word_is(t, "]")) {
            if (depth == 0) return scan_problem("unmatched close parenthesis or bracket");
            // Depth is at least 1 here because of the test above, so the pop stays inside the
            // stack.
            const char open = stack[--depth];
            if (open == '(' && t[0] == ']') return scan_problem("( closed by ]");
            if (open == '[' && t[0] == ')') return scan_problem("[ closed by )");
            continue;
        }
        // Only "[", a weight word and "=" together make a weight: "[aw=x]" ends the text, while
        // the bracket in "x[1]" falls through and is pushed like a parenthesis.
        if (word_is(t, "[") && depth == 0) {
            // A weight clause ends the text.
            tok_state peek;
            // The lookahead runs on a copy, so tok stays just after the bracket when this turns
            // out not to be a weight.
            tok_save(tok, &peek);
            char kw[TOK_MAX + 1];
            std::strcpy(kw, tok_next(&peek, PARSE_SEP_STD));
            if (is_weight_keyword(kw) && word_is(tok_next(&peek, PARSE_SEP_STD), "=")) {
                stop = here;
                break;
            }
        }
        if (word_is(t, "(") || word_is(t, "[")) {
            // Tested before the push: 49 open characters fit in the stack and the 50th is refused.
            if (depth >= MAX_OPEN) return scan_problem("too many nested parentheses or brackets");
            stack[depth++] = t[0];
            continue;
        }
        if (depth == 0) {
            // A comma at depth 0 ends the text whatever the settings; the everything flag lifts
            // the stop at if, in and using, and equalok the one at "=".
            const bool keyword = word_is(t, "if") || word_is(t, "in") || word_is(t, "using");
            if ((keyword && !g_syn_list.everything) || (word_is(t, "=") && !g_syn_list.equalok) ||
                word_is(t, ",")) {
                stop = here;
                break;
            }
        }
    }
    const std::string text = trim(start, stop);
    *after = stop;
    if (text.empty()) {
        if (g_syn_list.required) return rc_required(g_syn_list.display);
        return 0;
    }
    return syn_set_local(g_syn_list.result, text.c_str());
}

// The namelist scan: names up to the line end or a word that ends a list.
int namelist_scan(tok_state* tok, const char** after)
{
    syn_set_local(g_syn_list.result, "");
    while (*tok->pos == ' ') ++tok->pos;
    // The result is cut from the line between the first name's start and the last name's end, so
    // blanks between names are kept as typed.
    const char* first = nullptr;
    const char* last_end = nullptr;
    int count = 0;
    for (;;) {
        const char* t = tok_next(tok, PARSE_SEP_STD);
        // A weight clause cannot begin a name: "[" ends the list as well.
        if (parse_is_list_end(t)) {
            *after = t[0] && tok->start ? tok->start : tok->pos;
            break;
        }
        int rc;
        if (g_syn_list.local) {
            // The stored form is thrown away; only the return code matters, which tells whether
            // the word can name a local.
            char stored[NAME_MAX_LEN + 2];
            rc = local_macro_name(stored, t[0] == '"' ? t + 1 : t);
        } else {
            rc = name_check(t[0] == '"' ? t + 1 : t, 1);
        }
        if (rc) return rc;
        if (!first) first = tok->start;
        last_end = tok->pos;
        ++count;
    }
    // Handled before the minimum is tested, so an optional list may be left out even with a
    // minimum: with a minimum of 2, no names pass but one name is too few.
    if (count == 0) {
        if (g_syn_list.required) return rc_required(g_syn_list.display);
        return 0;
    }
    if (count < g_syn_list.min_count) {
        error_line(g_syn_list.display, ":  too few specified");
        return RC_TOO_FEW_VARS;
    }
    if (count > g_syn_list.max_count) {
        error_line(g_syn_list.display, ":  too many specified");
        return RC_TOO_MANY_VARS;
    }
    return syn_set_local(g_syn_list.result, trim(first, last_end).c_str());
}

// The source text of a compiled expression, blanks trimmed.
std::string expr_source(const compiled_expr* e)
{
    // A missing expression or an unusable source span gives an empty text instead of an error.
    if (!e || !e->src_start || !e->src_end || e->src_end < e->src_start) return std::string();
    return trim(e->src_start, e->src_end);
}

std::string local_value(const char* name)
{
    // An undefined local gives an empty string. The cut to SYN_NAME_MAX matches the room in the
    // g_run fields.
    const char* v = macro_local_value(name);
    return v ? std::string(v).substr(0, SYN_NAME_MAX) : std::string();
}

// Fills the variables above the kept-variable mark with missing values and
// commits them.
int commit_new_vars()
{
    dataset* ds = ds_current;
    if (!ds) return 0;
    const int64_t n = ds->n;
    // Variable numbers start at 1, so the first new one is ds_kept_vars + 1, while its type sits
    // at index v - 1.
    for (int v = ds_kept_vars + 1; v <= ds->k; ++v) {
        // Type codes up to ST_STR_MAX are strings, which get an empty text; the others get the
        // numeric missing value.
        const bool str = ds->types[v - 1] <= ST_STR_MAX;
        for (int64_t i = 1; i <= n; ++i) {
            if (str) ds_put_str(ds, i, v, "");
            else ds_put_num(ds_missing_code(0), i, ds, v);
        }
        // Polled once per variable, not per observation. A pending break returns before
        // ds_note_vars_added, so the new variables are not committed.
        poll_step();
        if (g_break.pending) return g_break.pending;
    }
    ds_note_vars_added(ds->k);
    return 0;
}

}  // namespace

int syn_set_local(const char* name, const char* value)
{
    // Under version 6, for example, "sortindex" is stored as "_sortind"; from version 7 on, 31
    // characters are kept.
    const int cut = kern_version < VERSION_LONG_LOCALS ? LOCAL_CUT_OLD : LOCAL_CUT;
    // Room for the underscore, 31 name characters and the terminating NUL.
    char stored[LOCAL_CUT + 2];
    std::snprintf(stored, sizeof stored, "_%.*s", cut, name);
    return macro_set(stored, value ? value : "");
}

int syn_read_elem_spec(const char* name, syn_elem_spec* spec)
{
    *spec = syn_elem_spec{};
    // Defaults for words the description leaves out; a missing local returns with these and need
    // set to refused.
    spec->max_count = maxvar_now();
    spec->existing = 1;
    spec->prefix = 1;
    // Outside syntax mode new variables are created by default; in syntax mode the description has
    // to say generate.
    spec->generate = syn_mode ? 0 : 1;
    spec->need = ELEM_REFUSED;
    const char* value = macro_local_value(name);
    if (!value) return 0;
    spec->need = ELEM_OPTIONAL;
    // Copied before the local is emptied, because value points into the macro store and the next
    // call drops that macro.
    std::string text(value, std::min(std::strlen(value), (size_t)SYN_SPEC_TEXT_MAX));
    syn_set_local(name, "");

    tok_state tok;
    tok_begin(&tok, text.c_str());
    bool weight_seen = false;
    for (const char* t = tok_next(&tok, PARSE_SEP_STD); t[0]; t = tok_next(&tok, PARSE_SEP_STD)) {
        char w[TOK_MAX + 1];
        // The word is still needed after read_paren_int has pulled more tokens, when w[1] tells
        // min from max.
        std::strcpy(w, t);
        static const struct {
            const char* name;  // weight word
            uint8_t code;      // WGT_* bit
        } weights[] = {{"fweight", WGT_FWEIGHT}, {"aweight", WGT_AWEIGHT},
                       {"iweight", WGT_IWEIGHT}, {"pweight", WGT_PWEIGHT}};
        // Words are applied in order, so for a field with one value the last word wins: "optional
        // required" ends as required.
        if (name_abbrev_match(w, "required", 3)) spec->need = ELEM_REQUIRED;
        else if (name_abbrev_match(w, "optional", 3)) spec->need = ELEM_OPTIONAL;
        else if (word_is(w, "new")) spec->existing = 0;
        else if (name_abbrev_match(w, "existing", 2)) spec->existing = 1;
        else if (word_is(w, "ts")) spec->ts = 1;
        else if (word_is(w, "fv")) spec->fv = 1;
        else if (word_is(w, "fvanova")) spec->fv = spec->fvanova = 1;
        else if (name_abbrev_match(w, "generate", 3)) spec->generate = 1;
        else if (word_is(w, "min") || word_is(w, "max")) {
            int n = 0;
            if (!read_paren_int(&tok, &n)) return bad_spec();
            (w[1] == 'i' ? spec->min_count : spec->max_count) = n;
        } else if (name_abbrev_match(w, "noprefix", 3)) spec->prefix = 0;
        else if (name_abbrev_match(w, "prefix", 1)) spec->prefix = 1;
        else if (name_abbrev_match(w, "none", 4)) spec->none = 1;
        else if (name_abbrev_match(w, "numeric", 3)) spec->restriction = SYN_NUMERIC;
        else if (name_abbrev_match(w, "string", 3)) spec->restriction = SYN_STRING;
        else {
            bool found = false;
            for (const auto& k : weights) {
                if (!name_abbrev_match(w, k.name, 2)) continue;
                // Weight words add up, and the first one becomes the default: "fw aw" allows both
                // and defaults to fweight.
                spec->weight_types |= k.code;
                if (!weight_seen) spec->default_weight = k.code;
                weight_seen = found = true;
                break;
            }
            if (!found) return bad_spec();
        }
    }
    // Tested after the whole description is read, since min and max may come in either order. A
    // min above the variable limit also fails when no max is given.
    if (spec->max_count < spec->min_count) return bad_spec();
    return 0;
}

int syn_vartype_error(const char* label, int in_option, int var)
{
    // var is a 1-based number that must exist in the current dataset; it is not checked here.
    const bool is_string = ds_current->types[var - 1] <= ST_STR_MAX;
    out_msg_class = OUT_ERROR;
    out_print_text(label);
    if (in_option) out_print_text("()");
    out_print_text(":  ");
    out_print_text(ds_current->names[var - 1]);
    out_print_text(":  ");
    out_print_text(is_string ? "string" : "numeric");
    out_print_text(" variable not allowed");
    out_newline();
    return RC_TYPE_MISMATCH;
}

int syn_varlist_text(char* out, int cap, int restriction, const char* label, int in_option)
{
    parse_ctx* ctx = &g_parse;
    // The list is built here and copied to out only at the end, so an error leaves out untouched.
    std::string text;
    for (int i = 0; i < ctx->nvars; ++i) {
        const int v = ctx->vars[i];
        // Numbers that do not belong to the current dataset are skipped without a message.
        if (v < 1 || !ds_current || v > ds_current->k) continue;
        const char* name = ds_current->names[v - 1];
        if ((g_run.sortindex[0] && word_is(name, g_run.sortindex)) ||
            (g_run.byindex[0] && word_is(name, g_run.byindex)))
            continue;
        // Comes after the helper variables are skipped, so those cannot trip the type restriction.
        const bool is_string = ds_current->types[v - 1] <= ST_STR_MAX;
        if ((restriction == SYN_NUMERIC && is_string) || (restriction == SYN_STRING && !is_string))
            return syn_vartype_error(label, in_option, v);
        if (!text.empty()) text += ' ';
        // The operator record belongs to the list position, not to the variable, so one variable
        // can appear with different operators; null means a plain name.
        const tsop_rec* rec = ctx->ts_slots[i].rec;
        if (rec) text += tsop_text(rec, 1);
        text += name;
        // Tested after each addition. With a cap of 100 the text may reach 95 characters, so the
        // final copy with its NUL fits.
        if ((int)text.size() > cap - 5) return rc_message(RC_TOO_MANY_VARS);
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

void syn_typlist_text(char* out, int cap)
{
    std::string text;
    for (int i = 0; i < g_parse.nvars; ++i) {
        const int v = g_parse.vars[i];
        if (v < 1 || !ds_current || v > ds_current->k) continue;
        if (!text.empty()) text += ' ';
        text += type_name_text(ds_current->types[v - 1]);
    }
    // A list that is too long is cut to cap instead of being refused.
    std::snprintf(out, (size_t)cap, "%s", text.c_str());
}

int syntax_command(char* out)
{
    const int cap = out_cap();
    tok_state* tok = &g_tok;
    // The scans below move tok, so the place where the parser must begin is kept apart.
    const char* text_start = tok->pos;
    int rc = 0;

    if (syn_mode && g_syn_list.mode != SYN_LIST_NONE) {
        const char* after = text_start;
        rc = g_syn_list.mode == SYN_LIST_ANYTHING ? anything_scan(tok, &after)
                                                  : namelist_scan(tok, &after);
        if (rc) return rc;
        // The parser starts where the list ended, so it does not see the list text.
        text_start = after;
    }

    syn_elem_spec vl, us, ifs, ins, ex, wt;
    // Stops at the first bad description, whose message is already printed.
    if (syn_read_elem_spec("varlist", &vl) || syn_read_elem_spec("using", &us) ||
        syn_read_elem_spec("if", &ifs) || syn_read_elem_spec("in", &ins) ||
        syn_read_elem_spec("exp", &ex) || syn_read_elem_spec("weight", &wt))
        return RC_INVALID_SYNTAX;
    std::snprintf(g_run.sortindex, sizeof g_run.sortindex, "%s", local_value("_sortindex").c_str());
    std::snprintf(g_run.byindex, sizeof g_run.byindex, "%s", local_value("_byindex").c_str());

    // Both elements deliver their expression through the local exp, so they cannot be described
    // together; a weight also cannot be made required.
    if ((ex.need != ELEM_REFUSED && wt.need != ELEM_REFUSED) || wt.need == ELEM_REQUIRED)
        return rc_message(RC_SYNTAX);

    syn_opt_list opts;
    char* const mark = mem_scratch_mark();
    char* spec_buf = mem_scratch_take();
    if (!spec_buf) return SCRATCH_NO_BLOCK;
    rc = syn_read_opt_specs(spec_buf, &opts);
    // The block is needed only while the option descriptions are read; it is given back before the
    // code is tested, so the error path releases it too.
    mem_scratch_release(mark);
    if (rc) return RC_INVALID_SYNTAX;

    // Cleared before parsing, so that fvops and tsops from an earlier command are not taken for
    // this one's.
    if (vl.ts || vl.fv) res_clear_s();

    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = vl.need;
    ctx->fv_opt2 = vl.fvanova;
    ctx->using_elem = us.need;
    ctx->fv_elem = vl.fv ? 1 : ELEM_REFUSED;
    ctx->in_elem = ins.need;
    ctx->weight_types = wt.weight_types;
    ctx->ts_elem = vl.ts ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx->existing_vars = vl.existing;
    ctx->weight_elem = wt.need;
    // A required if is passed to the parser as optional, because the check after parsing gives its
    // own message and return code 100.
    ctx->if_elem = ifs.need == ELEM_REQUIRED ? (uint8_t)ELEM_OPTIONAL : ifs.need;
    ctx->options_elem = opts.count > 0 ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx->exp_elem = ex.need;
    tok_begin(tok, text_start);

    // The flag is shared by other parser runs, so it is put back straight after the call, before
    // the return code is looked at.
    const uint8_t saved_refusal = g_parse_run.in_by_refused;
    g_parse_run.in_by_refused = g_lang_hooks.parse_by_prog_called && g_lang_hooks.parse_by_prog_called() ? 1 : 0;
    rc = parse_command_line(ctx, tok);
    g_parse_run.in_by_refused = saved_refusal;
    if (rc) return rc;

    // The count check runs even when nothing was typed.
    int count;
    // Nothing was typed and no default list is wanted, so the list in the context is emptied. A
    // minimum of 1 together with none therefore still gives too few variables.
    if (!ctx->varlist_given && (vl.need == ELEM_REFUSED || vl.none)) {
        count = 0;
        ctx->nvars = 0;
        ctx->group_end[ctx->ngroups] = 0;
    } else {
        // With factor variables the limits apply to terms, not to variables.
        count = ctx->fv ? fv_varlist_nterms(ctx->fv) : ctx->nvars;
    }
    if (count < vl.min_count) return rc_message(RC_TOO_FEW_VARS);
    if (count > vl.max_count) return rc_message(RC_TOO_MANY_VARS);

    if (ifs.need == ELEM_REQUIRED && !ctx->if_given) {
        error_line("if exp required");
        return 100;
    }

    syn_set_local("varlist", "");
    if (vl.need != ELEM_REFUSED && count != 0 && (!vl.none || ctx->varlist_given)) {
        // Allowing factor variables is not enough: a list that uses none takes the branch below,
        // where the numeric or string restriction is checked.
        if (vl.fv && fv_varlist_has_fv(ctx)) {
            rc = fv_varlist_text(ctx->fv, out, 0, -1);
            if (rc) return rc;
            res_set_s_macro("fvops", "true");
        } else {
            rc = fv_varlist_finish(ctx);
            if (!rc) rc = syn_varlist_text(out, cap, vl.restriction, "varlist", 0);
            if (rc) return rc;
        }
        rc = syn_set_local("varlist", out);
        if (rc) return rc;
    }

    if (syn_mode && vl.need != ELEM_REFUSED && !vl.existing) {
        syn_set_local("typlist", "");
        if (count != 0) {
            syn_typlist_text(out, cap);
            rc = syn_set_local("typlist", out);
            if (rc) return rc;
        }
        // Without generate the new variables served only to find names and types, so they are
        // dropped; this has to follow the typlist text, which reads their types.
        if (!vl.generate && ds_current && ds_current->k > ds_kept_vars)
            ds_drop_vars_from(ds_current, ds_kept_vars, 0);
    }

    if (ctx->ts_nrecs) res_set_s_macro("tsops", "true");

    char buf[128];
    syn_set_local("in", "");
    if (ctx->in_given && ins.need != ELEM_REFUSED) {
        // first_obs 1 and last_obs 10 give "in 1/10", or "1/10" with noprefix.
        std::snprintf(buf, sizeof buf, ins.prefix ? "in %d/%d" : "%d/%d", ctx->first_obs,
                      ctx->last_obs);
        if ((rc = syn_set_local("in", buf))) return rc;
    }
    syn_set_local("using", "");
    if (ctx->using_name[0]) {
        std::string u;
        // From version 6 on, the name is put in compound quotes after using, so a file name with
        // blanks stays one word; noprefix gives the bare name.
        if (kern_version >= VERSION_QUOTED_USING)
            u = us.prefix ? "using `\"" + std::string(ctx->using_name) + "\"'" : ctx->using_name;
        else
            u = us.prefix ? "using " + std::string(ctx->using_name) : ctx->using_name;
        if ((rc = syn_set_local("using", u.c_str()))) return rc;
    }
    syn_set_local("if", "");
    if (ctx->if_given) {
        const std::string cond = expr_source(ctx->if_prog);
        if ((rc = syn_set_local("if", ((ifs.prefix ? "if " : "") + cond).c_str()))) return rc;
    }
    syn_set_local("exp", "");
    if (ctx->exp_given) {
        // At most one of exp and weight is described at this point, so the prefix setting comes
        // from the one that is.
        const bool prefix = ex.need != ELEM_REFUSED ? ex.prefix : wt.prefix;
        // The parser leaves the expression in weight_prog for a plain =exp as well as for a
        // weight.
        const std::string e = expr_source(ctx->weight_prog);
        if ((rc = syn_set_local("exp", ((prefix ? "= " : "") + e).c_str()))) return rc;
    }
    syn_set_local("weight", "");
    if (wt.need != ELEM_REFUSED && ctx->exp_given) {
        // The weights-assumed note shows even though a program is running.
        const char* running = prog_running;
        prog_running = nullptr;
        parse_weight_note(ctx, wt.default_weight);
        prog_running = running;
        if ((rc = syn_set_local("weight", weight_type_name(ctx->weight_type)))) return rc;
    }

    // out is reused as a work buffer; the texts built in it earlier are already stored in locals.
    rc = syn_apply_options(&opts, out);
    if (rc) return rc;
    // Comes last, so an error in any earlier step returns before the new variables are filled and
    // committed.
    return commit_new_vars();
}
