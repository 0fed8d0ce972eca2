// Command handlers of the application shell and main window.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int gui_cmd_cd(int arg);  // cd
int gui_cmd_doedit(int arg);  // doedit
int gui_cmd_notify(int arg);  // notify
int gui_cmd_oldgprefs(int arg);  // oldgprefs
int gui_cmd_printgr(int arg);  // printgr
int gui_cmd_pwd(int arg);  // pwd
int gui_cmd_sleep(int arg);  // sleep
int gui_cmd_subwin(int arg);  // subwin
int gui_cmd_sysmenu(int arg);  // sysmenu
int gui_cmd_wdctl(int arg);  // wdctl
int gui_cmd_wdlg(int arg);  // wdlg
int gui_cmd_wdupdate(int arg);  // wdupdate
int gui_cmd_window(int arg);  // window
int gui_cmd_winexec(int arg);  // 0 winexec, 1 xshell
int gui_cmd_wmenu(int arg);  // wmenu
