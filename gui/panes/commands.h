// Command handlers of the Results, Viewer and docked panes.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int pane_cmd_view_internal(int arg);  // _view
int pane_cmd_view(int arg);  // view
