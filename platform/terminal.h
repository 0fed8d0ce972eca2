// The terminal: whether the standard streams are terminals, one key read raw,
// waits for input on descriptors, lines of a pipe, writes to standard output and error,
// and the Ctrl+C handler. Used by the console front end.
#pragma once

#include <cstddef>
#include <string>

enum { PLAT_STDIN = 0, PLAT_STDOUT = 1, PLAT_STDERR = 2 };

bool plat_isatty(int fd);
// One key from a terminal, without echo and without waiting for Enter.
int plat_read_key(int fd);
// Waits until one of n descriptors is readable: a bit mask of the readable
// ones, 0 when timeout_ms ran out (negative: no limit), -1 when a signal
// (Ctrl+C) ended the wait.
int plat_wait_readable(const int* fds, int n, int timeout_ms);
// True when bytes of standard input are buffered and a line can be taken
// without waiting.
bool plat_stdin_buffered();
// A line of standard input without editing (a pipe or a file); false at the
// end of input. The line end is not kept.
bool plat_read_stdin_line(std::string* line);
// Buffered writes to standard output or error, and their flush.
void plat_term_write(int stream, const char* text, size_t len);
void plat_term_puts(int stream, const char* text);
void plat_term_flush(int stream);
// Calls handler from now on when Ctrl+C is pressed (it runs in a signal
// context: it may only set flags, or leave an armed library call with
// siglongjmp; SIGINT is not blocked while it runs).
void plat_on_interrupt(void (*handler)());
// Calls handler from now on when the terminal hangs up (SIGHUP) or the
// process is asked to end (SIGTERM), once (a second such signal ends the
// process at once); a signal ignored at start-up (nohup) stays ignored. The
// handler runs in a signal context, as plat_on_interrupt's does. A process
// that then ends by exit ends by that signal after its clean-up at exit:
// start-up calls this before any clean-up at exit is registered, so that the
// clean-up runs first.
void plat_on_end_signal(void (*handler)());
// True once such a signal came.
bool plat_end_signalled();
// A descriptor that becomes readable when such a signal comes (-1 when none
// could be made), for a wait on events to wake.
int plat_end_signal_fd();
