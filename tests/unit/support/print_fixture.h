// A test fixture that sends all printing to a context of its own and hands
// back the finished lines, with the message class and settings restored after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/capture.h"

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ctx_ = out_current_ctx;
        saved_class_ = out_msg_class;
        saved_threshold_ = out_threshold;
        saved_set_ = g_set;
        ctx_ = out_ctx_create(0);
        ASSERT_NE(ctx_, nullptr);
        ctx_->sink = capture_sink;
        ctx_->sink_data = &lines_;
        out_current_ctx = ctx_;
        out_msg_class = OUT_RESULT;
        out_threshold = 0;
        set_reset_defaults();
    }
    void TearDown() override
    {
        out_ctx_close(ctx_);
        out_current_ctx = saved_ctx_;
        out_msg_class = saved_class_;
        out_threshold = saved_threshold_;
        g_set = saved_set_;
    }

    // The finished lines so far joined by "|", emptied for the next case.
    std::string take()
    {
        out_ctx_flush(ctx_);
        std::string all;
        for (const std::string& l : lines_) all += (all.empty() ? "" : "|") + l;
        lines_.clear();
        return all;
    }

    output_context* ctx_ = nullptr;
    output_context* saved_ctx_ = nullptr;
    uint8_t saved_class_ = 0, saved_threshold_ = 0;
    settings saved_set_{};
    Lines lines_;
};
