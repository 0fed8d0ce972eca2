// Fuzz target of the .gph replay: every input is written to a file and read
// the two ways a user reads one: as an old-format file embedded into a
// rectangle of an open old-style graph (the header check, then the version-1
// or the record reader) and as an as-is file replayed whole (_asis use).
// Any input may be refused with a return code; none may crash, read past
// the file or store past a buffer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_kernel.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/gph_play.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/system/results.h"

namespace {

std::string g_in;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_in = fuzz_temp_path("gph_play", ".gph");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_in.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    gph_play_ctx p{};
    if (gph_check_old_file(g_in.c_str(), &p) == 0) {
        if (gr_graph7_begin(6, 4) == 0) {
            p.r0 = 1000;
            p.c0 = 2000;
            p.h = 10000;
            p.w = 16000;
            gph_play(&p);
            gr_graph_end();
        }
        close(p.fd);
    }
    asis_use(g_in.c_str());
    if (gr_current_context) gr_graph_end();
    gr_close_graph("_all");
    gr_graph7_reset();
    res_clear_r();
    return 0;
}
