// Removing variables and observations from the current dataset: the `drop`
// and `keep` command, `clear`, and the drop by a marker variable that the
// Vima built-ins use.
#pragma once

struct parse_ctx;

// Drops the variables of ctx's varlist (keep 0), or keeps only them (keep 1);
// the estimation-sample marker goes only with the last other variable. 0 or a
// return code.
int ds_keep_drop_vars(parse_ctx* ctx, int keep);
// Removes every observation whose byte cell of variable v is nonzero; one
// change is counted when any went. 0 or a return code.
int ds_drop_by_marker(int v);
