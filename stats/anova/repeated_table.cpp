// The repeated-measures tables after the ANOVA table: the between-subjects
// error term block, then for each set of repeated variables the terms that
// involve exactly that set, with F and its regular, Huynh-Feldt,
// Greenhouse-Geisser and Box conservative p-values.
#include "stats/anova/anova.h"

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Filled by read_saved. Entry i - 1 of the epsilon arrays belongs to the set whose members are the
// one bits of i, which is why 15 entries serve up to four variables: 2^4 - 1 = 15 non-empty sets.
struct rm_saved {
    std::vector<int> vars;  // repeated variables (dataset numbers)
    double gg[15], hf[15], box[15];
    int count = 0;          // entries of the epsilon arrays
    std::string subv;       // lowest between-subjects variable
    int beto = -1;          // record offset of the error term
    bool has_gpvnm = false;
    std::string gpvnm;      // pooled-over text from grouping()
};

// The length comes from the object's head, not from a terminator. A null object gives an empty
// string.
std::string obj_text(void* p)
{
    if (!p) return "";
    return std::string((const char*)p, (size_t)nobj_head(p)->value);
}

// The array starts as all missing, so entries that are not stored stay missing. An absent object
// reports a count of 15. A larger stored count is passed on uncut, though at most 15 values are
// copied, so that read_saved can reject it.
int read_eps(const char* name, double* out, int* count)
{
    for (int i = 0; i < 15; i++) out[i] = MISSING_DOT;
    void* p = nobj_find_quiet(name, NK_EST_RESULT);
    *count = 15;
    if (!p) return 0;
    *count = nobj_head(p)->value;
    const int n = *count < 15 ? *count : 15;
    if (n > 0) std::memcpy(out, p, sizeof(double) * (size_t)n);
    return 0;
}

// Each failed check returns its own code without a message. The caller must stop on a nonzero
// code, since the record may then be only partly filled.
int read_saved(rm_saved* s)
{
    void* rp = nobj_find_quiet("repeated", NK_EST_RESULT);
    // The object is a packed list of two-byte numbers, so its size of 6 means 3 variables.
    const int c = rp ? (int)(nobj_head(rp)->size / 2) : 0;
    if (c < 1) return 9120;
    if (c > 4) return 9121;
    for (int i = 0; i < c; i++) {
        int16_t v;
        std::memcpy(&v, (const char*)rp + 2 * i, 2);
        s->vars.push_back(v);
    }
    int ngg, nhf, nbox;
    read_eps("gg", s->gg, &ngg);
    read_eps("hf", s->hf, &nhf);
    read_eps("box", s->box, &nbox);
    // The count of gg is the reference: the other two must agree with it before its own range is
    // tested.
    if (nhf != ngg) return 9122;
    if (nbox != ngg) return 9123;
    if (ngg > 15) return 9124;
    if (ngg < 1) return 9125;
    s->count = ngg;
    void* sv = nobj_find_quiet("subv", NK_EST_RESULT);
    if (!sv) return 9127;
    s->subv = obj_text(sv);
    void* bp = nobj_find_quiet("beto", NK_EST_RESULT);
    if (!bp) return 9132;
    int32_t b;
    std::memcpy(&b, bp, 4);
    s->beto = b;
    // The one optional object: without it bse_block builds the pooled-over text itself.
    if (void* gp = nobj_find_quiet("gpvnm", NK_EST_RESULT)) {
        s->has_gpvnm = true;
        s->gpvnm = obj_text(gp);
    }
    return 0;
}

// Two steps: the chain stores a position in the design, and d->vars turns that into a dataset
// number.
int dvar(const anova_design* d, int off, int i) { return d->vars[term_var(d->chain, off, i)]; }

// The temporary full name lives until the end of the return expression, and the abbreviation is
// copied into the returned string before then.
std::string abbrev(const anova_design* d, int off, int i)
{
    return var_name_abbrev(anova_var_name(d, term_var(d->chain, off, i)).c_str(), 11);
}

// Operators as the form writes them: "*" crosses version-10 terms, "#" current ones.
const char* op_text(const anova_design* d, int op)
{
    return op == TERM_OP_NEST ? "|" : op == TERM_OP_CROSS ? (d->form == FORM_ANOVA10 ? "*" : "#") : " ";
}

// The term's variables, abbreviated, joined by their operators.
std::string term_names(const anova_design* d, int off)
{
    std::string t;
    const int n = term_nvars(d->chain, off);
    for (int i = 0; i < n; i++) {
        t += abbrev(d, off, i);
        if (i + 1 < n) t += op_text(d, term_op(d->chain, off, i, d->form == FORM_YANOVA));
    }
    return t;
}

// The text is written into the caller's buffer, which has to outlive the use of the result.
const char* num(const char* f, double x, char* buf) { return fmt_number_to_buffer(f, x, buf); }

void bse_block(const anova_design* d, const rm_saved& s, int n_bse, int df_bse)
{
    char b[64];
    out_qmrkf("\n\n{txt}Between-subjects error term:  %s\n", term_names(d, s.beto).c_str());
    std::snprintf(b, sizeof b, "%d", n_bse);
    // Pads the level count to ten columns so the df column lines up: "12" gets 8 blanks, and a
    // count wider than ten gets none.
    const int pad = 10 - (int)std::strlen(b);
    out_qmrkf("{txt}%21sLevels:  {res}%s{txt}%*s({res}%d{txt} df)\n", "", b, pad > 0 ? pad : 0, "", df_bse);
    out_qmrkf("{txt}%5sLowest b.s.e. variable:  %s\n", "", var_name_abbrev(s.subv.c_str(), 11));
    std::string pooled;
    // Text saved from grouping() takes precedence. Otherwise the list is drawn from the error
    // term's own variables, passing over the lowest one.
    if (s.has_gpvnm) pooled = s.gpvnm;
    else {
        const int n = term_nvars(d->chain, s.beto);
        for (int i = 0; i < n; i++) {
            if (anova_var_name(d, term_var(d->chain, s.beto, i)) == s.subv) continue;
            pooled += abbrev(d, s.beto, i);
            if (i + 1 < n) pooled += op_text(d, term_op(d->chain, s.beto, i, d->form == FORM_YANOVA));
        }
    }
    if (!pooled.empty()) {
        const int len = (int)pooled.size();
        // A short list is padded to ten columns, so "drug" gets 6 blanks; one longer than 8
        // characters gets 2.
        out_qmrkf("{txt}%5sCovariance pooled over:  %s%*s(for repeated variable%s)\n", "", pooled.c_str(),
                  len <= 8 ? 10 - len : 2, "", s.vars.size() > 1 ? "s" : "");
    }
}

void eps_line(const char* label, double v)
{
    char b[64];
    if (is_missing(v)) out_qmrkf("{txt}%42s%s{res}   .\n", "", label);
    else out_qmrkf("{txt}%42s%s{res}%s\n", "", label, num("%7.4f", v, b));
}

// When a model term consists of exactly this set, its names and operators form the title.
// Otherwise set_term is -1 and the names come from the dataset, whose variable numbers start at 1.
void header(const anova_design* d, int set_term, const std::vector<int>& set, double hf, double gg, double box, int w)
{
    std::string names;
    int nv = (int)set.size();
    if (set_term >= 0) {
        names = term_names(d, set_term);
        nv = term_nvars(d->chain, set_term);
    } else {
        for (size_t i = 0; i < set.size(); i++) {
            if (i) names += " ";
            names += var_name_abbrev(ds_current->names[set[i] - 1], 11);
        }
    }
    out_qmrkf("\n{txt}Repeated variable%s: %s\n", nv == 1 ? "" : "s", names.c_str());
    eps_line("Huynh-Feldt epsilon        = ", hf);
    // The caller passes the epsilon before cutting it to 1, so the line above shows the estimate
    // itself and this note tells what the tests use.
    if (hf > 1 && !is_missing(hf)) out_qmrkf("{txt}%42s*Huynh-Feldt epsilon reset to {res}1.0000\n", "");
    eps_line("Greenhouse-Geisser epsilon = ", gg);
    eps_line("Box's conservative epsilon = ", box);
    out_qmrkf("\n{txt}%44s{hline 12} Prob > F {hline 12}\n", "");
    out_qmrkf("{txt}%18sSource {c |}     df      F    Regular    H-F      G-G      Box\n", "");
    anova_table_separator(w);
}

// A missing value fills the same nine columns as a number: two blanks plus a width of 7. The last
// column drops the trailing blanks.
void pvalue(double p, bool last)
{
    char b[64];
    if (is_missing(p)) out_qmrkf(last ? "     ." : "     .   ");
    else out_qmrkf("  %s", num("%7.4f", p, b));
}

// Prints a term row or an error row. An error row is requested by passing a missing F, which
// leaves only the df after the label.
void rm_row(char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES], double df, double dfden, double F, double hf,
            double gg, double box)
{
    // The label ends at its first empty line. No newline follows the last label line, so the
    // numbers land beside it.
    for (int i = 0; i < ANOVA_LABEL_LINES && lines[i][0]; i++) {
        if (i) out_qmrkf("\n");
        out_qmrkf("{txt}%24s {c |} ", lines[i]);
    }
    char b[64];
    out_qmrkf("{res}%6ld", (long)df);
    if (df != 0 && !is_missing(F) && F < 99999999) {
        out_qmrkf(" %s", num("%8.2f", F, b));
        // The order matches the headings Regular, H-F, G-G, Box. Each epsilon scales both degrees
        // of freedom: with df 3, error df 12 and epsilon 0.5 the F is referred to 1.5 and 6. The
        // leading 1.0 gives the regular test.
        const double eps[4] = {1.0, hf, gg, box};
        for (int k = 0; k < 4; k++) {
            const double e = eps[k];
            const double p = is_missing(e) ? MISSING_DOT : mathf_ftail(F, df * e, dfden * e);
            pvalue(p, k == 3);
        }
    }
    out_qmrkf("\n");
}

// Builds the name of a numbered scalar: "df_%d" with k = 2 reads df_2.
double e_at(const char* f, int k)
{
    char name[40];
    std::snprintf(name, sizeof name, f, k);
    return res_e_scalar_value(name);
}

bool term_names_var(const anova_design* d, int off, int v)
{
    for (int i = 0; i < term_nvars(d->chain, off); i++)
        if (dvar(d, off, i) == v) return true;
    return false;
}

// One table for the set of repeated variables (the others: out).
int one_table(const anova_design* d, const std::vector<anova_term_result>& vals, const regress_record& reg, int w,
              const std::vector<int>& set, const std::vector<int>& out, double hf, double gg, double box)
{
    const design_ref r = design_ref_of(d);
    // Looks for the term made of exactly the set's variables. Equal counts plus every member
    // present are enough, because the repeated variables are distinct.
    int set_term = -1;
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
        bool exact = term_nvars(d->chain, off) == (int)set.size();
        for (int v : set) exact = exact && term_names_var(d, off, v);
        if (exact) set_term = off;
    }
    header(d, set_term, set, hf, gg, box, w);
    if (g_break.pending) return RC_BREAK;
    // Must come after header, which reports the uncut value. From here on the tests use at most 1.
    if (hf > 1 && !is_missing(hf)) hf = 1.0;
    // State of the walk: shown means a term row is still waiting for its error row, need_sep that
    // an error row was printed and a rule is due before another term row, and next_is_error that
    // the term just passed is tested against the one that follows it.
    bool need_sep = false, shown = false, next_is_error = false;
    int last_link = TERM_LINK_RESIDUAL;
    char lines[ANOVA_LABEL_LINES][ANOVA_LABEL_BYTES];
    int pos = 0;
    // pos advances for every term, also for those not printed, because it indexes vals and is
    // compared with the links.
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off), pos++) {
        if (poll_step()) return RC_BREAK;
        // A term belongs when it has every variable of the set and none of the other repeated
        // ones. With a and b repeated and the set {a}, a and a#g belong, a#b does not.
        bool belongs = true;
        for (int v : set) belongs = belongs && term_names_var(d, off, v);
        for (int v : out) belongs = belongs && !term_names_var(d, off, v);
        anova_term_label(d, off, ANOVA_LABEL_WIDTH, lines);
        const anova_term_result& v = vals[(size_t)pos];
        const int link = term_link(d->chain, off);
        last_link = link;
        auto error_row = [&]() {
            if (need_sep) anova_table_separator(w);
            rm_row(lines, v.df, 0, MISSING_DOT, hf, gg, box);
            need_sep = true;
            shown = false;
        };
        // A pure error term is printed only beneath rows that wait for it, and it never gets a
        // test row.
        if (link == TERM_LINK_ERROR) {
            if (shown) error_row();
            next_is_error = false;
            continue;
        }
        // A term can be both the error of the preceding one and tested itself. It is then printed
        // first as an error row and, if it belongs, again below with its F.
        if (next_is_error && shown) error_row();
        if (belongs) {
            if (need_sep) {
                anova_table_separator(w);
                need_sep = false;
            }
            // A term with its own error term uses that term's df, any other the residual df.
            rm_row(lines, v.df, link >= 0 ? v.dfden : reg.df_r, v.F, hf, gg, box);
            shown = true;
        }
        next_is_error = link >= 0 && link == pos + 1;
    }
    // Rows still waiting at the end are closed by the residual when the last term links to it. The
    // label array is cleared first so that rm_row stops after the single line.
    if (shown && last_link == TERM_LINK_RESIDUAL) {
        std::memset(lines, 0, sizeof lines);
        std::snprintf(lines[0], ANOVA_LABEL_BYTES, "Residual");
        rm_row(lines, reg.df_r, 0, MISSING_DOT, hf, gg, box);
        anova_table_bottom(w);
    } else if (need_sep) {
        anova_table_bottom(w);
    }
    return g_break.pending ? RC_BREAK : 0;
}

}  // namespace

// Does nothing and returns 0 when no repeated results are stored. The term values are gathered
// once for the whole model, then used for the table of each set.
int anova_repeated_tables(const anova_design* d, int w, int recompute)
{
    if (!nobj_find_quiet("repeated", NK_EST_RESULT)) return 0;
    rm_saved s;
    int rc = read_saved(&s);
    if (rc) return rc;
    const regress_record* rp = est_regress();
    if (!rp) return RC_NO_ESTIMATES;
    const regress_record reg = *rp;
    const double nb = res_e_scalar_value("N_bse"), db = res_e_scalar_value("df_bse");
    bse_block(d, s, is_missing(nb) ? 0 : (int)nb, is_missing(db) ? 0 : (int)db);

    // Every term's df, F and error df, stored or recomputed.
    std::vector<anova_term_result> vals;
    const design_ref r = design_ref_of(d);
    // Carries running totals between calls of anova_term_values, so a recomputation has to visit
    // the terms in chain order.
    anova_seq_state seq;
    // Starts at 1 to match the numbered names that anova_post_results gives the scalars.
    int k = 1;
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off), k++) {
        anova_term_result v;
        if (recompute) {
            if ((rc = anova_term_values(d, off, reg, &seq, &v))) return rc;
        } else {
            // Stored degrees of freedom lose any fraction, and missing ones become 0. rm_row
            // prints no F for a df of 0.
            const double df = e_at("df_%d", k), F = e_at("F_%d", k), dd = e_at("dfdenom_%d", k);
            v.df = is_missing(df) ? 0 : (double)(long)df;
            v.F = F;
            v.dfden = is_missing(dd) ? 0 : (double)(long)dd;
        }
        vals.push_back(v);
    }
    for (int i = 1; i <= s.count; i++) {
        if (poll_step()) return RC_BREAK;
        const double hf = s.hf[i - 1], gg = s.gg[i - 1], box = s.box[i - 1];
        if (!(hf > 0 && gg > 0 && box > 0)) continue;
        std::vector<int> set, out;
        // Bit b of i decides whether variable b is in the set. With three variables, i = 5 (binary
        // 101) puts the first and third in set and the second in out.
        for (size_t b = 0; b < s.vars.size(); b++) ((i >> b) & 1 ? set : out).push_back(s.vars[b]);
        if ((rc = one_table(d, vals, reg, w, set, out, hf, gg, box))) return rc;
    }
    return poll_step();
}
