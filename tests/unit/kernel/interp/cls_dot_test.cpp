// Dot commands run as typed lines: declarations of globals, assignments by
// value and by reference, array initializers, creators, type checks, and no
// node left behind once the globals are dropped.
#include <string>

#include "tests/unit/support/cls_nodes.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/support/cls_fixture.h"
#include "kernel/base/missing.h"
#include "kernel/interp/kern_open.h"

namespace {

class ClsDotTest : public ClsTest {
protected:
    int run(const char* line) { return kern_dispatch_line(line); }
    static cls_node* at(const char* path) { return cls_find_path(path); }
    static double num(const char* path) { return cls_get_double(at(path)); }
    static std::string text(const char* path)
    {
        const char* s = cls_get_string(at(path));
        return s ? s : "<null>";
    }
    // Drops every global object named in names; the store must then be empty.
    static void drop_all(std::initializer_list<const char*> names)
    {
        for (const char* n : names) EXPECT_EQ(cls_drop_global(n, 0), 0) << n;
        EXPECT_EQ(cls_live_nodes(), 0);
    }
};

TEST_F(ClsDotTest, AssignmentToAMissingNameDeclaresAGlobal)
{
    capture_output cap;
    ASSERT_EQ(run(".x = 5"), 0);
    cls_node* node = at(".x");
    ASSERT_EQ(cls_type(node), CLS_T_DOUBLE);
    EXPECT_EQ(run(".x = 1/3"), 0);
    EXPECT_EQ(at(".x"), node);  // assigned in place
    EXPECT_EQ(num(".x"), 1.0 / 3.0);  // the exact double, not a printed form
    EXPECT_EQ(run(".x = \"a\""), 4027);
    EXPECT_NE(cap.text().find("     may not assign string to double\nincompatible types"),
              std::string::npos);
    EXPECT_EQ(num(".x"), 1.0 / 3.0);  // the failed assignment kept the old value
    EXPECT_EQ(run(".x = .string"), 4019);
    EXPECT_EQ(run(".y = .double"), 0);  // a declaration takes the default
    EXPECT_EQ(num(".y"), MISSING_DOT);
    EXPECT_EQ(run(".q = \"a\" + \"b\""), 0);
    EXPECT_EQ(text(".q"), "ab");
    EXPECT_EQ(run(".e = "), 198);
    EXPECT_EQ(run("..double d2"), 0);
    EXPECT_EQ(num(".d2"), MISSING_DOT);
    EXPECT_EQ(run(".string s2 = \"t\""), 0);
    EXPECT_EQ(text(".s2"), "t");
    EXPECT_EQ(run(".x = 2"), 0);
    drop_all({"x", "y", "q", "d2", "s2"});
}

TEST_F(ClsDotTest, DeclarationsRefuseBadAndReservedNamesAndTakenNames)
{
    capture_output cap;
    struct {
        const char* line;
        int rc;
    } cases[] = {
        {".a.list[3] = 7", 198},                         // no .a: an invalid global name
        {".abcdefghijabcdefghijabcdefghijabc = 1", 198},  // 33 characters
        {".new = 1", 198},                                // a reserved word
        {".double classname", 198},
        {".double", 198},                                 // no name
        {".code c", 198},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.rc) << c.line;
    std::string t = cap.text();
    EXPECT_NE(t.find("new invalid member variable identifier"), std::string::npos) << t;
    EXPECT_NE(t.find("attribute declaration requires a name"), std::string::npos);
    EXPECT_NE(t.find("No codes yet"), std::string::npos);
    ASSERT_EQ(run(".double taken"), 0);
    EXPECT_EQ(run(".double taken = 2"), 4031);
    EXPECT_NE(cap.text().find("taken: already exists"), std::string::npos);
    EXPECT_EQ(cls_live_nodes(), 2);
}

TEST_F(ClsDotTest, ArrayInitializersAndElementAssignment)
{
    capture_output cap;
    ASSERT_EQ(run(".a = {1, , \"x\", [ 2 + 3 ]}"), 0);
    cls_node* a = at(".a");
    ASSERT_EQ(cls_type(a), CLS_T_ARRAY);
    EXPECT_EQ(cls_array_maxdex(a), 3);
    EXPECT_EQ(num(".a[1]"), 1);
    EXPECT_EQ(cls_array_element(a, 1), nullptr);
    EXPECT_EQ(text(".a[3]"), "x");
    EXPECT_EQ(num(".a[4]"), 5);
    for (const char* bad : {".a = {1, 2", ".a = {1, \"x}", ".a = {1, 2} x", ".a = {[1, 2}"})
        EXPECT_EQ(run(bad), 4030) << bad;
    EXPECT_EQ(at(".a"), a);
    EXPECT_EQ(cls_array_maxdex(a), 3);  // unchanged by the failures

    ASSERT_EQ(run(".l = {1,2,3,4}"), 0);
    ASSERT_EQ(run(".l[25] = 7"), 0);
    auto* lv = (cls_array*)cls_value(at(".l"));
    EXPECT_EQ(lv->maxdex, 24);
    EXPECT_EQ(lv->span, 100);
    EXPECT_EQ(num(".l[25]"), 7);
    EXPECT_EQ(at(".l[5]"), nullptr);
    EXPECT_EQ(run(".l[0] = 3"), 4029);
    EXPECT_EQ(run(".l[2.9] = \"two\""), 4027);  // element 2 holds a double
    EXPECT_EQ(run(".l[2.9] = 22"), 0);
    EXPECT_EQ(num(".l[2]"), 22);
    EXPECT_EQ(run(".l[1][1] = 1"), 4020);
    drop_all({"a", "l"});
}

TEST_F(ClsDotTest, CopiesClonesAndReferences)
{
    capture_output cap;
    ASSERT_EQ(run(".a = {1, 2}"), 0);
    ASSERT_EQ(run(".deep = .a"), 0);         // a plain path copies
    ASSERT_EQ(run(".shallow = .a._clone"), 0);
    ASSERT_EQ(run(".r : .a.ref"), 0);
    ASSERT_EQ(run(".a[1] = 9"), 0);
    EXPECT_EQ(num(".deep[1]"), 1);
    EXPECT_EQ(num(".shallow[1]"), 9);  // shares the scalar nodes
    EXPECT_EQ(at(".r"), at(".a"));
    // Value assignment of a reference is refused; by reference it is allowed.
    EXPECT_EQ(run(".deep = .a.ref"), 9999);
    EXPECT_NE(cap.text().find("= assigment of a reference is not allowed"), std::string::npos);
    EXPECT_EQ(num(".deep[1]"), 1);
    ASSERT_EQ(run(".deep.ref = .a.ref"), 0);
    EXPECT_EQ(at(".deep"), at(".a"));
    ASSERT_EQ(run(".shallow : .a.ref"), 0);
    EXPECT_EQ(at(".shallow"), at(".a"));
    EXPECT_EQ(at(".a")->refs, 4);  // a, r, deep and shallow
    // An element slot can be pointed at another node too.
    ASSERT_EQ(run(".x = 5"), 0);
    ASSERT_EQ(run(".a[2] : .x.ref"), 0);
    EXPECT_EQ(cls_array_element(at(".a"), 1), at(".x"));
    drop_all({"a", "deep", "shallow", "r", "x"});
}

TEST_F(ClsDotTest, GrowingAStringSharedByReference)
{
    ASSERT_EQ(run(".s = \"ab\""), 0);
    ASSERT_EQ(run(".t : .s.ref"), 0);
    ASSERT_EQ(run(".s = \"a text much longer than the node\""), 0);
    EXPECT_EQ(text(".t"), "a text much longer than the node");
    EXPECT_EQ(text(".s"), "a text much longer than the node");
    drop_all({"s", "t"});
}

}  // namespace
