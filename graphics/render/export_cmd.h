// Graph exports of the translate command (Graph2png and the other graph
// translators), reading their options from the shared parse context.
#pragma once

struct tr_entry;
struct tr_run;

// Converts @Graph (or an old graph file) by the translator: a return code.
int gr_export_convert(const tr_entry* e, const tr_run* run);
// translate @Graph (gph: the old graph file run->input) to WMF (enhanced
// off) or EMF: 0 or a return code.
int gr_export_metafile(const tr_run* run, bool enhanced, bool gph);
