// The news display.
#include "net/viewer/news.h"

#include <string>

#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/tempnames.h"
#include "platform/fs.h"

namespace {

enum { NEWS_LINE_MAX = 200 };  // longer lines are not shown

// The rule printed at the end closes the one news_show() has already printed, so a Viewer shows
// the text between two rules.
void no_news(bool viewer)
{
    out_msg_class = OUT_TEXT;
    out_print_text("(no news)\n");
    if (viewer) out_print_qmrk("{.-}\n");
}

}  // namespace

// The news is copied to a temporary file, read whole into memory and then printed line by line. A
// missing address, or return code 601 from the first copy, counts as "no news" and returns 0.
int news_show(bool viewer)
{
    std::string address;
    if (!path_site_address("news", &address)) {
        if (viewer) out_print_qmrk("{.-}\n");
        no_news(viewer);
        return 0;
    }
    char tmp[FILE_NAME_BYTES];
    file_new_tempfile(tmp, sizeof tmp);
    int rc = file_copy_url_checked(address.c_str(), tmp, fo_quiet);
    // Only the first copy is made with fo_quiet. A failure other than 601 repeats it without that
    // flag, and the second result decides: success goes on to show the file, failure is returned
    // to the caller.
    if (rc) {
        file_erase(tmp);
        if (viewer) out_print_qmrk("{.-}\n");
        if (rc == 601) {
            no_news(viewer);
            return 0;
        }
        rc = file_copy_url_checked(address.c_str(), tmp, 0);
        if (rc) {
            file_erase(tmp);
            return rc;
        }
    }
    int fd = file_open(tmp, fo_quiet | fo_nourl);
    if (fd < 0) {
        file_erase(tmp);
        return 9610;
    }
    std::string bytes;
    char buf[4096];
    long n;
    while ((n = plat_read(fd, buf, sizeof buf)) > 0) bytes.append(buf, (size_t)n);
    file_close(fd);
    file_erase(tmp);
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{q6hlp}\n");
    // Only complete lines within the limit are shown.
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) break;
        std::string line = bytes.substr(at, end - at);
        // A "\r\n" pair counts as one line end: in "a\r\nb" end is 1 and at becomes 3. A lone '\r'
        // or '\n' moves on by one.
        at = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
        // The length leaves out the line end, so a line of exactly 200 bytes is still shown.
        if (line.size() > NEWS_LINE_MAX) continue;
        out_print_qmrk((line + "\n").c_str());
    }
    out_ensure_qmrk();
    if (viewer) out_print_qmrk("{.-}\n");
    out_msg_class = saved;
    return 0;
}
