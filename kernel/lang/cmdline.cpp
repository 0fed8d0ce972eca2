// The command line being executed.
#include "kernel/lang/cmdline.h"

tok_state g_tok;
