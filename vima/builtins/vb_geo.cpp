// The Vima geometry built-ins: _geo_line_intersect(), _geo_boxline_intersect(),
// _geo_ellipseline_intersect(), _geo_boxangle_intersect(),
// _geo_ellipseangle_intersect() and _geo_ellipseline_intersect2(), over the
// plane-geometry helpers of the graph renderer.
#include <cmath>

#include "graphics/render/geometry/gr_geo.h"
#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_xl_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Each built-in checks and reads its arguments into plane points, hands them to one geometry
// helper and returns a single row of reals. The four box and ellipse rays share one routine, which
// differs only by shape and by whether the target is a point or an angle. A failed check leaves
// its code in the error slot, and the built-in then returns without a result.
constexpr double GEO_PI = 3.141592653589793;
enum { GEO_E_NONREAL = 3253, GEO_E_MISSING_ANGLE = 3001 };

// Checks npoints point arguments and, with an angle, a last scalar; reads
// them. False with the code in the error slot.
bool geo_args(int nargs, int npoints, bool with_angle, gr_point* pts, double* angle)
{
    // Type and row-count checks cover every point before the later loop refreshes a view or reads
    // an element.
    for (int i = 0; i < npoints; ++i) {
        value_object* v = vb_arg(nargs, i);
        if (vm_is_function(v)) return vm_set_error(VM_E_MAT_REQ), false;
        if (v->eltype != VM_REAL) return vm_set_error(GEO_E_NONREAL), false;
        if (v->rows > 1) return vm_set_error(VM_E_ROWVEC), false;
    }
    if (with_angle) {
        value_object* v = vb_arg(nargs, npoints);
        if (vm_is_function(v)) return vm_set_error(VM_E_MAT_REQ), false;
        if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), false;
        if (v->eltype != VM_REAL) return vm_set_error(GEO_E_NONREAL), false;
    }
    for (int i = 0; i < npoints; ++i) {
        value_object* v = vb_arg(nargs, i);
        // With the earlier limit of one row, this leaves exactly one row; columns past the second
        // are ignored, so a 1 x 5 row is accepted.
        if (v->rows < 1 || v->cols < 2) return vm_set_error(VM_E_CONFORM), false;
        if (vm_is_view(v) && vm_view_refresh(v)) return false;
        pts[i] = {xa_real_at(v, 0), xa_real_at(v, 1)};
    }
    if (with_angle) {
        value_object* v = vb_arg(nargs, npoints);
        if (vm_is_view(v) && vm_view_refresh(v)) return false;
        *angle = xa_real_at(v, 0);
        // Only the angle is tested for missing; missing coordinates go on to the helpers.
        if (is_missing(*angle)) return vm_set_error(GEO_E_MISSING_ANGLE), false;
    }
    return true;
}

// A missing value is returned unscaled, because the arithmetic would change it.
double degrees(double a) { return is_missing(a) ? a : a * 180 / GEO_PI; }

void return_point(int nargs, gr_point p, double angle)
{
    double out[3] = {p.x, p.y, angle};
    xa_return_reals(nargs, out, 1, 3);
}

// The box and ellipse rays toward a point or along an angle.
void ray(int nargs, const char* tb, bool ellipse, bool by_angle)
{
    vb_enter(tb);
    gr_point p[3];
    double a = 0;
    // In angle form the angle is the third argument, right after the two points.
    if (!geo_args(nargs, by_angle ? 2 : 3, by_angle, p, &a)) return;
    if (by_angle) {
        double r = a * GEO_PI / 180;
        // The angle becomes a target one unit from the midpoint of the first two points: (0,0),
        // (4,2) and 90 degrees give about (2,2).
        p[2] = {(p[0].x + p[1].x) / 2 + std::cos(r), (p[0].y + p[1].y) / 2 + std::sin(r)};
    }
    double h;
    gr_point q = ellipse ? gr_geo_ellipse_ray(p[0], p[1], p[2], &h) : gr_geo_box_ray(p[0], p[1], p[2], &h);
    return_point(nargs, q, degrees(h));
}

}  // namespace

void vb_geo_line_intersect(int nargs)
{
    vb_enter("_geo_line_intersect()");
    gr_point p[4];
    // The null angle pointer is allowed because geo_args() writes through it only when with_angle
    // is true.
    if (!geo_args(nargs, 4, false, p, nullptr)) return;
    double a;
    gr_point q = gr_geo_line_intersect(p[0], p[1], p[2], p[3], &a);
    // The third value goes out as the helper set it, without the degrees() step that ray()
    // applies.
    return_point(nargs, q, a);
}

void vb_geo_boxline_intersect(int nargs) { ray(nargs, "_geo_boxline_intersect()", false, false); }
void vb_geo_ellipseline_intersect(int nargs) { ray(nargs, "_geo_ellipseline_intersect()", true, false); }
void vb_geo_boxangle_intersect(int nargs) { ray(nargs, "_geo_boxangle_intersect()", false, true); }
void vb_geo_ellipseangle_intersect(int nargs) { ray(nargs, "_geo_ellipseangle_intersect()", true, true); }

void vb_geo_ellipseline_intersect2(int nargs)
{
    vb_enter("_geo_ellipseline_intersect2()");
    gr_point p[4];
    if (!geo_args(nargs, 4, false, p, nullptr)) return;
    gr_point a, b;
    int n = gr_geo_ellipse_segment(p[0], p[1], p[2], p[3], &a, &b);
    // The count comes first, as a real like the rest of the row; both points follow whatever its
    // value.
    double out[5] = {(double)n, a.x, a.y, b.x, b.y};
    xa_return_reals(nargs, out, 1, 5);
}
