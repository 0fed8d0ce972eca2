// The internal commands of the GEE ado-code.
#pragma once

// _GEEBT [varlist], mui() N() by() wvar() depv() xx() xy() b1() R() n()
//     [score() robust fwt phi() t()]: one fitting pass.
int gee_cmd_geebt(int);
// _GEEUC e w, a() ty() l() by() b() n() [t() fixsing]: residual pair moments.
int gee_cmd_geeuc(int);
// _GEERC, c() a() r() [n() b()]: the working correlation matrix.
int gee_cmd_geerc(int);
