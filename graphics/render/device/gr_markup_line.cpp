// Rendering of marked-up graph text into one output-engine line.
#include "graphics/render/device/gr_markup_line.h"

#include <cstring>

#include "kernel/output/graph_text.h"
#include "kernel/output/line_record.h"
#include "kernel/output/output.h"

namespace {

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
    out_ctx_write_qmrk(oc, text, (int)std::strlen(text));
    out_ctx_write_qmrk(oc, "\n", 1);
    out_ctx_close(oc);
    return keep.have;
}

std::string gr_markup_plain(const char* text)
{
    std::vector<unsigned char> bytes;
    if (!gr_markup_line(text, &bytes)) return std::string();
    const auto* rec = (const line_record*)bytes.data();
    std::string line(out_rec_text(rec), (size_t)out_rec_length(rec));
    const uint8_t* runs = out_rec_runs(rec);
    if (out_line_has_drawing(runs)) out_line_ascii_glyphs(runs, line.data());
    return line;
}
