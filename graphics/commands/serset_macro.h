// The extended macro function `: serset`, which the macro module reaches
// through g_lang_hooks.macro_serset.
#pragma once

struct tok_state;

// Reads the rest of `: serset ...` from ts and writes its value into out (cap
// bytes): 0 or a return code after its message.
int ser_macro_function(tok_state* ts, char* out, int cap);
