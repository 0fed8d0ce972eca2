// Command handlers of help, search, network and updates, in the command table.
#pragma once

#include <string>

int net_cmd_mkdir(int arg);  // mkdir
int net_cmd_rmdir(int arg);  // rmdir
int net_cmd_copy(int arg);   // copy, cp
int net_cmd_chelp(int arg);         // chelp, man (0); HELPCHK (1)
int net_cmd_findhlpalias(int arg);  // _findhlpalias
int net_cmd_net(int arg);           // net
// A net request of a Viewer link (permission 0: install and get only
// describe): runs it with its output in the text class, reports a failure
// with a search link, remembers the site; the remembered index + 2. After a
// successful cd or link, *note (when given) holds the new "from" note.
int net_viewer_request(const char* request, int permission, std::string* note);
