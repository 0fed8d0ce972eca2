// The odbc command.
#pragma once

int odbc_cmd(int arg);
