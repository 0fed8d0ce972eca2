// Command handlers of help, search, network and updates, in the command table.
#pragma once

int net_cmd_mkdir(int arg);  // mkdir
int net_cmd_rmdir(int arg);  // rmdir
int net_cmd_copy(int arg);   // copy, cp
int net_cmd_chelp(int arg);         // chelp, man (0); HELPCHK (1)
int net_cmd_findhlpalias(int arg);  // _findhlpalias
int net_cmd_net(int arg);           // net
