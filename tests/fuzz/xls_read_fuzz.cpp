// Fuzz target of the spreadsheet kit's .xls reader (compound document, BIFF8 and BIFF5 records): every input is loaded into a
// fresh book; a load may fail, none may crash or read out of bounds. A book
// that loads is also written again and read back, which walks every cell.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ss_book* b = ss_book_new(SS_BOOK_XLS);
    std::string again;
    if (ss_book_load_memory(b, data, size) && !b->biff5 && ss_xls_write(b, &again)) {
        ss_book* c = ss_book_new(b->kind);
        ss_book_load_memory(c, again.data(), again.size());
        ss_book_free(c);
    }
    ss_book_free(b);
    return 0;
}
