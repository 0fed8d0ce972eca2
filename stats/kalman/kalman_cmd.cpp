// _kalman1: reads the result and dependent variables and the nine system
// matrices, checks their conformability, runs the filter and stores the final
// state and its variance under the names they came from.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "stats/kalman/commands.h"
#include "stats/kalman/kalman.h"

namespace {

// Positions of the nine matrices on the line.
enum { M_F = 0, M_UNUSED2 = 1, M_Q = 2, M_BETA = 3, M_H = 4, M_XI = 5, M_UNUSED7 = 6, M_R = 7,
       // The values are both the word order on the line and the indexes into M. Positions 1 and 6
       // must be present and are read like the others, but neither the shape checks nor the model
       // use them.
       M_P = 8, M_COUNT = 9 };

// One matrix argument: its name, shape, storage and dense copy.
struct mat_arg {
    // The name is kept after reading because the final state and variance are stored back under
    // it, with the storage type recorded here.
    char name[MAT_NAME_MAX + 1];
    int rows, cols, storage;
    std::vector<double> a;  // row-major, stride cols
};

// The result is always 0 and is not an error code; callers return their own.
int error_line(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return 0;
}

// A conformability failure: the product's text, then which matrix should
// have been a scalar, or the standard message. 503.
int nonconform(const char* fmt, const char* a, const char* b, const mat_arg& m1, const mat_arg& m2)
{
    char text[64];
    std::snprintf(text, sizeof text, fmt, a, b);
    error_line(text);
    // A 1 x 1 operand gets the scalar hint in place of the standard message, and the first matrix
    // is tested before the second. If P is 1 x 1 and H has 3 rows, the output is "(P)(H)" and then
    // "matrix 1 wants to be a scalar".
    if (m1.rows == 1 && m1.cols == 1) {
        error_line("matrix 1 wants to be a scalar");
        return RC_CONFORM;
    }
    if (m2.rows == 1 && m2.cols == 1) {
        error_line("matrix 2 wants to be a scalar");
        return RC_CONFORM;
    }
    return rc_message(RC_CONFORM);
}

// The next word as an existing variable: its index, or minus the code.
int read_var()
{
    const char* w = tok_next(&g_tok, TOK_SEP_CMD);
    char name[64];
    // A missing word becomes an empty string, which the next line turns into a syntax error. The
    // copy holds at most 63 characters.
    std::snprintf(name, sizeof name, "%s", w ? w : "");
    if (!name[0]) return -rc_message(RC_SYNTAX);
    const int v = var_lookup_cur(0, name, 1);
    return v > 0 ? v : -RC_ALREADY_DEFINED;
}

// Takes the next word as a matrix name and copies the matrix into a dense row-major array, so the
// filter never works on the stored matrix itself.
int read_matrix(mat_arg* m)
{
    matrix_handle h;
    const int rc = mat_parse_name(&g_tok, m->name, &h);
    if (rc) return rc;
    m->rows = h.rows;
    m->cols = h.cols;
    m->storage = h.storage;
    try {
        // The extra element keeps the array from being empty even when a dimension is zero. A
        // failed allocation is turned into a return code instead of leaving the command as an
        // exception.
        m->a.assign((size_t)h.rows * h.cols + 1, 0.0);
    } catch (...) {
        return rc_message(RC_NO_MEMORY);
    }
    mat_to_array(&h, m->a.data());
    return 0;
}

// The conformability checks of the system, in their order.
int check_shapes(const mat_arg* M)
{
    const mat_arg &F = M[M_F], &Q = M[M_Q], &b = M[M_BETA], &H = M[M_H], &xi = M[M_XI],
                  &R = M[M_R], &P = M[M_P];
    // The tests form a chain: the rows of Xi, the rows of H, both dimensions of P and the columns
    // of F must all agree. That common number is the state order, which Q is then held to as well.
    if (H.rows != xi.rows) return nonconform("(%s')(%s)", "H", "Xi", H, xi);
    if (P.cols != H.rows) return nonconform("(%s)(%s)", "P", "H", P, H);
    if (H.rows != P.rows) return nonconform("(%s')(%s)", "P", "H", H, P);
    if (F.cols != P.rows) return nonconform("(%s)(%s)", "F", "P", F, P);
    if (F.cols != xi.rows) return nonconform("(%s)(%s)", "F", "Xi", F, xi);
    // The columns of H fix the order of R, so both dimensions of R are compared with them.
    if (R.rows != H.cols || R.cols != H.cols) {
        error_line("H + R");
        return rc_message(RC_CONFORM);
    }
    if (Q.rows != F.cols || Q.cols != F.cols) {
        error_line("Q must be square with as many rows as F has columns");
        return RC_CONFORM;
    }
    if (b.rows != 1) return rc_message(RC_CONFORM);
    if (b.cols > g_set.matsize) return rc_message(RC_MATSIZE);
    return 0;
}

// beta's column names as the regressors, each with its coefficient.
int read_regressors(const mat_arg& b, std::vector<kalman_regressor>* regs)
{
    // A negative count means that the columns carry no names; they are then looked up as c1, c2
    // and so on, without an operator.
    const bool named = mat_names_count(b.name, NK_MATRIX, MAT_COLS) >= 0;
    for (int j = 0; j < b.cols; j++) {
        char op[MAT_LABEL_MAX + 1] = "", term[MAT_LABEL_MAX + 1] = "";
        if (named) {
            mat_names_get(b.name, NK_MATRIX, MAT_COLS, j, nullptr, op, term);
        } else {
            std::snprintf(term, sizeof term, "c%d", j + 1);
        }
        kalman_regressor r{};
        int var = 0;
        const int rc = stripe_name_to_var(&var, term, op, 0, &r.ops, nullptr, nullptr);
        if (rc) return rc;
        // An index of 0 stands for the constant, for which kalman_filter adds the coefficient
        // itself without reading any data.
        r.var = var;
        r.beta = b.a[(size_t)j];
        regs->push_back(r);
    }
    return 0;
}

}  // namespace

// The words are consumed strictly from left to right: three result variables, a colon, the
// dependent variable and nine matrices. What is left goes to the general parser. Time-series
// settings are loaded first, since the time variable is taken from them further down.
int kalman_cmd_kalman1(int)
{
    int rc = tsop_load_settings();
    if (rc) return rc;
    int out_vars[3];
    for (int& v : out_vars) {
        v = read_var();
        if (v < 0) return -v;
    }
    // The colon has to come back as a word of its own; any other word here is a syntax error.
    const char* colon = tok_next(&g_tok, TOK_SEP_CMD);
    if (!colon || std::strcmp(colon, ":") != 0) return rc_message(RC_SYNTAX);
    const int y_var = read_var();
    if (y_var < 0) return -y_var;

    const int saved_kind = mat_cur_kind;
    mat_cur_kind = NK_MATRIX;
    // The destructor puts the caller's matrix namespace back on every return below, including the
    // error returns.
    struct restore { int k; ~restore() { mat_cur_kind = k; } } restore_kind{saved_kind};
    mat_arg M[M_COUNT];
    for (mat_arg& m : M)
        if ((rc = read_matrix(&m))) return rc;

    parse_ctx* ctx = &g_parse;
    // The parser reads these settings, so they must be in place before it is called.
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    kalman_run run{};
    run.stateonly = parse_opt_flag(&g_tok, ctx, "stateonly", 1, 0) == 1;
    run.p0 = parse_opt_flag(&g_tok, ctx, "p0", 1, 0) == 1;
    double prime = 0;
    // Anything other than exactly one number, including an absent option, counts as no extra
    // prediction steps.
    if (parse_opt_numbers(&g_tok, ctx, "primeiter", 5, &prime, 1, 1) != 1) prime = 0;
    // This has to follow the reading of all three options, as it tests for options that nothing
    // has claimed.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    mat_cur_kind = NK_MATRIX;
    if ((rc = check_shapes(M))) return rc;

    std::vector<kalman_regressor> regs;
    if ((rc = read_regressors(M[M_BETA], &regs))) return rc;

    kalman_model model{};
    // Taking the orders from Q and H relies on check_shapes having passed. The model holds bare
    // pointers into M, which therefore has to outlive the filter call.
    model.L = M[M_Q].rows;
    model.n = M[M_H].cols;
    model.F = M[M_F].a.data();
    model.Q = M[M_Q].a.data();
    model.H = M[M_H].a.data();
    model.R = M[M_R].a.data();
    std::vector<double> xi = M[M_XI].a, P = M[M_P].a;
    run.ctx = ctx;
    run.time_var = g_tsop.tvar;
    run.y_var = y_var;
    run.yhat_var = out_vars[0];
    run.f_var = out_vars[1];
    run.ll_var = out_vars[2];
    // This pointer would dangle if regs grew afterwards, so it is taken once the list is complete.
    run.regs = regs.data();
    run.nregs = (int)regs.size();
    run.primeiter = prime;
    if ((rc = kalman_filter(&model, &run, xi.data(), P.data()))) return rc;

    // Both stores are attempted; the user matrices change only here.
    mat_cur_kind = NK_MATRIX;
    const int L = model.L;
    // The bounds are zero-based and inclusive: for L = 2, xi is stored as rows 0 to 1 of column 0
    // with stride 1, and P as rows and columns 0 to 1 with stride 2.
    const bool ok_xi = mat_store(M[M_XI].name, M[M_XI].storage, xi.data(), 1, 0, 0, L - 1, 0) != nullptr;
    const bool ok_p = mat_store(M[M_P].name, M[M_P].storage, P.data(), L, 0, 0, L - 1, L - 1) != nullptr;
    return ok_xi && ok_p ? 0 : RC_NO_MEMORY;
}
