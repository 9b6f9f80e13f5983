// The least a program that decides at the hit test's period can cost: a loop
// that sleeps until its next deadline and does nothing else, forever. The
// desktop-cost benchmark measures it beside the engine window, as the part
// of the idle floor that the pet's hit test adds.
//
//   wake-loop
//   wake-loop --period-ms   prints the period and exits
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "app/hit_test.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--period-ms") {
    std::printf("%lld\n", static_cast<long long>(app::kHitPeriod.count()));
    return 0;
  }
  constexpr long kPeriodNs = std::chrono::nanoseconds(app::kHitPeriod).count();
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    next.tv_nsec += kPeriodNs;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      next.tv_sec += 1;
    }
    // Absolute deadlines: a late wake-up does not push the later ones.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {
    }
  }
}
