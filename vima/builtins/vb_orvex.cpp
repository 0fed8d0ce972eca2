// Running command lines and expanding macros from Vima: orvex(), _orvex(),
// qv_macroexpand() and _qv_macroexpand(). One worker copies the text into the
// interpreter's line buffer, expands it and, for the command forms, runs it
// at the current program level exactly as if the interpreter had read it.
#include <cstring>
#include <string>

#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_res.h"
#include "vima/vm/rterror.h"
#include "vima/builtins/vb_hooks.h"


namespace {

enum {
    ORVEX_E_FAILED = 3598,       // the command (or the expansion) returned a nonzero code
    ORVEX_E_NONREAL = 3253,      // nonreal found where real required
    ORVEX_E_NONSTRING = 3254,    // nonstring found where string required
    ORVEX_SERIAL_LIMIT = 2147483646
};

// A flag argument: 0 with *on, or the code in the error slot.
int flag_arg(value_object* v, bool* on)
{
    if (vb_need_value(v)) return 1;
    if (v->eltype != VM_REAL) return vm_set_error(ORVEX_E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    if (vm_check_opvar_view(v)) return 1;
    double x = vm_is_view(v) ? vm_view_get(v, 0, 0) : vm_reals(v)[0];
    *on = x != 0;
    return 0;
}

// The worker: checks the arguments (true on an argument error, in the error
// slot), then expands and, with run, runs the text. *rc receives the
// expansion's or the command's return code.
bool run_line(value_object* text_arg, int* rc, bool run, value_object* nooutput_arg,
              value_object* noexpand_arg)
{
    *rc = 0;
    if (vb_need_value(text_arg)) return true;
    if (text_arg->eltype != VM_STRING) return vm_set_error(ORVEX_E_NONSTRING), true;
    if (text_arg->rows != 1 || text_arg->cols != 1) return vm_set_error(VM_E_SCALAR), true;
    bool nooutput = false, noexpand = false;
    if (nooutput_arg && flag_arg(nooutput_arg, &nooutput)) return true;
    if (noexpand_arg && flag_arg(noexpand_arg, &noexpand)) return true;

    std::string text;
    if (vm_is_view(text_arg)) {
        char cell[VM_CELL_BUF];
        text = vm_view_sget(text_arg, 0, 0, cell);
    } else {
        text = vm_str_text(vm_strings(text_arg)[0]);
    }
    size_t start = text.find_first_not_of(' ');
    if (!kern_line_buf) return vm_set_error(VM_E_NOMEM), true;
    if (start == std::string::npos) {
        kern_line_buf[0] = '\0';
        return false;
    }
    text.erase(0, start);
    if (text.size() >= (size_t)kern_line_len) return vm_set_error(VM_E_RANGE), true;
    memcpy(kern_line_buf, text.c_str(), text.size() + 1);

    if (!noexpand && g_vb_hooks.macro_expand) {
        *rc = g_vb_hooks.macro_expand(kern_line_buf, kern_line_len);
        if (*rc) return false;
    }
    if (!run) return false;

    uint8_t threshold = out_threshold;
    if (nooutput) out_threshold = OUT_LEVEL_CAPTURE;
    *rc = g_vb_hooks.run_command ? g_vb_hooks.run_command() : RC_UNRECOGNIZED;
    out_threshold = threshold;

    // What follows is a new statement for the run-time caches and use stamps.
    if (g_vima.serial + 1 >= ORVEX_SERIAL_LIMIT) {
        if (g_vb_hooks.renumber_serial) g_vb_hooks.renumber_serial();
    } else {
        ++g_vima.serial;
    }
    return false;
}

value_object* optional_arg(int nargs, int i) { return nargs > i ? vb_arg(nargs, i) : nullptr; }

}  // namespace

void vb_orvex(int nargs)
{
    vb_enter("orvex()");
    int rc;
    if (run_line(vb_arg(nargs, 0), &rc, true, optional_arg(nargs, 1), optional_arg(nargs, 2)))
        return;
    if (rc) {
        vm_set_error(ORVEX_E_FAILED);
        return;
    }
    vb_return_void(nargs);
}

void vb_orvex_rc(int nargs)
{
    vb_enter("_orvex()");
    int rc;
    if (run_line(vb_arg(nargs, 0), &rc, true, optional_arg(nargs, 1), optional_arg(nargs, 2)))
        return;
    vb_return_real(nargs, rc);
}

void vb_qv_macroexpand(int nargs)
{
    vb_enter("qv_macroexpand()");
    int rc;
    if (run_line(vb_arg(nargs, 0), &rc, false, nullptr, nullptr)) return;
    if (rc) {
        vm_set_error(ORVEX_E_FAILED);
        return;
    }
    qv_return_string(nargs, kern_line_buf);
}

void vb_qv_macroexpand_rc(int nargs)
{
    vb_enter("_qv_macroexpand()");
    value_object* out = vb_arg(nargs, 0);
    if (vb_need_value(out)) return;
    int rc;
    if (run_line(vb_arg(nargs, 1), &rc, false, nullptr, nullptr)) return;
    const char* text = rc ? "" : kern_line_buf;
    if (vm_reshape(out, VM_STRING, 0, 1, 1)) return;
    if (vm_string_set(out, 0, text, (int)strlen(text))) return;
    vb_return_real(nargs, rc);
}
