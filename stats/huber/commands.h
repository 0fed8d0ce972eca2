// The command of the Huber/White sandwich variance.
#pragma once

// _huber e a [weight] [if] [in] [, level(#) eform(s) group(v) depname(y)]:
// replaces the variance of the current linear fit by the sandwich estimate;
// without variables it redisplays earlier _huber results.
int huber_cmd_huber(int);
