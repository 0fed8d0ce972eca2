// The command of the lowess smoother.
#pragma once

// _LOWESS yvar xvar [if] [in], lowess(var) bwidth(#) [mean noweight]
int lowess_cmd_lowess(int);
