// The interpreter's services to Vima's built-ins for macros, results and
// command lines (vima/builtins/vb_res.h), wired in kern_wire_hooks.
#pragma once

void vima_res_wire_hooks();
