// Fixture of the tests of the programming commands that read their command
// line through the standard parser (syntax, parse, tokenize, _parse, confirm,
// assert): a fresh dataset, a line buffer, the shared parse context, the
// scratch stack and one program level of locals.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/unit/support/run_handler.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/dispatch.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/system/results.h"
#include "tests/unit/support/data_fixture.h"

class SyntaxTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        set_reset_defaults();
        g_set.maxvar = 2048;
        g_set.pollrate = 1000;
        ASSERT_EQ(mem_scratch_init(), 0);
        ASSERT_FALSE(kern_review_init());
        ASSERT_EQ(parse_ctx_init(&g_parse), 0);
        g_parse_run = parse_state{};
        macro_reset();
        macro_level_enter();
        res_reset_all();
    }
    void TearDown() override
    {
        macro_reset();
        res_reset_all();
        parse_ctx_free(&g_parse);
        g_parse = parse_ctx{};
        g_parse_run = parse_state{};
        // The line buffer is laid out again as the opened kernel keeps it: a
        // later test of this process runs its lines there.
        EXPECT_FALSE(kern_review_init());
        mem_scratch_free();
        DataTest::TearDown();
    }

    // Puts an argument text in the line buffer, points the tokenizer at it
    // and resets the parse context's flags, as the dispatcher does after the
    // command word.
    static void set_line(const std::string& args) { set_args(args.c_str()); }

    // Runs a handler on an argument text as the dispatcher would after the
    // command word; arg is the handler's argument (1 for a second command
    // word of the same handler).
    int run(cmd_handler handler, const std::string& args, int arg = 0)
    {
        char* mark = g_scratch.top;
        int rc = run_handler(handler, arg, args.c_str());
        EXPECT_EQ(g_scratch.top, mark) << "work blocks not given back for " << args;
        return rc;
    }

    // Runs a whole command line as the interpreter's loop runs it: macros
    // expanded, the command word looked up in the command table, its handler
    // run and the code reported.
    static int run_line(const std::string& line) { return kern_exec_text(line.c_str()); }

    // The value of a local of the current level, "(undefined)" when there is none.
    static std::string local(const std::string& name)
    {
        const char* v = macro_find(("_" + name).c_str());
        return v ? v : "(undefined)";
    }
    static void set_local(const std::string& name, const std::string& value)
    {
        ASSERT_EQ(macro_set(("_" + name).c_str(), value.c_str()), 0);
    }

    // Adds numeric (type > 244) or string variables and n observations of values.
    void add_var(const char* name, int type)
    {
        ASSERT_EQ(var_add(name, type), 0) << name;
        ds_note_vars_added(ds_nvars());
    }
    void add_obs(int64_t n)
    {
        ASSERT_EQ(ds_add_obs(ds_current, n, 1), 0);
    }
    void put(int var, const std::vector<double>& values)
    {
        for (size_t i = 0; i < values.size(); i++) ds_put_num(values[i], (int64_t)i + 1, ds_current, var);
    }
};
