// Option readers: finding options by abbreviation, reading their arguments,
// the marks that decide how untaken options are reported, and levels.
#include <gtest/gtest.h>

#include <string>

#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "tests/unit/support/print_fixture.h"

namespace {

class OptionsTest : public PrintFixture {
protected:
    // Records the options of text (which starts with ",") into ctx_opts.
    void opts(const char* text)
    {
        line_ = text;
        ctx_opts = parse_ctx{};
        ASSERT_EQ(parse_options_only(&ctx_opts, &tok_, line_.c_str()), 0) << text;
    }
    // What parse_opts_unused reports ("" when every option was taken).
    std::string unused()
    {
        take();
        const int rc = parse_opts_unused(&tok_, &ctx_opts);
        const std::string msg = take();
        EXPECT_EQ(rc, msg.empty() ? 0 : 198);
        return msg;
    }

    std::string line_;
    tok_state tok_{};
    parse_ctx ctx_opts{};
};

TEST_F(OptionsTest, RecordsOptionWordsAndSkipsArguments) {
    opts(", a b(c (d)) e");
    ASSERT_EQ(ctx_opts.opt_count, 3);
    EXPECT_EQ(std::string(ctx_opts.opt_pos[0], 1), "a");
    EXPECT_EQ(std::string(ctx_opts.opt_pos[1], 1), "b");
    EXPECT_EQ(std::string(ctx_opts.opt_pos[2], 1), "e");

    // A second comma ends the options; what follows is an unread rest.
    line_ = ", a , b";
    EXPECT_EQ(parse_options_only(&ctx_opts, &tok_, line_.c_str()), 198);
    EXPECT_EQ(ctx_opts.opt_count, 1);
    EXPECT_EQ(take(), "invalid 'b' ");
}

TEST_F(OptionsTest, OptionListErrors) {
    struct Case {
        const char* text;
        int rc;
        const char* message;
    } cases[] = {
        {", a(b", 100, ") required"},
        {", a(\"x)", 198, "unmatched quote"},
        {"x", 101, "varlist not allowed"},
        {"if x", 101, "if not allowed"},
        {"in 1/2", 101, "in range not allowed"},
        {"[fw=x]", 101, "weights not allowed"},
    };
    for (const Case& c : cases) {
        line_ = c.text;
        EXPECT_EQ(parse_options_only(&ctx_opts, &tok_, line_.c_str()), c.rc) << c.text;
        EXPECT_EQ(take(), c.message) << c.text;
    }
    // Quoted parentheses do not count; 70 options are the most.
    opts(", a(\")\" `\"(\"') b");
    EXPECT_EQ(ctx_opts.opt_count, 2);
    std::string many = ",";
    for (int i = 0; i < PARSE_MAX_OPTS; ++i) many += " o" + std::to_string(i);
    opts(many.c_str());
    EXPECT_EQ(ctx_opts.opt_count, PARSE_MAX_OPTS);
    line_ = many + " extra";
    EXPECT_EQ(parse_options_only(&ctx_opts, &tok_, line_.c_str()), 1003);
    EXPECT_EQ(take(), "too many options");
}

TEST_F(OptionsTest, FindTakesFirstUntakenMatchOfTheRightForm) {
    opts(", detail(3) detail");
    // Without an argument: the first is matched only, the second taken.
    EXPECT_EQ(parse_opt_find(&tok_, &ctx_opts, "detail", 3, 0), 2);
    EXPECT_EQ(ctx_opts.opt_marks[0], OPT_MATCHED);
    EXPECT_EQ(ctx_opts.opt_marks[1], OPT_MATCHED | OPT_TAKEN);
    EXPECT_EQ(parse_opt_last, 2);
    // With an argument: the first; the tokenizer stands after "(".
    EXPECT_EQ(parse_opt_find(&tok_, &ctx_opts, "detail", 3, 1), 1);
    EXPECT_STREQ(tok_next(&tok_, PARSE_SEP_WORD), "3");
    EXPECT_EQ(parse_opt_find(&tok_, &ctx_opts, "detail", 3, 1), 0);
    EXPECT_EQ(parse_opt_last, 0);
    EXPECT_EQ(unused(), "");

    // Abbreviations: at least min characters, never longer than the name.
    opts(", det detailsx DETAIL");
    EXPECT_EQ(parse_opt_find(&tok_, &ctx_opts, "detail", 4, 0), 0);
    EXPECT_EQ(parse_opt_find(&tok_, &ctx_opts, "detail", 3, 0), 1);
    EXPECT_EQ(parse_opt_find(&tok_, &ctx_opts, "detail", 3, 0), 0);
    EXPECT_EQ(parse_opt_find_nocase(&tok_, &ctx_opts, "detail", 3, 0), 3);
    EXPECT_EQ(unused(), "option detailsx not allowed");
}

TEST_F(OptionsTest, OptionTypedTwiceIsFoundTwice) {
    opts(", x x");
    EXPECT_EQ(parse_opt_flag(&tok_, &ctx_opts, "x", 1, 0), 1);
    EXPECT_EQ(parse_opt_flag(&tok_, &ctx_opts, "x", 1, 0), 1);
    EXPECT_EQ(parse_opt_flag(&tok_, &ctx_opts, "x", 1, 0), 0);
    EXPECT_EQ(unused(), "");
}

TEST_F(OptionsTest, FlagsAndTheirNoForms) {
    opts(", nolog");
    EXPECT_EQ(parse_opt_flag(&tok_, &ctx_opts, "log", 3, 7), 0);
    EXPECT_EQ(unused(), "");
    opts(", ");
    EXPECT_EQ(parse_opt_flag(&tok_, &ctx_opts, "log", 3, 7), 7);
    // Name and no form both typed: the name wins, the no form is left over.
    opts(", x nox");
    EXPECT_EQ(parse_opt_flag(&tok_, &ctx_opts, "x", 1, 0), 1);
    EXPECT_EQ(unused(), "option nox not allowed");
    // A flag typed with an argument does not answer the search.
    opts(", log(1)");
    EXPECT_EQ(parse_opt_flag(&tok_, &ctx_opts, "log", 3, 0), 0);
    EXPECT_EQ(unused(), "option log() incorrectly specified");
    opts(", other(1)");
    EXPECT_EQ(unused(), "option other() not allowed");
}

TEST_F(OptionsTest, IntegerOption) {
    struct Case {
        const char* text;
        int value;
        const char* report;
    } cases[] = {
        {", x(7)", 7, ""},
        {", x(-3)", -3, ""},
        {", x( 12 )", 12, ""},
        {", x(2.5)", -1, "option x() incorrectly specified"},
        {", x(3e10)", -1, "option x() incorrectly specified"},
        {", x(a)", -1, "option x() incorrectly specified"},
        {", x(1 2)", -1, "option x() incorrectly specified"},
        {", x(.)", -1, "option x() incorrectly specified"},
        {", y", -1, "option y not allowed"},
    };
    for (const Case& c : cases) {
        opts(c.text);
        EXPECT_EQ(parse_opt_int(&tok_, &ctx_opts, "x", 1, -1), c.value) << c.text;
        EXPECT_EQ(unused(), c.report) << c.text;
    }
}

TEST_F(OptionsTest, NumbersOption) {
    double v[3] = {0, 0, 0};
    opts(", p(1,2)");
    EXPECT_EQ(parse_opt_numbers(&tok_, &ctx_opts, "p", 1, v, 1, 1), 0);
    EXPECT_EQ(unused(), "option p() incorrectly specified");
    opts(", p(1, -2.5, .a)");
    EXPECT_EQ(parse_opt_numbers(&tok_, &ctx_opts, "p", 1, v, 3, 1), 3);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], -2.5);
    EXPECT_GT(v[2], 8.9e307);  // .a is a missing value
    EXPECT_EQ(unused(), "");
    opts(", P(4)");
    EXPECT_EQ(parse_opt_numbers(&tok_, &ctx_opts, "p", 1, v, 1, 1), 0);
    EXPECT_EQ(parse_opt_numbers(&tok_, &ctx_opts, "p", 1, v, 1, 0), 1);
    EXPECT_EQ(v[0], 4);
}

TEST_F(OptionsTest, TextOptions) {
    char buf[64];
    opts(", title(a   b \"c  d\") t2(x y z)");
    EXPECT_STREQ(parse_opt_text(1, "title", &tok_, &ctx_opts, buf, sizeof buf, 5),
                 "a b \"c  d\"");
    // Too many words: empty, and reported as incorrectly specified.
    EXPECT_STREQ(parse_opt_text(2, "t2", &tok_, &ctx_opts, buf, sizeof buf, 2), "");
    EXPECT_EQ(unused(), "option t2() incorrectly specified");

    opts(", lab( x  y )");
    EXPECT_STREQ(parse_opt_text_short(1, "lab", &tok_, &ctx_opts, buf, sizeof buf), " x  y ");
    EXPECT_EQ(unused(), "");
    opts(", lab(abcdefghij)");
    EXPECT_STREQ(parse_opt_text_short(1, "lab", &tok_, &ctx_opts, buf, 10), "");
    EXPECT_EQ(unused(), "option lab() incorrectly specified");
    // A text that would reach the buffer size is refused.
    opts(", t(abcd efgh)");
    EXPECT_STREQ(parse_opt_text(1, "t", &tok_, &ctx_opts, buf, 9, 5), "");
    opts(", t(abcd efg)");
    EXPECT_STREQ(parse_opt_text(1, "t", &tok_, &ctx_opts, buf, 9, 5), "abcd efg");
}

TEST_F(OptionsTest, SavingOption) {
    char buf[TOK_ARG_BYTES];
    struct Case {
        const char* text;
        int saving;
        int result;
        const char* file;
        const char* report;
    } cases[] = {
        {", saving(f.dta)", 1, 1, "f.dta", ""},
        {", saving(\"my file\", replace)", 1, 2, "my file", ""},
        {", saving(f, repl)", 1, 0, "f", "option saving() incorrectly specified"},
        {", saving(f g)", 1, 0, "f", "option saving() incorrectly specified"},
        {", using(u.txt)", 0, 1, "u.txt", ""},
        {", using(u, replace)", 0, 0, "u", "option using() incorrectly specified"},
    };
    for (const Case& c : cases) {
        opts(c.text);
        EXPECT_EQ(parse_opt_saving(1, &tok_, &ctx_opts, buf, c.saving), c.result) << c.text;
        EXPECT_STREQ(buf, c.file) << c.text;
        EXPECT_EQ(unused(), c.report) << c.text;
    }
}

TEST_F(OptionsTest, LevelTexts) {
    const char* between = "level() must be between 10 and 99.99 inclusive";
    const char* digits = "level() can have at most two digits after the decimal point";
    const std::string too_long(33, '9');
    struct Case {
        const char* text;
        int rc;
        double value;
        std::string message;
    } cases[] = {
        {"95", 0, 95, ""},
        {"095", 0, 95, ""},
        {"+95", 0, 95, ""},
        {" 99.5 ", 0, 99.5, ""},
        {"99.99", 0, 99.99, ""},
        {"10", 0, 10, ""},
        {"90.", 0, 90, ""},
        {"9.5", 198, 0, between},
        {"100", 198, 0, between},
        {"-95", 198, 0, between},
        {"95.123", 198, 0, digits},
        {"9x5", 198, 0, "9x5 found where number expected"},
        {"9.5.1", 198, 0, "9.5.1 found where number expected"},
        {"+-95", 198, 0, "+-95 found where number expected"},
        {too_long.c_str(), 198, 0, "level too long"},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(parse_level(c.text, &v, 1), c.rc) << c.text;
        if (c.rc == 0) {
            EXPECT_NEAR(v, c.value, 1e-12) << c.text;
        }
        EXPECT_EQ(take(), c.message) << c.text;
        EXPECT_EQ(parse_level(c.text, &v, 0), c.rc) << c.text;
        EXPECT_EQ(take(), "") << c.text;
    }
}

TEST_F(OptionsTest, LevelOptionOnTheSharedContext) {
    g_set.level = 90;
    line_ = ", level(99)";
    ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0);
    EXPECT_EQ(parse_opt_level("level", &g_parse, 1), 0);
    EXPECT_EQ(parse_cur_level, 99);
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 0);

    line_ = ",";
    ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0);
    EXPECT_EQ(parse_opt_level("level", &g_parse, 1), 0);
    EXPECT_EQ(parse_cur_level, 90);  // the level setting

    line_ = ", l(9.5)";
    ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0);
    EXPECT_EQ(parse_opt_level("level", &g_parse, 1), 198);
    EXPECT_EQ(take(), "level() must be between 10 and 99.99 inclusive");
}

TEST(LevelFormat, DropsTrailingFractionZeros) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {95, "95"}, {99.5, "99.5"}, {95.05, "95.05"}, {99.99, "99.99"}, {10, "10"},
        {1e40, "00"},
    };
    char out[64];
    for (const Case& c : cases) EXPECT_STREQ(fmt_level(c.value, out), c.text) << c.value;
}

TEST_F(OptionsTest, RangeChecks) {
    EXPECT_EQ(parse_check_int_range(3, "min()", 3, 0), 0);
    EXPECT_EQ(parse_check_int_range(4, "min()", 3, 0), 198);
    EXPECT_EQ(take(), "min() must be between 0 and 3");
    EXPECT_EQ(parse_check_real_range(0.5, 0, 1, "p()"), 0);
    EXPECT_EQ(parse_check_real_range(-0.25, 0, 1, "p()"), 198);
    EXPECT_EQ(take(), "p() must be between 0.000 and 1.000");
}

TEST_F(OptionsTest, WeightTypeSettling) {
    parse_ctx c{};
    c.exp_given = 1;  // [weight=exp]: type left to the command's default
    parse_weight_note(&c, WGT_FWEIGHT);
    EXPECT_EQ(c.weight_type, WGT_FWEIGHT);
    EXPECT_EQ(c.weight_type_base, WGT_FWEIGHT);
    EXPECT_EQ(take(), "(frequency weights assumed)");
    parse_weight_note(&c, WGT_AWEIGHT);  // already settled: nothing changes
    EXPECT_EQ(c.weight_type, WGT_FWEIGHT);
    EXPECT_EQ(take(), "");

    // Old-style =exp weights: scale (the default) gives aweight, noscale fweight.
    line_ = ", nosc";
    ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0);
    g_parse.exp_given = 1;
    g_parse.old_weight = 1;
    g_parse.weight_type = g_parse.weight_type_base = 0;
    EXPECT_EQ(parse_weight_scale(&g_parse, 2), 0);
    EXPECT_EQ(g_parse.weight_type, WGT_FWEIGHT);
    EXPECT_EQ(g_parse.weight_type_base, WGT_AWEIGHT);
    EXPECT_EQ(take(), "");  // no note for old-style weights
    line_ = ",";
    ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0);
    g_parse.weight_type = g_parse.weight_type_base = 0;
    EXPECT_EQ(parse_weight_scale(&g_parse, 2), 1);
    g_parse = parse_ctx{};

    EXPECT_STREQ(weight_type_name(WGT_AWEIGHT), "aweight");
    EXPECT_STREQ(weight_type_name(WGT_IWEIGHT), "iweight");
    EXPECT_STREQ(weight_type_name(WGT_PWEIGHT), "pweight");
}

TEST_F(OptionsTest, SharedFlagIgnoresCaseAndTakesNoForm) {
    line_ = ", NODetail";
    ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0);
    EXPECT_EQ(parse_opt_flag_shared("detail", 3), 0);
    EXPECT_EQ(parse_opts_unused(&g_tok, &g_parse), 0);  // the no form was taken
    line_ = ", DETail";
    ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0);
    EXPECT_EQ(parse_opt_flag_shared("detail", 3), 1);
    g_parse = parse_ctx{};
}

}  // namespace
