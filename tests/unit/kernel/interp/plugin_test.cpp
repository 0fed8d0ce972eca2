// Plugins end to end: the test plugins built beside the tests are defined
// with `program ..., plugin`, called by name, by `plugin call` and by
// `plugin xeq`, and their callbacks read and write the data.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/interp/blocks.h"
#include "kernel/interp/commands.h"
#include "kernel/interp/exec.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/interp/plugin.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/scalars.h"
#include "gui/console/console.h"
#include "tests/unit/support/data_cmd_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

class PluginTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        console_reset();
        gui_input_ended = 0;
        blk_executing = 1;
        add_var("x", ST_DOUBLE);
        add_var("y", ST_DOUBLE);
        add_var("s", 4);
        add_obs(4);
        put(1, {1, 2, 3, MISSING_DOT});
        put(2, {0, 0, 0, 0});
    }
    void TearDown() override
    {
        exec("program drop _all");
        mat_drop("pm");
        nobj_free_kind(NK_SCALAR);
        console_reset();
        DataCmdTest::TearDown();
    }
    int exec(const std::string& line) { return kern_exec_text(line.c_str()); }
    double scalar(const char* name)
    {
        double v = -12345;
        res_scalar_get(0, name, &v);
        return v;
    }
    int define(const char* name, const char* path)
    {
        return exec(std::string("program ") + name + ", plugin using(\"" + path + "\")");
    }
};

TEST_F(PluginTest, CallPassesOptionsDataAndCallbacks)
{
    ASSERT_EQ(define("tp", ORVEX_TEST_PLUGIN), 0) << out();
    ASSERT_EQ(res_scalar_set_string("strsc", "text"), 0);
    take();
    ASSERT_EQ(exec("plugin call tp x y if x > 1, \"two words\" opt(1  2) \"\""), 0);
    EXPECT_EQ(out(), "arg0=[two words]|arg1=[opt(1  2)]|arg2=[]|listed=2 range=1-4 N=4 K=3");
    EXPECT_EQ(scalar("plugsum"), 5) << "x over the if condition, missing left out";
    EXPECT_EQ(num("y", 1), 0);
    EXPECT_EQ(num("y", 2), 4);
    EXPECT_EQ(num("y", 3), 6);
    EXPECT_EQ(scalar("rc_store0"), 498);
    EXPECT_EQ(scalar("rc_storebig"), 498);
    EXPECT_EQ(scalar("rc_strscalar"), 109);
    EXPECT_EQ(scalar("rc_badname"), 198);
    EXPECT_EQ(scalar("missing_is"), 1);
    EXPECT_EQ(scalar("lookup_y"), 2) << "y is the second listed variable";
    EXPECT_EQ(scalar("rc_macro"), 0);
    // Matrices: stored from a block of an array, read back by 1-based element.
    EXPECT_EQ(scalar("rc_mstore"), 0);
    EXPECT_EQ(scalar("rc_melem"), 0);
    EXPECT_EQ(scalar("pm21"), 3);
    EXPECT_EQ(scalar("rc_mrange"), 503);
    EXPECT_EQ(scalar("rc_mabsent"), 111);
    EXPECT_EQ(scalar("rows_pm"), 2);
    EXPECT_EQ(scalar("rc_mstorage"), 9997);
    // Without a variable list nothing is listed and stores are refused.
    ASSERT_EQ(exec("plugin call tp in 2/3"), 0);
    EXPECT_EQ(out(), "listed=0 range=2-3 N=4 K=3");
    EXPECT_EQ(scalar("plugsum"), 0);
    EXPECT_EQ(scalar("lookup_y"), 0);
}

// A count of an integer variable asked again reads a copy of its column; the
// cells a plugin stores must be seen by the next count.
TEST_F(PluginTest, CountAfterAPluginsStoresSeesThem)
{
    ASSERT_EQ(define("tp", ORVEX_TEST_PLUGIN), 0);
    ASSERT_EQ(exec("generate long g = 0"), 0);
    EXPECT_EQ(r_count_after("count if g == 4"), 0);
    EXPECT_EQ(r_count_after("count if g == 4"), 0);
    ASSERT_EQ(exec("plugin call tp x g"), 0);
    EXPECT_EQ(num("g", 2), 4);
    EXPECT_EQ(r_count_after("count if g == 4"), 1);
    take();
}

TEST_F(PluginTest, EntriesByNameAndXeq)
{
    ASSERT_EQ(define("tp", ORVEX_TEST_PLUGIN), 0);
    take();
    ASSERT_EQ(exec("tp alpha, beta(2)"), 0);
    EXPECT_EQ(out(), "entry argc=0: <alpha> <,> <beta> <(> <2> <)>");
    ASSERT_EQ(exec("plugin xeq tp hello"), 0);
    EXPECT_EQ(out(), "hello from the plugin");
    EXPECT_EQ(exec("plugin xeq tp fail"), 459);
    EXPECT_EQ(exec("plugin xeq tp nosuchentry"), RC_INTERNAL_ENTRY);
    EXPECT_EQ(exec("plugin xeq nosuch hello"), 199);
    EXPECT_EQ(exec("plugin call nosuch"), 199);
    EXPECT_EQ(exec("plugin frob tp"), 198);
    EXPECT_EQ(exec("plugin call tp x [fw=x]"), 101);
    take();
}

TEST_F(PluginTest, LoadingRules)
{
    EXPECT_EQ(define("v3", ORVEX_TEST_PLUGIN_V3), RC_INTERNAL_STORAGE);
    EXPECT_EQ(out(), "plugin interface version is 3.0.|"
                     "This Orvex only understands plugin interfaces up to 2.0.");
    EXPECT_EQ(nobj_find_quiet("v3", NK_PLUGIN), nullptr) << "no record of a refused plugin";

    ASSERT_EQ(define("tp", ORVEX_TEST_PLUGIN), 0);
    plugin_record* rec = (plugin_record*)nobj_find_quiet("tp", NK_PLUGIN);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->major, 2);
    EXPECT_EQ(rec->minor, 1);
    EXPECT_STREQ(rec->path, ORVEX_TEST_PLUGIN);
    take();
    EXPECT_EQ(define("tp", ORVEX_TEST_PLUGIN), 110);
    EXPECT_EQ(out(), "tp already defined");
    EXPECT_EQ(exec("program drop tp"), 0);
    EXPECT_EQ(nobj_find_quiet("tp", NK_PLUGIN), nullptr);
    EXPECT_EQ(exec("tp"), 199) << "dropped with its library";
    take();

    EXPECT_EQ(define("np", "/nonexistent/dir/np.plugin"), 601);
    EXPECT_EQ(exec("program np2, plugin"), 601) << "np2.plugin is not on the ado-path";
    take();
    // A file that is not a library.
    const std::string bogus = std::string(testing::TempDir()) + "bogus.plugin";
    std::ofstream(bogus) << "not a library\n";
    EXPECT_EQ(define("bg", bogus.c_str()), RC_INTERNAL);
    EXPECT_EQ(out(), "Could not load plugin: " + bogus);
    std::remove(bogus.c_str());
}

TEST_F(PluginTest, WhichShowsVersionLines)
{
    const std::string file = std::string(testing::TempDir()) + "ver.plugin";
    {
        std::ofstream f(file, std::ios::binary);
        f << std::string(500, 'x') << "pluginversion";  // the marker runs across the first piece
        f << "number*! version 1.2 of the plugin\r\n" << std::string(1000, '\0');
        f << "pluginversionnumber*! second" << std::string(3, '\0') << "tail";
    }
    ASSERT_EQ(plugin_which(file.c_str()), 0);
    EXPECT_EQ(out(), "*! version 1.2 of the plugin|*! second");
    std::remove(file.c_str());
}

}  // namespace
