// Control-class fixture: a dialog written as a .dlg file, loaded and shown on
// the headless back end, with readers of its members and windows.
#pragma once

#include <string>

#include "classes/cls_member.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "dlg_fixture.h"

class DlgCtlTest : public DlgTest {
protected:
    void SetUp() override
    {
        DlgTest::SetUp();
        dlgw_reset();
        dlg_box_reset_positions();
        dlg_radio_reset_group();
    }
    void TearDown() override
    {
        dlgw_reset();
        dlg_radio_reset_group();
        DlgTest::TearDown();
    }
    // A one-page dialog t_dlg with the given controls and extra blocks after
    // the page; loaded, and shown unless show is false.
    void open(const std::string& controls, const std::string& blocks = "", bool show = true)
    {
        write("t.dlg", "VERSION 12\nPOSITION . . 400 300\nOK ok1\nCANCEL can1\n"
                       "DIALOG main\nBEGIN\n" + controls + "END\n"
                       "SCRIPT PREINIT\nBEGIN\n  create STRING log\nEND\n" + blocks);
        ASSERT_EQ(load("t", "t_dlg"), 0);
        if (show) {
            ASSERT_EQ(dlg_show("t_dlg", 0, nullptr, 0), 0);
        }
    }
    static std::string path(const std::string& ctl) { return "t_dlg.main." + ctl; }
    static cls_node* ctl(const std::string& c) { return obj(path(c)); }
    static dlgw_handle win(const std::string& c, const char* m = "cwnd") { return dlg_blob_handle(m, ctl(c)); }
    // Runs a member program of a control with its arguments.
    static int call(const std::string& c, const char* program, const char* args = "")
    {
        return cls_call_member(program, ctl(c), args);
    }
    static std::string value(const std::string& c) { return str(path(c) + ".value"); }
    static double number(const std::string& c) { return dbl(path(c) + ".value"); }
    static std::string log() { return str("t_dlg.log.value"); }
    static void type(dlgw_handle h, const std::string& text)
    {
        for (char ch : text) dlgw_type_key(h, (unsigned char)ch, 0, (unsigned char)ch);
    }
};
