// Command handlers of the class system. Each reads the rest of its line
// through g_tok and returns a return code.
#pragma once

#include <cstdint>
#include <string>

#include "classes/cls_node.h"

// A command line that begins with a dot (.x = 5, .a.list[3] = "t", .b : .a.ref):
// an assignment, a declaration of a global object or a creator. The
// dispatcher calls it with the word that begins with the dot still at g_tok.start.
int cls_cmd_dot(int arg);
// The same without offering the line to the command logger (for `class
// modify`, which logs its line itself).
int cls_cmd_dot_unlogged(int arg);

// `class`: a class definition block (class name { ... } [, inherit(names)]);
// the subcommands of `class` are not part of this build.
int cls_cmd_class(int arg);
// `_cls`: one class-system command line, or a block of them in braces.
int cls_cmd_cls(int arg);

// Parses the value written after "=" or ":" in text into a new node: type is
// the requested CLS_T_* code (0 unknown) and classtype the required class of
// an instance; with declaration set, an empty text gives the type's default.
int cls_parse_value_text(const char* text, int type, cls_node* classtype, int declaration, cls_node** out);

// Runs one class-system command line: a dot command, a comment or a
// subcommand of `class` (free, inspect, modify, nameof, nameoflocal, new,
// set, orvex, toplevel, try, undo, _dmm, pgmdir, exit).
int cls_run_subcommand(const char* text);
// Registers the native member programs of the built-in class `style`.
void cls_style_register();
// Parses a declaration ([type | class] name [= value]) into the member name
// and a new value node (null for NULLKEY); 0 or a code (printed).
int cls_parse_declaration(const char* text, std::string* name, cls_node** value);
// Declares a global object from a declaration ([type] name [= value]).
int cls_declare_global_text(const char* text);
// Command logging: offers a class-system command line to the log array
// (member __LOG) of the object it names. cls_log_level: 0 off, 1 on (lines
// not run by a stored program), 2 allon.
void cls_log_line(const char* line);
extern uint8_t cls_log_level;
