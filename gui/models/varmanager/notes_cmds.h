// The notes dialog's model, free of any window: the notes of an owner (a
// variable, or "_dta" for the data) read from its characteristics note0,
// note1 ..., and the `notes` command lines the dialog queues. A note's text
// goes into its line so that the interpreter stores it as typed: line breaks
// and other control characters become blanks, and a text holding a double
// quote, '$' or '`' is put in compound quotes with '$' and '`' escaped (the
// `notes` program removes those quotes again); a text holding a double quote directly followed by an
// apostrophe cannot be carried and is refused.
#pragma once

#include <string>
#include <vector>

struct vmn_note {
    int number;        // the note's number (its characteristic is note<number>)
    std::string text;  // the note's text
};

struct vmn_notes {
    std::vector<vmn_note> rows;  // the non-empty notes in number order
    bool gaps = false;           // some number up to note0 is missing or empty
};

enum { VMN_TEXT_MAX = 67784 };  // bytes of the note box that are read

// The owner for a name: the trimmed name, or "_dta" when it is empty.
std::string vmn_owner(const char* name);
// The dialog's title: "Notes for NAME", or "Notes for Data" for "_dta".
std::string vmn_title(const std::string& owner);
// Reads the owner's notes.
void vmn_read(const std::string& owner, vmn_notes* out);

// False for a text that cannot be carried (a double quote directly followed
// by an apostrophe, or the other marks gui_quote_check refuses).
bool vmn_text_ok(const std::string& text);
// The text as it stands after the colon of a `notes` line.
std::string vmn_text_arg(const std::string& text);

// The command lines (without the carriage return).
std::string vmn_cmd_add(const std::string& owner, const std::string& text);
std::string vmn_cmd_replace(const std::string& owner, int number, const std::string& text);
std::string vmn_cmd_drop(const std::string& owner, int first, int last);
std::string vmn_cmd_renumber(const std::string& owner);
// The question before a drop of notes first to last.
std::string vmn_drop_question(int first, int last);

// "Delete" for a selection of count note rows whose numbers run from first
// to last: only when they are one unbroken run of notes.
bool vmn_delete_enabled(int count, int first, int last);
// "Submit": the box text trimmed is not empty and differs from the text
// last shown for the selected note.
bool vmn_submit_enabled(const std::string& box, const std::string& shown);
