// The internal commands of the gllamm ado-code.
#pragma once

// _gllamm_fl ll mu [if] [in], y() xb() zu() family() link() [denom() st()
//     fv() lv() comp() cluster() oth()]: observation log likelihoods.
int gllamm_cmd_fl(int);
// _gllamm_ord ll [if] [in], y() xb() zu() nlog() link() olog() nresp()
//     resp() [st() lv()]: ordinal-response log likelihoods.
int gllamm_cmd_ord(int);
// _gllamm_lnu [if] [in], levno() lintlv() lintprv() lprodlv() lfaclv()
//     lfacprv() extra() lnf() prvsort() sortlst() first() what(): one point
//     of one level's quadrature.
int gllamm_cmd_lnu(int);
