// Command handlers of factor analysis.
#pragma once

// factor_cmd8 [varlist] [if] [in] [weight] [, method options]; alone it
// redisplays the last results.
int fac_cmd_factor(int);
// rotate_cmd8 [, varimax promax[(#)] horst factors(#) ltolerance(#) trace]
int fac_cmd_rotate(int);
// _rotate_mat inmat outL outT [, varimax promax[(#)] horst kaiser ltolerance(#) trace]
int fac_cmd_rotate_mat(int);
// score_cmd8 [newvarlist] [if] [in] [, bartlett [no]rotate]
int fac_cmd_score(int);
