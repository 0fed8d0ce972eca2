// Command handlers of the graph commands: sersets, nice scales, the graph
// preference schemes and the gdi drawing command.
#pragma once

int ser_cmd_serset(int arg);        // serset
int gph_cmd_natscale(int arg);      // _natscale
int gph_cmd_tsnatscale(int arg);    // _tsnatscale (also the rest of `gdi tsnatscale`)
int gph_cmd_gprefs(int arg);        // gprefs
int gdi_cmd(int arg);               // gdi subcommand ...
int gph_cmd_asis(int arg);          // _asis save|use
int gph_cmd_gph(int arg);           // gph subcommand ... (versions below 8)
int gph_cmd_plot(int arg);          // plot: the text plot while the plot setting is on
// The text plot of the parsed command (varlist y1 [y2 [y3]] x, if, in, options).
int g7_text_plot();
