// Plane geometry on doubles for drawing connectors between boxes and
// ellipses: rotations and relative angles, mapping between segment frames,
// curved-connector controls, line intersections, where a ray from the centre
// of a box or ellipse leaves it, and ellipse-segment intersections. Angles
// are radians counter-clockwise from the positive x axis; a box or ellipse
// is given by two opposite corners in any order; a result that does not
// exist is "." (the system missing value).
#pragma once

struct gr_point {
    double x;   // horizontal coordinate
    double y;   // vertical coordinate
};

gr_point gr_geo_rotate(gr_point p, double a);
double gr_geo_relative_angle(gr_point u, gr_point v);
// Intersection of the line through p1, p2 with the line through p3, p4 and
// the angle at it from the direction of p1 to that of p3.
gr_point gr_geo_line_intersect(gr_point p1, gr_point p2, gr_point p3, gr_point p4, double* angle);
gr_point gr_geo_box_ray(gr_point c1, gr_point c2, gr_point p, double* angle);
gr_point gr_geo_ellipse_ray(gr_point c1, gr_point c2, gr_point p, double* angle);
bool gr_geo_on_segment(gr_point s0, gr_point s1, gr_point q);
int gr_geo_segment_hits(gr_point s0, gr_point s1, gr_point i1, gr_point i2, int* first);
int gr_geo_ellipse_line_origin(double rx, double ry, double g, double k, gr_point* a, gr_point* b);
int gr_geo_ellipse_line_at(double rx, double ry, gr_point centre, double g, double k, gr_point* a, gr_point* b);
int gr_geo_ellipse_segment(gr_point c1, gr_point c2, gr_point s0, gr_point s1, gr_point* a, gr_point* b);
