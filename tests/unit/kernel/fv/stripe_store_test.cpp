// The matrix stripe store: kinds, building, shared entries, table growth,
// copying, renaming, moving, deleting, and matrices carrying their stripes.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/system/results.h"
#include "tests/unit/kernel/fv/stripe_fixture.h"

namespace {

// Probes both ends of the runs in the kind to part-kind mapping, plus numbers just outside them.
// Kinds 965 to 1566, for example, are checked at 965, 1265, 1266 and 1566, where the part kind is
// the kind plus 2408. 1567 leaves that rule and gets 4276, and 964 must be refused.
TEST_F(StripeTest, PartKindsOfEveryBlockAndTheKindsWithout)
{
    struct kase {
        int kind;  // stripe kind
        int part;  // expected part kind, or 1000
    };
    // Some kinds depend on the level that is current when the test runs, so the expected pairs are
    // shifted by the same offset on both sides. The part kind stays 128 above the stripe kind
    // there: 5435 + level gives 5563 + level.
    const int level = res_level_kind() - NK_LOCAL_BASE;
    const kase cases[] = {
        {10, 50}, {11, 51}, {23, 52}, {24, 53}, {28, 54}, {29, 55}, {49, 56},
        {965, 3373}, {1265, 3673}, {1266, 3674}, {1566, 3974}, {1567, 4276}, {1868, 3975},
        {2168, 4275}, {2771, 4577}, {3071, 4877},
        {5435 + level, 5563 + level}, {5499 + level, 5627 + level}, {5435 + 63, 5626},
        {5721, 5741}, {5730, 5750}, {5731, 5751}, {5740, 5760},
        {964, 1000}, {2169, 1000}, {2770, 1000}, {5371, 1000}, {5434, 1000}, {5691, 1000},
        {5692, 1000}, {5720, 1000}, {5741, 1000}, {9, 1000}, {50, 1000}, {3072, 1000},
    };
    for (const kase& c : cases) {
        EXPECT_EQ(stripe_part_kind(c.kind), c.part) << c.kind;
        // A refusal is more than the return value 1000, it also prints a message. The check needs
        // out() to return just the text written since the last call, as the exact comparisons in
        // later tests do too.
        if (c.part == 1000) EXPECT_NE(out().find("system limit exceeded"), std::string::npos) << c.kind;
        else EXPECT_EQ(out(), "") << c.kind;
    }
    EXPECT_EQ(stripe_new("A", 964, 3), nullptr);
    // Deleting under a kind without parts fails with 1000. That differs from deleting a missing
    // stripe under a valid kind, which returns 0 in RenameMoveAndDeleteCarryEveryPart.
    EXPECT_EQ(stripe_delete(964, "A"), 1000);
}

TEST_F(StripeTest, NewRecordIsTaggedAndEmpty)
{
    matrix_stripe* s = stripe_new("A", STRIPE_USER_COLS, 4);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(nobj_head(s)->tag1, STRIPE_TAG);
    // The object header's value field repeats the capacity, 4, on the stripe record and again on
    // its slot array below. Code that resizes the array has to keep the header in step, as the
    // growth test checks.
    EXPECT_EQ(nobj_head(s)->value, 4);
    EXPECT_EQ(s->part_kind, 51);
    EXPECT_EQ(s->nslots, 4);
    EXPECT_EQ(nobj_head(s->slots)->value, 4);
    EXPECT_EQ(s->nel + s->neq + s->nterm + s->nname + s->nop + s->state, 0);
    EXPECT_EQ(stripe_find(STRIPE_USER_COLS, "A"), s);
    // A same-named object of the kind without the tag is no stripe.
    nobj_create("B", STRIPE_USER_COLS, 0, 8);
    EXPECT_EQ(stripe_find(STRIPE_USER_COLS, "B"), nullptr);
}

// The arguments of stripe_append_element are the stripe, name, equation, omitted flag and operator
// text. Five elements are added so that names, operators, terms and equation runs end up with
// different counts, which shows that the tables are filled independently.
TEST_F(StripeTest, EqualEntriesAreStoredOnceAndEquationsFollowRuns)
{
    matrix_stripe* s = stripe_new("A", STRIPE_USER_COLS, 5);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(stripe_append_element(s, "x", "a", 0, nullptr), 0);
    ASSERT_EQ(stripe_append_element(s, "x", "b", 0, "L"), 0);
    ASSERT_EQ(stripe_append_element(s, "z", "a", 0, nullptr), 0);
    ASSERT_EQ(stripe_append_element(s, "x", "a", 1, nullptr), 0);
    ASSERT_EQ(stripe_append_element(s, "y", "_", 0, "L"), 0);
    // The equation "_" is stored as no equation, so the last element prints as L.y. The omitted x
    // prints as o.x, yet the mark sits on the element: slots 0 and 3 still point to the same term.
    EXPECT_EQ(texts(s), "a:x b:L.x a:z a:o.x L.y");
    EXPECT_EQ(s->nname, 3);  // x z y
    EXPECT_EQ(s->nop, 1);    // L
    EXPECT_EQ(s->nterm, 4);  // x L.x z L.y
    EXPECT_EQ(s->slots[0].el->term, s->slots[3].el->term);
    EXPECT_EQ(s->nomitted, 1);
    // a, b, a (z and x of a share one run), then the unnamed equation.
    ASSERT_EQ(s->neq, 4);
    // A slot's members are parallel tables, not one row. slots[i].eq is the i-th equation run and
    // need not belong to element i: slots[3].eq is the unnamed run, while element 3 is a:o.x in
    // the run before it.
    const char* names[] = {"a", "b", "a", ""};
    const int counts[] = {1, 1, 2, 1};
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(s->slots[i].eq->name, names[i]);
        EXPECT_EQ(s->slots[i].eq->count, counts[i]);
        // An equation whose value was not set holds a missing value. Missing values sort at or
        // above MISSING_DOT, which is why the comparison is GE and not EQ.
        EXPECT_GE(s->slots[i].eq->value, MISSING_DOT);
    }
    // The element table is full at the capacity.
    EXPECT_EQ(stripe_append_element(s, "w", nullptr, 0, nullptr), 1000);
    EXPECT_NE(out().find("system limit exceeded"), std::string::npos);
    // Marking again does not count twice; indexes outside are ignored.
    stripe_mark_omitted(3, s);
    stripe_mark_omitted(7, s);
    stripe_mark_omitted(0, nullptr);
    EXPECT_EQ(s->nomitted, 1);
}

// Capacity limits elements and equations, while names, operator texts and terms may enlarge the
// slot array on demand. A stripe of capacity 0 therefore accepts a name but no element.
TEST_F(StripeTest, CapacityZeroGrowsSlotsOneAtATime)
{
    matrix_stripe* s = stripe_new("Z", STRIPE_USER_ROWS, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->slots, nullptr);
    ASSERT_EQ(stripe_add_name(s, "x"), 0);
    EXPECT_EQ(s->nslots, 1);
    // The first operator text goes into slot 0 beside the name x, so the array need not grow. The
    // term F.y then brings a second name and a second operator text, and both fit into one new
    // slot, giving 2.
    ASSERT_EQ(stripe_add_op(s, "L"), 0);
    ASSERT_EQ(stripe_add_term("F", s, "y"), 0);  // a second operator text and name
    EXPECT_EQ(s->nslots, 2);
    EXPECT_STREQ(s->slots[1].name, "y");
    EXPECT_STREQ(s->slots[1].op, "F");
    EXPECT_EQ(nobj_head(s->slots)->value, 2);
    // Two slots exist by now, but the limit for elements and equations is the capacity, 0, and not
    // nslots.
    EXPECT_EQ(stripe_add_element(s), 1000);
    EXPECT_EQ(stripe_add_eq(s, "e", 0), 1000);
}

// Forces the level table and the cell table beyond their first size and checks that earlier
// entries survive the move. The 40 levels have the values 10 to 400, so a value cannot be mistaken
// for its index.
TEST_F(StripeTest, FactorLevelsAndCellsGrowPastThirtyTwo)
{
    matrix_stripe* s = stripe_new("G", STRIPE_USER_COLS, 60);
    ASSERT_NE(s, nullptr);
    for (int v = 1; v <= 40; v++) {
        ASSERT_EQ(stripe_add_element(s), 0);
        // The fourth argument flags the base level and the fifth is the element index. The element
        // was added just before, so its index is nel - 1. With v equal to 3 the level value 30
        // becomes the base.
        ASSERT_EQ(stripe_set_element_fterm(s, nullptr, -1, v == 3, s->nel - 1, 0, 0, v * 10, "f"), 0);
        stripe_element_set_mean(v + 0.5, s->nel - 1, s);
    }
    ASSERT_EQ(s->nfterm, 1);
    const stripe_fterm* f = (const stripe_fterm*)s->slots[0].term->detail;
    EXPECT_EQ(f->nlevels, 40);
    EXPECT_EQ(nobj_head(f->levels)->value, 64);
    // base holds the level's value, 30, and not its index in the table, 2.
    EXPECT_EQ(f->base, 30);
    for (int v = 1; v <= 40; v++) {
        EXPECT_EQ(f->levels[v - 1], v * 10);
        EXPECT_EQ(f->refs[v - 1], -1);
        EXPECT_EQ(stripe_element_mean(v - 1, s), v + 0.5);
    }
    // Naming a level as base also marks its element omitted. Only v = 3 did that, so the count is
    // 1 and slot 2 carries the mark.
    EXPECT_EQ(s->nomitted, 1);
    EXPECT_EQ(s->slots[2].el->omitted, 1);
    // The old level tables were freed: four tables of the term remain.
    EXPECT_EQ(count_kind(51, "G") - (s->nslots > 0) /* slot array */ - s->nel - s->nname -
                  s->nop - 2 * s->nterm - s->neq,
              4);

    // Cells: 2 factors, 20 cells need 40 ints, so the capacity is 64.
    stripe_spec spec;
    // The 20 interactions follow the 40 factor elements, so cell (a, b) is element 40 + (a - 1) *
    // 5 + (b - 1). Element 46 is thus a = 2, b = 2, and element 59 is a = 4, b = 5.
    for (int a = 1; a <= 4; a++) {
        for (int b = 1; b <= 5; b++) {
            stripe_spec_init(&spec);
            spec.kind = STRIPE_INTERACTION;
            spec.nfactors = 2;
            strcpy(spec.factors[0].name, "a");
            strcpy(spec.factors[1].name, "b");
            spec.factors[0].level = a;
            spec.factors[1].level = b;
            ASSERT_EQ(stripe_append_spec(&spec, s), 0);
        }
    }
    const stripe_iterm* it = iterm_of(s, 40);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->ncells, 20);
    EXPECT_EQ(nobj_head(it->cells)->value, 64);
    // The first and last interaction elements give the same pointer, which shows that the cells
    // were added to one term and no second term was made when the table grew.
    EXPECT_EQ(iterm_of(s, 59), it);
    char b[64];
    ASSERT_EQ(stripe_element_text(s, 59, 0, 1, sizeof b, 2, 0, b), 0);
    EXPECT_STREQ(b, "4.a#5.b");
    ASSERT_EQ(stripe_element_text(s, 46, 0, 1, sizeof b, 2, 0, b), 0);
    EXPECT_STREQ(b, "2.a#2.b");
}

// A level entry is identified by its value together with its reference level. Level 1 without a
// reference (-1) is entry 0 and level 1 against 2 is entry 1. Repeating both requests finds these
// entries again, so nlevels stays 2.
TEST_F(StripeTest, LevelsMatchOnReferenceOnlyWhenAsked)
{
    matrix_stripe* s = stripe_new("R", STRIPE_USER_COLS, 4);
    stripe_term* t;
    int li;
    ASSERT_EQ(stripe_get_fterm_level("a", 1, s, &t, &li, 0, 0, -1, nullptr), 0);
    EXPECT_EQ(li, 0);
    ASSERT_EQ(stripe_get_fterm_level("a", 1, s, &t, &li, 0, 0, 2, nullptr), 0);
    EXPECT_EQ(li, 1);
    ASSERT_EQ(stripe_get_fterm_level("a", 1, s, &t, &li, 0, 0, -1, nullptr), 0);
    EXPECT_EQ(li, 0);
    ASSERT_EQ(stripe_get_fterm_level("a", 1, s, &t, &li, 0, 0, 2, nullptr), 0);
    EXPECT_EQ(li, 1);
    EXPECT_EQ(((stripe_fterm*)t->detail)->nlevels, 2);
    // A different operator text is another factor term.
    ASSERT_EQ(stripe_get_fterm_level("a", 1, s, &t, &li, 0, 0, -1, "L"), 0);
    EXPECT_EQ(s->nfterm, 2);
}

TEST_F(StripeTest, FactorBuilderErrors)
{
    matrix_stripe* s = stripe_new("E", STRIPE_USER_COLS, 6);
    ASSERT_EQ(stripe_add_element(s), 0);
    // The base level marks the element omitted without the omitted flag.
    ASSERT_EQ(stripe_set_element_fterm(s, nullptr, -1, 1, 0, 0, 0, 1, "a"), 0);
    EXPECT_EQ(s->slots[0].el->omitted, 1);
    EXPECT_EQ(s->nomitted, 1);
    ASSERT_EQ(stripe_add_element(s), 0);
    // Level 1 is already the base of a, so a second base with level 2 fails with 198. The call
    // after it fails for another reason: it passes coding 13 for a factor that was stored with
    // coding 0.
    EXPECT_EQ(stripe_set_element_fterm(s, nullptr, -1, 1, 1, 0, 0, 2, "a"), 198);
    EXPECT_EQ(out(), "too many base levels specified");
    EXPECT_EQ(stripe_set_element_fterm(s, nullptr, -1, 0, 1, 13, 0, 2, "a"), 198);
    EXPECT_EQ(out(), "conflicting coding operators detected");
    EXPECT_EQ(stripe_set_element_fterm(s, nullptr, -1, 0, 1, 0, 0, 2, ""), 198);
    EXPECT_EQ(out(), "invalid name");
    // An interaction that names the base of a: a second base level.
    stripe_spec spec;
    stripe_spec_init(&spec);
    spec.kind = STRIPE_INTERACTION;
    spec.nfactors = 2;
    strcpy(spec.factors[0].name, "b");
    strcpy(spec.factors[1].name, "a");
    spec.factors[0].level = 1;
    spec.factors[1].level = 3;
    // base runs parallel to factors, so index 1 flags factor a, whose level here is 3. The base of
    // a is already 1, and the interaction builder must find that conflict in the shared factor
    // term.
    spec.base[1] = 1;
    ASSERT_EQ(stripe_add_element(s), 0);
    // Index 2 is the element just added. Element 1 was used up by the three refused calls above.
    EXPECT_EQ(stripe_set_element_iterm(s, &spec, 2), 198);
    EXPECT_EQ(out(), "too many base levels specified");
}

TEST_F(StripeTest, SpecsRoundTripAndInteractionsMatchInAnyOrder)
{
    matrix_stripe* s = build("S", {"eq1:1.a#c.x", "eq1:2.a#c.x", "eq2:2b.b#1.a", "eq2:1.a#2.b",
                                   "eq2:Le.z", "eq2:x*y", "3o.a", "2.c|3.a"});
    ASSERT_NE(s, nullptr);
    // The fourth text comes back changed. The term was first written as b#a, so 1.a#2.b is matched
    // to it by factor and not by position, and it also shows the base mark of b set by the element
    // before.
    EXPECT_EQ(texts(s), "eq1:1.a#c.x eq1:2.a#c.x eq2:2b.b#1.a eq2:2b.b#1.a eq2:Le.z eq2:x*y 3o.a "
                        "2.c|3.a");
    // 2b.b#1.a and 1.a#2.b are one cell of one term, written in the term's order.
    EXPECT_EQ(iterm_of(s, 2), iterm_of(s, 3));
    // Two elements refer to the term but ask for the same pair of levels, so the cell is stored
    // once.
    EXPECT_EQ(iterm_of(s, 2)->ncells, 1);
    EXPECT_EQ(iterm_of(s, 7)->seps[0], '|');
    stripe_spec spec;
    ASSERT_EQ(stripe_get_spec(&spec, 0, s), 0);
    EXPECT_STREQ(spec.eq, "eq1");
    EXPECT_EQ(spec.kind, STRIPE_INTERACTION);
    // The continuous c.x is counted among the variables, not the factors, so this two-part
    // interaction has one of each.
    EXPECT_EQ(spec.nfactors, 1);
    EXPECT_EQ(spec.nvars, 1);
    EXPECT_EQ(spec.factors[0].level, 1);
    EXPECT_STREQ(spec.vars[0].name, "x");
    ASSERT_EQ(stripe_get_spec(&spec, 5, s), 0);
    EXPECT_EQ(spec.kind, STRIPE_PRODUCT);
    ASSERT_EQ(stripe_get_spec(&spec, 4, s), 0);
    EXPECT_EQ(spec.kind, STRIPE_EMPTY);
    // In Le.z the e is carried by the spec's kind, which leaves just L as the operator text.
    EXPECT_STREQ(spec.vars[0].op, "L");
    EXPECT_EQ(stripe_get_spec(&spec, 8, s), 1000);
    // Each spec appended to a second stripe gives the same texts.
    matrix_stripe* t = stripe_new("T", STRIPE_USER_ROWS, s->nel);
    // The capacity of t equals the number of elements in s, so the loop fills it exactly.
    // Comparing nomitted as well catches an omitted mark that was lost on the way through the
    // spec.
    for (int i = 0; i < s->nel; i++) {
        ASSERT_EQ(stripe_get_spec(&spec, i, s), 0);
        ASSERT_EQ(stripe_append_spec(&spec, t), 0);
    }
    EXPECT_EQ(texts(t), texts(s));
    EXPECT_EQ(t->nomitted, s->nomitted);
}

// The lookups return an index, -1 for no match and -2 when an abbreviation fits more than one
// entry. The last argument turns abbreviations on. A null and an empty operator both ask for the
// term without operator, so L.price is not found by them.
TEST_F(StripeTest, TermLookupsExactAbbreviatedAndAmbiguous)
{
    matrix_stripe* s = build("L", {"price", "priced", "weight", "L.price", "1.rep", "2.rep"});
    EXPECT_EQ(stripe_find_term(s, nullptr, "price", 0), 0);
    EXPECT_EQ(stripe_find_term(s, "", "price", 1), 0);   // exact beats abbreviation
    EXPECT_EQ(stripe_find_term(s, nullptr, "pri", 0), -1);
    EXPECT_EQ(stripe_find_term(s, nullptr, "pri", 1), -2);  // price and priced
    EXPECT_EQ(stripe_find_term(s, nullptr, "wei", 1), 2);
    EXPECT_EQ(stripe_find_term(s, "L", "price", 0), 3);
    EXPECT_EQ(stripe_find_term(s, "F", "price", 0), -1);
    // An empty name is a prefix of any text, so with abbreviations on it needs its own refusal to
    // give -1.
    EXPECT_EQ(stripe_find_term(s, nullptr, "", 1), -1);
    // 1.rep and 2.rep share one factor term. It is the fifth term, after price, priced, weight and
    // L.price, hence index 4.
    EXPECT_EQ(stripe_find_fterm(s, nullptr, "re", 1), 4);
    EXPECT_EQ(stripe_find_fterm(s, nullptr, "price", 0), -1);
    EXPECT_EQ(stripe_find_name(s, "wei", 1), 2);
    EXPECT_EQ(stripe_find_op(s, ""), -1);
}

TEST_F(StripeTest, CopyKeepsTermsEquationsMarksAndStatistics)
{
    // Only a stands alone, b appears just inside the interaction. Its cells are added in the order
    // (1,1), (1,2), (2,1), (2,2), so the cells with b at its base are the first and third, and the
    // copy must show 1 0 1 0.
    matrix_stripe* s = build("A", {"e1:x", "e1:1b.a", "e1:2.a", "e1:1b.a#1b.b", "e1:1b.a#2.b",
                                   "e1:2.a#1b.b", "e1:2.a#2.b", "e2:o.z", "e2:_cons"});
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < s->nel; i++) stripe_element_set_mean(i * 1.5, i, s);
    s->nobs = 74;
    s->sumw = 74;
    // The target kind comes before the source kind, the reverse of the order of the names.
    // Swapping them would look for A among the e() columns.
    ASSERT_EQ(stripe_copy("A", "B", STRIPE_E_COLS, STRIPE_USER_COLS, 0), 0);
    matrix_stripe* t = stripe_find(STRIPE_E_COLS, "B");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->part_kind, 55);
    EXPECT_EQ(texts(t), texts(s));
    EXPECT_EQ(t->nomitted, s->nomitted);
    EXPECT_EQ(t->neq, 2);
    EXPECT_EQ(t->state, STRIPE_FINALIZED);
    // a main effects only: base cells where b is at its base, and the all-base cell.
    EXPECT_EQ(base_cells(iterm_of(t, 3)), "1 0 1 0");
    EXPECT_EQ(t->nobs, 74);
    for (int i = 0; i < s->nel; i++) {
        EXPECT_EQ(stripe_element_mean(i, t), i * 1.5) << i;
        EXPECT_EQ(stripe_element_sumw(i, t), stripe_element_sumw(i, s)) << i;
    }
    // The copy owns its parts: freeing the source leaves it intact.
    ASSERT_EQ(stripe_delete(STRIPE_USER_COLS, "A"), 0);
    EXPECT_EQ(count_kind(51), 0);
    EXPECT_EQ(texts(t), "e1:x e1:1b.a e1:2.a e1:1b.a#1b.b e1:1b.a#2.b e1:2.a#1b.b e1:2.a#2.b e2:o.z "
                        "e2:_cons");
    // A missing source: the standard message of 950, the target dropped on request.
    EXPECT_EQ(stripe_copy("A", "B", STRIPE_E_COLS, STRIPE_USER_COLS, 1), 950);
    EXPECT_EQ(stripe_find(STRIPE_E_COLS, "B"), nullptr);
    EXPECT_EQ(count_kind(55), 0);
    // Same name and kind: nothing happens.
    EXPECT_EQ(stripe_copy("A", "A", 11, 11, 1), 0);
}

// The range is half-open, counted from 0: 1 to 3 takes y and z. The last argument drops the
// equations when it is 1, which is why t has none after the first call and gains e2 with the
// second.
TEST_F(StripeTest, CopyElementsRangesAndFlags)
{
    matrix_stripe* s = build("A", {"e1:x", "e1:y", "e2:z"});
    matrix_stripe* t = stripe_new("B", STRIPE_USER_ROWS, 4);
    EXPECT_EQ(stripe_copy_elements(t, s, 1, 3, 1), 0);
    EXPECT_EQ(texts(t), "y z");
    EXPECT_EQ(t->neq, 0);
    EXPECT_EQ(stripe_copy_elements(t, s, 2, 3, 0), 0);
    EXPECT_EQ(texts(t), "y z e2:z");
    // The source has 3 elements, so an end of 4 is out of range, as is a start of -1. Both give
    // 1000, while a null source gives 950, the code stripe_copy uses for a missing stripe.
    EXPECT_EQ(stripe_copy_elements(t, s, 0, 4, 0), 1000);
    EXPECT_EQ(stripe_copy_elements(t, s, -1, 1, 0), 1000);
    EXPECT_EQ(stripe_copy_elements(t, t, 0, 1, 0), 0);
    EXPECT_EQ(stripe_copy_elements(t, nullptr, 0, 1, 0), 950);
    // A row/column copy between user sides.
    EXPECT_EQ(stripe_copy_rowcol("A", "A", 0, 1), 0);
    // The side arguments are target first, then source, with 0 for rows and 1 for columns. The
    // call above thus copied the columns of A to its rows, and one name can hold a stripe on both
    // sides.
    EXPECT_EQ(texts(stripe_find(STRIPE_USER_ROWS, "A")), "e1:x e1:y e2:z");
    EXPECT_EQ(stripe_copy_rowcol("Q", "A", 0, 1), 950);
}

TEST_F(StripeTest, RenameMoveAndDeleteCarryEveryPart)
{
    matrix_stripe* s = build("A", {"e1:x", "e1:1b.a", "e1:2.a", "e1:1b.a#2.b", "e2:L.y"});
    build("K", {"k"});  // a neighbour of the same kinds that must stay untouched
    // Parts are separate objects found by kind and name, so a rename or move has to reach all of
    // them. The count taken here is the yardstick: it must appear in full under the new key and be
    // 0 under the old.
    const int parts = count_kind(51, "A");
    ASSERT_GT(parts, 20);
    ASSERT_EQ(stripe_rename(s, "Bnew"), 0);
    EXPECT_EQ(count_kind(51, "A"), 0);
    EXPECT_EQ(count_kind(51, "Bnew"), parts);
    // The pointer is unchanged, so the stripe is renamed in place and callers that hold s may go
    // on using it.
    EXPECT_EQ(stripe_find(STRIPE_USER_COLS, "Bnew"), s);
    ASSERT_EQ(stripe_set_kind(s, STRIPE_HELD_E_COLS), 0);
    EXPECT_EQ(count_kind(51, "Bnew"), 0);
    EXPECT_EQ(count_kind(3674, "Bnew"), parts);
    EXPECT_EQ(s->part_kind, 3674);
    // A refused kind must leave the stripe where it was, so part_kind is checked again afterwards.
    EXPECT_EQ(stripe_set_kind(s, 964), 1000);
    EXPECT_EQ(s->part_kind, 3674);
    take();
    // Moving in one step onto a kind that already holds a stripe of the old name.
    ASSERT_NE(stripe_new("Bnew", STRIPE_USER_ROWS, 1), nullptr);
    ASSERT_EQ(stripe_append_element(stripe_find(STRIPE_USER_ROWS, "Bnew"), "r", nullptr, 0, nullptr), 0);
    const int row_parts = count_kind(50, "Bnew");
    // Kind and name change together. Changing the kind first would put the parts under the rows
    // and the name Bnew, among those of the other stripe, and a later rename could not tell them
    // apart.
    ASSERT_EQ(stripe_move(s, STRIPE_USER_ROWS, "C"), 0);
    EXPECT_EQ(count_kind(50, "C"), parts);
    EXPECT_EQ(count_kind(50, "Bnew"), row_parts);
    EXPECT_EQ(texts(stripe_find(STRIPE_USER_ROWS, "C")), "e1:x e1:1b.a e1:2.a e1:1b.a#2.b e2:L.y");
    EXPECT_EQ(stripe_delete(STRIPE_USER_ROWS, "C"), 0);
    EXPECT_EQ(count_kind(50, "C"), 0);
    EXPECT_EQ(count_kind(10, "C"), 0);
    EXPECT_EQ(count_kind(50, "Bnew"), row_parts);
    EXPECT_EQ(texts(stripe_find(STRIPE_USER_COLS, "K")), "k");
    // Deleting what does not exist is no error; stripe_free leaves nothing behind.
    EXPECT_EQ(stripe_delete(STRIPE_USER_ROWS, "C"), 0);
    stripe_free(stripe_find(STRIPE_USER_ROWS, "Bnew"));
    stripe_free(stripe_find(STRIPE_USER_COLS, "K"));
    EXPECT_EQ(count_kind(50) + count_kind(51) + count_kind(10) + count_kind(11), 0);
}

TEST_F(StripeTest, WholeKindMovesOfTheHoldsKeepPartsTogether)
{
    build("R", {"x"});
    ASSERT_EQ(stripe_copy("R", "R", STRIPE_R_ROWS, STRIPE_USER_COLS, 0), 0);
    // An r() hold moves the stripe kind and the part kind as wholes.
    nobj_move_kind(STRIPE_R_ROWS, STRIPE_HELD_R_ROWS + 2);
    // The parts must land at the same offset, 2, as the stripe record: 5741 + 2 goes with
    // STRIPE_HELD_R_ROWS + 2. The record was made with part kind 52, so the lookup below must hand
    // it back with 5743.
    nobj_move_kind(52, 5743);
    matrix_stripe* s = stripe_find(STRIPE_HELD_R_ROWS + 2, "R");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->part_kind, 5743);
    ASSERT_EQ(stripe_reserve(s, 3), 0);
    // The stripe has one element, so a capacity of 2 set by hand leaves room for one more. The
    // append brings a new name, equation and operator, and none of these parts may be created
    // under the old kind 52.
    s->capacity = 2;
    ASSERT_EQ(stripe_append_element(s, "y", "e", 0, "D"), 0);
    EXPECT_EQ(count_kind(52), 0);
    EXPECT_EQ(texts(s), "x e:D.y");
    EXPECT_EQ(stripe_delete(STRIPE_HELD_R_ROWS + 2, "R"), 0);
    EXPECT_EQ(count_kind(5743) + count_kind(STRIPE_HELD_R_ROWS + 2), 0);
}

TEST_F(StripeTest, ColumnStripeBecomesColnames)
{
    build("b", {"x", "1b.a", "2.a"});
    build("colnames", {"old"});
    ASSERT_EQ(stripe_copy_rowcol("b", "colnames", 1, 1), 0);  // a user stripe of that name stays apart
    ASSERT_NE(stripe_new("colnames", STRIPE_EST, 1), nullptr);
    ASSERT_EQ(stripe_to_colnames("b"), 0);
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(texts(s), "x 1b.a 2.a");
    // One record remains, so the stripe that already stood under this name was replaced. The parts
    // of b are gone as well, which shows that the stripe was moved and not copied.
    EXPECT_EQ(count_kind(STRIPE_EST), 1);
    EXPECT_EQ(count_kind(51, "b"), 0);
    EXPECT_EQ(texts(stripe_find(STRIPE_USER_COLS, "colnames")), "x 1b.a 2.a");
}

TEST_F(StripeTest, DefaultNamesAndEquationValues)
{
    matrix_stripe* s = stripe_new("D", STRIPE_USER_COLS, 3);
    ASSERT_EQ(stripe_fill_default(s, "c"), 0);
    EXPECT_EQ(texts(s, 3), "_:c1 _:c2 _:c3");
    // The first fill used the whole capacity of 3, so a second one has no room and fails with
    // 1000.
    EXPECT_EQ(stripe_fill_default(s, "c"), 1000);
    matrix_stripe* n = stripe_new("N", STRIPE_USER_COLS, 2);
    ASSERT_EQ(stripe_fill_default(n, nullptr), 0);
    EXPECT_EQ(texts(n), "1 2");
    store("M", 2, 3, {1, 2, 3, 4, 5, 6});
    // The stripe's length comes from the matrix: M is 2 by 3, so its rows get r1 and r2 and its
    // columns c1 to c3.
    ASSERT_EQ(stripe_default_for_matrix("M", NK_MATRIX, MAT_ROWS, "r"), 0);
    ASSERT_EQ(stripe_default_for_matrix("M", NK_MATRIX, MAT_COLS, "c"), 0);
    EXPECT_EQ(labels("M", MAT_ROWS), "r1 r2");
    EXPECT_EQ(labels("M", MAT_COLS), "c1 c2 c3");
    EXPECT_EQ(stripe_default_for_matrix("nosuch", NK_MATRIX, MAT_ROWS, "r"), 111);
    take();

    matrix_stripe* e = build("V", {"a:x", "a:y", "b:z"});
    store("vals", 1, 2, {7, 8});
    // One value is needed per equation, not per element. V has three elements in two runs, a and
    // b, so a vector of two fits and 8 goes to b, while a vector of three is a conformability
    // error.
    ASSERT_EQ(stripe_set_eq_values(e, "vals"), 0);
    EXPECT_EQ(e->slots[1].eq->value, 8);
    store("bad", 1, 3, {1, 2, 3});
    EXPECT_EQ(stripe_set_eq_values(e, "bad"), 503);
    EXPECT_EQ(out(), "conformability error");
    EXPECT_EQ(stripe_set_eq_value(e, 2, 1), 1000);
    EXPECT_EQ(stripe_set_eq_value(e, 0, 3), 0);
    EXPECT_EQ(e->slots[0].eq->value, 3);
}

TEST_F(StripeTest, MatricesCarryStripesThroughCommands)
{
    ASSERT_EQ(cmd("A = (1,2,3\\4,5,6)"), 0);
    ASSERT_EQ(cmd("colnames A = 1b.f 2.f 1.f#c.x"), 0);
    ASSERT_EQ(cmd("rownames A = eq1:L.y eq2:o.w"), 0);
    matrix_stripe* c = stripe_find(STRIPE_USER_COLS, "A");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->nfterm, 1);
    EXPECT_EQ(c->niterm, 1);
    // The interaction refers to the base level of f too, but it does not count as omitted. Just
    // the element 1b.f does.
    EXPECT_EQ(c->nomitted, 1);
    // The base level is marked wherever it stands.
    EXPECT_EQ(labels("A", MAT_COLS), "1b.f 2.f 1b.f#c.x");
    EXPECT_EQ(labels("A", MAT_ROWS), "eq1:L.y eq2:o.w");
    char e[300], op[300], nm[300];
    ASSERT_TRUE(mat_names_get("A", NK_MATRIX, MAT_ROWS, 0, e, op, nm));
    EXPECT_STREQ(e, "eq1");
    EXPECT_STREQ(op, "L");
    EXPECT_STREQ(nm, "y");
    // Transposing turns the column stripe of A into the row stripe of B, and the rename that
    // follows must take it along to C with its parts.
    ASSERT_EQ(cmd("B = A'"), 0);
    EXPECT_EQ(labels("B", MAT_ROWS), "1b.f 2.f 1b.f#c.x");
    ASSERT_EQ(cmd("rename B C"), 0);
    EXPECT_EQ(count_kind(50, "B") + count_kind(10, "B"), 0);
    EXPECT_EQ(labels("C", MAT_ROWS), "1b.f 2.f 1b.f#c.x");
    ASSERT_EQ(cmd("drop A"), 0);
    ASSERT_EQ(cmd("drop C"), 0);
    // The counts run over all names, so they also catch parts left behind by the transpose or the
    // rename, not just those of A and C.
    EXPECT_EQ(count_kind(10) + count_kind(11) + count_kind(50) + count_kind(51), 0);
    // A name too long for a stripe is refused and the old names are kept.
    ASSERT_EQ(cmd("D = (1,2)"), 0);
    EXPECT_EQ(cmd("colnames D = a abcdefghijabcdefghijabcdefghijabc"), 198);
    EXPECT_EQ(out(), "abcdefghijabcdefghijabcdefghijabc invalid name");
    // The valid first name a is not applied either: the 33-character second name rejects the whole
    // list.
    EXPECT_EQ(labels("D", MAT_COLS), "c1 c2");
}

}  // namespace
