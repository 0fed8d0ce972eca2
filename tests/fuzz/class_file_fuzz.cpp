// Fuzz target of the class-file loader: every input is written to fz.class
// in the working directory and loaded as a class file (its lines read and
// run by the interpreter, the class block parsed into a classtype); a class
// that loads is instantiated, described and dropped, and every class is
// cleared before the next input. A class file's lines are commands, so an
// input is taken only when it holds nothing but a version line, class
// blocks and comments: no program is defined and no other command runs.
// Any input taken may be refused with a return code; none may crash, read
// out of bounds or leak.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <regex>
#include <string>

#include "classes/cls_class.h"
#include "gui/console/console.h"
#include "classes/cls_node.h"
#include "fuzz_kernel.h"
#include "kernel/system/results.h"

namespace {

std::string g_dir;

// True when every line is blank, a comment, a plain version line, the head
// of a class block, or a line inside one that opens no block of its own.
bool only_declarations(const uint8_t* data, size_t size)
{
    static const std::regex k_version(R"(\s*version\s+[0-9.]+\s*)");
    static const std::regex k_head(R"(\s*class\s+[A-Za-z_][A-Za-z0-9_]*\s*\{\s*)");
    static const std::regex k_tail(R"(\s*\}\s*(,[^{}`$]*)?)");
    bool inside = false;
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
        std::string line((const char*)data + pos, end - pos);
        pos = end + 1;
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') ++pos;
        for (unsigned char c : line)
            if (c < 0x20 && c != '\t') return false;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        // A continued line joins the next one, and a block comment may hide a
        // block's end: neither is taken.
        if (line.find("///") != std::string::npos || line.find("/*") != std::string::npos ||
            line.find("*/") != std::string::npos)
            return false;
        if (!inside) {
            if (line[first] == '*' || line.compare(first, 2, "//") == 0) continue;
            if (std::regex_match(line, k_version)) continue;
            if (!std::regex_match(line, k_head)) return false;
            inside = true;
            continue;
        }
        if (std::regex_match(line, k_tail)) {
            inside = false;
            continue;
        }
        if (line[first] == '}') return false;
        // An array's initializer keeps its braces on its line.
        int depth = 0;
        for (char c : line) {
            if (c == '{') ++depth;
            if (c == '}' && --depth < 0) return false;
        }
        if (depth != 0) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Class files are read through the front end's line reader: the
    // console's, with its Results sent to /dev/null (the fuzzer reports on
    // standard error).
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd < 0 || dup2(null_fd, STDOUT_FILENO) < 0) return 1;
    close(null_fd);
    console_install();
    if (fuzz_open_kernel()) return 1;
    g_dir = fuzz_enter_temp_dir("class_file");
    return g_dir.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!only_declarations(data, size)) return -1;  // kept out of the corpus
    if (!fuzz_write_file(g_dir + "/fz.class", data, size)) return 0;
    if (cls_find_class("fz")) {
        if (kern_dispatch_line(".fzobj = .fz.new") == 0) {
            kern_dispatch_line("class inspect .fzobj");
            kern_dispatch_line(".fzcopy = .fzobj.copy");
            kern_dispatch_line("class free .fzobj .fzcopy");
        }
        kern_dispatch_line("class inspect class fz");
    }
    cls_clear_all();
    res_clear_r();
    return 0;
}
