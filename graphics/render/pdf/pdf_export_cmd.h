// The PDF and printer translations of graphs (Graph2pdf, Graph2prn, gph2prn)
// and the size options they share, read from the shared parse context.
#pragma once

#include <cstdint>

struct tr_run;
struct gr_pdf_options;

// Size, magnification, scheme and margin settings of a graph export.
struct gr_graph_size {
    double xsize, ysize;       // inches, used when usegphsize is off
    uint8_t usegphsize;        // the graph's own size
    int32_t mag, xmag, ymag;   // percent
    uint8_t logo;              // the logo switch
    int32_t scheme;            // colour scheme (GR_SCHEME_*)
    double lmargin, tmargin;   // page margins, inches
};

// Applies usegphsize, xsize, ysize, mag, xmag, ymag, logo, scheme, lmargin and
// tmargin: 0, or the return code after the message.
int gr_graph_size_options(gr_graph_size* s);
// Applies the PDF options to settings loaded from the stored PDF record.
int gr_pdf_apply_options(gr_pdf_options* o);

// translate @Graph file.pdf: a return code.
int gr_export_pdf(const tr_run* run);
// translate @Graph [file], translator(Graph2prn), and gph2prn of an old graph
// file (gph: the input is run->input): a return code.
int gr_export_print(const tr_run* run, bool gph);
