// Command handlers of help, search, network and updates.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int net_cmd_findhlpalias(int arg);  // _findhlpalias
int net_cmd_ado(int arg);  // ado
int net_cmd_chelp(int arg);  // help
int net_cmd_copy(int arg);  // copy
int net_cmd_search(int arg);  // search
int net_cmd_mkdir(int arg);  // mkdir
int net_cmd_net(int arg);  // net
int net_cmd_news(int arg);  // news
int net_cmd_rmdir(int arg);  // rmdir
int net_cmd_update(int arg);  // update
