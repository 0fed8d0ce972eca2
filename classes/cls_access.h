// Object paths and the value-access interface of the class system: resolving
// dotted paths such as .g.plotregion.xaxis[2].title against the current
// context and the global name hash, handles, reading and writing values,
// arrays and dynamic members. Every routine returns 0 or a return code
// (4000-4099 among them) unless it says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "classes/cls_node.h"

// The end of a resolution.
struct cls_ref {
    cls_node* node;     // node at the end of the path (keys followed), or null
    void* value;        // its value, or null
    int type;           // its type code, 0 when null
    int size;           // its value size
    const char* rest;   // unresolved remainder of the path (empty when all resolved)
    int rc;             // 0, or the code of a failed subscript (printed by the caller)
};

// ---- paths ----
// Global resolution of path (handle prefix, leading dots, hash, walk).
void* cls_lookup_path(const char* path, cls_ref* out);
// Walks members and subscripts from node; stops at Super.
void cls_walk_path(cls_node* node, const char* path, cls_ref* out);
// Context first (unless the path begins with a handle text), then global;
// the value only when nothing remains unresolved.
void* cls_lookup_context(const char* path, cls_ref* out);
cls_node* cls_find_path(const char* path);
cls_node* cls_find_relative(cls_node* node, const char* path);
// A member of an instance or classtype (keys followed first), or null.
cls_node* cls_member_node(cls_node* node, const char* name);
// As cls_lookup_context; a path ending at an array element that does not exist
// yet leaves g_cls.assign_array and g_cls.last_index set so it can be created.
void* cls_lookup_for_assign(const char* path, cls_ref* out);
// Parses "__key(hex)"; 0 when its handle object exists, else 4009 (node null).
int cls_resolve_key(const char* text, cls_node** node);
// "__key(%lx)" of the last container, or "__key(%lx)[%d]" of the last element.
void cls_last_element_handle(char* buf, size_t size);
// "__key(%lx)" of a node.
void cls_key_text(const cls_node* node, char* buf, size_t size);
// Skips leading dots and every leading Global component; true when one was present.
bool cls_strip_global(const char** path);

// ---- reading ----
double cls_get_double(cls_node* node);
const char* cls_get_string(cls_node* node);
const void* cls_get_blob(cls_node* node);
const char* cls_member_string(const char* name, cls_node* node);
void* cls_node_type(cls_node* node, int* type);
void cls_instance_classname(cls_node* node, char* out);
// Text of element index (0-based) of an array: string as is, double "%18.0g" trimmed, else "".
void cls_element_text(int index, cls_node* array, char* buf, size_t size);

// ---- writing ----
int cls_set_double(cls_node* node, double value);
int cls_set_string(cls_node* node, const char* text);
int cls_set_blob(cls_node* node, const void* bytes, int size);

// ---- arrays ----
int cls_new_array(cls_node** out, const char* name);
int cls_array_store(cls_node* array, cls_node* node, int index);
int cls_array_put(cls_array* a, int index, cls_node* node);
cls_node** cls_array_slot(int index, cls_array* a);
cls_node* cls_array_element(cls_node* array, int index);
int cls_array_maxdex(cls_node* array);
int cls_array_set_string(cls_node* array, int index, const char* text);
int cls_array_push(cls_node* array, cls_node* node);
int cls_array_push_string(const char* text, cls_node* array);
void cls_array_pop(cls_node* array);
int cls_array_drop_last_element();
int cls_array_indexof(cls_node* array, const char* text);
cls_node** cls_array_find_name(int count, cls_node* array, int* index, const char* name);
int cls_array_copy(cls_array* a, cls_node** out, int deref);

// ---- dynamic members ----
int cls_add_string_member(cls_node* instance, const char* name, const char* text);
int cls_add_double_member(cls_node* instance, const char* name, double value);
int cls_add_blob_member(cls_node* instance, const char* name, const void* bytes, int size);
int cls_add_array_member(cls_node* instance, const char* name);
// Adds value as the dynamic member name of the instance (empty name: its class
// name): 4014 not an instance, 4017 (printed) when the class has a member of
// that name; a second value under one name makes the member an array. With
// report set r(name) receives how the value is reached ("k", "k[3]").
int cls_add_member(cls_node* instance, cls_node* value, const char* name, int report);

// ---- context ----
int cls_set_context(cls_node* node);
int cls_is_of_class(cls_node* node, const char* class_name);
