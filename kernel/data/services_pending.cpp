// Weak stand-ins for data services whose modules are not built yet; each real
// definition overrides its stand-in at link time.
#include "kernel/data/describe.h"
#include "kernel/data/dta.h"
#include "kernel/data/sort.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/rc.h"

CMD_PENDING int describe_dataset() { return cmd_not_built("_describe using"); }
CMD_PENDING int dta_save_guarded(const char*, int, int, int, int, int) { return cmd_not_built("save"); }
CMD_PENDING int dta_restore_guarded(const char*, int, int, int) { return cmd_not_built("use"); }
