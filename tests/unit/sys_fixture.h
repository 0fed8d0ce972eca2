// A scratch directory per test, removed with everything in it afterwards, on
// top of the print capture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/unit/print_fixture.h"

class SysFixture : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ctx_->width = 255;  // messages naming scratch paths stay on one line
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        std::string cmd = "mkdir -p '" + root + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        std::string tmpl = root + "/sysXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override
    {
        std::string cmd = "chmod -R u+rwx '" + dir_ + "' 2>/dev/null; rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
        PrintFixture::TearDown();
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    static void write_file(const std::string& p, const std::string& bytes)
    {
        std::ofstream f(p, std::ios::binary);
        f << bytes;
    }
    static std::string read_file(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    static bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

    std::string dir_;
};
