// The Variables Manager's refresh rule over the real stores: which commands
// read the window again, once per ask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/varmanager/varmanage_refresh.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Counts the wakes of a refresh rule while real commands run. The rule is stopped in TearDown
// because its callback writes to wakes, a member of this fixture.
class VarmanageChanges : public DataCmdTest {
protected:
    vm_refresh rule{};
    int wakes = 0;
    void TearDown() override
    {
        vm_refresh_stop(&rule);
        DataCmdTest::TearDown();
    }
};

TEST_F(VarmanageChanges, OnlyChangesToVariablesReadTheWindowAgain)
{
    for (const char* l : {"set obs 3", "generate a = 1", "generate b = 2"}) ASSERT_EQ(run_line(l), 0) << l;
    // The setup commands' notices go out before the watch starts.
    chg_flush();
    ASSERT_EQ(vm_refresh_watch(&rule, [](void* c) { ++*static_cast<int*>(c); }, &wakes), 0);
    // "drop in 1" removes an observation, not a variable, so nothing is read. The replace paired
    // with a format still reads, because the format alone asks for it.
    const struct {
        std::vector<std::string> lines;
        bool reads;
    } cases[] = {
        {{"replace a = 5 in 2"}, false},
        {{"set obs 5"}, false},
        {{"sort b"}, false},
        {{"drop in 1"}, false},
        {{"_label variable a \"A\""}, true},
        {{"replace a = 1", "format b %9.1f"}, true},
        {{"_label define yn 0 \"no\""}, true},
        {{"generate c = 3"}, true},
        {{"clear"}, true},
    };
    for (const auto& c : cases) {
        const int before = wakes;
        for (const std::string& l : c.lines) ASSERT_EQ(run_line(l), 0) << l;
        chg_flush();
        take();
        EXPECT_EQ(vm_refresh_take(&rule), c.reads) << c.lines.back();
        // Changes to values alone do not even wake the window.
        EXPECT_EQ(wakes, before + (c.reads ? 1 : 0)) << c.lines.back();
        // The first take used up the ask, so a second one finds nothing.
        EXPECT_FALSE(vm_refresh_take(&rule));
    }
}

}  // namespace
