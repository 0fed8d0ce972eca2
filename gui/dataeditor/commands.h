// Command handlers of the Data Editor.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int de_cmd_edit(int arg);  // 0 edit, 1 browse

// Modes of de_cmd_edit.
enum { DE_MODE_EDIT = 0, DE_MODE_BROWSE = 1 };
