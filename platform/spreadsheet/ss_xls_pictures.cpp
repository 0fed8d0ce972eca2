// Pictures of .xls books: the drawing layer of BIFF8. The workbook globals
// hold one drawing group (MSODRAWINGGROUP, with CONTINUE records past the
// record size) whose picture store keeps each picture's bytes once; a sheet
// with pictures holds one drawing (MSODRAWING records) with a group shape
// and one picture frame per placed picture, each frame followed by its OBJ
// record. A frame is anchored at its cell and spans the picture's pixels
// times its scale over columns of 64 pixels and rows of 17, the widths and
// heights a sheet without sizes of its own has.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/spreadsheet/ss_book.h"
#include "platform/spreadsheet/ss_files.h"

namespace {

enum : uint16_t {
    R_CONTINUE = 0x003C, R_DEFCOLWIDTH = 0x0055, R_OBJ = 0x005D, R_MSODRAWINGGROUP = 0x00EB,
    R_MSODRAWING = 0x00EC, R_DEFAULTROWHEIGHT = 0x0225
};
constexpr size_t BIFF_MAX_DATA = 8224;  // longest record body
constexpr int COL_PIXELS = 64;          // a column of the default width
constexpr int ROW_PIXELS = 17;          // a row of the default height
constexpr int COL_CHARS = 8;            // the default width written, in characters
constexpr int ROW_TWIPS = 255;          // the default height written (12.75 points)
constexpr int SHAPES_PER_DRAWING = 1024;  // shape ids of drawing n start at n * 1024

void put16(std::string* s, uint32_t v)
{
    *s += (char)(v & 0xFF);
    *s += (char)(v >> 8 & 0xFF);
}

void put32(std::string* s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// An art record's header: version, instance, type and the length of what follows.
std::string art(int ver, int inst, uint16_t type, size_t len)
{
    std::string s;
    put16(&s, (uint32_t)(ver & 0xF) | (uint32_t)inst << 4);
    put16(&s, type);
    put32(&s, (uint32_t)len);
    return s;
}

std::string art_record(int ver, int inst, uint16_t type, const std::string& body)
{
    return art(ver, inst, type, body.size()) + body;
}

// A 16-byte tag of the picture's bytes, by which the store tells pictures apart.
std::string picture_tag(const std::string& d, int id)
{
    uint64_t h1 = 0xcbf29ce484222325ull ^ (uint64_t)id, h2 = 0x84222325cbf29ce4ull;
    for (unsigned char c : d) {
        h1 = (h1 ^ c) * 0x100000001b3ull;
        h2 = (h2 + c) * 0x9e3779b97f4a7c15ull;
    }
    std::string s;
    put32(&s, (uint32_t)h1), put32(&s, (uint32_t)(h1 >> 32)), put32(&s, (uint32_t)h2), put32(&s, (uint32_t)(h2 >> 32));
    return s;
}

// The picture itself as the store keeps it (a PNG or JPEG blip).
std::string blip(const ss_book* b, int id)
{
    const bool png = b->picture_types[(size_t)id] == "png";
    std::string body = picture_tag(b->picture_files[(size_t)id], id);
    body += (char)0xFF;
    body += b->picture_files[(size_t)id];
    return art_record(0, png ? 0x6E0 : 0x46A, png ? 0xF01E : 0xF01D, body);
}

// The drawings' numbers: 1, 2 ... for the sheets with pictures, 0 for the others.
std::vector<int> drawing_numbers(const ss_book* b, int* drawings)
{
    std::vector<int> n(b->sheets.size(), 0);
    *drawings = 0;
    for (size_t k = 0; k < b->sheets.size(); ++k)
        for (auto& u : b->picture_uses)
            if (u.sheet == (int)k) {
                n[k] = ++*drawings;
                break;
            }
    return n;
}

int frames_of(const ss_book* b, int sheet)
{
    int n = 0;
    for (auto& u : b->picture_uses) n += u.sheet == sheet;
    return n;
}

// Cell and offset (in 1/1024 of a column or 1/256 of a row) of a pixel distance.
void anchor_at(int first, double pixels, int per, int units, int* cell, int* off)
{
    int whole = (int)(pixels / per);
    *cell = first + whole;
    *off = (int)((pixels - (double)whole * per) * units / per);
}

}  // namespace

void ss_xls_drawing_group(const ss_book* b, std::string* out)
{
    int drawings = 0;
    const std::vector<int> number = drawing_numbers(b, &drawings);
    if (!drawings) return;
    // The cluster table: every drawing's shape count, the group shape included.
    std::string dgg;
    uint32_t saved = 0, spid_max = 0;
    std::string clusters;
    for (size_t k = 0; k < b->sheets.size(); ++k) {
        if (!number[k]) continue;
        const uint32_t shapes = (uint32_t)frames_of(b, (int)k) + 1;
        saved += shapes;
        spid_max = (uint32_t)number[k] * SHAPES_PER_DRAWING + shapes;
        put32(&clusters, (uint32_t)number[k]);
        put32(&clusters, shapes + 1);
    }
    put32(&dgg, spid_max);
    put32(&dgg, (uint32_t)drawings + 1);
    put32(&dgg, saved);
    put32(&dgg, (uint32_t)drawings);
    dgg += clusters;
    std::string inner = art_record(0, 0, 0xF006, dgg);
    // The store: one entry per picture, its blip inside, counted by its uses.
    std::string store;
    for (size_t id = 0; id < b->picture_files.size(); ++id) {
        const bool png = b->picture_types[id] == "png";
        const std::string data = blip(b, (int)id);
        uint32_t uses = 0;
        for (auto& u : b->picture_uses) uses += u.id == (int)id;
        std::string fbse;
        fbse += (char)(png ? 6 : 5);
        fbse += (char)(png ? 6 : 5);
        fbse += picture_tag(b->picture_files[id], (int)id);
        put16(&fbse, 0x00FF);
        put32(&fbse, (uint32_t)data.size());
        put32(&fbse, uses);
        put32(&fbse, 0);
        fbse += (char)0, fbse += (char)0, fbse += (char)0, fbse += (char)0;
        store += art_record(2, png ? 6 : 5, 0xF007, fbse + data);
    }
    inner += art_record(0xF, (int)b->picture_files.size(), 0xF001, store);
    const std::string all = art_record(0xF, 0, 0xF000, inner);
    for (size_t at = 0; at < all.size(); at += BIFF_MAX_DATA) {
        const std::string part = all.substr(at, BIFF_MAX_DATA);
        put16(out, at ? R_CONTINUE : R_MSODRAWINGGROUP);
        put16(out, (uint32_t)part.size());
        *out += part;
    }
}

void ss_xls_sheet_grid(const ss_book* b, int sheet, std::string* out)
{
    if (!frames_of(b, sheet)) return;
    put16(out, R_DEFAULTROWHEIGHT);
    put16(out, 4);
    put16(out, 0);
    put16(out, ROW_TWIPS);
    put16(out, R_DEFCOLWIDTH);
    put16(out, 2);
    put16(out, COL_CHARS);
}

void ss_xls_sheet_drawing(const ss_book* b, int sheet, std::string* out)
{
    int drawings = 0;
    const std::vector<int> number = drawing_numbers(b, &drawings);
    const int dg = number[(size_t)sheet];
    if (!dg) return;
    const uint32_t first_spid = (uint32_t)dg * SHAPES_PER_DRAWING;
    const int frames = frames_of(b, sheet);

    // Each frame's shape, up to its client data: the OBJ record follows it.
    std::vector<std::string> shapes;
    int n = 0;
    for (auto& u : b->picture_uses) {
        if (u.sheet != sheet) continue;
        ++n;
        int w = 100, h = 100;
        ss_picture_size(b->picture_files[(size_t)u.id], b->picture_types[(size_t)u.id], &w, &h);
        std::string fsp;
        put32(&fsp, first_spid + (uint32_t)n);
        put32(&fsp, 0x0A00);  // has an anchor, has a shape type
        std::string opt;
        put16(&opt, 0x4104);  // the picture: an index into the store
        put32(&opt, (uint32_t)u.id + 1);
        put16(&opt, 0x01BF);  // fill: none hit-tested
        put32(&opt, 0x00100000);
        std::string anchor;
        int c1, dx1, r1, dy1, c2, dx2, r2, dy2;
        anchor_at(u.col, 0, COL_PIXELS, 1024, &c1, &dx1);
        anchor_at(u.row, 0, ROW_PIXELS, 256, &r1, &dy1);
        anchor_at(u.col, w * u.scale, COL_PIXELS, 1024, &c2, &dx2);
        anchor_at(u.row, h * u.scale, ROW_PIXELS, 256, &r2, &dy2);
        put16(&anchor, 0x0002);  // moves with its cells, keeps its size
        for (int v : {c1, dx1, r1, dy1, c2, dx2, r2, dy2}) put16(&anchor, (uint32_t)v);
        const std::string kids = art_record(2, 75, 0xF00A, fsp) + art_record(3, 2, 0xF00B, opt) +
                                 art_record(0, 0, 0xF010, anchor) + art_record(0, 0, 0xF011, "");
        shapes.push_back(art_record(0xF, 0, 0xF004, kids));
    }
    // The group shape that holds the frames.
    std::string spgr(16, '\0');
    std::string gsp;
    put32(&gsp, first_spid);
    put32(&gsp, 0x0005);  // a group, the drawing's top one
    const std::string group = art_record(0xF, 0, 0xF004, art_record(1, 0, 0xF009, spgr) + art_record(2, 0, 0xF00A, gsp));
    size_t shapes_len = group.size();
    for (auto& s : shapes) shapes_len += s.size();
    std::string fdg;
    put32(&fdg, (uint32_t)frames + 1);
    put32(&fdg, first_spid + (uint32_t)frames);
    const std::string head = art(0xF, 0, 0xF002, 16 + 8 + shapes_len) + art_record(0, dg, 0xF008, fdg) +
                             art(0xF, 0, 0xF003, shapes_len) + group;

    for (size_t i = 0; i < shapes.size(); ++i) {
        const std::string body = (i == 0 ? head : std::string()) + shapes[i];
        put16(out, R_MSODRAWING);
        put16(out, (uint32_t)body.size());
        *out += body;
        // The picture's object: its kind and number, then the end.
        std::string obj;
        put16(&obj, 0x0015), put16(&obj, 0x0012), put16(&obj, 0x0008), put16(&obj, (uint32_t)i + 1);
        put16(&obj, 0x6011);
        obj += std::string(12, '\0');
        put16(&obj, 0x0007), put16(&obj, 0x0002), put16(&obj, 0xFFFF);
        put16(&obj, 0x0008), put16(&obj, 0x0002), put16(&obj, 0x0001);
        put16(&obj, 0x0000), put16(&obj, 0x0000);
        put16(out, R_OBJ);
        put16(out, (uint32_t)obj.size());
        *out += obj;
    }
}
