// graph7, matrix: the scatter-plot matrix drawer of the graph7 command.
#pragma once

// Draws the matrix of the parsed command line (varlist, if, in, weight,
// options): 0, a return code, or the pending Break code.
int graph7_matrix();
