// Fixture of the tests of the file, hexdump and zip commands: the syntax
// fixture (a command line run through a handler, r() and locals) with a
// scratch directory that is the working directory while a test runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/base/nobj.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/scratch_files.h"
#include "tests/unit/support/r_results.h"

class FileCmdTest : public SyntaxTest, public ScratchFiles {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ctx_->width = 255;
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        std::string tmpl = root + "/fcmdXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd_ = cwd;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        nobj_free_kind(NK_FILE_HANDLE);
    }
    void TearDown() override
    {
        nobj_free_kind(NK_FILE_HANDLE);
        nobj_free_kind(NK_SCALAR);
        EXPECT_EQ(chdir(saved_cwd_.c_str()), 0);
        EXPECT_TRUE(remove_dir());
        SyntaxTest::TearDown();
    }

    // The printed lines so far joined by "|", emptied for the next case.
    std::string out()
    {
        std::string all;
        for (const std::string& l : take()) all += (all.empty() ? "" : "|") + l;
        return all;
    }
    static double rnum(const char* name)
    {
        double v = -999;
        if (!r_scalar_value(name, &v)) return -999;
        return v;
    }
    static std::string rstr(const char* name)
    {
        const char* t = r_macro_text(name);
        return t ? t : "(none)";
    }
    static double scalar(const char* name)
    {
        double v = -999;
        return res_scalar_get(0, name, &v) == 0 ? v : -999;
    }

    std::string saved_cwd_;
};
