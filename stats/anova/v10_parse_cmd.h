// Reading the version-10 model syntax shared by _anova10 and _manova10:
// terms of up to eight variables joined by "*" (crossing) or "|" (nesting),
// "/" before an error term, the variable kinds and the terms' ranks.
#pragma once

#include <string>
#include <vector>

struct anova_design;
struct manova_design;
struct parse_ctx;

// The token ends the model: empty, a reserved word or "[...".
bool v10_ends_model(const std::string& t);
// The variable number of a name (abbreviations allowed), or minus a code.
int v10_var(const std::string& name);
// The terms from the tokenizer's position (after the dependent variables):
// records appended with their error links. *nread receives the number of
// terms read. 0, 141, 145, 146, 198 ("Invalid use of /"), a lookup's code, Break.
int v10_read_terms(anova_design* d, int* nread);
int v10_read_terms(manova_design* d, int* nread);
// category()/class() and continuous(): 0, 142, 143, 144, 9710 or a lookup's code.
int v10_classify(parse_ctx* ctx, anova_design* d);
int v10_classify(parse_ctx* ctx, manova_design* d);
// Marks the terms holding continuous variables, refuses a categorical
// variable twice in one term (140) and ranks the terms by size.
int v10_check_and_rank(anova_design* d);
int v10_check_and_rank(manova_design* d);
// The internal "colnames" stripe: per equation name, per names c1..cper.
int v10_name_columns(const std::vector<std::string>& equations, int per);
