// Classification of hypothesis texts: the form codes and the in-place
// rewriting of "==".
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/estimation/hyp.h"

namespace {

// Each row is one classification: the test copies the text into a buffer, has cns_parse_expr
// classify it there, and checks both the returned code and what the call left in the buffer.
struct form_case {
    const char* text;      // hypothesis as typed
    int form;              // expected form code
    const char* rewritten; // the text after classification
};

TEST(HypParseExpr, FormsAndRewriting)
{
    // Rewriting keeps the length: the second "=" turns into a blank, so "x1==x2" becomes "x1= x2"
    // and the text after it stays at its offset. Invalid rows must come back unchanged.
    const form_case cases[] = {
        {"", HYP_FORM_EMPTY, ""},
        {"   ", HYP_FORM_EMPTY, "   "},
        {", accumulate", HYP_FORM_EMPTY, ", accumulate"},
        {"x1 x2", HYP_FORM_LIST, "x1 x2"},
        {"x1 = x2", HYP_FORM_EQUATION, "x1 = x2"},
        {"x1==x2", HYP_FORM_EQUATION, "x1= x2"},
        {"2*x - y == 3, acc", HYP_FORM_EQUATION, "2*x - y =  3, acc"},
        {"[eq1]x", HYP_FORM_LIST, "[eq1]x"},
        {"[eq1] x", HYP_FORM_LIST, "[eq1] x"},
        {"[eq1]", HYP_FORM_EQ, "[eq1]"},
        {"[eq1] , common", HYP_FORM_EQ, "[eq1] , common"},
        {"[eq1]: x1 x2", HYP_FORM_EQ_LIST, "[eq1]: x1 x2"},
        {"[eq1=eq2]", HYP_FORM_EQ2, "[eq1=eq2]"},
        {"[eq1==eq2]", HYP_FORM_EQ2, "[eq1= eq2]"},
        {"[eq1=eq2] : x", HYP_FORM_EQ2_LIST, "[eq1=eq2] : x"},
        {"[eq1]x = [eq2]x", HYP_FORM_EQUATION, "[eq1]x = [eq2]x"},
        {"[eq1=eq2]x = 1", HYP_FORM_EQUATION, "[eq1=eq2]x = 1"},
        {"[eq1 x", HYP_FORM_INVALID, "[eq1 x"},
        {"[eq1 = x", HYP_FORM_INVALID, "[eq1 = x"},
    };
    for (const form_case& c : cases) {
        char buf[128];
        // The parser writes into its argument, so a string literal cannot be passed directly. A
        // new row must fit in 128 bytes with its terminating null.
        strcpy(buf, c.text);
        EXPECT_EQ(cns_parse_expr(buf), c.form) << "text: \"" << c.text << "\"";
        EXPECT_STREQ(buf, c.rewritten) << "text: \"" << c.text << "\"";
    }
}

}  // namespace
