// Class-system fixture: builds small object graphs through the node store's
// own interface, and resets the whole system around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "classes/cls_access.h"
#include "classes/cls_hooks.h"

class ClsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_run_member_ = g_cls_hooks.run_member;
        cls_clear_all();
    }
    // A test may put its own member runner in place; the program's own comes back.
    void TearDown() override
    {
        g_cls_hooks.run_member = saved_run_member_;
        cls_clear_all();
    }

    static cls_node* dbl(double x)
    {
        cls_node* n = nullptr;
        EXPECT_EQ(cls_node_alloc(CLS_T_DOUBLE, nullptr, 8, &x, &n), 0);
        return n;
    }
    static cls_node* str(const char* s)
    {
        cls_node* n = nullptr;
        EXPECT_EQ(cls_node_alloc(CLS_T_STRING, nullptr, (int)strlen(s) + 1, s, &n), 0);
        return n;
    }
    static cls_node* arr()
    {
        cls_node* n = nullptr;
        EXPECT_EQ(cls_new_array(&n, nullptr), 0);
        return n;
    }
    // A global object: a hashed key named name referring to value, held once.
    static cls_node* global(const char* name, cls_node* value)
    {
        cls_node* k = nullptr;
        EXPECT_EQ(cls_node_alloc(CLS_T_KEY, name, 0, value, &k), 0);
        if (value) value->refs++;
        k->refs++;
        return k;
    }
    // An off-hash named key to value (a member key).
    static cls_node* member_key(const char* name, cls_node* value)
    {
        g_cls.offhash++;
        cls_node* k = nullptr;
        EXPECT_EQ(cls_node_alloc(CLS_T_KEY, name, 0, value, &k), 0);
        g_cls.offhash--;
        if (value) value->refs++;
        return k;
    }
    // A classtype with instance members (double defaults) and class-wide
    // members (doubles), optionally inheriting the members of one superclass.
    static cls_node* make_class(const char* name, std::initializer_list<const char*> inst,
                                std::initializer_list<const char*> classwide = {},
                                cls_node* super = nullptr)
    {
        cls_classtype ct = {};
        cls_node* c = nullptr;
        EXPECT_EQ(cls_node_alloc(CLS_T_CLASSTYPE, name, sizeof ct, &ct, &c), 0);
        cls_instance pi = {};
        cls_node* proto = nullptr;
        EXPECT_EQ(cls_node_alloc(CLS_T_INSTANCE, nullptr, sizeof pi, &pi, &proto), 0);
        proto->refs++;
        auto* cv = (cls_classtype*)cls_value(c);
        cv->prototype = proto;
        auto* pv = (cls_instance*)cls_value(proto);
        pv->inst_arr = arr();
        pv->inst_arr->refs++;
        pv->classtype = c;  // the prototype holds its class, so the class outlives its instances
        c->refs++;
        double k = 1;
        for (const char* m : inst) {
            EXPECT_EQ(cls_array_push(pv->inst_arr, member_key(m, dbl(k++))), 0);
            pv->n_inst++;
        }
        cv->classwide_arr = arr();
        cv->classwide_arr->refs++;
        for (const char* m : classwide) {
            EXPECT_EQ(cls_array_push(cv->classwide_arr, member_key(m, dbl(100 + k++))), 0);
            cv->n_classwide++;
        }
        cv->super_arr = arr();
        cv->super_arr->refs++;
        if (super) {
            EXPECT_EQ(cls_array_push(cv->super_arr, super), 0);
            cv->n_super++;
        }
        return c;
    }
    // An instance of a class made by make_class: its own copies of the member doubles.
    static cls_node* instance_of(cls_node* c)
    {
        auto* cv = (cls_classtype*)cls_value(c);
        auto* pv = (cls_instance*)cls_value(cv->prototype);
        cls_instance iv = {};
        cls_node* inst = nullptr;
        EXPECT_EQ(cls_node_alloc(CLS_T_INSTANCE, nullptr, sizeof iv, &iv, &inst), 0);
        auto* v = (cls_instance*)cls_value(inst);
        v->classtype = c;
        c->refs++;
        v->inst_arr = arr();
        v->inst_arr->refs++;
        for (int i = 0; i <= cls_array_maxdex(pv->inst_arr); i++) {
            cls_node* src = cls_follow(cls_array_element(pv->inst_arr, i));
            EXPECT_EQ(cls_array_store(v->inst_arr, dbl(cls_get_double(src)), i), 0);
            v->n_inst++;
        }
        return inst;
    }
    static std::string elem_text(cls_node* array, int i)
    {
        char buf[256];
        cls_element_text(i, array, buf, sizeof buf);
        return buf;
    }

private:
    int (*saved_run_member_)(const char*, cls_node*) = nullptr;
};
