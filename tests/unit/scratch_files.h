// The scratch directory of a test that works with files: names in it,
// whole-file reads and writes, and its removal.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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
