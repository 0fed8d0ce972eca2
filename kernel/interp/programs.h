// Defined programs and their lookup.
#pragma once

#include <cstdint>

enum { PROG_FIND_PROGRAM = 1, PROG_FIND_EITHER = 3 };

extern char prog_cur_source[33];    // source name of the running code (file that defined it)
extern const char* prog_running;    // name of the running program, or null
extern void* prog_found;            // record found by the last prog_find
extern uint8_t prog_cur_class;      // class of the running program: 0 none, 1 r, 2 s, 3 e

// Finds a program (kind 7) or plugin (kind 31) by name for the current source.
void* prog_find(const char* name, int mode, const char* source);
// Drops every program that was loaded from an ado-file.
void prog_drop_autoloaded();
