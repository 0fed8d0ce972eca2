// The message the `error` command prints for a code, shared by the command
// and by Vima's error() built-in.
#pragma once

// Rounds x to the nearest integer (halves up, saturating at +-2,147,483,647,
// missing values high); 0 prints nothing; a code outside 0 to 100,000
// becomes 100,000; prints the standard message of the code (for some codes
// that of another code) in the error class. Returns the code.
int error_show_message(double x);
