// graph7 star: the star-chart drawer of the graph7 command.
#pragma once

// The star drawer over the parsed graph7 command: 0 or a return code.
int graph7_star();
