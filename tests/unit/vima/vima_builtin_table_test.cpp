// Tests of the Vima built-in table: every (name, index) pair against the
// committed frozen list, the fixed facts of the table, the lookups the
// compiler uses, and calls through the entry table from compiled code:
// reserved and unused indices, wrong argument counts and
// the traceback of a failing built-in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/support/vm_code_builder.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "test_paths.h"
#include "tests/unit/support/vima_machine_fixture.h"
#include "vima/builtins/builtin_table.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"

namespace {

struct Frozen {
    std::string name;
    int index;
};

std::vector<Frozen> read_frozen()
{
    std::ifstream in(ORVEX_TEST_SOURCE_DIR "tests/unit/support/data/vima_builtin_indices.txt");
    std::vector<Frozen> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Frozen f;
        fields >> f.name >> f.index;
        rows.push_back(f);
    }
    return rows;
}

TEST(VimaBuiltinTable, EveryIndexMatchesTheFrozenList)
{
    const std::vector<Frozen> frozen = read_frozen();
    ASSERT_EQ(frozen.size(), (size_t)VB_BUILTIN_RECORDS);
    std::map<int, std::string> owner;  // index -> the one name allowed to hold it
    for (int k = 0; k < VB_BUILTIN_RECORDS; ++k) {
        const vb_builtin_record& r = vb_builtin_records[k];
        EXPECT_EQ(r.name, frozen[k].name) << "record " << k;
        EXPECT_EQ(r.index, frozen[k].index) << r.name;
        EXPECT_GE(r.index, 1) << r.name;
        EXPECT_LT(r.index, VM_BUILTIN_ENTRIES) << r.name;
        auto [it, fresh] = owner.emplace(r.index, r.name);
        EXPECT_TRUE(fresh || it->second == r.name)
            << "index " << r.index << " used by " << it->second << " and " << r.name;
    }
    // Only the second nbinomialp record repeats an index.
    EXPECT_EQ(owner.size(), (size_t)VB_BUILTIN_RECORDS - 1);
}

TEST(VimaBuiltinTable, FixedFactsOfTheTable)
{
    int underscores = 0;
    std::set<std::string> names;
    for (int k = 0; k < VB_BUILTIN_RECORDS; ++k) {
        const vb_builtin_record& r = vb_builtin_records[k];
        underscores += r.name[0] == '_';
        names.insert(r.name);
        EXPECT_LE(strlen(r.name), (size_t)VB_NAME_MAX) << r.name;
        EXPECT_LE(r.min_args, r.max_args) << r.name;
        EXPECT_LE(r.max_args, VB_MAX_ARGS) << r.name;
        EXPECT_LE(r.org, VO_COLVECTOR) << r.name;
        EXPECT_NE(vb_builtin_entry(r.index), nullptr) << r.name;
    }
    EXPECT_EQ(underscores, 238);

    // 28 built-ins take no argument; only the three printing ones take 200.
    int none = 0;
    std::set<std::string> most;
    for (int k = 0; k < VB_BUILTIN_RECORDS; ++k) {
        none += vb_builtin_records[k].max_args == 0;
        if (vb_builtin_records[k].max_args == VB_MAX_ARGS) most.insert(vb_builtin_records[k].name);
    }
    EXPECT_EQ(none, 28);
    EXPECT_EQ(most, (std::set<std::string>{"errprintf", "printf", "sprintf"}));
    EXPECT_EQ(names.size(), (size_t)VB_BUILTIN_RECORDS - 2);  // date and nbinomialp twice

    const vb_builtin_record& end = vb_builtin_records[VB_BUILTIN_RECORDS];
    EXPECT_EQ(end.name[0], '\0');
    EXPECT_EQ(end.index, 0);
    EXPECT_EQ(end.min_args | end.max_args | end.eltype | end.org, 0);

    // Shared entry points: own indices, one function.
    const char* pairs[][2] = {{"log", "ln"}, {"uniform", "runiform"}, {"uniformseed", "rseed"},
                              {"year", "yofd"}};
    for (auto& p : pairs) {
        const vb_builtin_record *a = vb_builtin_find(p[0]), *b = vb_builtin_find(p[1]);
        ASSERT_TRUE(a && b) << p[0];
        EXPECT_NE(a->index, b->index) << p[0];
        EXPECT_EQ(vb_builtin_entry(a->index), vb_builtin_entry(b->index)) << p[0];
    }

    // date: the current form, then the older form right after it, two indices.
    const vb_builtin_record* date = vb_builtin_find("date");
    ASSERT_NE(date, nullptr);
    const vb_builtin_record* older = vb_builtin_next_form(date);
    ASSERT_NE(older, nullptr);
    EXPECT_STREQ(older->name, "date");
    EXPECT_NE(older->index, date->index);
    EXPECT_EQ(vb_builtin_next_form(older), nullptr);
    EXPECT_EQ(vb_builtin_next_form(vb_builtin_find("abs")), nullptr);

    // nbinomialp: two records, one index; lookup finds the first.
    std::vector<const vb_builtin_record*> nb;
    for (int k = 0; k < VB_BUILTIN_RECORDS; ++k)
        if (strcmp(vb_builtin_records[k].name, "nbinomialp") == 0) nb.push_back(&vb_builtin_records[k]);
    ASSERT_EQ(nb.size(), 2u);
    EXPECT_EQ(nb[0]->index, nb[1]->index);
    EXPECT_EQ(vb_builtin_find("nbinomialp"), nb[0]);

    // Lookup is exact and case-sensitive.
    EXPECT_EQ(vb_builtin_find("ABS"), nullptr);
    EXPECT_EQ(vb_builtin_find("ab"), nullptr);
    EXPECT_EQ(vb_builtin_find(""), nullptr);
    EXPECT_STREQ(vb_builtin_find("_geo_ellipseline_intersect2")->name, "_geo_ellipseline_intersect2");
    EXPECT_EQ(vb_builtin_find("_geo_ellipseline_intersect2")->index, 722);

    // Records the compiler reads for its checks.
    const struct {
        const char* name;
        int el, org, lo, hi;
    } rows[] = {
        {"I", VT_REAL, VO_MATRIX, 1, 2},
        {"J", VT_TRANSMORPHIC, VO_MATRIX, 3, 3},
        {"eltype", VT_STRING, VO_SCALAR, 1, 1},
        {"exit", VT_TRANSMORPHIC, VO_MATRIX, 0, 1},
        {"_error", VT_TRANSMORPHIC, VO_MATRIX, 1, 2},
        {"favorspeed", VT_REAL, VO_SCALAR, 0, 0},
        {"epsilon", VT_REAL, VO_SCALAR, 1, 1},
        {"opcount", VT_TRANSMORPHIC, VO_MATRIX, 0, 0},
        {"sqrt", VT_NUMERIC, VO_MATRIX, 1, 1},
        {"C", VT_COMPLEX, VO_MATRIX, 1, 2},
        {"_svy", VT_TRANSMORPHIC, VO_MATRIX, 29, 29},
        {"LA_DTGSEN", VT_TRANSMORPHIC, VO_MATRIX, 25, 25},
        {"sprintf", VT_STRING, VO_SCALAR, 1, 200},
        {"findexternal", VT_POINTER, VO_SCALAR, 1, 1},
        {"args", VT_REAL, VO_SCALAR, 0, 0},
    };
    for (auto& row : rows) {
        const vb_builtin_record* r = vb_builtin_find(row.name);
        ASSERT_NE(r, nullptr) << row.name;
        EXPECT_EQ(r->eltype, row.el) << row.name;
        EXPECT_EQ(r->org, row.org) << row.name;
        EXPECT_EQ(r->min_args, row.lo) << row.name;
        EXPECT_EQ(r->max_args, row.hi) << row.name;
    }
}

TEST(VimaBuiltinTable, IndicesWithoutABuiltInHaveNoEntry)
{
    EXPECT_EQ(vb_builtin_entry(0), nullptr);
    EXPECT_EQ(vb_builtin_of_index(0), nullptr);
    EXPECT_EQ(vb_builtin_entry(VM_BUILTIN_ENTRIES), nullptr);
    EXPECT_EQ(vb_builtin_entry(-1), nullptr);
    // The position of the second nbinomialp record gives no index of its own.
    int pos = -1;
    for (int k = VB_BUILTIN_RECORDS - 1; k >= 0 && pos < 0; --k)
        if (strcmp(vb_builtin_records[k].name, "nbinomialp") == 0) pos = k;
    EXPECT_EQ(vb_builtin_entry(pos + 1), nullptr);
    EXPECT_EQ(vb_builtin_of_index(pos + 1), nullptr);
    EXPECT_STREQ(vb_builtin_of_index(1)->name, "abs");
}

// Calls through the entry table as compiled code makes them.
class VimaBuiltinCallTest : public VimaMachineFixture {
protected:
    void SetUp() override
    {
        VimaMachineFixture::SetUp();
        base_objects_ = vm_count_objects();
    }
    void TearDown() override
    {
        EXPECT_EQ(vm_count_objects(), base_objects_);
        VimaMachineFixture::TearDown();
    }

    // Runs a statement that pushes the real arguments and calls entry index
    // with nargs; the statement's return code.
    static int run_call(int index, std::vector<double> args, int nargs)
    {
        return run_builtin_statement(index, nargs, [&](vm_code_builder* b) {
            for (double x : args) vm_code_push_real(b, x);
        });
    }
    static int index_of(const char* name) { return vb_builtin_find(name)->index; }
    static std::string line24(const char* who, const char* rest)
    {
        return std::string(strlen(who) < 24 ? 24 - strlen(who) : 0, ' ') + who + rest;
    }
    int base_objects_ = 0;
};

TEST_F(VimaBuiltinCallTest, FailuresShowTheBuiltInsLineAboveTheCaller)
{
    const std::string caller = line24("<istmt>", ":     -  function returned error");
    const struct {
        int index;
        std::vector<double> args;
        int rc;
        std::string shown;
    } cases[] = {
        {0, {}, 3997, line24("<istmt>", ":  3997  unimplemented opcode")},
        {index_of("I"), {-1}, 3300, line24("I()", ":  3300  argument out of range") + "|" + caller},
        {index_of("I"), {1, 2, 3}, 3001,
         line24("I()", ":  3001  expected 1 to 2 arguments but received 3") + "|" + caller},
        {index_of("rows"), {}, 3001,
         line24("rows()", ":  3001  expected 1 argument but received 0") + "|" + caller},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run_call(c.index, c.args, (int)c.args.size()), c.rc) << c.shown;
        EXPECT_EQ(take(), c.shown);
        EXPECT_EQ(vm_stack_count(), 0);
    }
}

TEST_F(VimaBuiltinCallTest, ASuccessfulCallLeavesOneResult)
{
    vm_code_builder b;
    vm_code_begin(&b, 1210);
    vm_code_push_real(&b, 2);
    vm_code_push_real(&b, 3);
    vm_code_op2(&b, OP_CALL_BUILTIN, (uint32_t)index_of("I"), 2);
    vm_code_op(&b, OP_RET);
    value_object* s = vm_func_from_builder(&b, "<istmt1>", VT_TRANSMORPHIC, VO_MATRIX);
    ASSERT_EQ(vm_execute(s), 0);
    ASSERT_EQ(vm_stack_count(), 1);
    value_object* r = vm_top();
    EXPECT_EQ(r->rows, 2);
    EXPECT_EQ(r->cols, 3);
    EXPECT_EQ(r->links, 1);
    EXPECT_EQ(g_vm.tbname[0], '\0');
    EXPECT_EQ(take(), "");
    vm_pop();
    vm_free_function(s);
}

}  // namespace
