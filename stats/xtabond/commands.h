// Handlers of the dynamic-panel accumulator commands.
#pragma once

// _xtzv (1), _xtwhw (2), _xta2 (3), _xtzw (4).
int xtab_cmd_accum(int kind);
// _xtarm, _xtmka, _xtmkz: retired; tell the user to update the ado-files.
int xtab_cmd_retired(int);
