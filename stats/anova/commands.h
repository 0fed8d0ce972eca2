// Handlers of the anova and manova commands under stats/anova/.
#pragma once

struct parse_ctx;

int anova_cmd_reg_to_anova(int arg);  // _reg_to_anova
int anova_cmd_manova(int arg);       // _manova
int anova_cmd_manovatest(int arg);   // _manovatest
int anova_cmd_anovadef(int arg);     // anovadef
int anova_cmd_anova10(int arg);      // _anova10
int anova_cmd_manova10(int arg);     // _manova10
int anova_cmd_manovatest10(int arg); // _manovatest10
struct anova_design;
struct anova_rm_spec;
// repeated(): the repeated variables into spec (141, 144, 147, 406 with
// aweights, or the lookup's code).
int anova_read_repeated(parse_ctx* ctx, const anova_design* d, anova_rm_spec* spec, int aweight);
// bse(), bseunit() and grouping() into spec (198 with its message, 147).
int anova_read_bse_opts(parse_ctx* ctx, const anova_design* d, anova_rm_spec* spec);
// Sets a parse context to options only (no varlist, if, in, weights, using or =exp).
void anova_ctx_options_only(parse_ctx* ctx);
