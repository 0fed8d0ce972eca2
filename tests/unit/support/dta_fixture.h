// Fixture of the dataset-file tests: the syntax fixture (dataset, parse
// context, scratch stack, output capture) plus a scratch directory, and a
// byte builder for hand-made files of any release and byte order.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/data/commands.h"
#include "kernel/data/dta.h"
#include "tests/unit/support/fault.h"
#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/scratch_files.h"

// Bytes of a file written by a test, integers in either byte order.
struct FileBytes {
    std::string b;  // the bytes so far
    bool msb;       // integers most significant byte first

    explicit FileBytes(bool most_first = false) : msb(most_first) {}
    FileBytes& u8(int v)
    {
        b.push_back((char)(uint8_t)v);
        return *this;
    }
    FileBytes& raw(const void* p, size_t n)
    {
        const uint8_t* q = (const uint8_t*)p;
        for (size_t i = 0; i < n; i++) b.push_back((char)q[msb ? n - 1 - i : i]);
        return *this;
    }
    FileBytes& i16(int v) { int16_t x = (int16_t)v; return raw(&x, 2); }
    FileBytes& i32(int32_t v) { return raw(&v, 4); }
    FileBytes& f32(float v) { return raw(&v, 4); }
    FileBytes& f64(double v) { return raw(&v, 8); }
    FileBytes& bits64(uint64_t v) { return raw(&v, 8); }
    FileBytes& bits32(uint32_t v) { return raw(&v, 4); }
    // A text in a fixed field of width bytes, NUL-padded.
    FileBytes& field(const std::string& text, size_t width)
    {
        std::string f = text.substr(0, width);
        f.resize(width, '\0');
        b += f;
        return *this;
    }
    FileBytes& zeros(size_t n) { b.append(n, '\0'); return *this; }
    FileBytes& str(const std::string& s) { b += s; return *this; }
};

class DtaTest : public SyntaxTest, public ScratchFiles {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        ctx_->width = 255;  // messages naming scratch paths stay on one line
        const char* base = getenv("ORVEX_TEST_TMP");
        std::string root = base && *base ? base : "/tmp";
        ASSERT_EQ(system(("mkdir -p '" + root + "'").c_str()), 0);
        std::string tmpl = root + "/dtaXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        plat_fault_clear();
        ds_change_counter = 0;
    }
    void TearDown() override
    {
        plat_fault_clear();
        EXPECT_TRUE(remove_dir());
        SyntaxTest::TearDown();
    }

    // Entries of the scratch directory.
    int dir_entries() const
    {
        std::string cmd = "test $(ls -A '" + dir_ + "' | wc -l) -eq ";
        for (int n = 0; n < 100; n++)
            if (system((cmd + std::to_string(n)).c_str()) == 0) return n;
        return -1;
    }

    int save(const std::string& args) { return run(ds_cmd_save, args); }
    int use(const std::string& args) { return run(ds_cmd_use, args); }

    double num(int64_t obs, int var) { return ds_get_num(obs, ds_current, var); }
    std::string str(int64_t obs, int var)
    {
        char buf[ST_STR_MAX + 1];
        return ds_get_str(obs, ds_current, buf, var);
    }
    std::string names()
    {
        std::string out;
        for (int v = 1; v <= ds_current->k; v++)
            out += (out.empty() ? "" : " ") + std::string(ds_current->names[v - 1]);
        return out;
    }
    std::string sortlist()
    {
        std::string out;
        for (int i = 0; ds_current->sortlist && ds_current->sortlist[i]; i++)
            out += (out.empty() ? "" : " ") + std::string(ds_current->names[ds_current->sortlist[i] - 1]);
        return out;
    }
    // The printed lines so far joined by "|", emptied for the next case.
    std::string out()
    {
        std::string all;
        for (const std::string& l : take()) all += (all.empty() ? "" : "|") + l;
        return all;
    }

};
