// Symmetry tests of square Vima values, used by issymmetric() and
// issymmetriconly() and by the display of results.
#pragma once

struct value_object;

// Whether v equals its plain transpose.
bool vb_issymmetriconly_test(value_object* v);
