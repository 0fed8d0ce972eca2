// Outcome names and result storage shared by the multinomial and ordered models.
#include "stats/logit/logit_shared.h"

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/fv/stripe.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"

// The label is tried first and the value is the fallback. The lookup in "_bv" runs under
// NK_EST_RESULT, and the caller's mat_cur_kind is put back before returning. If "_bv" is absent or
// too short, the value formatted is 0.
std::string logit_outcome_name(int i)
{
    matrix_stripe* bn = stripe_find(NK_EST_STRIPES, "_bn");
    if (bn && i < bn->nel) {
        char eq[STRIPE_EQ_BYTES] = "";
        if (stripe_element_eqname(bn, i, eq) == 0 && eq[0]) return eq;
    }
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    const bool have = mat_lookup("_bv", &h) != nullptr && i < h.cols;
    const double v = have ? mat_get(&h, 0, i) : 0;
    mat_cur_kind = saved;
    char buf[64];
    fmt_number_into(v, "%8.0g", buf);
    return fmt_skip_spaces(buf);
}

int logit_store_est(const char* name, int storage, const double* a, int stride, int rows, int cols)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    // The old matrix of this name goes first so that the new one replaces it. The kind is set
    // again afterwards, so the store does not depend on what the drop leaves in it.
    mat_drop_kind(NK_EST_RESULT, name);
    mat_cur_kind = NK_EST_RESULT;
    // The last two bounds are inclusive, hence rows - 1 and cols - 1.
    matrix_block* blk = mat_store(name, storage, a, stride, 0, 0, rows - 1, cols - 1);
    mat_cur_kind = saved;
    return blk ? 0 : RC_NO_MEMORY;
}

int logit_post_e_row(const char* name, const std::vector<double>& values)
{
    const int saved = mat_cur_kind;
    mat_drop_kind(NK_E_MATRIX, name);
    mat_cur_kind = NK_E_MATRIX;
    matrix_handle h;
    const int n = (int)values.size();
    int rc = mat_create(name, 1, n, MAT_FULL, &h) ? 0 : RC_NO_MEMORY;
    if (!rc) {
        for (int j = 0; j < n; j++) mat_put(&h, 0, j, values[(size_t)j]);
        rc = mat_names_default(name, NK_E_MATRIX, MAT_ROWS, 1, "r");
        if (!rc) rc = mat_names_default(name, NK_E_MATRIX, MAT_COLS, n, "c");
    }
    // Creation and naming failures also pass through here, so the caller's kind is restored on
    // each path.
    mat_cur_kind = saved;
    return rc;
}
