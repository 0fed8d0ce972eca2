// Binding the ODBC driver manager: the library is loaded by name the first
// time an odbc command runs and its 25 entry points are found; it stays
// loaded for the program run. Nothing links against it, so a machine without
// unixODBC gets a message and return code 680 instead of a program that
// does not start.

#include <cstring>

#include "foreign/odbc/odbc.h"
#include "kernel/output/output.h"
#include "platform/dl.h"

odbc_api g_odbc_api;

namespace {

const char kLibrary[] = "libodbc.so.2";

struct bind_state {
    void* module = nullptr;  // the loaded library, null until loaded
    bool bound = false;      // every entry point was found
};
bind_state g_bind;

// The names in the order they are looked up, with where each one goes.
struct entry {
    const char* name;
    void** slot;
};

void error_lines(const char* const* lines, int n)
{
    out_msg_class = OUT_ERROR;
    for (int i = 0; i < n; i++) out_print_text(lines[i]);
}

}  // namespace

int odbc_bind_library(const char* file)
{
    if (g_bind.bound) return 0;
    if (g_bind.module) return ODBC_RC_NO_DM;
    g_bind.module = plat_dl_open(file);
    if (!g_bind.module) {
        std::string first = std::string("The ") + file + " could not be found on this system.\n";
        const char* lines[] = {first.c_str(), "Install the unixODBC driver manager (Debian package \n",
                               "unixodbc) to make the ODBC commands available.\n", "\n",
                               "Until then, ODBC services will be unavailable.\n"};
        error_lines(lines, 5);
        return ODBC_RC_NO_DM;
    }
    odbc_api& a = g_odbc_api;
    const entry entries[] = {
        {"SQLDataSources", (void**)&a.DataSources},   {"SQLDisconnect", (void**)&a.Disconnect},
        {"SQLAllocHandle", (void**)&a.AllocHandle},   {"SQLFreeHandle", (void**)&a.FreeHandle},
        {"SQLBindCol", (void**)&a.BindCol},           {"SQLBindParameter", (void**)&a.BindParameter},
        {"SQLColumns", (void**)&a.Columns},           {"SQLTables", (void**)&a.Tables},
        {"SQLDriverConnect", (void**)&a.DriverConnect}, {"SQLFetch", (void**)&a.Fetch},
        {"SQLExecDirect", (void**)&a.ExecDirect},     {"SQLGetInfo", (void**)&a.GetInfo},
        {"SQLSetEnvAttr", (void**)&a.SetEnvAttr},     {"SQLSetConnectAttr", (void**)&a.SetConnectAttr},
        {"SQLSetStmtAttr", (void**)&a.SetStmtAttr},   {"SQLNumResultCols", (void**)&a.NumResultCols},
        {"SQLDescribeCol", (void**)&a.DescribeCol},   {"SQLColAttribute", (void**)&a.ColAttribute},
        {"SQLGetDiagRec", (void**)&a.GetDiagRec},     {"SQLError", &a.Error},
        {"SQLCloseCursor", (void**)&a.CloseCursor},   {"SQLBrowseConnect", &a.BrowseConnect},
        {"SQLPrepare", (void**)&a.Prepare},           {"SQLEndTran", (void**)&a.EndTran},
        {"SQLExecute", (void**)&a.Execute},
    };
    for (const entry& e : entries) {
        *e.slot = plat_dl_sym(g_bind.module, e.name);
        if (!*e.slot) {
            std::string first = std::string("The function ") + e.name + " could not be found in " +
                                file + ", \n";
            const char* lines[] = {first.c_str(), "therefore, some ODBC services may be unavailable.\n"};
            error_lines(lines, 2);
            return ODBC_RC_NO_DM;
        }
    }
    g_bind.bound = true;
    return 0;
}

int odbc_bind_driver_manager() { return odbc_bind_library(kLibrary); }

void odbc_bind_reset()
{
    if (g_bind.module) plat_dl_close(g_bind.module);
    g_bind = bind_state{};
    memset(&g_odbc_api, 0, sizeof g_odbc_api);
}
