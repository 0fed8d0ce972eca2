// Fuzz target of the dialog-file parser: every input is written to fz.dlg in
// the working directory and parsed statement by statement into a dialog
// resource (DIALOG, SCRIPT, LIST and PROGRAM blocks, controls, positions and
// the standard buttons); a resource that parses is dumped as `db, debug`
// shows it. Nothing is run. Any input may be refused with a return code;
// none may crash, read out of bounds or leak.
#include <cstdint>
#include <string>

#include "dialogs/dlg_dump.h"
#include "dialogs/dlg_parse.h"
#include "dialogs/dlg_resource.h"
#include "fuzz_kernel.h"
#include "kernel/system/results.h"

namespace {

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_dir = fuzz_enter_temp_dir("dlg_parse");
    return g_dir.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_write_file(g_dir + "/fz.dlg", data, size)) return 0;
    dlg_resource res;
    res.fname = "fz";
    res.instname = "fz_dlg";
    dlg_load_request_reset(&res);
    if (dlg_parse_file(&res) == 0) dlg_dump_resource(&res);
    dlg_release_resource(&res);
    res_clear_r();
    return 0;
}
