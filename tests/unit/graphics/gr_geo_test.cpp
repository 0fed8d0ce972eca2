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
