// Command handlers of the matrix commands.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int mat_cmd_put_rr(int arg);  // mat_put_rr
int mat_cmd_matrix(int arg);  // matrix
