// The foreign-data subsystem's registration of its hooks.
#pragma once

void foreign_register_hooks();
