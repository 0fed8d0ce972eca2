// The box chart drawer of graph7 (the type option box).
#pragma once

// Draws the box chart of the current graph7 command: 0 or a return code.
int graph7_box();
