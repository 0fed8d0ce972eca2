// Child dialogs: a dialog opening another .dlg dialog as its child, the
// internal variable-list children of varlist controls, and the programs
// through which a parent talks to its child.
#pragma once

#include <string>

#include "classes/cls_node.h"

// The create program of dialog objects (in_child false: TYPE CHILD or a
// property object in the dialog) and of d_child objects (in_child true: a
// property object in the child dialog). args: the words after "create".
int dlg_create_property(cls_node* obj, const char* args, bool in_child);
// CHILD dlgname [AS membername] [, allowsubmit allowcopy nomodal message(text)]
// from the parent dialog; args: the words after CHILD.
int dlg_create(cls_node* parent, const char* args);
// Loads and shows one child of parent, kept in parent's d_child member
// membername; 0 or a code.
int dlg_create_child(cls_node* parent, const char* dlgname, const char* membername,
                     const char* message, bool modal, bool allow_submit, bool allow_copy,
                     bool varlist_child);
// The button of a varlist control: opens the internal variable-list dialog
// its fv, fvanova and ts flags choose (none: nothing); *chosen (may be null)
// receives the internal dialog's name. 0 or a code.
int dlg_varlist_child(cls_node* control, std::string* chosen);
// d_child programs.
int dlg_child_callthru(cls_node* child_member, const char* args);
// setExitString, setExitAction, setOkAction or setSubmitAction.
int dlg_child_set(cls_node* child_member, const char* program, const char* args);
int dlg_child_settitle(cls_node* child_member, const char* args);
