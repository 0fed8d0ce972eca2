// Fuzz target of the QMRK renderer and its translations: every input is
// written to a file and translated the way `log translate`, `log html` and
// `log texman` translate a log, at two line widths, and typed to the Results
// with `type, qmrk`, which renders it line by line in the main context. Any
// input may be refused with a return code; none may crash or read out of
// bounds.
#include <cstdint>
#include <string>

#include "fuzz_kernel.h"
#include "kernel/interp/kern_open.h"
#include "kernel/output/qmrk_translate.h"
#include "kernel/system/results.h"

namespace {

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_dir = fuzz_enter_temp_dir("qmrk_render");
    return g_dir.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = g_dir + "/in.qmrk";
    if (!fuzz_write_file(in, data, size)) return 0;
    static const struct {
        int mode;   // LOG_TR_*
        int width;  // line width of the rendering
    } k_runs[] = {
        {LOG_TR_TEXT, 79}, {LOG_TR_TEXT, 40}, {LOG_TR_HTML, 79},
        {LOG_TR_WEBHTML, 255}, {LOG_TR_TEXMAN, 60},
    };
    for (const auto& r : k_runs) {
        log_tr_options o{};
        o.width = r.width;
        o.replace = true;
        o.yebf = r.mode == LOG_TR_HTML;
        o.links = r.mode == LOG_TR_TEXMAN;
        o.book = r.width == 60;
        log_translate_files(in.c_str(), (g_dir + "/out.log").c_str(), r.mode, &o);
    }
    kern_dispatch_line(("type \"" + in + "\", qmrk").c_str());
    res_clear_r();
    return 0;
}
