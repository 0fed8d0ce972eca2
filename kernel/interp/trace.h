// Trace display: program and do-file lines shown as they run, with begin and
// end lines around each program, limited to a band of frame depths. The
// settings (trace, tracecode, traceexpand, tracesep, traceindent,
// tracenumber, tracehilite, tracetime and the trace base and limit) live in
// g_set; frames save and restore the switch, base and limit.
#pragma once

#include <cstdint>

enum { TRACE_DEPTHS = 65 };  // frame depths 0 to 64 keep time counters

// Prints the current command line as a trace line: expanded 0 for the line
// as read, 1 for the line after macro expansion.
void prog_trace_line(int expanded);
// The begin (ending 0) or end (ending 1) line of a frame; name null prints
// nothing but the time handling (file frames). source: null or the source
// to show as source.name.
void prog_trace_frame(const char* name, int ending, const char* source);
