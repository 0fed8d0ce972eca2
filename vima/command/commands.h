// Command handlers of Vima.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code.
#pragma once

int vima_cmd_vima(int arg);  // v, vima
