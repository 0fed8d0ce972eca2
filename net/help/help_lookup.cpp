// Help lookup: topic names, alias files, redirect files and the display of
// a help file with its INCLUDE lines.
#include "net/help/help.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"

// "Foo  bar()" becomes "f_foo_bar", and "vima_abs()" becomes "vf_abs". Characters other than
// letters, digits, "_", blanks and colons are dropped.
std::string help_topic_name(const char* text, int limit)
{
    while (*text == ' ') text++;
    // The text is cut before the "()" test, so a function name too long for the limit loses its
    // parentheses and is treated as a plain topic.
    std::string src(text, strnlen(text, (size_t)limit - 1));
    bool function = src.size() >= 2 && src.compare(src.size() - 2, 2, "()") == 0;
    if (function) src.resize(src.size() - 2);
    std::string name;
    bool in_run = false;
    for (char c : src) {
        if (c == ' ' || c == ':') {
            if (!in_run) name += '_';
            in_run = true;
            continue;
        }
        // A dropped character also ends a run: "a - b" gives "a__b", one "_" for each blank.
        in_run = false;
        if (c >= 'A' && c <= 'Z') name += (char)(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') name += c;
    }
    if (function) name = name.compare(0, 5, "vima_") == 0 ? "vf_" + name.substr(5) : "f_" + name;
    // The "f_" or "vf_" prefix can push the name past the limit again, hence this second cut.
    if ((int)name.size() > limit - 1) name.resize((size_t)limit - 1);
    return name;
}

// Reads a whole small file; false when it cannot be opened.
static bool read_file(const char* path, std::string* out)
{
    int fd = file_open(path, fo_quiet);
    if (fd < 0) return false;
    char buf[HELP_READ_BUF];
    long n;
    out->clear();
    while ((n = plat_read(fd, buf, sizeof buf)) > 0) out->append(buf, (size_t)n);
    file_close(fd);
    return true;
}

// The first line that begins with the key wins, and letter case counts. When nothing matches, *out
// keeps its old value.
bool help_alias_find(const char* kind, const char* key, std::string* out, bool normalise)
{
    if (!key[0]) return false;
    // The key's first character picks the file: key "regress" with kind "help_alias" looks in
    // "rhelp_alias.maint".
    std::string base = std::string(1, key[0]) + kind;
    char path[FILE_NAME_BYTES];
    std::string text;
    if (!path_find_on_adopath(path, base.c_str(), "maint", 0) || !read_file(path, &text)) return false;
    size_t klen = strlen(key);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // A CR LF pair yields an extra empty line here. That does no harm, because a line must be
        // longer than the key to match.
        pos = end + 1;
        // The blank or tab required after the key keeps "reg" from matching a line for "regress".
        if (line.size() > klen && line.compare(0, klen, key) == 0 && (line[klen] == ' ' || line[klen] == '\t')) {
            std::string target = line.substr(klen + 1);
            if (normalise) {
                *out = help_topic_name(target.c_str(), HELP_ALIAS_MAX + 1);
            } else {
                // Only spaces are trimmed here, not tabs. A target made of spaces becomes empty
                // and still counts as found.
                size_t a = target.find_first_not_of(' ');
                size_t b = target.find_last_not_of(' ');
                target = a == std::string::npos ? "" : target.substr(a, b - a + 1);
                if (target.size() > HELP_ALIAS_MAX) target.resize(HELP_ALIAS_MAX);
                *out = target;
            }
            return true;
        }
    }
    return false;
}

int help_qmrk_alias(const char* word, char* out)
{
    std::string target;
    if (!word || !help_alias_find("qmrk_alias", word, &target, false)) return 1;
    // Writes up to 503 characters and the terminator, so out must have room for 504 bytes.
    snprintf(out, HELP_ALIAS_MAX + 1, "%s", target.c_str());
    return 0;
}

// ---- help file lines ----

// Reads a help file's lines: a line ends at LF or CR (a CR LF or LF CR pair
// is one end); longer than 254 characters it is cut and the rest is the next
// line; the end of the file or a line beginning with byte 26 ends the text.
struct help_reader {
    int fd;
    char buf[HELP_READ_BUF];
    // pos is the next unread byte of buf and count the number of bytes in it. Both start at 0,
    // which makes the first reader_byte call fill the buffer.
    long count, pos;
    // Once set, reader_line returns false without reading again, so text after an ending byte 26
    // is never shown.
    bool done;
};

// Gives -1 at the end of the file and on a read error alike. The unsigned cast keeps a byte of
// value 255 apart from that -1.
static int reader_byte(help_reader* r)
{
    if (r->pos >= r->count) {
        r->count = plat_read(r->fd, r->buf, sizeof r->buf);
        r->pos = 0;
        if (r->count <= 0) return -1;
    }
    return (unsigned char)r->buf[r->pos++];
}

static int reader_peek(help_reader* r)
{
    int c = reader_byte(r);
    // Stepping back works even just after a refill, since a successful reader_byte leaves pos at 1
    // or more.
    if (c >= 0) r->pos--;
    return c;
}

static bool reader_line(help_reader* r, std::string* line)
{
    line->clear();
    if (r->done) return false;
    int c = reader_byte(r);
    // Byte 26 ends the text only as the first byte of a line; further in it is kept as an ordinary
    // character.
    if (c < 0 || c == 26) {
        r->done = true;
        return false;
    }
    while (c >= 0) {
        if (c == '\n' || c == '\r') {
            int next = reader_peek(r);
            // The second byte is swallowed only when it differs from the first: CR LF is one end,
            // while LF LF is two and gives a blank line.
            if ((next == '\n' || next == '\r') && next != c) reader_byte(r);
            return true;
        }
        line->push_back((char)c);
        if ((int)line->size() == HELP_LINE_MAX) return true;
        c = reader_byte(r);
    }
    // A last line without a line end is still delivered; the next call then finds the end of the
    // file.
    return true;
}

// Tabs to the next multiple of 8 columns, at most 246 characters kept; a
// line without tabs is printed as read.
static std::string expand_tabs(const std::string& line)
{
    if (line.find('\t') == std::string::npos) return line;
    std::string out;
    for (char c : line) {
        // With 3 characters so far a tab adds 5 blanks, and with 8 it adds a full 8.
        if (c == '\t') out.append(8 - out.size() % 8, ' ');
        else out += c;
        if (out.size() >= HELP_PRINT_MAX) break;
    }
    // The last tab can run past the limit before the loop stops, so the surplus is cut off.
    if (out.size() > HELP_PRINT_MAX) out.resize(HELP_PRINT_MAX);
    return out;
}

static const char INCLUDE_PREFIX[] = "INCLUDE help ";

static int print_file(const char* path, int depth);

// The file of an INCLUDE line: its own extension, or .ihlp; false when not found.
static bool include_path(const std::string& line, char* path)
{
    // sizeof counts the terminator, so 1 is taken off to skip just the 13 characters of the
    // prefix.
    std::string name = line.substr(sizeof INCLUDE_PREFIX - 1);
    size_t a = name.find_first_not_of(' ');
    name = a == std::string::npos ? "" : name.substr(a);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (name.size() > 498) name.resize(498);
    if (name.empty()) return false;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // A dot counts as an extension only after the last slash: "a.b/c" is looked up as .ihlp,
    // "c.txt" as name c with extension txt.
    bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    if (has_ext) return path_find_on_adopath(path, name.substr(0, dot).c_str(), name.substr(dot + 1).c_str(), 0);
    return path_find_on_adopath(path, name.c_str(), "ihlp", 0);
}

// Prints a help file's lines at an include depth: 0 or the Break code.
static int print_file(const char* path, int depth)
{
    help_reader r{};
    r.fd = file_open(path, fo_quiet);
    if (r.fd < 0) return 0;  // a file that cannot be opened shows as empty
    std::string line;
    int rc = 0;
    while (reader_line(&r, &line)) {
        // Input is polled before each line so that a Break can stop a long help file between
        // lines.
        gui_poll_if_input();
        if (g_break.pending) {
            rc = g_break.pending;
            break;
        }
        std::string shown = expand_tabs(line);
        // The top file has depth 1, so INCLUDE lines are followed from depths 1 to 10 and printed
        // as plain text at depth 11. This also stops a file that includes itself. An INCLUDE whose
        // file is not found is printed as text too.
        if (shown.compare(0, sizeof INCLUDE_PREFIX - 1, INCLUDE_PREFIX) == 0 && depth <= HELP_INCLUDE_DEPTH) {
            char inc[FILE_NAME_BYTES];
            if (include_path(shown, inc)) {
                rc = print_file(inc, depth + 1);
                // A Break inside an included file ends the including files as well, each closing
                // its own handle on the way out.
                if (rc) break;
                continue;
            }
        }
        out_print_qmrk((shown + "\n").c_str());
    }
    file_close(r.fd);
    return rc;
}

// Shows a help file in old-help mode, switching the context back to QMRK after.
static int show_help_file(const char* path)
{
    out_print_qmrk("{q6hlp}\n\n");
    int rc = print_file(path, 1);
    // The context is tested again after printing; without one, or with a message class below the
    // threshold, no switch back is written.
    if (out_current_ctx && out_msg_class >= out_threshold) out_print_qmrk("{qmrk}\n");
    if (out_current_ctx == out_main_ctx) out_newline();
    return rc;
}

// ---- lookup ----

static int not_found(const std::string& shown)
{
    // The message is always written in the text class, and the caller's class is put back before
    // returning.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    std::string s = shown.substr(0, HELP_SHOWN_MAX);
    out_qmrkf("help for {hilite:%s} not found\n", s.c_str());
    if (s.empty()) out_print_qmrk("try {help contents:help contents}\n");
    else out_qmrkf("try {help contents:help contents} or {search %s:search %s}\n", s.c_str(), s.c_str());
    out_msg_class = saved;
    return -1;
}

// Each pass normalises the topic, follows an alias, finds the file and reads its first bytes. A
// redirect file supplies the topic of the next pass; any other file ends the search as found.
int help_lookup(const char* topic_text, bool check)
{
    std::string topic = topic_text;
    bool rc_topic = false;
    // "r(111)" looks up topic 111, and rc_topic puts the r( ) back in the not-found message. An
    // empty "r()" is left alone and is later read as a function, giving "f_r".
    if (topic.compare(0, 2, "r(") == 0) {
        size_t p = 2;
        while (p < topic.size() && topic[p] == ' ') p++;
        std::string inside;
        while (p < topic.size() && topic[p] != ')' && topic[p] != ' ' && inside.size() < 11) inside += topic[p++];
        if (!inside.empty()) {
            topic = inside;
            rc_topic = true;
        }
    }
    std::string name;
    for (int pass = 1; pass <= HELP_PASSES; pass++) {
        name = help_topic_name(topic.empty() ? "help" : topic.c_str(), HELP_NAME_LIMIT);
        std::string alias;
        // topic and name both take the alias target. An empty target ends the search just below.
        if (help_alias_find("help_alias", name.c_str(), &alias, true)) name = topic = alias;
        char path[FILE_NAME_BYTES];
        if (name.empty() || !path_find_help(name.c_str(), path)) break;
        std::string head;
        int fd = file_open(path, fo_quiet);
        if (fd >= 0) {
            char buf[80];
            long n = plat_read(fd, buf, sizeof buf);
            if (n > 0) head.assign(buf, (size_t)n);
            file_close(fd);
        }
        // A file that does not start with ".h " is the help itself. One that cannot be opened
        // leaves head empty and so also counts as found.
        if (head.compare(0, 3, ".h ") != 0) return check ? 0 : show_help_file(path);
        // A redirect still standing on the fourth pass ends the search, so files that point at
        // each other cannot loop for ever.
        if (pass == HELP_PASSES) break;
        size_t end = head.find_first_of("\r\n", 3);
        // ".h regress" and a line end give the topic "regress": the line end is at index 10, so 7
        // characters are taken from index 3.
        topic = head.substr(3, (end == std::string::npos ? head.size() : end) - 3).substr(0, HELP_REDIRECT_MAX);
    }
    if (check) return -1;
    // The message names the last topic tried, which after an alias or redirect differs from what
    // the user typed.
    return not_found(rc_topic ? "r(" + name + ")" : name);
}
