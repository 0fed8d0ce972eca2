// Weak stand-ins for data services whose modules are not built yet; each real
// definition overrides its stand-in at link time.
#include "kernel/data/describe.h"
#include "kernel/data/dta.h"
#include "kernel/data/sort.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/rc.h"

CMD_PENDING int sort_run(int, int) { return cmd_not_built("sort"); }
CMD_PENDING int sort_restore_index(const char*, int) { return cmd_not_built("sort"); }
CMD_PENDING int sort_index_create(char*) { return cmd_not_built("sort"); }
CMD_PENDING bool sort_index_current(int) { return true; }
CMD_PENDING int sort_compare_obs(int64_t, int64_t) { return 0; }
CMD_PENDING int sort_sample_index(int, int, int64_t, int64_t, int, int64_t*) { return cmd_not_built("sort"); }
CMD_PENDING int sort_observations(int, int, int64_t, int64_t) { return cmd_not_built("sort"); }
CMD_PENDING int sort_obs_by(int, const int*, int64_t, int) { return cmd_not_built("sort"); }
CMD_PENDING int var_rename(int, const char*) { return cmd_not_built("rename"); }
CMD_PENDING int describe_dataset() { return cmd_not_built("_describe using"); }
CMD_PENDING int dta_save_guarded(const char*, int, int, int, int, int) { return cmd_not_built("save"); }
CMD_PENDING int dta_restore_guarded(const char*, int, int, int) { return cmd_not_built("use"); }
