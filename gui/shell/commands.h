// Command handlers of the shell. The built-in command table calls them; each
// reads the rest of the line through g_tok and returns a return code.
#pragma once

int gui_cmd_notify(int arg);  // notify
