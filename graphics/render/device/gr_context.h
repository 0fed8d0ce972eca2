// The graph device context: the complete state of one graph output device
// (a graph window, a SEM Builder window, or the static context used while
// graphics are off): its display list, the drawing state that the records
// change, the current record, the window-side fields, the device callback and
// the device settings. Also the record opcodes and state sub-operations.
#pragma once

#include <cstdint>

#include "graphics/render/stream/gph_list.h"

// Record opcodes.
enum {
    GR_BEGIN = 0, GR_END = 15, GR_LINE = 48, GR_LINETO = 49, GR_MOVETO = 50, GR_RECTANGLE = 51,
    GR_POINT = 52, GR_SLEEP = 53, GR_UPDATE = 54, GR_CPOINT = 55, GR_CTEXT = 56, GR_RLINETO = 57,
    GR_RMOVETO = 58, GR_POLYBEGIN = 59, GR_POLYEND = 60, GR_SIZEDPOINT = 61, GR_OVAL = 62,
    GR_BEZIER = 66, GR_CURVETO = 67, GR_RCURVETO = 68, GR_OBJECTBGN = 69, GR_OBJECTEND = 70,
    GR_HEADER = 129, GR_PATHBEGIN = 144, GR_PATHEND = 145, GR_POINTCLOUD = 146, GR_SCATTER = 147,
    GR_STATE = 148, GR_SCATTERLINE = 149, GR_TEXT = 150, GR_PIESLICE = 151, GR_SCATTERVALUE = 152,
    GR_SCATTERLABEL = 153, GR_SCATTERWEIGHT = 154, GR_EXTTEXT = 155, GR_EXTCTEXT = 156,
    GR_EXTSCATTERVALUE = 157, GR_EXTSCATTERLABEL = 158
};

// State sub-operations of record 148.
enum {
    GS_SYMBOL = 1, GS_SYMBOLSIZE = 2, GS_PEN = 3, GS_LINERGB = 4, GS_PENCHANGE = 5,
    GS_SHADERGB = 6, GS_SHADELEVEL = 7, GS_SHADEPATTERN = 8, GS_SHADECHANGE = 9,
    GS_TEXTRGB = 10, GS_TEXTSIZE = 11, GS_TEXTANGLE = 12, GS_TEXTHALIGN = 13,
    GS_TEXTVALIGN = 14, GS_TEXTCHANGE = 15, GS_XALPHA = 16, GS_XBETA = 17, GS_YALPHA = 18,
    GS_YBETA = 19, GS_LINEDASH = 20, GS_CONNECT_TYPE = 21, GS_CONNECT_MISSING = 22,
    GS_LINEWIDTH = 23, GS_GBETA = 24, GS_JITTER = 25, GS_JITTERSEED = 26, GS_XBOUNDS = 27,
    GS_YBOUNDS = 28, GS_XTRANSFORM = 29, GS_YTRANSFORM = 30, GS_TEXTFONT = 31,
    GS_NATURALLY_WHITE = 32, GS_OLDPENS = 33, GS_TEXTTANGENT = 36, GS_ARROWLENGTH = 37,
    GS_ARROWBLENGTH = 38, GS_ARROWWIDTH = 39, GS_ARROWFILL = 40, GS_ARROWCURVE = 41,
    GS_ARROWLINE = 42, GS_TEXTORIENT = 43
};

enum {
    GR_TEXT_BYTES = 504,    // text of a record, NUL included
    GR_FORMAT_BYTES = 52,   // scattervalue format
    GR_FONT_BYTES = 128,    // font name (127 characters)
    GR_DASH_VALUES = 20,    // dash pattern values
    GR_NAME_BYTES = 36,     // graph name
    GR_CWD_BYTES = 500,     // saved working directory
    GR_CONTOUR_LEVELS = 500 // entries of the contour tables
};

// Decode error codes (gr_gph_error).
enum { GR_ERR_NOT_GPH = 6000, GR_ERR_OLD = 6001, GR_ERR_UPDATED = 6002, GR_ERR_NEWER = 6003 };

struct graph_device_context;
// A renderer: called with its data and a record kind (0-158), 5000 (start) or
// 5001 (end); true when the graph is finished.
typedef bool (*gr_device_callback)(void* data, int code);
enum { GR_CODE_START = 5000, GR_CODE_FINISH = 5001 };

struct gr_rgb {
    int32_t r, g, b;  // 0-255 each
};

struct gr_dash {
    int32_t count;                    // 0: solid
    int32_t v[GR_DASH_VALUES];        // boundaries on the dash grid, then a terminating 0
};

// The drawing state the records change.
struct gr_draw_state {
    int32_t xextent, yextent;                  // device units of the graph
    double xalpha, xbeta, yalpha, ybeta, gbeta; // user-to-device transforms, graph-metric scale
    uint8_t xtransform, ytransform;            // 2 logarithmic, else linear
    double jitter, jitterseed;                 // jitter amount (device units) and generator state
    double xlo, xhi, ylo, yhi;                 // bounds of jittered markers (user units)
    uint8_t symbol;                            // marker symbol
    int32_t symbolsize;                        // marker size, device units
    double width, height;                      // graph size in inches
    int32_t pen;                               // pen number
    uint8_t connect_type, connect_missing;     // scatterline joins
    double linewidth;                          // device units
    gr_rgb linergb;                            // line colour
    gr_dash linedash;                          // dash pattern
    uint8_t line_pending;                      // line group changed since its commit
    gr_rgb shadergb;                           // fill colour
    double shadelevel;                         // -1: unset
    uint8_t shadepattern;                      // 99 none, 100 background, 0-9 patterns
    uint8_t shade_pending;                     // shade group changed since its commit
    gr_rgb textrgb;                            // text colour
    double textsize;                           // points
    int32_t textangle;                         // tenths of a degree
    uint8_t texthalign, textvalign;            // alignments
    char textfont[GR_FONT_BYTES];              // font name
    uint8_t text_pending;                      // text group changed since its commit
    gr_rgb background;                         // from the begin record
    uint8_t no_record;                         // do-not-record flag (record switch off)
    uint8_t call_device;                       // the renderer is called (draw switch)
    uint8_t force;                             // register writes happen even when unchanged
    uint8_t oldpens, naturally_white;          // kept across begin
    uint8_t texttangent;                       // text follows its path
    double arrowlength, arrowwidth, arrowblength; // arrowhead sizes
    uint8_t arrowfill;                         // filled arrowheads
    int32_t arrowcurve, arrowline;             // where heads go
    uint8_t textorient;                        // text orientation along paths
};

// Contour tables (per level).
struct gr_contour_pen {
    double width;        // -1: not set
    int32_t r, g, b;     // -1 allowed: not set
    int32_t extra1, extra2;
};
struct gr_contour_shade {
    int32_t r, g, b;     // shade colour
    double level;        // -1 after clearing
    uint8_t flag1, flag2;
};

// The current record: the last record written or decoded, unpacked.
struct gr_record {
    int32_t opcode;                 // record kind; -1 after reading past the end
    uint8_t magic, version, byte_order;  // header bytes
    int32_t prev_x, prev_y, cur_x, cur_y;  // points kept by the renderers
    int32_t text_box[4];            // extent of the last text drawn (x0, y0, x1, y1)
    int32_t xextent, yextent;       // begin
    double width, height;           // begin
    double value;                   // double argument of a state sub-op
    double value2;                  // second double (bounds hi)
    double weight_scale;            // scatterweight
    int32_t r, g, b;                // colours
    int32_t x1, y1, x2, y2, x3, y3, x4, y4;  // points p1-p4
    int32_t ms;                     // sleep
    int32_t serset, xvar, yvar, labelvar, weightvar, label_object;  // serset records
    int32_t text_len;               // characters of text
    char text[GR_TEXT_BYTES];       // text
    char format[GR_FORMAT_BYTES];   // scattervalue format
    int32_t size;                   // symbolsize, sizedpoint size, pie radius
    double angle1, angle2;          // pieslice
    int32_t subop;                  // state sub-op
    int32_t ivalue;                 // byte or short argument of a state sub-op
    char font[GR_FONT_BYTES + 3];   // font name
    gr_dash dash;                   // dash pattern
    uint8_t poly_open, object_open; // brackets
    uint8_t begun;                  // a replay has decoded its begin record (reset by gr_device_start)
    int32_t object_kind, object_first, object_second;  // objectbgn
};

// The device settings a renderer takes from the graph preferences.
enum { GR_FACE_BYTES = 500 };  // a font face, NUL included
struct gr_device_settings {
    gr_rgb pens[10];          // 0 background, 1-9 the scheme's pens
    int32_t thickness[10];    // pen thicknesses (1 when the scheme's is 0)
    int32_t symmag_all;       // symbol magnification, percent
    int32_t symmag[7];        // marker sizes of symbols O, o, S, T, d, p, x, percent
    uint8_t usepens;          // the scheme's use-pens flag
    uint8_t orvexfonts;       // draw text with the stroke font
    char faces[5][GR_FACE_BYTES];  // fontface, fontfacesans, fontfaceserif, fontfacemono, fontfacesymbol
    double xsize, ysize;      // default graph size, inches
    int32_t resx, resy;       // resolution, dots per inch
    uint8_t usegphsize;       // take the graph's own size
    uint8_t thick;            // pen thicknesses apply (else every pen is 1 thick)
    double lmargin, tmargin;  // page margins, inches
    int32_t mag, xmag, ymag;  // magnifications, percent
    uint8_t prlogo, preview;  // print the logo, EPS preview
};

// The pen and marker options of one export run (background_color(),
// pen1_color() ..., pen1_thick() ..., symmag_all(), symmag_O() ...): what was
// given, laid over the scheme's values by gr_pen_options_apply.
struct gr_pen_options {
    uint16_t colour_given;    // bit i: pens[i] given (0 the background)
    gr_rgb pens[10];          // the colours given
    uint16_t thick_given;     // bit i: thickness[i] given (pens 1-9)
    int32_t thickness[10];    // the thicknesses given
    uint8_t symmag_given;     // bits 0-6: symmag[i] given; bit 7: symmag_all given
    int32_t symmag_all;       // symmag_all(), percent
    int32_t symmag[7];        // symmag_O() ... symmag_x(), in the order O, o, S, T, d, p, x
};

// Lays the given pens over a scheme's: colours and thicknesses replace;
// symmag_all becomes the common magnification and rescales the seven marker
// sizes, round half up; a marker size given becomes value x common / 100.
void gr_pen_options_apply(const gr_pen_options* o, gr_rgb* pens, int32_t* thickness,
                          int32_t* symmag_all, int32_t* symmag);

// The option record a printer or metafile target reads (the export option
// records fill it; without them their defaults apply).
struct gr_option_source {
    int32_t scheme;           // scheme number
    double xsize, ysize;      // inches
    uint8_t usegphsize;       // flag
    double lmargin, tmargin;  // inches
    int32_t mag, xmag, ymag;  // percent
    uint8_t prlogo, preview, orvexfonts;  // flags
    int32_t resx, resy;       // dots per inch
    gr_pen_options pen;       // this run's pen and marker options (none given by default)
};

struct gr_raster;        // the off-screen picture of a window (graphics/render/gdi)
struct gr_screen_state;  // the screen renderer's pens, brushes and paths (graphics/render/gdi)
struct ge_frame;         // the Graph Editor or SEM Builder frame of a window (graphics/editor)

enum {
    GE_WORD_BYTES = 34,   // a toolbar or object type word, a legend key path (33 characters)
    GE_PATH_BYTES = 505,  // an object path, an undo or redo description
    GE_BROWSER_BYTES = 506,  // the object browser's path
    SEM_TOOLBAR_BYTES = 64   // the SEM Builder's toolbar type word
};

struct graph_device_context {
    gr_display_list list;               // the display list
    gr_draw_state st;                   // drawing state
    gr_contour_pen cpens[GR_CONTOUR_LEVELS];      // contour line pens
    gr_contour_shade cshades[GR_CONTOUR_LEVELS];  // contour shades
    gr_record rec;                      // current record
    // window-side fields
    uint8_t kind;                       // 2 graph window, 3 SEM Builder
    int32_t number;                     // window number
    char name[GR_NAME_BYTES];           // graph name
    int32_t menu_id;                    // Window-menu id: 0 none, else 5000 + slot
    int32_t place_show, place_x, place_y, place_w, place_h;  // placement (pixels)
    uint8_t graph_complete;             // the last graph has ended
    uint8_t fill_window;                // the screen setup fills the whole window
    uint8_t exporting, printing, metafile;  // replay targets
    int32_t rect_l, rect_t, rect_r, rect_b; // drawing rectangle (pixels)
    gr_raster* back;                    // back buffer; null when off
    uint8_t has_window;                 // the headless window exists
    char cwd[GR_CWD_BYTES];             // working directory at gdi init
    // callbacks
    gr_device_callback default_callback;  // the screen renderer
    void* default_data;                 // the context itself
    gr_device_callback callback;        // the active renderer
    void* callback_data;                // its data
    uint8_t ended;                      // the screen renderer saw the end
    gr_screen_state* screen;            // the screen renderer's own state; null until drawn
    gr_device_settings dev;             // device settings
    int32_t activation;                 // order of activation (registry)
    // Graph Editor state: written by _gedi, read by the Graph Editor window
    int32_t ge_mode;                    // tool mode 1-6
    int32_t ge_extent[4];               // x0, y0, x1, y1 of the selection (device units)
    int32_t ge_dragable;                // 0 not draggable, 1-3 the ways it may be dragged
    uint8_t ge_key;                     // the toolbar object was named "key_..."
    uint8_t ge_key2;                    // it was named "key_2_..."
    char ge_key_path[GE_WORD_BYTES];    // object path of the legend key itself
    int32_t ge_toolbar_index;           // index within the toolbar kind, -1 none
    char ge_toolbar_type[GE_WORD_BYTES];  // toolbar type word (prefix removed)
    char ge_extent_type[GE_WORD_BYTES];   // object type word of the selection
    int32_t ge_toolbar_code;            // code of ge_toolbar_type in the toolbar table
    int32_t ge_extent_code;             // code in the object type table, -1 unknown word
    char ge_toolbar_path[GE_PATH_BYTES];  // object whose properties the toolbar edits
    char ge_object[GE_PATH_BYTES];      // selected object's path, plot type or "markerlabel"
    char ge_browser_path[GE_BROWSER_BYTES];  // path handed to the object browser
    int32_t ge_plot_serset;             // serset of the selected plot's points, -1 none
    int32_t ge_plot_obs;                // 0-based observation to mark, -1 every point
    int32_t ge_plot_xvar, ge_plot_yvar;    // 0-based serset variables of x and y
    int32_t ge_plot_xvar2, ge_plot_yvar2;  // second x and y variables, -1 none
    double ge_plot_xoffset, ge_plot_xscale;  // device x = value * xscale + xoffset
    double ge_plot_yoffset, ge_plot_yscale;  // device y = value * yscale + yoffset
    double ge_plot_marker_size;         // marker size, device units
    double ge_mlabel_size1, ge_mlabel_size2;  // marker-label sizes, device units
    int32_t ge_mlabel_posvar;           // serset variable of the labels' clock positions, -1 none
    uint8_t ge_extent_valid;            // a selection or plot description is present
    uint8_t ge_dragging;                // the graph code reports a drag in progress
    uint8_t ge_recording;               // edits are being recorded
    uint8_t ge_recording_paused;        // recording is paused (set by the window)
    uint8_t ge_busy;                    // the busy cursor is shown
    uint8_t ge_pending;                 // the graph code has an edit pending
    uint8_t ge_xtransform, ge_ytransform;  // axis scales: 1 linear, 2 log
    uint8_t ge_redo_ok;                 // redo is possible
    char ge_redo_text[GE_PATH_BYTES];   // the edit redo would repeat
    uint8_t ge_undo_ok;                 // undo is possible
    char ge_undo_text[GE_PATH_BYTES];   // the edit undo would take back
    int32_t ge_busy_timer;              // id of the busy timer, 0 none
    int32_t ge_busy_ticks;              // ticks of that timer
    // SEM Builder state (records of kind 3): written by _sedi, read by the SEM Builder
    int32_t sem_toolbar_code;           // contextual toolbar, from the SEM toolbar table
    char sem_toolbar_type[SEM_TOOLBAR_BYTES];  // the toolbar type word
    double sem_latent_width, sem_latent_height;      // size of a new latent variable
    double sem_observed_width, sem_observed_height;  // size of a new observed variable
    uint8_t sem_redo_ok;                // redo is possible
    char sem_redo_text[GE_PATH_BYTES];  // the step redo would repeat
    uint8_t sem_undo_ok;                // undo is possible
    char sem_undo_text[GE_PATH_BYTES];  // the step undo would take back
    uint8_t sem_dirty;                  // the diagram has unsaved changes
    uint8_t sem_estimates_stale;        // the estimates shown no longer fit the diagram
    int32_t sem_estimates;              // 0 none, 1 hidden, 2 shown
    int32_t sem_group;                  // the group whose estimates are shown, -1 none
    uint8_t sem_stdized;                // standardized estimates are shown
    uint8_t sem_resize;                 // the diagram's resize flag
    ge_frame* frame;                    // the editor frame's model; null until first used
};

// The current context of the drawing layer (set by gdi init, cleared by gdi end).
extern graph_device_context* gr_current_context;

// Makes a context ready for a window (kind 2, no window, default callback).
void gr_context_init(graph_device_context* ctx);
// Every drawing-state field with a reset value.
void gr_reset_state(graph_device_context* ctx);
// Applies the current record to the state and the callback: the callback's result.
bool gr_apply_record(graph_device_context* ctx);
// Sends the start code to the device; the records decoded after it may draw
// only once their begin record has come.
void gr_device_start(graph_device_context* ctx);
void gr_device_end(graph_device_context* ctx);
// Reads the arguments of a record whose opcode was read from list into ctx's
// current record and applies it: 0 go on, 1 finished, or an error code
// (GR_ERR_NOT_GPH for a drawing record before the begin record, 120 for a
// value format the language refuses).
int gr_decode_record(int opcode, gr_display_list* list, graph_device_context* ctx);
// Replays ctx's display list through callback (null: the default one): 0, or
// the return code after the message.
int gr_replay(graph_device_context* ctx, gr_device_callback cb, void* data);
// The sides a begin record of a graph file may give, in inches.
constexpr double GR_GRAPH_INCHES_MIN = 0.5;
constexpr double GR_GRAPH_INCHES_MAX = 20;
// Reads ctx's display list up to its begin record without drawing and takes
// the graph's size from it (when its sides lie in the range above), then
// goes back to the start of the list, the rest of the state as it was: so
// that a target whose page is sized before the replay (metafiles, printing)
// gets the size of a graph read from a file. False when no begin record
// came before the end, damage or a drawing record.
bool gr_read_graph_size(graph_device_context* ctx);
// The message of a decode error (name null: the default word); its return code.
int gr_gph_error(const char* name, int code);
// Fills the device settings of the context from the option record of its
// target (printer, metafile or screen) and the scheme that record names.
void gr_load_scheme(graph_device_context* ctx);
