// The least a program that decides every 30 ms can cost: a loop that sleeps
// until its next 30 ms deadline and does nothing else, forever. The
// desktop-cost benchmark measures it beside the engine window, as the part
// of the idle floor that the pet's hit test adds.
//
//   wake-loop
#include <time.h>

int main() {
  constexpr long kPeriodNs = 30'000'000;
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
