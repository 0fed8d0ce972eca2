// What the vima command asks of the interpreter: its input lines as they
// stand, its dispatcher, and the state of its frames and blocks. The
// interpreter's side of the hooks of vima/command/vima_state.h.
#pragma once

// The next input line for the Vima line reader into the interpreter's line
// buffer, not expanded: from the running program's stored lines, the open
// do-file or the typed input, `#` lines passed through. 0 with a line, 1 at
// the end of input.
int vima_next_source_line();
// Sets the vima command's hooks to the interpreter's services.
void vima_wire_interp_hooks();
