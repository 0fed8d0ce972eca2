// Matrix-store services that the stored results, scalars and result listings
// call.
#pragma once

// Moves (copy 0) or copies the existing user matrix source into the level
// results (target 'R') or e() (target 'E') under name with the category,
// dropping a same-named result first. 0, or a return code after its message.
int mat_post_result(const char* name, const char* source, int copy, int target, int category);
// Stores the user matrix name as the constraint matrix "Rr" of the current
// estimates (it must have one column more than e(b)). 0, or 111, 504, 301,
// 503 or 908 after its message.
int mat_post_rr(const char* name);
// Prints "matrices:" and one line per result matrix of the kind (22 r(), 27
// e()) and category, each labelled as the result listings label a name; for
// e() and category -1 e(b), e(V) and e(Cns) come first. The pending Break code.
int mat_list_results(int kind, int category);
// True when the current estimation results hold e(b) ('b'), e(V) ('V') or e(Cns) ('C').
bool mat_est_find(char letter);
// Deletes the stripe of the kind (10/11, 23/24, 28/29, L+256/L+320) of a
// matrix name with all its parts (stripes are kept by the stripe services).
void stripe_delete(const char* matrix_name, int kind);
