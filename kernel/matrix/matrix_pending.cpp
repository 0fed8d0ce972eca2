// Weak stand-ins of the matrix-store services that the stored results call,
// until the matrix store is built: no matrix exists.
#include "kernel/matrix/matrix.h"

#include <cstring>

#include "kernel/interp/dispatch.h"
#include "kernel/interp/nobj.h"
#include "kernel/interp/rc.h"
#include "kernel/interp/tokenizer.h"

// Without the matrix store no matrix exists: the named matrix is not found.
CMD_PENDING int mat_to_results(tok_state* ts, int target, int category)
{
    char name[TOK_MAX + 1];
    strcpy(name, tok_next(ts, TOK_SEP_CMD));
    if (!name[0]) return rc_message(198);
    const char* t = tok_next(ts, TOK_SEP_CMD);
    if (strcmp(t, "=") == 0) t = tok_next(ts, TOK_SEP_CMD);
    if (!t[0]) return rc_message(198);
    return rc_matrix_not_found(t);
}

CMD_PENDING int mat_list_results(int kind, int category)
{
    return 0;
}

CMD_PENDING bool mat_est_find(char letter)
{
    return false;
}

CMD_PENDING void stripe_delete(const char* matrix_name, int kind)
{
    nobj_free(nobj_find_quiet(matrix_name, kind));
}
