// The join of matrix cat: a new user matrix joined from existing user
// matrices, side by side and one below another, with their row and column
// labels.
#pragma once

struct mat_join;

// Starts a join in a matsize x matsize work area; null when memory is short.
mat_join* mat_join_begin();
// Places the existing user matrix name, transposed when asked, after the
// separator sep: 0 for the first operand, ',' to the right, '\\' a new row
// block below. 0, or a return code after its message (111, 503, 908, Break).
int mat_join_add(mat_join* j, const char* name, bool transposed, char sep);
// Replaces newname by the joined block and its labels; 0, or a return code
// after its message (198 when nothing was joined, 503 for an open row block
// narrower than those above it).
int mat_join_finish(mat_join* j, const char* newname);
// Releases the join (null is allowed); the user namespace is current after.
void mat_join_end(mat_join* j);
