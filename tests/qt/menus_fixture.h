// The menus' window tests: the kernel opened once (the menus run commands and
// read macros), the frame built with its menus, and an empty ado-path folder
// so that no menu-definition file is found unless a test writes one.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QApplication>

#include "gui/qt/menus/qt_menus.h"
#include "tests/qt/menu_action.h"
#include "gui/qt/shell/main_frame.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/interp/exec.h"
#include "kernel/interp/kern_open.h"
#include "kernel/lang/macro.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

inline void menus_need_kernel()
{
    if (out_main_ctx) return;
    set_reset_defaults();
    kern_open_options opts{2048, 0};
    ASSERT_EQ(kern_open(&opts), 0);
}

// Everything the ring holds, emptied.
inline std::string menus_take_ring()
{
    std::string s;
    for (int c = gui_queue_take(); c >= 0; c = gui_queue_take()) s += (char)c;
    return s;
}

class MenusFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        menus_need_kernel();
        char tmpl[] = "/tmp/orvex-menus-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        macro_set("S_ADO", dir_.c_str());
        gui_queue_clear();
        frame_ = new qt_main_frame();
        qt_menus_build(frame_);
        frame_->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete frame_;
        macro_drop("S_ADO");
        gui_queue_clear();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ + "/" + name) << text;
    }
    std::string dir_;
    qt_main_frame* frame_ = nullptr;
};
