// Value labels from Vima: whether a label exists, dropping it, values to
// texts and texts to values, loading a whole label, and changing it. A
// change builds the label's new block whole before the old one goes, so a
// call that fails leaves the label as it was.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "kernel/base/changes.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/data/vlab.h"
#include "kernel/output/name_report.h"
#include "kernel/output/rc_message.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_data.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Each built-in here checks its arguments, finds the label by name in the label store and ends
// through a vb_return call; when a check or an allocation fails it leaves early without returning
// a value. Reading copies texts out of the label's block into buffers or vectors. Modifying goes
// the long way round: label_entries copies the block out, a map keyed by integer code takes the
// edits, and install writes a fresh block from the map. A missing label is no error in these
// calls: it reads as a label without entries.
enum { TEXT_MAX = 32000, RC_TOO_MANY_ENTRIES = 134 };

const char* str_at(value_object* v, int64_t k) { return vm_str_text(vm_strings(v)[k]); }

// The label-name argument: 0 with the name in *name, or the code in the error slot.
int label_name(value_object* v, std::string* name)
{
    // Callers test for non-zero and then return at once, so the value 1 serves as well as a real
    // code.
    if (vb_need_array(v)) return 1;
    if (v->eltype != VM_STRING) return vm_set_error(3254);
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    const char* t = str_at(v, 0);
    // Spaces are tested apart from name_check, and a name refused by either test gives the same
    // range error.
    if (strchr(t, ' ') || name_check(t, 0)) return vm_set_error(VM_E_RANGE);
    *name = t;
    return 0;
}

// The entries of a label in its order (the whole texts, however long).
void label_entries(vlab_block* b, std::vector<double>* values, std::vector<std::string>* texts)
{
    int n = b ? b->n : 0;
    // The buffer is sized from the longest text in the block and reused for each entry. Without a
    // block it gets one byte and the loop does not run, so a null b yields two empty vectors.
    std::vector<char> buf(b ? (size_t)vlab_max_len(b) + 2 : 1);
    for (int i = 0; i < n; ++i) {
        double x;
        vlab_entry_checked(b, buf.data(), &x, i);
        values->push_back(x);
        texts->emplace_back(buf.data());
    }
}

// Element k of a real argument (plain views read through).
double real_at(value_object* v, int64_t k)
{
    return vm_is_view(v) ? vm_view_get_linear(v, k) : vm_reals(v)[k];
}

// Element k of a string argument (string views read cell by cell).
std::string string_at(value_object* v, int64_t k)
{
    // A plain matrix knows each text's length, so the copy is made by length and not by searching
    // for the end. A view needs a cell buffer, and the result becomes a std::string before that
    // buffer goes away.
    if (!vm_is_view(v)) {
        const vm_string_block* b = vm_strings(v)[k];
        return std::string(vm_str_text(b), (size_t)vm_str_len(b));
    }
    char cell[VM_CELL_BUF + 8];
    return vm_view_sget_linear(v, k, cell);
}

// Replaces the label by the entries (code order), or drops it when there
// are none. 0, or the label store's code (nothing changed).
int install(const std::string& name, const std::map<int32_t, std::string>& entries)
{
    // The old block must be looked up before the new one is made, because for a while both carry
    // the same name.
    vlab_block* old = vlab_find(name.c_str());
    if (entries.empty()) {
        if (old) nobj_free(old);
        chg_mark_name(CHG_VALUE_LABELS, name.c_str());
        return 0;
    }
    // Sums the bytes of the text area, counting one terminator per text: "lo" and "high" need 3 +
    // 5 = 8. The sum is 64-bit so that it cannot wrap before the limit is tested.
    int64_t textlen = 0;
    for (const auto& e : entries) textlen += (int64_t)e.second.size() + 1;
    // The two int32 arrays take 8 bytes per entry, and they are subtracted together with 8 more so
    // that the sizes still fit an int. With 2 entries the texts may take up to 2147483647 - 16 - 8
    // = 2147483623 bytes.
    if ((int64_t)entries.size() > VLAB_MAX_ENTRIES || textlen > 2147483647 - 8 * (int64_t)entries.size() - 8)
        return rc_message(RC_TOO_MANY_ENTRIES);
    vlab_block* b = vlab_new_block(name.c_str(), (int)entries.size(), (int)textlen);
    // The old block is still in place here, so returning leaves the label usable. The store's own
    // code is preferred, and out of memory is the fallback when it gave none.
    if (!b) return vlab_error ? vlab_error : (int)VM_E_NOMEM;
    int32_t* offs = vlab_offsets(b);
    int32_t* vals = vlab_values(b);
    char* area = vlab_text_area(b);
    int i = 0, at = 0;
    // The map walks its keys in ascending order, so the values are stored sorted. Offsets count
    // bytes from the start of the text area: with "lo" and "high" the first text sits at 0 and the
    // second at 3.
    for (const auto& e : entries) {
        offs[i] = at;
        vals[i] = e.first;
        memcpy(area + at, e.second.c_str(), e.second.size() + 1);
        at += (int)e.second.size() + 1;
        ++i;
    }
    // The old block goes last, once the new one is completely filled.
    if (old) nobj_free(old);
    return 0;
}

}  // namespace

void vb_qv_vlexists(int nargs)
{
    vb_enter("qv_vlexists()");
    std::string name;
    if (label_name(vb_arg(nargs, 0), &name)) return;
    vb_return_real(nargs, vlab_find(name.c_str()) ? 1.0 : 0.0);
}

void vb_qv_vldrop(int nargs)
{
    vb_enter("qv_vldrop()");
    std::string name;
    if (label_name(vb_arg(nargs, 0), &name)) return;
    // Dropping a label that does not exist does nothing and still succeeds; the change is marked
    // just when something was freed.
    if (vlab_block* b = vlab_find(name.c_str())) {
        nobj_free(b);
        chg_mark_name(CHG_VALUE_LABELS, name.c_str());
    }
    vb_return_void(nargs);
}

void vb_qv_vlmap(int nargs)
{
    vb_enter("qv_vlmap()");
    std::string name;
    if (label_name(vb_arg(nargs, 0), &name)) return;
    value_object* v = vb_arg(nargs, 1);
    if (vb_need_value(v)) return;
    if (v->eltype != VM_REAL) {
        vm_set_error(3253);
        return;
    }
    if (vm_check_opvar_view(v)) return;
    value_object* out = vm_new_matrix(VM_STRING, v->rows, v->cols);
    if (!out) return;
    vlab_block* b = vlab_find(name.c_str());
    // Without a label the matrix goes back as it was created. The same holds for single cells
    // whose value has no entry or an empty text.
    if (b) {
        std::vector<char> buf((size_t)vlab_max_len(b) + 2);
        // The cast comes before the multiplication, so a count such as 70000 x 70000 does not
        // overflow int.
        for (int64_t k = 0, n = (int64_t)v->rows * v->cols; k < n; ++k) {
            if (!vlab_has_value(b, buf.data(), (int)buf.size(), real_at(v, k))) continue;
            // If a text cannot be stored, the half-filled result is owned by nobody else and must
            // be freed here.
            if (int len = (int)strlen(buf.data()); len && vm_string_set(out, k, buf.data(), len)) {
                vm_free_value(out);
                return;
            }
        }
    }
    vb_return(nargs, out);
}

void vb_qv_vlsearch(int nargs)
{
    vb_enter("qv_vlsearch()");
    std::string name;
    if (label_name(vb_arg(nargs, 0), &name)) return;
    value_object* t = vb_arg(nargs, 1);
    if (vb_need_value(t)) return;
    if (t->eltype != VM_STRING) {
        vm_set_error(3254);
        return;
    }
    value_object* out = vm_new_matrix(VM_REAL, t->rows, t->cols);
    if (!out) return;
    vlab_block* b = vlab_find(name.c_str());
    for (int64_t k = 0, n = (int64_t)t->rows * t->cols; k < n; ++k) {
        double x = MISSING_DOT;
        // A failed lookup sets x back to missing, so that nothing left in it by the call reaches
        // the result.
        if (b && !vlab_value_of_text(b, string_at(t, k).c_str(), &x)) x = MISSING_DOT;
        vm_reals(out)[k] = x;
    }
    vb_return(nargs, out);
}

void vb_qv_vlload(int nargs)
{
    vb_enter("qv_vlload()");
    std::string name;
    if (label_name(vb_arg(nargs, 0), &name)) return;
    value_object* values = vb_arg(nargs, 1);
    value_object* text = vb_arg(nargs, 2);
    if (vb_need_value(values) || vb_need_value(text)) return;
    vlab_block* b = vlab_find(name.c_str());
    std::vector<double> vals;
    std::vector<std::string> texts;
    // The entries are copied into memory before either argument is reshaped. A missing label gives
    // n = 0, and both arguments become 0 x 1.
    label_entries(b, &vals, &texts);
    int n = (int)vals.size();
    if (vm_reshape(values, VM_REAL, VM_REP_ARRAY, n, 1) || vm_reshape(text, VM_STRING, VM_REP_ARRAY, n, 1))
        return;
    for (int i = 0; i < n; ++i) {
        vm_reals(values)[i] = vals[(size_t)i];
        const std::string& s = texts[(size_t)i];
        if (!s.empty() && vm_string_set(text, i, s.c_str(), (int)s.size())) return;
    }
    vb_return_void(nargs);
}

void vb_qv_vlmodify(int nargs)
{
    vb_enter("qv_vlmodify()");
    value_object* values = vb_arg(nargs, 1);
    value_object* text = vb_arg(nargs, 2);
    // This check runs ahead of the name check, so its error is the one reported when both
    // arguments are bad. The function test comes first because eltype is read just for values that
    // are not functions.
    if (!vm_is_function(values) && values->eltype == VM_REAL && vm_check_opvar_view(values)) return;
    std::string name;
    if (label_name(vb_arg(nargs, 0), &name)) return;
    if (vb_need_value(values)) return;
    if (values->eltype != VM_REAL) {
        vm_set_error(3253);
        return;
    }
    if (values->cols != 1) {
        vm_set_error(VM_E_COLVEC);
        return;
    }
    if (vb_need_value(text)) return;
    if (text->eltype != VM_STRING) {
        vm_set_error(3254);
        return;
    }
    if (text->cols != 1) {
        vm_set_error(VM_E_COLVEC);
        return;
    }
    if (values->rows != text->rows) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    // The label as it stands, changed row by row in memory.
    std::map<int32_t, std::string> entries;
    std::vector<double> old_values;
    std::vector<std::string> old_texts;
    label_entries(vlab_find(name.c_str()), &old_values, &old_texts);
    // Stored values and the caller's values both pass through vlab_code_of, so the same value
    // finds the same key in the map.
    for (size_t i = 0; i < old_values.size(); ++i) entries[vlab_code_of(old_values[i])] = old_texts[i];
    // Rows are applied in order, so a later row wins: (1, "a") followed by (1, "b") leaves "b",
    // and a further (1, "") removes the entry. Removing a code that is not there has no effect.
    for (int r = 0; r < values->rows; ++r) {
        int32_t code = vlab_code_of(real_at(values, r));
        std::string s = string_at(text, r);
        if (s.size() > TEXT_MAX) s.resize(TEXT_MAX);
        if (s.empty()) entries.erase(code);
        else entries[code] = s;
    }
    // Nothing in the label store has been touched up to this point. If the edits removed the last
    // entry, install drops the label.
    if (int rc = install(name, entries)) {
        vm_set_error(rc);
        return;
    }
    vb_return_void(nargs);
}
