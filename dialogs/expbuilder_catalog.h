// Expression builder catalogue: the fixed data behind the Expression
// builder (the category tree, the static lists with their inserted and help
// texts, and help texts of stored estimation results by command).
#pragma once

enum { EXPB_CATEGORIES = 53 };  // rows of the category table
// The stored-result help tables.
enum { EXPB_E_SCALARS = 0, EXPB_E_MACROS = 1, EXPB_E_MATRICES = 2 };

struct expbuilder_category {
    const char* path;  // full path, levels separated by " > "
    const char* leaf;  // leaf label; empty for a top-level node
};

struct expbuilder_entry {
    const char* label;   // text shown in the list
    const char* insert;  // text inserted into the expression
    const char* help;    // one sentence for the help pane
};

struct result_help_entry {
    const char* command;  // value of e(cmd) after the command
    const char* name;     // result name
    const char* help;     // help text
};

// The category table, EXPB_CATEGORIES rows and a row with an empty path.
extern const expbuilder_category expb_categories[];
// The static list of a category, ended by a row with an empty label; null
// for categories whose lines come from the running system or that are only
// parent nodes.
const expbuilder_entry* expb_list(int category);
// The help text of result name after command in one table, or null.
const char* expb_result_help(int table, const char* command, const char* name);
