// The command of the Kalman filter.
#pragma once

// _kalman1 yhat f ll : y F M2 Q beta H Xi M7 R P [if] [in]
//     [, stateonly p0 primeiter(#)]
int kalman_cmd_kalman1(int);
