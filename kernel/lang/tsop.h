// Time-series operators in command lines: L (lag), F (lead), D (difference)
// and S (seasonal difference) written before a variable name, as in L2.gdp,
// D.x, S12.y or L(1/3).(x y).
//
// The varlist reader keeps one record per distinct operator set in the parse
// context (tsop_read_element); operated names are looked up and shown here.
// The records, their texts and the operated values themselves belong to the
// dataset engine (kernel/data/tsop_eval.h); tsop_make_vars and the tsrevar
// command turn operated variables into temporary variables for code that
// needs plain ones.
#pragma once

#include <cstdint>

#include "kernel/base/tokenizer.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/lang/parse.h"

// Reads one operated varlist element whose first token t was just read
// under tok (L.x, L(1/3).x, L.(x y)) into ctx: one entry per variable and
// operator text, equal records shared. 0 or a return code after its message.
// (Declared in varlist.h too.)
int tsop_read_element(tok_state* tok, parse_ctx* ctx, const char* t);

// Display name of the index-th variable of the shared context: canonical
// operator text, dot and name, or the plain name. Shared buffer.
const char* tsop_var_name(int index);
// Display form of a possibly operated name cut to width: operators in
// canonical form (as typed when they do not parse), the name through
// var_name_abbrev. Shared buffer.
const char* tsop_abbrev_name(const char* name, int width);

// ---- tsrevar (tsrevar.cpp) ----

// The variable whose characteristic tsrevar holds exactly the operated name
// text (the first in the order of the characteristic store), or 0.
int tsop_find_temp(const char* text);
// The tsrevar command.
int cmd_tsrevar(int arg);
