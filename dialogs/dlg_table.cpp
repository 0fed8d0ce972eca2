// The open-dialog table.
#include "dialogs/dlg_table.h"

#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "dialogs/dlg_manager.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/system/settings/settings.h"

namespace {

std::vector<std::string> g_open;  // recorded instance names, oldest first

cls_node* dialog_object(const std::string& name) { return cls_follow(cls_find_path(name.c_str())); }

// The first recorded dialog without a window, or -1.
int find_stale()
{
    for (size_t i = 0; i < g_open.size(); ++i)
        if (!dlg_has_window(g_open[i].c_str())) return (int)i;
    return -1;
}

}  // namespace

bool dlg_has_window(const char* name)
{
    cls_node* obj = cls_follow(cls_find_path(name));
    if (!obj || cls_type(obj) != CLS_T_INSTANCE) return false;
    // A box that was closed leaves a zero handle behind.
    cls_node* m = cls_follow(cls_member_node(obj, "_dlg_hwnd"));
    if (!m || cls_type(m) != CLS_T_BLOB) return false;
    const unsigned char* b = (const unsigned char*)cls_get_blob(m);
    for (int i = 0; i < cls_size(m) && i < 8; ++i)
        if (b[i]) return true;
    return false;
}

bool dlg_table_contains(const char* name)
{
    for (const std::string& n : g_open)
        if (n == name) return true;
    return false;
}

void dlg_table_add(const char* name)
{
    if (dlg_table_contains(name)) return;
    int limit = g_set.maxdb > 0 ? g_set.maxdb : 50;
    if ((int)g_open.size() + 1 > limit) {
        int stale = find_stale();
        if (stale < 0) {
            gui_message_box(0,
                            "This error box should never appear.\nIf you see it, call Halvane "
                            "tech support\nand report dialog error 1057.",
                            0);
            return;
        }
        dlg_table_remove(stale);
    }
    g_open.push_back(std::string(name).substr(0, 32));
}

void dlg_table_remove(int i)
{
    if (i < 0 || i >= (int)g_open.size()) return;
    // A class type of that name that nobody else holds is freed.
    const char* n = g_open[i].c_str();
    cls_strip_global(&n);
    int type = CLS_T_CLASSTYPE;
    cls_node* ct = nullptr;
    cls_hash_find(&type, n, nullptr, &ct);
    if (ct) cls_release(ct);
    g_open.erase(g_open.begin() + i);
}

void dlg_table_remove_name(const char* name)
{
    for (size_t i = 0; i < g_open.size(); ++i)
        if (g_open[i] == name) {
            dlg_table_remove((int)i);
            return;
        }
}

int dlg_table_count() { return (int)g_open.size(); }

const char* dlg_table_name(int i) { return i >= 0 && i < (int)g_open.size() ? g_open[i].c_str() : ""; }

int dlg_count_open()
{
    int n = 0;
    for (const std::string& name : g_open)
        if (dlg_has_window(name.c_str())) ++n;
    return n;
}

void dlg_close_all()
{
    for (const std::string& name : g_open)
        if (dlg_has_window(name.c_str())) {
            cls_node* obj = dialog_object(name);
            dlg_cancel_close(const_cast<void*>(dlg_member_blob("_dlg_hwnd", obj)), obj);
        }
    g_open.clear();
}

void dlg_notify_dotprompt()
{
    for (const std::string& name : g_open)
        if (dlg_has_window(name.c_str()))
        {
            ctrlinfo ci;
            dlg_ctrlinfo_init(&ci);
            ci.resource = dialog_object(name);
            dlg_handle_message(&ci, "program ON_DOTPROMPT");
        }
}

void dlg_table_clear() { g_open.clear(); }
