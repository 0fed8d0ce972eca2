// Handlers of the command interpreter that this build does not have yet.
// Each refuses clearly; a handler moves out of this file when its command is built.
#include "kernel/interp/commands.h"

#include "kernel/interp/dispatch.h"

int cmd_byobs(int arg) { return cmd_not_built("_byobs"); }
int cmd_parse_internal(int arg) { return cmd_not_built("_parse"); }
int cmd_return_internal(int arg) { return cmd_not_built("_return"); }
int cmd_args(int arg) { return cmd_not_built("args"); }
int cmd_by(int arg) { return cmd_not_built("by"); }
int cmd_bysort(int arg) { return cmd_not_built("bysort"); }
int cmd_break(int arg) { return cmd_not_built(arg == 1 ? "break" : "nobreak"); }
int cmd_beep(int arg) { return cmd_not_built("beep"); }
int cmd_type(int arg) { return cmd_not_built("type"); }
int cmd_capture(int arg) { return cmd_not_built("capture"); }
int cmd_local(int arg)
{
    return cmd_not_built(arg == 1 ? "local" : arg == 2 ? "global" : "c_local");
}
int cmd_continue(int arg) { return cmd_not_built("continue"); }
int cmd_display(int arg) { return cmd_not_built("display"); }
int cmd_discard(int arg) { return cmd_not_built("discard"); }
int cmd_else(int arg) { return cmd_not_built("else"); }
int cmd_forvalues(int arg) { return cmd_not_built("forvalues"); }
int cmd_foreach(int arg) { return cmd_not_built("foreach"); }
int cmd_gettoken(int arg) { return cmd_not_built("gettoken"); }
int cmd_if(int arg) { return cmd_not_built(arg == 0 ? "if" : "while"); }
int cmd_macro(int arg) { return cmd_not_built("macro"); }
int cmd_mark(int arg) { return cmd_not_built("mark"); }
int cmd_markout(int arg) { return cmd_not_built("markout"); }
int cmd_marksample(int arg) { return cmd_not_built("marksample"); }
int cmd_markin(int arg) { return cmd_not_built("markin"); }
int cmd_more(int arg) { return cmd_not_built("more"); }
int cmd_quietly(int arg) { return cmd_not_built(arg == 1 ? "quietly" : "noisily"); }
int cmd_numlist(int arg) { return cmd_not_built("numlist"); }
int cmd_varabbrev(int arg) { return cmd_not_built(arg == 0 ? "varabbrev" : "novarabbrev"); }
int cmd_parse(int arg) { return cmd_not_built("parse"); }
int cmd_plugin(int arg) { return cmd_not_built("plugin"); }
int cmd_program(int arg) { return cmd_not_built("program"); }
int cmd_syntax(int arg) { return cmd_not_built("syntax"); }
int cmd_tempvar(int arg) { return cmd_not_built(arg == 1 ? "tempvar" : "tempfile"); }
int cmd_timer(int arg) { return cmd_not_built("timer"); }
int cmd_tokenize(int arg) { return cmd_not_built("tokenize"); }
int cmd_tsrevar(int arg) { return cmd_not_built("tsrevar"); }
int cmd_version(int arg) { return cmd_not_built("version"); }
int cmd_brace(int arg) { return cmd_not_built("{"); }

int plugin_call(int kind, void* record)
{
    return cmd_not_built("plugin");
}

int plugin_which(const char* file)
{
    return cmd_not_built("plugin");
}

int macro_define_cmd(int mode, int category)
{
    return cmd_not_built(mode == 5 ? "ereturn local" : "local");
}
