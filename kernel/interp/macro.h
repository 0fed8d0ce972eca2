// Macro expansion of command lines.
#pragma once

// Expands the macro references of a line in place; returns a return code.
int macro_expand_line(char* buf, int cap);
