// Stripe marking and varlist matching: _ms_findomitted, _ms_omit_unset,
// _ms_setvalues, _ms_extract_varlist, _ms_check_varlist and the contrast
// stripper _strip_contrast.
#include <cstdio>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/fv/fv_util_cmd.h"
#include "kernel/fv/ms_ref_cmd.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Matches variable lists against the stripe of the current estimates, and edits flags and weights
// of matrix stripes in place. For matching, a parsed varlist goes term by term through a matcher
// that keeps one mark per stripe element; one command writes the marked elements out as text,
// another uses only the success of the match. Contrast stripping has two paths: one changes the
// parsed varlist, the other rewrites raw text using the names found in the stripe. The commands
// that match or strip lists clear r() before they store their results there.
enum { SETVALUES_NAME_MAX = 33, EQ_TEXT_MAX = 127, TEXT_BYTES = 4096 };

// A varlist with factor variables and time-series operators, options; no
// if, in, weights, using or =exp.
int parse_fv_varlist()
{
    // Only the syntax is set up here. Each caller still has to read its own options and then call
    // parse_opts_unused to refuse the rest.
    parse_ctx* ctx = &g_parse;
    ctx->fv_elem = 1;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    return parse_command_line(ctx, &g_tok);
}

int not_found_named(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_printf("matrix %s not found\n", name);
    return RC_NOT_FOUND;
}

// A null operator and an empty one are equal, so a term without operators matches in either form.
bool ops_equal(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// The operator text of a time-series operator record as the stripe keeps it.
std::string ts_text(const tsop_rec& ops, bool has)
{
    // ops is not looked at when has is false; the empty text then matches a stripe term without
    // operators.
    return has ? tsop_text(&ops, 0) : "";
}

// The matcher of a varlist against the current estimates' stripe.
struct matcher {
    matrix_stripe* s;         // the stripe
    int first, end;           // element range [first, end)
    bool omitted;             // omitted elements may be selected
    bool fatal;               // a term not found ends the command
    // Sized to the whole stripe and not to the range, so element numbers index it directly.
    std::vector<uint8_t> mark;  // per element: selected
};

// The paragraph of a term, level or cell not in e(b), and 111.
int not_in_eb(const char* kind, const char* text, const int* level)
{
    // A null level leaves out the level part; with level 3 the text reads "level 3 of factor a not
    // found in e(b)". kind must end in a blank, as the name follows at once.
    out_msg_class = OUT_ERROR;
    out_print_qmrk("{p}");
    std::string msg;
    if (level) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "level %1.0f of ", (double)*level);
        msg += buf;
    }
    msg += kind;
    msg += text;
    msg += " not found in e(b)";
    out_print_text(msg.c_str());
    out_print_qmrk("{p_end}\n");
    return RC_NOT_FOUND;
}

// Marks element i unless it is omitted and omitted ones are not wanted;
// true when an element of the term was found at all.
void select(matcher& m, int i)
{
    // An omitted element passed over here still counts as found, because the callers go on after
    // this call without asking whether a mark was set. Naming an omitted level under fatal is
    // therefore no error.
    const stripe_element* e = m.s->slots[i].el;
    if (!m.omitted && e->omitted) return;
    m.mark[(size_t)i] = 1;
}

// Marks only the first element in the range whose name and operators both agree. Without fatal, a
// variable that is not there is passed over as a success.
int match_cont(matcher& m, const fv_svar* v)
{
    const std::string op = ts_text(v->ops, v->has_ops);
    for (int i = m.first; i < m.end; i++) {
        const stripe_term* t = m.s->slots[i].el->term;
        if (!t || t->kind != STRIPE_PLAIN) continue;
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        if (std::strcmp(p->name, v->name) || !ops_equal(p->op, op.c_str())) continue;
        select(m, i);
        return 0;
    }
    std::string text = op.empty() ? v->name : op + "." + v->name;
    return m.fatal ? not_in_eb("variable ", text.c_str(), nullptr) : 0;
}

// First finds the factor's term by name and operators, then marks its elements: all of them, or
// those of the levels the varlist fixes.
int match_factor(matcher& m, const fv_fvar* f)
{
    const std::string op = ts_text(f->ops, f->has_ops);
    const stripe_fterm* found = nullptr;
    // The term's detail pointer is kept as its identity, and the loops below compare that pointer
    // instead of names.
    for (int i = m.first; i < m.end && !found; i++) {
        const stripe_term* t = m.s->slots[i].el->term;
        if (!t || t->kind != STRIPE_FACTOR) continue;
        const stripe_fterm* ft = (const stripe_fterm*)t->detail;
        if (!std::strcmp(ft->name, f->name) && ops_equal(ft->op, op.c_str())) found = ft;
    }
    std::string text = op.empty() ? f->name : op + "." + f->name;
    if (!found) return m.fatal ? not_in_eb("factor ", text.c_str(), nullptr) : 0;
    // Without fixed levels, or with an empty list of them, the whole factor is meant.
    const bool all = !f->levels_fixed || f->nlevels <= 0;
    if (all) {
        for (int i = m.first; i < m.end; i++)
            if (m.s->slots[i].el->term && m.s->slots[i].el->term->detail == found) select(m, i);
        return 0;
    }
    for (int k = 0; k < f->nlevels; k++) {
        const int level = f->levels[k];
        bool hit = false;
        for (int i = m.first; i < m.end; i++) {
            const stripe_element* e = m.s->slots[i].el;
            // The element holds a position, the varlist a value. With factor levels 1 2 4, asking
            // for level 4 matches the element whose position is 2.
            if (!e->term || e->term->detail != found || found->levels[e->level] != level) continue;
            select(m, i);
            hit = true;
        }
        // Tested for each level in turn, so the first level without an element ends the command
        // under fatal; otherwise the remaining levels are still tried.
        if (!hit && m.fatal) return not_in_eb("factor ", text.c_str(), &level);
    }
    return 0;
}

// An interaction: every stripe cell whose components match the term's
// (names and operators in order; fixed levels where the term fixes them).
int match_inter(matcher& m, const fv_term* term)
{
    const fv_iterm* it = (const fv_iterm*)term->rec;
    bool hit = false;
    for (int i = m.first; i < m.end; i++) {
        const stripe_element* e = m.s->slots[i].el;
        const stripe_term* t = e->term;
        if (!t || t->kind != STRIPE_INTERACTION) continue;
        const stripe_iterm* st = (const stripe_iterm*)t->detail;
        // Equal counts are needed before the loops below, which step through both records with one
        // index. They also keep a two-way term from matching a three-way cell.
        if (st->nfactors != it->nf || st->nvars != it->nc) continue;
        bool same = true;
        for (int k = 0; k < it->nf && same; k++) {
            const fv_fvar* f = it->f[k];
            const stripe_fterm* sf = st->factors[k];
            same = !std::strcmp(sf->name, f->name) &&
                   ops_equal(sf->op, ts_text(f->ops, f->has_ops).c_str());
            // Levels are compared only where the varlist fixes them and the element has a cell of
            // its own in the table; in other cases names and operators decide alone.
            if (same && f->levels_fixed && f->nlevels > 0 && e->level < st->ncells) {
                // The table holds nfactors positions per cell, one cell after another: with 2
                // factors, cell 3 has its positions at entries 6 and 7. A position out of range
                // becomes -1, which no nonnegative level equals.
                const int li = st->cells[(int64_t)e->level * st->nfactors + k];
                const int level = li >= 0 && li < sf->nlevels ? sf->levels[li] : -1;
                bool listed = false;
                for (int q = 0; q < f->nlevels && !listed; q++) listed = f->levels[q] == level;
                same = listed;
            }
        }
        for (int k = 0; k < it->nc && same; k++)
            same = !std::strcmp(st->vars[k]->name, it->c[k]->name) &&
                   ops_equal(st->vars[k]->op, ts_text(it->c[k]->ops, it->c[k]->has_ops).c_str());
        if (!same) continue;
        // The search goes on after a hit, since one term of the varlist usually covers many cells.
        select(m, i);
        hit = true;
    }
    if (hit || !m.fatal) return 0;
    char buf[TEXT_BYTES];
    // If the term's text cannot be built, the message is still printed, with an empty name.
    if (fv_term_text(term, buf, sizeof buf)) buf[0] = '\0';
    return not_in_eb("interaction ", buf, nullptr);
}

// Stops at the first error but leaves the marks made so far, so callers must look at the return
// code before using them. Any kind other than continuous or factor is handled as an interaction.
int match_terms(matcher& m, fv_varlist* v)
{
    for (int k = 0; k < v->nterms; k++) {
        const fv_term* t = v->terms[k];
        int rc = 0;
        if (t->kind == FV_TERM_CONT) rc = match_cont(m, (const fv_svar*)t->rec);
        else if (t->kind == FV_TERM_FACTOR) rc = match_factor(m, (const fv_fvar*)t->rec);
        else rc = match_inter(m, t);
        if (rc) return rc;
    }
    return 0;
}

// Clears all omitted flags and base marks of a stripe.
void omit_unset(matrix_stripe* s)
{
    for (int i = 0; i < s->nel; i++)
        if (s->slots[i].el) s->slots[i].el->omitted = 0;
    // The counter has to follow the flags cleared above, or the stripe would still report omitted
    // elements.
    s->nomitted = 0;
    // Base marks belong to the terms and not to the elements, so they need a pass of their own. A
    // factor's base of -1 stands for no base level, and an interaction has one byte per cell, if
    // it has the array at all.
    for (int k = 0; k < s->nterm; k++) {
        stripe_term* t = s->slots[k].term;
        if (!t || !t->detail) continue;
        if (t->kind == STRIPE_FACTOR) {
            ((stripe_fterm*)t->detail)->base = -1;
        } else if (t->kind == STRIPE_INTERACTION) {
            stripe_iterm* it = (stripe_iterm*)t->detail;
            if (it->base_cells) std::memset(it->base_cells, 0, (size_t)it->ncells);
            it->lower_order = 0;
            it->any_sep = 0;
        }
    }
}


// ---- contrast stripping against the names of e(b) ----

// The distinct names of the current estimates' stripe other than _cons.
std::vector<std::string> stripe_names(matrix_stripe* s)
{
    // Names stay in order of first appearance. Dropping repeats matters to unabbreviate, which
    // counts matches: a name listed twice would make its own abbreviation look ambiguous.
    std::vector<std::string> names;
    auto add = [&](const char* n) {
        if (!n || !n[0] || !std::strcmp(n, "_cons")) return;
        for (const std::string& k : names)
            if (k == n) return;
        names.push_back(n);
    };
    for (int k = 0; k < s->nterm; k++) {
        const stripe_term* t = s->slots[k].term;
        if (!t || !t->detail) continue;
        // Both kinds keep their name in the same record type; whatever is neither of these nor a
        // factor is read as an interaction.
        if (t->kind == STRIPE_PLAIN || t->kind == STRIPE_EMPTY) {
            add(((const stripe_pterm*)t->detail)->name);
        } else if (t->kind == STRIPE_FACTOR) {
            add(((const stripe_fterm*)t->detail)->name);
        } else {
            const stripe_iterm* it = (const stripe_iterm*)t->detail;
            for (int m = 0; m < it->nfactors; m++) add(it->factors[m]->name);
            for (int m = 0; m < it->nvars; m++) add(it->vars[m]->name);
        }
    }
    return names;
}

// A name unabbreviated against the list: an exact name, else the one name
// it abbreviates. 111 after the message otherwise.
int unabbreviate(const std::string& w, const std::vector<std::string>& names, std::string* out)
{
    // An exact name wins even after other matches: with names "age2" and "age", the word "age"
    // first hits "age2" and then returns "age". On an error out may hold one of the partial
    // matches and must not be used.
    int hits = 0;
    for (const std::string& n : names) {
        if (n == w) {
            *out = n;
            return 0;
        }
        if (n.compare(0, w.size(), w) == 0) {
            *out = n;
            hits++;
        }
    }
    if (hits == 1) return 0;
    out_msg_class = OUT_ERROR;
    if (hits > 1) out_printf("%s ambiguous abbreviation\n", w.c_str());
    else out_printf("variable %s not found\n", w.c_str());
    return RC_NOT_FOUND;
}

// What one part of a term (prefix.name) holds.
struct stripped_part {
    std::string text;  // the part without contrast letters, its name in full
    bool contrast;     // a contrast operator was given
    bool ts;           // time-series operators were given
};

// Separates operators from name, completes the name, has the operators checked, and rewrites the
// contrast group if there is one. in_inter says that the part belongs to a longer term and is
// passed on to the check of time-series operators.
int strip_part(const std::string& part, const std::vector<std::string>& names, bool in_inter,
               stripped_part* out)
{
    out->contrast = out->ts = false;
    int depth = 0;
    long dot = -1;
    // The last dot outside parentheses divides operators from name: "i(1 2).a" splits into "i(1
    // 2)" and "a", and "L.i.a" into "L.i" and "a". A part without such a dot is all name.
    for (size_t k = 0; k < part.size(); k++) {
        if (part[k] == '(') depth++;
        else if (part[k] == ')') depth--;
        else if (part[k] == '.' && depth == 0) dot = (long)k;
    }
    const std::string prefix = dot < 0 ? "" : part.substr(0, (size_t)dot);
    const std::string name = dot < 0 ? part : part.substr((size_t)dot + 1);
    if (name.empty()) return rc_message(RC_SYNTAX);
    std::string full;
    int rc = unabbreviate(name, names, &full);
    if (rc) return rc;
    std::string pre = prefix;
    if (!prefix.empty()) {
        // The scan gets the prefix with the completed name, so it never sees the abbreviation.
        const std::string text = prefix + "." + full;
        tok_state t;
        tok_begin(&t, text.c_str());
        char ts[FV_OP_TS_BYTES];
        std::unique_ptr<fv_op_info> info(new fv_op_info);
        fv_op_info_clear(info.get());
        if ((rc = fv_op_scan(&t, ts, info.get(), 1, 1, 0))) return rc;
        if (info->factor_seen && (rc = fv_check_ts_ops(ts, in_inter ? 1 : 0))) return rc;
        out->ts = info->ts_seen != 0;
        if (info->contrast) {
            out->contrast = true;
            // The group that carries the contrast letters becomes an i group.
            const std::string letters = fv_contrast_letters(info->contrast);
            std::string rebuilt;
            size_t start = 0;
            // Goes through the groups between the dots. With contrast letters "r", the group "r"
            // becomes "i" and "rb2" becomes "ib2". A group in which another letter follows is a
            // different operator and stays as it is, b being the one exception since it introduces
            // a base level.
            while (start <= pre.size()) {
                size_t end = pre.find('.', start);
                if (end == std::string::npos) end = pre.size();
                std::string g = pre.substr(start, end - start);
                if (!letters.empty() && g.compare(0, letters.size(), letters) == 0 &&
                    (g.size() == letters.size() || !std::isalpha((unsigned char)g[letters.size()]) ||
                     g[letters.size()] == 'b'))
                    g = "i" + g.substr(letters.size());
                rebuilt += (rebuilt.empty() ? "" : ".") + g;
                start = end + 1;
            }
            pre = rebuilt;
        }
    }
    out->text = pre.empty() ? full : pre + "." + full;
    return 0;
}

}  // namespace

// Marks a column of b as omitted when its coefficient and its diagonal entry in V are both zero.
// With check, the stripes of V must agree with that of b and receive the same marks.
int fv_cmd_ms_findomitted(int)
{
    char bname[MS_REF_BYTES], vname[MS_REF_BYTES];
    int rc = ms_read_matrix_name(bname, MS_REF_NAME_MAX);
    if (!rc) rc = ms_read_matrix_name(vname, MS_REF_NAME_MAX);
    if (rc) return rc;
    if ((rc = parse_options_rest())) return rc;
    const int check = parse_opt_flag(&g_tok, &g_parse, "check", 4, 1);
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    ms_ref rb, rv;
    if ((rc = ms_ref_resolve(bname, 0, &rb)) || (rc = ms_ref_resolve(vname, 0, &rv))) return rc;
    // For estimation results one stripe serves b as well as the rows and columns of V, so these
    // three pointers can be equal.
    matrix_stripe* bs = rb.est ? stripe_find(STRIPE_EST, "colnames") : stripe_find(rb.col_kind, rb.name);
    matrix_stripe* vr = rv.est ? stripe_find(STRIPE_EST, "colnames") : stripe_find(rv.row_kind, rv.name);
    matrix_stripe* vc = rv.est ? vr : stripe_find(rv.col_kind, rv.name);
    const int saved = mat_cur_kind;
    matrix_handle b{}, V{};
    // Each matrix is looked up under its own kind, and the global kind is restored before the
    // first return that follows.
    mat_cur_kind = rb.mat_kind;
    const bool hb = mat_lookup(rb.name, &b) != nullptr;
    mat_cur_kind = rv.mat_kind;
    const bool hv = mat_lookup(rv.name, &V) != nullptr;
    mat_cur_kind = saved;
    if (!bs || !hb) return not_found_named(bname);
    if (!vr || !vc || !hv) return not_found_named(vname);
    // Shapes are settled before the loops, which use one index for b, for both sides of V and for
    // the stripes: a 1 by 3 row needs a 3 by 3 matrix.
    if (b.rows != 1) {
        out_msg_class = OUT_ERROR;
        out_printf("matrix %s must be a row vector\n", bname);
        return RC_CONFORM;
    }
    const int k = b.cols;
    if (V.rows != k || V.cols != k) {
        out_msg_class = OUT_ERROR;
        out_printf("matrices %s and %s are not conformable\n", bname, vname);
        return RC_CONFORM;
    }
    // All names are compared before anything is marked, so a conflict leaves every stripe
    // unchanged.
    if (check) {
        for (int i = 0; i < k; i++)
            if (stripe_element_match(nullptr, bs, i, vr, i, STRIPE_MATCH_EXACT) ||
                stripe_element_match(nullptr, bs, i, vc, i, STRIPE_MATCH_EXACT))
                return rc_message(RC_NAME_CONFLICT);
    }
    for (int i = 0; i < k; i++) {
        // Both values must be zero; a zero coefficient with a nonzero variance is an estimate and
        // is not marked.
        if (mat_get(&b, 0, i) != 0 || mat_get(&V, i, i) != 0) continue;
        const bool was = bs->slots[i].el && bs->slots[i].el->omitted;
        if (!was) stripe_mark_omitted(i, bs);
        if (check) {
            // The pointer tests keep a shared stripe from being marked again through a second
            // name.
            if (vr != bs && vr->slots[i].el && !vr->slots[i].el->omitted) stripe_mark_omitted(i, vr);
            if (vc != bs && vc != vr && vc->slots[i].el && !vc->slots[i].el->omitted)
                stripe_mark_omitted(i, vc);
        }
    }
    return 0;
}

int fv_cmd_ms_omit_unset(int)
{
    matrix_stripe* s;
    int rc = ms_read_name_row_stripe(&s);
    if (rc) return rc;
    omit_unset(s);
    // A pending break becomes the return code only here, after the whole stripe has been reset, so
    // the stripe is not left half cleared.
    return g_break.pending;
}

// Gives every level of a factor, and every cell of an interaction, weight 1 and an equal mean:
// each of 4 levels gets 0.25, each cell of a 2 by 3 interaction 1/6.
int fv_cmd_ms_setvalues(int)
{
    char mname[MS_REF_BYTES];
    int rc = ms_read_matrix_name(mname, SETVALUES_NAME_MAX);
    if (rc) return rc;
    if ((rc = parse_options_rest())) return rc;
    const int eclass = parse_opt_find(&g_tok, &g_parse, "eclass", 1, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    matrix_stripe* s;
    if ((rc = ms_ref_find_stripe(mname, eclass, 0, &s))) return rc;
    for (int k = 0; k < s->nterm; k++) {
        stripe_term* t = s->slots[k].term;
        if (!t || !t->detail) continue;
        if (t->kind == STRIPE_FACTOR) {
            stripe_fterm* f = (stripe_fterm*)t->detail;
            // A term lacking either array is left alone; none is created here.
            if (!f->sumw || !f->means) continue;
            for (int l = 0; l < f->nlevels; l++) {
                f->sumw[l] = 1;
                f->means[l] = 1.0 / f->nlevels;
            }
        } else if (t->kind == STRIPE_INTERACTION) {
            stripe_iterm* it = (stripe_iterm*)t->detail;
            if (!it->sumw || !it->means) continue;
            for (int c = 0; c < it->ncells; c++) {
                it->sumw[c] = 1;
                it->means[c] = 1.0 / it->ncells;
            }
        }
    }
    return 0;
}

// Returns the stripe elements that a varlist covers, written as the stripe names them, within one
// equation if the stripe has equations.
int fv_cmd_ms_extract_varlist(int)
{
    matrix_stripe* s;
    int rc = ms_est_stripe(&s);
    if (rc) return rc;
    // Declared ahead of the parse, so the object's lifetime covers every return from there on.
    fvc_release release{&g_parse};
    if ((rc = parse_fv_varlist())) return rc;
    char eqtext[EQ_TEXT_MAX + 1];
    ms_opt_text("equation", 2, eqtext, sizeof eqtext);
    // Without the option the text "#1" is looked up instead; it has no effect on a stripe without
    // equations.
    if (!eqtext[0]) std::snprintf(eqtext, sizeof eqtext, "#1");
    matcher m;
    m.s = s;
    m.omitted = parse_opt_flag(&g_tok, &g_parse, "omitted", 3, 1) != 0;
    m.fatal = parse_opt_flag(&g_tok, &g_parse, "fatal", 5, 1) != 0;
    const int noisily = parse_opt_find(&g_tok, &g_parse, "noisily", 3, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    // The range starts as the whole stripe and is narrowed to one equation if there are several.
    // For an equation starting at 4 with 3 elements it becomes 4 to 6, the end itself being
    // excluded.
    m.first = 0;
    m.end = s->nel;
    if (stripe_has_eqs(s)) {
        int number = 0, count = 0;
        if ((rc = stripe_eq_lookup(s, nullptr, &number, eqtext, 0)) ||
            (rc = stripe_eq_range(s, number, &m.first, &count, 0)))
            return rc;
        m.end = m.first + count;
    }
    res_clear_r_force();
    // No varlist selects nothing (the parser's empty list would mean every
    // variable of the dataset).
    fv_varlist* v = g_parse.varlist_given ? g_parse.fv : nullptr;
    if (!v || v->nterms == 0) return 0;
    m.mark.assign((size_t)s->nel, 0);
    rc = match_terms(m, v);
    std::string text;
    std::vector<char> buf(TEXT_BYTES);
    // Reading the marks by element number puts the text in stripe order, and an element matched by
    // two terms appears once.
    for (int i = 0; !rc && i < s->nel; i++) {
        if (!m.mark[(size_t)i]) continue;
        if ((rc = stripe_element_text(s, i, 0, 1, TEXT_BYTES, 1, 0, buf.data()))) {
            rc = rc_message(rc);
            break;
        }
        if (!text.empty()) text += ' ';
        text += buf.data();
    }
    // 16 times 4096 makes 65536 bytes; a list of that length or more is refused as a whole and not
    // cut.
    if (!rc && text.size() >= (size_t)TEXT_BYTES * 16) rc = rc_message(RC_LIMIT);
    // If nothing matched and fatal was not given, the command succeeds without storing a varlist.
    if (!rc && !text.empty()) {
        rc = ms_r_macro("varlist", text.c_str());
        if (!rc && noisily) ms_print_result_paragraph(text.c_str());
    }
    // Errors after the match are carried down in rc instead of being returned at once, so that
    // this call is reached on those paths too.
    fv_clear_level_owner(&g_parse, 0);
    return rc;
}

// Uses the matcher as a test only: the marks are never read. On success r(varlist) holds the text
// of the parsed varlist itself, not that of the stripe's elements.
int fv_cmd_ms_check_varlist(int)
{
    matrix_stripe* s;
    int rc = ms_est_stripe(&s);
    if (rc) return rc;
    fvc_release release{&g_parse};
    if ((rc = parse_fv_varlist()) || (rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    fv_varlist* v = g_parse.varlist_given ? g_parse.fv : nullptr;
    res_clear_r_force();
    if (!v || v->nterms == 0) return 0;
    matcher m;
    m.s = s;
    m.first = 0;
    m.end = s->nel;
    // Omitted elements count as present, and any term that is not found ends the command with its
    // message.
    m.omitted = true;
    m.fatal = true;
    m.mark.assign((size_t)s->nel, 0);
    rc = match_terms(m, v);
    if (!rc) {
        std::vector<char> buf(TEXT_BYTES * 4);
        rc = fv_varlist_text(v, buf.data(), 0, -1);
        if (rc) rc = rc_message(rc);
        else rc = ms_r_macro("varlist", buf.data());
    }
    fv_clear_level_owner(&g_parse, 0);
    return rc;
}

static int strip_contrast_names(int arg);

// Leaves the varlist without its contrast operators in r(varlist), and in r(contrast) whether
// there were any. With a nonzero argument, names are resolved against the estimates instead of by
// the varlist parser.
int fv_cmd_strip_contrast(int arg)
{
    if (arg) return strip_contrast_names(arg);
    parse_ctx* ctx = &g_parse;
    ctx->fv_elem = 1;
    ctx->fv_opt1 = 1;  // contrast operators and the at-sign
    ctx->fv_opt2 = 0;  // no '/' between terms
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->by_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    fvc_release release{&g_parse};
    // The contrast permission would let '|' join terms; these lists take none.
    // Inside braces a user-defined contrast reads its own terms and gives its
    // own message for a '|' there.
    const std::string line = g_tok.pos ? g_tok.pos : "";
    bool bar = false;
    int depth = 0;
    // Looks only at the text before the first comma, so a bar among the options does not count. A
    // closing brace without an opening one is ignored, which keeps the depth from going below
    // zero.
    for (char c : line.substr(0, line.find(','))) {
        if (c == '{') depth++;
        else if (c == '}' && depth > 0) depth--;
        else if (c == '|' && depth == 0) bar = true;
    }
    // The refusal has to come before the parse, which would take the bar as a way to join terms.
    if (bar) {
        out_msg_class = OUT_ERROR;
        out_print_text("'|' not allowed in varlist");
        out_newline();
        return RC_SYNTAX;
    }
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const int contrast = parse_opt_find(&g_tok, ctx, "contrast", 4, 0) ? 1 : 0;
    const int notsops = parse_opt_find(&g_tok, ctx, "notsops", 4, 0) ? 1 : 0;
    const int nointer = parse_opt_find(&g_tok, ctx, "nointeractions", 5, 0) ? 1 : 0;
    char optname[64];
    ms_opt_text("opt", 3, optname, sizeof optname);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    fv_varlist* v = ctx->fv;
    res_clear_r_force();
    if (v && notsops && v->has_ts) {
        // The opt() text lets the calling command name its own option: with opt(at), the message
        // starts with "invalid at() option;".
        if (optname[0]) {
            out_msg_class = OUT_ERROR;
            out_printf("invalid %s() option;\n", optname);
        }
        rc_message(6101);
        fv_clear_level_owner(ctx, 0);
        return RC_NOT_ALLOWED;
    }
    if (v && nointer && v->niterms > 0) {
        out_msg_class = OUT_ERROR;
        if (optname[0]) out_printf("invalid %s() option;\n", optname);
        out_print_text("interactions not allowed\n");
        fv_clear_level_owner(ctx, 0);
        return RC_SYNTAX;
    }
    // Contrasts can come from the option, from a factor or from a user-defined contrast in an
    // interaction. They have to be counted here, before the next block removes them from the
    // records.
    bool any = contrast != 0;
    for (int k = 0; v && k < v->nfvars; k++)
        if (v->fvars[k]->contrast || v->fvars[k]->ncontrasts) any = true;
    for (int k = 0; v && k < v->niterms; k++)
        for (int m = 0; m < FV_MAX_PARTS; m++)
            if (v->iterms[k]->ucon_count[m]) any = true;
    // Cleared in the parsed records themselves, because the text below is written from those
    // records.
    if (any && v) {
        for (int k = 0; k < v->nfvars; k++) {
            v->fvars[k]->contrast = 0;
            v->fvars[k]->ncontrasts = 0;
            v->fvars[k]->ncontrast_vals = 0;
        }
        for (int k = 0; k < v->niterms; k++) fv_iterm_contrasts_free(v->iterms[k]);
    }
    rc = ms_r_scalar("contrast", any ? 1 : 0);
    // Without any terms only r(contrast) is stored.
    if (!rc && v && v->nterms > 0) {
        std::vector<char> buf(TEXT_BYTES * 4);
        rc = fv_varlist_text(v, buf.data(), 0, -1);
        if (rc) rc = rc_message(rc);
        else if (buf[0]) rc = ms_r_macro("varlist", buf.data());
    }
    fv_clear_level_owner(ctx, 0);
    return rc;
}

// The varlist unabbreviated against e(b)'s names (and _at with arg 2):
// _ms_strip_contrast and _at_strip_contrast.
static int strip_contrast_names(int arg)
{
    matrix_stripe* s;
    int rc = ms_est_stripe(&s);
    if (rc) return rc;
    std::string list, opts;
    ms_split_line(&list, &opts, nullptr);
    if ((rc = ms_parse_options(opts))) return rc;
    const int contrast = parse_opt_find(&g_tok, &g_parse, "contrast", 4, 0) ? 1 : 0;
    const int notsops = parse_opt_find(&g_tok, &g_parse, "notsops", 4, 0) ? 1 : 0;
    const int nointer = parse_opt_find(&g_tok, &g_parse, "nointeractions", 5, 0) ? 1 : 0;
    char optname[64];
    ms_opt_text("opt", 3, optname, sizeof optname);
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    // These are the only names a word may stand for here; abbreviations are resolved among them,
    // and _at joins them for the one caller that allows it.
    std::vector<std::string> names = stripe_names(s);
    if (arg == 2) names.push_back("_at");
    // This path takes the list apart itself and no varlist parser sees it, so these characters
    // have to be refused here.
    if (list.find_first_of("/|,=[") != std::string::npos) return rc_message(RC_SYNTAX);

    // Gathered over all terms and judged after the loop. An unknown name is therefore reported
    // ahead of a refused operator or interaction.
    bool any = contrast != 0, ts = false, inter = false;
    std::string out;
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && list[i] == ' ') i++;
        size_t j = i;
        int depth = 0;
        // Blanks inside parentheses or braces do not end a term, so "{a 1 -1} b" gives the two
        // terms "{a 1 -1}" and "b".
        while (j < list.size() && (depth > 0 || list[j] != ' ')) {
            if (list[j] == '(' || list[j] == '{') depth++;
            else if (list[j] == ')' || list[j] == '}') depth--;
            j++;
        }
        const std::string term = list.substr(i, j - i);
        i = j;
        if (term.empty()) continue;
        if (term[0] == '{') {
            // A user-defined contrast: it goes with the contrasts.
            any = true;
            // Such a term adds nothing to the output list; r(contrast) is its only trace.
            continue;
        }
        std::string rebuilt;
        size_t p = 0;
        // Cuts the term at # and @ outside parentheses, strips each part and joins the results
        // with the same signs. With contrast letters "r" and names a and b, "r.a##b" becomes
        // "i.a##b".
        while (p <= term.size()) {
            size_t q = p;
            int d = 0;
            while (q < term.size() && (d > 0 || (term[q] != '#' && term[q] != '@'))) {
                if (term[q] == '(') d++;
                else if (term[q] == ')') d--;
                q++;
            }
            stripped_part part;
            // True as soon as the term has a sign before or after this part, so the first part of
            // "a#b" counts as joined as well.
            const bool joined = p > 0 || q < term.size();
            if ((rc = strip_part(term.substr(p, q - p), names, joined, &part))) return rc;
            any = any || part.contrast;
            ts = ts || part.ts;
            rebuilt += part.text;
            // Takes a run of signs as one, so "##" is copied whole and does not produce an empty
            // part. Any sign sets inter, which means that "a@b" is also refused under
            // nointeractions.
            size_t r = q;
            while (r < term.size() && (term[r] == '#' || term[r] == '@')) r++;
            if (r > q) inter = true;
            rebuilt += term.substr(q, r - q);
            if (r >= term.size()) break;
            p = r;
        }
        if (!out.empty()) out += ' ';
        out += rebuilt;
    }
    // Both refusals come before r() is cleared, so a refused list does not reach the clearing
    // below.
    if (notsops && ts) {
        if (optname[0]) {
            out_msg_class = OUT_ERROR;
            out_printf("invalid %s() option;\n", optname);
        }
        rc_message(6101);
        return RC_NOT_ALLOWED;
    }
    if (nointer && inter) {
        out_msg_class = OUT_ERROR;
        if (optname[0]) out_printf("invalid %s() option;\n", optname);
        out_print_text("interactions not allowed\n");
        return RC_SYNTAX;
    }
    // From here on the list has been accepted. A list made up only of user-defined contrasts
    // stores r(contrast) as 1 and no varlist.
    res_clear_r_force();
    rc = ms_r_scalar("contrast", any ? 1 : 0);
    if (!rc && !out.empty()) rc = ms_r_macro("varlist", out.c_str());
    return rc;
}
