// The value-label dialogs' model, free of any window: the value labels read
// from the named-object store (in the store's order), the value texts as the
// dialogs show them, the checks on typed values and names, and the `label`
// command lines the dialogs queue. Label texts are quoted so that the
// interpreter stores them as typed: in double quotes, or in compound quotes
// with '$' and '`' escaped when they hold a double quote, '$' or '`'; line
// breaks become blanks; a text holding a double quote directly followed by an
// apostrophe cannot be carried and is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum {
    VMV_VALUE_MAX = 31,     // characters of a value text (the Value boxes' bound)
    VMV_NAME_MAX = 32,      // characters of a label name
    VMV_TEXT_MAX = 32000    // characters of a label text read from a box
};

struct vmv_entry {
    std::string value;  // the value as shown: "%10.0g" trimmed, or "." and ".a" .. ".z"
    std::string text;   // the entry's text
};

struct vmv_label {
    std::string name;               // the label's name
    std::vector<vmv_entry> entries; // its entries in the label's order
};

// Every value label, in the store's order.
void vmv_read_all(std::vector<vmv_label>* out);
// One label by name: false when it does not exist.
bool vmv_read(const std::string& name, vmv_label* out);
// The value text of a label's long code.
std::string vmv_value_text(int32_t code);
// A tree row's text: the value, " -- ", the text.
std::string vmv_row_text(const vmv_entry& e);
// The value text of a tree row: the row's text up to its first blank.
std::string vmv_row_value(const std::string& row_text);

// A typed value (trimmed first): a decimal or hexadecimal floating number
// text, or "." followed by one lower-case letter. A lone "." or letters are
// refused.
bool vmv_value_valid(const std::string& text);
// True when the label of that name holds the value.
bool vmv_value_exists(const std::string& name, const std::string& value);
// How two value texts of the label editor sort: optionally signed integers
// by value, every other text after them and equal among themselves.
int vmv_compare_values(const std::string& a, const std::string& b);

// A label name typed in the editor (trimmed): the interpreter's name rules,
// no blank inside.
bool vmv_name_valid(const std::string& name);
// True when a value label of that name exists.
bool vmv_label_exists(const std::string& name);

// False for a label text that cannot be carried in a line.
bool vmv_text_ok(const std::string& text);
// A label text as one quoted argument.
std::string vmv_quote(const std::string& text);

// The command lines (without the carriage return).
std::string vmv_cmd_add(const std::string& name, const std::string& value, const std::string& text);
std::string vmv_cmd_modify(const std::string& name, const std::string& value, const std::string& text);
std::string vmv_cmd_remove_value(const std::string& name, const std::string& value);
std::string vmv_cmd_drop(const std::string& name);
// "label define NAME" and each pair (value, quoted text), ", replace" when
// replace is set; empty when there is no pair.
std::string vmv_cmd_define(const std::string& name, const std::vector<vmv_entry>& pairs, bool replace);
// The longest command line the interpreter takes.
int vmv_line_max();
