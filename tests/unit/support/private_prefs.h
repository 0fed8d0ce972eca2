// A preference file of the test's own: XDG_CONFIG_HOME points at a fresh
// folder for the test (the base preference set active), removed after it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"

class PrivatePrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/orvexprefsXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        pref_reload();
        gui_pref_set_active(nullptr);
    }
    void TearDown() override
    {
        gui_pref_set_active(nullptr);
        unsetenv("XDG_CONFIG_HOME");
        pref_reload();
        EXPECT_EQ(system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }
    std::string dir_;
};
