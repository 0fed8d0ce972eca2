// Tests of the Vima peephole optimiser on hand-assembled code arrays: each
// case assembles instructions with labels through the compiler's own tags
// and fixups, optimises, and compares a listing in which jump targets are
// shown as the ordinal of the instruction they reach. Every listing is also
// checked for jump fixups that still sit on the operands of the jumps.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kernel/system/settings/settings.h"
#include "tests/unit/support/vima_compiler_fixture.h"
#include "vima/compiler/vc_opt.h"
#include "vima/vm/opcodes.h"

namespace {

const std::map<int, const char*> k_names = {
    {OP_LOOP, "loop"},
    {OP_POP, "pop"},
    {OP_RET, "ret"},
    {OP_STORE, "store"},
    {OP_STORE_POP, "store_pop"},
    {OP_PUSH_VAR, "push_var"},
    {OP_INC_VAR, "inc_var"},
    {OP_DEC_VAR, "dec_var"},
    {OP_JUMP_IFNOT, "jump_ifnot"},
    {OP_LT, "lt"},
    {OP_EQ, "eq"},
    {OP_ADD, "add"},
    {OP_JUMP_FALSE, "jump_false"},
    {OP_RET_VOID, "ret_void"},
    {OP_PUSH_ONE, "push_one"},
    {OP_PUSH_ZERO, "push_zero"},
    {OP_DISPLAY, "display"},
    {OP_DUP, "dup"},
    {OP_MEMBER, "member"},
    {OP_PUSH_MEMBER, "push_member"},
    {OP_PUSH_MEMBER2, "push_member2"},
    {OP_RANGE_SUB_STORE, "range_sub_store"},
    {OP_RANGE_SUB_STORE_POP, "range_sub_store_pop"},
    {OP_SUB2_STORE, "sub2_store"},
    {OP_SUB2_STORE_POP, "sub2_store_pop"},
    {OP_SUB1_STORE, "sub1_store"},
    {OP_SUB1_STORE_POP, "sub1_store_pop"},
    {OP_CALL_BUILTIN, "call_builtin"},
};

bool is_jump(uint32_t op) { return op == OP_LOOP || op == OP_JUMP_FALSE || op == OP_JUMP_IFNOT; }

class VimaOptimizeTest : public VimaCompilerFixture {
protected:
    void SetUp() override
    {
        VimaCompilerFixture::SetUp();
        reset();
    }

    // A fresh unit holding only the two header words, optimiser on.
    void reset()
    {
        vc_work_close();
        ASSERT_EQ(vc_work_open(), 0);
        tags_.clear();
        g_set.vimaoptimize = 1;
        g_set.vimalnum = 0;
        vc_emit(1210);
        vc_emit(1200);
    }

    // Assembles "op operand ..." with `L:` label definitions and jumps written
    // "loop L"; a label is defined at the next instruction.
    void assemble(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines) {
            std::vector<std::string> w;
            size_t i = 0;
            while (i < line.size()) {
                size_t j = line.find(' ', i);
                if (j == std::string::npos) j = line.size();
                if (j > i) w.push_back(line.substr(i, j - i));
                i = j + 1;
            }
            if (w.size() == 1 && w[0].back() == ':') {
                vc_define_tag(tag(w[0].substr(0, w[0].size() - 1)));
                continue;
            }
            int op = -1;
            for (const auto& [code, name] : k_names)
                if (w[0] == name) op = code;
            ASSERT_GE(op, 0) << line;
            vc_emit((uint32_t)op);
            for (size_t k = 1; k < w.size(); ++k) {
                if (is_jump((uint32_t)op)) {
                    vc_add_fixup(VC_FIX_TAG);
                    vc_emit((uint32_t)tag(w[k]));
                } else {
                    vc_emit((uint32_t)std::stoi(w[k]));
                }
            }
        }
        vc_resolve_tags();
    }

    int tag(const std::string& name)
    {
        auto it = tags_.find(name);
        if (it != tags_.end()) return it->second;
        int t = vc_new_tag("");
        tags_[name] = t;
        return t;
    }

    // The code as "op operands; ..." with jump targets as "#k", the ordinal
    // of the instruction reached; also checks the jump fixups.
    static std::string listing()
    {
        const uint32_t* code = vc_work->unit.code;
        const int n = vc_work->unit.pc;
        std::map<int, int> ordinal;
        std::vector<int> starts;
        for (int p = 2; p < n; p = vc_opt_next(p)) {
            ordinal[p] = (int)starts.size();
            starts.push_back(p);
        }
        std::set<int> operands, fixups;
        std::string out;
        for (int p : starts) {
            auto it = k_names.find((int)code[p]);
            out += out.empty() ? "" : "; ";
            out += it == k_names.end() ? "op" + std::to_string(code[p]) : it->second;
            int len = vc_opt_next(p) - p;
            for (int k = 1; k < len; ++k) {
                if (is_jump(code[p])) {
                    operands.insert(p + k);
                    auto t = ordinal.find((int)code[p + k]);
                    out += t == ordinal.end() ? " #end" : " #" + std::to_string(t->second);
                    if ((int)code[p + k] == n) continue;
                    EXPECT_NE(t, ordinal.end()) << "jump into an instruction at " << p;
                } else {
                    out += " " + std::to_string(code[p + k]);
                }
            }
        }
        const vc_fixup_table& f = vc_work->fixups;
        for (int i = 0; i < f.count; ++i)
            if (f.kind[i] == VC_FIX_ADDRESS && f.position[i] != 0) fixups.insert(f.position[i]);
        EXPECT_EQ(operands, fixups) << "jump fixups out of place in: " << out;
        return out;
    }

    // Assembles, optimises under the recovery point and lists.
    std::string optimized(const std::vector<std::string>& lines, int* rc = nullptr)
    {
        assemble(lines);
        int r = guarded([] { vc_optimize(); });
        if (rc) *rc = r;
        return r ? "" : listing();
    }

    std::map<std::string, int> tags_;
};

TEST_F(VimaOptimizeTest, ConsecutiveStatementsShareTheStoredValue)
{
    // x = f(y); g(x): the pop and the reload go, the store keeps its value.
    EXPECT_EQ(optimized({"push_var 0", "call_builtin 7 1", "store 1", "pop", "push_var 1",
                         "call_builtin 8 1", "display", "ret_void"}),
              "push_var 0; call_builtin 7 1; store 1; call_builtin 8 1; display; ret_void");
    EXPECT_EQ(take(), "");
}

TEST_F(VimaOptimizeTest, ReloadThatIsAJumpTargetIsKept)
{
    // A label between the pop and the reload: the store and pop still fuse,
    // the reload stays where the jump lands.
    EXPECT_EQ(optimized({"push_one", "store 1", "pop", "L:", "push_var 1", "display",
                         "push_zero", "jump_false L", "ret_void"}),
              "push_one; store_pop 1; push_var 1; display; push_zero; jump_false #2; ret_void");
}

TEST_F(VimaOptimizeTest, DiscardedPushesAndStoresThatArePopped)
{
    struct Case {
        std::vector<std::string> code;
        const char* expected;
    };
    const Case cases[] = {
        // i++ as a statement is one increment.
        {{"push_var 2", "inc_var 2", "pop", "ret_void"}, "inc_var 2; ret_void"},
        {{"push_var 2", "dec_var 2", "dec_var 2", "pop", "ret_void"}, "dec_var 2; dec_var 2; ret_void"},
        {{"push_var 2", "pop", "ret_void"}, "ret_void"},
        // x = 1 and the subscripted stores as statements.
        {{"push_one", "store 3", "pop", "ret_void"}, "push_one; store_pop 3; ret_void"},
        {{"push_one", "range_sub_store 3", "pop", "ret_void"}, "push_one; range_sub_store_pop 3; ret_void"},
        {{"push_one", "sub2_store 3", "pop", "ret_void"}, "push_one; sub2_store_pop 3; ret_void"},
        {{"push_one", "sub1_store 3", "inc_var 1", "pop", "ret_void"},
         "push_one; sub1_store_pop 3; inc_var 1; ret_void"},
        // A pop that a jump reaches keeps its push.
        {{"push_var 2", "L:", "pop", "push_zero", "jump_false L", "ret_void"},
         "push_var 2; pop; push_zero; jump_false #1; ret_void"},
        // Something else below the pop: nothing to do.
        {{"push_var 2", "push_var 3", "add", "pop", "ret_void"},
         "push_var 2; push_var 3; add; pop; ret_void"},
    };
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(optimized(c.code), c.expected);
    }
}

TEST_F(VimaOptimizeTest, ComparisonsFeedTheConditionFlag)
{
    // if (a < b) uses jump_ifnot; if (f(x)) keeps jump_false.
    EXPECT_EQ(optimized({"push_var 0", "push_var 1", "lt", "jump_false E", "push_one", "display",
                         "E:", "ret_void"}),
              "push_var 0; push_var 1; lt; jump_ifnot #6; push_one; display; ret_void");
    reset();
    EXPECT_EQ(optimized({"push_var 0", "call_builtin 7 1", "jump_false E", "push_one", "display",
                         "E:", "ret_void"}),
              "push_var 0; call_builtin 7 1; jump_false #5; push_one; display; ret_void");
}

TEST_F(VimaOptimizeTest, JumpChainsFold)
{
    struct Case {
        std::vector<std::string> code;
        const char* expected;
    };
    const Case cases[] = {
        // Conditional jump to a jump: straight to the final target.
        {{"push_var 0", "jump_false A", "push_one", "display", "A:", "loop B", "push_zero", "display",
          "B:", "ret_void"},
         "push_var 0; jump_false #4; push_one; display; ret_void"},
        // A loop to the next instruction goes.
        {{"push_one", "display", "loop N", "N:", "ret_void"}, "push_one; display; ret_void"},
        // An unconditional jump to ret becomes ret.
        {{"push_var 0", "jump_false A", "push_one", "loop R", "A:", "push_zero", "R:", "ret",
          "ret_void"},
         "push_var 0; jump_false #4; push_one; ret; push_zero; ret; ret_void"},
        // while (1) {}: the backward jump reaches push_one and stays.
        {{"T:", "push_one", "jump_false E", "loop T", "E:", "ret_void"},
         "push_one; jump_false #3; loop #0; ret_void"},
    };
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(optimized(c.code), c.expected);
    }
}

TEST_F(VimaOptimizeTest, CyclesOfUnconditionalJumpsFailTheUnit)
{
    const std::vector<std::vector<std::string>> cycles = {
        {"A:", "loop A", "ret_void"},
        {"push_one", "display", "A:", "loop B", "B:", "loop A", "ret_void"},
        {"push_var 0", "jump_false A", "ret_void", "A:", "loop A", "ret_void"},
    };
    for (const auto& code : cycles) {
        reset();
        int rc = 0;
        optimized(code, &rc);
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(take(),
                  "optimizer:  too many recursive goto's|            (program probably contains endless loop)");
    }
}

TEST_F(VimaOptimizeTest, RepeatedPushesAndMemberAccesses)
{
    struct Case {
        std::vector<std::string> code;
        const char* expected;
    };
    const Case cases[] = {
        {{"push_var 4", "push_var 4", "add", "display", "ret_void"}, "push_var 4; dup; add; display; ret_void"},
        {{"push_var 4", "push_var 5", "add", "display", "ret_void"},
         "push_var 4; push_var 5; add; display; ret_void"},
        {{"push_var 4", "member 2", "display", "ret_void"}, "push_member 4 2; display; ret_void"},
        {{"push_var 4", "member 2", "member 3", "display", "ret_void"}, "push_member2 4 2 3; display; ret_void"},
        // A third member access: the first two fuse, the third stays.
        {{"push_var 4", "member 2", "member 3", "member 1", "display", "ret_void"},
         "push_member2 4 2 3; member 1; display; ret_void"},
        // A jump to the member instruction keeps it apart.
        {{"push_var 0", "jump_false M", "push_var 4", "M:", "member 2", "display", "ret_void"},
         "push_var 0; jump_false #3; push_var 4; member 2; display; ret_void"},
    };
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(optimized(c.code), c.expected);
    }
}

TEST_F(VimaOptimizeTest, UnreachableCodeGoesUpToTheNextTarget)
{
    // Code after return(x) up to the next label goes; the last instruction stays.
    EXPECT_EQ(optimized({"push_var 0", "jump_false A", "push_one", "ret", "push_zero", "display",
                         "A:", "push_var 1", "ret", "push_zero", "ret_void"}),
              "push_var 0; jump_false #4; push_one; ret; push_var 1; ret; ret_void");
}

TEST_F(VimaOptimizeTest, ForLoopBodyMovesIntoPlace)
{
    // for (i = 1; i < n; i++) s = s + i, as the statement compiler lays it out.
    EXPECT_EQ(optimized({"push_one", "store 0", "pop", "P:", "push_var 0", "push_var 1", "lt",
                         "jump_false Lb", "loop Lbody", "Lc:", "push_var 0", "inc_var 0", "pop",
                         "loop P", "Lbody:", "push_var 2", "push_var 0", "add", "store 2", "pop",
                         "loop Lc", "Lb:", "ret_void"}),
              "push_one; store_pop 0; push_var 0; push_var 1; lt; jump_ifnot #12; push_var 2; "
              "push_var 0; add; store_pop 2; inc_var 0; loop #2; ret_void");
    EXPECT_EQ(take(), "");
}

TEST_F(VimaOptimizeTest, BlocksEnteredOtherwiseStayPut)
{
    struct Case {
        std::vector<std::string> code;
        const char* expected;
    };
    const Case cases[] = {
        // The block can be entered by falling into it.
        {{"push_var 0", "jump_false E", "loop B", "E:", "push_zero", "display", "B:", "push_one",
          "display", "ret_void"},
         "push_var 0; jump_false #3; loop #5; push_zero; display; push_one; display; ret_void"},
        // A second loop outside the block also enters it.
        {{"push_var 0", "jump_false E", "loop B", "E:", "push_var 1", "jump_false F", "loop B", "F:",
          "ret_void", "B:", "push_one", "display", "ret_void"},
         "push_var 0; jump_false #3; loop #7; push_var 1; jump_false #6; loop #7; ret_void; push_one; "
         "display; ret_void"},
    };
    for (const Case& c : cases) {
        reset();
        EXPECT_EQ(optimized(c.code), c.expected);
    }
}

TEST_F(VimaOptimizeTest, MovingAndDeletingRelocateTargetsAndFixups)
{
    assemble({"push_var 0", "jump_false A", "loop B", "A:", "push_zero", "ret", "B:", "push_one",
              "jump_false A", "ret", "ret_void"});
    // Deleting words before a target moves it down; a target at the start of
    // the deleted range stays and reaches what followed.
    vc_opt_delete(8, 9);  // push_zero
    EXPECT_EQ(listing(), "push_var 0; jump_false #3; loop #4; ret; push_one; jump_false #3; ret; ret_void");
    // Move the block [push_one .. ret] to stand where the ret at A stood.
    vc_opt_move_block(8, 9, 13);
    EXPECT_EQ(listing(), "push_var 0; jump_false #6; loop #3; push_one; jump_false #6; ret; ret; ret_void");
    EXPECT_TRUE(vc_opt_is_target(8, 9));
    EXPECT_FALSE(vc_opt_is_target(9, 12));
}

TEST_F(VimaOptimizeTest, NothingChangesWithLineNumbersOrOptimiserOff)
{
    const std::vector<std::string> code = {"push_one", "store 1", "pop", "push_var 1", "display",
                                           "ret_void"};
    g_set.vimalnum = 1;
    EXPECT_EQ(optimized(code), "push_one; store 1; pop; push_var 1; display; ret_void");
    reset();
    g_set.vimaoptimize = 0;
    EXPECT_EQ(optimized(code), "push_one; store 1; pop; push_var 1; display; ret_void");
}

}  // namespace
