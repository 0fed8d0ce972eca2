// Command handlers of the text import and export commands.
// The built-in command table calls them; each reads the rest of the line
// through g_tok and returns a return code.
#pragma once

int txt_cmd_infile(int arg);  // infile
int txt_cmd_infix(int arg);  // infix
int txt_cmd_input(int arg);  // input
int txt_cmd_insheet(int arg);  // insheet
int txt_cmd_outfile(int arg);  // outfile
int txt_cmd_outsheet(int arg);  // outsheet
