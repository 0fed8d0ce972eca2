// Matrix-store services that the stored results, scalars and result listings
// call. Until the matrix store is built, matrix_pending.cpp holds weak
// stand-ins: no matrix exists, so a matrix named by a command is not found.
#pragma once

struct tok_state;

// The `matrix` subcommand of `return` and `ereturn`: reads a result name, an
// optional "=", the name of an existing matrix and the option `copy` from ts
// and moves (or copies) the matrix into the level results (target 'R') or
// e() (target 'E') with the category. 0, or a return code after its message.
int mat_to_results(tok_state* ts, int target, int category);
// Prints "matrices:" and one line per result matrix of the kind (22 r(), 27
// e()) and category, each labelled as the result listings label a name; for
// e() and category -1 e(b), e(V) and e(Cns) come first. The pending Break code.
int mat_list_results(int kind, int category);
// True when the current estimation results hold e(b) ('b'), e(V) ('V') or e(Cns) ('C').
bool mat_est_find(char letter);
// Deletes the stripe of the kind (10/11, 23/24, 28/29, L+256/L+320) of a
// matrix name with all its parts (stripes are kept by the stripe services).
void stripe_delete(const char* matrix_name, int kind);
