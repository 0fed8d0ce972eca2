// Command handlers of the graph commands: sersets, nice scales and the graph
// preference schemes.
#pragma once

int ser_cmd_serset(int arg);        // serset
int gph_cmd_natscale(int arg);      // _natscale
int gph_cmd_tsnatscale(int arg);    // _tsnatscale (also the rest of `gdi tsnatscale`)
int gph_cmd_gprefs(int arg);        // gprefs
