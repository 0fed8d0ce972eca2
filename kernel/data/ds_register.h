// The dataset store's answers to the hooks of the output engine, the file
// services and the expression engine.
#pragma once

void ds_register_hooks();
