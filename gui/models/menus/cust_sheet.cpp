// The customise sheet's categories, the bars' kept layouts and options.
#include "gui/models/menus/cust_sheet.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "kernel/base/frontend/prefs_sets.h"

// Turns a frame's menus into the lists the customise sheet offers, and turns each bar's buttons
// and options into short texts in the preference store and back. Menu trees are flattened once for
// the categories and once for the set of known ids and titles; that set must be built before a bar
// is loaded, because parsing drops whatever it does not hold. Loading reads a text, parses it and
// fills the bar; saving compares the bar with its built-in buttons and writes or deletes the text.
// No state is held between calls, so callers own every list.
const char kCustAllCommands[] = "All Commands";
const char kCustBuiltinMenus[] = "Built-in Menus";
const char kCustNewMenu[] = "New Menu";

namespace {

// The trailing space keeps bar keys apart from kOptionsKey. Escaped bar names hold no space, so a
// name cannot run into kShownSuffix either.
const char kBarKeyPrefix[] = "CommandBar ";      // + the bar's name: its buttons
const char kShownSuffix[] = " Shown";            // + after that: "0" when hidden
const char kOptionsKey[] = "CommandBarOptions";  // "1,1,0": tips, keys in tips, large icons
const size_t kPrefText = 4096;                   // the longest kept text read back

// Every command of a menu and its submenus, in menu order.
void walk_commands(const cust_menu_item& m, std::vector<cust_item>* out)
{
    // An entry with children is only descended into, whatever its own id; a childless entry with
    // id 0 is a separator and is skipped. The id of m itself is not looked at.
    for (const cust_menu_item& it : m.items) {
        if (!it.items.empty()) walk_commands(it, out);
        else if (it.id > 0) out->push_back({CUST_COMMAND, it.id, cust_plain_caption(it.caption), {}});
    }
}

bool holds_id(const std::vector<cust_item>& list, int id)
{
    return std::any_of(list.begin(), list.end(), [id](const cust_item& c) { return c.id == id; });
}

// %XX for every byte that would end a token, and for anything not printable.
std::string escape_text(const std::string& s)
{
    std::string out;
    // The unsigned type matters: a byte from 0x80 up would otherwise be negative and print as more
    // than two hex digits, overrunning the four-character buffer. A space becomes "%20" and a
    // percent sign "%25".
    for (unsigned char c : s) {
        if (c <= ' ' || c >= 0x7f || c == '%' || c == ',' || c == ':') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += (char)c;
        }
    }
    return out;
}

// Undoes escape_text. On false, out may hold the part decoded so far, so callers must discard it.
bool unescape_text(const std::string& s, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '%') {
            *out += s[i];
            continue;
        }
        // Both hex digits must still lie inside the text: "%2" at the end fails, "%20" passes.
        if (i + 2 >= s.size()) return false;
        const std::string hex = s.substr(i + 1, 2);
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        // A value of zero is refused, so "%00" cannot put a NUL inside a caption.
        if (hex.size() != 2 || *end || v <= 0) return false;
        *out += (char)v;
        i += 2;
    }
    return true;
}

// A command id of a kept text: digits only, 0 to 65535.
bool parse_id(const std::string& s, int* id)
{
    // Five digits at most keep strtol far from overflow; 99999 gets this far and is refused by the
    // range check below.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v > 65535) return false;
    *id = (int)v;
    return true;
}

// Gives at least one piece: an empty text yields one empty string, and "a,,b" yields three pieces.
// Callers for whom an empty text means no entries must test for it first.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

// Load and save must pass the same value of first for a bar, or they use different keys. A legacy
// key is used as it stands, without prefix or escaping, and the shown flag's key is then built on
// it as well.
std::string bar_key(const cust_place& p, const cust_bar& bar, bool first)
{
    if (first && !p.legacy_key.empty()) return p.legacy_key;
    return kBarKeyPrefix + escape_text(bar.name);
}

// A failed read and an empty value both come back as "", so callers cannot tell them apart.
std::string read_pref(const cust_place& p, const std::string& key)
{
    std::vector<char> buf(kPrefText);
    if (!gui_pref_get((int)buf.size(), p.section.c_str(), key.c_str(), "", buf.data())) return "";
    return buf.data();
}

}  // namespace

std::string cust_plain_caption(const std::string& caption)
{
    std::string out;
    for (size_t i = 0; i < caption.size(); i++) {
        const char c = caption[i];
        if (c == '\t') break;
        if (c == '&') {
            // The second "&" of a pair is consumed here, so "Save && E&xit" gives "Save & Exit"; a
            // lone "&" at the end just vanishes.
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', i++;
            continue;
        }
        out += c;
    }
    return out;
}

// Each menu is walked once and feeds two lists with separate duplicate checks: a command found in
// two menus appears in both their categories but once in the full list, under the caption met
// first. A menu without commands gets no category, yet still counts as a built-in menu.
std::vector<cust_category> cust_categories(const std::vector<cust_menu_item>& menus,
                                           const std::vector<cust_item>& extra, bool with_menus)
{
    std::vector<cust_category> out;
    std::vector<cust_item> all;
    cust_category builtin{kCustBuiltinMenus, {}};
    for (const cust_menu_item& m : menus) {
        const std::string title = cust_plain_caption(m.caption);
        builtin.items.push_back({CUST_MENU, 0, title, {}});
        std::vector<cust_item> walked;
        walk_commands(m, &walked);
        cust_category cat{title, {}};
        for (const cust_item& c : walked) {
            if (!holds_id(cat.items, c.id)) cat.items.push_back(c);
            if (!holds_id(all, c.id)) all.push_back(c);
        }
        if (!cat.items.empty()) out.push_back(cat);
    }
    // Extras come after the menus, so a command that is in both keeps its menu caption.
    for (const cust_item& c : extra)
        if (c.kind == CUST_COMMAND && c.id > 0 && !holds_id(all, c.id)) all.push_back(c);
    // by caption as a reader sorts, case aside
    std::stable_sort(all.begin(), all.end(), [](const cust_item& a, const cust_item& b) {
        return std::lexicographical_compare(a.caption.begin(), a.caption.end(), b.caption.begin(), b.caption.end(),
                                            [](char x, char y) {
                                                // std::tolower is undefined for negative values
                                                // other than EOF, hence the casts. Captions equal
                                                // but for case keep the order in which they were
                                                // collected, as the sort is stable.
                                                return std::tolower((unsigned char)x) < std::tolower((unsigned char)y);
                                            });
    });
    out.push_back({kCustAllCommands, all});
    if (with_menus) out.push_back(builtin);
    out.push_back({kCustNewMenu, {{CUST_NEW_MENU, 0, kCustNewMenu, {}}}});
    return out;
}

// Titles go through cust_plain_caption just as in cust_categories, so a menu button saved from the
// sheet is found again by its caption.
cust_known cust_known_of(const std::vector<cust_menu_item>& menus, const std::vector<cust_item>& extra)
{
    cust_known k;
    for (const cust_menu_item& m : menus) {
        k.menus.insert(cust_plain_caption(m.caption));
        std::vector<cust_item> walked;
        walk_commands(m, &walked);
        for (const cust_item& c : walked) k.ids.insert(c.id);
    }
    for (const cust_item& c : extra)
        if (c.kind == CUST_COMMAND && c.id > 0) k.ids.insert(c.id);
    return k;
}

std::string cust_bar_text(const std::vector<cust_item>& items)
{
    std::string s;
    for (size_t i = 0; i < items.size(); i++) {
        const cust_item& it = items[i];
        if (i) s += ',';
        switch (it.kind) {
        case CUST_COMMAND: s += std::to_string(it.id); break;
        case CUST_SEPARATOR: s += '0'; break;
        case CUST_MENU: s += "m:" + escape_text(it.caption); break;
        case CUST_NEW_MENU:
            // Name and commands are split by ':' and the commands by spaces, which works because
            // escape_text removes both from the name. A menu "My Menu" with commands 160 and 46
            // becomes "n:My%20Menu:160 46"; without commands it ends in the colon.
            s += "n:" + escape_text(it.caption) + ':';
            for (size_t j = 0; j < it.items.size(); j++) s += (j ? " " : "") + std::to_string(it.items[j]);
            break;
        }
    }
    return s;
}

// A well-formed entry the frame does not know is skipped, but a malformed one rejects the whole
// text. With only 160 known, "160,99,0,n:A:160 99" gives command 160, a separator and menu A
// holding 160. The result is built in out, so *items is untouched on failure.
bool cust_bar_parse(const std::string& text, const cust_known& known, std::vector<cust_item>* items)
{
    std::vector<cust_item> out;
    if (!text.empty()) {
        for (const std::string& tok : split(text, ',')) {
            int id = 0;
            if (parse_id(tok, &id)) {
                // Commands come back without a caption, which is why cust_bar_save leaves captions
                // out when it compares commands.
                if (id == 0) out.push_back({CUST_SEPARATOR, 0, "", {}});
                else if (known.ids.count(id)) out.push_back({CUST_COMMAND, id, "", {}});
                continue;
            }
            std::string caption;
            if (tok.rfind("m:", 0) == 0) {
                if (!unescape_text(tok.substr(2), &caption) || caption.empty()) return false;
                if (known.menus.count(caption)) out.push_back({CUST_MENU, 0, caption, {}});
                continue;
            }
            if (tok.rfind("n:", 0) != 0) return false;
            const std::vector<std::string> parts = split(tok.substr(2), ':');
            // A colon inside the name was written as "%3A", so exactly two parts are expected
            // here.
            if (parts.size() != 2 || !unescape_text(parts[0], &caption) || caption.empty()) return false;
            cust_item menu{CUST_NEW_MENU, 0, caption, {}};
            // An empty command list is valid, but split would turn it into one empty piece that
            // parse_id refuses.
            if (!parts[1].empty()) {
                for (const std::string& one : split(parts[1], ' ')) {
                    // Zero stands for a separator on a bar only; inside a new menu it makes the
                    // text invalid.
                    if (!parse_id(one, &id) || id == 0) return false;
                    if (known.ids.count(id)) menu.items.push_back(id);
                }
            }
            out.push_back(menu);
        }
    }
    *items = out;
    return true;
}

std::string cust_caption_keys(const std::string& caption)
{
    const size_t tab = caption.find('\t');
    return tab == std::string::npos ? "" : caption.substr(tab + 1);
}

std::string cust_screen_tip(const cust_options& o, const std::string& tip, const std::string& keys)
{
    if (!o.screen_tips) return "";
    if (o.tip_shortcuts && !keys.empty()) return tip + " (" + keys + ")";
    return tip;
}

// Fields with nothing valid kept are left alone, so the caller must fill in the built-in buttons
// and visibility beforehand. Buttons and visibility are judged separately: an unreadable button
// text does not stop a kept "0" from hiding the bar.
bool cust_bar_load(const cust_place& p, const cust_known& known, cust_bar* bar, bool first)
{
    const std::string key = bar_key(p, *bar, first);
    const std::string shown = read_pref(p, key + kShownSuffix);
    const std::string text = read_pref(p, key);
    bool any = false;
    if (!text.empty()) {
        std::vector<cust_item> items;
        if (cust_bar_parse(text, known, &items)) {
            bar->items = items;
            any = true;
        }
    }
    if (shown == "0" || shown == "1") {
        bar->shown = shown == "1";
        any = true;
    }
    return any;
}

int cust_bar_save(const cust_place& p, const cust_bar& bar, const std::vector<cust_item>& builtin, bool first)
{
    const std::string key = bar_key(p, bar, first);
    // The built-in buttons are not kept: a later built-in bar then shows.
    const bool plain = bar.items.size() == builtin.size() &&
                       std::equal(bar.items.begin(), bar.items.end(), builtin.begin(),
                                  [](const cust_item& a, const cust_item& b) {
                                      // The size test before this keeps std::equal from reading
                                      // past the end of builtin.
                                      return a.kind == b.kind && a.id == b.id &&
                                             (a.kind == CUST_COMMAND || a.caption == b.caption) &&
                                             a.items == b.items;
                                  });
    int rc = plain ? gui_pref_delete(key.c_str(), p.section.c_str())
                   : gui_pref_set(cust_bar_text(bar.items).c_str(), p.section.c_str(), key.c_str());
    // A failure here returns before the visibility is written, so the two keys can then disagree.
    if (rc) return rc;
    const std::string shown_key = key + kShownSuffix;
    // Shown is the default and is kept as no key at all; only hiding writes a value.
    if (bar.shown) return gui_pref_delete(shown_key.c_str(), p.section.c_str());
    return gui_pref_set("0", p.section.c_str(), shown_key.c_str());
}

cust_options cust_options_load(const cust_place& p)
{
    cust_options o;
    const std::vector<std::string> v = split(read_pref(p, kOptionsKey), ',');
    // All three flags must be valid or none is taken: "1,0" or "1,0,2" leaves every default in
    // place, as does an empty text, which splits into one piece.
    if (v.size() == 3 && std::all_of(v.begin(), v.end(), [](const std::string& s) { return s == "0" || s == "1"; })) {
        o.screen_tips = v[0] == "1";
        o.tip_shortcuts = v[1] == "1";
        o.large_icons = v[2] == "1";
    }
    return o;
}

int cust_options_save(const cust_place& p, const cust_options& o)
{
    // The first flag is wrapped in std::string so that + joins text; on a plain literal, adding
    // ',' would move the pointer.
    const std::string s = std::string(o.screen_tips ? "1" : "0") + ',' + (o.tip_shortcuts ? "1" : "0") + ',' +
                          (o.large_icons ? "1" : "0");
    return gui_pref_set(s.c_str(), p.section.c_str(), kOptionsKey);
}
