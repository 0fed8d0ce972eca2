// Sorting observations: the sort engine, index sorts and the shared ordering.
//
// Every routine orders values the same way: numbers ascending, then "." and
// ".a" to ".z"; strings by unsigned bytes, a prefix first. Observations and
// positions are 1-based, variables are 1-based variable numbers.
#pragma once

#include <cstdint>

struct parse_ctx;

// Methods of the full sort: chosen by size and memory, or one of the
// comparison sorts forced (an index vector, an index variable, record swaps).
enum { SORT_METHOD_AUTO = 0, SORT_METHOD_IVEC = 1, SORT_METHOD_IVAR = 2, SORT_METHOD_SWAP = 3 };

// Sorts observations first..last by the variables vars[0..nkeys-1] (stable:
// ties keep their order) with a SORT_METHOD_*. 0, the code of adding a
// variable or the Break code. A sort of the whole data makes the keys the
// sort list.
int sort_run(const int32_t* vars, int nkeys, int64_t first, int64_t last, int stable, int method);
// Puts the observations back into the order recorded in the index variable
// name, sorting by vars[0..nkeys-1] and then the index (guard 0 from program
// exit, 1 from the sort command); 0, 111 or sort_run's code.
int sort_restore_index(const char* name, const int32_t* vars, int nkeys, int guard);
// Adds a temporary long variable holding 1..N and leaves its name (at most
// 32 characters) in name; 0 or the code of var_add.
int sort_index_create(char* name);
// Sorts t[0..n-1] ascending, keeps the first of each run of equal values and
// returns the number kept; n below 2 is returned unchanged.
int sort_unique_ints(int32_t* t, int n);
// Fills the index variable with observation numbers, the sample first (the
// observations of first..last that pass ctx's if-condition and, when miss_var
// is not 0, hold a nonmissing miss_var) and the others after it in
// descending order, and sorts the sample part by key_var; *last_sample
// receives the position of the last sample entry. 0 or the Break code.
int sort_sample_index(parse_ctx* ctx, int key_var, int index_var, int64_t first, int64_t last,
                      int miss_var, int64_t* last_sample);
// Orders the index cells at positions first..last by key_var's value of the
// observation each names; 0 or the Break code.
int sort_observations(int key_var, int index_var, int64_t first, int64_t last);
// Orders the index cells at positions 1..n by keys (variable numbers ending
// in 0) of the observations they name; skip as the sort family defines it.
// 0 or the Break code.
int sort_obs_by(int index_var, const int* keys, int64_t n, int skip);
// Gives back the large work blocks that sorts keep for the next sort; the
// store calls it when it gives back memory before a prompt.
void sort_release_work();
