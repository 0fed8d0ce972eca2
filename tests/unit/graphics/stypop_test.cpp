// Style and scheme name lists built from the files along the ado-path: which
// files count, their order by declared sequence numbers, labels, and the
// twin list of labels.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/unit/support/capture.h"
#include "classes/cls_access.h"
#include "tests/unit/support/cls_fixture.h"
#include "graphics/stypop.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"

namespace {

class StypopTest : public ClsTest {
protected:
    void SetUp() override
    {
        ClsTest::SetUp();
        kern_wire_hooks();
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        std::filesystem::create_directories(root);
        std::string tmpl = root + "/stypopXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        saved_ado_ = macro_find("S_ADO") ? macro_find("S_ADO") : "";
        macro_set("S_ADO", (dir_ + ";" + dir_ + "/second").c_str());
        write("null.class", "class null {\n}\n");
    }
    void TearDown() override
    {
        macro_set("S_ADO", saved_ado_.c_str());
        std::filesystem::remove_all(dir_);
        ClsTest::TearDown();
    }
    void write(const std::string& rel, const std::string& text)
    {
        std::filesystem::path p = std::filesystem::path(dir_) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    static std::string list(const char* path)
    {
        cls_node* a = cls_find_path(path);
        std::string out;
        for (int i = 0; i <= cls_array_maxdex(a); i++) {
            char t[64];
            cls_element_text(i, a, t, sizeof t);
            out += (i ? "," : "") + std::string(t);
        }
        return out;
    }
    std::string dir_, saved_ado_;
};

TEST_F(StypopTest, StylesOrderedBySequenceThenName)
{
    write("color-red.style", "* a comment\nlabel \"Bright red\"\nsequence 2\n");
    write("color-green.style", "sequence 1\n");
    write("color-blue.style", "set r 0\n");
    write("style/color-navy.style", "");           // the letter folder of style files
    write("second/color-red.style", "sequence 0\n");  // a name already found
    write("color-p#.style", "sequence 10\n");        // stands for p1 ... p15
    write("color-p3.style", "sequence 0\n");         // comes from p#
    write("color-x.y.style", "");                    // a dot in the name
    write("color-teal.STYLE", "");                   // not the suffix
    write("colors-pink.style", "");                  // another class
    stypop_styles("color");
    std::string pens;
    for (int i = 1; i <= 15; i++) pens += ",p" + std::to_string(i);
    EXPECT_EQ(list("__STYLES.color"), "green,red" + pens + ",blue,navy");
    std::string labels;
    for (int i = 1; i <= 15; i++) labels += ",P" + std::to_string(i);
    EXPECT_EQ(list("__STYLES_LABEL.color"), "Green,Bright red" + labels + ",Blue,Navy");

    // A list already holding the class is kept as it is.
    write("color-amber.style", "sequence 0\n");
    stypop_styles("color");
    EXPECT_EQ(list("__STYLES.color").substr(0, 9), "green,red");
}

TEST_F(StypopTest, SchemesAndATakenListName)
{
    write("s/scheme-s2color.scheme", "sequence 5\n");
    write("scheme-mono.scheme", "label Monochrome\n");
    write("scheme-extra.style", "");
    stypop_schemes();
    EXPECT_EQ(list("__STYLES.scheme"), "s2color,mono");
    EXPECT_EQ(list("__STYLES_LABEL.scheme"), "S2color,Monochrome");

    // A list name held by something other than an instance is left alone.
    cls_node* d = dbl(1);
    global("mylist", d);
    stypop_populate("mylist", "scheme", ".scheme");
    EXPECT_EQ(cls_find_path("mylist_LABEL"), nullptr);
}

}  // namespace
