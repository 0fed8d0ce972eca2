// Marked-up graph text: styled runs from the output engine, and the font
// files of bold and italic faces.
#include "graphics/render/gdi/gr_text_markup.h"

#include <cstring>
#include <string>

#include "graphics/render/device/gr_markup_line.h"
#include "graphics/render/gdi/gr_text.h"
#include "kernel/output/line_record.h"
#include "kernel/output/output.h"
#include "platform/fs.h"

namespace {

// Walks the line's columns from 0 to its length and appends one run for each stretch of constant
// style. The text, style runs and face list are read in place, so the record must stay alive
// during the call.
void cut_runs(const line_record* rec, std::vector<gr_text_run>* out)
{
    const char* text = out_rec_text(rec);
    const uint8_t* runs = out_rec_runs(rec);
    const char* faces = out_rec_faces(rec);
    const int len = out_rec_length(rec);
    std::string face = "default";
    bool face_bit = false;
    int col = 0;
    while (col < len) {
        uint16_t style = 0;
        int end = out_line_style_at(&style, runs, col);
        // A stretch that ends at or before col is taken to the end of the line, so the loop moves
        // forward on every pass.
        if (end <= col) end = len;
        if (end > len) end = len;
        // every flip of the face bit takes the next name of the face list
        const bool bit = (style & OUT_STY_FACE) != 0;
        if (bit != face_bit) {
            char name[OUT_FACE_LIST_MAX + 1];
            // Leaving a face consumes a name too, so the list is read in step with the flips of
            // the bit; an empty name stands for the default face.
            faces = out_list_next(faces, name);
            face = name[0] ? name : "default";
            face_bit = bit;
        }
        gr_text_run r;
        // Style positions are columns, while the text is indexed in bytes, so the span converts
        // col to end into a byte offset and a byte count.
        const out_byte_span b = out_rec_span(rec, col, end);
        r.chars.assign(text + b.at, (size_t)b.n);
        // The order of the drawing constants matters here: codes up to OUT_DRAW_BT become '-',
        // those up to OUT_DRAW_RT '|', and the rest '+'.
        if (style & OUT_STY_DRAW)
            for (char& ch : r.chars)
                if ((unsigned char)ch >= OUT_DRAW_TT && (unsigned char)ch <= OUT_DRAW_TLC)
                    ch = (unsigned char)ch <= OUT_DRAW_BT ? '-' : (unsigned char)ch <= OUT_DRAW_RT ? '|' : '+';
        r.bold = (style & OUT_STY_BOLD) != 0;
        r.italic = (style & OUT_STY_ITALIC) != 0;
        r.super = (style & OUT_STY_SUPER) != 0;
        r.sub = (style & OUT_STY_SUB) != 0;
        r.face = face;
        out->push_back(r);
        col = end;
    }
}

// An empty file counts as not installed.
bool readable(const std::string& path) { return plat_file_size(path.c_str()) > 0; }

}  // namespace

bool gr_text_markup_runs(const char* text, std::vector<gr_text_run>* out)
{
    out->clear();
    std::vector<unsigned char> line;
    if (!gr_markup_line(text, &line)) return false;
    cut_runs((const line_record*)line.data(), out);
    return true;
}

const char* gr_font_file_styled(const char* face, bool bold, bool italic)
{
    const char* regular = gr_font_file(face);
    if (!regular || (!bold && !italic)) return regular;
    // Liberation: X-Regular.ttf -> X-Bold, X-Italic, X-BoldItalic; DejaVu:
    // X.ttf -> X-Bold, X-Oblique or X-Italic, X-BoldOblique or X-BoldItalic
    static std::string found;
    const std::string r = regular;
    const size_t dot = r.rfind('.');
    if (dot == std::string::npos) return regular;
    const size_t reg = r.rfind("-Regular");
    const std::string stem = reg != std::string::npos ? r.substr(0, reg) : r.substr(0, dot);
    const std::string ext = r.substr(dot);
    const char* const tries[2] = {bold && italic ? "-BoldItalic" : bold ? "-Bold" : "-Italic",
                                  bold && italic ? "-BoldOblique" : bold ? "-Bold" : "-Oblique"};
    for (const char* t : tries)
        if (readable(stem + t + ext)) {
            // The result points into one static string, which the next successful styled lookup
            // overwrites, so a caller must use or copy it before then.
            found = stem + t + ext;
            return found.c_str();
        }
    return regular;
}
