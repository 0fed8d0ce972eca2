// odbc insert: observations of the dataset written into a table.

#include "foreign/odbc/odbc_cmd.h"
#include "kernel/output/rc_message.h"

int odbc_insert(odbc_handles* h)
{
    (void)h;
    return rc_message(199);
}
