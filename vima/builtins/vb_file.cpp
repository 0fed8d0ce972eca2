// File built-ins of Vima over the file-handle layer: fopen(), fclose(),
// fautoclose(), fget(), fgetnl(), fread(), fwrite(), fput(), fstatus(),
// fseek(), ftruncate(), fputmatrix(), fgetmatrix(), tmpfilename(), unlink(), fsize() and the forms with
// a leading underscore, which return a problem as a negative code where the
// plain form fails. Each I/O operation counts one Break step.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/data/fileutil.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_data.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_fhandle.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum {
    E_NONREAL = 3253,
    E_NONSTRING = 3254,
    E_BAD_HANDLE = 3601,
    E_BAD_NAME = 3602,
    E_BAD_MODE = 3603,
    E_READ_ONLY = 3621,
    NAME_MAX_LEN = 499
};

// The text of a string 1 x 1 argument (views read through the dataset);
// false with the code in the error slot.
bool string_arg(value_object* v, std::string* out)
{
    if (vb_need_value(v)) return false;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), false;
    if (v->eltype != VM_STRING) return vm_set_error(E_NONSTRING), false;
    if (vm_is_view(v)) {
        if (vm_check_opvar_view(v) != 0) return false;
        char buf[VM_CELL_BUF];
        *out = vm_view_sget(v, 0, 0, buf);
        return true;
    }
    const vm_string_block* b = vm_strings(v)[0];
    out->assign(vm_str_text(b), (size_t)vm_str_len(b));
    return true;
}

// A real 1 x 1 argument; false with the code in the error slot.
bool real_arg(value_object* v, double* out)
{
    if (vb_need_value(v)) return false;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), false;
    if (v->eltype != VM_REAL) return vm_set_error(E_NONREAL), false;
    if (vm_check_opvar_view(v) != 0) return false;
    *out = vb_real_first(v);
    return g_vm.error == 0;
}

// The handle of argument 0: the handle, or -1 with the code in the error slot.
int handle_arg(int nargs)
{
    double x;
    if (!real_arg(vb_arg(nargs, 0), &x)) return -1;
    int h = vb_fh_from_value(vb_arg(nargs, 0));
    if (h < 0) vm_set_error(E_BAD_HANDLE);
    return h;
}

// A file name of 1 to 499 characters; false with the code in the error slot.
bool name_arg(value_object* v, std::string* out)
{
    if (!string_arg(v, out)) return false;
    if (out->empty() || out->size() > NAME_MAX_LEN) return vm_set_error(E_BAD_NAME), false;
    return true;
}

// A write to handle h failed: the plain form names the file before its error.
void tell_write_failed(int h, int64_t rc, bool underscore)
{
    if (rc != -691 || underscore) return;
    out_print_error((std::string("file ") + vb_fh_name(h) + " I/O error on write\n").c_str());
}

// Ends a call whose operation answered rc: the plain form fails with |rc|
// when it is negative; the underscore form returns it. A pending Break fails
// either form.
void finish_code(int nargs, int64_t rc, bool underscore, bool result_is_void)
{
    if (rc < 0 && !underscore) return (void)vm_set_error((int)-rc);
    if (vb_poll()) return;
    if (underscore) return vb_return_real(nargs, (double)rc);
    if (result_is_void) return vb_return_void(nargs);
    vb_return_real(nargs, (double)rc);
}

void return_bytes(int nargs, const char* data, int64_t n)
{
    value_object* v = vm_new_matrix(VM_STRING, 1, 1);
    if (v && vm_string_set(v, 0, data, (int)n) != 0) {
        vm_free_value(v);
        return;
    }
    vb_return(nargs, v);
}

void return_no_string(int nargs) { vb_return(nargs, vm_new_matrix(VM_STRING, 0, 0)); }

void open_file(const char* tbname, int nargs, bool underscore)
{
    vb_enter(tbname);
    std::string name, mode;
    if (!name_arg(vb_arg(nargs, 0), &name)) return;
    if (!string_arg(vb_arg(nargs, 1), &mode)) return;
    int rd, wr, ap;
    if (!vb_fh_mode(mode.c_str(), &rd, &wr, &ap)) return (void)vm_set_error(E_BAD_MODE);
    double pub = 0;
    if (nargs > 2 && !real_arg(vb_arg(nargs, 2), &pub)) return;
    int h = vb_fh_open(mode.c_str(), name.c_str(), pub != 0, underscore);
    finish_code(nargs, h, underscore, false);
}

void close_file(const char* tbname, int nargs, bool underscore)
{
    vb_enter(tbname);
    int h = handle_arg(nargs);
    if (h < 0) return;
    // Closing a file whose writes failed fails as well: its contents are not
    // what the program wrote.
    const int64_t rc = vb_fh_write_failed(h) ? -691 : 0;
    tell_write_failed(h, rc, underscore);
    vb_fh_close(h);
    finish_code(nargs, rc, underscore, true);
}

void get_line(const char* tbname, int nargs, bool trim, bool underscore)
{
    vb_enter(tbname);
    int h = handle_arg(nargs);
    if (h < 0) return;
    // One line buffer for every call: the interpreter is single-threaded and
    // the line is copied into its result before the next read.
    static char buf[VB_FH_LINE_MAX + 2];
    int n = vb_fh_getline(h, buf, trim);
    if (n < 0 && n != -1 && !underscore) return (void)vm_set_error(-n);
    if (vb_poll()) return;
    if (n < 0) return return_no_string(nargs);
    return_bytes(nargs, buf, n);
}

void read_bytes(const char* tbname, int nargs, bool underscore)
{
    vb_enter(tbname);
    int h = handle_arg(nargs);
    if (h < 0) return;
    double len;
    if (!real_arg(vb_arg(nargs, 1), &len)) return;
    len = std::trunc(len);
    if (is_missing(len) || len < 0 || len >= 2147483647.0) return (void)vm_set_error(VM_E_RANGE);
    // The room asked for is taken as it is given: 3900 when it cannot be had.
    char* buf = (char*)vm_work_alloc((int)len + 1);
    if (!buf) return;
    int64_t n = vb_fh_read(h, (int64_t)len, buf);
    if ((n < 0 && n != -1 && !underscore) || vb_poll()) {
        vm_free_block(buf);
        if (n < 0 && n != -1 && !underscore) vm_set_error((int)-n);
        return;
    }
    if (n < 0) return_no_string(nargs);
    else return_bytes(nargs, buf, n);
    vm_free_block(buf);
}

void write_bytes(const char* tbname, int nargs, bool line_end, bool underscore)
{
    vb_enter(tbname);
    int h = handle_arg(nargs);
    if (h < 0) return;
    std::string s;
    if (!string_arg(vb_arg(nargs, 1), &s)) return;
    int64_t rc = vb_fh_write(h, (int64_t)s.size(), s.data());
    // Text lines end with LF alone, as every text file the system writes.
    if (rc >= 0 && line_end) rc = vb_fh_write(h, 1, "\n");
    tell_write_failed(h, rc, underscore);
    finish_code(nargs, rc < 0 ? rc : 0, underscore, true);
}

void seek_file(const char* tbname, int nargs, bool underscore)
{
    vb_enter(tbname);
    int h = handle_arg(nargs);
    if (h < 0) return;
    double off, whence;
    if (!real_arg(vb_arg(nargs, 1), &off) || !real_arg(vb_arg(nargs, 2), &whence)) return;
    if (is_missing(off) || off != std::trunc(off)) return (void)vm_set_error(VM_E_RANGE);
    if (whence != -1 && whence != 0 && whence != 1) return (void)vm_set_error(VM_E_RANGE);
    int64_t rc = vb_fh_seek(h, (int)whence, (int64_t)off);
    finish_code(nargs, rc, underscore, true);
}

void truncate_file(const char* tbname, int nargs, bool underscore)
{
    vb_enter(tbname);
    int h = handle_arg(nargs);
    if (h < 0) return;
    finish_code(nargs, vb_fh_truncate(h), underscore, true);
}

void put_matrix(const char* tbname, int nargs, bool underscore)
{
    vb_enter(tbname);
    int h = handle_arg(nargs);
    if (h < 0) return;
    value_object* x = vb_arg(nargs, 1);
    if (vb_need_value(x)) return;
    const int rc = vb_fh_putmatrix(h, x);
    tell_write_failed(h, rc, underscore);
    finish_code(nargs, rc, underscore, true);
}

void get_matrix(const char* tbname, int nargs, bool underscore)
{
    vb_enter(tbname);
    int h = handle_arg(nargs);
    if (h < 0) return;
    value_object* v = nullptr;
    int rc = vb_fh_getmatrix(h, &v);
    if (rc != 0 && rc != -1 && !underscore) return (void)vm_set_error(-rc);
    if (vb_poll()) {
        if (v) vm_free_value_any(v);
        return;
    }
    if (!v) {
        v = vm_new_matrix(VM_REAL, 0, 0);
        if (!v) return;
    }
    vb_return(nargs, v);
}

// Removes a file: 0, or the code (in the error slot).
int unlink_file(int nargs)
{
    std::string name;
    if (!name_arg(vb_arg(nargs, 0), &name)) return g_vm.error;
    std::vector<char> buf(4096);
    std::memcpy(buf.data(), name.c_str(), name.size() + 1);
    path_make_absolute(buf.data());
    if (file_is_url(buf.data())) return vm_set_error(E_READ_ONLY);
    if (plat_file_size(buf.data()) < 0 && !file_exists(buf.data())) return 0;
    int fd = file_open_raw(buf.data(), fo_write);
    if (fd < 0) return vm_set_error(E_READ_ONLY);
    file_close(fd);
    if (file_erase(buf.data()) != 0) return vm_set_error(E_READ_ONLY);
    return 0;
}

// Takes back the code an argument check left in the error slot, for the
// underscore forms that return it instead of raising it: the statement's
// first error register is put back as it was, so a later exit() or the end
// of the statement does not fail with the code already returned.
int take_back_error(int32_t first_before)
{
    int code = g_vm.error;
    g_vm.error = 0;
    g_vm.first_error = first_before;
    return code;
}

void size_of_file(const char* tbname, int nargs, bool underscore)
{
    vb_enter(tbname);
    const int32_t first = g_vm.first_error;
    std::string name;
    if (!string_arg(vb_arg(nargs, 0), &name)) {
        if (!underscore) return;
        return vb_return_real(nargs, -take_back_error(first));
    }
    int64_t size = futil_file_size(name.c_str());
    if (size < 0 && !underscore) return (void)vm_set_error((int)-size);
    vb_return_real(nargs, (double)size);
}

}  // namespace

void vb_fopen(int nargs) { open_file("fopen()", nargs, false); }
void vb_fopen_rc(int nargs) { open_file("_fopen()", nargs, true); }
void vb_fclose(int nargs) { close_file("fclose()", nargs, false); }
void vb_fclose_rc(int nargs) { close_file("_fclose()", nargs, true); }
void vb_fgetnl(int nargs) { get_line("fgetnl()", nargs, false, false); }
void vb_fgetnl_rc(int nargs) { get_line("_fgetnl()", nargs, false, true); }
void vb_fget(int nargs) { get_line("fget()", nargs, true, false); }
void vb_fget_rc(int nargs) { get_line("_fget()", nargs, true, true); }
void vb_fread(int nargs) { read_bytes("fread()", nargs, false); }
void vb_fread_rc(int nargs) { read_bytes("_fread()", nargs, true); }
void vb_fwrite(int nargs) { write_bytes("fwrite()", nargs, false, false); }
void vb_fwrite_rc(int nargs) { write_bytes("_fwrite()", nargs, false, true); }
void vb_fput(int nargs) { write_bytes("fput()", nargs, true, false); }
void vb_fput_rc(int nargs) { write_bytes("_fput()", nargs, true, true); }
void vb_fputmatrix(int nargs) { put_matrix("fputmatrix()", nargs, false); }
void vb_fputmatrix_rc(int nargs) { put_matrix("_fputmatrix()", nargs, true); }
void vb_fgetmatrix(int nargs) { get_matrix("fgetmatrix()", nargs, false); }
void vb_fgetmatrix_rc(int nargs) { get_matrix("_fgetmatrix()", nargs, true); }
void vb_fseek(int nargs) { seek_file("fseek()", nargs, false); }
void vb_fseek_rc(int nargs) { seek_file("_fseek()", nargs, true); }
void vb_ftruncate(int nargs) { truncate_file("ftruncate()", nargs, false); }
void vb_ftruncate_rc(int nargs) { truncate_file("_ftruncate()", nargs, true); }
void vb_fsize(int nargs) { size_of_file("fsize()", nargs, false); }
void vb_fsize_rc(int nargs) { size_of_file("_fsize()", nargs, true); }

void vb_fautoclose(int nargs)
{
    vb_enter("fautoclose()");
    int h = handle_arg(nargs);
    if (h < 0) return;
    vb_fh_set_autoclose(h);
    vb_return_void(nargs);
}

void vb_fstatus(int nargs)
{
    vb_enter("fstatus()");
    int h = handle_arg(nargs);
    if (h < 0) return;
    vb_return_real(nargs, vb_fh_status(h));
}

void vb_tmpfilename(int nargs)
{
    vb_enter("tmpfilename()");
    char buf[4096];
    vb_next_tempfilename(buf, sizeof buf);
    qv_return_string(nargs, buf);
}

void vb_unlink(int nargs)
{
    vb_enter("unlink()");
    if (unlink_file(nargs)) return;
    if (vb_poll()) return;
    vb_return_void(nargs);
}

void vb_unlink_rc(int nargs)
{
    vb_enter("_unlink()");
    const int32_t first = g_vm.first_error;
    int code = unlink_file(nargs);
    if (code) take_back_error(first);
    if (vb_poll()) return;
    vb_return_real(nargs, -code);
}
