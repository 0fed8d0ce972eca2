// The macro module's and the parser's answers to the hooks of the floors below
// them.
#pragma once

void lang_register_hooks();
