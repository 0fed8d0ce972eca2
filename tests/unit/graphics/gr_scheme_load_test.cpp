// Loading a context's device settings: which option record a target reads,
// the scheme's pens and thicknesses, and the marker sizes.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/gprefs.h"
#include "graphics/render/device/gr_hooks.h"

namespace {

struct GrSchemeLoad : ::testing::Test {
    graph_device_context ctx{};
    gr_scheme saved_schemes[GR_SCHEMES];
    gr_screen_prefs saved_screen;
    void SetUp() override
    {
        std::memcpy(saved_schemes, g_gr_schemes, sizeof saved_schemes);
        saved_screen = g_gr_screen;
        for (int i = 0; i < GR_SCHEMES; i++) gr_scheme_defaults(&g_gr_schemes[i], i);
        gr_screen_defaults(&g_gr_screen);
        ctx.kind = 2;
    }
    void TearDown() override
    {
        std::memcpy(g_gr_schemes, saved_schemes, sizeof saved_schemes);
        g_gr_screen = saved_screen;
        g_gr_hooks.export_options_for = nullptr;
    }
};

}  // namespace

TEST_F(GrSchemeLoad, ScreenReadsTheScreenSettingsAndItsScheme)
{
    g_gr_screen.scheme = GR_SCHEME_CUSTOM2;
    g_gr_screen.orvexfonts = 1;
    g_gr_screen.dithick = 1;
    std::snprintf(g_gr_screen.fontfaceserif, GR_FONT_MAX + 1, "Serif Face");
    gr_scheme& s = g_gr_schemes[GR_SCHEME_CUSTOM2];
    s.colour[3] = {10, 20, 30, 0};
    s.colour[4].thick = 5;
    s.symmag[GR_SYMMAG_ALL] = 150;
    s.symmag[GR_SYMMAG_O] = 200;
    s.symmag[GR_SYMMAG_x] = 33;
    gr_load_scheme(&ctx);
    const gr_device_settings& d = ctx.dev;
    EXPECT_EQ(d.pens[3].r, 10);
    EXPECT_EQ(d.pens[3].g, 20);
    EXPECT_EQ(d.pens[3].b, 30);
    EXPECT_EQ(d.thickness[3], 1);  // a thickness of 0 counts as 1
    EXPECT_EQ(d.thickness[4], 5);
    EXPECT_EQ(d.symmag_all, 150);
    EXPECT_EQ(d.symmag[0], 300);   // (2 x 150 x 200 / 100 + 1) / 2
    EXPECT_EQ(d.symmag[6], 50);    // (2 x 150 x 33 / 100 + 1) / 2 = 99 / 2
    EXPECT_EQ(d.symmag[1], 150);
    EXPECT_EQ(d.orvexfonts, 1);
    EXPECT_EQ(d.thick, 1);
    EXPECT_EQ(d.resx, 300);
    EXPECT_EQ(d.mag, 100);
    EXPECT_STREQ(d.faces[2], "Serif Face");
    ctx.kind = 3;  // a SEM Builder draws at 72 dots an inch
    gr_load_scheme(&ctx);
    EXPECT_EQ(ctx.dev.resy, 72);
}

TEST_F(GrSchemeLoad, PrinterAndMetafileTargetsReadTheirOptionRecords)
{
    g_gr_screen.scheme = GR_SCHEME_BLACKBG;
    g_gr_screen.orvexfonts = 1;
    ctx.metafile = 1;
    gr_load_scheme(&ctx);
    // without option records: their defaults, monochrome, no margins or logo
    EXPECT_EQ(ctx.dev.pens[0].r, g_gr_schemes[GR_SCHEME_MONOCHROME].colour[0].red);
    EXPECT_EQ(ctx.dev.pens[1].r, 0);
    EXPECT_EQ(ctx.dev.orvexfonts, 0);
    EXPECT_EQ(ctx.dev.lmargin, 0);
    EXPECT_EQ(ctx.dev.prlogo, 0);
    EXPECT_EQ(ctx.dev.thick, 1);
    EXPECT_EQ(ctx.dev.xsize, 6);
    // a record supplied by the export options; a metafile keeps no margins
    g_gr_hooks.export_options_for = [](const graph_device_context*, gr_option_source* o) {
        *o = {};
        o->scheme = GR_SCHEME_WHITEBG;
        o->xsize = 3;
        o->ysize = 2;
        o->lmargin = o->tmargin = 0.5;
        o->mag = 50;
        o->xmag = o->ymag = 100;
        o->prlogo = 1;
        o->orvexfonts = 1;
        o->resx = o->resy = 600;
        return true;
    };
    gr_load_scheme(&ctx);
    EXPECT_EQ(ctx.dev.pens[1].b, g_gr_schemes[GR_SCHEME_WHITEBG].colour[1].blue);
    EXPECT_EQ(ctx.dev.xsize, 3);
    EXPECT_EQ(ctx.dev.mag, 50);
    EXPECT_EQ(ctx.dev.resx, 600);
    EXPECT_EQ(ctx.dev.orvexfonts, 1);
    EXPECT_EQ(ctx.dev.lmargin, 0);
    EXPECT_EQ(ctx.dev.prlogo, 0);
    // a printer keeps them, at 300 dots an inch
    ctx.metafile = 0;
    ctx.printing = 1;
    gr_load_scheme(&ctx);
    EXPECT_EQ(ctx.dev.lmargin, 0.5);
    EXPECT_EQ(ctx.dev.prlogo, 1);
    EXPECT_EQ(ctx.dev.resx, 300);
}
