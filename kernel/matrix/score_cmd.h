// matrix score: a new (or replaced) variable holding, per observation, the
// linear combination of one equation of a row vector with the variables its
// columns name.
#pragma once

struct tok_state;

// matrix score [type] newvar = b [if] [in] [, equation(eqname) missval(#)
// replace forcezero]; the tokenizer stands after the word score. 0, or a
// return code after its message.
int matrix_score(tok_state* ts);
