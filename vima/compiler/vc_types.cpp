// Compile-time types: the per-unit table of type records (element type,
// organisation, function flag, pointed-to type, structure name), their
// equality, their names in messages and the assignment compatibility check.
#include <cstdio>
#include <cstring>

#include "kernel/output/output.h"
#include "vima/compiler/vc.h"
#include "vima/vm/opcodes.h"
#include "vima/compiler/vc_hooks.h"

namespace {

// Stores the types of a unit as records in a table and refers to them by index, with -1 for a
// missing target or name. A pointer record holds the index of its target, and a structure or class
// record holds an offset into the shared name text. Lookups usually reuse a matching record and
// otherwise append one; since records are not removed singly, an index stays valid until
// vc_type_table_reset. vc_check_assign and the message functions read the table of the current
// vc_work.
int append_record(vc_type_table* t, int eltype, int orgtype, int function, int pointee, int sname)
{
    if (t->count >= VC_MAX_TYPES) vc_fail("no room to add more types");
    vc_type_record& r = t->rec[t->count];
    r.eltype = (uint8_t)eltype;
    r.orgtype = (uint8_t)orgtype;
    r.function = (uint8_t)function;
    r.pointee = pointee;
    r.sname = sname;
    return t->count++;
}

// The first struct or class record of the element type with these bytes and name.
int find_or_add_named(vc_type_table* t, int eltype, const char* name, int orgtype, int function)
{
    for (int i = 0; i < t->count; ++i) {
        const vc_type_record& r = t->rec[i];
        if (r.eltype == eltype && r.orgtype == orgtype && r.function == function && r.sname >= 0 &&
            strcmp(t->names + r.sname, name) == 0)
            return i;
    }
    // The name is recorded before the record that will refer to it, because vc_type_record_name
    // finds existing names by walking the records.
    int offset = vc_type_record_name(t, name);
    return append_record(t, eltype, orgtype, function, -1, offset);
}

bool numeric_kind(int el)
{
    return el == VT_TRANSMORPHIC || el == VT_REAL || el == VT_COMPLEX || el == VT_NUMERIC;
}

// True when class `cls` is `target` or has it among its ancestors.
bool class_derives(const char* cls, const char* target)
{
    // A local copy is needed because each parent name lives in `f`, which is gone after its pass
    // of the loop.
    char name[33];
    snprintf(name, sizeof name, "%s", cls);
    // An empty parent name ends the walk at the root, and the limit of 256 ends it if the parents
    // form a cycle.
    for (int depth = 0; depth < 256 && name[0]; ++depth) {
        // Compared before the class is looked up, so a class counts as deriving from itself.
        if (strcmp(name, target) == 0) return true;
        vc_class_facts f{};
        // A nonzero result means no facts were obtained, and the class is then treated as not
        // derived.
        if (g_vc_hooks.class_facts(name, &f)) return false;
        snprintf(name, sizeof name, "%s", f.parent);
    }
    return false;
}

}  // namespace

// Set by the class definitions (vc_class_wire_hooks).

void vc_type_table_reset(vc_type_table* t)
{
    // Only the counters are cleared. Old indices and name offsets must not be used afterwards, as
    // their places are filled again.
    t->count = 0;
    t->name_used = 0;
}

int vc_type_find_or_add(vc_type_table* t, int eltype, int orgtype, int function)
{
    // A plain pointer gets a transmorphic matrix as its target and a new record on each call;
    // vc_type_pointer_to is the lookup that reuses pointer records. The inner call asks for a
    // non-pointer type, so the recursion is one level deep.
    if (eltype == VT_POINTER) {
        int target = vc_type_find_or_add(t, VT_TRANSMORPHIC, VO_MATRIX, 0);
        return append_record(t, eltype, orgtype, function, target, -1);
    }
    for (int i = 0; i < t->count; ++i) {
        const vc_type_record& r = t->rec[i];
        if (r.eltype == eltype && r.orgtype == orgtype && r.function == function) return i;
    }
    return append_record(t, eltype, orgtype, function, -1, -1);
}

int vc_type_struct(vc_type_table* t, const char* name, int orgtype, int function)
{
    return find_or_add_named(t, VT_STRUCT, name, orgtype, function);
}

int vc_type_class(vc_type_table* t, const char* name, int orgtype, int function)
{
    return find_or_add_named(t, VT_CLASS, name, orgtype, function);
}

// Targets are compared by index, not by content, so equal targets stored at two indices give two
// pointer records. vc_type_equal still treats those as equal.
int vc_type_pointer_to(vc_type_table* t, int orgtype, int function, int pointee)
{
    for (int i = 0; i < t->count; ++i) {
        const vc_type_record& r = t->rec[i];
        if (r.eltype == VT_POINTER && r.orgtype == orgtype && r.function == function &&
            r.pointee == pointee)
            return i;
    }
    return append_record(t, VT_POINTER, orgtype, function, pointee, -1);
}

int vc_type_pointer_default(int orgtype)
{
    vc_type_table* t = &vc_work->types;
    int target = vc_type_find_or_add(t, VT_TRANSMORPHIC, VO_MATRIX, 0);
    return vc_type_pointer_to(t, orgtype, 0, target);
}

// The copy has its own index but shares the target and the name text with the original.
int vc_type_copy(vc_type_table* t, int index)
{
    vc_type_record r = t->rec[index];
    return append_record(t, r.eltype, r.orgtype, r.function, r.pointee, r.sname);
}

int vc_type_record_name(vc_type_table* t, const char* name)
{
    for (int i = 0; i < t->count; ++i) {
        const vc_type_record& r = t->rec[i];
        // Structures and classes share one name area, so a structure and a class of the same name
        // point at the same text.
        if ((r.eltype == VT_STRUCT || r.eltype == VT_CLASS) && r.sname >= 0 &&
            strcmp(t->names + r.sname, name) == 0)
            return r.sname;
    }
    int len = (int)strlen(name);
    // The extra byte is the terminator: a four-letter name takes five bytes.
    if (t->name_used + len + 1 >= VC_TYPE_NAME_BYTES) {
        // The threshold only decides whether the message is shown; the unit is abandoned either
        // way.
        if (out_threshold <= OUT_ERROR) out_print_error("no room to record more structure names\n");
        vc_abandon();
    }
    int offset = t->name_used;
    memcpy(t->names + offset, name, (size_t)len + 1);
    t->name_used += len + 1;
    return offset;
}

const char* vc_type_sname(const vc_type_table* t, int index)
{
    const vc_type_record& r = t->rec[index];
    return r.sname >= 0 ? t->names + r.sname : "";
}

bool vc_type_equal(int a, int b)
{
    const vc_type_table* t = &vc_work->types;
    // Each pass goes one pointer level deeper. The limit stops the comparison if the targets form
    // a cycle.
    for (int depth = 0; depth <= VC_MAX_TYPES; ++depth) {
        if (a == b) return true;
        const vc_type_record& ra = t->rec[a];
        const vc_type_record& rb = t->rec[b];
        if (ra.eltype != rb.eltype || ra.orgtype != rb.orgtype || ra.function != rb.function)
            return false;
        if (ra.eltype == VT_POINTER) {
            a = ra.pointee;
            b = rb.pointee;
            // If either pointer lacks a target, they are equal only when both lack one.
            if (a < 0 || b < 0) return a == b;
            continue;
        }
        if (ra.eltype == VT_STRUCT || ra.eltype == VC_EL_STRUCTDEF) {
            // Equal offsets mean the same text, or no name on both sides; otherwise the texts are
            // compared.
            if (ra.sname == rb.sname) return true;
            return ra.sname >= 0 && rb.sname >= 0 && strcmp(t->names + ra.sname, t->names + rb.sname) == 0;
        }
        return true;
    }
    return false;
}

// `buf` is written only for an unknown code, so callers must use the returned pointer and not read
// `buf`.
const char* vc_type_eltype_name(int eltype, char* buf, int size)
{
    static const char* const names[] = {"transmorphic", "real",    "string", "complex",
                                        "numeric",      "pointer", "struct", "class"};
    if (eltype >= 0 && eltype <= VT_CLASS) return names[eltype];
    if (eltype == VC_EL_CLASSDEF) return "classdef";
    if (eltype == VC_EL_STRUCTDEF) return "structdef";
    snprintf(buf, (size_t)size, "BROKEN%d", eltype);
    return buf;
}

const char* vc_type_orgtype_name(int orgtype)
{
    static const char* const names[] = {"matrix", "scalar", "vector", "rowvector", "colvector", "void"};
    return orgtype >= 0 && orgtype <= VO_VOID ? names[orgtype] : "BROKEN";
}

// The organisation is not shown, so a real scalar and a real matrix both read "real"; a structure
// also shows its name, as in "struct node".
const char* vc_type_text(int index, char* buf, int size)
{
    const vc_type_table* t = &vc_work->types;
    const vc_type_record& r = t->rec[index];
    char tmp[24];
    const char* el = vc_type_eltype_name(r.eltype, tmp, sizeof tmp);
    if (r.eltype == VT_STRUCT)
        snprintf(buf, (size_t)size, "%s %s", el, vc_type_sname(t, index));
    else
        snprintf(buf, (size_t)size, "%s", el);
    return buf;
}

// The message puts the operator between the two types, for example "string * complex not allowed".
// Control does not return, and callers rely on that after their last test.
void vc_type_mismatch(const char* op, int left, int right)
{
    char l[64], r[64];
    vc_type_text(left, l, sizeof l);
    vc_type_text(right, r, sizeof r);
    out_msg_class = OUT_ERROR;
    out_set_class_color();
    char para[256];
    snprintf(para, sizeof para, "{p}type mismatch: %s %s %s not allowed{p_end}\n", l, op, r);
    out_print_qmrk(para);
    vc_abandon();
}

// Returns the target type when the assignment is allowed and abandons the unit otherwise.
// Organisation is not compared, only element types and names. In the class case it also emits
// code, so it must be called where those words belong in the unit.
int vc_check_assign(int target, int value)
{
    const vc_type_table* t = &vc_work->types;
    const vc_type_record& tr = t->rec[target];
    const vc_type_record& vr = t->rec[value];
    int te = tr.eltype, ve = vr.eltype;
    if (ve == VT_TRANSMORPHIC) return target;
    // An untyped (transmorphic) variable holds any value: structure and
    // class instances too.
    if (te == VT_TRANSMORPHIC) return target;
    if ((te == VT_TRANSMORPHIC || te == VT_STRING) && (ve == VT_TRANSMORPHIC || ve == VT_STRING))
        return target;
    if ((te == VT_TRANSMORPHIC || te == VT_POINTER) && (ve == VT_TRANSMORPHIC || ve == VT_POINTER))
        return target;
    if (te == VT_STRUCT) {
        if (ve == VT_STRUCT && strcmp(vc_type_sname(t, target), vc_type_sname(t, value)) == 0)
            return target;
        vc_type_mismatch("=", target, value);
    }
    if (te == VT_CLASS) {
        const char* base = vc_type_sname(t, target);
        vc_class_facts facts{};
        // The value may be of the target class or a descendant of it. All tests come before the
        // first emit, so a refused assignment adds no words.
        if (ve == VT_CLASS && class_derives(vc_type_sname(t, value), base) &&
            g_vc_hooks.class_facts(base, &facts) == 0) {
            // Both operand words come from the facts of the target class, not of the value's own
            // class.
            vc_emit(OP_CMEMBER3);
            vc_emit((uint32_t)(facts.word9 - 1));
            vc_emit((uint32_t)facts.stamp);
            return target;
        }
        vc_type_mismatch("=", target, value);
    }
    // A real target refuses complex but accepts numeric, whose values may still be real. A numeric
    // or complex target accepts real, complex and numeric alike.
    if (numeric_kind(te) && numeric_kind(ve) && !(te == VT_REAL && ve == VT_COMPLEX)) return target;
    vc_type_mismatch("=", target, value);
}
