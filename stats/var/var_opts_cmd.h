// Option reading and scratch matrices shared by the VAR standard-error
// commands: every matrix option is written in full, and scratch matrices
// are dropped whatever way the command ends.
#pragma once

#include <string>
#include <vector>

struct parse_ctx;
struct matrix_handle;

// A name option written in full; "option <name>() required" (198) when
// absent, empty or longer than 32 characters.
int var_name_opt(parse_ctx* ctx, const char* name, std::string* out);
// An integer option (minimum abbreviation min) of at least lo.
int var_int_opt(parse_ctx* ctx, const char* name, int min, int lo, int* out);
// An existing user matrix; 111 (or 198 for a bad name) after the message.
int var_need(const std::string& name, matrix_handle* h);
// Looks an existing matrix up again (creating matrices moves storage).
void var_relookup(const std::string& name, matrix_handle* h);

// Scratch matrices of one command: full, zero, default names; dropped when
// the holder goes out of scope.
struct var_scratch {
    std::vector<std::string> made;
    int create(const std::string& name, int rows, int cols);
    ~var_scratch();
};
