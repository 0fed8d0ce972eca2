// The text clipboard form of a copied block, and the conversions between the
// dataset's 8-bit text and the clipboard's UTF-8.
#include "gui/models/dataeditor/clip_text.h"

#include <cstring>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "platform/cp1252.h"

void clip_text_append_utf8(std::string* out, const char* s, size_t n)
{
    *out += cp1252_text_to_utf8(s, n);
}

namespace {

const char k_clip_line_end[] = "\r\n";

// The cell text without its blanks at both ends, a lone "." as nothing,
// appended as UTF-8.
void ct_append_cell(std::string* out, const char* text)
{
    const char* a = text;
    while (*a == ' ') a++;
    const char* e = a + strlen(a);
    while (e > a && e[-1] == ' ') e--;
    if (e - a == 1 && *a == '.') return;
    clip_text_append_utf8(out, a, (size_t)(e - a));
}

}  // namespace

std::string build_text_clip(const clip_block& b, bool names, bool vlabels)
{
    std::string out;
    dataset* ds = ds_current;
    if (!ds || b.vars.empty()) return out;
    const size_t v = b.vars.size();
    // Per column: the point-decimal form of its format and its value label.
    std::vector<std::string> fmts(v);
    std::vector<vlab_block*> labels(v, nullptr);
    for (size_t c = 0; c < v; c++) {
        const int var = b.vars[c];
        char f[FMT_TEXT_BYTES];
        fmts[c] = fmt_decimal_point(ds->formats[var - 1], f);
        if (vlabels && ds->vlnames[var - 1][0]) labels[c] = vlab_find(ds->vlnames[var - 1]);
    }
    out.reserve(b.obs.size() * v * 8 + 64);
    if (names) {
        for (size_t c = 0; c < v; c++) {
            if (c) out.push_back('\t');
            ct_append_cell(&out, ds->names[b.vars[c] - 1]);
        }
        out += k_clip_line_end;
    }
    char buf[FMT_RESULT_BYTES > ST_STR_MAX + 1 ? FMT_RESULT_BYTES : ST_STR_MAX + 1];
    for (const int64_t obs : b.obs) {
        const bool inside = obs >= 1 && obs <= ds->n;
        for (size_t c = 0; c < v; c++) {
            if (c) out.push_back('\t');
            if (!inside) continue;
            const int var = b.vars[c];
            const int type = ds->types[var - 1];
            if (type <= ST_STR_MAX) {
                ct_append_cell(&out, ds_get_str(obs, ds, buf, var));
            } else {
                const double x = ds_num_at(ds_cell_addr(ds, obs, var), type);
                ct_append_cell(&out, fmt_number_for_gui(x, fmts[c].c_str(), labels[c], buf));
            }
        }
        out += k_clip_line_end;
    }
    return out;
}
