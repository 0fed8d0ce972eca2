// Reading .xlsx workbooks: the package relationships, the workbook part
// (sheets, date system, active tab), shared strings, styles (custom number
// formats, fonts, cell formats) and the worksheets' cells. Every index and
// position taken from the file is checked before it is used. The worksheets
// and the shared strings, whose size follows the data, are inflated and read
// piece by piece (ss_xml_pull.h), so that the memory a load takes follows the
// cells and strings it keeps, not the bytes of their parts' text; the other
// parts are read whole.
#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"
#include "platform/spreadsheet/ss_xml_pull.h"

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

// ---- parts read piece by piece ----

// The inflated bytes of a part as the pull reader's source.
struct part_source {
    ss_zip_part* part;  // the part being inflated
    std::string error;  // the archive's fault, when it has one
};

long part_read(void* arg, char* buf, size_t cap)
{
    auto* src = (part_source*)arg;
    return ss_zip_part_read(src->part, buf, cap, &src->error);
}

// Reads a part through the pull reader, keeping the values of the nkept
// attributes named in kept, and hands each step to take(reader, step, why),
// which returns false with *why set to stop taking them. The faults
// come in the order of a whole-document read: the archive's, then the XML's,
// then take's; false with the book's error text for the first there is.
// *malformed: the part's bytes or XML failed (take's work stands for none).
template <typename F>
bool stream_part(xlsx_in* in, const std::string& part, const char* const* kept, int nkept, bool* malformed,
                 F take)
{
    *malformed = true;
    part_source src{nullptr, {}};
    src.part = ss_zip_part_open(in->zip, part.c_str(), &in->b->error);
    if (!src.part) return false;
    std::unique_ptr<ss_zip_part, void (*)(ss_zip_part*)> hold_part(src.part, ss_zip_part_close);
    std::unique_ptr<ss_xml_reader, void (*)(ss_xml_reader*)> r(ss_xml_open(part_read, &src), ss_xml_close);
    ss_xml_keep_attrs(r.get(), kept, nkept);
    std::string why;
    bool taking = true;
    int step;
    while ((step = ss_xml_next(r.get())) < SS_XML_DONE)
        if (taking && !take(r.get(), step, &why)) {
            taking = false;
            ss_xml_keep_text(r.get(), SS_XML_KEEP_NONE);
        }
    if (step == SS_XML_FAILED) return fail(in->b, src.error);
    if (step == SS_XML_BAD) return fail(in->b, "malformed XML in " + part);
    *malformed = false;
    return taking || fail(in->b, why);
}

// The text of a shared string's or an inline string's element: the first
// text of each <t> child and of each <r> child's first <t>, in order (a
// phonetic run is no text). Fed the steps below the element.
struct inline_text {
    int base = 0;            // the element's depth
    std::string text;        // the text so far
    int run = 0;             // in a child: 1 a <t>, 2 an <r>, 3 the <r>'s first <t>
    bool run_t_seen = false; // the <r> met its first <t>
    bool taken = false;      // the <t> being read gave its text

    void begin(int depth)
    {
        base = depth;
        text.clear();
        run = 0;
    }
    // The depth at which a wanted text stands, 0 when none is wanted.
    int wanted() const
    {
        if (taken) return 0;
        return run == 1 ? base + 1 : run == 3 ? base + 2 : 0;
    }
    void step(ss_xml_reader* r, int kind)
    {
        const int d = ss_xml_depth(r);
        if (kind == SS_XML_START) {
            if (d == base + 1) {
                run = ss_xml_local_is(r, "t") ? 1 : ss_xml_local_is(r, "r") ? 2 : 0;
                run_t_seen = false;
                taken = false;
            } else if (d == base + 2 && run == 2 && !run_t_seen && ss_xml_local_is(r, "t")) {
                run = 3;
                run_t_seen = true;
                taken = false;
            }
        } else if (kind == SS_XML_END) {
            if (d == base + 1) run = 0;
            else if (d == base + 2 && run == 3) run = 2;
        } else if (d == wanted()) {
            text += ss_xml_text(r);
            taken = true;
        }
    }
};

// The document's first node is the root whose children are read: the
// first element there, unless a CDATA section stands before it (then none).
struct root_watch {
    int state = 0;  // 0 nothing yet, 1 in the root, 2 past it (or no root)
    // Whether the step belongs to the root, its start and end included.
    bool root(ss_xml_reader* r, int kind)
    {
        if (state == 0) state = kind == SS_XML_START ? 1 : 2;
        else if (state == 1 && kind == SS_XML_END && ss_xml_depth(r) == 1) return (state = 2), true;
        return state == 1;
    }
};

bool read_strings(xlsx_in* in, const std::string& part)
{
    root_watch top;
    inline_text si;
    bool in_si = false;
    bool malformed;
    bool ok = stream_part(in, part, nullptr, 0, &malformed, [&](ss_xml_reader* r, int kind, std::string*) {
        if (!top.root(r, kind)) return true;
        const int d = ss_xml_depth(r);
        if (!in_si) {
            if (kind == SS_XML_START && d == 2 && ss_xml_local_is(r, "si")) {
                in_si = true;
                si.begin(2);
            }
        } else if (kind == SS_XML_END && d == 2) {
            in->strings.push_back(si.text);
            in_si = false;
        } else {
            si.step(r, kind);
        }
        const int want = in_si ? si.wanted() : 0;
        const int open = kind == SS_XML_END ? d - 1 : d;
        ss_xml_keep_text(r, want && open == want ? SS_XML_KEEP_ALL : SS_XML_KEEP_NONE);
        return true;
    });
    if (malformed) in->strings.clear();
    return ok;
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

// One cell of a row as the sheet's reader gathers it before writing it.
struct cell_read {
    std::string ref, style, type;  // the attributes r, s and t ("" when absent)
    bool v_seen = false;           // the first <v> child was met
    bool v_open = false;           // ... and is being read
    bool v_taken = false;          // ... and gave its text
    std::string v;                 // its text
    bool is_seen = false;          // the first <is> child was met
    bool is_open = false;          // ... and is being read
    inline_text is;                // its text
};

// The attribute's value, "" when the element has none.
void take_attr(ss_xml_reader* r, const char* name, std::string* out)
{
    const char* v = ss_xml_attr(r, name);
    *out = v ? v : "";
}

// An integer attribute as the whole-document parser reads one: blanks, a
// sign, decimal digits or 0x and hexadecimal digits, clamped to int.
int attr_int(const std::string& text)
{
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') p++;
    uint64_t v = 0;
    bool overflow = false;
    if (p[0] == '0' && (p[1] | ' ') == 'x') {
        p += 2;
        while (*p == '0') p++;
        const char* from = p;
        for (;; p++) {
            const unsigned d = (unsigned)(*p - '0') < 10 ? (unsigned)(*p - '0')
                               : (unsigned)((*p | ' ') - 'a') < 6 ? (unsigned)((*p | ' ') - 'a' + 10)
                                                                : 16u;
            if (d == 16) break;
            v = (v * 16 + d) & 0xFFFFFFFFu;
        }
        overflow = p - from > 8;
    } else {
        while (*p == '0') p++;
        const char* from = p;
        for (; (unsigned)(*p - '0') < 10; p++) v = (v * 10 + (unsigned)(*p - '0')) & 0xFFFFFFFFu;
        const size_t digits = (size_t)(p - from);
        overflow = digits >= 10 && !(digits == 10 && (*from < '4' || (*from == '4' && (v >> 31))));
    }
    if (negative) return overflow || v > 0x80000000u ? INT32_MIN : (int)(0 - (uint32_t)v);
    return overflow || v > 0x7FFFFFFFu ? INT32_MAX : (int)v;
}

// Writes one cell read whole; false with *why when it cannot stand.
bool write_cell(xlsx_in* in, ss_sheet* s, int row, int* col, const cell_read& c, std::string* why)
{
    ss_book* b = in->b;
    if (!c.ref.empty()) {
        int cr, cc;
        if (!ss_parse_a1(c.ref.c_str(), &cr, &cc) || cr != row) {
            *why = "malformed cell reference";
            return false;
        }
        *col = cc;
    } else {
        ++*col;
    }
    if (*col < 0 || *col >= SS_XLSX_COLS) {
        *why = "column outside the sheet";
        return false;
    }
    int xf = attr_int(c.style);
    if (xf < 0 || xf >= (int)b->formats.size()) xf = b->formats.empty() ? -1 : 0;
    ss_format* fmt = xf >= 0 ? b->formats[xf].get() : nullptr;
    const char* t = c.type.c_str();
    const char* vt = c.v.c_str();
    if (strcmp(t, "inlineStr") == 0) {
        ss_write_str(s, row, *col, c.is_seen ? c.is.text.c_str() : "", fmt);
    } else if (!c.v_seen) {
        ss_write_blank(s, row, *col, fmt);
    } else if (strcmp(t, "s") == 0) {
        char* end;
        long k = strtol(vt, &end, 10);
        if (end == vt || k < 0 || k >= (long)in->strings.size()) {
            *why = "shared string index out of range";
            return false;
        }
        ss_write_str(s, row, *col, in->strings[k].c_str(), fmt);
    } else if (strcmp(t, "str") == 0) {
        ss_write_str(s, row, *col, vt, fmt);
    } else if (strcmp(t, "b") == 0) {
        ss_write_bool(s, row, *col, atoi(vt) != 0, fmt);
    } else if (strcmp(t, "e") == 0) {
        ss_write_error(s, row, *col, error_code(vt), fmt);
    } else if (strcmp(t, "d") == 0) {
        double x;
        if (iso_date_serial(b, vt, &x))
            ss_write_num(s, row, *col, x, fmt);
        else
            ss_write_str(s, row, *col, vt, fmt);
    } else {
        char* end;
        double x = strtod(vt, &end);
        if (end == vt || !std::isfinite(x))
            ss_write_blank(s, row, *col, fmt);
        else
            ss_write_num(s, row, *col, x, fmt);
    }
    return true;
}

// The cells of the first <sheetData> of the part's root, row by row: a row
// numbered by its r (else the one after the last), each cell placed by its
// r (else the column after the last) and typed by its t.
bool read_sheet(xlsx_in* in, ss_sheet* s, const std::string& part)
{
    static const char* const kept_attrs[] = {"r", "s", "t"};
    root_watch top;
    int data = 0;  // 0 before the first <sheetData>, 1 in it, 2 past it
    bool in_row = false, in_cell = false;
    int row = -1, col = -1;
    cell_read c;
    bool malformed;
    bool ok = stream_part(in, part, kept_attrs, 3, &malformed, [&](ss_xml_reader* r, int kind, std::string* why) {
        if (!top.root(r, kind)) return true;
        const int d = ss_xml_depth(r);
        if (data != 1) {
            if (data == 0 && kind == SS_XML_START && d == 2 && ss_xml_local_is(r, "sheetData")) data = 1;
            return true;
        }
        if (kind == SS_XML_END && d == 2) {
            data = 2;
            return true;
        }
        if (!in_row) {
            if (kind == SS_XML_START && d == 3 && ss_xml_local_is(r, "row")) {
                std::string rn_text;
                take_attr(r, "r", &rn_text);
                const int rn = attr_int(rn_text);
                row = rn > 0 ? rn - 1 : row + 1;
                if (row < 0 || row >= SS_XLSX_ROWS) {
                    *why = "row outside the sheet";
                    return false;
                }
                in_row = true;
                col = -1;
            }
            return true;
        }
        if (kind == SS_XML_END && d == 3) {
            in_row = false;
            return true;
        }
        if (!in_cell) {
            if (kind == SS_XML_START && d == 4 && ss_xml_local_is(r, "c")) {
                in_cell = true;
                take_attr(r, "r", &c.ref);
                take_attr(r, "s", &c.style);
                take_attr(r, "t", &c.type);
                c.v_seen = c.v_open = c.v_taken = c.is_seen = c.is_open = false;
                c.v.clear();
            }
            return true;
        }
        if (kind == SS_XML_END && d == 4) {
            in_cell = false;
            ss_xml_keep_text(r, SS_XML_KEEP_NONE);
            return write_cell(in, s, row, &col, c, why);
        }
        // Below the cell: its first <v> and its first <is>.
        if (d == 5 && kind == SS_XML_START) {
            if (!c.v_seen && ss_xml_local_is(r, "v")) {
                c.v_seen = c.v_open = true;
            } else if (!c.is_seen && ss_xml_local_is(r, "is")) {
                c.is_seen = c.is_open = true;
                c.is.begin(5);
            }
        } else if (d == 5 && kind == SS_XML_END) {
            c.v_open = c.is_open = false;
        } else if (d == 5 && kind == SS_XML_TEXT) {
            if (c.v_open && !c.v_taken) {
                c.v = ss_xml_text(r);
                c.v_taken = true;
            }
        } else if (c.is_open) {
            c.is.step(r, kind);
        }
        // Texts are kept only where a wanted one stands: a <v>'s own (whole
        // for texts kept as strings, else read as numbers and words) and an
        // inline string's.
        const int open = kind == SS_XML_END ? d - 1 : d;
        int keep = SS_XML_KEEP_NONE;
        if (c.v_open && !c.v_taken && open == 5) {
            const bool text_cell = c.type == "str" || c.type == "d";
            keep = c.type == "inlineStr" ? SS_XML_KEEP_NONE
                   : text_cell           ? SS_XML_KEEP_ALL
                                         : SS_XML_KEEP_LEAD_BLANK;
        } else if (c.is_open && c.is.wanted() && open == c.is.wanted()) {
            keep = SS_XML_KEEP_ALL;
        }
        ss_xml_keep_text(r, keep);
        return true;
    });
    // A part whose bytes or XML fail holds no cells, as when it is read whole.
    if (malformed) s->cells.clear();
    return ok;
}

}  // namespace

bool ss_xlsx_load(ss_book* b, const void* data, size_t n)
{
    xlsx_in in{b, ss_zip_open(data, n), {}};
    if (!in.zip) return fail(b, "not a zip archive");
    // Closed however the load ends (a failed allocation of a cell too).
    std::unique_ptr<ss_zip_reader, void (*)(ss_zip_reader*)> hold_zip(in.zip, ss_zip_close);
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
    return ok;
}
