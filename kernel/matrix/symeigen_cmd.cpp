// The symeigen subcommand of matrix (matrix symeigen X v = A): reads the
// names and decomposes through the engine.
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"

int matrix_symeigen(tok_state* ts)
{
    char xname[TOK_MAX + 1], vname[TOK_MAX + 1], aname[TOK_MAX + 1];
    int rc = mat_parse_result_name(ts, xname);
    if (!rc) rc = mat_parse_result_name(ts, vname);
    if (!rc) rc = strcmp(tok_next(ts, TOK_SEP_CMD), "=") == 0 ? 0 : rc_message(RC_SYNTAX);
    if (rc) return rc;
    gui_poll();
    if (g_break.pending) return g_break.pending;
    matrix_handle h;
    if ((rc = mat_parse_name(ts, aname, &h))) return rc;
    if (tok_next(ts, TOK_SEP_CMD)[0]) return rc_message(RC_SYNTAX);

    return mat_symeigen_replace(aname, xname, vname);
}
