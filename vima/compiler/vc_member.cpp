// Member access in expressions: struct and class members after `.` and
// `->`, method calls on class objects (direct, virtual and static), and the
// `super` step to the parent class. Members are found through the lookups of
// the structure and class definitions; while those are not set, every
// member is reported as not found.
#include <cstdio>
#include <cstring>

#include "vima/compiler/vc.h"
#include "vima/compiler/vc_call.h"
#include "vima/compiler/vc_expr.h"
#include "vima/vm/opcodes.h"
#include "vima/compiler/vc_hooks.h"


namespace {

const vc_type_record& record_of(int type) { return vc_work->types.rec[type]; }

// Whether the object's class is the class whose function is being compiled.
int inside_class(const char* cls) { return strcmp(cls, vc_work->unit.class_name) == 0; }

void pop_types(int n)
{
    for (int i = 0; i < n; ++i) vc_type_pop();
}

bool is_name(const char* a, const char* b) { return strcmp(a, b) == 0; }

}  // namespace

void vc_compile_member(vc_expr_ctx* ctx, const char* name)
{
    (void)ctx;
    int object = vc_type_peek(0);
    const vc_type_record& r = record_of(object);
    const char* sname = vc_type_sname(&vc_work->types, object);
    if (r.eltype == VT_STRUCT) {
        vc_struct_member_info m{};
        if (!g_vc_hooks.struct_member || g_vc_hooks.struct_member(sname, name, &m) != 0)
            vc_failf("%s not found -- struct %s contains no such member", name, sname);
        vc_type_pop();
        vc_type_push(m.type);
        vc_emit(OP_MEMBER);
        vc_emit((uint32_t)m.index);
        return;
    }
    if (r.eltype == VT_CLASS) {
        vc_class_member_info m{};
        if (!g_vc_hooks.class_member || g_vc_hooks.class_member(sname, name, 0, inside_class(sname), &m) != 0)
            vc_failf("%s not found in class %s", name, sname);
        if (m.cached) {
            vc_emit(OP_CMEMBER);
            for (int i = 0; i < VM_CACHE_WORDS; ++i) vc_emit(0);
            vc_emit((uint32_t)m.s);
            vc_emit((uint32_t)m.p);
            vc_emit((uint32_t)m.q);
            vc_emit((uint32_t)m.t);
        } else {
            vc_emit(OP_MEMBER);
            vc_emit((uint32_t)m.index);
        }
        vc_type_pop();
        vc_type_push(m.type);
        return;
    }
    vc_failf("type mismatch:  %s.<exp> invalid", vc_type_name(r.eltype));
}

void vc_compile_member_call(vc_expr_ctx* ctx, int first, int end)
{
    const char* name = static_cast<const char*>(ctx->tok[first].value);
    int object = vc_type_peek(0);
    const vc_type_record& r = record_of(object);
    if (r.eltype != VT_CLASS) vc_failf("type mismatch:  %s.<name>() invalid", vc_type_name(r.eltype));
    if (is_name(name, "new") || is_name(name, "destroy")) vc_fail("new() and destroy() may not be called by user");
    char cls[VC_UNIT_NAME_BYTES];
    snprintf(cls, sizeof cls, "%s", vc_type_sname(&vc_work->types, object));
    vc_class_member_info m{};
    if (!g_vc_hooks.class_member || g_vc_hooks.class_member(cls, name, 1, inside_class(cls), &m) != 0)
        vc_failf("function %s() not declared in class %s", name, cls);
    if (m.is_virtual) {
        bool via_super = first >= 2 && ctx->tok[first - 2].code == VCT_KW_SUPER &&
                         (ctx->tok[first - 1].code == VCT_MEMBER_DOT || ctx->tok[first - 1].code == VCT_ARROW);
        int n = vc_compile_args(ctx, first + 1, end);
        pop_types(n + 1);
        vc_type_push(m.type);
        if (via_super) {
            // the parent's implementation, called directly
            vc_emit(OP_CMETHOD);
            vc_emit((uint32_t)m.s);
            vc_emit((uint32_t)m.e);
            vc_emit((uint32_t)(n + 1));
            vc_emit((uint32_t)m.t);
        } else {
            vc_emit(OP_VCALL);
            vc_emit_string(name);
            vc_emit((uint32_t)(n + 1));
        }
    } else if (m.is_static) {
        // the object only named the class: it is dropped before the call
        vc_emit(OP_POP);
        vc_type_pop();
        int n = vc_compile_args(ctx, first + 1, end);
        pop_types(n);
        vc_type_push(m.type);
        char full[2 * VC_UNIT_NAME_BYTES + 4];
        snprintf(full, sizeof full, "%s::%s", m.owner[0] ? m.owner : cls, name);
        int slot = vc_use_symbol(full, VC_ACCESS_READ, VC_CLASS_FUNCTION);
        vc_emit(OP_CALL);
        vc_emit((uint32_t)slot);
        vc_emit((uint32_t)n);
    } else {
        int n = vc_compile_args(ctx, first + 1, end);
        pop_types(n + 1);
        vc_type_push(m.type);
        vc_emit(OP_CMEMBER2);
        for (int i = 0; i < VM_CACHE_WORDS; ++i) vc_emit(0);
        vc_emit((uint32_t)m.s);
        vc_emit((uint32_t)m.p);
        vc_emit((uint32_t)m.e);
        vc_emit((uint32_t)(n + 1));
        vc_emit((uint32_t)m.t);
    }
    ctx->suppress_display = 0;
}

void vc_compile_parent_step(vc_expr_ctx* ctx)
{
    (void)ctx;
    int object = vc_type_peek(0);
    const vc_type_record r = record_of(object);
    if (r.eltype != VT_CLASS) vc_fail("may not .super nonclass object");
    char cls[VC_UNIT_NAME_BYTES];
    snprintf(cls, sizeof cls, "%s", vc_type_sname(&vc_work->types, object));
    vc_class_facts facts{};
    if (g_vc_hooks.class_facts(cls, &facts) != 0 || !facts.parent[0])
        vc_failf("class %s does not have parent", cls);
    vc_type_pop();
    vc_type_push(vc_type_class(&vc_work->types, facts.parent, r.orgtype, r.function));
}

void vc_compile_super(vc_expr_ctx* ctx)
{
    if (!vc_work->unit.has_this) vc_fail("super:  invalid");
    vc_compile_variable(ctx, "this");
    vc_compile_parent_step(ctx);
}
