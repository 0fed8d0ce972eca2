// The Vima compiler's struct and class definitions, installed in its own and
// the machine's hooks.
#pragma once

void vc_register_hooks();
