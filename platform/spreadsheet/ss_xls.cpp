// The .xls (BIFF) back end. Reading and writing BIFF workbooks is not built
// in this version: loading or saving a .xls book fails with this text.
#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"

namespace {
const char* const XLS_NOT_BUILT = ".xls (BIFF) workbooks are not supported in this version";
}

bool ss_xls_load(ss_book* b, const void*, size_t)
{
    b->error = XLS_NOT_BUILT;
    return false;
}

bool ss_xls_write(ss_book* b, std::string*)
{
    b->error = XLS_NOT_BUILT;
    return false;
}
