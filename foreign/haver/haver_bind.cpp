// Binding the Haver client library: loaded by name on first use, its twelve
// entries found in a fixed order, never unloaded. Also the checks behind
// `set haverdll` and `set haverdir`.

#include <cstring>
#include <string>

#include "foreign/haver/haver.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "platform/dl.h"
#include "platform/fs.h"

haver_api g_haver_api;

const char* haver_library_file() { return g_set.haverdll[0] ? g_set.haverdll : "libdlxapi32.so"; }

namespace {

const char kShown[] = "DLXAPI32.DLL";  // the name the messages give the library

struct bind_state {
    void* module = nullptr;  // null until the first load attempt succeeds
    bool bound = false;      // all twelve entries were found
};
bind_state g_bind;

struct entry {
    const char* name;
    void** slot;
};


// Resolves the entries in order; the first missing name, or null.
const char* resolve()
{
    haver_api& a = g_haver_api;
    const entry entries[] = {
        {"DLXOpenDatabase", (void**)&a.OpenDatabase}, {"DLXCloseDatabase", (void**)&a.CloseDatabase},
        {"DLXGetDesc", &a.GetDesc},                   {"DLXGetInfo", (void**)&a.GetInfo},
        {"DLXGetAllData", (void**)&a.GetAllData},     {"DLXGetData", (void**)&a.GetData},
        {"DLXGetNextVar", (void**)&a.GetNextVar},     {"GetObsNum", &a.GetObsNum},
        {"GetDate", &a.GetDate},                      {"ConvertModifiedDate", (void**)&a.ConvertModifiedDate},
        {"DLXSetMergeData", (void**)&a.SetMergeData}, {"DLXSetAggregation", (void**)&a.SetAggregation},
    };
    for (const entry& e : entries) {
        *e.slot = plat_dl_sym(g_bind.module, e.name);
        if (!*e.slot) {
            // Half a binding is none: every entry point then reports the
            // library as not loaded.
            memset(&g_haver_api, 0, sizeof g_haver_api);
            return e.name;
        }
    }
    g_bind.bound = true;
    return nullptr;
}

}  // namespace

int haver_bind_command()
{
    if (g_bind.bound) return 0;
    if (g_bind.module) return HAVER_RC_NO_LIBRARY;
    g_bind.module = plat_dl_open(haver_library_file());
    if (!g_bind.module) {
        out_msg_class = OUT_ERROR;
        out_printf("The %s could not be found on this system.\n", kShown);
        out_print_text("Contact Haver Analytics for instructions on how \n");
        out_print_text("to install the latest version of this DLL.\n");
        out_print_text("\n");
        out_print_text("Until then, haver will be unavailable.\n");
        return HAVER_RC_NO_LIBRARY;
    }
    if (const char* missing = resolve()) {
        out_msg_class = OUT_ERROR;
        out_printf("The function %s could not be found in %s, \n", missing, kShown);
        out_print_text("therefore, some haver features may be unavailable.\n");
        return HAVER_RC_NO_LIBRARY;
    }
    return 0;
}

int haver_load_dll()
{
    if (g_bind.bound) {
        g_haver_api.SetMergeData(1);
        return 0;
    }
    if (!g_bind.module) g_bind.module = plat_dl_open(haver_library_file());
    if (!g_bind.module) return -1;
    if (resolve()) return -2;
    if (g_haver_api.SetAggregation(0) != 0) return -2;
    g_haver_api.SetMergeData(1);
    return 0;
}

void haver_bind_reset()
{
    if (g_bind.module) plat_dl_close(g_bind.module);
    g_bind = bind_state{};
    memset(&g_haver_api, 0, sizeof g_haver_api);
}

int haver_open_db(const char* path)
{
    if (!g_haver_api.OpenDatabase || !path || !path[0]) return -1;
    return g_haver_api.OpenDatabase(path);
}

namespace {

// The record's first and last codes replaced by system values, then the
// converted stamp.
int finish_info(int rc, haver_info* out, haver_time* tm)
{
    if (rc) return rc;
    int freq = haver_info_int(*out, HI_FREQ);
    haver_info_set_int(*out, HI_FIRST, (int32_t)haver_date_to_t(freq, haver_info_int(*out, HI_FIRST)));
    haver_info_set_int(*out, HI_LAST, (int32_t)haver_date_to_t(freq, haver_info_int(*out, HI_LAST)));
    return g_haver_api.ConvertModifiedDate(haver_info_int(*out, HI_STAMP), tm);
}

}  // namespace

int haver_get_info(const char* db, const char* name, haver_info* out, haver_time* tm)
{
    if (!g_haver_api.GetInfo || !g_haver_api.ConvertModifiedDate || !name || !out || !tm) return -1;
    return finish_info(g_haver_api.GetInfo(db, name, out), out, tm);
}

int haver_get_next_var(const char* db, char* name, haver_info* out, haver_time* tm)
{
    if (!g_haver_api.GetNextVar || !g_haver_api.ConvertModifiedDate || !name || !out || !tm) return -1;
    return finish_info(g_haver_api.GetNextVar(db, name, out), out, tm);
}

// ---- set haverdll / set haverdir

static int bad_path(char* path, bool dll)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s is not a valid path.\n", path);
    if (dll) out_print_text("you must specify the full path and dll name\n");
    path[0] = '\0';
    return 601;
}

int haver_check_dll_path(char* path)
{
    if (strlen(path) > (size_t)HAVER_PATH_MAX) return 198;
    if (plat_is_file(path)) return 0;
    return bad_path(path, true);
}

int haver_check_dir(char* path)
{
    if (strlen(path) > (size_t)HAVER_PATH_MAX) return 198;
    if (!path[0] || plat_is_dir(path)) return 0;
    return bad_path(path, false);
}
