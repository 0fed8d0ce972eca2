// The statement compiler: blocks, empty statements, expression statements,
// local declarations, labels and goto, if/else, the three loops, break,
// continue, return, version and pragma. Every branch becomes `loop` (the
// unconditional jump that also counts a Break-poll step) or `jump_false`;
// forward jumps either patch a placeholder word or name a tag that is
// resolved when the unit is finished.
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/system/settings/settings.h"
#include "vima/compiler/vc_expr.h"
#include "vima/compiler/vc_stmt.h"
#include "vima/vm/opcodes.h"

namespace {

int token() { return vc_lexer.s.tok; }

void jump_to(int op, int position)
{
    vc_emit((uint32_t)op);
    vc_add_fixup(VC_FIX_ADDRESS);
    vc_emit((uint32_t)position);
}

void jump_to_tag(int op, int tag)
{
    vc_emit((uint32_t)op);
    vc_add_fixup(VC_FIX_TAG);
    vc_emit((uint32_t)tag);
}

// A forward jump whose target word is patched later: the word's index.
int jump_placeholder(int op)
{
    vc_emit((uint32_t)op);
    vc_add_fixup(VC_FIX_ADDRESS);
    int at = vc_work->unit.pc;
    vc_emit(0);
    return at;
}

void patch_here(int at) { vc_work->unit.code[at] = (uint32_t)vc_work->unit.pc; }

// The end of a statement: a line end or `;`, consumed.
void end_of_statement()
{
    if (token() != VCT_EOL && token() != ';') vc_expect_token(VCT_EOL);
    vc_next_token();
}

// The keyword just read followed by `(`: both consumed, line ends skipped.
void open_condition()
{
    vc_next_token();
    vc_expect_token('(');
    vc_next_token();
    vc_skip_newlines();
}

// The loop context of the enclosing loop, put back when a loop ends.
struct loop_context {
    int32_t cont;
    int32_t brk;
};

loop_context save_loop()
{
    return {vc_work->tags.cont, vc_work->tags.brk};
}

void install_loop(int cont, int brk)
{
    vc_work->tags.cont = cont;
    vc_work->tags.brk = brk;
}

void compile_block()
{
    vc_next_token();
    for (;;) {
        vc_skip_newlines();
        if (token() == '}') break;
        vc_compile_statement();
    }
    vc_next_token();
}

void compile_if()
{
    open_condition();
    vc_compile_expression(')');
    int p1 = jump_placeholder(OP_JUMP_FALSE);
    vc_skip_newlines();
    vc_compile_statement();
    // Looking for `else` must not demand another line: where the unit cannot
    // go on, or the block's `end` line comes next, the `if` is complete.
    vc_skip_newlines_optional();
    if (token() == VCT_KW_ELSE) {
        vc_next_token();
        int p2 = jump_placeholder(OP_LOOP);
        patch_here(p1);
        vc_skip_newlines();
        vc_compile_statement();
        patch_here(p2);
    } else {
        patch_here(p1);
    }
}

void compile_while()
{
    loop_context saved = save_loop();
    int lc = vc_new_tag(nullptr);
    vc_define_tag(lc);
    int lb = vc_new_tag(nullptr);
    install_loop(lc, lb);
    int top = vc_work->unit.pc;
    open_condition();
    vc_compile_expression(')');
    jump_to_tag(OP_JUMP_FALSE, lb);
    vc_skip_newlines();
    vc_compile_statement();
    jump_to(OP_LOOP, top);
    vc_define_tag(lb);
    install_loop(saved.cont, saved.brk);
}

void compile_do()
{
    loop_context saved = save_loop();
    int lc = vc_new_tag(nullptr);
    int lb = vc_new_tag(nullptr);
    install_loop(lc, lb);
    int top = vc_work->unit.pc;
    vc_next_token();
    vc_skip_newlines();
    vc_compile_statement();
    vc_define_tag(lc);
    vc_skip_newlines();
    vc_expect_token(VCT_KW_WHILE);
    open_condition();
    vc_compile_expression(')');
    jump_to_tag(OP_JUMP_FALSE, lb);
    jump_to(OP_LOOP, top);
    vc_define_tag(lb);
    install_loop(saved.cont, saved.brk);
}

// init; pop; P: cond; jump_false Lb; loop Lbody; Lc: step; pop; loop P;
// Lbody: body; loop Lc; Lb:
void compile_for()
{
    loop_context saved = save_loop();
    open_condition();
    if (token() == ';') {
        vc_next_token();
    } else {
        vc_compile_expression(';');
        vc_emit(OP_POP);
    }
    vc_skip_newlines();
    int top = vc_work->unit.pc;
    if (token() == ';') vc_fail("nothing found where subexp expected");
    vc_compile_expression(';');
    int lb = vc_new_tag(nullptr);
    jump_to_tag(OP_JUMP_FALSE, lb);
    int lbody = vc_new_tag(nullptr);
    jump_to_tag(OP_LOOP, lbody);
    int lc = vc_new_tag(nullptr);
    vc_define_tag(lc);
    install_loop(lc, lb);
    vc_skip_newlines();
    if (token() == ')') {
        vc_next_token();
    } else {
        vc_compile_expression(')');
        vc_emit(OP_POP);
    }
    jump_to(OP_LOOP, top);
    vc_define_tag(lbody);
    vc_skip_newlines();
    vc_compile_statement();
    jump_to_tag(OP_LOOP, lc);
    vc_define_tag(lb);
    install_loop(saved.cont, saved.brk);
}

// break and continue: a jump to the innermost loop's tag.
void compile_jump(int tag)
{
    vc_next_token();
    end_of_statement();
    if (tag == VC_TAG_UNDEFINED) vc_fail("misplaced break or continue");
    jump_to_tag(OP_LOOP, tag);
}

// The named tag of the current token, made (undefined) when new.
int named_tag()
{
    int tag = vc_find_tag();
    return tag != VC_TAG_UNDEFINED ? tag : vc_new_tag(vc_lexer.s.text);
}

void compile_goto()
{
    vc_next_token();
    vc_expect_token(VCT_NAME);
    jump_to_tag(OP_LOOP, named_tag());
    vc_next_token();
    end_of_statement();
}

void compile_label()
{
    vc_expect_token(VCT_NAME);
    vc_define_tag(named_tag());
    vc_next_token();
    vc_next_token();
    vc_skip_newlines();
}

void compile_return()
{
    vc_next_token();
    if (token() == '(') {
        vc_next_token();
        vc_skip_newlines();
        vc_compile_expression(')');
    } else {
        vc_emit(OP_PUSH_VOID);
    }
    end_of_statement();
    jump_to(OP_LOOP, vc_work->unit.return_target);
}

void compile_version()
{
    vc_next_token();
    vc_expect_token(VCT_NUMBER);
    double v = vc_lexer.s.number;
    vc_next_token();
    end_of_statement();
    double scaled = is_missing(v) ? v : std::round(v * 100.0);
    if (is_missing(v) || scaled < 890 || scaled > 1210) vc_fail("version number invalid");
    vc_emit(OP_VERSION);
    vc_emit((uint32_t)(int32_t)scaled);
}

// pragma unused NAME records a read, pragma unset NAME an assignment; no code.
void compile_pragma()
{
    vc_next_token();
    const char* word = vc_lexer.s.text;
    bool unused = token() == VCT_NAME && strcmp(word, "unused") == 0;
    bool unset = token() == VCT_NAME && strcmp(word, "unset") == 0;
    if (!unused && !unset) vc_fail("invalid pragma");
    vc_next_token();
    int i = token() == VCT_NAME ? vc_find_symbol(vc_lexer.s.text, VC_CLASS_VARIABLE) : -1;
    if (i < 0) vc_failf("%s not found", token() == VCT_EOL ? "" : vc_lexer.s.text);
    vc_symbol& s = vc_work->symbols.sym[i];
    if (unused) {
        if (!s.set) s.used_before_set = 1;
        s.used = 1;
    } else {
        s.set = 1;
    }
    vc_next_token();
    end_of_statement();
}

}  // namespace

void vc_compile_statement()
{
    if (g_set.vimalnum) {
        vc_emit(OP_LINE);
        vc_emit((uint32_t)vc_lexer.line);
    }
    switch (token()) {
    case VCT_EOL: return;
    case '{': compile_block(); return;
    case VCT_KW_FOR: compile_for(); return;
    case VCT_KW_IF: compile_if(); return;
    case VCT_KW_WHILE: compile_while(); return;
    case VCT_KW_DO: compile_do(); return;
    case VCT_KW_GOTO: compile_goto(); return;
    case VCT_KW_VERSION: compile_version(); return;
    case VCT_KW_PRAGMA: compile_pragma(); return;
    case VCT_KW_BREAK: compile_jump(vc_work->tags.brk); return;
    case VCT_KW_CONTINUE: compile_jump(vc_work->tags.cont); return;
    default: break;
    }
    if (vc_peek_token() == ':') {
        compile_label();
        return;
    }
    if (vc_work->unit.in_function) {
        if (vc_token_is_type() || token() == VCT_KW_EXTERNAL) {
            vc_compile_declaration();
            end_of_statement();
            return;
        }
        if (token() == VCT_KW_RETURN) {
            compile_return();
            return;
        }
    }
    if (token() == ';') {
        vc_next_token();
        return;
    }
    if (!vc_compile_expression(VCT_EOL)) vc_emit(OP_DISPLAY);
    vc_emit(OP_POP);
}
