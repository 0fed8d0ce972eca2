// Weak stand-ins for data services whose modules are not built yet; each real
// definition overrides its stand-in at link time.
#include "kernel/data/describe.h"
#include "kernel/data/dta.h"
#include "kernel/data/sort.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/rc.h"

