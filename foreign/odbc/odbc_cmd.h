// What the odbc subcommands share: their handlers and the readers of the
// options every one of them takes.
#pragma once

#include <string>

#include "foreign/odbc/odbc.h"

// One-token option text (quotes dropped) of at most max characters: *given
// tells whether the option was typed; a longer or many-word argument is left
// for parse_opts_unused to report.
std::string odbc_opt_token(const char* name, int min, int max, bool* given);
// user(), password() and dialog() into the settings: 0 or 198.
int odbc_parse_auth_opts();
// dsn() (it replaces the stored name) and connectionstring() (it replaces
// the stored string, emptied when absent).
void odbc_read_source_opts(bool* dsn_given, bool* cs_given);
// The same with the checks of a data source; with rest also user(),
// password(), dialog() and the refusal of other options: 0 or 198.
int odbc_parse_source_opts(bool* connstr_given, bool rest);
// Prints a statement as plain text in the text class and a line end.
void odbc_sqlshow(const std::string& sql);

int odbc_list(odbc_handles* h);
int odbc_query(odbc_handles* h);
int odbc_describe(odbc_handles* h);
int odbc_load(odbc_handles* h);
int odbc_insert(odbc_handles* h);
int odbc_exec(odbc_handles* h);
int odbc_sqlfile(odbc_handles* h);
