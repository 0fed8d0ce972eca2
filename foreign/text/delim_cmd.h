// The delimiter() option of insheet and outsheet: one character, optionally
// in double quotes.
#pragma once

// *out receives the character, or 0 when the option was not given. 0, or
// 198 after "option delimiter() incorrectly specified".
int txt_opt_delimiter(char* out);
