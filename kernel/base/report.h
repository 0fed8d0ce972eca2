// Error messages of the floors below the output engine. The output engine
// sets the printer when the kernel opens; until then a message goes to
// standard error.
#pragma once

// Prints a message (ending in its own newline) in the error class.
void base_error(const char* text);
