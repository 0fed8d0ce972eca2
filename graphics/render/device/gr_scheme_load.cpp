// Loading a context's device settings: the option record of its target and
// the preference scheme that record names.
#include <cmath>
#include <cstdio>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/gprefs.h"
#include "graphics/render/device/gr_hooks.h"


namespace {

// The defaults of the printer and metafile option records.
gr_option_source export_defaults(bool printing)
{
    // Value-initialised, so members not assigned below, such as preview and the pen options, carry
    // no stack garbage into gr_load_scheme.
    gr_option_source o{};
    o.scheme = GR_SCHEME_MONOCHROME;
    o.xsize = 6;
    o.ysize = 4;
    o.usegphsize = 1;
    o.lmargin = o.tmargin = printing ? 1.0 : 0.0;
    o.mag = o.xmag = o.ymag = 100;
    o.prlogo = printing ? 1 : 0;
    o.resx = o.resy = 300;
    return o;
}

}  // namespace

void gr_load_scheme(graph_device_context* c)
{
    gr_device_settings& d = c->dev;
    gr_option_source o;
    if (c->printing || c->metafile) {
        // The defaults stand in both when no hook is installed and when the hook returns false for
        // this context.
        if (!g_gr_hooks.export_options_for || !g_gr_hooks.export_options_for(c, &o)) o = export_defaults(c->printing);
        // These overrides come after the hook, so its resolution does not count when printing, nor
        // do its margins, logo and preview for a metafile.
        if (c->printing) o.resx = o.resy = 300;
        if (c->metafile) {
            o.lmargin = o.tmargin = 0;
            o.prlogo = o.preview = 0;
        }
        d.thick = 1;
    } else {
        const gr_screen_prefs& s = g_gr_screen;
        o = {};
        o.scheme = s.scheme;
        o.xsize = s.xsize;
        o.ysize = s.ysize;
        o.usegphsize = (uint8_t)s.usegphsize;
        o.mag = o.xmag = o.ymag = 100;
        o.orvexfonts = (uint8_t)s.orvexfonts;
        o.resx = o.resy = c->kind == 3 ? 72 : 300;
        d.thick = (uint8_t)(s.dithick != 0);
    }
    d.xsize = o.xsize;
    d.ysize = o.ysize;
    d.usegphsize = o.usegphsize;
    d.lmargin = o.lmargin;
    d.tmargin = o.tmargin;
    d.mag = o.mag;
    d.xmag = o.xmag;
    d.ymag = o.ymag;
    d.prlogo = o.prlogo;
    d.preview = o.preview;
    d.orvexfonts = o.orvexfonts;
    d.resx = o.resx;
    d.resy = o.resy;
    // the five faces always come from the screen settings
    const char* const faces[5] = {g_gr_screen.fontface, g_gr_screen.fontfacesans, g_gr_screen.fontfaceserif,
                                  g_gr_screen.fontfacemono, g_gr_screen.fontfacesymbol};
    for (int i = 0; i < 5; i++) std::snprintf(d.faces[i], GR_FACE_BYTES, "%s", faces[i]);
    // the scheme's colours, thicknesses and marker sizes (a table not yet
    // filled at start-up gives the scheme's defaults)
    gr_scheme fallback;
    const gr_scheme* s = gr_scheme_get(o.scheme);
    if (!s->name[0]) {
        // An out-of-range scheme number takes the defaults of scheme 0.
        gr_scheme_defaults(&fallback, o.scheme < 0 || o.scheme >= GR_SCHEMES ? 0 : o.scheme);
        s = &fallback;
    }
    for (int i = 0; i < GR_SCHEME_COLOURS; i++) {
        d.pens[i] = {s->colour[i].red, s->colour[i].green, s->colour[i].blue};
        d.thickness[i] = s->colour[i].thick ? s->colour[i].thick : 1;
    }
    d.symmag_all = s->symmag[GR_SYMMAG_ALL];
    // A marker class's percentage applies to the overall one, rounded half up by working in
    // halves: overall 150 with class 75 gives 225, then 226 / 2 = 113.
    for (int i = 0; i < 7; i++) d.symmag[i] = (2 * d.symmag_all * s->symmag[i + 1] / 100 + 1) / 2;
    d.usepens = (uint8_t)s->usepens;
    // The target's own pen options go on top of the scheme's finished values, so this call must
    // stay after the loops above.
    gr_pen_options_apply(&o.pen, d.pens, d.thickness, &d.symmag_all, d.symmag);
}

void gr_pen_options_apply(const gr_pen_options* o, gr_rgb* pens, int32_t* thickness,
                          int32_t* symmag_all, int32_t* symmag)
{
    for (int i = 0; i < 10; i++) {
        if (o->colour_given & (1u << i)) pens[i] = o->pens[i];
        if (o->thick_given & (1u << i)) thickness[i] = o->thickness[i];
    }
    // Bit 7 carries the overall size, which rescales the seven values already there: 80 at an
    // overall 150 becomes 120.
    if (o->symmag_given & 0x80) {
        for (int i = 0; i < 7; i++) symmag[i] = (int32_t)std::floor(symmag[i] * o->symmag_all / 100.0 + 0.5);
        *symmag_all = o->symmag_all;
    }
    // Single sizes come after the overall step, as they replace the rescaled value and use the
    // overall size now in force: 50 under 150 gives 75.
    for (int i = 0; i < 7; i++)
        if (o->symmag_given & (1u << i))
            symmag[i] = (int32_t)std::floor(o->symmag[i] * *symmag_all / 100.0 + 0.5);
}
