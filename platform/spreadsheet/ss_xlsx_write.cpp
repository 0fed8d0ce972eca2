// Writing .xlsx workbooks: the package parts, the workbook (date system,
// active tab), shared strings, styles, the worksheets and, where pictures
// are placed, the media and drawing parts.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"

namespace {

// Turns a workbook held in memory into the XML parts of an .xlsx package and hands them to the zip
// writer. The entry point at the end walks the sheets once, and while it builds each worksheet it
// also extends the workbook's sheet list, its relationships and the content types. Cells put their
// strings into one table shared by the sheets, so the string part can be written only after the
// last sheet. Parts refer to each other by number (rId, sheet, drawing, image, style and font
// index), and these numbers are worked out separately in each place, so they must be changed
// together.
const char* XML_HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* NS_PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* REL_BASE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Appends to *out rather than replacing it. Since the quote is replaced too, the result fits both
// element text and attribute values in double quotes.
void escape(std::string* out, const std::string& s)
{
    // The unsigned type matters: as signed chars, bytes from 128 would be negative, pass the test
    // for control characters and break up UTF-8 sequences.
    for (unsigned char c : s) {
        switch (c) {
        case '&': *out += "&amp;"; break;
        case '<': *out += "&lt;"; break;
        case '>': *out += "&gt;"; break;
        case '"': *out += "&quot;"; break;
        default:
            // Control characters other than tab and line ends are not allowed in XML 1.0.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                char buf[16];
                // A byte 0x01 becomes the seven characters _x0001_.
                snprintf(buf, sizeof buf, "_x%04X_", c);
                *out += buf;
            } else {
                *out += (char)c;
            }
        }
    }
}

std::string num_text(double x)
{
    char buf[40];
    snprintf(buf, sizeof buf, "%.17g", x);
    // The shortest text that reads back as the same number.
    for (int p = 1; p <= 17; ++p) {
        // For 1234.5 the precisions 1 to 4 read back as other numbers and 5 gives "1234.5". The
        // result may carry an exponent: 100 already matches at precision 1, as "1e+02". 17 digits
        // are enough for every finite double.
        char t[40];
        snprintf(t, sizeof t, "%.*g", p, x);
        if (strtod(t, nullptr) == x) return t;
    }
    return buf;
}

// Codes without a case of their own come out as #N/A, so an unexpected code still gives a
// well-formed error cell.
const char* error_text(int code)
{
    switch (code) {
    case 0: return "#NULL!";
    case 7: return "#DIV/0!";
    case 15: return "#VALUE!";
    case 23: return "#REF!";
    case 29: return "#NAME?";
    case 36: return "#NUM!";
    default: return "#N/A";
    }
}

// Fonts and formats are written in the order of their vectors, because other parts refer to them
// by position: an xf names its font by index, and a cell's s attribute names its xf by index.
std::string styles_part(const ss_book* b)
{
    std::string x = XML_HEAD;
    x += "<styleSheet xmlns=\"" + std::string(NS_MAIN) + "\">";
    if (!b->custom_numfmts.empty()) {
        x += "<numFmts count=\"" + std::to_string(b->custom_numfmts.size()) + "\">";
        for (auto& [code, text] : b->custom_numfmts) {
            x += "<numFmt numFmtId=\"" + std::to_string(code) + "\" formatCode=\"";
            escape(&x, text);
            x += "\"/>";
        }
        x += "</numFmts>";
    }
    x += "<fonts count=\"" + std::to_string(b->fonts.size()) + "\">";
    for (auto& f : b->fonts) {
        x += "<font>";
        if (f->bold) x += "<b/>";
        if (f->italic) x += "<i/>";
        x += "<sz val=\"" + num_text(f->size) + "\"/><name val=\"";
        escape(&x, f->name);
        x += "\"/></font>";
    }
    // Cell formats refer to fill 0 and border 0 only. The none and gray125 pair is written because
    // spreadsheet programs reserve the first two fills for these patterns.
    x += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    x += "<cellXfs count=\"" + std::to_string(b->formats.size()) + "\">";
    for (auto& f : b->formats) {
        // A font index outside the list falls back to font 0, so that no xf points past the fonts
        // written above.
        int font = f->font >= 0 && f->font < (int)b->fonts.size() ? f->font : 0;
        x += "<xf numFmtId=\"" + std::to_string(f->numfmt) + "\" fontId=\"" + std::to_string(font) +
             "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        if (f->numfmt) x += " applyNumberFormat=\"1\"";
        if (font) x += " applyFont=\"1\"";
        x += "/>";
    }
    x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
    return x;
}

// Numbers each distinct string in order of first use: adding "a", "b", "a" returns 0, 1, 0. The
// list points at the map's own keys, which stay in place when an unordered_map rehashes. Those
// pointers hold only while the map lives and nothing is erased, and a copy of the table would
// still point into the original.
struct string_table {
    std::vector<const std::string*> list;
    std::unordered_map<std::string, int> index;
    int add(const std::string& s)
    {
        // The size is taken before the push, so a new string's number equals its position in list.
        // For a known string emplace changes nothing and the earlier number is returned.
        auto [it, fresh] = index.emplace(s, (int)list.size());
        if (fresh) list.push_back(&it->first);
        return it->second;
    }
};

std::string sheet_part(const ss_book* b, const ss_sheet* s, string_table* st, bool drawing)
{
    std::string x = XML_HEAD;
    x += "<worksheet xmlns=\"" + std::string(NS_MAIN) + "\" xmlns:r=\"" + NS_REL + "\">";
    if (!s->cells.empty()) {
        // The first row and column are counted from 0 and the last ones are one past the end. With
        // rows 0 to 4 in use, the reference runs from row 1 to row 5.
        x += "<dimension ref=\"" + ss_col_name(ss_first_col(s)) + std::to_string(ss_first_row(s) + 1) + ":" +
             ss_col_name(ss_last_col(s) - 1) + std::to_string(ss_last_row(s)) + "\"/>";
    }
    x += "<sheetData>";
    // No row is open yet. A row element opens when the row number changes, so cells must come
    // grouped by row, which ascending keys give.
    int row = -1;
    for (auto& [key, c] : s->cells) {
        // The key holds the row above the low 20 bits and the column in them: 3145730 is 3 *
        // 1048576 + 2, so row 3, column 2, written under r="4".
        int r = (int)(key >> 20), col = (int)(key & 0xFFFFF);
        if (r != row) {
            if (row >= 0) x += "</row>";
            row = r;
            x += "<row r=\"" + std::to_string(r + 1) + "\">";
        }
        x += "<c r=\"" + ss_col_name(col) + std::to_string(r + 1) + "\"";
        // Format 0 is the default and needs no attribute; an index outside the formats is dropped
        // and the cell takes the default too.
        if (c.xf > 0 && c.xf < (int)b->formats.size()) x += " s=\"" + std::to_string(c.xf) + "\"";
        switch (c.type) {
        case SS_CELL_NUMBER: x += "><v>" + num_text(c.num) + "</v></c>"; break;
        // The cell holds only the string's number in the shared table, which this call extends
        // when the string is new.
        case SS_CELL_STRING: x += " t=\"s\"><v>" + std::to_string(st->add(c.str)) + "</v></c>"; break;
        case SS_CELL_BOOLEAN: x += std::string(" t=\"b\"><v>") + (c.num != 0 ? "1" : "0") + "</v></c>"; break;
        case SS_CELL_ERROR: x += std::string(" t=\"e\"><v>") + error_text((int)c.num) + "</v></c>"; break;
        // A cell of another type has no value but is still written, which keeps its format.
        default: x += "/>"; break;
        }
    }
    if (row >= 0) x += "</row>";
    x += "</sheetData>";
    // The rId1 here is resolved by the sheet's own .rels part, which ss_xlsx_write adds under the
    // same condition. The element has to follow sheetData.
    if (drawing) x += "<drawing r:id=\"rId1\"/>";
    x += "</worksheet>";
    return x;
}

// Returns the drawing's XML and overwrites *rels with the matching relationships, one for each
// picture placed on this sheet.
std::string drawing_part(const ss_book* b, int sheet, std::string* rels)
{
    const char* xdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
    const char* a = "http://schemas.openxmlformats.org/drawingml/2006/main";
    std::string x = XML_HEAD;
    x += std::string("<xdr:wsDr xmlns:xdr=\"") + xdr + "\" xmlns:a=\"" + a + "\" xmlns:r=\"" + NS_REL + "\">";
    *rels = std::string(XML_HEAD) + "<Relationships xmlns=\"" + NS_PKG_REL + "\">";
    // Counts this sheet's pictures only, as relationship ids need to be unique just within one
    // drawing.
    int n = 0;
    for (auto& u : b->picture_uses) {
        if (u.sheet != sheet) continue;
        ++n;
        int w, h;
        ss_picture_size(b->picture_files[u.id], b->picture_types[u.id], &w, &h);
        // A width of 100 at scale 2 gives 100 * 2 * 9525 = 1905000; a fraction is cut off.
        long long cx = (long long)(w * u.scale * 9525), cy = (long long)(h * u.scale * 9525);
        // Each placement gets its own id, while the target is numbered by the picture's id, so a
        // picture placed twice shares one media file.
        std::string rid = "rId" + std::to_string(n);
        // Anchored by its top left cell with an explicit size. Column and row count from 0 here,
        // unlike the cell references in the sheets.
        x += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(u.col) +
             "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(u.row) +
             "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:ext cx=\"" + std::to_string(cx) + "\" cy=\"" +
             std::to_string(cy) + "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(n + 1) +
             "\" name=\"Picture " + std::to_string(n) +
             "\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"" + rid +
             "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"0\" "
             "y=\"0\"/><a:ext cx=\"" +
             std::to_string(cx) + "\" cy=\"" + std::to_string(cy) +
             "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic>"
             "<xdr:clientData/></xdr:oneCellAnchor>";
        *rels += "<Relationship Id=\"" + rid + "\" Type=\"" + REL_BASE + "image\" Target=\"../media/image" +
                 std::to_string(u.id + 1) + "." + b->picture_types[u.id] + "\"/>";
    }
    x += "</xdr:wsDr>";
    *rels += "</Relationships>";
    return x;
}

}  // namespace

// Returns false with b->error set when there is no sheet or the archive cannot be written.
bool ss_xlsx_write(ss_book* b, std::string* out)
{
    if (b->sheets.empty()) {
        b->error = "a workbook needs at least one sheet";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> parts;
    string_table st;
    std::string types = std::string(XML_HEAD) +
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/"
                        "vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                        "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    std::string wb = std::string(XML_HEAD) + "<workbook xmlns=\"" + NS_MAIN + "\" xmlns:r=\"" + NS_REL + "\">";
    if (b->date1904) wb += "<workbookPr date1904=\"1\"/>";
    // An active tab outside the sheets falls back to the first one.
    int active = b->active >= 0 && b->active < (int)b->sheets.size() ? b->active : 0;
    wb += "<bookViews><workbookView activeTab=\"" + std::to_string(active) + "\"/></bookViews><sheets>";
    std::string wbrels = std::string(XML_HEAD) + "<Relationships xmlns=\"" + NS_PKG_REL + "\">";
    int ndrawing = 0;
    for (size_t i = 0; i < b->sheets.size(); ++i) {
        // The same number, from 1, serves as sheetId, relationship id and file name, which ties
        // the three together.
        std::string n = std::to_string(i + 1);
        wb += "<sheet name=\"";
        escape(&wb, b->sheets[i]->name);
        wb += "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        wbrels += "<Relationship Id=\"rId" + n + "\" Type=\"" + REL_BASE + "worksheet\" Target=\"worksheets/sheet" +
                  n + ".xml\"/>";
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        // Found out before the sheet is built, since sheet_part must know whether to refer to a
        // drawing.
        bool has_pictures = false;
        for (auto& u : b->picture_uses) has_pictures |= u.sheet == (int)i;
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml", sheet_part(b, b->sheets[i].get(), &st, has_pictures));
        if (has_pictures) {
            // Drawings are numbered apart from sheets: with pictures on sheets 1 and 3 only, sheet
            // 3 uses drawing2.xml.
            std::string dn = std::to_string(++ndrawing);
            std::string drels;
            // This call fills drels, so it must come before the line that stores them.
            parts.emplace_back("xl/drawings/drawing" + dn + ".xml", drawing_part(b, (int)i, &drels));
            parts.emplace_back("xl/drawings/_rels/drawing" + dn + ".xml.rels", drels);
            parts.emplace_back("xl/worksheets/_rels/sheet" + n + ".xml.rels",
                               std::string(XML_HEAD) + "<Relationships xmlns=\"" + NS_PKG_REL +
                                   "\"><Relationship Id=\"rId1\" Type=\"" + REL_BASE +
                                   "drawing\" Target=\"../drawings/drawing" + dn + ".xml\"/></Relationships>");
            types += "<Override PartName=\"/xl/drawings/drawing" + dn +
                     ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>";
        }
    }
    // Every picture is stored, placed or not, under the name the drawings' relationships build: id
    // + 1 and the type as extension. Content types are declared for the extensions png and jpeg
    // only, so the type has to be one of these.
    for (size_t id = 0; id < b->picture_files.size(); ++id)
        parts.emplace_back("xl/media/image" + std::to_string(id + 1) + "." + b->picture_types[id],
                           b->picture_files[id]);
    wb += "</sheets></workbook>";
    // The sheets hold rId1 to rIdk, so the next two ids are free: with 3 sheets, styles get rId4
    // and shared strings rId5.
    size_t k = b->sheets.size();
    wbrels += "<Relationship Id=\"rId" + std::to_string(k + 1) + "\" Type=\"" + REL_BASE +
              "styles\" Target=\"styles.xml\"/><Relationship Id=\"rId" + std::to_string(k + 2) + "\" Type=\"" +
              REL_BASE + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    types += "</Types>";
    std::string sst = std::string(XML_HEAD) + "<sst xmlns=\"" + NS_MAIN + "\" uniqueCount=\"" +
                      std::to_string(st.list.size()) + "\">";
    for (const std::string* s : st.list) {
        // White space at either end needs xml:space="preserve", or a reader may drop it. The empty
        // test guards front() and back(), and the casts keep bytes from 128 valid for isspace.
        bool keep_space = !s->empty() && (isspace((unsigned char)s->front()) || isspace((unsigned char)s->back()));
        sst += keep_space ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        escape(&sst, *s);
        sst += "</t></si>";
    }
    sst += "</sst>";
    parts.emplace_back("xl/workbook.xml", wb);
    parts.emplace_back("xl/_rels/workbook.xml.rels", wbrels);
    parts.emplace_back("xl/styles.xml", styles_part(b));
    parts.emplace_back("xl/sharedStrings.xml", sst);
    parts.emplace_back("[Content_Types].xml", types);
    parts.emplace_back("_rels/.rels", std::string(XML_HEAD) + "<Relationships xmlns=\"" + NS_PKG_REL +
                                          "\"><Relationship Id=\"rId1\" Type=\"" + REL_BASE +
                                          "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    if (!ss_zip_write(parts.data(), parts.size(), out)) {
        b->error = "cannot write the zip archive";
        return false;
    }
    return true;
}
