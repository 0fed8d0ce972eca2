// Command handlers of the output engine, logs and translators.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int out_cmd_bcalendar(int arg);  // _bcalendar
int cmd_display(int arg);  // display (and di_g), argument 0
int log_cmd_log(int arg);  // 0 log, 1 cmdlog
int out_cmd_translate(int arg);  // translate
int out_cmd_translator(int arg);  // translator
int out_cmd_transmap(int arg);  // transmap
