// Handlers of the VAR standard-error commands.
#pragma once

// _varfstd varlist [if] [in], options: the forecast standard-error sums.
int var_cmd_varfstd(int);
// _fevdstd, options: one step of the FEVD standard-error sums.
int var_cmd_fevdstd(int);
// _sfevdstd, options: the structural FEVD standard-error sums.
int var_cmd_sfevdstd(int);
