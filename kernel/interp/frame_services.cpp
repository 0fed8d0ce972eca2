// The hooks of frame_services.h, null until kern_wire_hooks() points them at
// the subsystems behind them.
#include "kernel/interp/frame_services.h"

void (*cls_release_temp_named_hook)(int32_t counter) = nullptr;
void (*cls_clear_all_hook)() = nullptr;
void (*cls_release_hook)(void* node) = nullptr;
int (*cls_exit_braces_hook)(void** node) = nullptr;
int (*cls_exit_member_hook)(const char* ref, double* number, char* text, int size, void** node,
                            int* kind) = nullptr;
double (*cls_node_double_hook)(void* node, int* ok) = nullptr;
const char* (*cls_node_string_hook)(void* node) = nullptr;
void (*gr_graph_end_hook)() = nullptr;
void (*gr_close_graph_hook)(const char* name) = nullptr;
int (*gr_sem_builder_open_hook)() = nullptr;                     // not built: SEM Builder
void (*dlg_close_all_hook)() = nullptr;
void (*ser_clear_all_hook)(int slot) = nullptr;                  // set by the serset store
void (*vima_drop_loaded_hook)() = nullptr;                       // set by the Vima library loader
void (*vima_drop_ado_functions_hook)(const char* file) = nullptr;  // set by the Vima library loader
