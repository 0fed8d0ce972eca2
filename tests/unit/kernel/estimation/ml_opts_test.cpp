// Options of the built-in ML estimators, the evaluation helpers and the
// "probit" state record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/ml.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/tokenizer.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

// Checks how ML option text becomes an ml_opts, how the evaluation helpers clear and mirror their
// arrays, and how the state record is saved and loaded. parse() takes the text through the parser,
// fills a freshly initialised o_ and leaves the outcome in rc_, msg_ and rest_ for the test to
// compare. The evaluation and record tests bypass parse() and work on an ml_opts of their own. The
// two variables added in SetUp give offset() real names to resolve.
class MlOptsTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        // Pinned so that the expected default iteration limit is a known number.
        g_set.maxiter = 16000;
        add_var("x", ST_FLOAT);
        add_var("off", ST_DOUBLE);
    }

    // Parses the options of text with the given log preset; rc_ is the
    // reader's code, rest_ what the unused-option check then prints.
    void parse(const char* text, int log_preset = 1, int offset_min = 3)
    {
        // Kept in a member so the characters handed to the parser outlive this call.
        line_ = text;
        ASSERT_EQ(parse_options_only(&g_parse, &g_tok, line_.c_str()), 0) << text;
        // Starting from the defaults keeps options of an earlier parse() out of this one. The
        // preset has to follow the init, which would overwrite it, and precede the reader, which
        // may change it.
        ml_opts_init(&o_);
        o_.log = (uint8_t)log_preset;
        rc_ = ml_opts_parse(&o_, offset_min);
        // Collected before the unused-option check, so the reader's own message and the check's
        // message stay apart.
        msg_ = out();
        // The comma expression runs the check first and then collects what it printed. After a
        // reader error the check is skipped and rest_ is empty.
        rest_ = rc_ ? "" : (parse_opts_unused(&g_tok, &g_parse), out());
    }

    std::string line_, msg_, rest_;
    int rc_ = 0;
    ml_opts o_{};
};

TEST_F(MlOptsTest, DefaultsAndGivenOptions)
{
    parse("");
    EXPECT_EQ(rc_, 0);
    EXPECT_EQ(o_.maxiter, 16000);
    EXPECT_EQ(o_.tolerance, 1e-4);
    EXPECT_EQ(o_.ltolerance, 0);
    EXPECT_EQ(o_.nrtolerance, 1e-5);
    EXPECT_EQ(o_.tolerance_given + o_.ltolerance_given + o_.crittype_given + o_.trace, 0);
    EXPECT_EQ(o_.log, 1);
    EXPECT_EQ(o_.offset, 0);
    EXPECT_STREQ(o_.crittype, "log likelihood");

    // The maxiter setting is the default limit.
    g_set.maxiter = 77;
    parse("");
    EXPECT_EQ(o_.maxiter, 77);

    // Shortened option names are used on purpose. Preset 0 and nolog both ask for no log, so a log
    // flag of 1 afterwards can only come from tr.
    parse(", iter(25) tol(1e-6) ltol(.001) nrtol(0.01) tr nolog off(off) crittype(log "
          "pseudolikelihood)",
          0);
    EXPECT_EQ(rc_, 0);
    EXPECT_EQ(rest_, "");
    EXPECT_EQ(o_.maxiter, 25);
    EXPECT_EQ(o_.tolerance, 1e-6);
    EXPECT_EQ(o_.tolerance_given, 1);
    EXPECT_EQ(o_.ltolerance, 0.001);
    EXPECT_EQ(o_.ltolerance_given, 1);
    EXPECT_EQ(o_.nrtolerance, 0.01);
    EXPECT_EQ(o_.trace, 1);
    EXPECT_EQ(o_.log, 1);  // trace forces the log on
    // The offset is held as the variable's index, with 0 standing for no offset.
    EXPECT_EQ(o_.offset, var("off"));
    EXPECT_STREQ(o_.crittype, "log pseudolikelihood");
    EXPECT_EQ(o_.crittype_given, 1);
}

TEST_F(MlOptsTest, LogFlagsAndNoNrTolerance)
{
    // preset is the log flag before reading: with no option given, 0 stays 0. An nrtol of -1 marks
    // the criterion as switched off, which differs from nrtol(0), where the tolerance is a real
    // zero.
    struct Case {
        const char* text;
        int preset;
        int log;
        double nrtol;
        const char* rest;
    } cases[] = {
        {", nolog", 1, 0, 1e-5, ""},
        {", log", 0, 1, 1e-5, ""},
        {"", 0, 0, 1e-5, ""},
        {", nonrtolerance", 1, 1, -1, ""},
        {", nonrtol", 1, 1, -1, ""},
        // nrtolerance() is not read beside nonrtolerance: the caller reports it.
        {", nonrtol nrtol(.01)", 1, 1, -1, "option nrtol() not allowed"},
        {", nrtol(0)", 1, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parse(c.text, c.preset);
        EXPECT_EQ(rc_, 0);
        EXPECT_EQ(o_.log, c.log);
        EXPECT_EQ(o_.nrtolerance, c.nrtol);
        EXPECT_EQ(rest_, c.rest);
    }
}

TEST_F(MlOptsTest, RangeErrors)
{
    // Both ends of each range are accepted: 0 and 16000 for iterate, 0 and .1 for tolerance. Bad
    // offset variables are errors of the reader itself, with codes 111 and 103.
    struct Case {
        const char* text;
        int rc;
        const char* message;
    } cases[] = {
        {", iterate(16001)", 198, "iterate must be between 0 and 16000"},
        {", iterate(-1)", 198, "iterate must be between 0 and 16000"},
        {", iterate(16000)", 0, ""},
        {", iterate(0)", 0, ""},
        {", tolerance(-1)", 198, "tolerance must be between 0 and .1"},
        {", ltolerance(0.2)", 198, "ltolerance must be between 0 and .1"},
        {", nrtolerance(0.11)", 198, "nrtolerance must be between 0 and .1"},
        {", tolerance(0)", 0, ""},
        {", tolerance(.1)", 0, ""},
        {", offset(zz)", 111, "variable zz not found"},
        {", offset(x off)", 103, "too many variables specified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parse(c.text);
        EXPECT_EQ(rc_, c.rc);
        EXPECT_EQ(msg_, c.message);
    }
    // A valid tolerance sets its given flag; one refused leaves it clear.
    parse(", tolerance(0)");
    EXPECT_EQ(o_.tolerance_given, 1);
    EXPECT_EQ(o_.tolerance, 0);
    parse(", ltolerance(0.2)");
    // The default ltolerance is already 0, so only this flag can tell ltolerance(0) from an
    // omitted option.
    EXPECT_EQ(o_.ltolerance_given, 0);
}

TEST_F(MlOptsTest, MalformedAndRefusedOptionsLeftToTheCaller)
{
    // offset_min is the number of letters of "offset" that must be typed: 3 takes off but refuses
    // of, 5 refuses offs, and 4 takes it. With 0 even the full name is refused.
    struct Case {
        const char* text;
        int offset_min;
        const char* rest;
    } cases[] = {
        {", iterate(abc)", 3, "option iterate() incorrectly specified"},
        {", tolerance(x)", 3, "option tolerance() incorrectly specified"},
        {", offset()", 3, "option offset() incorrectly specified"},
        {", offset(off)", 0, "option offset() not allowed"},
        {", of(off)", 3, "option of() not allowed"},
        {", offs(off)", 5, "option offs() not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parse(c.text, 1, c.offset_min);
        // The reader succeeds even on malformed text; the complaint comes from the unused-option
        // check.
        EXPECT_EQ(rc_, 0);
        EXPECT_EQ(rest_, c.rest);
        EXPECT_EQ(o_.offset, 0);
    }
    parse(", offs(x)", 1, 4);
    EXPECT_EQ(o_.offset, var("x"));
}

TEST_F(MlOptsTest, CrittypeCutEmptyAndRobust)
{
    // The label is cut at 32 characters, and the blank after "than" is the 32nd, so it is kept.
    parse(", crittype(a label that is far longer than thirty-two characters)");
    EXPECT_EQ(rc_, 0);
    EXPECT_STREQ(o_.crittype, "a label that is far longer than ");
    EXPECT_EQ(std::strlen(o_.crittype), (size_t)ML_CRITTYPE_MAX);
    EXPECT_EQ(o_.crittype_given, 1);

    // Empty parentheses are accepted but count as not given: the default label stays and the flag
    // is clear.
    parse(", crittype()");
    EXPECT_EQ(rest_, "");
    EXPECT_STREQ(o_.crittype, "log likelihood");
    EXPECT_EQ(o_.crittype_given, 0);

    // crittype needs its eight letters.
    parse(", crittyp(x)");
    EXPECT_EQ(rest_, "option crittyp() not allowed");

    // The label is rewritten in place and grows from 14 to 20 characters, so the array needs the
    // full size rather than that of its initial text.
    char label[ML_CRITTYPE_MAX + 1] = "log likelihood";
    ml_crittype_robust(label, 0);
    EXPECT_STREQ(label, "log likelihood");
    ml_crittype_robust(label, 1);
    EXPECT_STREQ(label, "log pseudolikelihood");
}

TEST_F(MlOptsTest, EvalBeginClearsWhatTheRequestNeeds)
{
    // matsize is the row stride, so element (i, j) sits at i * ms + j even though the block in use
    // is only 3 x 3. The fill value 7 reveals which cells a call has written.
    const int ms = g_set.matsize = 12;
    std::vector<double> H((size_t)ms * ms, 7.0), g(ms, 7.0);
    ml_opts o;
    ml_opts_init(&o);
    o.n = 3;
    o.tab[1][0] = 5;
    o.n_cdf = 2;
    o.n_cds = 4;
    o.wtab[0][1] = 3;
    o.wperfect[1] = 1;
    double f = 9;

    // request 0: f and the unweighted counts only.
    ml_eval_begin(&o, &f, ML_REQ_F, H.data(), g.data());
    EXPECT_EQ(f, 0);
    EXPECT_EQ(o.tab[1][0] + o.n_cdf + o.n_cds, 0);
    EXPECT_EQ(o.wtab[0][1], 3);  // not weighted: kept
    EXPECT_EQ(g[0], 7);
    EXPECT_EQ(H[0], 7);

    // request 1: g[0..n-1] and the upper triangle of the n x n block.
    o.weighted = 1;
    ml_eval_begin(&o, &f, ML_REQ_UPPER, H.data(), g.data());
    EXPECT_EQ(o.wtab[0][1] + o.wperfect[1], 0);
    EXPECT_EQ(g[2], 0);
    EXPECT_EQ(g[3], 7);
    // Runs one past n = 3 to catch writes outside the block: (1,2) becomes 0, while (1,0) below
    // the diagonal and (0,3) beyond the block keep their 7.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(H[i * ms + j], (i < 3 && j < 3 && j >= i) ? 0.0 : 7.0) << i << "," << j;

    // request 2: the whole block; then the upper triangle mirrored.
    ml_eval_begin(&o, &f, ML_REQ_FULL, H.data(), g.data());
    // The cells below the diagonal still held 7 after request 1, so zeros there show that request
    // 2 clears them as well.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_EQ(H[i * ms + j], 0.0);
    H[0 * ms + 1] = 1;
    H[0 * ms + 2] = 2;
    H[1 * ms + 2] = 3;
    // A conflicting value below the diagonal: it must give way to the 3 above it, which fixes the
    // direction of the copy.
    H[2 * ms + 1] = 99;
    EXPECT_EQ(ml_hessian_symmetrize(&o, H.data()), 0);
    EXPECT_EQ(H[1 * ms + 0], 1);
    EXPECT_EQ(H[2 * ms + 0], 2);
    EXPECT_EQ(H[2 * ms + 1], 3);
    EXPECT_EQ(H[3 * ms + 0], 7);  // outside the block
}

TEST_F(MlOptsTest, StateRecordReplacedAndReadBack)
{
    // Nothing has been saved yet, so loading reports false.
    ml_opts back;
    EXPECT_FALSE(ml_record_load(&back));

    ml_opts o;
    ml_opts_init(&o);
    o.n = 4;
    o.kind = ML_KIND_LOGIT;
    o.ll = -12.5;
    std::strcpy(o.depname, "y");
    ASSERT_EQ(ml_record_save(&o), 0);
    // The second save uses a different n and kind, so the lookup below can tell which record it
    // found.
    o.n = 6;
    o.kind = ML_KIND_CNREG;
    ASSERT_EQ(ml_record_save(&o), 0);

    int value = 0;
    void* data = nobj_find("probit", NK_EST_RESULT, &value);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(nobj_head(data)->tag1, 3);
    EXPECT_EQ(nobj_head(data)->tag2, -1);
    // Once the found record is freed, a leftover from the first save would still turn up under the
    // same name.
    nobj_free(data);
    EXPECT_EQ(nobj_find_quiet("probit", NK_EST_RESULT), nullptr) << "one record only";

    // The record was freed above, so it is saved again before being loaded.
    ASSERT_EQ(ml_record_save(&o), 0);
    ASSERT_TRUE(ml_record_load(&back));
    EXPECT_EQ(back.kind, ML_KIND_CNREG);
    EXPECT_EQ(back.ll, -12.5);
    EXPECT_STREQ(back.depname, "y");
    // Never assigned in this test, so it comes back as missing rather than 0.
    EXPECT_EQ(back.ll_0, MISSING_DOT);
}

}  // namespace
