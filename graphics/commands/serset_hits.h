// Hit tests on the current serset: which plotted observation, line or area
// lies under a point. Variable indexes are 0-based; the index k (one past the
// last variable) names no variable and reads as missing.
#pragma once

// Coordinates of the tests: logarithms of the first (loga) or second (logb)
// coordinates and the point, as the axes are drawn.
struct ser_hit_axes {
    bool loga, logb;
};

// 1-based number of the first observation inside the box of widths wa, wb
// around (pa, pb), or 0.
int ser_hit_onpoints(int a, int b, double pa, double pb, double wa, double wb, ser_hit_axes ax);
// 1 when (pa, pb) lies within tol / 2 of the line joining the observations
// (mode 1 straight, 2 and 3 the two step forms), else 0.
int ser_hit_onlines(int a, int b, double pa, double pb, double tol, double scale, bool skipmiss,
                    ser_hit_axes ax, int mode);
// 1-based number of the first observation whose segment (a1, b1)-(a2, b2)
// passes within tol / 2 of the point, or 0.
int ser_hit_onpclines(int a1, int b1, int a2, int b2, double pa, double pb, double tol, double scale,
                      ser_hit_axes ax);
// 1 when the point lies in the area between the line (a, b) and base (.: the
// area closed by a straight edge), else 0.
int ser_hit_inarea(int a, int b, double pa, double pb, double base, bool skipmiss, ser_hit_axes ax);
// 1 when the point lies between the lines (a1, b) and (a2, b), else 0.
int ser_hit_inrarea(int a1, int a2, int b, double pa, double pb, bool skipmiss, ser_hit_axes ax);
// 1 when the point lies between the lines (a1, b1) and (a2, b2), else 0.
int ser_hit_inpolyarea(int a1, int b1, int a2, int b2, double pa, double pb, bool skipmiss,
                       ser_hit_axes ax);
