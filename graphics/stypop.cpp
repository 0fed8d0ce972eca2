// Style and scheme name lists: the files of one style class along the
// ado-path, ordered by the sequence numbers they declare, stored as arrays
// of names and labels in the class system.
#include "graphics/stypop.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/textfile.h"

namespace {

enum {
    kMaxEntries = 500,   // names one population keeps
    kWordMax = 32,       // longest name or label
    kLineMax = 80,       // bytes of a style-file line read (79 characters)
    kLabelListCut = 26,  // a list name of 27 or more characters is cut to this before "_LABEL"
};
constexpr int64_t kNoSequence = 2147483647;  // sequence of a file that declares none

struct entry {
    std::string name;   // the part of the file name between the class and the suffix
    std::string label;  // display label
    int64_t sequence;   // ordering key
};

std::string upper_first(const std::string& s)
{
    std::string out = s;
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = (char)(out[0] - 'a' + 'A');
    return out;
}

// Reads the sequence and label lines of a style file; false when it cannot be opened.
bool read_style_file(const std::string& path, int64_t* sequence, std::string* label)
{
    int fd = file_open(path.c_str(), fo_text | fo_quiet);
    if (fd < 0) return false;
    text_file tf;
    file_text_init(&tf, fd, TEXT_MODE_READ);
    bool have_seq = false, have_label = false;
    char line[kLineMax];
    while (!(have_seq && have_label) && file_text_read_line(line, sizeof line, &tf) > 0) {
        tok_state ts;
        tok_begin(&ts, line);
        std::string word = tok_next(&ts, TOK_SEP_CMD);
        if (word == "sequence" && !have_seq) {
            std::string n = tok_next(&ts, TOK_SEP_CMD);
            char* end = nullptr;
            long long v = strtoll(n.c_str(), &end, 10);
            if (!n.empty() && !*end) {
                *sequence = v;
                have_seq = true;
            }
        } else if (word == "label" && !have_label) {
            const char* p = ts.pos;
            while (*p == ' ' || *p == '\t') p++;
            std::string t;
            int bad = 0;
            if (*p == '"' || (*p == '`' && p[1] == '"')) {
                // A quoted label keeps its blanks.
                const char* e = *p == '`' ? tok_skip_compound_quote(p, &bad) : tok_skip_quote(p, &bad);
                size_t open = *p == '`' ? 2 : 1;
                if (!bad && (size_t)(e - p) >= 2 * open) t.assign(p + open, (size_t)(e - p) - 2 * open);
            } else {
                t = tok_next(&ts, TOK_SEP_CMD);
            }
            if (!t.empty() && t.size() <= kWordMax) {
                *label = t;
                have_label = true;
            }
        }
    }
    file_text_close(&tf);
    return true;
}

// The part P of a file name cls-P<suffix>, or "" when the name does not fit.
std::string name_part(const std::string& file, const std::string& cls, const std::string& suffix)
{
    if (file.size() <= cls.size() + 1 + suffix.size()) return "";
    if (file.compare(0, cls.size(), cls) != 0 || file[cls.size()] != '-') return "";
    if (file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) return "";
    std::string p = file.substr(cls.size() + 1, file.size() - cls.size() - 1 - suffix.size());
    if (p.size() > kWordMax || p.find('.') != std::string::npos) return "";
    return p;
}

void collect(const std::string& dir, const std::string& cls, const std::string& suffix,
             std::vector<entry>* table)
{
    dir_listing d;
    if (path_dir_open(dir.c_str(), &d, 1) != 0) return;
    dir_entry e;
    while (path_dir_next(&e, &d) == 0) {
        if (e.kind != 1) continue;
        std::string p = name_part(e.name, cls, suffix);
        if (p.empty()) continue;
        std::string path = dir + e.name;
        if (p.size() >= 2 && p[0] == 'p' && p[1] == '#') {
            // p#R stands for the fifteen names p1R ... p15R.
            int64_t s = kNoSequence;
            std::string unused;
            read_style_file(path, &s, &unused);
            for (int i = 1; i <= 15 && (int)table->size() < kMaxEntries; i++) {
                std::string n = "p" + std::to_string(i) + p.substr(2);
                table->push_back(entry{n, upper_first(n), s + i - 1});
            }
            continue;
        }
        if (p.size() >= 2 && p[0] == 'p' && isdigit((unsigned char)p[1])) continue;
        if ((int)table->size() >= kMaxEntries) continue;
        bool known = false;
        for (const entry& t : *table) known = known || t.name == p;
        if (known) continue;
        entry t{p, upper_first(p), kNoSequence};
        if (read_style_file(path, &t.sequence, &t.label)) table->push_back(t);
    }
    path_dir_close(&d);
}

// The global instance of class null named name, made when missing; null on failure.
cls_node* list_object(const std::string& name)
{
    cls_node* obj = cls_find_path(name.c_str());
    if (obj) return cls_type(obj) == CLS_T_INSTANCE ? obj : nullptr;
    int type = 0;
    cls_node* taken = nullptr;
    cls_hash_find(&type, name.c_str(), nullptr, &taken);
    if (taken) {
        rc_message_prefixed(name.c_str(), RC_CLS_EXISTS, 1);
        return nullptr;
    }
    cls_node* made = nullptr;
    if (cls_create_global(&made, name.c_str(), "null") != 0) return nullptr;
    return cls_find_path(name.c_str());
}

bool store(const std::string& list, const std::string& cls, const std::vector<entry>& table, bool labels)
{
    cls_node* obj = list_object(list);
    if (!obj) return false;
    if (cls_add_array_member(obj, cls.c_str()) != 0) return false;
    cls_node* arr = cls_follow(cls_member_node(obj, cls.c_str()));
    for (const entry& t : table) {
        int rc = cls_array_push_string((labels ? t.label : t.name).c_str(), arr);
        if (rc) {
            rc_message(rc);
            return false;
        }
    }
    return true;
}

}  // namespace

void stypop_populate(const char* list, const char* cls, const char* suffix)
{
    std::string lname = list;
    cls_node* existing = cls_find_path(lname.c_str());
    if (existing && (cls_type(existing) != CLS_T_INSTANCE || cls_member_node(existing, cls))) return;

    std::vector<entry> table;
    std::string file = std::string(cls) + suffix;
    char letter[PATH_BYTES];
    path_letter_subdir(file.c_str(), letter);
    for (const std::string& dir : path_adopath_dirs()) {
        collect(dir, cls, suffix, &table);
        collect(dir + letter + "/", cls, suffix, &table);
    }
    std::stable_sort(table.begin(), table.end(), [](const entry& a, const entry& b) {
        if (a.sequence != b.sequence) return a.sequence < b.sequence;
        return a.name < b.name;
    });

    std::string twin = (lname.size() >= 27 ? lname.substr(0, kLabelListCut) : lname) + "_LABEL";
    if (!store(lname, cls, table, false)) return;
    if (!store(twin, cls, table, true)) {
        cls_drop_global(lname.c_str(), 0);
        cls_drop_global(twin.c_str(), 0);
    }
}

void stypop_styles(const char* cls) { stypop_populate("__STYLES", cls, ".style"); }

void stypop_schemes() { stypop_populate("__STYLES", "scheme", ".scheme"); }
