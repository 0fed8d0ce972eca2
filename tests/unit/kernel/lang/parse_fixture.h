// Fixture of the standard-parser tests: the dataset fixture with variables
// a1, a2 and b over ten observations (a1 = i, a2 = 2i, b = i but missing at
// observation 3), a fresh shared parse context, and helpers that parse a
// line with the shared tokenizer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/interp/dispatch.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/parse.h"
#include "kernel/base/tokenizer.h"
#include "tests/unit/support/data_fixture.h"

class ParseTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        g_set.maxvar = 5000;
        g_set.type = ST_FLOAT;
        g_set.level = 95;
        for (const char* name : {"a1", "a2", "b"}) ASSERT_EQ(var_add(name, ST_FLOAT), 0);
        ASSERT_EQ(ds_add_obs(ds_, 10, 1), 0);
        for (int i = 1; i <= 10; ++i) {
            ds_put_num(i, i, ds_, 1);
            ds_put_num(2 * i, i, ds_, 2);
            ds_put_num(i == 3 ? ds_missing_code(0) : i, i, ds_, 3);
        }
        if (g_parse.vars) parse_ctx_free(&g_parse);
        ASSERT_EQ(parse_ctx_init(&g_parse), 0);
        g_parse_run = parse_state{};
        macro_reset();
        take();
    }

    void TearDown() override
    {
        parse_ctx_free(&g_parse);
        g_parse = parse_ctx{};
        g_parse_run = parse_state{};
        tok_begin(&g_tok, "");
        macro_reset();
        DataTest::TearDown();
    }

    // Parses text with the shared context after the defaults and setup.
    int parse(const char* text, const std::function<void(parse_ctx&)>& setup = {})
    {
        line_ = text;
        parse_ctx_reset_flags(&g_parse);
        if (setup) setup(g_parse);
        ds_kept_vars = ds_nvars();
        tok_begin(&g_tok, line_.c_str());
        take();
        return parse_command_line(&g_parse, &g_tok);
    }

    // The parsed variable numbers.
    std::vector<int> vars() const
    {
        return std::vector<int>(g_parse.vars, g_parse.vars + g_parse.nvars);
    }

    // Names of the parsed variables joined by blanks ("_" for a skipped column).
    std::string names() const
    {
        std::string out;
        for (int i = 0; i < g_parse.nvars; ++i) {
            const int v = g_parse.vars[i];
            out += (out.empty() ? "" : " ") + std::string(v > 0 ? ds_->names[v - 1] : "_");
        }
        return out;
    }

    // The observations of the range that pass the if-condition.
    std::vector<int> passing() const
    {
        std::vector<int> out;
        for (int i = g_parse.first_obs; i <= g_parse.last_obs; ++i)
            if (parse_obs_if_ok(i)) out.push_back(i);
        return out;
    }

    std::string line_;
};
