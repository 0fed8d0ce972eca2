// The program the interpreter is running, as the floors below the
// interpreter read it: its name, the source that defined it, its result class
// and whether its stored lines are being read. The interpreter's frames write
// these as programs start and end; the floors below only read them.
#pragma once

#include <cstdint>

enum { PROG_NAME_MAX = 32 };  // longest program name

// Result classes of a program (prog_record::prog_class, prog_cur_class).
enum { PCLASS_NONE = 0, PCLASS_R = 1, PCLASS_S = 2, PCLASS_E = 3 };

extern char prog_cur_source[PROG_NAME_MAX + 1];  // source name of the running code
extern char prog_cur_name[PROG_NAME_MAX + 1];    // name of the running program
extern const char* prog_running;  // prog_cur_name while stored lines are read, else null
extern uint8_t prog_cur_class;    // class of the running program (PCLASS_*)
