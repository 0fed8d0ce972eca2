// The binary clipboard block: built with one memory copy per cell, and
// checked field by field before a paste reads it.
#include "gui/models/dataeditor/clip_binary.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"

const char CLIPB_MIME_TYPE[] = "application/x-orvex-databinaryclip-v1";

namespace {

void cb_put_u32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

uint32_t cb_get_u32(const uint8_t* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// Copies a text up to its zero byte into a zero-filled field of cap bytes.
void cb_put_text(uint8_t* field, const char* text, size_t cap)
{
    const size_t n = strnlen(text, cap - 1);
    memcpy(field, text, n);
}

}  // namespace

int clip_binary_type_width(int type)
{
    if (type >= 1 && type <= ST_STR_MAX) return type;
    switch (type) {
    case ST_BYTE: case ST_OLD_BYTE: return 1;
    case ST_INT: case ST_OLD_INT: return 2;
    case ST_LONG: case ST_OLD_LONG: case ST_FLOAT: case ST_OLD_FLOAT: return 4;
    case ST_DOUBLE: case ST_OLD_DOUBLE: return 8;
    default: return 0;
    }
}

void clip_block_from_selection(int64_t row1, int64_t row2, int col1, int col2, const int* vars,
                               int nvars, const int64_t* rowmap, int64_t nrows, clip_block* out)
{
    out->obs.clear();
    out->vars.clear();
    if (row2 < row1) std::swap(row1, row2);
    if (col2 < col1) std::swap(col1, col2);
    if (row1 < 0 || col1 < 0 || row1 >= nrows || col1 >= nvars) return;
    row2 = std::min(row2, nrows - 1);
    col2 = std::min(col2, nvars - 1);
    out->obs.reserve((size_t)(row2 - row1 + 1));
    for (int64_t r = row1; r <= row2; r++) out->obs.push_back(rowmap ? rowmap[r] : r + 1);
    for (int c = col1; c <= col2; c++) out->vars.push_back(vars[c]);
}

bool build_binary_clip(const clip_block& b, int pid, std::vector<uint8_t>* out)
{
    dataset* ds = ds_current;
    const size_t v = ds ? b.vars.size() : 0;
    const size_t n = v ? b.obs.size() : 0;
    size_t row_bytes = 0;
    for (size_t c = 0; c < v; c++) row_bytes += (size_t)var_type_width(ds->types[b.vars[c] - 1]);
    const size_t size = CLIPB_HEADER_BYTES + CLIPB_VAR_BYTES * v + n * row_bytes;
    try {
        out->assign(size, 0);
    } catch (const std::bad_alloc&) {
        out->clear();
        return false;
    }
    uint8_t* p = out->data();
    cb_put_u32(p, (uint32_t)pid);
    cb_put_u32(p + 4, (uint32_t)v);
    cb_put_u32(p + 8, (uint32_t)n);
    uint8_t* h = p + CLIPB_HEADER_BYTES;
    for (size_t c = 0; c < v; c++, h += CLIPB_VAR_BYTES) {
        const int var = b.vars[c];
        h[0] = ds->types[var - 1];
        cb_put_text(h + CLIPB_NAME_OFF, ds->names[var - 1], CLIPB_NAME_BYTES);
        char label[VAR_LABEL_MAX + 1];
        cb_put_text(h + CLIPB_LABEL_OFF, var_label_get(var, label), CLIPB_LABEL_BYTES);
        cb_put_text(h + CLIPB_FORMAT_OFF, ds->formats[var - 1], CLIPB_FORMAT_BYTES);
        cb_put_text(h + CLIPB_VLNAME_OFF, ds->vlnames[var - 1], CLIPB_VLNAME_BYTES);
    }
    uint8_t* cell = h;
    for (size_t c = 0; c < v; c++) {
        const int var = b.vars[c];
        const int type = ds->types[var - 1];
        const size_t w = (size_t)var_type_width(type);
        for (size_t r = 0; r < n; r++, cell += w) {
            const int64_t obs = b.obs[r];
            if (obs >= 1 && obs <= ds->n) memcpy(cell, ds_cell_addr(ds, obs, var), w);
            else if (type > ST_STR_MAX) ds_put_at(cell, type, MISSING_DOT);
        }
    }
    return true;
}

bool clip_binary_decode(const uint8_t* data, size_t len, clip_bin_view* out)
{
    out->vars.clear();
    out->pid = out->v = out->n = 0;
    auto fail = [out] {
        out->vars.clear();
        return false;
    };
    if (!data || len < CLIPB_HEADER_BYTES) return false;
    const uint32_t v = cb_get_u32(data + 4);
    const uint32_t n = cb_get_u32(data + 8);
    if (v > 0x7FFFFFFFu || n > 0x7FFFFFFFu) return false;
    // The headers must fit before anything in them is read.
    if ((uint64_t)v * CLIPB_VAR_BYTES > len - CLIPB_HEADER_BYTES) return false;
    const uint8_t* h = data + CLIPB_HEADER_BYTES;
    uint64_t row_bytes = 0;
    out->vars.resize(v);
    struct field { size_t off, cap; };
    static const field texts[] = {{CLIPB_NAME_OFF, CLIPB_NAME_BYTES},
                                  {CLIPB_LABEL_OFF, CLIPB_LABEL_BYTES},
                                  {CLIPB_FORMAT_OFF, CLIPB_FORMAT_BYTES},
                                  {CLIPB_VLNAME_OFF, CLIPB_VLNAME_BYTES}};
    for (uint32_t c = 0; c < v; c++, h += CLIPB_VAR_BYTES) {
        const int w = clip_binary_type_width(h[0]);
        if (w == 0) return fail();
        for (const field& f : texts)
            if (!memchr(h + f.off, 0, f.cap)) return fail();
        clip_bin_var& x = out->vars[c];
        x.type = h[0];
        x.width = w;
        x.name = (const char*)h + CLIPB_NAME_OFF;
        x.label = (const char*)h + CLIPB_LABEL_OFF;
        x.format = (const char*)h + CLIPB_FORMAT_OFF;
        x.vlname = (const char*)h + CLIPB_VLNAME_OFF;
        row_bytes += (uint64_t)w;
    }
    const uint64_t want = CLIPB_HEADER_BYTES + (uint64_t)v * CLIPB_VAR_BYTES + (uint64_t)n * row_bytes;
    if (want != len) return fail();
    const uint8_t* cells = h;
    for (uint32_t c = 0; c < v; c++) {
        out->vars[c].cells = cells;
        cells += (size_t)n * (size_t)out->vars[c].width;
    }
    out->pid = (int)cb_get_u32(data);
    out->v = (int)v;
    out->n = (int)n;
    return true;
}
