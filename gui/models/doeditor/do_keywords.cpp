// Lookup in the two word lists through a sorted index of each, built on first
// use (the texts keep the order in which the lists were given).
#include "gui/models/doeditor/do_keywords.h"

#include <algorithm>

namespace {

struct kw_index {
    bool built = false;
    std::vector<std::string_view> sorted;
};
kw_index g_kw_index[DO_KEYWORD_LISTS];

const std::vector<std::string_view>& kw_sorted(int list)
{
    kw_index& ix = g_kw_index[list];
    if (!ix.built) {
        ix.sorted = do_keywords_words(list);
        std::sort(ix.sorted.begin(), ix.sorted.end());
        ix.built = true;
    }
    return ix.sorted;
}

}  // namespace

const char* do_keywords_text(int list)
{
    if (list == 0) return do_keywords_commands;
    if (list == 1) return do_keywords_functions;
    return nullptr;
}

std::vector<std::string_view> do_keywords_words(int list)
{
    std::vector<std::string_view> out;
    const char* p = do_keywords_text(list);
    if (!p) return out;
    while (*p) {
        const char* q = p;
        while (*q && *q != ' ') q++;
        if (q > p) out.emplace_back(p, (size_t)(q - p));
        p = *q ? q + 1 : q;
    }
    return out;
}

bool do_keywords_has(int list, const char* word, size_t len)
{
    if (list < 0 || list >= DO_KEYWORD_LISTS || len == 0) return false;
    if (len > DO_KEYWORD_COMPARE) len = DO_KEYWORD_COMPARE;
    const auto& s = kw_sorted(list);
    return std::binary_search(s.begin(), s.end(), std::string_view(word, len));
}
