// Serset plots on the PostScript device: the shared serset walk decides which
// observations draw, where, and with what marker size or text; this device
// only writes each drawn observation as its marker, line piece or text.
#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/ps/gr_ps.h"

namespace {

void op_marker(void* data, int x, int y, int size)
{
    auto* d = (gr_ps_device_rec*)data;
    gr_ps_marker(d, x, y, d->context->st.symbol, size);
}
void op_moveto(void* data, int x, int y) { gr_ps_moveto((gr_ps_device_rec*)data, x, y); }
void op_lineto(void* data, int x, int y) { gr_ps_lineto((gr_ps_device_rec*)data, x, y); }
void op_text(void* data, int x, int y, const char* text, bool ext)
{
    auto* d = (gr_ps_device_rec*)data;
    if (ext) gr_ps_ext_text(d, x, y, text);
    else gr_ps_simple_text(d, x, y, text);
}

}  // namespace

void gr_ps_serset_plot(gr_ps_device_rec* d)
{
    const gr_serset_ops ops = {d, op_marker, op_moveto, op_lineto, op_text};
    gr_serset_walk(d->context, &ops);
}
