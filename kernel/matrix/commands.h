// Command handlers of the matrix commands.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

#include <cstdint>

struct tok_state;
struct matrix_handle;

int mat_cmd_put_rr(int arg);  // mat_put_rr
int mat_cmd_matrix(int arg);  // matrix

// The `matrix` subcommand of `return` and `ereturn`: reads a result name, an
// optional "=", the name of an existing matrix and the option `copy` from ts
// and moves (or copies) the matrix into the level results (target 'R') or
// e() (target 'E') with the category. 0, or a return code after its message.
int mat_to_results(tok_state* ts, int target, int category);

// ---- readers of the matrix subcommands (tokenizer just after the subcommand
// word; the user namespace is current) ----

// Reads the next token, applies mat_name_check and copies it to dest (33 bytes).
int mat_parse_name(tok_state* ts, char* dest, matrix_handle* h);
// Reads the name of a result: the name rule and the reserved words; 0 or 198.
int mat_parse_result_name(tok_state* ts, char* dest);

// matrix svd U w V = A
int matrix_svd(tok_state* ts);
// matrix symeigen X v = A
int matrix_symeigen(tok_state* ts);
// matrix eigenvalues re im = A
int matrix_eigenvalues(tok_state* ts);
// matrix list mref [, options]
int matrix_list(tok_state* ts);
// matrix input name = (1, 2 \ 3, 4)
int matrix_input(tok_state* ts);
// target = source[rows, cols] (version 5 form).
int mat_submatrix_cmd(tok_state* ts);
// matrix cat newname = A [sep] B' ...
int matrix_cat(tok_state* ts);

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
