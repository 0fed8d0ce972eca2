// The using file of _merge and _append: its header and descriptors, the
// variables it brings to the master, its records in chunks, the value copy,
// and the end of the command (commit, or the master put back as it was).

#include "kernel/data/merge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr int kVersionTypeCheck = 1100;  // string meeting numeric is refused from here on
constexpr int kVersionRecast = 500;      // master variables are widened from here on
constexpr int kOldFileRelease = 111;     // releases up to this hold the old missing values
constexpr double kOldDoubleDot = 0x1p333;  // "." of a double before release 108
// Old float cells at or above this limit are read as missing by merge_using_num.
constexpr double kOldFloatDot = 0x1p127;

// A string type is its own cell width in bytes, so type 8 is an 8-byte cell. merge_apply and
// fill_missing use the type directly as a length.
bool is_str(int type)
{
    return type >= 1 && type <= ST_STR_MAX;
}

// A table of n fixed-width text slots.
template <int CAP>
struct slot_table {
    // The spare slot keeps the vector non-empty for a file without variables. The pointer from
    // get() is good only while the table lives.
    std::vector<char> bytes;  // (n + 1) * CAP bytes, zeroed
    explicit slot_table(size_t n) : bytes((n + 1) * CAP, 0) {}
    char (*get())[CAP] { return reinterpret_cast<char (*)[CAP]>(bytes.data()); }
};

void error_text(const char* a, const char* b = "", const char* c = "")
{
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    out_print_text(b);
    out_print_text(c);
}

// "<name> is <type> in using data".
int type_clash(const char* name, int using_type)
{
    out_msg_class = OUT_ERROR;
    out_print_text(name);
    out_print_text(" is ");
    out_print_text(type_name_text(using_type));
    out_print_text(" in using data\n");
    return 106;
}

// Whether a numeric master type holds every value of a numeric using type.
bool holds(int mt, int ut)
{
    if (mt == ut || mt == ST_DOUBLE) return true;
    // Long and float do not hold each other: a float cannot keep 16777217 exactly, and a long has
    // no fractions. wider_type sends that pair to double.
    if (mt == ST_LONG || mt == ST_FLOAT) return ut == ST_INT || ut == ST_BYTE;
    return mt == ST_INT && ut == ST_BYTE;
}

// The type a master variable of type mt needs to take values of type ut.
int wider_type(int mt, int ut)
{
    // Both types must be of the same kind, which reconcile checks first. Among strings the larger
    // code is the longer one: 5 meeting 8 gives 8. Among numbers, int meeting float gives float,
    // while long meeting float gives double.
    if (is_str(mt)) return ut > mt ? ut : mt;
    if (holds(mt, ut)) return mt;
    if (mt == ST_LONG || mt == ST_FLOAT) return ST_DOUBLE;
    return ut;
}

// "(note: <name> is <using type> in using data but will be <master type> now)".
void kind_note(const char* name, int ut, int mt)
{
    // Copied first, so the second call of type_name_text cannot disturb this text.
    char utext[16];
    snprintf(utext, sizeof utext, "%s", type_name_text(ut));
    out_msg_class = OUT_TEXT;
    out_print_text("(note: ");
    out_print_text(name);
    out_print_text(" is ");
    out_print_text(utext);
    out_print_text(" in using data but will be ");
    out_print_text(type_name_text(mt));
    out_print_text(" now)\n");
}

// Lets master variable of using variable uv take values of type ut.
int reconcile(merge_ctx* mc, int uv, int ut)
{
    dataset* ds = ds_current;
    merge_var& v = mc->vars[(size_t)uv];
    const int mv = v.mvar;
    const int mt = ds->types[mv - 1];
    // A string meeting a number changes no type. merge_apply later reads such a using value as
    // empty or missing: it is stored that way where using values are taken, and under update it
    // leaves the master's cell alone.
    if (is_str(mt) != is_str(ut)) {
        kind_note(v.name, ut, mt);
        return 0;
    }
    const int t = wider_type(mt, ut);
    if (t == mt) return 0;
    // Below this version the master's type stays as it is, and merge_apply cuts longer using
    // strings to the master's width.
    if (kern_version < kVersionRecast) {
        kind_note(v.name, ut, mt);
        return 0;
    }
    merge_recast rec{};
    memcpy(rec.name, ds->names[mv - 1], DTA_NAME_BYTES);
    memcpy(rec.format, ds->formats[mv - 1], DTA_FMT_BYTES);
    rec.old_type = (uint8_t)mt;
    int rc = var_recast(t, mv, ds->n);
    if (rc) return rc;
    var_note_recast(v.name, mt, t);
    // Variables added by the command are dropped by undo and need no record. One variable can be
    // recorded twice, from add_variables and again from widen_old_integers, so the order of this
    // list matters: byte to int to long must be undone as long to int to byte.
    if (mv <= mc->master_k) mc->recasts.push_back(rec);
    return 0;
}

bool has_wildcard(const char* w)
{
    return strpbrk(w, "*?~") != nullptr;
}

// Marks the using variables the keep list names (all without a list).
int mark_kept(merge_ctx* mc)
{
    if (!mc->keep_list || !*mc->keep_list) {
        for (merge_var& v : mc->vars) v.bring = 1;
        return 0;
    }
    // A list made of blanks alone gets here and marks nothing; then just the keys come over,
    // marked by find_keys.
    const char* p = mc->keep_list;
    while (*p) {
        while (*p == ' ') p++;
        if (!*p) break;
        const char* e = p;
        while (*e && *e != ' ') e++;
        std::string word(p, (size_t)(e - p));
        p = e;
        if (!has_wildcard(word.c_str())) {
            bool found = false;
            for (merge_var& v : mc->vars)
                if (word == v.name) {
                    v.bring = 1;
                    found = true;
                }
            if (!found) {
                error_text("variable ", word.c_str(), " not found in using dataset\n");
                return RC_NOT_FOUND;
            }
            continue;
        }
        // A ~ matches like * but must settle on a single variable: with price and priority in the
        // using file, pri* brings both and pri~ is an error.
        const bool tilde = word.find('~') != std::string::npos;
        std::string pattern = word;
        std::replace(pattern.begin(), pattern.end(), '~', '*');
        std::vector<size_t> hits;
        for (size_t i = 0; i < mc->vars.size(); i++)
            if (expr_wildcard_match(mc->vars[i].name, (int)strlen(mc->vars[i].name), pattern.c_str(),
                                    (int)pattern.size()))
                hits.push_back(i);
        if (hits.empty()) {
            error_text("no using variables found matching ", word.c_str(), "\n");
            return RC_NOT_FOUND;
        }
        if (tilde && hits.size() > 1) {
            error_text(word.c_str(), " matches more than one using variable\n");
            return RC_NOT_FOUND;
        }
        for (size_t i : hits) mc->vars[i].bring = 1;
    }
    return 0;
}

// The keys: each a using variable at the same place of the using sort list,
// of the same kind as in the master; always brought over.
int find_keys(merge_ctx* mc)
{
    dataset* ds = ds_current;
    mc->keys.clear();
    for (size_t i = 0; i < mc->key_mvars.size(); i++) {
        const int km = mc->key_mvars[i];
        const char* name = ds->names[km - 1];
        int uv = -1;
        for (size_t j = 0; j < mc->vars.size(); j++)
            if (strcmp(mc->vars[j].name, name) == 0) uv = (int)j;
        if (uv < 0) {
            error_text("variable ", name, " not found in using data\n");
            return RC_NOT_FOUND;
        }
        // The sort list is 1-based, uv is 0-based. Keys id year are accepted when the using file
        // is sorted by id year month, but not by year id: the walk compares in key order and never
        // goes back, so another order would miss matches.
        if (i >= mc->sortlist.size() || mc->sortlist[i] != uv + 1) {
            error_text("using data ");
            return rc_message(5);
        }
        // This test does not depend on force or kern_version, because the walk could not order a
        // string against a number.
        if (is_str(ds->types[km - 1]) != is_str(mc->vars[(size_t)uv].type))
            return type_clash(name, mc->vars[(size_t)uv].type);
        // Done even if the keep list leaves the key out, since an observation added from the using
        // file needs its key values.
        mc->vars[(size_t)uv].bring = 1;
        mc->keys.push_back(uv);
    }
    return 0;
}

// Fills variable v with missing values in observations 1..N.
void fill_missing(dataset* ds, int v)
{
    // Master observations that find no match keep these values, so they have to be set before the
    // walk starts.
    const int t = ds->types[v - 1];
    for (int64_t i = 1; i <= ds->n; i++) {
        uint8_t* p = ds_cell_addr(ds, i, v);
        if (is_str(t)) memset(p, 0, (size_t)t);
        else ds_put_at(p, t, MISSING_DOT);
    }
}

// Adds the brought-over using variables the master lacks, and reconciles
// the types of those it has.
int add_variables(merge_ctx* mc)
{
    dataset* ds = ds_current;
    for (size_t uv = 0; uv < mc->vars.size(); uv++) {
        merge_var& v = mc->vars[uv];
        if (!v.bring) continue;
        int mv = var_find_exact(v.name);
        if (mv) {
            v.mvar = mv;
            int rc = reconcile(mc, (int)uv, v.type);
            if (rc) return rc;
            continue;
        }
        int rc;
        if (strcmp(v.name, "(e)") == 0) {
            // The estimation-sample marker keeps its hidden name and byte type.
            uint8_t saved = var_unchecked;
            // The flag is put back before rc is tested, so a failing var_add does not leave it
            // set.
            var_unchecked = 1;
            rc = var_add(v.name, ST_BYTE);
            var_unchecked = saved;
            if (!rc) mc->esample_added = 1;
        } else {
            rc = var_add(v.name, v.type);
        }
        if (rc) return rc;
        // New variables go to the end, so the numbers already held in key_mvars and in other
        // entries of vars stay valid.
        v.mvar = ds->k;
        v.is_new = 1;
        fill_missing(ds, v.mvar);
    }
    return 0;
}

// Formats, value-label names and variable labels of the using file.
int take_descriptors(merge_ctx* mc)
{
    dataset* ds = ds_current;
    const size_t k = mc->vars.size();
    slot_table<DTA_FMT_BYTES> formats(k);
    slot_table<DTA_NAME_BYTES> vlnames(k);
    slot_table<DTA_VARLAB_BYTES> labels(k);
    int rc = dta_read_formats(&mc->f, formats.get());
    if (!rc) rc = dta_read_vlnames(&mc->f, vlnames.get());
    if (!rc) rc = dta_read_varlabels(&mc->f, labels.get());
    if (rc) return rc;
    char have[VAR_LABEL_MAX + 1];
    for (size_t uv = 0; uv < k; uv++) {
        const merge_var& v = mc->vars[uv];
        if (!v.bring) continue;
        const int mv = v.mvar;
        // A new variable takes the value-label name even when it is empty, but an empty format or
        // variable label leaves what the variable already has.
        if (v.is_new) {
            if (formats.get()[uv][0]) memcpy(ds->formats[mv - 1], formats.get()[uv], DTA_FMT_BYTES);
            memcpy(ds->vlnames[mv - 1], vlnames.get()[uv], DTA_NAME_BYTES);
            if (labels.get()[uv][0]) var_label_set(mv, labels.get()[uv]);
        } else if (mc->update) {
            // Without update, a variable the master already had keeps its own descriptors. With
            // update just the empty ones are filled, and recording which ones is enough for undo:
            // clearing them restores the earlier state.
            merge_meta meta{mv, 0, 0};
            if (!ds->vlnames[mv - 1][0] && vlnames.get()[uv][0]) {
                memcpy(ds->vlnames[mv - 1], vlnames.get()[uv], DTA_NAME_BYTES);
                meta.vlname = 1;
            }
            if (!var_label_get(mv, have)[0] && labels.get()[uv][0]) {
                var_label_set(mv, labels.get()[uv]);
                meta.label = 1;
            }
            if (meta.vlname || meta.label) mc->metas.push_back(meta);
        }
    }
    return 0;
}

// Reads the next n records into the chunk buffer, in this machine's byte order.
int read_chunk(merge_ctx* mc, int64_t n)
{
    const int64_t W = mc->width;
    if (W > 0) {
        // n must not exceed chunk_obs, for which the buffer is sized; merge_next_record sees to
        // that when records have a width. The read overwrites records handed out earlier, which is
        // why walk_one keeps its own copy of the previous one.
        int rc = dta_get(&mc->f, mc->chunk.data(), n * W);
        if (rc) return rc;
        if (!mc->swaps.empty())
            for (int64_t r = 0; r < n; r++) {
                uint8_t* rec = mc->chunk.data() + r * W;
                // An entry packs offset and width: a 4-byte number at offset 10 is 10 * 16 + 4 =
                // 164, which unpacks to 164 >> 4 = 10 and 164 & 15 = 4.
                for (uint32_t s : mc->swaps) {
                    uint8_t* p = rec + (s >> 4);
                    std::reverse(p, p + (s & 15));
                }
            }
    }
    mc->chunk_have = n;
    mc->chunk_pos = 0;
    mc->records_read += n;
    mc->chunks_read++;
    return 0;
}

// Files up to release 111: an old integer value beyond the range of the
// current type of the same name needs the next wider type. The data section
// is read once to find such values; the master variables are widened before
// any value is copied.
int widen_old_integers(merge_ctx* mc)
{
    // lo and hi start at 0, so a variable with nothing but missing values counts as fitting a byte
    // and is left alone.
    struct range {
        int uv;
        double lo, hi;
    };
    std::vector<range> ranges;
    for (size_t uv = 0; uv < mc->vars.size(); uv++) {
        const merge_var& v = mc->vars[uv];
        if (v.bring && v.file_type >= ST_OLD_BYTE && v.file_type <= ST_OLD_LONG)
            ranges.push_back({(int)uv, 0, 0});
    }
    if (ranges.empty() || mc->un == 0) return 0;
    int rc = 0;
    for (int64_t i = 0; i < mc->un && !rc; i++) {
        const uint8_t* rec = merge_next_record(mc, &rc);
        if (!rec) break;
        for (range& r : ranges) {
            double x = merge_using_num(mc, rec, r.uv);
            if (x >= MISSING_DOT) continue;
            r.lo = std::min(r.lo, x);
            r.hi = std::max(r.hi, x);
        }
        if (!rc) rc = poll_step();
    }
    if (!rc) rc = dta_seek(&mc->f, mc->data_start);
    if (rc) return rc;
    // The first pass leaves records_read equal to un. Without this reset the walk's first call of
    // merge_next_record would report that the file ended early.
    mc->chunk_have = mc->chunk_pos = mc->records_read = mc->chunks_read = 0;
    for (const range& r : ranges) {
        merge_var& v = mc->vars[(size_t)r.uv];
        int need = ST_DOUBLE;
        // Old types reach further up than the current ones of the same name. An old byte holding
        // 110 is above 100 and needs an int; an old long holding 2147483646 is above 2147483620
        // and needs a double.
        if (r.lo >= -127 && r.hi <= 100) need = ST_BYTE;
        else if (r.lo >= -32767 && r.hi <= 32740) need = ST_INT;
        else if (r.lo >= -2147483647.0 && r.hi <= 2147483620.0) need = ST_LONG;
        // Relies on the numeric type codes rising from byte to double. Types are widened here,
        // never narrowed.
        if (need <= v.type) continue;
        v.type = (uint8_t)need;
        rc = reconcile(mc, r.uv, need);
        if (rc) return rc;
    }
    return 0;
}

// Names of the value labels defined now.
std::vector<std::string> label_names()
{
    std::vector<std::string> out;
    char name[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, name, NK_VALUE_LABEL, nullptr); o;
         o = nobj_next(o, name, NK_VALUE_LABEL, nullptr))
        out.push_back(name);
    return out;
}

// Puts the master back as it was when the command began.
void undo(merge_ctx* mc)
{
    dataset* ds = ds_current;
    if (!ds || ds->lost) return;
    // Cells first: the layout is still the one they were saved in.
    for (size_t i = mc->undo_obs.size(); i-- > 0;) {
        // Row i of undo_bytes starts at i * undo_width. Going backwards writes the earliest save
        // last, so it would win if an observation had been saved twice.
        const uint8_t* src = mc->undo_bytes.data() + i * mc->undo_width;
        for (const merge_cell& c : mc->undo_cells) {
            memcpy(ds_cell_addr(ds, mc->undo_obs[i], c.var), src, c.width);
            src += c.width;
        }
    }
    if (ds->n > mc->master_n) ds_truncate_obs(ds, mc->master_n);
    // The added variables go with their labels and characteristics; those of
    // the dataset itself stay even when the data had no variables.
    std::vector<std::string> added;
    // The names are copied before the drop because the characteristics are removed by name
    // afterwards. With master_k 3 and K now 6, variables 4 to 6 go, including the code variable of
    // _merge.
    for (int v = mc->master_k + 1; v <= ds->k; v++) added.push_back(ds->names[v - 1]);
    ds_drop_vars_from(ds, mc->master_k, 0);
    for (const std::string& name : added) char_drop_owner(name.c_str());
    for (size_t i = mc->recasts.size(); i-- > 0;) {
        const merge_recast& r = mc->recasts[i];
        int v = var_find_exact(r.name);
        // If narrowing fails, the variable keeps its wider type together with its present format.
        if (!v || var_recast(r.old_type, v, ds->n)) continue;
        memcpy(ds->formats[v - 1], r.format, DTA_FMT_BYTES);
    }
    for (const merge_meta& m : mc->metas) {
        if (m.vlname) memset(ds->vlnames[m.var - 1], 0, DS_NAME_BYTES);
        if (m.label) var_label_set(m.var, "");
    }
    if (mc->labels_read) {
        // A label defined now but absent from the earlier list came with the using file and is
        // freed.
        std::vector<std::string> now = label_names();
        for (const std::string& n : now)
            if (std::find(mc->labels_before.begin(), mc->labels_before.end(), n) ==
                mc->labels_before.end())
                nobj_free(nobj_find_quiet(n.c_str(), NK_VALUE_LABEL));
    }
    // Set last, so that whatever the steps above did to the counter is overwritten.
    ds_change_counter = mc->change_counter;
}

}  // namespace

// Call this before anything changes the master: K, N and the change counter taken here are what
// undo returns to. The vectors and streaming counters are not reset, so the context must be
// value-initialized first, as merge_run does. With fd at -1, merge_finish skips the value labels
// of a file that was never opened.
void merge_ctx_init(merge_ctx* mc)
{
    mc->update = 0;
    mc->replace = 0;
    mc->keep = 1;
    mc->uniqmaster = 0;
    mc->uniqusing = 0;
    mc->warn = 1;
    mc->force = 0;
    mc->label = 1;
    mc->notes = 1;
    mc->keep_list = nullptr;
    mc->master_k = ds_nvars();
    mc->master_n = ds_nobs();
    mc->change_counter = ds_change_counter;
    mc->f.fd = -1;
    mc->labels_read = 0;
    mc->esample_added = 0;
}

// Expects merge_ctx_init to have run and key_mvars to be filled. A failure can come after
// variables were added or widened, so the caller must hand the code to merge_finish, which undoes
// them.
int merge_read_using(merge_ctx* mc, const char* given_name)
{
    dataset* ds = ds_current;
    if (!ds) return RC_INTERNAL_NO_OBJECT;
    if (!dta_file_name(given_name, mc->path)) {
        file_msg_standard(given_name, "could not be opened");
        return 603;
    }
    int rc = dta_open(&mc->f, mc->path);
    // dta_open gives its return code negated, hence the sign change.
    if (rc < 0) {
        mc->f.fd = -1;
        return -rc;
    }
    rc = file_check_dta(&mc->f);
    if (rc) return rc;
    const dta_header& h = mc->f.h;
    mc->uk = h.k;
    mc->un = h.n;
    mc->release = h.release;
    mc->swap = mc->f.swap;

    // Types, names and the sort list.
    std::vector<uint8_t> types((size_t)mc->uk + 1);
    int64_t W = 0;
    rc = dta_read_types(&mc->f, 1, types.data(), &W);
    if (rc) return rc;
    slot_table<DTA_NAME_BYTES> names((size_t)mc->uk);
    rc = dta_read_names(&mc->f, names.get());
    if (rc) return rc;
    mc->sortlist.assign((size_t)mc->uk + 1, 0);
    rc = dta_read_sortlist(&mc->f, mc->sortlist.data());
    if (rc) return rc;
    mc->vars.assign((size_t)mc->uk, merge_var{});
    uint32_t off = 0;
    for (int v = 0; v < mc->uk; v++) {
        merge_var& mv = mc->vars[(size_t)v];
        memcpy(mv.name, names.get()[v], DTA_NAME_BYTES);
        // Both codes are kept: file_type decodes the record and gives its width, while type
        // decides what the master variable must be able to hold.
        mv.file_type = types[(size_t)v];
        mv.type = (uint8_t)ds_type_from_old(types[(size_t)v]);
        mv.offset = off;
        off += (uint32_t)var_type_width(mv.file_type);
    }
    mc->width = W;

    rc = mark_kept(mc);
    if (rc) return rc;
    // This looks at variables that are not brought over as well, and runs before any variable is
    // added. With force or an older version, the same clash gets just a note from reconcile.
    if (kern_version >= kVersionTypeCheck && !mc->force)
        for (const merge_var& v : mc->vars) {
            int mv = var_find_exact(v.name);
            if (mv && is_str(ds->types[mv - 1]) != is_str(v.type)) return type_clash(v.name, v.type);
        }
    rc = find_keys(mc);
    if (rc) return rc;
    rc = add_variables(mc);
    if (rc) return rc;

    // The record layout and the chunk size.
    mc->chunk_obs = W == 0 ? 0 : 2 * W >= MERGE_CHUNK_BYTES ? 2 : MERGE_CHUNK_BYTES / W;
    // A chunk has room for at least two records: W 100 gives 240 records, W 15000 gives 2. With W
    // 0 the buffer still gets one byte, so record pointers are not null.
    mc->chunk.assign((size_t)std::max<int64_t>(mc->chunk_obs * W, 1), 0);
    if (mc->swap)
        for (const merge_var& v : mc->vars) {
            int w = var_type_width(v.file_type);
            if (!is_str(v.file_type) && w > 1) mc->swaps.push_back(v.offset << 4 | (uint32_t)w);
        }

    rc = take_descriptors(mc);
    if (rc) return rc;
    if (mc->release >= 105) {
        char* work = dta_work_take();
        if (!work) return RC_NO_SCRATCH;
        rc = dta_read_chars(&mc->f, work, 0, 1);
        mem_free(work);
        if (rc) return rc;
    }

    // Every record must be in the file before the master is touched.
    mc->data_start = mc->f.pos;
    // Records start where the descriptor reads stopped: 500 records of 20 bytes need 10000 bytes
    // from there on.
    if (mc->un * W > mc->f.size - mc->data_start) {
        file_msg_standard(mc->path, "not Orvex format");
        return RC_FILE_FORMAT;
    }
    if (mc->release <= kOldFileRelease) {
        rc = widen_old_integers(mc);
        if (rc) return rc;
    }
    // With un 500 and N 300 this asks for 200 more, yet up to 500 may be added if nothing matches,
    // so the walk still checks ds_add_obs.
    if (mc->keep && mc->un > ds->n) {
        rc = ds_reserve(ds, 0, 0, mc->un - ds->n);
        if (rc) return rc;
    }
    return 0;
}

// The pointer leads into the chunk buffer and holds until a later call reads another chunk. *rc is
// written just when a chunk is read or the records run out, so callers start with it at 0.
const uint8_t* merge_next_record(merge_ctx* mc, int* rc)
{
    if (mc->chunk_pos >= mc->chunk_have) {
        int64_t left = mc->un - mc->records_read;
        if (left <= 0) {
            file_msg_standard(mc->path, "not Orvex format");
            *rc = RC_FILE_FORMAT;
            return nullptr;
        }
        // With un 500 and 240 records per chunk, the reads are 240, 240 and 20. Records without
        // width count as one chunk of all that are left.
        int64_t n = mc->width == 0 ? left : std::min(mc->chunk_obs, left);
        *rc = read_chunk(mc, n);
        if (*rc) return nullptr;
    }
    const uint8_t* rec = mc->chunk.data() + mc->chunk_pos * mc->width;
    mc->chunk_pos++;
    return rec;
}

// Expects a record from merge_next_record, whose numbers are already in this machine's byte order.
// Cells may lie at odd offsets, so wider old numbers are copied out rather than read in place.
double merge_using_num(const merge_ctx* mc, const uint8_t* rec, int uv)
{
    const merge_var& v = mc->vars[(size_t)uv];
    const uint8_t* p = rec + v.offset;
    const int t = v.file_type;
    if (is_str(t)) return MISSING_DOT;
    if (t >= ST_BYTE) return ds_num_at(p, t);
    switch (t) {
    case ST_OLD_BYTE: {
        int8_t x = (int8_t)p[0];
        // The old integer types use their highest value for missing: 127 becomes ".", 126 stays a
        // number.
        return x == 127 ? MISSING_DOT : x;
    }
    case ST_OLD_INT: {
        int16_t x;
        memcpy(&x, p, 2);
        return x == 32767 ? MISSING_DOT : x;
    }
    case ST_OLD_LONG: {
        int32_t x;
        memcpy(&x, p, 4);
        return x == 2147483647 ? MISSING_DOT : x;
    }
    case ST_OLD_FLOAT: {
        float x;
        memcpy(&x, p, 4);
        return !(x < kOldFloatDot) ? MISSING_DOT : (double)x;
    }
    default: {
        double x;
        memcpy(&x, p, 8);
        double dot = mc->release < 108 ? kOldDoubleDot : MISSING_DOT;
        // The negated comparison also turns a NaN into missing.
        return !(x < dot) ? MISSING_DOT : x;
    }
    }
}

char* merge_using_str(const merge_ctx* mc, const uint8_t* rec, int uv, char* buf)
{
    const merge_var& v = mc->vars[(size_t)uv];
    if (!is_str(v.file_type)) {
        buf[0] = '\0';
        return buf;
    }
    // A full cell has no NUL: "hello" in a 5-byte cell uses all 5 bytes, so the length is bounded
    // by the cell's width.
    size_t n = strnlen((const char*)rec + v.offset, v.file_type);
    memcpy(buf, rec + v.offset, n);
    buf[n] = '\0';
    return buf;
}

// The codes rise in severity and the highest one wins: if one variable is filled (4) and another
// conflicts (5), the observation gets 5. Cells taken outright, new variables among them, do not
// affect the code.
int merge_apply(merge_ctx* mc, const uint8_t* rec, int64_t obs, int update)
{
    dataset* ds = ds_current;
    int code = MERGE_CODE_MATCH;
    char us[ST_STR_MAX + 1], ms[ST_STR_MAX + 1];
    for (size_t uv = 0; uv < mc->vars.size(); uv++) {
        const merge_var& v = mc->vars[uv];
        if (!v.bring) continue;
        const bool take = !update || v.is_new;
        const int mt = ds->types[v.mvar - 1];
        uint8_t* p = ds_cell_addr(ds, obs, v.mvar);
        // raw is set by merge_undo_plan; until then it is 0 and values go through the slower
        // conversion below.
        if (take && v.raw) {
            memcpy(p, rec + v.offset, (size_t)var_type_width(mt));
            continue;
        }
        if (is_str(mt)) {
            merge_using_str(mc, rec, (int)uv, us);
            if (!take) {
                memcpy(ms, p, (size_t)mt);
                ms[mt] = '\0';
                // Under update, master "ab" against using "cd" gives 5 and changes only with
                // replace; an empty master string is filled and gives 4; an empty using string
                // changes nothing.
                if (strcmp(ms, us) == 0 || !us[0]) continue;
                if (ms[0]) {
                    code = std::max(code, (int)MERGE_CODE_CONFLICT);
                    if (!mc->replace) continue;
                } else {
                    code = std::max(code, (int)MERGE_CODE_FILLED);
                }
            }
            // A string longer than the master's cell is cut, a shorter one padded with zeros so
            // that nothing of the old value remains.
            size_t n = std::min(strlen(us), (size_t)mt);
            memcpy(p, us, n);
            memset(p + n, 0, (size_t)mt - n);
            continue;
        }
        const double x = merge_using_num(mc, rec, (int)uv);
        if (!take) {
            const double m = ds_num_at(p, mt);
            // A missing using value, or the same value, leaves the master's.
            if (m == x || x >= MISSING_DOT) continue;
            if (m < MISSING_DOT) {
                code = std::max(code, (int)MERGE_CODE_CONFLICT);
                if (!mc->replace) continue;
            } else {
                code = std::max(code, (int)MERGE_CODE_FILLED);
            }
        }
        ds_put_at(p, mt, x);
    }
    return code;
}

void merge_undo_plan(merge_ctx* mc)
{
    dataset* ds = ds_current;
    mc->undo_cells.clear();
    mc->undo_width = 0;
    for (merge_var& v : mc->vars) {
        if (!v.bring) continue;
        const int mt = ds->types[v.mvar - 1];
        // Has to compare with the final master type: a type widened afterwards would make the byte
        // copy in merge_apply use the wrong width.
        v.raw = v.file_type == mt;
        if (v.is_new) continue;
        const uint32_t w = (uint32_t)var_type_width(mt);
        mc->undo_cells.push_back({v.mvar, w});
        mc->undo_width += w;
    }
}

// Call it before merge_apply writes to obs. Observations added by the command need no save, since
// undo cuts them off. A width of 0 means that no variable the master already had is overwritten.
void merge_undo_save(merge_ctx* mc, int64_t obs)
{
    if (mc->undo_width == 0) return;
    dataset* ds = ds_current;
    mc->undo_obs.push_back(obs);
    for (const merge_cell& c : mc->undo_cells) {
        const uint8_t* p = ds_cell_addr(ds, obs, c.var);
        mc->undo_bytes.insert(mc->undo_bytes.end(), p, p + c.width);
    }
}

void merge_clear_marker(merge_ctx* mc, int64_t first)
{
    dataset* ds = ds_current;
    const int e = var_esample_index();
    if (!e) return;
    // If the marker came with the using file, the walk may have copied its values into master
    // observations too, so clearing starts at 1.
    for (int64_t i = mc->esample_added ? 1 : first; i <= ds->n; i++) ds_put_num(0.0, i, ds, e);
}

int merge_finish(merge_ctx* mc, int rc)
{
    dataset* ds = ds_current;
    if (!rc && mc->label && mc->f.fd >= 0) {
        mc->labels_before = label_names();
        mc->labels_read = 1;
        // Value labels follow the last record, so the position is computed rather than taken from
        // where the walk stopped. They are loaded before the commit, so a failure here still leads
        // to undo.
        rc = dta_seek(&mc->f, mc->data_start + mc->un * mc->width);
        if (!rc) rc = vlab_read_dta(&mc->f, 0);
    }
    if (!rc) {
        ds_note_data_changed();
        ds_note_vars_added(ds->k);
        // A leading 0 ends the sort list at once: added observations and overwritten values may
        // have broken the order.
        if (ds->sortlist) ds->sortlist[0] = 0;
    } else {
        undo(mc);
    }
    // The file is closed and the staged characteristics are settled on success and on failure
    // alike; rc tells char_merge_copy which it was.
    dta_close(&mc->f);
    char_merge_copy(rc, mc->notes);
    return rc;
}
