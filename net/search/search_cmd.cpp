// search and lookup: keywords looked up in the search index files along the
// ado-path and, on request, by the package search service.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "net/commands.h"
#include "net/packages/search.h"
#include "net/search/keysearch.h"

namespace {

enum {
    KEY_NUMBERED_FILES = 15  // orvex1.key .. orvex15.key
};

// Only the space character separates words, and runs of spaces give no empty word. For "a  b " the
// first pass stores "a", the second skips to position 3 and stores "b", and the last meets only
// the trailing space, where end equals i and nothing is stored.
std::vector<std::string> blank_words(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') i++;
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// The index files to read: using(), or the numbered files, site.key and
// user.key found along the ado-path. 0, or 601 after its message.
int index_files(const char* using_name, std::vector<std::string>* files)
{
    char found[PATH_MAX_LEN];
    if (using_name[0]) {
        std::string name = using_name;
        // A name with a slash or backslash is taken as a path. It is not looked up along the
        // ado-path, and only a missing extension is supplied: "sub/my" becomes "sub/my.key".
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
            char ext[16];
            path_extension(name.c_str(), ext, 12);
            if (!ext[0]) name += ".key";
            files->push_back(name);
            return 0;
        }
        // The name is split at its last dot because the lookup takes base and extension apart:
        // "my.idx" gives "my" and "idx", while "my" keeps the extension "key".
        std::string base = name, ext = "key";
        size_t dot = name.find_last_of('.');
        if (dot != std::string::npos) {
            base = name.substr(0, dot);
            ext = name.substr(dot + 1);
        }
        if (!path_find_on_adopath(found, base.c_str(), ext.c_str(), 0)) return file_msg_rc(name.c_str(), 601);
        files->push_back(found);
        return 0;
    }
    // One counter covers all the names: 1 to 15 give orvex1 to orvex15, 16 gives site and 17 gives
    // user. A file that is not found is skipped without a message, so the list can be empty
    // although the result is 0.
    for (int i = 1; i <= KEY_NUMBERED_FILES + 2; i++) {
        char base[16];
        if (i <= KEY_NUMBERED_FILES) snprintf(base, sizeof base, "orvex%d", i);
        else snprintf(base, sizeof base, "%s", i == KEY_NUMBERED_FILES + 1 ? "site" : "user");
        if (path_find_on_adopath(found, base, "key", 0)) files->push_back(found);
    }
    return 0;
}

// The same request goes through the files in list order, and the callers read the matches from it
// afterwards. The first nonzero code ends the loop and leaves the later files unread; an empty
// list gives 0.
int search_files(key_request* r, const char* using_name)
{
    std::vector<std::string> files;
    int rc = index_files(using_name, &files);
    if (rc) return rc;
    for (const std::string& f : files)
        if ((rc = key_search_file(r, f.c_str())) != 0) return rc;
    return 0;
}

// The sources are numbered by what is searched: with both, the web is (2); alone, it is (1). The
// paragraph opened for the local source is closed only after the optional web line, so both stand
// in one paragraph.
void search_heading(const std::string& keywords, bool local, bool web)
{
    out_qmrkf("{p 8 19} Keywords:  {res}%s{txt}{p_end}\n", keywords.c_str());
    if (local) {
        out_print_qmrk("{p 10 19} Search: {res} (1) Official help files, FAQs, Examples, OJs, and OTBs");
        if (web) out_print_qmrk("{break}(2) Web resources from Orvex and from other users");
        out_print_qmrk("{txt}{p_end}\n\n{title:Search of official help files, FAQs, Examples, OJs, and OTBs}\n");
    } else {
        out_print_qmrk("{p 10 19} Search: {res} (1) Web resources from Orvex and from other users {txt}{p_end}\n");
    }
    out_newline();
}

}  // namespace

int net_cmd_search(int arg)
{
    (void)arg;
    // The keywords: the text up to the first comma.
    const char* p = g_tok.pos;
    const char* comma = strchr(p, ',');
    std::string keywords(p, comma ? (size_t)(comma - p) : strlen(p));
    size_t a = keywords.find_first_not_of(' ');
    // Trims spaces at both ends. "  linear regression " has its first other character at 2 and its
    // last at 18, so 18 - 2 + 1 = 17 characters are kept. Text of spaces only becomes empty and is
    // refused below.
    keywords = a == std::string::npos ? "" : keywords.substr(a, keywords.find_last_not_of(' ') - a + 1);
    if (keywords.empty()) return rc_message(RC_SYNTAX);
    if (keywords.size() > KEY_TEXT_MAX) keywords.resize(KEY_TEXT_MAX);
    // The option parser starts at the comma itself, or at the terminating null when there are no
    // options.
    g_tok.pos = comma ? comma : p + strlen(p);

    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    const bool all = parse_opt_flag(&g_tok, &g_parse, "all", 2, 0) == 1;
    const bool net = parse_opt_flag(&g_tok, &g_parse, "net", 1, 0) == 1;
    const bool local = parse_opt_flag(&g_tok, &g_parse, "local", 1, 0) == 1;
    key_request r;
    r.detail = parse_opt_flag(&g_tok, &g_parse, "detail", 1, 1) == 1;
    r.any = parse_opt_flag(&g_tok, &g_parse, "or", 2, 0) == 1;
    bool search_local, search_web;
    if (all || (net && local)) search_local = search_web = true;
    else if (net || local) search_local = local, search_web = net;
    else {
        // Without all, net or local the setting decides. Each test excludes only the opposite
        // value, so a setting that is neither of the two searches both places.
        search_local = g_set.searchdefault != SET_SEARCH_NET;
        search_web = g_set.searchdefault != SET_SEARCH_LOCAL;
    }
    char using_name[TOK_ARG_BYTES] = "";
    // These options concern the index files only. In a search of the web alone they are not picked
    // up here and stay for parse_opts_unused to deal with.
    if (search_local) {
        if (parse_opt_flag(&g_tok, &g_parse, "author", 1, 0) == 1) r.mode = KEY_MODE_AUTHOR;
        // Tested after author, so entry wins when both are given.
        if (parse_opt_flag(&g_tok, &g_parse, "entry", 3, 0) == 1) r.mode = KEY_MODE_ENTRY;
        r.exact = parse_opt_flag(&g_tok, &g_parse, "exact", 2, 0) == 1;
        r.historical = parse_opt_flag(&g_tok, &g_parse, "historical", 1, 0) == 1;
        r.separate = parse_opt_flag(&g_tok, &g_parse, "separate", 3, 1) == 1;
        char cls[KEY_CLASS_MAX + 1] = "";
        parse_opt_text_short(1, "class", &g_tok, &g_parse, cls, sizeof cls);
        r.cls = cls;
        static const struct { const char* name; int min; } classes[] = {
            {"manual", 3}, {"otb", 3}, {"faq", 3}, {"oj", 2}};
        // A class flag replaces the text of class(). The loop stops at the first one found, so
        // with manual and faq together the class is "manual" and faq is never asked for.
        for (const auto& c : classes) {
            if (parse_opt_flag(&g_tok, &g_parse, c.name, c.min, 0) == 1) {
                r.cls = c.name;
                break;
            }
        }
        parse_opt_text_short(5, "using", &g_tok, &g_parse, using_name, sizeof using_name);
    }
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;

    // Stored results are cleared only once the options are accepted, so a syntax error leaves the
    // earlier ones in place. Both counts stand at missing until the search has run to its end.
    res_clear_r_all();
    res_set_r_scalar(MISSING_DOT, "matches", RES_VISIBLE);
    res_set_r_scalar(MISSING_DOT, "entries", RES_VISIBLE);
    r.words = key_prepare(keywords, true);
    path_site_address("faq", &r.faq);

    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_qmrk("{title:Keyword search}\n\n");
    search_heading(keywords, search_local, search_web);
    if (search_local) {
        rc = search_files(&r, using_name);
        if (rc) return rc;
        out_newline();
    }
    if (search_web) {
        out_msg_class = OUT_TEXT;
        out_newline();
        out_print_qmrk("{title:Web resources from Orvex and other users}\n");
        out_newline();
        // The web search takes the plain words of the keywords, not the list key_prepare made for
        // the index files.
        rc = net_search_query("", blank_words(keywords), "bds", r.any, false, false);
        if (rc) return rc;
    }
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("(end of search)\n");
    res_drop_r_scalar("matches");
    res_drop_r_scalar("entries");
    // The counts come from the index request alone; nothing from the web search is added.
    res_set_r_scalar(r.matches, "matches", RES_VISIBLE);
    res_set_r_scalar(r.entries, "entries", RES_VISIBLE);
    out_ensure_qmrk();
    out_msg_class = saved;
    return 0;
}

// The request is "keywords, options" as plain text, split at the first comma without the command
// parser. Unlike the command, it goes on with empty keywords and shows the heading.
int search_viewer_request(const char* text)
{
    std::string t = text;
    std::string keywords = t.substr(0, t.find(','));
    size_t a = keywords.find_first_not_of(' ');
    keywords = a == std::string::npos ? "" : keywords.substr(a, keywords.find_last_not_of(' ') - a + 1);
    bool all = false, net = false;
    if (t.find(',') != std::string::npos) {
        for (const std::string& w : blank_words(t.substr(t.find(',') + 1))) {
            // The length test together with the comparison accepts only the full word: "al" is too
            // short and "allx" differs. Other words are ignored without an error.
            if (w.size() >= 3 && std::string("all").compare(0, w.size(), w) == 0) all = true;
            else if (w.size() >= 3 && std::string("net").compare(0, w.size(), w) == 0) net = true;
        }
    }
    // Without options only the index files are searched; net alone replaces them, and all takes
    // both.
    const bool local = all || !net;
    bool web = all || net;
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{hline}\n");
    out_qmrkf("search for {hi:%s}{right:(manual:  {hi:[R] search})}\n", keywords.c_str());
    out_print_qmrk("{hline}\n\n");
    search_heading(keywords, local, web);
    // The Viewer reads 0 as nothing found.
    int result = 0;
    if (local && !keywords.empty()) {
        key_request r;
        r.words = key_prepare(keywords, true);
        path_site_address("faq", &r.faq);
        const int rc = search_files(&r, "");
        out_newline();
        result = rc ? rc : r.matches;
        // A failed index search keeps its return code as the result, so the web search, which
        // would overwrite it, is dropped.
        if (rc) web = false;
    }
    if (web) {
        int n = net_viewer_request(("search " + keywords).c_str(), 1, nullptr);
        // The web result replaces the local match count and is at least 1: 7 local matches
        // followed by a web result of 0 return 1.
        result = n > 0 ? n : 1;
    }
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("(end of search)\n");
    out_msg_class = saved;
    return result;
}
