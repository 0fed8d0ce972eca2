// Directory built-ins of Vima: pwd(), _chdir(), _mkdir(), _rmdir(),
// direxists() and dir(). Names are case-sensitive and "a." and "a" are
// different directories, so paths are used as given (blanks trimmed where
// noted); dir() keeps the order in which the directory is read.
#include <cstring>
#include <string>
#include <vector>

#include "kernel/output/workdir.h"
#include "kernel/expr/expr.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_res.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum {
    PATH_ARG_MAX = 498,       // longest path the changing built-ins take
    DIR_NAME_MAX = 498,       // longest directory dir() lists
    DIR_NAMES_MAX = 10000,    // names dir() returns at most
    CWD_MAX = 499,            // longest text pwd() returns
    RC_CHDIR = 170,           // unable to change to the directory
    RC_MKDIR = 693,           // unable to make or remove the directory
    ENTRY_FILE = 1,           // dir_entry kinds
    ENTRY_DIR = 2
};

// A real scalar flag argument: value, real, 1 x 1, usable op.vars; -1 on failure.
int flag_arg(value_object* v)
{
    if (vb_need_value(v) || vb_need_real(v)) return -1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), -1;
    if (vm_check_opvar_view(v)) return -1;
    return vb_real_first(v) != 0 ? 1 : 0;
}

// A path after its leading blanks, or null when it is too long.
const char* after_blanks(const char* s)
{
    while (*s == ' ') ++s;
    return strlen(s) > PATH_ARG_MAX ? nullptr : s;
}

std::string trimmed(const char* s)
{
    std::string t = s;
    return fmt_trim_spaces(t.data());
}

// Ends a successful change: one step of the poll counter (Break: error 1).
void changed(int nargs, int rc)
{
    if (rc == 0 && vb_poll()) return;
    vb_return_real(nargs, rc);
}

}  // namespace

void vb_pwd(int nargs)
{
    vb_enter("pwd()");
    std::vector<char> out(PATH_BYTES + 2);
    path_cwd(out.data());
    if (strlen(out.data()) > CWD_MAX) out[CWD_MAX] = '\0';
    qv_return_string(nargs, out.data());
}

void vb_chdir(int nargs)
{
    vb_enter("_chdir()");
    const char* s = qv_string_arg(vb_arg(nargs, 0));
    if (!s) return;
    const char* p = after_blanks(s);
    if (!p) return vb_return_real(nargs, RC_CHDIR);
    changed(nargs, gui_change_dir(1, trimmed(p).c_str()) ? RC_CHDIR : 0);
}

void vb_mkdir(int nargs)
{
    vb_enter("_mkdir()");
    int is_public = 0;
    if (nargs > 1 && (is_public = flag_arg(vb_arg(nargs, 1))) < 0) return;
    const char* s = qv_string_arg(vb_arg(nargs, 0));
    if (!s) return;
    const char* p = after_blanks(s);
    if (!p) return vb_return_real(nargs, RC_MKDIR);
    changed(nargs, file_mkdir(trimmed(p).c_str(), is_public) ? RC_MKDIR : 0);
}

void vb_rmdir(int nargs)
{
    vb_enter("_rmdir()");
    const char* s = qv_string_arg(vb_arg(nargs, 0));
    if (!s) return;
    if (strlen(s) > PATH_ARG_MAX) return vb_return_real(nargs, RC_MKDIR);
    changed(nargs, file_rmdir(s) ? RC_MKDIR : 0);
}

void vb_direxists(int nargs)
{
    vb_enter("direxists()");
    const char* s = qv_string_arg(vb_arg(nargs, 0));
    if (!s) return;
    const bool found = path_dir_exists(s);
    if (!found && vb_poll()) return;
    vb_return_real(nargs, found ? 1 : 0);
}

void vb_dir(int nargs)
{
    vb_enter("dir()");
    std::string text[3];
    for (int k = 0; k < 3; ++k) {
        const char* s = qv_string_arg(vb_arg(nargs, k));
        if (!s) return;
        text[k] = s;
    }
    std::string& dirname = text[0];
    const std::string& kind = text[1];
    std::string& pattern = text[2];
    int prefix = 0;
    if (nargs > 3 && (prefix = flag_arg(vb_arg(nargs, 3))) < 0) return;
    std::vector<std::string> names;
    const int want = kind == "files" ? ENTRY_FILE : kind == "dirs" ? ENTRY_DIR : kind == "other" ? 0 : -1;
    dir_listing d;
    if (dirname.size() <= DIR_NAME_MAX && want >= 0) {
        if (dirname.empty()) dirname = ".";
        if (pattern.empty()) pattern = "*";
        if (path_dir_open(dirname.c_str(), &d, 1) == 0) {
            dir_entry e;
            while (names.size() < DIR_NAMES_MAX && path_dir_next(&e, &d) == 0) {
                const bool dot = strcmp(e.name, ".") == 0 || strcmp(e.name, "..") == 0;
                const bool kind_ok = want ? e.kind == want && !dot : e.kind != ENTRY_FILE && e.kind != ENTRY_DIR;
                if (!kind_ok) continue;
                if (!expr_wildcard_match(e.name, (int)strlen(e.name), pattern.c_str(), (int)pattern.size())) continue;
                if (!prefix) {
                    names.emplace_back(e.name);
                    continue;
                }
                std::vector<char> joined(PATH_BYTES);
                names.emplace_back(path_join(joined.data(), dirname.c_str(), e.name));
            }
            path_dir_close(&d);
        }
    }
    value_object* out = vm_new_matrix(VM_STRING, (int)names.size(), 1);
    if (!out) return;
    for (size_t k = 0; k < names.size(); ++k)
        if (vm_string_set(out, (int64_t)k, names[k].data(), (int)names[k].size())) return vm_free_value(out);
    vb_return(nargs, out);
}
