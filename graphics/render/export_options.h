// The option record that a printing or metafile replay reads: while a
// translate run is under way, that run's options (the stored record with
// the run's options applied); otherwise the stored printer record or the
// metafile record shared by the four metafile translators.
#pragma once

#include "graphics/render/device/gr_context.h"

struct tr_graph_settings;
struct tr_meta_settings;

// The device-setting source of a printer record or the metafile record.
gr_option_source gr_options_from_printer(const tr_graph_settings* r);
gr_option_source gr_options_from_meta(const tr_meta_settings* m);
// Makes o the record of this run's replays, until gr_export_run_end.
void gr_export_run_begin(const gr_option_source* o);
void gr_export_run_end();
// The hook g_gr_hooks.export_options_for: the run's record, else the stored one of
// the context's target (printing or metafile); false for the screen.
bool gr_export_options_of(const graph_device_context* ctx, gr_option_source* out);
