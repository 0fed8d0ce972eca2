// Fuzz target of the XML spreadsheet reader: every input is written to a
// file and read as a workbook the ways xmluse reads one: the first sheet
// whole; a named sheet through a cell range with a row of names and cells
// that do not fit made missing; every column as strings with the date cells
// kept as text; the storage types as read. Any input may be refused with a
// return code; none may crash, read out of bounds, leak or store a value
// outside the dataset.
#include <cstdint>
#include <cstdio>
#include <string>

#include "foreign/xml/xml_data.h"
#include "fuzz_kernel.h"
#include "kernel/data/dataset.h"
#include "kernel/system/results.h"

namespace {

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_path = fuzz_temp_path("xml_excel", ".xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_write_file(g_path, data, size)) return 0;
    static const struct {
        const char* sheet;
        const char* cells;
        int firstrow, missing, allstring, datestring, nocompress;
    } k_runs[] = {
        {"", "", 0, 0, 0, 0, 0},
        {"Sheet1", "A1:C4", 1, 1, 0, 0, 0},
        {"", "B2:IV70000", 1, 0, 1, 1, 0},
        {"", "", 0, 1, 0, 0, 1},
    };
    for (const auto& r : k_runs) {
        xml_excel_opts o{};
        snprintf(o.sheet, sizeof o.sheet, "%s", r.sheet);
        snprintf(o.cells, sizeof o.cells, "%s", r.cells);
        o.firstrow = r.firstrow;
        o.missing = r.missing;
        o.allstring = r.allstring;
        o.datestring = r.datestring;
        o.nocompress = r.nocompress;
        ds_clear(1);
        xml_read_excel(g_path.c_str(), &o);
    }
    ds_clear(1);
    res_clear_r();
    return 0;
}
