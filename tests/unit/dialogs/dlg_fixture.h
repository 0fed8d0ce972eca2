// Dialog-engine fixture: a scratch directory on the ado-path into which a
// test writes .dlg and .idlg files, and parsing or loading them by name.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/dlg_parse.h"
#include "dialogs/dlg_table.h"
#include "kernel/lang/macro.h"
#include "kernel/system/settings/settings.h"

class DlgTest : public ::testing::Test {
protected:
    std::string dir_;

    void SetUp() override
    {
        char tmpl[] = "/tmp/orvex_dlg_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(macro_set("S_ADO", dir_.c_str()), 0);
        cls_clear_all();
        dlg_table_clear();
    }
    void TearDown() override
    {
        macro_drop("S_ADO");
        dlg_table_clear();
        cls_clear_all();
        std::string cmd = "rm -rf " + dir_;
        (void)!system(cmd.c_str());
    }

    void write(const std::string& file, const std::string& text)
    {
        std::ofstream(dir_ + "/" + file) << text;
    }
    // Parses name.dlg into res; the parser's code.
    int parse(const std::string& name, dlg_resource* res)
    {
        res->fname = name;
        res->instname = name + "_dlg";
        dlg_load_request_reset(res);
        return dlg_parse_file(res);
    }
    // Writes text as t.dlg and parses it.
    int parse_text(const std::string& text, dlg_resource* res)
    {
        write("t.dlg", text);
        return parse("t", res);
    }
    // Loads name.dlg as instname (a command's load).
    int load(const std::string& name, const std::string& instname, const char* message = "")
    {
        dlg_resource res;
        res.fname = name;
        res.instname = instname;
        return dlg_load(&res, 0, 0, 0, message);
    }
    static cls_node* obj(const std::string& path) { return cls_follow(cls_find_path(path.c_str())); }
    static std::string str(const std::string& path)
    {
        cls_node* n = obj(path);
        return n && cls_type(n) == CLS_T_STRING ? cls_get_string(n) : "<none>";
    }
    static double dbl(const std::string& path)
    {
        cls_node* n = obj(path);
        return n && cls_type(n) == CLS_T_DOUBLE ? cls_get_double(n) : -12345;
    }
};
