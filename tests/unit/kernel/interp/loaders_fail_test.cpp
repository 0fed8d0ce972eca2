// Every command that loads a dataset in place of the one in memory, run with
// clear while the file layer fails under it: at the first read, part way
// through the file and at its last read. A load that fails, wherever it
// fails, leaves the data in memory as they were: their variables, values
// and changed mark, never the rows read before the failure. A loader
// added to the program joins the table.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/interp/exec.h"
#include "tests/unit/support/fault.h"
#include "platform/fs.h"

namespace {

// One loader: its command loading the test's files with clear.
struct loader_case {
    const char* name;  // shown when a case fails
    const char* load;  // the command
};

const loader_case kLoaders[] = {
    {"use", "use f.dta, clear"},
    {"use varlist", "use x s using f.dta, clear"},
    {"use if", "use f.dta if x > 5, clear"},
    {"insheet", "insheet using f.csv, clear"},
    {"infile free", "infile double x str5 s using f.raw, clear"},
    {"infile dictionary", "infile using f.dct, clear"},
    {"infix", "infix double x 1-8 str5 s 10-14 using f.fix, clear"},
    {"xmluse", "xmluse f.xml, clear"},
    {"fdause", "fdause f.xpt, clear"},
};

const int kRows = 30000;

// The data in memory before each load, and the lines that check they are
// still there, as they were.
const char* const kHeld[] = {"clear", "set obs 3", "generate y = 7", "generate str4 t = \"kept\""};
const char* const kCheck[] = {"assert _N == 3 & c(k) == 2", "assert y == 7 & t == \"kept\"",
                              "assert c(changed) == 1"};

class LoadersFailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        plat_mkdir(root.c_str());
        dir_ = root + "/loaders-" + std::to_string(getpid());
        ASSERT_EQ(plat_mkdir(dir_.c_str()), 0);
        ASSERT_FALSE(kern_review_init());
        old_cwd_ = plat_getcwd();
        ASSERT_EQ(plat_chdir(dir_.c_str()), 0);
        // The files every loader reads, written without faults.
        for (const char* line :
             {"clear", "set obs 30000", "generate double x = _n", "generate str5 s = \"abc\"",
              "save f.dta", "outsheet using f.csv, comma", "xmlsave f.xml", "fdasave f.xpt", "clear"})
            ASSERT_EQ(kern_exec_text(line), 0) << line;
        std::ofstream raw("f.raw"), fix("f.fix"), dct("f.dct");
        for (int i = 1; i <= kRows; i++) {
            raw << i << " abc\n";
            char b[32];
            std::snprintf(b, sizeof b, "%8d abc\n", i);
            fix << b;
        }
        dct << "dictionary using f.raw {\n    double x\n    str5 s\n}\n";
    }
    void TearDown() override
    {
        plat_fault_clear();
        kern_exec_text("clear");
        plat_chdir(old_cwd_.c_str());
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    static void hold()
    {
        for (const char* line : kHeld) ASSERT_EQ(kern_exec_text(line), 0) << line;
    }
    static void check_held()
    {
        for (const char* line : kCheck) EXPECT_EQ(kern_exec_text(line), 0) << line;
    }
    std::string dir_, old_cwd_;
};

TEST_F(LoadersFailTest, AFailedLoadLeavesTheDataInMemoryAsTheyWere)
{
    for (const loader_case& l : kLoaders) {
        SCOPED_TRACE(l.name);
        // Without faults the load replaces the data, and it reads the file in
        // more than one piece, so that a read part way fails after rows were read.
        hold();
        plat_fault_arm(PLAT_FAULT_READ, 1L << 40, 0);
        ASSERT_EQ(kern_exec_text(l.load), 0);
        const long reads = plat_fault_calls(PLAT_FAULT_READ);
        plat_fault_clear();
        EXPECT_EQ(kern_exec_text("confirm variable x"), 0);
        ASSERT_GE(reads, 3);
        for (long n : std::vector<long>{1, (reads + 1) / 2, reads}) {
            SCOPED_TRACE("read " + std::to_string(n) + " of " + std::to_string(reads));
            hold();
            plat_fault_arm(PLAT_FAULT_READ, n, 0);
            EXPECT_NE(kern_exec_text(l.load), 0);
            plat_fault_clear();
            check_held();
        }
    }
}

// Loaders that fail before they read a file: a wrong option, a missing
// source. The data with clear stay as they were too.
TEST_F(LoadersFailTest, ALoadRefusedAtItsStartKeepsTheData)
{
    for (const char* load :
         {"use nosuch.dta, clear", "insheet using nosuch.csv, clear", "infile x using nosuch.raw, clear",
          "xmluse nosuch.xml, clear", "fdause nosuch.xpt, clear", "odbc load, clear",
          "odbc load, table(t) dsn(nosuchsource) clear"}) {
        SCOPED_TRACE(load);
        hold();
        EXPECT_NE(kern_exec_text(load), 0);
        check_held();
    }
}

}  // namespace
