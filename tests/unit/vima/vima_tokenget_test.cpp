// The tokenizer step behind _tokenget(): token after token under the
// settings a caller keeps, with white space, quotes that nest, parse strings
// tried before numbers, and the decimal and hexadecimal number forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_tokenget.h"

namespace {

struct settings {
    const char* w;
    std::vector<const char*> p;
    std::vector<const char*> q;
    const char* d;
    int mode;
};

// Every token of s until the offset stops moving or the token is empty.
std::vector<std::string> all_tokens(const settings& st, const char* s)
{
    const vb_tokenizer t{st.w, st.p.data(), (int)st.p.size(), st.q.data(), (int)st.q.size(), st.d, st.mode};
    std::vector<std::string> out;
    double off = 0;
    const int64_t len = (int64_t)strlen(s);
    for (int guard = 0; guard < 100; ++guard) {
        int64_t at, n;
        bool keep;
        const int64_t next = vb_token_step(&t, s, len, off, &at, &n, &keep);
        if (n == 0) break;
        out.emplace_back(s + at, (size_t)n);
        off = (double)next;
    }
    return out;
}

using tokens = std::vector<std::string>;

TEST(VimaTokenget, SplitsBySettings)
{
    const settings eq{" ", {"=", "=="}, {}, " =", 1};
    const settings eq_long_first{" ", {"==", "="}, {}, " =", 1};
    const settings quotes{" ", {}, {"\"\""}, " \"", 1};
    const settings nest{" ", {}, {"()"}, " (", 1};
    const settings compound{" ", {}, {"`\"\"'"}, " `", 1};
    const settings signs{" ", {"-", "+"}, {}, " -+", 1};
    const settings hex{" ", {"+"}, {}, " +", 2};
    const settings both{" ", {"+"}, {}, " +", 3};
    const struct {
        const settings* st;
        const char* s;
        tokens want;
    } cases[] = {
        {&eq, "a == b", {"a", "=", "=", "b"}},
        {&eq_long_first, "a == b", {"a", "==", "b"}},
        {&quotes, "say \"hi there\" now", {"say", "\"hi there\"", "now"}},
        {&nest, "(a(b)c)d", {"(a(b)c)", "d"}},
        {&compound, "`\"a `\"b\"' c\"' d", {"`\"a `\"b\"' c\"'", "d"}},
        {&signs, "-1.5e+10", {"-", "1.5e+10"}},
        {&signs, "1.5e+1000", {"1.5e", "+", "1000"}},
        {&signs, "2.5 .5 7.", {"2.5", ".5", "7."}},
        {&hex, "1.8X+003", {"1.8X+003"}},
        {&hex, "-1.8X+003", {"-1.8X+003"}},
        {&both, "12 1.fX+1", {"12", "1.fX+1"}},
        {&signs, "1.fX+1", {"1.fX", "+", "1"}},
        // a quote that never closes is no quote: the word stops before it
        {&quotes, "ab \"cd", {"ab"}},
    };
    for (const auto& c : cases) EXPECT_EQ(all_tokens(*c.st, c.s), c.want) << c.s;
}

TEST(VimaTokenget, Offsets)
{
    const char* p[] = {"="};
    const vb_tokenizer t{" ", p, 1, nullptr, 0, " =", 1};
    int64_t at, n;
    bool keep;
    // beyond the end, missing, negative and fractional offsets
    EXPECT_EQ(vb_token_step(&t, "ab", 2, 10, &at, &n, &keep), 2);
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(keep);
    EXPECT_EQ(vb_token_step(&t, "ab", 2, MISSING_DOT, &at, &n, &keep), 2);
    EXPECT_EQ(vb_token_step(&t, "ab cd", 5, -3, &at, &n, &keep), 2);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(vb_token_step(&t, "ab cd", 5, 2.9, &at, &n, &keep), 5);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(n, 2);
    // trailing white space only: the offset moves to the end
    EXPECT_EQ(vb_token_step(&t, "a   ", 4, 1, &at, &n, &keep), 4);
    EXPECT_EQ(n, 0);
    // without white space, at the end the offset stays as given
    const vb_tokenizer bare{"", p, 1, nullptr, 0, "=", 1};
    vb_token_step(&bare, "ab", 2, 7, &at, &n, &keep);
    EXPECT_TRUE(keep);
    EXPECT_EQ(n, 0);
}

}  // namespace
