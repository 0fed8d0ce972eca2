// Handlers of the graph commands, sersets and legacy graphs that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "graphics/commands/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int gph_cmd_asis(int arg) { return cmd_not_built("_asis"); }
CMD_PENDING int gph_cmd_gedi(int arg) { return cmd_not_built("_gedi"); }
CMD_PENDING int gph_cmd_natscale(int arg) { return cmd_not_built("_natscale"); }
CMD_PENDING int gph_cmd_sedi(int arg) { return cmd_not_built("_sedi"); }
CMD_PENDING int gph_cmd_tsnatscale(int arg) { return cmd_not_built("_tsnatscale"); }
CMD_PENDING int gph_cmd_gdi(int arg) { return cmd_not_built("gdi"); }
CMD_PENDING int gph_cmd_gph(int arg) { return cmd_not_built("gph"); }
CMD_PENDING int gph_cmd_graph7(int arg) { return cmd_not_built(arg == 1 ? "graph7" : "plot"); }
CMD_PENDING int gph_cmd_serset(int arg) { return cmd_not_built("serset"); }
CMD_PENDING int gph_cmd_stypop(int arg) { return cmd_not_built("stypop"); }
