// Export option records in the preference store: the printer record in
// section "gprinter", the PostScript and PDF records in "gpsprinter" (the PDF
// record is loaded and saved after the PostScript one, so both start a run
// with the values saved last), the EPS record in "gepsprinter" and the
// metafile record of the four metafile translators in "gwmf". The
// records themselves are the graph translators' (kernel/output/translator.h).
#pragma once

struct tr_graph_settings;
struct tr_meta_settings;

// The common part (scheme, size, margins, magnifications, logo, preview,
// stroke font) from or to a section; saving: false when the store could not
// be written.
void gr_options_prefs_load(const char* section, tr_graph_settings* r);
bool gr_options_prefs_save(const char* section, const tr_graph_settings* r);
// The common part and the PostScript/PDF additions in "gpsprinter".
void gr_ps_prefs_load(tr_graph_settings* r);
bool gr_ps_prefs_save(const tr_graph_settings* r);
// The EPS record in "gepsprinter".
void gr_eps_prefs_load(tr_graph_settings* r);
bool gr_eps_prefs_save(const tr_graph_settings* r);
// The metafile record in "gwmf".
void gr_wmf_prefs_load(tr_meta_settings* m);
bool gr_wmf_prefs_save(const tr_meta_settings* m);
// All five records of the graph translators.
void gr_export_prefs_load();
bool gr_export_prefs_save();
