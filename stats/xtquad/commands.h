// Handlers of the random-effects quadrature commands.
#pragma once

// _GetQuad, avar() wvar() [quad(#)]: the Gauss-Hermite rule into two variables.
int xtquad_cmd_getquad(int);
// _XTRENORM varlist [in], i() w() b() family [...]: the random-intercept fit.
int xtquad_cmd_xtrenorm(int);
// _GetAdap varlist [in], shat() hh() ivar() b() family [...]: the adaptive rule per panel.
int xtquad_cmd_getadap(int);
// _XTLLCalc varlist [in], xbeta() w() lnf() b() g() negH() ivar() family [...]:
// the quadrature log likelihood, its gradient and negative Hessian.
int xtquad_cmd_xtllcalc(int);
// _GetRho varlist [in], w() b() rho() ivar() family [...]: a starting rho.
int xtquad_cmd_getrho(int);
