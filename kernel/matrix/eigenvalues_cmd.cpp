// The eigenvalues subcommand of matrix (matrix eigenvalues re im = A):
// reads the names and computes through the engine.
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"

// Reads the whole command before computing, so a syntax error or a pending Break returns before re
// or im is replaced.
int matrix_eigenvalues(tok_state* ts)
{
    char re[TOK_MAX + 1], im[TOK_MAX + 1], aname[TOK_MAX + 1];
    int rc = mat_parse_result_name(ts, re);
    if (!rc) rc = mat_parse_result_name(ts, im);
    if (rc) return rc;
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    gui_poll();
    if (g_break.pending) return g_break.pending;
    matrix_handle h;
    if ((rc = mat_parse_name(ts, aname, &h))) return rc;
    // An empty token marks the end of the command, so "re im = A B" stops here with a syntax
    // error.
    if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    gui_poll();
    if (g_break.pending) return g_break.pending;
    // Only names are passed: the engine looks A up again and copies it before replacing the
    // results, so re or im may name A.
    return mat_eigenvalues_named(aname, re, im);
}
