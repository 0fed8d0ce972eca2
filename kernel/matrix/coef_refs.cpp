// Coefficient references: the bracketed text of _b[...], _coef[...] and
// _se[...] resolved against the current estimation results into a position
// of "_b" and its value, by the column names "colnames" or, for the older
// result kinds, by the names of their own records.
#include "kernel/matrix/coef_refs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/matrix/mat_hooks.h"

namespace {


enum {
    PIECES_MAX = 8,          // pieces of an older-kind reference
    PIECE_NAME_MAX = 32,     // longest piece name
    LEVEL_DIGITS_MAX = 9,    // digits of a piece's level
    PHRASE_AMBIGUOUS = 43,   // "ambiguous abbreviation"
};

// Classes whose "VCE" is stored unscaled (linear regression).
bool scaled_vce_class(int cls)
{
    return cls == 1 || cls == 2 || cls == 10;
}

// A matrix of the estimation results; false when absent.
bool est_matrix(const char* name, matrix_handle* h)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    bool found = mat_lookup(name, h) != nullptr;
    mat_cur_kind = saved;
    return found;
}

// The variance scale of the "regress" record, 0 without one.
double regress_scale()
{
    double mse;
    return est_regress_mse(&mse) ? mse : 0;
}

// Label i of a names object of the estimation results (kind 49): equation
// and term ("x", "L.x", "2.f").
void est_label(const char* names, int i, std::string* eq, std::string* term)
{
    char e[MAT_LABEL_MAX + 1] = "", op[MAT_LABEL_MAX + 1] = "", nm[MAT_LABEL_MAX + 1] = "";
    mat_names_get(names, NK_EST_RESULT, MAT_COLS, i, e, op, nm);
    *eq = e;
    *term = op[0] ? std::string(op) + "." + nm : std::string(nm);
}

// The distinct equations of "colnames" in order.
std::vector<std::string> colnames_equations()
{
    std::vector<std::string> eqs;
    int n = mat_names_count("colnames", NK_EST_RESULT, MAT_COLS);
    for (int i = 0; i < n; i++) {
        std::string eq, term;
        est_label("colnames", i, &eq, &term);
        if (eqs.empty() || eqs.back() != eq) eqs.push_back(eq);
    }
    return eqs;
}

// The name of equation number q (0-based; the marker 32767 stands for the
// last one); empty when it has none.
std::string equation_name(int q)
{
    std::vector<std::string> eqs = colnames_equations();
    if (q == COEF_EQ_UNKNOWN && !eqs.empty()) q = (int)eqs.size() - 1;
    if (q >= 0 && q < (int)eqs.size()) return eqs[(size_t)q];
    char buf[RES_EQ_NAME_BYTES];
    res_coef_name(q, buf, sizeof buf);
    return buf[0] == '#' ? std::string() : std::string(buf);
}

// The equation report of r(303) for equation number q.
int equation_not_found(int q)
{
    std::string name = equation_name(q);
    char number[16];
    snprintf(number, sizeof number, "#%d", q + 1);
    return rc_equation_not_found(name.empty() ? number : name.c_str());
}

// One piece of an older-kind reference: a name and a level (-1 for none).
struct piece {
    std::string name;  // the name as written
    long level;        // the bracketed level, -1 when absent
    int var;           // matched position in the name list (1-based)
};

// Splits "[a[2]*b[1]]" into pieces; false on malformed text.
bool parse_pieces(const char* s, const char* e, std::vector<piece>* out)
{
    if (e - s < 3 || *s != '[' || e[-1] != ']') return false;
    const char* p = s + 1;
    const char* end = e - 1;
    int depth = 0;
    for (const char* q = p; q < end; q++) {
        if (*q == '[') depth++;
        else if (*q == ']' && --depth < 0) return false;
    }
    if (depth != 0) return false;
    while (p <= end) {
        const char* star = p;
        int d = 0;
        while (star < end && !(d == 0 && *star == '*')) {
            if (*star == '[') d++;
            else if (*star == ']') d--;
            star++;
        }
        const char* open = (const char*)memchr(p, '[', (size_t)(star - p));
        const char* name_end = open ? open : star;
        if (name_end == p || name_end - p > PIECE_NAME_MAX) return false;
        piece pc{std::string(p, name_end), -1, 0};
        if (open) {
            const char* digits = open + 1;
            const char* close = star - 1;
            if (*close != ']' || close == digits || close - digits > LEVEL_DIGITS_MAX) return false;
            long level = 0;
            for (const char* q = digits; q < close; q++) {
                if (*q < '0' || *q > '9') return false;
                level = level * 10 + (*q - '0');
            }
            pc.level = level;
        }
        out->push_back(pc);
        if ((int)out->size() > PIECES_MAX) return false;
        if (star == end) break;
        p = star + 1;
        if (p == end) return false;
    }
    return !out->empty();
}

// Matches a name against a list: exact, else a unique abbreviation. The
// 1-based position, or 0 after the report (r(111)).
int match_name(const std::vector<std::string>& names, const std::string& name, int* rc)
{
    for (size_t i = 0; i < names.size(); i++)
        if (names[i] == name) return (int)i + 1;
    int found = 0;
    for (size_t i = 0; i < names.size(); i++) {
        if (names[i].compare(0, name.size(), name) != 0) continue;
        if (found) {
            *rc = rc_phrase_message(name.c_str(), PHRASE_AMBIGUOUS, RC_NOT_FOUND);
            return 0;
        }
        found = (int)i + 1;
    }
    if (!found) *rc = rc_regressor_not_found(name.c_str());
    return found;
}

// The term names of a names object of the estimation results.
std::vector<std::string> est_names(const char* names)
{
    std::vector<std::string> out;
    int n = mat_names_count(names, NK_EST_RESULT, MAT_COLS);
    for (int i = 0; i < n; i++) {
        std::string eq, term;
        est_label(names, i, &eq, &term);
        out.push_back(term);
    }
    return out;
}

// "_b", the bracketed text, a blank and "not found" (r(111)).
int reference_not_found(const char* s, const char* e)
{
    std::string text = "_b" + std::string(s, e);
    return rc_not_found(text.c_str());
}

// The design column whose variables are exactly the pieces' and whose levels
// fit theirs: its column number (1-based), or 0.
int design_column(const coef_design* d, const std::vector<piece>& pieces)
{
    std::vector<piece> want = pieces;
    std::sort(want.begin(), want.end(), [](const piece& a, const piece& b) { return a.var < b.var; });
    int at = 0;
    for (int t = 0; t < d->nterms && at < d->nwords; t++) {
        const int32_t* term = d->terms + at;
        const int next = term[0];
        const int nvars = term[1];
        const int32_t* vars = term + 2;
        const int ncols = term[2 + nvars];
        const int32_t* cols = term + 3 + nvars;
        at += next > 0 ? next : d->nwords;
        if (nvars != (int)want.size()) continue;
        // The term's variables as a sorted list, with their places in the term.
        std::vector<std::pair<int, int>> sorted;
        for (int j = 0; j < nvars; j++) sorted.push_back({vars[j], j});
        std::sort(sorted.begin(), sorted.end());
        bool same = true;
        for (int j = 0; j < nvars && same; j++) same = sorted[(size_t)j].first == want[(size_t)j].var;
        if (!same) continue;
        for (int c = 0; c < ncols; c++) {
            const int32_t* col = cols + c * (nvars + 1);
            bool fits = true;
            for (int j = 0; j < nvars && fits; j++) {
                int level = col[sorted[(size_t)j].second];
                fits = level == 0 || level == want[(size_t)j].level;
            }
            if (fits) return col[nvars];
        }
    }
    return 0;
}

// Matches the pieces against the design's names ("_cons" added after them
// when the design has one). 0, or the report's code.
int match_pieces(std::vector<piece>* pieces, const char* names_obj, const coef_design* d,
                 bool* is_cons, const char* s, const char* e)
{
    std::vector<std::string> names = est_names(names_obj);
    if (d->constant) names.push_back("_cons");
    if ((int)names.size() > g_set.matsize) return rc_message(RC_MATSIZE);
    const int cons = d->constant ? (int)names.size() : -1;
    *is_cons = false;
    for (piece& pc : *pieces) {
        int rc = 0;
        pc.var = match_name(names, pc.name, &rc);
        if (!pc.var) return rc;
        if (pc.var == cons) *is_cons = true;
    }
    if (*is_cons && pieces->size() > 1) return reference_not_found(s, e);
    return 0;
}

int legacy_anova(std::vector<piece>& pieces, int wanted, const char* s, const char* e,
                 double* value, int* position)
{
    coef_design* d =
        g_mat_hooks.coef_anova_design_new ? g_mat_hooks.coef_anova_design_new(nobj_find_quiet("anova", NK_EST_RESULT)) : nullptr;
    if (!d) return rc_message(RC_OS_MEMORY);
    int rc = d->ncols > g_set.matsize ? rc_message(RC_MATSIZE) : 0;
    bool cons = false;
    if (!rc) rc = match_pieces(&pieces, "vn", d, &cons, s, e);
    int pos = 0;
    if (!rc && !cons) {
        int c = design_column(d, pieces);
        if (!c) rc = reference_not_found(s, e);
        else pos = d->constant ? c - 1 : c - 2;
    }
    if (g_mat_hooks.coef_anova_design_free) g_mat_hooks.coef_anova_design_free(d);
    if (rc) return rc;
    return coef_value(position, wanted, 2, 0, pos, value);
}

int legacy_manova(std::vector<piece>& pieces, int wanted, int eq, const char* s, const char* e,
                  double* value, int* position)
{
    coef_design* d =
        g_mat_hooks.coef_manova10_design_new ? g_mat_hooks.coef_manova10_design_new(nobj_find_quiet("manova", NK_EST_RESULT)) : nullptr;
    if (!d) return rc_message(RC_OS_MEMORY);
    int rc = 0;
    bool cons = false;
    int pos = 0;
    if (mat_names_count("mvn", NK_EST_RESULT, MAT_COLS) > g_set.matsize)
        rc = rc_message(RC_MATSIZE);
    else if (eq != COEF_EQ_UNKNOWN && eq >= d->neq)
        rc = equation_not_found(eq);
    if (!rc) rc = match_pieces(&pieces, "mvn", d, &cons, s, e);
    if (!rc && !cons) {
        int c = design_column(d, pieces);
        if (!c) rc = reference_not_found(s, e);
        else pos = c - d->neq - (d->constant ? 0 : 1);
    }
    const int neq = d->neq > 0 ? d->neq : 1;
    if (g_mat_hooks.coef_manova10_design_free) g_mat_hooks.coef_manova10_design_free(d);
    if (rc) return rc;
    if (eq == COEF_EQ_UNKNOWN) {
        *value = 0;
        *position = COEF_EQ_UNKNOWN;
        return 0;
    }
    matrix_handle b, v;
    if (!est_matrix("_b", &b)) return rc_message(RC_NOT_FOUND);
    const int at = eq * (b.cols / neq) + pos;
    *position = at;
    if (wanted == COEF_WANT_B) {
        *value = at >= 0 && at < b.cols ? mat_get(&b, 0, at) : MISSING_DOT;
        return 0;
    }
    double var = est_matrix("VCE", &v) && at >= 0 && at < v.rows ? mat_get(&v, at, at) : MISSING_DOT;
    *value = var < 0 || var >= MISSING_DOT ? MISSING_DOT : std::sqrt(var);
    return 0;
}

}  // namespace


int coef_eq_index(const char* text)
{
    int q = res_coef_index(text);
    if (q >= 0) return q;
    std::vector<std::string> eqs = colnames_equations();
    if (text[0] == '#') {
        int n = 0;
        if (str_to_int(text + 1, &n) == 0 && n >= 1 && n <= (int)eqs.size()) return n - 1;
        return -1;
    }
    for (size_t i = 0; i < eqs.size(); i++)
        if (!eqs[i].empty() && eqs[i] == text) return (int)i;
    return -1;
}

int coef_value(int* position, int wanted, int cls, int row, int col, double* value)
{
    if (cls == 6 || cls == 7) row = 0;
    matrix_handle b;
    if (!est_matrix("_b", &b)) return rc_message(RC_NOT_FOUND);
    if (row >= b.rows) return equation_not_found(row);
    *position = col + row * b.cols;
    if (wanted == COEF_WANT_B) {
        *value = col >= 0 && col < b.cols ? mat_get(&b, row, col) : MISSING_DOT;
        return 0;
    }
    matrix_handle v;
    const int at = *position;
    double var = est_matrix("VCE", &v) && at >= 0 && at < v.rows && at < v.cols
                     ? mat_get(&v, at, at)
                     : MISSING_DOT;
    if (var < MISSING_DOT && scaled_vce_class(cls)) var *= regress_scale();
    *value = var < 0 || var >= MISSING_DOT ? MISSING_DOT : std::sqrt(var);
    return 0;
}

int coef_ref_stripe(tok_state* ts, const char* s, const char* e, int wanted, int eq,
                    double* value, int* position)
{
    (void)ts;
    if (e - s < 3 || *s != '[' || e[-1] != ']') return rc_message(RC_SYNTAX);
    for (const char* p = s + 1; p < e - 1; p++)
        if (*p == '[' || *p == ']') return rc_message(RC_SYNTAX);
    char* mark = mem_scratch_mark();
    char* buf = mem_scratch_take();
    if (!buf) return RC_NO_SCRATCH;
    const size_t len = (size_t)(e - s - 2);
    if (len + 1 > (size_t)g_scratch.block) {
        mem_scratch_release(mark);
        return rc_message(RC_SYNTAX);
    }
    memcpy(buf, s + 1, len);
    buf[len] = '\0';
    // The element: an optional equation before the first colon, then the term.
    std::string eqtext, term;
    const char* colon = strchr(buf, ':');
    bool has_eq = colon != nullptr;
    if (has_eq) {
        eqtext.assign(buf, (size_t)(colon - buf));
        term = colon + 1;
    } else {
        term = buf;
    }
    mem_scratch_release(mark);

    std::string eqname;
    if (has_eq) {
        if (eq != 0) return rc_message(RC_SYNTAX);
        int q = coef_eq_index(eqtext.c_str());
        if (q < 0) return rc_equation_name_not_found(eqtext.c_str());
        eqname = equation_name(q);
    } else if (eq != 0) {
        eqname = equation_name(eq);
    } else {
        // No equation: the first one's.
        std::vector<std::string> eqs = colnames_equations();
        if (!eqs.empty()) eqname = eqs[0];
    }
    // The element is found as the stripe matches one: x names o.x, 1.g names
    // 1b.g, and the parts of an interaction may come in any order.
    if (!term.empty()) {
        const std::string probe = eqname.empty() ? term : eqname + ":" + term;
        const int i = mat_names_find("colnames", NK_EST_RESULT, MAT_COLS, probe.c_str(), false);
        if (i >= 0) return coef_value(position, wanted, est_kind(), 0, i, value);
    }
    std::string text(s, e);
    return rc_not_found(text.c_str());
}

int coef_ref_legacy(const char* s, const char* e, int wanted, int eq, double* value,
                    int* position)
{
    return coef_ref_legacy_class(est_kind(), s, e, wanted, eq, value, position);
}

int coef_ref_legacy_class(int cls, const char* s, const char* e, int wanted, int eq,
                          double* value, int* position)
{
    std::vector<piece> pieces;
    if (!parse_pieces(s, e, &pieces)) return rc_message(RC_SYNTAX);
    if (cls == 4 && pieces.size() == 1) {
        // An outcome written inside the brackets: _b[outcome:x].
        const size_t colon = pieces[0].name.find(':');
        if (colon != std::string::npos) {
            if (eq != 0) return rc_message(RC_SYNTAX);
            const std::string outcome = pieces[0].name.substr(0, colon);
            eq = coef_eq_index(outcome.c_str());
            if (eq < 0) return rc_equation_name_not_found(outcome.c_str());
            pieces[0].name.erase(0, colon + 1);
            if (pieces[0].name.empty()) return rc_message(RC_SYNTAX);
        }
        if (eq == COEF_EQ_UNKNOWN) {
            *value = 0;
            *position = COEF_EQ_UNKNOWN;
            return 0;
        }
        const char* obj = mat_names_count("mlogit", NK_EST_RESULT, MAT_COLS) >= 0 ? "mlogit"
                                                                                  : "colnames";
        std::vector<std::string> names = est_names(obj);
        // The names index one row of "_b" (an equation); "colnames" lists
        // every equation's, and only the first row's stand for the columns,
        // so that a regressor is one name and its abbreviation unique.
        matrix_handle b;
        if (est_matrix("_b", &b) && b.cols > 0 && (int)names.size() > b.cols) names.resize((size_t)b.cols);
        if ((int)names.size() > g_set.matsize) return rc_message(RC_MATSIZE);
        if (pieces[0].level >= 0) return reference_not_found(s, e);
        int rc = 0;
        int col = match_name(names, pieces[0].name, &rc);
        if (!col) return rc;
        return coef_value(position, wanted, cls, eq, col - 1, value);
    }
    if (cls == 9) return legacy_manova(pieces, wanted, eq, s, e, value, position);
    if ((cls == 0 || cls == 2) && eq != 0) return equation_not_found(eq);
    if (cls == 2) return legacy_anova(pieces, wanted, s, e, value, position);
    return reference_not_found(s, e);
}
