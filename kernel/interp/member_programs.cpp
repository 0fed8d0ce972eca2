// The interpreter's side of class member programs: running a program that a
// class file defined, with the object's member call as its command line, and
// handing the value of `class exit` back to the class system; the class
// system's answers to object references in macros and expressions.
#include "kernel/interp/member_programs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "classes/cls_services.h"
#include "classes/commands.h"
#include "kernel/base/nobj.h"
#include "kernel/base/prog_state.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_services.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/frames.h"
#include "kernel/interp/programs.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/expr/expr_hooks.h"
#include "kernel/lang/lang_hooks.h"
#include "classes/cls_hooks.h"
#include "kernel/interp/interp_hooks.h"
#include "classes/cls_hooks_cmd.h"

namespace {

// The record of program as a member program of the class, or null.
void* member_record(const char* class_name, const char* program)
{
    void* rec = prog_find(program, PROG_FIND_PROGRAM, class_name);
    if (!rec) return nullptr;
    prog_record* r = prog_rec(rec);
    if (!r->class_program || strcmp(r->source, class_name) != 0) return nullptr;
    return rec;
}

// The line buffer's text; inside a macro reference the expander has cut the
// line at the reference's closing quote, so the text after that cut is kept too.
std::string saved_line()
{
    if (!kern_line_buf) return std::string();
    size_t n = strlen(kern_line_buf) + 1;
    if (cls_macro_mode() && (int)n < kern_line_len) n += strlen(kern_line_buf + n) + 1;
    return std::string(kern_line_buf, n);
}

// What running a stored program overwrites while a line is still in use: the
// line buffer, the tokenizer, the command word and the expander's position.
struct line_guard {
    std::string line = saved_line();
    tok_state tok;
    char word[CMD_WORD_MAX + 1];
    char cut = cmd_word_cut;
    int32_t depth = g_macro.depth, skip = g_macro.skip;
    uint8_t old_form = g_macro.old_form;
    line_guard()
    {
        tok_save(&g_tok, &tok);
        memcpy(word, cmd_word, sizeof word);
    }
    ~line_guard()
    {
        if (kern_line_buf) memcpy(kern_line_buf, line.data(), line.size());
        tok_restore(&g_tok, &tok);
        memcpy(cmd_word, word, sizeof word);
        cmd_word_cut = cut;
        g_macro.depth = depth;
        g_macro.skip = skip;
        g_macro.old_form = old_form;
    }
};

int run_member_program(const char* class_name, const char* program, const char* args, int probe)
{
    void* rec = member_record(class_name, program);
    if (!rec) return -1;
    if (probe) return 0;
    line_guard guard;
    std::string arg_text = args ? args : "";
    cmd_set_word(program);
    tok_begin(&g_tok, arg_text.c_str());
    prog_handover = rec;
    return prog_run(FRAME_PROGRAM, 1);
}

// A class file is run by the automatic loader, as an ado-file is, with the
// line that needed the class kept.
int run_class_file(const char* name)
{
    line_guard guard;
    cmd_set_word(name);
    return prog_autoload("class", 0);
}

int take_exit_value(double* x, std::string* text, void** node)
{
    int kind = cls_exit_value.kind;
    switch (kind) {
    case CLS_RET_NUMBER: *x = cls_exit_value.number; break;
    case CLS_RET_STRING: {
        const char* s = (const char*)nobj_find_quiet("cret", NK_CLASS_RET);
        *text = s ? s : "";
        break;
    }
    case CLS_RET_NODE:
        *node = cls_exit_value.node;
        cls_exit_value.node = nullptr;  // its holder passes to the caller
        break;
    default: return CLS_RES_NONE;
    }
    kern_run_deferred();
    return kind == CLS_RET_NUMBER ? CLS_RES_DOUBLE : kind == CLS_RET_STRING ? CLS_RES_STRING : CLS_RES_NODE;
}

int call_native(cls_member_fn fn, const char* args)
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    std::string arg_text = args ? args : "";
    tok_begin(&g_tok, arg_text.c_str());
    int rc = fn();
    tok_restore(&g_tok, &saved);
    return rc;
}

// `class exit .member`: the value of an object reference.
int exit_member(const char* ref, double* number, char* text, int size, void** node, int* kind)
{
    // A reference followed by more text is an expression such as .a * 2.
    const char* p = ref;
    while (*p == '.') p++;
    int depth = 0;
    for (; *p; p++) {
        if (*p == '[') depth++;
        else if (*p == ']') depth--;
        else if (depth <= 0 && (*p == ' ' || *p == '\t')) break;
    }
    while (*p == ' ' || *p == '\t') p++;
    if (*p && strchr("+-*/^=<>!&|~", *p)) {
        int is_string = 0;
        int rc = expr_eval_text(ref, text, size, &is_string);
        if (rc) return rc;
        *kind = is_string ? CLS_RET_STRING : CLS_RET_NUMBER;
        if (!is_string) *number = expr_last_result();
        return 0;
    }
    cls_result res;
    int rc = cls_lookup_global_local(ref, &res);
    if (rc) return rc;
    *kind = res.kind;
    if (res.kind == CLS_RES_DOUBLE) *number = res.number;
    else if (res.kind == CLS_RES_STRING) snprintf(text, (size_t)size, "%s", res.text.c_str());
    else if (res.kind == CLS_RES_NODE) {
        cls_node* n = res.node;
        if (n) n->refs++;  // the value's own holder
        *node = n;
    } else {
        *kind = CLS_RET_NODE;
        *node = nullptr;
    }
    cls_result_release(&res);
    return 0;
}

// `class exit {...}`: an array made by an initializer.
int exit_braces(void** node)
{
    cls_node* arr = nullptr;
    int rc = cls_parse_value_text(g_tok.pos, 0, nullptr, 0, &arr);
    g_tok.pos += strlen(g_tok.pos);
    if (rc) return rc;
    if (arr) arr->refs++;
    *node = arr;
    return 0;
}

std::string g_macro_value;

const char* macro_reference(const char* path)
{
    g_macro_value = cls_macroexpand(path);
    return g_macro_value.c_str();
}

int expr_reference(const char* ref, double* x, char* buf)
{
    std::string text;
    int kind = cls_expr_value(ref, x, &text);
    if (kind == 2) snprintf(buf, (size_t)EXPR_STR_SLOT, "%s", text.c_str());
    return kind;
}

}  // namespace

void kern_wire_class_hooks()
{
    cls_style_register();
    g_cls_hooks.program = run_member_program;
    g_cls_hooks.load_file = run_class_file;
    // The program that typing a built-in class's name runs belongs to no class.
    g_cls_hooks.name_program = [](const char* name) {
        char saved[PROG_NAME_MAX + 1];
        memcpy(saved, prog_cur_source, sizeof saved);
        prog_cur_source[0] = '\0';
        int rc = g_cls_cmd_hooks.define_name_program ? g_cls_cmd_hooks.define_name_program(name) : 0;
        memcpy(prog_cur_source, saved, sizeof saved);
        return rc;
    };
    g_cls_hooks.take_exit = take_exit_value;
    g_cls_hooks.native_call = call_native;
    g_cls_hooks.parse_decl = cls_parse_declaration;
    g_cls_hooks.run_member = [](const char* name, cls_node* object) { return cls_call_member(name, object, ""); };
    g_interp_hooks.cls_exit_member = exit_member;
    g_interp_hooks.cls_exit_braces = exit_braces;
    g_lang_hooks.macro_class_value = macro_reference;
    g_expr_hooks.cls_ref_value = expr_reference;
    g_expr_hooks.cls_ref_number = [](const char* ref) { return cls_expr_double(ref); };
    g_expr_hooks.cls_ref_string = [](const char* ref, char* buf) {
        snprintf(buf, (size_t)EXPR_STR_SLOT, "%s", cls_expr_string(ref).c_str());
    };
}
