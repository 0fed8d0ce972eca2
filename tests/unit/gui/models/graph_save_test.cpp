// The graph windows' Save As table: the filter lists, the extension a bare
// name gets, the command lines of the formats the interpreter writes, and
// why a file cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/models/graph/graph_save.h"
#include "tests/unit/support/fault.h"

namespace {

// Checks the save table as plain functions, with no window: format codes and typed names go in,
// and filter texts, paths, command lines or message texts come out. The first three tests run down
// tables of expected results and create no files, so their /w paths need not exist. The last one
// works in a real temporary directory, because its answers depend on what the file system holds.
// texts() reduces a filter list to its visible strings, so one comparison covers both order and
// wording.
std::vector<std::string> texts(int list)
{
    std::vector<std::string> out;
    for (const gsave_entry& e : gsave_filters(list)) out.push_back(e.filter);
    return out;
}

TEST(GraphSaveTable, EachKindOfGraphOffersItsList)
{
    using V = std::vector<std::string>;
    const V pictures = {"Windows Metafile (*.wmf)",      "Enhanced Metafile (*.emf)",
                        "Portable Network Graphics (*.png)", "TIFF (*.tif)",
                        "PostScript (*.ps)",             "EPS with TIFF preview (*.eps)",
                        "EPS (*.eps)",                   "Portable Document Format (*.pdf)"};
    V live = {"Orvex Graph (*.gph)", "As-is graph (*.gph)"};
    live.insert(live.end(), pictures.begin(), pictures.end());
    // The plain list is the live list without its first entry, so as-is comes first there and each
    // picture moves up one place.
    V plain(live.begin() + 1, live.end());
    EXPECT_EQ(texts(GSAVE_LIST_LIVE), live);
    EXPECT_EQ(texts(GSAVE_LIST_PLAIN), plain);
    // The entry, not the typed extension, decides the format.
    EXPECT_EQ(gsave_filters(GSAVE_LIST_PLAIN)[0].format, GSAVE_ASIS);
    // Index 5 counts the two graph entries first, then WMF, EMF and PNG at 2 to 4. Live and as-is
    // share *.gph, so an extension could not tell them apart.
    EXPECT_EQ(gsave_filters(GSAVE_LIST_LIVE)[5].format, GSAVE_TIFF);
}

TEST(GraphSaveTable, ABareNameGetsTheFormatsExtension)
{
    // An extension already typed is kept even when it disagrees with the format, as fig.jpg under
    // PNG shows. The dot in the folder a.b does not count, and the leading dot of .hidden begins a
    // name, not an extension.
    const struct {
        const char* typed;
        int format;
        const char* saved;
    } rows[] = {{"/w/fig", GSAVE_PNG, "/w/fig.png"},       {"/w/fig.png", GSAVE_PNG, "/w/fig.png"},
                {"/w/fig.jpg", GSAVE_PNG, "/w/fig.jpg"},   {"/w/a.b/fig", GSAVE_EPS, "/w/a.b/fig.eps"},
                {"/w/fig", GSAVE_ASIS, "/w/fig.gph"},      {"/w/fig", GSAVE_LIVE, "/w/fig.gph"},
                {"/w/fig", GSAVE_TIFF, "/w/fig.tif"},
                {"/w/.hidden", GSAVE_PDF, "/w/.hidden.pdf"}};
    for (const auto& r : rows) EXPECT_EQ(gsave_with_extension(r.typed, r.format), r.saved) << r.typed;
}

TEST(GraphSaveTable, TheInterpreterWritesTheLiveGraphAndTheExports)
{
    // The path arrives already quoted and must reach the line unchanged, blank included.
    const std::string p = "\"/w/my fig.X\"";
    // An empty name drops the name() option, and an existing file adds replace. An empty line
    // means the format has no interpreter command, as for PNG and as-is.
    const struct {
        int format;
        const char* name;
        bool exists;
        std::string line;
    } rows[] = {
        {GSAVE_LIVE, "g1", false, "graph save g1 " + p},
        {GSAVE_LIVE, "g1", true, "graph save g1 " + p + ", replace"},
        {GSAVE_PS, "g1", false, "translate @Graph " + p + ", name(g1) translator(Graph2ps)"},
        {GSAVE_EPS_PREVIEW, "", true, "translate @Graph " + p + ", translator(Graph2eps) preview(on) replace"},
        {GSAVE_EPS, "", false, "translate @Graph " + p + ", translator(Graph2eps) preview(off)"},
        {GSAVE_PDF, "", true, "translate @Graph " + p + ", translator(Graph2pdf) replace"},
        {GSAVE_PNG, "g1", false, ""},
        {GSAVE_ASIS, "", false, ""},
    };
    for (const auto& r : rows) EXPECT_EQ(gsave_command(r.format, r.name, p, r.exists), r.line) << r.format;
}

TEST(GraphSaveTable, WhyAFileCannotBeWritten)
{
    // mkdtemp writes the chosen name over the X characters, so the template has to be a writable
    // array.
    char tmpl[] = "/tmp/gsaveXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    std::filesystem::create_directory(dir + "/sub.png");
    std::ofstream(dir + "/old.png") << "x";
    EXPECT_STREQ(gsave_open_error(dir + "/missing/fig.png"), "Path or file not found:");
    EXPECT_STREQ(gsave_open_error(dir + "/sub.png"), "File is read only or is a directory:");
    EXPECT_EQ(gsave_open_error(dir + "/new.png"), nullptr);
    EXPECT_EQ(gsave_open_error(dir + "/old.png"), nullptr);
    // An existing file the system refuses to open for writing.
    plat_fault_arm(PLAT_FAULT_OPEN, 1, 0);
    // The same file was accepted just above, so this refusal comes from the armed fault alone.
    EXPECT_STREQ(gsave_open_error(dir + "/old.png"), "File is read only or is a directory:");
    plat_fault_clear();
    // The check leaves nothing behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.exists() ? 1 : 0;
    // The two are sub.png and old.png; a leftover new.png would make three.
    EXPECT_EQ(entries, 2);
    EXPECT_FALSE(std::filesystem::exists(dir + "/new.png"));
    EXPECT_STREQ(gsave_failure_text(GSAVE_PNG), "Could not save PNG file:");
    EXPECT_STREQ(gsave_failure_text(GSAVE_TIFF), "Could not save TIFF file:");
    EXPECT_STREQ(gsave_failure_text(GSAVE_WMF), "Could not save metafile:");
    EXPECT_STREQ(gsave_failure_text(GSAVE_EMF), "Could not save enhanced metafile:");
    EXPECT_STREQ(gsave_failure_text(GSAVE_ASIS), "Could not save graph:");
    std::filesystem::remove_all(dir);
}

}  // namespace
