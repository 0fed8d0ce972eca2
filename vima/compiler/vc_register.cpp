// The compiler's struct and class definitions reach the compiler and the
// machine through their hooks.
#include "vima/compiler/vc_register.h"

#include "vima/compiler/vc_class.h"

void vc_register_hooks()
{
    vc_class_wire_hooks();
}
