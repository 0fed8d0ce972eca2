// Command handlers of settings, stored results and system services (the
// working directory, starting other programs, waiting and asking for attention among them).
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int sys_cmd_unzipfile(int arg);  // _unzipfile
int sys_cmd_zipfile(int arg);  // _zipfile
int sys_cmd_creturn(int arg);  // creturn
int sys_cmd_file(int arg);  // file
int sys_cmd_hexdump(int arg);  // hexdump
int sys_cmd_query(int arg);  // query
int sys_cmd_return(int arg);  // return
int sys_cmd_scalar(int arg);  // scalar
int sys_cmd_set(int arg);  // set
int sys_cmd_sreturn(int arg);  // sreturn
int sys_cmd_sysdir(int arg);  // sysdir
int sys_cmd_pwd(int arg);  // pwd
int sys_cmd_cd(int arg);  // cd and chdir
int sys_cmd_shell(int arg);  // 0 shell (and !), 1 xshell
int sys_cmd_winexec(int arg);  // winexec
int sys_cmd_sleep(int arg);  // sleep
int sys_cmd_notify(int arg);  // notify
// The window family (window_cmd.cpp).
int sys_cmd_window(int arg);    // window
int sys_cmd_oldgprefs(int arg); // oldgprefs
int sys_cmd_subwin(int arg);    // subwin: window manage
int sys_cmd_printgr(int arg);   // printgr
int sys_cmd_wmenu(int arg);     // wmenu: window menu
int sys_cmd_sysmenu(int arg);   // sysmenu
int sys_cmd_wdlg(int arg);      // wdlg: window dialog
int sys_cmd_wdctl(int arg);     // wdctl: window control
int sys_cmd_wdupdate(int arg);  // wdupdate: window dialog update
int sys_cmd_varmanage(int arg);  // varmanage (varmanage_cmd.cpp)
int sys_cmd_edit(int browse);  // edit (0) and browse (1) (edit_cmd.cpp)
int sys_cmd_doedit(int arg);    // doedit (doedit_cmd.cpp)

// The expression text after the "=" of scalar and return scalar, with an
// optional range after it (if and weights refused), evaluated once at the
// first observation of the range (scalars_cmd.cpp). kind: EXPR_KIND_NUM or
// EXPR_KIND_EITHER; str holds EXPR_STR_SLOT bytes. 0, or the code after its message.
int sys_eval_value_exp(const char* text, int kind, double* num, char* str, bool* is_string);

// Result-store services that commands call (the `estimates` subcommands of version < 8).
// Lists r() (class 3), e() (class 5) or s() (class 6) as the words after `list` ask.
int res_list(int result_class);
// Reads an optional visibility category from g_tok into *visibility (-1 when none).
int res_parse_category(int* visibility);
