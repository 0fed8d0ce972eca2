// Class definitions: blocks read line by line, class-wide and instance
// members, inheritance and hiding, class files found on first use, instances
// by .new, and the refusals of bad definitions.
#include <deque>
#include <map>
#include <string>

#include "tests/unit/support/cls_nodes.h"
#include "tests/unit/support/capture.h"
#include "classes/cls_class.h"
#include "classes/cls_copy.h"
#include "classes/commands.h"
#include "tests/unit/support/cls_fixture.h"
#include "kernel/base/missing.h"
#include "kernel/interp/kern_open.h"
#include "classes/cls_hooks.h"
#include "classes/cls_hooks_cmd.h"

namespace {

// Lines the definition blocks read, and class files by name.
std::deque<std::string> g_input;
std::map<std::string, std::string> g_files;
int g_loads = 0;

class ClsClassTest : public ClsTest {
protected:
    void SetUp() override
    {
        ClsTest::SetUp();
        saved_next_ = g_cls_cmd_hooks.next_input_line;
        saved_load_ = g_cls_hooks.load_file;
        saved_name_ = g_cls_cmd_hooks.define_name_program;
        g_input.clear();
        g_files.clear();
        g_loads = 0;
        g_cls_cmd_hooks.define_name_program = nullptr;
        g_cls_cmd_hooks.next_input_line = [](char* buf, int cap) {
            if (g_input.empty()) return 1;
            snprintf(buf, (size_t)cap, "%s", g_input.front().c_str());
            g_input.pop_front();
            return 0;
        };
        // A class file: its first line is run, the rest is the input that follows.
        g_cls_hooks.load_file = [](const char* name) {
            auto f = g_files.find(name);
            if (f == g_files.end()) return 601;
            g_loads++;
            std::deque<std::string> saved;
            saved.swap(g_input);
            std::string text = f->second;
            size_t nl;
            std::string first;
            while ((nl = text.find('\n')) != std::string::npos) {
                g_input.push_back(text.substr(0, nl));
                text.erase(0, nl + 1);
            }
            int rc = 0;
            while (!g_input.empty() && !rc) {
                first = g_input.front();
                g_input.pop_front();
                rc = kern_dispatch_line(first.c_str());
            }
            g_input.swap(saved);
            return rc;
        };
    }
    void TearDown() override
    {
        g_cls_cmd_hooks.next_input_line = saved_next_;
        g_cls_hooks.load_file = saved_load_;
        g_cls_cmd_hooks.define_name_program = saved_name_;
        ClsTest::TearDown();
    }
    // Runs a definition whose block lines follow it.
    int define(const char* first, std::initializer_list<const char*> lines)
    {
        for (const char* l : lines) g_input.push_back(l);
        int rc = kern_dispatch_line(first);
        g_input.clear();
        return rc;
    }
    static double num(const char* path) { return cls_get_double(cls_find_path(path)); }

    int (*saved_next_)(char*, int) = nullptr;
    int (*saved_load_)(const char*) = nullptr;
    int (*saved_name_)(const char*) = nullptr;
};

TEST_F(ClsClassTest, BlocksDeclareInstanceAndClassWideMembers)
{
    ASSERT_EQ(define("class myc {", {"  double a = 3", "  string s", "  classw:", "  double shared = 7",
                                     "  class :", "  array arr = {1, 2}", "  instance:", "  b = \"t\"",
                                     "  * a comment", "}"}),
              0);
    cls_node* ct = cls_find_classtype("myc");
    ASSERT_NE(ct, nullptr);
    auto* c = (cls_classtype*)cls_value(ct);
    EXPECT_EQ(c->n_classwide, 2);
    auto* pv = (cls_instance*)cls_value(c->prototype);
    EXPECT_EQ(pv->n_inst, 3);
    ASSERT_EQ(kern_dispatch_line(".o = .myc.new"), 0);
    ASSERT_EQ(kern_dispatch_line(".p = .myc.new"), 0);
    EXPECT_EQ(num(".o.a"), 3);
    EXPECT_STREQ(cls_get_string(cls_find_path(".o.s")), "");
    EXPECT_STREQ(cls_get_string(cls_find_path(".o.b")), "t");
    // Instance members are the instance's own; class-wide ones are shared.
    ASSERT_EQ(kern_dispatch_line(".o.a = 10"), 0);
    ASSERT_EQ(kern_dispatch_line(".o.shared = 70"), 0);
    EXPECT_EQ(num(".p.a"), 3);
    EXPECT_EQ(num(".p.shared"), 70);
    EXPECT_EQ(cls_array_maxdex(cls_find_path(".myc.arr")), 1);
    // The whole line form, and "}" with text before it.
    ASSERT_EQ(kern_dispatch_line("class one { double z = 1 }"), 0);
    ASSERT_EQ(define("class two {", {"double z = 2 }"}), 0);
    ASSERT_EQ(kern_dispatch_line(".t = .two.new"), 0);
    EXPECT_EQ(num(".t.z"), 2);
}

TEST_F(ClsClassTest, InheritanceSharesClassWideMembersAndOwnMembersHide)
{
    ASSERT_EQ(define("class a {", {"classwide:", "double cw = 1", "instance:", "double x = 1",
                                   "double only_a = 5", "}"}),
              0);
    ASSERT_EQ(define("class b {", {"double x = 2", "}, inherit(a)"}), 0);
    cls_node* a = cls_find_classtype("a");
    cls_node* b = cls_find_classtype("b");
    // The very same class-wide key in both classes.
    EXPECT_EQ(cls_array_element(((cls_classtype*)cls_value(a))->classwide_arr, 0),
              cls_array_element(((cls_classtype*)cls_value(b))->classwide_arr, 0));
    ASSERT_EQ(kern_dispatch_line(".o = .b.new"), 0);
    EXPECT_EQ(num(".o.x"), 2);  // b's own x hides a's
    EXPECT_EQ(num(".o.only_a"), 5);
    EXPECT_EQ(cls_is_of_class(cls_find_path(".o"), "a"), 1);
    ASSERT_EQ(kern_dispatch_line(".b.cw = 9"), 0);
    EXPECT_EQ(num(".a.cw"), 9);
    capture_output cap;
    EXPECT_EQ(define("class c {", {"double q", "}, inherit(nosuch)"}), 4018);
    EXPECT_NE(cap.text().find("nosuch: class type not found"), std::string::npos);
    EXPECT_EQ(cls_find_classtype("c"), nullptr);  // no half-made class is left
    EXPECT_EQ(define("class d {", {"}, other(a)"}), 198);  // "option other() not allowed"
    EXPECT_EQ(cls_find_classtype("d"), nullptr);
}

TEST_F(ClsClassTest, ClassFilesLoadOnFirstUseAndOnlyOnce)
{
    g_files["base"] = "class base {\n double x = 4\n}\n";
    g_files["derived"] = "class {\n base inner\n double y = 1\n}, inherit(base)\n";
    ASSERT_EQ(kern_dispatch_line(".o = .derived.new"), 0);
    // Each file defines its class once; looking for a `new` program that
    // neither file defines reads each file once more, and never again.
    EXPECT_EQ(g_loads, 4);
    EXPECT_EQ(num(".o.x"), 4);
    EXPECT_EQ(num(".o.inner.x"), 4);  // a member named like its class, holding a copy
    EXPECT_EQ(num(".o.y"), 1);
    // A member of class type is a copy per instance.
    ASSERT_EQ(kern_dispatch_line(".p = .derived.new"), 0);
    ASSERT_EQ(kern_dispatch_line(".o.inner.x = 8"), 0);
    EXPECT_EQ(num(".p.inner.x"), 4);
    EXPECT_EQ(g_loads, 4);
    // A class file that defines its class again while loading is read without effect.
    g_files["again"] = "class again {\n double v = 1\n}\nclass again {\n double v = 2\n}\n";
    ASSERT_EQ(kern_dispatch_line(".g = .again.new"), 0);
    EXPECT_EQ(num(".g.v"), 1);
    capture_output cap;
    EXPECT_EQ(kern_dispatch_line("class again { double w }"), 110);
    EXPECT_NE(cap.text().find("again already defined"), std::string::npos);
    EXPECT_EQ(kern_dispatch_line(".h = .missing.new"), 4018);
}

TEST_F(ClsClassTest, BadDefinitionsAreRefusedAndLeaveNoClass)
{
    capture_output cap;
    struct {
        const char* first;
        std::initializer_list<const char*> lines;
        int rc;
        const char* message;
    } cases[] = {
        {"class e1 {", {"double new", "}"}, 198, "new invalid member variable identifier"},
        {"class e2 {", {"double abcdefghijabcdefghijabcdefghijabc", "}"}, 198, "invalid name"},
        {"class e3 {", {"double a", "string a", "}"}, 4017, "a: name already declared in current class"},
        {"class e4 {", {"nosuch m", "}"}, 4018, "nosuch: class type not found"},
        {"class e5 {", {"double", "}"}, 198, "attribute declaration requires a name"},
        {"class e6 {", {"code c", "}"}, 198, "No codes yet"},
        {"class e7 {", {"u", "}"}, 4018, "u: class type not found"},
        {"class e8 {", {"double ok = 1"}, 612, "unexpected end of file"},
        {"class e9 {", {"double x = \"s\"", "}"}, 4027, "may not assign string to double"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(define(c.first, c.lines), c.rc) << c.first;
        EXPECT_NE(cap.text().find(c.message), std::string::npos) << c.first;
        std::string name(c.first + 6, 2);
        EXPECT_EQ(cls_find_classtype(name.c_str()), nullptr) << name;
    }
    EXPECT_EQ(kern_dispatch_line("class bad-name { }"), 198);
    EXPECT_NE(cap.text().find("not a class definition or subcommand"), std::string::npos);
    EXPECT_EQ(kern_dispatch_line("class { }"), 198);  // no name outside a class file
    EXPECT_NE(cap.text().find("class command must be followed by a name or command"), std::string::npos);
    // Only the classtypes' prototypes would remain; there are none.
    EXPECT_EQ(cls_live_nodes(), 0);
}

TEST_F(ClsClassTest, ObjectsMadeThroughTheInterface)
{
    g_files["pt"] = "class pt {\n double x = 1\n double y = 2\n}\n";
    cls_node* g = nullptr;
    ASSERT_EQ(cls_find_or_create(&g, ".holder", "pt"), 0);
    EXPECT_EQ(g, cls_find_path(".holder"));
    cls_node* again = nullptr;
    ASSERT_EQ(cls_find_or_create(&again, "holder", "pt"), 0);
    EXPECT_EQ(again, g);  // found, not made twice
    EXPECT_EQ(g_loads, 2);  // defined, then read once more for its `new` program
    cls_node* m = nullptr;
    ASSERT_EQ(cls_add_instance_member("corner", g, "pt", &m), 0);
    EXPECT_EQ(m, cls_find_path(".holder.corner"));
    EXPECT_EQ(num(".holder.corner.y"), 2);
    capture_output cap;
    EXPECT_EQ(cls_add_instance_member("c2", g, "nosuch", &m), 4018);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(cls_create_global(&m, "holder", "pt"), 4031);
    EXPECT_NE(cap.text().find("holder: already exists"), std::string::npos);
    EXPECT_EQ(cls_add_instance_member("c3", cls_find_path(".holder.x"), "pt", &m), 4005);
}

TEST_F(ClsClassTest, ClsRunsClassLinesAndBlocks)
{
    ASSERT_EQ(kern_dispatch_line("_cls .x = 5"), 0);
    EXPECT_EQ(num(".x"), 5);
    g_input = {".y = 2", ".x = 6 }"};
    ASSERT_EQ(kern_dispatch_line("_cls {"), 0);
    EXPECT_EQ(num(".x"), 6);
    EXPECT_EQ(num(".y"), 2);
    capture_output cap;
    g_input = {"} more"};
    EXPECT_EQ(kern_dispatch_line("_cls {"), 101);
}

}  // namespace
