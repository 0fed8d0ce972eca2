// Object paths and the value-access interface: subscripts, the array slot
// tree, member lookup order, the context, handles in paths, string growth and
// dynamic members.
#include <string>

#include "tests/unit/support/capture.h"
#include "tests/unit/support/cls_fixture.h"
#include "kernel/base/missing.h"
#include "kernel/system/results.h"
#include "tests/unit/support/r_results.h"

namespace {

// Resolves path globally; the node and the code of the walk.
cls_node* resolve(const char* path, int* rc = nullptr)
{
    cls_ref r;
    cls_lookup_path(path, &r);
    if (rc) *rc = r.rc;
    return r.rc || *r.rest ? nullptr : r.node;
}

// Counts the slot nodes of an array's tree.
int slot_nodes(cls_node* sn, int span)
{
    if (!sn) return 0;
    int k = 1;
    if (span > CLS_FANOUT)
        for (int i = 0; i < CLS_FANOUT; i++) k += slot_nodes(((cls_node**)cls_value(sn))[i], span / 10);
    return k;
}

}  // namespace

class ClsPathTest : public ClsTest {
protected:
    cls_node* list = nullptr;  // .a.list: an array of 4 doubles 1..4
    cls_node* a = nullptr;     // .a: an instance of class ac with members list and x
    void SetUp() override
    {
        ClsTest::SetUp();
        cls_node* c = make_class("ac", {"x"});
        a = instance_of(c);
        global("a", a);
        list = arr();
        for (int i = 0; i < 4; i++) cls_array_push(list, dbl(i + 1));
        ASSERT_EQ(cls_add_member(a, list, "list", 0), 0);
    }
};

TEST_F(ClsPathTest, SubscriptsAreOneBasedAndTruncated)
{
    struct {
        const char* path;
        int rc;
        double value;  // missing: no node
    } cases[] = {
        {".a.list[1]", 0, 1},       {".a.list[4]", 0, 4},      {".a.list[1.9]", 0, 1},
        {".a.list[1+2]", 0, 3},     {"a.list[ 2 ]", 0, 2},     {".a.list[0]", 4029, MISSING_DOT},
        {".a.list[-3]", 4029, MISSING_DOT}, {".a.list[.]", 4029, MISSING_DOT},
        {".a.x[1]", 4020, MISSING_DOT},      {".a.list[5]", 0, MISSING_DOT},
    };
    for (const auto& c : cases) {
        int rc = -1;
        cls_node* n = resolve(c.path, &rc);
        EXPECT_EQ(rc, c.rc) << c.path;
        if (c.value == MISSING_DOT) EXPECT_EQ(n, nullptr) << c.path;
        else EXPECT_EQ(cls_get_double(n), c.value) << c.path;
    }
}

TEST_F(ClsPathTest, StoringBeyondTheSpanGrowsTheTreeAndLeavesGapsEmpty)
{
    cls_ref r;
    EXPECT_EQ(cls_lookup_for_assign(".a.list[25]", &r), cls_value(list));
    EXPECT_EQ(g_cls.assign_array, list);
    EXPECT_EQ(g_cls.last_index, 24);
    auto* av = (cls_array*)cls_value(list);
    EXPECT_EQ(av->span, 10);
    ASSERT_EQ(cls_array_store(list, dbl(7), g_cls.last_index), 0);
    EXPECT_EQ(av->span, 100);
    EXPECT_EQ(av->maxdex, 24);
    EXPECT_EQ(cls_get_double(resolve(".a.list[25]")), 7);
    for (int i = 4; i < 24; i++) EXPECT_EQ(cls_array_element(list, i), nullptr) << i;
    EXPECT_EQ(cls_get_double(resolve(".a.list[4]")), 4);
    // Index 1000 needs span 10,000: root, one level-3 and one level-2 node per branch used.
    ASSERT_EQ(cls_array_store(list, dbl(9), 1000), 0);
    EXPECT_EQ(av->span, 10000);
    EXPECT_EQ(slot_nodes(av->root, av->span), 1 + 2 + 2 + 3);
    EXPECT_EQ(cls_get_double(cls_array_element(list, 1000)), 9);
    EXPECT_EQ(cls_array_maxdex(list), 1000);
}

TEST_F(ClsPathTest, PopAndDropElementHandleTrailingEmptySlots)
{
    ASSERT_EQ(cls_array_store(list, dbl(7), 9), 0);  // slots 4-8 empty
    cls_node* b = nullptr;
    ASSERT_EQ(cls_array_copy((cls_array*)cls_value(list), &b, 0), 0);
    b->refs++;
    cls_array_pop(b);
    EXPECT_EQ(cls_array_maxdex(b), 8);  // one step only
    // Dropping the last element steps back over every empty slot.
    ASSERT_NE(resolve(".a.list[10]"), nullptr);
    EXPECT_EQ(cls_array_drop_last_element(), 0);
    EXPECT_EQ(cls_array_maxdex(list), 3);
    // An element in the middle leaves maxdex alone; an empty one says so.
    ASSERT_NE(resolve(".a.list[2]"), nullptr);
    EXPECT_EQ(cls_array_drop_last_element(), 0);
    EXPECT_EQ(cls_array_maxdex(list), 3);
    EXPECT_EQ(cls_array_element(list, 1), nullptr);
    EXPECT_EQ(resolve(".a.list[2]"), nullptr);
    capture_output cap;
    EXPECT_EQ(cls_array_drop_last_element(), 0);
    EXPECT_NE(cap.text().find("HI -- nothing to do"), std::string::npos);
    // The copy kept its own elements.
    EXPECT_EQ(cls_get_double(cls_array_element(b, 1)), 2);
}

TEST_F(ClsPathTest, MemberLookupOrderAndPseudoMembers)
{
    cls_node* c = make_class("cc", {"m"}, {"shared"});
    cls_node* o = instance_of(c);
    global("o", o);
    EXPECT_EQ(cls_get_double(resolve(".o.m")), 1);
    double classwide = cls_get_double(resolve(".o.shared"));
    EXPECT_EQ(cls_get_double(resolve(".cc.shared")), classwide);
    // A dynamic member hides a class-wide one of the same name... but may not be
    // declared over it, so put it in place the way a class file's order allows.
    cls_node* dyn = arr();
    cls_instance* v = (cls_instance*)cls_value(o);
    v->dyn_arr = dyn;
    dyn->refs++;
    cls_array_push(dyn, member_key("shared", str("dynamic")));
    EXPECT_STREQ(cls_get_string(resolve(".o.shared")), "dynamic");
    // Pseudo-members reach the internal arrays.
    EXPECT_EQ(resolve(".o.instancemv"), v->inst_arr);
    EXPECT_EQ(resolve(".o.dynamicmv"), dyn);
    auto* cv = (cls_classtype*)cls_value(c);
    EXPECT_EQ(resolve(".o.classmv"), cv->classwide_arr);
    EXPECT_EQ(resolve(".cc._prototype"), cv->prototype);
    EXPECT_EQ(cls_get_double(resolve(".o.instancemv[1]")), 1);
    // An unknown last component stays as the rest, on the object reached.
    cls_ref r;
    cls_lookup_path(".o.draw", &r);
    EXPECT_EQ(r.node, o);
    EXPECT_STREQ(r.rest, "draw");
    EXPECT_EQ(cls_find_path(".o.draw"), nullptr);
    EXPECT_EQ(cls_find_path(".nosuch.m"), nullptr);
}

TEST_F(ClsPathTest, ContextComesFirstAndGlobalStripsToTheHash)
{
    global("x", dbl(50));
    cls_node* c = make_class("xc", {"x"});
    cls_node* o = instance_of(c);
    ASSERT_EQ(cls_set_context(o), 0);
    cls_ref r;
    EXPECT_EQ(cls_get_double(cls_follow(
                  (cls_node*)(cls_lookup_context(".x", &r) ? r.node : nullptr))),
              1);
    const char* p = ".Global.x";
    EXPECT_TRUE(cls_strip_global(&p));
    EXPECT_STREQ(p, "x");
    EXPECT_EQ(cls_get_double(resolve(p)), 50);
    // Falls back to the hash when the context has no such member.
    EXPECT_NE(cls_lookup_context(".a.list[2]", &r), nullptr);
    EXPECT_EQ(cls_get_double(r.node), 2);
    EXPECT_EQ(cls_set_context(list), 4013);
    EXPECT_EQ(cls_set_context(nullptr), 0);
    EXPECT_EQ(g_cls.ctx_object, nullptr);
    EXPECT_EQ(cls_set_context(c), 0);  // a classtype: its prototype is the object
    EXPECT_EQ(g_cls.ctx_class, c);
    EXPECT_EQ(g_cls.ctx_object, ((cls_classtype*)cls_value(c))->prototype);
}

TEST_F(ClsPathTest, HandleTextsStartPathsAndNameElements)
{
    ASSERT_EQ(cls_register_handle(list), 0);
    char h[64];
    cls_key_text(list, h, sizeof h);
    EXPECT_EQ(cls_get_double(resolve((std::string(h) + "[3]").c_str())), 3);
    EXPECT_EQ(cls_get_double(resolve(("." + std::string(h) + "[2]").c_str())), 2);
    // The last resolution's element as a handle text.
    ASSERT_NE(resolve(".a.list[2]"), nullptr);
    char e[80];
    cls_last_element_handle(e, sizeof e);
    EXPECT_EQ(std::string(e), std::string(h) + "[2]");
    cls_node* n = nullptr;
    EXPECT_EQ(cls_resolve_key("  __key( 12345 )", &n), 4009);  // no such handle object
    EXPECT_EQ(cls_resolve_key("__key(zz)", &n), 4009);
}

TEST_F(ClsPathTest, GrowingAStringRekeysSoEveryHolderSeesIt)
{
    cls_node* s = str("abc");
    ASSERT_EQ(cls_add_member(a, s, "s", 0), 0);
    cls_node* other = arr();
    other->refs++;
    cls_array_push(other, s);  // a second holder of the same node
    EXPECT_EQ(cls_set_string(resolve(".a.s"), "short"), 0);
    EXPECT_EQ(cls_type(s), CLS_T_STRING);  // fitted in place
    EXPECT_EQ(cls_set_string(resolve(".a.s"), "a text of twenty chr"), 0);
    EXPECT_EQ(cls_type(s), CLS_T_KEY);
    EXPECT_STREQ(cls_get_string(cls_array_element(other, 0)), "a text of twenty chr");
    EXPECT_STREQ(cls_member_string("s", a), "a text of twenty chr");
    EXPECT_EQ(cls_member_string("nosuch", a), nullptr);
    EXPECT_EQ(cls_member_string("x", a), nullptr);  // a double
    EXPECT_EQ(cls_set_string(resolve(".a.x"), "t"), 4005);
    EXPECT_EQ(cls_set_double(resolve(".a.s"), 1), 4005);
    EXPECT_EQ(cls_get_double(resolve(".a.s")), MISSING_DOT);
    cls_release(other);
}

TEST_F(ClsPathTest, DynamicMembersBecomeArraysWhenDeclaredAgain)
{
    for (int i = 1; i <= 3; i++) {
        res_clear_r();
        ASSERT_EQ(cls_add_member(a, dbl(i * 10), "k", 1), 0);
        const char* want = i == 1 ? "k" : i == 2 ? "k[2]" : "k[3]";
        EXPECT_STREQ(r_macro_text("name"), want);
    }
    cls_node* k = resolve(".a.k");
    ASSERT_EQ(cls_type(k), CLS_T_ARRAY);
    EXPECT_EQ(cls_array_maxdex(k), 2);
    EXPECT_EQ(elem_text(k, 0), "10");
    EXPECT_EQ(elem_text(k, 2), "30");
    capture_output cap;
    EXPECT_EQ(cls_add_double_member(a, "x", 1), 4017);  // an instance member of the class
    EXPECT_NE(cap.text().find("x: name already declared in current class"), std::string::npos);
    EXPECT_EQ(cls_add_double_member(list, "y", 1), 4005);
    EXPECT_EQ(cls_add_double_member(nullptr, "y", 1), 4010);
    // Added by type: readable back through paths.
    EXPECT_EQ(cls_add_string_member(a, "t", "txt"), 0);
    EXPECT_EQ(cls_add_array_member(a, "arr2"), 0);
    EXPECT_STREQ(cls_get_string(resolve(".a.t")), "txt");
    EXPECT_EQ(cls_array_maxdex(resolve(".a.arr2")), -1);
}

TEST_F(ClsPathTest, ElementTextsIndexOfAndClassTests)
{
    cls_array_set_string(list, 1, "two");
    EXPECT_EQ(elem_text(list, 0), "1");
    EXPECT_EQ(elem_text(list, 1), "two");
    EXPECT_EQ(elem_text(list, 7), "");
    EXPECT_EQ(cls_array_indexof(list, "two"), 2);
    EXPECT_EQ(cls_array_indexof(list, "4"), 4);
    EXPECT_EQ(cls_array_indexof(list, "nine"), 0);
    cls_node* base = make_class("base", {});
    cls_node* derived = make_class("derived", {}, {}, base);
    cls_node* o = instance_of(derived);
    o->refs++;
    EXPECT_EQ(cls_is_of_class(o, "derived"), 1);
    EXPECT_EQ(cls_is_of_class(o, "base"), 1);
    EXPECT_EQ(cls_is_of_class(base, "derived"), 0);
    EXPECT_EQ(cls_is_of_class(o, "nosuch"), 0);
    char nm[CLS_NAME_MAX + 1];
    cls_instance_classname(o, nm);
    EXPECT_STREQ(nm, "derived");
    cls_release(o);
}
