// The ways a Break request reaches the interpreter. The flags themselves are
// g_break (kernel/base/breakctl.h): a request made while Break is not allowed
// is parked in deferred and fires as soon as Break is allowed again.
#pragma once

// Ctrl+C, the Break key and console signals: pending while Break is allowed,
// parked otherwise.
void gui_signal_break();
// The session is to end (the terminal hung up, SIGTERM): Break as Ctrl+C
// gives it, kept until the exit (g_break.ending). Safe in a signal handler.
void gui_signal_end();
// The Break menu item and toolbar button: while Break is not allowed it says
// "Break disallowed at this time" and changes nothing.
void gui_request_break();
// A Break that must not be lost (notify answered with q, the automation
// interface, a request to exit): pending and deferred both set.
void gui_force_break();
