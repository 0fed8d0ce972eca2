// Command handlers of the XML datasets and spreadsheets.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code.
#pragma once

int xml_cmd_xmluse(int arg);   // xmluse
int xml_cmd_xmlsave(int arg);  // xmlsave
