// Variable names against the current dataset: wildcard matching and the
// shortest display form of a name that still identifies one variable.
#include "kernel/data/var_abbrev.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/data/dataset.h"

namespace {

enum {
    ABBREV_MIN = 5,   // fewest characters of an abbreviated name
    ABBREV_MAX = 32   // longest variable name
};

// Glob match from pattern position pi and name position ni.
bool glob_from(const char* pat, int plen, int pi, const char* name, int nlen, int ni)
{
    while (pi < plen) {
        const char c = pat[pi];
        if (c == '*') {
            // The rest of the pattern is tried at every later position.
            for (int k = ni; k <= nlen; ++k)
                if (glob_from(pat, plen, pi + 1, name, nlen, k)) return true;
            return false;
        }
        if (ni >= nlen) return false;
        if (c != '?' && c != name[ni]) return false;
        ++pi;
        ++ni;
    }
    return ni == nlen;
}

// True when the names of v end with the s characters of name's ending.
bool same_ending(const char* vname, const char* name, size_t len, size_t p, size_t s)
{
    const size_t vlen = std::strlen(vname);
    if (vlen < p + s) return false;
    return std::memcmp(vname + vlen - s, name + len - s, s) == 0;
}

// At most one variable shares name's first p and last s characters.
bool unique_cut(const char* name, size_t len, size_t p, size_t s)
{
    int count = 0;
    const int k = ds_nvars();
    for (int v = 1; v <= k; ++v) {
        const char* vn = ds_current->names[v - 1];
        if (std::strncmp(vn, name, p) != 0) continue;
        if (!same_ending(vn, name, len, p, s)) continue;
        if (++count > 1) return false;
    }
    return true;
}

}  // namespace

bool var_glob_match(const char* pattern, int plen, const char* name, int nlen)
{
    if (nlen == 3 && std::memcmp(name, "(e)", 3) == 0) return false;
    if (plen == nlen && std::memcmp(pattern, name, (size_t)plen) == 0) return true;
    if (plen == 0) return nlen == 0;
    return glob_from(pattern, plen, 0, name, nlen, 0);
}

const char* var_name_abbrev(const char* name_in, int n)
{
    static char out[ABBREV_MAX + 1];
    n = std::clamp(n, (int)ABBREV_MIN, (int)ABBREV_MAX);
    char name[ABBREV_MAX + 1];
    std::snprintf(name, sizeof name, "%s", name_in);
    const size_t len = std::strlen(name);
    if ((int)len <= n) {
        std::strcpy(out, name);
        return out;
    }
    auto cut = [&](size_t p, size_t s) {
        std::snprintf(out, sizeof out, "%.*s~%s", (int)p, name, name + len - s);
        return out;
    };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };

    // 1. Keep a trailing number whole.
    if (len >= 2 && is_digit(name[len - 2])) {
        int j = (int)len - 3;
        while (j >= 0 && is_digit(name[j])) --j;
        if (j >= 0) {
            const int s = (int)len - 1 - j;
            const int p = n - 1 - s;
            if (p > 0 && unique_cut(name, len, (size_t)p, (size_t)s)) return cut((size_t)p, (size_t)s);
        }
    }
    // 2. Prefix, tilde, ending.
    for (int s = 1; s <= n - 2; ++s) {
        const int p = n - 1 - s;
        if (unique_cut(name, len, (size_t)p, (size_t)s)) return cut((size_t)p, (size_t)s);
    }
    // 3. Two tildes around the part after the longest common prefix.
    const int kv = ds_nvars();
    size_t common = 0;
    for (int v = 1; v <= kv; ++v) {
        const char* vn = ds_current->names[v - 1];
        if (std::strcmp(vn, name) == 0) continue;
        size_t c = 0;
        while (c < len && vn[c] && vn[c] == name[c]) ++c;
        common = std::max(common, c);
    }
    if (common >= 2 && (int)(len - common) > n - 3) {
        char cand[ABBREV_MAX + 1];
        std::snprintf(cand, sizeof cand, "%c~%.*s~%c", name[0], n - 4, name + common, name[len - 1]);
        std::string pat(cand);
        std::replace(pat.begin(), pat.end(), '~', '*');
        bool clash = false;
        for (int v = 1; v <= kv && !clash; ++v) {
            const char* vn = ds_current->names[v - 1];
            const size_t vl = std::strlen(vn);
            if (std::strcmp(vn, name) == 0 || vl == 0) continue;
            if (vn[0] != name[0] || vn[vl - 1] != name[len - 1]) continue;
            clash = var_glob_match(pat.c_str(), (int)pat.size(), vn, (int)vl);
        }
        if (!clash) {
            std::strcpy(out, cand);
            return out;
        }
    }
    // 4. Prefix and a tilde.
    if (unique_cut(name, len, (size_t)n - 1, 0)) return cut((size_t)n - 1, 0);
    // 5. A tilde and the ending.
    if (unique_cut(name, len, 0, (size_t)n - 1)) return cut(0, (size_t)n - 1);
    // 6. Cut with "..".
    std::snprintf(out, sizeof out, "%.*s..", n - 2, name);
    return out;
}
