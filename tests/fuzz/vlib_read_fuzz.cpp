// Fuzz target of the Vima library reader: every input is written to a file
// and opened as a library; each member's header and code are read and
// checked, the members that pass are loaded and rewritten into the other
// byte order, and the library is listed with `vima describe using`. The
// input's bytes are also given to the code check and the reversal directly,
// as a function, a struct definition and a class definition. Any input may
// be refused; none may crash or read out of bounds.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/run_handler.h"
#include "fuzz_kernel.h"
#include "kernel/interp/exec.h"
#include "vima/command/commands.h"
#include "vima/library/vlib_code.h"
#include "vima/library/vlib_file.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"

namespace {

std::string g_path;
vlib_directory* g_dir = nullptr;

void read_library()
{
    int fd = vlib_open(g_path.c_str(), g_dir, VLIB_QUIET, 0);
    if (fd < 0) return;
    for (int i = 0; i < g_dir->n; ++i) {
        int rc = 0;
        value_object* f = vlib_load_member(fd, g_dir, i, 1, &rc);
        if (!f) continue;
        std::vector<uint32_t> out((size_t)vm_func_nwords(f));
        vlib_reverse_code(vm_func_words(f), out.data(), vm_func_nwords(f), f->cols, 1);
        vm_free_function(f);
    }
    vlib_close(fd);
}

void check_words(const uint8_t* data, size_t size)
{
    const int n = (int)(size / 4);
    if (n == 0) return;
    std::vector<uint32_t> words((size_t)n), out((size_t)n);
    memcpy(words.data(), data, (size_t)n * 4);
    for (int eltype : {(int)VM_DEF_CLASS, (int)VM_DEF_STRUCT, (int)VT_REAL}) {
        vlib_check_code(words.data(), n, eltype);
        vlib_reverse_code(words.data(), out.data(), n, eltype, 1);
        std::vector<uint32_t> copy = words;
        vlib_clear_runtime_words(copy.data(), n, eltype);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_path = fuzz_temp_path("fuzz", ".vlib");
    g_dir = new vlib_directory;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    read_library();
    run_handler(vima_cmd_describe, 0, ("using " + g_path).c_str());
    check_words(data, size);
    return 0;
}
