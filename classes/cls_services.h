// The class system's answers to the hooks that lower floors and the
// interpreter declare; kern_wire_hooks() points the hooks at these.
#pragma once

#include <cstdint>

// Releases a node held by the interpreter (a member program's node result).
void cls_service_release(void* node);
// The listing for `debug class`: top leaves out the anonymous list.
int cls_service_debug_summary(int top, int summary, int type);
// The node named by the object path at *pos (context first, then global),
// with *pos moved past the path; null when no object is there.
void* cls_service_path_node(const char** pos);
// The text form of a node's value into dest (size bytes, cut to fit); 0.
int cls_service_node_text(void* node, char* dest, int size);
// The accounts of the program profiler kept in class-system objects.
struct profile_store_ops;
extern const profile_store_ops cls_profile_store;
// Makes sure the global object __profile exists (an instance of null); 0, or
// 4031 when the name is taken otherwise (printed).
int cls_profile_object();
