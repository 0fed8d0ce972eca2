// Fixture of the matrix stripe tests: the matrix fixture (every matrix
// namespace and user stripe kind emptied) plus the held and program-level
// stripe kinds the tests use, and helpers that build a stripe from label
// or element texts and read it back.
#pragma once

#include <string>
#include <vector>

#include "kernel/fv/stripe.h"
#include "kernel/base/nobj.h"
#include "tests/unit/support/matrix_fixture.h"

class StripeTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        free_extra_kinds();
    }
    void TearDown() override
    {
        free_extra_kinds();
        MatrixTest::TearDown();
    }
    static void free_extra_kinds()
    {
        for (int k : {(int)STRIPE_HELD_E_COLS, 3674}) nobj_free_kind(k);
    }

    // Number of named objects of a kind, and of one name in a kind.
    static int count_kind(int kind, const char* name = nullptr)
    {
        int n = 0;
        for (void* p = nobj_next(nullptr, nullptr, kind, nullptr); p; p = nobj_next(p, nullptr, kind, nullptr))
            if (!name || std::string(nobj_head(p)->name) == name) n++;
        return n;
    }

    // A column stripe (kind 11) of the labels "eq:term" or "term", built
    // through the matrix name layer (which also finalizes it).
    static matrix_stripe* build(const char* name, const std::vector<std::string>& labels)
    {
        std::vector<std::string> eqs, terms;
        for (const std::string& l : labels) {
            size_t c = l.find(':');
            eqs.push_back(c == std::string::npos ? "" : l.substr(0, c));
            terms.push_back(c == std::string::npos ? l : l.substr(c + 1));
        }
        std::vector<const char*> e, t;
        for (size_t i = 0; i < labels.size(); i++) {
            e.push_back(eqs[i].c_str());
            t.push_back(terms[i].c_str());
        }
        EXPECT_EQ(mat_names_set(name, NK_MATRIX, MAT_COLS, (int)labels.size(), e.data(), t.data()), 0);
        return stripe_find(STRIPE_USER_COLS, name);
    }

    // A new column stripe "T" of the element texts, read by the element
    // reader and finalized when asked.
    static matrix_stripe* make(const std::vector<const char*>& elements, bool finalize = false)
    {
        stripe_delete(STRIPE_USER_COLS, "T");
        matrix_stripe* s = stripe_new("T", STRIPE_USER_COLS, (int)elements.size());
        EXPECT_NE(s, nullptr);
        for (const char* t : elements) {
            stripe_spec spec;
            EXPECT_EQ(stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 0, 0, 1, t), 0) << t;
            EXPECT_EQ(stripe_append_spec(&spec, s), 0) << t;
        }
        if (finalize) {
            EXPECT_EQ(stripe_finalize(s), 0);
        }
        return s;
    }

    // The element texts (form 2, marks shown) joined by blanks.
    static std::string texts(matrix_stripe* s, int form = 2, int quoting = 0)
    {
        std::string all;
        for (int i = 0; i < s->nel; i++) {
            char b[512];
            EXPECT_EQ(stripe_element_text(s, i, 0, 1, sizeof b, form, quoting, b), 0);
            all += (i ? " " : "") + std::string(b);
        }
        return all;
    }

    // The interaction term of element i.
    static stripe_iterm* iterm_of(matrix_stripe* s, int i)
    {
        const stripe_term* t = s->slots[i].el->term;
        return t && t->kind == STRIPE_INTERACTION ? (stripe_iterm*)t->detail : nullptr;
    }

    // The base-cell flags of an interaction term as "1 1 0 ...", "-" without a table.
    static std::string base_cells(const stripe_iterm* t)
    {
        if (!t->base_cells) return "-";
        std::string s;
        for (int c = 0; c < t->ncells; c++) s += (c ? " " : "") + std::to_string(t->base_cells[c]);
        return s;
    }
};
