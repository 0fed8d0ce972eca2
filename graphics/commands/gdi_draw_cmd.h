// The drawing subcommands of gdi (points, lines, curves, texts, arrows,
// polygons, objects) and its serset, contour and scale subcommands.
#pragma once

enum gdi_draw_kind {
    GD_MOVETO, GD_LINETO, GD_RMOVETO, GD_RLINETO, GD_GM_RMOVETO, GD_GM_RLINETO, GD_LINE,
    GD_CURVETO, GD_RCURVETO, GD_CURVE, GD_RECTANGLE, GD_OVAL, GD_POINT, GD_CPOINT, GD_SLEEP,
    GD_TEXT, GD_CTEXT, GD_EXTTEXT, GD_EXTCTEXT, GD_POINTCLOUD, GD_SCATTER, GD_SCATTERVALUE,
    GD_SCATTERLABEL, GD_EXTSCATTERVALUE, GD_EXTSCATTERLABEL, GD_SCATTERWEIGHT, GD_SCATTERLINE,
    GD_PIESLICE, GD_POLYBEGIN, GD_POLYEND, GD_OBJECTBGN, GD_OBJECTEND, GD_NATSCALE,
    GD_TSNATSCALE, GD_CSHADECLEAR, GD_CSHADESET, GD_CLINEPENCLEAR, GD_CLINEPENSET,
    GD_CLINEPENWIDTH, GD_FILLEDCONTOUR, GD_LINECONTOUR, GD_LINETEXT, GD_CURVETEXT,
    GD_BEZIERTEXT, GD_CURVEMOVE, GD_CURVESCALE, GD_CURVEROTATE, GD_CURVETRANS, GD_BEZIER,
    GD_BEZIERTRANS, GD_LINEWITHARROW, GD_BEZIERWITHARROW, GD_AREAS
};

// Runs one drawing subcommand on the rest of the command line: a return code.
int gdi_draw_sub(int kind);

// Executors that other graph code calls with user coordinates.
void gdi_moveto_user(double x, double y);
void gdi_lineto_user(double x, double y);
void gdi_line_user(double x1, double y1, double x2, double y2);
void gdi_rectangle_user(double x1, double y1, double x2, double y2);
void gdi_oval_user(double x1, double y1, double x2, double y2);
void gdi_text_user(const char* text, double x, double y);
