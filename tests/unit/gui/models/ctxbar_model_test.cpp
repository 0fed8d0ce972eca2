// The "Object properties" bar without a toolkit: the controls per type word,
// the style-list rows shown (linked colours that disagree show none), the
// one line a picked row sends, the scale checks, the object dialog and the
// refusal of lines longer than the command-line limit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classes/cls_node.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/gdi/gr_windows.h"
#include "gui/models/graph/ctxbar_model.h"
#include "gui/models/graph/editor_calls.h"
#include "kernel/base/scratch.h"
#include "kernel/lang/macro.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

std::vector<std::string> g_sent;  // lines queued, hidden ones marked "~"
std::vector<std::string> g_boxes; // first lines of the message boxes shown

void capture_line(const char* line, int visible) { g_sent.push_back((visible ? "" : "~") + std::string(line)); }
int capture_box(int, const char* l1, const char*, const char*, const char*)
{
    g_boxes.push_back(l1);
    return 0;
}

// A bar object b with style indexes, a graph object g, the style lists
// color (Black, Red, Blue), linewidth and the plot types of class cxbar.
class CtxBar : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ge_globals_reset();
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/ctxbarXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        const char* ado = macro_find("S_ADO");
        saved_ado_ = ado ? ado : "";
        std::ofstream(dir_ + "/cxbar.class") << "class cxbar {\n    double styledex = 2\n}\n";
        std::ofstream(dir_ + "/null.class") << "class null {\n}\n";
        ASSERT_EQ(macro_set("S_ADO", dir_.c_str()), 0);
        const char* lines[] = {
            ".__STYLES = .null.new",
            ".__STYLES_LABEL = .null.new",
            ".__STYLES.Declare array color = {\"black\", \"red\", \"blue\"}",
            ".__STYLES_LABEL.Declare array color = {\"Black\", \"Red\", \"Blue\"}",
            ".__STYLES.Declare array linewidth = {\"thin\", \"thick\"}",
            ".__STYLES_LABEL.Declare array linewidth = {\"Thin\", \"Thick\"}",
            ".__STYLES.Declare array cxbar = {\"bar\", \"spike\"}",
            ".__STYLES_LABEL.Declare array cxbar = {\"Bar\", \"Spike\"}",
            ".b = .null.new",
            ".b.Declare type = .cxbar.new",
            ".b.Declare bar_size = 0.8",
            ".b.Declare style = .null.new",
            ".b.style.Declare area = .null.new",
            ".b.style.area.Declare shadestyle = .null.new",
            ".b.style.area.Declare linestyle = .null.new",
            ".b.style.area.shadestyle.Declare color = .null.new",
            ".b.style.area.linestyle.Declare color = .null.new",
            ".b.style.area.linestyle.Declare width = .null.new",
            ".b.style.area.shadestyle.color.Declare styledex = 3",
            ".b.style.area.linestyle.color.Declare styledex = 3",
            ".b.style.area.linestyle.width.Declare styledex = 1",
            ".g = .null.new",
            ".g.Declare gmetric_mult = 1",
        };
        for (const char* l : lines) ASSERT_EQ(run_line(l), 0) << l;
        w = gr_context_new(2);
        ASSERT_NE(w, nullptr);
        std::snprintf(w->name, sizeof w->name, "g");
        announce("bar", "b", -1);
        g_sent.clear();
        g_boxes.clear();
        g_gedi_io.type_command = capture_line;
        g_gedi_io.message_box = capture_box;
    }
    void TearDown() override
    {
        gedi_io_reset();
        gr_context_free(w);
        for (const char* o : {"b", "g", "__STYLES", "__STYLES_LABEL", "e"}) cls_drop_global(o, 0);
        std::filesystem::remove_all(dir_);
        macro_set("S_ADO", saved_ado_.c_str());
        ge_globals_reset();
        SyntaxTest::TearDown();
    }
    // What _gedi toolbar leaves in the record.
    void announce(const char* word, const std::string& path, int index, bool key2 = false)
    {
        std::snprintf(w->ge_toolbar_type, sizeof w->ge_toolbar_type, "%s", word);
        w->ge_toolbar_code = gedi_toolbar_code(word);
        std::snprintf(w->ge_toolbar_path, sizeof w->ge_toolbar_path, "%s", path.c_str());
        w->ge_toolbar_index = index;
        w->ge_key2 = key2 ? 1 : 0;
    }
    static const ctx_control* find(const std::vector<ctx_control>& bar, int id)
    {
        for (const ctx_control& c : bar)
            if (c.id == id) return &c;
        return nullptr;
    }
    std::string dir_, saved_ado_;
    graph_device_context* w = nullptr;
    ctx_rows rows;
};

TEST_F(CtxBar, NothingSelectedShowsOnlyTheLabel)
{
    announce("none", "", -1);
    const std::vector<ctx_control> bar = ctx_build_bar(w, rows);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].kind, CTX_LABEL);
    EXPECT_EQ(bar[0].caption, " Nothing selected ");
    // without a record every control is the default button
    EXPECT_EQ(ctx_build_control(CTX_NOTHING, nullptr, rows).kind, CTX_DEFAULT);
}

TEST_F(CtxBar, BarShowsItsControlsWithTheObjectsValues)
{
    const std::vector<ctx_control> bar = ctx_build_bar(w, rows);
    std::vector<std::string> captions;
    for (const ctx_control& c : bar) captions.push_back(c.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"  Plottype:", "  Color:", "  Outline Width:", "  Width:",
                                                  " More... "}));
    EXPECT_EQ(bar[0].rows, (std::vector<std::string>{"Bar", "Spike"}));
    EXPECT_EQ(bar[0].row, 1);  // type styledex 2
    EXPECT_EQ(bar[1].rows.size(), 3u);
    EXPECT_EQ(bar[1].row, 2);  // fill and outline both 3
    EXPECT_EQ(bar[2].row, 0);
    EXPECT_EQ(bar[3].kind, CTX_EDIT);
    EXPECT_EQ(bar[3].text, "0.8");
    EXPECT_EQ(bar[4].tooltip, "Extended Properties");
    EXPECT_EQ(rows.get(32972), 2);
    EXPECT_EQ(rows.get(32956), 1);
    // barm: a marker-size combo in the edit's place; without a symbolsize
    // list it cannot be made and the default button shows
    announce("barm", "b", -1);
    const std::vector<ctx_control> barm = ctx_build_bar(w, rows);
    EXPECT_EQ(barm[3].id, 32989);
    EXPECT_EQ(barm[3].kind, CTX_DEFAULT);
}

TEST_F(CtxBar, LinkedColoursThatDifferShowNoSelection)
{
    ASSERT_EQ(run_line(".b.style.area.linestyle.color.styledex = 2"), 0);
    ctx_control c = ctx_build_control(32972, w, rows);
    EXPECT_EQ(c.kind, CTX_COMBO);
    EXPECT_EQ(c.row, -1);
    EXPECT_EQ(rows.get(32972), -1);
    EXPECT_FALSE(ctx_linked_styles_agree(w, {"style.area.shadestyle.color", "style.area.linestyle.color"}));
    EXPECT_TRUE(ctx_linked_styles_agree(w, {}));
    EXPECT_FALSE(ctx_linked_styles_agree(nullptr, {}));
    // a linked member missing altogether: no selection, the combo is kept
    EXPECT_FALSE(ctx_linked_styles_agree(w, {"style.area.shadestyle.color", "style.nothing"}));
    // styledex 0 shows no row
    ASSERT_EQ(run_line(".b.style.area.linestyle.width.styledex = 0"), 0);
    c = ctx_build_control(32974, w, rows);
    EXPECT_EQ(c.row, -1);
    // an element index reads the member below obs_styles[i], which b lacks
    announce("bar", "b", 2);
    EXPECT_EQ(ctx_build_control(32974, w, rows).kind, CTX_DEFAULT);
}

// Reading a style index records the row of the member's style and nothing
// else; each refusal leaves the recorded row as it was.
TEST_F(CtxBar, APickedRowSendsOneLineTheSameRowNothing)
{
    ctx_build_bar(w, rows);
    EXPECT_FALSE(ctx_pick_row(w, rows, 32972, 2));  // the row shown
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(ctx_pick_row(w, rows, 32972, 1));
    EXPECT_FALSE(ctx_pick_row(w, rows, 32972, 1));
    EXPECT_FALSE(ctx_pick_row(w, rows, 32972, -1));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0],
              "~_gm_dlg_edits, object(b) style(area(shadestyle(color(red)))) style(area(linestyle(color(red))))");
    // an element index adds jindex; debug level 3 echoes
    announce("bar", "b", 2);
    g_ge.debug = 3;
    EXPECT_TRUE(ctx_pick_row(w, rows, 32974, 1));
    EXPECT_EQ(g_sent.back(), "_gm_dlg_edits, object(b) style(area(linestyle(width(thick)))) jindex(2)");
    // a combo never recorded counts as showing row 0
    ctx_rows fresh;
    EXPECT_FALSE(ctx_pick_row(w, fresh, 32921, 0));
    // a row past the keywords sends empty parentheses
    EXPECT_TRUE(ctx_pick_row(w, rows, 32921, 7));
    EXPECT_EQ(g_sent.back(), "_gm_dlg_edits, object(b) style(line(color())) jindex(2)");
}

TEST_F(CtxBar, PlotTypeSendsTheTypeAndSelectsTheObjectAgain)
{
    ctx_build_bar(w, rows);
    EXPECT_TRUE(ctx_pick_row(w, rows, CTX_PLOTTYPE, 0));
    EXPECT_EQ(g_sent, (std::vector<std::string>{"~_gm_dlg_edits, object(b) set(type bar)", "~.g.BrowserSelect b"}));
}

TEST_F(CtxBar, ScaleIsCheckedAndSentAsTyped)
{
    announce("graph", "g", -1);
    for (const char* bad : {"0", "100", "abc", ".", ".a", "", "150", "1e400"}) {
        std::string restore;
        EXPECT_FALSE(ctx_edit_text(w, CTX_SCALE, bad, &restore)) << bad;
        EXPECT_EQ(restore, "1") << bad;
    }
    EXPECT_TRUE(g_sent.empty());
    ASSERT_EQ(g_boxes.size(), 8u);
    EXPECT_EQ(g_boxes[0], "\"Scale:\" out of range.");
    EXPECT_TRUE(ctx_edit_text(w, CTX_SCALE, "0.5", nullptr));
    EXPECT_TRUE(ctx_edit_text(w, CTX_SCALE, "99.99", nullptr));
    EXPECT_EQ(g_sent, (std::vector<std::string>{"~_gm_dlg_edits, object(g) set(gmetric_mult 0.5)",
                                                "~_gm_dlg_edits, object(g) set(gmetric_mult 99.99)"}));
    // the graph's aspect ratio goes even empty, the by-graph's does not
    EXPECT_TRUE(ctx_edit_text(w, 33010, "", nullptr));
    EXPECT_FALSE(ctx_edit_text(w, 33027, "", nullptr));
}

TEST_F(CtxBar, ObjectDialogAndToolbarObject)
{
    EXPECT_EQ(ctx_toolbar_object(w), "b");
    EXPECT_EQ(ctx_toolbar_object(nullptr), "");
    struct row {
        int index;
        bool key;
        const char* line;
    } cases[] = {{-1, false, "~gr_ed_db b"}, {3, false, "~gr_ed_db b 3"}, {3, true, "~gr_ed_db legend.key[1]"}};
    g_ge.debug = 4;  // never echoed
    for (const row& r : cases) {
        g_sent.clear();
        w->ge_toolbar_index = r.index;
        w->ge_key = r.key;
        std::snprintf(w->ge_key_path, sizeof w->ge_key_path, "legend.key[1]");
        EXPECT_TRUE(ctx_press(w, 32975, false));
        EXPECT_EQ(g_sent, std::vector<std::string>{r.line});
    }
    EXPECT_FALSE(ctx_open_object_dialog(nullptr));
}

TEST_F(CtxBar, ControlsFollowTheAnnouncement)
{
    ASSERT_EQ(run_line(".b.Declare text = {\"a\", \"b(c)\"}"), 0);
    struct row {
        const char* word;
        const char* path;
        bool key2;
        int id;
        int kind;
        bool hidden;
        int row;
    } cases[] = {
        // key_2_ rectangles read the area members; the plain ones b lacks
        // are linked colours, so the combo stays without a selection
        {"rectangle", "b", true, 33029, CTX_COMBO, false, 2},
        {"rectangle", "b", false, 33029, CTX_COMBO, false, -1},
        {"rectangle", "b", false, 33030, CTX_DEFAULT, false, -1},
        // a key_2_ pie slice hides its explode control
        {"pieslice", "b", true, 33055, CTX_BUTTON, true, -1},
        {"pieslice", "b", false, 33055, CTX_DEFAULT, false, -1},
        // rconnected reads the area width, connected the line width
        {"rconnected", "b", false, 33018, CTX_COMBO, false, 0},
        {"connected", "b", false, 33018, CTX_DEFAULT, false, -1},
        // a text box of the graph's globals shows no text field
        {"textbox", "b", false, 32915, CTX_EDIT, false, -1},
        {"textbox", "_Gr_Global_b", false, 32915, CTX_EDIT, true, -1},
    };
    for (const row& r : cases) {
        announce(r.word, r.path, -1, r.key2);
        const std::vector<ctx_control> bar = ctx_build_bar(w, rows);
        const ctx_control* c = find(bar, r.id);
        ASSERT_NE(c, nullptr) << r.word;
        EXPECT_EQ(c->kind, r.kind) << r.word << " " << r.key2;
        EXPECT_EQ(c->hidden, r.hidden) << r.word << " " << r.path;
        if (r.kind == CTX_COMBO) EXPECT_EQ(c->row, r.row) << r.word;
    }
    announce("textbox", "b", -1);
    EXPECT_EQ(ctx_build_control(32915, w, rows).text, "\"a\" `\"b(c)\"'");
}

TEST_F(CtxBar, OtherControlsBuildTheirOwnLines)
{
    const char* lines[] = {
        ".__STYLES.Declare array gsize = {\"small\", \"large\"}",
        ".__STYLES_LABEL.Declare array gsize = {\"Small\", \"Large\"}",
        ".b.Declare grstyle = .null.new",
        ".b.grstyle.Declare dottype = .null.new",
        ".b.grstyle.dottype.Declare styledex = 2",
    };
    for (const char* l : lines) ASSERT_EQ(run_line(l), 0) << l;
    announce("axis", "b", 4);
    // the tick kind kept in the control names the member; no jindex
    EXPECT_TRUE(ctx_pick_row(w, rows, 32991, 1, "Large", "major"));
    EXPECT_EQ(g_sent.back(), "~_gm_dlg_edits, object(b) style(majorstyle(tickstyle(textstyle(size(large)))))");
    EXPECT_TRUE(ctx_press(w, 32993, true, "minor"));
    EXPECT_EQ(g_sent.back(), "~_gm_dlg_edits, object(b) style(draw_minor_grid(yes))");
    // contour colours go as the item's text in lower case
    announce("contour", "b", -1);
    EXPECT_TRUE(ctx_pick_row(w, rows, 33058, 1, "Dark Red"));
    EXPECT_EQ(g_sent.back(), "~_gm_dlg_edits, object(b.style) set(bcolor dark red) set(userbcolor \"yes\")");
    // a dot plot of dot type 2 sets one member; the combo always records -1
    announce("dotplotline", "b", -1);
    // the dot colour b lacks: shown without a selection, recorded as -1
    const ctx_control dot = ctx_build_control(33037, w, rows);
    EXPECT_EQ(dot.kind, CTX_COMBO);
    EXPECT_EQ(dot.row, -1);
    EXPECT_EQ(rows.get(33037), -1);
    ASSERT_EQ(run_line(".b.grstyle.dottype.styledex = 4"), 0);
    EXPECT_EQ(ctx_build_control(33037, w, rows).kind, CTX_DEFAULT);
    ASSERT_EQ(run_line(".b.grstyle.dottype.styledex = 2"), 0);
    EXPECT_TRUE(ctx_pick_row(w, rows, 33037, 1));
    EXPECT_EQ(g_sent.back(), "~_gm_dlg_edits, object(b) cmd(_gm_edit .b.grstyle.editstyle dot_linestyle(color(red)) editcopy)");
    // cell pop-up words go in as they stand
    EXPECT_TRUE(ctx_press(w, 33065, false));
    EXPECT_EQ(g_sent.back(), "~_gm_dlg_edits , gridedit(Expand horizontal)");
    EXPECT_EQ(g_sent.size(), 5u);
}

TEST_F(CtxBar, LinesPastTheCommandLimitAreNotSent)
{
    // a command-line limit of 300 characters: a line of 300 goes, 301 not
    const int saved = kern_line_len;
    kern_line_len = 300;
    announce("bar", std::string(291, 'q'), -1);  // "gr_ed_db " + 291
    EXPECT_TRUE(ctx_press(w, 32975, false));
    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].size(), 301u);  // with the "~" mark
    announce("bar", std::string(292, 'q'), -1);
    EXPECT_FALSE(ctx_press(w, 32975, false));
    // a path near the record's room, whose lines no fixed buffer could hold
    announce("graph", std::string(500, 'p'), -1);
    EXPECT_FALSE(ctx_edit_text(w, CTX_SCALE, "0.5", nullptr));
    kern_line_len = 0;
    EXPECT_TRUE(ctx_edit_text(w, CTX_SCALE, "0.5", nullptr));
    EXPECT_EQ(g_sent.back(), "~_gm_dlg_edits, object(" + std::string(500, 'p') + ") set(gmetric_mult 0.5)");
    kern_line_len = saved;
}

}  // namespace
