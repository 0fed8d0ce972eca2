// TrueType faces for PostScript output: reading the naming table, indexing
// the font folders, and writing a face as a Type 42 font.
#include "graphics/render/ps/gr_ttf42.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>

#include "graphics/render/ps/gr_ps.h"
#include "platform/fs.h"
#include "platform/os.h"

namespace {

enum {
    TTF_MAX_BYTES = 64 * 1024 * 1024,  // larger files are not read
    // A multiple of 4, so tables cut at this length break on 4-byte boundaries. With its padding
    // byte a full piece takes 65,001 bytes.
    SFNT_PIECE = 65000,                // longest sfnts string (below the 65,535-byte limit)
    // The folder named in fontdir counts as the first level, which leaves three levels of
    // subfolders below it.
    SCAN_DEPTH = 4                     // font folders are searched this deep
};

struct ttf_entry {
    std::string path;     // the .ttf file
    // Empty until the font has been written to the output; gr_ps_truetype_font takes a non-empty
    // text to mean that it need not be written again.
    std::string ps_name;  // name-0 form once embedded in the current file
};

// One index serves the whole process: the first lookup fills it, embedding marks its entries and
// gr_ttf_index_clear empties it.
struct ttf_index_state {
    bool scanned = false;                    // the folders have been searched
    std::map<std::string, ttf_entry> faces;  // "family:bold:italic"
};
ttf_index_state g_ttf;

bool read_file(const char* path, std::vector<uint8_t>* data)
{
    const long long size = plat_file_size(path);
    // The lower limit is the 12-byte header that precedes the table records; a negative size is
    // refused by the same test.
    if (size < 12 || size > TTF_MAX_BYTES) return false;
    const int fd = plat_open(path, PLAT_O_READ, 0);
    if (fd < 0) return false;
    data->resize((size_t)size);
    const unsigned long got = plat_read_full(fd, data->data(), (unsigned long)size);
    plat_close(fd);
    // A short read counts as failure, so the parsers get the whole file or nothing.
    return got == (unsigned long)size;
}

// Big-endian read that yields 0 past the end of the data, so offsets taken from a damaged file can
// be followed without a test at each call. A caller cannot tell such a 0 from a stored one.
uint32_t be16(const std::vector<uint8_t>& f, size_t at)
{
    return at + 2 <= f.size() ? (uint32_t)(f[at] << 8 | f[at + 1]) : 0;
}
uint32_t be32(const std::vector<uint8_t>& f, size_t at)
{
    return at + 4 <= f.size() ? be16(f, at) << 16 | be16(f, at + 2) : 0;
}

struct table_ref {
    char tag[5];
    uint32_t checksum, offset, length;
};

// The table directory; false when the file is no TrueType font or a table
// lies outside it.
bool read_tables(const std::vector<uint8_t>& f, std::vector<table_ref>* out)
{
    // Files with another signature, such as OpenType fonts with CFF outlines or font collections,
    // stop here, since Type 42 needs TrueType outlines.
    if (be32(f, 0) != 0x00010000) return false;
    const uint32_t n = be16(f, 4);
    for (uint32_t i = 0; i < n; i++) {
        const size_t at = 12 + 16 * (size_t)i;
        if (at + 16 > f.size()) return false;
        table_ref t;
        std::memcpy(t.tag, &f[at], 4);
        t.tag[4] = 0;
        t.checksum = be32(f, at + 4);
        t.offset = be32(f, at + 8);
        t.length = be32(f, at + 12);
        // The sum is taken in 64 bits because it could wrap in 32: offset 0xFFFFFFF0 with length
        // 0x20 would come out as 0x10 and pass.
        if ((uint64_t)t.offset + t.length > f.size()) return false;
        out->push_back(t);
    }
    return true;
}

// The result points into ts, so it holds only while that vector is left unchanged. Tags are
// compared over four characters, which is why "cvt " carries its blank; with duplicate tags the
// first record is taken.
const table_ref* find_table(const std::vector<table_ref>& ts, const char* tag)
{
    for (const table_ref& t : ts)
        if (std::memcmp(t.tag, tag, 4) == 0) return &t;
    return nullptr;
}

// Printable ASCII only; runs of blanks between kept characters become one.
std::string clean_name(const uint8_t* p, size_t n)
{
    // Zero bytes fall through both tests, so a Windows name in UTF-16 loses its high bytes here:
    // 00 41 00 72 becomes "Ar". A blank is written just before the next kept character, so
    // trailing blanks vanish.
    std::string out;
    bool gap = false;
    for (size_t i = 0; i < n; i++) {
        const uint8_t ch = p[i];
        if (ch >= 33 && ch <= 126) {
            if (gap && !out.empty()) out += ' ';
            gap = false;
            out += (char)ch;
        } else if ((ch == ' ' || ch == '\t' || ch == '\n') && !out.empty()) {
            gap = true;
        }
    }
    return out;
}

// Glyph of a character through a format 4 subtable of the cmap (Windows
// Unicode first, then any Unicode one); 0 when none.
struct cmap4 {
    // Borrowed: the file bytes must outlive this record.
    const std::vector<uint8_t>* f = nullptr;
    size_t at = 0;  // subtable offset in the file; 0 none
};

cmap4 find_cmap(const std::vector<uint8_t>& f, const std::vector<table_ref>& ts)
{
    cmap4 c;
    c.f = &f;
    const table_ref* t = find_table(ts, "cmap");
    if (!t) return c;
    const uint32_t n = be16(f, t->offset + 2);
    // The second pass runs when the first found no Windows Unicode subtable in format 4. A wanted
    // subtable in another format is passed over and the search goes on.
    for (int pass = 0; pass < 2 && !c.at; pass++) {
        for (uint32_t i = 0; i < n; i++) {
            const size_t rec = t->offset + 4 + 8 * (size_t)i;
            const uint32_t plat = be16(f, rec), enc = be16(f, rec + 2);
            // Subtable offsets count from the start of the cmap table, not from the start of the
            // file.
            const size_t sub = t->offset + be32(f, rec + 4);
            const bool wanted = pass == 0 ? plat == 3 && enc == 1 : plat == 0;
            if (wanted && be16(f, sub) == 4) {
                c.at = sub;
                break;
            }
        }
    }
    return c;
}

uint32_t glyph_of(const cmap4& c, uint32_t ch)
{
    if (!c.at) return 0;
    const std::vector<uint8_t>& f = *c.f;
    const uint32_t segs = be16(f, c.at + 6) / 2;
    // Four parallel arrays with one 16-bit item per segment: end codes, start codes, deltas and
    // range offsets. The extra 2 skips a reserved word after the end codes.
    const size_t ends = c.at + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
                 ranges = deltas + 2 * segs;
    for (uint32_t s = 0; s < segs; s++) {
        // Segments are sorted by end code, so the first one ending at or after ch decides; if it
        // starts after ch, the character lies in a gap and has no glyph.
        if (ch > be16(f, ends + 2 * s)) continue;
        const uint32_t start = be16(f, starts + 2 * s);
        if (ch < start) return 0;
        const uint32_t delta = be16(f, deltas + 2 * s), range = be16(f, ranges + 2 * s);
        // The delta works modulo 65536, which lets it act as a negative number: character 65 with
        // delta 65507 gives 65572, and the mask leaves glyph 36.
        if (range == 0) return (ch + delta) & 0xFFFF;
        // The range offset is counted in bytes from its own slot in the array. For segment 2,
        // range 8 and the fourth character of the segment, the glyph is read at ranges + 4 + 8 +
        // 6.
        const size_t at = ranges + 2 * s + range + 2 * (ch - start);
        const uint32_t g = be16(f, at);
        // A stored 0 means no glyph and must not have the delta added, or it would turn into some
        // other glyph.
        return g ? (g + delta) & 0xFFFF : 0;
    }
    return 0;
}

void hex_piece(const uint8_t* p, size_t n, std::string* out)
{
    static const char HEX[] = "0123456789ABCDEF";
    *out += '<';
    for (size_t i = 0; i < n; i++) {
        // Breaks the line after 36 bytes, that is 72 digits; blank space inside a hex string is
        // ignored by PostScript.
        if (i && i % 36 == 0) *out += '\n';
        *out += HEX[p[i] >> 4];
        *out += HEX[p[i] & 15];
    }
    *out += "00>\n";  // the trailing byte of each string is padding
}

void scan_folder(const std::string& dir, int depth)
{
    plat_dir* d = plat_dir_open(dir.c_str());
    if (!d) return;
    std::string name;
    int kind;
    std::vector<std::string> subdirs;
    while (plat_dir_next(d, &name, &kind)) {
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        if (kind == PLAT_ENTRY_DIR) {
            // Subfolders are put aside and visited after this folder is closed, so the recursion
            // does not hold a chain of open folders.
            subdirs.push_back(path);
            continue;
        }
        if (name.size() < 5 || strcasecmp(name.c_str() + name.size() - 4, ".ttf") != 0) continue;
        std::string family;
        bool bold, italic;
        if (!gr_ttf_read_names(path.c_str(), &family, &bold, &italic)) continue;
        char key[600];
        std::snprintf(key, sizeof key, "%s:%d:%d", family.c_str(), bold ? 1 : 0, italic ? 1 : 0);
        // emplace keeps an entry that is already there. A face found in an earlier folder of
        // fontdir, or higher up in the same tree, therefore wins over later files with the same
        // family and style.
        g_ttf.faces.emplace(key, ttf_entry{path, ""});
    }
    plat_dir_close(d);
    if (depth <= 1) return;
    // Sorting makes the choice between duplicates in different subfolders independent of the order
    // in which the system lists them.
    std::sort(subdirs.begin(), subdirs.end());
    for (const std::string& s : subdirs) scan_folder(s, depth - 1);
}

// Folders of fontdir, separated by ";" or blanks.
void scan_fontdir(const char* fontdir)
{
    // Set before the search and whatever it finds, so an empty or unreadable folder list is not
    // searched again for each face.
    g_ttf.scanned = true;
    std::string dir;
    for (const char* p = fontdir;; p++) {
        // The terminating zero is handled as a separator too, so the last folder is scanned before
        // the loop ends.
        if (*p == ';' || *p == ' ' || *p == '\t' || *p == 0) {
            if (!dir.empty()) scan_folder(dir, SCAN_DEPTH);
            dir.clear();
            if (!*p) break;
        } else {
            dir += *p;
        }
    }
}

// A PostScript name made of the family's letters and digits.
std::string ps_name_of(const std::string& family, bool bold, bool italic)
{
    std::string n;
    for (char ch : family)
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) n += ch;
    if (n.empty()) n = "TrueType";
    // Family "Open Sans" in bold italic gives OpenSans-BoldItalic; the plain style has no suffix.
    if (bold || italic) n += std::string("-") + (bold ? "Bold" : "") + (italic ? "Italic" : "");
    return n;
}

}  // namespace

bool gr_ttf_read_names(const char* path, std::string* family, bool* bold, bool* italic)
{
    std::vector<uint8_t> f;
    std::vector<table_ref> ts;
    if (!read_file(path, &f) || !read_tables(f, &ts)) return false;
    const table_ref* t = find_table(ts, "name");
    if (!t) return false;
    const uint32_t count = be16(f, t->offset + 2), strings = be16(f, t->offset + 4);
    // Indexed by name id: 1 is the family, 2 the style; slot 0 stays unused.
    std::string names[3];
    for (uint32_t i = 0; i < count && (names[1].empty() || names[2].empty()); i++) {
        const size_t rec = t->offset + 6 + 12 * (size_t)i;
        if (rec + 12 > f.size()) break;
        const uint32_t plat = be16(f, rec), lang = be16(f, rec + 4), id = be16(f, rec + 6);
        const uint32_t len = be16(f, rec + 8), off = be16(f, rec + 10);
        // Takes Macintosh and Windows records in English: the low byte of the language is 0 for
        // Macintosh English and 9 for the Windows English variants, such as 0x0409.
        if ((plat != 1 && plat != 3) || ((lang & 0xFF) != 0 && (lang & 0xFF) != 9)) continue;
        if ((id != 1 && id != 2) || !names[id].empty()) continue;
        const size_t at = (size_t)t->offset + strings + off;
        if (at + len > f.size()) continue;
        names[id] = clean_name(&f[at], len);
    }
    // Only the family is required. Without a style name both flags come out false and the face is
    // indexed as plain. The search is case-sensitive, hence the separate test for "Demibold".
    if (names[1].empty()) return false;
    *family = names[1];
    *bold = names[2].find("Bold") != std::string::npos || names[2].find("Demibold") != std::string::npos;
    *italic = names[2].find("Italic") != std::string::npos || names[2].find("Oblique") != std::string::npos;
    return true;
}

// Appends to *out as it goes and can still fail while cutting glyf, so a caller must discard the
// text when the result is false.
bool gr_ttf_type42(const char* path, const char* name, std::string* out)
{
    std::vector<uint8_t> f;
    std::vector<table_ref> ts;
    if (!read_file(path, &f) || !read_tables(f, &ts)) return false;
    const table_ref* head = find_table(ts, "head");
    const table_ref* loca = find_table(ts, "loca");
    const table_ref* glyf = find_table(ts, "glyf");
    const table_ref* maxp = find_table(ts, "maxp");
    if (!head || !loca || !glyf || !maxp || !find_table(ts, "hhea") || !find_table(ts, "hmtx"))
        return false;
    // A zero unitsPerEm would divide the bounding box by zero; 1000 stands in for it.
    const double upem = be16(f, head->offset + 18) ? be16(f, head->offset + 18) : 1000;
    // Bounding box values are signed: 0xFE00 is -512, which at 2048 units per em prints as
    // -0.2500.
    auto s16 = [&](size_t at) { return (double)(int16_t)be16(f, at); };
    const bool long_loca = be16(f, head->offset + 50) != 0;
    const uint32_t nglyphs = be16(f, maxp->offset + 4);

    // The tables a Type 42 interpreter uses, in tag order, each 4-byte aligned.
    static const char* const KEEP[] = {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx",
                                       "loca", "maxp", "prep"};
    std::vector<const table_ref*> keep;
    // The hinting tables cvt, fpgm and prep are optional and simply left out when absent; the
    // other six were checked above.
    for (const char* tag : KEEP)
        if (const table_ref* t = find_table(ts, tag)) keep.push_back(t);
    const uint32_t n = (uint32_t)keep.size();
    std::vector<uint8_t> dir(12 + 16 * n, 0);
    auto put16 = [&](size_t at, uint32_t v) { dir[at] = (uint8_t)(v >> 8); dir[at + 1] = (uint8_t)v; };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v >> 16); put16(at + 2, v & 0xFFFF); };
    // Binary search fields of the directory: sr becomes the largest power of two not above n, sel
    // its exponent. For 9 tables that is 8 and 3, stored as 128, 3 and 16.
    uint32_t sr = 1, sel = 0;
    while (sr * 2 <= n) { sr *= 2; sel++; }
    put32(0, 0x00010000);
    put16(4, n);
    put16(6, sr * 16);
    put16(8, sel);
    put16(10, n * 16 - sr * 16);
    uint32_t offset = (uint32_t)dir.size();
    for (uint32_t i = 0; i < n; i++) {
        const size_t at = 12 + 16 * (size_t)i;
        std::memcpy(&dir[at], keep[i]->tag, 4);
        // The old checksum still fits because the table bytes are copied unchanged; the offset is
        // new, since dropped tables shift the others.
        put32(at + 4, keep[i]->checksum);
        put32(at + 8, offset);
        put32(at + 12, keep[i]->length);
        // Rounds up to a multiple of 4, so a length of 10 takes 12 bytes. The data loop below pads
        // in the same way, and both must agree or the offsets are wrong.
        offset += (keep[i]->length + 3) & ~3u;
    }

    char line[300];
    *out += "%!PS-TrueTypeFont\n11 dict begin\n";
    std::snprintf(line, sizeof line, "/FontName /%s-0 def\n/FontType 42 def\n/PaintType 0 def\n"
                  "/FontMatrix [1 0 0 1 0 0] def\n/FontBBox [%.4f %.4f %.4f %.4f] def\n", name,
                  s16(head->offset + 36) / upem, s16(head->offset + 38) / upem,
                  s16(head->offset + 40) / upem, s16(head->offset + 42) / upem);
    *out += line;
    // Characters 32-255 are named cNNN and mapped to their Latin-1 code points.
    const cmap4 cm = find_cmap(f, ts);
    *out += "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n";
    // 225 entries: the 224 characters 32 to 255 and .notdef. The text is gathered apart because
    // the same loop writes the encoding straight to *out.
    std::string chars = "/CharStrings 225 dict dup begin\n/.notdef 0 def\n";
    for (uint32_t ch = 32; ch < 256; ch++) {
        std::snprintf(line, sizeof line, "dup %u /c%u put\n", ch, ch);
        *out += line;
        uint32_t g = glyph_of(cm, ch);
        // A glyph number beyond the count in maxp would point outside loca, so it falls back to
        // glyph 0.
        if (g >= nglyphs) g = 0;
        std::snprintf(line, sizeof line, "/c%u %u def\n", ch, g);
        chars += line;
    }
    *out += "readonly def\n";
    *out += chars;
    *out += "end readonly def\n/sfnts [\n";
    hex_piece(dir.data(), dir.size(), out);
    for (const table_ref* t : keep) {
        const uint32_t padded = (t->length + 3) & ~3u;
        std::vector<uint8_t> data(padded, 0);
        std::memcpy(data.data(), &f[t->offset], t->length);
        if (t != glyf) {
            for (uint32_t at = 0; at < padded; at += SFNT_PIECE)
                hex_piece(&data[at], std::min<uint32_t>(SFNT_PIECE, padded - at), out);
            continue;
        }
        // glyf is cut only between glyphs, at the offsets of loca.
        uint32_t start = 0;
        // start is where the string not yet written begins, last the glyph boundary seen just
        // before the current one.
        uint32_t last = 0;
        // loca has one entry more than there are glyphs; the extra one marks the end of the last
        // glyph.
        for (uint32_t g = 0; g <= nglyphs; g++) {
            // The short form of loca stores half the byte offset, so an entry of 150 means byte
            // 300.
            const uint32_t at = long_loca ? be32(f, loca->offset + 4 * g)
                                          : 2 * be16(f, loca->offset + 2 * g);
            if (at > padded || at < last) return false;
            if (at - start > SFNT_PIECE) {
                if (last == start) return false;  // one glyph longer than a string
                hex_piece(&data[start], last - start, out);
                start = last;
            }
            last = at;
        }
        hex_piece(&data[start], padded - start, out);
    }
    *out += "] def\nFontName currentdict end definefont pop\n";
    return true;
}

bool gr_ps_truetype_font(gr_ps_device_rec* d, const char* face, int style, std::string* name)
{
    // The folder list is read on the first lookup only; another fontdir takes effect after
    // gr_ttf_index_clear.
    if (!g_ttf.scanned) scan_fontdir(d->fontdir);
    for (int pass = 0; pass < 2; pass++) {
        // Style bit 16 is bold and bit 8 italic. Style 24 looks for the bold italic file and then
        // for the plain one, not for bold or italic alone.
        const bool bold = pass == 0 && (style & 16), italic = pass == 0 && (style & 8);
        if (pass == 1 && !(style & 24)) break;
        char key[600];
        std::snprintf(key, sizeof key, "%s:%d:%d", face, bold ? 1 : 0, italic ? 1 : 0);
        auto it = g_ttf.faces.find(key);
        if (it == g_ttf.faces.end()) continue;
        if (!it->second.ps_name.empty()) {
            *name = it->second.ps_name;
            return true;
        }
        const std::string ps = ps_name_of(face, bold, italic);
        std::string font;
        // An unusable file does not end the search: a styled face still gets its plain pass. The
        // local string keeps a half-written font out of the output.
        if (!gr_ttf_type42(it->second.path.c_str(), ps.c_str(), &font)) continue;
        // The assignment below replaces the contents of buf, so pending output has to be written
        // first; the second flush then writes the font itself.
        gr_ps_flush(d);
        d->buf = font;
        gr_ps_flush(d);
        it->second.ps_name = ps;
        *name = ps;
        return true;
    }
    return false;
}

// The embedded names must go together with the faces: a name kept for the next output file would
// refer to a font that was not defined there.
void gr_ttf_index_clear()
{
    g_ttf.faces.clear();
    g_ttf.scanned = false;
}
