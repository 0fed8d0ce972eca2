// Handlers of the random-effects quadrature commands.
#pragma once

// _GetQuad, avar() wvar() [quad(#)]: the Gauss-Hermite rule into two variables.
int xtquad_cmd_getquad(int);
// _XTRENORM varlist [in], i() w() b() family [...]: the random-intercept fit.
int xtquad_cmd_xtrenorm(int);
