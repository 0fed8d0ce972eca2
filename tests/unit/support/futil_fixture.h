// Fixture of the file-utility and small-command tests: the syntax fixture (a
// line buffer, the shared parse context, results) run inside a scratch
// directory that is the working directory for the test and removed after it.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <utime.h>

#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/scratch_files.h"
#include "tests/unit/support/r_results.h"

class FutilTest : public SyntaxTest, public ScratchFiles {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ctx_->width = 255;  // messages naming scratch paths stay on one line
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        std::string tmpl = root + "/futilXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        saved_cwd_ = buf;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(saved_cwd_.c_str()), 0);
        EXPECT_TRUE(remove_dir());
        SyntaxTest::TearDown();
    }


    static bool exists(const std::string& p)
    {
        struct stat st;
        return lstat(p.c_str(), &st) == 0;
    }
    // Sets the time of the last write to a local date and time.
    static void set_mtime(const std::string& p, int year, int month, int day, int hour, int minute)
    {
        struct tm t = {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        struct utimbuf u;
        u.actime = u.modtime = mktime(&t);
        ASSERT_EQ(utime(p.c_str(), &u), 0);
    }
    // True when reading /proc/self/mem from its start fails, as it does on
    // Linux: the tests use it as a file whose reading ends in an I/O error.
    static bool proc_mem_read_fails()
    {
        int fd = open("/proc/self/mem", O_RDONLY);
        if (fd < 0) return false;
        char c;
        bool fails = read(fd, &c, 1) < 0;
        close(fd);
        return fails;
    }
    // The printed lines joined by "|".
    std::string text()
    {
        std::string all;
        for (const std::string& l : take()) all += (all.empty() ? "" : "|") + l;
        return all;
    }
    // The number of the r() scalar, or -1 when absent.
    static double rnum(const char* name)
    {
        double v = -1;
        return r_scalar_value(name, &v) ? v : -1;
    }

    std::string saved_cwd_;
};
