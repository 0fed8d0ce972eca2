// Passwords typed on a command line are never shown or logged: the echo,
// the logs, the command log and the Review history pass lines through here.
#pragma once

#include <string>

// The line with the passwords of an odbc command as asterisks: the argument
// of password() (any abbreviation, after the comma) and the second word
// after _setauth. Other lines come back unchanged.
std::string secret_mask_line(const char* text);
