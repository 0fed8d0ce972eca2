// The command line being executed. Command handlers read their arguments
// through this tokenizer; engines take theirs as arguments and never read it.
#pragma once

#include "kernel/base/tokenizer.h"

extern tok_state g_tok;
