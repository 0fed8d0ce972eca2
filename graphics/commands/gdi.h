// The graph commands' drawing layer shared by the gdi command, the macro
// function gdi() and the old-style graph code: opening and closing a graph on
// a device context and the register reset.
#pragma once

#include <cstddef>
#include <string>

// Opens a graph (mode 0 old-style, 1 plain, 2 live, 3 SEM Builder; name used
// in mode 3): finds or makes the context, begins the stream and resets the
// registers. 0, or 909 when no context can be made.
int gdi_open_graph(int r, int g, int b, int usepens, int mode, double xsize, double ysize,
                   const char* name);
// The register reset of gdi init and gdi resetregs.
void gdi_resetregs();
// Closes the current graph; nothing when none is open.
void gdi_end_graph();
// Ends the graph on the device and closes an old-style recording file:
// 0, or 693 when the recording could not be written.
int gr_graph_end();
// The text of `gdi(word)' into out (capacity cap).
void gdi_macro_value(const char* word, char* out, size_t cap);
// Empties ._Gr_Global.current_graph when it exists.
void gdi_clear_current_graph();
// The text of ._Gr_Global.current_graph; empty when it is no string.
std::string gdi_current_graph_name();
