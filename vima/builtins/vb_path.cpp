// Path built-ins of Vima: pathisurl(), pathisabs(), pathasciisuffix(),
// pathorvexsuffix(), pathsuffix(), pathrmsuffix(), pathbasename(),
// adosubdir() and pathjoin(), answered by the interpreter's path services.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/system/files/paths.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"

namespace {

enum {
    PATH_ARG_MAX = 498,     // longest name pathrmsuffix() and pathbasename() take
    PATH_JOIN_LIMIT = 499   // pathjoin() refuses two names this long together
};

// The string scalar argument of a one-argument path built-in, or null.
const char* one_path(const char* tbname, int nargs)
{
    vb_enter(tbname);
    return qv_string_arg(vb_arg(nargs, 0));
}

void return_flag(const char* tbname, int nargs, bool (*test)(const char*))
{
    const char* s = one_path(tbname, nargs);
    if (s) vb_return_real(nargs, test(s) ? 1.0 : 0.0);
}

}  // namespace

void vb_pathisurl(int nargs) { return_flag("pathisurl()", nargs, path_is_url); }
void vb_pathisabs(int nargs) { return_flag("pathisabs()", nargs, path_is_rooted); }
void vb_pathasciisuffix(int nargs) { return_flag("pathasciisuffix()", nargs, path_is_text_kind); }
void vb_pathorvexsuffix(int nargs) { return_flag("pathorvexsuffix()", nargs, path_is_ado_kind); }

void vb_pathsuffix(int nargs)
{
    const char* s = one_path("pathsuffix()", nargs);
    if (!s) return;
    char ext[16];
    path_extension(s, ext, 12);
    qv_return_string(nargs, ext);
}

void vb_pathrmsuffix(int nargs)
{
    const char* s = one_path("pathrmsuffix()", nargs);
    if (!s) return;
    if (strlen(s) > PATH_ARG_MAX) return (void)vm_set_error(VM_E_RANGE);
    std::string t = s;
    qv_return_string(nargs, path_strip_extension(t.data()));
}

void vb_pathbasename(int nargs)
{
    const char* s = one_path("pathbasename()", nargs);
    if (!s) return;
    if (strlen(s) > PATH_ARG_MAX) return (void)vm_set_error(VM_E_RANGE);
    qv_return_string(nargs, path_name_start(s));
}

void vb_adosubdir(int nargs)
{
    const char* s = one_path("adosubdir()", nargs);
    if (!s) return;
    char out[16];
    path_letter_subdir(s, out);
    qv_return_string(nargs, out);
}

void vb_pathjoin(int nargs)
{
    vb_enter("pathjoin()");
    const char* a = qv_string_arg(vb_arg(nargs, 0));
    if (!a) return;
    const char* b = qv_string_arg(vb_arg(nargs, 1));
    if (!b) return;
    size_t la = strlen(a), lb = strlen(b);
    if (la + lb >= PATH_JOIN_LIMIT) return (void)vm_set_error(VM_E_RANGE);
    std::vector<char> out(PATH_BYTES);
    std::string dir = a;
    qv_return_string(nargs, path_join(out.data(), dir.c_str(), b));
}
