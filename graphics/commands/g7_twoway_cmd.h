// graph7, twoway: the default old-style graph, y variables against the last
// variable of the varlist, optionally one graph per by() group.
#pragma once

// Reads the parsed graph7 command and draws the graph: 0 or a return code.
int graph7_twoway();
