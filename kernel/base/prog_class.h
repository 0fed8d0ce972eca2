// The class of results the running program posts: r(), s() or e(). The
// interpreter sets it when a program level begins and puts it back when the
// level ends; the commands that post results read it to refuse a post the
// program's class does not allow.
#pragma once

#include <cstdint>

// Result classes of a program (prog_record::prog_class, prog_cur_class).
enum { PCLASS_NONE = 0, PCLASS_R = 1, PCLASS_S = 2, PCLASS_E = 3 };

extern uint8_t prog_cur_class;  // class of the running program (PCLASS_*)
