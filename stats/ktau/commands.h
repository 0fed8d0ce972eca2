// The command of Kendall's score.
#pragma once

// _ktau x y tx ty [in] [, N(#)]: posts r(score), r(xt), r(yt), r(xt2),
// r(yt2), r(xt3) and r(yt3).
int ktau_cmd_ktau(int);
