// The anova designs the matrix store builds coefficient references from.
#include "stats/stats_register.h"

#include "kernel/matrix/mat_hooks.h"
#include "stats/anova/anova.h"

void stats_register_hooks()
{
    g_mat_hooks.coef_anova_design_new = anova10_coef_design_new;
    g_mat_hooks.coef_anova_design_free = anova10_coef_design_free;
    g_mat_hooks.coef_manova10_design_new = manova10_coef_design_new;
    g_mat_hooks.coef_manova10_design_free = anova10_coef_design_free;
}
