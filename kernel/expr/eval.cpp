// Evaluation entries: the numeric, general and matrix entries, the =exp text
// form of macros, and small helpers the interpreter borrows (number text of
// macros, wildcard matching, lower-casing).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/output/numfmt.h"
#include "kernel/expr/expr_int.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/expr/expr_hooks.h"

namespace {

constexpr double M = MISSING_DOT;

// The jump buffer through which matrix opcodes abandon a run.
struct vm_jump {
    jmp_buf jb;     // where expr_vm_fail returns to
    // While this is set, jb belongs to a live expr_eval_scalar frame. Each way out after the
    // setjmp clears it first, because a longjmp into a function that has returned is undefined.
    bool armed;     // a matrix entry is running
};
vm_jump g_vm_jump = {};

int64_t nobs_now()
{
    return expr_cells_now()->nobs();
}

// A stored bound pair: last 0 means 1 to N.
void bounds(int64_t first, int64_t last, int64_t* out_first, int64_t* out_last)
{
    // A last of 0 is resolved again on each run, so with 500 observations the pair 1, 0 becomes 1
    // to 500, and 1 to 501 once one is added.
    if (last <= 0) {
        *out_first = 1;
        *out_last = nobs_now();
    } else {
        *out_first = first;
        *out_last = last;
    }
}

void set_group(compiled_expr* e)
{
    bounds(g_expr_pos.group_first, g_expr_pos.group_last, &e->group_first, &e->group_last);
}

void set_sample(parse_ctx* ctx, compiled_expr* e)
{
    // The hook is asked only when there is a context, and a true return means it has filled both
    // ends; otherwise the range comes from g_expr_pos.
    if (ctx && g_expr_hooks.ctx_sample && g_expr_hooks.ctx_sample(ctx, &e->range_first, &e->range_last)) return;
    bounds(g_expr_pos.sample_first, g_expr_pos.sample_last, &e->range_first, &e->range_last);
}

void set_in_range(compiled_expr* e)
{
    bounds(g_expr_pos.in_first, g_expr_pos.in_last, &e->range_first, &e->range_last);
}

// The numeric result after the error-flag rule.
double checked_result()
{
    return expr_checked_result();
}

}  // namespace

void expr_vm_fail(int rc)
{
    // With a matrix entry running, control goes to its setjmp and never returns here. Without one
    // the fault is only recorded, with a missing result, and the caller carries on.
    if (g_vm_jump.armed) longjmp(g_vm_jump.jb, rc);
    g_expr.error_flag = 1;
    g_expr.result = M;
}

double expr_last_result()
{
    return g_expr.result;
}

double expr_result_of(double value)
{
    return expr_result_state(value);
}

double expr_eval(parse_ctx* ctx, compiled_expr* e, int64_t obs)
{
    set_sample(ctx, e);
    set_group(e);
    // Only error_flag is cleared per observation; pending_op stays, so an unavailable function met
    // at an earlier observation is still there for expr_pending_report.
    g_expr.error_flag = 0;
    // Matrix operands of scalar functions (trace(A+B)) make temporaries that
    // never outlive one run, so their numbering restarts with each run.
    if (e->mat_work && !g_vm_jump.armed) g_expr.temp_count = 0;
    expr_vm_run(e, obs, nullptr);
    return checked_result();
}

char* expr_eval_into(char* buffer, compiled_expr* e, int64_t obs)
{
    set_in_range(e);
    set_group(e);
    // Inside an armed matrix run the count must go on, since restarting it would hand out
    // temporary names that the outer run still uses.
    if (e->mat_work && !g_vm_jump.armed) g_expr.temp_count = 0;
    expr_vm_run(e, obs, buffer);
    return buffer;
}

void expr_temp_mat_drop()
{
    static const int kinds[] = {NK_MATRIX, NK_MATRIX_ROWS, NK_MATRIX_COLS, NK_SCALAR};
    // A count of 3 drops 13, 12 and 11. Each name is looked up under all four kinds, as the count
    // alone does not tell what was stored.
    for (int n = g_expr.temp_count; n >= 1; n--) {
        char name[16];
        snprintf(name, sizeof name, "1%d", n);
        for (int kind : kinds) nobj_free(nobj_find_quiet(name, kind));
    }
    g_expr.temp_count = 0;
}

int expr_eval_scalar(compiled_expr* e, const char* name, char tag, double* out)
{
    g_expr.temp_count = 0;
    if (e->mat_work) {
        // The work area holds one full square matrix of doubles: a matsize of 400 takes 400 * 400
        // * 8 = 1,280,000 bytes.
        size_t n = (size_t)g_set.matsize;
        g_expr.work = (double*)mem_alloc(n * n * sizeof(double));
        if (!g_expr.work) return rc_message(RC_OS_MEMORY);
    }
    char result[EXPR_STR_SLOT];
    result[0] = '\0';
    g_vm_jump.armed = true;
    // The first pass gives 0 and goes on to the run. A failure in expr_vm_run comes back here with
    // its code, and this branch then does the cleanup that the abandoned code could not.
    int rc = setjmp(g_vm_jump.jb);
    if (rc != 0) {
        g_vm_jump.armed = false;
        expr_temp_mat_drop();
        if (g_expr.work) mem_free(g_expr.work);
        g_expr.work = nullptr;
        return rc;
    }
    set_in_range(e);
    set_group(e);
    g_expr.scalar_flag = 0;
    g_expr.error_flag = 0;
    expr_vm_run(e, 1, result);
    g_vm_jump.armed = false;
    if (g_expr.work) mem_free(g_expr.work);
    g_expr.work = nullptr;
    // Checked ahead of error_flag, so an unavailable function is reported by name and not as a
    // missing value.
    if (g_expr.pending_op) {
        expr_temp_mat_drop();
        return expr_pending_report();
    }
    if (g_expr.error_flag) {
        expr_temp_mat_drop();
        return rc_message(RC_MATRIX_MISSING);
    }
    if (e->kind == EXPR_KIND_MAT) {
        // Numbers that became 1 x 1 matrices carry the placeholder name "|";
        // the final result gives them names by position before it is stored.
        if (g_expr.scalar_flag) {
            int rc = mat_resolve_placeholders(result);
            if (rc) {
                expr_temp_mat_drop();
                return rc;
            }
        }
        char target[EXPR_MAT_ENTRY + 2];
        // The tag, at most 32 characters of the name and the terminator take 34 bytes, so the
        // entry always fits.
        snprintf(target, sizeof target, "%c%.32s", tag, name);
        return mat_expr_store_result(result, target, g_expr.scalar_flag);
    }
    *out = g_expr.result;
    return 0;
}

int expr_store_scalar_matrix(double x, const char* name, char tag)
{
    char entry[EXPR_MAT_ENTRY + 2];
    snprintf(entry, sizeof entry, "%c%.32s", tag, name);
    return mat_store_scalar(x, entry);
}

int expr_eval_to_matrix(compiled_expr* e, const char* name)
{
    double x = 0;
    int rc = expr_eval_scalar(e, name, 'm', &x);
    // A matrix result was already stored under the name by expr_eval_scalar; only a number goes on
    // to become a matrix here.
    if (rc || e->kind == EXPR_KIND_MAT) return rc;
    if (kern_version < 800 && x >= M) return rc_message(RC_MATRIX_MISSING);
    return expr_store_scalar_matrix(x, name, 'm');
}

int expr_pending_report()
{
    int op = g_expr.pending_op;
    if (!op) return 0;
    // Cleared before the message is printed, so a second call returns 0 and the function is
    // reported once.
    g_expr.pending_op = 0;
    char msg[96];
    const char* name = expr_opcode_name(op);
    // A name with a blank in it is already a phrase and is printed as it stands, without
    // "function" and parentheses.
    if (name && strchr(name, ' ') == nullptr)
        snprintf(msg, sizeof msg, "function %s() is not available in this build", name);
    else if (name)
        snprintf(msg, sizeof msg, "%s is not available in this build", name);
    else
        snprintf(msg, sizeof msg, "matrix operations are not available in this build");
    expr_error_line(msg);
    return RC_UNKNOWN_FUNCTION;
}

// ---- the =exp form of macros ----

void expr_format_number(double x, char* out, int cap)
{
    if (cap <= 0) return;
    fmt_g_best(x, 18, out, cap);
}

double expr_eval_text_result(double value)
{
    return expr_text_result_state(value);
}

int expr_eval_text(const char* text, char* out, int cap, int* is_string)
{
    static compiled_expr e;
    if (cap > 0) out[0] = '\0';
    if (is_string) *is_string = 0;
    // Emptying the pools invalidates the literals of code compiled earlier; a caller that still
    // needs such code must wrap this call in expr_pools_save and expr_pools_restore.
    g_expr.num_count = 0;
    g_expr.str_used = 0;
    double value = 0;
    bool direct = false;
    int rc = expr_compile_text_value(&e, text, EXPR_KIND_EITHER, &value, &direct);
    if (rc) return rc;
    // On this path e was not filled, so it must not be run.
    if (direct) {
        expr_format_number(expr_eval_text_result(value), out, cap);
        return 0;
    }
    expr_position saved = g_expr_pos;
    // First 1 with last 0 makes bounds() choose 1 to N whatever in range the command has. The
    // saved position goes back right after the run, before any return.
    g_expr_pos.in_first = 1;
    g_expr_pos.in_last = 0;
    char result[EXPR_STR_SLOT];
    result[0] = '\0';
    // expr_eval_into clears neither flag, so leftovers of an earlier run would otherwise be taken
    // for faults of this text.
    g_expr.error_flag = 0;
    g_expr.pending_op = 0;
    expr_eval_into(result, &e, 1);
    g_expr_pos = saved;
    if (g_expr.pending_op) {
        if (cap > 0) out[0] = '\0';
        return expr_pending_report();
    }
    if (e.kind == EXPR_KIND_STR) {
        if (is_string) *is_string = 1;
        snprintf(out, (size_t)cap, "%s", result);
        return 0;
    }
    expr_format_number(checked_result(), out, cap);
    return 0;
}

// ---- helpers of the interpreter ----

bool expr_wildcard_match(const char* name, int nlen, const char* pattern, int plen)
{
    // Only the latest star is remembered. On a mismatch it takes in one more character and
    // matching resumes behind it: for "abcbd" against "a*bd" the star first holds nothing, fails
    // at "c", grows to "b" and then "bc", and "bd" matches the rest.
    int n = 0, p = 0;
    int star_p = -1, star_n = 0;
    while (n < nlen) {
        if (p < plen && (pattern[p] == '?' || pattern[p] == name[n])) {
            n++;
            p++;
        } else if (p < plen && pattern[p] == '*') {
            star_p = p++;
            star_n = n;
        } else if (star_p >= 0) {
            p = star_p + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < plen && pattern[p] == '*') p++;
    // Trailing stars match nothing and were skipped, so "abc" fits "abc*" but not "abc?", whose
    // last character is left over.
    return p == plen;
}

void expr_str_lower(char* text)
{
    // Bytes outside A to Z, including those of multi-byte characters, stay as they are, so the
    // length never changes.
    for (char* p = text; *p; p++)
        if (*p >= 'A' && *p <= 'Z') *p = (char)(*p - 'A' + 'a');
}
