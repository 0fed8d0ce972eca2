// Linear hypothesis rows: classification of a hypothesis text, rows of
// coefficient lists and whole equations, rows of linear equations, storing
// under the row matrix's name and the numbered listing.
#include "kernel/estimation/hyp.h"
#include "kernel/matrix/coef_refs.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/estimation/est_results.h"
#include "kernel/fv/fv_services.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_fvspec.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    HYP_NAME_MAX = 256,
    HYP_ABSENT = 32767,
    HYP_VERSION_COMMON = 800  // whole-equation tests compare element counts and skip with common from here on
};

// A matsize x matsize work area of zeros, or null after the 909 message.
double* work_alloc()
{
    const int64_t ms = g_set.matsize;
    double* w = (double*)mem_alloc(sizeof(double) * ms * ms);
    if (!w) {
        rc_message(909);
        return nullptr;
    }
    memset(w, 0, sizeof(double) * ms * ms);
    return w;
}

// Copies the existing rows of the named internal matrix into work: the row
// count, or -908 when it does not fit.
int existing_rows(const char* name, int cols, double* work)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    int n = 0;
    if (mat_lookup(name, &h)) {
        if (h.cols != cols || h.rows >= g_set.matsize) n = -908;
        else if (mat_get_work(name, work)) n = -908;
        else n = h.rows;
    }
    mat_cur_kind = saved;
    return n;
}

// Stores rows [0, n) of work (total + 1 columns) under the request's name.
int store_rows(const hyp_request* req, const double* work, int n)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_block* b = mat_store(req->name, MAT_FULL, work, g_set.matsize, 0, 0, n - 1, req->total);
    mat_cur_kind = saved;
    return b ? 0 : 950;
}

// Number of equations of a stripe (1 for none or null).
int eq_count(matrix_stripe* s)
{
    return (s && s->neq > 1) ? s->neq : 1;
}

// Equation name of equation n (1-based) into out (empty without equations).
void eq_name(matrix_stripe* s, int n, char* out, int max)
{
    out[0] = 0;
    int first = 0, count = 0;
    if (!s || stripe_eq_range(s, n, &first, &count, 1) || count <= 0) return;
    if (stripe_element_text(s, first, 0, 0, max, 0, 0, out)) out[0] = 0;
}

// The label of column j for the listing.
void column_label(const hyp_request* req, int j, char* out, int max)
{
    out[0] = 0;
    if (req->design_label) {
        req->design_label(req->label_design, j, out, max);
        return;
    }
    if (req->stripe && j < req->k && !stripe_element_text(req->stripe, j, 0, 1, max, 2, 1, out))
        return;
    snprintf(out, max, "c%d", j + 1);
}

// |c| in the listing's number format, blanks removed.
void format_value(double c, int buffer, char* out)
{
    char tmp[64];
    fmt_number_into(c, buffer ? "%18.0g" : "%9.0g", tmp);
    const char* p = tmp;
    while (*p == ' ') p++;
    strcpy(out, p);
}

// ---- linear forms over a text ----

struct lin_parser {
    const char* p;          // next character
    hyp_request* req;       // the request (columns, stripe)
    int rc;                 // first failure
};

void skip_blanks(lin_parser* lp)
{
    while (*lp->p == ' ' || *lp->p == '\t') lp->p++;
}

bool name_char(char c)
{
    return isalnum((unsigned char)c) || c == '_' || c == '.' || c == '#' || c == '@';
}

// True when a coefficient text is a factor-variable term: an interaction,
// or a prefix holding a level or one of the i, b, o, c operators.
bool fv_term_text(const char* text)
{
    if (strchr(text, '#')) return true;
    if (strchr(text, ':')) return false;
    const char* dot = strrchr(text, '.');
    if (!dot) return false;
    for (const char* p = text; p < dot; p++) {
        const char c = (char)tolower((unsigned char)*p);
        if (isdigit((unsigned char)*p) || c == 'i' || c == 'b' || c == 'o' || c == 'c') return true;
    }
    return false;
}

// Unit form of a factor-variable term: the term is read against the names of
// the coefficient stripe (or the request's table) and its column found by
// its canonical text.
int unit_form_fv(lin_parser* lp, const char* text, double* f)
{
    hyp_request* req = lp->req;
    std::vector<char> table;
    const char(*names)[33] = req->names;
    int nnames = req->nnames;
    if (!names) {
        char** list = nullptr;
        int rc = stripe_name_list(req->stripe, nullptr, &list, &nnames);
        if (rc) return rc;
        table.assign((size_t)(nnames > 0 ? nnames : 1) * 33, 0);
        for (int i = 0; i < nnames; i++) snprintf(&table[(size_t)i * 33], 33, "%s", list[i]);
        stripe_string_list_free(list, nnames);
        names = reinterpret_cast<const char(*)[33]>(table.data());
    }
    fv_expr_term term;
    int rc = fv_expr_term_parse(text, names, nnames, &term);
    if (rc) return rc;
    const int index = fv_expr_term_column(names, nnames, &term, req->stripe, req->k);
    if (index < 0 || index >= req->total) return 111;
    f[index] += 1;
    return 0;
}

// Unit form of the coefficient a text names ("name" or "eq:name").
int unit_form(lin_parser* lp, const char* text, double* f)
{
    hyp_request* req = lp->req;
    if (!req->stripe) {
        out_qmrkf("{err}regressor %s not found\n", text);
        return 111;
    }
    if (fv_term_text(text)) return unit_form_fv(lp, text, f);
    tok_state ts;
    tok_begin(&ts, text);
    int index = -1;
    int rc = stripe_lookup(req->stripe, &ts, req->k, text, STRIPE_MATCH_EXACT, 1, &index);
    if (rc || index < 0 || index >= req->total) {
        out_qmrkf("{err}regressor %s not found\n", text);
        return 111;
    }
    f[index] += 1;
    return 0;
}

// Unit form of coefficient name in the equation that eq designates (a name,
// or "#" and a number, as in the bracket forms): the equation is resolved
// first, then the name is looked up among that equation's elements.
int unit_form_eq(lin_parser* lp, const char* eq, const char* name, double* f)
{
    hyp_request* req = lp->req;
    matrix_stripe* s = req->stripe;
    char text[2 * HYP_NAME_MAX + 2];
    snprintf(text, sizeof text, "%s:%s", eq, name);
    if (!s) return unit_form(lp, text, f);
    tok_state ts;
    tok_begin(&ts, eq);
    int number = 0;
    if (stripe_eq_lookup(s, &ts, &number, eq, 1) || number < 1 || number > eq_count(s)) {
        out_qmrkf("{err}equation %s not found\n", eq);
        return 111;
    }
    int first = 0, count = req->k;
    if (eq_count(s) > 1 && stripe_eq_range(s, number, &first, &count, 1)) count = 0;
    char eqn[HYP_NAME_MAX];
    eq_name(s, number, eqn, HYP_NAME_MAX);
    char key[2 * HYP_NAME_MAX + 2];
    if (eqn[0]) snprintf(key, sizeof key, "%s:%s", eqn, name);
    else snprintf(key, sizeof key, "%s", name);
    tok_begin(&ts, key);
    int index = -1;
    if (stripe_lookup(s, &ts, req->k, key, STRIPE_MATCH_EXACT, 1, &index) || index < first ||
        index >= first + count || index >= req->total) {
        out_qmrkf("{err}regressor %s not found\n", text);
        return 111;
    }
    f[index] += 1;
    return 0;
}

int parse_sum(lin_parser* lp, double* f);

// A bracketed text after "[" up to the matching "]" into out.
int bracket_text(lin_parser* lp, char* out)
{
    const char* close = strchr(lp->p, ']');
    if (!close || close - lp->p >= HYP_NAME_MAX) return rc_message(198);
    memcpy(out, lp->p, close - lp->p);
    out[close - lp->p] = 0;
    lp->p = close + 1;
    return 0;
}

// The "]" closing the "[" at p (nested brackets counted), or null.
const char* matching_bracket(const char* p)
{
    int depth = 0;
    for (; *p; p++) {
        if (*p == '[') depth++;
        else if (*p == ']' && --depth == 0) return p;
    }
    return nullptr;
}

// A reference to a design cell of version-10 results: [eq]_b[a[2]*b[1]] or
// _b[a[2]]; the bracketed cell text is resolved by the coefficient
// references of those results. Returns -1 when the text is not of this form.
int parse_design_coef(lin_parser* lp, double* f)
{
    const char* p = lp->p;
    std::string eq;
    if (*p == '[') {
        const char* close = strchr(p, ']');
        if (!close) return rc_message(198);
        eq.assign(p + 1, (size_t)(close - p - 1));
        p = close + 1;
        while (*p == ' ') p++;
    }
    if (!strncmp(p, "_b[", 3)) p += 2;
    else if (!strncmp(p, "_coef[", 6)) p += 5;
    else return -1;
    const char* close = matching_bracket(p);
    if (!close) return rc_message(198);
    int eqn = 0;
    if (!eq.empty()) {
        eqn = coef_eq_index(eq.c_str());
        if (eqn < 0) {
            out_qmrkf("{err}equation %s not found\n", eq.c_str());
            return 303;
        }
    }
    double value = 0;
    int position = 0;
    int rc = coef_ref_legacy(p, close + 1, COEF_WANT_B, eqn, &value, &position);
    if (rc) return rc;
    if (position < 0 || position >= lp->req->total) return rc_message(111);
    f[position] += 1;
    lp->p = close + 1;
    return 0;
}

// A coefficient reference: name, _b[...], _coef[...], [eq]name.
int parse_coef(lin_parser* lp, double* f)
{
    if (lp->req->legacy_refs) {
        // Version-10 coefficients have no names of their own (c1, c2 ...):
        // only _b[...] references to design cells are read.
        const int rc = parse_design_coef(lp, f);
        return rc >= 0 ? rc : rc_message(198);
    }
    char text[2 * HYP_NAME_MAX + 2];
    char inner[HYP_NAME_MAX];
    if (*lp->p == '[') {
        lp->p++;
        int rc = bracket_text(lp, inner);
        if (rc) return rc;
        skip_blanks(lp);
        // optional _b or _coef after the equation bracket
        if (!strncmp(lp->p, "_b[", 3)) lp->p += 2;
        else if (!strncmp(lp->p, "_coef[", 6)) lp->p += 5;
        char name[HYP_NAME_MAX];
        if (*lp->p == '[') {
            lp->p++;
            rc = bracket_text(lp, name);
            if (rc) return rc;
        } else {
            int n = 0;
            while (name_char(*lp->p) && n < HYP_NAME_MAX - 1) name[n++] = *lp->p++;
            name[n] = 0;
            if (!n) return rc_message(198);
        }
        return unit_form_eq(lp, inner, name, f);
    }
    char name[HYP_NAME_MAX];
    int n = 0;
    while (name_char(*lp->p) && n < HYP_NAME_MAX - 1) name[n++] = *lp->p++;
    name[n] = 0;
    if (!n) return rc_message(198);
    if ((!strcmp(name, "_b") || !strcmp(name, "_coef")) && *lp->p == '[') {
        lp->p++;
        skip_blanks(lp);
        if (*lp->p == '[') {  // _b[[eq]x]
            lp->p++;
            char eq[HYP_NAME_MAX];
            int rc = bracket_text(lp, eq);
            if (!rc) rc = bracket_text(lp, inner);
            if (rc) return rc;
            return unit_form_eq(lp, eq, inner, f);
        } else {
            int rc = bracket_text(lp, inner);
            if (rc) return rc;
            snprintf(text, sizeof text, "%s", inner);
        }
        return unit_form(lp, text, f);
    }
    if (*lp->p == '(') {  // a function call
        out_qmrkf("{err}not possible with test\n");
        return 131;
    }
    return unit_form(lp, name, f);
}

// True when a text starting with a digit is a factor-variable term (2.a,
// 1b.a#c.x) rather than a number: a letter or '_' follows a period.
bool starts_fv_term(const char* p)
{
    for (; name_char(*p); p++)
        if (*p == '.' && (isalpha((unsigned char)p[1]) || p[1] == '_')) return true;
    return false;
}

bool is_constant(const double* f, int total)
{
    for (int j = 0; j < total; j++)
        if (f[j] != 0) return false;
    return true;
}

int parse_primary(lin_parser* lp, double* f)
{
    const int n = lp->req->total + 1;
    memset(f, 0, sizeof(double) * n);
    skip_blanks(lp);
    const char c = *lp->p;
    if (c == '-') {
        lp->p++;
        int rc = parse_primary(lp, f);
        if (rc) return rc;
        for (int j = 0; j < n; j++) f[j] = -f[j];
        return 0;
    }
    if (c == '+') {
        lp->p++;
        return parse_primary(lp, f);
    }
    if (c == '(') {
        lp->p++;
        int rc = parse_sum(lp, f);
        if (rc) return rc;
        skip_blanks(lp);
        if (*lp->p && strchr("<>!&|^=~", *lp->p)) {  // comparisons and logic
            out_qmrkf("{err}not possible with test\n");
            return 131;
        }
        if (*lp->p != ')') return rc_message(198);
        lp->p++;
        return 0;
    }
    if (isdigit((unsigned char)c) && starts_fv_term(lp->p)) return parse_coef(lp, f);
    if (isdigit((unsigned char)c) || (c == '.' && isdigit((unsigned char)lp->p[1]))) {
        char* end = nullptr;
        f[n - 1] = strtod(lp->p, &end);
        lp->p = end;
        return 0;
    }
    if (c == '[' || isalpha((unsigned char)c) || c == '_') return parse_coef(lp, f);
    return rc_message(198);
}

int parse_product(lin_parser* lp, double* f)
{
    const int n = lp->req->total + 1;
    int rc = parse_primary(lp, f);
    if (rc) return rc;
    for (;;) {
        skip_blanks(lp);
        const char op = *lp->p;
        if (op != '*' && op != '/') return 0;
        lp->p++;
        double* g = (double*)mem_alloc(sizeof(double) * n);
        if (!g) return rc_message(909);
        rc = parse_primary(lp, g);
        if (!rc) {
            const bool fc = is_constant(f, n - 1), gc = is_constant(g, n - 1);
            if (op == '*') {
                if (gc) {
                    for (int j = 0; j < n; j++) f[j] *= g[n - 1];
                } else if (fc) {
                    const double s = f[n - 1];
                    for (int j = 0; j < n; j++) f[j] = g[j] * s;
                } else {
                    rc = 131;
                }
            } else if (!gc || g[n - 1] == 0) {
                rc = 131;
            } else {
                for (int j = 0; j < n; j++) f[j] /= g[n - 1];
            }
            if (rc == 131) out_qmrkf("{err}not possible with test\n");
        }
        mem_free(g);
        if (rc) return rc;
    }
}

int parse_sum(lin_parser* lp, double* f)
{
    const int n = lp->req->total + 1;
    int rc = parse_product(lp, f);
    if (rc) return rc;
    for (;;) {
        skip_blanks(lp);
        const char op = *lp->p;
        if (op != '+' && op != '-') return 0;
        lp->p++;
        double* g = (double*)mem_alloc(sizeof(double) * n);
        if (!g) return rc_message(909);
        rc = parse_product(lp, g);
        if (!rc)
            for (int j = 0; j < n; j++) f[j] += op == '+' ? g[j] : -g[j];
        mem_free(g);
        if (rc) return rc;
    }
}

// The linear form of a whole side into f.
int side_form(hyp_request* req, const char* text, double* f)
{
    lin_parser lp{text, req, 0};
    int rc = parse_sum(&lp, f);
    if (rc) return rc;
    skip_blanks(&lp);
    if (*lp.p) {
        // comparisons, logical operators and the like
        if (strchr("<>!&|^=~", *lp.p)) {
            out_qmrkf("{err}not possible with test\n");
            return 131;
        }
        return rc_message(198);
    }
    return 0;
}

// ---- list and equation forms ----

struct eq_bracket {
    int eq1;            // first equation (1-based), 0 none
    int eq2;            // second equation (1-based), 0 none
    const char* rest;   // text after the bracket
};

// Reads a leading "[eq1]" or "[eq1=eq2]". 0, 198 or 303.
int read_bracket(const char* text, matrix_stripe* s, eq_bracket* b)
{
    b->eq1 = b->eq2 = 0;
    const char* p = text;
    while (*p == ' ') p++;
    b->rest = p;
    if (*p != '[') return 0;
    const char* close = strchr(p, ']');
    if (!close) return rc_message(198);
    char inner[HYP_NAME_MAX];
    if (close - p - 1 >= HYP_NAME_MAX) return rc_message(198);
    memcpy(inner, p + 1, close - p - 1);
    inner[close - p - 1] = 0;
    char* eq = strchr(inner, '=');
    char* parts[2] = {inner, eq ? eq + 1 : nullptr};
    if (eq) *eq = 0;
    int* out[2] = {&b->eq1, &b->eq2};
    for (int i = 0; i < 2 && parts[i]; i++) {
        char* t = parts[i];
        while (*t == ' ') t++;
        char* e = t + strlen(t);
        while (e > t && e[-1] == ' ') *--e = 0;
        if (!*t) return rc_message(198);
        tok_state ts;
        tok_begin(&ts, t);
        int number = 0;
        if (!s || stripe_eq_lookup(s, &ts, &number, t, 1) || number < 1) {
            out_qmrkf("{err}equation %s not found\n", t);
            return 303;
        }
        *out[i] = number;
    }
    p = close + 1;
    while (*p == ' ') p++;
    if (!eq && (!strncmp(p, "_b", 2) || !strncmp(p, "_coef", 5)) &&
        !name_char(p[p[1] == 'b' ? 2 : 5]))
        p += p[1] == 'b' ? 2 : 5;
    b->rest = p;
    return 0;
}

// The column of the coefficient named like element i (of any equation) in
// equation eq (1-based): -1 when absent.
int column_in_eq(matrix_stripe* s, int k, int i, int eq)
{
    int first = 0, count = 0;
    if (stripe_eq_range(s, eq, &first, &count, 1)) return -1;
    if (i >= first && i < first + count) return i;
    char name[HYP_NAME_MAX], eqn[HYP_NAME_MAX], text[2 * HYP_NAME_MAX + 2];
    if (stripe_element_text(s, i, 0, 0, HYP_NAME_MAX, 1, 0, name)) return -1;
    eq_name(s, eq, eqn, HYP_NAME_MAX);
    snprintf(text, sizeof text, "%s:%s", eqn, name);
    tok_state ts;
    tok_begin(&ts, text);
    int index = -1;
    if (stripe_lookup(s, &ts, k, text, STRIPE_MATCH_EXACT, 1, &index) || index < first ||
        index >= first + count)
        return -1;
    return index;
}

// The coefficient named like element i is missing from equation eq: the
// not-found message for it in bracket form ([eq2]x), 111.
int missing_in_eq(matrix_stripe* s, int i, int eq)
{
    char name[HYP_NAME_MAX], eqn[HYP_NAME_MAX], text[2 * HYP_NAME_MAX + 3];
    if (stripe_element_text(s, i, 0, 0, HYP_NAME_MAX, 1, 0, name)) name[0] = 0;
    eq_name(s, eq, eqn, HYP_NAME_MAX);
    snprintf(text, sizeof text, "[%s]%s", eqn, name);
    return rc_not_found(text);
}

// A new row of zeros, or -908.
int new_row(double* work, int* nrows, int total)
{
    if (*nrows >= g_set.matsize) return rc_message(908);
    memset(work + (int64_t)(*nrows) * g_set.matsize, 0, sizeof(double) * (total + 1));
    (*nrows)++;
    return 0;
}

bool is_cons_element(matrix_stripe* s, int i)
{
    char name[HYP_NAME_MAX];
    return !stripe_element_text(s, i, 0, 0, HYP_NAME_MAX, 1, 0, name) && !strcmp(name, "_cons");
}

// A list item that its one equation eq lacks: when the stripe holds the
// name in another equation, the bracket-form message for eq ([eq2]x);
// otherwise the lookup's own message for the name (not found, ambiguous).
int missing_name(matrix_stripe* s, int k, const char* name, int eq)
{
    tok_state ts;
    tok_begin(&ts, name);
    int index = -1;
    const int rc = stripe_lookup(s, &ts, k, name, STRIPE_MATCH_ABBREV, 1, &index);
    if (!rc && index >= 0) return missing_in_eq(s, index, eq);
    tok_begin(&ts, name);
    const int shown = stripe_lookup(s, &ts, k, name, STRIPE_MATCH_ABBREV, 0, &index);
    return shown ? shown : rc_not_found(name);
}

int rows_of_equations(hyp_request* req, const eq_bracket* b, double* work, int* nrows)
{
    const char* p = b->rest;
    while (*p == ' ') p++;
    if (*p) return rc_message(198);
    matrix_stripe* s = req->stripe;
    int first = 0, count = req->k;
    if (s && eq_count(s) > 1 && stripe_eq_range(s, b->eq1, &first, &count, 0)) return 111;
    // Before version 8 the equations are compared coefficient by coefficient
    // only: a coefficient missing from eq2 is reported below, common or not.
    const bool v8 = kern_version >= HYP_VERSION_COMMON;
    if (b->eq2 && !req->common && s && v8) {
        int f2 = 0, c2 = 0;
        if (!stripe_eq_range(s, b->eq2, &f2, &c2, 1) && c2 != count) {
            out_qmrkf("{err}{p}variables differ between equations{break}\n");
            out_qmrkf("{err}(to test equality of coefficients in common, specify option -common-)\n");
            out_qmrkf("{err}{p_end}\n");
            return 111;
        }
    }
    const int ms = g_set.matsize;
    for (int i = first; i < first + count; i++) {
        if (!req->constant && s && is_cons_element(s, i)) continue;
        int other = -1;
        if (b->eq2) {
            other = column_in_eq(s, req->k, i, b->eq2);
            if (other < 0) {
                if (req->common && v8) continue;
                return missing_in_eq(s, i, b->eq2);
            }
        }
        int rc = new_row(work, nrows, req->total);
        if (rc) return rc;
        double* row = work + (int64_t)(*nrows - 1) * ms;
        row[i] = 1;
        if (other >= 0) row[other] = -1;
    }
    return 0;
}

// The items of a list form; each item gets a row per equation it applies to.
int rows_of_list(hyp_request* req, const eq_bracket* lead, double* work, int* nrows)
{
    matrix_stripe* s = req->stripe;
    const char* p = lead->rest;
    if (req->form == HYP_FORM_EQ_LIST || req->form == HYP_FORM_EQ2_LIST) {
        while (*p == ' ') p++;
        if (*p == ':') p++;
    }
    const int ms = g_set.matsize;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p || *p == ',') return 0;
        eq_bracket b = *lead;
        if (req->form == HYP_FORM_LIST) {
            b.eq1 = 0;
            if (*p == '[') {
                int rc = read_bracket(p, s, &b);
                if (rc) return rc;
                if (b.eq2) return rc_message(198);
                p = b.rest;
            }
        }
        char name[HYP_NAME_MAX];
        if (*p == '[') {
            const char* close = strchr(p, ']');
            if (!close || close - p - 1 >= HYP_NAME_MAX) return rc_message(198);
            memcpy(name, p + 1, close - p - 1);
            name[close - p - 1] = 0;
            p = close + 1;
        } else {
            int n = 0;
            while (*p && *p != ' ' && *p != ',' && *p != '[' && n < HYP_NAME_MAX - 1) name[n++] = *p++;
            name[n] = 0;
        }
        if (!s) return rc_not_found(name);
        // the equations that get a row
        int eqs[1024];
        int neqs = 0;
        if (b.eq1) eqs[neqs++] = b.eq1;
        else
            for (int e = 1; e <= eq_count(s) && neqs < 1024; e++) eqs[neqs++] = e;
        int made = 0;
        for (int e = 0; e < neqs; e++) {
            int first = 0, count = req->k;
            if (eq_count(s) > 1 && stripe_eq_range(s, eqs[e], &first, &count, 1)) continue;
            char text[2 * HYP_NAME_MAX + 2];
            char eqn[HYP_NAME_MAX];
            eq_name(s, eqs[e], eqn, HYP_NAME_MAX);
            if (stripe_has_eqs(s)) snprintf(text, sizeof text, "%s:%s", eqn, name);
            else snprintf(text, sizeof text, "%s", name);
            tok_state ts;
            tok_begin(&ts, text);
            int index = -1;
            const bool single = b.eq1 || eq_count(s) == 1;
            int rc = stripe_lookup(s, &ts, req->k, text, STRIPE_MATCH_ABBREV, 1, &index);
            if (rc || index < first || index >= first + count) {
                if (single) return missing_name(s, req->k, name, eqs[e]);
                continue;
            }
            int other = -1;
            if (b.eq2) {
                other = column_in_eq(s, req->k, index, b.eq2);
                if (other < 0) return missing_in_eq(s, index, b.eq2);
            }
            rc = new_row(work, nrows, req->total);
            if (rc) return rc;
            double* row = work + (int64_t)(*nrows - 1) * ms;
            row[index] = 1;
            if (other >= 0) row[other] = -1;
            made++;
        }
        if (!made) return rc_not_found(name);
    }
}

}  // namespace

int cns_parse_expr(char* text)
{
    char* p = text;
    while (*p == ' ' || *p == '\t') p++;
    for (char* q = p; *q; q++)
        if (q[0] == '=' && q[1] == '=') q[1] = ' ';
    if (*p == ',' || *p == 0) return HYP_FORM_EMPTY;
    const char* from = p;
    bool two = false, bracket = false;
    if (*p == '[') {
        const char* close = strchr(p, ']');
        if (!close) return HYP_FORM_INVALID;
        for (const char* q = p; q < close; q++)
            if (*q == '=') two = true;
        bracket = true;
        from = close;
    }
    if (strchr(from, '=')) return HYP_FORM_EQUATION;
    if (!bracket) return HYP_FORM_LIST;
    from++;
    while (*from == ' ') from++;
    if (*from == ':') return two ? HYP_FORM_EQ2_LIST : HYP_FORM_EQ_LIST;
    if (*from == 0 || *from == ',') return two ? HYP_FORM_EQ2 : HYP_FORM_EQ;
    return HYP_FORM_LIST;
}

int hyp_rows_display(const double* work, int nrows, hyp_request* req, char* buffer, int show_all)
{
    const int ms = g_set.matsize;
    int skip = 0;
    if (!show_all) {
        const double a = res_e_scalar_value("k_autoCns");
        if (a < MISSING_DOT && a == floor(a) && a > 0) skip = (int)a;
    }
    if (buffer) res_clear_r();
    else if (req->blank_line) out_printf("\n");
    char label[HYP_NAME_MAX], num[64];
    int shown = 0;
    for (int r = skip; r < nrows; r++) {
        const double* row = work + (int64_t)r * ms;
        ++shown;
        if (g_break.pending) return g_break.pending;
        std::string line;
        bool first = true;
        for (int j = 0; j < req->total; j++) {
            const double c = row[j];
            if (c == 0) continue;
            if (c < 0) line += (first && !buffer) ? "{space 1}-" : "-";
            else if (!first) line += "+";
            column_label(req, j, label, HYP_NAME_MAX);
            if (fabs(c) != 1) {
                format_value(fabs(c), buffer != nullptr, num);
                line += " ";
                line += num;
                line += "*";
                line += label;
            } else {
                line += " ";
                line += label;
            }
            line += " ";
            first = false;
        }
        line += "= ";
        if (row[req->total] < 0) line += "-";
        format_value(fabs(row[req->total]), buffer != nullptr, num);
        line += num;
        if (buffer) {
            const char* t = line.c_str();
            while (*t == ' ') t++;
            if (*t) {
                char rname[32];
                snprintf(rname, sizeof rname, "cns%d", shown);
                res_set_r_macro(rname, t, RES_VISIBLE);
            }
        } else {
            out_qmrkf("{p 0 7}{space 1}{text:(%2d)}{space 1}{res}%s{p_end}\n", shown, line.c_str());
        }
    }
    if (buffer) res_set_r_scalar(shown, "k", RES_VISIBLE);
    return 0;
}

int hyp_row_append(const double* row, hyp_request* req)
{
    double* work = work_alloc();
    if (!work) return 909;
    const int ms = g_set.matsize;
    int n = 0;
    if (req->accumulate) {
        n = existing_rows(req->name, req->total + 1, work);
        if (n < 0) {
            mem_free(work);
            return rc_message(908);
        }
    }
    if (n >= ms) {
        mem_free(work);
        return rc_message(908);
    }
    memcpy(work + (int64_t)n * ms, row, sizeof(double) * (req->total + 1));
    n++;
    int rc = store_rows(req, work, n);
    if (rc) rc = rc_message(rc);
    if (!rc && req->display) rc = hyp_rows_display(work, n, req, nullptr, 1);
    mem_free(work);
    return rc;
}

int hyp_row_from_text(hyp_request* req, const char* left, const char* right)
{
    if (req->total >= g_set.matsize) return rc_message(908);
    const int n = req->total + 1;
    double* l = (double*)mem_alloc(sizeof(double) * n);
    double* r = (double*)mem_alloc(sizeof(double) * n);
    double* row = (double*)mem_alloc(sizeof(double) * n);
    int rc = 0;
    if (!l || !r || !row) rc = rc_message(909);
    if (!rc) rc = side_form(req, left, l);
    if (!rc) rc = side_form(req, right, r);
    if (!rc) {
        for (int j = 0; j < n - 1; j++) row[j] = l[j] - r[j];
        row[n - 1] = r[n - 1] - l[n - 1];
        rc = hyp_row_append(row, req);
    }
    mem_free(l);
    mem_free(r);
    mem_free(row);
    return rc;
}

int hyp_rows_build(hyp_request* req, const char* text, char* buffer, int show_all)
{
    if (req->total >= g_set.matsize) return rc_message(908);
    double* work = work_alloc();
    if (!work) return 909;
    int n = 0, rc = 0;
    if (req->accumulate) {
        n = existing_rows(req->name, req->total + 1, work);
        if (n < 0) rc = rc_message(908);
    }
    const int kept = n;
    if (!rc && req->form != HYP_FORM_EMPTY) {
        eq_bracket b{0, 0, text};
        if (req->form != HYP_FORM_LIST) rc = read_bracket(text, req->stripe, &b);
        if (!rc) {
            if (req->form == HYP_FORM_EQ || req->form == HYP_FORM_EQ2)
                rc = rows_of_equations(req, &b, work, &n);
            else rc = rows_of_list(req, &b, work, &n);
        }
    }
    if (!rc && n == 0) {
        rc = rc_message(302);
    }
    if (!rc && n > kept) {
        rc = store_rows(req, work, n);
        if (rc) rc = rc_message(rc);
    }
    if (!rc && req->display) rc = hyp_rows_display(work, n, req, buffer, show_all);
    mem_free(work);
    return rc;
}

char* hyp_find_equals(char* text)
{
    int depth = 0;
    for (char* p = text; *p; p++) {
        if (*p == '[' || *p == '(') depth++;
        else if ((*p == ']' || *p == ')') && depth > 0) depth--;
        else if (*p == '=' && depth == 0) return p;
    }
    return nullptr;
}
