// The source of lines of the Vima statement reader: what is typed, read from
// a do-file or stored in a program, delivered in the interpreter's line buffer.
#pragma once

// The next line for the Vima statement reader into the interpreter's line
// buffer (mode 1 to 4): 0 with a line, 1 when there is none.
int vima_next_source_line(int mode, int size);
