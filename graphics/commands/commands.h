// Commands of the graph drawing layer.
#pragma once

// gdi subcommand ...
int gdi_cmd(int);
