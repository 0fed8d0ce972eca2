// Command handlers of the shell: the working directory, starting other
// programs, waiting and asking for attention. Each reads the rest of its line through g_tok and
// returns a return code.
#pragma once

int cmd_pwd(int arg);      // pwd
int cmd_cd(int arg);       // cd and chdir
int cmd_shell(int arg);    // 0 shell (and !), 1 xshell
int cmd_winexec(int arg);  // winexec
int cmd_sleep(int arg);    // sleep

int gui_cmd_notify(int arg);  // notify
