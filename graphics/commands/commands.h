// Command handlers of the graph commands: sersets, nice scales, the graph
// preference schemes, the gdi drawing command, the Graph Editor and SEM
// Builder interfaces and the style lists.
#pragma once

int ser_cmd_serset(int arg);        // serset
int gph_cmd_natscale(int arg);      // _natscale
int gph_cmd_tsnatscale(int arg);    // _tsnatscale (also the rest of `gdi tsnatscale`)
int gph_cmd_gprefs(int arg);        // gprefs
int gdi_cmd(int arg);               // gdi subcommand ...
int gedi_cmd(int arg);              // _gedi subcommand ...: the Graph Editor of the current graph
int sedi_cmd(int arg);              // _sedi subcommand [diagram] ...: the SEM Builder
int stypop_cmd(int arg);            // stypop populate|clear|stylefile ...
int gph_cmd_asis(int arg);          // _asis save|use
int gph_cmd_gph(int arg);           // gph subcommand ... (versions below 8)
int gph_cmd_plot(int arg);          // plot: graph7, or the text plot while the plot setting is on
// graph7, gr7 and graph (arg 1) and plot (arg 0): the old-style graphs.
int graph7_cmd(int arg);
// The text plot of the rest of the line (plot while the plot setting is on).
int gph_cmd_plot_text();
// The text plot of the parsed command (varlist y1 [y2 [y3]] x, if, in, options).
int g7_text_plot();
