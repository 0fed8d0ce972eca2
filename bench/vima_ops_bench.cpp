// The Vima operators at engine level, without the compiler and the `vima`
// command: the operands are pushed and the handlers called as the virtual
// machine calls them, so the figures are the operators' own: the
// 1000 x 1000 matrix product C = A*B,
// and C = A:*B:+1 on 1000 x 1000, where ":+" writes into the temporary that
// ":*" made.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "kernel/interp/kern_open.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "vima/vm/opcodes.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"
#include "vima/vm/vm_run.h"
#include "vima/vm/vm_run_int.h"

namespace {

constexpr int N = 1000;

struct ops_data {
    value_object* a;   // N x N, held as a named value would be
    value_object* b;
};

value_object* filled(uint64_t seed)
{
    value_object* v = vm_new_matrix(VM_REAL, N, N);
    if (!v) std::abort();
    uint64_t s = seed;
    for (int64_t k = 0; k < (int64_t)N * N; ++k) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        vm_reals(v)[k] = (double)(s >> 11) * 0x1p-53 - 0.5;
    }
    vm_link(v);
    return v;
}

ops_data& data()
{
    static ops_data d = [] {
        if (!out_main_ctx) {
            set_reset_defaults();
            if (kern_open(nullptr)) std::abort();
        }
        if (vm_stack_init()) std::abort();
        g_vima.nesting = 1;
        g_vm.depth = 0;
        return ops_data{filled(88172645463325252ULL), filled(1234567ULL)};
    }();
    return d;
}

void BM_vima_matmul_1000(benchmark::State& state)
{
    ops_data& d = data();
    for (auto _ : state) {
        vm_push(d.a);
        vm_push(d.b);
        vm_handler_table[OP_MUL]();
        if (g_vm.error) state.SkipWithError("product failed");
        benchmark::DoNotOptimize(vm_reals(vm_top())[0]);
        vm_pop();
    }
}
BENCHMARK(BM_vima_matmul_1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_vima_mul_el_add_el_1000(benchmark::State& state)
{
    ops_data& d = data();
    for (auto _ : state) {
        vm_push(d.a);
        vm_push(d.b);
        vm_handler_table[OP_MUL_EL]();
        vm_push_real(1.0);
        vm_handler_table[OP_ADD_EL]();
        if (g_vm.error) state.SkipWithError("elementwise failed");
        benchmark::DoNotOptimize(vm_reals(vm_top())[0]);
        vm_pop();
    }
}
BENCHMARK(BM_vima_mul_el_add_el_1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
