// Printing return codes: the standard message of a code and the short
// reporters of common failures. Each prints in the error class and returns
// the code the caller passes up.
#pragma once

#include <cstdint>

#include "kernel/base/rc.h"

// 1: the messages of 2000 and 2001 print in the text class instead of the error
// class (set by the by prefix while it runs a command for each group).
extern uint8_t rc_nobs_text_class;

int rc_message(int code);
// "command <name> is not available in this build" in the error class: 199.
// The refusal of a command or subcommand whose subsystem this build does not have.
int cmd_not_built(const char* name);
int rc_message_prefixed(const char* name, int code, int colon);
int rc_not_allowed(const char* text);
int rc_required(const char* text);
int rc_phrase_message(const char* text, int n, int code);
int rc_invalid(const char* text);
int rc_not_found(const char* name);
int rc_matrix_not_found(const char* name);
int rc_variable_not_found(const char* name);
int rc_regressor_not_found(const char* name);
int rc_equation_name_not_found(const char* name);
int rc_equation_not_found(const char* name);
int rc_macro_not_found(const char* name);
int rc_name_error(const char* name, int which);
void rc_print_prefix(const char* text);
int rc_operator_too_long(const char* text);
int rc_operator_invalid(const char* text);
void rc_print_word(const char* text);
int rc_quotes_unbalanced();
int rc_numlist_message(int number, int code);
int rc_found_where_expected(int quote_found, const char* found, const char* expected,
                            int quote_expected);
void rc_maxvar_advice();
void rc_matsize_advice();
