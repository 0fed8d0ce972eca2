// Fuzz target of the serset block reader: every input is read as a block
// through a handle of the file command, and a serset that is read is walked
// value by value and written back as a block. Any input may be refused with a
// return code; none may crash or read out of bounds.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_kernel.h"
#include "graphics/commands/serset.h"
#include "kernel/system/filecmd.h"
#include "kernel/system/results.h"

namespace {

std::string g_in, g_out;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_in = fuzz_temp_path("serset_in", ".bin");
    g_out = fuzz_temp_path("serset_out", ".bin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_in.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    if (file_handle_open("fin", g_in.c_str(), true, false, true, false, false)) return 0;
    file_handle* in = file_handle_find("fin");
    // Two blocks may follow one another.
    for (int block = 0; block < 2 && in && ser_read_file(in) == 0; block++) {
        char buf[SER_STRING_MAX + 1];
        for (int64_t i = 0; i < ser_nobs() && i < 10000; i++)
            for (int j = 0; j < ser_nvars(); j++) {
                ser_value(i, j);
                ser_string(i, j, buf);
            }
        if (file_handle_open("fout", g_out.c_str(), false, true, true, true, false) == 0) {
            file_handle* out = file_handle_find("fout");
            if (out) {
                ser_write_file(out);
                file_handle_close(out);
            }
        }
    }
    if (in) file_handle_close(in);
    ser_take_io_rc();
    ser_clear_all();
    res_clear_r();
    return 0;
}
