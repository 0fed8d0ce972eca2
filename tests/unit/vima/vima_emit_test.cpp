// Tests of the Vima compiler's code emission: word listings of small units
// with tags, fixups and literal pools, checked by the code-array validator
// and run by the virtual machine; the emission limits and their messages;
// the instruction-length rule; and the integer overflow checks.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/poll.h"
#include "tests/unit/support/vima_compiler_fixture.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_run.h"
#include "vima/compiler/vc_hooks.h"

namespace {

// Code is emitted word by word into the shared vc_work area inside guarded(), which returns 0 or a
// nonzero code when the compiler gives up, and the text of the failure is then read with take().
// The helpers add a fixup between an opcode and its operand, because a fixup marks the word about
// to be emitted. Tags are resolved and literals placed only after the last instruction, and only
// then can a listing be turned into a function object and run. The literal pool, tags and fixups
// build up in vc_work, so a test that needs a clean start closes and reopens it.
class VimaEmitTest : public VimaCompilerFixture {
protected:
    void SetUp() override
    {
        // The compiler fixture comes first and is torn down last; the machine's objects, registers
        // and stack are set up on top of it.
        VimaCompilerFixture::SetUp();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        ASSERT_EQ(vm_stack_init(), 0);
        g_vima = vima_state{1, VIMA_PHASE_IDLE, 5};
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so no object, register or phase is carried into the next test.
        vm_stack_free();
        vm_clear_all_objects();
        g_vm = vm_regs{};
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 0};
        VimaCompilerFixture::TearDown();
    }

    static std::vector<uint32_t> words()
    {
        // Copies just the first pc words; the buffer itself is larger, up to unit.capacity.
        return std::vector<uint32_t>(vc_work->unit.code, vc_work->unit.code + vc_work->unit.pc);
    }
    static void push_real(double x)
    {
        vc_emit(OP_PUSH_REAL);
        vc_add_fixup(VC_FIX_REAL);
        // Until vc_place_literals runs, the operand is only an index into the literal pool; the
        // fixup just added lets it be replaced by the word offset of the value.
        vc_emit((uint32_t)vc_add_real_literal(x));
    }
    static void push_string(const char* text)
    {
        // The text is copied into a compiler temporary because vc_add_string_literal takes the
        // address of the caller's pointer, not a constant string.
        char* body = static_cast<char*>(vc_temp_alloc((int)strlen(text) + 1));
        strcpy(body, text);
        vc_emit(OP_PUSH_STRING);
        vc_add_fixup(VC_FIX_STRING);
        vc_emit((uint32_t)vc_add_string_literal(&body));
    }
    static void jump_to_tag(int op, int tag)
    {
        vc_emit((uint32_t)op);
        vc_add_fixup(VC_FIX_TAG);
        // The operand is the tag number for now; vc_resolve_tags later replaces it with the tag's
        // address, so a jump may be emitted before its tag is defined.
        vc_emit((uint32_t)tag);
    }
    static void decl_real_scalar()
    {
        vc_emit(OP_DECL_REAL_SC);
        // The declaration carries a string operand; an empty one takes two words, a count of 1 and
        // a zero word, so the whole declaration is three words long.
        vc_emit_string("");
    }
    static uint32_t packed(const char* four)
    {
        uint32_t w = 0;
        // Copies at most four bytes in the machine's own byte order and leaves the rest zero: "ab"
        // gives two letters and two zero bytes, while "abcd" fills the word with no terminator.
        memcpy(&w, four, strnlen(four, 4));
        return w;
    }
    static std::vector<uint32_t> double_words(double x)
    {
        uint32_t w[2];
        memcpy(w, &x, sizeof w);
        return {w[0], w[1]};
    }
    // The finished code as a function object, checked by the validator.
    static value_object* function_of(const char* name)
    {
        // The caller owns the object and releases it with vm_free_function.
        value_object* f = vm_func_new("", "", name, vc_work->unit.code, vc_work->unit.pc,
                                      VT_TRANSMORPHIC, VO_MATRIX);
        EXPECT_NE(f, nullptr);
        int bad = -1;
        EXPECT_EQ(vm_func_check(f, &bad), 0) << "fault at word " << bad;
        return f;
    }
};

TEST_F(VimaEmitTest, LiteralPoolsFollowTheCodeOnEvenWords)
{
    // odd pc after the last instruction: one pad word before the reals
    int rc = guarded([] {
        vc_emit(VM_CODE_STAMP);
        vc_emit(1100);
        push_real(2.5);
        push_real(2.5);
        push_string("ab");
        vc_emit(OP_RET);
        vc_place_literals();
        // The code ends at word 9, so a pad puts the pool header at 10 and 11 and the value on the
        // even word 12. Both pushes of 2.5 share that one entry. The string pool follows at 14,
        // and operand 16 is the word that holds the string's length in words.
        std::vector<uint32_t> want = {1210, 1100, OP_PUSH_REAL, 12, OP_PUSH_REAL, 12, OP_PUSH_STRING,
                                      16, OP_RET, OP_PAD, OP_LIT_REALS, 1};
        for (uint32_t w : double_words(2.5)) want.push_back(w);
        for (uint32_t w : {(uint32_t)OP_LIT_STRINGS, 1u, 1u, packed("ab")}) want.push_back(w);
        EXPECT_EQ(words(), want);
        value_object* f = function_of("<istmt1>");
        vm_free_function(f);
    });
    EXPECT_EQ(rc, 0);
    // A fresh work area is needed here, or the literals and fixups of the first listing would show
    // up in the next one.
    vc_work_close();
    ASSERT_EQ(vc_work_open(), 0);

    // even pc: no pad
    rc = guarded([] {
        vc_emit(VM_CODE_STAMP);
        vc_emit(1100);
        push_real(-1.5);
        vc_emit(OP_CHK_SCALAR);
        vc_emit(OP_RET);
        vc_place_literals();
        // Six words of code need no pad: the header takes words 6 and 7, and the value starts at
        // word 8, the operand of the push.
        std::vector<uint32_t> want = {1210, 1100, OP_PUSH_REAL, 8, OP_CHK_SCALAR, OP_RET, OP_LIT_REALS, 1};
        for (uint32_t w : double_words(-1.5)) want.push_back(w);  // no empty string pool
        EXPECT_EQ(words(), want);
        value_object* f = function_of("<istmt1>");
        EXPECT_EQ(vm_execute(f), 0);
        EXPECT_EQ(vm_reals(vm_top())[0], -1.5);
        vm_pop();
        vm_free_function(f);
    });
    EXPECT_EQ(rc, 0);
    vc_work_close();
    ASSERT_EQ(vc_work_open(), 0);

    // strings only, odd pc: no pad and no real pool; no literals: no pools
    struct Case {
        bool text;
        std::vector<uint32_t> want;
    } cases[] = {
        {true, {1210, 1100, OP_PUSH_STRING, 8, OP_CHK_SCALAR, OP_RET, OP_LIT_STRINGS, 1, 1, packed("ab")}},
        {false, {1210, 1100, OP_PUSH_ONE, OP_RET}},
    };
    for (const Case& c : cases) {
        rc = guarded([&c] {
            vc_emit(VM_CODE_STAMP);
            vc_emit(1100);
            if (c.text) {
                push_string("ab");
                vc_emit(OP_CHK_SCALAR);
            } else {
                vc_emit(OP_PUSH_ONE);
            }
            vc_emit(OP_RET);
            vc_place_literals();
            EXPECT_EQ(words(), c.want);
            // The raw words are checked here without making a function object, so nothing has to
            // be freed.
            const std::vector<uint32_t> w = words();
            EXPECT_EQ(vm_code_check(w.data(), (int)w.size(), nullptr), 0);
        });
        EXPECT_EQ(rc, 0);
        vc_work_close();
        ASSERT_EQ(vc_work_open(), 0);
    }
}

TEST_F(VimaEmitTest, TagsResolveForwardAndBackwardJumpsThatRun)
{
    // n = 5; count = 0; while (n) { n--; count++ }; count  -- with tags
    int rc = guarded([] {
        vc_emit(VM_CODE_STAMP);
        vc_emit(1100);
        decl_real_scalar();
        push_real(5.0);
        vc_emit(OP_STORE_POP);
        vc_emit(0);
        decl_real_scalar();
        vc_emit(OP_PUSH_ZERO);
        vc_emit(OP_STORE_POP);
        vc_emit(1);
        int top = vc_new_tag(nullptr);
        int done = vc_new_tag(nullptr);
        vc_define_tag(top);
        // Each declaration takes three words and each store two; with the two header words, the
        // two-word push of 5 and the one-word push of zero that makes 2+3+2+2+3+1+2 = 15.
        EXPECT_EQ(vc_work->tags.address[top], 15);
        vc_emit(OP_PUSH_VAR);
        vc_emit(0);
        jump_to_tag(OP_JUMP_FALSE, done);  // forward
        vc_emit(OP_DEC_VAR);
        vc_emit(0);
        vc_emit(OP_INC_VAR);
        vc_emit(1);
        jump_to_tag(OP_LOOP, top);  // backward
        vc_define_tag(done);
        vc_emit(OP_PUSH_VAR);
        vc_emit(1);
        vc_emit(OP_RET);
        vc_resolve_tags();
        vc_place_literals();
        std::vector<uint32_t> got = words();
        // The test of n takes words 15 to 18, the two counter updates 19 to 22 and the loop 23 and
        // 24, so `done` lands on 25.
        EXPECT_EQ(got[18], 25u);  // jump_false to the tag `done`
        EXPECT_EQ(got[24], 15u);  // loop back to `top`
        // A resolved jump must no longer be listed as a tag fixup, or its address could be taken
        // for a tag number.
        for (int i = 0; i < vc_work->fixups.count; ++i)
            EXPECT_NE(vc_work->fixups.kind[i], VC_FIX_TAG);
        value_object* f = function_of("<istmt1>");
        EXPECT_EQ(vm_execute(f), 0);
        EXPECT_EQ(vm_reals(vm_top())[0], 5.0);
        vm_pop();
        vm_free_function(f);
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(VimaEmitTest, AddressFixupsArePatchedByValue)
{
    int rc = guarded([] {
        vc_emit(VM_CODE_STAMP);
        vc_emit(1100);
        vc_emit(OP_JUMP_FALSE);
        vc_add_fixup(VC_FIX_ADDRESS);
        vc_emit(7);
        vc_emit(OP_JUMP_FALSE);
        vc_add_fixup(VC_FIX_ADDRESS);
        vc_emit(8);
        vc_emit(OP_RET);
        // Only address fixups whose operand holds 7 are patched, and they receive the current pc.
        vc_patch_fixups(7, VC_FIX_ADDRESS);
        std::vector<uint32_t> got = words();
        EXPECT_EQ(got[3], 7u);   // pc was 7
        EXPECT_EQ(got[5], 8u);   // left alone: another value
        // The pc is also 7 here, so word 3 reads the same before and after; the change of kind is
        // what shows that this entry was patched and the other was not.
        EXPECT_EQ(vc_work->fixups.kind[0], VC_FIX_PLACED);
        EXPECT_EQ(vc_work->fixups.kind[1], VC_FIX_ADDRESS);
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(VimaEmitTest, StringsAndByNameReferences)
{
    int rc = guarded([] {
        vc_emit_string("");
        vc_emit_string("abc");
        vc_emit_string("abcd");
        vc_emit_find_fn("sqrtx");
        // A string is a word count followed by its bytes and a terminating zero, padded to whole
        // words. "abc" fits in one word with its terminator, but "abcd" needs a second word for
        // it.
        std::vector<uint32_t> want = {1,  0, 1, packed("abc"), 2, packed("abcd"), 0,
                                      OP_FIND_FN, 0, 0, 0, 2, packed("sqrt"), packed("x")};
        EXPECT_EQ(words(), want);
        // Rewinding pc lets the next listing start at word 0 of the same buffer.
        vc_work->unit.pc = 0;
        // Raw bytes get neither a count nor a terminator: five bytes fill one word and the first
        // byte of a second, whose rest is zero.
        vc_emit_bytes("xyzuv", 5);
        EXPECT_EQ(words(), (std::vector<uint32_t>{packed("xyzu"), packed("v")}));
    });
    EXPECT_EQ(rc, 0);
    auto saved = g_vc_hooks.class_facts;
    g_vc_hooks.class_facts = [](const char* name, vc_class_facts* out) {
        if (strcmp(name, "shape") != 0) return 1;
        *out = vc_class_facts{4242, 9, ""};
        return 0;
    };
    rc = guarded([] {
        vc_work->unit.pc = 0;
        vc_emit_find_fn("shape::area");
        // With its terminator "shape::area" is 12 bytes, so the count is 3; the first number of
        // the class facts closes the instruction. Its length is 3 + 6 = 9 words.
        std::vector<uint32_t> want = {OP_FIND_CFN, 0, 0, 0, 3, packed("shap"), packed("e::a"),
                                      packed("rea"), 4242};
        EXPECT_EQ(words(), want);
        EXPECT_EQ(vc_instr_length(vc_work->unit.code, vc_work->unit.pc, 0), 9);
    });
    // The hook is global, so it is put back before anything else is checked.
    g_vc_hooks.class_facts = saved;
    EXPECT_EQ(rc, 0);
}

TEST_F(VimaEmitTest, TagErrors)
{
    // An empty message marks a case that must succeed. The label limit is seven characters, and a
    // jump to a tag that is never defined is reported only by vc_resolve_tags, not when the jump
    // is emitted.
    struct Case {
        const char* what;
        void (*body)();
        const char* message;
    } cases[] = {
        {"7-character label", [] { vc_new_tag("abcdefg"); }, ""},
        {"8-character label", [] { vc_new_tag("abcdefgh"); }, "abcdefgh:  tag name too long"},
        {"label defined twice",
         [] {
             int t = vc_new_tag("here");
             vc_define_tag(t);
             vc_define_tag(t);
         },
         "here:  tag multiply defined"},
        {"branch point defined twice",
         [] {
             int t = vc_new_tag(nullptr);
             vc_define_tag(t);
             vc_define_tag(t);
         },
         "system failure:  redefined tag"},
        {"goto an undefined label",
         [] {
             jump_to_tag(OP_LOOP, vc_new_tag("nowhere"));
             vc_resolve_tags();
         },
         "nowhere undefined tag"},
        {"undefined branch point",
         [] {
             jump_to_tag(OP_LOOP, vc_new_tag(nullptr));
             vc_resolve_tags();
         },
         "system error:  UDpaddr"},
        {"501st tag",
         [] {
             for (int i = 0; i < VC_MAX_TAGS; ++i) vc_new_tag(nullptr);
             vc_new_tag(nullptr);
         },
         "too many branch points"},
    };
    for (const Case& c : cases) {
        // Tags of the previous case would otherwise still fill the table and could clash with its
        // labels.
        vc_work_close();
        ASSERT_EQ(vc_work_open(), 0);
        int rc = guarded(c.body);
        EXPECT_EQ(rc, c.message[0] ? 1 : 0) << c.what;
        EXPECT_EQ(take(), c.message) << c.what;
    }
}

TEST_F(VimaEmitTest, FindTagByTheCurrentToken)
{
    source({"there"});
    int rc = guarded([] {
        int a = vc_new_tag("here");
        int b = vc_new_tag("there");
        // An unnamed tag in the table must not upset the search by name.
        vc_new_tag(nullptr);
        EXPECT_EQ(vc_find_tag(), VC_TAG_UNDEFINED);  // no token yet
        vc_next_token();
        EXPECT_EQ(vc_find_tag(), b);
        (void)a;
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(VimaEmitTest, CodeAndFixupLimits)
{
    EXPECT_EQ(vc_work->unit.capacity, vc_code_capacity());
    // Pins the arithmetic for one setting: 41300 words from the quarter share plus a fixed 8000.
    EXPECT_EQ(mem_macro_limit_for(5000) / 4 + 8000, 49300);
    int cap = vc_work->unit.capacity;
    int rc = guarded([cap] {
        // The limit is inclusive: the word at index cap - 1 is accepted, and the next one fails.
        for (int i = 0; i < cap; ++i) vc_emit(OP_PAD);  // exactly full
        EXPECT_EQ(vc_work->unit.pc, cap);
        vc_emit(OP_PAD);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "program too long");

    vc_work_close();
    ASSERT_EQ(vc_work_open(), 0);
    rc = guarded([cap] {
        // Moving pc directly saves filling the buffer; four bytes then fit the last free word
        // exactly, and two more need a word that is not there.
        vc_work->unit.pc = cap - 1;
        vc_emit_bytes("abcd", 4);  // the last word
        vc_emit_bytes("ab", 2);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "program too long");

    vc_work_close();
    ASSERT_EQ(vc_work_open(), 0);
    rc = guarded([] {
        // The entries all mark the same word, as no code is emitted; the limit counts entries, not
        // distinct addresses.
        for (int i = 0; i < VC_MAX_FIXUPS; ++i) vc_add_fixup(VC_FIX_ADDRESS);
        vc_add_fixup(VC_FIX_ADDRESS);
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(take(), "fixup table full");
}

TEST_F(VimaEmitTest, InstructionLengthRule)
{
    // A length of 0 means the instruction does not fit in the words given. In the last row the
    // count of 5 asks for 5 + 2 = 7 words where only 3 exist.
    struct Case {
        std::vector<uint32_t> code;
        int length;
    } cases[] = {
        {{OP_POP}, 1},
        {{OP_LIT_REALS, 0}, 1},                  // a walk stops at the pools
        {{OP_LIT_STRINGS, 0}, 1},
        {{OP_STORE_POP, 0}, 2},
        {{OP_STORE_POP}, 0},                     // runs past the code
        {{OP_CALL, 0, 0}, 3},
        {{OP_PUSH_MEMBER2, 0, 0, 0}, 4},
        {{OP_CMETHOD, 0, 0, 0, 0}, 5},
        {{OP_DECL_REAL, 1, 0}, 3},               // w1 + 2
        {{OP_DECL_STRING_SC, 2, 0, 0}, 4},
        {{OP_FIND_VAR, 0, 1, 0}, 4},             // w2 + 3
        {{OP_OPT_POINTER_SC, 0, 1, 0}, 4},
        {{OP_FIND_FN, 0, 0, 0, 2, 0, 0}, 7},     // w4 + 5
        {{OP_FIND_CFN, 0, 0, 0, 1, 0, 9}, 7},    // w4 + 6
        {{OP_VCALL, 1, 0, 0}, 4},                // w1 + 3
        {{OP_DECL_REAL, 5, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vc_instr_length(c.code.data(), (int)c.code.size(), 0), c.length) << c.code[0];
    // every runnable opcode agrees with the machine's own table
    for (uint32_t op = 1; op < VM_OPCODE_COUNT; ++op) {
        // The pool headers are left out because vc_instr_length gives them a length of 1 to end a
        // walk; rows with an invalid layout have no length to compare.
        if (op == OP_LIT_REALS || op == OP_LIT_STRINGS || vm_opcode_row(op)->layout == VL_INVALID)
            continue;
        // Words 1 to 4 are all 1, so whichever of them an opcode uses as its count reads 1; the 13
        // words leave ample room, as the longest form above then needs 1 + 6 = 7.
        std::vector<uint32_t> code = {op, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(vc_instr_length(code.data(), (int)code.size(), 0),
                  vm_instr_length(code.data(), (int)code.size(), 0)) << op;
    }
}

}  // namespace
