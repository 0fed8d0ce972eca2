// Fixture of the estimation-command tests: the matrix fixture with the
// current estimation results (and their sample marker) cleared and the
// program class reset before and after, and helpers that run ereturn,
// define a matrix with its column and row names and read an e() macro.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/interp/programs.h"
#include "kernel/system/results.h"
#include "tests/unit/support/matrix_fixture.h"

// The text of the e() macro, "" when there is none.
inline std::string e_macro(const char* name)
{
    char buf[400];
    return res_e_macro_text(name, (int)sizeof buf, buf);
}

class EstCmdTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        est_clear_all(1);
        prog_cur_class = PCLASS_NONE;
    }
    void TearDown() override
    {
        est_clear_all(1);
        prog_cur_class = PCLASS_NONE;
        MatrixTest::TearDown();
    }
    int ereturn(const std::string& args) { return run(est_cmd_estimates, args, 2); }
    // A matrix from its `matrix` command text, with optional column and row names.
    void mat(const std::string& def, const std::string& cols = "", const std::string& rows = "")
    {
        ASSERT_EQ(cmd(def), 0) << def;
        const std::string name = def.substr(0, def.find(' '));
        if (!cols.empty()) {
            ASSERT_EQ(cmd("colnames " + name + " = " + cols), 0);
        }
        if (!rows.empty()) {
            ASSERT_EQ(cmd("rownames " + name + " = " + rows), 0);
        }
        out();
    }
};
