// Marked-up graph text: styled runs from the output engine, and the font
// files of bold and italic faces.
#include "graphics/render/gdi/gr_text_markup.h"

#include <cstring>
#include <string>

#include "graphics/render/gdi/gr_text.h"
#include "kernel/output/graph_text.h"
#include "kernel/output/line_record.h"
#include "kernel/output/output.h"
#include "platform/fs.h"

namespace {

struct first_line {
    bool got = false;              // a line arrived
    std::vector<gr_text_run>* out; // the runs of the first line
};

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
        if (end <= col) end = len;
        if (end > len) end = len;
        // every flip of the face bit takes the next name of the face list
        const bool bit = (style & OUT_STY_FACE) != 0;
        if (bit != face_bit) {
            char name[OUT_FACE_LIST_MAX + 1];
            faces = out_list_next(faces, name);
            face = name[0] ? name : "default";
            face_bit = bit;
        }
        gr_text_run r;
        r.chars.assign(text + col, (size_t)(end - col));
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

int32_t keep_first(void* data, const line_record* rec, int event)
{
    auto* f = (first_line*)data;
    if (event == OUT_EV_LINE && rec && !f->got) {
        f->got = true;
        cut_runs(rec, f->out);
    }
    return 0;
}

bool readable(const std::string& path) { return plat_file_size(path.c_str()) > 0; }

}  // namespace

bool gr_text_markup_runs(const char* text, std::vector<gr_text_run>* out)
{
    out->clear();
    output_context* ctx = out_ctx_create(1);
    if (!ctx) return false;
    ctx->width = GT_MEASURE_WIDTH;
    first_line f{false, out};
    ctx->sink = keep_first;
    ctx->sink_data = &f;
    out_ctx_write_qmrk(ctx, text, (int)std::strlen(text));
    out_ctx_write_qmrk(ctx, "\n", 1);
    out_ctx_close(ctx);
    return f.got;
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
            found = stem + t + ext;
            return found.c_str();
        }
    return regular;
}
