// Console front end: the Results sink and switches of the console bridge.
#pragma once

#include "kernel/output/output.h"

// The Results sink: rendered lines to standard output.
int32_t console_sink(void* data, const line_record* rec, int event);
// Stops (or resumes) writing results to standard output.
void console_set_quiet(bool quiet);
// Installs the console as the front end of the bridge.
void console_install();
// Empties the type-ahead ring and the collected messages (tests).
void console_reset();
