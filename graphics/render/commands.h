// Command handlers of graph rendering and export.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int gr_cmd_gprefs(int arg);  // gprefs
