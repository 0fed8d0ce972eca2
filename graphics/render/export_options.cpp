// Option records of the printer and metafile replays.
#include "graphics/render/export_options.h"

#include "kernel/output/translator.h"

namespace {

// Chooses the settings a replay reads: the record of the run in progress, or else one built afresh
// from the stored translator settings. The run's record is a single shared slot, so a second begin
// replaces the first.
struct run_options {
    bool active = false;   // a translate run has set its own record
    gr_option_source src{};  // that record
};
run_options g_run_opts;

}  // namespace

gr_option_source gr_options_from_printer(const tr_graph_settings* r)
{
    gr_option_source o{};
    o.scheme = r->scheme;
    o.xsize = r->xsize;
    o.ysize = r->ysize;
    o.usegphsize = r->usegphsize;
    o.lmargin = r->lmargin;
    o.tmargin = r->tmargin;
    o.mag = r->mag;
    o.xmag = r->xmag;
    o.ymag = r->ymag;
    o.prlogo = r->logo;
    o.preview = r->preview;
    o.orvexfonts = r->orvexfonts;
    // The resolution is not read from the printer record; it is fixed here.
    o.resx = o.resy = 300;
    return o;
}

gr_option_source gr_options_from_meta(const tr_meta_settings* m)
{
    gr_option_source o{};
    o.scheme = m->scheme;
    o.xsize = m->xsize;
    o.ysize = m->ysize;
    o.usegphsize = m->usegphsize;
    o.mag = m->mag;
    o.xmag = m->xmag;
    o.ymag = m->ymag;
    o.orvexfonts = m->orvexfonts;
    o.resx = m->resx;
    o.resy = m->resy;
    return o;  // margins, logo and preview stay 0
}

void gr_export_run_begin(const gr_option_source* o)
{
    // Copied, so later changes to the caller's record do not reach the run.
    g_run_opts.src = *o;
    g_run_opts.active = true;
}

void gr_export_run_end() { g_run_opts.active = false; }

bool gr_export_options_of(const graph_device_context* c, gr_option_source* out)
{
    // Tested before the run's record, so a screen context never picks it up; *out is then left
    // untouched.
    if (!c->printing && !c->metafile) return false;
    if (g_run_opts.active) {
        *out = g_run_opts.src;
        return true;
    }
    // A context marked both metafile and printing takes the metafile settings.
    if (c->metafile) *out = gr_options_from_meta(tr_meta());
    else *out = gr_options_from_printer(tr_graph_of(tr_translator_table("Graph2prn")));
    return true;
}
