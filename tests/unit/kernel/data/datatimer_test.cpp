// datatimer's checks and cell accesses, and the profiling accounts over a
// small in-memory stand-in for the class-system object graph.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "kernel/base/rc.h"
#include "kernel/data/commands.h"
#include "kernel/data/datatimer.h"
#include "kernel/base/missing.h"
#include "kernel/interp/programs.h"
#include "tests/unit/support/data_cmd_fixture.h"
#include "kernel/data/ds_hooks.h"

namespace {

// A node of the test store: named members and double values. The table
// hands its addresses around as the class system's opaque node pointers.
struct test_node {
    // Children are owned here, so destroying the root frees the whole tree, while the node
    // addresses handed out stay good as the map grows.
    std::map<std::string, std::unique_ptr<test_node>> members;
    std::map<std::string, double> doubles;
};

// Points at a root that the test itself owns. TearDown clears it, because that root is gone once
// the test body ends.
test_node* g_root = nullptr;  // __profile, or null

// Undoes the cast of cn. The pointer always began as a test_node, and nothing in this store reads
// it as a cls_node.
test_node* tn(cls_node* n)
{
    return reinterpret_cast<test_node*>(n);
}
cls_node* cn(test_node* n)
{
    return reinterpret_cast<cls_node*>(n);
}

// With g_root null the lookup gives null even for "__profile", which is how a missing object is
// played.
cls_node* t_find_global(const char* name)
{
    return std::strcmp(name, "__profile") == 0 ? cn(g_root) : nullptr;
}
cls_node* t_member(cls_node* node, const char* name)
{
    auto it = tn(node)->members.find(name);
    return it == tn(node)->members.end() ? nullptr : cn(it->second.get());
}
// A member of the same name is replaced and its subtree freed, so pointers into the old one must
// not be used afterwards.
int t_add_member(cls_node* parent, const char* name, cls_node** out)
{
    auto& slot = tn(parent)->members[name];
    slot = std::make_unique<test_node>();
    *out = cn(slot.get());
    return 0;
}
int t_add_double(cls_node* node, const char* name, double value)
{
    tn(node)->doubles[name] = value;
    return 0;
}
// When the name is absent, returns false and leaves the output untouched; the test of an account
// without its n relies on this.
bool t_get_double(cls_node* node, const char* name, double* out)
{
    auto it = tn(node)->doubles.find(name);
    if (it == tn(node)->doubles.end()) return false;
    *out = it->second;
    return true;
}
int t_set_double(cls_node* node, const char* name, double value)
{
    tn(node)->doubles[name] = value;
    return 0;
}
// The initializer is positional, so the functions must stay in the order of the fields in
// profile_store_ops.
const profile_store_ops kTestStore = {t_find_global, t_member,     t_add_member,
                                      t_add_double,  t_get_double, t_set_double};

class DatatimerTest : public DataCmdTest {
protected:
    // Keeps the store hook and the current program name, both globals that the tests overwrite, so
    // that TearDown can put them back.
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("x", ST_DOUBLE);
        add_var("y", ST_INT);
        add_obs(4);
        put(1, {1, 2, 3, 4});
        put(2, {5, 6, 7, 8});
        saved_store_ = g_ds_hooks.profile_store;
        std::snprintf(saved_name_, sizeof saved_name_, "%s", prog_cur_name);
    }
    void TearDown() override
    {
        g_ds_hooks.profile_store = saved_store_;
        std::snprintf(prog_cur_name, sizeof prog_cur_name, "%s", saved_name_);
        g_root = nullptr;
        DataCmdTest::TearDown();
    }
    const profile_store_ops* saved_store_ = nullptr;
    char saved_name_[PROG_NAME_MAX + 1] = "";
};

TEST_F(DatatimerTest, ChecksItsArguments)
{
    struct Case {
        const char* args;
        int rc;
        // The exact output, or null where the command line fails to parse and only the usage text
        // is looked for.
        const char* msg;
    } cases[] = {
        {"x y, rep(1)", 103, "too many variables specified"},
        {"x", 198, "rep must be between 1 and 1000000"},
        {"x, rep(0)", 198, "rep must be between 1 and 1000000"},
        {"x, rep(1000001)", 198, "rep must be between 1 and 1000000"},
        {"x = 5, rep(1) null", 198, "may not specify =<exp> with datatime, null"},
        {"x, rep(1) store", 198, "must specify =<exp> with datatime, sto"},
        {"x = 5, rep(1)", 198, "may not specify =<exp> without sto option"},
        {"x, rep(1) bogus", 198, "option bogus not allowed"},
        {"x if x > 1, rep(1)", 101, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(ds_cmd_datatimer, c.args), c.rc) << c.args;
        const std::string text = out();
        if (c.msg) EXPECT_EQ(text, c.msg) << c.args;
        else EXPECT_NE(text.find("remember, rep() is multiplied by 1,000,000"), std::string::npos)
                 << "usage lines follow a parse failure: " << text;
    }
}

TEST_F(DatatimerTest, ReadsOrStoresOneCell)
{
    // By the command's own usage text rep() counts millions, so even rep(1) makes a million
    // accesses; larger values would slow the test.
    EXPECT_EQ(run(ds_cmd_datatimer, "x, rep(1)"), 0);
    EXPECT_EQ(run(ds_cmd_datatimer, "x, rep(1) null"), 0);
    // Neither timing the read nor the null variant may change the data.
    EXPECT_EQ(num("x", 1), 1);
    // Stores the value into the first observation of the range only.
    EXPECT_EQ(run(ds_cmd_datatimer, "y = 40000 in 3, rep(2) store"), 0);
    EXPECT_EQ(num("y", 3), MISSING_DOT) << "narrowed like any store into an int";
    EXPECT_EQ(run(ds_cmd_datatimer, "x = x[2] * 10 in 3, rep(1) store"), 0);
    // x[2] is 2, so 20 goes into observation 3, while its neighbours keep 2 and 4.
    EXPECT_EQ(num("x", 3), 20) << "the expression is evaluated at observation 1";
    EXPECT_EQ(num("x", 2), 2);
    EXPECT_EQ(num("x", 4), 4);
    EXPECT_EQ(out(), "");
}

// The current program "g" is the caller and the first argument the program charged; the account
// sits at root, then "f", then "Pg". The second argument adds to n and the third to t.
TEST_F(DatatimerTest, ProfilingAccounts)
{
    std::snprintf(prog_cur_name, sizeof prog_cur_name, "g");
    // Without the class system there is no __profile object to charge.
    g_ds_hooks.profile_store = nullptr;
    EXPECT_EQ(profile_account("f", 1, 0.25), RC_CLASS_FAILURE);
    EXPECT_EQ(out(), "class system failure");
    g_ds_hooks.profile_store = &kTestStore;
    // No __profile object.
    EXPECT_EQ(profile_account("f", 1, 0.25), RC_CLASS_FAILURE);
    take();
    test_node root;
    g_root = &root;
    EXPECT_EQ(profile_account("f", 1, 0.25), 0);
    // A count of 0 adds time only: t goes from 0.25 to 0.75 while n stays 1.
    EXPECT_EQ(profile_account("f", 0, 0.5), 0);
    // This raw pointer is used down to the end of the test, which holds only while later charges
    // find the account again instead of adding it anew.
    test_node* acct = root.members.at("f")->members.at("Pg").get();
    EXPECT_DOUBLE_EQ(acct->doubles.at("t"), 0.75);
    EXPECT_DOUBLE_EQ(acct->doubles.at("n"), 1);
    EXPECT_EQ(profile_account("f", 1, 1.0), 0);
    // The third charge lands in the same account, so n rises from 1 to 2.
    EXPECT_DOUBLE_EQ(acct->doubles.at("n"), 2);
    // Charges that are not made.
    EXPECT_EQ(profile_account("profiler", 1, 1.0), 0);
    // A charge without a program name, like one to "profiler", returns 0 but adds no member, so
    // the root still holds just "f".
    EXPECT_EQ(profile_account("", 1, 1.0), 0);
    EXPECT_EQ(root.members.size(), 1u);
    // With no current program there is no caller to charge from, so "h" is not created either.
    prog_cur_name[0] = '\0';
    EXPECT_EQ(profile_account("h", 1, 1.0), 0);
    EXPECT_EQ(root.members.size(), 1u);
    // The tag is cut to 32 characters with its "P".
    std::snprintf(prog_cur_name, sizeof prog_cur_name, "%s", std::string(32, 'a').c_str());
    EXPECT_EQ(profile_account("f", 1, 1.0), 0);
    // "P" and 32 letters make 33 characters, so the last letter is lost and 31 remain.
    EXPECT_EQ(root.members.at("f")->members.count("P" + std::string(31, 'a')), 1u);
    // An account that lost its n.
    acct->doubles.erase("n");
    // Returns to the caller whose account was just damaged; the charge must then fail and not
    // start n again.
    std::snprintf(prog_cur_name, sizeof prog_cur_name, "g");
    EXPECT_EQ(profile_account("f", 1, 1.0), RC_CLASS_FAILURE);
}

}  // namespace
