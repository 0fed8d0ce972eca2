// Wires the parser services that Vima's dataset built-ins reach from the
// engines floor: varlist text, the command syntax and the tsrevar lookup;
// and the renumbering of Vima's views when the dataset loses a variable.
#pragma once

void vb_data_wire_hooks();
