// The reader of user-defined contrasts written "{term numbers}": the term
// is read by the factor-variable varlist parser, the numbers as a numlist,
// and the vectors are attached to the varlist's records.

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/numlist.h"
#include "kernel/base/rc.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_contrast_int.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

bool same_ops(const tsop_rec* a, const tsop_rec* b)
{
    return fv_ops_equal(a, b);
}

// Whether two terms of (possibly) different varlists stand for the same
// variables with the same operators.
bool same_term(const fv_term* a, const fv_term* b)
{
    if (a->kind != b->kind) return false;
    if (a->kind == FV_TERM_CONT) {
        const fv_svar* x = (const fv_svar*)a->rec;
        const fv_svar* y = (const fv_svar*)b->rec;
        return std::strcmp(x->name, y->name) == 0 && same_ops(&x->ops, &y->ops);
    }
    if (a->kind == FV_TERM_FACTOR) {
        const fv_fvar* x = (const fv_fvar*)a->rec;
        const fv_fvar* y = (const fv_fvar*)b->rec;
        return std::strcmp(x->name, y->name) == 0 && same_ops(&x->ops, &y->ops);
    }
    const fv_iterm* x = (const fv_iterm*)a->rec;
    const fv_iterm* y = (const fv_iterm*)b->rec;
    if (x->nf != y->nf || x->nc != y->nc) return false;
    for (int k = 0; k < x->nf; ++k)
        if (std::strcmp(x->f[k]->name, y->f[k]->name) != 0 || !same_ops(&x->f[k]->ops, &y->f[k]->ops))
            return false;
    for (int k = 0; k < x->nc; ++k)
        if (std::strcmp(x->c[k]->name, y->c[k]->name) != 0 || !same_ops(&x->c[k]->ops, &y->c[k]->ops))
            return false;
    return true;
}

// End of one word of the term part: operator prefixes may hold
// parenthesised lists with blanks.
const char* word_end(const char* p)
{
    while (*p && *p != ' ' && *p != '#' && *p != '}' && *p != '@' && *p != '|') {
        if (*p == '(') {
            int depth = 0;
            for (; *p; ++p) {
                if (*p == '(') ++depth;
                else if (*p == ')' && --depth == 0) break;
            }
            if (!*p) return p;
        }
        ++p;
    }
    return p;
}

// Finds the end of the term part (words joined by "#"); refuses "##", "@"
// and "|". *has_hash is set for an interaction.
int term_extent(const char* p, const char** end, bool* has_hash)
{
    *has_hash = false;
    for (;;) {
        while (*p == ' ') ++p;
        p = word_end(p);
        const char* after = p;
        while (*p == ' ') ++p;
        if (p[0] == '#' && p[1] == '#') return fv_con_fail("'##' not allowed in user defined contrasts", RC_SYNTAX);
        if (*p == '@') return fv_con_fail("'@' not allowed in user defined contrasts", RC_SYNTAX);
        if (*p == '|') return fv_con_fail("'|' not allowed in user defined contrasts", RC_SYNTAX);
        if (*p != '#') {
            *end = after;
            return 0;
        }
        *has_hash = true;
        ++p;
    }
}

// Parses the term text on a copy of the context whose anova-style and
// contrast-style forms are off, so that a contrast operator in the term is
// refused as a coding operator; the varlist is ctx's own (into) or a fresh
// one (into null).
int parse_term(parse_ctx* ctx, fv_varlist* into, const std::string& text, fv_varlist** out)
{
    parse_ctx c = *ctx;
    c.fv = into;
    c.fv_elem = 1;
    c.fv_opt1 = 0;
    c.fv_opt2 = 0;
    c.varlist_elem = ELEM_OPTIONAL;
    tok_state t;
    tok_begin(&t, "");
    const int rc = fv_varlist_parse(&t, &c, text.c_str(), 0);
    *out = c.fv;
    return rc;
}

}  // namespace

int fv_user_contrast_term(const char* start, const char** term_end, std::string* term, bool* inter)
{
    int rc = term_extent(start + 1, term_end, inter);
    if (rc) return rc;
    term->assign(start + 1, *term_end);
    while (!term->empty() && term->front() == ' ') term->erase(0, 1);
    if (term->empty()) {
        fv_con_say("invalid specification for user defined contrast;");
        return rc_message(103);
    }
    return 0;
}

int fv_user_contrast_values(const char* start, const char* term_end, std::vector<double>* values,
                            const char** close)
{
    // The braces of the rest of the text must balance.
    int depth = 0;
    for (const char* p = start; *p; ++p) {
        if (*p == '{') ++depth;
        else if (*p == '}' && --depth < 0) break;
    }
    if (depth != 0) return fv_con_fail("invalid varlist", RC_SYNTAX);

    *close = std::strchr(term_end, '}');
    const std::string numbers(term_end, *close);
    values->assign(FV_OP_LEVELS_MAX, 0.0);
    tok_state work;
    tok_begin(&work, "");
    const int n = numlist_reals(values->data(), 1, FV_OP_LEVELS_MAX, 0, 0, numbers.c_str(), nullptr,
                                0, &work);
    if (n < 0) {
        out_msg_class = OUT_ERROR;
        out_print_text(std::string(start, *close).c_str());
        out_newline();
        return fv_con_fail("invalid contrast", RC_SYNTAX);
    }
    values->resize((size_t)n);
    return 0;
}

int fv_user_contrast_read(const char* text, int* consumed, parse_ctx* ctx)
{
    *consumed = 0;
    const char* start = text;
    while (*start == ' ') ++start;
    if (*start != '{' || !ctx->fv) return rc_message(RC_SYNTAX);

    // The term part, parsed first on a scratch varlist: exactly one term.
    const char* term_end = nullptr;
    bool inter = false;
    std::string term;
    int rc = fv_user_contrast_term(start, &term_end, &term, &inter);
    if (rc) return rc;
    // A single name is a factor variable unless its prefix says otherwise.
    const std::string parsed = inter ? term : "i.(" + term + ")";
    fv_varlist* target = ctx->fv;
    fv_varlist* scratch = nullptr;
    // The target list is parked while the scratch list is parsed, so that a
    // failing scratch parse, which clears level 0, leaves it intact.
    const int home = fv_obj_level(target);
    fv_varlist_set_level(target, FV_LEVEL_PARK);
    rc = parse_term(ctx, nullptr, parsed, &scratch);
    fv_varlist_set_level(target, home);
    if (rc) return rc;
    if (!scratch || scratch->nterms != 1) {
        fv_varlist_free(scratch, 1);
        fv_con_say("invalid specification for user defined contrast;");
        return rc_message(103);
    }
    // The scratch term is compared field by field, so it stays until the
    // term is found in the target list.
    const int before = target->nterms;
    fv_varlist* same = nullptr;
    rc = parse_term(ctx, target, parsed, &same);
    if (rc) {
        fv_varlist_free(scratch, 1);
        return rc;
    }
    int index = -1;
    for (int i = 0; i < target->nterms && index < 0; ++i)
        if (same_term(target->terms[i], scratch->terms[0])) index = i;
    fv_varlist_free(scratch, 1);
    if (index < 0) return rc_message(RC_FV_TERM_RANGE);

    // A term that existed before may not carry contrast operators.
    const fv_term* t = target->terms[index];
    if (index < before) {
        if (t->kind == FV_TERM_FACTOR) {
            const fv_fvar* f = (const fv_fvar*)t->rec;
            if (f->contrast != FV_CON_NONE && f->contrast != FV_CON_U) return fv_con_coding_conflict(f->name);
        } else if (t->kind == FV_TERM_INTER) {
            const fv_iterm* it = (const fv_iterm*)t->rec;
            for (int k = 0; k < it->nf; ++k)
                if (fv_con_operator_coded(it->f[k]->contrast)) return fv_con_with_operators();
        }
    }

    std::vector<double> values;
    const char* close = nullptr;
    rc = fv_user_contrast_values(start, term_end, &values, &close);
    if (rc) return rc;
    rc = fv_user_contrast_attach(target, (int)values.size(), values.data(), index);
    if (rc) return rc;
    *consumed = (int)(close + 1 - text);
    return 0;
}
