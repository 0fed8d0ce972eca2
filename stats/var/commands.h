// Handlers of the VAR standard-error commands.
#pragma once

// _varfstd varlist [if] [in], options: the forecast standard-error sums.
int var_cmd_varfstd(int);
