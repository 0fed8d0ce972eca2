// Values of coefficient columns at observations.
#include "kernel/matrix/stripe_col.h"

#include "kernel/data/dataset.h"

void stripe_col_split_ops(const std::string& text, std::string* ops, std::string* name)
{
    // "L2.D.x" gives "L2.D" and "x". The operators are written before text is last read, so ops
    // must not be the same string as text; name may be.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos) {
        ops->clear();
        *name = text;
    } else {
        *ops = text.substr(0, dot);
        *name = text.substr(dot + 1);
    }
}

bool stripe_col_ts_ops(const std::string& ops, tsop_rec* rec)
{
    // The quiet flag is global, so the caller's setting is put back whether or not the parse
    // succeeds.
    const uint8_t saved = g_tsop.quiet;
    g_tsop.quiet = 1;
    const int rc = tsop_parse(rec, ops.c_str());
    g_tsop.quiet = saved;
    return rc == 0;
}

void stripe_col_term_done(stripe_col* col, bool* uses_ts)
{
    const fv_expr_term& t = col->term;
    // *uses_ts is raised but never cleared, so the caller must start it at false and can gather it
    // over several columns.
    for (int k = 0; k < t.nfactor; k++)
        if (t.factor_op[k][0]) *uses_ts = true;
    for (int k = 0; k < t.ncont; k++)
        if (t.cont_op[k][0]) *uses_ts = true;
    col->kind = STRIPE_COL_TERM;
}

bool stripe_col_value(int64_t o, const stripe_col& col, double* x)
{
    switch (col.kind) {
    case STRIPE_COL_CONS:
        *x = 1;
        return true;
    case STRIPE_COL_VAR:
        *x = col.has_ops ? tsop_eval(o, &col.ops, col.var) : ds_get_num(o, ds_current, col.var);
        return true;
    case STRIPE_COL_TERM:
        *x = fv_expr_term_value(&col.term, o);
        return true;
    // *x stays unwritten here, so the result must be tested first.
    default:
        return false;
    }
}
