// Small kernel helpers shared by many commands.
#pragma once

// Number of variables before the estimation-sample marker "(e)", moved last.
int var_esample_to_end();
// Out-of-memory clean-up of estimation posting: clears e(); with drop_marker
// drops the marker variable. 1 when a Break is pending, else 950.
int est_fail_cleanup(void* ctx, int drop_marker);
// Frees the internal temporary matrices; 1 when a Break is pending, else 950.
int tempmat_fail_cleanup();
