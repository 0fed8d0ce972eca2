// Rendering of marked-up graph text into one output-engine line.
#include "graphics/render/device/gr_markup_line.h"

#include <cstring>

#include "kernel/output/graph_text.h"
#include "kernel/output/line_record.h"
#include "kernel/output/output.h"

namespace {

// Renders graph text through a private output context whose sink copies the first line record into
// a byte vector, then reads that copy back as plain characters or as styled runs. gr_markup_plain
// and gr_markup_runs both begin with gr_markup_line and cast its bytes to a line_record, so the
// vector has to outlive the pointers taken from the record. The sink writes through a line_keep on
// gr_markup_line's stack, so the context is closed before that function returns.
struct line_keep {
    bool have;                          // the first line has been kept
    std::vector<unsigned char>* bytes;  // where it goes
};

int32_t keep_first_line(void* data, const line_record* rec, int event)
{
    auto* k = (line_keep*)data;
    if (event == OUT_EV_LINE && rec && !k->have) {
        k->have = true;
        k->bytes->assign((const unsigned char*)rec, (const unsigned char*)rec + rec->total_length);
    }
    return 0;
}

}  // namespace

bool gr_markup_line(const char* text, std::vector<unsigned char>* bytes)
{
    bytes->clear();
    output_context* oc = out_ctx_create(1);
    if (!oc) return false;
    oc->width = GT_MEASURE_WIDTH;
    line_keep keep{false, bytes};
    oc->sink = keep_first_line;
    oc->sink_data = &keep;
    // The new line written after the text ends the pending line, so text without one of its own
    // still reaches the sink.
    out_ctx_write_qmrk(oc, text, (int)std::strlen(text));
    out_ctx_write_qmrk(oc, "\n", 1);
    out_ctx_close(oc);
    // Read after the close, so a line delivered as late as that still counts.
    return keep.have;
}

std::string gr_markup_plain(const char* text)
{
    std::vector<unsigned char> bytes;
    if (!gr_markup_line(text, &bytes)) return std::string();
    const auto* rec = (const line_record*)bytes.data();
    std::string line(out_rec_text(rec), (size_t)out_rec_bytes(rec));
    const uint8_t* runs = out_rec_runs(rec);
    if (out_line_has_drawing(runs)) out_line_ascii_glyphs(runs, line.data(), (int)line.size());
    return line;
}

namespace {

// A face name through the family names, cleaned to printable ASCII with
// single blanks between words.
std::string markup_face(const char* name, const char* const faces[5])
{
    static const char* const FAMILIES[5] = {"default", "qvSans", "qvSerif", "qvMono", "qvSymbol"};
    for (int i = 0; i < 5; i++)
        if (std::strcmp(name, FAMILIES[i]) == 0) {
            name = faces[i];
            break;
        }
    std::string out;
    // A blank is remembered and written just before the next printable character, so leading and
    // trailing blanks vanish: " Times \t New " becomes "Times New". Other bytes are dropped
    // without making a gap.
    bool gap = false;
    for (const char* p = name; *p; p++) {
        const unsigned char ch = (unsigned char)*p;
        if (ch >= 33 && ch <= 126) {
            if (gap && !out.empty()) out += ' ';
            gap = false;
            out += (char)ch;
        } else if (ch == ' ' || ch == '\t' || ch == '\n') {
            gap = true;
        }
    }
    return out;
}

}  // namespace

bool gr_markup_runs(const char* text, const char* const faces[5], std::vector<gr_markup_run>* runs)
{
    runs->clear();
    std::vector<unsigned char> bytes;
    if (!gr_markup_line(text, &bytes)) return false;
    const auto* rec = (const line_record*)bytes.data();
    const int len = out_rec_length(rec);
    const uint8_t* runs_at = out_rec_runs(rec);
    const char* face_list = out_rec_faces(rec);
    std::string line(out_rec_text(rec), (size_t)out_rec_bytes(rec));
    if (out_line_has_drawing(runs_at)) out_line_ascii_glyphs(runs_at, line.data(), (int)line.size());
    std::string face = faces[0];
    int last_flip = 0;
    for (int col = 0; col < len;) {
        uint16_t style = 0;
        int end = out_line_style_at(&style, runs_at, col);
        // A style span that does not advance would loop forever; the walk ends with the runs found
        // so far.
        if (end <= col) break;
        if (end > len) end = len;
        // The bit says that the face changes, not which face comes next, so a third face shows as
        // the bit going back to 0.
        const int flip = style & OUT_STY_FACE;
        if (flip != last_flip) {
            char name[OUT_FACE_LIST_MAX + 1];
            face_list = out_list_next(face_list, name);
            face = markup_face(name, faces);
            last_flip = flip;
        }
        // Columns are turned into byte offsets, which fit line because the glyphs were replaced in
        // place.
        const out_byte_span b = out_rec_span(rec, col, end);
        runs->push_back({line.substr((size_t)b.at, (size_t)b.n), face,
                         style & (OUT_STY_FONT | OUT_STY_SUPER | OUT_STY_SUB)});
        col = end;
    }
    return true;
}
