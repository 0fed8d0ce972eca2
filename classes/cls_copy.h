// Copies of class-system values and the creators copy, _clone, _clone1, ref
// and new; global objects.
#pragma once

#include "classes/cls_node.h"

enum { CLS_CR_NONE = 0, CLS_CR_CLONE1 = 1, CLS_CR_CLONE = 2, CLS_CR_COPY = 3, CLS_CR_REF = 4,
       CLS_CR_NEW = 5 };

// Deep copy: new nodes all the way down; a copied instance runs its oncopy
// program. 0, -1 for a code value (nothing made), or a code.
int cls_copy_value(cls_node** out, cls_node* node, int keep_names);
// Shallow copy: new containers, shared scalars. 0 or a code.
int cls_clone_value(cls_node** out, cls_node* node, int keep_names);
// The creator code of the word at text when a delimiter (or the end) follows
// it; the empty word is copy. CLS_CR_NONE for any other word.
int cls_is_creator(const char* text, int len);
// Runs a creator on node: 0 and *out (ref gives node itself), or a code.
int cls_create(cls_node** out, cls_node* node, int creator);
// A new instance of the classtype (its prototype copied, its new program run).
int cls_new_of_class(cls_node** out, cls_node* classtype);
// Makes a global object name for value: 4031 (printed) when the name is taken.
int cls_make_global(const char* name, cls_node* value);
// The classtype named name, or null (classes are made by class definitions).
cls_node* cls_find_classtype(const char* name);
