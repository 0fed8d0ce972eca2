// Tests of the Vima instruction set and function objects: the layout the
// builder gives a code array (compatibility words, pad, literal pools and
// the literal operands that point into them), instruction lengths by operand
// layout, the clearing of cache words, the structural check of code arrays,
// and function objects holding code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/support/vm_code_builder.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

namespace {

class VimaFuncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vm_clear_all_objects();
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 4};
    }
    void TearDown() override
    {
        vm_clear_all_objects();
        g_vima = vima_state{0, VIMA_PHASE_IDLE, 0};
    }
};

double real_at(const std::vector<uint32_t>& w, uint32_t at)
{
    double x;
    memcpy(&x, w.data() + at, sizeof x);
    return x;
}

TEST_F(VimaFuncTest, BuilderLaysOutPadAndPoolsAndPatchesLiteralOperands)
{
    vm_code_builder b;
    vm_code_begin(&b, 1100);
    int r = vm_code_push_real(&b, 2.5);
    int s = vm_code_push_string(&b, "hello", 5);
    int i = vm_code_push_imag(&b, -1.0);
    int e = vm_code_push_string(&b, "", 0);
    vm_code_op(&b, OP_RET);  // 11 words so far: one pad follows
    vm_code_finish(&b);
    const std::vector<uint32_t>& w = b.words;

    EXPECT_EQ(w[0], 1210u);
    EXPECT_EQ(w[1], 1100u);
    EXPECT_EQ(w[(size_t)r], (uint32_t)OP_PUSH_REAL);
    EXPECT_EQ(w[11], (uint32_t)OP_PAD);
    ASSERT_EQ(w[12], (uint32_t)OP_LIT_REALS);
    EXPECT_EQ(w[13], 2u);
    EXPECT_EQ(real_at(w, w[(size_t)r + 1]), 2.5);
    EXPECT_EQ(real_at(w, w[(size_t)i + 1]), -1.0);
    EXPECT_EQ(w[(size_t)r + 1], 14u);
    EXPECT_EQ(w[18], (uint32_t)OP_LIT_STRINGS);
    EXPECT_EQ(w[19], 2u);
    // "hello" takes two words with its NUL; "" one word holding the NUL.
    uint32_t hello = w[(size_t)s + 1], empty = w[(size_t)e + 1];
    EXPECT_EQ(hello, 20u);
    EXPECT_EQ(w[hello], 2u);
    EXPECT_STREQ((const char*)(w.data() + hello + 1), "hello");
    EXPECT_EQ(empty, 23u);
    EXPECT_EQ(w[empty], 1u);
    EXPECT_EQ(w[empty + 1], 0u);
    EXPECT_EQ(w.size(), 25u);
    EXPECT_EQ(vm_code_check(w.data(), (int)w.size(), nullptr), 0);
}

TEST_F(VimaFuncTest, InstructionLengthsFollowOperandLayouts)
{
    vm_code_builder b;
    vm_code_begin(&b, 1210);
    const uint32_t k3[] = {3};
    const uint32_t caches[] = {0, 0, 0};
    const uint32_t d[] = {7};
    struct Case {
        int at;
        int len;
        const char* mnemonic;
    } cases[] = {
        {vm_code_op(&b, OP_POP), 1, "pop"},
        {vm_code_op1(&b, OP_LOOP, 2), 2, "loop"},
        {vm_code_op2(&b, OP_CALL, 0, 2), 3, "call"},
        {vm_code_op3(&b, OP_PUSH_MEMBER2, 0, 1, 2), 4, "push_member2"},
        {vm_code_named(&b, OP_DECL_REAL, nullptr, 0, "abcdefgh", nullptr, 0), 5, "decl_real"},
        {vm_code_named(&b, OP_OPT_STRING_SC, k3, 1, "s", nullptr, 0), 4, "opt_string_sc"},
        {vm_code_named(&b, OP_FIND_FN, caches, 3, "myfunction", nullptr, 0), 8, "find_fn"},
        {vm_code_named(&b, OP_FIND_CFN, caches, 3, "f", d, 1), 7, "find_cfn"},
        {vm_code_named(&b, OP_VCALL, nullptr, 0, "m", d, 1), 4, "vcall"},
        {vm_code_op(&b, OP_CMEMBER), 1, "cmember"},
    };
    // cmember takes three cache words and four operands.
    for (int k = 0; k < 7; ++k) b.words.push_back(0);
    cases[9].len = 8;
    int n = (int)b.words.size();
    for (const Case& c : cases) {
        EXPECT_EQ(vm_instr_length(b.words.data(), n, c.at), c.len) << c.mnemonic;
        EXPECT_STREQ(vm_opcode_row(b.words[(size_t)c.at])->mnemonic, c.mnemonic);
    }
    // A name whose count runs past the array has no length.
    b.words.push_back(OP_DECL_STRING);
    b.words.push_back(4);
    EXPECT_EQ(vm_instr_length(b.words.data(), (int)b.words.size(), n), 0);
    EXPECT_EQ(vm_instr_length(b.words.data(), n, n), 0);
}

TEST_F(VimaFuncTest, OpcodesThatNeverRun)
{
    int refused = 0;
    for (uint32_t op = 0; op < VM_OPCODE_COUNT; ++op)
        if (!vm_opcode_row(op)->runs) ++refused;
    // 0, 38, 39, 45-54, 82, 139 and 155.
    EXPECT_EQ(refused, 16);
    for (uint32_t op : {0u, 38u, 39u, 45u, 54u, 82u, 139u, 155u, 169u, 4000u})
        EXPECT_EQ(vm_opcode_row(op)->runs, 0) << op;
    EXPECT_EQ(vm_opcode_row(169)->layout, VL_INVALID);
    EXPECT_EQ(vm_opcode_row(47)->layout, VL_INVALID);
    EXPECT_STREQ(vm_opcode_row(OP_VCALL)->mnemonic, "vcall");
}

TEST_F(VimaFuncTest, ClearCachesZeroesBodyCachesAndStopsAtRetVoid)
{
    vm_code_builder b;
    vm_code_begin(&b, 1210);
    const uint32_t caches[] = {11, 12, 13};
    int f1 = vm_code_named(&b, OP_FIND_FN, caches, 3, "f", nullptr, 0);
    int m1 = vm_code_op(&b, OP_CMEMBER2);
    for (uint32_t x : {21u, 22u, 23u, 1u, 2u, 3u, 4u, 5u}) b.words.push_back(x);
    vm_code_op(&b, OP_POP);
    vm_code_op(&b, OP_RET_VOID);
    // The prologue after the body keeps what it holds.
    int f2 = vm_code_named(&b, OP_FIND_FN, caches, 3, "g", nullptr, 0);
    vm_code_op(&b, OP_RET);
    vm_code_finish(&b);
    vm_clear_caches(b.words.data(), (int)b.words.size());
    const std::vector<uint32_t>& w = b.words;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(w[(size_t)(f1 + k)], 0u);
        EXPECT_EQ(w[(size_t)(m1 + k)], 0u);
        EXPECT_EQ(w[(size_t)(f2 + k)], caches[k - 1]);
    }
    // Operands after the cache words are not touched.
    EXPECT_EQ(w[(size_t)(m1 + 4)], 1u);
    EXPECT_EQ(w[(size_t)(m1 + 8)], 5u);
}

// A sound little unit the check cases below damage one word at a time.
std::vector<uint32_t> sound_unit(int* jump_operand, int* lit_operand, int* name_word)
{
    vm_code_builder b;
    vm_code_begin(&b, 1210);
    int loop = vm_code_op1(&b, OP_LOOP, 0);
    int decl = vm_code_named(&b, OP_DECL_REAL_SC, nullptr, 0, "x", nullptr, 0);
    int lit = vm_code_push_real(&b, 3.0);
    vm_code_op1(&b, OP_STORE_POP, 0);
    vm_code_push_string(&b, "abc", 3);
    vm_code_op(&b, OP_RET);
    vm_code_patch(&b, loop + 1, (uint32_t)decl);
    vm_code_finish(&b);
    *jump_operand = loop + 1;
    *lit_operand = lit + 1;
    *name_word = decl + 2;
    return b.words;
}

TEST_F(VimaFuncTest, CodeCheckFindsDamage)
{
    int jump = 0, lit = 0, name = 0;
    const std::vector<uint32_t> good = sound_unit(&jump, &lit, &name);
    int bad = -1;
    ASSERT_EQ(vm_code_check(good.data(), (int)good.size(), &bad), 0);

    struct Case {
        const char* what;
        int word;          // word to change (-1: drop the last word, -2: add a word)
        uint32_t value;    // its new value
        int code;          // expected result
        int bad;           // expected fault word (-1: not checked)
    } cases[] = {
        {"stamp of a later release", 0, 1300, 3999, 0},
        {"stamp too old", 0, 600, 3999, 0},
        {"jump into an operand", jump, (uint32_t)jump, 3999, jump},
        {"jump past the code", jump, 5000, 3999, jump},
        {"literal operand off the pool", lit, (uint32_t)lit, 3999, lit},
        {"reserved opcode", jump - 1, 47, 3997, jump - 1},
        {"opcode above the table", jump - 1, 169, 3997, jump - 1},
        {"string pool where an instruction belongs", jump - 1, OP_LIT_STRINGS, 3999, jump - 1},
        {"name without its NUL", name, 0x41414141, 3999, name - 1},
        {"missing last word", -1, 0, 3999, -1},
        {"extra word", -2, 0, 3999, -1},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> w = good;
        if (c.word == -1)
            w.pop_back();
        else if (c.word == -2)
            w.push_back(0);
        else
            w[(size_t)c.word] = c.value;
        bad = -1;
        EXPECT_EQ(vm_code_check(w.data(), (int)w.size(), &bad), c.code) << c.what;
        if (c.bad >= 0) {
            EXPECT_EQ(bad, c.bad) << c.what;
        }
    }
}

TEST_F(VimaFuncTest, FunctionObjectsHoldTheirCode)
{
    vm_code_builder b;
    vm_code_begin(&b, 1210);
    vm_code_op(&b, OP_PUSH_ONE);
    vm_code_op(&b, OP_RET);
    value_object* f = vm_func_from_builder(&b, "one", VT_REAL, VO_SCALAR);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(vm_is_function(f));
    EXPECT_EQ(vm_func_nwords(f), (int)b.words.size());
    EXPECT_EQ(f->size, (int)b.words.size() * 4);
    EXPECT_EQ(f->cols, VT_REAL);
    EXPECT_EQ(f->eltype, VO_SCALAR);
    EXPECT_EQ(f->links, 1);
    EXPECT_EQ(f->level, -1);
    EXPECT_EQ(memcmp(vm_func_words(f), b.words.data(), b.words.size() * 4), 0);
    EXPECT_EQ(f->name_block->stamp, 4);
    EXPECT_EQ(vm_find_function(nullptr, "one", ""), f);
    EXPECT_EQ(vm_func_check(f, nullptr), 0);
    EXPECT_FALSE(vm_func_is_definition(f));

    // A struct definition holds a record (member x, real scalar), which the
    // check reads as a record and the cache clearing leaves alone.
    uint32_t record[] = {1210, 1210, 139, 1, 0, 7, 15, 1, 1, 1, 0, (uint32_t)-1, (uint32_t)-1,
                         2, 2, 0, 3};
    memcpy(record + 15, "x", 2);
    value_object* s = vm_func_new("", "", "pt", record, 17, VM_DEF_STRUCT, VO_MATRIX);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(vm_func_is_definition(s));
    EXPECT_EQ(vm_func_check(s, nullptr), 0);
    vm_func_clear_caches(s);
    EXPECT_EQ(vm_func_words(s)[5], 7u);
    // a member whose type chain points outside the record is refused
    record[5] = 400;
    value_object* bad = vm_func_new("", "", "bad", record, 17, VM_DEF_STRUCT, VO_MATRIX);
    ASSERT_NE(bad, nullptr);
    EXPECT_NE(vm_func_check(bad, nullptr), 0);
}

}  // namespace
