// The dialog window tests' fixture: the kernel opened, the Qt back end of
// the dialog window layer installed, a scratch folder on the ado-path for the
// test's .dlg file, the application font pinned to DejaVu Sans so that
// geometry and pictures do not move with the machine, and readers of the
// controls' members and widgets.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QTest>

#include "classes/cls_access.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_table.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_varpopup.h"
#include "dialogs/window/dlg_window.h"
#include "gui/qt/dialogs/qtdlg_backend.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!out_main_ctx) {
            set_reset_defaults();
            kern_open_options opts{2048, 0};
            ASSERT_EQ(kern_open(&opts), 0);
        }
        char tmpl[] = "/tmp/orvex-qtdlg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        macro_set("S_ADO", dir_.c_str());
        font_ = QApplication::font();
        QFont f("DejaVu Sans");
        f.setPixelSize(12);
        QApplication::setFont(f);
        gui_queue_clear();
        dlgw_reset();
        dlg_box_reset_positions();
        dlg_radio_reset_group();
        qtdlg_install();
    }
    void TearDown() override
    {
        dlg_varpopup_reset();
        dlgw_reset();
        qtdlg_uninstall();
        dlg_table_clear();
        cls_clear_all();
        dlg_radio_reset_group();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setFont(font_);
        macro_drop("S_ADO");
        gui_queue_clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Writes t.dlg with one page of the given controls (and more pages and
    // blocks after it) and shows it with _dialog show.
    void show(const std::string& controls, const std::string& blocks = "",
              const std::string& buttons = "OK ok1\nCANCEL can1\nSUBMIT sub1\n")
    {
        std::ofstream(dir_ + "/t.dlg") << "VERSION 12\nPOSITION . . 300 200\n" << buttons
                                       << "DIALOG main, label(\"Test box\") tabtitle(\"Main\")\nBEGIN\n"
                                       << controls << "END\n"
                                       << "SCRIPT PREINIT\nBEGIN\n  create STRING log\nEND\n"
                                       << blocks;
        ASSERT_EQ(kern_exec_text("_dialog show t"), 0);
        QApplication::processEvents();
        ASSERT_NE(box(), nullptr);
    }
    static cls_node* obj(const std::string& path) { return cls_follow(cls_find_path(path.c_str())); }
    static cls_node* ctl(const std::string& c) { return obj("t_dlg.main." + c); }
    static dlgw_handle win(const std::string& c, const char* m = "cwnd") { return dlg_blob_handle(m, ctl(c)); }
    template <class W = QWidget>
    static W* widget(const std::string& c, const char* m = "cwnd")
    {
        return qobject_cast<W*>(qtdlg_widget(win(c, m)));
    }
    static QDialog* box() { return qobject_cast<QDialog*>(qtdlg_widget(dlg_blob_handle("_dlg_hwnd", obj("t_dlg")))); }
    static std::string str(const std::string& path)
    {
        cls_node* n = obj(path);
        return n && cls_type(n) == CLS_T_STRING ? cls_get_string(n) : "<none>";
    }
    static double dbl(const std::string& path)
    {
        cls_node* n = obj(path);
        return n && cls_type(n) == CLS_T_DOUBLE ? cls_get_double(n) : -12345;
    }
    static std::string value(const std::string& c) { return str("t_dlg.main." + c + ".value"); }
    static double number(const std::string& c) { return dbl("t_dlg.main." + c + ".value"); }
    static std::string log() { return str("t_dlg.log.value"); }
    // What the box put on the type-ahead ring (the command OK or Submit delivered).
    static std::string ring()
    {
        std::string s;
        for (int c = gui_queue_take(); c >= 0; c = gui_queue_take()) s += (char)c;
        return s;
    }
    std::string dir_;
    QFont font_;
};
