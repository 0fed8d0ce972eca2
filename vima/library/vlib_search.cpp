// Library search, autoloading and the cache of autoloaded functions.
#include "vima/library/vlib_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "vima/library/vlib_code.h"
#include "vima/library/vlib_file.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

namespace {

// Finds compiled functions on demand and manages those already loaded. vima_autoload refreshes the
// library list if it is stale, then searches .vo files and libraries in the order
// g_set.vimamofirst selects. Each candidate goes through examine, which reports in the shared
// vima_autoload_result. Loaded objects carry rep = 1 and add to g_vmstore.autoload_bytes, which
// vima_trim_cache holds against the vimacache limit. Code that frees functions must call
// vima_clear_all_caches afterwards, because compiled code may still hold references to them.
const char k_base_library[] = "lvimabase";
const char k_official_prefix[] = "lvima";
constexpr size_t LIST_LIMIT = 4095;  // the list's length plus a name plus 2 stays below this

// A null source gives an empty string; a source longer than size - 1 is cut.
void copy_text(char* dst, size_t size, const char* src)
{
    snprintf(dst, size, "%s", src ? src : "");
}

// Examines one library file (path as given, or name.vlib along the ado-path).
void examine(const char* file, int search, const char* cls, const char* name, vima_autoload_result* r,
             int load)
{
    // The directory takes about 150 KB (two tables of 2048 offsets and two of 2048 names of 33
    // bytes), so it goes on the heap, and each return below has to free it.
    auto* d = (vlib_directory*)mem_alloc(sizeof(vlib_directory));
    if (!d) {
        r->status = VA_ERROR;
        return;
    }
    // Opened quietly: an unreadable candidate becomes VA_ERROR without a message, and the caller
    // can go on to the next library.
    int fd = vlib_open(file, d, VLIB_QUIET, search);
    if (fd < 0) {
        r->status = VA_ERROR;
        mem_free(d);
        return;
    }
    int slot = vlib_find_slot(d, cls, name);
    vlib_member_header h;
    if (slot < 0) {
        r->status = VA_ABSENT;
    } else if (vlib_read_member_header(fd, d, slot, &h, 1) != 0) {
        r->status = VA_ERROR;
    } else {
        r->stamp = h.stamp;
        // Both ends are usable: 890 and 1210 give VA_FOUND, 889 gives VA_TOO_OLD and 1211
        // VA_TOO_NEW.
        r->status = h.stamp < VLIB_STAMP_OLDEST ? VA_TOO_OLD
                    : h.stamp > VLIB_STAMP_NEWEST ? VA_TOO_NEW
                                                  : VA_FOUND;
    }
    if (r->status == VA_FOUND && load) {
        int rc = 0;
        value_object* f = vlib_load_member(fd, d, slot, 1, &rc);
        if (f) {
            // The mark makes the object a candidate for vima_cache_victim and vima_drop_loaded.
            f->rep = 1;
            g_vmstore.autoload_bytes += f->size;
            r->object = f;
        } else {
            r->status = VA_ERROR;
        }
    }
    vlib_close(fd);
    mem_free(d);
}

// Keeps one mismatch for the final note, copied because the next candidate overwrites status,
// stamp and location. Stamps met as 880, 1300, 1400 leave 1300: it replaces the older release, and
// 1400 does not replace another newer one.
void record_mismatch(vima_autoload_result* r)
{
    if (r->status != VA_TOO_OLD && r->status != VA_TOO_NEW) return;
    if (r->mismatch_status == 0 || (r->status == VA_TOO_NEW && r->mismatch_status == VA_TOO_OLD)) {
        r->mismatch_status = r->status;
        r->mismatch_stamp = r->stamp;
        copy_text(r->mismatch_location, sizeof r->mismatch_location, r->location);
    }
}

// A class member is looked for in the file named after its class. True also means that a Break is
// pending, so the caller has to check r->status as well.
bool search_vo(const char* cls, const char* name, vima_autoload_result* r, int load)
{
    char path[PATH_BYTES];
    if (!path_find_on_adopath(path, cls[0] ? cls : name, ".vo", 1)) return false;
    copy_text(r->location, sizeof r->location, path);
    gui_poll_if_input();
    if (g_break.pending) return true;
    examine(path, 0, cls, name, r, load);
    if (r->status != VA_FOUND) record_mismatch(r);
    return r->status == VA_FOUND;
}

// List order decides: the first usable copy ends the search. A library that lacks the member,
// cannot be read or holds another release is passed over. As in search_vo, true may mean a pending
// Break.
bool search_libraries(const char* cls, const char* name, vima_autoload_result* r, int load)
{
    char lib[VLIB_LOCATION_BYTES];
    const char* p = g_set.vimalibs;
    while ((p = vlib_library_list_next(p, lib, sizeof lib)) != nullptr) {
        gui_poll_if_input();
        if (g_break.pending) return true;
        copy_text(r->location, sizeof r->location, lib);
        r->status = VA_ABSENT;
        examine(lib, 1, cls, name, r, load);
        if (r->status == VA_FOUND) return true;
        record_mismatch(r);
    }
    return false;
}

// "%d.%02d" of the stamp with a final 0 removed: 1100 11.0, 1210 12.1, 905 9.05.
void release_text(int stamp, char* out, size_t size)
{
    snprintf(out, size, "%d.%02d", stamp / 100, stamp % 100);
    size_t n = strlen(out);
    if (n > 0 && out[n - 1] == '0') out[n - 1] = '\0';
}

void mismatch_note(const char* cls, const char* name, const vima_autoload_result* r)
{
    if (out_threshold >= 3) return;
    char rel[24];
    release_text(r->mismatch_stamp, rel, sizeof rel);
    std::string text = "{p}\n(";
    if (cls[0]) text += std::string(cls) + "::";
    text += std::string(name) + "() in " + r->mismatch_location + ",\ncompiled by Orvex " + rel +
            ",\nis too " + (r->mismatch_status == VA_TOO_OLD ? "old" : "new") +
            " to be run by this version of Orvex\nand so was ignored)\n{p_end}\n";
    // The message class is global, so it is put back after the note for whatever prints next.
    uint8_t cls_saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_qmrk(text.c_str());
    out_msg_class = cls_saved;
}

// Library names of one directory in byte order.
void scan_directory(const std::string& dir, std::vector<std::string>* found)
{
    plat_dir* d = plat_dir_open(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    std::string entry;
    int kind = 0;
    while (plat_dir_next(d, &entry, &kind)) {
        if (kind != PLAT_ENTRY_FILE || entry.empty() || entry[0] != 'l') continue;
        size_t dot = entry.find('.');
        // The first dot must start the suffix: lfoo.vlib is taken, lfoo.a.vlib is not.
        if (dot == std::string::npos || entry.compare(dot, std::string::npos, ".vlib") != 0) continue;
        names.push_back(entry.substr(0, dot));
    }
    plat_dir_close(d);
    // Sorting makes the result independent of the order in which the system lists entries.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        // The cap covers all directories together, since found is carried from one scan to the
        // next.
        if (found->size() >= VLIB_SCAN_MAX) return;
        if (n.size() > VLIB_LIBNAME_MAX) continue;
        // A repeated name keeps its earliest place; one entry is enough, as libraries are opened
        // by name along the ado-path.
        if (std::find(found->begin(), found->end(), n) != found->end()) continue;
        found->push_back(n);
    }
}

bool is_separator(char c) { return c == ' ' || c == ':' || c == ';'; }

}  // namespace

const char* vlib_library_list_next(const char* p, char* out, int outsize)
{
    if (outsize > 0) out[0] = '\0';
    if (!p) return nullptr;
    while (*p && is_separator(*p)) ++p;
    if (!*p) return nullptr;
    const char* start = p;
    while (*p && !is_separator(*p)) ++p;
    size_t len = (size_t)(p - start);
    if (outsize > 0) {
        // An overlong name is cut in out only; p already stands after the whole name, so the next
        // call does not return its tail. Repeated separators are skipped: "a;;b" gives a, then b.
        if (len > (size_t)outsize - 1) len = (size_t)outsize - 1;
        memcpy(out, start, len);
        out[len] = '\0';
    }
    return p;
}

bool vima_is_reserved_library(const char* name)
{
    // The bare prefix lvima counts too, and the comparison is case-sensitive.
    return strlen(name) >= 5 && strncmp(name, k_official_prefix, 5) == 0;
}

void vlib_rebuild_list()
{
    std::vector<std::string> found;
    for (const std::string& dir : path_adopath_dirs()) {
        if (dir.size() > 498) continue;
        scan_directory(dir + "l/", &found);
        scan_directory(dir, &found);
    }
    // Holds pointers into found, which must not change from here on. The three passes are
    // disjoint, so a name enters the order once.
    std::vector<const std::string*> order;
    for (const std::string& n : found)
        if (n == k_base_library) order.push_back(&n);
    for (const std::string& n : found)
        if (n != k_base_library && n.compare(0, 5, k_official_prefix) == 0) order.push_back(&n);
    for (const std::string& n : found)
        if (n.compare(0, 5, k_official_prefix) != 0) order.push_back(&n);
    std::string list;
    for (const std::string* n : order) {
        // Skips the name instead of stopping, so a shorter one may still fit: at 4061 characters a
        // name of 32 reaches 4095 and is left out, while one of 31 is added.
        if (list.size() + n->size() + 2 >= LIST_LIMIT) continue;
        if (!list.empty()) list += ';';
        list += *n;
    }
    copy_text(g_set.vimalibs, sizeof g_set.vimalibs, list.c_str());
}

void vima_refresh_index()
{
    if (!g_set.vimalibs_stale) return;
    vlib_rebuild_list();
    g_set.vimalibs_stale = 0;
}

void vima_autoload(const char* class_name, const char* name, vima_autoload_result* r, int load)
{
    // Zeroing leaves object null and mismatch_status 0, which record_mismatch reads as nothing met
    // yet.
    memset(r, 0, sizeof *r);
    r->status = VA_ABSENT;
    const char* cls = class_name ? class_name : "";
    const char* nm = name ? name : "";
    // A class name given alone is searched as a plain function: ("foo", "") becomes ("", "foo").
    if (cls[0] && !nm[0]) {
        nm = cls;
        cls = "";
    }
    if (!nm[0]) return;
    vima_refresh_index();
    bool found;
    if (g_set.vimamofirst) {
        // The second search runs only if the first found nothing usable and no Break is pending.
        found = search_vo(cls, nm, r, load) || (!g_break.pending && search_libraries(cls, nm, r, load));
    } else {
        found = search_libraries(cls, nm, r, load) || (!g_break.pending && search_vo(cls, nm, r, load));
    }
    // After a Break no mismatch note is printed, because the search was not completed.
    if ((found && r->status == VA_FOUND) || g_break.pending) return;
    if (r->mismatch_status) {
        mismatch_note(cls, nm, r);
        // The status reported is the mismatch: more telling than absence.
        r->status = r->mismatch_status;
        r->stamp = r->mismatch_stamp;
        copy_text(r->location, sizeof r->location, r->mismatch_location);
    }
}

value_object* vima_autoload_object(const char* class_name, const char* name)
{
    vima_autoload_result r;
    vima_autoload(class_name, name, &r, 1);
    return r.status == VA_FOUND ? r.object : nullptr;
}

// The lowest name_block stamp wins; on a tie the function later in the walk is taken. Stamps above
// g_vima.serial are passed over: with serial 9 and stamps 12, 3, 5 the victim is the one with 3.
value_object* vima_cache_victim()
{
    value_object* victim = nullptr;
    int32_t best = 0;
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f)) {
        if (f->rep != 1 || f->links != 1 || !f->name_block) continue;
        int32_t stamp = f->name_block->stamp;
        if (stamp > g_vima.serial) continue;
        if (!victim || stamp <= best) {
            victim = f;
            best = stamp;
        }
    }
    return victim;
}

void vima_trim_cache()
{
    // Widened before multiplying so that a large setting cannot overflow 32 bits; 400 gives 409600
    // bytes.
    const int64_t limit = (int64_t)g_set.vimacache * 1024;
    bool freed = false;
    while (g_vmstore.autoload_bytes > limit) {
        value_object* f = vima_cache_victim();
        // Functions still linked elsewhere are not victims, so the total may stay above the limit.
        if (!f) break;
        // Uses vm_free_function, not vima_free_function, so the walk that clears cached references
        // runs once after the loop.
        vm_free_function(f);
        freed = true;
    }
    if (freed) vima_clear_all_caches();
}

void vima_free_function(value_object* f)
{
    vm_free_function(f);
    vima_clear_all_caches();
}

// Walks the functions still in memory and has vlib_clear_runtime_words reset their code;
// definitions and functions without code are skipped.
void vima_clear_all_caches()
{
    for (value_object* f = vm_next_function(nullptr); f; f = vm_next_function(f))
        if (!vm_func_is_definition(f) && f->data)
            vlib_clear_runtime_words((uint32_t*)f->data, vm_func_nwords(f), f->cols);
}

void vima_drop_loaded()
{
    bool freed = false;
    for (value_object* f = vm_next_function(nullptr); f;) {
        // The successor is fetched first, because f cannot be used once freed.
        value_object* next = vm_next_function(f);
        // Unlike vima_cache_victim, this ignores stamps, so functions with a stamp above
        // g_vima.serial are freed too.
        if (f->rep == 1 && f->links == 1) {
            vm_free_function(f);
            freed = true;
        }
        f = next;
    }
    if (freed) vima_clear_all_caches();
}

void vima_drop_ado_functions(const char* file)
{
    if (!file || !file[0]) return;
    bool freed = false;
    for (value_object* f = vm_next_function(nullptr); f;) {
        value_object* next = vm_next_function(f);
        // The rep mark is not tested, so this is not limited to autoloaded functions. One with
        // more than one link stays, even if its file name matches.
        if (f->name_block && f->name_block->private_flag && f->links <= 1 &&
            strcmp(nobj_head(f)->name, file) == 0) {
            vm_free_function(f);
            freed = true;
        }
        f = next;
    }
    if (freed) vima_clear_all_caches();
}
