// Compile-time references: stored results, coefficients, c() values,
// has_eprop(), date and time literals and the tin()/twithin() bounds. Each is
// resolved when the expression is compiled and enters the code as a literal.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_services.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/matrix/coef_refs.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/results_lookup.h"

namespace {

// The entries called with a range [s, e) check the text of one reference, find its value while the
// expression is being compiled, and emit code that leaves one result on the expression stack. Most
// results enter the code as number or string literals, while the estimation sample, matrices and
// the time variable are emitted as operations. A failure leaves through expr_raise or expr_abort,
// and the lines after such a call rely on its not returning. Date literals and the tin() bounds
// share expr_parse_date, which reports bad text by returning a missing value, so its callers
// choose the error.
enum { DATE_TEXT_MAX = 78, MACRO_TEXT_BYTES = 244 };

// The text inside "(...)" at [s, e) into out (capacity cap); false when [s, e)
// does not end with ')' or the text does not fit.
bool inner_text(const char* s, const char* e, char* out, size_t cap)
{
    // The length is tested first so that a lone "(" cannot serve as both brackets. "()" passes and
    // gives an empty string, which each caller must handle.
    if (e - s < 2 || *s != '(' || e[-1] != ')') return false;
    size_t len = (size_t)(e - s - 2);
    // cap includes the terminator, so a text of exactly cap bytes is refused rather than cut.
    if (len >= cap) return false;
    memcpy(out, s + 1, len);
    out[len] = '\0';
    return true;
}

bool current_estimates_hold(const char* name)
{
    return nobj_find_quiet(name, NK_EST_RESULT) != nullptr;
}

// An empty text is refused, but a leading digit passes, so expr_cvalue_ref tests for that itself.
bool name_chars_only(const char* text)
{
    if (!*text) return false;
    for (const char* p = text; *p; p++) {
        char c = *p;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_';
        if (!ok) return false;
    }
    return true;
}

// Emits the comparison of the time variable with a bound: bound <= t (or <)
// when left, t <= bound (or <) otherwise.
void emit_bound(double bound, int var, bool left, int strict)
{
    // One operator serves both sides because only the operand order changes: a strict left bound
    // gives bound < t, a strict right one t < bound.
    int cmp = strict ? OP_LT : OP_LE;
    if (left) {
        expr_emit_num_literal(bound);
        expr_emit_op(OP_NUM_VAR, var, EXPR_T_NUM);
    } else {
        expr_emit_op(OP_NUM_VAR, var, EXPR_T_NUM);
        expr_emit_num_literal(bound);
    }
    // Both operands are popped before the comparison is emitted with its single numeric result.
    // Each bound therefore nets one number, which expr_tin counts on when it joins two.
    expr_pop(EXPR_T_NUM);
    expr_pop(EXPR_T_NUM);
    expr_emit_op(cmp, -1, EXPR_T_NUM);
}

// The display format of a variable of the dataset, or null for other data sources.
const char* var_format(int var)
{
    if (g_expr.cells) return nullptr;
    // Variables are numbered from 1 to k, while the formats array starts at 0.
    if (!ds_current || !ds_current->formats || var < 1 || var > ds_current->k) return nullptr;
    return ds_current->formats[var - 1];
}

}  // namespace

// Resolves a coefficient reference to its value and column: 0, or the code
// (already reported) that ends the compilation. It returns instead of
// raising because it holds strings, which the compiler's trap would leave
// behind when it unwinds.
static int coef_ref_resolve(const char* s, const char* e, int form, int* wanted_out, double* value_out,
                            int* column_out)
{
    // Form 2 asks for a standard error. Form 3 starts as a coefficient and may switch below when
    // it meets "_se[".
    int wanted = form == 2 ? COEF_WANT_SE : COEF_WANT_B;
    int eq = 0;
    // The bracketed text handed to the coefficient reader.
    std::string ref;
    if (form == 3) {
        // [eq]_b[x], [eq]_coef[x], [eq]_se[x], [eq][x] or [eq]x.
        const char* close = (const char*)memchr(s + 1, ']', (size_t)(e - s - 1));
        if (!close) return rc_message(RC_SYNTAX);
        std::string eqtext(s + 1, close);
        eq = coef_eq_index(eqtext.c_str());
        if (eq < 0) {
            std::string msg = "equation [" + eqtext + "] not found";
            expr_error_line(msg.c_str());
            return RC_EQUATION_NOT_FOUND;
        }
        const char* rest = close + 1;
        size_t left = (size_t)(e - rest);
        // Each skip stops on the '[' itself, since the bracket is part of what the coefficient
        // reader receives: "[eq1]_se[age]" leaves "[age]" and asks for the standard error. The
        // length tests keep memcmp inside the range.
        if (left >= 3 && memcmp(rest, "_b[", 3) == 0) rest += 2;
        else if (left >= 6 && memcmp(rest, "_coef[", 6) == 0) rest += 5;
        else if (left >= 4 && memcmp(rest, "_se[", 4) == 0) {
            rest += 3;
            wanted = COEF_WANT_SE;
        }
        if (rest < e && *rest == '[') {
            if (!expr_enclosed(rest, e)) return rc_message(RC_SYNTAX);
            ref.assign(rest, e);
        } else {
            if (rest >= e) return rc_message(RC_SYNTAX);
            // A bare name is wrapped so that both spellings reach the reader alike: "[eq1]age"
            // also becomes "[age]".
            ref = "[" + std::string(rest, e) + "]";
        }
        // The equation was given before the brackets; a second one inside is
        // refused whatever the equation's number.
        if (strchr(ref.c_str(), ':')) return rc_message(RC_SYNTAX);
    } else {
        // Whatever precedes the first '[' is dropped, because form already says which value is
        // wanted.
        const char* open = (const char*)memchr(s, '[', (size_t)(e - s));
        if (!open || e[-1] != ']') return rc_message(RC_SYNTAX);
        ref.assign(open, e);
    }
    const char* rs = ref.c_str();
    const char* re = rs + ref.size();
    const int cls = est_kind();
    const bool legacy = cls == 0 || cls == 2 || cls == 4 || cls == 9;
    double value = 0;
    int column = 0;
    // The object tested matches the value wanted, and the test comes before the readers run, so
    // absent estimates end with RC_NOT_FOUND whatever the reference names.
    if (!current_estimates_hold(wanted == COEF_WANT_SE ? "VCE" : "_b"))
        return rc_message(RC_NOT_FOUND);
    int rc = legacy ? coef_ref_legacy(rs, re, wanted, eq, &value, &column)
                    : coef_ref_stripe(g_ec.ts, rs, re, wanted, eq, &value, &column);
    if (rc) return rc;
    *wanted_out = wanted;
    *value_out = value;
    *column_out = column;
    return 0;
}

void expr_coef_ref(const char* s, const char* e, int form)
{
    int wanted = 0, column = 0;
    double value = 0;
    int rc = coef_ref_resolve(s, e, form, &wanted, &value, &column);
    if (rc) expr_abort(rc);
    if (wanted == COEF_WANT_SE) {
        expr_emit_num_literal(value);
        return;
    }
    // A coefficient carries its column along with its value, in the order mark, column, literal. A
    // standard error is a plain literal without a mark.
    expr_emit(OP_COEF_MARK);
    expr_emit(column);
    expr_emit_num_literal(value);
}

void expr_result_ref(const char* form_name, const char* s, const char* e, int form)
{
    char name[NAME_PART_BYTES];
    if (!inner_text(s, e, name, sizeof name)) expr_raise(RC_SYNTAX);
    if (form == RES_TYPE_E) {
        if (strcmp(name, "sample") == 0) {
            // The sample is read from the variable "(e)", so its value can differ by observation.
            // Without the flag or the variable, the result is the constant 0.
            int var = est_sample_flag ? var_find_exact("(e)") : 0;
            if (var > 0) expr_emit_op(OP_NUM_VAR, var, EXPR_T_NUM);
            else expr_emit_num_literal(0);
            return;
        }
        const char* internal = mat_e_internal_name(name);
        if (internal) {
            if (!g_ec.m.matrix) expr_raise(RC_MATRIX_CONTEXT);
            // The name goes in as a string and is turned into a matrix reference. That is popped
            // and replaced by the fetched matrix, so the net result is one matrix.
            expr_emit_str_literal(internal);
            expr_emit_matref();
            expr_pop(EXPR_T_MAT);
            expr_emit_op(OP_MAT_FETCH, -1, EXPR_T_MAT);
            g_ec.target->mat_work = 1;
            return;
        }
    }
    // The lookup keeps its find in shared state that the res_found_ calls read without arguments,
    // so no other lookup may come between them.
    switch (res_lookup_by_type(form, name)) {
    case RES_FOUND_SCALAR: expr_emit_num_literal(res_found_as_number()); return;
    case RES_FOUND_MACRO: {
        char text[MACRO_TEXT_BYTES];
        res_found_as_text(text, sizeof text);
        expr_emit_str_literal(text);
        return;
    }
    case RES_FOUND_MATRIX:
        // A matrix found under s() is not fetched. It breaks out to the name check below and ends
        // as missing.
        if (form != RES_TYPE_S) {
            int op = form == RES_TYPE_R ? OP_R_MAT : form == RES_TYPE_RETURN ? OP_LEVEL_MAT : OP_E_MAT;
            expr_emit_op(op, expr_str_literal(name), EXPR_T_MAT);
            return;
        }
        break;
    default: break;
    }
    // An unknown result is no error as long as its name is valid: it compiles to ".". Only a
    // malformed name stops the compilation.
    int rc = name_check(name, 1);
    if (rc) expr_abort(rc);
    expr_emit_num_literal(MISSING_DOT);
}

void expr_cvalue_ref(const char* s, const char* e)
{
    char name[NAME_PART_BYTES];
    // Not a name (empty, or beginning with a digit): the standard message of
    // 133, which is none.
    if (!inner_text(s, e, name, sizeof name) || !name_chars_only(name) ||
        (name[0] >= '0' && name[0] <= '9'))
        expr_raise(RC_UNKNOWN_FUNCTION);
    double number = 0;
    char text[CVALUE_TEXT_BYTES] = "";
    switch (cret_value(name, &number, text)) {
    case CVALUE_NUMBER: expr_emit_num_literal(number); return;
    case CVALUE_TEXT:
        // Longer text is cut to EXPR_STR_MAX - 1 bytes, while shorter text still ends at its own
        // terminator.
        text[EXPR_STR_MAX - 1] = '\0';
        expr_emit_str_literal(text);
        return;
    default: {
        // The fixed words take 13 bytes and the name's size already counts the terminator, so 16
        // extra bytes are enough.
        char msg[NAME_PART_BYTES + 16];
        snprintf(msg, sizeof msg, "c(%s) undefined", name);
        expr_error_line(msg);
        expr_abort(RC_UNKNOWN_FUNCTION);
    }
    }
}

void expr_has_eprop(const char* s, const char* e)
{
    char name[NAME_PART_BYTES];
    if (!inner_text(s, e, name, sizeof name)) expr_raise(RC_SYNTAX);
    size_t len = strlen(name);
    // Quotes are optional, so "b" and b ask for the same property. The length test keeps a single
    // quote character from counting as a pair.
    if (len >= 2 && name[0] == '"' && name[len - 1] == '"') {
        memmove(name, name + 1, len - 2);
        name[len - 2] = '\0';
    }
    if (res_lookup_by_type(RES_TYPE_E, "properties") != RES_FOUND_MACRO) {
        expr_emit_num_literal(0);
        return;
    }
    char props[MACRO_TEXT_BYTES];
    res_found_as_text(props, sizeof props);
    int result = 0;
    // strtok writes into props, which is a local copy. Words must match whole and in the same
    // case.
    for (char* w = strtok(props, " "); w; w = strtok(nullptr, " ")) {
        if (strcmp(w, name) != 0) continue;
        // For b and V, being listed is not enough: the matrix itself must also be present, or the
        // answer is 0.
        if (strcmp(w, "b") == 0) result = current_estimates_hold("_b");
        else if (strcmp(w, "V") == 0) result = current_estimates_hold("VCE");
        else result = 1;
        break;
    }
    expr_emit_num_literal(result);
}

double expr_parse_date(const char* text, char unit, int t_form)
{
    switch (unit) {
    case 'd':
        if (t_form || kern_version >= 1000) return date_parse_daily(text, "DMY", MISSING_DOT);
        return date_parse_daily(text, "dmy", MISSING_DOT);
    case 'h': return date_parse_period(text, 'h', "yh", MISSING_DOT);
    case 'm': return date_parse_period(text, 'm', "ym", MISSING_DOT);
    case 'q': return date_parse_period(text, 'q', "yq", MISSING_DOT);
    case 'w': return date_parse_period(text, 'w', "yw", MISSING_DOT);
    case 'y': return date_parse_period(text, 'y', "y", MISSING_DOT);
    case 'c':
    case 'C': {
        // The position of the first colon selects the mask. ":30" is minutes only, "12:30" has its
        // colon at 2 and is read as hours and minutes, and "1jan2020 12:30" has it at 11 and must
        // begin with a date. A second colon adds seconds.
        const char* colon = strchr(text, ':');
        if (!colon) return MISSING_DOT;
        bool second = strchr(colon + 1, ':') != nullptr;
        if (colon == text)
            return date_parse_clock(text + 1, unit, second ? "ms" : "m", MISSING_DOT);
        if (colon - text > 2)
            return date_parse_clock(text, unit, second ? "DMYhms" : "DMYhm", MISSING_DOT);
        return date_parse_clock(text, unit, second ? "hms" : "hm", MISSING_DOT);
    }
    default: {
        double v;
        // Any other unit, including the 0 that expr_tin passes for a variable without a date
        // format, makes the text a plain number.
        if (str_to_double(text, &v, 0)) return MISSING_DOT;
        return v;
    }
    }
}

void expr_date_literal(const char* form, char unit, int t_form, const char* s, const char* e)
{
    char text[NAME_PART_BYTES];
    if (!inner_text(s, e, text, sizeof text)) expr_raise(RC_SYNTAX);
    // Only the first 78 bytes are parsed and shown in the error message.
    text[DATE_TEXT_MAX] = '\0';
    double v = expr_parse_date(text, unit, t_form);
    if (v >= MISSING_DOT) {
        char msg[NAME_PART_BYTES + 16];
        snprintf(msg, sizeof msg, "%s(%s) invalid", form, text);
        expr_error_line(msg);
        expr_abort(RC_SYNTAX);
    }
    expr_emit_num_literal(v);
}

// Every path that returns leaves exactly one number: the constant 1 when there is no bound, one
// comparison for one bound, or two comparisons joined by OP_AND.
void expr_tin(const char* s, const char* e, int strict)
{
    int value = 0;
    const char* tvar = char_find("_dta", "_TStvar", &value);
    if (!tvar || !*tvar) expr_abort(rc_message(6101));
    char vname[NAME_PART_BYTES];
    snprintf(vname, sizeof vname, "%s", tvar);
    int var = expr_var_lookup(vname);
    // An index above the variable count is how the lookup tells that the name is unknown.
    if (var > expr_var_count()) expr_abort(rc_variable_not_found(vname));
    if (expr_var_is_string(var)) expr_raise(RC_TYPE_MISMATCH);

    char unit = 0;
    int t_form = 1;
    const char* fmt = var_format(var);
    if (fmt) {
        // The '%' and an alignment sign are skipped before the unit is read. "%tq" and "%-tq" give
        // q, "%d" gives d with t_form 0, and "%9.0g" leaves the unit 0, so the bounds are read as
        // plain numbers.
        if (*fmt == '%') fmt++;
        if (*fmt == '-' || *fmt == '~') fmt++;
        if (fmt[0] == 't' && fmt[1]) unit = fmt[1];
        else if (fmt[0] == 'd') {
            unit = 'd';
            t_form = 0;
        }
    }

    char text[NAME_PART_BYTES];
    if (!inner_text(s, e, text, sizeof text)) expr_raise(RC_SYNTAX);
    // This comes after the checks of the time variable, so even an empty tin() fails when no time
    // variable is set.
    if (!*text) {
        expr_emit_num_literal(1);
        return;
    }
    char* comma = strchr(text, ',');
    if (!comma) expr_raise(RC_SYNTAX);
    *comma = '\0';
    const char* left = text;
    const char* right = comma + 1;
    if (!*left && !*right) {
        expr_emit_num_literal(1);
        return;
    }
    if (*left) {
        double a = expr_parse_date(left, unit, t_form);
        // A bound that cannot be read is an error. Only an empty side means unbounded.
        if (a >= MISSING_DOT) expr_raise(RC_SYNTAX);
        emit_bound(a, var, true, strict);
    }
    if (*right) {
        double b = expr_parse_date(right, unit, t_form);
        if (b >= MISSING_DOT) expr_raise(RC_SYNTAX);
        emit_bound(b, var, false, strict);
    }
    // With one bound, its comparison is already the result. With two, both are popped and replaced
    // by their conjunction.
    if (*left && *right) {
        expr_pop(EXPR_T_NUM);
        expr_pop(EXPR_T_NUM);
        expr_emit_op(OP_AND, -1, EXPR_T_NUM);
    }
}
