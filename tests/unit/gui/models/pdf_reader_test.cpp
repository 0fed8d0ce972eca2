// Opening a PDF manual at its destination: the command line each kind of
// reader takes, and the default reader found through the desktop's
// mimeapps.list files and desktop entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/models/viewer/pdf_reader.h"

namespace {

using V = std::vector<std::string>;

// Checks the two steps that open a manual: pdf_reader_argv turns an Exec line, a file and a
// destination into an argument list, and pdf_default_reader_exec finds that Exec line through the
// desktop's folders. The first step is tested as a plain table. The second runs in a temporary
// folder tree at which the fixture points the four XDG variables, so the settings of the machine
// do not count, and its last check feeds the found line into the first step.
TEST(PdfReader, EachReaderIsGivenTheDestinationItsWay)
{
    const std::string pdf = "/sys/docs/i.pdf";
    // The reader is known by the last part of its path once quotes are removed, so /usr/bin/evince
    // counts as evince, while a leading env hides it. Further words such as --class=doc stay ahead
    // of the destination. Without a field code like %U even evince falls back to xdg-open.
    const struct {
        const char* exec;
        const char* dest;
        int mode;
        V argv;
    } rows[] = {
        {"evince %U", "i_contents", PDF_AT_NAMED, {"evince", "--named-dest=i_contents", pdf}},
        {"/usr/bin/evince %U", "12", PDF_AT_PAGE, {"/usr/bin/evince", "--page-index=12", pdf}},
        {"atril %U", "sembuilder", PDF_AT_NAMED, {"atril", "--named-dest=sembuilder", pdf}},
        {"okular %U", "i_contents", PDF_AT_NAMED, {"okular", pdf + "#i_contents"}},
        {"firefox-esr %u", "i_contents", PDF_AT_NAMED, {"firefox-esr", "file://" + pdf + "#nameddest=i_contents"}},
        {"chromium %U", "7", PDF_AT_PAGE, {"chromium", "file://" + pdf + "#page=7"}},
        {"\"/opt/my reader/evince\" --class=doc %f", "d", PDF_AT_NAMED,
         {"/opt/my reader/evince", "--class=doc", "--named-dest=d", pdf}},
        // Readers not known to take one, or no destination: the desktop opens the file.
        {"zathura %f", "i_contents", PDF_AT_NAMED, {"xdg-open", pdf}},
        {"env GDK_BACKEND=x11 evince %U", "i_contents", PDF_AT_NAMED, {"xdg-open", pdf}},
        {"evince %U", nullptr, PDF_AT_NAMED, {"xdg-open", pdf}},
        {"evince", "i_contents", PDF_AT_NAMED, {"xdg-open", pdf}},
        {"", "i_contents", PDF_AT_NAMED, {"xdg-open", pdf}},
    };
    for (const auto& r : rows) EXPECT_EQ(pdf_reader_argv(r.exec, pdf, r.dest, r.mode), r.argv) << r.exec;
    // A file URL carries the bytes a URL cannot as %XX.
    EXPECT_EQ(pdf_reader_argv("firefox %u", "/a b/ü.pdf", "d", PDF_AT_NAMED)[1],
              "file:///a%20b/%C3%BC.pdf#nameddest=d");
}

class PdfDefaultReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the final name into it.
        char tmpl[] = "/tmp/pdfreaderXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* v : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            const char* old = getenv(v);
            // The flag tells a variable that was unset from one that was empty, so that TearDown
            // can remove it again and not leave it set to "".
            saved_.push_back({v, old ? old : "", old != nullptr});
        }
        std::filesystem::create_directories(dir_ + "/config");
        std::filesystem::create_directories(dir_ + "/data/applications");
        std::filesystem::create_directories(dir_ + "/shared/applications");
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        // This folder is never created, so no system-wide list is found.
        setenv("XDG_CONFIG_DIRS", (dir_ + "/noconfig").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
        setenv("XDG_DATA_DIRS", (dir_ + "/shared").c_str(), 1);
    }
    void TearDown() override
    {
        for (const auto& s : saved_) {
            if (s.set) setenv(s.name, s.value.c_str(), 1);
            else unsetenv(s.name);
        }
        std::filesystem::remove_all(dir_);
    }
    // Replaces a file that is already there. The folder must exist, since a stream does not create
    // it and the failure would go unnoticed.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ + "/" + rel) << text; }
    struct saved_var {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<saved_var> saved_;
    std::string dir_;
};

TEST_F(PdfDefaultReader, TheFirstListNamingAnEntryThatExistsGivesItsExec)
{
    // No list exists yet, and no reader is given as an empty string, which pdf_reader_argv answers
    // with xdg-open.
    EXPECT_EQ(pdf_default_reader_exec(), "");
    // The older defaults.list of the data folders.
    write("shared/applications/defaults.list", "[Default Applications]\napplication/pdf=reader.desktop\n");
    write("shared/applications/reader.desktop", "[Desktop Entry]\nName=Reader\nExec=okular %U\n");
    EXPECT_EQ(pdf_default_reader_exec(), "okular %U");
    // The user's mimeapps.list comes first; an entry that is missing is
    // passed over for the next one named.
    write("config/mimeapps.list",
          "[Added Associations]\napplication/pdf=other.desktop\n"
          "[Default Applications]\ntext/plain=gedit.desktop\napplication/pdf=gone.desktop;mine.desktop;\n");
    write("data/applications/mine.desktop",
          "[Desktop Entry]\nName=Mine\n[Desktop Action New]\nExec=wrong\n");
    // gone.desktop has no file, so mine.desktop is taken, and its only Exec belongs to another
    // group. The result is empty and not "okular %U": once a named entry exists, the search does
    // not go on to defaults.list.
    EXPECT_EQ(pdf_default_reader_exec(), "") << "an entry without Exec in its own group";
    write("data/applications/mine.desktop", "[Desktop Entry]\nName=Mine\nExec=evince %U\n");
    // The user's list now wins over defaults.list, which still names reader.desktop.
    EXPECT_EQ(pdf_default_reader_exec(), "evince %U");
    EXPECT_EQ(pdf_reader_argv(pdf_default_reader_exec(), "/d/i.pdf", "i_contents", PDF_AT_NAMED),
              (V{"evince", "--named-dest=i_contents", "/d/i.pdf"}));
}

}  // namespace
