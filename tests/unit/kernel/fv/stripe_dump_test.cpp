// Stripe diagnostics: the element dump and the object dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/fv/stripe.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// Checks the printed text of two stripe diagnostics, stripe_debug for element texts and statistics
// and stripe_memdebug for the parts a stripe is made of. Captured output arrives as one string
// with lines joined by a bar, which the tests compare directly or split into labels. Stripes come
// from build(), and addresses are never compared by value.
TEST_F(StripeTest, DumpOfAMissingStripe)
{
    EXPECT_EQ(stripe_debug("nosuch", 11), 0);
    EXPECT_EQ(out(), "matstripe: debug: name: nosuch|matstripe: debug: type: 11|"
                     "matstripe: debug: loc == NULL");
}

TEST_F(StripeTest, ElementDumpListsTextsAndStatistics)
{
    matrix_stripe* s = build("A", {"eq1:x", "eq1:2o.f"});
    stripe_element_set_mean(0.25, 0, s);
    stripe_element_set_sumw(10, 0, s);
    s->nobs = 10;
    EXPECT_EQ(stripe_debug("A", 11), 0);
    const std::string text = out();
    // The part before nobs holds an address that changes between runs, so the exact comparison
    // starts here. If the label were absent, substr would throw and the test would fail.
    const std::string from = text.substr(text.find("|matstripe: debug: nobs"));
    EXPECT_EQ(from, "|matstripe: debug: nobs = 10|matstripe: debug: sumw = 10.000000|"
                    "matstripe: debug: stripe 0: '[eq1]x'|matstripe: debug: mean   0: 0.250000|"
                    "matstripe: debug: sumw   0: 10.000000|"
                    "matstripe: debug: stripe 1: '[eq1]2o.f'|matstripe: debug: mean   1: 0.000000|"
                    "matstripe: debug: sumw   1: 0.000000");
    EXPECT_NE(text.find("matstripe: debug: loc  = 0x"), std::string::npos);
}

// The first word of every line of the object dump: its labels.
std::vector<std::string> dump_labels(const std::string& text)
{
    std::vector<std::string> labels;
    std::stringstream lines(text);
    std::string line;
    while (std::getline(lines, line, '|')) {
        std::stringstream words(line);
        // Declared inside the loop so that a blank line yields an empty label instead of repeating
        // the previous word.
        std::string first;
        words >> first;
        labels.push_back(first);
    }
    return labels;
}

TEST_F(StripeTest, ObjectDumpListsEveryPartOfTheStripe)
{
    // This dump takes the kind before the name and returns 111 for an unknown stripe, where
    // stripe_debug returns 0.
    EXPECT_EQ(stripe_memdebug(11, "nosuch"), 111);
    EXPECT_EQ(out(), "nosuch - matrix stripe not found");

    build("P", {"x"});
    EXPECT_EQ(stripe_memdebug(11, "P"), 0);
    const std::string text = out();
    // The ruler of 79 dashes counts as one word, and the empty entry is the blank line before the
    // totals.
    const std::vector<std::string> want = {"msname", std::string(79, '-'), "loc", "heap", "h_eq",
                                           "h_op", "h_name", "h_term", "sterm", "h_el", "",
                                           "Total", "Old"};
    EXPECT_EQ(dump_labels(text), want) << text;
    EXPECT_NE(text.find("Old total size:      83 bytes"), std::string::npos) << text;

    // A factor level and an interaction cell bring their tables along.
    build("Q", {"2.a", "1.a#c.x"});
    EXPECT_EQ(stripe_memdebug(11, "Q"), 0);
    const std::vector<std::string> labels = dump_labels(out());
    const std::vector<std::string> parts = {"fterm", "fterm.level", "iterm", "iterm.factor",
                                            "iterm.var", "iterm.atbar", "iterm.levels"};
    // Each label may appear anywhere and other lines are allowed, unlike the full ordered
    // comparison for P.
    for (const std::string& p : parts)
        EXPECT_NE(std::find(labels.begin(), labels.end(), p), labels.end()) << p;
}

}  // namespace
