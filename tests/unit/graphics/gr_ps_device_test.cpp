// The PostScript device: what each record writes (bounding boxes, placement,
// commits that repeat nothing, fill patterns, markers, lines in and out of
// polygons, the trailer once), the font tables and string escapes, serset
// plots, the EPS preview layout and the export records in the preference store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/commands/serset.h"
#include "graphics/render/gprefs.h"
#include "graphics/render/gr_export_prefs.h"
#include "graphics/render/ps/gr_eps_preview.h"
#include "graphics/render/ps/gr_ps.h"
#include "kernel/base/missing.h"
#include "kernel/output/translator.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/prefs.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// A device writing into a temporary file, over a context of a graph of
// width x height inches (the longer side 32,000 units).
class PsDevice : public SyntaxTest {
protected:
    // Order matters here: gr_ps_options_load fills the device first, and the context and
    // descriptor are attached after it. Nothing is drawn yet; a test can still change dev_ fields
    // before it calls begin().
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ser_store_reset();
        // mkstemp writes the chosen name back into this array, so it has to be a writable buffer,
        // and path_ is taken from it only after the call.
        char tmpl[] = "/tmp/grpsXXXXXX";
        fd_ = mkstemp(tmpl);
        ASSERT_GE(fd_, 0);
        path_ = tmpl;
        ctx_ = std::make_unique<graph_device_context>();
        gr_context_init(ctx_.get());
        dev_ = std::make_unique<gr_ps_device_rec>();
        // Copied by value, so that loading the device works on a local record and leaves the
        // translator table's own Graph2eps settings as they were for other tests.
        tr_graph_settings s = *tr_graph_of(tr_translator_table("Graph2eps"));
        gr_ps_options_load(dev_.get(), &s, 1, "");
        dev_->context = ctx_.get();
        dev_->out = fd_;
    }
    void TearDown() override
    {
        ::close(fd_);
        std::remove(path_.c_str());
        ser_store_reset();
        SyntaxTest::TearDown();
    }
    // Sends the begin record, which makes the device write its header, so options such as eps,
    // cmyk or orientation must be set before this call. The default 6 x 4 graph gets extents of
    // 32000 by (int)(32000 x 4 / 6) = 21333.
    void begin(double w = 6, double h = 4)
    {
        graph_device_context* c = ctx_.get();
        c->rec.opcode = GR_BEGIN;
        c->rec.width = w;
        c->rec.height = h;
        c->rec.xextent = w >= h ? 32000 : (int)(32000 * w / h);
        c->rec.yextent = w >= h ? (int)(32000 * h / w) : 32000;
        c->rec.r = c->rec.g = c->rec.b = 255;
        // The callback and its data go in before gr_apply_record, because the begin record itself
        // has to reach the device.
        c->callback = gr_ps_device;
        c->callback_data = dev_.get();
        c->st.call_device = 1;
        gr_apply_record(c);
    }
    // Applies a record already filled in ctx->rec.
    void apply(int opcode)
    {
        // Only the opcode is replaced. The other fields keep what earlier records left in them, so
        // a test sets just the coordinates that change.
        ctx_->rec.opcode = opcode;
        gr_apply_record(ctx_.get());
    }
    // Tests edit ctx_->st directly and then send this record, which is the device's cue to look at
    // the new values and write what differs.
    void state(int subop, int ivalue = 0)
    {
        ctx_->rec.subop = subop;
        ctx_->rec.ivalue = ivalue;
        apply(GR_STATE);
    }
    // Everything written since the last call.
    std::string take()
    {
        // The flush comes first, so that output still held by the device is in the file before its
        // size is read.
        gr_ps_flush(dev_.get());
        const long long size = plat_file_size(path_.c_str());
        std::string all((size_t)size, '\0');
        // Reading goes through a second descriptor opened by path, so the write position of fd_
        // does not move and the device goes on appending.
        const int in = plat_open(path_.c_str(), PLAT_O_READ, 0);
        plat_read_full(in, &all[0], (unsigned long)size);
        plat_close(in);
        // Cuts off what earlier calls returned. With seen_ at 500 and a file of 520 bytes, the
        // result is the last 20; with nothing new it is an empty string.
        std::string fresh = all.substr(seen_);
        seen_ = all.size();
        return fresh;
    }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        // Moves on by one character after a match, so overlapping matches would count too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
    // The context and the device point at each other, through callback_data and dev_->context, so
    // neither can be replaced on its own once begin() has run.
    std::unique_ptr<graph_device_context> ctx_;
    std::unique_ptr<gr_ps_device_rec> dev_;
    std::string path_;
    // Bytes of the file that take() has already handed out.
    size_t seen_ = 0;
    int fd_ = -1;
};

TEST_F(PsDevice, EpsBoundingBoxesByOrientationAndSize)
{
    struct row {
        int landscape;
        double xsize;  // inches; 0: the graph's own size
        const char* box;
        const char* hires;
    };
    // Sizes are in points, 72 to the inch: 6 x 4 inches is 432 x 288, and landscape swaps the two.
    // The last two rows pin the whole-number box for fractional widths: 431.2 gives 432 but 431.7
    // gives 433, while the HiRes box keeps the fraction to three decimals.
    const row rows[] = {
        {0, 0, "%%BoundingBox: 0 0 432 288\n", "%%HiResBoundingBox: 0.000 0.000 432.000 288.000\n"},
        {1, 0, "%%BoundingBox: 0 0 288 432\n", "%%HiResBoundingBox: 0.000 0.000 288.000 432.000\n"},
        {0, 431.2 / 72, "%%BoundingBox: 0 0 432 288\n", "%%HiResBoundingBox: 0.000 0.000 431.200 288.000\n"},
        {0, 431.7 / 72, "%%BoundingBox: 0 0 433 288\n", "%%HiResBoundingBox: 0.000 0.000 431.700 288.000\n"}};
    for (const row& r : rows) {
        dev_->orientation = r.landscape;
        dev_->usegphsize = r.xsize == 0;
        dev_->xsize = r.xsize;
        dev_->ysize = 4;
        // The same device is begun again for each row. As take() returns fresh output only, the
        // searches below see this row's header and not an earlier one.
        begin();
        const std::string ps = take();
        EXPECT_NE(ps.find(r.box), std::string::npos) << r.box;
        EXPECT_NE(ps.find(r.hires), std::string::npos) << r.hires;
        // Checks both directions: the rotation must be present in landscape and absent in
        // portrait.
        EXPECT_EQ(ps.find("-90 rotate") != std::string::npos, r.landscape == 1) << r.box;
        if (r.landscape) EXPECT_NE(ps.find("0.0000 432.0000 translate\n-90 rotate\n"), std::string::npos);
    }
}

TEST_F(PsDevice, PostScriptPagePlacementAndTrailerOnce)
{
    // Turns the device, loaded from the EPS settings, into one that writes a plain PostScript
    // page; it must happen before begin() writes the header.
    dev_->eps = 0;
    dev_->logo = 0;
    begin();
    std::string ps = take();
    EXPECT_EQ(ps.rfind("%!PS-Adobe-2.0\n", 0), 0u);
    // 72 is a left margin of one inch. 432 fits an 11 inch page with one inch above a 4 inch
    // graph: 792 - 72 - 288.
    EXPECT_NE(ps.find("\n72.0000 432.0000 translate\n"), std::string::npos);
    // The colour variables exist before any record refers to them.
    const size_t first_use = ps.find("Qbgfill\n", ps.find("} def\n/cp"));
    for (const char* v : {"/Qlrgb {", "/Qsrgb {", "/Qtrgb {"}) {
        EXPECT_NE(ps.find(v), std::string::npos) << v;
        EXPECT_LT(ps.find(v), first_use) << v;
    }
    // No end record: 5001 writes the trailer, and only once.
    gr_ps_device(dev_.get(), GR_CODE_FINISH);
    gr_ps_device(dev_.get(), GR_CODE_FINISH);
    ps = take();
    EXPECT_EQ(count(ps, "S showpage\n"), 1);
    EXPECT_EQ(count(ps, "%%EOF\n"), 1);
}

TEST_F(PsDevice, CommitsWriteOnlyChangesAndPatternsSetFilling)
{
    dev_->cmyk = 1;
    begin();
    // Drops the header, so that the exact comparisons below see just what the state records write.
    take();
    ctx_->st.linergb = {255, 0, 0};
    state(GS_PENCHANGE);
    // Pure red in CMYK has no cyan or black and full magenta and yellow.
    EXPECT_EQ(take(), "/Qlcmyk {0.000 1.000 1.000 0.000} def\n");
    state(GS_PENCHANGE);
    EXPECT_EQ(take(), "");  // same colour and width: nothing

    struct row {
        int pattern;
        int fill_before, fill_after;
        const char* colour;  // fill of red at level 100
    };
    // The rows depend on their order: fill_before is the value the previous row left, and 1 in the
    // first row is the state after begin(). Pattern 99 writes full red yet turns filling off, 42
    // changes nothing, 4 turns filling on with red at half strength, and 100 fills with white.
    const row rows[] = {{99, 1, 0, "/Qscmyk {0.000 1.000 1.000 0.000} def\n"},
                        {42, 0, 0, ""},
                        {4, 0, 1, "/Qscmyk {0.000 0.500 0.500 0.000} def\n"},
                        {100, 1, 1, "/Qscmyk {0.000 0.000 0.000 0.000} def\n"}};
    ctx_->st.shadergb = {255, 0, 0};
    ctx_->st.shadelevel = 100;
    for (const row& r : rows) {
        EXPECT_EQ(dev_->fill, r.fill_before) << r.pattern;
        ctx_->st.shadepattern = (uint8_t)r.pattern;
        state(GS_SHADECHANGE);
        EXPECT_EQ(dev_->fill, r.fill_after) << r.pattern;
        // Compares the whole output, so an extra or repeated definition fails as well as a wrong
        // one.
        EXPECT_EQ(take(), r.colour) << r.pattern;
    }
}

TEST_F(PsDevice, LinesInAndOutOfPolygonsAndMarkers)
{
    begin();
    take();
    ctx_->rec.x1 = 10;
    ctx_->rec.y1 = 20;
    apply(GR_MOVETO);
    // A move writes nothing by itself. The point is held until a line needs it, which is why Qm
    // appears together with the first Ql.
    EXPECT_EQ(take(), "");
    ctx_->rec.x2 = 30;
    ctx_->rec.y2 = 40;
    apply(GR_LINETO);
    EXPECT_EQ(take(), "10 20 Qm\n30 40 Ql\n");
    apply(GR_POLYBEGIN);
    ctx_->rec.x2 = 50;
    ctx_->rec.y2 = 60;
    apply(GR_LINETO);
    apply(GR_POLYEND);
    // The polygon opens at 30 40, where the line before it ended, although no move was sent in
    // between.
    EXPECT_EQ(take(), "Qbp\n30 40 Qm\n50 60 QPl\n1 Qep\n");

    struct row {
        int symbol, size;
        const char* line;
    };
    // Each line is matched whole, including the space after Qcc. The Qrect row gives two corners,
    // 100 - 10, 200 - 10 and 100 + 10, 200 + 10; symbol 19 draws nothing.
    const row rows[] = {{5, 3, "100 200 2 1 Qdia\n"},     // (2 x 3) / 3 = 2
                        {1, 1, "100 200 2 1 Qcc \n"},     // at least 2
                        {2, 10, "90 190 110 210 1 Qrect\n"},
                        {9, 30, "100 200 40 1 Qtri\n"},   // ((8 x 30) / 3 + 1) / 2
                        {17, 100, "100 200 50 Qcro\n"},   // h(h(100))
                        {19, 10, ""}};
    for (const row& r : rows) {
        ctx_->st.symbol = (uint8_t)r.symbol;
        ctx_->rec.x1 = 100;
        ctx_->rec.y1 = 200;
        ctx_->rec.size = r.size;
        apply(GR_SIZEDPOINT);
        EXPECT_EQ(take(), r.line) << r.symbol;
    }
}

TEST_F(PsDevice, DashedLinesAreWrittenAsPieces)
{
    begin();
    ctx_->st.linedash.count = 3;
    // The middle values add up to 508, so a line of 3000 units has room for five full repeats and
    // the start of a sixth at 2540. That agrees with the check for more than five pieces below.
    const int32_t v[] = {0, 203, 305, 0};
    for (int i = 0; i < 4; i++) ctx_->st.linedash.v[i] = v[i];
    state(GS_PENCHANGE);
    take();
    ctx_->rec.x1 = 0;
    ctx_->rec.y1 = 0;
    ctx_->rec.x2 = 3000;
    ctx_->rec.y2 = 0;
    apply(GR_LINE);
    const std::string ps = take();
    // Pieces may be written in either form, so both are counted. The newline in each pattern keeps
    // the two counts apart.
    EXPECT_GT(count(ps, " Qln\n") + count(ps, " Ql\n"), 5);
    EXPECT_EQ(ps.find("0 0 3000 0 Qln"), std::string::npos);
}

TEST_F(PsDevice, ExtendedTextRunsAndFontsDefinedOnce)
{
    begin();
    // A size of 20 device units: yext x size / (4 x 72) = 20.
    dev_->text_size = 20.0 * 4 * 72 / ctx_->st.yextent;
    dev_->text_halign = 2;
    dev_->text_valign = 2;
    take();
    gr_ps_ext_text(dev_.get(), 100, 200, "a{sup:2} {bf:b}{bf:c}");
    const std::string ps = take();
    // Bold runs define Helvetica-Bold once; the width pass comes first.
    EXPECT_EQ(count(ps, "/MF-Helvetica-Bold {"), 1);
    EXPECT_LT(ps.find("stringwidth pop add\nxratio div\n"), ps.find("Qtxtl"));
    // The superscript: size trunc(0.583 x 20) = 11, shifted up trunc(20 x 11 / 21) = 10.
    EXPECT_NE(ps.find("10 dup 4 3 roll exch 0.000 sin mul sub 3 1 roll 0.000 cos mul add\n"
                      "0.000 11\n(2) Qtxtl\n"),
              std::string::npos);
    // The two neighbouring bold groups share a font and size, so they come out as one string,
    // (bc).
    EXPECT_NE(ps.find("/fntsize {/Helvetica-Bold-0 findfont exch scalefont setfont } def\n"
                      "0.000 20\n(bc) Qtxtl\n"),
              std::string::npos);
    // A second text on the same device uses the definition already in the file, so the fresh
    // output must not contain it again.
    gr_ps_ext_text(dev_.get(), 100, 200, "{bf:again}");
    EXPECT_EQ(count(take(), "/MF-Helvetica-Bold {"), 0);
}

// Extended text is rendered by the output engine: face changes select the
// faces of the settings, and character entities become their characters.
TEST_F(PsDevice, ExtendedTextFacesAndEntities)
{
    begin();
    dev_->text_size = 20.0 * 4 * 72 / ctx_->st.yextent;
    dev_->text_halign = 0;
    dev_->text_valign = 2;
    take();
    // Covers a face change, bold nested inside another face, and the return to the default face
    // once the groups close. The entity becomes the Latin-1 byte 0xE9, written in octal as \351.
    gr_ps_ext_text(dev_.get(), 100, 200, "{qvSerif:s}{fontface \"Courier New\":{bf:m}} caf{c e'}");
    const std::string ps = take();
    EXPECT_NE(ps.find("/fntsize {/Times-Roman-0 findfont exch scalefont setfont } def\n"
                      "0.000 20\n(s) Qtxtl\n"),
              std::string::npos);
    EXPECT_NE(ps.find("/fntsize {/Courier-Bold-0 findfont exch scalefont setfont } def\n"
                      "0.000 20\n(m) Qtxtl\n"),
              std::string::npos);
    EXPECT_NE(ps.find("/fntsize {/Helvetica-0 findfont exch scalefont setfont } def\n"
                      "0.000 20\n( caf\\351) Qtxtl\n"),
              std::string::npos);
}

TEST(PsText, FontIndexesAndEscapes)
{
    struct row {
        const char* face;
        int style;
        int index;
    };
    // Names match whatever their case, and a weight can be part of the name, as in palatino-bold.
    // A face the table does not know gives -1.
    const row rows[] = {{"times new roman", 16, 30}, {"Arial", 24, 15}, {"Courier New", 8, 10},
                        {"Symbol", 16, 28},          {"palatino-bold", 0, 25}, {"Liberation Sans", 0, -1}};
    for (const row& r : rows) {
        // A writable copy of the face is passed because gr_ps_font_index may rewrite it: further
        // down, "default" comes back as "Helvetica".
        char face[GR_PS_FONT_BYTES + 1];
        std::snprintf(face, sizeof face, "%s", r.face);
        EXPECT_EQ(gr_ps_font_index(face, r.style), r.index) << r.face;
    }
    char face[GR_PS_FONT_BYTES + 1] = "default";
    EXPECT_EQ(gr_ps_font_index(face, 0), 12);
    EXPECT_STREQ(face, "Helvetica");

    std::string out;
    // The length is passed explicitly and counts bytes, here 8. The 0xE9 is followed by 0x01,
    // which cannot continue a UTF-8 sequence, so it is written as the single byte \351.
    gr_ps_escape_string("a(b)\\c\xe9\x01", 8, false, &out);
    EXPECT_EQ(out, "(a\\(b\\)\\\\c\\351\\001)");
    // A letter written in UTF-8 is its Latin-1 byte; one that Latin 1 lacks
    // is '?'; Symbol's bytes stay as they are.
    out.clear();
    gr_ps_escape_string("\xC3\xA9t\xE2\x82\xAC", 6, false, &out);
    EXPECT_EQ(out, "(\\351t?)");
    out.clear();
    gr_ps_escape_string("\xC3\xA9", 2, true, &out);
    EXPECT_EQ(out, "(\\303\\251)");
}

// A serset of x and y, rows as given.
int make_serset(const std::vector<std::pair<double, double>>& rows)
{
    // Variables are declared before ser_new, and rows are added after it. y is variable 0 and x is
    // variable 1, the reverse of the pairs passed in, hence r.second goes to 0. A failure gives a
    // negative result, so callers check for an id of at least 0.
    ser_reset();
    ser_add_var("y", 255, "%9.0g");
    ser_add_var("x", 255, "%9.0g");
    if (int rc = ser_new()) return -rc;
    for (const auto& r : rows) {
        unsigned char* row = ser_append_row();
        if (!row) return -1;
        ser_put(row, 0, r.second);
        ser_put(row, 1, r.first);
    }
    ser_finish_minmax();
    // Read before ser_close, since no serset is current afterwards.
    const int id = ser_current_id();
    ser_close();
    return id;
}

TEST_F(PsDevice, SersetPlots)
{
    begin();
    // With 1000 units to each data unit, the point (2, 1) of the scatter plots lands at 2000 1000.
    ctx_->st.xbeta = 1000;
    ctx_->st.ybeta = 1000;
    ctx_->st.symbol = 1;
    ctx_->st.symbolsize = 100;

    // A constant variable puts its points in the middle of the bounds.
    const int flat = make_serset({{5, 1}, {5, 2}, {5, 3}});
    ASSERT_GE(flat, 0);
    take();
    ctx_->rec.serset = flat;
    ctx_->rec.xvar = 1;
    ctx_->rec.yvar = 0;
    ctx_->rec.x1 = 1000;
    ctx_->rec.y1 = 2000;
    ctx_->rec.x2 = 3000;
    ctx_->rec.y2 = 4000;
    apply(GR_POINTCLOUD);
    // The cloud is fitted to the record's bounds and not to xbeta and ybeta. All x are 5, so they
    // go to (1000 + 3000) / 2 = 2000, while y of 1 to 3 spreads over 2000 to 4000.
    EXPECT_EQ(take(), "2000 2000 100 1 Qcc \n2000 3000 100 1 Qcc \n2000 4000 100 1 Qcc \n");
    EXPECT_EQ(ser_current_id(), -1);  // closed again: none was current before

    // Connect type 4 starts a new polyline where x goes back; missing y breaks it.
    const int s = make_serset({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, MISSING_DOT}, {4, 3}});
    ASSERT_GE(s, 0);
    ctx_->rec.serset = s;
    ctx_->st.connect_type = 4;
    apply(GR_SCATTERLINE);
    const std::string lines = take();
    // Each segment carries its own move. The step from x = 3 back to 1 draws no line, and (4, 3)
    // stands alone after the missing row, so it adds nothing.
    EXPECT_EQ(lines, "1000 1000 Qm\n2000 1000 Ql\n2000 1000 Qm\n3000 1000 Ql\n"
                     "1000 2000 Qm\n2000 2000 Ql\n");
    apply(GR_SCATTER);
    EXPECT_EQ(count(take(), " Qcc \n"), 6);  // the missing row draws nothing

    // A serset that cannot be opened draws nothing and keeps the current one.
    ASSERT_FALSE(ser_open(flat));
    ctx_->rec.serset = 1999;
    apply(GR_SCATTER);
    EXPECT_EQ(take(), "");
    EXPECT_EQ(ser_current_id(), flat);
}

TEST(EpsPreview, HeaderAndCombinedLayout)
{
    char eps[] = "/tmp/epsinXXXXXX", tif[] = "/tmp/tifinXXXXXX", both[] = "/tmp/bothXXXXXX";
    const int e = mkstemp(eps), t = mkstemp(tif), b = mkstemp(both);
    ASSERT_TRUE(e >= 0 && t >= 0 && b >= 0);
    const std::string ps(10000, 'P'), tiff(5000, 'T');
    ASSERT_EQ(plat_write_full(e, ps.data(), ps.size()), ps.size());
    ASSERT_EQ(plat_write_full(t, tiff.data(), tiff.size()), tiff.size());
    // Writing left both descriptors at their end; they are rewound so that the combining starts
    // from the first byte of each.
    lseek(e, 0, SEEK_SET);
    lseek(t, 0, SEEK_SET);
    EXPECT_EQ(gr_eps_preview_combine(e, 10000, t, 5000, b), 0);
    // A header of 32 bytes, then the PostScript and the preview: 32 + 10000 + 5000.
    EXPECT_EQ(plat_file_size(both), 15032);
    std::vector<unsigned char> head(32);
    lseek(b, 0, SEEK_SET);
    ASSERT_EQ(plat_read_full(b, head.data(), 32), 32u);
    // Reads four bytes, lowest first, which makes the check independent of the host's byte order.
    auto le = [&](int at) { return head[at] | head[at + 1] << 8 | head[at + 2] << 16 | head[at + 3] << 24; };
    EXPECT_EQ(head[0], 0xC5);
    EXPECT_EQ(head[1], 0xD0);
    EXPECT_EQ(head[2], 0xD3);
    EXPECT_EQ(head[3], 0xC6);
    // Offset and length pairs, from byte 4 on: the PostScript right after the header, an empty
    // pair, then the TIFF at 32 + 10000 = 10032.
    const int want[6] = {32, 10000, 0, 0, 10032, 5000};
    for (int i = 0; i < 6; i++) EXPECT_EQ(le(4 + 4 * i), want[i]) << i;
    EXPECT_EQ(head[28], 0xFF);
    EXPECT_EQ(head[29], 0xFF);
    EXPECT_EQ(head[30], 0);
    EXPECT_EQ(head[31], 0);
    for (int fd : {e, t, b}) ::close(fd);
    for (const char* p : {(const char*)eps, (const char*)tif, (const char*)both}) std::remove(p);
}

class ExportPrefs : public ::testing::Test {
protected:
    // Points the preference store at an empty directory of its own. The reload has to follow
    // setenv to pick up the new place, and tr_defaults_all clears translator settings that an
    // earlier test in the process may have changed.
    void SetUp() override
    {
        char tmpl[] = "/tmp/grexpXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        tr_defaults_all();
    }
    void TearDown() override
    {
        // The variable goes before the reload, so that the store stops using the directory about
        // to be deleted.
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        tr_defaults_all();
        std::string cmd = "rm -rf '" + dir_ + "'";
        EXPECT_EQ(system(cmd.c_str()), 0);
    }
    std::string dir_;
};

TEST_F(ExportPrefs, FreshStartAndPdfValuesWinTheSharedSection)
{
    // The store is empty here, so loading must leave the defaults checked below in place.
    gr_export_prefs_load();
    tr_graph_settings* ps = tr_graph_of(tr_translator_table("Graph2ps"));
    tr_graph_settings* pdf = tr_graph_of(tr_translator_table("Graph2pdf"));
    tr_graph_settings* eps = tr_graph_of(tr_translator_table("Graph2eps"));
    EXPECT_EQ(ps->pagewidth, 8.5);
    EXPECT_EQ(ps->pageheight, 11.0);
    EXPECT_EQ(ps->xsize, 6.0);
    EXPECT_EQ(ps->ysize, 4.0);
    EXPECT_EQ(ps->lmargin, 1.0);
    EXPECT_EQ(ps->scheme, TR_GSCHEME_MONO);

    // Both records get a different width on purpose. After saving and loading, the 5 of the PDF
    // record must appear in both, and its cmyk must reach the PostScript record too.
    ps->xsize = 3;
    pdf->xsize = 5;
    pdf->cmyk = 1;
    eps->preview = 1;
    std::snprintf(eps->faces[0], TR_FONT_BYTES, "Times");
    ASSERT_TRUE(gr_export_prefs_save());
    // Resets the records in memory and rereads the store, so the values checked next can only come
    // from what was saved. The pointers taken above are used again, which relies on the records
    // being reset in place.
    tr_defaults_all();
    pref_reload();
    gr_export_prefs_load();
    EXPECT_EQ(ps->xsize, 5.0);
    EXPECT_EQ(pdf->xsize, 5.0);
    EXPECT_EQ(ps->cmyk, 1);
    EXPECT_EQ(eps->preview, 1);
    EXPECT_STREQ(eps->faces[0], "Times");
    // The printer record does not take part in the shared section and keeps its default width.
    EXPECT_EQ(tr_graph_of(tr_translator_table("Graph2prn"))->xsize, 6.0);
}

// The settings' save at exit writes the export records with them, through
// the hook the graph layer sets when the kernel opens.
TEST_F(ExportPrefs, TheSettingsSaveWritesTheExportRecords)
{
    gr_export_prefs_load();
    tr_graph_settings* eps = tr_graph_of(tr_translator_table("Graph2eps"));
    eps->preview = 1;
    // No direct call to gr_export_prefs_save here: the preview flag can survive the reset below
    // only if the settings' own save reaches the export records.
    ASSERT_EQ(set_prefs_save_print(), 0);
    tr_defaults_all();
    pref_reload();
    gr_export_prefs_load();
    EXPECT_EQ(eps->preview, 1);
}

}  // namespace
