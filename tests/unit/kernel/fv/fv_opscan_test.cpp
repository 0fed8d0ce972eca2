// Factor-variable operator scanner: delimiting of the prefix, the record it
// fills in varlist and stripe mode, the rules after the scan, the messages
// and codes of every failure, and the services around it (level merge, the
// D/S check, the time-series normaliser, packed term records).

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kernel/fv/fv_ops.h"
#include "tests/unit/support/print_fixture.h"

namespace {

// Each scanner test runs a short text through scan(), which loads the tokenizer, reads the first
// token and calls fv_op_scan. The results come back in three places: the returned scan_out, the
// shared record info_ and the printed output. A scan clears info_ first unless it is told not to,
// and the merge tests use that to stack one specification on another. Printed text piles up until
// take() collects it, so a case that prints must be drained before the next comparison. In the
// expected messages a bar stands for a line break.
const double DOT = 0x1p1023;

// Result of one scan. ts and rest are filled only when rc is 0, so after a failure both are empty
// strings and tell nothing about the scan.
struct scan_out {
    int rc = 0;
    std::string ts;      // the time-series text
    std::string rest;    // the line from the tokenizer position on
};

class FvOpScanTest : public PrintFixture {
protected:
    // The record is created without an initialiser, so its plain fields hold no defined values
    // until fv_op_info_clear has run. Clearing here also gives a first scan with fresh set to
    // false a defined record to merge into.
    void SetUp() override
    {
        PrintFixture::SetUp();
        info_.reset(new fv_op_info);
        fv_op_info_clear(info_.get());
    }

    // Reads the first token of text, then scans; the record keeps what it
    // held unless fresh is set.
    scan_out scan(const char* text, int varlist_mode = 1, int coding_ok = 1, int quiet = 0,
                  bool fresh = true)
    {
        if (fresh) fv_op_info_clear(info_.get());
        line_ = text;
        tok_begin(&tok_, line_.c_str());
        tok_next(&tok_, TOK_SEP_CMD);
        char ts[FV_OP_TS_BYTES];
        // The buffer is filled with a non-zero byte so that the scan has to write the terminator
        // itself. For the text x, the expected empty ts comes out only if the scan stores a zero
        // at ts[0].
        std::memset(ts, 'z', sizeof ts);
        scan_out o;
        o.rc = fv_op_scan(&tok_, ts, info_.get(), varlist_mode, coding_ok, quiet);
        // After a failure ts may still be all z with no terminator, so it must not be read as a
        // string then.
        if (o.rc == 0) {
            o.ts = ts;
            o.rest = tok_.pos;
            // Success must also leave no token half handled: start is null and both pushed and
            // served are zero, so that pos alone tells where reading goes on.
            EXPECT_EQ(tok_.start, nullptr);
            EXPECT_EQ(tok_.pushed, 0);
            EXPECT_EQ(tok_.served, 0);
        }
        return o;
    }
    std::vector<int> levels() const
    {
        return std::vector<int>(info_->levels.values, info_->levels.values + info_->levels.count);
    }
    // Picks the flagged entries of the level set, where flags runs parallel to values. The result
    // therefore follows the order of the set, while omit_values() returns a separate array in the
    // order written: o(5 1).x gives 1, 5 here and 5, 1 there.
    std::vector<int> omitted_levels() const
    {
        std::vector<int> v;
        for (int i = 0; i < info_->levels.count; ++i)
            if (info_->levels.flags[i]) v.push_back(info_->levels.values[i]);
        return v;
    }
    std::vector<int> omit_values() const
    {
        return std::vector<int>(info_->levels.omit_values,
                                info_->levels.omit_values + info_->levels.omit_count);
    }

    std::unique_ptr<fv_op_info> info_;
    // A member rather than a local of scan(), so the text given to tok_begin lives as long as tok_
    // does.
    std::string line_;
    tok_state tok_{};
};

// Several of these names begin with letters that are operators elsewhere, such as p, a and r.
// Without a period after them they must stay part of the name.
TEST_F(FvOpScanTest, PlainNamesLeaveEverythingClearAndTheTokenizerAtTheName)
{
    for (const char* text : {"x", "price", "age", "rep78", "lnwage", "  x2 y"}) {
        SCOPED_TRACE(text);
        const scan_out o = scan(text);
        EXPECT_EQ(o.rc, 0);
        EXPECT_EQ(o.ts, "");
        std::string expect = text;
        // Leading blanks are skipped but the rest of the line stays: "  x2 y" is expected back as
        // "x2 y", not as x2 alone.
        expect.erase(0, expect.find_first_not_of(' '));
        EXPECT_EQ(o.rest, expect);
        const fv_op_info& I = *info_;
        // One sum checks five flags at once; as long as none is negative, it is zero only when all
        // of them are.
        EXPECT_EQ(I.factor_seen + I.cont_seen + I.base_seen + I.omit_seen + I.ts_seen, 0);
        EXPECT_EQ(I.levels.count, 0);
        EXPECT_EQ(I.base.kind, FV_BSPEC_NONE);
        // No versus level is stored as -1 because 0 can itself be a level, as in i0.x.
        EXPECT_EQ(I.versus_level, -1);
    }
    EXPECT_EQ(take(), "");
}

// The base may be written with or without the i, in either case, with blanks inside the
// parentheses, and with freq lengthened towards frequent. A rest of "region y" shows that the scan
// stops at the variable name and leaves later names alone.
TEST_F(FvOpScanTest, FactorOperatorsAndBaseKinds)
{
    struct row {
        const char* text;
        int base_kind;
        int value;     // value or ordinal
        const char* rest;
    };
    const row rows[] = {
        {"i.x", FV_BSPEC_NONE, 0, "x"},
        {"ib3.x", FV_BSPEC_VALUE, 3, "x"},
        {"b3.x", FV_BSPEC_VALUE, 3, "x"},
        {"ib(#2).x", FV_BSPEC_ORDINAL, 2, "x"},
        {"ib(first).x", FV_BSPEC_FIRST, 0, "x"},
        {"ib(last).x", FV_BSPEC_LAST, 0, "x"},
        {"ib(freq).x", FV_BSPEC_FREQ, 0, "x"},
        {"ib(frequen).x", FV_BSPEC_FREQ, 0, "x"},
        {"ib(frequent).x", FV_BSPEC_FREQ, 0, "x"},
        {"ib(none).x", FV_BSPEC_NOBASE, 0, "x"},
        {"ibn.x", FV_BSPEC_NOBASE, 0, "x"},
        {"ib( 12 ).educ", FV_BSPEC_VALUE, 12, "educ"},
        {"IB3.x", FV_BSPEC_VALUE, 3, "x"},
        {"i.region y", FV_BSPEC_NONE, 0, "region y"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const scan_out o = scan(r.text);
        ASSERT_EQ(o.rc, 0);
        EXPECT_TRUE(info_->factor_seen);
        EXPECT_FALSE(info_->cont_seen);
        EXPECT_EQ(info_->base.kind, r.base_kind);
        // An ordinal base is kept in a field of its own, so ib(#2).x is checked through ordinal
        // and ib3.x through value. The kinds that carry no number must leave value at the 0 it was
        // cleared to.
        EXPECT_EQ(r.base_kind == FV_BSPEC_ORDINAL ? info_->base.ordinal : info_->base.value,
                  r.value);
        EXPECT_EQ(o.rest, r.rest);
        EXPECT_EQ(o.ts, "");
    }
}

TEST_F(FvOpScanTest, BaseByValueLabelText)
{
    ASSERT_EQ(scan("ib(\"some label\").x").rc, 0);
    EXPECT_EQ(info_->base.kind, FV_BSPEC_LABEL);
    EXPECT_STREQ(info_->base.label, "some label");
    // Compound quotes allow plain quotes inside the label. Only the outer pair is removed, so the
    // label keeps the quotes around b.
    const scan_out o = scan("ib(`\"a \"b\"\"').x");
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(info_->base.kind, FV_BSPEC_LABEL);
    EXPECT_STREQ(info_->base.label, "a \"b\"");
    EXPECT_EQ(o.rest, "x");
}

TEST_F(FvOpScanTest, LevelListsAndOmittedLevels)
{
    struct row {
        const char* text;
        std::vector<int> levels;
        std::vector<int> omitted;      // flagged levels
        std::vector<int> omit_values;  // in the order written
        bool listed;
        bool factor;
        bool cont;
    };
    const row rows[] = {
        {"2.x", {2}, {}, {}, true, true, false},
        {"i2.x", {2}, {}, {}, true, true, false},
        {"i(1 3/5).x", {1, 3, 4, 5}, {}, {}, true, true, false},
        {"i(5 1).x", {1, 5}, {}, {}, true, true, false},
        {"o(5 1).x", {1, 5}, {1, 5}, {5, 1}, false, true, false},
        {"o2.x", {2}, {2}, {2}, false, true, false},
        {"o.x", {}, {}, {}, false, false, true},
        {"c.x", {}, {}, {}, false, false, true},
        {"2b.x", {2}, {2}, {2}, true, true, false},
        {"io(2 3).x", {2, 3}, {2, 3}, {2, 3}, false, true, false},
        {"i(1 2)o2.x", {1, 2}, {2}, {2}, true, true, false},
        {"i(1(2)7).x", {1, 3, 5, 7}, {}, {}, true, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const scan_out o = scan(r.text);
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(levels(), r.levels);
        EXPECT_EQ(omitted_levels(), r.omitted);
        EXPECT_EQ(omit_values(), r.omit_values);
        EXPECT_EQ(info_->levels_listed != 0, r.listed);
        EXPECT_EQ(info_->factor_seen != 0, r.factor);
        EXPECT_EQ(info_->cont_seen != 0, r.cont);
        EXPECT_EQ(o.rest, "x");
    }
    // 2b.x: level 2 is the base too.
    ASSERT_EQ(scan("2b.x").rc, 0);
    // The b operator records its level in two places, as a flagged entry of the level set and as
    // the base value.
    EXPECT_EQ(info_->base.kind, FV_BSPEC_VALUE);
    EXPECT_EQ(info_->base.value, 2);
    EXPECT_TRUE(info_->base_seen);
}

// Time-series operators may stand before or after the factor operator, or be attached to it as in
// iL2.x; ts receives only their own text. Parentheses after L belong to the operator when they
// hold numbers, as in L(1/3).x. In L(x y) they hold names, so the group is left in rest for the
// caller.
TEST_F(FvOpScanTest, TimeSeriesTextAndGroups)
{
    struct row {
        const char* text;
        const char* ts;
        const char* rest;
        bool factor;
    };
    const row rows[] = {
        {"L.x", "L", "x", false},
        {"L2.x", "L2", "x", false},
        {"L2D.x", "L2D", "x", false},
        {"S12.x", "S12", "x", false},
        {"L(1/3).x", "L(1/3)", "x", false},
        {"L.i.x", "L", "x", true},
        {"i.L.x", "L", "x", true},
        {"2.L.x", "L", "x", true},
        {"cL.x", "L", "x", false},
        {"iL2.x", "L2", "x", true},
        {"L(x y)", "L", "(x y)", false},
        {"i.L(x y)", "L", "(x y)", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const scan_out o = scan(r.text);
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(o.ts, r.ts);
        EXPECT_TRUE(info_->ts_seen);
        EXPECT_EQ(info_->factor_seen != 0, r.factor);
        EXPECT_EQ(o.rest, r.rest);
    }
}

TEST_F(FvOpScanTest, TimeSeriesTextLimit)
{
    // 238 characters of time-series operators pass; 239 fail with 1000.
    std::string ok = "L2";
    while (ok.size() < 238) ok += "L";
    // The text is L2 followed by 236 more L, which makes 238 characters, the longest that passes.
    const scan_out o = scan((ok + ".x").c_str());
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.ts.size(), 238u);
    // Drops anything printed so far, so that the position check below sees only the output of the
    // failing scan.
    take();
    const std::string bad = ok + "L";
    EXPECT_EQ(scan((bad + ".x").c_str()).rc, 1000);
    const std::string out = take();
    // The whole prefix is printed, then the message on a line of its own.
    EXPECT_EQ(out.find("L2LLL"), 0u) << out;
    EXPECT_NE(out.find("L.|operator too long"), std::string::npos) << out;
}

// Codes 1 to 14 each have their letters, and a number on either side of that range gives an empty
// string. Letters match in either case, and a contrast marks the variable as a factor even without
// an i.
TEST_F(FvOpScanTest, ContrastCodes)
{
    struct row {
        const char* text;
        int code;
    };
    const row rows[] = {{"a.x", 1}, {"ar.x", 2}, {"g.x", 3}, {"gw.x", 4}, {"h.x", 5},
                        {"hw.x", 6}, {"j.x", 7},  {"jw.x", 8}, {"p.x", 9},  {"pw.x", 10},
                        {"q.x", 11}, {"qw.x", 12}, {"r.x", 13}, {"u.x", 14}, {"AR.x", 2},
                        {"Gw.x", 4}, {"r.i.x", 13}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const scan_out o = scan(r.text);
        ASSERT_EQ(o.rc, 0);
        EXPECT_EQ(info_->contrast, r.code);
        EXPECT_TRUE(info_->factor_seen);
        EXPECT_EQ(o.rest, "x");
        EXPECT_STRNE(fv_contrast_letters(r.code), "");
    }
    // Levels with a contrast letter are listed.
    ASSERT_EQ(scan("ar(1 2).x").rc, 0);
    EXPECT_EQ(levels(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(info_->levels_listed);
    // Comparing with a std::string compares the characters; two plain char pointers in EXPECT_EQ
    // would be compared by address.
    EXPECT_EQ(fv_contrast_letters(0), std::string(""));
    EXPECT_EQ(fv_contrast_letters(12), std::string("qw"));
    EXPECT_EQ(fv_contrast_letters(15), std::string(""));
}

// Operators that need a level fail without one, as b and io do, and b after i(1 2) fails because
// two levels do not name one base. Letters that form no known code are echoed in the message,
// while a bad combination of known operators gives the general message.
TEST_F(FvOpScanTest, VarlistFailuresPrintTheirMessages)
{
    struct row {
        const char* text;
        int coding_ok;
        int rc;
        const char* printed;
    };
    const row rows[] = {
        {"r.x", 0, 198, "coding operators not allowed"},
        {"aw.x", 1, 198, "aw:  operator invalid"},
        {"gr.x", 1, 198, "gr:  operator invalid"},
        {"r.a.x", 1, 198, "r.a:  operator invalid"},
        {"b.x", 1, 198, "invalid varlist"},
        {"i(1 2)b.x", 1, 198, "invalid varlist"},
        {"io.x", 1, 198, "invalid varlist"},
        {"ic.x", 1, 198, "invalid varlist"},
        {"2c.x", 1, 198, "invalid varlist"},
        {"ib(#).x", 1, 198, "invalid varlist"},
        {"i(-1).x", 1, 198, "i(-1)|numlist in operator invalid"},
        {"o(1/a).x", 1, 198, ""},  // the walk stops at a: no prefix here
        {"ib2.ib3.x", 1, 198, "multiple conflicting factor levels specified"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const scan_out o = scan(r.text, 1, r.coding_ok);
        if (std::strcmp(r.text, "o(1/a).x") == 0) {
            EXPECT_EQ(o.rc, 0);
            EXPECT_EQ(o.rest, "o(1/a).x");
            take();
            continue;
        }
        EXPECT_EQ(o.rc, r.rc);
        // Collecting the output for each row also empties it, so one row's message cannot show up
        // in the next comparison.
        EXPECT_EQ(take(), r.printed);
    }
    // Equal repeated specifications pass.
    EXPECT_EQ(scan("ib2.ib2.x").rc, 0);
    EXPECT_EQ(info_->base.value, 2);
}

TEST_F(FvOpScanTest, VarlistModeLeavesDAndSOnFactorsToTheReader)
{
    // The varlist reader refuses them with fv_check_ts_ops, which knows about
    // interactions and inherited operators; the scan itself passes them on.
    for (const char* text : {"i.D.x", "S.i.x", "iDS.x", "2.D.x"}) {
        SCOPED_TRACE(text);
        const scan_out o = scan(text);
        ASSERT_EQ(o.rc, 0);
        EXPECT_TRUE(info_->factor_seen);
        // The letters must still be in ts, since the later check has only that text to find them
        // in.
        EXPECT_NE(o.ts.find_first_of("DS"), std::string::npos);
        EXPECT_EQ(o.rest, "x");
        EXPECT_EQ(take(), "");
    }
}

// Quiet suppresses the messages but not the return codes.
TEST_F(FvOpScanTest, QuietPrintsNothing)
{
    for (const char* text : {"aw.x", "b.x", "i(-1).x", "ib2.ib3.x"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(scan(text, 1, 1, 1).rc, 198);
        EXPECT_EQ(take(), "");
    }
    // The varlist mode argument is 0 here. In stripe mode the scan itself refuses D on a factor,
    // while in varlist mode the same text passes.
    EXPECT_EQ(scan("2.D.x", 0, 0, 1).rc, 198);
    EXPECT_EQ(take(), "");
}

TEST_F(FvOpScanTest, LongPrefixLineBreaksBeforeTheMessage)
{
    // A prefix of 30 characters or more is followed by a line break.
    const std::string text = "L1L1L1L1L1L1L1L1L1L1L1L1L1L1.2.x";  // 28 + ".2." = 31 before x
    ASSERT_EQ(scan(("S" + text).c_str(), 0, 0, 0).rc, 198);
    // The prefix S plus text is 32 characters up to x, and it is echoed without its last period: S
    // and the first 30 characters of text. A short prefix is followed by a colon and two blanks
    // instead, as in "2.D:  operator invalid".
    EXPECT_EQ(take(), "S" + text.substr(0, 30) +
                          "|operator invalid|the 'S' operator is not allowed on factor variables");
}

TEST_F(FvOpScanTest, TooManyLevels)
{
    // Exactly 11000 levels still fit.
    EXPECT_EQ(scan("i(1/11000).x").rc, 0);
    EXPECT_EQ(info_->levels.count, 11000);
    take();
    // The enclosing specification already lists 11000 levels; one more fails.
    EXPECT_EQ(scan("i0.x", 1, 1, 0, false).rc, 123);
    EXPECT_EQ(take(), "too many omit levels");
}

// Merging 1, 3 with the omitted 2, 3 gives 1, 2, 3. Level 3 is kept once and takes over the
// omitted flag from the second specification.
TEST_F(FvOpScanTest, EnclosingSpecificationsMerge)
{
    ASSERT_EQ(scan("i(1 3).x").rc, 0);
    ASSERT_EQ(scan("o(2 3).x", 1, 1, 0, false).rc, 0);
    EXPECT_EQ(levels(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(omitted_levels(), (std::vector<int>{2, 3}));
    EXPECT_EQ(omit_values(), (std::vector<int>{2, 3}));
    // A different contrast in an enclosing record fails.
    ASSERT_EQ(scan("r.x").rc, 0);
    // Repeating the same contrast on the kept record is no conflict; only the differing code of
    // a.x fails.
    EXPECT_EQ(scan("r.x", 1, 1, 0, false).rc, 0);
    EXPECT_EQ(scan("a.x", 1, 1, 0, false).rc, 198);
}

// A stripe element has a single level, which is stored as the base value whether or not it is the
// base; base_seen alone tells the two apart. So 1b.x and 3.x both have kind FV_BSPEC_VALUE, and
// the level list stays empty.
TEST_F(FvOpScanTest, StripeModeElements)
{
    struct row {
        const char* text;
        int level;       // base value (the element's level), -1 none
        bool base_seen;
        bool factor;
        bool omit;
        bool empty;
        int contrast;
        int versus;
    };
    const row rows[] = {
        {"1b.x", 1, true, true, false, false, 0, -1},
        {"1bn.x", 1, false, true, false, false, 0, -1},
        {"2o.x", 2, false, true, true, false, 0, -1},
        {"3.x", 3, false, true, false, false, 0, -1},
        {"e.x", -1, false, false, false, true, 0, -1},
        {"co.x", -1, false, false, true, false, 0, -1},
        {"r2vs1.x", 2, false, true, false, false, 13, 1},
        {"a1vs2.x", 1, false, true, false, false, 1, 2},
        {"ar2vs1.x", 2, false, true, false, false, 2, 1},
        {"r2v1.x", 2, false, true, false, false, 13, 1},
        {"i(3).x", 3, false, true, false, false, 0, -1},
        {"1.L.x", 1, false, true, false, false, 0, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // Coding operators are passed as not allowed, yet r2vs1.x succeeds. That argument makes
        // r.x fail in a varlist but does not stop contrast letters in stripe mode.
        const scan_out o = scan(r.text, 0, 0, 0);
        ASSERT_EQ(o.rc, 0) << take();
        EXPECT_EQ(info_->base.kind == FV_BSPEC_VALUE ? info_->base.value : -1, r.level);
        EXPECT_EQ(info_->base_seen != 0, r.base_seen);
        EXPECT_EQ(info_->factor_seen != 0, r.factor);
        EXPECT_EQ(info_->omit_seen != 0, r.omit);
        EXPECT_EQ(info_->empty_seen != 0, r.empty);
        EXPECT_EQ(info_->contrast, r.contrast);
        EXPECT_EQ(info_->versus_level, r.versus);
        EXPECT_EQ(info_->versus_seen != 0, r.versus >= 0);
        EXPECT_EQ(info_->levels.count, 0);
        EXPECT_EQ(o.rest, "x");
    }
    // The time-series part of a stripe element.
    const scan_out o = scan("1.L2.x", 0, 0, 0);
    ASSERT_EQ(o.rc, 0);
    EXPECT_EQ(o.ts, "L2");
}

// The versus forms depend on the contrast: r refuses to compare a level with itself, a accepts
// 1vs2 but not 2vs1, and g takes no versus level here. A level cannot be both base and omitted, so
// 1bo fails.
TEST_F(FvOpScanTest, StripeModeFailures)
{
    struct row {
        const char* text;
        const char* printed;
    };
    const row rows[] = {
        {"r2vs2.x", "r2vs2:  operator invalid"},
        {"a2vs1.x", "a2vs1:  operator invalid"},
        {"g1vs2.x", "g1vs2:  operator invalid"},
        {"1bo.x", "1bo:  operator invalid"},
        {"b.x", "b:  operator invalid"},
        {"1e.x", "invalid syntax"},
        {"eb.x", "invalid syntax"},
        {"2.D.x", "2.D:  operator invalid|the 'D' operator is not allowed on factor variables"},
        {"1c.x", "invalid syntax"},
        {"vs1.x", "vs1:  operator invalid"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(scan(r.text, 0, 0, 0).rc, 198);
        EXPECT_EQ(take(), r.printed);
    }
    // e is no operator in varlists: the walk stops at it.
    const scan_out o = scan("e.x");
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.rest, "e.x");
}

TEST_F(FvOpScanTest, CheckDiffRefusesDAndSOnFactors)
{
    EXPECT_EQ(fv_check_ts_ops("L2", 0), 0);
    EXPECT_EQ(fv_check_ts_ops("", 1), 0);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(fv_check_ts_ops("LD", 0), 198);
    EXPECT_EQ(take(), "the 'D' operator is not allowed with factor variables");
    // The second argument puts the interaction line ahead of the message. It causes no failure by
    // itself, as the call with empty text above shows.
    EXPECT_EQ(fv_check_ts_ops("dS12", 1), 198);
    EXPECT_EQ(take(),
              "invalid interaction specification;|the 'S' operator is not allowed with factor "
              "variables");
}

// The text is rewritten in place: DL2 becomes L2D, with the lag ahead of the difference.
TEST_F(FvOpScanTest, NormaliseTimeSeriesText)
{
    char ts[FV_OP_TS_BYTES] = "DL2";
    EXPECT_EQ(tsop_normalize(ts, 1), 0);
    EXPECT_STREQ(ts, "L2D");
    char bad[FV_OP_TS_BYTES] = "Lq";
    EXPECT_NE(tsop_normalize(bad, 1), 0);
    // A failed call must leave the buffer as it was, and here it prints nothing either.
    EXPECT_STREQ(bad, "Lq");
    EXPECT_EQ(take(), "");
}

}  // namespace
