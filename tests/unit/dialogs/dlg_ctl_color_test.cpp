// The colour control on the headless back end: the colour texts setvalue
// stores, the swatch of valid and invalid colours, and the chooser reached
// through the back-end table with its custom colours kept between dialogs.
#include <string>

#include "dialogs/dlg_table.h"
#include "dialogs/window/dlgw_hooks.h"
#include "dlg_ctl_fixture.h"

namespace {

const char CHANGED[] = "SCRIPT changed\nBEGIN\n  log.append \"c\"\nEND\n";
const char COLORS[] = "  COLOR co 10 10 40 ., onchange(script changed)\n";

int g_chooser_calls;
int g_offered[3];
uint32_t g_custom_seen;

bool choose_blue(dlgw_handle, int rgb[3], uint32_t custom[16])
{
    ++g_chooser_calls;
    for (int i = 0; i < 3; ++i) g_offered[i] = rgb[i];
    g_custom_seen = custom[3];
    rgb[0] = 0, rgb[1] = 0, rgb[2] = 255;
    custom[3] = 0x123456;
    return true;
}

class DlgColorTest : public DlgCtlTest {
protected:
    void TearDown() override
    {
        g_dlgw_hooks.choose_color = nullptr;
        DlgCtlTest::TearDown();
    }
};

}  // namespace

TEST_F(DlgColorTest, SetvalueStoresThreeComponents)
{
    struct Case {
        const char* args;
        const char* stored;
    } const cases[] = {
        {"0 128 255", "0 128 255"},
        {"abc", "0 0 0"},
        {"\"1 2 3\"", "1 2 3"},
        {"7 8", "7 8 0"},
        {"5 x 9", "5 0 0"},
        {"\"0 0 256\"", "0 0 256"},  // kept, though no valid colour
    };
    open(COLORS, CHANGED);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args);
        ASSERT_EQ(call("co", "setvalue", k.args), 0);
        EXPECT_EQ(value("co"), k.stored);
    }
}

TEST_F(DlgColorTest, ColourTextsThatAreValid)
{
    struct Case {
        const char* text;
        bool valid;
    } const cases[] = {
        {"255 0 0", true},  {"0 0 256", false}, {"1 2", false},   {"1  2 3", false},
        {"a 2 3", false},   {"-1 2 3", false},  {"255 255 255", true}, {"", false},
    };
    for (const Case& k : cases) {
        int rgb[3];
        EXPECT_EQ(dlg_color_parse(k.text, rgb), k.valid) << k.text;
    }
    int rgb[3];
    ASSERT_TRUE(dlg_color_parse("12 34 56", rgb));
    EXPECT_EQ(rgb[0] * 10000 + rgb[1] * 100 + rgb[2], 123456);
}

TEST_F(DlgColorTest, AClickOpensTheChooserOnlyForAValidColour)
{
    g_chooser_calls = 0;
    open(COLORS, CHANGED);
    dlgw_handle h = win("co");
    ASSERT_EQ(call("co", "setvalue", "10 20 30"), 0);
    EXPECT_EQ(dlgw_prop(h, "swatch"), 0x0a141e);
    // Headless without a chooser: the click is cancelled and nothing changes.
    dlgw_click(h);
    EXPECT_EQ(value("co"), "10 20 30");
    EXPECT_EQ(log().find('c'), std::string::npos);
    g_dlgw_hooks.choose_color = choose_blue;
    dlgw_click(h);
    EXPECT_EQ(g_chooser_calls, 1);
    EXPECT_EQ(g_offered[0] * 10000 + g_offered[1] * 100 + g_offered[2], 102030);
    EXPECT_EQ(value("co"), "0 0 255");
    EXPECT_EQ(dlgw_prop(h, "swatch"), 0x0000ff);
    EXPECT_EQ(log().back(), 'c');
    // An invalid colour shows the frame alone and takes no click.
    ASSERT_EQ(call("co", "setvalue", "0 0 256"), 0);
    EXPECT_EQ(dlgw_prop(h, "swatch"), -1);
    dlgw_click(h);
    EXPECT_EQ(g_chooser_calls, 1);
    EXPECT_EQ(value("co"), "0 0 256");
}

TEST_F(DlgColorTest, CustomColoursCarryOverToTheNextDialog)
{
    g_dlgw_hooks.choose_color = choose_blue;
    open(COLORS, CHANGED);
    dlgw_click(win("co"));
    ASSERT_EQ(g_dlg_custom_colors[3], 0x123456u);
    dlg_close_all();
    dlgw_reset();
    g_custom_seen = 0;
    write("u.dlg", "VERSION 12\nPOSITION . . 200 100\nOK ok1\nDIALOG main\nBEGIN\n"
                   "  COLOR other 10 10 40 ., onchange(\"\")\nEND\n");
    ASSERT_EQ(load("u", "u_dlg"), 0);
    ASSERT_EQ(dlg_show("u_dlg", 0, nullptr, 0), 0);
    dlgw_handle h = dlg_blob_handle("cwnd", obj("u_dlg.main.other"));
    ASSERT_NE(h, 0u);
    // The default colour of a control without one is red.
    EXPECT_EQ(dlgw_prop(h, "swatch"), 0xff0000);
    dlgw_click(h);
    EXPECT_EQ(g_custom_seen, 0x123456u);
}
