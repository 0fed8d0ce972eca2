// Stored results: r(), e() and s().
#pragma once

enum { RES_VISIBLE = -1, RES_LEGACY_SLOTS = 21 };

extern double res_legacy[RES_LEGACY_SLOTS];  // legacy saved-result slots

void res_clear_r();
void res_clear_e();
void res_clear_s();
int res_set_r_macro(const char* name, const char* text, int visibility);
int res_set_r_scalar(double value, const char* name, int visibility);
// Looks up r(name): a macro's text, or a scalar formatted; null when absent.
const char* res_r_macro(const char* name);
bool res_r_scalar(const char* name, double* out);
