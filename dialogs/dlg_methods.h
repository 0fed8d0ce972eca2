// Native member programs of the dialog classes: the tables the class system
// consults by program name, one per class family.
#pragma once

#include "classes/cls_member.h"

// d_control: new, destructor, postnew, setdefault, setoption, settooltip, withvalue.
cls_member_fn dlg_control_methods(const char* program);
// d_child: new, destructor, create, callthru, setExitString, setExitAction,
// setOkAction, setSubmitAction, settitle.
cls_member_fn dlg_child_methods(const char* program);
// d_dialog and d_resource: create (CHILD and the property objects).
cls_member_fn dlg_dialog_methods(const char* program);
// The property classes and d_parent (dlg_properties.cpp): d_boolean and
// d_pboolean; d_double and d_pdouble; d_string and d_pstring; d_svector and
// d_psvector; d_parent (new, destructor, callthru).
cls_member_fn dlg_boolean_methods(const char* program);
cls_member_fn dlg_double_methods(const char* program);
cls_member_fn dlg_string_methods(const char* program);
cls_member_fn dlg_svector_methods(const char* program);
cls_member_fn dlg_parent_methods(const char* program);
// Classes with only the empty new and destructor.
cls_member_fn dlg_plain_methods(const char* program);
