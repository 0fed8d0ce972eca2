// Update sites: contacting a site, its index, level files, contents lists
// and the preferences that remember what was seen.
#include "net/update/update_site.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/output/dates.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"
#include "kernel/system/files/textfile.h"
#include "net/edition.h"
#include "net/packages/package.h"
#include "net/packages/search.h"
#include "net/update.h"
#include "platform/fs.h"
#include "platform/prefs.h"

upd_state g_upd;

namespace {

const char PREF_SECTION[] = "set_w";
const char LEVEL_NONE[] = "(none)";
// Reason numbers of a refused URL location (shown while debug is on).
enum { REASON_TOO_SHORT = 104, REASON_NOT_MAKERS = 106, LOCATION_MIN = 6 };

// Cleans a line: tabs become blanks, it ends at the first CR or LF, and
// leading and trailing blanks go.
std::string clean(std::string s)
{
    size_t end = s.find_first_of("\r\n");
    if (end != std::string::npos) s.resize(end);
    for (char& c : s)
        if (c == '\t') c = ' ';
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool is_integer(const std::string& s)
{
    size_t i = s[0] == '+' || s[0] == '-' ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); i++)
        if (!isdigit((unsigned char)s[i])) return false;
    return true;
}

std::vector<std::string> words_of(const std::string& s)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') i++;
        size_t end = s.find(' ', i);
        if (end == std::string::npos) end = s.size();
        if (end > i) w.push_back(s.substr(i, end - i));
        i = end;
    }
    return w;
}

// A level made of the words from *i on: one word, or a day of at most two
// characters followed by two more words, under UPD_LEVEL_MAX characters.
std::string level_of_words(const std::vector<std::string>& w, size_t* i)
{
    if (*i >= w.size() || w[*i].size() >= UPD_LEVEL_MAX) return "";
    std::string level = w[(*i)++];
    if (level.size() <= 2) {
        for (int k = 0; k < 2 && *i < w.size(); k++) {
            if (level.size() + 1 + w[*i].size() >= UPD_LEVEL_MAX) break;
            level += " " + w[(*i)++];
        }
    }
    return level;
}

// Fetches a file (path or URL) into a string: 0 or the copy's code.
int fetch(const std::string& location, std::string* bytes, bool text, bool checked)
{
    char tmp[FILE_NAME_BYTES];
    file_new_tempfile(tmp, sizeof tmp);
    int rc;
    if (text) {
        const uint8_t saved = g_file_set.checksum;
        g_file_set.checksum = 0;
        rc = file_copytextfile(location.c_str(), tmp);
        g_file_set.checksum = saved;
    } else {
        rc = checked ? file_copy_url_checked(location.c_str(), tmp, fo_quiet)
                     : file_copy_url(location.c_str(), tmp, fo_quiet | fo_nochecksum);
    }
    if (!rc) {
        int fd = file_open(tmp, fo_quiet | fo_nourl);
        if (fd < 0) {
            rc = -fd;
        } else {
            bytes->clear();
            char buf[4096];
            long n;
            while ((n = plat_read(fd, buf, sizeof buf)) > 0) bytes->append(buf, (size_t)n);
            file_close(fd);
            if (n < 0) rc = 692;
        }
    }
    file_erase(tmp);
    return rc;
}

void site_error(const std::string& site, const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text((site + text + "\n").c_str());
}

// The site query: location/up.cgi with the release; a "++" reply refuses.
int site_query(const std::string& location, bool quiet)
{
    std::string base = location;
    if (!base.empty() && base.back() != '/') base += '/';
    char query[64];
    snprintf(query, sizeof query, "up.cgi?v=%d&r=1", NET_RELEASE);
    std::string reply;
    uint8_t saved = out_msg_class;
    // A service that does not answer is no refusal.
    if (fetch(base + query, &reply, false, false) != 0) {
        out_msg_class = saved;
        return 0;
    }
    if (reply.size() > UPD_REPLY_BYTES) reply.resize(UPD_REPLY_BYTES);
    if (reply.size() < 2 || reply.compare(0, 2, "++") != 0) return 0;
    if (quiet) {
        // The code without the message.
        output_context* ctx = out_current_ctx;
        out_current_ctx = nullptr;
        int rc = net_print_refusal(reply);
        out_current_ctx = ctx;
        return rc;
    }
    return net_print_refusal(reply);
}

}  // namespace

std::string upd_current_site()
{
    if (!g_upd.site.empty()) return g_upd.site;
    std::string s;
    return path_site_address("update", &s) ? s : "";
}

int upd_resolve_site(const std::string& text, std::string* site)
{
    char buf[FILE_NAME_BYTES];
    std::string t = !text.empty() && text[0] == '"' ? text.substr(1) : text;
    if (!t.empty() && t.back() == '"') t.pop_back();
    if (t.empty() || t.size() >= sizeof buf) return rc_message(198);
    snprintf(buf, sizeof buf, "%s", t.c_str());
    path_site_alias(buf);
    std::string s = buf;
    if (s == "ORVEX" || s.compare(0, 6, "ORVEX/") == 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("address of the update server is not set\n");
        return 198;
    }
    if (!path_is_url(s.c_str())) {
        snprintf(buf, sizeof buf, "%s", s.c_str());
        path_absolute(buf);
        s = buf;
    }
    if (s.size() > UPD_SITE_MAX) return rc_message(198);
    *site = s;
    return 0;
}

int upd_parse_index(const std::string& bytes, bool off_counts, std::string* field)
{
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = clean(bytes.substr(at, std::min(end - at, (size_t)UPD_INDEX_LINE - 1)));
        at = end + 1;
        if (line == "OFF" && off_counts) return 696;
        size_t sp = line.find(' ');
        if (sp == std::string::npos) continue;
        std::string first = line.substr(0, sp);
        if (!is_integer(first) || atol(first.c_str()) != NET_RELEASE) continue;
        std::string rest = clean(line.substr(sp + 1));
        if (rest.empty()) continue;
        *field = rest;
        return 0;
    }
    return 610;
}

int contact_update_site(const std::string& text, bool quiet)
{
    std::string site;
    if (g_upd.contacted && text == g_upd.site) {
        site = text;
    } else {
        int rc = upd_resolve_site(text, &site);
        if (rc) return rc;
    }
    const bool url = path_is_url(site.c_str());
    if (!quiet) {
        out_msg_class = OUT_TEXT;
        out_print_text(((url ? "(contacting " : "(examining ") + site + ")\n").c_str());
        out_flush_if_visible();
    }
    const std::string index = net_join(site, "orvex.upd");
    std::string bytes;
    int rc = fetch(index, &bytes, false, url);
    if (rc) {
        if (!quiet) site_error(site, url ? " did not respond or is not a valid update site" : " is not a valid update disk");
        return rc;
    }
    std::string field;
    // Under the update override an OFF line does not stop the reading.
    rc = upd_parse_index(bytes, url && !g_set.regress, &field);
    if (rc == 696) {
        if (!quiet) site_error(site, " is temporarily unavailable");
        return 696;
    }
    if (rc) {
        if (!quiet) {
            out_msg_class = OUT_ERROR;
            out_print_text((site + "\n").c_str());
            out_printf("does not contain updates for Orvex %s\n", NET_RELEASE_TEXT);
        }
        return 610;
    }
    std::string location;
    if (url) {
        location = path_is_url(field.c_str()) ? field : net_join(site, field);
        std::string makers;
        path_site_address("updatedir", &makers);
        int reason = 0;
        if (location.size() <= LOCATION_MIN || makers.size() <= LOCATION_MIN) {
            reason = REASON_TOO_SHORT;
        } else {
            while (!makers.empty() && makers.back() == '/') makers.pop_back();
            if (location.back() == '/') makers += '/';
            if (makers != location) reason = REASON_NOT_MAKERS;
        }
        if (reason) {
            if (!quiet) {
                out_msg_class = OUT_ERROR;
                if (g_set.debug) out_printf("reason %d\n", reason);
                out_print_text((location + " is not a valid update site\n").c_str());
            }
            return 610;
        }
        if ((rc = site_query(location, quiet)) != 0) return rc;
    } else {
        if (path_is_url(field.c_str())) {
            if (!quiet) site_error(site, " is not a valid update disk");
            return 610;
        }
        location = field[0] == '/' ? field : net_join(site, field);
    }
    g_upd.site = site;
    g_upd.location = location;
    g_upd.contacted = true;
    return 0;
}

std::string upd_level_text(const std::string& bytes)
{
    std::string head = bytes.substr(0, UPD_LEVEL_BYTES);
    std::vector<std::string> w = words_of(clean(head));
    size_t i = 0;
    std::string level = level_of_words(w, &i);
    return level.empty() ? LEVEL_NONE : level;
}

std::string upd_read_level(const std::string& path)
{
    std::string bytes;
    uint8_t saved = out_msg_class;
    int rc = path_is_url(path.c_str()) ? fetch(path, &bytes, false, false) : 0;
    if (!path_is_url(path.c_str())) {
        int fd = plat_open(path.c_str(), PLAT_O_READ, 0);
        if (fd < 0) rc = 601;
        else {
            char buf[UPD_LEVEL_BYTES];
            long n = plat_read(fd, buf, sizeof buf);
            plat_close(fd);
            if (n < 0) rc = 692;
            else bytes.assign(buf, (size_t)n);
        }
    }
    out_msg_class = saved;
    return rc ? LEVEL_NONE : upd_level_text(bytes);
}

double upd_date_value(const std::string& level)
{
    double d = date_parse_daily(level.c_str(), "dmy", MISSING_DOT);
    return is_missing(d) ? 0 : d;
}

std::string upd_today()
{
    plat_tm t{};
    plat_local_time_of(plat_time_now(), &t);
    std::string month = std::string(date_month_names[(t.month + 11) % 12]).substr(0, 3);
    month[0] = (char)toupper((unsigned char)month[0]);
    char buf[32];
    snprintf(buf, sizeof buf, "%02d %s %04d", t.day, month.c_str(), t.year);
    return buf;
}

char* upd_installed_level(char* buf)
{
    std::string level = LEVEL_NONE;
    for (const char* word : {"UPDATES", "BASE"}) {
        const char* dir = path_sysdir_get(word);
        if (!dir || !*dir) continue;
        std::string path = net_join(dir, "update");
        if (plat_is_file(path.c_str())) {
            level = upd_read_level(path);
            break;
        }
    }
    snprintf(buf, 64, "%s", level.c_str());
    return buf;
}

void upd_startup_note(bool batch, int* counter)
{
    if (batch || !counter) return;
    char buf[64];
    if (upd_date_value(upd_installed_level(buf)) >= upd_date_value(upd_pref("adosourcedate", LEVEL_NONE))) return;
    char line[96];
    snprintf(line, sizeof line, "     %2d.  ", ++*counter);
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_text(line);
    out_print_qmrk("New update available; type -{orvex update all:update all}-\n");
    out_msg_class = saved;
}

static std::string installed_in(const char* sub, std::string* dir)
{
    const char* orvex = path_sysdir_get("ORVEX");
    std::string d = net_join(orvex ? orvex : "", sub);
    if (dir) *dir = d;
    return upd_read_level(net_join(d, "update"));
}

std::string upd_installed_docs(std::string* dir)
{
    return installed_in("docs", dir);
}

std::string upd_installed_utilities(std::string* dir)
{
    return installed_in("utilities", dir);
}

std::string upd_pref(const char* key, const char* dflt)
{
    std::string v;
    return pref_get(PREF_SECTION, key, &v) && !v.empty() ? v : dflt;
}

void upd_pref_set(const char* key, const std::string& value)
{
    if (!pref_set(PREF_SECTION, key, value.c_str())) {
        out_msg_class = OUT_ERROR;
        out_printf("(preference %s could not be saved)\n", key);
    }
}

// Reads an available level and remembers it as a source date.
static std::string available(const std::string& sub, const char* pref)
{
    std::string level = upd_read_level(net_join(net_join(g_upd.location, sub), "update"));
    if (upd_pref(pref, LEVEL_NONE) != level) upd_pref_set(pref, level);
    return level;
}

std::string upd_available_ado()
{
    return available("ado", "adosourcedate");
}

std::string upd_available_docs()
{
    return available("docs", "docsourcedate");
}

std::string upd_available_utilities(const char* cls)
{
    return available(std::string(cls) + "/utilities", "utilsourcedate");
}

std::string upd_available_exe(const char* cls)
{
    return available(cls, "xeqsourcedate");
}

bool upd_contents_next(const std::vector<std::string>& lines, size_t* at, double level, bool url,
                       upd_contents_entry* e)
{
    while (*at < lines.size()) {
        std::string line = clean(lines[(*at)++].substr(0, UPD_CONTENTS_LINE));
        std::vector<std::string> w = words_of(line);
        size_t i = 0;
        std::string when = level_of_words(w, &i);
        if (when.empty() || i >= w.size()) continue;
        if (upd_date_value(when) <= level) continue;
        upd_contents_entry x{when, w[i], ""};
        size_t k = i + 1;
        x.target = k < w.size() ? w[k++] : x.source;
        bool classes = k < w.size(), ours = false;
        for (; k < w.size(); k++)
            if (w[k] == NET_PLATFORM_CLASS) ours = true;
        if (classes && !ours) continue;
        if (url) {
            std::string s;
            for (char c : x.source) s += c == '#' ? std::string("%23") : std::string(1, c);
            x.source = s;
        }
        *e = x;
        return true;
    }
    return false;
}
