// Shared by the plugin module's files only.
#pragma once

#include "kernel/interp/plugin_api.h"

// Fills the matrix slots of the callback table (plugin_matrix.cpp).
void plugin_fill_matrix_callbacks(orvex_plugin_table* t);
