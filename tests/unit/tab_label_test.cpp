#include <gtest/gtest.h>

#include <string>

#include "stats/tab_services.h"

namespace {

std::string piece(const char* text, int n, int width)
{
    char buf[128];
    int len = tab_label_piece(buf, text, n, width);
    return len < 0 ? "<none>" : std::string(buf, (size_t)len);
}

TEST(TabLabelPiece, BreaksAtBlanksWithinWidth)
{
    struct Case {
        const char* text;
        int n, width;
        const char* want;
    } cases[] = {
        {"Census data of the year 1980", 1, 12, "Census data"},
        {"Census data of the year 1980", 2, 12, "of the year"},
        {"Census data of the year 1980", 3, 12, "1980"},
        {"Census data of the year 1980", 4, 12, "<none>"},
        {"  leading   blanks  ", 1, 20, "leading   blanks"},
        {"averyveryverylongword tail", 1, 8, "averyver"},
        {"averyveryverylongword tail", 2, 8, "yverylon"},
        {"", 1, 10, "<none>"},
        {"exact", 1, 5, "exact"},
    };
    for (const Case& c : cases) EXPECT_EQ(piece(c.text, c.n, c.width), c.want) << c.text << " " << c.n;
}

}  // namespace
