// The anova designs the matrix store builds coefficient references from,
// matrix dissimilarity, _rmcoll's outcomes of ordered and multinomial models
// and regress's listing of version-10 anova results.
#include "stats/stats_register.h"

#include "kernel/estimation/est_hooks.h"
#include "kernel/matrix/mat_hooks.h"
#include "kernel/matrix/mat_hooks_cmd.h"
#include "stats/anova/anova.h"
#include "stats/cluster/commands.h"
#include "stats/logit/rmcoll_outcomes.h"

void stats_register_hooks()
{
    g_mat_hooks.coef_anova_design_new = anova10_coef_design_new;
    g_mat_hooks.coef_anova_design_free = anova10_coef_design_free;
    g_mat_hooks.coef_manova10_design_new = manova10_coef_design_new;
    g_mat_hooks.coef_manova10_design_free = anova10_coef_design_free;
    g_mat_cmd_hooks.dissimilarity = matrix_dissimilarity;
    g_est_hooks.rmcoll_ordered_init = ologit_rmcoll_init;
    g_est_hooks.rmcoll_multinomial_init = mlogit_rmcoll_init;
    g_est_hooks.anova10_coef_listing = anova10_coef_listing;
}
