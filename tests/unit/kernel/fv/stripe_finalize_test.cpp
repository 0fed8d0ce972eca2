// Stripe finalization: base cells of interactions by the lower-order terms of
// the same equation, the lower-order flag, and when finalization runs.
#include <gtest/gtest.h>

#include "kernel/fv/stripe.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

struct base_case {
    const char* what;                 // the case
    std::vector<std::string> labels;  // the stripe's labels
    int element;                      // an element of the interaction looked at
    const char* cells;                // its base-cell flags, cell by cell
    int lower_order;                  // expected lower-order byte
};

TEST_F(StripeTest, BaseCellsFollowTheLowerOrderTermsOfTheEquation)
{
    const base_case cases[] = {
        {"main effects and interaction",
         {"1b.a", "2.a", "1b.b", "2.b", "1b.a#1b.b", "1b.a#2.b", "2.a#1b.b", "2.a#2.b"}, 4,
         "1 1 1 0", 1},
        {"interaction alone", {"1b.a#1b.b", "1b.a#2.b", "2.a#1b.b", "2.a#2.b"}, 0, "1 0 0 0", 0},
        {"one main effect", {"1b.a", "2.a", "1b.a#1b.b", "1b.a#2.b", "2.a#1b.b", "2.a#2.b"}, 2,
         "1 0 1 0", 1},
        {"factor by variable with the variable", {"x", "1b.a#c.x", "2.a#c.x"}, 1, "1 0", 1},
        {"factor by variable alone", {"1b.a#c.x", "2.a#c.x"}, 0, "0 0", 0},
        {"variable in another equation", {"e1:x", "e2:1b.a#c.x", "e2:2.a#c.x"}, 1, "0 0", 0},
        {"an empty cell of x is not x", {"e.x", "1b.a#c.x", "2.a#c.x"}, 1, "0 0", 0},
        {"three-way with a two-way",
         {"1b.a#c.x", "2.a#c.x", "1b.a#1b.b#c.x", "1b.a#2.b#c.x", "2.a#1b.b#c.x", "2.a#2.b#c.x"},
         2, "1 0 1 0", 1},
        {"factors without base levels", {"1.a", "2.a", "1.b", "2.b", "1.a#1.b", "1.a#2.b", "2.a#1.b",
                                         "2.a#2.b"},
         4, "0 0 0 0", 1},
        {"same term in two equations: the last one's flags",
         {"e1:1b.a", "e1:2.a", "e1:1b.b", "e1:2.b", "e1:1b.a#1b.b", "e1:1b.a#2.b", "e1:2.a#1b.b",
          "e1:2.a#2.b", "e2:1b.a#1b.b", "e2:1b.a#2.b", "e2:2.a#1b.b", "e2:2.a#2.b"},
         4, "1 0 0 0", 1},
    };
    for (const base_case& c : cases) {
        matrix_stripe* s = build("F", c.labels);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(s->state, STRIPE_FINALIZED) << c.what;
        const stripe_iterm* t = iterm_of(s, c.element);
        ASSERT_NE(t, nullptr) << c.what;
        EXPECT_EQ(base_cells(t), c.cells) << c.what;
        EXPECT_EQ(t->lower_order, c.lower_order) << c.what;
    }
}

TEST_F(StripeTest, FinalizeRunsOnceAndOnlyWithFactors)
{
    matrix_stripe* plain = stripe_new("P", STRIPE_USER_ROWS, 2);
    ASSERT_EQ(stripe_append_element(plain, "x", nullptr, 0, nullptr), 0);
    ASSERT_EQ(stripe_append_element(plain, "y", nullptr, 0, nullptr), 0);
    EXPECT_EQ(stripe_finalize(plain), 0);
    EXPECT_EQ(plain->state, STRIPE_BUILDING);

    matrix_stripe* s = build("F", {"1b.a", "2.a", "1b.a#1b.b", "2.a#1b.b"});
    stripe_iterm* t = iterm_of(s, 2);
    ASSERT_EQ(base_cells(t), "1 1");
    t->base_cells[1] = 0;
    EXPECT_EQ(stripe_finalize(s), 0);  // already finalized: nothing recomputed
    EXPECT_EQ(base_cells(t), "1 0");
    s->state = STRIPE_BUILDING;
    EXPECT_EQ(stripe_finalize(s), 0);
    EXPECT_EQ(base_cells(t), "1 1");
    // The base-cell table is replaced, not added to: one table per term.
    // Slot array, equation, 4 elements, 2 names, 3 terms with details, 2 x 4
    // level tables, and the interaction's factors, separators, 3 cell tables
    // and base-cell table.
    EXPECT_EQ(count_kind(51, "F"), 1 + 1 + 4 + 2 + 3 * 2 + 2 * 4 + 6);
    take();
    EXPECT_EQ(stripe_finalize_range(s, 0, 5), 1000);
    EXPECT_EQ(out(), "system limit exceeded - see manual");
    EXPECT_EQ(stripe_finalize_range(s, -1, 2), 1000);
    EXPECT_EQ(out(), "system limit exceeded - see manual");
}

TEST_F(StripeTest, TermSetTest)
{
    matrix_stripe* s = build("T", {"x", "L.x", "1b.a", "1b.a#c.x#c.z", "e.w"});
    const stripe_fterm* a = (const stripe_fterm*)s->slots[2].el->term->detail;
    stripe_fterm* fa[] = {(stripe_fterm*)a};
    stripe_pterm* vx[] = {(stripe_pterm*)s->slots[0].el->term->detail};
    stripe_pterm* vlx[] = {(stripe_pterm*)s->slots[1].el->term->detail};
    stripe_pterm* vw[] = {(stripe_pterm*)s->slots[4].el->term->detail};
    const stripe_iterm* it = iterm_of(s, 3);
    stripe_pterm* vzx[] = {it->vars[1], it->vars[0]};  // the other order pairs as well
    EXPECT_TRUE(stripe_has_term_set(s, 0, 5, 1, fa, 0, nullptr));
    EXPECT_TRUE(stripe_has_term_set(s, 0, 5, 0, nullptr, 1, vx));
    EXPECT_TRUE(stripe_has_term_set(s, 1, 2, 0, nullptr, 1, vlx));
    EXPECT_FALSE(stripe_has_term_set(s, 2, 5, 0, nullptr, 1, vx));  // outside the range
    EXPECT_FALSE(stripe_has_term_set(s, 0, 5, 0, nullptr, 1, vw));  // an empty cell is no plain term
    EXPECT_TRUE(stripe_has_term_set(s, 0, 5, 1, fa, 2, vzx));
    EXPECT_FALSE(stripe_has_term_set(s, 0, 5, 1, fa, 1, vzx));
    EXPECT_FALSE(stripe_has_term_set(s, 0, 5, 0, nullptr, 0, nullptr));
}

}  // namespace
