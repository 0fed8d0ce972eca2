// The Command window's text operations: trim, history and completion.
#include "gui/models/command/cmdwin_model.h"

#include <cstring>
#include <vector>

#include "kernel/base/frontend/ring.h"
#include "kernel/data/dataset.h"
#include "kernel/interp/exec.h"

// Both walking functions move the cursor only after the entry was read, so it stays on the command
// last shown when a fetch fails.
int g_cmdwin_history = CMDWIN_NO_HISTORY;

namespace {

// The characters that end a word for completion.
const char k_delimiters[] = " \\\"'`~:;,<>/?!@|#$%^&*()-+=[]{}";

bool blank_char(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Review entry n (0 the most recent) into *text.
bool review_entry(int n, std::string* text)
{
    // kern_review_get is given no buffer size, so the room is made beforehand: at least 4096
    // bytes, more when the ring's capacity plus 2 exceeds that.
    std::vector<char> buf(g_ring.capacity + 2 > 4096 ? g_ring.capacity + 2 : 4096);
    if (!kern_review_get(n, buf.data())) return false;
    *text = buf.data();
    return true;
}

}  // namespace

std::string gui_cmdwin_trim(const std::string& text)
{
    size_t end = text.size();
    while (end > 0 && blank_char(text[end - 1])) end--;
    size_t start = 0;
    while (start < end && blank_char(text[start])) start++;
    return text.substr(start, end - start);
}

bool gui_cmdwin_history_back(std::string* text)
{
    const int next = g_cmdwin_history + 1;
    if (!review_entry(next, text)) return false;
    g_cmdwin_history = next;
    return true;
}

bool gui_cmdwin_history_forward(std::string* text)
{
    // From 2 this reads entry 1 and moves to it; from 0 or CMDWIN_NO_HISTORY nothing newer exists,
    // and the text is emptied.
    if (g_cmdwin_history > 0) {
        if (!review_entry(g_cmdwin_history - 1, text)) return false;
        g_cmdwin_history--;
        return true;
    }
    g_cmdwin_history = CMDWIN_NO_HISTORY;
    text->clear();
    return true;
}

std::string gui_varname_matches(const std::string& word)
{
    std::string candidate;
    bool found = false;
    const int n = ds_current ? ds_nvars() : 0;
    for (int v = 0; v < n; v++) {
        const char* name = ds_current->names[v];
        if (strncmp(name, word.c_str(), word.size()) != 0) continue;
        if (!found) {
            candidate = std::string(name) + " ";
            found = true;
            continue;
        }
        // Cuts the candidate to the prefix shared with this name, which also drops the blank of a
        // sole match: "price " against "priority" leaves "pri".
        size_t k = 0;
        while (k < candidate.size() && name[k] && candidate[k] == name[k]) k++;
        candidate.resize(k);
    }
    return candidate;
}

int gui_complete_varname(const std::string& text, int caret, std::string* suffix)
{
    suffix->clear();
    if (caret < 0) caret = 0;
    if (caret > (int)text.size()) caret = (int)text.size();
    const size_t from = caret > CMDWIN_WORD_MAX ? (size_t)caret - CMDWIN_WORD_MAX : 0;
    const std::string before = text.substr(from, (size_t)caret - from);
    // The count leaves out the array's closing NUL. In "list pri" the cut is at 4 and the word is
    // "pri".
    const size_t cut = before.find_last_of(k_delimiters, std::string::npos, sizeof k_delimiters - 1);
    const std::string word = cut == std::string::npos ? before : before.substr(cut + 1);
    // The window holds at most CMDWIN_WORD_MAX characters, so a word that fills it may begin even
    // earlier; 31 characters still complete.
    if (word.size() >= CMDWIN_WORD_MAX) return 1;
    std::string candidate;
    if (!word.empty()) candidate = gui_varname_matches(word);
    else if (ds_current && ds_nvars() == 1) candidate = ds_current->names[0];
    if (candidate.size() > word.size()) *suffix = candidate.substr(word.size());
    return 0;
}
