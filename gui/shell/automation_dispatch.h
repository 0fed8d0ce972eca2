// Automation dispatch: one request payload in, its reply payload out.
#pragma once

#include <string>

// Decodes the request, checks and converts its arguments against the method
// table, runs the method and encodes its reply. A payload that is not a
// request gives an empty reply (nothing is sent).
std::string auto_dispatch(const std::string& payload);
