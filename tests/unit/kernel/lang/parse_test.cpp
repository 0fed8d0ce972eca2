// Standard syntax parser: in ranges, if conditions, =exp and weights, using,
// options, the closing checks and the by replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/interp/programs.h"
#include "tests/unit/kernel/lang/parse_fixture.h"

namespace {

using ParserTest = ParseTest;

// The expected numbers rest on data with ten observations: f/l becomes 1 to 10, and a negative
// number counts back from the end, so -3 is 10 - 3 + 1 = 8. By the same rule -11 would land on 0,
// and it is reported as an invalid number rather than as out of range.
TEST_F(ParserTest, InRanges)
{
    struct Case {
        const char* text;
        int rc;
        int first, last;      // on success
        const char* message;  // on failure, or in_text on success
    } cases[] = {
        {"in 3", 0, 3, 3, "3"},
        {"in 2/4", 0, 2, 4, "2/4"},
        {"in f/l", 0, 1, 10, "f/l"},
        {"in -1", 0, 10, 10, "-1"},
        {"in -3/-1", 0, 8, 10, "-3/-1"},
        {"in 0", 198, 0, 0, "Obs. nos. out of range"},
        {"in 5/3", 198, 0, 0, "Obs. nos. out of range"},
        {"in 2/11", 198, 0, 0, "Obs. nos. out of range"},
        {"in -11", 198, 0, 0, "'-11' invalid obs no"},
        {"in x", 198, 0, 0, "'x' invalid obs no"},
        {"in 1 in 2", 198, 0, 0, "invalid syntax"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text), c.rc) << c.text;
        // A failed parse is judged by its return code and message alone; the range fields are
        // compared only after success.
        if (c.rc) {
            EXPECT_EQ(take_joined(), c.message) << c.text;
            continue;
        }
        EXPECT_EQ(g_parse.first_obs, c.first) << c.text;
        EXPECT_EQ(g_parse.last_obs, c.last) << c.text;
        EXPECT_STREQ(g_parse.in_text, c.message) << c.text;
        EXPECT_EQ(g_parse.in_given, 1);
    }
    // The lambda adjusts the context for this one parse. A refused element that is present gives
    // 101, and a required one that is absent gives 100; the other elements follow the same pair of
    // codes.
    EXPECT_EQ(parse("in 1", [](parse_ctx& c) { c.in_elem = ELEM_REFUSED; }), 101);
    EXPECT_EQ(take_joined(), "in range not allowed");
    EXPECT_EQ(parse("a1", [](parse_ctx& c) { c.in_elem = ELEM_REQUIRED; }), 100);
    EXPECT_EQ(take_joined(), "in range required");
}

TEST_F(ParserTest, UncheckedRanges)
{
    // A loose range is not held against the data, so 2/20 passes although only ten observations
    // exist.
    auto loose = [](parse_ctx& c) { c.in_elem = ELEM_LOOSE; };
    ASSERT_EQ(parse("in 2/20", loose), 0);
    EXPECT_EQ(g_parse.last_obs, 20);
    ASSERT_EQ(parse("in 1/l", loose), 0);
    // With no data to resolve it, l becomes 2147483646, one below the largest signed 32-bit
    // integer. An empty line gets the same upper bound further down.
    EXPECT_EQ(g_parse.last_obs, 2147483646);
    // The parse rewrites ELEM_LOOSE to ELEM_OPTIONAL in the context, so a caller that wants a
    // loose range must set it again before the next parse.
    EXPECT_EQ(g_parse.in_elem, ELEM_OPTIONAL);
    ASSERT_EQ(parse("", loose), 0);
    EXPECT_EQ(g_parse.last_obs, 2147483646);
    // Counting back from the end needs the number of observations, which a loose range does not
    // consult, so a negative number is refused here.
    EXPECT_EQ(parse("in -1", loose), 198);
    EXPECT_EQ(take_joined(), "'-1' invalid obs no");
}

TEST_F(ParserTest, IfConditions)
{
    ASSERT_EQ(parse("a1 if a1 > 6"), 0);
    EXPECT_EQ(passing(), (std::vector<int>{7, 8, 9, 10}));
    // A missing result passes; only an exact zero excludes.
    ASSERT_EQ(parse("if b in 2/4"), 0);
    EXPECT_EQ(passing(), (std::vector<int>{2, 3, 4}));
    // Over observations 4 to 6 the condition yields -1, 0 and 1. Only observation 5 drops out,
    // which shows that a negative result passes just as a positive one does.
    ASSERT_EQ(parse("if a1 - 5 in 4/6"), 0);
    EXPECT_EQ(passing(), (std::vector<int>{4, 6}));

    EXPECT_EQ(parse("if a1", [](parse_ctx& c) { c.if_elem = ELEM_REFUSED; }), 101);
    EXPECT_EQ(take_joined(), "if not allowed");
    EXPECT_EQ(parse("if a1 if a2"), 198);

    // With the rest allowed a second if is left for the handler.
    ASSERT_EQ(parse("if a1 if a2", [](parse_ctx& c) { c.allow_rest = 1; }), 0);
    // The tokenizer must still stand before the second if, so that the handler can read the word
    // itself.
    EXPECT_STREQ(tok_next(&g_tok, PARSE_SEP_STD), "if");

    // Form only: the condition is checked, not compiled, and every observation passes.
    ASSERT_EQ(parse("if a1 > 100", [](parse_ctx& c) { c.if_elem = ELEM_FORM_ONLY; }), 0);
    // No value of a1 exceeds 100, so ten passing observations prove that the condition was not
    // applied.
    EXPECT_EQ(passing().size(), 10u);
}

TEST_F(ParserTest, WeightsAndExpressions)
{
    // The pweight and iweight cases are known types that are not permitted here and fail with 101,
    // while an unknown word such as xx fails with 198.
    auto weights = [](parse_ctx& c) { c.weight_elem = ELEM_OPTIONAL; };
    struct Case {
        const char* text;
        int rc;
        int type;             // weight_type on success
        const char* message;  // on failure
    } cases[] = {
        {"[aw=a1]", 0, WGT_AWEIGHT, ""},
        {"[fw = a2]", 0, WGT_FWEIGHT, ""},
        {"[w=a1]", 0, WGT_NONE, ""},
        {"[cell=a1]", 0, WGT_AWEIGHT, ""},
        {"[freq=a1]", 0, WGT_FWEIGHT, ""},
        {"[]", 0, WGT_NONE, ""},
        {"[pw=a1]", 101, 0, "pweight not allowed"},
        {"[iw=a1]", 101, 0, "iweight not allowed"},
        {"[xx=a1]", 198, 0, "xx unknown weight type"},
        {"[aw=a1] [fw=a1]", 198, 0, "too many weights"},
        {"[aw a1]", 198, 0, "invalid syntax"},
        {"[aw=a1", 198, 0, "invalid syntax"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text, weights), c.rc) << c.text;
        // A plain w leaves WGT_NONE, the same value as empty brackets, so weight_type alone cannot
        // tell the two apart.
        if (c.rc == 0) EXPECT_EQ(g_parse.weight_type, c.type) << c.text;
        else EXPECT_EQ(take_joined(), c.message) << c.text;
    }
    ASSERT_EQ(parse("[aw=a1+1]", weights), 0);
    // The weight is kept as a compiled program and evaluated per observation: a1 + 1 at
    // observation 4 is 5.
    EXPECT_EQ(expr_eval(&g_parse, g_parse.weight_prog, 4), 5);

    // Empty brackets are taken even where weights are refused.
    EXPECT_EQ(parse("a1 []"), 0);
    EXPECT_EQ(parse("a1 [aw=a1]"), 101);
    EXPECT_EQ(take_joined(), "weights not allowed");

    EXPECT_EQ(parse("= a1 * 2", [](parse_ctx& c) { c.exp_elem = ELEM_OPTIONAL; }), 0);
    EXPECT_EQ(g_parse.exp_given, 1);
    // An =exp that the command accepts is stored in weight_prog too, so old_weight is what tells
    // it from an old-style weight. Here it must stay 0.
    EXPECT_EQ(g_parse.old_weight, 0);
    EXPECT_EQ(expr_eval(&g_parse, g_parse.weight_prog, 3), 6);
    EXPECT_EQ(parse("=a1"), 101);
    EXPECT_EQ(take_joined(), "=exp not allowed");
    EXPECT_EQ(parse("", [](parse_ctx& c) { c.exp_elem = ELEM_REQUIRED; }), 100);
    EXPECT_EQ(take_joined(), "=exp required");
    EXPECT_EQ(parse("=a1 =a2", [](parse_ctx& c) { c.exp_elem = ELEM_OPTIONAL; }), 198);
}

TEST_F(ParserTest, OldStyleWeights)
{
    auto weights = [](parse_ctx& c) { c.weight_elem = ELEM_OPTIONAL; };
    EXPECT_EQ(parse("=a1", weights), 198);  // refused from version 3.00 on
    // The version is held as a hundred times its number, so 200 means 2.00 and falls below the
    // 3.00 limit.
    kern_version = 200;
    ASSERT_EQ(parse("=a1", weights), 0);
    EXPECT_EQ(g_parse.old_weight, 1);
    // The old form still parses with code 0, but it prints this note, so output alone does not
    // mean failure.
    EXPECT_EQ(take_joined(), "(please avoid =exp old-style weight syntax)");
    // A later parse without =exp does not inherit the old weight.
    kern_version = VERSION_DEFAULT;
    EXPECT_EQ(parse("a1", weights), 0);
    EXPECT_EQ(g_parse.old_weight, 0);
}

TEST_F(ParserTest, BareExpressionStandsForExp)
{
    // The steps are written out because parse_insert_equals has to run after the tokenizer is set
    // on the line and before the parse reads it. The text lives in line_ since the tokenizer
    // points into that string.
    line_ = "a1 + 1";
    tok_begin(&g_tok, line_.c_str());
    // The reset comes before the element settings; done after them it would wipe them out.
    parse_ctx_reset_flags(&g_parse);
    g_parse.exp_elem = ELEM_OPTIONAL;
    g_parse.varlist_elem = ELEM_REFUSED;
    parse_insert_equals();
    ASSERT_EQ(parse_command_line(&g_parse, &g_tok), 0);
    // The line is read as if it were "= a1 + 1", which gives 2 + 1 = 3 at observation 2.
    EXPECT_EQ(expr_eval(&g_parse, g_parse.weight_prog, 2), 3);

    line_ = ", opt";
    tok_begin(&g_tok, line_.c_str());
    parse_insert_equals();
    // A line that opens with a comma has no expression, so no equals sign is put in and the comma
    // is still the next token.
    EXPECT_STREQ(tok_next(&g_tok, PARSE_SEP_STD), ",");
}

TEST_F(ParserTest, Using)
{
    auto using_ok = [](parse_ctx& c) { c.using_elem = ELEM_OPTIONAL; };
    ASSERT_EQ(parse("a1 using \"my file.dta\"", using_ok), 0);
    EXPECT_STREQ(g_parse.using_name, "my file.dta");
    EXPECT_EQ(parse("using a using b", using_ok), 198);
    // Options are allowed here so that the comma itself is legal and the missing file name is the
    // fault reported.
    EXPECT_EQ(parse("using , x", [](parse_ctx& c) {
                  c.using_elem = ELEM_OPTIONAL;
                  c.options_elem = ELEM_OPTIONAL;
              }),
              198);
    EXPECT_EQ(take_joined(), "invalid file specification");
    EXPECT_EQ(parse("using f"), 101);
    EXPECT_EQ(take_joined(), "using not allowed");
    EXPECT_EQ(parse("a1", [](parse_ctx& c) { c.using_elem = ELEM_REQUIRED; }), 100);
    EXPECT_EQ(take_joined(), "using required");
    // Required but it may stand without a name.
    ASSERT_EQ(parse("using", [](parse_ctx& c) { c.using_elem = ELEM_LOOSE; }), 0);
    EXPECT_STREQ(g_parse.using_name, "*.*");
    // For using, ELEM_LOOSE turns into ELEM_REQUIRED, whereas for in it turns into ELEM_OPTIONAL.
    // What the loose setting means therefore depends on the element.
    EXPECT_EQ(g_parse.using_elem, ELEM_REQUIRED);
}

TEST_F(ParserTest, Options)
{
    auto opts = [](parse_ctx& c) { c.options_elem = ELEM_OPTIONAL; };
    ASSERT_EQ(parse("a1, a b(c (d)) e", opts), 0);
    // The nested parentheses belong to b, so the options are a, b(c (d)) and e. opt_pos counts
    // from zero and points at the start of each option's text.
    ASSERT_EQ(g_parse.opt_count, 3);
    EXPECT_EQ(std::string(g_parse.opt_pos[1], 1), "b");
    EXPECT_EQ(parse_opt_flag(&g_tok, &g_parse, "e", 1, 0), 1);

    // A second comma closes the option list and returns to the main grammar, where b is refused
    // because the varlist has already been read.
    EXPECT_EQ(parse("a1, a , b", opts), 198);
    EXPECT_EQ(take_joined(), "invalid 'b'");
    ASSERT_EQ(parse("a1, a , b", [](parse_ctx& c) {
                  c.options_elem = ELEM_OPTIONAL;
                  c.allow_rest = 1;
              }),
              0);
    EXPECT_EQ(g_parse.opt_count, 1);
    EXPECT_STREQ(tok_next(&g_tok, PARSE_SEP_STD), "b");

    // Options after a second comma are recorded after the first ones.
    ASSERT_EQ(parse("a1, a , if a1 > 2, b", opts), 0);
    EXPECT_EQ(g_parse.opt_count, 2);
    EXPECT_EQ(g_parse.if_given, 1);

    EXPECT_EQ(parse("a1, a"), 101);
    EXPECT_EQ(take_joined(), "options not allowed");
    EXPECT_EQ(parse("a1, a(b", opts), 100);
    EXPECT_EQ(take_joined(), ") required");

    // The loop writes o0 to o69, which are 70 options and are still accepted; adding o70 makes 71
    // and must fail with its own code.
    std::string many = "a1,";
    for (int i = 0; i < 70; ++i) many += " o" + std::to_string(i);
    EXPECT_EQ(parse(many.c_str(), opts), 0);
    EXPECT_EQ(g_parse.opt_count, 70);
    many += " o70";
    EXPECT_EQ(parse(many.c_str(), opts), 1003);
    EXPECT_EQ(take_joined(), "too many options");
}

TEST_F(ParserTest, ClosingChecks)
{
    // An if condition satisfies this check as well, although the message names only a varlist or
    // an in range.
    auto need = [](parse_ctx& c) { c.need_list_or_range = 1; };
    EXPECT_EQ(parse("", need), 100);
    EXPECT_EQ(take_joined(), "varlist or in range required");
    EXPECT_EQ(parse("in 2", need), 0);
    EXPECT_EQ(parse("if a1", need), 0);
    EXPECT_EQ(parse("a1 xyz"), 111);  // an unknown word is read as a variable
    // After an in range a word can no longer start a varlist, so it is invalid syntax (198) and
    // not an unknown variable (111).
    EXPECT_EQ(parse("in 2 xyz"), 198);
    EXPECT_EQ(take_joined(), "invalid 'xyz'");
    // A failed parse leaves the error class in force; success restores the caller's.
    out_msg_class = OUT_TEXT;
    EXPECT_EQ(parse("a1"), 0);
    EXPECT_EQ(out_msg_class, OUT_TEXT);
}

TEST_F(ParserTest, ClearOption)
{
    struct Case {
        const char* text;
        // The word counts only as an option of its own after the first comma. It is not found
        // inside another option's argument, after a second comma, without a comma, or behind an
        // unmatched closing parenthesis.
        int has;
    } cases[] = {
        {"x using f, clear", 1}, {"x, nolabel clear", 1}, {"x, opt(clear)", 0},
        {"x, a , clear", 0},     {"clear", 0},            {"x) , clear", 0},
    };
    for (const Case& c : cases) {
        line_ = c.text;
        tok_begin(&g_tok, line_.c_str());
        EXPECT_EQ(parse_has_clear_opt(&g_tok), c.has) << c.text;
        // The scan is a look ahead, and the real parse that follows must still start at the
        // beginning of the line.
        EXPECT_EQ(g_tok.pos, line_.c_str()) << "the scan leaves the tokenizer where it was";
    }
}

TEST_F(ParserTest, ByGroupsReplayTheFirstParse)
{
    auto byable = [](parse_ctx& c) {
        c.by_elem = ELEM_OPTIONAL;
        c.options_elem = ELEM_OPTIONAL;
    };
    // Under by the caller sets the group's bounds before the parse. The parse keeps them and marks
    // the range as given, although the line has no in.
    g_parse_run.by_state = PARSE_BY_FIRST;
    g_parse.first_obs = 1;
    g_parse.last_obs = 5;
    ASSERT_EQ(parse("a2 if a1 > 2, detail", byable), 0);
    EXPECT_EQ(g_parse.in_given, 1);
    EXPECT_EQ(g_parse.last_obs, 5);  // the by-group fixes the range
    EXPECT_EQ(parse_opt_flag(&g_tok, &g_parse, "detail", 1, 0), 1);

    // A later group returns the first group's list, condition and options
    // without reading the line, and each handler reads the options afresh.
    g_parse_run.by_state = PARSE_BY_REPLAY;
    g_parse.first_obs = 6;
    g_parse.last_obs = 10;
    // This line differs on purpose. Had it been read, in 1 would fail with 190 and the list would
    // hold b; the result is still variable 2, which is a2.
    ASSERT_EQ(parse("b in 1", byable), 0);
    EXPECT_EQ(vars(), std::vector<int>{2});
    EXPECT_EQ(g_parse.if_given, 1);
    // The saved condition a1 > 2 is applied to the bounds of the new group, so all of 6 to 10
    // pass.
    EXPECT_EQ(passing(), (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_EQ(parse_opt_flag(&g_tok, &g_parse, "detail", 1, 0), 1);
    // Between groups the saved list is held as a named object called symbol, and its absence after
    // the last group shows that it was released.
    EXPECT_NE(nobj_find_quiet("symbol", NK_VARLIST), nullptr);

    // The last group frees the saved parse.
    g_parse_run.by_last_group = 1;
    ASSERT_EQ(parse("", byable), 0);
    EXPECT_EQ(vars(), std::vector<int>{2});
    EXPECT_EQ(nobj_find_quiet("symbol", NK_VARLIST), nullptr);

    g_parse_run = parse_state{};
    g_parse_run.by_state = PARSE_BY_FIRST;
    // A command that does not set by_elem is refused under by, before its own line matters.
    EXPECT_EQ(parse("a1"), 190);
    EXPECT_EQ(take_joined(), "request may not be combined with by");
    EXPECT_EQ(parse("a1 in 1", byable), 190);
    EXPECT_EQ(take_joined(), "'in' may not be combined with 'by'");
    // The by state is global, so it is cleared to keep later tests from running as part of a
    // by-group.
    g_parse_run = parse_state{};
}

TEST_F(ParserTest, IfInOnlyGrammar)
{
    line_ = "if a1 > 8 in 5/10, opt";
    parse_ctx_reset_flags(&g_parse);
    g_parse.options_elem = ELEM_OPTIONAL;
    tok_begin(&g_tok, line_.c_str());
    ASSERT_EQ(parse_if_in_only(&g_parse, &g_tok), 0);
    EXPECT_EQ(passing(), (std::vector<int>{9, 10}));
    EXPECT_EQ(g_parse.opt_count, 1);

    line_ = "a1";
    tok_begin(&g_tok, line_.c_str());
    take();
    // This grammar has no varlist, so even the name of an existing variable is invalid.
    EXPECT_EQ(parse_if_in_only(&g_parse, &g_tok), 198);
    EXPECT_EQ(take_joined(), "invalid 'a1'");
}

TEST_F(ParserTest, PrivateContexts)
{
    // The parse works on a context and a tokenizer of the caller's own instead of the global pair.
    // Such a context must be initialised before use and freed afterwards.
    parse_ctx ctx;
    ASSERT_EQ(parse_ctx_init(&ctx), 0);
    EXPECT_EQ(ctx.weight_types, WGT_AWEIGHT | WGT_FWEIGHT);
    EXPECT_EQ(ctx.existing_vars, 1);
    EXPECT_EQ(ctx.options_elem, ELEM_REFUSED);
    line_ = "a2 in 3/4";
    tok_state tok;
    tok_begin(&tok, line_.c_str());
    ASSERT_EQ(parse_command_line(&ctx, &tok), 0);
    EXPECT_EQ(ctx.nvars, 1);
    EXPECT_EQ(ctx.first_obs, 3);
    parse_ctx_free(&ctx);
}

}  // namespace
