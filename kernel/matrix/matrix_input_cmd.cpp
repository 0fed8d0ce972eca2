// The matrix subcommands that read literal values and positions: matrix
// input name = (1, 2 \\ 3, 4) and the version-5 submatrix form
// target = source[rows, cols].
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/convert.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum { LAST_POS = MAT_DIM_MAX };

// The standard separator set with the period: ".." arrives as two "." tokens.
const char kSepRange[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}.";

// The standard separator set without the signs, so that -2 and +3 stay one
// token; the backslash ends a row whether or not blanks surround it.
const char kSepInput[] = " \\\"'`~:;,<>/?!@|#$%^&*()=[]{}";

// Reads one range bound of the version-5 form: "." (the last) or a number.
int read_bound_number(const char* t, int* out)
{
    if (strcmp(t, ".") == 0) {
        *out = LAST_POS;
        return 0;
    }
    double v;
    if (str_to_double(t, &v, 0) || !(v >= 1) || !(v < 32768)) return rc_message(RC_SYNTAX);
    int n = (int)v;
    if (n > g_set.matsize) return rc_message(RC_MATSIZE);
    *out = n;
    return 0;
}

// One range of the version-5 form (rows side 1, columns side 2) into [*a, *b].
int read_range(tok_state* ts, const char* source, int side, int* a, int* b)
{
    const char* t = tok_next(ts, kSepRange);
    char q[MAT_QNAME_BYTES];
    snprintf(q, sizeof q, "m%.32s", source);
    bool whole_eq = false;
    if (t[0] == '"') {
        double f = 0, l = 0;
        int rc = mat_subscript_index(&f, side, t + 1, q, &l);
        if (rc) return rc;
        *a = (int)f;
        *b = (int)l;
        whole_eq = f != l;
        if (whole_eq) return 0;
    } else if (strcmp(t, ".") == 0) {
        tok_state look;
        tok_save(ts, &look);
        const char* n = tok_next(ts, kSepRange);
        if (strcmp(n, ".") != 0) {
            tok_restore(ts, &look);
            *a = 1;
            *b = LAST_POS;
            return 0;
        }
        tok_restore(ts, &look);
        *a = LAST_POS;
    } else {
        int rc = read_bound_number(t, a);
        if (rc) return rc;
    }
    *b = *a;
    tok_state look;
    tok_save(ts, &look);
    if (strcmp(tok_next(ts, kSepRange), ".") != 0) {
        tok_restore(ts, &look);
        return 0;
    }
    if (strcmp(tok_next(ts, kSepRange), ".") != 0) return rc_message(RC_SYNTAX);
    t = tok_next(ts, kSepRange);
    if (t[0] == '"') {
        double f = 0, l = 0;
        int rc = mat_subscript_index(&f, side, t + 1, q, &l);
        if (rc) return rc;
        if (f != l) return rc_message(RC_SYNTAX);
        *b = (int)f;
    } else if (strcmp(t, ",") == 0 || strcmp(t, "]") == 0) {
        // "2..." ends in "." then the separator: the range runs to the last.
        tok_unget(ts);
        *b = LAST_POS;
    } else {
        int rc = read_bound_number(t, b);
        if (rc) return rc;
    }
    if (*b < *a) return rc_message(RC_SYNTAX);
    return 0;
}

}  // namespace

int matrix_input(tok_state* ts)
{
    char name[TOK_MAX + 1];
    int rc = mat_parse_result_name(ts, name);
    if (rc) return rc;
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "(") != 0) return rc_message(RC_SYNTAX);
    mat_work_area w;
    if (!w.p) return rc_message(RC_OS_MEMORY);
    const int m = g_set.matsize;
    int rows = 0, cols = -1, in_row = 0;
    bool inconsistent = false, comma = false;
    for (;;) {
        poll_step();
        if (g_break.pending) return g_break.pending;
        const char* t = tok_next(ts, kSepInput);
        bool end_row = false, end_all = false;
        if (strcmp(t, ",") == 0 && !comma) {
            comma = true;
            continue;
        }
        if (strcmp(t, ")") == 0) end_row = end_all = true;
        else if (strcmp(t, "\\") == 0) end_row = true;
        if (end_row) {
            if (cols < 0) cols = in_row;
            else if (in_row != cols) inconsistent = true;
            rows++;
            in_row = 0;
            comma = false;
            if (end_all) break;
            continue;
        }
        double v;
        if (!t[0] || str_to_double(t, &v, 1)) return rc_message(RC_SYNTAX);
        comma = false;
        if (rows >= m || in_row >= m) return rc_message(RC_MATSIZE);
        w.p[(int64_t)rows * m + in_row] = v;
        in_row++;
    }
    if (inconsistent) return rc_message(RC_CONFORM);
    if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    return mat_input_store(name, w.p, rows, cols);
}

int mat_submatrix_cmd(tok_state* ts)
{
    char target[TOK_MAX + 1], source[TOK_MAX + 1];
    snprintf(target, sizeof target, "%s", tok_next(ts, TOK_SEP_CMD));
    if (name_check(target, 1)) return RC_SYNTAX;
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    snprintf(source, sizeof source, "%s", tok_next(ts, TOK_SEP_CMD));
    if (name_check(source, 1)) return RC_SYNTAX;
    mat_cur_kind = NK_MATRIX;
    if (!mat_lookup(source, nullptr)) return rc_matrix_not_found(source);
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "[") != 0) return rc_message(RC_SYNTAX);
    int r1, r2, c1, c2;
    int rc = read_range(ts, source, 1, &r1, &r2);
    if (rc) return rc;
    if (strcmp(tok_next(ts, kSepRange), ",") != 0) return rc_message(RC_SYNTAX);
    rc = read_range(ts, source, 2, &c1, &c2);
    if (rc) return rc;
    if (strcmp(tok_next(ts, kSepRange), "]") != 0) return rc_message(RC_SYNTAX);
    if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    mat_work_area w;
    if (!w.p) return rc_message(RC_OS_MEMORY);
    char qt[MAT_QNAME_BYTES], qs[MAT_QNAME_BYTES];
    snprintf(qt, sizeof qt, "m%.32s", target);
    snprintf(qs, sizeof qs, "m%.32s", source);
    return mat_submatrix(qt, qs, r1, c1, r2, c2, w.p);
}

