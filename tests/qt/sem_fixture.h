// Fixture of the SEM Builder window tests: the kernel open, the stand-in
// diagram model (tests/qt/fixtures/sem_model.do: sg__global logs every
// signal it receives into $sem_signal_1, $sem_signal_2, ... and draws
// diagram d1 with two nodes, a path and a text block on "Draw"), the
// diagram drawn once, and the lines the windows queue run as the
// interpreter runs them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <QApplication>

#include "graphics/render/gdi/gr_windows.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/interp/exec.h"
#include "kernel/lang/macro.h"
#include "vima/command/vima_state.h"
#include "tests/qt/panes_fixture.h"

#ifndef ORVEX_QT_EXPECTED_DIR
#error "the window tests are built with ORVEX_QT_EXPECTED_DIR"
#endif

class SemModelTest : public PaneTest {
protected:
    void SetUp() override
    {
        PaneTest::SetUp();
        // the model is defined once for the runner; its file is one command
        // a line, each run as typed
        static bool defined = false;
        if (!defined) {
            vima_init();
            std::ifstream model(std::string(ORVEX_QT_EXPECTED_DIR) + "/../fixtures/sem_model.do");
            ASSERT_TRUE(model.good());
            for (std::string line; std::getline(model, line);) {
                if (line.empty() || line[0] == '*') continue;
                ASSERT_EQ(run(line), 0) << line;
            }
            defined = true;
        }
        ASSERT_EQ(run("vima: sg__global.signal(\"d1\", \"Draw\", `\"\"', \"\")"), 0);
        rec = gr_find_named("d1", 3);
        ASSERT_NE(rec, nullptr);
        ASSERT_TRUE(rec->graph_complete);
        base_ = signal_count();
        gui_queue_clear();
    }
    void TearDown() override
    {
        gui_queue_clear();
        gr_close_graph("d1");
        PaneTest::TearDown();
    }

    // Signals the model received since the diagram was drawn.
    int received() const { return signal_count() - base_; }
    // The n-th of them (1 first): "id|name|args|undo".
    std::string signal_text(int n) const
    {
        const std::string name = "sem_signal_" + std::to_string(base_ + n);
        const char* v = macro_find(name.c_str());
        return v ? v : "";
    }
    // Runs every queued line (hidden lines carry the 0xFF marker) and
    // returns them as the interpreter read them.
    std::vector<std::string> run_queued()
    {
        std::vector<std::string> lines;
        std::string cur;
        for (int c; (c = gui_queue_take()) >= 0;) {
            if (c == '\r') {
                lines.push_back(cur);
                cur.clear();
            } else if (c != 0xFF) {
                cur += (char)c;
            }
        }
        for (const std::string& l : lines) {
            // expanded as the interpreter expands the lines it reads
            std::vector<char> buf(l.begin(), l.end());
            buf.resize(kern_line_len > 0 ? kern_line_len : 8192, 0);
            EXPECT_EQ(macro_expand_line(buf.data(), (int)buf.size()), 0) << l;
            EXPECT_EQ(run(buf.data()), 0) << l;
        }
        return lines;
    }

    graph_device_context* rec = nullptr;

private:
    static int signal_count()
    {
        const char* v = macro_find("sem_signals");
        return v && *v ? std::atoi(v) : 0;
    }
    int base_ = 0;
};
