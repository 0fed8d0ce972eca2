// Weak stand-ins of the estimation services until the framework is built:
// no estimation results are held.
#include "kernel/estimation/est_services.h"

#include "kernel/interp/dispatch.h"
#include "kernel/interp/rc.h"

CMD_PENDING uint8_t est_sample_flag = 0;
