// Command handlers of the Variables Manager.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int varm_cmd_varmanage(int arg);  // varmanage
