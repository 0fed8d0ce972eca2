// The last step of a compile: the finished code array of a unit becomes a
// function object of the object store, under the unit's name (and class
// name for a member function), private to the ado-file context in force.
#include <cstdio>
#include <cstring>

#include "kernel/output/output.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/compiler/vc_hooks.h"

namespace {

void statement_name(char* buf, int size) { snprintf(buf, (size_t)size, "<istmt%d>", (int)g_vima.nesting); }

}  // namespace

value_object* vc_make_function(int in_context, const char* name, const char* class_name,
                               int nwords, int eltype, int orgtype, const uint32_t* code)
{
    char stmt[VC_UNIT_NAME_BYTES + 8];
    statement_name(stmt, sizeof stmt);
    const char* context = in_context ? g_vc_hooks.program_context() : "";
    if (strcmp(name, stmt) == 0) context = "";
    const char* cls = class_name ? class_name : "";
    // A member function is stored under its class's name with the member's
    // name as qualifier.
    value_object* f = cls[0] ? vm_func_new(context, name, cls, code, nwords, eltype, orgtype)
                             : vm_func_new(context, "", name, code, nwords, eltype, orgtype);
    if (f) return f;
    char text[160];
    snprintf(text, sizeof text, "cannot create %s%s%s%s%s():  insufficient memory\n", context,
             context[0] ? "." : "", cls[0] ? cls : name, cls[0] ? "::" : "", cls[0] ? name : "");
    out_print_error(text);
    return nullptr;
}

bool vc_finish_unit()
{
    const vc_unit& u = vc_work->unit;
    const vc_type_record& r = vc_work->types.rec[u.result_type];
    int eltype = r.eltype;
    if (eltype == VC_EL_STRUCTDEF) eltype = VM_DEF_STRUCT;
    if (eltype == VC_EL_CLASSDEF) eltype = VM_DEF_CLASS;
    // the new object replaces a function of the same name in the same scope
    // (the ado-file's own, or the global one) only once it exists
    char stmt[VC_UNIT_NAME_BYTES + 8];
    statement_name(stmt, sizeof stmt);
    const char* context = strcmp(u.name, stmt) == 0 ? "" : g_vc_hooks.program_context();
    value_object* old = vm_find_function(context, u.class_name[0] ? u.class_name : u.name,
                                         u.class_name[0] ? u.name : "");
    if (old && (old->name_block && old->name_block->private_flag) != (context[0] != 0)) old = nullptr;
    value_object* f = vc_make_function(1, u.name, u.class_name, u.pc, eltype, r.orgtype, u.code);
    if (!f) return false;
    if (old && old != f) vm_release(old);
    return true;
}

void vc_free_statement_object()
{
    char name[VC_UNIT_NAME_BYTES + 8];
    statement_name(name, sizeof name);
    value_object* f = vm_find_function("", name, "");
    if (f) vm_free_function(f);
}
