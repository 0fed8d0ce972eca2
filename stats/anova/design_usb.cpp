// Saved designs to and from Vima's number and byte-string vectors.
#include "stats/anova/design_usb.h"

#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "stats/anova/anova.h"

namespace {

// Turns a saved anova or manova design into a real vector R and four byte strings T, and builds a
// saved design from them again. On the way out, design_usb_get measures the object against its
// header words, then get_anova or get_manova loads a working record, copies it out and frees it.
// On the way in, put_anova or put_manova tests vector sizes, format and byte order, fills a new
// record, has check_chain walk the term chain, and only then saves. Both directions rely on the
// same fixed element positions in R, so a field added or moved on one side must change on the
// other, together with ANOVA_R or MANOVA_R.
enum {
    USB_LITTLE = 2,          // byte order code this program writes
    USB_BIG = 1,             // byte order code of a big-endian writer
    ANOVA_R = 20,            // elements of an anova real vector
    MANOVA_R = 23,           // elements of a manova real vector before the means
    RC_OLD_ANOVA = 9887,     // version-10 anova buffer given to the current form
    RC_OLD_MANOVA = 9287,    // version-10 manova buffer given to the current form
    NAME_MAX_CHARS = 32,     // longest dependent-variable name
    WORKCAP_MAX = 11000      // largest term-set capacity (the largest matsize)
};

// The two version-10 forms differ from the current ones in three ways here: format 1 instead of 2,
// a wscale that is carried over instead of written as 0, and their own free function.
bool is_v10(int form) { return form == FORM_ANOVA10 || form == FORM_MANOVA10; }
bool is_manova(int form) { return form == FORM_MANOVA10 || form == FORM_ZMANOVA; }

std::string bytes(const void* p, size_t n) { return std::string((const char*)p, n); }

// Truncated toward zero, clamped into int range (missing gives -1).
int64_t whole(double x)
{
    // Because missing becomes -1, the callers' tests for a non-negative or bounded value also
    // reject missing elements without a separate check.
    if (is_missing(x) || std::isnan(x)) return -1;
    // Truncation comes before the range tests, so 2.9 gives 2 and -0.5 gives 0. The clamps keep
    // the later cast defined for huge or infinite values.
    const double t = std::trunc(x);
    if (t > 2147483647.0) return 2147483647;
    if (t < -2147483648.0) return -2147483648LL;
    return (int64_t)t;
}

void swap_bytes(uint8_t* p, int n)
{
    // Swaps the outermost pair and works inward: the bytes 1 2 3 4 become 4 3 2 1. With an odd n
    // the middle byte stays in place.
    for (int i = 0; i < n / 2; i++) std::swap(p[i], p[n - 1 - i]);
}

// Checks (and with swap first byte-swaps) the L bytes of a chain holding
// nterms records of a form with nvars distinct variables, ncells cells and
// a constant flag: every field of every record must lie within the chain and
// within the form's layout. 0 or 459.
int check_chain(uint8_t* c, int32_t L, bool swap, const design_ref& ref, int nterms, int nvars, int ncells)
{
    // The flag selects the record layout: current records hold 4 bytes for each variable, the
    // others 3, and only current ones have the per-variable flag tested below.
    const bool cur = ref.current;
    int32_t off = 0;
    int cells_seen = 0;
    // The sum is formed in 64 bits, so a large at or n taken from the data cannot wrap around and
    // appear to fit within L.
    auto room = [&](int32_t at, int32_t n) { return at >= 0 && n >= 0 && (int64_t)at + n <= L; };
    for (int t = 0; t < nterms; t++) {
        if (!room(off, 4)) return RC_DATA_NOT_TRUE;
        // Each number is swapped just before its first use. The length must be readable first,
        // since it decides where the rest of the record and the next record lie.
        if (swap) swap_bytes(c + off, 4);
        const int32_t len = chain_i32(c + off);
        // The fixed part of a record takes 14 bytes. The extra 4 reserve space for the zero word
        // that ends the chain, so a record that fills the chain to its last byte is refused.
        if (len < 14 || !room(off, len) || (int64_t)off + len + 4 > L) return RC_DATA_NOT_TRUE;
        uint8_t* r = c + off;
        if (swap) {
            // These are the multi-byte fields of the fixed part: link at 4, ordinal at 8 and cell
            // count at 11. The bytes at 10 and 13 are single and need no swap.
            swap_bytes(r + 4, 4);
            swap_bytes(r + 8, 2);
            swap_bytes(r + 11, 2);
        }
        const int32_t link = chain_i32(r + 4);
        const int ordinal = chain_i16(r + 8);
        const int n = r[10];
        const int nc = chain_i16(r + 11);
        // Links and ordinals refer to terms of this same chain, so both must stay below nterms. A
        // link may also be a negative code, down to TERM_LINK_ERROR.
        if (link < TERM_LINK_ERROR || link >= nterms || ordinal < 0 || ordinal >= nterms) return RC_DATA_NOT_TRUE;
        if (n < 1 || n > ANOVA_MAX_TERM_VARS || nc < 0 || r[13] > 1) return RC_DATA_NOT_TRUE;
        // The head is the fixed part plus the per-variable bytes. With n = 2 it is 14 + 8 = 22
        // bytes in a current record and 14 + 6 = 20 otherwise.
        const int head = 14 + (cur ? 4 : 3) * n;
        // The length must equal head plus cells exactly. After this test the loops below can index
        // variables and cells without testing room again, because the whole record is already
        // known to lie within L.
        if ((int64_t)head + (int64_t)nc * term_cell_size(n) != len) return RC_DATA_NOT_TRUE;
        for (int i = 0; i < n; i++) {
            if (swap) swap_bytes(r + 14 + 2 * i, 2);
            // pos is an index into the design's list of nvars distinct variables, not a dataset
            // variable number.
            const int pos = chain_i16(r + 14 + 2 * i);
            if (pos < 0 || pos >= nvars) return RC_DATA_NOT_TRUE;
            if (term_op(c, off, i, cur) > TERM_OP_NEST) return RC_DATA_NOT_TRUE;
            if (cur && term_cflag(c, off, i, true) > 1) return RC_DATA_NOT_TRUE;
        }
        for (int k = 0; k < nc; k++) {
            uint8_t* cell = r + head + k * term_cell_size(n);
            if (swap) {
                // A cell starts with a 2-byte number, followed for each variable by a 2-byte and a
                // 4-byte number, hence the step of 6. All are swapped before cell_column reads the
                // cell.
                swap_bytes(cell, 2);
                for (int i = 0; i < n; i++) {
                    swap_bytes(cell + 2 + 6 * i, 2);
                    swap_bytes(cell + 4 + 6 * i, 4);
                }
            }
            // cell_column wants the offset from the start of the chain, not from the record. The
            // resulting index must name one of the ncells cell columns or, when the design has a
            // constant, the one extra column.
            const int idx = design_column_index(ref, cell_column(c, (int)(cell - c)));
            if (idx < 0 || idx >= ncells + (ref.constant ? 1 : 0)) return RC_DATA_NOT_TRUE;
        }
        cells_seen += nc;
        off += len;
        // A break stops the walk between records. The nonzero code makes the caller free the
        // record and save nothing.
        if (poll_step_inner()) return g_break.pending;
    }
    if (!room(off, 4)) return RC_DATA_NOT_TRUE;
    if (swap) swap_bytes(c + off, 4);
    // The zero word has to be the last 4 bytes, and the records together must hold as many cells
    // as the design announces. Two records of 50 and 36 bytes put the zero word at 86, so L must
    // be 90.
    if (chain_i32(c + off) != 0 || off + 4 != L || cells_seen != ncells) return RC_DATA_NOT_TRUE;
    return 0;
}

// The header elements shared by both vectors: format, value word, tag, ".", byte order.
void put_head(std::vector<double>* R, int form, int value)
{
    R->push_back(is_v10(form) ? 1 : 2);
    R->push_back(value);
    R->push_back(anova_form_tag(form));
    // The missing value only holds position 3; the put functions do not read it.
    R->push_back(MISSING_DOT);
    R->push_back(USB_LITTLE);
}

int get_anova(int form, const void* saved, int value, std::vector<double>* R, std::vector<std::string>* T)
{
    anova_design* d = anova_form_load(form, saved);
    if (!d) return RC_DATA_NOT_TRUE;
    int rc = 0;
    // L is measured on the loaded chain. The same number goes into R[6] and sets the length of the
    // fourth string, which put_anova requires to agree.
    const int32_t L = anova_chain_used(d->chain);
    // The value word counts the columns: 12 cells and a constant give 13. put_anova applies the
    // same rule to R[1].
    if (value < 0 || value != d->ncells + d->constant) {
        rc = RC_DATA_NOT_TRUE;
    } else {
        put_head(R, form, value);
        // These 15 elements follow the 5 of put_head and make up ANOVA_R = 20. nvars is written
        // twice, at R[5] as a size and at R[9] as a field, and put_anova insists that the two
        // agree.
        const double f[] = {(double)d->nvars, (double)L, d->ymean, (double)d->depvar, (double)d->nvars,
                            (double)d->cap, (double)d->nterms, (double)d->ncells, (double)d->constant,
                            (double)d->dev, (double)d->sstype, form == FORM_ANOVA10 ? (double)d->wscale : 0.0,
                            0.0, (double)d->chaincap, (double)d->workcap};
        R->insert(R->end(), std::begin(f), std::end(f));
        // The search is bounded by the field, so a name without a terminating zero yields an empty
        // string instead of a read past depname.
        const char* nul = (const char*)std::memchr(d->depname, 0, sizeof d->depname);
        T->push_back(nul ? std::string(d->depname, (size_t)(nul - d->depname)) : std::string());
        T->push_back(bytes(d->vars, 2 * (size_t)d->nvars));
        T->push_back(bytes(d->kinds, (size_t)d->nvars));
        T->push_back(bytes(d->chain, (size_t)L));
    }
    // Runs on the error path too, since d was loaded either way. The free function has to match
    // the form that loaded the record.
    if (form == FORM_ANOVA10) anova_design_free(d);
    else yanova_design_free(d);
    return rc ? rc : g_break.pending;
}

int get_manova(int form, const void* saved, int value, std::vector<double>* R, std::vector<std::string>* T)
{
    manova_design* d = manova_form_load(form, saved);
    if (!d) return RC_DATA_NOT_TRUE;
    int rc = 0;
    const int32_t L = anova_chain_used(d->chain);
    if (value < 0 || value != d->ncells + d->constant) {
        rc = RC_DATA_NOT_TRUE;
    } else {
        put_head(R, form, value);
        // 18 elements follow the 5 of put_head, giving MANOVA_R = 23; the ndep means come after
        // them, so the vector ends up with 23 + ndep elements.
        const double f[] = {(double)d->nvars, (double)d->ndep, (double)L, (double)d->ndep, (double)d->mcap,
                            (double)d->nvars, (double)d->cap, (double)d->nterms, (double)d->ncells,
                            (double)d->ncoef, d->nobs, (double)d->constant, (double)d->dev,
                            (double)d->sstype, form == FORM_MANOVA10 ? (double)d->wscale : 0.0, 0.0,
                            (double)d->chaincap, (double)d->workcap};
        R->insert(R->end(), std::begin(f), std::end(f));
        for (int j = 0; j < d->ndep; j++) R->push_back(d->ymeans[j]);
        T->push_back(bytes(d->vars, 2 * (size_t)d->nvars));
        T->push_back(bytes(d->kinds, (size_t)d->nvars));
        T->push_back(bytes(d->chain, (size_t)L));
        // Here the dependent variables come last as int16 numbers, while an anova puts its one
        // dependent name first. The chain is therefore T[2] in a manova and T[3] in an anova.
        T->push_back(bytes(d->depvars, 2 * (size_t)d->ndep));
    }
    if (form == FORM_MANOVA10) manova10_design_free(d);
    else zmanova_design_free(d);
    return rc ? rc : g_break.pending;
}

// The format rule: 610 for a newer format; a version-10 buffer read by the
// current form prints the two-line message.
int check_format(int form, double f_d)
{
    const int64_t f = whole(f_d);
    const int newest = is_v10(form) ? 1 : 2;
    // The newest format is 1 for a version-10 form and 2 for a current one. Format 2 given to a
    // version-10 form is thus 610, and format 1 given to a current form reaches the message below.
    if (f > newest) return RC_FILE_FORMAT;
    if (f >= newest) return 0;
    if (is_v10(form)) return RC_DATA_NOT_TRUE;
    out_qmrkf("{err}trying to read %s run under version<11 using inappropriate code;\n",
              is_manova(form) ? "a manova" : "an anova");
    out_qmrkf("{err}    This should not have happened.  Contact Orvex technical support.\n");
    return is_manova(form) ? RC_OLD_MANOVA : RC_OLD_ANOVA;
}

// Byte order: 0 this machine's, 1 swap, -1 unknown.
int byte_order(double x)
{
    // Only the low byte counts, so 258 reads as 2. A missing element becomes -1, then 255, and is
    // reported as unknown.
    const int64_t b = whole(x) & 0xff;
    return b == USB_LITTLE ? 0 : b == USB_BIG ? 1 : -1;
}

// Copies a string of exactly n bytes into p, int16 elements swapped when asked.
bool take(const std::string& s, void* p, size_t n, bool swap16)
{
    // The exact length is demanded before copying, because p was allocated for n bytes by the
    // counts in R, not by the length of the string.
    if (s.size() != n) return false;
    if (n) std::memcpy(p, s.data(), n);
    if (swap16)
        for (size_t i = 0; i + 1 < n; i += 2) swap_bytes((uint8_t*)p + i, 2);
    return true;
}

bool small_int(int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; }

int put_anova(int form, const char* name, const std::vector<double>& R, const std::vector<std::string>& T)
{
    if (R.size() != ANOVA_R || T.size() != 4) return RC_DATA_NOT_TRUE;
    const int64_t b = whole(R[5]), L = whole(R[6]);
    // The limits are applied before anova_form_new sees the sizes. nvars is kept as an int16,
    // hence 32767.
    if (b < 0 || L < 0 || b > 32767 || L > ANOVA_CHAIN_MAX) return RC_DATA_NOT_TRUE;
    int rc = check_format(form, R[0]);
    if (rc) return rc;
    const int64_t w = whole(R[1]);
    const int order = byte_order(R[4]);
    // All returns up to here happen before the record exists. From anova_form_new on, failures go
    // through rc so that the free at the end is reached.
    if (w < 0 || order < 0) return RC_DATA_NOT_TRUE;
    const int32_t head[2] = {(int32_t)b, (int32_t)L};
    anova_design* d = anova_form_new(form, head);
    if (!d) return RC_NO_MEMORY;
    const bool swap = order == 1;
    d->ymean = R[7];
    const int64_t nterms = whole(R[11]), ncells = whole(R[12]), workcap = whole(R[19]);
    // Every value is range-checked before it is narrowed to int16 or uint8 below, where an
    // oversized one would silently change. R[2], R[3], R[10], R[17] and R[18] are not read.
    if (!small_int(whole(R[8]), 0, 32767) || whole(R[9]) != b || !small_int(nterms, 0, 32767) ||
        !small_int(ncells, 0, 32767) || !small_int(whole(R[13]), 0, 1) || !small_int(whole(R[14]), 0, 1) ||
        !small_int(whole(R[15]), 1, 2) || !small_int(workcap, 1, WORKCAP_MAX) ||
        w != ncells + whole(R[13]) || T[0].size() > NAME_MAX_CHARS) {
        rc = RC_DATA_NOT_TRUE;
    } else {
        d->depvar = (int16_t)whole(R[8]);
        d->nvars = (int16_t)b;
        d->nterms = (int16_t)nterms;
        d->ncells = (int16_t)ncells;
        d->constant = (uint8_t)whole(R[13]);
        d->dev = (uint8_t)whole(R[14]);
        d->sstype = (uint8_t)whole(R[15]);
        d->wscale = form == FORM_ANOVA10 ? (uint8_t)(whole(R[16]) & 0xff) : 0;
        d->reserved = 0;
        d->workcap = (int32_t)workcap;
        // Clearing first leaves zeros after a short name, which get_anova relies on to find its
        // end.
        std::memset(d->depname, 0, sizeof d->depname);
        std::memcpy(d->depname, T[0].data(), T[0].size());
        // The chain is copied unswapped even when swap is set, because it mixes 1-, 2- and 4-byte
        // fields; check_chain swaps it field by field.
        if (!take(T[1], d->vars, 2 * (size_t)b, swap) || !take(T[2], d->kinds, (size_t)b, false) ||
            !take(T[3], d->chain, (size_t)L, false))
            rc = RC_DATA_NOT_TRUE;
        for (int i = 0; !rc && i < b; i++)
            if (d->kinds[i] > 3) rc = RC_DATA_NOT_TRUE;
        // Must follow the filling of the record, since the check takes its layout and constant
        // flag from design_ref_of(d).
        if (!rc) rc = check_chain(d->chain, (int32_t)L, swap, design_ref_of(d), (int)nterms, (int)b, (int)ncells);
    }
    if (!rc && !anova_design_save_as(d, (int)w, name)) rc = RC_NO_MEMORY;
    if (form == FORM_ANOVA10) anova_design_free(d);
    else yanova_design_free(d);
    return rc ? rc : g_break.pending;
}

int put_manova(int form, const char* name, const std::vector<double>& R, const std::vector<std::string>& T)
{
    if (R.size() < MANOVA_R || T.size() != 4) return RC_DATA_NOT_TRUE;
    const int64_t b = whole(R[5]), nd = whole(R[6]), L = whole(R[7]);
    if (b < 0 || nd < 0 || L < 0 || b > 32767 || nd > 32767 || L > ANOVA_CHAIN_MAX) return RC_DATA_NOT_TRUE;
    // The exact size can only be tested once nd is known. It guarantees that the loop over the
    // means stays within R.
    if ((int64_t)R.size() != MANOVA_R + nd) return RC_DATA_NOT_TRUE;
    int rc = check_format(form, R[0]);
    if (rc) return rc;
    const int64_t w = whole(R[1]);
    const int order = byte_order(R[4]);
    if (w < 0 || order < 0) return RC_DATA_NOT_TRUE;
    const int32_t head[3] = {(int32_t)b, (int32_t)nd, (int32_t)L};
    manova_design* d = manova_form_new(form, head);
    if (!d) return RC_NO_MEMORY;
    const bool swap = order == 1;
    const int64_t nterms = whole(R[12]), ncells = whole(R[13]), ncoef = whole(R[14]), workcap = whole(R[22]);
    // ndep and nvars each appear twice and must agree. Unlike an anova, which accepts sstype 1 or
    // 2, a manova accepts only 1.
    if (whole(R[8]) != nd || whole(R[10]) != b || !small_int(nterms, 0, 32767) || !small_int(ncells, 0, 32767) ||
        !small_int(ncoef, 0, 32767) || !small_int(whole(R[16]), 0, 1) || !small_int(whole(R[17]), 0, 1) ||
        whole(R[18]) != 1 || !small_int(workcap, 1, WORKCAP_MAX) || w != ncells + whole(R[16])) {
        rc = RC_DATA_NOT_TRUE;
    } else {
        d->ndep = (int16_t)nd;
        d->nvars = (int16_t)b;
        d->nterms = (int16_t)nterms;
        d->ncells = (int16_t)ncells;
        d->ncoef = (int16_t)ncoef;
        d->nobs = R[15];
        d->constant = (uint8_t)whole(R[16]);
        d->dev = (uint8_t)whole(R[17]);
        d->sstype = 1;
        d->wscale = form == FORM_MANOVA10 ? (uint8_t)(whole(R[19]) & 0xff) : 0;
        d->reserved = 0;
        d->workcap = (int32_t)workcap;
        for (int j = 0; j < nd; j++) d->ymeans[j] = R[MANOVA_R + (size_t)j];
        // The variable numbers and dependent variables are plain int16 arrays and are swapped
        // here; the kinds are single bytes, and the chain is left to check_chain.
        if (!take(T[0], d->vars, 2 * (size_t)b, swap) || !take(T[1], d->kinds, (size_t)b, false) ||
            !take(T[2], d->chain, (size_t)L, false) || !take(T[3], d->depvars, 2 * (size_t)nd, swap))
            rc = RC_DATA_NOT_TRUE;
        for (int i = 0; !rc && i < b; i++)
            if (d->kinds[i] > 3) rc = RC_DATA_NOT_TRUE;
        if (!rc) rc = check_chain(d->chain, (int32_t)L, swap, design_ref_of(d), (int)nterms, (int)b, (int)ncells);
    }
    if (!rc && !manova_design_save_as(d, (int)w, name)) rc = RC_NO_MEMORY;
    if (form == FORM_MANOVA10) manova10_design_free(d);
    else zmanova_design_free(d);
    return rc ? rc : g_break.pending;
}

}  // namespace

int design_usb_form(int tag)
{
    // The loop needs the form constants to be consecutive, from FORM_ANOVA10 to FORM_ZMANOVA.
    // Callers should test for -1 before passing the result on as a form.
    for (int form = FORM_ANOVA10; form <= FORM_ZMANOVA; form++)
        if (anova_form_tag(form) == tag) return form;
    return -1;
}

int design_usb_get(int form, const void* saved, int size, int value, std::vector<double>* R,
                   std::vector<std::string>* T)
{
    R->clear();
    T->clear();
    // The object must hold the whole layout its header words announce.
    int32_t w[3] = {0, 0, 0};
    const bool m = is_manova(form);
    const int64_t head = m ? 12 : 8;
    if (!saved || size < head) return RC_DATA_NOT_TRUE;
    // A manova starts with three 4-byte words (variables, dependents, chain length), an anova with
    // two (variables, chain length). Copying them out avoids any demand on the alignment of saved.
    std::memcpy(w, saved, (size_t)head);
    const int64_t nv = w[0], nd = m ? w[1] : 0, L = m ? w[2] : w[1];
    // Even a chain without terms holds its 4-byte zero word, so L cannot be smaller than 4.
    if (nv < 0 || nd < 0 || L < 4) return RC_DATA_NOT_TRUE;
    // Each variable takes 3 bytes (int16 number and kind), each dependent 10 (int16 number and
    // double mean). With 4 variables, 2 dependents and L = 60 the arrays add 12 + 60 + 20 = 92
    // bytes. The 64-bit sum cannot overflow.
    const int64_t need = head + (int64_t)(m ? sizeof(manova_design) : sizeof(anova_design)) + 3 * nv + L + 10 * nd;
    if (need > size) return RC_DATA_NOT_TRUE;
    return is_manova(form) ? get_manova(form, saved, value, R, T) : get_anova(form, saved, value, R, T);
}

int design_usb_put(int form, const char* name, const std::vector<double>& R, const std::vector<std::string>& T)
{
    return is_manova(form) ? put_manova(form, name, R, T) : put_anova(form, name, R, T);
}
