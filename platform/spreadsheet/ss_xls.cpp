// The .xls back end: BIFF8 workbooks read and written, BIFF5 (Excel 5.0/95)
// workbooks read, inside a compound document. Texts are held as UTF-8 in
// the book: BIFF8 strings are UTF-16 or Latin-1, BIFF5 strings Windows-1252.
// Every record length, offset, count and index is checked against the
// bytes read.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/cp1252.h"
#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"

namespace {

// Turns a stream of BIFF records into a book, and a book back into such a stream. Loading takes
// the stream out of its compound document, reads the workbook-wide records (fonts, formats, shared
// strings, sheet positions) and then visits each sheet at its stored position, where cells find
// their formats and texts through the tables kept in biff_in. Saving writes the same two parts in
// the same order, with placeholder sheet positions that are filled in as each sheet begins, and
// wraps the result in a compound document. Failures leave their text in the book's error.
enum : uint16_t {
    R_FORMULA = 0x0006, R_EOF = 0x000A, R_FORMAT5 = 0x001E, R_DATEMODE = 0x0022, R_FONT = 0x0031,
    R_CONTINUE = 0x003C, R_WINDOW1 = 0x003D, R_CODEPAGE = 0x0042, R_BOUNDSHEET = 0x0085, R_MULRK = 0x00BD,
    R_MULBLANK = 0x00BE, R_RSTRING = 0x00D6, R_XF = 0x00E0, R_SST = 0x00FC, R_LABELSST = 0x00FD,
    R_BLANK = 0x0201, R_NUMBER = 0x0203, R_LABEL = 0x0204, R_BOOLERR = 0x0205, R_STRING = 0x0207,
    R_DIMENSIONS = 0x0200, R_WINDOW2 = 0x023E, R_RK = 0x027E, R_STYLE = 0x0293, R_FORMAT = 0x041E,
    R_BOF = 0x0809
};
constexpr size_t BIFF_MAX_DATA = 8224;   // longest record body
constexpr int BIFF_STYLE_XFS = 15;       // style XFs written before the cell XFs

void put_utf8(std::string* s, uint32_t c)
{
    char b[4];
    s->append(b, (size_t)cp1252_utf8_put(c, b));
}

uint16_t u16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
double f64(const unsigned char* p)
{
    double x;
    memcpy(&x, p, 8);
    return x;
}

// Bit 0 asks for division by 100 and bit 1 marks a 30-bit signed integer; without bit 1 the upper
// 30 bits are the top of a double whose remaining bits are zero. For example 0x134B has both bits
// set: 4939 >> 2 = 1234, giving 12.34.
double rk_value(uint32_t rk)
{
    double x;
    if (rk & 2) {
        x = (double)((int32_t)rk >> 2);
    } else {
        uint64_t bits = (uint64_t)(rk & 0xFFFFFFFC) << 32;
        memcpy(&x, &bits, 8);
    }
    return rk & 1 ? x / 100 : x;
}

// Reads texts that may run across CONTINUE records: the segments are the
// bodies of one record and its CONTINUE records.
struct seg_reader {
    // Each segment points into the workbook stream and owns nothing, so the stream must outlive
    // the reader.
    std::vector<std::pair<const unsigned char*, size_t>> segs;
    size_t si = 0, pos = 0;
    // Stays false after the first read past the last segment, so callers may read several fields
    // and test it once.
    bool ok = true;

    size_t left() const { return si < segs.size() ? segs[si].second - pos : 0; }
    void next_seg()
    {
        ++si;
        pos = 0;
    }
    bool byte(unsigned char* b)
    {
        while (si < segs.size() && left() == 0) next_seg();
        if (si >= segs.size()) return ok = false;
        *b = segs[si].first[pos++];
        return true;
    }
    uint32_t num(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            unsigned char b = 0;
            byte(&b);
            v |= (uint32_t)b << (8 * i);
        }
        return v;
    }
    void skip(size_t n)
    {
        // Testing ok here ends the loop at the end of the data, however large a count the record
        // claims.
        for (size_t i = 0; i < n && ok; ++i) {
            unsigned char b;
            byte(&b);
        }
    }
    // A BIFF8 unicode string with a length field of lenbytes bytes.
    std::string ustring(int lenbytes)
    {
        uint32_t n = num(lenbytes);
        unsigned char flags = 0;
        byte(&flags);
        // Both counts stand before the characters, while the formatting runs (4 bytes each) and
        // the extra data stand after them. Neither is kept, but both must be skipped or the next
        // shared string would start at the wrong byte.
        uint32_t runs = flags & 0x08 ? num(2) : 0;
        uint32_t ext = flags & 0x04 ? num(4) : 0;
        bool wide = flags & 1;
        std::string s;
        for (uint32_t i = 0; i < n && ok; ++i) {
            // A string cut by a record boundary goes on with a new flag byte.
            if (si < segs.size() && left() == 0 && si + 1 < segs.size()) {
                // Without this step the flag byte would be read as text. The width may change
                // here, so a string can begin with two-byte characters and go on with one-byte
                // ones.
                next_seg();
                unsigned char f = 0;
                byte(&f);
                wide = f & 1;
            }
            uint32_t c = wide ? num(2) : num(1);
            put_utf8(&s, c);
        }
        skip((size_t)runs * 4);
        skip(ext);
        return s;
    }
};

struct biff_in {
    ss_book* b;
    const unsigned char* d;
    size_t n;
    bool biff5;
    std::vector<int> xf_map;                // XF index -> format index
    std::vector<std::string> sst;
    std::string pending_formula;            // last text formula cell (row, col) waiting for STRING
    // Place and XF of the formula whose text is awaited; a row of -1 means none.
    int formula_row = -1, formula_col = -1, formula_xf = -1;
};

std::string text8(const unsigned char* p, size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        put_utf8(&s, cp1252_to_unicode(c));
    }
    return s;
}

// A text field at offset at of a record body (at < len): 8-bit with a
// one-byte length in BIFF5, a BIFF8 unicode string with a length of
// lenbytes bytes. False when it runs over the body.
bool field_text(const biff_in& in, const unsigned char* p, size_t len, size_t at, int lenbytes, std::string* out)
{
    if (in.biff5) {
        size_t n = p[at];
        if (at + 1 + n > len) return false;
        *out = text8(p + at + 1, n);
        return true;
    }
    // A single segment, so a text that runs past this body fails instead of going on into the next
    // record.
    seg_reader r;
    r.segs.emplace_back(p + at, len - at);
    *out = r.ustring(lenbytes);
    return r.ok;
}

bool fail(ss_book* b, const char* why)
{
    b->error = why;
    return false;
}

// The record at off: id, body and length; false past the end or when the
// length runs over.
bool record_at(const biff_in& in, size_t off, uint16_t* id, const unsigned char** body, size_t* len)
{
    if (off + 4 > in.n) return false;
    *id = u16(in.d + off);
    *len = u16(in.d + off + 2);
    if (off + 4 + *len > in.n) return false;
    *body = in.d + off + 4;
    return true;
}

// A record's body with its following CONTINUE records; *off moves past them.
seg_reader gather(const biff_in& in, size_t* off)
{
    seg_reader r;
    uint16_t id;
    const unsigned char* body;
    size_t len;
    // The result is not tested: the caller must already have found a valid record at *off.
    record_at(in, *off, &id, &body, &len);
    r.segs.emplace_back(body, len);
    *off += 4 + len;
    while (record_at(in, *off, &id, &body, &len) && id == R_CONTINUE) {
        r.segs.emplace_back(body, len);
        *off += 4 + len;
    }
    return r;
}

// An index with no XF behind it falls back to the first format instead of failing the load, or to
// null when the book has no formats.
ss_format* xf_format(biff_in& in, int xf)
{
    if (xf < 0 || xf >= (int)in.xf_map.size()) return in.b->formats.empty() ? nullptr : in.b->formats[0].get();
    return in.b->formats[in.xf_map[xf]].get();
}

bool in_grid(const biff_in& in, int row, int col)
{
    return row >= 0 && col >= 0 && row < ss_max_rows(in.b) && col < ss_max_cols(in.b);
}

// Reads one sheet's records from its BOF at off up to EOF, the single way to succeed. Cells go
// straight into s, so a failure part-way leaves the cells read so far.
bool read_sheet(biff_in& in, ss_sheet* s, size_t off)
{
    uint16_t id;
    const unsigned char* p;
    size_t len;
    if (!record_at(in, off, &id, &p, &len) || id != R_BOF) return fail(in.b, "sheet does not start with BOF");
    off += 4 + len;
    while (record_at(in, off, &id, &p, &len)) {
        size_t next = off + 4 + len;
        // Taken from every record long enough, though they are a row and column only in cell
        // records. A cell record too short for them is refused by its own length test below.
        int row = len >= 4 ? u16(p) : -1, col = len >= 4 ? u16(p + 2) : -1;
        // A cell outside the 65,536 x 256 grid fails the load (MULRK and
        // MULBLANK are checked cell by cell).
        bool cell = id == R_NUMBER || id == R_RK || id == R_BLANK || id == R_LABELSST || id == R_LABEL ||
                    id == R_RSTRING || id == R_BOOLERR || id == R_FORMULA || id == R_MULRK || id == R_MULBLANK;
        if (cell && len >= 4 && !in_grid(in, row, col)) return fail(in.b, "cell outside the sheet");
        switch (id) {
        case R_EOF: return true;
        case R_NUMBER:
            if (len < 14) return fail(in.b, "short NUMBER record");
            // An infinity or NaN is passed over without a cell and the load goes on.
            if (std::isfinite(f64(p + 6))) ss_write_num(s, row, col, f64(p + 6), xf_format(in, u16(p + 4)));
            break;
        case R_RK:
            if (len < 10) return fail(in.b, "short RK record");
            ss_write_num(s, row, col, rk_value(u32(p + 6)), xf_format(in, u16(p + 4)));
            break;
        case R_MULRK: {
            // The body is row, first column, a 6-byte pair of XF and RK per cell, and a closing
            // 2-byte column: 6 fixed bytes, so a length of 18 holds 2 cells.
            if (len < 6 || (len - 6) % 6) return fail(in.b, "bad MULRK record");
            size_t k = (len - 6) / 6;
            for (size_t i = 0; i < k; ++i)
                if (!ss_write_num(s, row, col + (int)i, rk_value(u32(p + 4 + 6 * i + 2)), xf_format(in, u16(p + 4 + 6 * i))))
                    return fail(in.b, "bad cell in a MULRK or MULBLANK record");
            break;
        }
        case R_BLANK:
            if (len < 6) return fail(in.b, "short BLANK record");
            ss_write_blank(s, row, col, xf_format(in, u16(p + 4)));
            break;
        case R_MULBLANK: {
            // Same layout with only a 2-byte XF per cell: a length of 12 holds 3 cells.
            if (len < 6 || (len - 6) % 2) return fail(in.b, "bad MULBLANK record");
            size_t k = (len - 6) / 2;
            for (size_t i = 0; i < k; ++i)
                if (!ss_write_blank(s, row, col + (int)i, xf_format(in, u16(p + 4 + 2 * i))))
                    return fail(in.b, "bad cell in a MULRK or MULBLANK record");
            break;
        }
        case R_LABELSST: {
            if (len < 10) return fail(in.b, "short LABELSST record");
            uint32_t k = u32(p + 6);
            if (k >= in.sst.size()) return fail(in.b, "shared string index out of range");
            ss_write_str(s, row, col, in.sst[k].c_str(), xf_format(in, u16(p + 4)));
            break;
        }
        case R_LABEL:
        case R_RSTRING: {
            if (len < 8) return fail(in.b, "short LABEL record");
            std::string text;
            if (in.biff5) {
                size_t n = u16(p + 6);
                if (8 + n > len) return fail(in.b, "LABEL text runs over");
                text = text8(p + 8, n);
            } else {
                seg_reader r;
                r.segs.emplace_back(p + 6, len - 6);
                text = r.ustring(2);
                if (!r.ok) return fail(in.b, "LABEL text runs over");
            }
            ss_write_str(s, row, col, text.c_str(), xf_format(in, u16(p + 4)));
            break;
        }
        case R_BOOLERR:
            if (len < 8) return fail(in.b, "short BOOLERR record");
            // p[7] tells an error from a boolean; both keep their value in p[6].
            if (p[7])
                ss_write_error(s, row, col, p[6], xf_format(in, u16(p + 4)));
            else
                ss_write_bool(s, row, col, p[6] != 0, xf_format(in, u16(p + 4)));
            break;
        case R_FORMULA: {
            // Only the cached result is kept.
            if (len < 14) return fail(in.b, "short FORMULA record");
            ss_format* f = xf_format(in, u16(p + 4));
            const unsigned char* v = p + 6;
            // A double with 0xFFFF in its top two bytes would be a NaN, so that pattern marks a
            // result that is not a number; v[0] then gives its kind.
            if (u16(v + 6) != 0xFFFF) {
                if (std::isfinite(f64(v))) ss_write_num(s, row, col, f64(v), f);
            } else if (v[0] == 0) {
                // The text itself comes in a later STRING record, so only the cell's place is kept
                // until then.
                in.formula_row = row, in.formula_col = col, in.formula_xf = u16(p + 4);
            } else if (v[0] == 1) {
                ss_write_bool(s, row, col, v[2] != 0, f);
            } else if (v[0] == 2) {
                ss_write_error(s, row, col, v[2], f);
            } else if (v[0] == 3) {
                ss_write_str(s, row, col, "", f);
            }
            break;
        }
        case R_STRING: {
            if (in.formula_row < 0) break;
            std::string text;
            if (in.biff5) {
                if (len < 2 || 2 + (size_t)u16(p) > len) return fail(in.b, "STRING text runs over");
                text = text8(p + 2, u16(p));
            } else {
                size_t o = off;
                seg_reader r = gather(in, &o);
                text = r.ustring(2);
                if (!r.ok) return fail(in.b, "STRING text runs over");
                // The text may have run into CONTINUE records; the main loop must go on after
                // them.
                next = o;
            }
            if (in_grid(in, in.formula_row, in.formula_col))
                ss_write_str(s, in.formula_row, in.formula_col, text.c_str(), xf_format(in, in.formula_xf));
            in.formula_row = -1;
            break;
        }
        default: break;
        }
        off = next;
    }
    return fail(in.b, "sheet without EOF");
}

// Reads the workbook-wide records first and the sheets last. Cells refer to XFs and shared strings
// by index, so those tables must be complete before read_sheet runs; sheet positions are therefore
// only collected in the loop and visited after it.
bool read_globals(biff_in& in)
{
    ss_book* b = in.b;
    uint16_t id;
    const unsigned char* p;
    size_t len;
    size_t off = 0;
    if (!record_at(in, 0, &id, &p, &len) || id != R_BOF || len < 4) return fail(b, "workbook does not start with BOF");
    uint16_t version = u16(p);
    if (version == 0x0500) in.biff5 = true;
    else if (version != 0x0600) return fail(b, "unsupported BIFF version");
    off = 4 + len;
    struct sheet_at {
        std::string name;
        uint32_t pos;
    };
    std::vector<sheet_at> sheets;
    std::vector<std::pair<int, int>> xfs;  // (font, numfmt) of each cell XF, -1 font for style XFs
    int nfont = 0;
    while (record_at(in, off, &id, &p, &len)) {
        size_t next = off + 4 + len;
        switch (id) {
        // The continue applies to the while loop: at in.n the next record_at fails and ends it. A
        // break would only leave the switch.
        case R_EOF: off = in.n; continue;
        case R_DATEMODE:
            if (len >= 2) b->date1904 = u16(p) != 0;
            break;
        case R_WINDOW1:
            if (len >= 12) b->active = u16(p + 10);
            break;
        case R_FONT: {
            if (len < 15) return fail(b, "short FONT record");
            ss_font f;
            // Sizes are stored in twentieths of a point: 220 is 11 points.
            f.size = u16(p) / 20.0;
            f.italic = u16(p + 2) & 2;
            f.bold = u16(p + 6) >= 700;
            if (!field_text(in, p, len, 14, 1, &f.name)) return fail(b, "FONT name runs over");
            ss_add_font(b, &f);
            // Font index 4 does not exist in BIFF: the fifth record is font 5.
            if (++nfont == 4) ss_add_font(b, &f);
            break;
        }
        case R_FORMAT:
        case R_FORMAT5: {
            if (len < 3) return fail(b, "short FORMAT record");
            int code = u16(p);
            std::string text;
            if (!field_text(in, p, len, 2, 2, &text)) return fail(b, "FORMAT text runs over");
            // Codes below 164 name built-in formats; their texts are not kept.
            if (code >= SS_FIRST_CUSTOM_NUMFMT) b->custom_numfmts[code] = text;
            break;
        }
        case R_XF: {
            if (len < 6) return fail(b, "short XF record");
            bool style = u16(p + 4) & 4;
            // Style XFs are kept as placeholders, since cells refer to XFs by their position in
            // the file.
            xfs.emplace_back(style ? -1 : u16(p), u16(p + 2));
            break;
        }
        case R_BOUNDSHEET: {
            if (len < 7) return fail(b, "short BOUNDSHEET record");
            sheet_at sh;
            // An offset from the start of the workbook stream, used once all globals are read.
            sh.pos = u32(p);
            if (p[5] != 0) break;  // chart and macro sheets are not read
            if (!field_text(in, p, len, 6, 1, &sh.name)) return fail(b, "sheet name runs over");
            sheets.push_back(sh);
            break;
        }
        case R_SST: {
            if (in.biff5) break;
            size_t o = off;
            seg_reader r = gather(in, &o);
            r.num(4);
            uint32_t unique = r.num(4);
            if (!r.ok) return fail(b, "short SST record");
            // The count is not used to reserve memory; one larger than the data ends the loop
            // through r.ok and fails below.
            for (uint32_t i = 0; i < unique && r.ok; ++i) {
                std::string s = r.ustring(2);
                if (r.ok) in.sst.push_back(std::move(s));
            }
            if (!r.ok) return fail(b, "SST runs over its records");
            next = o;
            break;
        }
        default: break;
        }
        off = next;
    }
    // Cell XFs become formats; style XFs map to the first one.
    for (auto& [font, numfmt] : xfs) {
        if (font < 0) {
            in.xf_map.push_back(-1);
            continue;
        }
        ss_format f;
        f.numfmt = numfmt;
        // The duplicate added after the fourth font keeps file font numbers in step with book
        // indexes. A number past the list becomes font 0.
        f.font = font < (int)b->fonts.size() ? font : 0;
        in.xf_map.push_back(ss_format_index(b, ss_add_format(b, &f)));
    }
    // Guarantees that format 0 exists, which the replacement of -1 below relies on.
    if (b->formats.empty()) ss_add_format(b, nullptr);
    for (int& m : in.xf_map)
        if (m < 0) m = 0;
    for (auto& sh : sheets) {
        auto s = std::make_unique<ss_sheet>();
        s->book = b;
        s->name = sh.name;
        // The sheet joins the book before its cells are read, so after a failure the book still
        // owns what was loaded.
        b->sheets.push_back(std::move(s));
        if (sh.pos >= in.n) return fail(b, "sheet position outside the stream");
        if (!read_sheet(in, b->sheets.back().get(), sh.pos)) return false;
    }
    b->biff5 = in.biff5;
    return true;
}

// ---- writing ----

struct biff_out {
    std::string s;
    // The length field has 16 bits and nothing is split here, so a body that may grow past
    // BIFF_MAX_DATA must be divided by the caller, as write_sst does.
    void rec(uint16_t id, const std::string& body)
    {
        w16(id);
        w16((uint16_t)body.size());
        s += body;
    }
    void w16(uint16_t v)
    {
        s += (char)v;
        s += (char)(v >> 8);
    }
};

void put16(std::string* s, uint16_t v)
{
    *s += (char)v;
    *s += (char)(v >> 8);
}
void put32(std::string* s, uint32_t v)
{
    for (int i = 0; i < 4; ++i) *s += (char)(v >> (8 * i));
}
void put_double(std::string* s, double x)
{
    char b[8];
    memcpy(b, &x, 8);
    s->append(b, 8);
}

// UTF-8 to UTF-16 code units (a malformed byte reads as Latin-1).
std::vector<uint16_t> utf16(const std::string& t)
{
    std::vector<uint16_t> u;
    for (size_t i = 0; i < t.size();) {
        unsigned char c = t[i];
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        uint32_t cp = c;
        if (extra) {
            // Keeps the data bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
            // three following bytes.
            uint32_t v = c & (0x3F >> extra);
            // A sequence cut off by the end of the text counts as malformed; then only its lead
            // byte is consumed and reading resumes at the next one.
            bool good = i + extra < t.size();
            for (int k = 1; k <= extra && good; ++k) {
                unsigned char d = t[i + k];
                good = (d & 0xC0) == 0x80;
                v = v << 6 | (d & 0x3F);
            }
            if (good)
                cp = v;
            else
                extra = 0;
        }
        i += 1 + extra;
        if (cp >= 0x10000) {
            // Splits the character into a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D and
            // 0xDE00.
            cp -= 0x10000;
            u.push_back((uint16_t)(0xD800 | cp >> 10));
            u.push_back((uint16_t)(0xDC00 | (cp & 0x3FF)));
        } else {
            u.push_back((uint16_t)cp);
        }
    }
    return u;
}

// A BIFF8 unicode string, uncompressed, with a 1- or 2-byte length.
std::string ustr(const std::string& t, int lenbytes, size_t maxchars)
{
    // The length counts UTF-16 units, not bytes. maxchars must fit the length field, so at most
    // 255 when lenbytes is 1.
    std::vector<uint16_t> u = utf16(t);
    if (u.size() > maxchars) u.resize(maxchars);
    std::string s;
    if (lenbytes == 1)
        s += (char)u.size();
    else
        put16(&s, (uint16_t)u.size());
    s += (char)1;
    for (uint16_t c : u) put16(&s, c);
    return s;
}

// The SST with its CONTINUE records; a string cut by a record boundary goes
// on after a new flag byte.
void write_sst(biff_out* o, const std::vector<std::string>& strings, uint32_t total)
{
    // bodies[0] becomes the SST record and each later one a CONTINUE. The order of strings is the
    // numbering that LABELSST cells use.
    std::vector<std::string> bodies(1);
    put32(&bodies[0], total);
    put32(&bodies[0], (uint32_t)strings.size());
    for (const std::string& t : strings) {
        std::vector<uint16_t> u = utf16(t);
        if (u.size() > 32767) u.resize(32767);
        // The header (length and flag) is never split.
        if (bodies.back().size() + 3 > BIFF_MAX_DATA) bodies.emplace_back();
        put16(&bodies.back(), (uint16_t)u.size());
        bodies.back() += (char)1;
        for (size_t i = 0; i < u.size(); ++i) {
            // A two-byte character does not straddle records: at 8222 bytes one more still fits
            // exactly, at 8223 it opens a new body, whose first byte repeats the flag that
            // seg_reader::ustring expects there.
            if (bodies.back().size() + 2 > BIFF_MAX_DATA) {
                bodies.emplace_back();
                bodies.back() += (char)1;
            }
            put16(&bodies.back(), u[i]);
        }
    }
    for (size_t i = 0; i < bodies.size(); ++i) o->rec(i ? R_CONTINUE : R_SST, bodies[i]);
}

std::string bof(uint16_t type)
{
    std::string s;
    put16(&s, 0x0600);
    put16(&s, type);
    put16(&s, 0x0DBB);
    put16(&s, 0x07CC);
    put32(&s, 0);
    put32(&s, 0x0006);
    return s;
}

std::string xf_body(int font, int numfmt, bool style)
{
    std::string s;
    put16(&s, (uint16_t)font);
    put16(&s, (uint16_t)numfmt);
    put16(&s, style ? 0xFFF5 : 0x0001);  // style XF (parent none) / cell XF of style 0, locked
    s += (char)0x20;                     // bottom-aligned
    s += (char)0;
    s += (char)0;
    s += style ? (char)0 : (char)0xF8;   // cell XFs use their own attributes
    put32(&s, 0);
    put32(&s, 0);
    put16(&s, 0x20C0);                   // pattern colours: automatic
    return s;
}

}  // namespace

bool ss_xls_load(ss_book* b, const void* data, size_t n)
{
    // In order of preference: Book is used only when there is no Workbook stream. The name does
    // not settle the format; the version in the BOF record does.
    static const char* const names[] = {"Workbook", "Book"};
    std::string stream;
    int which = 0;
    if (!ss_cfb_read_stream(data, n, names, 2, &stream, &which, &b->error)) return false;
    biff_in in{b, (const unsigned char*)stream.data(), stream.size(), false, {}, {}, {}};
    return read_globals(in);
}

bool ss_xls_write(ss_book* b, std::string* out)
{
    if (b->sheets.empty()) return fail(b, "a workbook needs at least one sheet");
    // ss_last_row and ss_last_col are one past the last used cell, so 65536 rows still fit. One
    // row more would wrap to 0 in the 16-bit row field of a cell record.
    for (auto& s : b->sheets)
        if (!s->cells.empty() && (ss_last_row(s.get()) > SS_XLS_ROWS || ss_last_col(s.get()) > SS_XLS_COLS))
            return fail(b, "a sheet is larger than an .xls sheet can be");
    biff_out o;
    o.rec(R_BOF, bof(0x0005));
    std::string body;
    put16(&body, 1200);
    o.rec(R_CODEPAGE, body);
    body.clear();
    put16(&body, 0), put16(&body, 0), put16(&body, 0x3000), put16(&body, 0x2000), put16(&body, 0x0038);
    // An active index outside the sheets selects the first; WINDOW2 below uses the same value.
    int active = b->active >= 0 && b->active < (int)b->sheets.size() ? b->active : 0;
    put16(&body, (uint16_t)active), put16(&body, 0), put16(&body, 1), put16(&body, 600);
    o.rec(R_WINDOW1, body);
    body.clear();
    put16(&body, b->date1904 ? 1 : 0);
    o.rec(R_DATEMODE, body);
    // Fonts: the book's fonts 0-3, then from 5 on (BIFF has no font 4).
    std::vector<int> font_index(b->fonts.size());
    int written = 0;
    for (size_t i = 0; i < b->fonts.size(); ++i) {
        const ss_font& f = *b->fonts[i];
        body.clear();
        put16(&body, (uint16_t)std::lround(f.size * 20));
        put16(&body, f.italic ? 2 : 0);
        put16(&body, 0x7FFF);
        put16(&body, f.bold ? 700 : 400);
        put16(&body, 0);
        body += (char)0, body += (char)0, body += (char)0, body += (char)0;
        body += ustr(f.name, 1, 255);
        o.rec(R_FONT, body);
        // Maps a book font to its number in the file: the fifth font (written = 4) becomes 5. XF
        // records must go through this table.
        font_index[i] = written < 4 ? written : written + 1;
        ++written;
    }
    for (auto& [code, text] : b->custom_numfmts) {
        body.clear();
        put16(&body, (uint16_t)code);
        body += ustr(text, 2, 255);
        o.rec(R_FORMAT, body);
    }
    // These come first, so book format i is file XF 15 + i, the sum the cell loop uses.
    for (int i = 0; i < BIFF_STYLE_XFS; ++i) o.rec(R_XF, xf_body(0, 0, true));
    for (auto& f : b->formats) {
        int font = f->font >= 0 && f->font < (int)font_index.size() ? font_index[f->font] : 0;
        o.rec(R_XF, xf_body(font, f->numfmt, false));
    }
    body.clear();
    put16(&body, 0x8000);
    body += (char)0;
    body += (char)0xFF;
    o.rec(R_STYLE, body);
    std::vector<size_t> bound_at;
    for (auto& s : b->sheets) {
        body.clear();
        // A placeholder for the sheet's position, which is unknown until its BOF is about to be
        // written.
        put32(&body, 0);
        body += (char)0, body += (char)0;
        body += ustr(s->name, 1, SS_SHEET_NAME_MAX);
        // Taken before rec appends the record; the 4 skips its id and length to reach the position
        // field.
        bound_at.push_back(o.s.size() + 4);
        o.rec(R_BOUNDSHEET, body);
    }
    std::vector<std::string> strings;
    std::map<std::string, uint32_t> sindex;
    uint32_t total = 0;
    for (auto& s : b->sheets)
        for (auto& kv : s->cells)
            if (kv.second.type == SS_CELL_STRING) {
                ++total;
                // emplace adds a text only the first time it is seen. Cells "a", "b", "a" give
                // total 3, two strings and the indexes 0, 1, 0.
                if (sindex.emplace(kv.second.str, (uint32_t)strings.size()).second) strings.push_back(kv.second.str);
            }
    ss_xls_drawing_group(b, &o.s);
    write_sst(&o, strings, total);
    o.rec(R_EOF, "");
    for (size_t k = 0; k < b->sheets.size(); ++k) {
        const ss_sheet* s = b->sheets[k].get();
        uint32_t pos = (uint32_t)o.s.size();
        for (int i = 0; i < 4; ++i) o.s[bound_at[k] + i] = (char)(pos >> (8 * i));
        o.rec(R_BOF, bof(0x0010));
        ss_xls_sheet_grid(b, (int)k, &o.s);
        body.clear();
        // The last row and column are written as one past the end, as ss_last_row gives them; an
        // empty sheet has four zeros.
        put32(&body, s->cells.empty() ? 0 : ss_first_row(s));
        put32(&body, s->cells.empty() ? 0 : ss_last_row(s));
        put16(&body, (uint16_t)(s->cells.empty() ? 0 : ss_first_col(s)));
        put16(&body, (uint16_t)(s->cells.empty() ? 0 : ss_last_col(s)));
        put16(&body, 0);
        o.rec(R_DIMENSIONS, body);
        for (auto& [key, c] : s->cells) {
            // Undoes the map key: row 2, column 3 is stored as 2097155, and 2097155 >> 20 is 2
            // with 3 left in the low 20 bits.
            int row = (int)(key >> 20), col = (int)(key & 0xFFFFF);
            int xf = BIFF_STYLE_XFS + (c.xf >= 0 && c.xf < (int)b->formats.size() ? c.xf : 0);
            body.clear();
            put16(&body, (uint16_t)row);
            put16(&body, (uint16_t)col);
            put16(&body, (uint16_t)xf);
            switch (c.type) {
            case SS_CELL_NUMBER: put_double(&body, c.num); o.rec(R_NUMBER, body); break;
            case SS_CELL_STRING: put32(&body, sindex[c.str]); o.rec(R_LABELSST, body); break;
            case SS_CELL_BOOLEAN:
            case SS_CELL_ERROR:
                // num holds 0 or 1 or the error code; the byte after it says which, as the BOOLERR
                // case of read_sheet expects.
                body += (char)(int)c.num;
                body += (char)(c.type == SS_CELL_ERROR ? 1 : 0);
                o.rec(R_BOOLERR, body);
                break;
            // Cells without a value still get a record, so their format is kept.
            default: o.rec(R_BLANK, body); break;
            }
        }
        ss_xls_sheet_drawing(b, (int)k, &o.s);
        body.clear();
        // Only the active sheet carries the two extra bits of 0x0600, so that one sheet alone is
        // marked as selected.
        put16(&body, k == (size_t)active ? 0x06B6 : 0x00B6);
        put16(&body, 0), put16(&body, 0), put32(&body, 0x40), put16(&body, 0), put16(&body, 0);
        put32(&body, 0);
        o.rec(R_WINDOW2, body);
        o.rec(R_EOF, "");
    }
    return ss_cfb_write_stream("Workbook", o.s, out);
}
