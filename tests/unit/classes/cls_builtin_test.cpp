// Built-in classes registered by the subsystems that own them: declared on
// first use through the declaration routines, their native member programs
// found before programs of the command language and called with the object
// as the context.
#include <string>

#include "tests/unit/support/capture.h"
#include "classes/cls_class.h"
#include "classes/cls_copy.h"
#include "classes/cls_member.h"
#include "tests/unit/support/cls_fixture.h"
#include "kernel/interp/kern_open.h"

namespace {

int g_declared = 0;
std::string g_seen_args;

int base_decl(cls_node* ct) { return cls_decl_double(ct, 7, "size"); }

int widget_decl(cls_node* ct)
{
    g_declared++;
    int rc = cls_decl_double(ct, 3, "w");
    if (!rc) rc = cls_decl_string("label", ct);
    if (!rc) rc = cls_decl_array("items", ct);
    if (!rc) rc = cls_decl_inherit("t_base", ct);
    return rc;
}

// poke: doubles the context object's w and answers with its arguments.
int widget_poke()
{
    g_seen_args = cls_native_args();
    cls_node* w = cls_member_node(g_cls.ctx_object, "w");
    cls_set_double(w, cls_get_double(w) * 2);
    cls_set_result_string(("poked:" + g_seen_args).c_str());
    return 0;
}

cls_member_fn widget_methods(const char* program)
{
    return std::string(program) == "poke" ? widget_poke : nullptr;
}

int twice_decl(cls_node* ct)
{
    int rc = cls_decl_double(ct, 1, "a");
    return rc ? rc : cls_decl_string("a", ct);
}

int orphan_decl(cls_node* ct) { return cls_decl_inherit("t_nowhere", ct); }

const cls_builtin_class kTable[] = {
    {"t_base", base_decl, nullptr},
    {"t_widget", widget_decl, widget_methods},
    {"t_twice", twice_decl, nullptr},
    {"t_orphan", orphan_decl, nullptr},
};

class ClsBuiltinTest : public ClsTest {
protected:
    void SetUp() override
    {
        ClsTest::SetUp();
        kern_wire_hooks();
        cls_register_builtins(kTable, 4);
        g_declared = 0;
    }
    static double num(const char* path) { return cls_get_double(cls_find_path(path)); }
};

TEST_F(ClsBuiltinTest, DeclaredOnceOnFirstUseWithTheirMembers)
{
    ASSERT_EQ(kern_dispatch_line(".o = .t_widget.new"), 0);
    ASSERT_EQ(kern_dispatch_line(".p = .t_widget.new"), 0);
    EXPECT_EQ(cls_builtin_class_decl("t_widget"), -1);  // asked again: only answers
    EXPECT_EQ(g_declared, 1);
    EXPECT_EQ(num(".o.w"), 3);
    EXPECT_EQ(num(".o.size"), 7);  // inherited from the other built-in class
    EXPECT_EQ(cls_is_of_class(cls_find_path(".o"), "t_base"), 1);
    EXPECT_STREQ(cls_get_string(cls_find_path(".o.label")), "");
    EXPECT_EQ(cls_array_maxdex(cls_find_path(".o.items")), -1);
    EXPECT_EQ(cls_builtin_class_decl("not_builtin"), 0);
}

TEST_F(ClsBuiltinTest, NativeProgramsRunOnTheirObject)
{
    ASSERT_EQ(kern_dispatch_line(".o = .t_widget.new"), 0);
    cls_result res;
    EXPECT_EQ(cls_call_member("poke", cls_find_path(".o"), "a  b", &res), 0);
    EXPECT_EQ(res.kind, CLS_RES_STRING);
    EXPECT_EQ(res.text, "poked:a  b");
    EXPECT_EQ(num(".o.w"), 6);
    // Through a dot command, and as a value.
    ASSERT_EQ(kern_dispatch_line(".o.poke x"), 0);
    EXPECT_EQ(g_seen_args, "x");
    ASSERT_EQ(kern_dispatch_line(".r = .o.poke y"), 0);
    EXPECT_STREQ(cls_get_string(cls_find_path(".r")), "poked:y");
    EXPECT_EQ(num(".o.w"), 24);
    // The context is back where it was.
    EXPECT_EQ(g_cls.ctx_object, nullptr);
    EXPECT_EQ(cls_call_member("nothing", cls_find_path(".o"), "", &res), -1);
    cls_result_release(&res);
}

TEST_F(ClsBuiltinTest, PathsRunRelativeToAnObject)
{
    ASSERT_EQ(kern_dispatch_line(".o = .t_widget.new"), 0);
    ASSERT_EQ(kern_dispatch_line(".p = .t_widget.new"), 0);
    cls_node* o = cls_find_path(".o");
    cls_result res;
    EXPECT_EQ(cls_run_on_object("poke z", o, &res), 0);
    EXPECT_EQ(res.text, "poked:z");
    EXPECT_EQ(cls_run_on_object("Global.p.poke", o, &res), 0);  // another object by its global name
    EXPECT_EQ(num(".p.w"), 6);
    EXPECT_EQ(num(".o.w"), 6);
    EXPECT_EQ(cls_run_on_object("classname", o, &res), 0);
    EXPECT_EQ(res.text, "t_widget");
    capture_output cap;
    EXPECT_EQ(cls_run_on_object("nothing", o, &res), 4023);
    EXPECT_NE(cap.text().find("nothing: class member function not found"), std::string::npos);
    EXPECT_EQ(g_cls.ctx_object, nullptr);  // the context is back where it was, after failures too
    cls_result_release(&res);
}

TEST_F(ClsBuiltinTest, FailedDeclarationsLeaveNoClass)
{
    capture_output cap;
    EXPECT_EQ(cls_builtin_class_decl("t_twice"), 4017);
    EXPECT_EQ(cls_find_classtype("t_twice"), nullptr);
    EXPECT_EQ(cls_builtin_class_decl("t_orphan"), 4018);
    EXPECT_NE(cap.text().find("t_nowhere: class type not found"), std::string::npos);
    EXPECT_EQ(cls_find_classtype("t_orphan"), nullptr);
    EXPECT_EQ(kern_dispatch_line(".q = .t_orphan.new"), 4018);
}

}  // namespace
