// Spreadsheet column letters to column numbers, as cell ranges use them.
#include <gtest/gtest.h>

#include "foreign/xml/xml_data.h"

namespace {

TEST(XmlExcel, ColumnLetters)
{
    // Letters count in base 26 with A as 1, in either case: "XFD" is 24*676 + 6*26 + 4 = 16384.
    struct {
        const char* letters;
        int rc;
        int number;
    } cases[] = {
        {"A", 0, 1}, {"z", 0, 26}, {"AA", 0, 27}, {"AZ", 0, 52}, {"ba", 0, 53},
        {"XFD", 0, 16384}, {"A1", 1, 0}, {"-", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters);
        int n = 0;
        EXPECT_EQ(xml_column_number(c.letters, &n), c.rc);
        // After a refusal, n is left unchecked.
        if (c.rc == 0) EXPECT_EQ(n, c.number);
    }
    int n = 0;
    // A null pointer has its own code, distinct from the 1 for bad characters.
    EXPECT_EQ(xml_column_number(nullptr, &n), 950);
}

}  // namespace
