// Fuzz target of the graph-stream decoder: every input is read as an outside
// .gph file through a display list in stream mode, replayed once through a
// renderer that draws nothing (decode and apply only) and once through the
// screen renderer into a small raster, so that the drawing of whatever the
// records say (serset plots of a serset that exists included) is walked as
// well. Any input may be refused with a return code; none may crash or read
// out of bounds.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_kernel.h"
#include "graphics/render/device/gr_context.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/system/results.h"
#include "platform/fs.h"

namespace {

std::string g_in;

// Draws nothing; the end record finishes the graph.
bool no_drawing(void*, int code) { return code == GR_END; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_in = fuzz_temp_path("gph_in", ".gph");
    // Serset 0, so that the scatter records of an input can find their data:
    // numbers, a missing value and a label variable.
    const char* lines[] = {"set obs 4", "generate double y = cond(_n == 3, ., _n * 2)",
                           "generate x = _n", "generate str3 s = \"ab\"",
                           "serset create y x s, omitnothing"};
    for (const char* line : lines)
        if (kern_dispatch_line(line)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(g_in.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    const int fd = plat_open(g_in.c_str(), PLAT_O_READ, 0);
    if (fd < 0) return 0;
    graph_device_context* c = gr_gph_context(fd);
    if (c) {
        if (gr_replay(c, no_drawing, nullptr) == 0) {
            gr_raster r;
            gr_render_to_raster(c, 64, 48, true, &r);
        }
        gr_gph_context_free(c);
    }
    plat_close(fd);
    res_clear_r();
    return 0;
}
