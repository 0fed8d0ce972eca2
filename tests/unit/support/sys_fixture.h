// A scratch directory per test, removed with everything in it afterwards, on
// top of the print capture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/unit/support/print_fixture.h"
#include "tests/unit/support/scratch_files.h"

class SysFixture : public PrintFixture, public ScratchFiles {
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
        EXPECT_TRUE(remove_dir());
        PrintFixture::TearDown();
    }


    static bool exists(const std::string& p) { return access(p.c_str(), F_OK) == 0; }

};
