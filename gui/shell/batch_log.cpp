// Batch log and job names.
#include "gui/shell/batch_log.h"

#include <cstring>

#include "platform/fs.h"

enum { BATCH_FILE_NAME_MAX = 498 };  // longest do-file name that names the log

int gui_batch_log_name(int qmrk_log, const char* command, std::string* log, std::string* job)
{
    const char* ext = qmrk_log ? ".qmrk" : ".log";
    *log = std::string("orvex") + ext;
    job->clear();
    const char* p = command ? command : "";
    while (*p == ' ') p++;
    if (!*p) return 1;
    *job = p;
    const char* end = p;
    while (*end && *end != ' ') end++;
    std::string word(p, (size_t)(end - p));
    if (word != "do" && word != "run") return 0;
    p = end;
    while (*p == ' ') p++;
    if (!*p) return 0;
    std::string file;
    if (p[0] == '`' && p[1] == '"') {
        // A compound-quoted name: \$ and \` stand for the characters.
        const char* close = strstr(p + 2, "\"'");
        std::string raw = close ? std::string(p + 2, (size_t)(close - p - 2)) : std::string(p + 2);
        for (size_t i = 0; i < raw.size(); i++) {
            if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '$' || raw[i + 1] == '`'))
                i++;
            file += raw[i];
        }
    } else {
        if (*p == '"') p++;
        const char* q = strchr(p, '"');
        file = q ? std::string(p, (size_t)(q - p)) : std::string(p);
    }
    if (file.size() > BATCH_FILE_NAME_MAX) return 0;
    if (!file.empty() && file.back() == ' ') file.pop_back();
    *job = file;
    size_t slash = file.find_last_of("/\\");
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = base.find('.');
    if (dot != std::string::npos) base.resize(dot);
    *log = base + ext;
    return 0;
}

bool gui_batch_job_is_log(const std::string& job, const std::string& log_path)
{
    if (job.empty()) return false;
    return plat_same_file(job.c_str(), log_path.c_str());
}
