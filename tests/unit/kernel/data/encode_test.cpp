// encode and decode: codes in string order, labels that exist already,
// noextend, the display format, if and in, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/unit/support/vlab_entries.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/base/nobj.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Runs encode and decode through their command handlers on a small dataset in memory and checks
// the codes, labels, formats, storage types, return codes and messages that come out. The helpers
// fill a string variable, pass an argument line to a handler, and read a variable back as a vector
// or a value label back as one line of text. The dataset and the value labels are global, so
// within a test a later command sees what earlier ones left. That is why successive commands
// generate differently named variables, and why some tests clear the data midway.
class EncodeTest : public DataCmdTest {
protected:
    // A str8 variable s holding the texts, one observation each.
    void strings(const std::vector<std::string>& texts)
    {
        add_var("s", 8);
        add_obs((int64_t)texts.size());
        // Observations count from 1, so texts[i] goes to observation i + 1. var() is 1-based as
        // well and gives 0 for a name that is not there, hence the "- 1" wherever formats or
        // vlnames are indexed with it.
        for (size_t i = 0; i < texts.size(); i++) ds_put_str(ds_current, (int64_t)i + 1, var("s"), texts[i].c_str());
    }
    int encode(const std::string& args) { return run(ds_cmd_encode, args); }
    int decode(const std::string& args) { return run(ds_cmd_decode, args); }
    std::vector<double> col(const char* name)
    {
        std::vector<double> out;
        for (int64_t i = 1; i <= ds_current->n; i++) out.push_back(num(name, i));
        return out;
    }
    std::vector<std::string> scol(const char* name)
    {
        std::vector<std::string> out;
        char buf[ST_STR_MAX + 1];
        // One buffer serves the whole loop; push_back makes a std::string of each text before the
        // next call can write over it.
        for (int64_t i = 1; i <= ds_current->n; i++) out.push_back(ds_get_str(i, ds_current, buf, var(name)));
        return out;
    }
    // "value=text" of every entry of a label, in the label's order.
    static std::string entries(const char* label)
    {
        vlab_block* b = vlab_find(label);
        // Keeps a label that does not exist apart from one that exists without entries, which
        // would give an empty string.
        if (!b) return "(none)";
        std::string out;
        for (int i = 0; i < b->n; i++) {
            int32_t code;
            const char* text;
            vlab_entry(b, &code, &text, i);
            char v[32];
            // The stored code is turned back into a value before formatting, so an extended
            // missing value prints as ".a" and not as a bare integer.
            out += (out.empty() ? "" : " ") + std::string(vlab_format_value(vlab_value_of_code(code), v)) + "=" + text;
        }
        return out;
    }
    static void define(const char* label, const std::vector<std::pair<double, std::string>>& items)
    {
        vlab_block* b = vlab_new_block(label, 0, 0);
        // Each item goes in at position b->n, behind those already there, so the list must be
        // given in label order: values ascending, missing codes last. The block is reassigned
        // because vlab_insert returns the one to go on with.
        for (const auto& [x, t] : items) b = vlab_insert(b, b->n, t.c_str(), x);
    }
    // Missing values are ordinary doubles that compare equal to themselves, unlike NaN, so they
    // can stand in the expected vectors.
    const double dot = ds_missing_code(0);
};

TEST_F(EncodeTest, NewLabelCodesInStringOrder)
{
    strings({"b", "a", "", "b"});
    var_label_set(var("s"), "my strings");
    ASSERT_EQ(encode("s, generate(n)"), 0);
    // The distinct non-empty strings are numbered from 1 in string order, a = 1 and b = 2,
    // whatever order they appear in; the empty string becomes missing and gets no label entry.
    EXPECT_EQ(col("n"), (std::vector<double>{2, 1, dot, 2}));
    EXPECT_EQ(entries("n"), "1=a 2=b");
    EXPECT_EQ(type("n"), ST_LONG);
    // The longest text has one character, yet the width stays at 8; a text of 26 characters gives
    // %26.0g in RangeConditionAndFormat.
    EXPECT_STREQ(ds_current->formats[var("n") - 1], "%8.0g");
    EXPECT_STREQ(ds_current->vlnames[var("n") - 1], "n");
    char lab[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(var("n"), lab), "my strings");
    EXPECT_EQ(ds_kept_vars, var("n"));
    EXPECT_EQ(ds_nvars(), 2);  // the work variable is gone

    // Back again: decode gives the strings, the empty one stays empty.
    ASSERT_EQ(decode("n, gen(back)"), 0);
    EXPECT_EQ(scol("back"), (std::vector<std::string>{"b", "a", "", "b"}));
    EXPECT_EQ(type("back"), 1);  // the longest text has 1 character
}

TEST_F(EncodeTest, SortedDataAndManyDistinctStrings)
{
    // Already sorted by the string: the index sort is skipped, codes the same.
    strings({"a", "a", "b", "c"});
    // sortlist holds 1-based variable positions and ends with a 0. Setting it by hand only
    // declares the order, so the strings above must really be ascending.
    ds_current->sortlist[0] = (uint16_t)var("s");
    ds_current->sortlist[1] = 0;
    ASSERT_EQ(encode("s, gen(n)"), 0);
    EXPECT_EQ(col("n"), (std::vector<double>{1, 1, 2, 3}));

    // 3,000 distinct strings in descending order get codes ascending by string.
    ds_clear(1);
    add_var("t", 8);
    const int n = 3000;
    add_obs(n);
    for (int i = 1; i <= n; i++) {
        char s[16];
        // Zero padding makes string order equal number order. Observation 1 holds k03000 and
        // observation 3000 holds k00001, so observation i must get code n + 1 - i; observation
        // 500, for example, gets 2501.
        snprintf(s, sizeof s, "k%05d", n + 1 - i);
        ds_put_str(ds_current, i, var("t"), s);
    }
    ASSERT_EQ(encode("t, gen(code)"), 0);
    EXPECT_EQ(vlab_entries("code"), n);
    for (int i = 1; i <= n; i += 499) EXPECT_EQ(num("code", i), n + 1 - i) << i;
    ASSERT_EQ(decode("code, gen(t2)"), 0);
    // scol() rebuilds the whole column at each call, so a sample of seven observations is
    // compared, not all 3,000.
    for (int i = 1; i <= n; i += 499) EXPECT_EQ(scol("t2")[(size_t)i - 1], scol("t")[(size_t)i - 1]);
}

TEST_F(EncodeTest, ExistingLabelKeepsItsValues)
{
    strings({"a", "c", "z", "c", "d"});
    define("lab", {{1, "a"}, {ds_missing_code(1), "z"}});
    ASSERT_EQ(encode("s, gen(n) label(lab)"), 0);
    // "a" and "z" keep 1 and .a. The highest non-missing value is 1, so the new strings "c" and
    // "d" get 2 and 3, and their entries go in ahead of .a.
    EXPECT_EQ(col("n"), (std::vector<double>{1, 2, ds_missing_code(1), 2, 3}));
    EXPECT_EQ(entries("lab"), "1=a 2=c 3=d .a=z");
    EXPECT_STREQ(ds_current->vlnames[var("n") - 1], "lab");

    // New values go above the highest non-missing value, even above a gap.
    define("gap", {{-4, "c"}, {10, "x"}});
    ASSERT_EQ(encode("s, gen(m) label(gap)"), 0);
    // "c" keeps -4; the new strings a, d and z follow 10 in string order as 11, 12 and 13.
    EXPECT_EQ(col("m"), (std::vector<double>{11, -4, 13, -4, 12}));
    // A label with only negative values starts new codes at 1.
    define("neg", {{-2, "a"}});
    ASSERT_EQ(encode("s, gen(k) label(neg)"), 0);
    EXPECT_EQ(col("k"), (std::vector<double>{-2, 1, 3, 1, 2}));
}

TEST_F(EncodeTest, NoextendRefusesUnknownStrings)
{
    strings({"a", "q", "q", "a"});
    define("lab", {{1, "a"}});
    ASSERT_EQ(encode("s, gen(n) label(lab) noextend"), 459);
    // "q" is listed once although two observations hold it. The checks below make sure that the
    // refusal leaves no new variable, no work variable and no added label entry.
    EXPECT_EQ(out(), "Unexpected values encountered:|q");
    EXPECT_EQ(var("n"), 0);
    EXPECT_EQ(entries("lab"), "1=a");
    EXPECT_EQ(ds_nvars(), 1);
    // A label made for the command goes again.
    ASSERT_EQ(encode("s, gen(n) label(fresh) noextend"), 459);
    EXPECT_EQ(out(), "Unexpected values encountered:|a|q");
    EXPECT_EQ(entries("fresh"), "(none)");
    // Every string known: fine.
    define("both", {{5, "q"}, {7, "a"}});
    ASSERT_EQ(encode("s, gen(n) label(both) noextend"), 0);
    // Codes come from the label alone and need not follow string order: "a" is 7 and "q" is 5.
    EXPECT_EQ(col("n"), (std::vector<double>{7, 5, 5, 7}));
}

TEST_F(EncodeTest, RangeConditionAndFormat)
{
    strings({"bb", "a", "ccc", "a", "bb"});
    ASSERT_EQ(encode("s if s != \"ccc\" in 2/5, gen(n)"), 0);
    // Observation 1 lies outside the range and observation 3 fails the condition. Their strings
    // are left out before numbering, so "ccc" uses up no code and "bb" is 2.
    EXPECT_EQ(col("n"), (std::vector<double>{dot, 1, dot, 1, 2}));
    EXPECT_EQ(entries("n"), "1=a 2=bb");
    // Nothing to code: all missing, the default format of a long.
    ASSERT_EQ(encode("s if s == \"zz\", gen(m)"), 0);
    EXPECT_EQ(col("m"), (std::vector<double>(5, dot)));
    EXPECT_STREQ(ds_current->formats[var("m") - 1], "%12.0g");
    // The format follows the longest distinct string.
    ds_clear(1);
    add_var("w", 30);
    add_obs(2);
    // 26 characters in a str30 variable: the format width comes from the text, not from the
    // storage type.
    ds_put_str(ds_current, 1, 1, "a string of twenty-six chr");
    ds_put_str(ds_current, 2, 1, "short");
    ASSERT_EQ(encode("w, gen(n)"), 0);
    EXPECT_STREQ(ds_current->formats[var("n") - 1], "%26.0g");
}

TEST_F(EncodeTest, FullLabelFails)
{
    strings({"new1", "new2"});
    // A label one entry short of the most it can take: new1 fits, new2 does
    // not; the label keeps what was added to it.
    const int n = VLAB_MAX_ENTRIES - 1;
    vlab_block* b = vlab_new_block("full", n, 2 * n);
    // Fills the block directly instead of inserting entry by entry. Every text is "x" plus its
    // terminator, two bytes, so text i starts at offset 2 * i; the values run from 1 to n, which
    // makes n + 1 the next free one.
    for (int i = 0; i < n; i++) {
        vlab_offsets(b)[i] = 2 * i;
        vlab_values(b)[i] = i + 1;
        vlab_text_area(b)[2 * i] = 'x';
        vlab_text_area(b)[2 * i + 1] = '\0';
    }
    ASSERT_EQ(encode("s, gen(n) label(full)"), 134);
    EXPECT_EQ(out(), "too many values");
    EXPECT_EQ(var("n"), 0);
    // The failed command creates no variable, but the label now has its last entry: "new1" at n +
    // 1, which is VLAB_MAX_ENTRIES.
    EXPECT_EQ(vlab_entries("full"), VLAB_MAX_ENTRIES);
    char text[8];
    EXPECT_TRUE(vlab_has_value("full", VLAB_MAX_ENTRIES, text, sizeof text));
    EXPECT_STREQ(text, "new1");
}

TEST_F(EncodeTest, DecodeTextsAndWidth)
{
    add_var("x", ST_DOUBLE);
    add_obs(5);
    put(var("x"), {1, 2.5, dot, ds_missing_code(1), 3});
    define("lx", {{1, "one"}, {3, "three"}, {ds_missing_code(1), "n/a"}});
    snprintf(ds_current->vlnames[var("x") - 1], DS_NAME_BYTES, "lx");
    var_label_set(var("x"), "the x");
    ASSERT_EQ(decode("x in 1/4, gen(t)"), 0);
    // 2.5 and plain missing have no entry and decode to empty strings, while .a has one.
    // Observation 5 is empty because it is outside the range, although 3 is labeled.
    EXPECT_EQ(scol("t"), (std::vector<std::string>{"one", "", "", "n/a", ""}));
    // The width is that of "three", the longest text in the label, even though the range leaves
    // out the observation that uses it.
    EXPECT_EQ(type("t"), 5);
    char lab[VAR_LABEL_MAX + 1];
    EXPECT_STREQ(var_label_get(var("t"), lab), "the x");
    ASSERT_EQ(decode("x if x != 3, gen(u) maxlength(2)"), 0);
    EXPECT_EQ(scol("u"), (std::vector<std::string>{"on", "", "", "n/", ""}));
    EXPECT_EQ(type("u"), 2);

    // A 300-character text: the width stops at 244, or at maxlength().
    define("long", {{1, std::string(300, 'y')}});
    snprintf(ds_current->vlnames[var("x") - 1], DS_NAME_BYTES, "long");
    ASSERT_EQ(decode("x, gen(v)"), 0);
    EXPECT_EQ(type("v"), 244);
    EXPECT_EQ(scol("v")[0], std::string(244, 'y'));
    ASSERT_EQ(decode("x, gen(w) maxl(10)"), 0);
    EXPECT_EQ(type("w"), 10);
}

TEST_F(EncodeTest, Refusals)
{
    add_var("s", 4);
    add_var("x", ST_DOUBLE);
    add_var("y", ST_DOUBLE);
    add_obs(1);
    // y names a label that is never defined until the end of the test, so decode answers 111 for
    // it, against 182 for x, which names no label.
    snprintf(ds_current->vlnames[var("y") - 1], DS_NAME_BYTES, "gone");
    // The last row pairs a missing label with a bad maxlength(): the label is reported first. The
    // maxlength() range can therefore be tested only after "gone" is defined below.
    struct tc {
        cmd_handler cmd;
        const char* args;
        int rc;
        const char* msg;
    } const cases[] = {
        {ds_cmd_encode, "x, gen(n)", 107, "not possible with numeric variable"},
        {ds_cmd_encode, "s x, gen(n)", 103, "too many variables specified"},
        {ds_cmd_encode, "s", 198, "invalid syntax"},
        {ds_cmd_encode, "s, gen(n) noextend", 198, "noextend option not allowed without label() option"},
        {ds_cmd_encode, "s, gen(a b)", 198, "option gen() incorrectly specified"},
        {ds_cmd_encode, "s, gen(n) other", 198, "option other not allowed"},
        {ds_cmd_encode, "s, gen(x)", 110, "x already defined"},
        {ds_cmd_decode, "s, gen(n)", 108, "not possible with string variable"},
        {ds_cmd_decode, "x, gen(n)", 182, "x not labeled"},
        {ds_cmd_decode, "y, gen(n)", 111, "value label gone not found"},
        {ds_cmd_decode, "y, gen(n) maxlength(0)", 111, "value label gone not found"},
    };
    for (const tc& c : cases) {
        EXPECT_EQ(run(c.cmd, c.args), c.rc) << c.args;
        EXPECT_EQ(out(), c.msg) << c.args;
        // The rows share one dataset, so a refusal that left a variable behind would also upset
        // the rows after it.
        EXPECT_EQ(ds_nvars(), 3) << c.args;
    }
    define("gone", {{1, "one"}});
    EXPECT_EQ(decode("y, gen(n) maxlength(245)"), 198);
    EXPECT_EQ(out(), "maxlength() must be between 1 and 244");
    EXPECT_EQ(decode("y"), 198);
    take();
    EXPECT_EQ(entries("s"), "(none)");
}

}  // namespace
