// Opening and closing the kernel. kern_open readies every floor: it sets the
// hooks through which lower floors reach higher ones, checks the numeric
// constants, makes the main output context (its sink the front end's
// Results), lays out the buffers sized by maxvar and matsize, and starts an
// empty current dataset. The program opens the kernel during start-up; unit
// tests, fuzz targets and benchmarks open it the same way.
#pragma once

#include "kernel/interp/dispatch.h"

struct kern_open_options {
    int maxvar;   // maximum variables; 0 keeps the setting in force
    int matsize;  // maximum matrix size; 0 keeps the setting in force
};

// 0, or the start-up stage that failed: 1 the numeric constants, 2 the memory
// (buffers, work space or dataset), 3 the output context. A null opts keeps
// the settings in force.
int kern_open(const kern_open_options* opts);
// Gives back what kern_open made (tests and tools; the program ends through
// its orderly exit instead).
void kern_close();
// Sets every hook of the lower floors to its owner (kern_open calls it).
void kern_wire_hooks();

// Puts a whole command line in the line buffer, reads its command word and
// dispatches it through the command table, as the loop does once macros are
// expanded; the command's code (nothing is reported).
int kern_dispatch_line(const char* line);
