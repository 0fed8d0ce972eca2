// Handlers of the matrix commands that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/matrix/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int mat_cmd_put_rr(int arg) { return cmd_not_built("mat_put_rr"); }
CMD_PENDING int mat_cmd_matrix(int arg) { return cmd_not_built("matrix"); }
