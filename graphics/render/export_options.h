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
// Reads this run's pen and marker options into o (zeroed first):
// background_color(r g b) and pen1_color() to pen9_color() (three integers
// 0-255 separated by single blanks), pen1_thick() to pen9_thick() (1 to 9),
// symmag_all() and symmag_O(), symmag_o(), symmag_S(), symmag_T(),
// symmag_d(), symmag_p(), symmag_x() (integers): 0, or the return code after
// its message.
int gr_pen_options_read(gr_pen_options* o);
