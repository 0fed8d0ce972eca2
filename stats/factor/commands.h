// Command handlers of factor analysis.
#pragma once

// factor_cmd8 [varlist] [if] [in] [weight] [, method options]; alone it
// redisplays the last results.
int fac_cmd_factor(int);
