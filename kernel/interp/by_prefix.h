// The by prefix: running a command once per group of observations that share
// the values of the by-variables.
#pragma once

#include <cstdint>

#include "kernel/lang/by_groups.h"

// A by-call waiting to be taken by the frame of the program it dispatches.
struct by_call {
    int32_t mode;       // PROG_BY_* mode, 0 none
    int32_t last;       // 1 for the last group
    int32_t index;      // group number, 1-based
    int64_t first;      // first observation of the group
    int64_t last_obs;   // last observation of the group
    char marker[33];    // name of the variable holding the group numbers (recall)
};

// Gives the by-variable vector ("by") exactly n entries, keeping those in
// use that fit: the start-up and `set maxvar` size it by maxvar + 1, so that
// no by prefix needs to grow it. False when memory is short (nothing changed).
bool by_lay_out_vars(int n);

// State of the prefix for the line being run.
struct by_globals {
    int32_t nvars;         // by-variables in use
    int16_t* vars;         // their variable numbers, 1-based (capacity cap); maxvar keeps them under 32768
    int32_t cap;           // entries vars holds
    int32_t loop_var_mark; // variables kept when a failing loop ends; -1 none
    uint8_t loading;       // 1 while by loads an ado-file for the command
    int32_t nesting;       // program calls made through by still in progress
    by_call pending;       // the call the next program frame takes
};
extern by_globals g_by;

// 1 when observation j equals observation i on every by-variable (0 when j > N).
int by_same_group(int64_t i, int64_t j);
// The state for _bylastcall() (0), _byindex() (1), _byn1() (2) and _byn2()
// (3); 1 when no by prefix runs a byable program.
double by_state_value(int which);


// Called by a program frame as it opens, at the program's new level of
// locals: gives the program its by context (locals _byvars, _byrc0,
// _byindex) when by dispatched it, else none.
void by_program_enter();
// 1 while the running program was called by `by` (either mode), else 0.
int by_prog_called_by();
// Sort preservation of a sortpreserve program: saves the sort order as the
// program starts and puts it back as it ends; 0 or a return code.
int by_sortpreserve_begin();
int by_sortpreserve_end();

// The by(varname) option and its group walk: kernel/lang/by_groups.h.
