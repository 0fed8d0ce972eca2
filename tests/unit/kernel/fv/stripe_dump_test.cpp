// Stripe diagnostics: the element dump and the object dump.
#include <gtest/gtest.h>

#include <sstream>

#include "kernel/fv/stripe.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// The first word of every line of a "|"-joined text.
std::string first_words(const std::string& text)
{
    std::string words, line;
    std::istringstream in(text);
    while (std::getline(in, line, '|')) {
        std::istringstream l(line);
        std::string w;
        l >> w;
        words += (words.empty() ? "" : " ") + (w.empty() ? "()" : w);
    }
    return words;
}

TEST_F(StripeTest, DumpsOfAMissingStripe)
{
    EXPECT_EQ(stripe_debug("nosuch", 11), 0);
    EXPECT_EQ(out(), "matstripe: debug: name: nosuch|matstripe: debug: type: 11|"
                     "matstripe: debug: loc == NULL");
    EXPECT_EQ(stripe_memdebug(11, "nosuch"), 111);
    EXPECT_EQ(out(), "nosuch - matrix stripe not found");
}

TEST_F(StripeTest, ElementDumpListsTextsAndStatistics)
{
    matrix_stripe* s = build("A", {"eq1:x", "eq1:2o.f"});
    stripe_element_set_mean(0.25, 0, s);
    stripe_element_set_sumw(10, 0, s);
    s->nobs = 10;
    EXPECT_EQ(stripe_debug("A", 11), 0);
    const std::string text = out();
    const std::string from = text.substr(text.find("|matstripe: debug: nobs"));
    EXPECT_EQ(from, "|matstripe: debug: nobs = 10|matstripe: debug: sumw = 10.000000|"
                    "matstripe: debug: stripe 0: '[eq1]x'|matstripe: debug: mean   0: 0.250000|"
                    "matstripe: debug: sumw   0: 10.000000|"
                    "matstripe: debug: stripe 1: '[eq1]2o.f'|matstripe: debug: mean   1: 0.000000|"
                    "matstripe: debug: sumw   1: 0.000000");
    EXPECT_NE(text.find("matstripe: debug: loc  = 0x"), std::string::npos);
}

TEST_F(StripeTest, ObjectDumpOfOnePlainElement)
{
    build("A", {"x"});
    EXPECT_EQ(stripe_memdebug(11, "A"), 0);
    const std::string text = out();
    EXPECT_EQ(first_words(text), "msname ---------------------------------------------------------"
                                 "--- loc heap h_eq h_op h_name h_term sterm h_el () Total Old");
    // Sizes: record, one slot, equation, name, term, its detail, element.
    const int total = (int)(sizeof(matrix_stripe) + sizeof(stripe_slot) + sizeof(stripe_equation) +
                            STRIPE_NAME_BYTES + sizeof(stripe_term) + sizeof(stripe_pterm) +
                            sizeof(stripe_element));
    char want[80];
    snprintf(want, sizeof want, "|Total size:      %6d bytes|Old total size:      83 bytes", total);
    EXPECT_NE(text.find(want), std::string::npos) << text;
    // The absent operator text prints its label alone; the record is object 0 of kind 11.
    EXPECT_NE(text.find("|h_op         |"), std::string::npos) << text;
    EXPECT_NE(text.find("|loc             0 "), std::string::npos);
    EXPECT_NE(text.find("   11     1 "), std::string::npos);
}

TEST_F(StripeTest, ObjectDumpLabelsFactorAndInteractionParts)
{
    build("A", {"1b.a", "1b.a#2.b"});
    EXPECT_EQ(stripe_memdebug(11, "A"), 0);
    EXPECT_EQ(first_words(out()),
              "msname ------------------------------------------------------------ loc heap "
              "h_eq h_op h_name h_term fterm fterm.level h_el "
              "h_eq h_op h_name h_term iterm iterm.factor iterm.var iterm.atbar iterm.levels h_el "
              "h_eq h_op h_name h_term fterm fterm.level h_el () Total Old");
}

}  // namespace
