// The translate command's conversions of the Results and Viewer windows and
// its printing, in the windowed program: the panes it reads and the print
// engine it prints through.
#pragma once

// Fills the translate command's window entries (g_out_cmd_hooks): the
// Results pane, the Viewers' panes and the print engine.
void qt_print_translate_install();
