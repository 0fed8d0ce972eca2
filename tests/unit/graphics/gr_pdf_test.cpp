// The PDF graph device and graph printing, checked from the outside: graphs
// drawn with gdi and exported with translate are read back by poppler's
// pdfinfo (page size), pdftotext (texts and their boxes), pdffonts (the fonts
// used) and pdftoppm (pixels where shapes are).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/commands/serset.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/pdf/gr_pdf.h"
#include "platform/fs.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

std::string run_tool(const std::string& cmd)
{
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

bool have_poppler()
{
    for (const char* t : {"pdftoppm", "pdfinfo", "pdftotext", "pdffonts"})
        if (run_tool(std::string("command -v ") + t).empty()) return false;
    return true;
}

// A page rendered by pdftoppm: 3 bytes a pixel, rows from the top.
struct page_pixels {
    int w = 0, h = 0, dpi = 0;
    std::vector<unsigned char> px;
    // The colour at a point given in inches from the page's lower-left corner.
    std::string at(double x_in, double y_in) const
    {
        const int x = (int)(x_in * dpi), y = h - 1 - (int)(y_in * dpi);
        if (x < 0 || y < 0 || x >= w || y >= h) return "outside";
        const unsigned char* p = &px[3 * ((size_t)y * w + x)];
        char buf[32];
        std::snprintf(buf, sizeof buf, "%d %d %d", p[0], p[1], p[2]);
        return buf;
    }
};

page_pixels render(const std::string& pdf, int dpi)
{
    page_pixels pg;
    pg.dpi = dpi;
    const std::string base = pdf + ".render";
    run_tool("pdftoppm -r " + std::to_string(dpi) + " -singlefile " + pdf + " " + base);
    std::ifstream f(base + ".ppm", std::ios::binary);
    std::string magic;
    int maxval = 0;
    f >> magic >> pg.w >> pg.h >> maxval;
    f.get();
    if (magic != "P6" || pg.w <= 0 || pg.h <= 0) return pg;
    pg.px.resize((size_t)pg.w * pg.h * 3);
    f.read((char*)pg.px.data(), (std::streamsize)pg.px.size());
    std::remove((base + ".ppm").c_str());
    return pg;
}

std::string page_size(const std::string& pdf)
{
    const std::string info = run_tool("pdfinfo " + pdf);
    const size_t at = info.find("Page size:");
    if (at == std::string::npos) return info;
    std::istringstream in(info.substr(at + 10));
    std::string w, x, h;
    in >> w >> x >> h;
    return w + " x " + h;
}

// Word boxes of pdftotext -bbox: the first word equal to text, as xMin xMax yMin yMax (points).
bool word_box(const std::string& pdf, const std::string& text, double box[4])
{
    const std::string html = run_tool("pdftotext -bbox " + pdf + " -");
    const std::string key = ">" + text + "</word>";
    const size_t end = html.find(key);
    if (end == std::string::npos) return false;
    const size_t start = html.rfind("<word", end);
    const std::string tag = html.substr(start, end - start);
    const char* names[4] = {"xMin=\"", "xMax=\"", "yMin=\"", "yMax=\""};
    for (int i = 0; i < 4; i++) {
        const size_t p = tag.find(names[i]);
        if (p == std::string::npos) return false;
        box[i] = std::atof(tag.c_str() + p + std::strlen(names[i]));
    }
    return true;
}

// Whether a colour of page_pixels::at is within a unit or two of (r, g, b):
// a picture scaled down from 300 dpi is averaged.
bool near_colour(const std::string& got, int r, int g, int b)
{
    int x = 0, y = 0, z = 0;
    if (std::sscanf(got.c_str(), "%d %d %d", &x, &y, &z) != 3) return false;
    return std::abs(x - r) <= 2 && std::abs(y - g) <= 2 && std::abs(z - b) <= 2;
}

const char* const BLUE = "0 0 255";
const char* const WHITE = "255 255 255";
const char* const RED = "255 0 0";

class GrPdf : public SyntaxTest {
protected:
    std::string dir;
    void SetUp() override
    {
        SyntaxTest::SetUp();
        if (!have_poppler()) GTEST_SKIP() << "poppler-utils are not installed";
        char tmpl[] = "/tmp/orvex_grpdf_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ser_store_reset();
    }
    void TearDown() override
    {
        gr_close_graph("_all");
        ser_store_reset();
        if (!dir.empty() && !getenv("ORVEX_KEEP_PDF")) run_tool("rm -rf " + dir);
        SyntaxTest::TearDown();
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Runs lines; the first failing one fails the test.
    void lines(const std::vector<std::string>& cmds)
    {
        for (const std::string& l : cmds) ASSERT_EQ(run_line(l), 0) << l;
    }
    // A 6 x 4 inch graph in which user units are inches (32000 units across).
    void open_graph()
    {
        lines({"gdi init 6 4 255 255 255", "gdi xbeta = 5333.333333", "gdi ybeta = 5333.333333",
               "gdi gbeta = 5333.333333"});
    }
    std::string export_pdf(const std::string& name, const std::string& options = "")
    {
        const std::string out = path(name);
        EXPECT_EQ(run_line("translate @Graph " + out + (options.empty() ? "" : ", " + options)), 0);
        return out;
    }
};

}  // namespace

TEST_F(GrPdf, PageSizeOrientationAndMagnification)
{
    // A blue square over the graph's lower-left quarter (0-3 by 0-2 inches).
    open_graph();
    lines({"gdi shadergb = 0 0 255", "gdi shadepattern = pattern10", "gdi shadechange",
           "gdi linergb = 0 0 255", "gdi penchange", "gdi rectangle 0 0 3 2", "gdi end"});
    struct probe {
        double x, y;         // inches on the page
        const char* colour;  // expected
    };
    const struct {
        const char* options;
        const char* size;
        std::vector<probe> probes;
    } cases[] = {
        {"", "432 x 288", {{1, 1, BLUE}, {2.9, 1.9, BLUE}, {4.5, 3, WHITE}, {1, 3, WHITE}}},
        // Landscape turns the graph a quarter clockwise: graph (x, y) lands on page (y, 6 - x).
        {"orientation(landscape)", "288 x 432",
         {{1, 5, BLUE}, {0.1, 3.1, BLUE}, {3, 1.5, WHITE}, {1, 2.5, WHITE}}},
        // Half size: the drawing takes the lower-left quarter of the same page.
        {"mag(50)", "432 x 288", {{0.5, 0.5, BLUE}, {1.4, 0.9, BLUE}, {2, 0.5, WHITE}, {0.5, 1.5, WHITE}}},
        {"xsize(3) ysize(2)", "216 x 144", {{1, 0.5, BLUE}, {2, 0.5, WHITE}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string pdf = export_pdf("size" + std::to_string(n++) + ".pdf", c.options);
        EXPECT_EQ(page_size(pdf), c.size) << c.options;
        const page_pixels pg = render(pdf, 20);
        for (const probe& p : c.probes)
            EXPECT_EQ(pg.at(p.x, p.y), p.colour) << c.options << " at " << p.x << "," << p.y;
    }
}

// A graph drawn with the scheme's pens takes a pen's colour from the run's
// pen#_color() option; without it, from the stored scheme (monochrome: black).
TEST_F(GrPdf, PenColourOptionColoursTheShapesOfThatPen)
{
    lines({"gdi init 6 4 255 255 255, usepens", "gdi xbeta = 5333.333333", "gdi ybeta = 5333.333333",
           "gdi gbeta = 5333.333333", "gdi pen = 3", "gdi penchange", "gdi shadepattern = pattern10",
           "gdi shadechange", "gdi rectangle 2 1 4 3", "gdi end"});
    EXPECT_EQ(render(export_pdf("pen3.pdf", "pen3_color(255 0 0)"), 20).at(3, 2), RED);
    EXPECT_EQ(render(export_pdf("pen2.pdf", "pen2_color(255 0 0)"), 20).at(3, 2), "0 0 0");
}

TEST_F(GrPdf, PlainAndMarkedUpTextAreDrawnInTheStandardFonts)
{
    open_graph();
    // 20 points on a 4-inch graph is about 1,480 device units: above what the
    // PDF writer takes as a font size, so the text must go through in points.
    lines({"gdi textrgb = 0 0 0", "gdi textsize = 20", "gdi textchange", "gdi text 1 3 plainlabel",
           "gdi exttext 1 1 {bf:boldword} and {it:slanted}", "gdi end"});
    const std::string pdf = export_pdf("text.pdf");
    const std::string text = run_tool("pdftotext " + pdf + " -");
    EXPECT_NE(text.find("plainlabel"), std::string::npos) << text;
    EXPECT_NE(text.find("boldword and slanted"), std::string::npos) << text;
    const std::string fonts = run_tool("pdffonts " + pdf);
    for (const char* f : {"Helvetica ", "Helvetica-Bold ", "Helvetica-Oblique "})
        EXPECT_NE(fonts.find(f), std::string::npos) << f << "\n" << fonts;
    EXPECT_NE(fonts.find("WinAnsi"), std::string::npos) << fonts;
    // Its height on the page is that of 20-point text (ascent and descent in the box).
    double box[4];
    ASSERT_TRUE(word_box(pdf, "plainlabel", box));
    EXPECT_NEAR(box[3] - box[2], 20, 3);

    // The fontface option selects the face of plain text.
    const std::string times = export_pdf("times.pdf", "fontface(Times New Roman)");
    EXPECT_NE(run_tool("pdffonts " + times).find("Times-Roman"), std::string::npos);
}

TEST_F(GrPdf, HorizontalAlignmentMovesTextBackByItsWidth)
{
    // Each text is anchored at 3 inches (216 points) across.
    const struct {
        int halign;
        int edge;  // 0 left edge, 1 centre, 2 right edge at the anchor
    } cases[] = {{0, 0}, {1, 1}, {2, 2}};
    for (const auto& c : cases) {
        open_graph();
        lines({"gdi textrgb = 0 0 0", "gdi textsize = 14",
               "gdi texthalign = " + std::string(c.halign == 0 ? "left" : c.halign == 1 ? "center" : "right"),
               "gdi textchange", "gdi text 3 2 anchored", "gdi end"});
        const std::string pdf = export_pdf("align" + std::to_string(c.halign) + ".pdf");
        double box[4];
        ASSERT_TRUE(word_box(pdf, "anchored", box)) << c.halign;
        const double at = c.edge == 0 ? box[0] : c.edge == 1 ? (box[0] + box[1]) / 2 : box[1];
        EXPECT_NEAR(at, 216, 2) << "halign " << c.halign;
        gr_close_graph("_all");
    }
}

TEST_F(GrPdf, ShapesFillsAndMarkers)
{
    open_graph();
    lines({"gdi linergb = 255 0 0", "gdi gm_linewidth = 0.05", "gdi penchange",
           "gdi shadergb = 0 0 255", "gdi shadepattern = pattern10", "gdi shadechange",
           // a filled pie slice from 0 to 90 degrees about (1, 1), radius 0.8 inch
           "gdi pieslice 1 1 0.8 0 90",
           // a filled triangle drawn as a polygon
           "gdi moveto 3 0.2", "gdi polybegin", "gdi lineto 5 0.2", "gdi lineto 4 1.8", "gdi polyend",
           // a filled circle marker of radius 0.3 inch at (1, 3)
           "gdi symbol = circle", "gdi symbolsize = 0.3", "gdi point 1 3",
           // pattern 99: outline only
           "gdi shadepattern = none", "gdi shadechange", "gdi rectangle 3 2.5 5 3.7",
           "gdi end"});
    const std::string pdf = export_pdf("shapes.pdf");
    const page_pixels pg = render(pdf, 40);
    struct {
        double x, y;
        const char* colour;
    } probes[] = {
        {1.3, 1.3, BLUE},   {0.7, 0.7, WHITE},  {1.3, 0.7, WHITE},  // pie: upper-right quarter only
        {4, 0.8, BLUE},     {3.3, 1.5, WHITE},                      // polygon inside and out
        {1, 3, BLUE},       {1.5, 3, WHITE},                         // marker
        {4, 3.1, WHITE},    {3, 3.1, RED},                           // hollow rectangle, red edge
    };
    for (const auto& p : probes) EXPECT_EQ(pg.at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// Filled circles whose outline and fill share a colour, and hollow circles,
// are gathered into one stroke and reach the page in a content stream of
// their own: what is drawn between two runs of them still covers the first
// run and lies under the second, and a colour change starts a new run.
TEST_F(GrPdf, GatheredMarkersKeepTheirPlaceInTheDrawingOrder)
{
    open_graph();
    lines({"gdi symbol = circle", "gdi symbolsize = 0.2", "gdi shadepattern = pattern10",
           "gdi linergb = 255 0 0", "gdi penchange", "gdi shadergb = 255 0 0", "gdi shadechange",
           "gdi point 1 1", "gdi point 1 3",
           // a blue rectangle over the second red marker
           "gdi shadergb = 0 0 255", "gdi shadechange", "gdi linergb = 0 0 255", "gdi penchange",
           "gdi rectangle 0.5 2.5 5 3.5",
           // one blue-outlined red marker (drawn on its own), then gathered green ones
           "gdi shadergb = 255 0 0", "gdi shadechange", "gdi point 4 1",
           "gdi linergb = 0 255 0", "gdi penchange", "gdi shadergb = 0 255 0", "gdi shadechange",
           "gdi point 3 3", "gdi point 2 1",
           // hollow circles are gathered as outlines
           "gdi shadepattern = none", "gdi shadechange", "gdi linergb = 0 0 255",
           "gdi gm_linewidth = 0.05", "gdi penchange", "gdi symbolsize = 0.4", "gdi point 5 1",
           "gdi point 5 3",
           "gdi end"});
    const std::string pdf = export_pdf("order.pdf");
    const page_pixels pg = render(pdf, 40);
    struct {
        double x, y;
        const char* colour;
    } probes[] = {
        {1, 1, RED},   {1, 3, BLUE},    // the rectangle covers the marker drawn before it
        {3, 3, "0 255 0"}, {2, 1, "0 255 0"},  // markers after it are on top
        {4, 1, RED},   {2, 2, WHITE},
        {5.4, 1, BLUE}, {5, 1.4, BLUE}, {5, 1, WHITE},  // a ring, empty inside
        {5, 3, BLUE},  // the second ring's centre lies on the rectangle drawn before it
    };
    for (const auto& p : probes) EXPECT_EQ(pg.at(p.x, p.y), p.colour) << p.x << "," << p.y;
    // gathered markers sit in streams of their own beside the page's stream
    std::ifstream f(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("/Filter /FlateDecode"), std::string::npos);
}

TEST(GrPdfFonts, StandardFontOfFaceAndStyle)
{
    const struct {
        const char* face;
        int style;
        int index;
    } cases[] = {
        {"Arial", 16 | 8, 7},          // Helvetica-BoldOblique
        {"times new roman", 16, 10},   // Times-Bold, any case
        {"Courier New", 8, 2},         {"Symbol", 16, 8},
        {"Times-Italic", 16, 11},      // a standard name keeps its own style
        {"Garamond", 0, -1},           {"default", 16, 5},
    };
    for (const auto& c : cases) {
        char face[GR_PDF_FACE_BYTES];
        std::snprintf(face, sizeof face, "%s", c.face);
        EXPECT_EQ(gr_pdf_font_index(face, c.style), c.index) << c.face;
    }
    char face[GR_PDF_FACE_BYTES] = "default";
    gr_pdf_font_index(face, 0);
    EXPECT_STREQ(face, "Helvetica");
}

namespace {

// A serset of the given (x, y) rows, left current; its id.
int make_serset(const std::vector<std::pair<double, double>>& rows)
{
    ser_reset();
    ser_add_var("y", 255, "%9.0g");
    ser_add_var("x", 255, "%9.0g");
    if (ser_new()) return -1;
    for (const auto& r : rows) {
        unsigned char* row = ser_append_row();
        if (!row) return -1;
        ser_put(row, 0, r.second);
        ser_put(row, 1, r.first);
    }
    ser_finish_minmax();
    return ser_current_id();
}

// Appends a serset plot record (scatter or scatterline) to the display list,
// as the graph code writes it.
void put_plot(graph_device_context* c, int op, int serset, int xvar, int yvar)
{
    gr_list_put_byte(&c->list, op);
    gr_list_put_short(&c->list, serset);
    gr_list_put_short(&c->list, xvar);
    gr_list_put_short(&c->list, yvar);
}

}  // namespace

TEST_F(GrPdf, SersetPlots)
{
    const int scatter_set = make_serset({{1, 1}, {2, 3}, {5, 2}});
    // scatterline with connect type 4: x 1, 2, 3, 1, 2 gives two polylines
    const int line_set = make_serset({{1, 0.5}, {2, 0.5}, {3, 0.5}, {1, 3.5}, {2, 3.5}});
    ASSERT_GE(scatter_set, 0);
    ASSERT_GE(line_set, 0);
    ser_close();
    open_graph();
    lines({"gdi linergb = 255 0 0", "gdi gm_linewidth = 0.05", "gdi penchange",
           "gdi shadergb = 0 0 255", "gdi shadepattern = pattern10", "gdi shadechange",
           "gdi symbol = circle", "gdi symbolsize = 0.15", "gdi scatterline_connect_type = ascending"});
    graph_device_context* c = gr_current_context;
    ASSERT_NE(c, nullptr);
    put_plot(c, GR_SCATTER, scatter_set, 1, 0);
    put_plot(c, GR_SCATTERLINE, line_set, 1, 0);
    put_plot(c, GR_SCATTER, 1999, 1, 0);  // no such serset: nothing drawn
    lines({"gdi end"});
    ASSERT_EQ(ser_open(line_set), false);  // current before the export
    const std::string pdf = export_pdf("serset.pdf");
    EXPECT_EQ(ser_current_id(), line_set);
    const page_pixels pg = render(pdf, 40);
    struct {
        double x, y;
        const char* colour;
    } probes[] = {
        {1, 1, BLUE}, {2, 3, BLUE}, {5, 2, BLUE}, {3, 1, WHITE},  // markers
        {1.5, 0.5, RED}, {2.5, 0.5, RED}, {1.5, 3.5, RED},         // the two polylines
        {2, 2, WHITE},                                             // no line back from x 3 to x 1
    };
    for (const auto& p : probes) EXPECT_EQ(pg.at(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(GrPdf, PointcloudOfAConstantVariableDrawsAtTheMiddleOfItsBounds)
{
    // x is 2 in every row: no spread to map, so the points go to the middle
    // of the horizontal bounds (2 and 4 inches) instead of dividing by zero.
    const int id = make_serset({{2, 0}, {2, 1}, {2, 2}});
    ASSERT_GE(id, 0);
    ser_close();
    open_graph();
    lines({"gdi shadergb = 0 0 255", "gdi shadepattern = pattern10", "gdi shadechange",
           "gdi symbol = circle", "gdi symbolsize = 0.1"});
    graph_device_context* c = gr_current_context;
    const int in = 5333;  // device units an inch
    gr_pointcloud(c, id, 1, 0, 2 * in, 1 * in, 4 * in, 3 * in);
    lines({"gdi end"});
    const page_pixels pg = render(export_pdf("cloud.pdf"), 40);
    for (double y : {1.0, 2.0, 3.0}) EXPECT_EQ(pg.at(3, y), BLUE) << y;
    EXPECT_EQ(pg.at(2, 2), WHITE);
}

TEST_F(GrPdf, PrintedPageIsDrawnAt300DpiWithThePrinterColours)
{
    open_graph();
    // Pattern 3 at full intensity prints as a solid lighter colour:
    // 255 - 0.4 x (255 - channel) of (200, 100, 0) is (233, 193, 153).
    lines({"gdi shadergb = 200 100 0", "gdi shadepattern = pattern4", "gdi shadechange",
           "gdi linergb = 200 100 0", "gdi penchange", "gdi rectangle 0 0 6 4", "gdi end"});
    const std::string out = path("graph.prn");
    ASSERT_EQ(run_line("translate @Graph " + out + ", translator(Graph2prn)"), 0);
    EXPECT_EQ(page_size(out), "612 x 792");
    const page_pixels pg = render(out, 30);
    // The graph sits at the 1-inch margins: 1 to 7 inches across, 6 to 10 up.
    EXPECT_TRUE(near_colour(pg.at(4, 8), 233, 193, 153)) << pg.at(4, 8);
    for (const auto& p : {std::pair<double, double>{0.5, 8}, {4, 5.5}, {4, 10.5}})
        EXPECT_TRUE(near_colour(pg.at(p.first, p.second), 255, 255, 255)) << p.first << "," << p.second;
}

TEST_F(GrPdf, PrintingWithoutLpCannotInitializeThePrinter)
{
    open_graph();
    lines({"gdi line 0 0 1 1", "gdi end"});
    const std::string saved = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", dir.c_str(), 1);  // an empty folder: no lp to be found
    const int rc = run_line("translate @Graph __PRINT, translator(Graph2prn)");
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(rc, 693);
}

TEST_F(GrPdf, OldGraphFileIsPrintedToAFile)
{
    open_graph();
    lines({"gdi shadergb = 0 0 255", "gdi shadepattern = pattern10", "gdi shadechange",
           "gdi rectangle 0 0 3 2", "gdi end"});
    // The graph's record stream, from its header record on, is what a graph file holds.
    graph_device_context* c = gr_find_context(1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->list.spilled, 0);
    const std::string gph = path("old.gph");
    FILE* f = std::fopen(gph.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(c->list.buf, 1, (size_t)c->list.length, f);
    std::fclose(f);
    gr_close_graph("_all");
    const std::string out = path("old.prn");
    ASSERT_EQ(run_line("translate " + gph + " " + out + ", translator(gph2prn)"), 0);
    EXPECT_EQ(page_size(out), "612 x 792");
    const page_pixels pg = render(out, 20);
    // Solid fills print in their own colour; the graph's lower-left quarter, at the margins.
    EXPECT_TRUE(near_colour(pg.at(2, 6.5), 0, 0, 255)) << pg.at(2, 6.5);
    EXPECT_TRUE(near_colour(pg.at(5, 9), 255, 255, 255)) << pg.at(5, 9);
    // A file that holds no graph is refused without an output.
    const std::string bad = path("bad.gph");
    f = std::fopen(bad.c_str(), "wb");
    std::fputs("not a graph", f);
    std::fclose(f);
    EXPECT_NE(run_line("translate " + bad + " " + path("bad.prn") + ", translator(gph2prn)"), 0);
    EXPECT_FALSE(plat_file_size(path("bad.prn").c_str()) > 0);
}

TEST_F(GrPdf, DashedLinesLeaveGapsAndSolidOnesDoNot)
{
    open_graph();
    // Quarter-inch dashes and gaps on the line at 2 inches; a solid line at 3 inches.
    lines({"gdi linergb = 255 0 0", "gdi gm_linewidth = 0.05", "gdi linedash = 0.25 0.25",
           "gdi penchange", "gdi line 0.5 2 5.5 2", "gdi linedash =", "gdi penchange",
           "gdi moveto 0.5 3", "gdi lineto 5.5 3", "gdi end"});
    const page_pixels pg = render(export_pdf("dash.pdf"), 40);
    int dash_red = 0, dash_white = 0, solid_red = 0, samples = 0;
    for (int i = 0; i < 96; i++, samples++) {
        const double x = 0.6 + 0.05 * i;
        dash_red += pg.at(x, 2) == RED;
        dash_white += pg.at(x, 2) == WHITE;
        solid_red += pg.at(x, 3) == RED;
    }
    EXPECT_GT(dash_red, 30);
    EXPECT_GT(dash_white, 30);
    EXPECT_EQ(solid_red, samples);
}

// A point past 32,767 device units keeps its place: a line towards
// x = 40,000 (7.5 inches) leaves the page where its slope takes it.
TEST_F(GrPdf, PointsBeyondTheGraphKeepTheirPlace)
{
    open_graph();
    lines({"gdi linergb = 255 0 0", "gdi gm_linewidth = 0.05", "gdi penchange",
           "gdi line 0 0 7.5 1.875", "gdi end"});
    const page_pixels pg = render(export_pdf("far.pdf"), 40);
    // at 5.9 inches across the line is 5.9 / 4 = 1.475 inches up
    EXPECT_EQ(pg.at(5.9, 1.475), RED);
    EXPECT_EQ(pg.at(5.9, 1.8), WHITE);
    EXPECT_EQ(pg.at(2, 0.5), RED);
}
