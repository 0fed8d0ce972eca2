// Serset plots on the PDF device: the shared serset walk decides which
// observations draw, where, and with what marker size or text; this device
// only draws each drawn observation with its own markers, lines and texts.
#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/pdf/gr_pdf.h"

namespace {

void op_marker(void* data, int x, int y, int size)
{
    auto* d = (gr_pdf_device*)data;
    gr_pdf_marker(d, x, y, d->context->st.symbol, size);
}
void op_moveto(void* data, int x, int y) { gr_pdf_moveto((gr_pdf_device*)data, x, y); }
void op_lineto(void* data, int x, int y) { gr_pdf_lineto((gr_pdf_device*)data, x, y); }
void op_text(void* data, int x, int y, const char* text, bool ext)
{
    auto* d = (gr_pdf_device*)data;
    if (ext) gr_pdf_ext_text(d, x, y, text);
    else gr_pdf_simple_text(d, x, y, text);
}

}  // namespace

void gr_pdf_serset_plot(gr_pdf_device* d)
{
    const gr_serset_ops ops = {d, op_marker, op_moveto, op_lineto, op_text};
    gr_serset_walk(d->context, &ops);
}
