// graph7 pie: the pie-chart drawer of the graph7 command.
#pragma once

#include <cstdint>

// The pie drawer over the parsed graph7 command: 0 or a return code.
int graph7_pie();
