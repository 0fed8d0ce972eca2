// Contrast codes and user-defined contrasts of factor-variable varlists:
// letters, reference levels, the "{term numbers}" element, normalisation of
// the vector blocks, and the blocks' lifetime through copies and frees.

#include <string>
#include <vector>

#include "kernel/fv/fv.h"
#include "kernel/fv/fv_ops.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

class FvContrastTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("g", ST_BYTE);
        add_var("a", ST_BYTE);
        add_var("b", ST_BYTE);
        add_var("x", ST_DOUBLE);
        add_obs(4);
        put(var("g"), {1, 2, 3, 1});
        put(var("a"), {0, 1, 0, 1});
        put(var("b"), {1, 1, 2, 2});
        put(var("x"), {1.5, 2, 3, 4});
        take();
    }
    void TearDown() override
    {
        for (int l = 0; l < FV_LEVELS; ++l) fv_clear_level(l);
        DataCmdTest::TearDown();
    }

    int parse(const std::string& text, bool coding = false)
    {
        parse_ctx_reset_flags(&g_parse);
        g_parse.fv_elem = 1;
        g_parse.fv_opt1 = coding ? 1 : 0;
        g_parse.ts_elem = ELEM_OPTIONAL;
        g_parse.fv = nullptr;
        return fv_varlist_parse(&g_tok, &g_parse, text.c_str(), 1);
    }
    // Reads one contrast element; *rest receives what follows it.
    int read(const std::string& text, std::string* rest = nullptr)
    {
        int used = 0;
        const int rc = fv_user_contrast_read(text.c_str(), &used, &g_parse);
        if (rest) *rest = text.substr((size_t)used);
        return rc;
    }
    fv_varlist* list() { return g_parse.fv; }
    fv_fvar* fvar(const char* name)
    {
        for (int i = 0; i < list()->nfvars; ++i)
            if (std::string(list()->fvars[i]->name) == name) return list()->fvars[i];
        return nullptr;
    }
    static std::vector<double> block(const double* b, int n)
    {
        return b ? std::vector<double>(b, b + n) : std::vector<double>();
    }
    static int count_kind(int kind)
    {
        int n = 0, value = 0;
        char name[40];
        for (void* p = nobj_next(nullptr, name, kind, &value); p; p = nobj_next(p, name, kind, &value))
            ++n;
        return n;
    }
};

TEST_F(FvContrastTest, LettersOfEveryCode)
{
    const char* letters[] = {"", "a", "ar", "g", "gw", "h", "hw", "j", "jw", "p", "pw", "q",
                             "qw", "r", "u"};
    for (int code = 0; code <= 14; ++code)
        EXPECT_STREQ(fv_contrast_letters(code), letters[code]) << code;
}

TEST_F(FvContrastTest, ReferenceLevelsByCode)
{
    int32_t levels[] = {1, 2, 5, 7};
    fv_fvar f{};
    f.levels = levels;
    f.nlevels = f.alen = 4;
    f.base_value = 2;
    struct row {
        int code;
        int expect[4];  // per index 0..3
    };
    const row rows[] = {
        {FV_CON_A, {2, 5, 7, -1}},   {FV_CON_AR, {-1, 1, 2, 5}}, {FV_CON_H, {-1, -1, 7, -1}},
        {FV_CON_HW, {-1, -1, 7, -1}}, {FV_CON_J, {-1, 1, -1, -1}}, {FV_CON_JW, {-1, 1, -1, -1}},
        {FV_CON_R, {2, 2, 2, 2}},     {FV_CON_G, {-1, -1, -1, -1}}, {FV_CON_U, {-1, -1, -1, -1}},
        {FV_CON_NONE, {-1, -1, -1, -1}},
    };
    for (const row& r : rows) {
        f.contrast = r.code;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(fv_contrast_reference_level(&f, i), r.expect[i]) << r.code << " " << i;
        EXPECT_EQ(fv_contrast_reference_level(&f, 4), -1);
    }
}

TEST_F(FvContrastTest, FactorVectorStoredTrimmedAndChecked)
{
    ASSERT_EQ(parse("i.g x"), 0);
    std::string rest;
    ASSERT_EQ(read("{g 1 -1 0} x", &rest), 0) << out();
    EXPECT_EQ(rest, " x");
    fv_fvar* g = fvar("g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->contrast, FV_CON_U);
    EXPECT_EQ(g->ncontrasts, 1);
    EXPECT_EQ(block(g->contrasts, g->ncontrast_vals), (std::vector<double>{3, 1, -1, 0}));
    EXPECT_EQ(list()->nterms, 2);  // the existing factor term is reused

    // The same vector again is stored twice and kept once after normalising.
    ASSERT_EQ(read("{ g 1 -1 0 }"), 0);
    EXPECT_EQ(g->ncontrasts, 2);
    ASSERT_EQ(fv_contrasts_normalise(list(), 0), 0);
    EXPECT_EQ(g->ncontrasts, 1);
    EXPECT_EQ(block(g->contrasts, g->ncontrast_vals), (std::vector<double>{2, 1, -1}));
    EXPECT_EQ(out(), "");
}

TEST_F(FvContrastTest, VectorsThatDoNotSumToZero)
{
    ASSERT_EQ(parse("i.g"), 0);
    ASSERT_EQ(read("{g 1 1}"), 0);
    ASSERT_EQ(read("{g 0 0}"), 0);  // empty after trimming: dropped
    EXPECT_EQ(fv_contrasts_normalise(list(), 0), 198);
    EXPECT_EQ(out(), "invalid contrast vector");
    EXPECT_EQ(fv_contrasts_normalise(list(), 1), 0);
    fv_fvar* g = fvar("g");
    EXPECT_EQ(g->ncontrasts, 1);
    EXPECT_EQ(block(g->contrasts, g->ncontrast_vals), (std::vector<double>{2, 1, 1}));
    // Fractions that sum to zero within the tolerance pass.
    ASSERT_EQ(parse("i.g"), 0);
    ASSERT_EQ(read("{g .1 .2 -.3}"), 0);
    EXPECT_EQ(fv_contrasts_normalise(list(), 0), 0);
}

TEST_F(FvContrastTest, NewTermsAreAppended)
{
    ASSERT_EQ(parse("x"), 0);
    ASSERT_EQ(read("{g 1 -1}"), 0) << out();
    ASSERT_EQ(list()->nterms, 2);
    EXPECT_EQ(list()->terms[1]->kind, FV_TERM_FACTOR);
    EXPECT_EQ(fvar("g")->contrast, FV_CON_U);
}

TEST_F(FvContrastTest, InteractionVectorOnTheFirstPosition)
{
    ASSERT_EQ(parse("i.a#i.b"), 0);
    ASSERT_EQ(read("{a#b 1 -1 -1 1}"), 0) << out();
    ASSERT_EQ(list()->niterms, 1);
    const fv_iterm* it = list()->iterms[0];
    EXPECT_EQ(it->ucon_span[0], 2);
    EXPECT_EQ(it->ucon_count[0], 1);
    EXPECT_EQ(block(it->ucon[0], it->ucon_vals[0]), (std::vector<double>{4, 1, -1, -1, 1}));
    EXPECT_EQ(list()->nterms, 1);
    ASSERT_EQ(fv_contrasts_normalise(list(), 0), 0);
    EXPECT_EQ(it->ucon_count[0], 1);
    // The factor variables of the interaction keep no code of their own.
    EXPECT_EQ(fvar("a")->contrast, FV_CON_NONE);
}

TEST_F(FvContrastTest, ElementFailures)
{
    struct row {
        const char* varlist;
        const char* element;
        int rc;
        const char* printed;
    };
    const row rows[] = {
        {"i.g", "{a##b 1}", 198, "'##' not allowed in user defined contrasts"},
        {"i.g", "{a@b 1}", 198, "'@' not allowed in user defined contrasts"},
        {"i.g", "{a|b 1}", 198, "'|' not allowed in user defined contrasts"},
        {"i.g", "{g 1 -1} {g 1", 198, "invalid varlist"},
        {"i.g", "{g 1 q}", 198, "{g 1 q|invalid contrast"},
        {"i.g", "{r.g 1 -1}", 198, "coding operators not allowed"},
        {"i.g", "g 1 -1}", 198, "invalid syntax"},
        {"i.g", "{c.x 1 -1}", 198, "invalid syntax"},
        {"i.g", "{ 1 -1}", 198, "1 invalid name"},
        {"i.g", "{ }", 103, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.element);
        ASSERT_EQ(parse(r.varlist), 0);
        EXPECT_EQ(read(r.element), r.rc);
        const std::string printed = out();
        if (r.rc == 103)
            EXPECT_EQ(printed.find("invalid specification for user defined contrast;"), 0u) << printed;
        else
            EXPECT_EQ(printed, r.printed);
    }
}

TEST_F(FvContrastTest, FailedTermPartLeavesTheVarlistIntact)
{
    ASSERT_EQ(parse("i.g x"), 0);
    fv_varlist* before = list();
    EXPECT_EQ(read("{r.g 1 -1}"), 198);
    EXPECT_EQ(read("{ 1 -1}"), 198);
    out();
    ASSERT_EQ(list(), before);
    EXPECT_EQ(list()->nterms, 2);
    EXPECT_EQ(fv_obj_level(list()), 0);
    EXPECT_EQ(fv_obj_level(fvar("g")), 0);
    EXPECT_EQ(read("{g -1 1}"), 0);
    EXPECT_EQ(fvar("g")->ncontrasts, 1);
}

TEST_F(FvContrastTest, CodingOperatorConflicts)
{
    // A factor variable that carries an operator contrast refuses vectors.
    ASSERT_EQ(parse("i.g"), 0);
    fvar("g")->contrast = FV_CON_R;
    EXPECT_EQ(read("{g 1 -1}"), 198);
    EXPECT_EQ(out(), "g:  factor variable coding operator conflict");
    EXPECT_EQ(fvar("g")->ncontrasts, 0);

    // An existing interaction with an operator-coded component.
    ASSERT_EQ(parse("i.a#i.b"), 0);
    fvar("b")->contrast = FV_CON_AR;
    EXPECT_EQ(read("{a#b 1 -1 -1 1}"), 198);
    EXPECT_EQ(out(),
              "invalid interaction specification;|user defined contrast not allowed with contrast "
              "operated factor variables");

    // A vector on a later position conflicts with a new one on the first.
    ASSERT_EQ(parse("i.a#i.b"), 0);
    fv_iterm* it = list()->iterms[0];
    it->ucon_count[1] = 1;
    EXPECT_EQ(fv_user_contrast_attach(list(), 2, std::vector<double>{1, -1}.data(), 0), 198);
    EXPECT_EQ(out(), "invalid interaction specification;|conflicting user defined contrasts");
    it->ucon_count[1] = 0;
    // A first-position block of another span conflicts too.
    ASSERT_EQ(read("{a#b 1 -1}"), 0);
    it->ucon_span[0] = 1;
    EXPECT_EQ(read("{a#b 1 -1}"), 198);
    EXPECT_EQ(it->ucon_count[0], 1);
    out();
    // A continuous term takes no vector.
    ASSERT_EQ(parse("x"), 0);
    EXPECT_EQ(fv_user_contrast_attach(list(), 1, std::vector<double>{1}.data(), 0), 198);
    EXPECT_EQ(fv_user_contrast_attach(list(), 1, std::vector<double>{1}.data(), 5), 173);
}

// A contrast followed by "#", "##", "|" or "@" is the first part of an
// interaction: its vector rides with the term onto the factor position the
// term's first component takes.
TEST_F(FvContrastTest, ContrastBeginsAnInteraction)
{
    struct row {
        const char* varlist;
        int nterms;
        int position;  // factor position of the vector in the last interaction
        int span;
        std::vector<double> block;
    };
    const row rows[] = {
        {"{a 1 -1}#b", 1, 0, 1, {2, 1, -1}},
        {"{a#b 1 -1 -1 1}#g", 1, 0, 2, {4, 1, -1, -1, 1}},
        {"g#({a 1 -1}#b)", 1, 1, 1, {2, 1, -1}},
        {"{a 1 -1}##b", 3, 0, 1, {2, 1, -1}},
        {"{a 1 -1}#b {a 2 -2}#b", 1, 0, 1, {2, 1, -1, 2, 2, -2}},
        {"x {a#b 1 -1 -1 1}#b", 2, 0, 2, {4, 1, -1, -1, 1}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.varlist);
        ASSERT_EQ(parse(r.varlist), 0) << out();
        EXPECT_EQ(out(), "");
        EXPECT_EQ(list()->nterms, r.nterms);
        const fv_term* last = list()->terms[list()->nterms - 1];
        ASSERT_EQ(last->kind, FV_TERM_INTER);
        const fv_iterm* it = (const fv_iterm*)last->rec;
        for (int k = 0; k < it->nf; ++k) {
            SCOPED_TRACE(k);
            if (k == r.position) {
                EXPECT_EQ(it->ucon_span[k], r.span);
                EXPECT_EQ(block(it->ucon[k], it->ucon_vals[k]), r.block);
            } else {
                EXPECT_EQ(it->ucon_count[k], 0);
            }
        }
        // The interaction holds the vector; its components keep no code.
        for (int k = 0; k < it->nf; ++k)
            if (list()->nterms == 1) EXPECT_EQ(it->f[k]->contrast, FV_CON_NONE);
    }
    // Under "##" the contrast's own term is a term of the list with the vector.
    ASSERT_EQ(parse("{a 1 -1}##b"), 0);
    EXPECT_EQ(list()->terms[0]->kind, FV_TERM_FACTOR);
    EXPECT_EQ(fvar("a")->contrast, FV_CON_U);
    EXPECT_EQ(block(fvar("a")->contrasts, fvar("a")->ncontrast_vals), (std::vector<double>{2, 1, -1}));
    EXPECT_EQ(fvar("b")->contrast, FV_CON_NONE);
    // A term that folds to one factor variable gives the vector to it.
    ASSERT_EQ(parse("{a 1 -1}#a"), 0);
    ASSERT_EQ(list()->nterms, 1);
    EXPECT_EQ(list()->terms[0]->kind, FV_TERM_FACTOR);
    EXPECT_EQ(fvar("a")->ncontrasts, 1);
}

TEST_F(FvContrastTest, ContrastBeginningAnInteractionRefused)
{
    const std::string conflict = "invalid interaction specification;|conflicting user defined contrasts";
    const std::string coded = "invalid interaction specification;|user defined contrast not allowed "
                              "with contrast operated factor variables";
    struct row {
        const char* varlist;
        bool coding;  // contrast operators allowed
        int rc;
        std::string printed;
    };
    const row rows[] = {
        // Spans 1 and 2 on the first position of a#b.
        {"{a 1 -1}#b {a#b 1 -1 -1 1}", false, 198, conflict},
        {"{a 1 -1}#b {a#b 1 -1 -1 1}#b", false, 198, conflict},
        // A vector on a later position of g#a#b.
        {"g#({a 1 -1}#b) {g#a#b 1 -1}", false, 198, conflict},
        // b and a of the contrast are no longer side by side in a#b#g.
        {"a#({b#a 1 -1 -1 1}#g)", false, 198, conflict},
        // The same interaction met with an operator contrast, either order.
        {"r.a#b {a 1 -1}#b", true, 198, coded},
        {"{a 1 -1}#b r.a#b", true, 198, coded},
        {"{a#b 1 -1 -1 1} r.a#b", true, 198, coded},
        {"{a 1 q}#b", false, 198, "{a 1 q|invalid contrast"},
        {"{a 1 -1}#b {g 1", false, 198, "invalid varlist"},
        {"{c.x 1 -1}#b", false, 198, "invalid syntax"},
        {"{r.a 1 -1}#b", true, 198, "coding operators not allowed"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.varlist);
        EXPECT_EQ(parse(r.varlist, r.coding), r.rc);
        EXPECT_EQ(out(), r.printed);
    }
    // Operator contrasts on another interaction are no conflict.
    EXPECT_EQ(parse("{a 1 -1}#b r.a#g", true), 0) << out();
}

TEST_F(FvContrastTest, CopiesOwnTheirBlocksAndFreeThemOnce)
{
    ASSERT_EQ(parse("i.g i.a#i.b"), 0);
    ASSERT_EQ(read("{g 1 -1}"), 0);
    ASSERT_EQ(read("{a#b 1 -1 -1 1}"), 0);
    const int fvar_arrays = count_kind(FV_KIND_FVAR_ARR);
    const int iterm_arrays = count_kind(FV_KIND_ITERM_ARR);
    fv_varlist* copy = fv_varlist_copy(list());
    ASSERT_NE(copy, nullptr);
    const fv_iterm* a = list()->iterms[0];
    const fv_iterm* b = copy->iterms[0];
    EXPECT_NE(a->ucon[0], b->ucon[0]);
    EXPECT_EQ(block(b->ucon[0], b->ucon_vals[0]), block(a->ucon[0], a->ucon_vals[0]));
    EXPECT_EQ(count_kind(FV_KIND_ITERM_ARR), 2 * iterm_arrays);
    EXPECT_EQ(count_kind(FV_KIND_FVAR_ARR), 2 * fvar_arrays);

    // Moving the copy to another level takes its blocks along.
    fv_varlist_set_level(copy, FV_LEVEL_PARK);
    EXPECT_EQ(count_kind(FV_KIND_ITERM_ARR), iterm_arrays);
    EXPECT_EQ(count_kind(FV_KIND_ITERM_ARR + FV_LEVEL_PARK), iterm_arrays);
    fv_varlist_free(copy, 1);
    EXPECT_EQ(count_kind(FV_KIND_ITERM_ARR + FV_LEVEL_PARK), 0);
    EXPECT_EQ(count_kind(FV_KIND_FVAR_ARR + FV_LEVEL_PARK), 0);
    // The original is intact.
    EXPECT_EQ(block(a->ucon[0], a->ucon_vals[0]), (std::vector<double>{4, 1, -1, -1, 1}));
    fv_varlist_free(list(), 1);
    g_parse.fv = nullptr;
    EXPECT_EQ(count_kind(FV_KIND_ITERM_ARR), 0);
    EXPECT_EQ(count_kind(FV_KIND_FVAR_ARR), 0);
}

}  // namespace
