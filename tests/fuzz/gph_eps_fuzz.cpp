// Fuzz target of the PostScript and EPS writers: every input is written as
// a .gph file and translated to EPS and to PostScript as `translate` does,
// its records replayed through the PostScript device, prolog, drawing and
// trailer. The TrueType folder is the walk's own (it holds no fonts), so
// that the fonts of the machine never steer the walk. Any input may be
// refused with a return code; none may crash, read or write out of bounds,
// or convert a number out of range.
#include <cstdint>
#include <string>

#include "fuzz_kernel.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/interp/kern_open.h"
#include "kernel/system/results.h"

namespace {

std::string g_in;  // the input's file, in the walk's directory

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_own_pref_file("gph_eps_prefs").empty() || fuzz_open_kernel()) return 1;
    const std::string dir = fuzz_enter_temp_dir("gph_eps");
    if (dir.empty()) return 1;
    g_in = dir + "/in.gph";
    for (const char* t : {"gph2eps", "gph2ps"})
        if (kern_dispatch_line(("translator set " + std::string(t) + " fontdir \"" + dir + "\"").c_str()))
            return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_write_file(g_in, data, size)) return 0;
    kern_dispatch_line("translate in.gph out.eps, replace");
    kern_dispatch_line("translate in.gph out.ps, replace");
    gr_close_graph("_all");
    res_clear_r();
    return 0;
}
