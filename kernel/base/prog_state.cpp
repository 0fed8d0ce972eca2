// The running program's state that the interpreter writes for the floors below it.
#include "kernel/base/prog_state.h"

char prog_cur_source[PROG_NAME_MAX + 1] = "";
char prog_cur_name[PROG_NAME_MAX + 1] = "";
const char* prog_running = nullptr;
uint8_t prog_cur_class = 0;
