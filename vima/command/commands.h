// Command handlers of Vima.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code.
#pragma once

int vima_cmd_vima(int arg);      // v, vima
int vima_cmd_clear(int arg);     // vima_clear
int vima_cmd_describe(int arg);  // vima_describe
int vima_cmd_drop(int arg);      // vima_drop
int vima_cmd_memory(int arg);    // vima_memory
int vima_cmd_rename(int arg);    // vima_rename
int vima_cmd_vlib(int arg);      // vima_vlib
int vima_cmd_vosave(int arg);    // vima_vosave
int vima_cmd_which(int arg);     // vima_which
