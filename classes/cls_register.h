// The class system's answers to the hooks of the dataset store and the system
// services.
#pragma once

void cls_register_hooks();
