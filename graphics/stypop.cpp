// Population of the style and scheme lists: files named <class>-<name><suffix>
// in each ado-path directory and its letter subdirectory, ordered by the
// sequence number each file may declare, then by name.
#include "graphics/stypop.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "platform/os.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files.h"
#include "kernel/system/paths.h"
#include "kernel/system/textfile.h"

namespace {

enum { MAX_ENTRIES = 500, NAME_MAX_LEN = 32, STYLE_LINE_MAX = 79, P_SERIES = 15 };

const char k_list[] = "__STYLES";
const char k_label_list[] = "__STYLES_LABEL";

struct style_entry {
    std::string name;   // the part between the class and the suffix
    std::string label;  // display label
    int sequence;       // ordering key
};

// Reads "sequence #" and "label text" lines of a style file; false when it
// cannot be opened.
bool read_style_file(const std::string& path, int* sequence, std::string* label)
{
    int fd = file_open(path.c_str(), fo_quiet);
    if (fd < 0) return false;
    text_file tf;
    file_text_init(&tf, fd, TEXT_MODE_READ);
    char line[STYLE_LINE_MAX + 1];
    bool have_seq = false, have_label = false;
    while (!(have_seq && have_label) && file_text_read_line(line, sizeof line, &tf) > 0) {
        tok_state t;
        tok_begin(&t, line);
        std::string w = tok_next(&t, TOK_SEP_CMD);
        if (w == "sequence") {
            std::string n = tok_next(&t, TOK_SEP_CMD);
            char* end = nullptr;
            long v = strtol(n.c_str(), &end, 10);
            if (!n.empty() && end && !*end) {
                *sequence = (int)v;
                have_seq = true;
            }
        } else if (w == "label") {
            std::string l = tok_next(&t, TOK_SEP_CMD);
            if (!l.empty() && l[0] == '"') l = l.substr(1);
            if (!l.empty() && l.size() <= NAME_MAX_LEN) {
                *label = l;
                have_label = true;
            }
        }
    }
    file_text_close(&tf);
    return true;
}

void collect(const std::string& dir, const std::string& cls, const std::string& suffix,
             std::vector<style_entry>* out)
{
    dir_listing d;
    if (path_dir_open(dir.c_str(), &d, 1) != 0) return;
    dir_entry e;
    const std::string prefix = cls + "-";
    // path_dir_next_match gives false while it finds an entry.
    while (!path_dir_next_match(PLAT_ENTRY_FILE, &e, &d)) {
        std::string f = e.name;
        if (f.size() <= prefix.size() + suffix.size() || f.compare(0, prefix.size(), prefix) != 0 ||
            f.compare(f.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::string p = f.substr(prefix.size(), f.size() - prefix.size() - suffix.size());
        if (p.size() > NAME_MAX_LEN || p.find('.') != std::string::npos) continue;
        if (p.size() >= 2 && p[0] == 'p' && p[1] == '#') {
            int seq = INT_MAX;
            std::string label;
            read_style_file(dir + f, &seq, &label);
            for (int i = 1; i <= P_SERIES; ++i) {
                if ((int)out->size() >= MAX_ENTRIES) break;
                std::string n = "p" + std::to_string(i) + p.substr(2);
                std::string l = n;
                l[0] = 'P';
                out->push_back({n, l, seq == INT_MAX ? INT_MAX : seq + i - 1});
            }
            continue;
        }
        if (p.size() >= 2 && p[0] == 'p' && p[1] >= '0' && p[1] <= '9') continue;
        bool known = false;
        for (const style_entry& s : *out) known = known || s.name == p;
        if (known || (int)out->size() >= MAX_ENTRIES) continue;
        style_entry s{p, p, INT_MAX};
        if (s.label[0] >= 'a' && s.label[0] <= 'z') s.label[0] = (char)(s.label[0] - 'a' + 'A');
        if (read_style_file(dir + f, &s.sequence, &s.label)) out->push_back(s);
    }
    path_dir_close(&d);
}

// Stores names into the array member cls of the global list object name,
// made as an instance of the class null when absent.
int store(const char* name, const std::string& cls, const std::vector<std::string>& items)
{
    cls_node* list = cls_follow(cls_find_path(name));
    if (!list) {
        int type = 0;
        cls_node* taken = nullptr;
        cls_hash_find(&type, name, nullptr, &taken);
        if (taken) return rc_message_prefixed(name, RC_CLS_EXISTS, 1);
        int rc = cls_create_global(&list, name, "null");
        if (rc) return rc;
        list = cls_follow(list);
    }
    int rc = cls_add_array_member(list, cls.c_str());
    if (rc) return rc;
    cls_node* arr = cls_follow(cls_member_node(list, cls.c_str()));
    for (size_t i = 0; i < items.size(); ++i) {
        rc = cls_array_set_string(arr, (int)i, items[i].c_str());
        if (rc) return rc;
    }
    return 0;
}

void populate(const std::string& cls, const std::string& suffix)
{
    cls_node* list = cls_follow(cls_find_path(k_list));
    if (list && (cls_type(list) != CLS_T_INSTANCE || cls_member_node(list, cls.c_str()))) return;
    std::vector<style_entry> entries;
    // Style files may also sit in the subdirectory "style", other files in
    // the letter subdirectory of their file name.
    const std::string sub = suffix == ".style" ? "style/" : std::string(1, cls[0]) + "/";
    for (const std::string& dir : path_adopath_dirs()) {
        collect(dir, cls, suffix, &entries);
        collect(dir + sub, cls, suffix, &entries);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const style_entry& a, const style_entry& b) {
        return a.sequence != b.sequence ? a.sequence < b.sequence : a.name < b.name;
    });
    std::vector<std::string> names, labels;
    for (const style_entry& e : entries) {
        names.push_back(e.name);
        labels.push_back(e.label);
    }
    if (store(k_list, cls, names)) return;
    if (store(k_label_list, cls, labels)) {
        cls_drop_global(k_list, 0);
        cls_drop_global(k_label_list, 0);
    }
}

}  // namespace

void stypop_styles(const char* style_class) { populate(style_class, ".style"); }

void stypop_schemes() { populate("scheme", ".scheme"); }
