// The svd subcommand of matrix (matrix svd U w V = A): reads the names and
// decomposes through the engine.
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"

int matrix_svd(tok_state* ts)
{
    char uname[TOK_MAX + 1], wname[TOK_MAX + 1], vname[TOK_MAX + 1], aname[TOK_MAX + 1];
    int rc = mat_parse_result_name(ts, uname);
    if (!rc) rc = mat_parse_result_name(ts, wname);
    if (!rc) rc = mat_parse_result_name(ts, vname);
    if (rc) return rc;
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    matrix_handle h;
    if ((rc = mat_parse_name(ts, aname, &h))) return rc;
    if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);
    return mat_svd_named(aname, uname, wname, vname);
}
