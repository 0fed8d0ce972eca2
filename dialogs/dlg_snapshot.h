// Snapshots of dialog objects: the copies the dialog manager takes when a
// dialog window opens and restores from on Cancel and Reset.
#pragma once

#include <string>

#include "classes/cls_node.h"

// The first name "_dlg__<n>" (n 0 to 100000) that names no object: true and
// *out, or false when all are taken.
bool dlg_free_snapshot_name(std::string* out);
// Deep copy of source: into the new member name of destination, or (with a
// null destination) into a new global object name. The copy, or null.
cls_node* dlg_clone_object(cls_node* source, cls_node* destination, const char* name);
// Copies the state of every dynamic member of source that is an instance of
// class_name (or of a class derived from it) into the member of the same name
// of destination, adding it when absent; 0 or a code.
int dlg_copy_member_state(cls_node* source, cls_node* destination, const char* class_name);
// The values of a d_svector copied element by element as texts.
void dlg_svector_copy_values(cls_node* source, cls_node* destination);
