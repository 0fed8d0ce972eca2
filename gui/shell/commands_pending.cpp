// Handlers of the application shell and main window that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "gui/shell/commands.h"

#include "kernel/interp/dispatch.h"

CMD_PENDING int gui_cmd_cd(int arg) { return cmd_not_built("cd"); }
CMD_PENDING int gui_cmd_doedit(int arg) { return cmd_not_built("doedit"); }
CMD_PENDING int gui_cmd_notify(int arg) { return cmd_not_built("notify"); }
CMD_PENDING int gui_cmd_oldgprefs(int arg) { return cmd_not_built("oldgprefs"); }
CMD_PENDING int gui_cmd_printgr(int arg) { return cmd_not_built("printgr"); }
CMD_PENDING int gui_cmd_pwd(int arg) { return cmd_not_built("pwd"); }
CMD_PENDING int gui_cmd_sleep(int arg) { return cmd_not_built("sleep"); }
CMD_PENDING int gui_cmd_subwin(int arg) { return cmd_not_built("subwin"); }
CMD_PENDING int gui_cmd_sysmenu(int arg) { return cmd_not_built("sysmenu"); }
CMD_PENDING int gui_cmd_wdctl(int arg) { return cmd_not_built("wdctl"); }
CMD_PENDING int gui_cmd_wdlg(int arg) { return cmd_not_built("wdlg"); }
CMD_PENDING int gui_cmd_wdupdate(int arg) { return cmd_not_built("wdupdate"); }
CMD_PENDING int gui_cmd_window(int arg) { return cmd_not_built("window"); }
CMD_PENDING int gui_cmd_winexec(int arg) { return cmd_not_built(arg == 0 ? "winexec" : "xshell"); }
CMD_PENDING int gui_cmd_wmenu(int arg) { return cmd_not_built("wmenu"); }
