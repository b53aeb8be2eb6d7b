// Cost of the client's number formatting, which runs in the C locale whatever the user's
// locale is: a traffic amount and a two-decimal number through FormatText.
#include <benchmark/benchmark.h>

#include "app/strings.h"

namespace {

void FormatSizeOfTrafficAmounts(benchmark::State& state) {
    const double amounts[] = {0, 512, 1536, 1572864, 3221225472.0, -1};
    for (auto _ : state) {
        for (double bytes : amounts) {
            std::wstring text = FormatSize(bytes);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 6);
}
BENCHMARK(FormatSizeOfTrafficAmounts);

void FormatTextTwoDecimals(benchmark::State& state) {
    for (auto _ : state) {
        std::wstring text = FormatText(L"%.2f", 86400.0 / 3600.0);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(FormatTextTwoDecimals);

}  // namespace

BENCHMARK_MAIN();
