// Fuzz target of the text-data readers: every input is written to in.raw and
// read as a spreadsheet-style text file by insheet (the delimiter guessed,
// then given, with and without a row of names), as a dictionary with its data
// by infile and by infix, and as free-format data by infile. A dictionary
// may name a data file of its own, which in the working directory is the
// input again. Any input may be refused with a return code; none may crash,
// read out of bounds or leak.
#include <cstdint>
#include <string>

#include "fuzz_kernel.h"
#include "kernel/data/dataset.h"
#include "kernel/system/results.h"

namespace {

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_dir = fuzz_enter_temp_dir("text_read");
    return g_dir.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_write_file(g_dir + "/in.raw", data, size)) return 0;
    static const char* const k_lines[] = {
        "insheet using in.raw, clear",
        "insheet using in.raw, clear delimiter(\";\") names case",
        "insheet using in.raw, clear tab nonames double",
        "infile using in.raw, clear",
        "infix using in.raw, clear",
        "infile a str4 b c using in.raw, clear",
    };
    for (const char* line : k_lines) {
        kern_dispatch_line(line);
        ds_clear(1);
    }
    res_clear_r();
    return 0;
}
