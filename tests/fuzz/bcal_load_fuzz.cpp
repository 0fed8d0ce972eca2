// Fuzz target of the business-calendar loader: every input is written to a
// calendar file and loaded with its listing and the dump of what was read;
// a calendar that loads is then asked for the business dates of a span of
// days and back, through the %tb format's lookup by name. Any input may be
// refused with a return code; none may crash, read out of bounds or leak.
#include <cstdint>
#include <string>

#include "fuzz_kernel.h"
#include "kernel/output/bcal.h"
#include "kernel/system/results.h"

namespace {

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_dir = fuzz_enter_temp_dir("bcal_load");
    return g_dir.empty() ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = g_dir + "/fz.qvbcal";
    if (!fuzz_write_file(path, data, size)) return 0;
    if (bcal_load_file("fz", 1, path.c_str(), 1) == 0) {
        const business_calendar* cal = bcal_find("%tbfz");
        if (cal && cal->valid) {
            // Days around the range's ends and its centre, and the business
            // dates the conversions give back.
            const int32_t days[] = {cal->first_day - 2, cal->first_day, cal->centre_day,
                                    cal->last_day, cal->last_day + 2, 0};
            for (int32_t d : days) {
                for (int32_t k = -3; k <= 3; ++k) {
                    int32_t b = bcal_cdate_to_bdate(d + k, cal);
                    bcal_bdate_to_cdate(cal, b);
                    bcal_bdate_to_cdate(cal, k);
                    bcal_value_to_day((double)b, cal);
                    bcal_next_business_day(d + k, cal);
                    bcal_prev_business_day(cal, d + k);
                }
            }
        }
    }
    bcal_store_invalid("fz");
    res_clear_r();
    return 0;
}
