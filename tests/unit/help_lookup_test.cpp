// Help topic names: how typed topics become help-file names.
#include <gtest/gtest.h>

#include <string>

#include "net/help/help.h"

TEST(HelpTopicName, TypedTopicsBecomeFileNames)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"Summarize Stats", "summarize_stats"},
        {"  leading blanks", "leading_blanks"},
        {"a  : b", "a_b"},
        {"abs()", "f_abs"},
        {"ABS()", "f_abs"},
        {"vima_fopen()", "vf_fopen"},
        {"vima_()", "vf_"},
        {"vimafopen()", "f_vimafopen"},
        {"t-test", "ttest"},
        {"!!", ""},
        {"x()y", "xy"},
        {"601", "601"},
    };
    for (const auto& c : cases) EXPECT_EQ(help_topic_name(c.text, HELP_NAME_LIMIT), c.name) << c.text;
    // At most limit - 1 characters of the text are read: a "()" beyond them
    // does not make a function.
    EXPECT_EQ(help_topic_name("abcdef()", 9), "f_abcdef");
    EXPECT_EQ(help_topic_name("abcdefg()", 9), "abcdefg");
    EXPECT_EQ(help_topic_name(std::string(200, 'q').c_str(), HELP_NAME_LIMIT), std::string(98, 'q'));
}
