// Matrix references: r(x), e(x), return(x) and plain names; the estimation
// matrices behind e(b), e(V) and e(Cns); row and column names as macro text;
// the reads of the automation methods and of score.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/estimation/est_results.h"
#include "kernel/base/alloc.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/matrix/mat_hooks.h"

namespace {

enum { CNS_ALIAS_VERSION = 1100 };

// The standard separator set without the parentheses, so r(x) arrives whole.
const char kSepRef[] = " \\\"'`~:;,<>/?!@|#$%^&*-+=[]{}";

const char kMat1[] = "<mat1>";

// A label's term text (an interaction's may pass the label limit).
enum { TERM_TEXT_BYTES = 4096 };

// The labels of the current estimates' coefficients (the "colnames" names).
int est_col_count()
{
    return mat_names_count("colnames", NK_EST_RESULT, MAT_COLS);
}

bool est_cols_have_eqs()
{
    int n = est_col_count();
    char eq[MAT_LABEL_MAX + 1];
    for (int i = 0; i < n; i++)
        if (mat_names_get("colnames", NK_EST_RESULT, MAT_COLS, i, eq, nullptr, nullptr) && eq[0])
            return true;
    return false;
}

// Label i of an estimation matrix's side as (equation, term); no_eqs: the
// coefficient labels read without their equation names.
void est_label(const char* internal, int side, int i, bool no_eqs, std::string* eq,
               std::string* term)
{
    char e[MAT_LABEL_MAX + 1] = "", t[TERM_TEXT_BYTES] = "";
    bool cns = strcmp(internal, "Cns") == 0;
    bool b = strcmp(internal, "_b") == 0;
    if (side == MAT_ROWS && (b || cns)) {
        *eq = "";
        *term = (b ? "y" : "r") + std::to_string(i + 1);
        return;
    }
    int k = est_col_count();
    if (cns && i >= (k < 0 ? 0 : k)) {
        *eq = est_cols_have_eqs() ? "_Cns" : "";
        *term = "_r";
        return;
    }
    if (k < 0) {
        *eq = "";
        *term = (side == MAT_ROWS ? "r" : "c") + std::to_string(i + 1);
        return;
    }
    mat_names_get("colnames", NK_EST_RESULT, MAT_COLS, i, e, nullptr, nullptr);
    mat_names_term_listed("colnames", NK_EST_RESULT, MAT_COLS, i, t, sizeof t);
    *eq = no_eqs ? "" : e;
    *term = t;
}

// Parses a reference text on a private tokenizer.
int parse_ref_text(const char* ref, char* q)
{
    tok_state ts;
    tok_begin(&ts, ref);
    return mat_parse_ref(&ts, q, 1);
}

}  // namespace


int mat_parse_ref(tok_state* ts, char* dest, int purpose)
{
    const char* start = ts->pos;
    while (start && *start == ' ') start++;
    const char* t = tok_next(ts, kSepRef);
    if (!t[0]) return rc_message(RC_SYNTAX);
    char letter = 'm';
    if ((t[0] == 'r' || t[0] == 'e') && t[1] == '(') letter = t[0];
    else if (strncmp(t, "return(", 7) == 0) letter = 'R';
    if (letter == 'm') {
        if (name_check(t, 1)) return RC_SYNTAX;
        snprintf(dest, MAT_QNAME_BYTES, "m%.32s", t);
        return 0;
    }
    if (purpose == 2) {
        if (letter == 'r') return rc_message(RC_SYNTAX);
        const bool may = g_mat_hooks.may_post && g_mat_hooks.may_post(letter);
        if (letter == 'e' && !may) return rc_message(152);
        if (letter == 'R' && !may) return rc_message(151);
    }
    // Read the letter (or "return"), "(", the name and ")" as separate tokens.
    tok_begin(ts, start);
    tok_next(ts, TOK_SEP_CMD);
    tok_next(ts, TOK_SEP_CMD);
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(ts, TOK_SEP_CMD));
    if (name_check(name, 1)) return RC_SYNTAX;
    if (strcmp(tok_next(ts, TOK_SEP_CMD), ")") != 0) return rc_message(RC_SYNTAX);
    snprintf(dest, MAT_QNAME_BYTES, "%c%.32s", letter, name);
    return 0;
}

const char* mat_est_alias(const char* name)
{
    if (strcmp(name, "b") == 0) return "_b";
    if (strcmp(name, "V") == 0) return "VCE";
    if (strcmp(name, "Cns") == 0 && kern_version >= CNS_ALIAS_VERSION) return "Cns";
    return nullptr;
}

const char* mat_e_internal_name(const char* name)
{
    const char* internal = mat_est_alias(name);
    if (!internal || !nobj_find_quiet(internal, NK_EST_RESULT)) return nullptr;
    return internal;
}

int mat_materialise_est(const char* internal)
{
    int64_t m = g_set.matsize;
    double* work = (double*)mem_alloc((size_t)(m * m) * sizeof(double));
    if (!work) return rc_message(909);
    const int rc = est_get_matrix(internal, work);
    mem_free(work);
    return rc;
}

int mat_resolve_read(const char* q, matrix_handle* h, int* materialised)
{
    *materialised = 0;
    if (mat_lookup_qualified(q, h)) return 0;
    if (q[0] != 'e') return 1;
    const char* internal = mat_e_internal_name(q + 1);
    if (!internal) return 1;
    if (mat_materialise_est(internal)) return 1;
    mat_cur_kind = NK_MATRIX;
    *materialised = 1;
    return mat_lookup(kMat1, h) ? 0 : 1;
}

int mat_fetch_dim(const char* ref, double* out, int which)
{
    char q[MAT_QNAME_BYTES];
    int rc = parse_ref_text(ref, q);
    if (rc) return rc;
    matrix_handle h;
    int made = 0;
    if (mat_resolve_read(q, &h, &made)) {
        *out = -1;
        return 1;
    }
    *out = which == 1 ? h.rows : which == 2 ? h.cols : (double)h.rows * h.cols;
    if (made) mat_drop(kMat1);
    return 0;
}

int mat_fetch_values(const char* ref, double* out)
{
    char q[MAT_QNAME_BYTES];
    int rc = parse_ref_text(ref, q);
    if (rc) return rc;
    matrix_handle h;
    int made = 0;
    if (mat_resolve_read(q, &h, &made)) return 1;
    mat_to_array(&h, out);
    if (made) mat_drop(kMat1);
    return 0;
}

int mat_stripe_labels(const char* q, int cols, int mode, int quoted, char* out, int cap)
{
    out[0] = '\0';
    // e(b), e(V) and e(Cns) come from the current estimation results.
    const char* internal = nullptr;
    if (q[0] == 'e') {
        if (strcmp(q + 1, "b") == 0) internal = "_b";
        else if (strcmp(q + 1, "V") == 0) internal = "VCE";
        else if (strcmp(q + 1, "Cns") == 0 && kern_version >= CNS_ALIAS_VERSION) internal = "Cns";
    }
    matrix_handle h;
    if (internal) {
        mat_cur_kind = NK_EST_RESULT;
        if (!mat_lookup(internal, &h)) return mat_not_found_qualified(q);
    } else if (!mat_lookup_qualified(q, &h)) {
        return mat_not_found_qualified(q);
    }
    const int side = cols ? MAT_COLS : MAT_ROWS;
    // e(b) has the shape it reads back in: the rows of a multinomial "_b"
    // are one row of every coefficient.
    int rows = h.rows, ncols = h.cols;
    bool no_eqs = false;
    if (internal && strcmp(internal, "_b") == 0) no_eqs = est_b_readback(h.rows, h.cols, &rows, &ncols);
    const int n = cols ? ncols : rows;
    const int vkind = mat_kind_of_letter(q[0]);
    std::string text;
    for (int i = 0; i < n; i++) {
        std::string eq, term;
        if (internal) {
            est_label(internal, side, i, no_eqs, &eq, &term);
        } else {
            char e[MAT_LABEL_MAX + 1] = "", t[TERM_TEXT_BYTES] = "";
            if (mat_names_get(q + 1, vkind, side, i, e, nullptr, nullptr) &&
                mat_names_term_listed(q + 1, vkind, side, i, t, sizeof t)) {
                eq = e;
                term = t;
            } else {
                term = (cols ? "c" : "r") + std::to_string(i + 1);
            }
        }
        std::string label;
        if (mode == 0) label = term;
        else if (mode == 1) label = eq.empty() ? "_" : eq;
        else label = eq.empty() ? term : eq + ":" + term;
        if (quoted) label = "`\"" + label + "\"'";
        if (i) text += ' ';
        text += label;
        if ((int)text.size() >= cap) {
            out[0] = '\0';
            return rc_message(RC_LIMIT);
        }
    }
    memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

// ---- the reads of score (user matrices) ----

int mat_score_dims(const char* name, int* rows, int* cols)
{
    *rows = *cols = 0;
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (name_check(name, 0) || !mat_lookup(name, &h) || h.rows == 0 || h.cols == 0)
        return rc_matrix_not_found(name);
    *rows = h.rows;
    *cols = h.cols;
    return 0;
}

double mat_score_get(const char* name, int row, int col)
{
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (!mat_lookup(name, &h) || row < 0 || col < 0 || row >= h.rows || col >= h.cols)
        return MISSING_DOT;
    return mat_get(&h, row, col);
}

int mat_eq_columns(const char* name, const char* eq, int* first, int* last)
{
    *first = 0;
    *last = -1;
    int rows = 0, cols = 0;
    int rc = mat_score_dims(name, &rows, &cols);
    if (rc) return rc;
    // The runs of equal equations, in column order.
    std::vector<std::string> eqs;
    std::vector<int> start;
    for (int j = 0; j < cols; j++) {
        char e[MAT_LABEL_MAX + 1] = "";
        mat_names_get(name, NK_MATRIX, MAT_COLS, j, e, nullptr, nullptr);
        if (eqs.empty() || eqs.back() != e) {
            eqs.emplace_back(e);
            start.push_back(j);
        }
    }
    start.push_back(cols);
    int which = -1;
    if (!eq[0]) {
        which = 0;
    } else if (eq[0] == '#') {
        char* end = nullptr;
        long n = strtol(eq + 1, &end, 10);
        if (!eq[1] || *end) return rc_message(RC_SYNTAX);
        if (n < 1 || n > (long)eqs.size()) return rc_equation_not_found(eq);
        which = (int)n - 1;
    } else {
        for (size_t k = 0; k < eqs.size(); k++)
            if (eqs[k] == eq) {
                which = (int)k;
                break;
            }
        if (which < 0) return rc_equation_not_found(eq);
    }
    if (eqs.size() < 2 && (!eq[0] || eq[0] == '#')) {
        *first = 0;
        *last = cols - 1;
        return 0;
    }
    *first = start[(size_t)which];
    *last = start[(size_t)which + 1] - 1;
    return 0;
}

void mat_col_name(const char* name, int col, char* buf, int size)
{
    if (size <= 0) return;
    buf[0] = '\0';
    char op[MAT_LABEL_MAX + 1], nm[MAT_LABEL_MAX + 1];
    if (!mat_names_get(name, NK_MATRIX, MAT_COLS, col, nullptr, op, nm)) return;
    if (op[0]) snprintf(buf, (size_t)size, "%s.%s", op, nm);
    else snprintf(buf, (size_t)size, "%s", nm);
}
