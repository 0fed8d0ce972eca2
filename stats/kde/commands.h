// The commands of kernel density estimation.
#pragma once

// _KDE varname [weight] [if] [in], at(var) kde(var) width(#) [kernel]
int kde_cmd_kde(int);
// _KDE2: the same syntax; weighted sums of squared kernel values over width^2.
int kde_cmd_kde2(int);
