// The stypop command: ado code fills a list of graph style names, drops one,
// or asks where the file of one style lives and whether it may be replaced.
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "classes/cls_node.h"
#include "graphics/commands/commands.h"
#include "graphics/stypop.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"

namespace {

enum {
    kStypopWordMax = 32,       // characters of a list, class, style name or suffix
    kStypopLabelListCut = 26   // a list name of 27 or more characters is cut to this before "_LABEL"
};
const char k_stypop_default_suffix[] = ".style";

// The next word: 0 and the word (empty when the line has ended), or 198 when
// it is longer than a word may be.
int sty_read_word(std::string* out)
{
    const char* t = tok_next(&g_tok, TOK_SEP_ARG);
    *out = t[0] == '"' ? t + 1 : t;
    return out->size() > kStypopWordMax ? rc_message(RC_SYNTAX) : 0;
}

int sty_nothing_follows()
{
    std::string extra;
    if (const int rc = sty_read_word(&extra)) return rc;
    return extra.empty() ? 0 : rc_message(RC_SYNTAX);
}

// <C> <name-or-list> [<suffix>] with nothing after them.
int sty_read_class_args(std::string* first, std::string* second, std::string* suffix)
{
    if (const int rc = sty_read_word(first)) return rc;
    if (const int rc = sty_read_word(second)) return rc;
    if (first->empty() || second->empty()) return rc_message(RC_SYNTAX);
    if (const int rc = sty_read_word(suffix)) return rc;
    if (suffix->empty()) *suffix = k_stypop_default_suffix;
    return sty_nothing_follows();
}

int sty_sub_populate()
{
    std::string list, cls, suffix;
    if (const int rc = sty_read_class_args(&list, &cls, &suffix)) return rc;
    stypop_populate(list.c_str(), cls.c_str(), suffix.c_str());
    return g_break.pending;
}

int sty_sub_clear()
{
    std::string list;
    if (const int rc = sty_read_word(&list)) return rc;
    if (list.empty()) return rc_message(RC_SYNTAX);
    if (const int rc = sty_nothing_follows()) return rc;
    const std::string twin = (list.size() > kStypopLabelListCut ? list.substr(0, kStypopLabelListCut) : list) + "_LABEL";
    for (const std::string& name : {list, twin}) {
        cls_node* n = cls_find_path(name.c_str());
        if (n && cls_type(n) == CLS_T_INSTANCE) cls_drop_global(name.c_str(), 0);
    }
    return g_break.pending;
}

// The file in dir itself or in its letter subdirectory: true and the path.
bool sty_find_in(const std::string& dir, const std::string& file, const char* letter, std::string* path)
{
    if (dir.empty()) return false;
    const std::string base = dir.back() == '/' ? dir : dir + "/";
    for (const std::string& p : {base + file, base + letter + "/" + file}) {
        if (path_file_exists(p.c_str())) {
            *path = p;
            return true;
        }
    }
    return false;
}

std::string sty_sysdir(const char* word)
{
    const char* d = path_sysdir_get(word);
    return d ? d : "";
}

int sty_sub_stylefile()
{
    std::string cls, name, suffix;
    if (const int rc = sty_read_class_args(&cls, &name, &suffix)) return rc;
    const std::string file = cls + "-" + name + suffix;
    char letter[PATH_BYTES];
    path_letter_subdir(file.c_str(), letter);
    int exists = 0, updateable = 0;
    std::string found;
    // The program's own directories come first and are never replaced.
    for (const char* word : {"UPDATES", "BASE"}) {
        if (sty_find_in(sty_sysdir(word), file, letter, &found)) {
            exists = 1;
            break;
        }
    }
    if (!exists) {
        char cwd[PATH_BYTES];
        const std::string dirs[] = {sty_sysdir("SITE"), path_cwd(cwd), sty_sysdir("PERSONAL"), sty_sysdir("PLUS"),
                                    sty_sysdir("OLDPLACE")};
        for (const std::string& d : dirs) {
            if (sty_find_in(d, file, letter, &found)) {
                exists = 1;
                char dir[PATH_BYTES];
                path_split(nullptr, dir, found.c_str());
                updateable = path_dir_writable(dir, 0) == 0;
                break;
            }
        }
    }
    if (!exists) {
        const std::string personal = sty_sysdir("PERSONAL");
        if (!personal.empty() &&
            (path_dir_writable(personal.c_str(), 0) == 0 ||
             (file_mkdir_all(personal.c_str(), 0) == 0 && path_dir_writable(personal.c_str(), 0) == 0))) {
            updateable = 1;
            found = (personal.back() == '/' ? personal : personal + "/") + file;
        }
    }
    res_clear_r();
    res_set_r_scalar(exists, "exists", RES_VISIBLE);
    res_set_r_scalar(updateable, "updateable", RES_VISIBLE);
    if (!found.empty()) res_set_r_macro("filename", found.c_str(), RES_VISIBLE);
    return g_break.pending;
}

}  // namespace

int stypop_cmd(int arg)
{
    (void)arg;
    std::string sub;
    const char* t = tok_next(&g_tok, TOK_SEP_ARG);
    sub = t[0] == '"' ? t + 1 : t;
    if (sub.empty()) return rc_message(RC_SYNTAX);
    if (sub.size() >= 3 && std::strncmp(sub.c_str(), "populate", sub.size()) == 0 && sub.size() <= 8)
        return sty_sub_populate();
    if (sub == "clear") return sty_sub_clear();
    if (sub == "stylefile") return sty_sub_stylefile();
    out_msg_class = OUT_ERROR;
    out_printf("stypop:  unrecognized subcmd %s\n", sub.c_str());
    return RC_SYNTAX;
}
