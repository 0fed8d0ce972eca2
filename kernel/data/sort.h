// Sorting observations: the sort engine, index sorts and the shared ordering.
//
// Every routine orders values the same way: numbers ascending, then "." and
// ".a" to ".z"; strings by unsigned bytes, a prefix first. Observations and
// positions are 1-based, variables are 1-based variable numbers.
#pragma once

#include <cstdint>

// Test-only: when set, called at every poll step of the sort routines (a test
// raises Break from it in the middle of a sort).
extern void (*sort_poll_hook)();

// Sorts observations first..last of the parse context by its variable list
// (stable: ties keep their order); method 0 automatic, 1 index vector,
// 2 index variable, 3 record swaps. 0, 103, the code of adding a variable or
// the Break code. Updates the sort list.
int sort_run(int stable, int method);
// Puts the observations back into the order recorded in the index variable
// (guard 0 from program exit, 1 from the sort command); 0, 111 or sort_run's code.
int sort_restore_index(const char* name, int guard);
// Adds a temporary long variable holding 1..N and leaves its name (at most
// 32 characters) in name; 0 or the code of var_add.
int sort_index_create(char* name);
// True when nothing needs restoring from the index variable; cuts the sort
// list after the parse context's keys.
bool sort_index_current(int index_var);
// -1, 0 or 1: observation a against b by the parse context's key list.
int sort_compare_obs(int64_t a, int64_t b);
// Sorts t[0..n-1] ascending, keeps the first of each run of equal values and
// returns the number kept; n below 2 is returned unchanged.
int sort_unique_ints(int32_t* t, int n);
// Fills the index variable with observation numbers, the sample first (the
// observations of first..last that pass the parse context's if condition and,
// when miss_var is not 0, hold a nonmissing miss_var) and the others after it
// in descending order, and sorts the sample part by key_var; *last_sample
// receives the position of the last sample entry. 0 or the Break code.
int sort_sample_index(int key_var, int index_var, int64_t first, int64_t last, int miss_var,
                      int64_t* last_sample);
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
