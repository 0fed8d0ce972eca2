// Symmetry tests of square Vima values, used by issymmetric() and
// issymmetriconly() and by the display of results.
#pragma once

struct value_object;

// Whether v equals its conjugate transpose (Hermitian for complex values).
// A view whose op.vars cannot be brought up to date answers false with 3598
// in the error slot.
bool vb_issymmetric_test(value_object* v);
// Whether v equals its plain transpose.
bool vb_issymmetriconly_test(value_object* v);
