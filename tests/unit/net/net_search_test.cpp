// net search: keyword collection, the query path and the refusal printer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/packages/search.h"
#include "tests/unit/support/print_fixture.h"

namespace {

// Each check on take() compares the whole captured text, so a case that prints must be drained
// before the next one.
class NetSearchTest : public PrintFixture {};

TEST_F(NetSearchTest, Keywords)
{
    std::string k;
    // The words are joined with '+', which is why a word that itself holds '+' or '&' is refused
    // further down.
    EXPECT_EQ(net_keywords({"t-test", "Model"}, &k), 0);
    EXPECT_EQ(k, "t-test+Model");
    // 199 characters with the separators fit; 200 do not.
    EXPECT_EQ(net_keywords({std::string(99, 'a'), std::string(99, 'b')}, &k), 0);
    // 99 + 1 separator + 99 = 199; one more letter in the second word makes 200 and is refused
    // with 198.
    EXPECT_EQ(k.size(), 199u);
    EXPECT_EQ(net_keywords({std::string(99, 'a'), std::string(100, 'b')}, &k), 198);
    EXPECT_EQ(take(), "keywords may not exceed 200 characters");
    EXPECT_EQ(net_keywords({}, &k), 198);
    EXPECT_EQ(take(), "keywords required");
    for (const char* bad : {"a&b", "+", "x+"}) {
        EXPECT_EQ(net_keywords({"ok", bad}, &k), 198) << bad;
        EXPECT_EQ(take(), "keywords may not contain characters + or &");
    }
}

TEST_F(NetSearchTest, QueryPath)
{
    // The site's trailing slash is not doubled, and the flag picks j=a or j=o.
    EXPECT_EQ(net_search_path("http://h/svc/", "bds", false, "a+b"), "http://h/svc/websee.cgi?r=2&s=bds&o=w&j=a&k=a+b");
    EXPECT_EQ(net_search_path("http://h", "ffn", true, "x"), "http://h/websee.cgi?r=2&s=ffn&o=w&j=o&k=x");
}

TEST_F(NetSearchTest, Refusals)
{
    struct row {
        const char* reply;
        int code;
        const char* printed;
    };
    // The code may follow "++" with or without blanks. One that is absent or not wholly a number,
    // as in "12x", becomes 198, yet the text after the first line is still printed.
    const row rows[] = {
        {"++ 459\nclosed {hilite:today}\nsecond\n", 459, "closed today|second"},
        {"++459\r\nno blank\n", 459, "no blank"},
        {"++   -3 trailing words\nx\n", -3, "x"},
        {"++ soon\nnot a number\n", 198, "not a number"},
        {"++ 12x\ny\n", 198, "y"},
        {"++", 198, ""},
        {"++ 601", 601, ""},
    };
    for (const row& r : rows) {
        EXPECT_EQ(net_print_refusal(r.reply), r.code) << r.reply;
        EXPECT_EQ(take(), r.printed) << r.reply;
    }
}

}  // namespace
