// Command handlers of the class system. Each reads the rest of its line
// through g_tok and returns a return code.
#pragma once

// A command line that begins with a dot (.x = 5, .a.list[3] = "t", .b : .a.ref):
// an assignment, a declaration of a global object or a creator. The
// dispatcher calls it with the word that begins with the dot still at g_tok.start.
int cls_cmd_dot(int arg);
