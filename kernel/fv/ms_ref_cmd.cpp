// Matrix references, line splitting and r() results of the stripe commands.
#include "kernel/fv/ms_ref_cmd.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/fv/fv_util_cmd.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// The match is exact and case-sensitive, so "v" or "vce" is an ordinary matrix name.
bool is_est_alias(const char* n)
{
    return !std::strcmp(n, "b") || !std::strcmp(n, "_b") || !std::strcmp(n, "V") ||
           !std::strcmp(n, "VCE");
}

// Folds the aliases into two stored names: V and VCE become "VCE", and anything else becomes "_b",
// so callers check is_est_alias first or pass a literal alias. Setting est is what sends
// ms_ref_stripe to the "colnames" stripe instead of a lookup by name.
void set_est(ms_ref* r, const char* n)
{
    const bool v = !std::strcmp(n, "V") || !std::strcmp(n, "VCE");
    std::snprintf(r->name, sizeof r->name, "%s", v ? "VCE" : "_b");
    r->mat_kind = NK_EST_RESULT;
    r->row_kind = r->col_kind = STRIPE_EST;
    r->est = 1;
}

// A matrix named n of one named-object kind with its row and column stripes.
void set_named(ms_ref* r, const char* n, int32_t mat_kind, int32_t row_kind, int32_t col_kind)
{
    std::snprintf(r->name, sizeof r->name, "%s", n);
    r->mat_kind = mat_kind;
    r->row_kind = row_kind;
    r->col_kind = col_kind;
}

// A name in the e() namespace: the current estimates for their aliases, an
// e() matrix otherwise.
void set_eclass(ms_ref* r, const char* n)
{
    if (is_est_alias(n))
        set_est(r, n);
    else
        set_named(r, n, NK_E_MATRIX, STRIPE_E_ROWS, STRIPE_E_COLS);
}

int matrix_not_found()
{
    ms_error("matrix not found\n");
    return RC_NOT_FOUND;
}

}  // namespace

void ms_error(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_qmrk(text);
}

// The order of the tests decides the namespace: empty text, then a parenthesised form, then
// eclass, then user matrices. A bare b with eclass 0 is therefore the user matrix b, while e(b),
// or b with eclass set, is the current estimates.
int ms_ref_resolve(const char* text, int eclass, ms_ref* r)
{
    std::memset(r, 0, sizeof *r);
    std::snprintf(r->text, sizeof r->text, "%s", text);
    if (!text[0]) {
        set_est(r, "b");
        return 0;
    }
    const size_t n = std::strlen(text);
    if (n >= 2 && text[1] == '(') {
        // Passing the closing-parenthesis test means n is at least 3, so the unsigned n - 3 cannot
        // wrap. For r(table), n is 8 and the 5 characters from text + 2 are the name; the size
        // limit leaves room in inner for the terminator.
        if ((text[0] != 'e' && text[0] != 'r') || text[n - 1] != ')' || n - 3 >= MS_REF_BYTES)
            return rc_message(RC_SYNTAX);
        char inner[MS_REF_BYTES];
        std::snprintf(inner, sizeof inner, "%.*s", (int)(n - 3), text + 2);
        if (text[0] == 'e') {
            if (!std::strcmp(inner, "Cns")) return rc_message(RC_SYNTAX);
            set_eclass(r, inner);
            return 0;
        }
        set_named(r, inner, NK_R_MATRIX, STRIPE_R_ROWS, STRIPE_R_COLS);
        return 0;
    }
    if (eclass) {
        set_eclass(r, text);
        return 0;
    }
    set_named(r, text, NK_MATRIX, STRIPE_USER_ROWS, STRIPE_USER_COLS);
    return 0;
}

int ms_ref_stripe(const ms_ref* r, int row, matrix_stripe** out)
{
    *out = nullptr;
    if (row && r->est) {
        ms_error("option row not allowed with e(b)\n");
        return RC_SYNTAX;
    }
    // A reference to the estimates ignores its own name here, so _b and VCE lead to the same
    // stripe.
    matrix_stripe* s = r->est ? stripe_find(STRIPE_EST, "colnames")
                              : stripe_find(row ? r->row_kind : r->col_kind, r->name);
    if (!s) return matrix_not_found();
    *out = s;
    return 0;
}

int ms_ref_matrix(const ms_ref* r, matrix_handle* h)
{
    // mat_lookup works on the kind held in the global mat_cur_kind, so the kind is switched for
    // this one call and put back before either return; a changed value left behind would affect
    // later lookups.
    const int saved = mat_cur_kind;
    mat_cur_kind = r->mat_kind;
    const bool found = mat_lookup(r->name, h) != nullptr;
    mat_cur_kind = saved;
    return found ? 0 : matrix_not_found();
}

bool ms_sample_known(const matrix_stripe* s)
{
    return s->nobs > 0 || s->state == STRIPE_INFO_BUILT;
}

int ms_est_stripe(matrix_stripe** out)
{
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    *out = s;
    // *out is already written when this check fails and may hold null or an empty stripe, so
    // callers must go by the return code.
    if (!s || s->nel <= 0) return rc_message(RC_NO_ESTIMATES);
    return 0;
}

int ms_read_matrix_name(char* dest, int max)
{
    if (g_tok.pushed) {
        // A pushed-back word is the name itself.
        g_tok.pushed = 0;
        g_tok.pos = g_tok.start ? g_tok.start : g_tok.pos;
    }
    const char* p = g_tok.pos;
    while (*p == ' ' || *p == '\t') p++;
    const char* q = p;
    while (*q && *q != ' ' && *q != '\t' && *q != ',') q++;
    const int len = (int)(q - p);
    // The position moves past the word before either check, so a rejected name is consumed too.
    // The blank or comma that ended it stays unread for the option parse.
    g_tok.pos = q;
    if (len == 0) return rc_required("matrix name");
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%.*s", len < TOK_MAX ? len : TOK_MAX, p);
    if (len > max) return rc_invalid("matrix name");
    // The copy is bounded by MS_REF_BYTES and not by max, so dest must have that many bytes
    // whatever max is.
    std::snprintf(dest, MS_REF_BYTES, "%s", word);
    return 0;
}

void ms_split_line(std::string* head, std::string* opts, int* depth)
{
    // A pushed-back word lies before pos, so the scan restarts at its first character to keep it
    // in head.
    const char* p = g_tok.pushed && g_tok.start ? g_tok.start : g_tok.pos;
    g_tok.pushed = 0;
    int d = 0;
    const char* q = p;
    // Only a comma at depth 0 splits: "x(1,2), row" gives head "x(1,2)" and options ", row". After
    // an unmatched ")" the depth is -1 and a following comma does not split either, so a nonzero
    // depth means the whole line went into head and opts is empty.
    for (; *q; q++) {
        if (*q == '(') d++;
        else if (*q == ')') d--;
        else if (*q == ',' && d == 0) break;
    }
    std::string h(p, q);
    size_t a = h.find_first_not_of(" \t");
    size_t b = h.find_last_not_of(" \t");
    *head = a == std::string::npos ? std::string() : h.substr(a, b - a + 1);
    *opts = q;
    if (depth) *depth = d;
    // The whole line counts as read, options included; the caller parses those from opts.
    g_tok.pos = p + std::strlen(p);
}

int ms_option_stripe(const char* mname, matrix_stripe** out)
{
    // The empty name is handled here because ms_est_stripe also refuses a stripe without elements
    // and reports missing estimates, where ms_ref_stripe would say "matrix not found".
    if (!mname[0]) return ms_est_stripe(out);
    return ms_ref_find_stripe(mname, 0, 0, out);
}

int ms_ref_find_stripe(const char* text, int eclass, int row, matrix_stripe** out)
{
    ms_ref ref;
    int rc = ms_ref_resolve(text, eclass, &ref);
    return rc ? rc : ms_ref_stripe(&ref, row, out);
}

int ms_read_name_row_stripe(matrix_stripe** out)
{
    char mname[MS_REF_BYTES];
    int rc = ms_read_matrix_name(mname, MS_REF_NAME_MAX);
    if (rc) return rc;
    if ((rc = parse_options_rest())) return rc;
    // row is looked up before the check for unused options, so that check runs with row already
    // found.
    const int row = parse_opt_find(&g_tok, &g_parse, "row", 3, 0) ? 1 : 0;
    if ((rc = parse_opts_unused(&g_tok, &g_parse))) return rc;
    return ms_ref_find_stripe(mname, 0, row, out);
}


int ms_parse_options(const std::string& opts)
{
    int rc = parse_options_only(&g_parse, &g_tok, opts.c_str());
    return rc;
}

void ms_opt_text(const char* name, int min, char* out, int cap)
{
    // Cleared first so that an absent option leaves an empty string.
    out[0] = '\0';
    parse_opt_text_short(min, name, &g_tok, &g_parse, out, cap);
}

int ms_r_macro(const char* name, const char* text)
{
    return res_set_r_macro(name, text, RES_VISIBLE) ? rc_message(RC_NO_MEMORY) : 0;
}

int ms_r_scalar(const char* name, double value)
{
    return res_set_r_scalar(value, name, RES_VISIBLE) ? rc_message(RC_NO_MEMORY) : 0;
}

int ms_r_matrix(const char* name, int rows, int cols, const double* values,
                matrix_stripe* colstripe, int from)
{
    int rc = fvc_r_matrix_create(name, rows, cols, values);
    if (!rc) {
        if (stripe_default_for_matrix(name, NK_R_MATRIX, MAT_ROWS, "r")) rc = RC_NO_MEMORY;
        if (!rc && colstripe) {
            // The column stripe of this name is deleted before a new one with cols elements is
            // created and filled from colstripe. With from 2 and cols 3, elements 2, 3 and 4
            // become the column names.
            stripe_delete(STRIPE_R_COLS, name);
            matrix_stripe* s = stripe_new_for_matrix(NK_R_MATRIX, name, MAT_COLS, cols);
            if (!s || stripe_copy_elements(s, colstripe, from, from + cols, 0)) rc = RC_NO_MEMORY;
        } else if (!rc && stripe_default_for_matrix(name, NK_R_MATRIX, MAT_COLS, "c")) {
            rc = RC_NO_MEMORY;
        }
    }
    // A failure at any step drops the matrix, so no r() result stays behind with missing or
    // partial names. The message is printed here, and callers just pass the code on.
    if (rc) {
        mat_drop_kind(NK_R_MATRIX, name);
        return rc_message(rc);
    }
    return 0;
}

void ms_print_result_paragraph(const char* text)
{
    out_msg_class = OUT_RESULT;
    out_print_qmrk("{res}{p 2 2 2}\n");
    out_print_text(text);
    out_print_qmrk("{p_end}\n");
}
