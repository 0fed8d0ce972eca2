// The Vima machine's answers to the dataset store's hooks.
#pragma once

void vm_register_hooks();
