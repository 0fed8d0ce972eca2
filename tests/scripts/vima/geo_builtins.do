* The plane-geometry built-ins: intersections of lines, rays from the centre
* of boxes and ellipses, and an ellipse with a segment; then argument checks.
vima:
pi = 3.141592653589793
if (mreldif(_geo_line_intersect((0,0), (2,2), (0,2), (2,0)), (1, 1, -pi/2)) > 1e-15) exit(9)
if (_geo_line_intersect((0,0), (1,1), (0,1), (1,2)) != (., ., .)) exit(9)
// A vertical line meets a sloped one; two vertical lines meet only if equal.
if (mreldif(_geo_line_intersect((1,0), (1,5), (0,0), (2,4))[1..2], (1, 2)) > 1e-15) exit(9)
if (_geo_line_intersect((1,0), (1,5), (2,0), (2,4)) != (., ., .)) exit(9)
if (_geo_boxline_intersect((0,0), (4,2), (10,1)) != (4, 1, 0)) exit(9)
if (_geo_boxline_intersect((4,2), (0,0), (2,5)) != (2, 2, 90)) exit(9)
if (_geo_boxline_intersect((0,0), (4,2), (-10,1)) != (0, 1, 180)) exit(9)
if (_geo_boxline_intersect((0,0), (4,2), (2,-5)) != (2, 0, 270)) exit(9)
if (_geo_ellipseline_intersect((-2,-1), (2,1), (10,0)) != (2, 0, 0)) exit(9)
if (_geo_ellipseline_intersect((-2,-1), (2,1), (0,5)) != (0, 1, 90)) exit(9)
if (_geo_ellipseline_intersect((-2,-1), (2,1), (0,-5)) != (0, -1, 270)) exit(9)
if (mreldif(_geo_ellipseline_intersect((-2,-1), (2,1), (-4,-2)), (-1.4142135623730951, -.70710678118654757, 206.56505117707798)) > 1e-15) exit(9)
if (mreldif(_geo_ellipseangle_intersect((-2,-1), (2,1), 180), (-2, 0, 180)) > 1e-13) exit(9)
if (_geo_boxangle_intersect((0,0), (4,2), 0) != (4, 1, 0)) exit(9)
if (_geo_ellipseline_intersect((1,0), (1,4), (3,3)) != (., ., .)) exit(9)
if (_geo_ellipseline_intersect2((-1,-1), (1,1), (-2,0), (2,0)) != (2, -1, 0, 1, 0)) exit(9)
if (_geo_ellipseline_intersect2((-1,-1), (1,1), (2,0), (-2,0)) != (2, 1, 0, -1, 0)) exit(9)
if (_geo_ellipseline_intersect2((-1,-1), (1,1), (0,0), (2,0)) != (1, 1, 0, -1, 0)) exit(9)
if (_geo_ellipseline_intersect2((-1,-1), (1,1), (3,0), (5,0)) != (0, 1, 0, -1, 0)) exit(9)
if (_geo_ellipseline_intersect2((-1,-1), (1,1), (-2,2), (2,2)) != (0, ., ., ., .)) exit(9)
if (_geo_ellipseline_intersect2((-1,-1), (1,1), (0,-2), (0,2)) != (2, 0, -1, 0, 1)) exit(9)
if (_geo_ellipseline_intersect2((-1,-1), (1,1), (-2,1), (2,1)) != (1, 0, 1, ., .)) exit(9)
end
capture vima: _geo_line_intersect(1, (2,2), (0,2), (2,0))
if _rc != 3200 error 9
capture vima: _geo_boxangle_intersect((0,0), (4,2), (1,2))
if _rc != 3204 error 9
capture vima: _geo_boxangle_intersect((0,0), (4,2), .)
if _rc != 3001 error 9
capture vima: _geo_boxangle_intersect((0,0), (4,2), "a")
if _rc != 3253 error 9
capture vima: _geo_boxline_intersect((0,0), ("a","b"), (1,1))
if _rc != 3253 error 9
capture vima: _geo_boxline_intersect((0,0), (1,1 \ 2,2), (1,1))
if _rc != 3202 error 9
