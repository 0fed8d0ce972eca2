// The bar chart drawer of graph7 (the type option bar).
#pragma once

// Draws the bar chart of the current graph7 command: 0 or a return code.
int graph7_bar();
