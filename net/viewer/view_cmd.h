// The view commands: `view` runs the ado-level helper that reads its
// options, and `_view` asks the Viewer for a page.
#pragma once

int net_cmd_view(int arg);   // view
int net_cmd__view(int arg);  // _view
