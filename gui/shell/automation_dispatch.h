// Automation dispatch: one request payload in, its reply payload out.
#pragma once

#include <string>

#include "gui/shell/automation_values.h"

// Decodes the request, checks and converts its arguments against the method
// table, runs the method and writes its reply frame into *frame. false for a
// payload that is not a request (nothing is to be sent).
bool auto_dispatch(const std::string& payload, av_buffer* frame);
