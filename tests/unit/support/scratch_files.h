// Scratch directories of tests that work with files: a folder that removes
// itself, and a fixture's folder with names in it, whole-file reads and
// writes, and its removal.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// A fresh scratch folder under ORVEX_TEST_TMP (else /tmp), named after the
// leaf and a unique tail, removed with everything in it at the end of its scope.
struct ScratchDir {
    std::string path;  // empty when the folder could not be made

    explicit ScratchDir(const char* leaf)
    {
        const char* base = getenv("ORVEX_TEST_TMP");
        const std::string root = base && *base ? base : "/tmp";
        mkdir(root.c_str(), 0700);
        std::string tmpl = root + "/" + leaf + "XXXXXX";
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~ScratchDir()
    {
        if (path.empty()) return;
        std::string cmd = "chmod -R u+rwx '" + path + "' 2>/dev/null; rm -rf '" + path + "'";
        int rc = system(cmd.c_str());
        (void)rc;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
};

struct ScratchFiles {
    std::string dir_;  // the scratch directory of the running test

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static void write_file(const std::string& p, const std::string& bytes)
    {
        std::ofstream f(p, std::ios::binary);
        f << bytes;
    }
    static std::string read_file(const std::string& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Removes the directory, also where a test took away its rights; true on success.
    bool remove_dir() const
    {
        std::string cmd = "chmod -R u+rwx '" + dir_ + "' 2>/dev/null; rm -rf '" + dir_ + "'";
        return system(cmd.c_str()) == 0;
    }
};
