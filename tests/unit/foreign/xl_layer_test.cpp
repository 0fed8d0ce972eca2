// The Excel layer and the spreadsheet kit: number-format and display-format
// conversions, serials in both date systems, references and letters,
// column scans, names from a row, the slot table, and the .xlsx reader on
// damaged input.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "foreign/excel/xl.h"
#include "kernel/base/missing.h"
#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"
#include "tests/unit/support/peak_memory.h"

namespace {

// The returned kind tells what a format shows: 0 a plain number, 1 a date, 2 a time, 3 both. The
// display format is written to the caller's buffer, also for codes without a match of their own,
// such as 30 and -3, which get %10.0g.
TEST(XlFormats, BuiltinAndCustomCodesToDisplayFormats)
{
    struct Case {
        int code;
        const char* fmt;
        int kind;
    } cases[] = {{14, "%tdnn/dd/CCYY", 1}, {22, "%tcnn/dd/ccYY_hh:MM", 3}, {46, "%tcHH:MM:SS", 2},
                 {30, "%10.0g", 0},        {4, "%14.2fc", 0},            {11, "%10.2e", 0},
                 {0, "%10.0g", 0},         {18, "%tchh:MM_AM", 2},       {-3, "%10.0g", 0}};
    for (const Case& c : cases) {
        char fmt[XL_FMT_BYTES];
        EXPECT_EQ(xl_xlfmt_to_dispfmt(c.code, nullptr, fmt), c.kind) << c.code;
        EXPECT_STREQ(fmt, c.fmt) << c.code;
    }
    // The letters m, d and y count by their place. "mm" alone is a month and gives a date, but in
    // "[h]:mm:ss" it is minutes and the kind is time. Letters inside quotes or in a colour such as
    // [Red] do not make a date.
    struct Text {
        const char* text;
        const char* fmt;
        int kind;
    } texts[] = {{"yyyy-mm-dd", "%td", 1},        {"dd/mm/yyyy hh:mm", "%tc", 3}, {"[h]:mm:ss", "%tc", 2},
                 {"h:mm AM/PM", "%tcHH:MM:SS", 2}, {"mmm", "%td", 1},           {"mm", "%td", 1},
                 {"0.00", "%10.0g", 0},           {"#,##0", "%10.0g", 0},       {"\"Day\"0", "%10.0g", 0},
                 {"[Red]0.00", "%10.0g", 0},      {"", "%10.0g", 0}};
    for (const Text& t : texts) {
        char fmt[XL_FMT_BYTES];
        EXPECT_EQ(xl_custom_fmt_to_dispfmt(t.text, (int)strlen(t.text), fmt), t.kind) << t.text;
        EXPECT_STREQ(fmt, t.fmt) << t.text;
    }
    // A bracketed run of seconds is elapsed time and counts, while quoted text and a character
    // after a backslash are literals.
    EXPECT_TRUE(xl_custom_fmt_has_datetime("[ss]", 4));
    EXPECT_FALSE(xl_custom_fmt_has_datetime("\"Day\"0.0", 8));
    EXPECT_FALSE(xl_custom_fmt_has_datetime("\\d0", 3));
}

// This is not the inverse of the conversion above: code 46 becomes %tcHH:MM:SS, but that format
// goes back to code 19. Date formats of any layout tried here give 14, and those with both date
// and time give 22.
TEST(XlFormats, DisplayFormatsToCodes)
{
    struct Case {
        const char* fmt;
        int code;
    } cases[] = {{"%tdDD/NN/CCYY", 14}, {"%tcHH:MM:SS", 19}, {"%tc", 22}, {"%tCDDmonCCYY_HH:MM:SS", 22},
                 {"%9.2fc", 4},         {"%9.2f", 2},        {"%9.0gc", 3}, {"%10.2e", 11},
                 {"%9s", 1},            {"%tcmm:ss", 19}};
    for (const Case& c : cases) EXPECT_EQ(xl_dispfmt_to_xlfmt(c.fmt), c.code) << c.fmt;
}

TEST(XlDates, SerialsInBothSystems)
{
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    ss_sheet* s = ss_add_sheet(b, "S");
    ss_format* f = ss_add_format(b, nullptr);
    f->numfmt = 14;
    const double day = 86400000;
    // Day 0 is 1 January 1960, serial 21916. Excel counts a 29 February 1900 that never was, as
    // serial 60, so the offset changes there: 61 - 21916 = -21855, but 59 - 21915 = -21856. Serial
    // 60 falls on the same day as 59.
    struct Case {
        double serial;
        double td;
    } cases[] = {{21916, 0}, {61, -21855}, {60, -21856}, {59, -21856}, {1, -21914}};
    for (const Case& c : cases) {
        ss_write_num(s, 0, 0, c.serial, f);
        double ms;
        ASSERT_EQ(xl_serial_to_ms(s, 0, 0, &ms, 0), 0);
        EXPECT_EQ(ms / day, c.td) << c.serial;
    }
    // The 1904 system starts 1462 days later, so the same day is 21916 - 1462 = 20454.
    ss_write_num(s, 0, 0, 20454, f);
    double ms;
    ASSERT_EQ(xl_serial_to_ms(s, 0, 0, &ms, 1), 0);
    EXPECT_EQ(ms, 0);
    ss_write_str(s, 1, 0, "x", f);
    EXPECT_EQ(xl_serial_to_ms(s, 0, 1, &ms, 0), 1);

    // The arguments are the date system, the format code and the value. Code 14 takes the value in
    // days and code 22 in milliseconds.
    EXPECT_EQ(xl_orvex_to_serial(0, 14, 0), 21916);
    EXPECT_EQ(xl_orvex_to_serial(1, 14, 0), 20454);
    // Going back, 28 February 1900 gives 59 and the next day 61, so serial 60 is skipped.
    EXPECT_EQ(xl_orvex_to_serial(0, 14, -21856), 59);
    EXPECT_EQ(xl_orvex_to_serial(0, 14, -21855), 61);
    EXPECT_EQ(xl_orvex_to_serial(1, 22, 0), 20454);
    EXPECT_EQ(xl_orvex_to_serial(0, 22, -21856 * day), 59);
    EXPECT_EQ(xl_orvex_to_serial(0, 22, day / 2), 21916.5);

    // The kit's own calendar: 1 March 1900 is serial 61, 29 February 60.
    int p[7];
    ASSERT_TRUE(ss_date_unpack(b, 61, p));
    // Year, month and day are joined into one number, 1900 * 10000 + 3 * 100 + 1, so that one
    // comparison checks all three.
    EXPECT_EQ(p[0] * 10000 + p[1] * 100 + p[2], 19000301);
    EXPECT_EQ(ss_date_pack(b, 1900, 2, 28, 0, 0, 0, 0), 59);
    // The time is the fraction of a day: 18 hours are 0.75.
    EXPECT_EQ(ss_date_pack(b, 2024, 12, 31, 18, 0, 0, 0), 45657.75);
    EXPECT_EQ(xl_book_is_1904(b), 0);
    // Changing the flag on the same book is enough for ss_date_pack to count from 1904.
    b->date1904 = true;
    EXPECT_EQ(xl_book_is_1904(b), 1);
    EXPECT_EQ(ss_date_pack(b, 1960, 1, 1, 0, 0, 0, 0), 20454);
    ss_book_free(b);
}

TEST(XlDates, DatePackFromParts)
{
    // Three rows of seven parts: year, month, day, hour, minute, second, millisecond. The first
    // has no date, the second has hour 24, which is out of range and gives missing, and the third
    // is 2 January 1960.
    double parts[] = {0, 0, 0, 13, 30, 0, 0, 0, 0, 0, 24, 0, 0, 0, 1960, 1, 2, 0, 0, 0, 0};
    double out[3];
    ASSERT_EQ(xl_orvex_date_pack('c', parts, 3, 0, nullptr, out), 0);
    // 31 December 1899 13:30 in milliseconds from 1960.
    EXPECT_EQ(out[0], (-21915.0 * 86400 + 13.5 * 3600) * 1000);
    EXPECT_TRUE(is_missing(out[1]));
    EXPECT_EQ(out[2], 86400000);
    // Offset 14 is the start of the third row. With 'd' the result is in days, so 2 January 1960
    // is 1.
    ASSERT_EQ(xl_orvex_date_pack('d', parts + 14, 1, 0, nullptr, out), 0);
    EXPECT_EQ(out[0], 1);
    double base[] = {2000, 1, 1};
    // A base date stands in for the zero date parts: 1 January 2000 is day 14610. The 13:30 of the
    // row does not show in a result in days.
    ASSERT_EQ(xl_orvex_date_pack('d', parts, 1, 1, base, out), 0);
    EXPECT_EQ(out[0], 14610);
    // 30 February is no date, so the base is passed over and the result is 31 December 1899, as
    // without a base.
    double bad_base[] = {2000, 2, 30};
    ASSERT_EQ(xl_orvex_date_pack('d', parts, 1, 1, bad_base, out), 0);
    EXPECT_EQ(out[0], -21915);
    EXPECT_EQ(xl_orvex_date_pack('x', parts, 1, 0, nullptr, out), 1);
}

TEST(XlRefs, LettersLabelsAndParsing)
{
    // Letters count in base 26 without a zero digit: 703 = 676 + 26 + 1 is AAA, and 16384 = 24 *
    // 676 + 6 * 26 + 4 is XFD. Numbers below 1 are taken as column A.
    struct Col {
        int n;
        const char* letters;
    } cols[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {703, "AAA"}, {0, "A"}, {-5, "A"}, {16384, "XFD"}};
    for (const Col& c : cols) {
        char buf[33];
        EXPECT_STREQ(xl_col_letters(c.n, buf, sizeof buf), c.letters) << c.n;
    }
    char buf[40];
    // The row comes before the column here, so 12, 2 is B12. A negative row is written as 0.
    EXPECT_STREQ(xl_cell_label(buf, 12, 2), "B12");
    EXPECT_STREQ(xl_cell_label(buf, 5, 28), "AB5");
    EXPECT_STREQ(xl_cell_label(buf, -1, 1), "A0");
    struct Ref {
        // Dollar signs and letter case make no difference, but a reference needs letters first and
        // then digits.
        const char* text;
        int bad, col, row;
    } refs[] = {{"B12", 0, 2, 12}, {"$B$12", 0, 2, 12}, {"b$7", 0, 2, 7}, {"AB5", 0, 28, 5},
                {"12B", 1, 0, 0},  {"B", 1, 0, 0},       {"12", 1, 0, 0},  {"", 1, 0, 0}};
    for (const Ref& r : refs) {
        int row, col;
        EXPECT_EQ(xl_parse_cell_ref(&row, r.text, &col), r.bad) << r.text;
        if (!r.bad) {
            // Column and row are checked as one number, B12 being 20000012. They are read only for
            // a good reference, since nothing here requires them to be set for a bad one.
            EXPECT_EQ(col * 10000000 + row, r.col * 10000000 + r.row) << r.text;
        }
    }
    int col;
    EXPECT_EQ(xl_parse_col_letters(&col, "aa"), 0);
    EXPECT_EQ(col, 27);
    EXPECT_EQ(xl_parse_col_letters(&col, "A1"), 1);
}

// A book with one sheet and a format per code used by the scans.
struct ScanBook : ::testing::Test {
    // Members are initialised in the order they are declared, so the book has to stay before the
    // sheet that is added to it. The book owns the sheet, and freeing the book is enough.
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    ss_sheet* s = ss_add_sheet(b, "S");
    ~ScanBook() override { ss_book_free(b); }
    ss_format* fmt(int code)
    {
        // Each call adds another format, so two cells with the same code still point to different
        // format objects.
        ss_format* f = ss_add_format(b, nullptr);
        f->numfmt = code;
        return f;
    }
    std::string scan(int col, int force, int all, int* type)
    {
        char f[XL_FMT_BYTES];
        *type = xl_scan_col_type(-1, -1, b, s, col, force, all, f);
        return f;
    }
};

TEST_F(ScanBook, ColumnTypes)
{
    // Column 0 mixes a number and a text, so it becomes a string wide enough for "123456", type 6.
    // With the all argument set it is numeric, type 255, instead.
    ss_write_num(s, 0, 0, 123456, fmt(0));
    ss_write_str(s, 1, 0, "ab", nullptr);
    // Columns 1 to 3 differ in how far their dates agree: a date with a date and time gives %tc,
    // two different date codes give the plain %td, and two equal codes keep the detailed format.
    ss_write_num(s, 0, 1, 100, fmt(14));
    ss_write_num(s, 1, 1, 100.5, fmt(22));
    ss_write_num(s, 0, 2, 100, fmt(14));
    ss_write_num(s, 1, 2, 100, fmt(15));
    ss_write_num(s, 0, 3, 100, fmt(14));
    ss_write_num(s, 1, 3, 100, fmt(14));
    ss_write_num(s, 0, 4, 1, fmt(2));
    ss_write_num(s, 1, 4, 1, fmt(4));
    // A column of nothing but booleans gets the smaller type 251 and a one-digit format.
    ss_write_bool(s, 0, 5, true, fmt(0));
    ss_write_bool(s, 1, 5, false, fmt(0));
    // This cell makes the used area reach column 7. Column 6 is then an empty column inside it and
    // gets a default format, while column 9 lies outside and gets an empty one.
    ss_write_str(s, 0, 7, "x", nullptr);
    struct Case {
        int col, force, all, type;
        const char* fmt;
    } cases[] = {{0, 0, 0, 6, "%6s"},   {0, 0, 1, 255, "%10.0g"}, {1, 0, 0, 255, "%tc"},
                 {2, 0, 0, 255, "%td"}, {3, 0, 0, 255, "%tdnn/dd/CCYY"}, {4, 0, 0, 255, "%10.0g"},
                 {5, 0, 0, 251, "%1.0f"}, {6, 0, 0, 255, "%10.0g"},  {3, 1, 0, 8, "%8s"},
                 {9, 0, 0, 255, ""}};
    for (const Case& c : cases) {
        int type;
        EXPECT_EQ(scan(c.col, c.force, c.all, &type), c.fmt) << c.col;
        EXPECT_EQ(type, c.type) << c.col;
    }
}

TEST_F(ScanBook, NamesFromARow)
{
    // "2nd" loses its digit, and "if" cannot be a name, so it gets its column letter E. A repeated
    // name also gets its letter: the second x in column 2 becomes B. In the last case the letter C
    // is already taken by the first cell, so all names become letters and the result is 1.
    struct Case {
        std::vector<const char*> cells;
        std::vector<const char*> names;
        int result;
    } cases[] = {{{"Age", "age", "2nd", "my var", "if"}, {"Age", "age", "nd", "myvar", "E"}, 0},
                 {{"x", "x"}, {"x", "B"}, 0},
                 {{"B", "x", "x"}, {"B", "x", "C"}, 0},
                 {{"C", "x", "x"}, {"A", "B", "C"}, 1}};
    for (const Case& c : cases) {
        // Cells of the case before would remain in the row if the next case is shorter.
        s->cells.clear();
        for (size_t i = 0; i < c.cells.size(); ++i) ss_write_str(s, 0, (int)i, c.cells[i], nullptr);
        int n = (int)c.cells.size();
        // The arrays lie one after another in the vector, which is what lets the call below treat
        // them as rows of XL_NAME_BYTES characters.
        std::vector<std::array<char, XL_NAME_BYTES>> names(n);
        int last = n - 1;
        EXPECT_EQ(xl_make_varnames(n, 0, last, b, s, 0, (char(*)[XL_NAME_BYTES])names.data()), c.result);
        for (int i = 0; i < n; ++i) EXPECT_STREQ(names[i].data(), c.names[i]) << c.cells[0] << " " << i;
        // This call answers the opposite way: 1 when the row gives usable names, 0 when letters
        // had to be used.
        EXPECT_EQ(xl_sheet_varnames(last, 0, b, s, 0), 1 - c.result);
    }
}

TEST(XlSlots, TableFormatsAndSheets)
{
    // Slots are given out from the lowest free number. Once all are taken the answer is -1, and a
    // released slot is the next to be used.
    for (int i = 0; i < XL_SLOTS; ++i) ASSERT_EQ(xl_slot_open(1), i);
    EXPECT_EQ(xl_slot_open(1), -1);
    xl_slot_release(7);
    EXPECT_EQ(xl_slot_open(0), 7);
    for (int i = 0; i < XL_SLOTS; ++i) xl_slot_release(i);
    // Slot numbers outside the table are reported as errors and not used as an index.
    EXPECT_EQ(xl_slot_release(50), 1);
    EXPECT_EQ(xl_slot_release(-1), 1);
    EXPECT_EQ(xl_cell_type(50, 0, 0, 0), SS_CELL_ERROR);
    EXPECT_EQ(xl_first_row(-1, 0), -1);

    int slot = xl_slot_open(1);
    ASSERT_EQ(xl_add_sheet(slot, "Sheet1"), 0);
    // Looking up a sheet respects letter case, yet adding one does not: "SHEET1" is refused beside
    // "Sheet1".
    EXPECT_EQ(xl_sheet_index_by_name(slot, "sheet1"), -1);
    EXPECT_EQ(xl_sheet_index_by_name(slot, "Sheet1"), 0);
    EXPECT_EQ(xl_add_sheet(slot, "SHEET1"), 1);
    ss_book* b = xl_slot_book(slot);
    // The count is kept to show that two writes with code 14 share one new format, at index n.
    size_t n = b->formats.size();
    EXPECT_EQ(xl_write_num(slot, 0, 0, 0, 1, 14), 0);
    EXPECT_EQ(xl_write_num(slot, 0, 1, 0, 1, 14), 0);
    EXPECT_EQ(b->formats.size(), n + 1);
    EXPECT_EQ(xl_write_num(slot, 0, 2, 0, 1, 165), 1);
    EXPECT_EQ(xl_write_num(slot, 0, 2, 0, 1, 30), 1);
    // Columns count from 0, so SS_XLSX_COLS is the first one past the edge.
    EXPECT_EQ(xl_write_num(slot, 0, 0, SS_XLSX_COLS, 1, -1), 1);
    // The added format gets the next index, n + 1, and carries the code 14.
    EXPECT_EQ(xl_add_format(slot, 1), (int)n + 1);
    EXPECT_EQ(b->formats.back()->numfmt, 14);
    // The failed write left no current format; choosing one makes it settable.
    EXPECT_EQ(xl_set_numfmt(slot, 3), 1);
    EXPECT_EQ(xl_set_current_format(slot, (int)n + 1), 0);
    EXPECT_EQ(xl_set_numfmt(slot, 3), 0);
    EXPECT_EQ(b->formats.back()->numfmt, 3);
    xl_slot_release(slot);
}

TEST(XlsxReader, DamagedInputFailsCleanly)
{
    // A valid book, then the same bytes cut short, flipped and with an
    // out-of-range shared-string index: every load fails without reading
    // past what it holds.
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    ss_sheet* s = ss_add_sheet(b, "S");
    ss_write_str(s, 3, 2, "text", nullptr);
    ss_write_num(s, 4, 2, 2.5, nullptr);
    b->active = 0;
    b->date1904 = true;
    std::string bytes;
    ASSERT_TRUE(ss_xlsx_write(b, &bytes));
    ss_book_free(b);

    // One book is loaded again and again below, so a load also has to cope with what the load
    // before it left behind.
    ss_book* r = ss_book_new(SS_BOOK_XLSX);
    ASSERT_TRUE(ss_book_load_memory(r, bytes.data(), bytes.size()));
    ASSERT_EQ(ss_sheet_count(r), 1);
    EXPECT_STREQ(ss_read_str(r->sheets[0].get(), 3, 2, nullptr), "text");
    EXPECT_EQ(ss_read_num(r->sheets[0].get(), 4, 2, nullptr), 2.5);
    EXPECT_TRUE(r->date1904);
    EXPECT_FALSE(ss_book_load_memory(r, bytes.data(), bytes.size() / 2));
    std::string flipped = bytes;
    // Inverting every 97th byte from offset 100 spreads the damage over the whole archive.
    for (size_t i = 100; i < flipped.size(); i += 97) flipped[i] = (char)~flipped[i];
    EXPECT_FALSE(ss_book_load_memory(r, flipped.data(), flipped.size()));
    EXPECT_FALSE(ss_book_load_memory(r, "PK", 2));

    // The smallest book made by hand: the workbook, its relationships and one sheet. Cell A1 asks
    // for shared string 5, but there is no table of shared strings.
    std::pair<std::string, std::string> parts[] = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"s.xml\"/></Relationships>"},
        {"xl/s.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row></sheetData>"
                     "</worksheet>"}};
    std::string zip;
    ASSERT_TRUE(ss_zip_write(parts, 3, &zip));
    EXPECT_FALSE(ss_book_load_memory(r, zip.data(), zip.size()));
    // A sheet has 1048576 rows, and this one is the next.
    parts[2].second = "<worksheet><sheetData><row r=\"1048577\"><c><v>1</v></c></row></sheetData></worksheet>";
    ASSERT_TRUE(ss_zip_write(parts, 3, &zip));
    EXPECT_FALSE(ss_book_load_memory(r, zip.data(), zip.size()));
    // XFE is column 16385, one past XFD.
    parts[2].second = "<worksheet><sheetData><row r=\"2\"><c r=\"XFE2\"><v>1</v></c></row></sheetData></worksheet>";
    ASSERT_TRUE(ss_zip_write(parts, 3, &zip));
    EXPECT_FALSE(ss_book_load_memory(r, zip.data(), zip.size()));
    // The counterpart that must load: the last allowed column in the same three parts. It shows
    // that the refusals above come from the cell and not from the sparse archive.
    parts[2].second = "<worksheet><sheetData><row r=\"2\"><c r=\"XFD2\"><v>1</v></c></row></sheetData></worksheet>";
    ASSERT_TRUE(ss_zip_write(parts, 3, &zip));
    EXPECT_TRUE(ss_book_load_memory(r, zip.data(), zip.size()));
    EXPECT_EQ(ss_last_col(r->sheets[0].get()), SS_XLSX_COLS);
    ss_book_free(r);
}

// Sets the uncompressed size the archive gives for its first entry, in the
// local header and in the central directory.
void claim_size(std::string* zip, uint32_t size)
{
    // The two signatures mark the local header and the central directory entry. The first match is
    // the right one because the archives changed here have a single entry.
    for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
        const size_t at = zip->find(sig, 0, 4);
        ASSERT_NE(at, std::string::npos);
        // The uncompressed size is 22 bytes into the local header and 24 bytes into the directory
        // entry.
        const size_t field = at + (sig[2] == 3 ? 22 : 24);
        // The low byte goes first: 4096 is written as 00 10 00 00.
        for (int i = 0; i < 4; i++) (*zip)[field + i] = (char)((size >> (8 * i)) & 0xFF);
    }
}

TEST(XlsxZip, APartTakesTheMemoryOfWhatItHoldsNotOfWhatItClaims)
{
    const std::string text(100, 'x'), runs(3 << 20, 'a');
    struct row {
        const std::string* part;  // the entry's bytes
        uint32_t claim;           // the size its headers give, 0 the true one
        bool read;                // it is read
    } rows[] = {
        {&text, 0, true},
        {&runs, 0, true},            // about 1000 to 1 deflated: a true ratio is taken
        {&text, 4096, false},        // more than it holds
        {&text, 256u << 20, false},  // more than any ratio allows: refused before inflating
        {&runs, 1u << 31, false},
    };
    for (const row& r : rows) {
        const std::pair<std::string, std::string> entry("a.xml", *r.part);
        std::string zip;
        ASSERT_TRUE(ss_zip_write(&entry, 1, &zip));
        // A claim of 0 leaves the headers as ss_zip_write made them.
        if (r.claim) claim_size(&zip, r.claim);
        ss_zip_reader* z = ss_zip_open(zip.data(), zip.size());
        ASSERT_NE(z, nullptr);
        std::string out, err;
        // The measurement starts after the archive is built and opened, so that work is not
        // charged to the read. A negative figure means there is no measurement, and the memory
        // check is then left out. For the 3 MB part the limit is 3072 + 16384 KB, far below the 2
        // GB its headers claim in the last row.
        const long before = peak_kb(true);
        EXPECT_EQ(ss_zip_entry(z, "a.xml", &out, &err), r.read) << r.claim << " " << err;
        const long peak = peak_kb(false);
        ss_zip_close(z);
        if (r.read) EXPECT_EQ(out, *r.part);
        else EXPECT_EQ(err, "corrupt part a.xml");
        // Beyond the part itself, the memory the read took stays within a
        // few megabytes whatever the claim.
        if (before >= 0 && peak >= 0)
            EXPECT_LT(peak - before, (long)(r.part->size() >> 10) + (16 << 10)) << r.claim;
    }
}

}  // namespace

namespace {

TEST(XlsReader, DamagedInputFailsCleanly)
{
    ss_book* b = ss_book_new(SS_BOOK_XLS);
    ss_sheet* s = ss_add_sheet(b, "S");
    ss_write_num(s, 2, 3, 2.5, nullptr);
    ss_write_str(s, 0, 0, "text", nullptr);
    std::string bytes;
    ASSERT_TRUE(ss_xls_write(b, &bytes));
    ss_book_free(b);

    ss_book* r = ss_book_new(SS_BOOK_XLS);
    ASSERT_TRUE(ss_book_load_memory(r, bytes.data(), bytes.size()));
    EXPECT_EQ(ss_read_num(r->sheets[0].get(), 2, 3, nullptr), 2.5);
    EXPECT_STREQ(ss_read_str(r->sheets[0].get(), 0, 0, nullptr), "text");
    // An .xls file is a compound file with a header of 512 bytes, so 600 bytes end shortly after
    // the header and 100 bytes end inside it.
    EXPECT_FALSE(ss_book_load_memory(r, bytes.data(), 600));
    EXPECT_FALSE(ss_book_load_memory(r, bytes.data(), 100));
    std::string flipped = bytes;
    // Starting at 0x30 leaves the file signature whole, so the load has to fail on what comes
    // later.
    for (size_t i = 0x30; i < flipped.size(); i += 61) flipped[i] = (char)~flipped[i];
    EXPECT_FALSE(ss_book_load_memory(r, flipped.data(), flipped.size()));

    // The NUMBER record moved to column 300, past the 256 columns of a sheet.
    const std::string number_head("\x03\x02\x0e\x00", 4);
    size_t at = bytes.find(number_head);
    ASSERT_NE(at, std::string::npos);
    std::string wide = bytes;
    // After the four header bytes come two for the row and two for the column. 300 is 0x012C,
    // stored as 2C 01.
    wide[at + 6] = (char)(300 & 0xFF);
    wide[at + 7] = (char)(300 >> 8);
    EXPECT_FALSE(ss_book_load_memory(r, wide.data(), wide.size()));
    EXPECT_EQ(r->error, "cell outside the sheet");
    // A shared-string index past the table.
    const std::string labelsst_head("\xfd\x00\x0a\x00", 4);
    at = bytes.find(labelsst_head);
    ASSERT_NE(at, std::string::npos);
    std::string far = bytes;
    // Header, row, column and format take ten bytes, so this is the low byte of the string index.
    // The book holds a single string, index 0, and 9 is past it.
    far[at + 10] = 9;
    EXPECT_FALSE(ss_book_load_memory(r, far.data(), far.size()));
    EXPECT_EQ(r->error, "shared string index out of range");
    ss_book_free(r);
}

}  // namespace
