// Compiling and evaluating one expression text, for the tests of the
// expression functions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"

// The value of numeric expression text at observation obs, compiled into e.
// A compile error fails the case (the value is then -12345), and so does an
// opcode left pending (a function this build lacks).
inline double eval_num(compiled_expr* e, const std::string& text, int64_t obs = 1)
{
    expr_reset_all(nullptr);
    int rc = expr_compile_text(e, text.c_str(), EXPR_KIND_NUM);
    EXPECT_EQ(rc, 0) << text;
    if (rc) return -12345;
    g_expr.pending_op = 0;
    double r = expr_eval(nullptr, e, obs);
    EXPECT_EQ(g_expr.pending_op, 0) << text;
    return r;
}

// The value of string expression text at observation obs, with the same
// checks; "<compile error>" after a compile error.
inline std::string eval_str(compiled_expr* e, const std::string& text, int64_t obs = 1)
{
    expr_reset_all(nullptr);
    int rc = expr_compile_text(e, text.c_str(), EXPR_KIND_STR);
    EXPECT_EQ(rc, 0) << text;
    if (rc) return "<compile error>";
    g_expr.pending_op = 0;
    char buf[EXPR_STR_SLOT] = "";
    expr_eval_into(buf, e, obs);
    EXPECT_EQ(g_expr.pending_op, 0) << text;
    return buf;
}
