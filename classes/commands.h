// Command handlers of the class system.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int cls_cmd_cls(int arg);  // _cls
int cls_cmd_class(int arg);  // class

// A command word that starts with a period and has more characters: an object member call
// or assignment; reads the line itself.
int cls_dot_command();
