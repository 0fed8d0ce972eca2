// Reading .xlsx workbooks: the package relationships, the workbook part
// (sheets, date system, active tab), shared strings, styles (custom number
// formats, fonts, cell formats) and the worksheets' cells. Every index and
// position taken from the file is checked before it is used.
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"

namespace {

struct xlsx_in {
    ss_book* b;
    ss_zip_reader* zip;
    std::vector<std::string> strings;   // shared strings
};

bool fail(ss_book* b, const std::string& why)
{
    b->error = why;
    return false;
}

bool parse_part(xlsx_in* in, const char* name, pugi::xml_document* doc)
{
    std::string text;
    if (!ss_zip_entry(in->zip, name, &text, &in->b->error)) return false;
    pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r) return fail(in->b, std::string("malformed XML in ") + name);
    return true;
}

// Element names may carry a namespace prefix: compare the local part.
const char* local(const pugi::xml_node& n)
{
    const char* s = n.name();
    const char* c = strrchr(s, ':');
    return c ? c + 1 : s;
}

pugi::xml_node child(const pugi::xml_node& n, const char* name)
{
    for (pugi::xml_node c : n.children())
        if (strcmp(local(c), name) == 0) return c;
    return pugi::xml_node();
}

template <typename F>
void each(const pugi::xml_node& n, const char* name, F f)
{
    for (pugi::xml_node c : n.children())
        if (strcmp(local(c), name) == 0) f(c);
}

// Directory of a part name ("xl/workbook.xml" -> "xl/").
std::string dir_of(const std::string& part)
{
    size_t k = part.rfind('/');
    return k == std::string::npos ? "" : part.substr(0, k + 1);
}

// A relationship target resolved against the source part's directory.
std::string resolve(const std::string& base_dir, const char* target)
{
    std::string t = target;
    std::string path = t.size() && t[0] == '/' ? t.substr(1) : base_dir + t;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string seg = path.substr(i, j - i);
        if (seg == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        i = j + 1;
    }
    std::string r;
    for (size_t k = 0; k < parts.size(); ++k) r += (k ? "/" : "") + parts[k];
    return r;
}

// Relationship id -> target of a part's .rels file (missing file: none).
std::map<std::string, std::string> read_rels(xlsx_in* in, const std::string& part)
{
    std::map<std::string, std::string> rels;
    std::string dir = dir_of(part);
    std::string name = dir + "_rels/" + part.substr(dir.size()) + ".rels";
    std::string text, err;
    if (!ss_zip_entry(in->zip, name.c_str(), &text, &err)) return rels;
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return rels;
    each(doc.first_child(), "Relationship", [&](pugi::xml_node r) {
        if (strcmp(r.attribute("TargetMode").value(), "External") == 0) return;
        rels[r.attribute("Id").value()] = resolve(dir, r.attribute("Target").value());
    });
    return rels;
}

std::string node_text(const pugi::xml_node& si)
{
    // A plain <t>, or rich-text runs <r><t>; phonetic runs are not text.
    std::string s;
    for (pugi::xml_node c : si.children()) {
        const char* n = local(c);
        if (strcmp(n, "t") == 0)
            s += c.text().get();
        else if (strcmp(n, "r") == 0)
            s += child(c, "t").text().get();
    }
    return s;
}

bool read_strings(xlsx_in* in, const std::string& part)
{
    pugi::xml_document doc;
    if (!parse_part(in, part.c_str(), &doc)) return false;
    each(doc.first_child(), "si", [&](pugi::xml_node si) { in->strings.push_back(node_text(si)); });
    return true;
}

bool flag_on(const pugi::xml_node& n)
{
    if (!n) return false;
    pugi::xml_attribute v = n.attribute("val");
    return !v || v.as_bool(true);
}

bool read_styles(xlsx_in* in, const std::string& part)
{
    ss_book* b = in->b;
    pugi::xml_document doc;
    if (!parse_part(in, part.c_str(), &doc)) return false;
    pugi::xml_node root = doc.first_child();
    each(child(root, "numFmts"), "numFmt", [&](pugi::xml_node f) {
        int id = f.attribute("numFmtId").as_int(-1);
        if (id >= 0) b->custom_numfmts[id] = f.attribute("formatCode").value();
    });
    each(child(root, "fonts"), "font", [&](pugi::xml_node f) {
        ss_font font;
        font.name = child(f, "name").attribute("val").value();
        font.size = child(f, "sz").attribute("val").as_double(11);
        font.bold = flag_on(child(f, "b"));
        font.italic = flag_on(child(f, "i"));
        ss_add_font(b, &font);
    });
    each(child(root, "cellXfs"), "xf", [&](pugi::xml_node x) {
        ss_format f;
        f.numfmt = x.attribute("numFmtId").as_int(0);
        int font = x.attribute("fontId").as_int(0);
        f.font = font >= 0 && font < (int)b->fonts.size() ? font : 0;
        ss_add_format(b, &f);
    });
    return true;
}

// ISO-8601 date text of a t="d" cell to a serial of the book.
bool iso_date_serial(const ss_book* b, const char* s, double* out)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double sec = 0;
    int n = sscanf(s, "%d-%d-%dT%d:%d:%lf", &y, &mo, &d, &h, &mi, &sec);
    if (n < 3 || mo < 1 || mo > 12 || d < 1 || d > 31) return false;
    *out = ss_date_pack(b, y, mo, d, h, mi, 0, 0) + sec / 86400.0;
    return true;
}

int error_code(const char* s)
{
    static const char* names[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
    static const int codes[] = {0, 7, 15, 23, 29, 36, 42};
    for (int i = 0; i < 7; ++i)
        if (strcmp(s, names[i]) == 0) return codes[i];
    return 42;
}

bool read_sheet(xlsx_in* in, ss_sheet* s, const std::string& part)
{
    ss_book* b = in->b;
    pugi::xml_document doc;
    if (!parse_part(in, part.c_str(), &doc)) return false;
    pugi::xml_node data = child(doc.first_child(), "sheetData");
    int row = -1;
    bool ok = true;
    each(data, "row", [&](pugi::xml_node r) {
        if (!ok) return;
        int rn = r.attribute("r").as_int(0);
        row = rn > 0 ? rn - 1 : row + 1;
        if (row < 0 || row >= SS_XLSX_ROWS) {
            ok = fail(b, "row outside the sheet");
            return;
        }
        int col = -1;
        each(r, "c", [&](pugi::xml_node c) {
            if (!ok) return;
            const char* ref = c.attribute("r").value();
            int cr, cc;
            if (*ref) {
                if (!ss_parse_a1(ref, &cr, &cc) || cr != row) {
                    ok = fail(b, "malformed cell reference");
                    return;
                }
                col = cc;
            } else {
                ++col;
            }
            if (col < 0 || col >= SS_XLSX_COLS) {
                ok = fail(b, "column outside the sheet");
                return;
            }
            int xf = c.attribute("s").as_int(0);
            if (xf < 0 || xf >= (int)b->formats.size()) xf = b->formats.empty() ? -1 : 0;
            ss_format* fmt = xf >= 0 ? b->formats[xf].get() : nullptr;
            const char* t = c.attribute("t").value();
            pugi::xml_node v = child(c, "v");
            const char* vt = v.text().get();
            if (strcmp(t, "inlineStr") == 0) {
                ss_write_str(s, row, col, node_text(child(c, "is")).c_str(), fmt);
            } else if (!v) {
                ss_write_blank(s, row, col, fmt);
            } else if (strcmp(t, "s") == 0) {
                char* end;
                long k = strtol(vt, &end, 10);
                if (end == vt || k < 0 || k >= (long)in->strings.size()) {
                    ok = fail(b, "shared string index out of range");
                    return;
                }
                ss_write_str(s, row, col, in->strings[k].c_str(), fmt);
            } else if (strcmp(t, "str") == 0) {
                ss_write_str(s, row, col, vt, fmt);
            } else if (strcmp(t, "b") == 0) {
                ss_write_bool(s, row, col, atoi(vt) != 0, fmt);
            } else if (strcmp(t, "e") == 0) {
                ss_write_error(s, row, col, error_code(vt), fmt);
            } else if (strcmp(t, "d") == 0) {
                double x;
                if (iso_date_serial(b, vt, &x))
                    ss_write_num(s, row, col, x, fmt);
                else
                    ss_write_str(s, row, col, vt, fmt);
            } else {
                char* end;
                double x = strtod(vt, &end);
                if (end == vt || !std::isfinite(x))
                    ss_write_blank(s, row, col, fmt);
                else
                    ss_write_num(s, row, col, x, fmt);
            }
        });
    });
    return ok;
}

}  // namespace

bool ss_xlsx_load(ss_book* b, const void* data, size_t n)
{
    xlsx_in in{b, ss_zip_open(data, n), {}};
    if (!in.zip) return fail(b, "not a zip archive");
    bool ok = true;
    std::string wb_part = "xl/workbook.xml";
    {
        std::string text, err;
        pugi::xml_document doc;
        if (ss_zip_entry(in.zip, "_rels/.rels", &text, &err) && doc.load_buffer(text.data(), text.size()))
            each(doc.first_child(), "Relationship", [&](pugi::xml_node r) {
                const char* type = r.attribute("Type").value();
                size_t tl = strlen(type);
                if (tl >= 15 && strcmp(type + tl - 15, "/officeDocument") == 0)
                    wb_part = resolve("", r.attribute("Target").value());
            });
    }
    pugi::xml_document wb;
    ok = parse_part(&in, wb_part.c_str(), &wb);
    std::map<std::string, std::string> rels;
    if (ok) rels = read_rels(&in, wb_part);
    pugi::xml_node root = wb.first_child();
    if (ok) {
        b->date1904 = child(root, "workbookPr").attribute("date1904").as_bool(false);
        b->active = child(child(root, "bookViews"), "workbookView").attribute("activeTab").as_int(0);
        // Shared strings and styles are found by their relationship types.
        std::string dir = dir_of(wb_part);
        std::string strings_part, styles_part;
        std::string rtext, err;
        pugi::xml_document rdoc;
        std::string rname = dir + "_rels/" + wb_part.substr(dir.size()) + ".rels";
        if (ss_zip_entry(in.zip, rname.c_str(), &rtext, &err) && rdoc.load_buffer(rtext.data(), rtext.size()))
            each(rdoc.first_child(), "Relationship", [&](pugi::xml_node r) {
                std::string type = r.attribute("Type").value();
                std::string target = resolve(dir, r.attribute("Target").value());
                if (type.size() >= 14 && type.compare(type.size() - 14, 14, "/sharedStrings") == 0)
                    strings_part = target;
                else if (type.size() >= 7 && type.compare(type.size() - 7, 7, "/styles") == 0)
                    styles_part = target;
            });
        if (!strings_part.empty()) ok = read_strings(&in, strings_part);
        // A styles part that the relationships name but the package lacks
        // leaves the cells without formats (General), as in a book written
        // without styles; a damaged one still fails the load.
        if (ok && !styles_part.empty() && ss_zip_has(in.zip, styles_part.c_str()))
            ok = read_styles(&in, styles_part);
    }
    if (ok)
        each(child(root, "sheets"), "sheet", [&](pugi::xml_node sh) {
            if (!ok) return;
            const char* rid = nullptr;
            for (pugi::xml_attribute a : sh.attributes()) {
                const char* an = a.name();
                const char* c = strrchr(an, ':');
                if (c && strcmp(c + 1, "id") == 0) rid = a.value();
            }
            auto it = rid ? rels.find(rid) : rels.end();
            if (it == rels.end()) {
                ok = fail(b, "sheet without a part");
                return;
            }
            auto s = std::make_unique<ss_sheet>();
            s->book = b;
            s->name = sh.attribute("name").value();
            b->sheets.push_back(std::move(s));
            ok = read_sheet(&in, b->sheets.back().get(), it->second);
        });
    ss_zip_close(in.zip);
    return ok;
}
