// Plane-geometry helpers that the built-ins do not reach: rotation, segment
// mapping and the curved-connector arms and controls, which must invert each
// other.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/render/geometry/gr_geo.h"
#include "kernel/base/missing.h"

namespace {

TEST(GrGeo, RotateAndRelativeAngle)
{
    gr_point p = gr_geo_rotate({1, 0}, M_PI / 2);
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, -1, 1e-15);
    EXPECT_NEAR(gr_geo_relative_angle({1, 0}, {0, 1}), M_PI / 2, 1e-15);
    EXPECT_NEAR(gr_geo_relative_angle({0, 1}, {1, 0}), -M_PI / 2, 1e-15);
    EXPECT_TRUE(is_missing(gr_geo_relative_angle({MISSING_DOT, 0}, {1, 0})));
}

TEST(GrGeo, MapSegment)
{
    gr_point a2, b2;
    // (0,0)-(1,0) onto (1,1)-(1,3): a turn by 90 degrees and a scale of 2.
    gr_geo_map_segment({0, 0}, {1, 0}, {0.5, 0}, {0, 1}, {1, 1}, {1, 3}, &a2, &b2);
    EXPECT_NEAR(a2.x, 1, 1e-14);
    EXPECT_NEAR(a2.y, 2, 1e-14);
    EXPECT_NEAR(b2.x, -1, 1e-14);
    EXPECT_NEAR(b2.y, 1, 1e-14);
}

TEST(GrGeo, CurveArmsAndControlsInvert)
{
    struct Case {
        gr_point p0, c0, c1, p1;
    } cases[] = {{{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                 {{0, 0}, {1, 1}, {2, -0.5}, {3, 0}},
                 {{1, 2}, {2, 4}, {4, 4}, {5, 3}}};
    for (const Case& c : cases) {
        double a0, a1, r0, r1;
        gr_geo_curve_arms(c.p0, c.c0, c.c1, c.p1, &a0, &a1, &r0, &r1);
        gr_point c0, c1;
        gr_geo_curve_controls(c.p0, c.p1, a0, r0, a1, r1, &c0, &c1);
        EXPECT_NEAR(c0.x, c.c0.x, 1e-12);
        EXPECT_NEAR(c0.y, c.c0.y, 1e-12);
        EXPECT_NEAR(c1.x, c.c1.x, 1e-12);
        EXPECT_NEAR(c1.y, c.c1.y, 1e-12);
    }
    double a0, a1, r0, r1;
    gr_geo_curve_arms({0, 0}, {1, 0}, {2, 0}, {3, 0}, &a0, &a1, &r0, &r1);
    EXPECT_EQ(a0, 0);
    EXPECT_EQ(a1, 0);
    EXPECT_NEAR(r0, 1.0 / 3, 1e-15);
    EXPECT_NEAR(r1, 1.0 / 3, 1e-15);
    // A connector of no length keeps its controls at its ends.
    gr_point c0, c1;
    gr_geo_curve_controls({1, 1}, {1, 1}, 0.3, 0.5, 0.2, 0.5, &c0, &c1);
    EXPECT_EQ(c0.x, 1);
    EXPECT_EQ(c1.y, 1);
}

TEST(GrGeo, EllipseLineCounts)
{
    gr_point a, b;
    EXPECT_EQ(gr_geo_ellipse_line_origin(0, 1, 0, 0, &a, &b), -1);
    EXPECT_EQ(gr_geo_ellipse_line_origin(2, 1, MISSING_DOT, 2, &a, &b), 1);
    EXPECT_EQ(a.x, 2);
    EXPECT_EQ(gr_geo_ellipse_line_origin(2, 1, MISSING_DOT, 3, &a, &b), 0);
    EXPECT_EQ(gr_geo_ellipse_line_origin(2, 1, 0, 1, &a, &b), 1);
    EXPECT_EQ(gr_geo_ellipse_line_at(2, 1, {5, 5}, 0, 5, &a, &b), 2);
    EXPECT_EQ(a.x, 7);
    EXPECT_EQ(b.x, 3);
}

}  // namespace
