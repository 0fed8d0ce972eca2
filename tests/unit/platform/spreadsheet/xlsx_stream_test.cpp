// The .xlsx reader takes its worksheets and shared strings piece by piece.
// Its results must be those of reading each part whole with pugixml, which
// the kit did before and still does for its other parts: every case here is
// read both ways, the whole-document way by the walk below over pugixml's
// tree, and compared cell by cell (type, value, format) with the same
// errors. The cases are a table of the documents that tell the readers apart
// and a seeded run of generated and damaged documents in every encoding
// pugixml recognises. Then the memory a padded part takes.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"
#include "tests/unit/support/peak_memory.h"

namespace {

// ---- the whole-document reading ----

const char* local_name(const pugi::xml_node& n)
{
    // The text after the last colon is the local part, so x:row and row both give row. The pointer
    // leads into the node's own name and holds only as long as its document does.
    const char* s = n.name();
    const char* c = strrchr(s, ':');
    return c ? c + 1 : s;
}

// Only the first match counts, so a second v or is in a cell is passed over. With no match the
// node is null, and pugixml gives an empty text, value or child for a null node, which lets the
// callers chain calls without a check.
pugi::xml_node child_named(const pugi::xml_node& n, const char* name)
{
    for (pugi::xml_node c : n.children())
        if (strcmp(local_name(c), name) == 0) return c;
    return pugi::xml_node();
}

// Joins each direct t and the first t of each r, in document order. Loose text and other elements
// add nothing: the third item of kStrings gives " two " without the x of its rPh, and a run
// holding t elements c and d gives only c.
std::string whole_node_text(const pugi::xml_node& si)
{
    std::string s;
    for (pugi::xml_node c : si.children()) {
        if (strcmp(local_name(c), "t") == 0) s += c.text().get();
        else if (strcmp(local_name(c), "r") == 0) s += child_named(c, "t").text().get();
    }
    return s;
}

// The match is exact and anything unknown becomes 42, the code of #N/A. A leading blank is enough
// to miss: " #NUM!" gives 42, not 36.
int whole_error_code(const char* s)
{
    static const char* names[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
    static const int codes[] = {0, 7, 15, 23, 29, 36, 42};
    // The two tables are read by the same index, so a new name needs its code at the same place
    // and a higher bound here.
    for (int i = 0; i < 7; ++i)
        if (strcmp(s, names[i]) == 0) return codes[i];
    return 42;
}

// False means the text is no date; the caller then stores it as a string instead of failing the
// sheet.
bool whole_iso_date(const ss_book* b, const char* s, double* out)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double sec = 0;
    // The count of fields read decides: a date alone gives 3 and leaves the time at zero,
    // 2020-01-02T12:00:00 gives 6, and "soon" gives 0. The month and day are checked apart, since
    // 2021-13-01 also fills three fields.
    int n = sscanf(s, "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &sec);
    if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31) return false;
    *out = ss_date_pack(b, y, mo, d, h, mi, 0, 0) + sec / 86400.0;
    // The seconds went to ss_date_pack as zero and are added as a fraction of a day, which keeps
    // their decimals.
    return true;
}

// What a reading gave: whether it succeeded, its error and the sheet's cells.
struct outcome {
    // A fault of the sheet itself leaves ok false and still fills cells with what came before the
    // fault, so the comparison also covers where a reader stopped. Malformed XML in the whole
    // reading leaves cells empty.
    bool ok = true;
    std::string error;
    std::string cells;
};

// Writes one line per cell: key, type, number, format index and text. Seventeen significant digits
// tell any two different finite doubles apart, so equal dumps mean equal values and not just equal
// roundings.
std::string dump(const ss_sheet* s)
{
    std::string out;
    // Holds the numeric fields only; the text is appended on its own because its length has no
    // bound.
    char line[128];
    for (const auto& [key, c] : s->cells) {
        snprintf(line, sizeof line, "%llu:%d:%.17g:%d:", (unsigned long long)key, c.type, c.num, c.xf);
        out += line;
        out += c.str;
        out += '\n';
    }
    return out;
}

// The shared strings and the sheet read whole into a book of nformats formats.
outcome read_whole(const std::string& strings_xml, const std::string& sheet_xml, int nformats)
{
    // The strings are parsed before the sheet, so when both parts are malformed the error names
    // the shared strings. The messages set in this function are compared word for word with those
    // of the kit.
    outcome o;
    std::vector<std::string> strings;
    {
        pugi::xml_document doc;
        // The default flags expand entities, turn line ends into a single newline, keep CDATA and
        // drop comments, processing instructions and text that is all white space. The encoding is
        // detected from the bytes, which the re-encoded documents depend on.
        if (!doc.load_buffer(strings_xml.data(), strings_xml.size(), pugi::parse_default)) {
            o.ok = false;
            o.error = "malformed XML in xl/sharedStrings.xml";
            return o;
        }
        for (pugi::xml_node si : doc.first_child().children())
            if (strcmp(local_name(si), "si") == 0) strings.push_back(whole_node_text(si));
    }
    // Cells name their format by index, and an index past the list falls back to 0. The book must
    // therefore hold as many formats as the styles part of the streamed book, or the two dumps
    // would differ in xf.
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    while ((int)b->formats.size() < nformats) ss_add_format(b, nullptr);
    ss_sheet* s = ss_add_sheet(b, "S");
    pugi::xml_document doc;
    // The whole part is parsed before any cell is looked at, so malformed XML anywhere wins over
    // an earlier fault of the sheet and no cell is kept.
    if (!doc.load_buffer(sheet_xml.data(), sheet_xml.size(), pugi::parse_default)) {
        ss_book_free(b);
        o.ok = false;
        o.error = "malformed XML in xl/worksheets/sheet1.xml";
        return o;
    }
    // Only records the fault. The break after a call leaves the innermost loop, and the test of
    // o.ok at the top of the row loop ends the rest.
    auto failed = [&](const char* why) {
        o.ok = false;
        o.error = why;
    };
    int row = -1;
    // The walk starts at the document's first node, whatever its kind, and takes the first
    // sheetData in it. With an empty worksheet before a filled one, or a CDATA section in front,
    // no cell is found.
    for (pugi::xml_node r : child_named(doc.first_child(), "sheetData").children()) {
        if (!o.ok) break;
        if (strcmp(local_name(r), "row") != 0) continue;
        // A missing, zero or negative number means the row after the last one, and as_int reads
        // hexadecimal too. Since row is zero-based and starts at -1, r="0x3" gives 2 and a first
        // row without a number gives 0.
        int rn = r.attribute("r").as_int(0);
        row = rn > 0 ? rn - 1 : row + 1;
        if (row < 0 || row >= SS_XLSX_ROWS) {
            failed("row outside the sheet");
            break;
        }
        // Starts again for each row, so a first cell without a reference lands in column 0.
        int col = -1;
        for (pugi::xml_node c : r.children()) {
            if (strcmp(local_name(c), "c") != 0) continue;
            const char* ref = c.attribute("r").value();
            int cr, cc;
            if (*ref) {
                // The reference must name the row it stands in: A3 inside row 2 is a fault. Cells
                // written before it stay in the sheet and in the dump.
                if (!ss_parse_a1(ref, &cr, &cc) || cr != row) {
                    failed("malformed cell reference");
                    break;
                }
                col = cc;
            } else {
                // Counts on from the last cell, placed by reference or not: after C9 the next cell
                // is D9. After XFD1 it falls outside the sheet, which the check below reports.
                ++col;
            }
            if (col < 0 || col >= SS_XLSX_COLS) {
                failed("column outside the sheet");
                break;
            }
            int xf = c.attribute("s").as_int(0);
            // A bad format index is no fault: with three formats both -1 and 99 become 0. The
            // index is -1, and the format null, only in a book without formats.
            if (xf < 0 || xf >= (int)b->formats.size()) xf = b->formats.empty() ? -1 : 0;
            ss_format* fmt = xf >= 0 ? b->formats[xf].get() : nullptr;
            // An absent attribute reads as an empty string, which matches none of the types below
            // and ends in the numeric branch, as "n" and unknown types do.
            const char* t = c.attribute("t").value();
            pugi::xml_node v = child_named(c, "v");
            const char* vt = v.text().get();
            // Tested before the missing v, because an inline string keeps its text in is and would
            // otherwise be written as a blank.
            if (strcmp(t, "inlineStr") == 0) {
                ss_write_str(s, row, col, whole_node_text(child_named(c, "is")).c_str(), fmt);
            } else if (!v) {
                // Comes before the typed branches, so a shared-string cell without a v is a blank
                // and not an index fault.
                ss_write_blank(s, row, col, fmt);
            } else if (strcmp(t, "s") == 0) {
                char* end;
                // strtol skips leading blanks and stops at the first character that is no digit,
                // so " 2" and "2.5" both mean string 2. Text without a number leaves end at the
                // start and is refused, as is 3 when there are three strings.
                long k = strtol(vt, &end, 10);
                if (end == vt || k < 0 || k >= (long)strings.size()) {
                    failed("shared string index out of range");
                    break;
                }
                ss_write_str(s, row, col, strings[k].c_str(), fmt);
            } else if (strcmp(t, "str") == 0) {
                ss_write_str(s, row, col, vt, fmt);
            } else if (strcmp(t, "b") == 0) {
                // atoi gives 0 for text without a number, so "abc" is false while " 7" is true.
                ss_write_bool(s, row, col, atoi(vt) != 0, fmt);
            } else if (strcmp(t, "e") == 0) {
                ss_write_error(s, row, col, whole_error_code(vt), fmt);
            } else if (strcmp(t, "d") == 0) {
                double x;
                if (whole_iso_date(b, vt, &x)) ss_write_num(s, row, col, x, fmt);
                else ss_write_str(s, row, col, vt, fmt);
            } else {
                char* end;
                // Characters after the number are ignored and leading blanks skipped. An empty or
                // wordy value, or one that overflows such as 1e400, becomes a blank cell and keeps
                // its format.
                double x = strtod(vt, &end);
                if (end == vt || !std::isfinite(x)) ss_write_blank(s, row, col, fmt);
                else ss_write_num(s, row, col, x, fmt);
            }
        }
    }
    // Reached after a fault of the sheet as well, so the cells read before it are part of the
    // outcome.
    o.cells = dump(s);
    ss_book_free(b);
    return o;
}

// ---- the reader of the kit ----

const char kStyles[] =
    "<styleSheet><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\"/><xf numFmtId=\"14\" fontId=\"0\"/>"
    "<xf numFmtId=\"2\" fontId=\"0\"/></cellXfs></styleSheet>";
// Must equal the number of xf entries in kStyles, since read_whole makes this many formats.
const int kFormats = 3;

// Builds the smallest archive that leads to the given parts: the package relationship names the
// workbook, and the workbook's rId1 names sheet1.xml. The XML goes in byte for byte, so it may be
// malformed, in another encoding or hold NULs.
std::string book_with(const std::string& strings_xml, const std::string& sheet_xml,
                      const std::string& styles_xml = kStyles)
{
    const std::pair<std::string, std::string> parts[] = {
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/officeDocument\" Target=\"xl/workbook.xml\"/>"
         "</Relationships>"},
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml", styles_xml},
        {"xl/sharedStrings.xml", strings_xml},
        {"xl/worksheets/sheet1.xml", sheet_xml},
    };
    std::string zip;
    // ASSERT_TRUE needs a function that returns void, so a failed write is recorded here and the
    // test goes on with whatever zip holds.
    EXPECT_TRUE(ss_zip_write(parts, sizeof parts / sizeof parts[0], &zip));
    return zip;
}

// Loads the same two parts through the kit's own entry point. The error and the cells are copied
// out before the book is freed, and a load that fails before it adds a sheet gives empty cells.
outcome read_streamed(const std::string& strings_xml, const std::string& sheet_xml)
{
    const std::string zip = book_with(strings_xml, sheet_xml);
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    outcome o;
    o.ok = ss_book_load_memory(b, zip.data(), zip.size());
    if (!o.ok) o.error = b->error;
    if (!b->sheets.empty()) o.cells = dump(b->sheets[0].get());
    ss_book_free(b);
    return o;
}

// Reads the case both ways; a failure names it.
void expect_alike(const std::string& strings_xml, const std::string& sheet_xml, const std::string& label)
{
    const outcome whole = read_whole(strings_xml, sheet_xml, kFormats);
    const outcome streamed = read_streamed(strings_xml, sheet_xml);
    EXPECT_EQ(streamed.ok, whole.ok) << label;
    EXPECT_EQ(streamed.error, whole.error) << label;
    EXPECT_EQ(streamed.cells, whole.cells) << label;
}

// Makes a document readable as a failure label: bytes outside printable ASCII become \x and two
// hexadecimal digits, so NULs, line ends and UTF-16 halves can be seen. The unsigned loop variable
// keeps bytes above 127 from turning negative.
std::string show(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127) {
            out += (char)c;
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// Gives "zero", "one" and " two ", so indices 0 to 2 are good and 3 is the first out of range. The
// cases and the generated values rely on that count.
const char kStrings[] =
    "<sst><si><t>zero</t></si><si><r><t>o</t></r><r><rPr/><t>ne</t></r></si><si><t xml:space=\"preserve\"> two "
    "</t><rPh><t>x</t></rPh></si></sst>";

// Puts the rows between other elements, so a reader also has to pass over what stands before and
// after sheetData.
std::string sheet(const std::string& data)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"m\"><dimension ref=\"A1\"/><sheetData>" +
           data + "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

TEST(XlsxStream, CasesThatTellTheReadersApart)
{
    const std::string sheets[] = {
        // Values of every type, places by reference and by order.
        sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c><c t=\"str\"><v> x </v></c><c s=\"1\"><v>3.5</v></c>"
              "<c t=\"b\"><v>1</v></c><c t=\"e\"><v>#DIV/0!</v></c><c t=\"d\"><v>2020-01-02T12:00:00</v></c>"
              "<c t=\"d\"><v>soon</v></c><c t=\"inlineStr\"><is><t>in</t><r><t>line</t></r></is></c></row>"
              "<row><c><v>7</v></c></row><row r=\"9\" spans=\"1:2\"><c r=\"C9\"/><c><f>A1</f><v>2</v></c></row>"),
        // Entities, references, line ends, CDATA, comments and white space in texts and attributes.
        sheet("<row r=\" 2\"><c r=\"A2\" t=\"str\"><v>a&amp;b&lt;&gt;&quot;&apos;&#65;&#x42;&#x1F600;&bogus;&#;&#x;&#12a;</v></c>"
              "<c t=\"str\"><v>l1\r\nl2\rl3\n</v></c><c t=\"str\"><v><![CDATA[<raw>&amp;]]></v></c>"
              "<c t=\"str\"><v>  <!-- c -->after</v></c><c t=\"str\"><v>   </v></c><c t=\"str\"><v>\r\n lead</v></c>"
              "<c t=\"str\"><v><![CDATA[]]>later</v></c><c t=\"str\"><v>a&#0;b</v></c>"
              "<c t=\"str\" r=\"&#73;2\"><v>ref</v></c></row>"),
        // Numbers as the readers read them: blanks, signs, hexadecimal and overflow in attributes.
        sheet("<row r=\"0x3\"><c s=\" 2\"><v>  12</v></c><c s=\"-1\"><v>1e400</v></c><c s=\"0x2\"><v>x</v></c>"
              "<c s=\"99999999999\"><v>\t-0.5e1</v></c><c s=\"+1\"><v></v></c></row>"
              "<row r=\"+5\"><c t=\"b\"><v> 7</v></c><c t=\"s\"><v> 2</v></c><c t=\"e\"><v> #N/A</v></c></row>"
              "<row r=\"-2\"/><row r=\"4294967298\"><c><v>1</v></c></row>"),
        // Prefixes, elements nested where texts are read, more than one v or is, empty elements.
        "<x:worksheet xmlns:x=\"m\"><x:sheetData><x:row><x:c t=\"str\"><x:v><b>in</b>out</x:v><v>2nd</v></x:c>"
        "<x:c t=\"inlineStr\"><x:is>lead<x:t>a</x:t><x:t/><x:r><x:t>b</x:t><x:t>c</x:t></x:r><x:r/></x:is>"
        "<is><t>again</t></is></x:c><c t=\"s\"/><c><v/></c></x:row></x:sheetData>"
        "<sheetData><row><c><v>9</v></c></row></sheetData></x:worksheet>",
        // A CDATA section first at the document's level, text and more roots around it.
        "<![CDATA[x]]><worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>",
        "junk<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>tail<other/>",
        "<worksheet/><worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>",
        // A document type, processing instructions and a byte-order mark.
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY e \"v\"><!-- c -->]><?pi x?>"
        "<worksheet><sheetData><row><c t=\"str\"><v>&e;</v></c></row></sheetData></worksheet>",
        // Names longer than the reader keeps whole: the local part and the end tag still count.
        "<worksheet><sheetData><" + std::string(300, 'p') + ":row><c><v>1</v></c></" + std::string(300, 'p') +
            ":row><row><c><v>2</v></c></row></sheetData></worksheet>",
        "<worksheet><sheetData><" + std::string(300, 'p') + "row><c><v>1</v></c></" + std::string(300, 'p') +
            "row></sheetData></worksheet>",
        "<worksheet><sheetData><" + std::string(300, 'p') + ":row></" + std::string(299, 'p') +
            "q:row></sheetData></worksheet>",
        sheet("<row " + std::string(300, 'r') + "=\"1\"><c><v>1</v></c></row>"),
        // Texts, comments and sections longer than the pieces the part is inflated in.
        sheet("<row><c t=\"str\"><v>" + [] {
            // The repeated run is 14 bytes and reads back as 9, with the entity turned into one
            // character and \r\n into one. At 280,000 bytes in all, the places where the input is
            // cut can fall inside an entity or between \r and \n.
            std::string t;
            for (int i = 0; i < 20000; i++) t += "ab&amp;c\r\n\tde ";
            return t;
        }() + "</v></c><c t=\"str\"><v><![CDATA[" + std::string(150000, 'q') + "\r]]></v></c><!--" +
              std::string(150000, '-') + " -->" + "<c><v>" + std::string(150000, '\n') + "5</v></c></row>"),
        // Malformed: every one fails as a whole read does.
        sheet("<row><c><v>1</v></c></row"), sheet("<row><c><v>1</c></row>"), sheet("<row><c r=A1/></row>"),
        sheet("<row><c r=\"A1\"r=\"B1\"/></row>"), sheet("<row><!- x --></row>"), sheet("<row><![CDATA[x]></row>"),
        sheet("<row>< c/></row>"), sheet("<row><c/ ></row>"), "<worksheet>", "", "  ", "<?xml version=\"1.0\"?>",
        "<worksheet><sheetData/></worksheet><", "<worksheet><sheetData/></worksheet",
        "<worksheet><sheetData/></worksheet>\n", std::string("<worksheet><sheetData/></worksheet>\0x<", 38),
        std::string("<worksheet><sheetData/>\0</worksheet>", 36), std::string("<worksheet/\0>", 13),
        "<worksheet><!DOCTYPE x><sheetData/></worksheet>", "<worksheet><?pi</worksheet>",
        // The sheet's own faults, found in the order of its cells.
        sheet("<row r=\"1048577\"><c><v>1</v></c></row>"), sheet("<row r=\"2\"><c r=\"A3\"><v>1</v></c></row>"),
        sheet("<row><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>"), sheet("<row><c t=\"s\"><v>3</v></c></row>"),
        sheet("<row><c><v>1</v></c><c r=\"A0\"/></row><row r=\"1048577\"/>"),
        // A sheet fault before malformed XML: the XML's fault wins.
        sheet("<row r=\"1048577\"/><row></c>"),
    };
    for (const std::string& x : sheets) expect_alike(kStrings, x, show(x));
    // The first list reads as "ab", "c" and "p" for the three cells below. The second is
    // malformed. The third holds one string, so cell A1 is kept and the next cell fails with its
    // index out of range.
    const std::string strings[] = {
        "<sst><si><t>a</t><t>b</t></si><si>text<r><t>c</t><t>d</t></r>tail</si><x:si><x:t>p</x:t></x:si>"
        "<si><t><![CDATA[cd]]>x</t></si><si><r><rPr/></r></si></sst>",
        "<sst><si><t>a</t></si>",
        "<sst><si><t>&#x10FFFF;&#x110000;&#x7FFFFFFF;&#4294967362;&#xFFFFFFFFF;</t></si></sst>",
    };
    for (const std::string& x : strings)
        expect_alike(x, sheet("<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c></row>"),
                     show(x));
}

// ---- generated documents ----

struct generator {
    // Every choice is drawn from this one engine, so adding, removing or moving a draw changes all
    // the documents after it.
    std::mt19937 rng;
    explicit generator(uint32_t seed) : rng(seed) {}
    // Gives 0 to n - 1, and n must be above zero. As a condition, pick(4) holds three times in
    // four and !pick(4) once in four.
    int pick(int n) { return (int)(rng() % (uint32_t)n); }
    // The length comes from the array's type, so a list can grow without other changes. A word
    // listed several times is drawn more often, which is how the lists below set their odds.
    template <size_t N>
    const char* one(const char* const (&words)[N])
    {
        return words[pick((int)N)];
    }
    std::string space()
    {
        static const char* const ws[] = {"", "", "", " ", "\n", "\r\n", "\t", "\n  "};
        return one(ws);
    }
    std::string noise()
    {
        // Each piece is well formed on its own wherever content may stand, so noise alone does not
        // make a document malformed.
        static const char* const bits[] = {"", "", "", "", "<!-- note -->", "<?pi data?>", "<![CDATA[cd]]>",
                                           "text", " ", "<x/>", "<y a=\"1\">z</y>", "&amp;", "\r"};
        return one(bits);
    }
    std::string value()
    {
        // The values are drawn without regard to the cell's type, so each branch meets text meant
        // for another. Some only take shape once decoded: "1&#x30;" is 10, and "&#32;5" is a blank
        // and 5.
        static const char* const values[] = {"0", "1", "2", "3", "-1", " 4", "2.5", "1e400", "abc", "", "   ",
                                             "&#32;5", "1&#x30;", "2021-03-04T05:06:07", "2021-13-01",
                                             "#N/A", "#REF!", " #NUM!", "&lt;x&gt;", "caf\xC3\xA9",
                                             "a\r\nb", "<![CDATA[7]]>", "<!--c-->8", "&#0;9", "0x10", "+3"};
        return one(values);
    }
    int row = 0;  // the number the next row's cells' references give (1-based; 0 none)
    std::string attr(const char* name)
    {
        static const char* const refs[] = {"A1", "B1", "C2", "$D$1", "b1", "XFD1", "XFE1", "A0", "1A", "", " A1"};
        // Five references in six name the row they are in; the rest come from refs, most of which
        // do not fit. With more bad ones, most sheets would end at their first cells and little
        // would be compared.
        if (strcmp(name, "r") == 0 && pick(6)) {
            static const char* const cols[] = {"A", "B", "C", "D", "Z", "AA", "$B", "XFD"};
            return std::string(" r=\"") + one(cols) + std::to_string(row) + "\"";
        }
        static const char* const nums[] = {"0", "1", "2", "3", "-1", " 2", "0x1", "+2", "99999999999", "", "x"};
        static const char* const types[] = {"n", "s", "str", "b", "e", "d", "inlineStr", "bogus", ""};
        const char* v = strcmp(name, "r") == 0 ? one(refs) : strcmp(name, "t") == 0 ? one(types) : one(nums);
        // One attribute in four has single quotes, and white space may stand on both sides of the
        // equals sign.
        const char q = pick(4) ? '"' : '\'';
        return std::string(" ") + name + space() + "=" + space() + q + v + q;
    }
    std::string cell(const std::string& p)
    {
        std::string c = "<" + p + "c";
        if (pick(3)) c += attr("r");
        if (pick(2)) c += attr("s");
        if (pick(2)) c += attr("t");
        // One cell in six is an empty element that has only its attributes.
        if (!pick(6)) return c + space() + "/>";
        c += ">" + noise();
        if (!pick(4)) c += "<" + p + "f>A1+1</" + p + "f>";
        // The v, the is and a second v further down are added without regard to t, so cells lack
        // the element their type reads or hold one it ignores. The readers must agree on which is
        // taken.
        if (pick(4)) c += "<" + p + "v>" + value() + noise() + "</" + p + "v>";
        if (!pick(4)) c += "<" + p + "is>" + noise() + "<" + p + "t>" + value() + "</" + p + "t><" + p + "r><" + p +
                           "t>" + value() + "</" + p + "t></" + p + "r></" + p + "is>";
        if (!pick(8)) c += "<" + p + "v>" + value() + "</" + p + "v>";
        return c + noise() + "</" + p + "c>";
    }
    std::string document()
    {
        static const char* const prefixes[] = {"", "", "", "x:"};
        // The whole document uses this one prefix, so the start and end tags match.
        const std::string p = one(prefixes);
        std::string d;
        // The count starts again for each document, as a reader's does.
        row = 0;
        if (!pick(4)) d += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
        if (!pick(10)) d += "<!-- top -->";
        d += "<" + p + "worksheet xmlns" + (p.empty() ? "" : ":x") + "=\"m\">" + space() + noise();
        if (pick(2)) d += "<" + p + "dimension ref=\"A1:C3\"/>" + space();
        d += "<" + p + "sheetData>" + space();
        const int rows = pick(5);
        for (int r = 0; r < rows; r++) {
            static const char* const rn[] = {"1", "2", "3", "5", "", "0", "-1", " 4", "0x2", "1048577"};
            d += "<" + p + "row";
            int number = 0;
            if (pick(4)) {
                const char* n = one(rn);
                d += std::string(" r=\"") + n + "\"";
                // Base 0 reads "0x2" as 2, as the attribute reading does. Zero, negative and empty
                // numbers then fall to the row after the last, the rule of read_whole in one-based
                // form, so the cells' references name the row a reader has reached.
                number = (int)strtol(n, nullptr, 0);
            }
            row = number > 0 ? number : row + 1;
            if (!pick(6)) {
                d += "/>" + space();
                // An empty row has already been counted, so a following row without a number comes
                // after it.
                continue;
            }
            d += ">" + space();
            const int cells = pick(5);
            for (int k = 0; k < cells; k++) d += cell(p) + space();
            d += noise() + "</" + p + "row>" + space();
        }
        d += "</" + p + "sheetData>" + space() + noise();
        d += "<" + p + "pageMargins left=\"0.7\"/></" + p + "worksheet>" + space();
        return d;
    }
    // Markup pieces in any order inside a value, a document type before them at times.
    std::string soup()
    {
        static const char* const pieces[] = {
            "<", ">", "/", "<!DOCTYPE", "<![", "[", "]", "]]>", "<!--", "-->", "<?", "?>", "\"", "'", "=", " ",
            "\n", "\r", "&", "#", ";", "x", "a", "row", "c", "v", "t", "is", "r", "sheetData", "worksheet",
            "<sheetData>", "</sheetData>", "<row>", "</row>", "<c>", "</c>", "<v>", "</v>", "1", "<!ENTITY", "%",
            "SYSTEM", "\xC3\xA9", "\xFF", "\xFE", ""};
        std::string d = "<worksheet><sheetData><row><c><v>";
        for (int n = pick(30); n > 0; n--) {
            const char* w = one(pieces);
            d += *w ? std::string(w) : std::string(1, '\0');  // the empty piece stands for a NUL
        }
        d += "</v></c></row></sheetData></worksheet>";
        // Half of the time a start of the text, cut at any byte, also becomes the inside of a
        // document type, where brackets, quotes and comments are left unbalanced.
        if (pick(2)) d = "<!DOCTYPE w [" + d.substr(0, (size_t)pick((int)d.size())) + "]>" + d;
        return d;
    }
    std::string damage(std::string d)
    {
        // The list has a NUL before its last character, so its length is taken with sizeof, less
        // one for the terminator; strlen would stop short of both.
        static const char marks[] = "<>&/\"'=![]-?; \r\n\0x";
        const int how = pick(4);
        // An earlier cut can have left nothing, and pick must not be called with zero.
        if (d.empty()) return d;
        const size_t at = (size_t)pick((int)d.size());
        // Removes one to three bytes. The other ways insert a mark, cut the rest off or overwrite
        // one byte.
        if (how == 0) d.erase(at, 1 + (size_t)pick(3));
        else if (how == 1) d.insert(at, 1, marks[pick((int)sizeof marks - 1)]);
        else if (how == 2) d.resize(at);
        else d[at] = marks[pick((int)sizeof marks - 1)];
        return d;
    }
};

// The document's characters (UTF-8, each below U+110000) in another encoding.
std::string encoded(const std::string& utf8, int how)
{
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = (unsigned char)utf8[i];
        // The lead byte gives the length, and the mask below keeps its payload bits: five for two
        // bytes, four for three, three for four. For C3 A9 that is 3, then 3 << 6 | 0x29, which is
        // E9.
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + (size_t)k < utf8.size(); k++) cp = cp << 6 | ((unsigned char)utf8[i + k] & 0x3F);
        cps.push_back(cp);
        i += (size_t)n;
    }
    std::string out;
    auto unit16 = [&](uint32_t u, bool le) {
        out += (char)(le ? u & 0xFF : u >> 8);
        out += (char)(le ? u >> 8 : u & 0xFF);
    };
    switch (how) {
    case 0:  // UTF-16 LE with its mark
    case 1:  // UTF-16 BE without it
        // Only the little-endian form gets a mark. The other must be recognised by its first
        // character, a '<' written as 00 3C, which holds because each generated document starts
        // with one.
        if (how == 0) out = "\xFF\xFE";
        for (uint32_t cp : cps) {
            if (cp >= 0x10000) {
                // Characters from U+10000 take two units: U+1F600 less 0x10000 is 0xF600, which
                // gives D83D and DE00.
                unit16(0xD800 + ((cp - 0x10000) >> 10), how == 0);
                unit16(0xDC00 + ((cp - 0x10000) & 0x3FF), how == 0);
            } else {
                unit16(cp, how == 0);
            }
        }
        break;
    case 2:  // UTF-32 LE without a mark
        for (uint32_t cp : cps)
            for (int k = 0; k < 4; k++) out += (char)((cp >> (8 * k)) & 0xFF);
        break;
    default: {  // ISO-8859-1 by the declaration: characters above U+00FF become '?'
        // The declaration must come first, as it is what names the encoding. Characters up to
        // U+00FF are then one byte each, so the two bytes of é become E9.
        out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        for (uint32_t cp : cps) out += (char)(cp < 0x100 ? cp : '?');
        break;
    }
    }
    return out;
}

TEST(XlsxStream, GeneratedAndDamagedDocumentsReadAlike)
{
    // The fixed seed makes a failing case come back on the next run.
    generator g(20261231);
    for (int i = 0; i < 2000; i++) {
        std::string d = g.document();
        // Of ten kinds, three are damaged UTF-8, two another encoding, two another encoding and
        // then damage, one is soup and two stay as generated.
        const int kind = g.pick(10);
        if (kind < 3) {
            for (int times = 1 + g.pick(4); times > 0; times--) d = g.damage(d);
        } else if (kind < 5) {
            d = encoded(d, g.pick(4));
        } else if (kind < 7) {
            d = encoded(d, g.pick(4));
            // Damage after the encoding works on bytes, so it can split a UTF-16 or UTF-32 unit
            // and shift all that follow.
            for (int times = 1 + g.pick(3); times > 0; times--) d = g.damage(d);
        } else if (kind < 8) {
            d = g.soup();
        }
        expect_alike(kStrings, d, std::to_string(i) + ": " + show(d));
        // Stops at the first difference; the label already carries the number and text of the
        // document.
        if (HasFailure()) return;
    }
}

// ---- memory ----

// A sheet part of 48 MB, nearly all blanks between its rows and inside a
// numeric value, and a shared-strings part padded the same way, take a few
// megabytes to read, not their size: their cells and strings are what is kept.
TEST(XlsxStream, APaddedPartTakesTheMemoryOfItsCells)
{
    // Declared outside the block so that the padding and the parts built from it are freed before
    // the memory is measured.
    std::string zip;
    {
        const std::string pad(16u << 20, ' ');
        zip = book_with("<sst>" + pad + "<si><t>kept</t></si>" + pad + "</sst>",
                        sheet("<row r=\"1\"><c t=\"s\"><v>0</v></c></row>" + pad + "<row r=\"2\"><c><v>" + pad +
                              "42</v></c></row>" + pad));
    }
    // The padding must have been compressed: 80 MB of blanks in an archive below 1 MB. Otherwise
    // the archive itself would hold what the test says is not kept.
    ASSERT_LT(zip.size(), (size_t)1 << 20);
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    const long before = peak_kb(true);
    const bool ok = ss_book_load_memory(b, zip.data(), zip.size());
    // Taken right after the load, before the checks below use memory of their own.
    const long peak = peak_kb(false);
    ASSERT_TRUE(ok) << b->error;
    EXPECT_STREQ(ss_read_str(b->sheets[0].get(), 0, 0, nullptr), "kept");
    EXPECT_EQ(ss_read_num(b->sheets[0].get(), 1, 0, nullptr), 42);
    ss_book_free(b);
    // A negative figure from either call leaves the limit untested; the values read are checked
    // all the same.
    if (before >= 0 && peak >= 0) {
        // The figures are in kB, so the limit is 16 MB, a third of the sheet part and no more than
        // the blanks in front of 42 alone.
        EXPECT_LT(peak - before, 16L << 10) << "kB beyond the workbook's bytes";
    }
}

// Sets the checksum the archive gives for the named entry, in its local
// header and in the central directory.
void set_crc(std::string* zip, const std::string& name, uint32_t crc)
{
    // Both copies are changed, so a reader finds the wrong checksum whichever of the two it uses.
    for (const char* sig : {"PK\x03\x04", "PK\x01\x02"}) {
        // The name starts 30 bytes into a local header and 46 into a central one. The third byte
        // of the signature, 3 or 1, tells them apart.
        const size_t name_at = sig[2] == 3 ? 30 : 46;
        for (size_t at = zip->find(sig, 0, 4); at != std::string::npos; at = zip->find(sig, at + 4, 4)) {
            // Skips the headers of other entries, and signature bytes that turn up by chance
            // inside packed data.
            if (zip->compare(at + name_at, name.size(), name) != 0) continue;
            const size_t field = at + (sig[2] == 3 ? 14 : 16);
            // The field is little-endian: 0x12345678 is stored as 78 56 34 12.
            for (int i = 0; i < 4; i++) (*zip)[field + i] = (char)((crc >> (8 * i)) & 0xFF);
        }
    }
}

// A sheet part whose bytes do not match its checksum fails as corrupt, with
// no cells, though its XML read well before its end told it.
TEST(XlsxStream, APartThatFailsItsChecksumKeepsNoCells)
{
    std::string zip = book_with(kStrings, sheet("<row><c><v>1</v></c><c><v>2</v></c></row>"));
    set_crc(&zip, "xl/worksheets/sheet1.xml", 0x12345678);
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    EXPECT_FALSE(ss_book_load_memory(b, zip.data(), zip.size()));
    EXPECT_EQ(b->error, "corrupt part xl/worksheets/sheet1.xml");
    // The sheet stays listed after the failure and only its cells are gone, so the count is
    // checked before the first sheet is used.
    ASSERT_EQ(ss_sheet_count(b), 1);
    EXPECT_TRUE(b->sheets[0]->cells.empty());
    ss_book_free(b);
}

// The parts read whole (workbook, relationships, styles) take no more than
// 256 MB: one beyond is refused before it is inflated, whatever it holds.
TEST(XlsxStream, APartReadWholeBeyondItsBoundIsRefused)
{
    std::string zip;
    {
        // One blank more than 256 MB, with the tags on top, so the part is just over the bound.
        // The block frees this text before the load.
        const std::string styles = "<styleSheet>" + std::string((256u << 20) + 1, ' ') + "</styleSheet>";
        zip = book_with(kStrings, sheet("<row><c><v>1</v></c></row>"), styles);
    }
    ss_book* b = ss_book_new(SS_BOOK_XLSX);
    EXPECT_FALSE(ss_book_load_memory(b, zip.data(), zip.size()));
    EXPECT_EQ(b->error, "part too large xl/styles.xml");
    ss_book_free(b);
}

}  // namespace
