// The class of results the running program posts.
#include "kernel/base/prog_class.h"

uint8_t prog_cur_class = 0;
