// translate's conversions to PostScript and EPS: Graph2ps, Graph2eps (a graph
// window, or the context used while none exists) and gph2ps, gph2eps (an old
// graph file, drawn through the current window's context or that one).
#pragma once

struct tr_entry;
struct tr_run;

// Runs one conversion with its options from the shared parse context: a return code.
int gr_ps_export(const tr_entry* e, const tr_run* run);
