// Application switches, argument quoting, the start-up directory and files
// opened by kind.
#include "gui/shell/startup_args.h"

#include <cstring>
#include <strings.h>

#include "kernel/base/frontend/bridge.h"
#include "kernel/interp/kernel.h"
#include "kernel/output/workdir.h"
#include "platform/fs.h"
#include "platform/prefs.h"

static const char kStartSection[] = "Orvex12Start";  // section of the start-up directory

static bool needs_compound(const std::string& s)
{
    return s.find_first_of("\"$`") != std::string::npos;
}

void gui_parse_cmdline(int argc, char** argv, gui_cmdline* out)
{
    *out = gui_cmdline{};
    out->args.push_back(argc > 0 ? argv[0] : "orvex");
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (kern_is_switch(a)) {
            const char* w = a + 1;
            struct { const char* name; int* field; } flags[] = {
                {"LegacyUp", &out->legacy_up},
                {"NoUACUpdate", &out->no_uac_update},
                {"FinishNetworkUpdate", &out->finish_network_update},
                {"NoAutoQuote", &out->no_auto_quote},
                {"UseRegistryStartin", &out->use_registry_startin},
                {"Embedding", &out->embedding},
                {"Automation", &out->automation},
                {"Unregserver", &out->unreg},
                {"Unregister", &out->unreg},
                {"Regserver", &out->reg},
                {"Register", &out->reg},
            };
            bool taken = false;
            for (auto& f : flags) {
                if (strcasecmp(w, f.name) == 0) {
                    *f.field = 1;
                    taken = true;
                    break;
                }
            }
            // Interpreter switches (-b, -q ...) pass on as they were written.
            if (!taken) out->args.push_back(a);
            continue;
        }
        std::string t = a;
        // A name given in its own double quotes ("a.do") is quoted by the
        // text inside them: the quotes are not part of the name, and the
        // name keeps its quotes and its extension at the end.
        const bool quoted = t.size() >= 2 && t.front() == '"' && t.back() == '"' &&
                            t.find('"', 1) == t.size() - 1;
        std::string inner = quoted ? t.substr(1, t.size() - 2) : t;
        // A name no quoting can carry is kept as written: one holding a line
        // break is then refused whole by the start-up, never split.
        if (!out->no_auto_quote && gui_quote_check(inner) == GUI_QUOTE_OK) {
            if (needs_compound(inner)) t = gui_quote_file_name(inner);
            else if (quoted || inner.find(' ') != std::string::npos) t = "\"" + inner + "\"";
        }
        out->args.push_back(t);
    }
}

bool gui_file_has_extension(const char* name, const char* ext)
{
    std::string tail = std::string(".") + ext;
    std::string s = name;
    for (const char* end : {"", "\"", "\"'", " "}) {
        std::string want = tail + end;
        if (s.size() >= want.size() &&
            strcasecmp(s.c_str() + s.size() - want.size(), want.c_str()) == 0)
            return true;
    }
    return false;
}

bool gui_has_document_argument(const gui_cmdline& cl)
{
    for (size_t i = 1; i < cl.args.size(); i++)
        for (const char* ext : {"dta", "do", "gph", "qmrk", "qvhlp"})
            if (gui_file_has_extension(cl.args[i].c_str(), ext)) return true;
    return false;
}

// The user's documents directory.
static std::string personal_dir()
{
    const char* d = plat_getenv("XDG_DOCUMENTS_DIR");
    if (d && *d) return d;
    return plat_home_dir();
}

// Reads the start-up directory through get (section, key, value): 1 and the
// directory, or 0.
template <typename Get>
static int startdir_from(Get get, std::string* dir)
{
    dir->clear();
    std::string use;
    if (!get("UsePersonalDir", &use)) return 0;
    if (!use.empty() && use[0] == '1') {
        *dir = personal_dir();
        return dir->empty() ? 0 : 1;
    }
    if (!get("StartUpDir", dir)) {
        dir->clear();
        return 0;
    }
    return 1;
}

int gui_startdir_user(std::string* dir)
{
    return startdir_from([](const char* key, std::string* v) { return pref_get(kStartSection, key, v); },
                         dir);
}

int gui_startdir_machine(std::string* dir)
{
    const char* dirs = plat_getenv("XDG_CONFIG_DIRS");
    std::string first = dirs && *dirs ? std::string(dirs).substr(0, strcspn(dirs, ":")) : "/etc/xdg";
    std::string file = first + "/orvex/orvex12.prefs";
    return startdir_from(
        [&file](const char* key, std::string* v) { return pref_get_from(file, kStartSection, key, v); },
        dir);
}

void gui_apply_startdir()
{
    std::string dir;
    if (!gui_startdir_user(&dir)) gui_startdir_machine(&dir);
    if (!dir.empty()) gui_change_dir(1, dir.c_str());
}
