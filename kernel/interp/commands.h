// Command handlers of the command interpreter.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int cmd_byobs(int arg);  // _byobs
int cmd_parse_internal(int arg);  // _parse
int cmd_return_internal(int arg);  // _return
int cmd_args(int arg);  // args
int cmd_by(int arg);  // by
int cmd_bysort(int arg);  // bysort
int cmd_break(int arg);  // 1 break, 0 nobreak
int cmd_beep(int arg);  // beep
int cmd_type(int arg);  // cat, type
int cmd_capture(int arg);  // capture
int cmd_local(int arg);  // 1 local, 2 global, 7 c_local
int cmd_continue(int arg);  // continue
int cmd_discard(int arg);  // discard
int cmd_else(int arg);  // else
int cmd_forvalues(int arg);  // forvalues
int cmd_foreach(int arg);  // foreach
int cmd_gettoken(int arg);  // gettoken
int cmd_if(int arg);  // 0 if, 1 while
int cmd_macro(int arg);  // macro
int cmd_mark(int arg);  // mark
int cmd_markout(int arg);  // markout
int cmd_marksample(int arg);  // marksample
int cmd_markin(int arg);  // markin
int cmd_more(int arg);  // more
int cmd_quietly(int arg);  // 1 quietly, 0 noisily
int cmd_varabbrev(int arg);  // 0 varabbrev, 1 novarabbrev
int cmd_plugin(int arg);  // plugin
int cmd_program(int arg);  // program
int cmd_tempvar(int arg);  // 1 tempvar and tempname, 0 tempfile
int cmd_timer(int arg);  // timer
int cmd_tsrevar(int arg);  // tsrevar
int cmd_version(int arg);  // version
int cmd_brace(int arg);  // the brace block `{`

// Interpreter services that the dispatcher calls.
// Calls a plugin: entry kind 0 `plugin xeq`, 1 the plugin's own name, 2 `plugin call`.
int plugin_call(int kind, void* record);
// Prints the version lines of a plugin file for `which`.
int plugin_which(const char* file);
// The body of every macro-defining command (mode 5: `ereturn local`).
int macro_define_cmd(int mode, int category);
