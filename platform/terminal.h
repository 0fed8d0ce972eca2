// The terminal: whether the standard streams are terminals, one key read raw,
// a line read with editing and history, writes to standard output and error,
// and the Ctrl+C handler. Used by the console front end.
#pragma once

#include <cstddef>
#include <string>

enum { PLAT_STDIN = 0, PLAT_STDOUT = 1, PLAT_STDERR = 2 };

bool plat_isatty(int fd);
// One key from a terminal, without echo and without waiting for Enter.
int plat_read_key(int fd);
// A line typed at the prompt, with editing and history; false at the end of input.
bool plat_read_line_edited(const char* prompt, std::string* line);
// A line of standard input without editing (a pipe or a file); false at the
// end of input. The line end is not kept.
bool plat_read_stdin_line(std::string* line);
// Whether bytes of standard input are read and waiting in its buffer (a wait
// on the descriptor would not see them).
bool plat_stdin_buffered();
// Buffered writes to standard output or error, and their flush.
void plat_term_write(int stream, const char* text, size_t len);
void plat_term_puts(int stream, const char* text);
void plat_term_flush(int stream);
// Calls handler from now on when Ctrl+C is pressed (it runs in a signal
// context: it may only set flags).
void plat_on_interrupt(void (*handler)());
