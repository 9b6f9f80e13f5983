/*
 * Benchmarks the serving of one embedded asset, the one with the largest decoded size, and also
 * the resolving of a fixed percent-encoded path. Each iteration of the first runs the lookup and
 * the decode.
 */
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/embedded_assets.h"
#include "framework/assets.h"

namespace {

const fw::AssetEntry& largest_asset() {
  const auto& entries = app::embedded_assets().entries;
  // If several entries share the largest decoded_size, max_element keeps the first of them.
  return *std::max_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.decoded_size < b.decoded_size;
  });
}

// What one request costs: the lookup with its decoding and the Brotli decode.
void BM_ServeLargestAsset(benchmark::State& state) {
  const fw::AssetEntry& entry = largest_asset();
  // The key is decoded once, outside the timed loop, so only resolve_asset and decode_asset are
  // measured.
  const std::string request = fw::percent_decode_utf8(entry.key);
  for (auto _ : state) {
    const fw::AssetEntry* found = fw::resolve_asset(app::embedded_assets(), request);
    auto bytes = fw::decode_asset(*found);
    // This keeps the decoded bytes from being dropped as unused.
    benchmark::DoNotOptimize(bytes);
  }
  state.SetLabel(std::string(entry.key) + " " + std::to_string(entry.decoded_size) + " bytes");
}
BENCHMARK(BM_ServeLargestAsset)->Unit(benchmark::kMillisecond);

void BM_ResolvePercentEncodedStill(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(fw::resolve_asset(
        app::embedded_assets(), "/%E7%AB%8B%E7%BB%98/%E8%A1%A8%E6%83%85/%E5%BC%80%E5%BF%83.webp"));
  }
}
BENCHMARK(BM_ResolvePercentEncodedStill);

}  // namespace
