// Viewer panes, the link handler, the page load with its history of 20
// pages, Back, Forward, Refresh and the pane commands.
#include "gui/models/viewer/viewer_model.h"

#include <algorithm>
#include <cstring>

#include "dialogs/dlg_launch.h"
#include "dialogs/window/dlg_boxwin.h"
#include "gui/models/viewer/viewer_link.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/ring.h"
#include "kernel/output/line_record.h"
#include "kernel/output/output.h"
#include "kernel/output/scrollback.h"
#include "kernel/system/settings/settings.h"
#include "net/commands.h"
#include "net/packages/site.h"
#include "vima/command/vima_state.h"

viewer_front g_viewer_front;
bool g_viewer_request_active = false;
bool g_viewer_auto_refresh = false;
viewer_dialog_texts g_viewer_dialog_texts;

namespace {

const char kBusy1[] = "Orvex is busy and cannot accept your request";
const char kBusy2[] = "or there is a --more-- in the Results window.";
const char kBusy3[] = "Please try again later.";

std::vector<viewer_pane*> g_open;  // panes with a view

int message(viewer_pane* p, const std::string& text, int buttons = GUI_BTN_OK,
            int icon = GUI_ICON_ERROR)
{
    if (g_viewer_front.message) return g_viewer_front.message(p, text.c_str(), buttons, icon);
    return buttons & GUI_BTN_YES ? GUI_ID_NO : GUI_ID_OK;
}

void wait_cursor(int on)
{
    if (g_viewer_front.wait_cursor) g_viewer_front.wait_cursor(on);
}

void update_frame(viewer_pane* p)
{
    gui_viewer_set_title(p);
    if (p->view && g_viewer_front.update_frame) g_viewer_front.update_frame(p);
}

bool vima_interactive()
{
    return g_vcmd.mode == VIMA_MODE_BLOCK || g_vcmd.mode == VIMA_MODE_COLON_BLOCK;
}

// ---- a page's lines ----

// Collects a page's rendered records while the request renders it; the
// link lists go to the pane as the text pane's own sink keeps them.
struct page_collector {
    std::string bytes;          // the records one after the other
    std::vector<size_t> start;  // where each begins
    bool complete = true;       // the last record was ended
    text_pane* pane = nullptr;  // for the link lists
};

int32_t page_sink(void* data, const line_record* rec, int event)
{
    page_collector* c = static_cast<page_collector*>(data);
    if ((event == OUT_EV_LINE || event == OUT_EV_PARTIAL) && rec) {
        if (!c->complete && !c->start.empty()) {
            c->bytes.resize(c->start.back());
            c->start.pop_back();
        }
        c->start.push_back(c->bytes.size());
        c->bytes.append(reinterpret_cast<const char*>(rec), rec->total_length);
        c->complete = event == OUT_EV_LINE;
        return 0;
    }
    return text_pane_sink(c->pane, rec, event);
}

// The collected records in a ring made to hold exactly them, so that the
// page is painted, selected and searched as the Results are.
out_sb_ring* page_ring(const page_collector& c)
{
    long need = 4096;
    size_t longest = 0;
    for (size_t i = 0; i < c.start.size(); i++) {
        const size_t end = i + 1 < c.start.size() ? c.start[i + 1] : c.bytes.size();
        const size_t n = end - c.start[i];
        longest = std::max(longest, n);
        need += (long)((n + 7) & ~(size_t)7) + 8;
    }
    need += (long)longest + 64;
    out_sb_ring* ring = out_sb_create(need);
    if (!ring) return nullptr;
    for (size_t i = 0; i < c.start.size(); i++) {
        const size_t end = i + 1 < c.start.size() ? c.start[i + 1] : c.bytes.size();
        out_sb_append(ring, (int32_t)(end - c.start[i]), c.bytes.data() + c.start[i]);
    }
    return ring;
}

int ring_lines(const out_sb_ring* ring)
{
    return ring ? ring->next_line - ring->first_line : 0;
}

void destroy_store(viewer_history_entry* e)
{
    if (e->store) out_sb_destroy(e->store);
    e->store = nullptr;
}

// The pane's page: ring, counts and lists from an entry.
void show_store(viewer_pane* p, out_sb_ring* ring)
{
    p->pane.ring = ring;
    p->pane.line_count = ring_lines(ring);
}

void save_position(viewer_pane* p, viewer_history_entry* e)
{
    e->saved_top_line = p->pane.top_line;
    e->saved_line_count = p->pane.line_count;
    for (int i = 0; i < PANE_LINK_LISTS; i++) e->links[i] = p->pane.links[i];
}

void clear_selection(viewer_pane* p)
{
    p->pane.has_selection = false;
    p->pane.mouse_selecting = false;
    p->pane.sel_anchor_line = p->pane.sel_end_line = -1;
    p->pane.sel_anchor_col = p->pane.sel_end_col = -1;
    p->pane.press_link_line = p->pane.press_link_id = -1;
}

void end_request(viewer_pane* p)
{
    g_viewer_request_active = false;
    if (p) p->refresh_enabled = true;
}

// Renders a request into a collector: help_viewer_request's result.
int render(viewer_pane* p, std::string* arg, int kind, int same_family, page_collector* c)
{
    c->pane = &p->pane;
    if (viewer_channel_open(&p->pane, p->pane.columns - 1)) return 0;
    out_current_ctx->sink = page_sink;
    out_current_ctx->sink_data = c;
    return help_viewer_request(&p->pane, arg, kind, same_family);
}

// The page load of kinds 10, 12 and 14 to 20.
bool page_load(viewer_pane* p, std::string arg, int kind, const std::string& marker)
{
    wait_cursor(1);
    viewer_history* h = p->history;
    // History full: the second page goes, the first stays.
    if (h && p->view && !p->refreshing && h->current == VIEWER_HISTORY_MAX - 1) {
        destroy_store(&h->entries[1]);
        for (int i = 1; i < VIEWER_HISTORY_MAX - 1; i++) h->entries[i] = std::move(h->entries[i + 1]);
        h->entries[VIEWER_HISTORY_MAX - 1] = viewer_history_entry{};
        h->current--;
        h->last--;
    }
    if (p->view) {
        if (h && !p->refreshing && h->current >= 0) save_position(p, &h->entries[h->current]);
    } else {
        p->pane.columns = set_pref_get_int("linewidth", "Viewer", 80);
    }
    if (!h) h = p->history = new viewer_history;
    const int before = h->current;
    if (!p->refreshing) h->current++;
    const int saved_top = p->pane.top_line;
    for (auto& l : p->pane.links) l.clear();
    p->pane.top_line = 0;
    clear_selection(p);
    if (arg.size() > VLINK_TEXT_MAX) arg.resize(VLINK_TEXT_MAX);
    const int prev_kind = before >= 0 && !p->refreshing ? h->entries[before].kind
                        : h->current >= 1 ? h->entries[h->current - 1].kind : 0;
    const int same = (kind == VLK_NET && prev_kind == VLK_NET) || (kind == VLK_ADORM && prev_kind == VLK_ADO);
    page_collector c;
    int result = render(p, &arg, kind, same, &c);
    int entry_kind = kind;
    std::string failure;
    if (result == 0 && kind == VLK_HELP) {
        // An unknown topic shows what a search for it finds.
        c = page_collector{};
        for (auto& l : p->pane.links) l.clear();
        result = render(p, &arg, VLK_SEARCH, 0, &c);
        entry_kind = VLK_SEARCH;
    }
    if (result == -601) failure = "Could not find orvex.key file.";
    else if (result == 0) failure = "No entries found for search on \"" + arg + "\".";
    wait_cursor(0);
    if (!failure.empty()) {
        message(p, failure);
        if (!p->refreshing) h->current--;
        p->pane.top_line = saved_top;
        if (h->current >= 0) gui_viewer_show_entry(h->current, p);
        else show_store(p, nullptr);
        return false;
    }
    viewer_history_entry& e = h->entries[h->current];
    if (p->refreshing || (h->current >= 1 && h->current <= h->last)) destroy_store(&e);
    out_sb_ring* ring = page_ring(c);
    e = viewer_history_entry{};
    e.store = ring;
    e.net_site = kind == VLK_NET ? result : 0;
    e.kind = entry_kind;
    e.text = arg;
    e.marker = marker.substr(0, VLINK_MARKER_MAX);
    e.from_url = vlink_page_from_url(kind, arg);
    show_store(p, ring);
    e.saved_line_count = p->pane.line_count;
    if (!p->refreshing) {
        p->back_enabled = h->current > 0;
        p->forward_enabled = false;
    }
    if (h->current > h->last) h->last = h->current;
    if (p->refreshing) {
        p->pane.top_line = p->refresh_top_line;
        p->refreshing = false;
    } else if (!e.marker.empty()) {
        p->pane.top_line = std::max(0, gui_viewer_find_marker(e.marker, p));
    }
    const int max_top = std::max(0, p->pane.line_count - 1);
    p->pane.top_line = std::min(p->pane.top_line, max_top);
    update_frame(p);
    return true;
}

// Kinds 21 to 24: the command queued as if typed.
void run_command_link(viewer_pane* p, int kind, const std::string& cmd)
{
    const viewer_history* h = p ? p->history : nullptr;
    const bool from_url = h && h->current >= 0 && h->entries[h->current].from_url;
    if (vlink_command_asks(kind, from_url)) {
        const std::string q = "About to execute the following command:\n" + cmd +
                              "\nOK to continue, Cancel to abort.";
        if (message(p, q, GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION) != GUI_ID_YES) return;
    }
    const std::string prefix = vlink_command_prefix(kind, g_busy.busy != 0);
    gui_queue_push_line((prefix + cmd).c_str(), 0);
}

void run_dialog_link(viewer_pane* p, const std::string& arg)
{
    if (dlg_named_dialog(arg.c_str()) == 0) return;
    std::string dialog, msg, inst;
    if (!vlink_dialog_args(arg, &dialog, &msg, &inst)) return;
    int rc;
    if (g_viewer_front.dialog_link) rc = g_viewer_front.dialog_link(dialog.c_str(), inst.c_str(), msg.c_str());
    else rc = dlg_launch(inst.c_str(), dialog.c_str(), msg.c_str(), nullptr, 0);
    if (rc) dlg_invoke_error(arg.c_str(), rc);
    (void)p;
}

// Picks the pane a window name asks for; the request state moves with it.
viewer_pane* choose_pane(viewer_pane* p, const std::string& name)
{
    if (name.empty() || name == p->viewer_name) return p;
    viewer_pane* chosen = nullptr;
    if (name == "_nonew") {
        chosen = gui_viewer_active_pane();
        if (!chosen) chosen = p->fresh ? p : gui_viewer_new_pane();
    } else if (p->fresh) {
        chosen = p;
    } else if (name != "_new") {
        chosen = gui_find_viewer_pane(name);
    }
    if (!chosen) chosen = gui_viewer_new_pane();
    if (chosen->fresh && name != "_new" && name != "_nonew") chosen->viewer_name = name;
    return chosen;
}

}  // namespace

// ---- panes ----

text_pane* gui_viewer_template_pane()
{
    static text_pane t;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        gui_pane_reset(&t);
        t.kind = PANE_VIEWER;
        strcpy(t.section, "Viewer");
        for (int n = 0; n < PANE_SCHEMES; n++) gui_pane_scheme_defaults(&t, n);
        gui_pane_load_colours(&t);
        gui_pane_apply_scheme(&t);
    }
    return &t;
}

void gui_viewer_take_colours(text_pane* pane)
{
    const text_pane* t = gui_viewer_template_pane();
    if (pane == t) return;
    memcpy(pane->schemes, t->schemes, sizeof pane->schemes);
    pane->scheme = t->scheme;
    pane->line_gap = t->line_gap;
    gui_pane_apply_scheme(pane);
}

viewer_pane* gui_viewer_new_pane()
{
    viewer_pane* v = new viewer_pane;
    text_pane* t = &v->pane;
    gui_pane_reset(t);
    t->kind = PANE_VIEWER;
    strcpy(t->section, "Viewer");
    gui_viewer_take_colours(t);
    t->follow_output = false;
    t->left_margin = 10;
    t->top_margin = 3;
    t->highlight_all = set_pref_get_int("highlight", "set_w", 1) != 0;
    t->match_case = set_pref_get_int("matchcase", "set_w", 0) != 0;
    v->viewer_number = gui_max_viewer_number() + 1;
    v->fresh = true;
    return v;
}

void gui_viewer_free_pane(viewer_pane* v)
{
    if (!v) return;
    if (v->history) {
        for (auto& e : v->history->entries) destroy_store(&e);
        delete v->history;
    }
    delete v;
}

const std::vector<viewer_pane*>& gui_viewer_panes()
{
    return g_open;
}

void gui_viewer_pane_opened(viewer_pane* v)
{
    if (std::find(g_open.begin(), g_open.end(), v) == g_open.end()) g_open.push_back(v);
}

void gui_viewer_pane_closed(viewer_pane* v)
{
    auto it = std::find(g_open.begin(), g_open.end(), v);
    if (it != g_open.end()) g_open.erase(it);
    gui_viewer_free_pane(v);
}

viewer_pane* gui_find_viewer_pane(const std::string& name)
{
    for (viewer_pane* v : g_open)
        if (v->viewer_name == name) return v;
    if (name.size() > 1 && name[0] == '#') {
        const int n = atoi(name.c_str() + 1);
        for (viewer_pane* v : g_open)
            if (v->viewer_name.empty() && v->viewer_number == n) return v;
    }
    for (viewer_pane* v : g_open)
        if (strcasecmp(v->title.c_str(), name.c_str()) == 0) return v;
    return nullptr;
}

int gui_max_viewer_number()
{
    int n = 0;
    for (viewer_pane* v : g_open) n = std::max(n, v->viewer_number);
    return n;
}

viewer_pane* gui_viewer_active_pane()
{
    return g_viewer_front.current_pane ? g_viewer_front.current_pane() : nullptr;
}

viewer_pane* gui_viewer_current_pane()
{
    viewer_pane* v = gui_viewer_active_pane();
    return v ? v : gui_viewer_new_pane();
}

// ---- requests ----

bool gui_viewer_request(viewer_pane** pane, const std::string& text, int kind)
{
    viewer_pane* given = *pane;
    const bool refresh = given->refreshing;
    const bool ok = gui_viewer_follow_link(pane, text, kind);
    viewer_pane* p = *pane;
    if (ok && !refresh && p->history) {
        viewer_history* h = p->history;
        for (int i = h->current + 1; i <= h->last; i++) destroy_store(&h->entries[i]);
        h->last = h->current;
    }
    if (!ok && !p->view) {
        gui_viewer_free_pane(p);
        *pane = nullptr;
    }
    if (given != p && !given->view) gui_viewer_free_pane(given);
    return ok;
}

bool gui_viewer_follow_link(viewer_pane** pane, std::string text, int kind)
{
    if (g_viewer_request_active) return false;
    g_viewer_request_active = true;
    viewer_pane* p = *pane;
    std::string marker, window;
    vlink_cut_marker(&text, &marker, &window);
    p = choose_pane(p, window);
    *pane = p;
    p->pane.line_complete = true;
    p->refresh_enabled = false;
    clear_selection(p);
    p->fresh = false;
    if (kind < 0) {
        if (vlink_trim(text).empty()) {
            end_request(p);
            return false;
        }
        kind = gui_link_kind(&text, kind == VLK_PARSE_FILE);
    } else {
        text = vlink_trim(text);
    }
    const bool guarded = kind == VLK_ADORM || (kind >= VLK_NET && kind <= VLK_DIALOG);
    if (guarded && g_viewer_front.graph_editor_active && g_viewer_front.graph_editor_active()) {
        const bool editor = g_viewer_front.data_editor_open && g_viewer_front.data_editor_open();
        message(p, editor ? "This task cannot be performed while the Data Editor is open."
                          : "This task cannot be performed while editing a Orvex graph.");
        end_request(p);
        return false;
    }
    // The dialogs that ask for the argument.
    if ((kind >= VLK_ADO_D && kind <= VLK_VIEW_D) || kind == VLK_NETPREF_D) {
        std::string answer;
        int scope = 0;
        if (kind == VLK_NETPREF_D) {
            if (g_viewer_front.prefs_sheet) g_viewer_front.prefs_sheet(p, 4);
            end_request(p);
            return false;
        }
        if (kind == VLK_SEARCH_D || kind == VLK_HELP_D) gui_frame_set_modal(nullptr, 1);
        const bool ok = g_viewer_front.dialog && g_viewer_front.dialog(p, kind, &answer, &scope);
        if (kind == VLK_SEARCH_D || kind == VLK_HELP_D) gui_frame_set_modal(nullptr, 0);
        if (!ok || answer.empty()) {
            end_request(p);
            return false;
        }
        switch (kind) {
        case VLK_ADO_D: text = ", find(\"" + answer + "\")"; kind = VLK_ADO; break;
        case VLK_HELP_D: text = answer; kind = VLK_HELP; break;
        case VLK_NET_D: case VLK_SEARCH_D:
            text = scope == 2 ? answer + ", net" : scope == 3 ? answer + ", all" : answer;
            kind = VLK_SEARCH;
            break;
        case VLK_NETFROM_D: text = "from \"" + answer + "\""; kind = VLK_NET; break;
        case VLK_UPDATE_D: text = "from \"" + answer + "\""; kind = VLK_UPDATE; break;
        default: text = "\"" + answer + "\""; kind = VLK_VIEW; break;
        }
    } else if (kind == VLK_SEARCH_ALL) {
        text = g_viewer_dialog_texts.keywords + ", all";
        g_viewer_dialog_texts.scope_preset = 0;
        kind = VLK_SEARCH;
    }
    switch (kind) {
    case VLK_CLEARMORE:
        g_key_wait.wait_interrupted = 1;
        break;
    case VLK_BROWSE:
        if (g_viewer_front.browser) g_viewer_front.browser(text.c_str());
        break;
    case VLK_BACK:
        end_request(p);
        if (p->view && p->back_enabled) gui_viewer_back(p);
        return false;
    case VLK_ADORM:
        if (message(p, "Uninstall package?", GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION) != GUI_ID_YES)
            break;
        [[fallthrough]];
    case VLK_HELP: case VLK_SEARCH: case VLK_NET: case VLK_ADO: case VLK_UPDATE:
    case VLK_RNETHELP: case VLK_VIEW: case VLK_NEWS:
    case VLK_ORVEX: case VLK_ORVEX_ASK: case VLK_VIMACMD: case VLK_VIMACMD_ASK:
        if (vlink_refused_while_busy(kind, g_busy.busy != 0, vima_interactive())) {
            message(p, std::string(kBusy1) + "\n" + kBusy2 + "\n" + kBusy3);
            break;
        }
        if (kind >= VLK_ORVEX) {
            run_command_link(p, kind, text);
            break;
        } else {
            const bool ok = page_load(p, text, kind, marker);
            end_request(p);
            if (ok && !p->view && g_viewer_front.open_window) g_viewer_front.open_window(p);
            return ok;
        }
    case VLK_DIALOG:
        run_dialog_link(p, text);
        break;
    case VLK_MANPAGE: case VLK_MANSECTION: {
        std::string file, dest;
        if (vlink_manual(kind, text, &file, &dest)) {
            message(p, "Invalid manual name.");
            break;
        }
        if (g_viewer_front.pdf_manual)
            g_viewer_front.pdf_manual(p, file.c_str(), dest.empty() ? nullptr : dest.c_str(),
                                      kind == VLK_MANPAGE ? 1 : 2);
        break;
    }
    default:
        message(p, "Unknown link type: " + std::to_string(kind));
        break;
    }
    end_request(p);
    return false;
}

void gui_viewer_show_entry(int index, viewer_pane* p)
{
    viewer_history* h = p->history;
    if (!h || index < 0 || index >= VIEWER_HISTORY_MAX) return;
    viewer_history_entry& e = h->entries[index];
    show_store(p, e.store);
    p->pane.top_line = e.saved_top_line;
    for (int i = 0; i < PANE_LINK_LISTS; i++) p->pane.links[i] = e.links[i];
    update_frame(p);
}

static void step(viewer_pane* p, int dir)
{
    viewer_history* h = p->history;
    if (!h || g_viewer_request_active) return;
    if (dir < 0 ? h->current <= 0 : h->current >= h->last) return;
    const int target = h->current + dir;
    if (g_busy.busy && h->entries[target].kind == VLK_ADO) {
        message(p, std::string(kBusy1) + "\n" + kBusy2 + "\n" + kBusy3);
        return;
    }
    save_position(p, &h->entries[h->current]);
    clear_selection(p);
    h->current = target;
    p->back_enabled = h->current > 0;
    p->forward_enabled = h->current < h->last;
    wait_cursor(1);
    viewer_history_entry& e = h->entries[target];
    if (e.kind == VLK_ADO) {
        // Installed packages may have changed: the listing is made again.
        for (auto& l : p->pane.links) l.clear();
        page_collector c;
        std::string arg = e.text;
        render(p, &arg, VLK_ADO, 0, &c);
        destroy_store(&e);
        e.store = page_ring(c);
        for (int i = 0; i < PANE_LINK_LISTS; i++) e.links[i] = p->pane.links[i];
    }
    gui_viewer_show_entry(target, p);
    const int max_top = std::max(0, p->pane.line_count - 1);
    p->pane.top_line = std::min(p->pane.top_line, max_top);
    wait_cursor(0);
    update_frame(p);
}

void gui_viewer_back(viewer_pane* p)
{
    step(p, -1);
}

void gui_viewer_forward(viewer_pane* p)
{
    step(p, 1);
}

void gui_viewer_refresh(viewer_pane* p)
{
    viewer_history* h = p->history;
    if (!h || h->current < 0 || g_viewer_request_active) return;
    const viewer_history_entry& e = h->entries[h->current];
    std::string text = e.text;
    if (!e.marker.empty()) text += "##" + e.marker;
    const int kind = e.kind;
    p->refresh_top_line = p->pane.top_line;
    p->refreshing = true;
    viewer_pane* q = p;
    const bool ok = gui_viewer_request(&q, text, kind);
    p->refreshing = false;
    if (!ok) message(p, "Could not refresh.");
    else if (h->current == 0) p->back_enabled = false;
}

void gui_viewer_refresh_help(viewer_pane* p)
{
    viewer_history* h = p->history;
    if (!h || p->refreshing || g_viewer_request_active || g_busy.busy || h->current < 0) return;
    if (h->entries[h->current].kind != VLK_HELP) return;
    g_viewer_auto_refresh = true;
    gui_viewer_refresh(p);
    g_viewer_auto_refresh = false;
}

int gui_viewer_find_marker(const std::string& marker, viewer_pane* p)
{
    for (int i = 0; i < p->pane.line_count; i++) {
        const line_record* rec = gui_pane_record(&p->pane, i);
        if (rec && out_str_in_list(out_rec_markers(rec), marker.c_str())) return i;
    }
    return -1;
}

void gui_viewer_set_title(viewer_pane* p)
{
    const viewer_history* h = p->history;
    if (!h || h->current < 0) return;
    const viewer_history_entry& e = h->entries[h->current];
    // A net page shown again (Back, Forward) makes its site current again.
    if (e.kind == VLK_NET) net_select_site(e.net_site);
    p->title = vlink_title(e.kind, e.text, p->viewer_name);
    p->request_text = vlink_request_text(e.kind, e.text, e.marker);
}

int gui_viewer_command(viewer_pane* p, int command)
{
    if (command >= 0 && command <= 8 && g_viewer_request_active) return 0;
    viewer_pane* q = p;
    switch (command) {
    case 0: case 181: gui_viewer_back(p); return 0;
    case 1: case 182: gui_viewer_forward(p); return 0;
    case 2: gui_viewer_refresh(p); return 0;
    case 4: gui_viewer_request(&q, "advice", VLK_HELP); return 0;
    case 5: gui_viewer_request(&q, "contents", VLK_HELP); return 0;
    case 6: gui_viewer_request(&q, "whatsnew", VLK_HELP); return 0;
    case 7: gui_viewer_request(&q, "news", VLK_NEWS); return 0;
    default: return -1;
    }
}

int gui_viewer_dialog_help(const char* text)
{
    if (gui_batch_mode) return 1;
    if (g_viewer_request_active) {
        message(nullptr, "The help system is busy.\nPlease try your request again later.");
        return 1;
    }
    const uint8_t busy = g_busy.busy;
    g_busy.busy = 0;
    viewer_pane* p = gui_viewer_current_pane();
    const std::string t = vlink_trim(text ? text : "");
    if (t.empty()) gui_viewer_request(&p, "contents", VLK_HELP);
    else gui_viewer_request(&p, t, VLK_PARSE_FILE);
    g_busy.busy = busy;
    return 0;
}
