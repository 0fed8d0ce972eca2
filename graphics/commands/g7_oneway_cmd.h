// graph7 oneway: the strip-graph drawer of the graph7 command.
#pragma once

// The oneway drawer over the parsed graph7 command: 0 or a return code.
int graph7_oneway();
