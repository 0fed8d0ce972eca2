// The package search: the query, its answer and the refusal printer.
#include "net/packages/search.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "kernel/base/poll.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/files/textfile.h"
#include "platform/fs.h"

namespace {

// Returns 198 so that a caller can print the message and leave with its code in one return
// statement.
int search_error(const std::string& text)
{
    out_msg_class = OUT_ERROR;
    out_print_text((text + "\n").c_str());
    return 198;
}

}  // namespace

// The loop runs before the test for an empty list, which is harmless because no words means no
// passes. *joined is empty after the first two errors, but holds the whole text after the length
// error.
int net_keywords(const std::vector<std::string>& words, std::string* joined)
{
    joined->clear();
    for (const std::string& w : words)
        if (w.find_first_of("+&") != std::string::npos) return search_error("keywords may not contain characters + or &");
    if (words.empty()) return search_error("keywords required");
    // Words "a" and "b" give "a+b"; the separator is left out while the text is still empty.
    for (const std::string& w : words) *joined += (joined->empty() ? "" : "+") + w;
    if (joined->size() > NSEARCH_KEYWORDS_MAX)
        return search_error("keywords may not exceed " + std::to_string(NSEARCH_KEYWORDS_MAX + 1) + " characters");
    return 0;
}

std::string net_search_path(const std::string& engine, const char* code, bool any, const std::string& keywords)
{
    std::string base = engine;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The keywords go in as they stand. In a query string "+" reads as a blank and "&" starts the
    // next parameter, which is why net_keywords refuses both inside a word.
    return base + "/websee.cgi?r=2&s=" + code + "&o=w&j=" + (any ? "o" : "a") + "&k=" + keywords;
}

int net_print_refusal(const std::string& reply)
{
    // Reading starts past the "++", so the reply must hold at least two characters; with fewer,
    // substr below would throw.
    size_t i = 2;
    while (i < reply.size() && reply[i] == ' ') i++;
    size_t end = i;
    while (end < reply.size() && reply[end] != ' ' && reply[end] != '\r' && reply[end] != '\n') end++;
    std::string word = reply.substr(i, end - i);
    int code = 198;
    if (!word.empty()) {
        char* stop = nullptr;
        long v = strtol(word.c_str(), &stop, 10);
        bool digits = isdigit((unsigned char)word[word[0] == '-' || word[0] == '+' ? 1 : 0]);
        // The whole word has to be a number: "601" returns 601, while "601x" stops at the x and
        // leaves 198.
        if (stop && *stop == '\0' && digits) code = (int)v;
    }
    size_t nl = reply.find('\n');
    // A reply of a single line prints nothing and just yields its code.
    if (nl != std::string::npos) {
        out_msg_class = OUT_ERROR;
        out_print_qmrk(reply.substr(nl + 1).c_str());
    }
    return code;
}

int net_search_query(const std::string& engine_in, const std::vector<std::string>& words, const char* code,
                     bool any, bool window, bool errnone)
{
    uint8_t saved = out_msg_class;
    std::string engine = engine_in;
    if (engine.empty() && !path_site_address("search", &engine)) {
        out_msg_class = OUT_ERROR;
        out_print_text("address of the search service is not set\n");
        return 198;
    }
    out_msg_class = OUT_TEXT;
    if (window) {
        out_print_qmrk("{.-}\n");
        out_print_text((engine + "\n").c_str());
        out_print_qmrk("{hilite:Search web for user-written additions to Orvex}\n{.-}\n\n");
    }
    std::string keywords;
    int rc = net_keywords(words, &keywords);
    if (rc) return rc;
    const std::string query = net_search_path(engine, code, any, keywords);
    out_msg_class = OUT_TEXT;
    out_print_text(("(contacting " + engine + ")\n").c_str());
    out_flush_if_visible();

    char tmp[FILE_NAME_BYTES];
    file_new_tempfile(tmp, sizeof tmp);
    const uint8_t checksum = g_file_set.checksum;
    g_file_set.checksum = 0;
    rc = file_copytextfile(query.c_str(), tmp);
    // Restored before rc is looked at, so a failed copy also leaves the user's checksum setting as
    // it was.
    g_file_set.checksum = checksum;
    std::string reply;
    if (!rc) {
        int fd = file_open(tmp, fo_quiet | fo_nourl);
        // A negative descriptor carries the return code with its sign turned; it also keeps the
        // read loop below from starting.
        if (fd < 0) rc = -fd;
        char buf[NSEARCH_BLOCK];
        long n = 0;
        while (!rc && (n = plat_read(fd, buf, sizeof buf)) > 0) reply.append(buf, (size_t)n);
        if (fd >= 0) file_close(fd);
        if (n < 0) rc = 692;
    }
    // Runs after success and failure alike, once the descriptor is closed.
    file_erase(tmp);
    if (rc) return rc;

    out_msg_class = OUT_TEXT;
    if (reply.empty()) {
        out_print_text("no matches\n");
        out_msg_class = saved;
        return errnone ? 111 : 0;
    }
    if (reply.compare(0, 2, "++") == 0) {
        rc = net_print_refusal(reply);
        out_msg_class = saved;
        return rc;
    }
    out_newline();
    out_print_qmrk("{qmrk}\n{q6hlp}\n");
    // Printed in pieces of whole lines, so that no directive is cut in two.
    for (size_t at = 0; at < reply.size();) {
        poll_step();
        if (g_break.pending) {
            out_msg_class = saved;
            return g_break.pending;
        }
        // Takes the last newline among the next 512 bytes. It may lie before at, in text already
        // printed, hence the end < at test; the piece is then cut by size, so at moves forward on
        // each pass. With 700 bytes and that newline at 490, the first piece is bytes 0 to 490 and
        // the second the remaining 209.
        size_t end = reply.rfind('\n', at + NSEARCH_BLOCK - 1);
        end = end == std::string::npos || end < at ? std::min(reply.size(), at + NSEARCH_BLOCK) : end + 1;
        if (reply.size() - at <= NSEARCH_BLOCK) end = reply.size();
        out_print_qmrk(reply.substr(at, end - at).c_str());
        at = end;
    }
    out_msg_class = saved;
    return 0;
}
