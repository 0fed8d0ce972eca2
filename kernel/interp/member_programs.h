// The interpreter's side of class member programs and of object references
// in macros and expressions.
#pragma once

// Points the class system's hooks at the interpreter and the interpreter's
// hooks at the class system (called by kern_wire_hooks()).
void kern_wire_class_hooks();
