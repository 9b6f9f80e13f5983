/*
 * Benchmarks native-side work: the hit decision on its own, one poller tick with a fixed pointer
 * reading, plugin listing and settings loading. The last two read one temporary directory, which
 * is built on first use with 500 plugin records and a settings.json. Each benchmark builds its own
 * Cells and sets its rendezvous_dir to that directory.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/cells.h"
#include "app/commands.h"
#include "app/hit_test.h"
#include "app/settings_store.h"

namespace {

// A directory under /tmp that lives for the whole run.
const std::filesystem::path& bench_dir() {
  // A lambda-initialised static, so the directory is made once per run, on the first call, and is
  // never removed.
  static const std::filesystem::path dir = [] {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array and not a
    // literal.
    char pattern[] = "/tmp/vrek-bench-XXXXXX";
    std::filesystem::path made = mkdtemp(pattern);
    std::filesystem::create_directory(made / "plugins");
    // i = 7, for example, writes plugins/host-7.json with pid 1007, port 20007 and label "VREK 7".
    for (int i = 0; i < 500; ++i) {
      std::ofstream(made / "plugins" / ("host-" + std::to_string(i) + ".json"))
          << R"({"pid":)" << 1000 + i << R"(,"port":)" << 20000 + i << R"(,"label":"VREK )" << i
          << R"("})";
    }
    records::Settings s;
    s.bubble_style = "glass";
    (void)app::save_settings_file(made / "settings.json", s);
    return made;
  }();
  return dir;
}

// One decision of the poller with the pointer reading already in hand: what the
// hit test itself costs besides the two X round trips.
void BM_HitTest(benchmark::State& state) {
  app::Cells cells;
  // One rectangle, x 40, y 180, w 110, h 146, not forced. At scale 1.5 with the 4-pixel margin
  // scaled to 6, inside_any tests x from 54 to 231 and y from 264 to 495.
  const records::HitConfig declared{{{40, 180, 110, 146}}, false};
  const std::optional<fw::PointerReading> reading({812, 640, 700, 400});
  for (auto _ : state) benchmark::DoNotOptimize(app::decide_hit(cells, declared, reading, 1.5));
}
BENCHMARK(BM_HitTest);

// One tick of the poller while nothing moves: what it costs besides its sleep.
void BM_HitPollerStillTick(benchmark::State& state) {
  app::Cells cells;
  cells.hit_config.set(
      records::HitConfig{.rects = {{.x = 40, .y = 180, .w = 110, .h = 146}}, .force = false});
  // moved always answers false. The first tick still reads, because the poller starts stale. Every
  // later tick reuses the stored reading, so read is not called inside the loop.
  app::HitPoller poller(cells, {[] {
                                  return std::optional<fw::PointerReading>({{812, 640, 700, 400}});
                                },
                                [] { return 1.5; }, [] { return false; }});
  // Each tick still takes the hit_config lock and records into hit_debug, so both are part of the
  // measured time.
  for (auto _ : state) benchmark::DoNotOptimize(poller.tick());
}
BENCHMARK(BM_HitPollerStillTick);

void BM_ListPlugins500(benchmark::State& state) {
  app::Cells cells;
  cells.rendezvous_dir.set(bench_dir());
  size_t count = 0;
  for (auto _ : state) {
    app::Answer answer = [&] {
      // The body alone: no app or window is consulted.
      struct NoApp : fw::App {
        std::shared_ptr<fw::Window> get_window(const std::string&) override { return nullptr; }
        util::Result<std::shared_ptr<fw::Window>> build_window(const fw::WindowConfig&) override {
          return util::fail<std::shared_ptr<fw::Window>>("none");
        }
        util::Status emit(const std::string&, const util::Json&) override {
          return util::ok_status();
        }
        void exit(int) override {}
        util::Result<std::filesystem::path> app_local_data_dir() override {
          return util::fail<std::filesystem::path>("none");
        }
        void spawn(std::function<void()>, std::function<void()>) override {}
      } no_app;
      const app::Services services;
      const util::Json args = util::Json::object();
      // The Call is built inside the timed loop, so its construction is measured too.
      app::Call call{no_app, cells, services, codecs::Args(args, "list_plugins"), nullptr};
      return app::list_plugins(call);
    }();
    count = answer->size();
    benchmark::DoNotOptimize(answer);
  }
  // The count comes from the last iteration's answer.
  state.counters["descriptors"] = static_cast<double>(count);
}
BENCHMARK(BM_ListPlugins500)->Unit(benchmark::kMillisecond);

void BM_GetSettings(benchmark::State& state) {
  app::Cells cells;
  cells.rendezvous_dir.set(bench_dir());
  for (auto _ : state) benchmark::DoNotOptimize(app::load_settings(cells));
}
BENCHMARK(BM_GetSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
