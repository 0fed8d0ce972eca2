// Class-system path resolution through the C++ interface: a 6-component
// path (global, three members, a subscript, a member) resolved repeatedly.
// Target: 1,000,000 resolutions in at most 0.3 s (0.3 us each).
#include <benchmark/benchmark.h>

#include "classes/cls_access.h"

namespace {

// .root.a.b.list[7].leaf: root, a and b are instances made through the node
// store's interface, list an array of 10 instances holding a double leaf.
cls_node* make_instance_with(const char* name, cls_node* value)
{
    cls_instance iv = {};
    cls_node* inst = nullptr;
    cls_node_alloc(CLS_T_INSTANCE, nullptr, sizeof iv, &iv, &inst);
    cls_add_member(inst, value, name, 0);
    return inst;
}

void BM_resolve_six_components(benchmark::State& state)
{
    cls_clear_all();
    cls_node* list = nullptr;
    cls_new_array(&list, nullptr);
    for (int i = 0; i < 10; i++) {
        double x = i;
        cls_node* d = nullptr;
        cls_node_alloc(CLS_T_DOUBLE, nullptr, 8, &x, &d);
        cls_array_push(list, make_instance_with("leaf", d));
    }
    cls_node* b = make_instance_with("list", list);
    cls_node* a = make_instance_with("b", b);
    cls_node* root = make_instance_with("a", a);
    cls_node* key = nullptr;
    cls_node_alloc(CLS_T_KEY, "root", 0, root, &key);
    root->refs++;
    key->refs++;
    double sum = 0;
    for (auto _ : state) sum += cls_get_double(cls_find_path(".root.a.b.list[7].leaf"));
    benchmark::DoNotOptimize(sum);
    if (sum != 6.0 * (double)state.iterations()) state.SkipWithError("wrong value");
    cls_clear_all();
}
BENCHMARK(BM_resolve_six_components)->Iterations(1000000)->Unit(benchmark::kNanosecond);

}  // namespace
