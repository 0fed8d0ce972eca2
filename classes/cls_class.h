// Classes: classtypes and their prototypes, member declarations,
// inheritance, and finding a class (the name hash, else its class file).
#pragma once

#include "classes/cls_node.h"

// The name of the class whose file is being loaded ("" when none).
const char* cls_loading_class();
// The classtype named name: from the name hash, else from its class file;
// null when it cannot be had (callers report 4018).
cls_node* cls_find_class(const char* name);
// Loads the class file of that name; the loader's code.
int cls_load_class_file(const char* name);
// Makes a classtype (hashed) with an empty prototype instance. The name must
// pass the name rule; 0 or a code (198 printed).
int cls_declare_class(const char* name, cls_node** out);
// Appends a named member key to the class-wide members or the prototype's
// instance members: 4013, 4014, 4010, or 4017 (printed) for a name the class
// has; the key is released on failure.
int cls_declare_member(const char* name, cls_node* classtype, cls_node* key, int classwide);
// Inherits the members of superclass not yet declared, and records it.
int cls_inherit(cls_node* classtype, cls_node* superclass);
// The node type a declaration's type word declares ("double" or "number",
// "string", "class", "code", "array"), or 0 for any other word.
int cls_type_of_word(const char* word);
// True when the class has a class-wide or instance member of that name.
bool cls_class_has_member(cls_node* classtype, const char* name);

// Adds to the instance a dynamic member holding a new instance of the class
// (found or loaded; its new program run): 4018 (printed) when the class
// cannot be had. *out (may be null) receives the new instance.
int cls_add_instance_member(const char* member, cls_node* instance, const char* class_name, cls_node** out);
// A new global object name holding a new instance of the class: 4031 when the
// name is taken, 4018 when the class cannot be had (both printed).
int cls_create_global(cls_node** out, const char* name, const char* class_name);
// The node at path when it exists; otherwise a new global object named path
// holding a new instance of the class.
int cls_find_or_create(cls_node** out, const char* path, const char* class_name);
