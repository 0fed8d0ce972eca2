// Fuzz target of the XML readers: every input is parsed as a bare document,
// read as a dataset XML file, read as a workbook (whole, and through a cell
// range with a header row), and loaded through xmluse, which first decides
// the document kind. Any input may be refused with a return code; none may
// crash, leak or store a value outside the dataset.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/unit/support/run_handler.h"
#include "foreign/xml/commands.h"
#include "foreign/xml/xml_data.h"
#include "foreign/xml/xml_reader.h"
#include "fuzz_kernel.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/results.h"

namespace {

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_path = fuzz_temp_path("fuzz", ".xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    xml_doc doc{};
    xml_parse_file(g_path.c_str(), &doc);
    xml_free_doc(&doc);

    ds_clear(1);
    xml_read_dta(g_path.c_str());
    ds_clear(1);
    xml_excel_opts whole{};
    xml_read_excel(g_path.c_str(), &whole);
    ds_clear(1);
    xml_excel_opts ranged{};
    snprintf(ranged.cells, sizeof ranged.cells, "B2:D5");
    ranged.firstrow = 1;
    ranged.missing = 1;
    xml_read_excel(g_path.c_str(), &ranged);
    ds_clear(1);
    run_handler(xml_cmd_xmluse, 0, ("using " + g_path + ", clear firstrow").c_str());
    ds_clear(1);
    res_clear_r();
    return 0;
}
