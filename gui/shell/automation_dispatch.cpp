// Automation dispatch: requests checked against the method table.
#include "gui/shell/automation_dispatch.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#include "gui/shell/automation_calls.h"
#include "gui/shell/automation_methods.h"
#include "gui/shell/automation_values.h"

namespace {

bool is_integer_type(uint16_t t)
{
    return t == AV_I4 || t == AV_UI1 || t == AV_UI2 || t == AV_UI4 || t == AV_BOOL;
}

// An argument as an integer in [lo, hi]: integer types, and doubles with an
// integral value, as automation converts them.
bool integer_arg(const av_value& a, int64_t lo, int64_t hi, int64_t* n)
{
    if (is_integer_type(a.type)) {
        *n = a.n;
    } else if (a.type == AV_R8 && std::isfinite(a.r) && a.r == std::floor(a.r) &&
               std::fabs(a.r) < 9.2e18) {
        *n = (int64_t)a.r;
    } else {
        return false;
    }
    return *n >= lo && *n <= hi;
}

// Converts an argument to the parameter's type in place: false when it cannot be.
bool convert_arg(uint8_t type, av_value* a)
{
    switch (type) {
    case AP_BSTR:
        // A null text counts as the empty one.
        if (a->type == AV_NULL || a->type == AV_EMPTY) a->s.clear();
        else if (a->type != AV_BSTR) return false;
        a->type = AV_BSTR;
        return true;
    case AP_LONG: return integer_arg(*a, INT32_MIN, INT32_MAX, &a->n);
    case AP_ULONG: return integer_arg(*a, 0, UINT32_MAX, &a->n);
    case AP_USHORT: return integer_arg(*a, 0, UINT16_MAX, &a->n);
    case AP_DOUBLE:
        if (is_integer_type(a->type)) a->r = (double)a->n;
        else if (a->type != AV_R8) return false;
        return true;
    default: return false;
    }
}

}  // namespace

bool auto_dispatch(const std::string& payload, av_buffer* frame)
{
    if (payload.empty() || payload[0] != AV_REQUEST) return false;
    uint16_t number = 0;
    std::vector<av_value> args;
    av_value out;
    uint32_t hr = AV_S_OK;
    const auto_method* m = nullptr;
    if (!av_parse_request(payload, &number, &args)) hr = AV_DISP_BADVARTYPE;
    else if (!(m = auto_method_find(number))) hr = AV_DISP_MEMBERNOTFOUND;
    else if (args.size() != m->nparams) hr = AV_DISP_BADPARAMCOUNT;
    for (int i = 0; hr == AV_S_OK && i < m->nparams; i++)
        if (!convert_arg(m->params[i].type, &args[(size_t)i])) hr = AV_DISP_TYPEMISMATCH;
    try {
        if (hr == AV_S_OK) hr = m->routine(args.data(), &out);
        av_reply_frame(frame, hr, out);
    } catch (const std::bad_alloc&) {
        av_reply_frame(frame, AV_E_OUTOFMEMORY, av_value{});
    }
    auto_recycle(&out);
    return true;
}
