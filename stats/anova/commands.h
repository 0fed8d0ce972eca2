// Handlers of the anova and manova commands under stats/anova/.
#pragma once

struct parse_ctx;

int anova_cmd_reg_to_anova(int arg);  // _reg_to_anova
int anova_cmd_manova(int arg);       // _manova
int anova_cmd_manovatest(int arg);   // _manovatest
int anova_cmd_anovadef(int arg);     // anovadef
int anova_cmd_anova10(int arg);      // _anova10
// Sets a parse context to options only (no varlist, if, in, weights, using or =exp).
void anova_ctx_options_only(parse_ctx* ctx);
