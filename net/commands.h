// Command handlers of help, search, network and updates, in the command table.
#pragma once

#include <string>

int net_cmd_mkdir(int arg);  // mkdir
int net_cmd_rmdir(int arg);  // rmdir
int net_cmd_copy(int arg);   // copy, cp
int net_cmd_chelp(int arg);         // chelp, man (0); HELPCHK (1)
int net_cmd_findhlpalias(int arg);  // _findhlpalias
int net_cmd_net(int arg);           // net
int net_cmd_ado(int arg);           // ado
int net_cmd_search(int arg);        // search, lookup
int net_cmd_update(int arg);        // update
int net_cmd_news(int arg);          // news
// A net request of a Viewer link (permission 0: install and get only
// describe): runs it with its output in the text class, reports a failure
// with a search link, remembers the site; the remembered index + 2. After a
// successful cd or link, *note (when given) holds the new "from" note.
int net_viewer_request(const char* request, int permission, std::string* note);
// Runs an ado request text ("uninstall hello, from(dir)"): the return code.
int ado_run_request(const char* request, int kind, bool permission, bool viewer);
// An ado request of a Viewer link: kind 1 allows dir and describe, 2
// uninstall, 3 both; without permission uninstall lists instead. A failure
// ends with a search link; the return code.
int ado_viewer_request(const char* request, int kind, int permission);
// An update request of a Viewer link (at most 503 characters used): the
// dispatcher's return code, a failure shown as "r(N);".
int upd_viewer_request(const char* request);
// A search link of the Viewer: keywords, optionally ", all" or ", net".
// The web part's result (at least 1); without it the number of entries
// found (0: nothing found) or the code of a failed search.
int search_viewer_request(const char* text);

struct text_pane;
// The window output channel: a context of its own writes into the pane
// (width 40 to 255); the interpreter's output state and Break state are
// saved at the open and restored at the close. Open gives false when the
// channel was opened, true when no context could be made.
bool viewer_channel_open(text_pane* pane, int width);
void viewer_channel_close();
// Runs a Viewer request of a link kind (10, 16 ado; 12 help; 14 search; 15
// net; 17 update; 18 remote help; 19 view; 20 news, the request becoming
// "news") with its output in the pane: the result of the kind's handler.
int help_viewer_request(text_pane* pane, std::string* request, int kind, int flag);
