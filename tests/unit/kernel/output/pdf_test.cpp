// Text to PDF: the document writer's structure and what the PDF device draws, read back
// by an independent checker (pdf_check.py follows the cross-reference table, checks
// every offset and stream length, and lists the text and strokes of each page) and, when
// installed, by the PDF readers pdfinfo and pdftotext.
#include "tests/unit/kernel/output/paged_fixture.h"

#include <cmath>
#include <map>

#include "kernel/output/pdf_doc.h"
#include "test_paths.h"

namespace {

struct Shown {
    int page;
    double x, y;
    std::string font;
    double size;
    std::string text;
};
struct Seg {
    int page;
    double x1, y1, x2, y2, width, r, g, b;
};
struct Checked {
    std::string error;                 // the checker's complaint, empty when sound
    int objects = 0, pages = 0;
    std::map<int, std::pair<double, double>> media;  // page size by page
    std::vector<Shown> texts;
    std::vector<Seg> segs;
    std::vector<std::string> fonts;     // "BASEFONT ENCODING" of each font object used
    std::map<int, int> fills;           // filled paths by page
    const Shown* find(const std::string& text) const
    {
        for (const Shown& s : texts)
            if (s.text == text) return &s;
        return nullptr;
    }
};

Checked check_pdf(const std::string& path)
{
    Checked c;
    std::string cmd = std::string("python3 ") + ORVEX_TEST_SOURCE_DIR + "tests/unit/kernel/output/pdf_check.py " + path;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        c.error = "cannot run the checker";
        return c;
    }
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "error") {
            c.error = line;
        } else if (kind == "objects") {
            in >> c.objects;
        } else if (kind == "pages") {
            in >> c.pages;
        } else if (kind == "page") {
            int n;
            double w, h;
            in >> n >> w >> h;
            c.media[n] = {w, h};
        } else if (kind == "text") {
            Shown s;
            in >> s.page >> s.x >> s.y >> s.font >> s.size;
            in.get();
            std::getline(in, s.text);
            c.texts.push_back(s);
        } else if (kind == "seg") {
            Seg s;
            in >> s.page >> s.x1 >> s.y1 >> s.x2 >> s.y2 >> s.width >> s.r >> s.g >> s.b;
            c.segs.push_back(s);
        } else if (kind == "font") {
            std::string name, enc;
            in >> name >> enc;
            c.fonts.push_back(name + " " + enc);
        } else if (kind == "fill") {
            int page, n;
            in >> page >> n;
            c.fills[page]++;
        }
    }
    int status = pclose(p);
    if (status != 0 && c.error.empty()) c.error = "checker failed";
    return c;
}

// pdfinfo's view of a file: page count and page sizes, with its complaints.
struct ReaderInfo {
    int status = -1;
    std::string report;  // everything pdfinfo printed, standard error included
    int pages = -1;
    std::map<int, std::pair<double, double>> sizes;
};

ReaderInfo pdfinfo(const std::string& path)
{
    ReaderInfo r;
    r.report = paged_run_tool("pdfinfo -f 1 -l 100000 " + path + " 2>&1", &r.status);
    std::istringstream in(r.report);
    std::string line;
    while (std::getline(in, line)) {
        int page;
        double w, h;
        if (sscanf(line.c_str(), "Pages: %d", &page) == 1) r.pages = page;
        if (sscanf(line.c_str(), "Page %d size: %lf x %lf", &page, &w, &h) == 3)
            r.sizes[page] = {w, h};
    }
    return r;
}

// Three pages (the second of US-legal size) with text, strokes and fills; the last page
// loads a second font and is ended by pdf_doc_finish.
void write_sample(int fd)
{
    pdf_doc* doc = pdf_doc_create(fd);
    ASSERT_NE(doc, nullptr);
    int courier = pdf_font_load(doc, "standard; name=Courier; size=9; enc=ISO-8859-1");
    ASSERT_GE(courier, 0);
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(pdf_page_start(doc, 612, i == 1 ? 1008 : 792), 0);
        pdf_canvas* c = pdf_page_canvas(doc);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(pdf_color_space(c, "fs", PDF_CS_RGB), 0);
        EXPECT_EQ(pdf_text_font(c, courier), 0);
        EXPECT_EQ(pdf_text(c, 72, 700, i == 0 ? "a(b)\\c caf\xe9" : "x"), 0);
        EXPECT_EQ(pdf_color(c, "s", 1, 0, 0.5), 0);
        EXPECT_EQ(pdf_line_width(c, 2), 0);
        EXPECT_EQ(pdf_move_to(c, 10, 20), 0);
        EXPECT_EQ(pdf_line_to(c, 30, 40), 0);
        EXPECT_EQ(pdf_path_paint(c, "s"), 0);
        EXPECT_EQ(pdf_arc(c, 100, 100, 10, 10, 0, 2 * M_PI), 0);
        EXPECT_EQ(pdf_path_paint(c, "f"), 0);
        if (i == 2) {  // a font loaded in the middle of the last page
            int bold = pdf_font_load(doc, "standard; name=Helvetica-Bold; size=5.4; enc=ISO-8859-1");
            ASSERT_GE(bold, 0);
            EXPECT_EQ(pdf_text_font(c, bold), 0);
            EXPECT_EQ(pdf_text(c, 1, 2, "tag"), 0);
        }
        if (i < 2) {  // the last page is ended by finish
            EXPECT_EQ(pdf_page_end(doc), 0);
        }
    }
    EXPECT_EQ(pdf_doc_finish(doc), 0);
    pdf_doc_release(doc);
}

TEST(PdfDoc, StructureReadsBack)
{
    PagedTempFile file;
    write_sample(file.fd);
    Checked c = check_pdf(file.path);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.pages, 3);
    EXPECT_EQ(c.media[1], std::make_pair(612.0, 792.0));
    EXPECT_EQ(c.media[2], std::make_pair(612.0, 1008.0));
    // One font object per face, whatever the sizes, both in the Windows Latin encoding.
    EXPECT_EQ(c.fonts, (std::vector<std::string>{"Courier WinAnsiEncoding",
                                                 "Helvetica-Bold WinAnsiEncoding"}));
    const Shown* s = c.find("a(b)\\c caf\xe9");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->font, "Courier");
    EXPECT_EQ(s->size, 9);
    EXPECT_EQ(s->x, 72);
    EXPECT_EQ(s->y, 700);
    const Shown* tag = c.find("tag");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->page, 3);
    EXPECT_EQ(tag->font, "Helvetica-Bold");
    EXPECT_DOUBLE_EQ(tag->size, 5.4);
    ASSERT_EQ(c.segs.size(), 3u);
    EXPECT_EQ(c.segs[0].x2, 30);
    EXPECT_EQ(c.segs[0].width, 2);
    EXPECT_EQ(c.segs[0].b, 0.5);
    // The circle: a move and four quarter-turn curves, filled.
    EXPECT_EQ(c.fills[3], 1);
}

TEST(PdfDoc, SameDocumentSameBytes)
{
    PagedTempFile a, b;
    write_sample(a.fd);
    write_sample(b.fd);
    std::string bytes = a.contents();
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_TRUE(bytes == b.contents());
    EXPECT_EQ(bytes.find("CreationDate"), std::string::npos);
    EXPECT_EQ(bytes.find("ModDate"), std::string::npos);
}

TEST(PdfDoc, ReaderCountsPagesAndSizes)
{
    if (!paged_have_tool("pdfinfo")) GTEST_SKIP() << "no PDF reader (pdfinfo) installed";
    PagedTempFile file;
    write_sample(file.fd);
    ReaderInfo info = pdfinfo(file.path);
    ASSERT_EQ(info.status, 0) << info.report;
    EXPECT_EQ(info.report.find("rror"), std::string::npos) << info.report;
    EXPECT_EQ(info.pages, 3);
    EXPECT_EQ(info.sizes[1], std::make_pair(612.0, 792.0));
    EXPECT_EQ(info.sizes[2], std::make_pair(612.0, 1008.0));
    EXPECT_EQ(info.sizes[3], std::make_pair(612.0, 792.0));
}

// Text bytes are Windows-1252: its own characters in 0x80-0x9F reach the reader, and
// bytes with no character there show as '?'.
TEST(PdfDoc, WindowsLatinTextAndUnmappedBytes)
{
    PagedTempFile file;
    pdf_doc* doc = pdf_doc_create(file.fd);
    ASSERT_NE(doc, nullptr);
    int f = pdf_font_load(doc, "standard; name=Helvetica; size=12; enc=windows-1252");
    ASSERT_GE(f, 0);
    ASSERT_EQ(pdf_page_start(doc, 612, 792), 0);
    pdf_canvas* c = pdf_page_canvas(doc);
    ASSERT_EQ(pdf_text_font(c, f), 0);
    const char text[] = "\x80 \x93q\x94 caf\xe9 \x81\x8d\x01\x7fx";
    EXPECT_EQ(pdf_text(c, 72, 700, text), 0);
    EXPECT_EQ(pdf_text_range(c, 72, 680, "a\0b", 3), 0);
    EXPECT_EQ(pdf_doc_finish(doc), 0);
    pdf_doc_release(doc);
    Checked k = check_pdf(file.path);
    ASSERT_EQ(k.error, "");
    EXPECT_NE(k.find("\x80 \x93q\x94 caf\xe9 ????x"), nullptr);
    EXPECT_NE(k.find("a?b"), nullptr);
    if (paged_have_tool("pdftotext")) {
        int status = 0;
        std::string out =
            paged_run_tool("pdftotext -layout -enc UTF-8 " + file.path + " - 2>&1", &status);
        ASSERT_EQ(status, 0) << out;
        EXPECT_NE(out.find("\u20ac \u201cq\u201d caf\u00e9 ????x"), std::string::npos) << out;
    }
}

TEST(PdfDoc, FontDescriptionsAndRefusals)
{
    PagedTempFile file;
    pdf_doc* doc = pdf_doc_create(file.fd);
    ASSERT_NE(doc, nullptr);
    int a = pdf_font_load(doc, "standard; name=Courier-Oblique; size=10; enc=ISO-8859-1");
    EXPECT_GE(a, 0);
    EXPECT_EQ(pdf_font_load(doc, "standard;name=Courier-Oblique;size=10;enc=ISO-8859-1"), a);
    EXPECT_NE(pdf_font_load(doc, "standard; name=Courier-Oblique; size=11"), a);
    for (const char* bad : {"standard; name=Comic; size=9", "standard; name=Courier; size=0",
                            "standard; name=Courier; size=601",
                            "standard; name=Courier; size=x", "standard; name=Courier",
                            "truetype; name=Courier; size=9",
                            "standard; name=Courier; size=9; enc=UTF-8"})
        EXPECT_EQ(pdf_font_load(doc, bad), -1) << bad;
    // Drawing needs an open page.
    EXPECT_EQ(pdf_page_canvas(doc), nullptr);
    EXPECT_NE(pdf_page_end(doc), 0);
    EXPECT_NE(pdf_page_start(doc, 0, 792), 0);
    ASSERT_EQ(pdf_page_start(doc, 612, 792), 0);
    pdf_canvas* c = pdf_page_canvas(doc);
    EXPECT_NE(pdf_text(c, 1, 1, "no font yet"), 0);
    EXPECT_NE(pdf_line_to(c, 1, 1), 0);  // no current point
    EXPECT_NE(pdf_color(c, "x", 0, 0, 0), 0);
    EXPECT_NE(pdf_color(c, "fs", 0, 1.5, 0), 0);
    EXPECT_NE(pdf_path_paint(c, "q"), 0);
    EXPECT_NE(pdf_path_paint(c, "s"), 0);  // no path
    // Sizes outside 3 to 14400 points are refused; the open page stays open.
    EXPECT_NE(pdf_page_start(doc, 2, 792), 0);
    EXPECT_NE(pdf_page_start(doc, 612, 14401), 0);
    EXPECT_EQ(pdf_page_canvas(doc), c);
    ASSERT_EQ(pdf_page_start(doc, 612, 792), 0);
    c = pdf_page_canvas(doc);
    // The library itself refuses a colour or width change inside a path; the refusal
    // comes back as a failure and later calls work again.
    ASSERT_EQ(pdf_move_to(c, 1, 1), 0);
    EXPECT_NE(pdf_color(c, "s", 1, 0, 0), 0);
    EXPECT_NE(pdf_line_width(c, 3), 0);
    EXPECT_NE(pdf_text(c, 1, 1, "in a path"), 0);
    EXPECT_EQ(pdf_line_to(c, 5, 5), 0);
    EXPECT_EQ(pdf_path_paint(c, "s"), 0);
    EXPECT_EQ(pdf_color(c, "s", 0, 1, 0), 0);
    EXPECT_EQ(pdf_text_font(c, a), 0);
    EXPECT_EQ(pdf_text(c, 1, 1, "after"), 0);
    EXPECT_EQ(pdf_move_to(c, 7, 7), 0);  // left unpainted: dropped at the page end
    EXPECT_EQ(pdf_doc_finish(doc), 0);
    EXPECT_NE(pdf_page_start(doc, 612, 792), 0);  // finished
    pdf_doc_release(doc);
    Checked k = check_pdf(file.path);
    ASSERT_EQ(k.error, "");
    EXPECT_EQ(k.pages, 2);
    ASSERT_EQ(k.segs.size(), 1u);
    EXPECT_EQ(k.segs[0].x2, 5);
    EXPECT_EQ(k.segs[0].r, 0);  // the refused red never reached the page
    EXPECT_NE(k.find("after"), nullptr);
    EXPECT_EQ(k.find("in a path"), nullptr);

    EXPECT_EQ(pdf_doc_create(-1), nullptr);
}

// A device that takes no bytes: the document is made in memory, and finishing it
// reports the failed write with 693, again when asked twice.
TEST(PdfDoc, FailedWriteGives693)
{
    int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    pdf_doc* doc = pdf_doc_create(full);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(pdf_page_start(doc, 612, 792), 0);
    EXPECT_EQ(pdf_doc_finish(doc), 693);
    EXPECT_EQ(pdf_doc_finish(doc), 693);
    pdf_doc_release(doc);
    close(full);
}

// The PDF device run by the paged engine on US-letter paper with 1-inch margins.
struct PdfText : ::testing::Test {
    PagedTempFile file;
    tr_pdf_page pg;
    void SetUp() override
    {
        memset(&pg, 0, sizeof pg);
        pg.document = pdf_doc_create(file.fd);
        ASSERT_NE(pg.document, nullptr);
        pg.left_x = 72;
        pg.header_offset = 4;
        pg.bottom_y = 72;
        pg.font_size = 10;
        pg.page_width = 8.5;
        pg.page_height = 11;
        pg.lines_per_page = 64;
    }
    Checked run(const std::string& qmrk, int left_margin = 0, const char* title = "")
    {
        paged_run(tr_pdf_text_page, &pg, qmrk, pg.lines_per_page, left_margin, title);
        EXPECT_EQ(pdf_doc_finish(pg.document), 0);
        pdf_doc_release(pg.document);
        pg.document = nullptr;
        return check_pdf(file.path);
    }
    double baseline(int line) const { return (64 - line - 1) * 10.0 + 72; }
};

TEST_F(PdfText, FacesFollowFontBitsAndStyleEntries)
{
    pg.styles[OUT_COL_ERROR].bold = 1;
    pg.styles[OUT_COL_RESULT] = {255, 0, 51, 0, 0};
    Checked c = run("{txt}plain {bf}bold{sf} {it}italic{sf}\n{err}{it}bolditalic{sf} entry\n"
                    "{res}red\n");
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.pages, 1);
    EXPECT_EQ(c.media[1], std::make_pair(612.0, 792.0));
    struct Want {
        const char* text;
        const char* font;
        int column, line;
    };
    const Want wants[] = {
        {"plain ", "Courier", 0, 0},       {"bold", "Courier-Bold", 6, 0},
        {"italic", "Courier-Oblique", 11, 0}, {"bolditalic", "Courier-BoldOblique", 0, 1},
        {" entry", "Courier-Bold", 10, 1},  {"red", "Courier", 0, 2},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.text);
        const Shown* s = c.find(w.text);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->font, w.font);
        EXPECT_EQ(s->size, 10);
        EXPECT_NEAR(s->x, 72 + 6.0 * w.column, 1e-9);
        EXPECT_NEAR(s->y, baseline(w.line), 1e-9);
    }
}

TEST_F(PdfText, UnderlineAndLineDrawing)
{
    Checked c = run("{txt}ab{ul:wxyz}\n{hline 3}{c TLC}\n");
    ASSERT_EQ(c.error, "");
    // The underline: one stroke of 4 x 0.6 x 10 - 1 points, 0.08 font sizes low.
    ASSERT_GE(c.segs.size(), 1u);
    const Seg& u = c.segs[0];
    EXPECT_NEAR(u.x1, 72 + 12, 1e-9);
    EXPECT_NEAR(u.x2 - u.x1, 4 * 6.0 - 1, 1e-9);
    EXPECT_NEAR(u.y1, baseline(0) - 0.8, 1e-9);
    EXPECT_NEAR(u.width, 0.5, 1e-9);
    // Three dashes join into one rule across their cells at half a cell's height; the
    // corner is a line down from the middle and one to the right edge.
    double y = baseline(1), mid = y + 3;
    ASSERT_EQ(c.segs.size(), 1u + 3 + 2);
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(c.segs[1 + i].x1, 72 + 6.0 * i, 1e-9);
        EXPECT_NEAR(c.segs[1 + i].x2, 72 + 6.0 * (i + 1), 1e-9);
        EXPECT_NEAR(c.segs[1 + i].y1, mid, 1e-9);
    }
    const Seg& down = c.segs[4];
    const Seg& right = c.segs[5];
    EXPECT_NEAR(down.x1, 72 + 18 + 3, 1e-9);
    EXPECT_NEAR(down.y1, y, 1e-9);
    EXPECT_NEAR(down.y2, mid, 1e-9);
    EXPECT_NEAR(right.x2, 72 + 24, 1e-9);
}

TEST_F(PdfText, HeaderCommandNumbersAndPages)
{
    pg.header = 1;
    pg.cmdnumber = 1;
    pg.lines_per_page = 64;
    Checked c = run(". list\n" + paged_lines(80), 5, "Run");
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.pages, 2);
    int headers = 0;
    for (const Shown& s : c.texts)
        if (s.text.rfind("Run  ", 0) == 0) {
            headers++;
            EXPECT_NEAR(s.y, 62 * 10.0 + 4 + 72, 1e-9);
            EXPECT_EQ(s.text.substr(s.text.size() - 6), "Page " + std::to_string(s.page));
        }
    EXPECT_EQ(headers, 2);
    const Shown* number = c.find("1");
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(number->x, 72 - 12, 1e-9);
    EXPECT_NEAR(number->y, baseline(0), 1e-9);
    EXPECT_EQ(c.find(". list")->y, number->y);
}

TEST_F(PdfText, WithoutPagingSixtyLinesAPage)
{
    pg.lines_per_page = 0;
    Checked c = run(paged_lines(61));
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.pages, 2);
    ASSERT_NE(c.find("line 60"), nullptr);
    EXPECT_EQ(c.find("line 60")->page, 1);
    EXPECT_EQ(c.find("line 61")->page, 2);
    EXPECT_NEAR(c.find("line 61")->y, 59 * 10.0 + 72, 1e-9);
}

TEST_F(PdfText, SixtyLinesWithoutPagingMakeOnePage)
{
    pg.lines_per_page = 0;
    Checked c = run(paged_lines(60));
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.pages, 1);
}

TEST_F(PdfText, ReaderExtractsTheText)
{
    if (!paged_have_tool("pdftotext")) GTEST_SKIP() << "no PDF reader (pdftotext) installed";
    pg.logo = pg.header = 1;
    Checked c = run("{res}first line\n{txt}{hline 4} caf\xe9 (x)\n" + paged_lines(100), 0,
                    "Title");
    ASSERT_EQ(c.error, "");
    int status = 0;
    std::string text = paged_run_tool("pdftotext -layout -enc Latin1 " + file.path + " - 2>&1",
                                      &status);
    ASSERT_EQ(status, 0) << text;
    EXPECT_NE(text.find("first line"), std::string::npos);
    EXPECT_NE(text.find("caf\xe9 (x)"), std::string::npos);
    EXPECT_NE(text.find("line 100"), std::string::npos);
    EXPECT_NE(text.find("Page 2"), std::string::npos);
    EXPECT_EQ(paged_count(text, "\f"), c.pages);  // one form feed per page
    if (paged_have_tool("pdfinfo")) {
        EXPECT_EQ(pdfinfo(file.path).pages, c.pages);
    }
}

TEST_F(PdfText, LogoOnTheFirstPageOnly)
{
    pg.logo = 1;
    pg.lines_per_page = 20;
    Checked c = run(paged_lines(30));
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.pages, 2);
    EXPECT_EQ(c.fills[1], 1);   // the logo's box
    EXPECT_EQ(c.fills.count(2), 0u);
    const Shown* tag = c.find("Statistics and Data Analysis");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->font, "Helvetica-Bold");
    EXPECT_NEAR(tag->size, 6, 1e-9);
    EXPECT_NEAR(tag->y, (20 - 1) * 10.0 + 72 - 10, 1e-9);
    // Text begins three lines down on the first page, at the top of the second.
    EXPECT_NEAR(c.find("line 1")->y, (20 - 3 - 1) * 10.0 + 72, 1e-9);
    const Shown* first2 = nullptr;
    for (const Shown& s : c.texts)
        if (s.page == 2 && !first2) first2 = &s;
    ASSERT_NE(first2, nullptr);
    EXPECT_NEAR(first2->y, (20 - 1) * 10.0 + 72, 1e-9);
}

}  // namespace

namespace {

TEST(PdfDevice, DrawingFailuresAtPageBeginAndNumbers)
{
    // A page that cannot be started (no size) fails the begin-page event with -1, which
    // is not a refusal; a command number with no page to draw on fails the same way.
    PagedTempFile file;
    tr_pdf_page pg;
    memset(&pg, 0, sizeof pg);
    pg.document = pdf_doc_create(file.fd);
    ASSERT_NE(pg.document, nullptr);
    pg.font_size = 10;
    pg.lines_per_page = 20;
    pg.cmdnumber = 1;
    std::vector<line_record> recs = paged_render("1\n");
    EXPECT_EQ(tr_pdf_text_page(&pg, nullptr, PRINT_EV_BEGIN_DOC), 0);
    EXPECT_EQ(tr_pdf_text_page(&pg, &recs[0], PRINT_EV_BEGIN_PAGE), -1);
    EXPECT_EQ(tr_pdf_text_page(&pg, &recs[0], PRINT_EV_CMD_NUMBER), -1);
    pg.page_width = 8.5;
    pg.page_height = 11;
    EXPECT_EQ(tr_pdf_text_page(&pg, &recs[0], PRINT_EV_BEGIN_PAGE), 0);
    EXPECT_EQ(tr_pdf_text_page(&pg, &recs[0], PRINT_EV_CMD_NUMBER), 0);
    EXPECT_EQ(tr_pdf_text_page(&pg, nullptr, PRINT_EV_END_PAGE), 0);
    EXPECT_EQ(pdf_doc_finish(pg.document), 0);
    pdf_doc_release(pg.document);
    EXPECT_EQ(check_pdf(file.path).pages, 1);
}

}  // namespace
