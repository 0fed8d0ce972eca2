// Coordinates read from graph files: a record may hold any 32-bit value, and
// a relative record adds its offsets to the current point. The renderers
// work out sums, mappings and roundings in 64 bits (or doubles) and clamp the
// result to the range a device coordinate may take, so that a crafted file
// neither overflows their integer arithmetic nor draws anywhere but far off
// the page. The range leaves room for the sums and differences of two
// clamped values and a pen width within 32 bits.
#pragma once

#include <cmath>
#include <cstdint>

enum : int32_t {
    GR_COORD_LIMIT = 1 << 29  // largest distance of a device or pixel coordinate from 0
};

// v clamped to [-GR_COORD_LIMIT, GR_COORD_LIMIT].
inline int32_t gr_coord_clamp(int64_t v)
{
    return v < -GR_COORD_LIMIT ? -GR_COORD_LIMIT : v > GR_COORD_LIMIT ? GR_COORD_LIMIT : (int32_t)v;
}

// The point a relative record reaches: the current point plus an offset.
inline int32_t gr_coord_add(int64_t at, int64_t offset) { return gr_coord_clamp(at + offset); }

// v rounded half up and clamped; a value that is not a number gives 0.
inline int32_t gr_coord_round(double v)
{
    if (std::isnan(v)) return 0;
    const double r = std::floor(v + 0.5);
    return r < -GR_COORD_LIMIT ? -GR_COORD_LIMIT : r > GR_COORD_LIMIT ? GR_COORD_LIMIT : (int32_t)r;
}

// v truncated toward 0 and clamped; a value that is not a number gives 0.
inline int32_t gr_coord_trunc(double v)
{
    if (std::isnan(v)) return 0;
    return v < -GR_COORD_LIMIT ? -GR_COORD_LIMIT : v > GR_COORD_LIMIT ? GR_COORD_LIMIT : (int32_t)v;
}
