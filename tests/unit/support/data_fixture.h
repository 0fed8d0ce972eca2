// Fixture of the dataset-store tests: a fresh current dataset, output captured
// into lines, and the named objects of the data (value labels, variable
// labels, characteristics and their staging kinds) emptied before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "kernel/base/breakctl.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/nobj.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/capture.h"
#include "tests/unit/support/print_fixture.h"
#include "kernel/data/ds_hooks.h"

class DataTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        saved_version_ = kern_version;
        g_break.pending = 0;
        g_set.varabbrev = 1;
        g_set.linesize = 79;
        g_set.pollrate = 1000;
        kern_version = VERSION_DEFAULT;
        clear_objects();
        saved_ds_ = ds_current;
        ds_ = make_dataset(nullptr);
        ASSERT_NE(ds_, nullptr);
        ds_set_current(ds_, 1);
    }

    void TearDown() override
    {
        g_ds_hooks.alloc = nullptr;
        g_ds_hooks.clock = nullptr;
        ds_free(ds_);
        ds_current = saved_ds_;
        if (saved_ds_) saved_ds_->is_current = 1;
        clear_objects();
        g_break.pending = 0;
        kern_version = saved_version_;
        PrintFixture::TearDown();
    }

    static void clear_objects()
    {
        for (int kind : {(int)NK_VALUE_LABEL, (int)NK_VAR_LABEL, (int)NK_CHAR, (int)CHAR_STAGE_NOTES,
                         (int)CHAR_STAGE_OTHER})
            nobj_free_kind(kind);
    }

    // A started, noisy, non-current dataset; tune may change the tuning block first.
    template <typename F>
    static dataset* make_dataset(F tune)
    {
        dataset* ds = ds_create(0);
        if (!ds) return nullptr;
        if constexpr (!std::is_same_v<F, std::nullptr_t>) tune(ds);
        if (ds_init(ds) != 0) {
            ds_free(ds);
            return nullptr;
        }
        ds_set_noisy(ds, 1);
        return ds;
    }

    // Replaces the fixture's dataset by one with a tuned block, made current.
    template <typename F>
    dataset* retune(F tune)
    {
        ds_free(ds_);
        ds_ = make_dataset(tune);
        if (ds_) ds_set_current(ds_, 1);
        return ds_;
    }

    // The finished lines so far, emptied for the next case.
    Lines take()
    {
        out_ctx_flush(ctx_);
        Lines out;
        out.swap(lines_);
        return out;
    }

    // All lines joined by blanks with runs of blanks collapsed.
    std::string take_joined()
    {
        std::string all, out;
        for (const std::string& l : take()) all += l + " ";
        for (char c : all) {
            if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
            out += c;
        }
        if (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    dataset* ds_ = nullptr;
    dataset* saved_ds_ = nullptr;
    int saved_version_ = 0;
};
