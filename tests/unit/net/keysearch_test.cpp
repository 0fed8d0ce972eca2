// Keyword search: preparation of words, the shown text of old help markup
// and the header lines of a match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/search/keysearch.h"

namespace {

std::string prepared(const std::string& text, bool hyphen_is_blank)
{
    std::string out;
    for (const key_word& w : key_prepare(text, hyphen_is_blank))
        out += (out.empty() ? "" : " ") + w.text + "/" + std::to_string(w.len);
    return out;
}

TEST(KeySearch, Preparation)
{
    struct row {
        const char* text;
        bool blank;
        const char* want;
    };
    const row rows[] = {
        {"t-test", true, "t/1 test/4"},
        {"t-test", false, "ttest/1"},
        {"Regr-ession", false, "regression/4"},
        {"regression of data ON time", true, "regression/10 data/4 time/4"},
        {"r(601) [x] {y} (z) a/b it's c++", true, "r(601)/6 x/1 y/1 z/1 ab/2 its/3 c/1"},
        {"a-b-c", false, "abc/2"},
        {"into for with to", true, ""},
        {"   ", true, ""},
    };
    for (const row& r : rows) EXPECT_EQ(prepared(r.text, r.blank), r.want) << r.text;
    std::string many;
    for (int i = 0; i < 25; i++) many += "w" + std::to_string(i) + " ";
    EXPECT_EQ(key_prepare(many, true).size(), (size_t)KEY_WORDS_MAX);
}

TEST(KeySearch, ShownText)
{
    EXPECT_EQ(key_shown_text("^regress^ and @help regress!the entry@ @plain@"), "regress and the entry plain");
    EXPECT_EQ(key_shown_text("a ^^ b @@ c"), "a ^ b @ c");
    EXPECT_EQ(key_shown_text("@unclosed!text"), "text");
}

TEST(KeySearch, HeaderLines)
{
    std::string l1, l2;
    key_header_lines("^regress^ Linear regression", "[R] regress", "regress", "", &l1, &l2);
    EXPECT_EQ(key_shown_text(l1).size(), 78u);
    EXPECT_EQ(l1.substr(0, 28), "^regress^ Linear regression ");
    EXPECT_EQ(l2, "        (help regress)");
    // A padded first word alone: no extra blank before the leader; an odd
    // title ends the leader with a single blank.
    key_header_lines("x", "abc", "", "Au", &l1, &l2);
    EXPECT_EQ(l1, "x       " + [] { std::string s; for (int i = 0; i < 33; i++) s += ". "; return s; }() + " abc");
    EXPECT_EQ(l1.size(), 78u);
    EXPECT_EQ(l2.size(), 78u);
    EXPECT_EQ(l2.substr(0, 10), "        . ");
    // Too wide for a leader: the title follows the blanks.
    key_header_lines("e " + std::string(60, 'a'), std::string(20, 't'), "", "", &l1, &l2);
    EXPECT_EQ(l1, "e       " + std::string(60, 'a') + "  " + std::string(20, 't'));
    EXPECT_EQ(l2, "");
    // A first word of eight characters or more is followed by one blank.
    key_header_lines("summarize stats", "", "", "", &l1, &l2);
    EXPECT_EQ(l1, "summarize stats");
}

}  // namespace
