// Removing variables and observations from the current dataset: the engine
// of the `drop` and `keep` commands, and the drop by a marker variable that
// the Vima built-ins use.
#pragma once

#include <cstdint>

struct parse_ctx;

// Drops the variables of ctx's varlist (keep 0), or keeps only them (keep 1);
// the estimation-sample marker goes only with the last other variable. 0 or a
// return code.
int ds_keep_drop_vars(parse_ctx* ctx, int keep);
// Drops the observations of ctx's range that pass its if-condition (keep 0),
// or keeps only them (keep 1). Under a by prefix (by) each group marks its
// observations and the last group (last_group) removes them; first_group
// starts the run. *deleted receives the observations removed once they are
// gone, else -1. 0 or a return code.
int ds_keep_drop_obs(parse_ctx* ctx, int keep, int by, int first_group, int last_group,
                     int64_t* deleted);
// Removes every observation whose byte cell of variable v is nonzero; one
// change is counted when any went. 0 or a return code.
int ds_drop_by_marker(int v);
