// Compound documents (the OLE2 container of .xls workbooks): reading one
// named stream, and writing a document that holds one stream. Every sector
// number, chain and size read from a file is checked against the bytes
// actually there.
#include <cstring>
#include <vector>

#include "platform/spreadsheet/ss_files.h"

namespace {

// Finds a named stream in a compound document, and lays out a new document around one stream. Both
// directions rest on the FAT, a table where entry s gives the sector that follows sector s.
// Reading goes from the header to the list of FAT sectors, the joined FAT, the directory and then
// the stream; small streams are reached through a second table and the root entry's mini stream.
// Writing first settles how many sectors each part needs, then fills one buffer in place.
constexpr uint32_t CFB_END = 0xFFFFFFFE;     // end of a sector chain
constexpr uint32_t CFB_FREE = 0xFFFFFFFF;    // unused sector
constexpr uint32_t CFB_FATSECT = 0xFFFFFFFD; // sector holding the FAT
constexpr uint32_t CFB_DIFSECT = 0xFFFFFFFC; // sector holding the DIFAT
constexpr int CFB_HEADER_DIFAT = 109;        // FAT sector numbers kept in the header
constexpr int CFB_DIR_ENTRY = 128;           // bytes of a directory entry
const unsigned char CFB_MAGIC[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24 would
// not fit a signed int.
uint32_t rd32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t rd16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }
void wr32(std::string* s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) (*s)[at + i] = (char)(v >> (8 * i));
}
void wr16(std::string* s, size_t at, uint16_t v)
{
    (*s)[at] = (char)v;
    (*s)[at + 1] = (char)(v >> 8);
}

struct cfb_in {
    const unsigned char* d;
    size_t n;
    size_t ss;                  // sector size
    size_t nsect;               // whole sectors present after the header
    std::vector<uint32_t> fat;  // sector chains
};

const unsigned char* sector(const cfb_in& c, uint32_t s)
{
    // The header fills the first c.ss bytes, so sector 0 starts at offset c.ss: with 512-byte
    // sectors, sector 2 is at 1536. Null means the number is past the end.
    return s < c.nsect ? c.d + (s + 1) * c.ss : nullptr;
}

// Follows a chain from start into out (up to limit bytes); false on a bad
// sector number or a loop.
bool read_chain(const cfb_in& c, const std::vector<uint32_t>& fat, uint32_t start, size_t limit,
                std::string* out, size_t unit, const std::string* base)
{
    // With base null the units are whole sectors of the document; otherwise they are pieces of
    // base, as for the mini stream. fat must be the table that matches the unit. A limit of 0
    // succeeds with empty output whatever start holds.
    out->clear();
    size_t steps = 0;
    for (uint32_t s = start; s != CFB_END && out->size() < limit;) {
        // A chain without a loop visits each entry at most once, so more steps than entries proves
        // a loop. The range test also stops markers such as CFB_FREE from being used as an index.
        if (s >= fat.size() || ++steps > fat.size()) return false;
        const unsigned char* p;
        if (base) {
            if ((size_t)s * unit + unit > base->size()) return false;
            p = (const unsigned char*)base->data() + (size_t)s * unit;
        } else {
            p = sector(c, s);
            if (!p) return false;
        }
        out->append((const char*)p, unit);
        s = fat[s];
    }
    // A chain that ends before limit bytes is an error; one that overshoots is cut back, since
    // whole units are appended. A limit of 700 reads two 512-byte sectors and drops the last 324
    // bytes.
    if (out->size() < limit) return false;
    out->resize(limit);
    return true;
}

bool name_equals(const unsigned char* e, const char* name)
{
    // The length field counts bytes and includes the closing zero: "Workbook" is stored as 18,
    // giving len 9 for 8 characters. The cap of 32 keeps reads inside the 64-byte name field.
    int len = rd16(e + 64) / 2;
    if (len < 1 || len > 32 || (int)strlen(name) != len - 1) return false;
    for (int i = 0; i < len - 1; ++i) {
        uint16_t ch = rd16(e + 2 * i);
        char a = (char)(ch < 128 ? ch : 0);
        if ((a | 0x20) != (name[i] | 0x20)) return false;
    }
    return true;
}

}  // namespace

bool ss_cfb_read_stream(const void* data, size_t n, const char* const* names, int nnames, std::string* out,
                        int* which, std::string* err)
{
    cfb_in c{(const unsigned char*)data, n, 0, 0, {}};
    if (n < 512 || memcmp(c.d, CFB_MAGIC, 8) != 0) return *err = "not a compound document", false;
    int shift = rd16(c.d + 0x1E);
    if (shift != 9 && shift != 12) return *err = "bad sector size", false;
    c.ss = (size_t)1 << shift;
    if (n < c.ss) return *err = "truncated document", false;
    // A partial last sector counts as one: 1000 bytes with 512-byte sectors leave 488 after the
    // header, so nsect is 1 and the padded copy is 1024 bytes.
    c.nsect = (n - c.ss) / c.ss + ((n - c.ss) % c.ss ? 1 : 0);
    // A last sector cut short is padded in a copy so that reads stay inside.
    std::string padded;
    if ((n - c.ss) % c.ss) {
        padded.assign((const char*)data, n);
        padded.resize(c.ss * (c.nsect + 1), '\0');
        c.d = (const unsigned char*)padded.data();
        c.n = padded.size();
    }
    uint32_t nfat = rd32(c.d + 0x2C), dir_start = rd32(c.d + 0x30), cutoff = rd32(c.d + 0x38);
    uint32_t minifat_start = rd32(c.d + 0x3C), difat_start = rd32(c.d + 0x44), ndifat = rd32(c.d + 0x48);
    if (nfat > c.nsect || ndifat > c.nsect) return *err = "bad sector counts", false;
    // The FAT's sector numbers: 109 in the header, the rest in DIFAT sectors.
    std::vector<uint32_t> fat_sectors;
    for (int i = 0; i < CFB_HEADER_DIFAT && fat_sectors.size() < nfat; ++i)
        fat_sectors.push_back(rd32(c.d + 0x4C + 4 * i));
    uint32_t ds = difat_start;
    // The last 4 bytes of a DIFAT sector link to the next one, leaving 127 FAT sector numbers in a
    // 512-byte sector.
    size_t per = c.ss / 4 - 1;
    for (uint32_t k = 0; k < ndifat && fat_sectors.size() < nfat; ++k) {
        const unsigned char* p = sector(c, ds);
        if (!p) return *err = "bad DIFAT chain", false;
        for (size_t i = 0; i < per && fat_sectors.size() < nfat; ++i) fat_sectors.push_back(rd32(p + 4 * i));
        ds = rd32(p + 4 * per);
    }
    if (fat_sectors.size() < nfat) return *err = "short FAT", false;
    // The sectors are joined in list order, so that c.fat[s] is the entry for sector s.
    for (uint32_t s : fat_sectors) {
        const unsigned char* p = sector(c, s);
        if (!p) return *err = "bad FAT sector", false;
        for (size_t i = 0; i < c.ss / 4; ++i) c.fat.push_back(rd32(p + 4 * i));
    }
    // The directory: its chain's length is not stored; read until the chain ends.
    std::string dir;
    {
        size_t steps = 0;
        for (uint32_t s = dir_start; s != CFB_END;) {
            const unsigned char* p = sector(c, s);
            if (!p || s >= c.fat.size() || ++steps > c.fat.size()) return *err = "bad directory chain", false;
            dir.append((const char*)p, c.ss);
            s = c.fat[s];
        }
    }
    if (dir.size() < CFB_DIR_ENTRY) return *err = "no directory", false;
    const unsigned char* root = (const unsigned char*)dir.data();
    // Names are the outer loop, so an earlier name wins wherever its entry stands in the
    // directory. Entries are scanned in storage order without following their tree links.
    for (int w = 0; w < nnames; ++w) {
        for (size_t off = 0; off + CFB_DIR_ENTRY <= dir.size(); off += CFB_DIR_ENTRY) {
            const unsigned char* e = (const unsigned char*)dir.data() + off;
            if (e[0x42] != 2 || !name_equals(e, names[w])) continue;
            uint32_t start = rd32(e + 0x74);
            uint64_t size = rd32(e + 0x78);
            if (size > n) return *err = "stream larger than the document", false;
            *which = w;
            if (size >= cutoff) {
                if (!read_chain(c, c.fat, start, (size_t)size, out, c.ss, nullptr))
                    return *err = "bad stream chain", false;
                return true;
            }
            // A small stream lives in the mini stream, chained by the mini FAT.
            std::string mini, minifat_bytes;
            uint64_t mini_size = rd32(root + 0x78);
            // The mini stream is itself an ordinary FAT chain, whose start and size stand in the
            // root entry, the first of the directory.
            if (mini_size > n || !read_chain(c, c.fat, rd32(root + 0x74), (size_t)mini_size, &mini, c.ss, nullptr))
                return *err = "bad mini stream", false;
            std::vector<uint32_t> minifat;
            size_t steps = 0;
            for (uint32_t s = minifat_start; s != CFB_END;) {
                const unsigned char* p = sector(c, s);
                if (!p || s >= c.fat.size() || ++steps > c.fat.size()) return *err = "bad mini FAT", false;
                for (size_t i = 0; i < c.ss / 4; ++i) minifat.push_back(rd32(p + 4 * i));
                s = c.fat[s];
            }
            // Here start counts 64-byte units inside mini, not sectors: unit 3 covers bytes 192 to
            // 255.
            if (!read_chain(c, minifat, start, (size_t)size, out, 64, &mini))
                return *err = "bad mini stream chain", false;
            return true;
        }
    }
    return *err = "no workbook stream", false;
}

bool ss_cfb_write_stream(const char* name, const std::string& stream, std::string* out)
{
    const size_t ss = 512, per_fat = ss / 4, per_difat = per_fat - 1;
    std::string body = stream;
    // Streams under 4096 bytes would go to the mini stream: pad instead.
    if (body.size() < 4096) body.resize(4096, '\0');
    size_t nstream = (body.size() + ss - 1) / ss;
    size_t ndir = 1, nfat = 1, ndifat = 0;
    // The FAT must also map its own and the DIFAT's sectors, so the counts are recomputed until
    // they settle. With 127 stream sectors the first pass totals 129 and needs 2 FAT sectors; the
    // second totals 130, still needs 2, and stops.
    for (;;) {
        size_t total = nstream + ndir + nfat + ndifat;
        size_t need_fat = (total + per_fat - 1) / per_fat;
        size_t need_difat = need_fat > CFB_HEADER_DIFAT ? (need_fat - CFB_HEADER_DIFAT + per_difat - 1) / per_difat : 0;
        if (need_fat == nfat && need_difat == ndifat) break;
        nfat = need_fat;
        ndifat = need_difat;
    }
    size_t total = nstream + ndir + nfat + ndifat;
    // Layout after the header: stream, directory sector, FAT sectors, DIFAT sectors. Each run is
    // contiguous, so positions follow from the counts alone.
    uint32_t dir_at = (uint32_t)nstream, fat_at = dir_at + 1, difat_at = (uint32_t)(fat_at + nfat);
    std::vector<uint32_t> fat(nfat * per_fat, CFB_FREE);
    for (size_t i = 0; i < nstream; ++i) fat[i] = i + 1 < nstream ? (uint32_t)(i + 1) : CFB_END;
    fat[dir_at] = CFB_END;
    for (size_t i = 0; i < nfat; ++i) fat[fat_at + i] = CFB_FATSECT;
    for (size_t i = 0; i < ndifat; ++i) fat[difat_at + i] = CFB_DIFSECT;

    out->assign(ss * (total + 1), '\0');
    memcpy(out->data(), CFB_MAGIC, 8);
    wr16(out, 0x18, 0x3E);
    wr16(out, 0x1A, 3);
    wr16(out, 0x1C, 0xFFFE);
    wr16(out, 0x1E, 9);
    wr16(out, 0x20, 6);
    wr32(out, 0x2C, (uint32_t)nfat);
    wr32(out, 0x30, dir_at);
    // Equal to the padding minimum above, so a stream written here counts as a large one and no
    // mini FAT is needed.
    wr32(out, 0x38, 4096);
    wr32(out, 0x3C, CFB_END);
    wr32(out, 0x44, ndifat ? difat_at : CFB_END);
    wr32(out, 0x48, (uint32_t)ndifat);
    for (size_t i = 0; i < CFB_HEADER_DIFAT; ++i)
        wr32(out, 0x4C + 4 * i, i < nfat ? (uint32_t)(fat_at + i) : CFB_FREE);
    memcpy(out->data() + ss, body.data(), body.size());
    // Directory: the root entry and the stream; the rest unused.
    size_t d = ss * (dir_at + 1);
    auto entry = [&](size_t at, const char* nm, uint8_t type, uint32_t start, uint32_t size, uint32_t child) {
        size_t len = strlen(nm);
        for (size_t i = 0; i < len; ++i) wr16(out, at + 2 * i, (uint16_t)nm[i]);
        wr16(out, at + 64, (uint16_t)(2 * (len + 1)));
        (*out)[at + 0x42] = (char)type;
        (*out)[at + 0x43] = 1;  // black
        wr32(out, at + 0x44, CFB_FREE);
        wr32(out, at + 0x48, CFB_FREE);
        wr32(out, at + 0x4C, child);
        wr32(out, at + 0x74, start);
        wr32(out, at + 0x78, size);
    };
    // Child 1 is the index of the stream's entry, placed second in the directory sector; that
    // entry's start of 0 is the first sector after the header.
    entry(d, "Root Entry", 5, CFB_END, 0, 1);
    entry(d + CFB_DIR_ENTRY, name, 2, 0, (uint32_t)body.size(), CFB_FREE);
    for (size_t k = 2; k < ss / CFB_DIR_ENTRY; ++k) {
        size_t at = d + k * CFB_DIR_ENTRY;
        wr32(out, at + 0x44, CFB_FREE);
        wr32(out, at + 0x48, CFB_FREE);
        wr32(out, at + 0x4C, CFB_FREE);
    }
    for (size_t i = 0; i < fat.size(); ++i) wr32(out, ss * (fat_at + 1) + 4 * i, fat[i]);
    // DIFAT sectors: the FAT sector numbers past the header's 109.
    for (size_t k = 0; k < ndifat; ++k) {
        size_t at = ss * (difat_at + k + 1);
        for (size_t i = 0; i < per_difat; ++i) {
            // The header already lists FAT sectors 0 to 108, so the first slot of the first DIFAT
            // sector holds number 109.
            size_t f = CFB_HEADER_DIFAT + k * per_difat + i;
            wr32(out, at + 4 * i, f < nfat ? (uint32_t)(fat_at + f) : CFB_FREE);
        }
        wr32(out, at + 4 * per_difat, k + 1 < ndifat ? (uint32_t)(difat_at + k + 1) : CFB_END);
    }
    return true;
}
