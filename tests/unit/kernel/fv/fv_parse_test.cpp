// Factor-variable varlist parser: terms, records, interactions, operator
// operator forms and their merges, and the error messages and codes.

#include <string>
#include <vector>

#include "kernel/fv/fv.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Each test parses a varlist text into g_parse and examines the list left in g_parse.fv. A list
// holds terms in written order, and each term points to a factor, continuous or interaction record
// that other terms may share. The tests compare the normalised text from terms(), the counts and
// pointers inside the list, or the number of named objects that count_kind() finds at a level. A
// successful parse keeps its objects at level 0, while a failed one leaves g_parse.fv null.
// TearDown clears every level, so tests need not free their lists.
class FvParseTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        // The order of creation matters: g-b expands to g a b, and b-g fails as out of order.
        add_var("g", ST_BYTE);
        add_var("a", ST_BYTE);
        add_var("b", ST_BYTE);
        add_var("c", ST_BYTE);
        add_var("x", ST_DOUBLE);
        add_var("z", ST_DOUBLE);
        // The string variable needed by the i.s case, which fails with 109.
        add_var("s", 5);
        add_obs(4);
        put(var("g"), {1, 2, 3, 1});
        put(var("a"), {0, 1, 0, 1});
        put(var("b"), {1, 1, 2, 2});
        put(var("c"), {1, 2, 1, 2});
        put(var("x"), {1.5, 2, 3, 4});
        // Drops what the setup printed, so the first message comparison sees parser output only.
        take();
    }
    void TearDown() override
    {
        // Tests leave their lists behind, at level 0 or at the hold level. Clearing all levels
        // before the base class tears down keeps those objects out of the counts of the next test.
        for (int l = 0; l < FV_LEVELS; ++l) fv_clear_level(l);
        DataCmdTest::TearDown();
    }

    // Parses text into g_parse (factor variables allowed, operators allowed).
    int parse(const std::string& text, bool anova = false, bool contrasts_ok = false)
    {
        // The reset has to come first, since the settings below are made on top of it.
        parse_ctx_reset_flags(&g_parse);
        g_parse.fv_elem = 1;
        g_parse.ts_elem = ELEM_OPTIONAL;
        // This setting lets a slash stand between terms: "a / b" parses with it, and "x / z" is
        // refused without it.
        g_parse.fv_opt2 = anova ? 1 : 0;
        (void)contrasts_ok;
        // Only forgets the pointer; the previous list is not freed here. A test that parses twice
        // relies on the parser for that, as the scratch level test does when it expects level 0 to
        // be empty after a failed second parse.
        g_parse.fv = nullptr;
        return fv_varlist_parse(&g_tok, &g_parse, text.c_str(), 1);
    }
    fv_varlist* list() { return g_parse.fv; }
    std::string terms()
    {
        std::vector<char> buf(100000);
        EXPECT_EQ(fv_varlist_text(g_parse.fv, buf.data(), 0, -1), 0);
        // The return type is std::string, so the text is copied out before buf is destroyed.
        return buf.data();
    }
    // Objects of a factor-variable kind at a level.
    static int count_kind(int base, int level)
    {
        int n = 0;
        char name[40];
        int value = 0;
        // The level is added to the kind code, so the walk meets the objects of one level only. A
        // null pointer starts it, and a null result ends it.
        for (void* p = nobj_next(nullptr, name, base + level, &value); p;
             p = nobj_next(p, name, base + level, &value))
            ++n;
        return n;
    }
};

TEST_F(FvParseTest, TermsOfSimpleElementsAndInteractions)
{
    struct row {
        const char* text;     // the varlist
        const char* terms;    // the normalised term list
        int nterms;           // terms
    };
    // The expected text is the normal form: an interaction gains i. on bare names, and a lone
    // continuous term loses its c. prefix. Each ## also keeps the terms of both sides, so a##b##c
    // gives 3 single terms, 3 pairs and 1 triple, 7 in all. In a##b#c the three terms of a##b are
    // each crossed with c, which leaves 3. A base given once for g appears wherever g is used,
    // hence i.a#ib2.g.
    const row rows[] = {
        {"i.g", "i.g", 1},
        {"i.g i.g", "i.g", 1},              // one factor term per record
        {"x x", "x x", 2},                  // continuous terms repeat
        {"c.x o.z", "x o.z", 2},
        {"ib2.g", "ib2.g", 1},
        {"ibn.g", "ibn.g", 1},
        {"ib(first).g ib(last).a ib(freq).b", "ib(first).g ib(last).a ib(freq).b", 3},
        {"ib(#1).g", "i.g", 1},             // the first level is the default rule's base
        {"ib(#2).g", "ib(#2).g", 1},
        {"i(1 3).g", "i(1 3).g", 1},
        {"2.g", "i2.g", 1},
        {"io2.g", "io2.g", 1},
        {"i.(a b)", "i.a i.b", 2},
        {"a#b", "i.a#i.b", 1},
        {"a#c.x", "i.a#c.x", 1},
        {"c.x#c.z", "c.x#c.z", 1},
        {"a#a", "i.a", 1},                  // the same factor on both sides is kept once
        {"a##b", "i.a i.b i.a#i.b", 3},
        {"a##b##c", "i.a i.b i.a#i.b i.c i.a#i.c i.b#i.c i.a#i.b#i.c", 7},
        {"a##b#c", "i.a#i.c i.b#i.c i.a#i.b#i.c", 3},
        {"i.a##c.x", "i.a x i.a#c.x", 3},
        {"(a b)#c", "i.a#i.c i.b#i.c", 2},
        {"ib2.g i.a##i.g", "ib2.g i.a i.a#ib2.g", 3},
        {"g-b", "g a b", 3},
    };
    for (const row& r : rows) {
        ASSERT_EQ(parse(r.text), 0) << r.text << ": " << out();
        EXPECT_EQ(terms(), r.terms) << r.text;
        EXPECT_EQ(list()->nterms, r.nterms) << r.text;
        EXPECT_EQ(list()->state, FV_STATE_PARSED) << r.text;
    }
}

// The terms are x, x, i.g and g#a. The two x terms share one record, so nsvars is 1 while
// ncont_terms is 2.
TEST_F(FvParseTest, RecordsAreSharedByNameAndOperators)
{
    ASSERT_EQ(parse("x x i.g g#a"), 0);
    EXPECT_EQ(list()->nsvars, 1);
    EXPECT_EQ(list()->nfvars, 2);  // g once, a
    EXPECT_EQ(list()->niterms, 1);
    EXPECT_EQ(list()->nfactor_terms, 1);
    EXPECT_EQ(list()->ncont_terms, 2);
    fv_iterm* it = (fv_iterm*)list()->terms[3]->rec;
    // The comparison is by address: a later change to the record of g must be seen by both the
    // single term and the interaction.
    EXPECT_EQ(it->f[0], (fv_fvar*)list()->terms[2]->rec);  // the term i.g and the component share g
}

// levels_fixed tells whether the operators close the level set. i(1 3) and 2b name the levels and
// close it; ib3 and io(1 2) only add omitted levels and leave it open. In each record omit runs
// parallel to levels.
TEST_F(FvParseTest, OperatorFormsAreRecorded)
{
    ASSERT_EQ(parse("ib3.g i(1 3)b1.a io(1 2).b"), 0);
    const fv_fvar* g = (const fv_fvar*)list()->terms[0]->rec;
    EXPECT_EQ(g->base_rule, FV_BASE_VALUE);
    EXPECT_EQ(g->base_value, 3);
    ASSERT_EQ(g->nlevels, 1);  // the base value is a level, omitted, the level set still open
    EXPECT_EQ(g->levels[0], 3);
    EXPECT_EQ(g->omit[0], 1);
    EXPECT_EQ(g->levels_fixed, 0);
    const fv_fvar* a = (const fv_fvar*)list()->terms[1]->rec;
    ASSERT_EQ(a->nlevels, 2);
    EXPECT_EQ(a->levels[0], 1);
    EXPECT_EQ(a->levels[1], 3);
    EXPECT_EQ(a->levels_fixed, 1);
    const fv_fvar* b = (const fv_fvar*)list()->terms[2]->rec;
    ASSERT_EQ(b->nlevels, 2);
    // The flags are 0 or 1, so a sum of 2 means that both levels are omitted.
    EXPECT_EQ(b->omit[0] + b->omit[1], 2);
    EXPECT_EQ(b->levels_fixed, 0);  // omitted levels do not close the level set
    // 2b.g: level 2 is the base and the one (omitted) level of the term.
    ASSERT_EQ(parse("2b.g"), 0);
    const fv_fvar* g2 = (const fv_fvar*)list()->terms[0]->rec;
    EXPECT_EQ(g2->base_rule, FV_BASE_VALUE);
    EXPECT_EQ(g2->base_value, 2);
    ASSERT_EQ(g2->nlevels, 1);
    EXPECT_EQ(g2->levels[0], 2);
    EXPECT_EQ(g2->omit[0], 1);
    EXPECT_EQ(g2->levels_fixed, 1);
}

TEST_F(FvParseTest, RepeatedFactorVariablesMergeTheirOperatorForms)
{
    ASSERT_EQ(parse("i.g#i.a ib2.g"), 0);
    EXPECT_EQ(list()->nfvars, 2);
    // The first record belongs to g and was made for the interaction. The later ib2.g adds its
    // base to that record, so the interaction has base 2 as well.
    EXPECT_EQ(list()->fvars[0]->base_rule, FV_BASE_VALUE);
    EXPECT_EQ(list()->fvars[0]->base_value, 2);
    ASSERT_EQ(parse("ib2.g ib2.g"), 0);  // the same base twice is no conflict
    ASSERT_EQ(parse("o1.g o3.g"), 0);
    // Levels 1 and 3 come from separate terms and meet in the one record of g.
    EXPECT_EQ(list()->fvars[0]->nlevels, 2);
}

TEST_F(FvParseTest, ErrorsAndTheirCodes)
{
    struct row {
        const char* text;     // the varlist
        int rc;               // return code
        const char* message;  // printed text (joined lines)
    };
    // With both letters present, as in DS.i.g, the message names S. Inside an interaction D is
    // refused even on the continuous x of a#D.x. An option comma gives 101 within i.( ) but 198
    // within a bound list.
    const row rows[] = {
        {"ib2.g ib3.g", 198, "g: factor variable base category conflict"},
        {"ib2.g ib(first).g", 198, "g: factor variable base category conflict"},
        {"i.s", 109, "s: string variables may not be used as factor variables"},
        {"D.i.g", 198, "the 'D' operator is not allowed with factor variables"},
        {"i.D.g", 198, "the 'D' operator is not allowed with factor variables"},
        {"S.i.g", 198, "the 'S' operator is not allowed with factor variables"},
        {"DS.i.g", 198, "the 'S' operator is not allowed with factor variables"},
        {"i.(D.g)", 198, "the 'D' operator is not allowed with factor variables"},
        {"D.i.g#x", 198, "invalid interaction specification; the 'D' operator is not allowed with factor variables"},
        {"(S.i.g)#x", 198, "invalid interaction specification; the 'S' operator is not allowed with factor variables"},
        {"io.g", 198, "invalid varlist"},
        {"ic.g", 198, "invalid varlist"},
        {"b.g", 198, "invalid varlist"},
        {"i(-1).g", 198, "i(-1) numlist in operator invalid"},
        {"e.g", 198, "operator 'e' not allowed"},
        {"a#D.x", 198, "invalid interaction specification; the 'D' operator is not allowed with factor variables"},
        {"nosuch", 111, "variable nosuch not found"},
        {"i.nosuch*", 111, "variable nosuch* not found"},
        {"x~*", 198, "x~*: may not combine ~ and *-or-? notation"},
        {"b-g", 111, "variables out of order"},
        {"/ x", 198, "invalid use of '/'"},
        {"x / z", 198, "'/' not allowed in varlist"},
        {"a|b", 198, "'|' not allowed in varlist"},
        {"a@b", 198, "'@' not allowed in varlist"},
        {"i.(a b", 132, "parentheses unbalanced"},
        {"i.(a, b)", 101, "options not allowed"},
        {"(a, b)", 198, "options not allowed in bound factor variable lists"},
        {"int", 101, "int not allowed"},
        {"r.g", 198, "coding operators not allowed"},
        {"a#b#c#g#a#b#c#g", 0, ""},  // repeated components are kept once
        {"io(1 2).a#io(1).b", 198,
         "invalid interaction specification; incorrect number of levels specified within an 'o' operator"},
        {"io(1).a#io(2).a", 198,
         "invalid interaction specification; multiple 'o' operators attached to a single variable are "
         "not allowed within an > interaction specification"},  // the line wraps at 80
        {"(a)(b)(c)(g)(x)", 198, "invalid syntax"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(parse(r.text), r.rc) << r.text;
        // take_joined() puts the printed lines together with blanks, so a wrapped message shows
        // its continuation mark > inside the text. The call also empties the output for the next
        // row.
        EXPECT_EQ(take_joined(), r.message) << r.text;
        if (r.rc) {
            // A failed parse must not leave a half-built list for the caller to use.
            EXPECT_EQ(g_parse.fv, nullptr) << r.text;
        }
    }
}

TEST_F(FvParseTest, TooManyFactorComponents)
{
    for (const char* n : {"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9"}) add_var(n, ST_BYTE);
    take();
    // Eight distinct factors are the most an interaction takes. Repeated ones are merged, so nine
    // different variables are needed to pass the limit.
    EXPECT_EQ(parse("v1#v2#v3#v4#v5#v6#v7#v8"), 0);
    EXPECT_EQ(parse("v1#v2#v3#v4#v5#v6#v7#v8#v9"), 103);
    EXPECT_EQ(take_joined(), "too many terms in interaction");
}

TEST_F(FvParseTest, SlashAndBoundLists)
{
    ASSERT_EQ(parse("a / b", true), 0);
    EXPECT_EQ(list()->has_slash, 1);
    // The slash is recorded by position: one term stands before it.
    EXPECT_EQ(list()->slash[0], 1);
    EXPECT_EQ(terms(), "a / b");
    EXPECT_EQ(parse("(a / b)", true), 198);
    EXPECT_EQ(take_joined(), "'/' not allowed in a bound varlist");
    ASSERT_EQ(parse("x (a b) (i.g)"), 0);
    EXPECT_EQ(list()->nbound, 2);
    // bound_end holds one entry more than nbound. Entry 0 is where the free terms end, and list k
    // runs from bound_end[k-1] up to but not including bound_end[k]. Here x is term 0, (a b)
    // covers terms 1 and 2, and (i.g) is term 3.
    EXPECT_EQ(list()->bound_end[0], 1);
    EXPECT_EQ(list()->bound_end[1], 3);
    EXPECT_EQ(list()->bound_end[2], 4);
}

TEST_F(FvParseTest, ScratchLevelsAreClearedAndLevelZeroHoldsTheList)
{
    ASSERT_EQ(parse("a##b i.g"), 0);
    for (int l = 1; l <= 16; ++l) EXPECT_EQ(count_kind(FV_KIND_TERM, l), 0);
    // a##b gives three terms and i.g the fourth.
    EXPECT_EQ(count_kind(FV_KIND_TERM, 0), 4);
    EXPECT_EQ(count_kind(FV_KIND_VARLIST, 0), 1);
    // A failed parse leaves nothing at level 0.
    EXPECT_EQ(parse("a##nosuch"), 111);
    take();
    EXPECT_EQ(count_kind(FV_KIND_TERM, 0), 0);
    EXPECT_EQ(count_kind(FV_KIND_FVAR, 0), 0);
}

TEST_F(FvParseTest, CopyAndMoveBetweenLevels)
{
    ASSERT_EQ(parse("ib2.g a#c.x x"), 0);
    fv_varlist* copy = fv_varlist_copy(list());
    ASSERT_NE(copy, nullptr);
    // The list has two factor records, g and a, so four at level 0 means that the copy made its
    // own.
    EXPECT_EQ(count_kind(FV_KIND_FVAR, 0), 4);  // two in each list
    EXPECT_NE(copy->terms[0]->rec, list()->terms[0]->rec);
    const fv_iterm* it = (const fv_iterm*)copy->terms[1]->rec;
    // A pointer left aimed at the original's record would dangle once the original is freed.
    EXPECT_EQ(it->f[0], copy->fvars[1]);  // re-pointed into the copy
    EXPECT_EQ(it->c[0], copy->svars[0]);
    fv_varlist_set_level(copy, FV_LEVEL_HOLD);
    // Only the copy has moved; the original's three terms are still counted at level 0 further
    // down.
    EXPECT_EQ(count_kind(FV_KIND_FVAR, FV_LEVEL_HOLD), 2);
    EXPECT_EQ(count_kind(FV_KIND_TERM, FV_LEVEL_HOLD), 3);
    // Freed this way, the copy takes its factor records and arrays with it, not just the list
    // object.
    fv_varlist_free(copy, 1);
    EXPECT_EQ(count_kind(FV_KIND_FVAR, FV_LEVEL_HOLD), 0);
    EXPECT_EQ(count_kind(FV_KIND_ARRAYS, FV_LEVEL_HOLD), 0);
    // Level 50 and above change nothing; level 0 with an owner forgets the pointer.
    fv_clear_level(50);
    EXPECT_EQ(count_kind(FV_KIND_TERM, 0), 3);
    fv_clear_level_owner(&g_parse, 0);
    EXPECT_EQ(g_parse.fv, nullptr);
    EXPECT_EQ(count_kind(FV_KIND_TERM, 0), 0);
}

TEST_F(FvParseTest, PlainListFromTheStandardParser)
{
    // Through the standard parser: the plain list of a varlist without
    // factor parts keeps the term order; finish hands it over and frees the list.
    ASSERT_EQ(parse("z x"), 0);
    EXPECT_EQ(fv_varlist_has_fv(&g_parse), 0);
    ASSERT_EQ(fv_varlist_finish(&g_parse), 0);
    EXPECT_EQ(g_parse.fv, nullptr);
    ASSERT_EQ(g_parse.nvars, 2);
    // z comes first although x was created earlier, so the order is that of the text and not of
    // the dataset.
    EXPECT_EQ(g_parse.vars[0], var("z"));
    EXPECT_EQ(g_parse.vars[1], var("x"));
    ASSERT_EQ(parse("i.g x"), 0);
    EXPECT_EQ(fv_varlist_has_fv(&g_parse), 1);
    // With factor parts present there is no plain list to hand over, so finish fails with 101 and
    // prints the reason.
    EXPECT_EQ(fv_varlist_finish(&g_parse), 101);
    EXPECT_EQ(take_joined(), "factor variables not allowed");
    ASSERT_EQ(parse("o.x"), 0);
    EXPECT_EQ(fv_varlist_has_fv(&g_parse), 1);  // an omitted marker counts as factor parts
}

}  // namespace
