// The Excel import preview: 50 of 200 data rows, "_n" with Excel's row
// numbers, names from the first row or column letters, types and formats
// from the column scans over every data row.
#include <gtest/gtest.h>

#include <string>

#include "foreign/excel/xl.h"
#include "tests/unit/support/data_fixture.h"

namespace {

class XlPreviewTest : public DataTest {};

TEST_F(XlPreviewTest, FiftyRowsNamesTypesAndRowNumbers)
{
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    ss_sheet* s = ss_add_sheet(b, "S");
    ss_format* general = b->formats[0].get();
    ss_format* date = ss_add_format(b, nullptr);
    date->numfmt = 14;
    // Header in row 3 (0-based 2), data in rows 4-203; column C is empty in
    // the header, column B holds a long text in its last row only.
    ss_write_str(s, 2, 0, "Age", nullptr);
    ss_write_str(s, 2, 1, "my var", nullptr);
    ss_write_str(s, 2, 3, "when", nullptr);
    for (int i = 0; i < 200; ++i) {
        ss_write_num(s, 3 + i, 0, i, general);
        ss_write_str(s, 3 + i, 1, i == 199 ? "a much longer text" : "ab", nullptr);
        ss_write_num(s, 3 + i, 2, 0.5, general);
        ss_write_num(s, 3 + i, 3, 21916 + i, date);
    }
    ASSERT_EQ(xl_import_range(ds_, 100, b, s, 0, 1000, 0, 0, 1), 0);
    ASSERT_EQ(ds_->k, 5);
    ASSERT_EQ(ds_->n, 50);
    const char* names[] = {"_n", "Age", "myvar", "C", "when"};
    const int types[] = {ST_LONG, ST_DOUBLE, 18, ST_DOUBLE, ST_DOUBLE};
    const char* formats[] = {"%15.0g", "%10.0g", "", "%10.0g", "%tdnn/dd/CCYY"};
    for (int v = 0; v < 5; ++v) {
        EXPECT_STREQ(ds_->names[v], names[v]);
        EXPECT_EQ(ds_->types[v], types[v]) << names[v];
        if (formats[v][0]) {
            EXPECT_STREQ(ds_->formats[v], formats[v]) << names[v];
        }
    }
    EXPECT_EQ(ds_get_num(1, ds_, 1), 4);
    EXPECT_EQ(ds_get_num(50, ds_, 1), 53);
    EXPECT_EQ(ds_get_num(50, ds_, 2), 49);
    EXPECT_EQ(ds_get_num(2, ds_, 5), 1);
    char buf[245];
    EXPECT_STREQ(ds_get_str(3, ds_, buf, 3), "ab");

    // Without the names row the letters name the columns and the header
    // row is data (column A then holds a text and becomes a string).
    ASSERT_EQ(xl_import_range(ds_, 1, b, s, 0, 1000, 0, 0, 0), 0);
    ASSERT_EQ(ds_->k, 3);
    EXPECT_STREQ(ds_->names[1], "A");
    EXPECT_EQ(ds_->types[1], 3);
    EXPECT_EQ(ds_get_num(1, ds_, 1), 3);
    ss_book_free(b);
}

// A book without a styles part gives its cells no format: they are General
// cells, read as numbers in the preview, in the column readers and as text.
TEST_F(XlPreviewTest, CellsWithoutFormatAreGeneral)
{
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    ss_sheet* s = ss_add_sheet(b, "S");
    const char* names[] = {"name", "score", "ok"};
    for (int c = 0; c < 3; ++c) ss_write_str(s, 0, c, names[c], nullptr);
    const double scores[] = {12.5, 9, 15.25};
    for (int i = 0; i < 3; ++i) {
        ss_write_str(s, 1 + i, 0, i == 0 ? "Ana" : "Bo", nullptr);
        ss_write_num(s, 1 + i, 1, scores[i], nullptr);
        ss_write_bool(s, 1 + i, 2, i != 1, nullptr);
    }
    ASSERT_EQ(ss_cell_format(s, 1, 1), nullptr);
    ASSERT_EQ(xl_import_range(ds_, 2, b, s, 0, 1000, 0, 0, 1), 0);
    ASSERT_EQ(ds_->k, 4);
    ASSERT_EQ(ds_->n, 3);
    EXPECT_EQ(ds_->types[2], ST_DOUBLE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ds_get_num(i + 1, ds_, 3), scores[i]) << i;
        EXPECT_EQ(ds_get_num(i + 1, ds_, 4), i != 1 ? 1 : 0) << i;
    }
    char text[64];
    EXPECT_STREQ(xl_cell_text(1, 3, b, s, text, sizeof text), "15.25");
    EXPECT_STREQ(xl_cell_text(2, 2, b, s, text, sizeof text), "0");
    EXPECT_EQ(xl_cell_value(1, s, 1, b, "%10.0g"), 12.5);
    ss_book_free(b);
}

}  // namespace
