// Handlers of foreign data that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "foreign/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int fgn_cmd_fdadescribe(int arg) { return cmd_not_built("fdadescribe"); }
CMD_PENDING int fgn_cmd_fdasave(int arg) { return cmd_not_built("fdasave"); }
CMD_PENDING int fgn_cmd_fdause(int arg) { return cmd_not_built("fdause"); }
CMD_PENDING int fgn_cmd_haver(int arg) { return cmd_not_built("haver"); }
CMD_PENDING int fgn_cmd_infile(int arg) { return cmd_not_built("infile"); }
CMD_PENDING int fgn_cmd_infix(int arg) { return cmd_not_built("infix"); }
CMD_PENDING int fgn_cmd_input(int arg) { return cmd_not_built("input"); }
CMD_PENDING int fgn_cmd_insheet(int arg) { return cmd_not_built("insheet"); }
CMD_PENDING int fgn_cmd_odbc(int arg) { return cmd_not_built("odbc"); }
CMD_PENDING int fgn_cmd_outfile(int arg) { return cmd_not_built("outfile"); }
CMD_PENDING int fgn_cmd_outsheet(int arg) { return cmd_not_built("outsheet"); }
CMD_PENDING int fgn_cmd_xmlsave(int arg) { return cmd_not_built("xmlsave"); }
CMD_PENDING int fgn_cmd_xmluse(int arg) { return cmd_not_built("xmluse"); }
