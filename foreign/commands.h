// Command handlers of foreign data.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int fgn_cmd_fdadescribe(int arg);  // fdadescribe
int fgn_cmd_fdasave(int arg);  // fdasave
int fgn_cmd_fdause(int arg);  // fdause
int fgn_cmd_haver(int arg);  // haver
int fgn_cmd_infile(int arg);  // infile
int fgn_cmd_infix(int arg);  // infix
int fgn_cmd_input(int arg);  // input
int fgn_cmd_insheet(int arg);  // insheet
int fgn_cmd_odbc(int arg);  // odbc
int fgn_cmd_outfile(int arg);  // outfile
int fgn_cmd_outsheet(int arg);  // outsheet
int fgn_cmd_xmlsave(int arg);  // xmlsave
int fgn_cmd_xmluse(int arg);  // xmluse
