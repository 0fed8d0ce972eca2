// Command handlers of the matrix commands.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

#include <cstdint>

struct tok_state;

int mat_cmd_put_rr(int arg);  // mat_put_rr
int mat_cmd_matrix(int arg);  // matrix

// ---- the accumulation subcommands of `matrix` (accum_cmd.cpp), built on the
// cross-product engine of kernel/estimation/xpx.h ----

// matrix accum|vecaccum|glsaccum|opaccum name = varlist [if] [in] [weight] [, options];
// ts stands after the subcommand word. Return code.
int matrix_accum(tok_state* ts);
int matrix_vecaccum(tok_state* ts);
int matrix_glsaccum(tok_state* ts);
int matrix_opaccum(tok_state* ts);
// 1 when the group variable's value at obs equals the remembered one; else
// remembers the new value and returns 0. mat_same_group_reset starts over
// with "." (numeric) or "" (string) remembered.
int mat_same_group(int64_t obs, int group_var);
void mat_same_group_reset();
// Gives a scratch matrix (user namespace) the names of the varlist's columns
// on one side (MAT_ROWS, MAT_COLS), plus "_cons" with the constant. 0 or 950.
int mat_accum_stripe(const char* scratch, int side, int constant);
