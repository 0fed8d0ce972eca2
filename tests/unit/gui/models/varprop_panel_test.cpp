// The variable properties panel's model: what a fill shows and enables, and
// the commands Apply builds from the edits, in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/models/varmanager/varprop_panel_model.h"
#include "kernel/base/convert.h"
#include "kernel/base/frontend/bridge.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Fills the panel from hand-made rows, then applies edited texts and compares the command lines
// that come out. Each apply test runs varprop_fill first, because varprop_apply takes the fill's
// texts as its baseline and a field counts as edited when it differs from them. The fixture adds
// variables under the names that the apply tests use and installs a front end whose task dialog
// only records. Refusals are therefore read back from g_panel_boxes, and the OK it returns lets
// the caller carry on as after a dismissed box.
std::vector<std::string> g_panel_boxes;
int varprop_panel_task(gui_task* t)
{
    // A null content is kept as an empty string, since building a std::string from a null pointer
    // is undefined.
    g_panel_boxes.push_back(t->content ? t->content : "");
    return GUI_ID_OK;
}

// The arguments do not follow the order of the row's members: vlabel comes before label here. So
// var_row("price", "float", "%9.0g", "", "Price") sets the label and leaves the value label empty.
varprop_row var_row(const char* name, const char* type, const char* format, const char* vlabel = "",
                    const char* label = "", int notes = 0)
{
    // The leading false makes this a variable; the group row in the fill test passes true there.
    return varprop_row{false, name, label, type, format, vlabel, notes};
}

class VarpropPanel : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        fe_ = gui_frontend{};
        fe_.task_dialog = varprop_panel_task;
        gui_frontend_install(&fe_);
        // The vector is global and outlives the fixture, so it must be emptied for a count such as
        // the single box in the apply test to hold.
        g_panel_boxes.clear();
        add_var("price", ST_FLOAT);
        add_var("cost", ST_DOUBLE);
        // For strings the type is the width: make matches the str12 of its rows, and m2 the str20.
        add_var("make", 12);
        add_var("m2", 20);
        for (const char* n : {"a", "b", "c"}) add_var(n, ST_FLOAT);
    }
    void TearDown() override
    {
        gui_frontend_install(nullptr);
        SyntaxTest::TearDown();
    }
    // The front end is installed by address, so it has to live as long as the test; TearDown
    // uninstalls it before the fixture is destroyed.
    gui_frontend fe_{};
};

TEST_F(VarpropPanel, FillShowsCommonValuesAndEnablesByKind)
{
    varprop_fill_result f;
    varprop_fill({}, true, &f);
    EXPECT_EQ(f.count, 0);
    for (bool on : f.enabled) EXPECT_FALSE(on);
    EXPECT_EQ(f.texts.name, "");

    varprop_fill({var_row("price", "float", "%9.0g", "", "Price", 3)}, true, &f);
    EXPECT_EQ(f.texts.name, "price");
    EXPECT_EQ(f.texts.label, "Price");
    EXPECT_EQ(f.notes, "3 notes");
    EXPECT_TRUE(f.enabled[VARPROP_C_NAME] && f.enabled[VARPROP_C_VLABEL] && f.enabled[VARPROP_C_NOTES_MANAGE]);
    EXPECT_EQ(f.type_choices, (std::vector<std::string>{"byte", "double", "float", "int", "long"}));
    EXPECT_FALSE(f.enabled[VARPROP_C_APPLY]);

    // While the interpreter is busy nothing is enabled.
    varprop_fill({var_row("price", "float", "%9.0g")}, false, &f);
    for (bool on : f.enabled) EXPECT_FALSE(on);
    EXPECT_EQ(f.notes, "No notes");

    // A string and a numeric variable.
    varprop_fill({var_row("price", "float", "%9.0g"), var_row("make", "str12", "%12s")}, true, &f);
    // Type, format and value label depend on the kind of variable, which a float and a str12 do
    // not share. The name field shows a count instead, and the notes text is empty rather than "No
    // notes".
    EXPECT_FALSE(f.enabled[VARPROP_C_TYPE] || f.enabled[VARPROP_C_FORMAT] || f.enabled[VARPROP_C_CREATE]);
    EXPECT_FALSE(f.enabled[VARPROP_C_VLABEL] || f.enabled[VARPROP_C_VLABEL_MANAGE]);
    EXPECT_FALSE(f.enabled[VARPROP_C_NAME] || f.enabled[VARPROP_C_NOTES]);
    EXPECT_EQ(f.texts.name, "<2 variables selected>");
    EXPECT_EQ(f.notes, "");

    // Strings of different widths: an empty type, the only entry of the list.
    varprop_fill({var_row("a", "str2", "%9s"), var_row("b", "str10", "%9s"), var_row("c", "str3", "%9s")},
                 true, &f);
    EXPECT_EQ(f.texts.type, "");
    EXPECT_EQ(f.texts.format, "%9s");
    EXPECT_EQ(f.type_choices, std::vector<std::string>{""});
    // Type stays enabled although it shows nothing, so one width can still be typed for all the
    // strings.
    EXPECT_TRUE(f.enabled[VARPROP_C_TYPE]);

    // Group rows are skipped; four variables show their count.
    std::vector<varprop_row> four{varprop_row{true, "", "", "", "", "", 0}};
    for (const char* n : {"w", "x", "y", "z"}) four.push_back(var_row(n, "int", n[0] == 'w' ? "%8.0g" : "%9.0g"));
    varprop_fill(four, true, &f);
    // Five rows went in and four are counted. They share the type int, but w has %8.0g and the
    // others %9.0g, so only the format comes back empty.
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.texts.name, "<4 variables selected>");
    EXPECT_EQ(f.texts.type, "int");
    EXPECT_EQ(f.texts.format, "");
}

TEST_F(VarpropPanel, ApplyBuildsTheCommandsInQueueOrder)
{
    const std::vector<varprop_row> one{var_row("price", "float", "%9.0g", "", "Price")};
    varprop_fill_result f;
    varprop_fill(one, true, &f);
    varprop_texts edited{"newprice", "Unit cost", "double", "%9.2f", ""};
    std::vector<std::string> lines;
    ASSERT_TRUE(varprop_apply(one, edited, f.texts, &lines));
    // The rename comes last because the lines before it still address the variable as price. The
    // value label equals the filled one, so it adds no line.
    EXPECT_EQ(lines, (std::vector<std::string>{"label variable price \"Unit cost\"", "recast double price",
                                               "format %9.2f price", "rename price newprice"}));

    // Nothing changed: nothing to queue, and done.
    ASSERT_TRUE(varprop_apply(one, f.texts, f.texts, &lines));
    // The vector still held the four lines of the call before, so this also shows that
    // varprop_apply clears its output.
    EXPECT_TRUE(lines.empty());

    // A refusal anywhere queues nothing, even what passed before it.
    edited = f.texts;
    edited.label = "New";
    edited.format = "%10s";
    EXPECT_FALSE(varprop_apply(one, edited, f.texts, &lines));
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(g_panel_boxes.size(), 1u);
    EXPECT_EQ(g_panel_boxes[0], "A numeric format is required for numeric variables.");

    edited = f.texts;
    edited.name = "cost";
    EXPECT_FALSE(varprop_apply(one, edited, f.texts, &lines));
    EXPECT_EQ(g_panel_boxes.back(), "Invalid variable name specified. Variable name already exists.");
}

TEST_F(VarpropPanel, ApplyOverSeveralVariables)
{
    const std::vector<varprop_row> three{var_row("a", "float", "%9.0g", "lab"), var_row("b", "float", "%9.0g", "lab"),
                                         var_row("c", "float", "%9.0g", "lab")};
    varprop_fill_result f;
    varprop_fill(three, true, &f);
    varprop_texts edited = f.texts;
    edited.format = "%8.3f";
    std::vector<std::string> lines;
    ASSERT_TRUE(varprop_apply(three, edited, f.texts, &lines));
    EXPECT_EQ(lines, std::vector<std::string>{"format %8.3f a b c"});

    // Clearing the value label detaches it.
    edited = f.texts;
    // The rows share "lab", so the fill shows it and an empty text is an edit. In the mixed case
    // below, the empty Format equals the filled one and is none.
    edited.vlabel = "";
    ASSERT_TRUE(varprop_apply(three, edited, f.texts, &lines));
    EXPECT_EQ(lines, std::vector<std::string>{"label values a b c ."});

    // Different formats leave Format empty; an empty Format queues nothing.
    const std::vector<varprop_row> mixed{var_row("a", "float", "%9.0g"), var_row("b", "float", "%8.2f")};
    varprop_fill(mixed, true, &f);
    ASSERT_TRUE(varprop_apply(mixed, f.texts, f.texts, &lines));
    EXPECT_TRUE(lines.empty());

    // A common type typed over strings recasts only those of another type.
    const std::vector<varprop_row> strs{var_row("make", "str12", "%12s"), var_row("m2", "str20", "%20s")};
    varprop_fill(strs, true, &f);
    edited = f.texts;
    edited.type = "str20";
    ASSERT_TRUE(varprop_apply(strs, edited, f.texts, &lines));
    EXPECT_EQ(lines, std::vector<std::string>{"recast str20 make"});
}

}  // namespace
