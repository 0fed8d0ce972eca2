// Run-time error messages and traceback lines of Vima.
#include "vima/vm/rterror.h"

#include <cstdio>
#include <cstring>

#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

namespace {

// Turns the error code in g_vm.error into printed traceback lines while the call levels unwind. A
// failing operation stores its code with vm_set_error; vm_report_error later finds the text by
// binary search, prints through vm_traceback_line and leaves VM_ERR_CALLEE, so the next level out
// prints the plain "function returned error" line. Code with its own wording goes through
// vm_error_msg, which prints at once and leaves VM_ERR_REPORTED to stop a second line for the same
// level. These steps share g_vm: the error slot, the first error, the built-in's name in tbname
// and the current position.
const char RETURNED_ERROR[] = "Orvex returned error";
const char CALLEE_FAILED[] = "function returned error";
const char FILE_ERROR[] = "file error";

// One row of the message table: codes lo..hi share the text.
struct msg_row {
    // Both bounds are inclusive. The rows must stay in ascending order without overlap, because
    // the lookup is a binary search over them.
    int lo;
    int hi;
    const char* text;
};

// Codes 600-699 come back from the kernel's file and network layer; the rest
// are the language's own. Codes not listed give RETURNED_ERROR.
const msg_row k_messages[] = {
    {600, 600, FILE_ERROR},
    {601, 601, "file not found"},
    {602, 602, "file already exists"},
    {603, 603, "file could not be opened"},
    {604, 607, FILE_ERROR},
    {608, 608, "file is read-only"},
    {609, 609, FILE_ERROR},
    {610, 610, "file format error"},
    {611, 629, FILE_ERROR},
    {630, 630, "web file not supported in this Orvex"},
    {631, 631, "host not found"},
    {632, 633, "web file not allowed in this context"},
    {634, 659, FILE_ERROR},
    {660, 660, "proxy host not found"},
    {661, 661, FILE_ERROR},
    {662, 662, "proxy server refused request to send"},
    {663, 663, "remote connection to proxy failed"},
    {664, 664, FILE_ERROR},
    {665, 665, "could not set socket nonbloacking"},
    {666, 666, FILE_ERROR},
    {667, 668, "opsys refused"},
    {669, 669, "invalid URL"},
    {670, 670, "invalid network port number"},
    {671, 671, "unknown network protocol"},
    {672, 672, "server refused to send file"},
    {673, 673, "authorization required by server"},
    {674, 674, "unexpected response from server"},
    {675, 675, "server reported server error"},
    {676, 676, FILE_ERROR},
    {677, 677, "remote connection failed"},
    {678, 678, "could not open local network socket"},
    {679, 679, "unexpected web error"},
    {680, 690, FILE_ERROR},
    {691, 691, "I/O error"},
    {692, 698, FILE_ERROR},
    {699, 699, "insufficient disk space"},
    {3001, 3001, "incorrect number of arguments"},
    {3002, 3002, "identical arguments not allowed"},
    {3010, 3010, "attempt to dereference NULL pointer"},
    {3011, 3011, "invalid lval"},
    {3012, 3012, "undefined operation on pointer (e.g., p1>p2)"},
    {3020, 3020, "class child/parent compiled at different times"},
    {3021, 3021, "class compiled at different times"},
    {3022, 3022, "function not supported on this platform"},
    {3101, 3101, "matrix found where function required"},
    {3102, 3102, "function found where matrix required"},
    {3103, 3103, "view found where array required"},
    {3104, 3104, "array found where view required"},
    {3200, 3200, "conformability error"},
    {3201, 3201, "vector required"},
    {3202, 3202, "rowvector required"},
    {3203, 3203, "colvector required"},
    {3204, 3204, "matrix found where scalar required"},
    {3205, 3205, "square matrix required"},
    {3206, 3206, "invalid use of view containing op.vars"},
    {3250, 3250, "type mismatch"},
    {3251, 3251, "nonnumeric found where numeric required"},
    {3252, 3252, "noncomplex found where complex required"},
    {3253, 3253, "nonreal found where real required"},
    {3254, 3254, "nonstring found where string required"},
    {3255, 3255, "real or string required"},
    {3256, 3256, "numeric or string required"},
    {3257, 3257, "nonpointer found where pointer required"},
    {3258, 3258, "nonvoid found where void required"},
    {3259, 3259, "nonstruct found where struct required"},
    {3260, 3260, "nonclass found where class required"},
    {3261, 3261, "non class/struct found where class/struct required"},
    {3300, 3300, "argument out of range"},
    {3301, 3301, "subscript invalid"},
    {3302, 3302, "invalid %fmt"},
    {3303, 3303, "invalid permutation vector"},
    {3304, 3304, "struct nested too deeply"},
    {3305, 3305, "class nested too deeply"},
    {3351, 3351, "argument has missing values"},
    {3352, 3352, "singular matrix"},
    {3353, 3353, "matrix not positive definite"},
    {3360, 3360, "failure to converge"},
    {3492, 3492, "resulting string too long"},
    {3500, 3500, "invalid Orvex variable name"},
    {3601, 3601, "invalid file handle"},
    {3602, 3602, "invalid filename"},
    {3603, 3603, "invalid file mode"},
    {3611, 3611, "too many open files"},
    {3612, 3612, "file too large for 32-bit Orvex"},
    {3621, 3621, "attempt to write read-only file"},
    {3622, 3622, "attempt to read write-only file"},
    {3623, 3623, "attempt to seek append-only file"},
    {3698, 3698, "file seek error"},
    {3900, 3900, "out of memory"},
    {3901, 3901, "macro memory in use"},
    {3930, 3930, "error in LAPACK routine"},
    {3995, 3995, "unallocated function"},
    {3996, 3996, "built-in unallocated"},
    {3997, 3997, "unimplemented opcode"},
    {3998, 3998, "stack overflow"},
    {3999, 3999, "system assertion false"},
};

// The display name of the running level: name, "::qualifier" when one is
// set; "<istmt>" for the statement object of the current nesting level,
// otherwise "()" appended.
void display_name(char* out, size_t size)
{
    // With no running function, or one without a name block, name stays empty and the result is
    // just "()".
    const value_object* f = g_vm.func;
    const value_name_block* nb = f ? f->name_block : nullptr;
    // Room for two names, the "::" between them and the terminating NUL.
    char name[2 * VM_NAME_MAX + 3] = "";
    if (nb) {
        if (nb->qualifier[0])
            snprintf(name, sizeof name, "%s::%s", nb->name, nb->qualifier);
        else
            snprintf(name, sizeof name, "%s", nb->name);
    }
    char istmt[32];
    // The name is compared with the one for the current nesting level: at nesting 2, "<istmt2>" is
    // shown as "<istmt>", while "<istmt1>" would get the ordinary "()" ending.
    snprintf(istmt, sizeof istmt, "<istmt%d>", (int)g_vima.nesting);
    if (strcmp(name, istmt) == 0)
        snprintf(out, size, "<istmt>");
    else
        snprintf(out, size, "%s()", name);
}

void print_entry(const char* who, int with_code, int code, const char* text)
{
    char line[160 + 2 * VM_NAME_MAX];
    // Both formats keep the same columns: the dash stands where the last digit of the five-wide
    // code would be, so the texts line up under each other.
    if (with_code)
        snprintf(line, sizeof line, "%24s: %5d  %s", who, code, text);
    else
        snprintf(line, sizeof line, "%24s:     -  %s", who, text);
    out_print_text(line);
}

}  // namespace

const char* vm_error_text(int code)
{
    // The search range is half open, lo included and hi excluded. Code 605 ends in the row
    // 604..607 and gives "file error"; code 3598 lies in the gap between 3500 and 3601, so the
    // range becomes empty and the general text is returned.
    size_t lo = 0, hi = sizeof k_messages / sizeof k_messages[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (code < k_messages[mid].lo)
            hi = mid;
        else if (code > k_messages[mid].hi)
            lo = mid + 1;
        else
            return k_messages[mid].text;
    }
    return RETURNED_ERROR;
}

int vm_set_error(int code)
{
    g_vm.error = code;
    // The first error is kept while later codes overwrite the slot, so the original cause survives
    // the unwinding.
    if (g_vm.first_error == 0) g_vm.first_error = code;
    // Handing the code back lets a caller store and return it in one statement.
    return code;
}

void vm_traceback_line(const char* text, int with_code)
{
    // The output class is global, so it is saved here and restored at the end; otherwise whatever
    // is printed next would still count as error output.
    uint8_t saved_class = out_msg_class;
    out_msg_class = OUT_ERROR;
    char who[3 * VM_NAME_MAX + 8];
    display_name(who, sizeof who);
    // A name in tbname means that a built-in or operator failed inside the current function. If
    // "foo" fails with 3200 in bar, one line shows foo with 3200 and its message, and a second
    // shows "bar()" with a dash and "function returned error".
    if (g_vm.tbname[0]) {
        print_entry(g_vm.tbname, with_code, g_vm.error, text);
        out_newline();
        print_entry(who, 0, 0, CALLEE_FAILED);
        g_vm.tbname[0] = '\0';  // the callers' lines name only themselves
    } else {
        print_entry(who, with_code, g_vm.error, text);
    }
    char tail[48];
    if (g_vm.line != 0) {
        snprintf(tail, sizeof tail, " [%d]", (int)g_vm.line);
        out_print_text(tail);
    }
    if (g_set.vimadebug && g_vm.func && g_vm.pc && g_vm.func->data) {
        // The offset counts 32-bit code words, not bytes: a pc 12 bytes past the start of the code
        // prints {3}.
        long off = (long)(g_vm.pc - (const uint32_t*)g_vm.func->data);
        snprintf(tail, sizeof tail, " {%ld}", off);
        out_print_text(tail);
    }
    out_newline();
    // Flushed at once when the threshold lets error output through, so the traceback doesn't wait
    // in the buffer.
    if (out_threshold <= OUT_ERROR && out_current_ctx) out_ctx_flush(out_current_ctx);
    out_msg_class = saved_class;
}

void vm_report_error()
{
    int code = g_vm.error;
    // These codes end execution without a message and stay in the slot for the outer levels. The
    // first comparison also covers 0, so calling this without an error does nothing.
    if (code <= VM_ERR_BREAK || code == VM_ERR_RETURN || code == VM_ERR_EXIT) return;
    // This level's line was already printed by vm_error_msg. Changing the code to VM_ERR_CALLEE
    // makes the caller print its own line.
    if (code == VM_ERR_REPORTED) {
        g_vm.error = VM_ERR_CALLEE;
        return;
    }
    if (code == VM_ERR_CALLEE) {
        vm_traceback_line(CALLEE_FAILED, 0);
    } else {
        // Covers codes written straight into the slot without vm_set_error.
        if (g_vm.first_error == 0) g_vm.first_error = code;
        vm_traceback_line(vm_error_text(code), 1);
    }
    // If h fails with 3200 and was called by g, h's line shows 3200 and g's line then shows a
    // dash.
    g_vm.error = VM_ERR_CALLEE;
}

void vm_error_msg(int code, const char* text)
{
    // The code must be in the slot before printing, since vm_traceback_line reads it from there;
    // it is replaced by VM_ERR_REPORTED only afterwards.
    vm_set_error(code);
    vm_traceback_line(text, 1);
    g_vm.error = VM_ERR_REPORTED;
}
