// The automation server: another program on the same machine starts
// `orvex -automation` (or `-embedding`) with its end of a connected Unix
// stream socket as descriptor 3 and drives the interpreter through the
// methods of automation_methods.h. Requests are answered while the
// interpreter waits for input and from the poll routine while a command runs;
// when the client closes the connection the program ends with status 0.
#pragma once

enum { AUTO_CLIENT_FD = 3 };  // the descriptor the client's connection arrives on

// Takes the switches -automation and -embedding (also written with a slash,
// in any case) out of the arguments. Without them: 0. With one: starts
// serving the connection on descriptor 3 and gives 1, or, when there is no
// connected socket of this user there, reports that through the start-up
// messages and gives -1 (the program then ends with status 1).
int auto_start(int* argc, char** argv);
