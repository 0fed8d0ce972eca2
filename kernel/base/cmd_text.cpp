#include "kernel/base/cmd_text.h"

#include <cstring>

namespace {

// Bytes of one quoted literal in an expression of cmdtext_vima_pieces.
constexpr size_t CMDTEXT_VIMA_LITERAL = 2000;

bool control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A byte that Vima's string is given through char(): the quotes, the bytes
// that macro expansion acts on and those that would end or change the line.
bool vima_char_byte(unsigned char c)
{
    return control_byte(c) || c == '"' || c == '\'' || c == '$' || c == '`' || c == '\\';
}

}  // namespace

bool cmdtext_quotable(const char* text)
{
    const size_t n = strlen(text);
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = (unsigned char)text[i], d = (unsigned char)text[i + 1];
        if (control_byte(c)) return false;
        if (c == '"' && d == '\'') return false;
        if (c == '`' && (d == '"' || d == '\0')) return false;
        if (c == '\\' && (d == '\\' || d == '$' || d == '`')) return false;
    }
    return true;
}

std::string cmdtext_compound(const char* text)
{
    std::string out = "`\"";
    for (const char* p = text; *p; p++) {
        if (*p == '$' || *p == '`') out += '\\';
        out += *p;
    }
    return out + "\"'";
}

std::vector<std::string> cmdtext_vima_pieces(const char* text)
{
    std::vector<std::string> pieces;
    std::string cur;
    int tokens = 0;
    // Starts a term of the current expression (a new expression when this
    // one would pass the budget); need is the term's tokens with its "+".
    auto start = [&](int need) {
        if (!cur.empty() && tokens + need > CMDTEXT_VIMA_TOKENS) {
            pieces.push_back(cur);
            cur.clear();
            tokens = 0;
        }
        if (!cur.empty()) cur += " + ";
        tokens += need;
    };
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        if (vima_char_byte(*p)) {
            // char ( ( b , ... b ) ) and the "+"
            start(6);
            cur += "char((" + std::to_string((int)*p++);
            for (; *p && vima_char_byte(*p) && tokens + 2 <= CMDTEXT_VIMA_TOKENS; p++, tokens += 2)
                cur += ", " + std::to_string((int)*p);
            cur += "))";
        } else {
            start(2);
            cur += '"';
            for (size_t n = 0; *p && !vima_char_byte(*p) && n < CMDTEXT_VIMA_LITERAL; p++, n++) cur += (char)*p;
            cur += '"';
        }
    }
    pieces.push_back(cur.empty() ? std::string("\"\"") : cur);
    return pieces;
}
