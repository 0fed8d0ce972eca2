// Command handlers of help, search, network and updates, in the command table.
#pragma once

int net_cmd_mkdir(int arg);  // mkdir
int net_cmd_rmdir(int arg);  // rmdir
int net_cmd_copy(int arg);   // copy, cp
