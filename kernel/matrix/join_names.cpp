// The join of matrix cat: existing user matrices by name into a new user matrix,
// side by side ("," or nothing) and one below another ("\"), each operand
// optionally transposed ("'"), carrying their row and column labels along.
//
// The join fills a matsize x matsize work area block by block. It tracks the
// rows placed (R), the rows of completed row blocks (Rc), the columns filled
// in the open row block (Cf) and the total columns (C): a "\" operand opens a
// new row block below a complete one, and "," operands fill an open block
// from the left until it is as wide as the blocks above it, or, when no
// block is open, extend every row to the right.
#include "kernel/matrix/join_names.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


// The join in progress.
struct join_work {
    double* a = nullptr;   // work area, row stride matsize
    int m = 0;             // matsize
    int R = 0;             // rows placed
    int Rc = 0;            // rows of completed row blocks
    int Cf = 0;            // columns filled in the open row block
    int C = 0;             // total columns
    std::vector<std::string> row_eq, row_term;  // labels of the rows placed
    std::vector<std::string> col_eq, col_term;  // labels of the columns placed
};

// One operand: a user matrix, maybe transposed.
struct join_operand {
    char q[MAT_QNAME_BYTES];  // qualified name ('m' and the name)
    bool transposed;          // written with "'"
    matrix_handle h;          // its store view
    int g;                    // rows after the transpose
    int d;                    // columns after the transpose
};

bool block_open(const join_work& w)
{
    return w.R != w.Rc || w.Cf != w.C;
}

// Copies the operand into the work area at (r0, c0), one poll per row.
int copy_block(join_work* w, const join_operand& op, int r0, int c0)
{
    for (int i = 0; i < op.g; i++) {
        poll_step();
        if (g_break.pending) return g_break.pending;
        double* row = w->a + (int64_t)(r0 + i) * w->m + c0;
        for (int j = 0; j < op.d; j++)
            row[j] = op.transposed ? mat_elem_at(&op.h, j, i) : mat_elem_at(&op.h, i, j);
    }
    return 0;
}

// Appends the operand's labels of one side after its transpose (rows: its
// row labels, or its column labels when transposed).
void append_labels(const join_operand& op, bool rows, std::vector<std::string>* eqs,
                   std::vector<std::string>* terms)
{
    const int side = rows != op.transposed ? MAT_ROWS : MAT_COLS;
    std::vector<std::string> e, t;
    mat_side_labels(op.q, side, side == MAT_ROWS ? op.h.rows : op.h.cols, &e, &t);
    eqs->insert(eqs->end(), e.begin(), e.end());
    terms->insert(terms->end(), t.begin(), t.end());
}

// Places one operand after the separator sep (0 for the first operand).
int place(join_work* w, const join_operand& op, char sep)
{
    int r0 = 0, c0 = 0;
    bool more_rows = false, more_cols = false;
    if (sep == 0) {
        if (op.g > w->m || op.d > w->m) return rc_message(RC_MATSIZE);
        w->R = w->Rc = op.g;
        w->Cf = w->C = op.d;
        more_rows = more_cols = true;
    } else if (sep == '\\') {
        if (block_open(*w) || op.d > w->C) return rc_message(RC_CONFORM);
        if (w->R + op.g > w->m) return rc_message(RC_MATSIZE);
        r0 = w->R;
        w->R += op.g;
        w->Cf = op.d;
        if (op.d == w->C) w->Rc = w->R;
        more_rows = true;
    } else if (!block_open(*w)) {
        if (op.g != w->R) return rc_message(RC_CONFORM);
        if (w->C + op.d > w->m) return rc_message(RC_MATSIZE);
        c0 = w->C;
        w->C += op.d;
        w->Cf = w->C;
        more_cols = true;
    } else {
        if (op.g != w->R - w->Rc || op.d > w->C - w->Cf) return rc_message(RC_CONFORM);
        r0 = w->Rc;
        c0 = w->Cf;
        w->Cf += op.d;
        if (w->Cf == w->C) w->Rc = w->R;
    }
    int rc = copy_block(w, op, r0, c0);
    if (rc) return rc;
    if (more_rows) append_labels(op, true, &w->row_eq, &w->row_term);
    if (more_cols) append_labels(op, false, &w->col_eq, &w->col_term);
    return 0;
}

// Replaces newname by the joined block and its labels.
int store_result(const char* newname, const join_work& w)
{
    if (w.R == 0 || w.C == 0) return rc_message(RC_SYNTAX);
    // A row block left narrower than the blocks above it has no values for
    // the rest of its columns.
    if (block_open(w)) return rc_message(RC_CONFORM);
    mat_drop(newname);
    char q[MAT_QNAME_BYTES];
    q[0] = 'm';
    snprintf(q + 1, sizeof q - 1, "%.*s", (int)MAT_NAME_MAX, newname);
    int rc = mat_store_qualified(q, MAT_FULL, w.a, w.R, w.C);
    if (!rc) rc = mat_side_write(q, MAT_ROWS, w.row_eq, w.row_term);
    if (!rc) rc = mat_side_write(q, MAT_COLS, w.col_eq, w.col_term);
    mat_cur_kind = NK_MATRIX;
    return rc;
}

}  // namespace

struct mat_join {
    join_work w;  // the join in progress
};

mat_join* mat_join_begin()
{
    mat_join* j = new mat_join;
    j->w.m = g_set.matsize;
    j->w.a = (double*)mem_alloc((size_t)j->w.m * (size_t)j->w.m * sizeof(double));
    if (j->w.a) return j;
    delete j;
    return nullptr;
}

int mat_join_add(mat_join* j, const char* name, bool transposed, char sep)
{
    join_operand op;
    op.q[0] = 'm';
    snprintf(op.q + 1, sizeof op.q - 1, "%.*s", (int)MAT_NAME_MAX, name);
    int rc = mat_lookup_report(op.q, &op.h);
    if (rc) return rc;
    op.transposed = transposed;
    op.g = op.transposed ? op.h.cols : op.h.rows;
    op.d = op.transposed ? op.h.rows : op.h.cols;
    return place(&j->w, op, sep);
}

int mat_join_finish(mat_join* j, const char* newname)
{
    return store_result(newname, j->w);
}

void mat_join_end(mat_join* j)
{
    if (!j) return;
    mem_free(j->w.a);
    delete j;
    mat_cur_kind = NK_MATRIX;
}
