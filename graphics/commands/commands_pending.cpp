// Handlers of the graph commands, sersets and legacy graphs that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "graphics/commands/commands.h"

#include "kernel/interp/dispatch.h"

int gph_cmd_asis(int arg) { return cmd_not_built("_asis"); }
int gph_cmd_gedi(int arg) { return cmd_not_built("_gedi"); }
int gph_cmd_natscale(int arg) { return cmd_not_built("_natscale"); }
int gph_cmd_sedi(int arg) { return cmd_not_built("_sedi"); }
int gph_cmd_tsnatscale(int arg) { return cmd_not_built("_tsnatscale"); }
int gph_cmd_gdi(int arg) { return cmd_not_built("gdi"); }
int gph_cmd_gph(int arg) { return cmd_not_built("gph"); }
int gph_cmd_graph7(int arg) { return cmd_not_built(arg == 1 ? "graph7" : "plot"); }
int gph_cmd_serset(int arg) { return cmd_not_built("serset"); }
int gph_cmd_stypop(int arg) { return cmd_not_built("stypop"); }
