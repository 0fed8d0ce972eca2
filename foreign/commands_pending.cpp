// Handlers of foreign data that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "foreign/commands.h"

#include "kernel/interp/dispatch.h"

int fgn_cmd_fdadescribe(int arg) { return cmd_not_built("fdadescribe"); }
int fgn_cmd_fdasave(int arg) { return cmd_not_built("fdasave"); }
int fgn_cmd_fdause(int arg) { return cmd_not_built("fdause"); }
int fgn_cmd_haver(int arg) { return cmd_not_built("haver"); }
int fgn_cmd_infile(int arg) { return cmd_not_built("infile"); }
int fgn_cmd_infix(int arg) { return cmd_not_built("infix"); }
int fgn_cmd_input(int arg) { return cmd_not_built("input"); }
int fgn_cmd_insheet(int arg) { return cmd_not_built("insheet"); }
int fgn_cmd_odbc(int arg) { return cmd_not_built("odbc"); }
int fgn_cmd_outfile(int arg) { return cmd_not_built("outfile"); }
int fgn_cmd_outsheet(int arg) { return cmd_not_built("outsheet"); }
int fgn_cmd_xmlsave(int arg) { return cmd_not_built("xmlsave"); }
int fgn_cmd_xmluse(int arg) { return cmd_not_built("xmluse"); }
