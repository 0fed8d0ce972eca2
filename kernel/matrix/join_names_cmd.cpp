// matrix cat newname = A [sep] B' ...: reads the operands and their
// separators ("," to the right, "\" a new row block below, nothing as ",")
// and joins them through the engine; a failed join leaves no new matrix and an
// existing newname untouched.
#include <cstdio>
#include <cstring>

#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/join_names.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/rc_message.h"

namespace {

// Reads an operand name and its "'" and places it.
int add_operand(tok_state* ts, mat_join* j, char sep)
{
    char name[TOK_MAX + 1];
    snprintf(name, sizeof name, "%s", tok_next(ts, TOK_SEP_CMD));
    if (!name[0]) return rc_message(RC_SYNTAX);
    if (name_check(name, 1)) return RC_SYNTAX;
    const bool transposed = strcmp(tok_next(ts, TOK_SEP_CMD), "'") == 0;
    if (!transposed) tok_unget(ts);
    return mat_join_add(j, name, transposed, sep);
}

// Reads and places the operand list.
int join_list(tok_state* ts, mat_join* j)
{
    char sep = 0;
    for (;;) {
        int rc = add_operand(ts, j, sep);
        if (rc) return rc;
        const char* t = tok_next(ts, TOK_SEP_CMD);
        if (!t[0]) return 0;
        if (strcmp(t, ",") == 0 || strcmp(t, "\\") == 0) {
            sep = t[0];
        } else {
            sep = ',';
            tok_unget(ts);
        }
    }
}

}  // namespace

int matrix_cat(tok_state* ts)
{
    char newname[TOK_MAX + 1];
    int rc = mat_parse_result_name(ts, newname);
    if (rc) return rc;
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);

    mat_join* j = mat_join_begin();
    if (!j) return rc_message(RC_OS_MEMORY);
    rc = join_list(ts, j);
    if (!rc) rc = mat_join_finish(j, newname);
    mat_join_end(j);
    return rc;
}
