// The statistics floor's answers to the matrix store's hooks.
#pragma once

void stats_register_hooks();
