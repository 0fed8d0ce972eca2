// Messages shared by the contrast records and the reader of user-defined
// contrasts.
#pragma once

#include <string>

// Prints text as an error line.
void fv_con_say(const std::string& text);
// Prints text as an error line; rc.
int fv_con_fail(const std::string& text, int rc);
// "invalid interaction specification;" then text; 198.
int fv_con_fail_inter(const std::string& text);
// The coding-operator conflict of a factor variable; 198.
int fv_con_coding_conflict(const char* name);
// A user-defined contrast beside contrast operators; 198.
int fv_con_with_operators();
// Whether a contrast code is one of the operator codings.
bool fv_con_operator_coded(int code);
